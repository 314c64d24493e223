#ifndef GROUPDIALOGFIXTURE_H
#define GROUPDIALOGFIXTURE_H

#include "DeviceSteps.h"
#include "LinkFixture.h"
#include "PresetFixture.h"
#include "UserGroupNameDialog.h"
#include "ui_UserGroupNameDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

// The device and the model holding the same distinct records, and helpers that answer the
// modal dialogs a group handler runs.
namespace grouptest {

using linktest::device;

inline QByteArray bytesOf(const void* record, int size)
{
    return QByteArray(static_cast<const char*>(record), size);
}

// The device's live records, its six groups and the model's records all from records.
inline void holdOnBoth(MessageModel& model, const PresetRecords& records)
{
    device().setSystemImage(bytesOf(&records.system, sizeof(System)));
    model.m_systemData = records.system;
    for (int ch = 0; ch < 12; ++ch) {
        device().setOutputRecord(ch, bytesOf(&records.outputs[ch], sizeof(output)));
        *model.m_outputs[uint8_t(ch)] = records.outputs[ch];
        const input live = records.inputs.value(uint8_t(ch));
        device().setInputRecord(ch, bytesOf(&live, sizeof(input)));
        input*& in = model.m_inputs[uint8_t(ch)];
        if (!in)
            in = new input();
        *in = live;
        for (int g = 0; g < 6; ++g)
            device().setOutputRecord(ch, bytesOf(&records.groups[g][ch], sizeof(output)), g + 1);
    }
}

inline void takeDeviceGroups(PresetRecords* r)
{
    for (int g = 0; g < 6; ++g)
        for (int ch = 0; ch < 12; ++ch)
            std::memcpy(&r->groups[g][ch], device().outputRecord(ch, g + 1).constData(),
                        sizeof(output));
}

// What the model holds, with the device's groups.
inline PresetRecords modelAndGroups(const MessageModel& model)
{
    PresetRecords r;
    r.system = model.m_systemData;
    for (int ch = 0; ch < 12; ++ch) {
        r.outputs[ch] = *model.m_outputs.value(uint8_t(ch));
        r.inputs.insert(uint8_t(ch), *model.m_inputs.value(uint8_t(ch)));
    }
    takeDeviceGroups(&r);
    return r;
}

// What the device holds.
inline PresetRecords deviceRecords()
{
    PresetRecords r;
    std::memcpy(&r.system, device().systemImage().constData(), sizeof(System));
    for (int ch = 0; ch < 12; ++ch) {
        std::memcpy(&r.outputs[ch], device().outputRecord(ch).constData(), sizeof(output));
        input in;
        std::memcpy(&in, device().inputRecord(ch).constData(), sizeof(input));
        r.inputs.insert(uint8_t(ch), in);
    }
    takeDeviceGroups(&r);
    return r;
}

// Frame type, user, data type, channel or block, piece and payload size of each frame.
inline QStringList frameList()
{
    QStringList list;
    for (const QByteArray& f : device().receivedFrames()) {
        const int size = uint8_t(f[12]) | uint8_t(f[13]) << 8;
        list << QStringLiteral("%1 u%2 t%3 c%4 p%5 n%6")
                    .arg(uint8_t(f[4]), 2, 16)
                    .arg(uint8_t(f[6]))
                    .arg(uint8_t(f[7]))
                    .arg(uint8_t(f[8]))
                    .arg(uint8_t(f[9]))
                    .arg(size);
    }
    return list;
}

inline QString frame(int type, int user, int dataType, int channel, int piece, int size)
{
    return QStringLiteral("%1 u%2 t%3 c%4 p%5 n%6")
        .arg(type, 2, 16)
        .arg(user)
        .arg(dataType)
        .arg(channel)
        .arg(piece)
        .arg(size);
}

// Runs act on the next modal dialog of type T once it is shown.
template <typename T> void whenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(10);
}

inline void answerName(const QString& text)
{
    whenModal<UserGroupNameDialog>([text](UserGroupNameDialog* d) {
        d->ui->lineEdit->setText(text);
        d->ui->pushButtonOk->click();
    });
}

// What a file dialog showed.
struct FileDialogSeen
{
    QString caption;
    QString folder;
    QStringList filters;
};

// Answers the next file dialog with path, or cancels it when path is empty.
inline void answerFileDialog(const QString& path, FileDialogSeen* seen)
{
    whenModal<QFileDialog>([path, seen](QFileDialog* d) {
        *seen = {d->windowTitle(), d->directory().absolutePath(), d->nameFilters()};
        if (path.isEmpty()) {
            d->reject();
            return;
        }
        steps::chooseFile(d, path);
    });
}

inline void answerQuestion(const QString& buttonText)
{
    whenModal<QMessageBox>([buttonText](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == buttonText)
                b->click();
    });
}

inline int warningsShown()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        n += box && box->isVisible() && box->icon() == QMessageBox::Warning;
    }
    return n;
}

// The texts of the boxes with this icon shown since the last call; they are closed.
inline QStringList takeBoxes(QMessageBox::Icon icon)
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && box->icon() == icon) {
            texts << box->text();
            box->close();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return texts;
}

inline QStringList takeWarnings()
{
    return takeBoxes(QMessageBox::Warning);
}

// The confirmations shown since the last call; they are closed.
inline QStringList takeConfirmations()
{
    return takeBoxes(QMessageBox::Information);
}

// The texts of the confirmations now shown; they stay.
inline QStringList confirmationsShown()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && box->icon() == QMessageBox::Information)
            texts << box->text();
    }
    return texts;
}

// Answers the next question with buttonText and keeps its text.
inline void answerQuestion(const QString& buttonText, QString* text)
{
    whenModal<QMessageBox>([buttonText, text](QMessageBox* box) {
        *text = box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == buttonText)
                b->click();
    });
}

} // namespace grouptest

#endif // GROUPDIALOGFIXTURE_H

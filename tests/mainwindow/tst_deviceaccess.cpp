#include "DeviceAccess.h"
#include "DeviceSteps.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "WindowHarness.h"
#include "m_slider_control.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <cstring>

using namespace WindowHarness;

namespace {
template <typename Record> QByteArray bytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof(Record)));
}

QByteArray outputsOf(const m_widget& w)
{
    QByteArray bytes;
    for (int ch = 0; ch < 12; ++ch)
        bytes += bytesOf(*w.m_model->m_outputs.value(uint8_t(ch)));
    return bytes;
}

// A number typed into the dialog's first box, without Return: a source volume box, or the
// mixer's first cell by keys. The box, with the text it showed before as "shownBefore".
QAbstractSpinBox* typeHalfAnEntry(QWidget* dialog)
{
    QAbstractSpinBox* box = dialog->findChild<QSpinBox*>(QStringLiteral("spinBox_2"));
    QWidget* typedInto = box;
    if (auto* table = dialog->findChild<QTableWidget*>()) {
        box = qobject_cast<m_slider_control*>(table->cellWidget(0, 0))->levelBox();
        typedInto = table;
        table->setFocus();
    } else if (box != nullptr) {
        box->setFocus();
        box->selectAll();
    }
    if (box == nullptr)
        return nullptr;
    box->setProperty("shownBefore", box->text());
    QTest::keyClicks(typedInto, QStringLiteral("7"));
    return box;
}

QByteArray deviceOutputs()
{
    QByteArray bytes;
    for (int ch = 0; ch < 12; ++ch)
        bytes += device().outputRecord(ch);
    return bytes;
}

// The factory records with values the window's defaults do not hold.
void holdDistinctRecords(int32_t lockNumber)
{
    device().reset();
    device().loadFactoryRecords();
    System system;
    std::memcpy(&system, device().systemImage().constData(), sizeof system);
    system.main_vol = 90;
    system.MainvolMuteFlg = 0;
    system.inputSource = 3;
    system.Waitmode = 1;
    system.AUXVOL = 30;
    system.Pawss = lockNumber;
    device().setSystemImage(bytesOf(system));
    QByteArray record = device().outputRecord(2);
    reinterpret_cast<output*>(record.data())->INVol[0] = 37;
    device().setOutputRecord(2, record);
}

void storeLock(int32_t number)
{
    System system;
    std::memcpy(&system, device().systemImage().constData(), sizeof system);
    system.Pawss = number;
    device().setSystemImage(bytesOf(system));
}

QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The shown controls below widget that take input; every other one is given a click and
// keys, as a user would try.
QStringList controlsTakingInput(QWidget* widget)
{
    QStringList taking;
    for (QWidget* control : widget->findChildren<QWidget*>()) {
        const bool editor =
            qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QAbstractSlider*>(control) ||
            qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control);
        if (!editor || !control->isVisible())
            continue;
        if (control->isEnabled()) {
            taking << control->objectName();
            continue;
        }
        QTest::mouseClick(control, Qt::LeftButton);
        QTest::keyClick(control, Qt::Key_Up);
        QTest::keyClick(control, Qt::Key_Space);
    }
    return taking;
}

bool waitForConnection(const m_widget& w, bool connected)
{
    return QTest::qWaitFor(
        [&w, connected] { return DeviceAccess::of(w.m_model)->connected() == connected; }, 10000);
}
} // namespace

// Offline and locked, nothing that changes the processor takes an edit: the body, the title
// bar, the settings dialogs, the group dialogs' imports, dialogs already open.
class tst_deviceaccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void offlineWindowTakesNoEdit();
    void dialogOpenWhenTheDeviceComesBack_data();
    void dialogOpenWhenTheDeviceComesBack();
};

void tst_deviceaccess::initTestCase()
{
    useTemporarySettings();
}

void tst_deviceaccess::cleanup()
{
    steps::cancelPending();
}

// The title bar, the settings entries and a single-file import offline: refused, the records
// untouched; once connected the window holds the device's records and takes edits.
void tst_deviceaccess::offlineWindowTakesNoEdit()
{
    holdDistinctRecords(0);
    device().detach();
    m_widget w(1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QByteArray systemBefore = bytesOf(w.m_model->m_systemData);
    const QByteArray outputsBefore = outputsOf(w);

    QStringList opened;
    steps::whenModal("QDialog", [&opened](QWidget* dialog) {
        opened << dialog->metaObject()->className();
        dialog->close();
    });
    QCOMPARE(controlsTakingInput(w.ui->TitleBar),
             (QStringList{"LinkButton", "FileButton", "SetUpButton"}));
    for (const char* text : {"高级", "输入EQ", "开机默认音源", "音源音量", "自定义音源"}) {
        QAction* action = g_setupMenuIndex.value(QString::fromUtf8(text));
        QVERIFY2(action && !action->isEnabled(), text);
    }
    QTest::qWait(50);
    steps::cancelPending();
    QCOMPARE(opened, QStringList());

    // The file menu opens; its import says why it does nothing and asks for no file.
    QString warning;
    steps::whenModal("sound_effect_call_dialog", [&warning](QWidget* dialog) {
        steps::whenModal("QFileDialog", [](QWidget* files) { files->close(); });
        steps::closeNextBox(&warning);
        emit dialog->findChild<QPushButton*>(QStringLiteral("pushButton_12"))->pressed();
        QTest::qWait(50);
        dialog->close();
    });
    entry(w.m_fileMenu, QStringLiteral("音效调用"))->trigger();
    QCOMPARE(warning, QStringLiteral("设备未连接，未执行。"));
    QCOMPARE(bytesOf(w.m_model->m_systemData), systemBefore);
    QCOMPARE(outputsOf(w), outputsBefore);

    device().attach();
    w.ui->LinkButton->click();
    QVERIFY(waitForConnection(w, true));
    QVERIFY(settle(w));
    QCOMPARE(bytesOf(w.m_model->m_systemData), device().systemImage());
    QCOMPARE(outputsOf(w), deviceOutputs());
    QCOMPARE(w.ui->Main_Vol_Slider->value(), 90);
    QVERIFY(w.ui->MainMuteButton->isChecked());
    for (QWidget* control :
         {static_cast<QWidget*>(w.ui->Main_Vol_SpinBox),
          static_cast<QWidget*>(w.ui->MainMuteButton), static_cast<QWidget*>(w.ui->LockButton),
          static_cast<QWidget*>(w.ui->MixerButton)})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(g_setupMenuIndex.value(QStringLiteral("音源音量"))->isEnabled());
}

void tst_deviceaccess::dialogOpenWhenTheDeviceComesBack_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("lockNumber"); // stored while the device was away
    QTest::newRow("mixer, typing, locked") << "remixing_dialog" << 123456;
    QTest::newRow("source volume, typing, locked") << "audio_source_volume_dialog" << 123456;
    QTest::newRow("source volume, typing, unlocked") << "audio_source_volume_dialog" << 0;
    QTest::newRow("load dialog, locked") << "sound_effect_call_dialog" << 123456;
}

// A dialog opened while connected stays open across an unplug and the processor coming back
// with a lock: it takes no edit once the link has gone, drops the one being typed, and
// nothing of it reaches the device, before or after it is closed.
void tst_deviceaccess::dialogOpenWhenTheDeviceComesBack()
{
    QFETCH(QString, dialog);
    QFETCH(int, lockNumber);
    auto w = connectedWindow();
    QVERIFY(w);
    w->show();
    const QByteArray systemBefore = bytesOf(w->m_model->m_systemData);
    const QByteArray outputsBefore = outputsOf(*w);
    const QString className = dialog;
    const QByteArray classNameBytes = dialog.toLatin1();
    bool stepped = false;
    steps::whenModal(classNameBytes.constData(), [&](QWidget* shown) {
        stepped = true;
        const auto closeAtEnd = qScopeGuard([shown] { shown->close(); });
        QApplication::setActiveWindow(shown);
        QAbstractSpinBox* box = typeHalfAnEntry(shown);
        const QString shownBefore = box != nullptr ? box->property("shownBefore").toString() : "";
        if (box != nullptr)
            QVERIFY2(box->text() != shownBefore, "nothing was typed");
        device().clearLog();
        device().detach();
        QVERIFY(waitForConnection(*w, false));
        // The entry being typed is dropped, not taken into the records, and its box shows
        // what it showed before.
        QCOMPARE(bytesOf(w->m_model->m_systemData), systemBefore);
        if (box != nullptr)
            QCOMPARE(box->text(), shownBefore);
        storeLock(lockNumber);
        device().attach();
        QVERIFY(waitForConnection(*w, true));
        QTRY_COMPARE(w->m_locked, lockNumber != 0);
        QVERIFY(settle(*w));
        if (className == QLatin1String("sound_effect_call_dialog")) {
            QString warning;
            steps::closeNextBox(&warning);
            emit shown->findChild<QPushButton*>(QStringLiteral("pushButton_12"))->pressed();
            QTRY_COMPARE(warning, QStringLiteral("设置已加密，未执行。"));
        } else {
            QCOMPARE(controlsTakingInput(shown), QStringList());
            QVERIFY2(shown->windowTitle().endsWith(
                         lockNumber != 0 ? QStringLiteral("（设置已加密）")
                                         : QStringLiteral("（连接曾中断，请重新打开）")),
                     qPrintable(shown->windowTitle()));
        }
    });
    if (className == QLatin1String("remixing_dialog"))
        emit w->ui->MixerButton->pressed();
    else if (className == QLatin1String("audio_source_volume_dialog"))
        g_setupMenuIndex.value(QStringLiteral("音源音量"))->trigger();
    else
        entry(w->m_fileMenu, QStringLiteral("音效调用"))->trigger();
    QVERIFY(stepped);
    QVERIFY(settle(*w));
    QCOMPARE(labels(writes()), QStringList());
    QCOMPARE(bytesOf(w->m_model->m_systemData).left(int(offsetof(System, Pawss))),
             systemBefore.left(int(offsetof(System, Pawss))));
    QCOMPARE(outputsOf(*w), outputsBefore);
    QCOMPARE(outputsOf(*w), deviceOutputs());
    QCOMPARE(bytesOf(w->m_model->m_systemData), device().systemImage());
}

QTEST_MAIN(tst_deviceaccess)
#include "tst_deviceaccess.moc"

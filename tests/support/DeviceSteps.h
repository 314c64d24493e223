#ifndef DEVICESTEPS_H
#define DEVICESTEPS_H

#include "EmulatedProcessor.h"
#include "FrameTypes.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Helpers of the widget suites that talk to the emulated processor.
namespace steps {

inline emu::EmulatedProcessor& device()
{
    return emu::EmulatedProcessor::instance();
}

// The frames the device received, the status polls left out.
inline QList<QByteArray> requests()
{
    QList<QByteArray> frames;
    for (const QByteArray& frame : device().receivedFrames()) {
        if (!(uint8_t(frame.at(Frame::DataTypeOffset)) == SystemData &&
              uint8_t(frame.at(Frame::ChannelOffset)) == LightDataBlock))
            frames.append(frame);
    }
    return frames;
}

// "type data-type channel piece" of a frame, in hex, for readable comparisons.
inline QByteArray addressOf(const QByteArray& frame)
{
    return QByteArray::number(uint8_t(frame.at(Frame::TypeOffset)), 16) + ' ' +
           QByteArray::number(uint8_t(frame.at(Frame::DataTypeOffset)), 16) + ' ' +
           QByteArray::number(uint8_t(frame.at(Frame::ChannelOffset)), 16) + ' ' +
           QByteArray::number(uint8_t(frame.at(Frame::PieceOffset)), 16);
}

inline QByteArray payloadOf(const QByteArray& frame)
{
    return frame.mid(Frame::HeaderSize, frame.size() - Frame::Overhead);
}

// Lets the sending thread deliver what was queued; true when n requests arrived.
inline bool waitForRequests(int n, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (requests().size() < n && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    QTest::qWait(50);
    return requests().size() == n;
}

inline QList<QPointer<QTimer>>& pendingSteps()
{
    static QList<QPointer<QTimer>> timers;
    return timers;
}

// Drops the steps whose modal widget never came.
inline void cancelPending()
{
    for (const QPointer<QTimer>& timer : pendingSteps())
        delete timer.data();
    pendingSteps().clear();
}

// Runs step on the next modal widget of class className once it is shown.
inline void whenModal(const char* className, std::function<void(QWidget*)> step)
{
    auto* timer = new QTimer;
    pendingSteps().append(timer);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, className, step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->inherits(className) || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        step(modal);
    });
    timer->start();
}

// Answers a file dialog with path as if it were typed. selectFile leaves a focused name box
// as it is, so the name goes into the box itself.
inline void chooseFile(QFileDialog* dialog, const QString& path)
{
    const QFileInfo info(path);
    dialog->setDirectory(info.absolutePath());
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(info.fileName());
    QMetaObject::invokeMethod(dialog, "accept");
}

// Closes the next message box and stores its text.
inline void closeNextBox(QString* text)
{
    whenModal("QMessageBox", [text](QWidget* box) {
        if (text != nullptr)
            *text = static_cast<QMessageBox*>(box)->text();
        box->close();
    });
}

} // namespace steps

#endif // DEVICESTEPS_H

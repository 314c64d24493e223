#ifndef LINKFIXTURE_H
#define LINKFIXTURE_H

#include "EmulatedProcessor.h"
#include "MessageModel.h"
#include "MessageSendingThread.h"
#include "UsbThread.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStringList>
#include <mutex>

namespace linktest {

inline emu::EmulatedProcessor& device()
{
    return emu::EmulatedProcessor::instance();
}

// Frames the device received with this frame type, data type and channel or block.
inline int framesOf(uint8_t frameType, uint8_t dataType, uint8_t channel)
{
    int n = 0;
    for (const QByteArray& f : device().receivedFrames())
        n += f.size() > 8 && uint8_t(f[4]) == frameType && uint8_t(f[7]) == dataType &&
             uint8_t(f[8]) == channel;
    return n;
}

// Starts the model and waits for the identification to pass.
inline bool connectModel(MessageModel& model)
{
    QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
    if (!model.start())
        return false;
    return !connected.isEmpty() || connected.wait(5000);
}

// Cuts the idle status polls, so that only the test's own frames go to the device.
inline void quietPolls(MessageModel& model)
{
    QObject::disconnect(model.m_sendingThread, &MessageSendingThread::Sig_SendLightData, &model,
                        nullptr);
}

// Collects every log line of every thread while it lives, debug lines included.
class LogCapture
{
public:
    // The test runner's QT_LOGGING_RULES outrank setFilterRules, so a category filter
    // turns the debug lines on.
    LogCapture()
    {
        s_previousFilter = QLoggingCategory::installFilter(&LogCapture::enableDebug);
        s_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(s_previous);
        QLoggingCategory::installFilter(s_previousFilter);
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }
    QStringList captured() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }

private:
    static void enableDebug(QLoggingCategory* category)
    {
        if (s_previousFilter)
            s_previousFilter(category);
        category->setEnabled(QtDebugMsg, true);
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines() << text;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
};

} // namespace linktest

#endif // LINKFIXTURE_H

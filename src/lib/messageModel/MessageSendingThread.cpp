#include "MessageSendingThread.h"

#include "LinkLog.h"
#include "MessageQueue.h"
#include "UsbThread.h"

#include <QDebug>
#include <chrono>

namespace {
constexpr int IdlePollMs = 50;
constexpr int FailPauseMs = 1000;
constexpr int MaxFailures = 3;
// The reader gives the handle back this long before the pause after an answer ends.
constexpr auto QuietMargin = std::chrono::milliseconds(1);

QString addressText(const FrameHeader& h)
{
    return QStringLiteral("type %1 user %2 data %3 channel %4 piece %5")
        .arg(h.frameType, 2, 16, QLatin1Char('0'))
        .arg(h.userId)
        .arg(h.dataType)
        .arg(h.channelId)
        .arg(h.dataId);
}
} // namespace

// The response time-out is the wait for the answer itself: no timer in the GUI thread has
// to be started and stopped for every frame.
MessageSendingThread::MessageSendingThread(QObject* parent, MessageQueue* queue,
                                           UsbThread* usbThread, int timeoutSeconds)
    : QThread(parent), m_queue(queue), m_usbThread(usbThread), m_timeoutSeconds(timeoutSeconds)
{
    if (m_usbThread)
        connect(
            m_usbThread, &UsbThread::sig_UsbConnect, this, [this] { notifyLinkOpened(); },
            Qt::DirectConnection);
}

MessageSendingThread::~MessageSendingThread()
{
    stopWork();
    qDebug() << "~MessageSendingThread()";
}

void MessageSendingThread::startWork()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_running)
            return;
        m_running = true;
    }
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_stopRequested = false;
    }
    // Each start is a new link: failures, refusals and unanswered writes of the last one do
    // not count.
    m_failCount = 0;
    m_countedHead = Message();
    m_refusals = 0;
    m_unanswered = 0;
    m_halted = false;
    m_failed = false;
    start(QThread::InheritPriority);
}

void MessageSendingThread::stopWork()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (!m_running)
            return;
        m_running = false;
    }
    m_stopCv.notify_all();
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_stopRequested = true;
        m_answered.notify_all();
    }
    quit();
    wait();
    m_queue->clear();
    qDebug() << "MessageSendingThread 线程停止";
}

// While the link is closed nothing is written and nothing is polled: the thread sleeps
// until the link opens.
void MessageSendingThread::run()
{
    qDebug() << "MessageSendingThread::run in Thread:" << QThread::currentThreadId();
    while (runFlag()) {
        if (!linkOpen()) {
            waitForLink();
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_frameQueued = false;
        }
        if (m_queue->isEmpty()) {
            m_idleTurnMark = m_queue->appendCount();
            emit Sig_SendLightData();
            idlePause();
            continue;
        }
        sendHead();
    }
    qDebug() << "SendingWorkerThread stopped.";
}

void MessageSendingThread::sendHead()
{
    if (m_failCount > MaxFailures) {
        m_failCount = 0;
        emit sig_SendTimeout();
    }
    if (m_halted) {
        pause(IdlePollMs);
        return;
    }
    const Message head = m_queue->front();
    if (!head.data)
        return;
    if (head.data != m_countedHead.data) {
        m_countedHead = head;
        m_refusals = 0;
        m_unanswered = 0;
    }
    qCDebug(lcLinkFrames) << "开始发送<<<";
    emit sig_TimerStart();
    std::unique_lock<std::mutex> lock(m_sendMutex);
    m_answer = Answer::None;
    m_abandoned = false;
    m_inFlight = head;
    const int refusedBefore = m_usbThread->writeFailures();
    if (!writePieces(head)) {
        m_inFlight = Message();
        lock.unlock();
        emit sig_TimerStop();
        if (m_haltOnFailure && failWith(FrameWriteFailed))
            return;
        // A link that closed before the write is waited for; only the device's refusal counts.
        if (m_usbThread->writeFailures() == refusedBefore)
            return;
        ++m_failCount;
        qDebug() << "发送失败";
        pause(FailPauseMs);
        return;
    }
    qCDebug(lcLinkFrames) << "发送成功";
    m_failCount = 0;
    m_usbThread->setNoWriteBefore(UsbThread::Clock::time_point::max());
    m_answered.wait_for(lock, std::chrono::seconds(m_timeoutSeconds), [this] {
        return m_answer != Answer::None || m_stopRequested || m_abandoned || m_halted;
    });
    const Answer answer = m_answer;
    const bool skip = m_stopRequested || m_abandoned;
    m_inFlight = Message();
    lock.unlock();
    if (answer == Answer::None)
        m_usbThread->setNoWriteBefore(UsbThread::Clock::now());
    emit sig_TimerStop();
    if (skip)
        return;
    if (answer == Answer::None && !m_halted)
        slot_ReadTimeout();
    // An answer taken before a halt still counts: the device has the frame.
    if (answer != Answer::Accepted && (m_halted || giveUp(answer, head)))
        return;
    reportProgress();
    pause(m_sendIntervalMs);
}

// The frame is written in 64-byte pieces, one output report each.
bool MessageSendingThread::writePieces(const Message& head)
{
    QByteArray bytes(reinterpret_cast<const char*>(head.data), head.size);
    auto* data = reinterpret_cast<uchar*>(bytes.data());
    int offset = 0;
    while (head.size - offset > 64) {
        if (!m_usbThread->SendData(data + offset, 64))
            return false;
        offset += 64;
    }
    return m_usbThread->SendData(data + offset, uint(head.size - offset));
}

// A frame refused more than m_maxRefusals times, or unanswered m_maxUnanswered times, is
// given up, so the queue never stays blocked behind it. True when the link failed by it.
bool MessageSendingThread::giveUp(Answer answer, const Message& head)
{
    const bool refused = answer == Answer::Refused;
    const int count = refused ? ++m_refusals : ++m_unanswered;
    if (count < (refused ? m_maxRefusals + 1 : int(m_maxUnanswered)))
        return false;
    const int reason = refused ? FrameRefused : FrameUnanswered;
    if (m_haltOnFailure)
        return failWith(reason);
    if (m_queue->removeFirstIf(head.data)) {
        qWarning() << (refused ? "帧多次被拒绝, 丢弃:" : "帧多次无应答, 丢弃:") << count << "次"
                   << addressText(FrameHeader::of(head.data, head.size));
        emit sig_FrameDropped(head.bytes, reason);
    }
    m_countedHead = Message();
    return false;
}

void MessageSendingThread::reportProgress()
{
    const int left = m_queue->size();
    emit sig_TaskProgress(left);
    qCDebug(lcLinkFrames) << "m_queue.size=" << left;
    if (left == 0)
        emit sig_MissionCompleted();
}

bool MessageSendingThread::failWith(int reason)
{
    if (m_halted.exchange(true))
        return true;
    m_failed = true;
    qWarning() << "帧发送失败, 停止发送:" << reason;
    emit sig_FrameFailed(reason);
    return true;
}

void MessageSendingThread::halt()
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    m_halted = true;
    m_answered.notify_all();
}

bool MessageSendingThread::halted() const
{
    return m_halted;
}

// Only the answer to the frame in flight removes the head: a late answer to a frame that
// was written again, or an unasked one, must not remove a frame that was never written. An
// acknowledge with nothing in flight (a unit or hub that repeats one) is only logged.
bool MessageSendingThread::takeAnswer(const FrameHeader& answer, bool refused, const Take& take)
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (!m_inFlight.data && answer.frameType == CorrectResponse) {
        qDebug() << "无帧在途, 忽略应答:" << addressText(answer);
        return false;
    }
    if (!m_inFlight.data || !answer.answers(FrameHeader::of(m_inFlight.data, m_inFlight.size))) {
        qWarning() << "应答与在途帧不符, 丢弃:" << addressText(answer)
                   << (m_inFlight.data ? "" : "(无帧在途)");
        strayAnswer();
        return false;
    }
    if (take && !refused)
        take(m_inFlight);
    answerInFlight(refused ? Answer::Refused : Answer::Accepted);
    return true;
}

void MessageSendingThread::takeCorruptAnswer()
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (!m_inFlight.data) {
        qDebug() << "无帧在途, 忽略校验错误的应答";
        return;
    }
    answerInFlight(Answer::Refused);
}

void MessageSendingThread::slot_CorrectResponse()
{
    qCDebug(lcLinkFrames) << "MessageSendingThread::slot_CorrectResponse in Thread:"
                          << QThread::currentThreadId();
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (!m_inFlight.data) {
        qDebug() << "无帧在途, 忽略应答";
        return;
    }
    answerInFlight(Answer::Accepted);
}

void MessageSendingThread::slot_ErrorResponse(FrameType frameType)
{
    qCDebug(lcLinkFrames) << "MessageSendingThread::slot_ErrorResponse in Thread:"
                          << QThread::currentThreadId() << frameType;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (!m_inFlight.data) {
        qDebug() << "无帧在途, 忽略错误应答" << frameType;
        return;
    }
    answerInFlight(Answer::Refused);
}

// Under the send lock. Nothing is written before the pause after the answer ends, so the
// reader goes on reading until then: an answer that comes in the pause is seen as one that
// fits no frame in flight, not taken for the next frame's.
void MessageSendingThread::answerInFlight(Answer answer)
{
    if (answer == Answer::Accepted)
        m_queue->removeFirstIf(m_inFlight.data);
    m_inFlight = Message();
    m_answer = answer;
    m_usbThread->setNoWriteBefore(UsbThread::Clock::now() +
                                  std::chrono::milliseconds(m_sendIntervalMs) - QuietMargin);
    m_answered.notify_all();
}

// Under the send lock. On the firmware link an answer that fits no frame in flight means
// link and device are out of step: nothing more of the transfer can be trusted.
void MessageSendingThread::strayAnswer()
{
    if (!m_haltOnFailure)
        return;
    failWith(FrameOutOfStep);
    m_answered.notify_all();
}

Message MessageSendingThread::inFlight()
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    return m_inFlight;
}

void MessageSendingThread::abandonInFlight()
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (!m_inFlight.data)
        return;
    m_inFlight = Message();
    m_abandoned = true;
    m_answered.notify_all();
}

void MessageSendingThread::frameQueued()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_frameQueued = true;
    }
    m_stopCv.notify_all();
}

void MessageSendingThread::slot_ReadTimeout()
{
    qDebug() << "MessageSendingThread 发送超时";
}

bool MessageSendingThread::runFlag() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_running;
}

bool MessageSendingThread::linkOpen() const
{
    return m_usbThread && m_usbThread->linkState() == 0;
}

void MessageSendingThread::waitForLink()
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_stopCv.wait(lock, [this] { return !m_running || linkOpen(); });
}

// Raised in the thread that opened the link, after the link state says open; woken under the
// lock, so that the one who deletes this thread, after locking it, is ordered after it.
void MessageSendingThread::notifyLinkOpened()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_stopCv.notify_all();
}

// The idle turn's pause ends early for a frame queued meanwhile; the status poll that the
// idle turn asks for is queued without waking it.
void MessageSendingThread::idlePause()
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_stopCv.wait_for(lock, std::chrono::milliseconds(IdlePollMs + m_sendIntervalMs),
                      [this] { return !m_running || m_frameQueued; });
}

void MessageSendingThread::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running; });
}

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
    // Each start is a new link: failures and unanswered writes of the last one do not count.
    m_failCount = 0;
    m_unansweredCount = 0;
    m_unansweredHead = Message();
    m_halted = false;
    m_refusalCount = 0;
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
        if (m_queue->isEmpty()) {
            emit Sig_SendLightData();
            pause(IdlePollMs + m_sendIntervalMs);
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
    qCDebug(lcLinkFrames) << "开始发送<<<";
    emit sig_TimerStart();
    std::unique_lock<std::mutex> lock(m_sendMutex);
    m_answerFlag = false;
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
    const bool answered = m_answered.wait_for(lock, std::chrono::seconds(m_timeoutSeconds), [this] {
        return m_answerFlag || m_stopRequested || m_abandoned;
    }) && m_answerFlag;
    const bool skip = m_stopRequested || m_abandoned;
    m_inFlight = Message();
    lock.unlock();
    emit sig_TimerStop();
    if (skip || frameFailed(answered, head))
        return;
    if (!answered)
        slot_ReadTimeout();
    countUnanswered(answered, head);
    const int left = m_queue->size();
    emit sig_TaskProgress(left);
    qCDebug(lcLinkFrames) << "m_queue.size=" << left;
    if (left == 0)
        emit sig_MissionCompleted();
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

// A frame that stays unanswered m_maxUnanswered times in a row is dropped, so the queue
// never stays blocked behind it.
void MessageSendingThread::countUnanswered(bool answered, const Message& head)
{
    if (answered) {
        m_unansweredCount = 0;
        m_unansweredHead = Message();
        return;
    }
    if (m_unansweredHead.data != head.data) {
        m_unansweredHead = head;
        m_unansweredCount = 0;
    }
    if (++m_unansweredCount < m_maxUnanswered)
        return;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (m_queue->removeFirstIf(head.data))
        qWarning() << "无应答, 丢弃帧:" << m_unansweredCount << "次";
    m_unansweredCount = 0;
    m_unansweredHead = Message();
}

// Halting policy: true when the head failed (or the thread was halted meanwhile).
bool MessageSendingThread::frameFailed(bool answered, const Message& head)
{
    if (!m_haltOnFailure)
        return false;
    if (m_halted)
        return true;
    if (!answered)
        return failWith(FrameUnanswered);
    if (m_queue->front().data != head.data) {
        m_refusalCount = 0;
        return false;
    }
    if (++m_refusalCount <= m_maxRefusals)
        return false;
    return failWith(FrameRefused);
}

bool MessageSendingThread::failWith(int reason)
{
    if (m_halted.exchange(true))
        return true;
    qWarning() << "帧发送失败, 停止发送:" << reason;
    emit sig_FrameFailed(reason);
    return true;
}

void MessageSendingThread::halt()
{
    m_halted = true;
}

bool MessageSendingThread::halted() const
{
    return m_halted;
}

// Only the answer to the frame in flight removes the head: a late answer to a frame that
// was written again, or an unasked one, must not remove a frame that was never written.
void MessageSendingThread::slot_CorrectResponse()
{
    qCDebug(lcLinkFrames) << "MessageSendingThread::slot_CorrectResponse in Thread:"
                          << QThread::currentThreadId();
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (!m_inFlight.data) {
        qDebug() << "无帧在途, 忽略应答";
        return;
    }
    m_queue->removeFirstIf(m_inFlight.data);
    m_inFlight = Message();
    m_answerFlag = true;
    m_answered.notify_all();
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
    m_inFlight = Message();
    m_answerFlag = true;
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

// Raised in the thread that opened the link, after the link state says open.
void MessageSendingThread::notifyLinkOpened()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
    }
    m_stopCv.notify_all();
}

void MessageSendingThread::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running; });
}

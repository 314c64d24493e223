#include "MessageSendingThread.h"

#include "MessageQueue.h"
#include "UsbThread.h"

#include <QDebug>
#include <QTimer>
#include <chrono>

namespace {
constexpr int IdlePollMs = 50;
constexpr int FailPauseMs = 1000;
constexpr int MaxFailures = 3;
} // namespace

MessageSendingThread::MessageSendingThread(QObject* parent, MessageQueue* queue,
                                           UsbThread* usbThread, int timeoutSeconds)
    : QThread(parent), m_queue(queue), m_usbThread(usbThread), m_responseTimer(new QTimer(this)),
      m_timeoutSeconds(timeoutSeconds)
{
    m_responseTimer->setSingleShot(true);
    connect(m_responseTimer, &QTimer::timeout, this, &MessageSendingThread::slot_ReadTimeout);
    connect(
        this, &MessageSendingThread::sig_TimerStart, this,
        [this] { m_responseTimer->start(m_timeoutSeconds * 1000); }, Qt::QueuedConnection);
    connect(
        this, &MessageSendingThread::sig_TimerStop, this,
        [this] {
            if (m_responseTimer->isActive()) {
                m_responseTimer->stop();
                qDebug() << "Timer stopped!";
            }
        },
        Qt::QueuedConnection);
}

MessageSendingThread::~MessageSendingThread()
{
    stopWork();
    delete m_responseTimer;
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

void MessageSendingThread::run()
{
    qDebug() << "MessageSendingThread::run in Thread:" << QThread::currentThreadId();
    while (runFlag()) {
        if (m_queue->isEmpty()) {
            emit Sig_SendLightData();
            pause(IdlePollMs);
            pause(m_sendIntervalMs);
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
    qDebug() << "开始发送<<<";
    emit sig_TimerStart();
    std::unique_lock<std::mutex> lock(m_sendMutex);
    m_answerFlag = false;
    if (!writePieces(head)) {
        ++m_failCount;
        qDebug() << "发送失败";
        lock.unlock();
        emit sig_TimerStop();
        if (m_haltOnFailure && failWith(FrameWriteFailed))
            return;
        pause(FailPauseMs);
        return;
    }
    qDebug() << "发送成功";
    m_failCount = 0;
    const bool answered = m_answered.wait_for(lock, std::chrono::seconds(m_timeoutSeconds), [this] {
        return m_answerFlag || m_stopRequested;
    }) && m_answerFlag;
    const bool stopping = m_stopRequested;
    lock.unlock();
    emit sig_TimerStop();
    if (stopping || frameFailed(answered, head))
        return;
    countUnanswered(answered, head);
    const int left = m_queue->size();
    emit sig_TaskProgress(left);
    qDebug() << "m_queue.size=" << left;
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

void MessageSendingThread::slot_CorrectResponse()
{
    qDebug() << "MessageSendingThread::slot_CorrectResponse in Thread:"
             << QThread::currentThreadId();
    std::lock_guard<std::mutex> lock(m_sendMutex);
    m_queue->removeFirst();
    m_answerFlag = true;
    m_answered.notify_all();
}

void MessageSendingThread::slot_ErrorResponse(FrameType frameType)
{
    qDebug() << "MessageSendingThread::slot_ErrorResponse in Thread:" << QThread::currentThreadId()
             << frameType;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    m_answerFlag = true;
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

void MessageSendingThread::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running; });
}

#ifndef MESSAGESENDINGTHREAD_H
#define MESSAGESENDINGTHREAD_H

#include "FrameTypes.h"
#include "Message.h"

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

class MessageQueue;
class UsbThread;

// Writes the head of the queue and waits for the device's answer before the next frame.
class MessageSendingThread : public QThread
{
    Q_OBJECT
public:
    MessageSendingThread(QObject* parent, MessageQueue* queue, UsbThread* usbThread,
                         int timeoutSeconds);
    ~MessageSendingThread() override;

    void startWork();
    void stopWork();
    // The link the head was written to is gone: stop waiting for its answer.
    void abandonInFlight();
    // A copy of the frame written and not yet answered; an empty one when there is none.
    Message inFlight();

    // Pause after each answered frame and on idle turns.
    std::atomic<int> m_sendIntervalMs{10};
    // Writes of one frame that may go unanswered before it is dropped.
    std::atomic<int> m_maxUnanswered{3};

    // Halting policy (firmware link): a frame refused more than m_maxRefusals times in a
    // row, unanswered once, or failing to write, fails: the thread raises sig_FrameFailed
    // and writes nothing more until the next startWork. The queue is kept as it is.
    enum FailureReason
    {
        FrameRefused = 1,
        FrameUnanswered = 2,
        FrameWriteFailed = 3
    };
    std::atomic<bool> m_haltOnFailure{false};
    std::atomic<int> m_maxRefusals{3};
    // Thread-safe; stops all further writes until the next startWork.
    void halt();
    bool halted() const;

signals:
    void sig_TaskProgress(int val);
    void sig_MissionCompleted();
    void Sig_SendLightData();
    void sig_SendTimeout();
    void sig_TimerStart();
    void sig_TimerStop();
    void sig_FrameFailed(int reason);

public slots:
    void slot_CorrectResponse();
    void slot_ErrorResponse(FrameType frameType);
    void slot_ReadTimeout();

protected:
    void run() override;

private:
    bool runFlag() const;
    bool linkOpen() const;
    void waitForLink();
    void notifyLinkOpened();
    void sendHead();
    bool writePieces(const Message& head);
    void countUnanswered(bool answered, const Message& head);
    void pause(int ms);
    bool frameFailed(bool answered, const Message& head);
    bool failWith(int reason);

    mutable std::mutex m_stateMutex; // running flag
    bool m_running = false;
    std::mutex m_sendMutex;             // the send lock
    std::condition_variable m_answered; // wakes the wait for an answer (send lock)
    bool m_answerFlag = false;          // guarded by the send lock
    bool m_stopRequested = false;       // guarded by the send lock
    bool m_abandoned = false;           // guarded by the send lock
    // The head while it is written and unanswered; only an answer to it removes the head.
    Message m_inFlight;               // guarded by the send lock
    std::condition_variable m_stopCv; // interrupts pauses and the wait for the link (state lock)
    MessageQueue* m_queue;
    UsbThread* m_usbThread;
    int m_timeoutSeconds;
    int m_failCount = 0;       // sending thread only
    int m_unansweredCount = 0; // sending thread only
    Message m_unansweredHead;  // sending thread only; keeps its bytes alive
    std::atomic<bool> m_halted{false};
    int m_refusalCount = 0; // sending thread only
};

#endif // MESSAGESENDINGTHREAD_H

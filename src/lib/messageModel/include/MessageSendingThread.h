#ifndef MESSAGESENDINGTHREAD_H
#define MESSAGESENDINGTHREAD_H

#include "FrameTypes.h"
#include "Message.h"

#include <QByteArray>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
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
    // A frame was queued: an idle turn in progress ends, so the frame is written at once.
    // The pause after an answer is kept.
    void frameQueued();
    // The queue's append count when the last idle turn began (Sig_SendLightData).
    quint64 idleTurnMark() const { return m_idleTurnMark; }

    // USB thread: an answer of the device with its addressing. It answers the frame in flight
    // when FrameHeader::answers says so; take then runs, under the send lock, before the
    // frame leaves the queue. False when the answer fits no frame in flight: it is logged and
    // dropped, and under the halting policy it fails the link (out of step), unless it is an
    // acknowledge with nothing in flight.
    using Take = std::function<void(const Message& head)>;
    bool takeAnswer(const FrameHeader& answer, bool refused, const Take& take = nullptr);
    // USB thread: a frame with a wrong check byte, whose addressing cannot be trusted: a
    // refusal of the frame in flight, if there is one.
    void takeCorruptAnswer();

    // Pause after each answered frame and on idle turns.
    std::atomic<int> m_sendIntervalMs{10};
    // Writes of one frame that may go unanswered before it is given up.
    std::atomic<int> m_maxUnanswered{3};
    // Rewrites of one frame after refusals (or answers with a wrong check byte) before it is
    // given up: it is written at most m_maxRefusals + 1 times.
    std::atomic<int> m_maxRefusals{3};

    // A frame given up is dropped with sig_FrameDropped, and the frames behind it go on.
    // Under the halting policy (firmware link) it fails instead, and so do a write that fails
    // and an answer that fits no frame in flight: the thread raises sig_FrameFailed and writes
    // nothing more until the next startWork. The queue is kept as it is.
    enum FailureReason
    {
        FrameRefused = 1,
        FrameUnanswered = 2,
        FrameWriteFailed = 3,
        FrameOutOfStep = 4
    };
    std::atomic<bool> m_haltOnFailure{false};
    // Thread-safe; stops all further writes until the next startWork.
    void halt();
    bool halted() const;
    // A frame failed under the halting policy since the last startWork (it halted too).
    bool failed() const { return m_failed; }

signals:
    void sig_TaskProgress(int val);
    void sig_MissionCompleted();
    void Sig_SendLightData();
    void sig_SendTimeout();
    void sig_TimerStart();
    void sig_TimerStop();
    void sig_FrameFailed(int reason);
    // The frame's bytes and why it was given up (FrameRefused or FrameUnanswered).
    void sig_FrameDropped(QByteArray frame, int reason);

public slots:
    // The device's answers without their addressing: they answer whatever is in flight.
    void slot_CorrectResponse();
    void slot_ErrorResponse(FrameType frameType);
    void slot_ReadTimeout();

protected:
    void run() override;

private:
    enum class Answer
    {
        None,
        Accepted,
        Refused
    };

    bool runFlag() const;
    bool linkOpen() const;
    void waitForLink();
    void notifyLinkOpened();
    void idlePause();
    void sendHead();
    bool writePieces(const Message& head);
    void answerInFlight(Answer answer);
    void strayAnswer();
    bool giveUp(Answer answer, const Message& head);
    void reportProgress();
    void pause(int ms);
    bool failWith(int reason);

    mutable std::mutex m_stateMutex; // running flag, the queued-frame flag
    bool m_running = false;
    bool m_frameQueued = false;         // guarded by the state lock
    std::mutex m_sendMutex;             // the send lock
    std::condition_variable m_answered; // wakes the wait for an answer (send lock)
    Answer m_answer = Answer::None;     // guarded by the send lock
    bool m_stopRequested = false;       // guarded by the send lock
    bool m_abandoned = false;           // guarded by the send lock
    // The head while it is written and unanswered; only an answer to it removes the head.
    Message m_inFlight;               // guarded by the send lock
    std::condition_variable m_stopCv; // interrupts pauses and the wait for the link (state lock)
    MessageQueue* m_queue;
    UsbThread* m_usbThread;
    int m_timeoutSeconds;
    int m_failCount = 0; // sending thread only
    // The head the counts below belong to; sending thread only (keeps its bytes alive).
    Message m_countedHead;
    int m_refusals = 0;
    int m_unanswered = 0;
    std::atomic<bool> m_halted{false};
    std::atomic<bool> m_failed{false};
    std::atomic<quint64> m_idleTurnMark{0};
};

#endif // MESSAGESENDINGTHREAD_H

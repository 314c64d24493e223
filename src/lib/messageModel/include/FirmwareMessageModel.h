#ifndef FIRMWAREMESSAGEMODEL_H
#define FIRMWAREMESSAGEMODEL_H

#include "FrameTypes.h"
#include "LinkAnswers.h"
#include "MessageQueue.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>

class UsbThread;
class MessageSendingThread;

// The firmware link: a USB thread, a queue and a sending thread of its own that only
// write frames and follow their acknowledges. No records, no identification, no status
// poll. A frame that is refused too often, goes unanswered or cannot be written fails the
// transfer, and so does a refusal with no frame in flight or an answer that names another
// frame (link and device out of step): nothing more is written until the next start. A
// repeated acknowledge, which finds no frame in flight, is only logged.
class FirmwareMessageModel : public QObject
{
    Q_OBJECT
public:
    FirmwareMessageModel(int sendIntervalMs, QObject* parent = nullptr);
    ~FirmwareMessageModel() override;

    bool start();
    void stop();
    bool isRunning() const { return m_running; }
    // Neither link thread runs.
    bool threadsStopped() const;

    // Queues (WriteRequest, 0, SystemData, block, 0; data); false when nothing was queued.
    bool WriteSystemData(ChannelId block, const uint8_t* data, uint16_t size);
    struct BlockWrite
    {
        ChannelId block;
        QByteArray payload;
    };
    // Queues the writes all at once, so the first answer already finds the whole transfer
    // queued; nothing is queued when one of them cannot be.
    bool WriteSystemData(const QList<BlockWrite>& writes);
    bool sendMessage(FrameType frameType, UserId userId, DataType dataType, ChannelId channelId,
                     DataID dataId, const uint8_t* data, uint16_t size);

    // Rewrites of a refused frame before the transfer fails.
    static constexpr int MaxRefusals = 3;

    UsbThread* m_usbThread = nullptr;
    MessageSendingThread* m_sendingThread = nullptr;
    MessageQueue m_queue;

signals:
    void sig_SendTimeout();
    void sig_UsbConnect();
    void sig_UsbDisconnect();
    void sig_TaskProgress(int val);
    void sig_MissionCompleted();
    void sig_CorrectResponse();
    void sig_ErrorResponse(FrameType frameType);
    // A frame failed (MessageSendingThread::FailureReason); the link has been stopped.
    void sig_TransferFailed(int reason);

public slots:
    void slot_Usbconnect(QString dev_str);
    void slot_UsbDisconnect();
    void slot_UsbSendFailed();
    void slot_UsbReceiveData(QByteArray data);

private:
    bool linkAccepts() const;

    LinkAnswers m_answers{LinkAnswers::AcknowledgesOnly};
    bool m_running = false;
};

#endif // FIRMWAREMESSAGEMODEL_H

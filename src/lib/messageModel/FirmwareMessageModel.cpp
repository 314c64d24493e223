/*
 * Drives a firmware transfer over USB. Frames built here go into a shared queue that a sending
 * thread writes through the USB thread, with a ten-second response time-out and at most one frame
 * unanswered. Answers arrive on the USB thread and pass through LinkAnswers, which reassembles
 * them and answers the sending thread. A time-out or a failed frame stops both threads. A lost
 * device halts the sending thread at once. Writes are refused unless the link is open and the
 * sending thread is not halted.
 */
#include "FirmwareMessageModel.h"

#include "FrameBuilder.h"
#include "LinkAnswers.h"
#include "LinkLog.h"
#include "MessageSendingThread.h"
#include "UsbThread.h"

#include <QDebug>
#include <QThread>

namespace {
constexpr uint16_t VendorId = 0x0483;
constexpr uint16_t ProductId = 0x5750;
constexpr int ResponseTimeoutSeconds = 10;
} // namespace

FirmwareMessageModel::FirmwareMessageModel(int sendIntervalMs, QObject* parent) : QObject(parent)
{
    qDebug() << "FirmwareMessageModel::FirmwareMessageModel in Thread:"
             << QThread::currentThreadId();
    qRegisterMetaType<FrameType>("FrameType");

    m_usbThread = new UsbThread(this);
    m_usbThread->m_vendorId = VendorId;
    m_usbThread->m_productId = ProductId;
    // Direct, so slot_UsbReceiveData runs in the USB thread as each report arrives, not in this
    // object's thread.
    connect(m_usbThread, &UsbThread::sig_DataReceived, this,
            &FirmwareMessageModel::slot_UsbReceiveData, Qt::DirectConnection);
    connect(m_usbThread, &UsbThread::sig_UsbConnect, this, &FirmwareMessageModel::slot_Usbconnect);
    connect(m_usbThread, &UsbThread::sig_UsbDisconnect, this,
            &FirmwareMessageModel::slot_UsbDisconnect, Qt::QueuedConnection);
    connect(m_usbThread, &UsbThread::sig_UsbSendError, this,
            &FirmwareMessageModel::slot_UsbSendFailed, Qt::QueuedConnection);

    m_sendingThread = new MessageSendingThread(this, &m_queue, m_usbThread, ResponseTimeoutSeconds);
    m_sendingThread->m_sendIntervalMs = sendIntervalMs;
    // A failed frame halts the sending thread; linkAccepts then refuses every further write.
    m_sendingThread->m_haltOnFailure = true;
    m_sendingThread->m_maxRefusals = MaxRefusals;
    m_sendingThread->m_maxUnanswered = 1;
    // A lost device ends the transfer at once, in the thread that noticed it: nothing of
    // it is written after a reopen.
    connect(
        m_usbThread, &UsbThread::sig_UsbDisconnect, m_sendingThread,
        [this] { m_sendingThread->halt(); }, Qt::DirectConnection);
    connect(m_sendingThread, &MessageSendingThread::sig_TaskProgress, this,
            &FirmwareMessageModel::sig_TaskProgress);
    connect(m_sendingThread, &MessageSendingThread::sig_MissionCompleted, this,
            &FirmwareMessageModel::sig_MissionCompleted);
    connect(m_sendingThread, &MessageSendingThread::sig_SendTimeout, this, [this] {
        // The time-out is told before stopping, so its listeners still see the model running. A
        // failed frame below stops first, so sig_TransferFailed comes after the threads have
        // stopped.
        emit sig_SendTimeout();
        stop();
    });
    connect(m_sendingThread, &MessageSendingThread::sig_FrameFailed, this, [this](int reason) {
        stop();
        emit sig_TransferFailed(reason);
    });
}

FirmwareMessageModel::~FirmwareMessageModel()
{
    // The USB thread's signals are cut first, so stopping it raises no disconnect or data call
    // into this object while it is being destroyed.
    disconnect(m_usbThread, nullptr, this, nullptr);
    m_usbThread->stopWork();
    m_sendingThread->stopWork();
    // The queue is cleared only after both threads have stopped, so neither reads it during the
    // clear.
    m_queue.clear();
    qDebug() << "~FirmwareMessageModel()";
}

// A failed start leaves no thread behind, so a later start begins afresh.
bool FirmwareMessageModel::start()
{
    if (m_running)
        return false;
    m_sendingThread->startWork();
    m_usbThread->startWork();
    // linkState 0 is the open state, as linkAccepts reads it. Any other value right after
    // startWork means the device was not opened.
    if (m_usbThread->linkState() != 0) {
        m_sendingThread->stopWork();
        m_usbThread->stopWork();
        return false;
    }
    m_running = true;
    return true;
}

void FirmwareMessageModel::stop()
{
    if (!m_running)
        return;
    m_sendingThread->stopWork();
    m_usbThread->stopWork();
    // Only a confirmed close (state 1) clears m_running. Otherwise the model still counts as
    // running: start keeps returning false, and stop can be called again.
    if (m_usbThread->linkState() == 1)
        m_running = false;
    else
        qWarning() << "usb关闭失败";
}

bool FirmwareMessageModel::threadsStopped() const
{
    return !m_usbThread->isRunning() && !m_sendingThread->isRunning();
}

bool FirmwareMessageModel::WriteSystemData(ChannelId block, const uint8_t* data, uint16_t size)
{
    return sendMessage(WriteRequest, LiveSettings, SystemData, block, DataID(0), data, size);
}

bool FirmwareMessageModel::WriteSystemData(const QList<BlockWrite>& writes)
{
    QList<QByteArray> frames;
    for (const BlockWrite& w : writes) {
        const auto* data = reinterpret_cast<const uint8_t*>(w.payload.constData());
        // Every payload is checked before anything is queued, so one oversized payload rejects the
        // whole list and nothing of it is sent.
        if (w.payload.size() > Frame::MaxPayload)
            return false;
        frames.append(FrameBuilder::build(WriteRequest, LiveSettings, SystemData, w.block,
                                          DataID(0), w.payload.isEmpty() ? nullptr : data,
                                          uint16_t(w.payload.size())));
    }
    // The link is checked once, after all frames are built, so the list is queued whole or not at
    // all.
    if (!linkAccepts())
        return false;
    m_queue.append(frames);
    // The sending thread is woken once for the whole list.
    m_sendingThread->frameQueued();
    return true;
}

bool FirmwareMessageModel::sendMessage(FrameType frameType, UserId userId, DataType dataType,
                                       ChannelId channelId, DataID dataId, const uint8_t* data,
                                       uint16_t size)
{
    // Data and size must agree: null with zero, or non-null with a positive size. For example,
    // non-null data with size 0 is refused.
    if ((data == nullptr) != (size == 0) || !linkAccepts())
        return false;
    m_queue.append(FrameBuilder::build(frameType, userId, dataType, channelId, dataId, data, size));
    m_sendingThread->frameQueued();
    return true;
}

bool FirmwareMessageModel::linkAccepts() const
{
    return m_usbThread->linkState() == 0 && !m_sendingThread->halted();
}

// A connection queued before the link was stopped finds it closed and is ignored, so a
// stopped link never counts as running again.
void FirmwareMessageModel::slot_Usbconnect(QString dev_str)
{
    if (m_usbThread->linkState() != 0)
        return;
    m_running = true;
    qDebug() << "设备名称:" << dev_str;
    emit sig_UsbConnect();
}

void FirmwareMessageModel::slot_UsbDisconnect()
{
    // Drops any partly collected frame, so the first report from a reopened device starts a fresh
    // one.
    m_answers.reset();
    qDebug() << "FirmwareMessageModel设备已断开";
    emit sig_UsbDisconnect();
}

void FirmwareMessageModel::slot_UsbSendFailed()
{
    emit sig_ErrorResponse(ErrorResponse);
    qDebug() << "FirmwareMessageModel错误:USB发送数据异常";
}

// USB thread. Only acknowledges and refusals matter; data frames are discarded.
void FirmwareMessageModel::slot_UsbReceiveData(QByteArray data)
{
    qCDebug(lcLinkFrames) << "FirmwareMessageModel::slot_UsbReceiveData in Thread:"
                          << QThread::currentThreadId();
    qCDebug(lcLinkFrames) << "FirmwareMessageModel::slot_UsbReceiveData接收的数据";
    // The link id lets LinkAnswers discard a partial frame left over from an earlier opening.
    m_answers.respond(this, m_sendingThread, m_answers.addReport(data, m_usbThread->linkId()));
}

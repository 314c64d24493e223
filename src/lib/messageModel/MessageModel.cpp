#include "MessageModel.h"

#include "DeviceDefaults.h"
#include "FrameBuilder.h"
#include "LinkAnswers.h"
#include "LinkLog.h"
#include "MessageSendingThread.h"
#include "RecordRanges.h"
#include "UsbThread.h"
#include "Utility.h"

#include <QDebug>
#include <QJsonArray>
#include <QTextCodec>
#include <QThread>
#include <cstddef>
#include <cstring>

namespace {
constexpr uint16_t VendorId = 0x0483;
constexpr uint16_t ProductId = 0x5750;
constexpr int ResponseTimeoutSeconds = 3;
constexpr int PlayerCommandSize = 12;

uint8_t* bytesOf(System& s)
{
    return reinterpret_cast<uint8_t*>(&s);
}

void registerMetaTypes()
{
    qRegisterMetaType<ChannelId>("ChannelId");
    qRegisterMetaType<DataType>("DataType");
    qRegisterMetaType<UserId>("UserId");
    qRegisterMetaType<DataID>("DataID");
    qRegisterMetaType<FrameType>("FrameType");
    qRegisterMetaType<FrameHeader>("FrameHeader");
    qRegisterMetaType<QVector<FrameHeader>>("QVector<FrameHeader>");
    qRegisterMetaType<Message>("Message");
    qRegisterMetaType<uint16_t>("uint16_t");
    qRegisterMetaType<uint8_t>("uint8_t");
    qRegisterMetaType<const System*>("const System*");
    qRegisterMetaType<const output*>("const output*");
    qRegisterMetaType<const input*>("const input*");
    qRegisterMetaType<const LightData*>("const LightData*");
}

// The local 8-bit form of name, cut before the first character that would not fit whole.
QByteArray groupNameBytes(const QString& name)
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    QByteArray bytes;
    for (int i = 0; i < name.size(); ++i) {
        const int units = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QByteArray one = codec->fromUnicode(name.mid(i, units));
        if (bytes.size() + one.size() > RecordLayout::GroupNameSize)
            break;
        bytes += one;
        i += units - 1;
    }
    return bytes;
}
} // namespace

int MessageModel::m_disagreeCount = 0;

MessageModel::MessageModel(QString deviceId, QObject* parent)
    : QObject(parent), m_deviceId(std::move(deviceId))
{
    qDebug() << "MessageModel" << QThread::currentThreadId();
    std::memset(&m_systemData, 0, sizeof m_systemData);
    std::memset(&m_output, 0, sizeof m_output);
    std::memset(&m_input, 0, sizeof m_input);
    for (uint8_t ch = 0; ch < RecordLayout::ChannelCount; ++ch)
        m_outputs.insert(ch, new output());
    loadFileList();
    registerMetaTypes();
    m_access = new EditAccess(false, this);

    m_usbThread = new UsbThread(this);
    m_usbThread->m_vendorId = VendorId;
    m_usbThread->m_productId = ProductId;
    connect(m_usbThread, &UsbThread::sig_DataReceived, this, &MessageModel::slot_UsbReceiveData,
            Qt::DirectConnection);
    connect(
        m_usbThread, &UsbThread::sig_UsbConnect, this,
        [this](const QString& devStr) { relayLinkEvent(true, devStr); }, Qt::DirectConnection);
    connect(
        m_usbThread, &UsbThread::sig_UsbDisconnect, this, [this] { relayLinkEvent(false, {}); },
        Qt::DirectConnection);
    connect(m_usbThread, &UsbThread::sig_UsbSendError, this, &MessageModel::slot_UsbSendFailed);

    m_sendingThread = new MessageSendingThread(this, &m_queue, m_usbThread, ResponseTimeoutSeconds);
    connect(m_sendingThread, &MessageSendingThread::sig_TaskProgress, this,
            &MessageModel::sig_TaskProgress, Qt::DirectConnection);
    // The queue runs empty after every status poll: one crossing to the GUI thread carries both
    // the relay and the batch check.
    connect(m_sendingThread, &MessageSendingThread::sig_MissionCompleted, this, [this] {
        emit sig_MissionCompleted();
        failDrainedBatches();
        reportStoredValues();
    });
    // A frame queued while the idle turn's request was on its way ended that idle turn: the
    // next idle turn asks anew.
    connect(m_sendingThread, &MessageSendingThread::Sig_SendLightData, this, [this] {
        if (m_queue.isEmpty() && m_queue.appendCount() == m_sendingThread->idleTurnMark())
            ReadLightData();
    });
    connect(m_sendingThread, &MessageSendingThread::sig_SendTimeout, this, [this] { stop(); });
    connect(m_sendingThread, &MessageSendingThread::sig_FrameDropped, this,
            [this](const QByteArray& frame, int reason) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(frame.constData());
                emit sig_FrameNotAccepted(FrameHeader::of(bytes, frame.size()), reason);
            });
}

// The owner is being destroyed and must not hear the disconnection that stopping raises.
// The link's connections stay until its threads have stopped: cutting a direct connection
// while the USB thread calls it would race with that call.
MessageModel::~MessageModel()
{
    m_closing = true;
    m_usbThread->stopWork();
    m_sendingThread->stopWork();
    m_queue.clear();
    qDeleteAll(m_outputs);
    qDeleteAll(m_inputs);
    qDebug() << "~MessageModel()";
}

void MessageModel::loadFileList()
{
    m_iniJson = Utility::readJsonFromFile(QStringLiteral("./ini.json"));
    if (!m_iniJson.contains(QStringLiteral("TotalID")))
        return;
    const int total = m_iniJson.value(QStringLiteral("TotalID")).toInt(-1);
    if (total < 1 || total > 0xFFFF) {
        qWarning() << "ini.json TotalID 无效, 重新读取列表:" << total;
        return;
    }
    m_fileCursor = uint16_t(total);
    qDebug() << "这里改变>>" << m_fileCursor;
    // A list saved without every file (by an older walk) is completed from the device.
    if (const uint16_t missing = firstMissingFile(total)) {
        qWarning() << "ini.json 缺少文件, 继续读取列表:" << missing;
        m_fileCursor = missing;
        return;
    }
    m_fileListComplete = true;
}

uint16_t MessageModel::firstMissingFile(int total) const
{
    QVector<bool> held(total + 1, false);
    const QJsonObject files = m_iniJson.value(QStringLiteral("Files")).toObject();
    for (const QJsonValue& folder : files) {
        for (const QJsonValue& entry : folder.toArray()) {
            const int id = entry.toObject().value(QStringLiteral("FileID")).toInt(-1);
            if (id >= 1 && id <= total)
                held[id] = true;
        }
    }
    for (int id = 1; id <= total; ++id)
        if (!held[id])
            return uint16_t(id);
    return 0;
}

bool MessageModel::start(bool waitForDevice)
{
    if (m_running)
        return false;
    // The opening decides: a first write that fails at once may close the link again
    // before startWork returns, and the link then reopens by itself.
    const int opened = m_usbThread->linkId();
    m_sendingThread->startWork();
    m_usbThread->startWork(waitForDevice);
    if (m_usbThread->linkId() == opened && m_usbThread->linkState() != 0)
        return false;
    m_running = true;
    return true;
}

void MessageModel::stop()
{
    // A link waiting for its device is not running yet, but its USB thread is.
    if (!m_running && !m_usbThread->isRunning())
        return;
    qDebug() << "MessageModel::stop()";
    m_sendingThread->stopWork();
    m_usbThread->stopWork();
    if (m_usbThread->linkState() == 1)
        m_running = false;
    failUnfinishedBatches();
}

bool MessageModel::linkOpen() const
{
    return m_usbThread && m_usbThread->linkState() == 0;
}

bool MessageModel::sendMessage(FrameType frameType, UserId userId, DataType dataType,
                               ChannelId channelId, DataID dataId, const uint8_t* data,
                               uint16_t size)
{
    if ((data == nullptr) != (size == 0))
        return false;
    if (!m_sendingThread || !linkOpen())
        return false;
    QByteArray shown;
    if (frameType == WriteRequest && userId == LiveSettings &&
        bringToShownRange(dataType, channelId, dataId, data, size, &shown))
        data = reinterpret_cast<const uint8_t*>(shown.constData());
    m_queue.append(FrameBuilder::build(frameType, userId, dataType, channelId, dataId, data, size),
                   m_openBatch, m_openBatch != 0 && m_divertBatch);
    ++m_enqueuedCount;
    if (m_openBatch != 0)
        ++m_batches[m_openBatch].queued;
    // The status poll answers an idle turn and waits for its end; any other frame is
    // written at once.
    if (!(dataType == SystemData && channelId == LightDataBlock))
        m_sendingThread->frameQueued();
    return true;
}

// A write of the live settings carries every field of a record as the window shows it,
// within its shown range; the live record then holds what was written. The lock number and
// the group names are carried as they are.
bool MessageModel::bringToShownRange(DataType dataType, ChannelId channelId, DataID dataId,
                                     const uint8_t* data, uint16_t size, QByteArray* shown)
{
    uint8_t* record = nullptr;
    size_t recordSize = 0;
    int offset = dataId == WholeRecord ? 0 : RecordLayout::BlockSize * int(dataId);
    if (data == nullptr || !liveRecord(dataType, channelId, &record, &recordSize, &offset))
        return false;
    *shown = QByteArray(reinterpret_cast<const char*>(data), size);
    auto* bytes = reinterpret_cast<uint8_t*>(shown->data());
    if (!RecordRanges::bringToBounds(dataType, bytes, offset, size))
        return false;
    qWarning() << "超出范围的值按界限写入: 类型" << dataType << "通道" << channelId << "块"
               << dataId;
    if (record != nullptr && size_t(offset) + size <= recordSize)
        std::memcpy(record + offset, bytes, size);
    return true;
}

// The live record a write of that type and channel or system block goes into, and its size;
// a system block's offset in it replaces the piece's. False for the other system ids, which
// name commands.
bool MessageModel::liveRecord(DataType dataType, ChannelId channelId, uint8_t** record,
                              size_t* size, int* offset)
{
    switch (dataType) {
    case OutputData:
        *record = reinterpret_cast<uint8_t*>(m_outputs.value(channelId));
        *size = sizeof(output);
        break;
    case InputData:
        *record = reinterpret_cast<uint8_t*>(m_inputs.value(channelId));
        *size = sizeof(input);
        break;
    case SystemData:
        *offset = RecordLayout::systemBlockOffset(channelId);
        *record = bytesOf(m_systemData);
        *size = sizeof(System);
        return *offset >= 0;
    default:
        return false;
    }
    return true;
}

// A drain told late, after frames were queued again (the read-out behind the identification),
// waits for the next: the values of one read-out are told together.
void MessageModel::reportStoredValues()
{
    if (m_storedOutOfRange.count == 0 || !m_queue.isEmpty())
        return;
    const RecordRanges::Report report = m_storedOutOfRange;
    m_storedOutOfRange = {};
    qWarning() << "设备中有超出范围的值:" << report.count << report.path << report.value;
    emit sig_StoredValuesOutOfRange(report);
}

// The link's events are stamped in the thread that raises them with the opening they belong
// to, and reach the GUI thread at once when raised there, queued otherwise. The loss of a
// link empties the queue at once, in that thread, so that no frame of it is written to a
// later opening.
void MessageModel::relayLinkEvent(bool opened, const QString& devStr)
{
    LinkEvent event{opened, devStr, m_usbThread->linkId(), {}};
    if (!opened) {
        m_sendingThread->abandonInFlight();
        event.unsent = unacknowledgedEdits(m_queue.takeAll());
    }
    if (QThread::currentThread() == thread()) {
        handleLinkEvent(event);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        m_linkEvents.append(event);
    }
    QMetaObject::invokeMethod(this, "drainLinkEvents", Qt::QueuedConnection);
}

void MessageModel::drainLinkEvents()
{
    QList<LinkEvent> events;
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        events.swap(m_linkEvents);
    }
    for (const LinkEvent& event : events)
        handleLinkEvent(event);
}

void MessageModel::handleLinkEvent(const LinkEvent& event)
{
    if (event.opened)
        linkOpened(event.devStr, event.link);
    else
        linkClosed(event.link, event.unsent);
}

// The writes of the live settings outside batches: a batch tells of its own frames.
QVector<FrameHeader> MessageModel::unacknowledgedEdits(const QList<Message>& frames)
{
    QVector<FrameHeader> edits;
    for (const Message& message : frames) {
        const FrameHeader h = FrameHeader::of(message.data, message.size);
        if (message.batch == 0 && h.frameType == WriteRequest && h.userId == LiveSettings &&
            h.dataType != 0)
            edits.append(h);
    }
    return edits;
}

// Events of an earlier opening (queued before a stop and start, or before a reopening) are
// ignored, and so is a second loss of the same link.
void MessageModel::linkOpened(const QString& devStr, int link)
{
    if (m_closing || link != m_usbThread->linkId()) {
        qDebug() << "旧连接的连接事件, 忽略:" << link;
        return;
    }
    slot_Usbconnect(devStr);
}

void MessageModel::linkClosed(int link, const QVector<FrameHeader>& unsent)
{
    if (m_closing || link != m_usbThread->linkId() || link == m_closedLink) {
        qDebug() << "旧连接的断开事件, 忽略:" << link;
        return;
    }
    m_closedLink = link;
    slot_UsbDisconnect();
    if (!unsent.isEmpty()) {
        qWarning() << "连接断开, 未写入设备的修改:" << unsent.size();
        emit sig_WritesNotDelivered(unsent);
    }
}

// A connection that was queued before the link was stopped finds it closed and is ignored.
void MessageModel::slot_Usbconnect(QString dev_str)
{
    if (m_usbThread->linkState() != 0)
        return;
    m_running = true;
    qDebug() << "设备名称:" << dev_str;
    sendMessage(ReadRequest, LiveSettings, SystemData, VersionBlock, DataID(0), nullptr, 0);
}

void MessageModel::slot_UsbDisconnect()
{
    m_answers.reset();
    qDebug() << "设备已断开";
    failUnfinishedBatches();
    m_access->setConnected(false);
    emit sig_UsbDisconnect();
}

void MessageModel::slot_UsbSendFailed()
{
    qDebug() << "MessageModel错误:USB发送数据异常";
}

// USB thread: reassemble, answer the sending thread, hand data payloads to the GUI thread.
// A frame announcing more payload than the store holds is discarded without an answer; the
// response time-out then bounds how often its request is written again.
void MessageModel::slot_UsbReceiveData(QByteArray data)
{
    const int link = m_usbThread->linkId();
    m_answers.respond(this, m_sendingThread, m_answers.addReport(data, link),
                      [this, link](LinkAnswers::Answer& answer, const Message& head) {
                          handOverAnswer(answer, head, link);
                      });
}

// USB thread, under the send lock: head is the frame in flight that the answer answers; its
// batch is told with the answer, before the frame leaves the queue. The payload goes where
// head's addressing says: an answer may leave out its user id or piece. A data answer to a
// write is its acknowledge: what the device echoes may be older than the record.
void MessageModel::handOverAnswer(LinkAnswers::Answer& answer, const Message& head, int link)
{
    const FrameHeader request = FrameHeader::of(head.data, head.size);
    bool hasData = answer.result == FrameReassembler::Result::Data;
    if (hasData && request.frameType == WriteRequest) {
        qCDebug(lcLinkFrames) << "写入的数据应答, 当作确认, 不存储";
        hasData = false;
        answer.payload.clear();
    }
    if (hasData || head.batch != 0)
        deliverPayload(
            {request, std::move(answer.payload), link, hasData, head.batch, head.diverted});
}

// The payload waits in the inbox under its own lock; the GUI thread drains it.
void MessageModel::deliverPayload(InboundPayload item)
{
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        m_inbox.append(item);
        item.payload.clear(); // the inbox holds the only reference once the lock is released
    }
    QMetaObject::invokeMethod(this, "drainInbox", Qt::QueuedConnection);
}

void MessageModel::drainInbox()
{
    QList<InboundPayload> items;
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        items.swap(m_inbox);
    }
    for (InboundPayload& item : items) {
        if (item.link != m_usbThread->linkId()) {
            qDebug() << "旧连接的数据, 忽略:" << item.link;
            continue;
        }
        if (item.hasData)
            storePayload(item);
        if (item.batch != 0)
            batchAnswered(item.batch);
    }
}

void MessageModel::storePayload(InboundPayload& item)
{
    auto* bytes = reinterpret_cast<uint8_t*>(item.payload.data());
    const auto size = uint16_t(item.payload.size());
    const FrameHeader& h = item.request;
    // The request decides: records read whole from a stored group never reach the live ones;
    // a recall's do.
    const bool groupRecord =
        h.userId != LiveSettings && h.dataType != SystemData && h.dataId == WholeRecord;
    m_divertReply = item.diverted || groupRecord;
    if (h.dataType == SystemData)
        slot_SystemMessageResponse(ChannelId(h.channelId), bytes, size, int8_t(h.userId));
    else if (h.dataType == OutputData)
        slot_OutputMessageResponse(h.channelId, bytes, size);
    else
        slot_InputMessageResponse(h.channelId, bytes, size);
    m_divertReply = false;
}

// A stopped model raises no link signal, whatever answer was still on its way.
void MessageModel::checkIdentification(const uint8_t* data, uint16_t size)
{
    if (!m_running) {
        qDebug() << "连接已停止, 忽略版本应答";
        return;
    }
    const char* text = reinterpret_cast<const char*>(data);
    m_mcuVersion = QString::fromLatin1(text, size);
    if (!m_mcuVersion.contains(m_deviceId)) {
        stop();
        m_access->setConnected(false);
        emit sig_VersionError();
    } else {
        m_access->setConnected(true);
        emit sig_UsbConnect();
    }
    qDebug() << "版本号data:" << QString::fromLocal8Bit(text, size);
    qDebug() << "版本号:" << m_mcuVersion;
}

// ---- requests

void MessageModel::ReadOutputData(ChannelId channel)
{
    sendMessage(ReadRequest, LiveSettings, OutputData, channel, WholeRecord, nullptr, 0);
}

void MessageModel::ReadInputData(ChannelId channel)
{
    sendMessage(ReadRequest, LiveSettings, InputData, channel, WholeRecord, nullptr, 0);
}

void MessageModel::ReadSystemData(ChannelId block, const uint8_t* data, uint16_t size)
{
    sendMessage(ReadRequest, LiveSettings, SystemData, block, DataID(0), data, size);
}

void MessageModel::ReadUserGroupNames()
{
    for (int g = 1; g <= RecordLayout::GroupCount; ++g)
        sendMessage(ReadRequest, UserId(g), SystemData, UserGroupNameBlock, DataID(0), nullptr, 0);
}

void MessageModel::ReadUserGroupData(UserId g, bool withInputs)
{
    readGroup(g, withInputs, WholeRecord);
}

void MessageModel::RecallUserGroupData(UserId g, bool withInputs)
{
    readGroup(g, withInputs, DataID(0));
}

void MessageModel::readGroup(UserId g, bool withInputs, DataID piece)
{
    for (int ch = 0; ch < RecordLayout::ChannelCount; ++ch)
        sendMessage(ReadRequest, g, OutputData, ChannelId(ch), piece, nullptr, 0);
    if (!withInputs)
        return;
    for (int ch = 0; ch < GroupInputChannels; ++ch)
        sendMessage(ReadRequest, g, InputData, ChannelId(ch), piece, nullptr, 0);
}

// Idle turns that piled up while the GUI thread was busy ask only once: a second status
// read behind the first would ask for the same file entry again.
void MessageModel::ReadLightData()
{
    if (m_usbThread->linkState() != 0 || m_queue.waiting(SystemData, LightDataBlock) > 0)
        return;
    if (!m_fileListComplete && m_lightData.totalFiles != 0) {
        qCDebug(lcLinkFrames) << "进来这里啦<<<" << m_fileCursor;
        if (m_fileCursor == 1)
            emit sig_StartReadingSongs();
        const uint8_t request[3] = {0xA4, uint8_t(m_fileCursor & 0xFF), uint8_t(m_fileCursor >> 8)};
        sendMessage(ReadRequest, LiveSettings, SystemData, LightDataBlock, DataID(0), request,
                    sizeof request);
        return;
    }
    sendMessage(ReadRequest, LiveSettings, SystemData, LightDataBlock, DataID(0), nullptr, 0);
}

void MessageModel::WriteOutputData(ChannelId channel, DataID piece, const uint8_t* data,
                                   uint16_t size, bool)
{
    sendMessage(WriteRequest, LiveSettings, OutputData, channel, piece, data, size);
}

void MessageModel::WriteInputData(ChannelId channel, DataID piece, const uint8_t* data,
                                  uint16_t size)
{
    sendMessage(WriteRequest, LiveSettings, InputData, channel, piece, data, size);
}

void MessageModel::WriteSystemData(ChannelId block, const uint8_t* data, uint16_t size)
{
    sendMessage(WriteRequest, LiveSettings, SystemData, block, DataID(0), data, size);
}

void MessageModel::SendPlayerCommand(ChannelId block, const uint8_t* command)
{
    sendMessage(WriteRequest, LiveSettings, SystemData, block, DataID(0), command,
                PlayerCommandSize);
}

void MessageModel::WriteUserGroupName(UserId g, const uint8_t* name)
{
    sendMessage(WriteRequest, g, SystemData, UserGroupNameBlock, DataID(0), name,
                RecordLayout::GroupNameSize);
}

void MessageModel::FactoryReset()
{
    const uint8_t zeros[8] = {};
    sendMessage(WriteRequest, LiveSettings, SystemData, FactoryResetBlock, FactoryResetCommand,
                zeros, sizeof zeros);
}

// The group stores the live settings as the window shows them.
void MessageModel::WriteUserGroupData(UserId g, bool withInputs)
{
    for (int ch = 0; ch < RecordLayout::ChannelCount; ++ch) {
        if (const output* rec = m_outputs.value(uint8_t(ch))) {
            const output shown = RecordRanges::shown(*rec);
            sendMessage(WriteRequest, g, OutputData, ChannelId(ch), DataID(0),
                        reinterpret_cast<const uint8_t*>(&shown), sizeof(output));
        }
    }
    if (!withInputs)
        return;
    for (int ch = 0; ch < GroupInputChannels; ++ch) {
        if (const input* rec = m_inputs.value(uint8_t(ch))) {
            const input shown = RecordRanges::shown(*rec);
            sendMessage(WriteRequest, g, InputData, ChannelId(ch), DataID(0),
                        reinterpret_cast<const uint8_t*>(&shown), sizeof(input));
        }
    }
}

void MessageModel::WriteUserGroupOutputs(UserId g, const QVector<output>& records)
{
    const int count = qMin(records.size(), RecordLayout::ChannelCount);
    for (int i = 0; i < count; ++i)
        sendMessage(WriteRequest, g, OutputData, ChannelId(i), DataID(0),
                    reinterpret_cast<const uint8_t*>(&records[i]), sizeof(output));
}

void MessageModel::WriteAllOutputData()
{
    for (int ch = 0; ch < RecordLayout::ChannelCount; ++ch) {
        const output* rec = m_outputs.value(uint8_t(ch));
        if (!rec)
            continue;
        {
            const Showing showing(this);
            emit sig_OutputData1ValueChange(uint8_t(ch), rec, true);
        }
        WriteOutputData(ChannelId(ch), DataID(0), reinterpret_cast<const uint8_t*>(rec),
                        sizeof(output));
    }
}

void MessageModel::WriteOutputData1(uint8_t channel)
{
    const output* rec = m_outputs.value(channel);
    if (!rec)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(rec);
    for (int piece = 0; piece < 31; ++piece)
        WriteOutputData(ChannelId(channel), DataID(piece), bytes + RecordLayout::BlockSize * piece,
                        RecordLayout::BlockSize);
}

void MessageModel::WriteOutputData2(uint8_t channel, bool flag)
{
    writeOutputPiece(channel, RecordLayout::OutputLevelPiece, true, flag);
}

void MessageModel::WriteOutputData3(uint8_t channel)
{
    writeOutputPiece(channel, RecordLayout::OutputCrossoverPiece, true);
}

void MessageModel::writeOutputPiece(uint8_t channel, int piece, bool thin, bool flag)
{
    const output* rec = m_outputs.value(channel);
    if (!rec)
        return;
    if (thin)
        m_queue.RemoveDuplicateMessages(OutputData, channel, uint8_t(piece));
    WriteOutputData(ChannelId(channel), DataID(piece),
                    reinterpret_cast<const uint8_t*>(rec) + RecordLayout::BlockSize * piece,
                    RecordLayout::BlockSize, flag);
}

void MessageModel::WriteSystemData1()
{
    qDebug() << "接收数据读取之后写了内置功放的值为<<" << m_systemData.IsAPEn;
    writeSystemBlock(SystemData1Block, true);
}

void MessageModel::WriteSystemData3()
{
    writeSystemBlock(SystemData3Block, true);
}

void MessageModel::WriteSystemData4()
{
    writeSystemBlock(SystemData4Block, true);
}

void MessageModel::WriteSystemData5()
{
    writeSystemBlock(SystemData5Block, true);
}

void MessageModel::writeSystemBlock(ChannelId block, bool thin)
{
    if (thin)
        m_queue.RemoveDuplicateMessages(block);
    WriteSystemData(block, bytesOf(m_systemData) + RecordLayout::systemBlockOffset(block),
                    uint16_t(RecordLayout::systemBlockSize(block)));
}

void MessageModel::WriteAllSystemData()
{
    {
        const Showing showing(this);
        emit sig_SystemData1ValueChange(&m_systemData);
        emit sig_SystemData2ValueChange(&m_systemData);
        emit sig_SystemData4ValueChange(&m_systemData); // loudness and the groups, for the window
        emit sig_SystemData5ValueChange(&m_systemData);
    }
    WriteSystemData1();
    writeSystemBlock(SystemData2Block, false);
    WriteSystemData3();
    WriteSystemData4();
    WriteSystemData5();
}

void MessageModel::SetOutputCrossover(uint8_t channel, uint16_t hpfFreq, uint16_t lpfFreq,
                                      uint8_t hpfSlope, uint8_t lpfSlope, int currentIndex)
{
    const output* rec = m_outputs.value(channel);
    if (!rec)
        return;
    const auto change = [=](output& r) {
        r.hFreq = hpfFreq;
        r.hFilter = 2;
        r.hLevel = hpfSlope;
        r.lFreq = lpfFreq;
        r.lFilter = 2;
        r.lLevel = lpfSlope;
    };
    if (editOutput(channel, RecordLayout::OutputCrossoverPiece, change, RecordEdit::Always) ==
        RecordEdit::Result::Refused)
        return;
    const Showing showing(this);
    emit sig_OutputData3ValueChange(channel, rec, currentIndex);
}

void MessageModel::SetUserGroupName(UserId g, const QString& name)
{
    if (g < 1 || g > RecordLayout::GroupCount)
        return;
    uint8_t* slot = bytesOf(m_systemData) + RecordLayout::groupNameOffset(g);
    const QByteArray bytes = groupNameBytes(name);
    std::memset(slot, 0, RecordLayout::GroupNameSize);
    std::memcpy(slot, bytes.constData(), size_t(bytes.size()));
    WriteUserGroupName(g, slot);
}

void MessageModel::AdoptStatusMainControls()
{
    static const int MaxMainVolume =
        RecordRanges::shownBounds(SystemData, offsetof(System, main_vol)).max;
    if (m_lightData.volume <= MaxMainVolume)
        m_systemData.main_vol = m_lightData.volume;
    m_systemData.MainvolMuteFlg = m_lightData.muteFlag;
    m_systemData.inputSource = m_lightData.source;
}

void MessageModel::NotifyOutputChanged(uint8_t channel)
{
    const Showing showing(this);
    if (const output* rec = m_outputs.value(channel))
        emit sig_OutputData1ValueChange(channel, rec, false);
}

void MessageModel::NotifyInputChanged(uint8_t channel)
{
    const Showing showing(this);
    if (const input* rec = m_inputs.value(channel))
        emit sig_InPutDataValueChange(channel, rec, false);
}

void MessageModel::LoadDefaultData()
{
    output out = DeviceDefaults::outputRecord();
    input in = DeviceDefaults::inputRecord();
    System sys = DeviceDefaults::systemRecord();
    for (uint8_t ch = 0; ch < RecordLayout::ChannelCount; ++ch)
        slot_OutputMessageResponse(ch, reinterpret_cast<const uint8_t*>(&out), sizeof out);
    for (uint8_t ch = 0; ch < RecordLayout::ChannelCount; ++ch)
        slot_InputMessageResponse(ch, reinterpret_cast<uint8_t*>(&in), sizeof in);
    for (ChannelId block :
         {SystemData1Block, SystemData3Block, SystemData4Block, SystemData5Block, SystemData2Block})
        slot_SystemMessageResponse(block, bytesOf(sys) + RecordLayout::systemBlockOffset(block),
                                   uint16_t(RecordLayout::systemBlockSize(block)), 0);
}

// ---- the user's edits

RecordEdit MessageModel::editOutput(uint8_t channel, int piece, int pieceCount)
{
    return RecordEdit(this, OutputData, channel, piece, pieceCount);
}

RecordEdit MessageModel::editInput(uint8_t channel, int piece, int pieceCount)
{
    return RecordEdit(this, InputData, channel, piece, pieceCount);
}

RecordEdit MessageModel::editSystem(ChannelId block)
{
    return RecordEdit(this, SystemData, uint8_t(block), 0, 1);
}

namespace {
// One edit in one call: change sets the fields of the copy as shown.
template <typename Record>
RecordEdit::Result applyEdit(RecordEdit edit, Record& (RecordEdit::*copy)(),
                             const std::function<void(Record&)>& change, int mode)
{
    if (!edit.isValid())
        return RecordEdit::Result::Unchanged;
    change((edit.*copy)());
    return edit.write(mode);
}
} // namespace

RecordEdit::Result MessageModel::editOutput(uint8_t channel, int piece,
                                            const std::function<void(output&)>& change, int mode)
{
    return applyEdit(editOutput(channel, piece), &RecordEdit::outputRecord, change, mode);
}

RecordEdit::Result MessageModel::editInput(uint8_t channel, int piece,
                                           const std::function<void(input&)>& change, int mode)
{
    return applyEdit(editInput(channel, piece), &RecordEdit::inputRecord, change, mode);
}

RecordEdit::Result MessageModel::editSystem(ChannelId block,
                                            const std::function<void(System&)>& change, int mode)
{
    return applyEdit(editSystem(block), &RecordEdit::systemRecord, change, mode);
}

// The live record takes the block as written, also where the link cannot take it: the window
// shows the edit, and the report says that the device did not get it.
void MessageModel::storeEditedBlock(DataType kind, uint8_t channel, int offset,
                                    const uint8_t* bytes, int size)
{
    uint8_t* record = nullptr;
    size_t recordSize = 0;
    int recordOffset = offset;
    if (liveRecord(kind, ChannelId(channel), &record, &recordSize, &recordOffset) &&
        record != nullptr && size_t(offset + size) <= recordSize)
        std::memcpy(record + offset, bytes, size_t(size));
}

bool MessageModel::writeEditedBlock(DataType kind, uint8_t channel, int piece, int offset,
                                    const uint8_t* bytes, int size, bool thin)
{
    storeEditedBlock(kind, channel, offset, bytes, size);
    if (thin && kind == SystemData)
        m_queue.RemoveDuplicateMessages(ChannelId(channel));
    else if (thin)
        m_queue.RemoveDuplicateMessages(kind, channel, uint8_t(piece));
    if (sendMessage(WriteRequest, LiveSettings, kind, ChannelId(channel), DataID(piece), bytes,
                    uint16_t(size)))
        return true;
    FrameHeader frame;
    frame.frameType = WriteRequest;
    frame.userId = LiveSettings;
    frame.dataType = uint8_t(kind);
    frame.channelId = channel;
    frame.dataId = uint8_t(piece);
    frame.length = uint16_t(size);
    qWarning() << "连接已断开, 修改未写入设备: 类型" << kind << "通道" << channel << "块" << piece;
    emit sig_WritesNotDelivered({frame});
    return false;
}

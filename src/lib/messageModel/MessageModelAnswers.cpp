/*
 * Turns the device's replies into model state and signals: per-channel output and input records,
 * the system record's blocks and group names, and the status reply. The status reply's optional
 * file entry grows the music file list kept in m_iniJson, which is saved to ini.json once every
 * FileID up to the device's count is present. Replies are checked for length and channel before
 * any copy, and each signal is emitted while a Showing guard lives. beginBatch and endBatch
 * bracket the frames of a batch, batchAnswered counts its replies, and finishBatch reports each
 * batch at most once, whether it was answered, drained or cut off by the link.
 */
#include "MessageModel.h"

#include "LinkLog.h"
#include "Utility.h"

#include <QDebug>
#include <QJsonArray>
#include <cstring>

// The answers to the model's reads, the music file list and the request batches (GUI thread).

namespace {
// Number of status replies disagreeing with the cursor that are tolerated before the list is
// marked incomplete; the tenth such reply does it (see storeLightData).
constexpr int RelistAfterReplies = 9;

uint8_t* bytesOf(System& s)
{
    // Gives byte-wise access to the system record, so blocks and group names can be copied in at
    // their layout offsets.
    return reinterpret_cast<uint8_t*>(&s);
}
} // namespace

void MessageModel::slot_OutputMessageResponse(uint8_t channelId, const uint8_t* data, uint16_t size)
{
    if (!acceptRecord("输出数据", channelId, data, size, sizeof(output)))
        return;
    const Showing showing(this);
    // With storing off, or while a reply is diverted, the record goes to the single m_output
    // buffer and its own signal, and the per-channel map is left untouched.
    if (!m_storeToMap || m_divertReply) {
        std::memcpy(&m_output, data, sizeof m_output);
        qCDebug(lcLinkFrames) << "output = &m_output";
        // Receivers get a pointer to m_output, which the next such reply overwrites.
        emit sig_ReceivedOutPutData(channelId, &m_output);
        return;
    }
    // The map owns one record per channel, allocated on the first stored reply and overwritten by
    // later ones; only sizeof(output) bytes are copied, so a longer reply is cut.
    output*& rec = m_outputs[channelId];
    if (!rec)
        rec = new output();
    std::memcpy(rec, data, sizeof(output));
    // Out-of-range values are noted in m_storedOutOfRange, and the record is signalled either way.
    RecordRanges::check(*rec, channelId, &m_storedOutOfRange);
    emit sig_OutputData1ValueChange(channelId, rec, true);
}

void MessageModel::slot_InputMessageResponse(uint8_t channelId, uint8_t* data, uint16_t size)
{
    if (!acceptRecord("输入数据", channelId, data, size, sizeof(input)))
        return;
    const Showing showing(this);
    if (!m_storeToMap || m_divertReply) {
        std::memcpy(&m_input, data, sizeof m_input);
        qCDebug(lcLinkFrames) << "input = &m_input";
        emit sig_ReceivedInPutData(channelId, &m_input);
        return;
    }
    // Same storing as for outputs, one record per input channel.
    input*& rec = m_inputs[channelId];
    if (!rec)
        rec = new input();
    std::memcpy(rec, data, sizeof(input));
    RecordRanges::check(*rec, channelId, &m_storedOutOfRange);
    emit sig_InPutDataValueChange(channelId, rec, true);
}

// A reply shorter than its record, or for a channel outside 0..11, is ignored.
bool MessageModel::acceptRecord(const char* kind, uint8_t channelId, const uint8_t* data,
                                uint16_t size, size_t recordSize)
{
    if (!data || size < recordSize) {
        qWarning() << kind << "过短, 忽略: 通道" << channelId << "长度" << size;
        return false;
    }
    if (channelId >= RecordLayout::ChannelCount) {
        qWarning() << kind << "通道无效, 忽略:" << channelId;
        return false;
    }
    return true;
}

void MessageModel::slot_SystemMessageResponse(ChannelId channelId, const uint8_t* data,
                                              uint16_t size, int8_t userId)
{
    // A null payload passes only with size 0, and then the block handlers' own length checks
    // apply.
    if (!data && size > 0)
        return;
    switch (channelId) {
    case SystemData1Block:
    case SystemData2Block:
    case SystemData3Block:
    case SystemData4Block:
    case SystemData5Block:
        storeSystemBlock(channelId, data, size);
        break;
    case UserGroupNameBlock:
        // Group numbers start at 1. A name shorter than GroupNameSize overwrites only its own
        // bytes, so the tail of the previous name stays; a longer one is cut.
        if (userId >= 1 && userId <= RecordLayout::GroupCount)
            std::memcpy(bytesOf(m_systemData) + RecordLayout::groupNameOffset(userId), data,
                        qMin<size_t>(size, RecordLayout::GroupNameSize));
        break;
    case VersionBlock:
        checkIdentification(data, size);
        break;
    case LightDataBlock:
        storeLightData(data, size);
        break;
    default:
        break;
    }
}

void MessageModel::storeSystemBlock(ChannelId block, const uint8_t* data, uint16_t size)
{
    const int blockSize = RecordLayout::systemBlockSize(block);
    // A short reply leaves the whole block as it was; bytes beyond the block's size are ignored.
    if (size < blockSize) {
        qWarning() << "系统数据过短, 忽略: 块" << int(block) << "长度" << size;
        return;
    }
    const int offset = RecordLayout::systemBlockOffset(block);
    std::memcpy(bytesOf(m_systemData) + offset, data, size_t(blockSize));
    // Only the block just written is range-checked. SystemData3Block is stored but emits no signal
    // below.
    RecordRanges::check(m_systemData, offset, blockSize, &m_storedOutOfRange);
    const Showing showing(this);
    switch (block) {
    case SystemData1Block:
        emit sig_SystemData1ValueChange(&m_systemData);
        break;
    case SystemData2Block:
        emit sig_SystemData2ValueChange(&m_systemData);
        break;
    case SystemData4Block:
        emit sig_SystemData4ValueChange(&m_systemData);
        break;
    case SystemData5Block:
        qDebug() << "自动蓝牙是否开启<<<" << m_systemData.Autosource;
        emit sig_SystemData5ValueChange(&m_systemData);
        break;
    default:
        break;
    }
}

namespace {
// Reads of the status reply that never go past its end.
class PayloadReader
{
public:
    PayloadReader(const uint8_t* data, int size) : m_data(data), m_size(size) {}

    // Any read outside the payload yields 0, so offsets taken from the reply itself cannot run
    // past its end.
    uint8_t byte(int at) const { return at >= 0 && at < m_size ? m_data[at] : 0; }
    // Most status fields are big-endian: the bytes 0x01 0x2C give 300.
    uint16_t bigEndian(int at) const { return uint16_t(byte(at) << 8 | byte(at + 1)); }
    uint16_t littleEndian(int at) const { return uint16_t(byte(at) | byte(at + 1) << 8); }

    // UTF-16LE text of byteLength bytes at at: (byteLength + 1) / 2 units, at most 128,
    // ending at the first unit 0 or at the end of the payload. The last unit of an odd
    // length has a zero high byte: the byte after the text belongs to the next field.
    QString text(int at, int byteLength) const
    {
        QString result;
        // For byteLength 5 this gives 3 units, the third made from the fifth byte and a zero high
        // byte.
        const int units = qMin((byteLength + 1) / 2, 128);
        for (int i = 0; i < units; ++i) {
            const int lo = at + 2 * i;
            if (lo >= m_size)
                break;
            const uint8_t hi = 2 * i + 1 < byteLength ? byte(lo + 1) : 0;
            const ushort unit = ushort(byte(lo) | hi << 8);
            if (unit == 0)
                break;
            result.append(QChar(unit));
        }
        return result;
    }

private:
    const uint8_t* m_data;
    int m_size;
};

constexpr int StatusSize = 30; // the status part and the entry flag
constexpr int EntryFlagOffset = 29;
} // namespace

void MessageModel::storeLightData(const uint8_t* data, uint16_t size)
{
    // The fixed part runs up to and including the entry flag at 29, so the fields before it are
    // read unconditionally.
    if (size < StatusSize) {
        qWarning() << "状态数据过短, 忽略: 长度" << size;
        return;
    }
    const PayloadReader r(data, size);
    LightData& light = m_lightData;
    light.volume = r.byte(0);
    light.muteFlag = r.byte(1);
    light.source = r.byte(2);
    light.elapsed = r.bigEndian(3);
    light.duration = r.bigEndian(5);
    light.titleLength = r.byte(7);
    light.currentFileId = r.bigEndian(8);
    light.totalFiles = r.bigEndian(10);
    light.playState = r.byte(12);
    light.playMode = r.byte(13);
    std::memcpy(light.reserved1, data + 14, sizeof light.reserved1);
    std::memcpy(light.reserved2, data + 17, sizeof light.reserved2);
    std::memcpy(&light.reserved3, data + 25, sizeof light.reserved3);
    qCDebug(lcLinkFrames) << "接收数据获取的值为<<<" << light.titleLength << "<<灯包音量<<"
                          << light.volume;
    qCDebug(lcLinkFrames) << "总ID为<<" << light.totalFiles;

    // Once the list is complete, each status whose file count differs from the cursor is counted,
    // not necessarily in a row. When the count is already 9, the list is marked incomplete; only
    // advanceFileCursor resets the count.
    if (m_fileListComplete && light.totalFiles != m_fileCursor) {
        if (m_disagreeCount >= RelistAfterReplies)
            m_fileListComplete = false;
        ++m_disagreeCount;
    }

    // Without a file entry, the title starts right after the flag byte.
    int titleAt = StatusSize;
    if (r.byte(EntryFlagOffset) != 0) {
        // The entry's FileID is little-endian, unlike the status fields. Each text follows its
        // byte length: with dirLength 4 and nameLength 6, the folder is bytes 33–36, nameLength
        // sits at 37, the name at 38–43 and the title at 44.
        const uint16_t fileId = r.littleEndian(30);
        const int dirLength = r.byte(32);
        const QString folder = r.text(33, dirLength);
        const int nameLength = r.byte(33 + dirLength);
        const QString name = r.text(34 + dirLength, nameLength);
        titleAt = 34 + dirLength + nameLength;
        qCDebug(lcLinkFrames) << "文件名为<<<" << folder << name;
        updateMusicFileList(fileId, folder, name);
    }
    light.title = r.text(titleAt, light.titleLength);
    // The lyrics length byte follows the title's bytes, and the lyrics follow that byte.
    light.lyricsLength = r.byte(titleAt + light.titleLength);
    light.lyrics = r.text(titleAt + light.titleLength + 1, light.lyricsLength);
    qCDebug(lcLinkFrames) << "获取的值为<<<" << light.title;
    const Showing showing(this);
    emit Sig_LightDataValueChange(&m_lightData);
}

namespace {
// The entries of a folder are looked through up to the first that is not a non-empty object.
bool folderHolds(const QJsonArray& entries, int fileId)
{
    for (const QJsonValue& entry : entries) {
        const QJsonObject object = entry.toObject();
        // A non-object or empty entry ends the search with false, even if a later entry would
        // match.
        if (!entry.isObject() || object.isEmpty())
            return false;
        if (object.value(QStringLiteral("FileID")).toInt() == fileId)
            return true;
    }
    return false;
}
} // namespace

void MessageModel::updateMusicFileList(uint16_t fileId, const QString& folder, const QString& name)
{
    // TotalID first gets the cursor as it was before this entry; advanceFileCursor overwrites it
    // with the device count once the list is complete.
    m_iniJson[QStringLiteral("TotalID")] = int(m_fileCursor);
    // QJsonObject is a value, so this edited copy has to be written back into m_iniJson below.
    QJsonObject files = m_iniJson.value(QStringLiteral("Files")).toObject();
    const QJsonObject entry{{QStringLiteral("FileID"), int(fileId)},
                            {QStringLiteral("FileName"), name}};
    enum
    {
        Unchanged,
        NewFile,
        NewFolder
    } change = Unchanged;
    if (!files.contains(folder)) {
        files.insert(folder, QJsonArray{entry});
        change = NewFolder;
    } else if (const QJsonValue old = files.value(folder); !old.isArray()) {
        files.insert(folder, QJsonArray{old, entry});
        change = NewFile;
    } else if (!folderHolds(old.toArray(), fileId)) {
        QJsonArray entries = old.toArray();
        entries.append(entry);
        files.insert(folder, entries);
        change = NewFile;
    }
    m_iniJson[QStringLiteral("Files")] = files;
    if (change == NewFolder)
        emit sig_MusicDirUpdate(folder);
    else if (change == NewFile)
        emit sig_MusicFileUpdate(fileId, name, folder);
    qCDebug(lcLinkFrames) << "Success to parse JSON data.";
    // The cursor is recomputed even when nothing changed.
    advanceFileCursor();
    qCDebug(lcLinkFrames) << "repertoire=" << m_fileCursor;
}

// The list is complete once it holds every FileID from 1 to the device's count; until then
// the cursor goes to the first file still missing, whatever FileID the last entry had.
void MessageModel::advanceFileCursor()
{
    const int total = m_lightData.totalFiles;
    // With no file count from the device yet, the cursor and completeness stay as they are.
    if (total == 0)
        return;
    if (const uint16_t missing = firstMissingFile(total)) {
        m_fileCursor = missing;
        return;
    }
    // Every FileID is present. The cursor rests on the count, which storeLightData compares
    // against, and the list is saved.
    m_fileCursor = uint16_t(total);
    m_iniJson[QStringLiteral("TotalID")] = total;
    m_disagreeCount = 0;
    m_fileListComplete = true;
    Utility::saveJsonToFile(QStringLiteral("ini.json"), m_iniJson);
}

int MessageModel::find_DirIndex_by_id(int id)
{
    // The index counts folders in QJsonObject's key order, which is sorted by name. A folder whose
    // value is not an array matches nothing.
    const QJsonObject files = m_iniJson.value(QStringLiteral("Files")).toObject();
    int index = 0;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it, ++index) {
        if (folderHolds(it.value().toArray(), id))
            return index;
    }
    return -1;
}

// ---- batches

int MessageModel::beginBatch(bool divertReplies)
{
    // Ids rise from 1, so 0 stays free to mean that no batch is open.
    m_openBatch = ++m_lastBatch;
    m_divertBatch = divertReplies;
    m_batches.insert(m_openBatch, Batch());
    return m_openBatch;
}

void MessageModel::endBatch()
{
    const int batch = m_openBatch;
    m_openBatch = 0;
    if (!m_batches.contains(batch))
        return;
    m_batches[batch].closed = true;
    // A batch with nothing queued is finished as incomplete from the event loop, so its signal
    // arrives after endBatch has returned.
    if (m_batches[batch].queued == 0)
        QMetaObject::invokeMethod(
            this, [this, batch] { finishBatch(batch, false); }, Qt::QueuedConnection);
}

void MessageModel::batchAnswered(int batch)
{
    auto it = m_batches.find(batch);
    if (it == m_batches.end())
        return;
    ++it->answered;
    // Answers that arrive before endBatch are counted, but the batch finishes only once it is
    // closed.
    if (it->closed && it->answered >= it->queued)
        finishBatch(batch, true);
}

void MessageModel::finishBatch(int batch, bool complete, int notAccepted)
{
    // Removing first turns a second finish of the same batch into a no-op, such as the queued one
    // from endBatch after the link already failed it.
    if (m_batches.remove(batch) == 0)
        return;
    if (!complete)
        qWarning() << "批量请求未完成:" << batch << "设备未接受:" << notAccepted;
    emit sig_BatchFinished(batch, complete, notAccepted);
}

// The link went: no batch will be answered any more.
void MessageModel::failUnfinishedBatches()
{
    // keys() is a copy, so finishBatch can remove entries during the loop.
    for (int batch : m_batches.keys())
        finishBatch(batch, false);
}

// The queue drained. Answers are put into the inbox before their frame leaves the queue, so
// once the inbox is emptied a closed batch without frames in the queue has lost some: the
// device did not accept them, unless the link went.
void MessageModel::failDrainedBatches()
{
    drainInbox();
    const bool linkUp = linkOpen();
    for (int batch : m_batches.keys()) {
        // Copied because finishBatch removes it from the map. With the link down, the missing
        // answers are not counted against the device.
        const Batch b = m_batches.value(batch);
        if (b.closed && !m_queue.holdsBatch(batch))
            finishBatch(batch, false, linkUp ? b.queued - b.answered : 0);
    }
}

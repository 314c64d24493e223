/*
 * Edits one record of a model as a byte copy and writes back the blocks that changed. The
 * constructor copies the model's output, input or system record, as RecordRanges shows it, into
 * m_shown and again into m_edited; the typed accessors hand out m_edited for the caller to change
 * in place. changes() and write() compare each block of m_edited, brought to the shown ranges,
 * with m_shown, and write() passes differing blocks to the model after checking whether it is
 * showing a record, loading defaults or refused by its edit access. An edit whose range does not
 * fit the record has no blocks and writes nothing.
 */
#include "RecordEdit.h"

#include "EditAccess.h"
#include "MessageModel.h"
#include "RecordRanges.h"

#include <QDebug>
#include <cstring>

namespace {
template <typename Record> QByteArray bytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof(Record)));
}

template <typename Record> QByteArray shownBytes(const Record* record)
{
    return record ? bytesOf(RecordRanges::shown(*record)) : QByteArray();
}
} // namespace

RecordEdit::RecordEdit(MessageModel* model, DataType kind, uint8_t channel, int firstPiece,
                       int pieceCount)
    : m_model(model), m_kind(kind), m_channel(channel), m_firstPiece(firstPiece),
      m_pieceCount(pieceCount)
{
    switch (kind) {
    case OutputData:
        m_shown = shownBytes(model->m_outputs.value(channel));
        break;
    case InputData:
        m_shown = shownBytes(model->m_inputs.value(channel));
        break;
    case SystemData:
        // A channel with no system block offset leaves m_shown empty, so the check below drops
        // every piece; a system edit covers one block, whatever pieceCount was passed.
        if (RecordLayout::systemBlockOffset(channel) >= 0)
            m_shown = bytesOf(RecordRanges::shown(model->m_systemData));
        m_pieceCount = 1;
        break;
    }
    m_edited = m_shown;
    // A record the model does not hold, or a block beyond it, is no edit at all.
    if (m_shown.isEmpty() || m_firstPiece < 0 ||
        blockOffset(m_pieceCount - 1) + blockSize() > m_shown.size())
        m_pieceCount = 0;
}

output& RecordEdit::outputRecord()
{
    // The reference points into m_edited, so writing through it changes what changes() and write()
    // compare against m_shown.
    Q_ASSERT(m_kind == OutputData && m_edited.size() == int(sizeof(output)));
    return *reinterpret_cast<output*>(m_edited.data());
}

input& RecordEdit::inputRecord()
{
    Q_ASSERT(m_kind == InputData && m_edited.size() == int(sizeof(input)));
    return *reinterpret_cast<input*>(m_edited.data());
}

System& RecordEdit::systemRecord()
{
    Q_ASSERT(m_kind == SystemData && m_edited.size() == int(sizeof(System)));
    return *reinterpret_cast<System*>(m_edited.data());
}

int RecordEdit::blockOffset(int i) const
{
    if (m_kind == SystemData)
        return RecordLayout::systemBlockOffset(m_channel);
    // Pieces are consecutive blocks: with firstPiece 2, block i = 1 starts at 3 * BlockSize.
    return RecordLayout::BlockSize * (m_firstPiece + i);
}

int RecordEdit::blockSize() const
{
    return m_kind == SystemData ? RecordLayout::systemBlockSize(m_channel)
                                : RecordLayout::BlockSize;
}

// Compared within the shown ranges: a value beyond them is what the window shows.
bool RecordEdit::blockDiffers(int i)
{
    return std::memcmp(m_shown.constData() + blockOffset(i), boundedBlock(i),
                       size_t(blockSize())) != 0;
}

bool RecordEdit::allowed(int mode) const
{
    const EditAccess::Refusal refusal = m_model->m_access->refusal();
    return refusal == EditAccess::Refusal::None ||
           (refusal == EditAccess::Refusal::Locked && (mode & WhileLocked));
}

bool RecordEdit::changes(int mode)
{
    if (m_model->showing() || !allowed(mode))
        return false;
    for (int i = 0; i < m_pieceCount; ++i)
        if (blockDiffers(i))
            return true;
    return false;
}

RecordEdit::Result RecordEdit::write(int mode)
{
    if (m_model->showing()) {
        qDebug() << "显示记录时不写入: 类型" << m_kind << "通道" << m_channel;
        return Result::Showing;
    }
    if (m_model->m_loadingDefaults > 0) {
        for (int i = 0; i < m_pieceCount; ++i)
            m_model->storeEditedBlock(m_kind, m_channel, blockOffset(i), boundedBlock(i),
                                      blockSize());
        return Result::Stored;
    }
    if (!allowed(mode)) {
        qDebug() << "不允许修改设备, 不写入: 类型" << m_kind << "通道" << m_channel;
        return Result::Refused;
    }
    Result result = Result::Unchanged;
    for (int i = 0; i < m_pieceCount; ++i) {
        if (!(mode & Always) && !blockDiffers(i))
            continue;
        const Result block = writeBlock(i, !(mode & KeepWaiting));
        // A NotSent result sticks: blocks Written, NotSent, Written give NotSent; otherwise the
        // last written block's result stands, and with no block written the result stays
        // Unchanged.
        if (result != Result::NotSent)
            result = block;
    }
    return result;
}

uint8_t* RecordEdit::boundedBlock(int i)
{
    auto* bytes = reinterpret_cast<uint8_t*>(m_edited.data()) + blockOffset(i);
    // Bounding happens in place in m_edited, so the bytes compared, stored and sent are those the
    // window would show.
    RecordRanges::bringToBounds(m_kind, bytes, blockOffset(i), blockSize());
    return bytes;
}

// The block as shown goes into the live record and onto the wire.
RecordEdit::Result RecordEdit::writeBlock(int i, bool thin)
{
    const int piece = m_kind == SystemData ? 0 : m_firstPiece + i;
    return m_model->writeEditedBlock(m_kind, m_channel, piece, blockOffset(i), boundedBlock(i),
                                     blockSize(), thin)
               ? Result::Written
               : Result::NotSent;
}

/*
 * A mutex-guarded FIFO of outgoing frames shared between threads. Frames are appended with an
 * optional batch id and divert flag, and the sender reads front() and then removes it. The model
 * asks whether a batch still has frames and how many of a kind wait, and trims duplicates. Each
 * member that touches the list takes the lock, so callers get snapshots, not live views.
 */
#include "MessageQueue.h"

#include <algorithm>
#include <utility>

void MessageQueue::append(const QByteArray& frame, int batch, bool diverted)
{
    Message message(frame);
    message.batch = batch;
    message.diverted = diverted;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.append(message);
    ++m_appended;
}

void MessageQueue::append(const QList<QByteArray>& frames)
{
    QList<Message> messages;
    for (const QByteArray& frame : frames)
        messages.append(Message(frame));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.append(messages);
    // m_appended counts every frame ever appended; removing or clearing frames never lowers it.
    m_appended += quint64(messages.size());
}

Message MessageQueue::front() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, or a default Message when the queue is empty.
    return m_list.isEmpty() ? Message() : m_list.first();
}

void MessageQueue::removeFirst()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_list.isEmpty())
        m_list.removeFirst();
}

bool MessageQueue::removeFirstIf(const uint8_t* data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The data pointer is compared, so the front is removed only while it is still the frame the
    // caller read.
    if (m_list.isEmpty() || m_list.first().data != data)
        return false;
    m_list.removeFirst();
    return true;
}

void MessageQueue::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.clear();
}

QList<Message> MessageQueue::takeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_list, {});
}

int MessageQueue::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_list.size();
}

bool MessageQueue::isEmpty() const
{
    return size() == 0;
}

bool MessageQueue::holdsBatch(int batch) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_list.begin(), m_list.end(),
                       [batch](const Message& m) { return m.batch == batch; });
}

int MessageQueue::waiting(DataType dataType, uint8_t channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const Message& m : m_list)
        n += m.size > Frame::ChannelOffset && m.data[Frame::DataTypeOffset] == dataType &&
             m.data[Frame::ChannelOffset] == channel;
    return n;
}

void MessageQueue::RemoveDuplicateMessages(DataType dataType, uint8_t channel, uint8_t piece)
{
    removeMatching(uint8_t(dataType), channel, piece);
}

void MessageQueue::RemoveDuplicateMessages(ChannelId block)
{
    removeMatching(uint8_t(SystemData), uint8_t(block), -1);
}

// piece -1: the piece byte is not compared.
void MessageQueue::removeMatching(uint8_t dataType, uint8_t channel, int piece)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int counter = 0;
    for (auto it = m_list.begin(); it != m_list.end();) {
        const Message& m = *it;
        // Only frames with batch 0 are trimmed, so batch accounting is never disturbed.
        const bool match = m.batch == 0 && m.size > Frame::PieceOffset &&
                           m.data[Frame::DataTypeOffset] == dataType &&
                           m.data[Frame::ChannelOffset] == channel &&
                           (piece < 0 || m.data[Frame::PieceOffset] == piece);
        // Matches alternate between kept and erased, whatever frames lie between them: of four
        // matches, the second and fourth are removed.
        if (match && counter == 1) {
            it = m_list.erase(it);
            counter = 0;
            continue;
        }
        if (match)
            counter = 1;
        ++it;
    }
}

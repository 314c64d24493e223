#ifndef MESSAGEQUEUE_H
#define MESSAGEQUEUE_H

#include "FrameTypes.h"
#include "Message.h"

#include <QList>
#include <atomic>
#include <mutex>

// The send queue: frames in sending order under one lock. Shared by the GUI thread
// (append, thinning), the sending thread (head) and the USB thread (answers).
class MessageQueue
{
public:
    void append(const QByteArray& frame, int batch = 0, bool diverted = false);
    // Appends every frame under one hold of the lock.
    void append(const QList<QByteArray>& frames);
    // A copy of the head entry; an empty entry (no data, size 0) when the queue is empty.
    Message front() const;
    void removeFirst();
    // Removes the head only while it is still the entry whose bytes are at data.
    bool removeFirstIf(const uint8_t* data);
    void clear();
    // Empties the queue and hands over what it held, the head first.
    QList<Message> takeAll();
    int size() const;
    bool isEmpty() const;
    // Frames appended since construction.
    quint64 appendCount() const { return m_appended; }
    // Frames waiting (in flight included) for this data type and channel or block.
    int waiting(DataType dataType, uint8_t channel) const;
    // True while a frame of the batch waits or is in flight.
    bool holdsBatch(int batch) const;

    // Thinning: of the waiting frames with this key, keeps the oldest (which may be in
    // flight) and drops every second one after it; frames of a batch are left alone. Output
    // and input form.
    void RemoveDuplicateMessages(DataType dataType, uint8_t channel, uint8_t piece);
    // System form: data type SystemData, the block id.
    void RemoveDuplicateMessages(ChannelId block);

private:
    void removeMatching(uint8_t dataType, uint8_t channel, int piece);

    mutable std::mutex m_mutex;
    QList<Message> m_list;
    std::atomic<quint64> m_appended{0};
};

#endif // MESSAGEQUEUE_H

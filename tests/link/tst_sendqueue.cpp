/*
 * Checks how MessageQueue thins and hands out frames built by FrameBuilder. Each helper frame
 * carries a tag in its first payload byte, and drain reads the tags back head first, so a test can
 * compare which entries survive. RemoveDuplicateMessages is exercised with an output channel and
 * piece key and with a system block key. The last two tests check that a Message copied from
 * front() keeps its bytes after the queue changes, and that removeFirstIf needs the current head's
 * data pointer.
 */
#include "FrameBuilder.h"
#include "MessageQueue.h"

#include <QtTest>

namespace {
QByteArray outputWrite(int channel, int piece, uint8_t value)
{
    // Only the first of the eight payload bytes is set and the rest are zero, so that byte works
    // as a tag.
    const uint8_t data[8] = {value};
    return FrameBuilder::build(WriteRequest, LiveSettings, OutputData, ChannelId(channel),
                               DataID(piece), data, sizeof data);
}

// A system write always uses piece 0; the user defaults to LiveSettings, so a test can vary the
// user alone.
QByteArray systemWrite(ChannelId block, uint8_t value, UserId user = LiveSettings)
{
    const uint8_t data[8] = {value};
    return FrameBuilder::build(WriteRequest, user, SystemData, block, DataID(0), data, sizeof data);
}

} // namespace

class TestSendQueue : public QObject
{
    Q_OBJECT

private:
    // The first payload byte of every queued frame, head first.
    static QList<int> drain(MessageQueue& queue)
    {
        QList<int> out;
        while (!queue.isEmpty()) {
            // The head is copied before removeFirst, so its bytes are read from the copy and not
            // from a removed entry.
            const Message m = queue.front();
            out << m.data[Frame::HeaderSize];
            queue.removeFirst();
        }
        return out;
    }

private slots:
    void thinningKeepsInFlightAndNewest()
    {
        MessageQueue queue;
        // The call runs before the newest frame is appended: tag 2 is dropped, the head tag 1
        // stays, and tag 3 arrives afterwards.
        queue.append(outputWrite(3, 5, 1)); // in flight
        queue.append(outputWrite(3, 5, 2));
        queue.RemoveDuplicateMessages(OutputData, 3, 5);
        queue.append(outputWrite(3, 5, 3));
        QCOMPARE(drain(queue), (QList<int>{1, 3}));
    }

    void oneCallRemovesTheMiddleOfThree()
    {
        MessageQueue queue;
        queue.append(outputWrite(3, 5, 1));
        queue.append(outputWrite(4, 5, 9)); // other channel: not a match
        queue.append(outputWrite(3, 5, 2));
        queue.append(outputWrite(3, 6, 8)); // other piece
        queue.append(outputWrite(3, 5, 3));
        // Of the matching tags 1, 2 and 3, one call drops only tag 2. The head and the last match
        // stay, and frames that differ in channel or piece are left alone.
        queue.RemoveDuplicateMessages(OutputData, 3, 5);
        QCOMPARE(drain(queue), (QList<int>{1, 9, 8, 3}));
    }

    void keyIgnoresFrameTypeAndUserButNotDataType()
    {
        MessageQueue queue;
        queue.append(systemWrite(SystemData5Block, 1));
        queue.append(systemWrite(SystemData5Block, 2, UserGroup3));
        queue.append(FrameBuilder::build(ReadRequest, LiveSettings, InputData,
                                         ChannelId(SystemData5Block), DataID(0), nullptr, 0));
        // The UserGroup3 write differs only in user and is removed. The read frame on the same
        // block is kept because its data type is InputData and not SystemData.
        queue.RemoveDuplicateMessages(SystemData5Block);
        QCOMPARE(queue.size(), 2);
        QCOMPARE(int(queue.front().data[Frame::HeaderSize]), 1);
        queue.removeFirst();
        QCOMPARE(int(queue.front().data[Frame::DataTypeOffset]), int(InputData));
    }

    void frontCopyOutlivesTheEntry()
    {
        MessageQueue queue;
        queue.append(outputWrite(1, 2, 7));
        const Message head = queue.front();
        queue.clear();
        QVERIFY(queue.isEmpty());
        QCOMPARE(head.size, 24);
        QCOMPARE(int(head.data[Frame::HeaderSize]), 7);
        // front() on an empty queue yields a Message with null data and size 0, while the earlier
        // copy still holds its 24-byte frame.
        QVERIFY(!queue.front().data);
        QCOMPARE(queue.front().size, 0);
    }

    void removeFirstIfOnlyRemovesThatEntry()
    {
        MessageQueue queue;
        queue.append(outputWrite(1, 2, 7));
        const Message head = queue.front();
        queue.removeFirst();
        queue.append(outputWrite(1, 2, 8));
        // The stale pointer from the removed head does not match the new head, so nothing is
        // removed and false is returned.
        QVERIFY(!queue.removeFirstIf(head.data));
        QCOMPARE(queue.size(), 1);
        QVERIFY(queue.removeFirstIf(queue.front().data));
        QVERIFY(queue.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSendQueue)
#include "tst_sendqueue.moc"

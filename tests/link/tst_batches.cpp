/*
 * Checks batches at two levels: a bare MessageQueue for how thinning treats frames tagged with a
 * batch, and a MessageModel connected to the emulated processor for how a batch ends and where its
 * replies go. A model batch is opened with beginBatch, filled with reads, closed with endBatch,
 * and reported by sig_BatchFinished, whose first argument is the batch number and second whether
 * every frame was answered. init resets the shared device, so faults and records never carry from
 * one test into the next.
 */
#include "FrameBuilder.h"
#include "LinkFixture.h"

#include <QtTest>
#include <cstring>

using namespace linktest;

// Batches of the model: never thinned, finished only when every frame was answered, and
// with diverted replies kept from the live records.
class tst_Batches : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void thinningLeavesBatchFrames();
    void finish_data();
    void finish();
    void divertedRepliesKeepLiveRecords();
};

namespace {
// The payload is size bytes of 0x11; for size 0 a null pointer is passed, so the frame carries no
// data.
QByteArray frame(FrameType type, int user, DataType dataType, int channel, int piece, int size)
{
    const QByteArray payload(size, '\x11');
    return FrameBuilder::build(
        type, UserId(user), dataType, ChannelId(channel), DataID(piece),
        size ? reinterpret_cast<const uint8_t*>(payload.constData()) : nullptr, uint16_t(size));
}

// Byte i is (seed + 3i) mod 253 plus 1, so it lies in 1..253 and is never zero; seed 0 gives 1, 4,
// 7, and each seed gives a different record.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((seed + 3 * i) % 253 + 1);
    return bytes;
}
} // namespace

void tst_Batches::init()
{
    device().reset();
}

void tst_Batches::thinningLeavesBatchFrames()
{
    // A recall's mute and restore writes of block 144 and an import's group record writes
    // share the thinning keys of a user's block-144 and band-0 edits.
    MessageQueue queue;
    // The second argument tags a frame with its batch. The six tagged frames come first and the
    // two untagged band-0 writes last, so after thinning the front six must all still be tagged.
    queue.append(frame(WriteRequest, 0, SystemData, SystemData1Block, 0, 8), 1);
    queue.append(frame(WriteRequest, 3, OutputData, 0, 0, 296), 1);
    queue.append(frame(WriteRequest, 4, OutputData, 0, 0, 296), 1);
    queue.append(frame(WriteRequest, 0, SystemData, SystemData1Block, 0, 8), 1);
    queue.append(frame(WriteRequest, 0, SystemData, SystemData1Block, 0, 8), 2);
    queue.append(frame(WriteRequest, 0, SystemData, SystemData1Block, 0, 8), 2);
    queue.append(frame(WriteRequest, 0, OutputData, 0, 0, 8));
    queue.append(frame(WriteRequest, 0, OutputData, 0, 0, 8));
    // Thinning runs once per key; the tagged frames are kept, and only the second untagged band-0
    // copy goes.
    queue.RemoveDuplicateMessages(SystemData1Block);
    queue.RemoveDuplicateMessages(OutputData, 0, 0);
    QCOMPARE(queue.size(), 7); // the second unbatched band-0 copy went
    QVERIFY(queue.holdsBatch(1));
    QVERIFY(queue.holdsBatch(2));
    for (int i = 0; i < 6; ++i) {
        QVERIFY(queue.front().batch != 0);
        queue.removeFirst();
    }
    // All four of batch 1's frames were among the six removed, so the queue no longer holds that
    // batch.
    QVERIFY(!queue.holdsBatch(1));
}

void tst_Batches::finish_data()
{
    QTest::addColumn<int>("fault"); // -1 none
    // k is passed to armFault with the fault. A refusal is sent again, so the batch still
    // completes, while a dropped answer or a removed device leaves it incomplete.
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("complete");
    QTest::newRow("all answered") << -1 << 0 << true;
    QTest::newRow("one refusal, sent again")
        << int(emu::EmulatedProcessor::Fault::Refuse) << 2 << true;
    QTest::newRow("an answer dropped")
        << int(emu::EmulatedProcessor::Fault::DropAnswer) << 3 << false;
    QTest::newRow("device removed") << int(emu::EmulatedProcessor::Fault::Remove) << 4 << false;
}

void tst_Batches::finish()
{
    QFETCH(int, fault);
    QFETCH(int, k);
    QFETCH(bool, complete);
    MessageModel model(QStringLiteral("DSP-ZQV-12-V1.0."));
    QVERIFY(connectModel(model));
    quietPolls(model);
    // One unanswered frame is allowed, and the fault is armed only after the queue has drained, so
    // the connection's frames are already behind it.
    model.m_sendingThread->m_maxUnanswered = 1;
    QTRY_VERIFY(model.m_queue.isEmpty());
    if (fault >= 0)
        device().armFault(emu::EmulatedProcessor::Fault(fault), k);
    QSignalSpy finished(&model, &MessageModel::sig_BatchFinished);
    const int batch = model.beginBatch();
    for (int ch = 0; ch < 6; ++ch)
        model.ReadOutputData(ChannelId(ch));
    model.endBatch();
    // Even a faulted batch finishes exactly once, with the number beginBatch returned.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toInt(), batch);
    QCOMPARE(finished.first().at(1).toBool(), complete);
    model.stop();
}

void tst_Batches::divertedRepliesKeepLiveRecords()
{
    MessageModel model(QStringLiteral("DSP-ZQV-12-V1.0."));
    QVERIFY(connectModel(model));
    quietPolls(model);
    for (int ch = 0; ch < 12; ++ch)
        device().setOutputRecord(ch, pattern(296, ch), 2);
    const QByteArray live(reinterpret_cast<const char*>(model.m_outputs.value(5)), 296);
    QSignalSpy received(&model, &MessageModel::sig_ReceivedOutPutData);
    QSignalSpy changed(&model, &MessageModel::sig_OutputData1ValueChange);
    QSignalSpy finished(&model, &MessageModel::sig_BatchFinished);
    // Diverted, the twelve group records arrive only as sig_ReceivedOutPutData with no change
    // signal, m_storeToMap is still true afterwards, and output 5 keeps the bytes copied before
    // the batch.
    model.beginBatch(true);
    model.ReadUserGroupData(UserGroup2, false);
    model.endBatch();
    QVERIFY(finished.wait(10000));
    QVERIFY(finished.first().at(1).toBool());
    QCOMPARE(received.size(), 12);
    QCOMPARE(changed.size(), 0);
    QVERIFY(model.m_storeToMap);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(model.m_outputs.value(5)), 296), live);

    // Replies of frames outside the batch still reach the live records.
    model.ReadOutputData(ChannelId(5));
    QTRY_COMPARE(changed.size(), 1);
    model.stop();
}

QTEST_GUILESS_MAIN(tst_Batches)
#include "tst_batches.moc"

/*
 * Drives the two link threads and the reassembler directly against the emulated device, without a
 * MessageModel. In Link, each report the USB thread receives goes straight to the reassembler on
 * that thread, and a finished answer or error is handed to the sending thread's response slots,
 * which move or keep the queue head. The tests start the USB thread before the sending thread so
 * that frames find an open link. The remaining tests call UsbThread alone, for start and stop,
 * report padding, write failure and the masking of the log.
 */
#include "FrameBuilder.h"
#include "FrameReassembler.h"
#include "LinkFixture.h"
#include "MessageQueue.h"

#include <QElapsedTimer>
#include <QtTest>
#include <atomic>
#include <cstring>

using namespace linktest;

namespace {
// Sets the IDs the USB thread looks for to the emulated device's; every test that opens the link
// calls it before OpenUsb or startWork.
void aimAtDevice(UsbThread& usb)
{
    usb.m_vendorId = 0x0483;
    usb.m_productId = 0x5750;
}

// The two link threads with a one-second response time-out, answered by a reassembler in
// the USB thread, without a model.
struct Link
{
    MessageQueue queue;
    UsbThread usb;
    // Members are built in declaration order, so queue and usb exist before sending takes their
    // addresses; the 1 is the one-second time-out, which the 2.9 s bound in
    // unansweredFrameDoesNotBlockTheQueue depends on.
    MessageSendingThread sending{nullptr, &queue, &usb, 1};
    FrameReassembler reassembler; // USB thread only
    std::atomic<int> answers{0};

    Link()
    {
        aimAtDevice(usb);
        // DirectConnection runs the lambda on the thread that emits, so reports reach the
        // reassembler in arrival order with no event loop; Correct and Data both count as answers
        // and release the head, Error goes to slot_ErrorResponse, and Pending or Dropped call
        // neither slot.
        QObject::connect(
            &usb, &UsbThread::sig_DataReceived, &usb,
            [this](const QByteArray& report) {
                const auto result = reassembler.addReport(report);
                if (result == FrameReassembler::Result::Correct ||
                    result == FrameReassembler::Result::Data) {
                    ++answers;
                    sending.slot_CorrectResponse();
                } else if (result == FrameReassembler::Result::Error) {
                    sending.slot_ErrorResponse(ErrorResponse);
                }
            },
            Qt::DirectConnection);
    }
    ~Link()
    {
        // The sending thread is stopped before the USB thread, so no frame is written while the
        // link closes.
        sending.stopWork();
        usb.stopWork();
    }
    void queueRead(ChannelId block)
    {
        queue.append(FrameBuilder::build(ReadRequest, LiveSettings, SystemData, block, DataID(0),
                                         nullptr, 0));
    }
};
} // namespace

class TestLinkThreads : public QObject
{
    Q_OBJECT

private slots:
    void init() { device().reset(); }

    void startWithDeviceConnectsAtOnce()
    {
        UsbThread usb;
        aimAtDevice(usb);
        QSignalSpy connected(&usb, &UsbThread::sig_UsbConnect);
        QSignalSpy disconnected(&usb, &UsbThread::sig_UsbDisconnect);
        usb.startWork();
        // sig_UsbConnect is emitted inside startWork when the device is present, so the count is
        // already 1 without waiting for events.
        QCOMPARE(connected.count(), 1); // before startWork returned
        QVERIFY(usb.isRunning());
        QCOMPARE(usb.linkState(), 0);
        usb.stopWork();
        QCOMPARE(disconnected.count(), 1);
        QCOMPARE(usb.linkState(), 1);
        QVERIFY(!usb.isRunning());
        // A second stopWork on a stopped thread must not emit sig_UsbDisconnect again.
        usb.stopWork();
        QCOMPARE(disconnected.count(), 1);
    }

    void stopWithoutStartDoesNothing()
    {
        UsbThread usb;
        QSignalSpy disconnected(&usb, &UsbThread::sig_UsbDisconnect);
        usb.stopWork();
        QVERIFY(disconnected.isEmpty());
        uchar data[4] = {1, 2, 3, 4};
        QVERIFY(!usb.SendData(data, 4)); // link closed
    }

    void recordFrameGoesInFivePieces()
    {
        Link link;
        link.usb.startWork();
        // 296 bytes do not fit one report, so the frame is written as five reports and the device
        // must store the record unchanged.
        const QByteArray record(296, char(0x5A));
        link.queue.append(
            FrameBuilder::build(WriteRequest, LiveSettings, OutputData, ChannelId(2), DataID(0),
                                reinterpret_cast<const uint8_t*>(record.constData()), 296));
        const int before = device().reportsWritten();
        link.sending.startWork();
        QTRY_VERIFY_WITH_TIMEOUT(link.queue.isEmpty(), 5000);
        QCOMPARE(device().reportsWritten() - before, 5);
        QCOMPARE(device().outputRecord(2), record);
    }

    // A frame that is never answered is written three times and then dropped.
    void unansweredFrameDoesNotBlockTheQueue()
    {
        Link link;
        link.usb.startWork();
        device().clearLog();
        link.queueRead(VersionBlock);
        link.queueRead(SystemData5Block);
        // The three frames left unanswered are all writes of the VersionBlock read, each waiting
        // out the 1 s time-out: 3 × 1 s is about 3 s, and 2.9 s leaves room for timer slack; the
        // read is then dropped and only SystemData5Block is answered, so answers is 1.
        device().dropAnswerNext(3);
        QElapsedTimer clock;
        clock.start();
        link.sending.startWork();
        QTRY_VERIFY_WITH_TIMEOUT(link.queue.isEmpty(), 10000);
        QVERIFY(clock.elapsed() >= 2900);
        QCOMPARE(framesOf(ReadRequest, SystemData, VersionBlock), 3);
        QCOMPARE(framesOf(ReadRequest, SystemData, SystemData5Block), 1);
        QCOMPARE(link.answers.load(), 1);
    }

    void stopWorkWakesTheWaitAndEmptiesTheQueue()
    {
        Link link;
        link.usb.startWork();
        device().clearLog();
        // The first read goes unanswered, so the sending thread is parked in its wait; stopWork
        // must wake it well inside the 1 s time-out and also drop the second read still queued.
        device().dropAnswerNext(1);
        link.queueRead(VersionBlock);
        link.queueRead(SystemData5Block);
        link.sending.startWork();
        QVERIFY(device().waitForFrames(1, 5000));
        QElapsedTimer clock;
        clock.start();
        link.sending.stopWork();
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(!link.sending.isRunning());
        QVERIFY(link.queue.isEmpty());
    }

    void acknowledgeOnEmptyQueueRemovesNothing()
    {
        MessageQueue queue;
        UsbThread usb;
        MessageSendingThread sending(nullptr, &queue, &usb, 1);
        // With nothing queued and nothing in flight, an acknowledge must not remove anything or
        // fail.
        sending.slot_CorrectResponse();
        QVERIFY(queue.isEmpty());
    }

    void sendDataPadsTheReport()
    {
        UsbThread usb;
        aimAtDevice(usb);
        QVERIFY(usb.OpenUsb());
        uchar none = 0;
        // A null buffer or a zero length is refused before any write.
        QVERIFY(!usb.SendData(nullptr, 4));
        QVERIFY(!usb.SendData(&none, 0));
        QByteArray frame =
            FrameBuilder::build(WriteRequest, LiveSettings, SystemData, SystemData3Block, DataID(0),
                                reinterpret_cast<const uint8_t*>("ABCDEFGH"), 8);
        device().clearLog();
        // The frame is shorter than a report; padding must not change what the device parses: it
        // logs the built frame and stores the eight payload bytes at offset 32 of its image.
        QVERIFY(usb.SendData(reinterpret_cast<uchar*>(frame.data()), uint(frame.size())));
        QVERIFY(device().waitForFrames(1, 2000));
        QCOMPARE(device().receivedFrames().first(), frame);
        QCOMPARE(device().systemImage().mid(32, 8), QByteArray("ABCDEFGH"));
    }

    void failedWriteClosesTheLink()
    {
        UsbThread usb;
        aimAtDevice(usb);
        QVERIFY(usb.OpenUsb());
        QSignalSpy sendError(&usb, &UsbThread::sig_UsbSendError);
        // One failed write emits sig_UsbSendError once and closes the link (state 1); later sends
        // fail at once without a second signal.
        device().failWritesNext(1);
        uchar data[16] = {};
        QVERIFY(!usb.SendData(data, 16));
        QCOMPARE(sendError.count(), 1);
        QCOMPARE(usb.linkState(), 1);
        QVERIFY(!usb.SendData(data, 16));
        QCOMPARE(sendError.count(), 1);
    }

    void logMasksOnlyTheLockNumber()
    {
        const uint8_t block[8] = {1, 2, 3, 4, 0x78, 0x56, 0x34, 0x12};
        QByteArray frame = FrameBuilder::build(WriteRequest, LiveSettings, SystemData,
                                               SystemData5Block, DataID(0), block, 8);
        // The report carries a leading zero byte ahead of the frame, hence 65 bytes, and the log
        // text gives three characters per byte; for SystemData5Block the four bytes after the
        // first four payload bytes, and the byte after them, appear as asterisks, while the same
        // payload in SystemData4Block is logged as is.
        uchar report[65] = {};
        std::memcpy(report + 1, frame.constData(), size_t(frame.size()));
        const QString text = UsbThread::reportLogText(report, 65);
        QVERIFY(text.startsWith(
            "00 a2 a2 a2 a3 b3 01 00 04 97 00 00 00 08 00 01 02 03 04 ** ** ** ** ** aa 00 "));
        QCOMPARE(text.size(), 65 * 3);
        frame = FrameBuilder::build(WriteRequest, LiveSettings, SystemData, SystemData4Block,
                                    DataID(0), block, 8);
        std::memcpy(report + 1, frame.constData(), size_t(frame.size()));
        QVERIFY(UsbThread::reportLogText(report, 65).contains("78 56 34 12"));
    }
};

QTEST_GUILESS_MAIN(TestLinkThreads)
#include "tst_linkthreads.moc"

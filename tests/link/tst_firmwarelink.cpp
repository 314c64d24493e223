#include "EmulatedProcessor.h"
#include "FirmwareImage.h"
#include "FirmwareMessageModel.h"
#include "MessageSendingThread.h"
#include "UsbThread.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
emu::EmulatedProcessor& device()
{
    return emu::EmulatedProcessor::instance();
}

// A data answer (identification text "ABC"), as one 64-byte report.
QByteArray versionReply()
{
    QByteArray frame = QByteArray::fromHex("a2a2a2a3660100048800000003004142 43");
    uint8_t check = 0;
    for (int i = 4; i < frame.size(); ++i)
        check ^= uint8_t(frame.at(i));
    frame.append(char(check)).append(char(0xAA));
    return frame.leftJustified(64, '\0');
}
} // namespace

using linktest::firmwareImage;
using linktest::queueTransfer;
using linktest::transferFrames;

class TestFirmwareLink : public QObject
{
    Q_OBJECT

private slots:
    void init() { device().reset(); }

    void startWithoutDevice()
    {
        device().detach();
        FirmwareMessageModel link(20);
        link.stop(); // before any start: nothing happens
        QVERIFY(!link.start());
        QVERIFY(!link.isRunning());
        QVERIFY(link.threadsStopped());
        QVERIFY(!link.WriteSystemData(ContrUpdateBegin1Block, nullptr, 0));
        QVERIFY(link.m_queue.isEmpty());
        device().attach();
        QVERIFY(link.start());
        QVERIFY(link.isRunning());
        link.stop();
        QVERIFY(!link.isRunning());
        QVERIFY(link.threadsStopped());
    }

    // A data frame arriving while Begin1 waits for its answer is discarded: it answers
    // nothing, so each frame is answered once.
    void transferWithStrayDataFrame()
    {
        FirmwareMessageModel link(20);
        QSignalSpy progress(&link, &FirmwareMessageModel::sig_TaskProgress);
        QVERIFY(link.start());
        const QByteArray bytes = firmwareImage(200);
        device().delayAnswerNext(1, 300);
        QVERIFY(queueTransfer(link, bytes));
        QVERIFY(device().waitForFrames(1, 5000));
        device().injectReport(versionReply());
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 0, 5000);
        const QList<emu::FirmwareTransfer> transfers = device().firmwareTransfers();
        QCOMPARE(transfers.size(), 1);
        QVERIFY(transfers.first().ended);
        QCOMPARE(transfers.first().kind, uint8_t(0xE0));
        QCOMPARE(transfers.first().image, bytes);
        QCOMPARE(transfers.first().frames, transferFrames(bytes.size()));
        QVERIFY(device().strayFirmwareFrames().isEmpty());
        QCOMPARE(progress.size(), transferFrames(bytes.size()));
        // The first answer already finds the whole transfer queued.
        QCOMPARE(progress.first().at(0).toInt(), transferFrames(bytes.size()) - 1);
    }

    // Refusals up to the bound are written again; one more fails the transfer with the
    // frame still queued, and nothing after it is written.
    void refusalBound_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("fails");
        QTest::newRow("once") << 1 << false;
        QTest::newRow("at the bound") << FirmwareMessageModel::MaxRefusals << false;
        QTest::newRow("beyond the bound") << FirmwareMessageModel::MaxRefusals + 1 << true;
    }

    void refusalBound()
    {
        QFETCH(int, refusals);
        QFETCH(bool, fails);
        device().addFirmwareFault({4, emu::FirmwareFault::Refuse, refusals});
        FirmwareMessageModel link(20);
        QSignalSpy failed(&link, &FirmwareMessageModel::sig_TransferFailed);
        QSignalSpy progress(&link, &FirmwareMessageModel::sig_TaskProgress);
        QVERIFY(link.start());
        const QByteArray bytes = firmwareImage(240);
        QVERIFY(queueTransfer(link, bytes));
        if (fails) {
            QVERIFY(failed.wait(5000));
            QCOMPARE(failed.first().at(0).toInt(), int(MessageSendingThread::FrameRefused));
            QVERIFY(!link.isRunning());
            QVERIFY(link.threadsStopped());
            QCOMPARE(device().firmwareTransfers().first().frames, 3);
            QCOMPARE(device().receivedFrames().size(), 3 + refusals);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 0, 5000);
        QVERIFY(failed.isEmpty());
        QCOMPARE(device().firmwareTransfers().first().image, bytes);
        QCOMPARE(device().receivedFrames().size(), transferFrames(bytes.size()) + refusals);
    }

    // An unanswered frame fails at the end of the response time-out; it is neither written
    // again nor dropped.
    void unansweredFrameFails()
    {
        device().addFirmwareFault({5, emu::FirmwareFault::DropAnswer, 1});
        FirmwareMessageModel link(20);
        QSignalSpy failed(&link, &FirmwareMessageModel::sig_TransferFailed);
        QVERIFY(link.start());
        QVERIFY(queueTransfer(link, firmwareImage(480)));
        QVERIFY(failed.wait(15000));
        QCOMPARE(failed.first().at(0).toInt(), int(MessageSendingThread::FrameUnanswered));
        QCOMPARE(device().receivedFrames().size(), 5);
        QVERIFY(link.threadsStopped());
    }

    // A chunk or End acknowledged and refused 5 ms later: the refusal fits no frame in
    // flight, so link and device are out of step and the transfer fails.
    void acknowledgedThenRefused_data()
    {
        QTest::addColumn<int>("frame");
        QTest::newRow("chunk 10") << 12;
        QTest::newRow("End") << int(emu::FirmwareFault::AtEnd);
    }

    void acknowledgedThenRefused()
    {
        QFETCH(int, frame);
        device().addFirmwareFault({frame, emu::FirmwareFault::AcknowledgeThenRefuse, 1});
        FirmwareMessageModel link(20);
        QSignalSpy failed(&link, &FirmwareMessageModel::sig_TransferFailed);
        QVERIFY(link.start());
        QVERIFY(queueTransfer(link, firmwareImage(720)));
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().at(0).toInt(), int(MessageSendingThread::FrameOutOfStep));
        QVERIFY(!link.isRunning());
        QVERIFY(link.threadsStopped());
        QVERIFY(!device().firmwareTransfers().first().ended);
        QCOMPARE(device().receivedFrames().size(),
                 frame == emu::FirmwareFault::AtEnd ? transferFrames(720) : frame);
    }

    // A failed write ends the transfer at once.
    void failedWriteFails()
    {
        FirmwareMessageModel link(20);
        QSignalSpy failed(&link, &FirmwareMessageModel::sig_TransferFailed);
        QVERIFY(link.start());
        device().failWritesNext(1);
        QVERIFY(queueTransfer(link, firmwareImage(96)));
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().at(0).toInt(), int(MessageSendingThread::FrameWriteFailed));
        QVERIFY(device().receivedFrames().isEmpty());
        QVERIFY(link.threadsStopped());
    }

    // The device leaves at the k-th frame and comes back at once: the USB thread reopens
    // it, but nothing more of the transfer is written.
    void lossHaltsBeforeReopen()
    {
        device().addFirmwareFault({6, emu::FirmwareFault::Detach, 1});
        FirmwareMessageModel link(20);
        QSignalSpy disconnected(&link, &FirmwareMessageModel::sig_UsbDisconnect);
        QSignalSpy connected(&link, &FirmwareMessageModel::sig_UsbConnect);
        QVERIFY(link.start());
        QVERIFY(queueTransfer(link, firmwareImage(960)));
        QVERIFY(device().waitForFrames(6, 5000));
        device().attach();
        QVERIFY(disconnected.wait(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!connected.isEmpty(), 5000);
        QTest::qWait(200);
        QCOMPARE(device().receivedFrames().size(), 6);
        QCOMPARE(device().firmwareTransfers().first().frames, 5);
        QVERIFY(device().strayFirmwareFrames().isEmpty());
        link.stop();
        QVERIFY(!link.isRunning());
        QVERIFY(link.threadsStopped());
        // A connection queued before the stop leaves the stopped link stopped.
        QCoreApplication::processEvents();
        QVERIFY(!link.isRunning());
        QVERIFY(link.start());
        link.stop();
    }
};

QTEST_GUILESS_MAIN(TestFirmwareLink)
#include "tst_firmwarelink.moc"

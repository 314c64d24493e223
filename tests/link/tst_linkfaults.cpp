// The link against a device that misbehaves as real ones do: stalls of the GUI thread,
// late and unasked answers, frames refused or unanswered for good, garbled answers,
// unplugging and failed writes.
#include "FrameBuilder.h"
#include "FrameReassembler.h"
#include "LinkFixture.h"
#include "ReadOut.h"
#include "Utility.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QtTest>
#include <atomic>
#include <set>

using namespace linktest;

namespace {
// The window's part of a connection: every identification queues the full read-out.
struct ReadOutOnConnect
{
    explicit ReadOutOnConnect(MessageModel& model) : m(model)
    {
        QObject::connect(&m, &MessageModel::sig_UsbConnect, &m, [this] {
            ++identified;
            if (beforeReadOut)
                beforeReadOut();
            m.m_enqueuedCount = 0;
            queueReadOut(m);
        });
    }
    MessageModel& m;
    int identified = 0;
    std::function<void()> beforeReadOut;
};

// Every read of the read-out reached the device exactly once since the last clearLog.
void verifyReadOutOnce()
{
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(framesOf(ReadRequest, OutputData, uint8_t(ch)), 1);
        QCOMPARE(framesOf(ReadRequest, InputData, uint8_t(ch)), 1);
    }
    for (uint8_t b : {0x90, 0x91, 0x92, 0x96, 0x97})
        QCOMPARE(framesOf(ReadRequest, SystemData, b), 1);
    QCOMPARE(framesOf(ReadRequest, SystemData, UserGroupNameBlock), 6);
}

QVector<emu::MusicFile> musicFiles(int count)
{
    QVector<emu::MusicFile> files;
    for (int id = 1; id <= count; ++id)
        files.append({uint16_t(id), id % 3 ? QStringLiteral("Music") : QStringLiteral("Talk"),
                      QStringLiteral("file %1.mp3").arg(id)});
    return files;
}

std::set<int> storedFileIds(const QJsonObject& list)
{
    std::set<int> ids;
    for (const QJsonValue& folder : list.value("Files").toObject())
        for (const QJsonValue& entry : folder.toArray())
            ids.insert(entry.toObject().value("FileID").toInt());
    return ids;
}

QByteArray report(const QByteArray& frameStart)
{
    return frameStart + QByteArray(64 - frameStart.size(), '\0');
}

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((seed + 3 * i) % 253 + 1);
    return bytes;
}
} // namespace

class TestLinkFaults : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        device().reset();
        QFile::remove("ini.json");
        MessageModel::m_disagreeCount = 0;
    }

    // Idle turns pile up while the GUI thread stalls; they ask for one status read only,
    // and the list is complete, and saved, only with every file.
    void fileWalkWithStalls_data()
    {
        QTest::addColumn<int>("stallMs");
        QTest::newRow("no stall") << 0;
        QTest::newRow("100 ms") << 100;
        QTest::newRow("1000 ms") << 1000;
    }

    void fileWalkWithStalls()
    {
        QFETCH(int, stallMs);
        device().setMusicFiles(musicFiles(60));
        MessageModel model("DSP-ZQV-12-V1.0.");
        QVERIFY(connectModel(model));
        int mostWaiting = 0;
        QElapsedTimer clock;
        clock.start();
        for (int stalls = 0; !model.m_fileListComplete && clock.elapsed() < 30000; ++stalls) {
            if (stalls < 4) {
                QThread::msleep(ulong(stallMs));
                QCoreApplication::processEvents();
                mostWaiting = qMax(mostWaiting, model.m_queue.waiting(SystemData, LightDataBlock));
            }
            QTest::qWait(200);
        }
        QVERIFY(model.m_fileListComplete);
        QCOMPARE(mostWaiting <= 1, true);
        QCOMPARE(int(storedFileIds(model.m_iniJson).size()), 60);
        const QJsonObject saved = Utility::readJsonFromFile("ini.json");
        QCOMPARE(int(storedFileIds(saved).size()), 60);
        QCOMPARE(saved.value("TotalID").toInt(), 60);
    }

    // The entries a device may send besides the one asked for, its odd text lengths and
    // reserved bytes: the walk still ends with every file under its own name.
    void fileWalkWithAnUntidyDevice()
    {
        device().setMusicFiles(musicFiles(8));
        emu::Status status;
        status.oddTextLengths = true;
        status.title = QStringLiteral("Title");
        for (int i = 0; i < 15; ++i)
            status.reserved[i] = uint8_t(0xF0 + i);
        device().setStatus(status);
        device().substituteEntry(3, 6);
        device().substituteEntry(4, 4 + 0x100); // a FileID the device does not have: no entry
        MessageModel model("DSP-ZQV-12-V1.0.");
        QVERIFY(connectModel(model));
        QTRY_VERIFY_WITH_TIMEOUT(model.m_fileListComplete, 10000);
        QCOMPARE(int(storedFileIds(model.m_iniJson).size()), 8);
        const QJsonArray talk = model.m_iniJson.value("Files").toObject().value("Talk").toArray();
        QCOMPARE(talk.size(), 2);
        QCOMPARE(talk.at(0).toObject().value("FileName").toString(), QString("file 6.mp3"));
        QCOMPARE(model.m_lightData.title, QString("Title"));
        QCOMPARE(model.m_lightData.reserved1[0], uint8_t(0xF0));
        QCOMPARE(model.m_lightData.reserved2[7], uint8_t(0xFA));
        QCOMPARE(model.m_lightData.reserved3, int32_t(0xFEFDFCFB));
    }

    // A frame written again after its time-out: the late answer to the first write and the
    // answer to the second must not remove a frame that was never written.
    void lateAnswer()
    {
        MessageModel model("DSP-ZQV-12-V1.0.");
        quietPolls(model);
        QVERIFY(connectModel(model));
        QTRY_VERIFY(model.m_queue.isEmpty());
        device().clearLog();
        output* rec = model.m_outputs[0];
        for (int band = 0; band < 31; ++band)
            rec->EQ[band].level = uint16_t(500 + band);
        device().delayAnswerNext(1, 3150);
        model.WriteOutputData1(0);
        QTRY_VERIFY_WITH_TIMEOUT(model.m_queue.isEmpty(), 10000);
        QTest::qWait(300); // the late answer has come by now
        for (int piece = 0; piece < 31; ++piece) {
            int written = 0;
            for (const QByteArray& f : device().receivedFrames())
                written += uint8_t(f[4]) == WriteRequest && uint8_t(f[7]) == OutputData &&
                           uint8_t(f[8]) == 0 && uint8_t(f[9]) == piece;
            QVERIFY2(written >= 1, qPrintable(QString("piece %1").arg(piece)));
        }
        QCOMPARE(device().outputRecord(0).left(248),
                 QByteArray(reinterpret_cast<const char*>(rec), 248));
    }

    // A frame the device refuses every time, or never answers, is written up to its bound
    // and then dropped with a signal; the five edits queued behind it reach the device and
    // the link stays up.
    void frameGivenUp_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused every time") << true;
        QTest::newRow("never answered") << false;
    }

    void frameGivenUp()
    {
        QFETCH(bool, refused);
        MessageModel model("DSP-ZQV-12-V1.0.");
        quietPolls(model);
        QVERIFY(connectModel(model));
        QTRY_VERIFY(model.m_queue.isEmpty());
        device().clearLog();
        const MessageSendingThread& sending = *model.m_sendingThread;
        if (refused)
            device().refuseAlways(WriteRequest, 0, SystemData, SystemData4Block);
        else
            device().dropAnswerNext(sending.m_maxUnanswered);
        QSignalSpy notAccepted(&model, &MessageModel::sig_FrameNotAccepted);
        model.m_systemData.Noise = 3;
        model.WriteSystemData4();
        for (int ch = 0; ch < 5; ++ch) {
            model.m_outputs[uint8_t(ch)]->gain = uint16_t(100 + ch);
            model.WriteOutputData2(uint8_t(ch), false);
        }
        QVERIFY(notAccepted.wait(15000));
        QTRY_VERIFY_WITH_TIMEOUT(model.m_queue.isEmpty(), 5000);
        QCOMPARE(framesOf(WriteRequest, SystemData, SystemData4Block),
                 refused ? sending.m_maxRefusals + 1 : int(sending.m_maxUnanswered));
        for (int ch = 0; ch < 5; ++ch)
            QCOMPARE(
                device().outputRecord(ch).mid(248, 8),
                QByteArray(reinterpret_cast<const char*>(model.m_outputs[uint8_t(ch)]) + 248, 8));
        QCOMPARE(notAccepted.size(), 1);
        const auto frame = notAccepted.first().at(0).value<FrameHeader>();
        QCOMPARE(frame.frameType, uint8_t(WriteRequest));
        QCOMPARE(frame.dataType, uint8_t(SystemData));
        QCOMPARE(frame.channelId, uint8_t(SystemData4Block));
        QCOMPARE(notAccepted.first().at(1).toInt(),
                 int(refused ? MessageSendingThread::FrameRefused
                             : MessageSendingThread::FrameUnanswered));
        QVERIFY(model.m_running);
    }

    // Garbage inside every answer of more than one report (the output and input records):
    // each such read fails its check every time and is given up at its bound, and the
    // read-out still ends with the short answers stored.
    void garbageInEveryLongAnswer()
    {
        MessageModel model("DSP-ZQV-12-V1.0.");
        quietPolls(model);
        QVERIFY(connectModel(model));
        QTRY_VERIFY(model.m_queue.isEmpty());
        device().clearLog();
        device().garbleLongAnswers(true);
        QSignalSpy notAccepted(&model, &MessageModel::sig_FrameNotAccepted);
        QSignalSpy block5(&model, &MessageModel::sig_SystemData5ValueChange);
        queueReadOut(model);
        QTRY_VERIFY_WITH_TIMEOUT(model.m_queue.isEmpty(), 30000);
        const int writes = model.m_sendingThread->m_maxRefusals + 1;
        for (int ch = 0; ch < 12; ++ch) {
            QCOMPARE(framesOf(ReadRequest, OutputData, uint8_t(ch)), writes);
            QCOMPARE(framesOf(ReadRequest, InputData, uint8_t(ch)), writes);
        }
        QCOMPARE(framesOf(ReadRequest, SystemData, UserGroupNameBlock), 6);
        QTRY_COMPARE(notAccepted.size(), 24); // the last one crosses to this thread
        QCOMPARE(block5.size(), 1);
        QVERIFY(model.m_running);
    }

    // The groups read into the scratch records, as the export of all groups does, and the
    // live records taken again once the batch is done. The last read's answer comes 3.5 s
    // late, after the frame was written again and the rewrite's answer finished the batch:
    // it fits no frame in flight and is dropped. The live records stay the device's, and no
    // group record reaches the live records' signal.
    void lateGroupAnswerDuringExport()
    {
        for (int ch = 0; ch < 12; ++ch) {
            device().setOutputRecord(ch, pattern(296, ch));
            for (int g = 1; g <= 6; ++g)
                device().setOutputRecord(ch, pattern(296, 16 * g + ch), g);
        }
        MessageModel model("DSP-ZQV-12-V1.0.");
        quietPolls(model);
        QVERIFY(connectModel(model));
        for (int ch = 0; ch < 12; ++ch)
            model.ReadOutputData(ChannelId(ch));
        QTRY_VERIFY(model.m_queue.isEmpty());
        QSignalSpy changed(&model, &MessageModel::sig_OutputData1ValueChange);
        QSignalSpy received(&model, &MessageModel::sig_ReceivedOutPutData);
        QSignalSpy finished(&model, &MessageModel::sig_BatchFinished);
        connect(&model, &MessageModel::sig_BatchFinished, &model,
                [&model] { model.m_storeToMap = true; });
        const int reportsBefore = device().reportsRead();
        device().armFault(emu::EmulatedProcessor::Fault::AnswerLate, 72, 3500);
        model.m_storeToMap = false;
        model.beginBatch(true);
        for (int g = 1; g <= 6; ++g)
            model.ReadUserGroupData(UserId(g), false);
        model.endBatch();
        QVERIFY(finished.wait(15000));
        QVERIFY(finished.first().at(1).toBool());
        // 73 answers of five reports each: the late one has been read and handled.
        QTRY_COMPARE_WITH_TIMEOUT(device().reportsRead() - reportsBefore, 73 * 5, 5000);
        QTest::qWait(100);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(received.size(), 72);
        for (int ch = 0; ch < 12; ++ch)
            QCOMPARE(
                QByteArray(reinterpret_cast<const char*>(model.m_outputs.value(uint8_t(ch))), 296),
                device().outputRecord(ch));
    }

    void answerWithoutFrameInFlightIsIgnored()
    {
        MessageQueue queue;
        UsbThread usb;
        MessageSendingThread sending(nullptr, &queue, &usb, 1);
        queue.append(FrameBuilder::build(ReadRequest, LiveSettings, SystemData, VersionBlock,
                                         DataID(0), nullptr, 0));
        sending.slot_CorrectResponse();
        sending.slot_ErrorResponse(ErrorResponse);
        QCOMPARE(queue.size(), 1);
    }

    // An unasked report announcing a long frame is cut off by the next answer's header.
    void strayLongReport()
    {
        MessageModel model("DSP-ZQV-12-V1.0.");
        quietPolls(model);
        QVERIFY(connectModel(model));
        QTRY_VERIFY(model.m_queue.isEmpty());
        device().clearLog();
        QSignalSpy block5(&model, &MessageModel::sig_SystemData5ValueChange);
        device().injectReport(report(QByteArray::fromHex("a2a2a2a3660100040300 0000e803")));
        QElapsedTimer clock;
        clock.start();
        model.ReadSystemData(SystemData5Block, nullptr, 0);
        QVERIFY(block5.wait(3000));
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(framesOf(ReadRequest, SystemData, SystemData5Block), 1);
    }

    void reassemblerDiscardsPartialFrames()
    {
        FrameReassembler r;
        const QByteArray longStart = report(QByteArray::fromHex("a2a2a2a3660100040300 0000e803"));
        const QByteArray ack = report(FrameBuilder::build(CorrectResponse, LiveSettings, SystemData,
                                                          SystemData3Block, DataID(0), nullptr, 0));
        QCOMPARE(r.addReport(longStart), FrameReassembler::Result::Pending);
        QCOMPARE(r.addReport(ack), FrameReassembler::Result::Correct);
        // A partial frame older than the time-out: the report after it is not taken as its rest.
        r.m_staleAfterMs = 30;
        QCOMPARE(r.addReport(longStart), FrameReassembler::Result::Pending);
        QTest::qWait(50);
        QCOMPARE(r.addReport(report(QByteArray(64, 'x'))), FrameReassembler::Result::Dropped);
        QVERIFY(r.m_rxBuffer.isEmpty());
    }

    // The identification answer is on its way when the model stops: no link signal follows.
    void stopWithIdentificationWaiting_data()
    {
        QTest::addColumn<QByteArray>("identification");
        QTest::newRow("accepted") << QByteArray("DSP-ZQV-12-V1.0.");
        QTest::newRow("refused") << QByteArray("DSP-OTHER");
    }

    void stopWithIdentificationWaiting()
    {
        QFETCH(QByteArray, identification);
        device().setIdentification(identification);
        MessageModel model("DSP-ZQV-12-V1.0.");
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QSignalSpy versionError(&model, &MessageModel::sig_VersionError);
        QVERIFY(model.start());
        QVERIFY(device().waitForFrames(1, 2000));
        QThread::msleep(200); // the answer is read and handed on, the GUI thread is busy
        model.stop();
        QTest::qWait(200);
        QVERIFY(connected.isEmpty());
        QVERIFY(versionError.isEmpty());
        QVERIFY(!model.m_running);
    }

    // A loss and a reopening queued while the GUI thread was busy, then a stop and start.
    void staleEventsAfterStopAndStart()
    {
        MessageModel model("DSP-ZQV-12-V1.0.");
        quietPolls(model);
        QVERIFY(connectModel(model));
        const int link = model.m_usbThread->linkId();
        device().detach();
        QThread::msleep(200);
        device().attach();
        QElapsedTimer clock;
        clock.start();
        while (model.m_usbThread->linkId() == link && clock.elapsed() < 3000)
            QThread::msleep(10);
        QCOMPARE(model.m_usbThread->linkId(), link + 1);
        model.stop();
        device().clearLog();
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QSignalSpy disconnected(&model, &MessageModel::sig_UsbDisconnect);
        QVERIFY(model.start());
        QTest::qWait(1000);
        QCOMPARE(connected.count(), 1);
        QVERIFY(disconnected.isEmpty());
        QCOMPARE(framesOf(ReadRequest, SystemData, VersionBlock), 1);
    }

    // Unplugged at the 12th frame of the read-out and plugged in again after a gap: the
    // link ends connected, identified and read out once, whatever the gap.
    void unplugDuringReadOut_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::newRow("1 s") << 1000;
        QTest::newRow("3 s") << 3000;
        QTest::newRow("6 s") << 6000;
        QTest::newRow("10 s") << 10000;
    }

    void unplugDuringReadOut()
    {
        QFETCH(int, gapMs);
        MessageModel model("DSP-ZQV-12-V1.0.");
        ReadOutOnConnect window(model);
        window.beforeReadOut = [&] {
            if (window.identified == 1)
                device().removeAfterFrames(12);
        };
        std::atomic<int> timeouts{0};
        connect(
            model.m_sendingThread, &MessageSendingThread::sig_SendTimeout, this,
            [&] { ++timeouts; }, Qt::DirectConnection);
        QVERIFY(model.start());
        QTRY_VERIFY_WITH_TIMEOUT(!device().attached(), 5000);
        QTest::qWait(gapMs);
        device().clearLog();
        device().attach();
        model.start(); // the window's arrival handler
        QTRY_VERIFY_WITH_TIMEOUT(window.identified == 2 && model.m_queue.isEmpty(), 10000);
        QTest::qWait(200);
        QVERIFY(model.m_running);
        QCOMPARE(model.m_usbThread->linkState(), 0);
        QCOMPARE(window.identified, 2);
        QCOMPARE(timeouts.load(), 0);
        QCOMPARE(framesOf(ReadRequest, SystemData, VersionBlock), 1);
        verifyReadOutOnce();
    }

    // Three failed writes, then a stop and start whose first write fails as well: the new
    // link counts one failure, so it connects instead of stopping.
    void failedWriteCountStartsWithEachLink()
    {
        MessageModel model("DSP-ZQV-12-V1.0.");
        quietPolls(model);
        QVERIFY(connectModel(model));
        QTRY_VERIFY(model.m_queue.isEmpty());
        std::atomic<int> sendErrors{0}, timeouts{0};
        connect(
            model.m_usbThread, &UsbThread::sig_UsbSendError, this, [&] { ++sendErrors; },
            Qt::DirectConnection);
        connect(
            model.m_sendingThread, &MessageSendingThread::sig_SendTimeout, this,
            [&] { ++timeouts; }, Qt::DirectConnection);
        device().failWritesNext(3);
        model.WriteSystemData3();
        QTRY_COMPARE_WITH_TIMEOUT(sendErrors.load(), 3, 10000);
        model.stop();
        device().failWritesNext(1);
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QVERIFY(model.start());
        QTRY_VERIFY_WITH_TIMEOUT(!connected.isEmpty(), 10000);
        QTest::qWait(300);
        QCOMPARE(sendErrors.load(), 4);
        QVERIFY(model.m_running);
        QCOMPARE(timeouts.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLinkFaults)
#include "tst_linkfaults.moc"

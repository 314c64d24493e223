/*
 * Runs MessageModel against the emulated device through the fixture's connectModel or through
 * start, which opens the USB thread and sends one identification read. Each test then queues reads
 * or writes through the model and checks three things: the frames the device logged, the records
 * it stored, and the model's signals and fields. The device emulator and the static disagreement
 * counter outlive single tests, so init resets both first. The themes are the version check,
 * starting and stopping in each state, retries of the queue head, the layout of request frames,
 * the thinning of repeated writes, losing the device, keeping the lock number out of the log, and
 * the music-file walk saved to ini.json.
 */
#include "LinkFixture.h"
#include "Utility.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTextCodec>
#include <QtTest>
#include <atomic>

using namespace linktest;

class TestMessageModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        device().reset();
        MessageModel::m_disagreeCount = 0;
    }

    // The rows expect a reply to pass when it begins with the expected text: text after it is
    // accepted, while a different case or model number is not.
    void identification_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("passes");
        QTest::newRow("exact") << QByteArray("DSP-ZQV-12-V1.0.") << true;
        QTest::newRow("longer version") << QByteArray("DSP-ZQV-12-V1.0.37 2024") << true;
        QTest::newRow("lower case") << QByteArray("dsp-zqv-12-v1.0.") << false;
        QTest::newRow("other device") << QByteArray("DSP-ZQV-08-V1.0.") << false;
    }

    void identification()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, passes);
        device().setIdentification(reply);
        MessageModel model("DSP-ZQV-12-V1.0.");
        QStringList order;
        // The signals are recorded in order: a refused reply gives disconnect before versionError,
        // both threads stop, and m_mcuVersion keeps the reply either way.
        connect(&model, &MessageModel::sig_UsbConnect, this, [&] { order << "connect"; });
        connect(&model, &MessageModel::sig_UsbDisconnect, this, [&] { order << "disconnect"; });
        connect(&model, &MessageModel::sig_VersionError, this, [&] { order << "versionError"; });
        QVERIFY(model.start());
        QVERIFY(model.m_running);
        QTRY_VERIFY_WITH_TIMEOUT(!order.isEmpty(), 5000);
        QCOMPARE(model.m_mcuVersion, QString::fromLatin1(reply));
        if (passes) {
            QCOMPARE(order, QStringList{"connect"});
            QVERIFY(model.m_running);
            return;
        }
        QCOMPARE(order, (QStringList{"disconnect", "versionError"}));
        QVERIFY(!model.m_running);
        QVERIFY(!model.m_usbThread->isRunning());
        QVERIFY(!model.m_sendingThread->isRunning());
        QCOMPARE(model.m_usbThread->linkState(), 1);
    }

    void startTwice()
    {
        MessageModel model("DSP-ZQV-12-V1.0.");
        QVERIFY(connectModel(model));
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        // A second start on a running model returns false and changes nothing: no second
        // identification read and no new connect signal.
        QVERIFY(!model.start());
        QVERIFY(model.m_running);
        QVERIFY(model.m_usbThread->isRunning());
        QTest::qWait(100);
        QCOMPARE(framesOf(ReadRequest, SystemData, VersionBlock), 1);
        QVERIFY(connected.isEmpty());
    }

    void startWithoutDevice()
    {
        device().detach();
        MessageModel model("DSP-ZQV-12-V1.0.");
        QSignalSpy disconnected(&model, &MessageModel::sig_UsbDisconnect);
        // With no device, start fails and leaves the USB thread stopped, and the stop that follows
        // emits no disconnect because nothing was connected.
        QVERIFY(!model.start());
        QVERIFY(!model.m_running);
        QVERIFY(!model.m_usbThread->isRunning());
        QCOMPARE(model.m_usbThread->linkState(), 1);
        model.stop();
        QVERIFY(disconnected.isEmpty());
        // The idle polls of the running sending thread are dropped: nothing is queued.
        QTest::qWait(150);
        QCOMPARE(model.m_enqueuedCount, 0);
        QVERIFY(model.m_queue.isEmpty());
    }

    void startWaitingForDevice_data()
    {
        QTest::addColumn<bool>("stoppedFirst");
        QTest::newRow("device plugged in") << false;
        QTest::newRow("stopped before") << true;
    }

    // Started while the device is away, the link opens it once it is plugged in, as after a
    // loss; stopping ends the wait.
    void startWaitingForDevice()
    {
        QFETCH(bool, stoppedFirst);
        device().detach();
        MessageModel model("DSP-ZQV-12-V1.0.");
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        // start(true) returns false but leaves the USB thread running so that it can wait for the
        // device; m_running stays false until the device identifies.
        QVERIFY(!model.start(true));
        QVERIFY(!model.m_running);
        QVERIFY(model.m_usbThread->isRunning());
        QTest::qWait(150);
        QCOMPARE(model.m_enqueuedCount, 0);
        if (stoppedFirst) {
            model.stop();
            QVERIFY(!model.m_usbThread->isRunning());
            QVERIFY(!model.m_sendingThread->isRunning());
        }
        device().attach();
        // When nothing should connect, the wait is shortened to 1.5 s; wait then returns false,
        // which the comparison expects.
        QCOMPARE(connected.wait(stoppedFirst ? 1500 : 5000), !stoppedFirst);
        QCOMPARE(model.m_running, !stoppedFirst);
        QCOMPARE(model.m_usbThread->linkState(), stoppedFirst ? 1 : 0);
        QCOMPARE(framesOf(ReadRequest, SystemData, VersionBlock), stoppedFirst ? 0 : 1);
    }

    void readOutFillsTheRecords()
    {
        // Each record gets its own byte pattern, so a shifted or truncated copy would not compare
        // equal; only the first 56 bytes of the system image are patterned and compared with
        // m_systemData.
        QByteArray out(296, 0), in(80, 0), sys(152, 0);
        for (int i = 0; i < out.size(); ++i)
            out[i] = char(i * 7 + 1);
        for (int i = 0; i < in.size(); ++i)
            in[i] = char(i * 3 + 2);
        for (int i = 0; i < 56; ++i)
            sys[i] = char(i + 100);
        device().setOutputRecord(4, out);
        device().setInputRecord(2, in);
        device().setSystemImage(sys);
        MessageModel model("DSP-ZQV-12-V1.0.");
        QVERIFY(connectModel(model));
        QSignalSpy outputs(&model, &MessageModel::sig_OutputData1ValueChange);
        QSignalSpy block5(&model, &MessageModel::sig_SystemData5ValueChange);
        model.ReadOutputData(ChannelId(4));
        model.ReadInputData(ChannelId(2));
        for (ChannelId b : {SystemData1Block, SystemData2Block, SystemData3Block, SystemData4Block,
                            SystemData5Block})
            model.ReadSystemData(b, nullptr, 0);
        // Block 5 is the last read queued and the queue sends in order, so once its signal arrives
        // the earlier reads have been handled too.
        QTRY_COMPARE_WITH_TIMEOUT(block5.count(), 1, 5000);
        QCOMPARE(outputs.count(), 1);
        QCOMPARE(outputs.at(0).at(0).value<uint8_t>(), uint8_t(4));
        QCOMPARE(outputs.at(0).at(2).toBool(), true);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(model.m_outputs[4]), 296), out);
        QVERIFY(model.m_inputs.contains(2));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(model.m_inputs[2]), 80), in);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&model.m_systemData), 56), sys.left(56));
    }

    // An error answer (or a received frame with a wrong check byte) makes the head go again;
    // it leaves the queue once, with the acknowledge.
    void headGoesAgain_data()
    {
        QTest::addColumn<bool>("corrupt");
        QTest::newRow("error answer") << false;
        QTest::newRow("wrong check byte") << true;
    }

    void headGoesAgain()
    {
        QFETCH(bool, corrupt);
        MessageModel model("DSP-ZQV-12-V1.0.");
        std::atomic<int> progress{0};
        connect(&model, &MessageModel::sig_TaskProgress, [&](int) { ++progress; });
        quietPolls(model);
        QVERIFY(connectModel(model));
        // One progress signal comes from the identification read; the final count of 4 matches one
        // more for each of the three writes that follow.
        QTRY_COMPARE(progress.load(), 1); // the identification read
        device().clearLog();
        if (corrupt)
            device().corruptCheckNext(1);
        else
            device().answerErrorNext(1);
        model.WriteSystemData3();
        model.WriteSystemData4();
        QTRY_VERIFY_WITH_TIMEOUT(model.m_queue.isEmpty(), 5000);
        QTRY_COMPARE(progress.load(), 4);
        // The error or bad check byte hits the first write of block 3, so block 3 is written twice
        // and block 4 once.
        QCOMPARE(framesOf(WriteRequest, SystemData, SystemData3Block), 2);
        QCOMPARE(framesOf(WriteRequest, SystemData, SystemData4Block), 1);
    }

    void requestFrames()
    {
        QTextCodec* previous = QTextCodec::codecForLocale();
        // The group name is converted with the locale codec, so it is fixed to UTF-8 and restored
        // once all the requests are queued.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        MessageModel model("DSP-ZQV-12-V1.0.");
        quietPolls(model);
        QVERIFY(connectModel(model));
        QTRY_VERIFY(model.m_queue.isEmpty());
        device().clearLog();
        model.FactoryReset();
        model.WriteUserGroupData(UserGroup3, false);
        model.SetUserGroupName(UserGroup2, QString(20, 'g'));
        model.m_lightData.totalFiles = 0;
        model.ReadLightData();
        QTextCodec::setCodecForLocale(previous);
        // 15 frames: the reset, twelve group records (one per channel), the name and the status
        // poll.
        QVERIFY(device().waitForFrames(15, 10000));
        const QList<QByteArray> frames = device().receivedFrames();
        const QByteArray reset = frames.at(0);
        QCOMPARE(reset.size(), 24);
        // The reset frame is 24 bytes long, with eight zero bytes from offset 14 and 0xAA last.
        QCOMPARE(reset.left(16).toHex(), QByteArray("a2a2a2a3b3010004897700000800") + "0000");
        QCOMPARE(reset.mid(14, 8), QByteArray(8, 0));
        QCOMPARE(uint8_t(reset.at(23)), uint8_t(0xAA));
        for (int ch = 0; ch < 12; ++ch) {
            const QByteArray f = frames.at(1 + ch);
            QCOMPARE(f.size(), 312);
            // Each group record frame is 312 bytes long, with 3 at offset 6, its channel at offset
            // 8 and 0 at offset 9.
            QCOMPARE(int(f.at(6)), 3);
            QCOMPARE(int(f.at(8)), ch);
            QCOMPARE(int(f.at(9)), 0);
        }
        // The 20-character name goes out as 16 bytes, and the device stores those 16.
        QCOMPARE(frames.at(13).mid(14, 16), QByteArray(16, 'g'));
        // With totalFiles at 0, ReadLightData sends a 16-byte poll and asks for no file.
        QCOMPARE(frames.at(14).size(), 16); // status poll without a file request
        QTRY_COMPARE(device().groupName(2), QByteArray(16, 'g'));
    }

    // Three writes of one crossover while the first is in flight: two frames of that block
    // wait, the last with the latest values.
    void thinningWhileInFlight()
    {
        MessageModel model("DSP-ZQV-12-V1.0.");
        quietPolls(model);
        QVERIFY(connectModel(model));
        QTRY_VERIFY(model.m_queue.isEmpty());
        device().clearLog();
        // The 300 ms delay holds the first write in flight; the head stays queued until it is
        // answered, so the writes for 200 and 300 thin to one waiting frame, which gives two in
        // the queue.
        device().delayAnswerNext(1, 300);
        for (uint16_t freq : {100, 200, 300}) {
            model.m_outputs[5]->hFreq = freq;
            model.WriteOutputData3(5);
            if (freq == 100)
                QVERIFY(device().waitForFrames(1, 5000));
        }
        QCOMPARE(model.m_queue.size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(model.m_queue.isEmpty(), 5000);
        QCOMPARE(framesOf(WriteRequest, OutputData, 5), 2);
        // Only two frames reach the device, and the second carries 300, stored little-endian at
        // offset 256 as 2c 01.
        QCOMPARE(device().outputRecord(5).mid(256, 2), QByteArray("\x2c\x01", 2));
    }

    void fourFailedWritesStopTheModel()
    {
        MessageModel model("DSP-ZQV-12-V1.0.");
        QVERIFY(connectModel(model));
        quietPolls(model);
        QTRY_VERIFY(model.m_queue.isEmpty());
        std::atomic<int> timeouts{0};
        connect(model.m_sendingThread, &MessageSendingThread::sig_SendTimeout, [&] { ++timeouts; });
        QSignalSpy disconnected(&model, &MessageModel::sig_UsbDisconnect);
        // Four failed writes in a row stop the model: one time-out, a disconnect, an empty queue
        // and a stopped sending thread.
        device().failWritesNext(4);
        model.WriteSystemData3();
        model.WriteSystemData4();
        QTRY_VERIFY_WITH_TIMEOUT(!model.m_running, 15000);
        QCOMPARE(timeouts.load(), 1);
        QVERIFY(!disconnected.isEmpty());
        QVERIFY(model.m_queue.isEmpty());
        QVERIFY(!model.m_sendingThread->isRunning());
        // A reopening that was under way when the model stopped does not revive it.
        QTest::qWait(700);
        QVERIFY(!model.m_running);
    }

    // A removed device shows as failing reads (hidraw) or only as a failing probe.
    void unplugAndReplug_data()
    {
        QTest::addColumn<bool>("readsEmpty");
        QTest::newRow("reads fail") << false;
        QTest::newRow("reads empty") << true;
    }

    void unplugAndReplug()
    {
        QFETCH(bool, readsEmpty);
        device().setRemovedReadsEmpty(readsEmpty);
        MessageModel model("DSP-ZQV-12-V1.0.");
        QVERIFY(connectModel(model));
        QSignalSpy disconnected(&model, &MessageModel::sig_UsbDisconnect);
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QElapsedTimer clock;
        clock.start();
        device().detach();
        // The loss must show within 1 s; the model stays running with the link closed (state 1),
        // and on reattach it sends one new identification read.
        QVERIFY(disconnected.wait(3000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(model.m_running);
        QCOMPARE(model.m_usbThread->linkState(), 1);
        device().clearLog();
        device().attach();
        QVERIFY(connected.wait(5000));
        QCOMPARE(model.m_usbThread->linkState(), 0);
        QCOMPARE(framesOf(ReadRequest, SystemData, VersionBlock), 1);
    }

    void lockNumberStaysOutOfTheLog()
    {
        LogCapture log;
        QByteArray sys(152, 0);
        // Bytes 52 to 55 of the image hold the lock number little-endian: 21 43 65 07 reads as
        // 0x07654321.
        sys[52] = char(0x21);
        sys[53] = char(0x43);
        sys[54] = char(0x65);
        sys[55] = char(0x07);
        device().setSystemImage(sys);
        MessageModel model("DSP-ZQV-12-V1.0.");
        QVERIFY(connectModel(model));
        quietPolls(model);
        QSignalSpy block5(&model, &MessageModel::sig_SystemData5ValueChange);
        model.ReadSystemData(SystemData5Block, nullptr, 0);
        QVERIFY(block5.wait(5000));
        QCOMPARE(model.m_systemData.Pawss, 0x07654321);
        model.m_systemData.Pawss = 0x12345678;
        model.WriteSystemData5();
        QTRY_VERIFY_WITH_TIMEOUT(model.m_queue.isEmpty(), 5000);
        QCOMPARE(device().systemImage().mid(52, 4), QByteArray("\x78\x56\x34\x12"));
        bool sawWrite = false;
        for (const QString& line : log.captured()) {
            // Neither value may appear in any log line, whether as bytes or as a decimal:
            // 305419896 is 0x12345678 and 124076833 is 0x07654321.
            QVERIFY2(!line.contains("78 56 34 12") && !line.contains("21 43 65 07") &&
                         !line.contains("305419896") && !line.contains("124076833"),
                     qPrintable(line));
            // Lines with this prefix are the logged write of block 5; their lock bytes and the
            // byte after them must appear as asterisks.
            if (line.startsWith("00 a2 a2 a2 a3 b3 01 00 04 97 ")) {
                sawWrite = true;
                QVERIFY2(line.contains(" ** ** ** ** ** aa "), qPrintable(line));
            }
        }
        QVERIFY(sawWrite);
    }

    void musicFileWalk()
    {
        // Three files in two folders; after the walk the cursor stands at 3, and ini.json holds
        // TotalID 3 with both folders.
        device().setMusicFiles({{1, "Rock", "a.mp3"}, {2, "Rock", "b.mp3"}, {3, "Jazz", "c.mp3"}});
        MessageModel model("DSP-ZQV-12-V1.0.");
        QSignalSpy start(&model, &MessageModel::sig_StartReadingSongs);
        QSignalSpy dirs(&model, &MessageModel::sig_MusicDirUpdate);
        QSignalSpy files(&model, &MessageModel::sig_MusicFileUpdate);
        QVERIFY(connectModel(model));
        QTRY_VERIFY_WITH_TIMEOUT(model.m_fileListComplete, 10000);
        QCOMPARE(model.m_fileCursor, uint16_t(3));
        QCOMPARE(start.count(), 1);
        QCOMPARE(dirs.count(), 2);
        QCOMPARE(files.count(), 1);
        const QJsonObject saved = Utility::readJsonFromFile("ini.json");
        QCOMPARE(saved.value("TotalID").toInt(), 3);
        const QJsonObject folders = saved.value("Files").toObject();
        QCOMPARE(folders.value("Rock").toArray().size(), 2);
        QCOMPARE(folders.value("Jazz").toArray().at(0).toObject().value("FileName").toString(),
                 QString("c.mp3"));
        // find_DirIndex_by_id gives the index of the file's folder among the folders in sorted
        // order, or -1 for an unknown FileID.
        QCOMPARE(model.find_DirIndex_by_id(3), 0); // "Jazz" sorts first
        QCOMPARE(model.find_DirIndex_by_id(2), 1);
        QCOMPARE(model.find_DirIndex_by_id(9), -1);
        // A new model takes the list from the file and does not walk again.
        MessageModel again("DSP-ZQV-12-V1.0.");
        QVERIFY(again.m_fileListComplete);
        QCOMPARE(again.m_fileCursor, uint16_t(3));
    }
};

QTEST_GUILESS_MAIN(TestMessageModel)
#include "tst_messagemodel.moc"

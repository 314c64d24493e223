/*
 * Qt Test cases that drive an emulated HID processor through hidapi calls and check the faults it
 * plays on request, along with how its handles behave across removal and overlapping calls. Every
 * test starts from a device reset in init. It then arms a fault, an answer form or a mode on the
 * shared device(), talks to it through a Client, and checks both what the host reads and what the
 * device recorded: received frames, memory images and report and overlap counters. Counted faults
 * are used up by the next frames, and many tests end with a plain exchange to show that later
 * requests are answered normally.
 */
#include "EmulatorClient.h"

#include <QElapsedTimer>
#include <atomic>
#include <mutex>
#include <thread>

using namespace emutest;

// Registers emu::AnswerForm with Qt's metatype system so answerForms_data can declare it as a
// column and answerForms can QFETCH it.
Q_DECLARE_METATYPE(emu::AnswerForm)

// The faults the processor plays on request, and its handles across removal and overlap.
class tst_emulatorfaults : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void errorAnswer();
    void corruptCheckByte();
    void droppedAnswer();
    void lateAnswer();
    void lateAnswerHoldsBackNoOther();
    void answersInTheOrderTheyAreReady();
    void shortReport();
    void rawAnswer();
    void failedWrites();
    void removalAfterFrames();
    void armedFault_data();
    void armedFault();
    void refusedForEver();
    void answerForms_data();
    void answerForms();
    void garbledLongAnswers();
    void injectedReport();
    void pacing();

    void handlesDieWithDetach();
    void blockingReadWakesOnDetach();
    void removedDeviceThatReadsEmpty();
    void readerAndWriterTakingTurns();
    void overlappingCallsFail();
};

void tst_emulatorfaults::init()
{
    // Qt Test calls init before every test function, so the reset keeps armed faults, pacing,
    // answer forms, refusals and a detached state from carrying over from one test to the next.
    device().reset();
}

void tst_emulatorfaults::errorAnswer()
{
    Client c;
    const QByteArray write =
        request(WriteRequest, 0, SystemData, SystemData1Block, 0, pattern(8, 1));
    // Only the next frame is refused; the second exchange of the same write shows the counter was
    // used up after one frame.
    device().answerErrorNext(1);
    const Answer refused = c.exchange(write);
    verifyAnswer(refused, ErrorResponse, write);
    // A refused write must leave the system image as the reset left it, all zeros in its first 8
    // bytes.
    QCOMPARE(device().systemImage().left(8), QByteArray(8, '\0'));
    QCOMPARE(c.exchange(write).frameType, int(CorrectResponse));
    QCOMPARE(device().systemImage().left(8), pattern(8, 1));
}

void tst_emulatorfaults::corruptCheckByte()
{
    Client c;
    const QByteArray read = request(ReadRequest, 0, SystemData, VersionBlock, 0);
    // Spoils only the check byte of the next answer: the frame type and payload still arrive
    // intact, and only checkOk turns false.
    device().corruptCheckNext(1);
    const Answer bad = c.exchange(read);
    QCOMPARE(bad.frameType, int(DataResponse));
    QCOMPARE(bad.payload, QByteArray("DSP-ZQV-12-V1.0."));
    QVERIFY(!bad.checkOk);
    QVERIFY(c.exchange(read).checkOk);
}

void tst_emulatorfaults::droppedAnswer()
{
    Client c;
    device().dropAnswerNext(1);
    // A plain send rather than an exchange, because no answer will come to wait for; the device
    // still takes the frame and applies the write.
    QVERIFY(c.send(request(WriteRequest, 0, SystemData, SystemData1Block, 0, pattern(8, 1))));
    QCOMPARE(device().receivedFrames().size(), 1);
    QCOMPARE(device().systemImage().left(8), pattern(8, 1));
    // The first report to come is the answer of the next request.
    const Answer next = c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0));
    QCOMPARE(next.frameType, int(DataResponse));
    // Only the version answer's single report was read, so the dropped answer put nothing in the
    // read queue.
    QCOMPARE(device().reportsRead(), 1);
}

void tst_emulatorfaults::lateAnswer()
{
    Client c;
    // In nonblocking mode a read returns 0 while the 40 ms delay runs, which proves the answer is
    // held back rather than merely slow to read.
    QVERIFY(hid_set_nonblocking(c.dev, 1) == 0);
    device().delayAnswerNext(1, 40);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    unsigned char buffer[64];
    QCOMPARE(hid_read(c.dev, buffer, sizeof buffer), 0);
    QCOMPARE(parse(c.receiveFrame()).frameType, int(DataResponse));
    QVERIFY2(clock.elapsed() >= 40, qPrintable(QString::number(clock.elapsed())));

    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    // Without a delay armed, the answer is expected to be readable as soon as send returns, so a
    // nonblocking read gets a full 64-byte report at once.
    QCOMPARE(hid_read(c.dev, buffer, sizeof buffer), 64);
}

void tst_emulatorfaults::lateAnswerHoldsBackNoOther()
{
    Client c;
    device().setPacing(true);
    // The delay applies only to the record read sent first; the version read sent right after it
    // must not queue behind it.
    device().delayAnswerNext(1, 300);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(c.send(request(ReadRequest, 0, OutputData, 1, WholeRecord)));
    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    const Answer first = parse(c.receiveFrame());
    QCOMPARE(first.channel, int(VersionBlock));
    // The 200 ms bound sits well under the 300 ms delay, so the version answer cannot have waited
    // for the late one.
    QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
    const Answer late = parse(c.receiveFrame());
    QCOMPARE(late.dataType, int(OutputData));
    QVERIFY(late.checkOk);
    // The late record still arrives whole, with a good check byte and its full 296-byte payload.
    QCOMPARE(late.payload.size(), 296);
    QVERIFY(clock.elapsed() >= 300);
}

// Two answers waiting when the host reads come in the order they were ready, not in the
// order their requests came.
void tst_emulatorfaults::answersInTheOrderTheyAreReady()
{
    Client c;
    // Timeline: the record request is sent at about 0 ms and is ready at about 50 ms, and the
    // version request is sent at about 20 ms and ready at once. By the reads at about 120 ms both
    // are waiting, and the version answer comes first.
    device().delayAnswerNext(1, 50);
    QVERIFY(c.send(request(ReadRequest, 0, OutputData, 1, WholeRecord)));
    QTest::qWait(20);
    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    QTest::qWait(100);
    QCOMPARE(parse(c.receiveFrame()).channel, int(VersionBlock));
    QCOMPARE(parse(c.receiveFrame()).dataType, int(OutputData));
}

void tst_emulatorfaults::shortReport()
{
    Client c;
    // The first report of the record answer comes out 32 bytes long and the remaining four at the
    // full 64, so the answer spans five reports.
    device().shortReportNext(1);
    QVERIFY(c.send(request(ReadRequest, 0, OutputData, 0, WholeRecord)));
    QList<int> sizes;
    for (int i = 0; i < 5; ++i)
        sizes << c.readReport().size();
    QCOMPARE(sizes, (QList<int>{32, 64, 64, 64, 64}));
    // A repeat of the same request is answered in full again, so only one report was cut short.
    QCOMPARE(c.exchange(request(ReadRequest, 0, OutputData, 0, WholeRecord)).payload.size(), 296);
}

void tst_emulatorfaults::rawAnswer()
{
    Client c;
    // The next answer is replaced by these raw bytes, which the host sees zero-padded to a full
    // 64-byte report.
    device().answerWith(hex("01 02 03"));
    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    const QByteArray report = c.readReport();
    QCOMPARE(report.size(), 64);
    QCOMPARE(report, hex("01 02 03") + QByteArray(61, '\0'));
    QCOMPARE(c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0)).frameType,
             int(DataResponse));
}

void tst_emulatorfaults::failedWrites()
{
    Client c;
    const QByteArray write = request(WriteRequest, 0, OutputData, 1, 0xAB, pattern(296, 4));
    // Two writes fail before the device counts them; reportsWritten staying at 0 shows that failed
    // writes are not recorded as received.
    device().failWritesNext(2);
    QCOMPARE(c.writeReport(write.left(64)), -1);
    QVERIFY(QString::fromWCharArray(hid_error(c.dev)) != QStringLiteral("Success"));
    QCOMPARE(c.writeReport(write.left(64)), -1);
    QCOMPARE(device().reportsWritten(), 0);
    // The third write goes through as a whole frame, and the handle's error text returns to
    // "Success", so a successful call clears the earlier error.
    QCOMPARE(c.exchange(write).frameType, int(CorrectResponse));
    QCOMPARE(device().outputRecord(1), pattern(296, 4));
    QCOMPARE(QString::fromWCharArray(hid_error(c.dev)), QStringLiteral("Success"));
}

void tst_emulatorfaults::removalAfterFrames()
{
    Client c;
    const QByteArray read = request(ReadRequest, 0, SystemData, VersionBlock, 0);
    // The device detaches itself on receiving the second frame: the first exchange completes with
    // the device still attached, and the second send leaves it gone with both frames recorded.
    device().removeAfterFrames(2);
    QCOMPARE(c.exchange(read).frameType, int(DataResponse));
    QVERIFY(device().attached());
    QVERIFY(c.send(read));
    QVERIFY(!device().attached());
    QCOMPARE(device().receivedFrames().size(), 2);
    unsigned char buffer[64];
    // Once the device is removed, reads, writes and string queries on the old handle all return
    // -1, and no new handle can be opened.
    QCOMPARE(hid_read(c.dev, buffer, sizeof buffer), -1);
    QCOMPARE(c.writeReport(read), -1);
    wchar_t text[16];
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 16), -1);
    QVERIFY(!hid_open(EmulatedProcessor::VendorId, EmulatedProcessor::ProductId, nullptr));

    device().attach();
    // Attaching again does not revive a handle opened before the removal; only a handle opened
    // afterwards works.
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 16), -1);
    Client again;
    QVERIFY(again.dev);
    QCOMPARE(again.exchange(read).frameType, int(DataResponse));
}

void tst_emulatorfaults::armedFault_data()
{
    // The fault is stored as an int and cast back in armedFault; k is the 1-based frame at which
    // it fires.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("k");
    QTest::newRow("refusal at the 1st") << int(EmulatedProcessor::Fault::Refuse) << 1;
    QTest::newRow("refusal at the 3rd") << int(EmulatedProcessor::Fault::Refuse) << 3;
    QTest::newRow("dropped answer at the 2nd") << int(EmulatedProcessor::Fault::DropAnswer) << 2;
    QTest::newRow("removal at the 3rd") << int(EmulatedProcessor::Fault::Remove) << 3;
    QTest::newRow("late answer at the 2nd") << int(EmulatedProcessor::Fault::AnswerLate) << 2;
}

// Frames before the k-th are answered, the k-th meets the fault, the ones after are answered.
void tst_emulatorfaults::armedFault()
{
    QFETCH(int, fault);
    QFETCH(int, k);
    Client c;
    const QByteArray read = request(ReadRequest, 0, SystemData, VersionBlock, 0);
    // Frames 1 to k-1 must be answered normally before the k-th meets the armed fault.
    device().armFault(EmulatedProcessor::Fault(fault), k, 300);
    for (int i = 1; i < k; ++i)
        QCOMPARE(c.exchange(read).frameType, int(DataResponse));
    QVERIFY(c.send(read));
    const auto armed = EmulatedProcessor::Fault(fault);
    // After a removal there is nothing left to exchange with, so the test ends here.
    if (armed == EmulatedProcessor::Fault::Remove) {
        QVERIFY(!device().attached());
        return;
    }
    if (armed == EmulatedProcessor::Fault::Refuse) {
        QCOMPARE(parse(c.receiveFrame()).frameType, int(ErrorResponse));
    } else {
        // An empty 100 ms read covers both the dropped and the late answer; only the late one is
        // then waited for with receiveFrame, before the two normal exchanges that follow.
        QVERIFY(c.readReport(100).isEmpty());
        if (armed == EmulatedProcessor::Fault::AnswerLate)
            QCOMPARE(parse(c.receiveFrame()).frameType, int(DataResponse));
    }
    QCOMPARE(c.exchange(read).frameType, int(DataResponse));
    QCOMPARE(c.exchange(read).frameType, int(DataResponse));
}

// One request refused every time it comes, whatever else is answered.
void tst_emulatorfaults::refusedForEver()
{
    Client c;
    // The refusal is keyed on request type, user id, data type and channel: the same block read
    // with user id 5 is still answered.
    device().refuseAlways(ReadRequest, 6, SystemData, UserGroupNameBlock);
    const QByteArray refused = request(ReadRequest, 6, SystemData, UserGroupNameBlock, 0);
    const QByteArray other = request(ReadRequest, 5, SystemData, UserGroupNameBlock, 0);
    // Five rounds show that this refusal is never used up, unlike the counted faults.
    for (int i = 0; i < 5; ++i) {
        verifyAnswer(c.exchange(refused), ErrorResponse, refused);
        verifyAnswer(c.exchange(other), DataResponse, other);
    }
}

void tst_emulatorfaults::answerForms_data()
{
    QTest::addColumn<emu::AnswerForm>("form");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QList<int>>("answer"); // frame type, user id, data type, channel, piece
    QTest::addColumn<int>("answers");
    // A band write to output channel 3, piece 7, and a whole-record group read of channel 9 as
    // user 4 make up the two requests under test.
    const QByteArray band = request(WriteRequest, 0, OutputData, 3, 7, pattern(8, 1));
    const QByteArray groupRead = request(ReadRequest, 4, OutputData, 9, WholeRecord);
    emu::AnswerForm echo, empty, pieceZero, dataPiece, userZero, twice;
    // Each form alters one thing: emptyAcknowledges zeroes every header field of acknowledgements
    // and refusals, acknowledgesPieceZero zeroes the piece in acknowledgements, dataPieceZero
    // zeroes it in data answers, and recordUserZero zeroes the user id of record answers.
    empty.emptyAcknowledges = true;
    pieceZero.acknowledgesPieceZero = true;
    dataPiece.dataPieceZero = true;
    userZero.recordUserZero = true;
    // With repeatAcknowledgeMs set, an acknowledgement is sent a second time, while a data answer
    // is still sent once, as the last two rows expect.
    twice.repeatAcknowledgeMs = 25;
    const int ack = CorrectResponse;
    QTest::newRow("echoed") << echo << band << false << QList<int>{ack, 0, 3, 3, 7} << 1;
    QTest::newRow("empty acknowledge")
        << empty << band << false << QList<int>{ack, 0, 0, 0, 0} << 1;
    QTest::newRow("empty refusal")
        << empty << band << true << QList<int>{ErrorResponse, 0, 0, 0, 0} << 1;
    QTest::newRow("acknowledge, piece 0")
        << pieceZero << band << false << QList<int>{ack, 0, 3, 3, 0} << 1;
    QTest::newRow("data, piece 0")
        << dataPiece << groupRead << false << QList<int>{DataResponse, 4, 3, 9, 0} << 1;
    QTest::newRow("record, user id 0")
        << userZero << groupRead << false << QList<int>{DataResponse, 0, 3, 9, WholeRecord} << 1;
    QTest::newRow("acknowledge sent twice")
        << twice << band << false << QList<int>{ack, 0, 3, 3, 7} << 2;
    QTest::newRow("data sent once")
        << twice << groupRead << false << QList<int>{DataResponse, 4, 3, 9, WholeRecord} << 1;
}

void tst_emulatorfaults::answerForms()
{
    QFETCH(emu::AnswerForm, form);
    QFETCH(QByteArray, request);
    QFETCH(bool, refuse);
    QFETCH(QList<int>, answer);
    QFETCH(int, answers);
    // The form and any refusal are set before the Client opens, so they govern the very first
    // exchange.
    device().setAnswerForm(form);
    if (refuse)
        device().answerErrorNext(1);
    Client c;
    QList<Answer> got{c.exchange(request)};
    // Further answers are gathered until 100 ms pass with no report; each is parsed from a single
    // report.
    for (QByteArray more = c.readReport(100); !more.isEmpty(); more = c.readReport(100))
        got << parse(more); // an acknowledge fits one report
    QCOMPARE(got.size(), answers);
    for (const Answer& a : got) {
        QVERIFY(a.checkOk);
        QCOMPARE((QList<int>{a.frameType, a.userId, a.dataType, a.channel, a.piece}), answer);
    }
    // Byte 4 of the request holds the frame type, so reads expect the 296-byte record back and
    // writes an empty payload.
    QCOMPARE(got.first().payload.size(), request.at(4) == char(ReadRequest) ? 296 : 0);
}

// An answer of several reports gets a report of garbage after its first; one of a single
// report comes as it is.
void tst_emulatorfaults::garbledLongAnswers()
{
    Client c;
    device().garbleLongAnswers(true);
    QVERIFY(c.send(request(ReadRequest, 0, InputData, 3, WholeRecord)));
    QList<QByteArray> reports;
    // The first read uses the default wait and later ones 100 ms, so the loop ends once the answer
    // stops coming.
    for (QByteArray r = c.readReport(); !r.isEmpty(); r = c.readReport(100))
        reports << r;
    QCOMPARE(reports.size(), 3);
    QVERIFY(reports.at(0).startsWith(hex("a2a2a2a3")));
    // Only the report after the first is replaced by filler; the first still begins with the frame
    // header.
    QCOMPARE(reports.at(1), QByteArray(64, '\x5A'));
    // A single-report answer is not garbled, so its check byte still holds.
    QVERIFY(c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0)).checkOk);
}

void tst_emulatorfaults::injectedReport()
{
    Client c;
    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    const QByteArray unasked = hex("a2 a2 a2 a3 64 01 00 04 90 00 00 00 00 00 f1 aa");
    // A report injected after the request is read before the answer already queued, and
    // reportsRead counts both.
    device().injectReport(unasked + QByteArray(48, '\x55'));
    QCOMPARE(c.readReport().left(16), unasked);
    QCOMPARE(parse(c.receiveFrame()).payload, QByteArray("DSP-ZQV-12-V1.0."));
    QCOMPARE(device().reportsRead(), 2);
}

void tst_emulatorfaults::pacing()
{
    Client c;
    QVERIFY(hid_set_nonblocking(c.dev, 1) == 0);
    device().setPacing(true);
    QElapsedTimer clock;
    clock.start();
    // The write's 296-byte payload goes out in five reports, and with pacing these take at least 4
    // ms in all.
    QVERIFY(c.send(request(WriteRequest, 0, OutputData, 2, 0xAB, pattern(296, 5))));
    QVERIFY2(clock.elapsed() >= 4, "five reports were written in less than 4 ms");
    QCOMPARE(parse(c.receiveFrame()).frameType, int(CorrectResponse));

    clock.restart();
    QVERIFY(c.send(request(ReadRequest, 0, OutputData, 2, WholeRecord)));
    int reports = 0;
    unsigned char buffer[64];
    // Nonblocking reads are polled, counting only full 64-byte reports; a negative return fails
    // the test, and the 5 s bound stops the loop if reports never come.
    while (reports < 5 && clock.elapsed() < 5000) {
        const int n = hid_read(c.dev, buffer, sizeof buffer);
        QVERIFY(n >= 0);
        reports += n == 64;
    }
    QCOMPARE(reports, 5);
    QVERIFY2(clock.elapsed() >= 4, "five reports became readable in less than 4 ms");
}

void tst_emulatorfaults::handlesDieWithDetach()
{
    // An id pair other than the emulated processor's does not open, and neither does the
    // emulator's own pair while it is detached.
    QVERIFY(!hid_open(0x0483, 0x5751, nullptr));
    device().detach();
    QVERIFY(!hid_open(EmulatedProcessor::VendorId, EmulatedProcessor::ProductId, nullptr));
    device().attach();
    Client old;
    QVERIFY(old.dev);
    // A detach and reattach between opening and use makes every call on the old handle fail,
    // including setting nonblocking mode.
    device().detach();
    device().attach();
    wchar_t text[64];
    unsigned char buffer[64];
    QCOMPARE(hid_set_nonblocking(old.dev, 1), -1);
    QCOMPARE(hid_read(old.dev, buffer, sizeof buffer), -1);
    QCOMPARE(hid_read_timeout(old.dev, buffer, sizeof buffer, 0), -1);
    QCOMPARE(old.writeReport(request(ReadRequest, 0, SystemData, VersionBlock, 0)), -1);
    QCOMPARE(hid_get_product_string(old.dev, text, 64), -1);
    QCOMPARE(hid_get_serial_number_string(old.dev, text, 64), -1);
    Client fresh;
    // A handle opened after the reattach works, and with nothing queued a zero-timeout read
    // returns 0.
    QCOMPARE(hid_get_serial_number_string(fresh.dev, text, 64), 0);
    QCOMPARE(hid_read_timeout(fresh.dev, buffer, sizeof buffer, 0), 0);
    hid_close(nullptr);
}

void tst_emulatorfaults::blockingReadWakesOnDetach()
{
    Client c;
    // The result starts at 1, so -1 can only come from the read itself returning with a failure.
    std::atomic<int> result{1};
    std::thread reader([&] {
        unsigned char buffer[64];
        result = hid_read(c.dev, buffer, sizeof buffer);
    });
    // Gives the reader thread time to block inside hid_read before the detach; if the detach did
    // not wake it, join would hang.
    QTest::qWait(20);
    device().detach();
    reader.join();
    QCOMPARE(result.load(), -1);
}

// Reads of a removed device then wait out their time-out and bring nothing; only a request
// to the device itself (the serial number) and writes fail.
void tst_emulatorfaults::removedDeviceThatReadsEmpty()
{
    // The mode is set before the handle is opened, so that handle reads empty after removal
    // instead of failing.
    device().setRemovedReadsEmpty(true);
    Client c;
    device().detach();
    unsigned char buffer[64];
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(hid_read_timeout(c.dev, buffer, sizeof buffer, 50), 0);
    // 45 rather than 50 leaves room for timer granularity while still showing the read waited out
    // its timeout.
    QVERIFY(clock.elapsed() >= 45);
    wchar_t text[64];
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 64), -1);
    QCOMPARE(c.writeReport(request(ReadRequest, 0, SystemData, VersionBlock, 0)), -1);
}

// A reader thread and a writer thread on one handle, their calls kept apart as the link
// keeps them: every request is answered, and no call overlapped another.
void tst_emulatorfaults::readerAndWriterTakingTurns()
{
    Client c;
    // Nonblocking reads keep the reader's hold on the mutex short, so the writer gets its turns.
    QVERIFY(hid_set_nonblocking(c.dev, 1) == 0);
    constexpr int Requests = 200;
    std::mutex turns;
    std::atomic<int> answers{0};
    std::atomic<bool> failed{false};
    std::thread reader([&] {
        unsigned char buffer[64];
        QElapsedTimer clock;
        clock.start();
        while (answers < Requests && clock.elapsed() < 10000) {
            // The lock covers only a single hidapi call, never the loop, so the device sees the
            // two threads' calls strictly one at a time.
            std::unique_lock<std::mutex> lock(turns);
            const int n = hid_read(c.dev, buffer, sizeof buffer);
            lock.unlock();
            if (n < 0)
                failed = true;
            // Counts full reports whose frame type byte, at offset 4, marks an acknowledgement.
            answers += n == 64 && buffer[4] == CorrectResponse;
        }
    });
    for (int i = 0; i < Requests; ++i) {
        const QByteArray payload = pattern(8, i);
        std::unique_lock<std::mutex> lock(turns);
        c.send(request(WriteRequest, 0, SystemData, SystemData4Block, 0, payload));
        lock.unlock();
        // Bytes 40 to 47 of the system image already hold this payload when send returns, so each
        // write is applied before the next one.
        QCOMPARE(device().systemImage().mid(40, 8), payload);
    }
    reader.join();
    QVERIFY(!failed);
    QCOMPARE(answers.load(), Requests);
    QCOMPARE(device().receivedFrames().size(), Requests);
    QCOMPARE(device().overlappingCalls(), 0);
}

// While a read waits on a handle, a write, a string query or a close of that handle fails
// and is counted; the handle stays usable.
void tst_emulatorfaults::overlappingCallsFail()
{
    // With overlaps not fatal, an overlapping call fails and is counted while the handle stays in
    // use.
    device().setOverlapFatal(false);
    Client c;
    std::atomic<int> result{1};
    std::thread reader([&] {
        unsigned char buffer[64];
        result = hid_read(c.dev, buffer, sizeof buffer); // waits without end
    });
    const QByteArray noFrame(64, '\0'); // no header: nothing to answer
    QElapsedTimer clock;
    clock.start();
    // Writing continues until the first one fails, which happens once the reader is inside
    // hid_read; the header-less reports queue no answer that could wake the reader early.
    while (c.writeReport(noFrame) != -1 && clock.elapsed() < 5000)
        QThread::msleep(1);
    QCOMPARE(device().overlappingCalls(), 1);
    QCOMPARE(QString::fromWCharArray(hid_error(c.dev)),
             QStringLiteral("overlapping call on the handle"));
    wchar_t text[64];
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 64), -1);
    hid_close(c.dev); // refused: the handle stays open
    // The write, the serial number query and the refused close make three overlaps.
    QCOMPARE(device().overlappingCalls(), 3);
    // An injected report ends the waiting read with 64 bytes, after which the handle still serves
    // a full exchange.
    device().injectReport(QByteArray(64, '\x11'));
    reader.join();
    QCOMPARE(result.load(), 64);
    QCOMPARE(c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0)).frameType,
             int(DataResponse));
}

QTEST_GUILESS_MAIN(tst_emulatorfaults)
#include "tst_emulatorfaults.moc"

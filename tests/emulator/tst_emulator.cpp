#include "EmulatedProcessor.h"
#include "FrameBuilder.h"

#include <QElapsedTimer>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <hidapi.h>
#include <mutex>
#include <thread>

using emu::EmulatedProcessor;

Q_DECLARE_METATYPE(emu::AnswerForm)

namespace {
EmulatedProcessor& device()
{
    return EmulatedProcessor::instance();
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Distinct non-zero bytes, so that a misplaced block shows.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((seed + 7 * i) % 251 + 1);
    return bytes;
}

QByteArray request(FrameType type, int user, DataType dataType, int channel, int piece,
                   const QByteArray& payload = {})
{
    return FrameBuilder::build(type, UserId(user), dataType, ChannelId(channel), DataID(piece),
                               reinterpret_cast<const uint8_t*>(payload.constData()),
                               uint16_t(payload.size()));
}

struct Answer
{
    int frameType = -1;
    int userId = -1;
    int dataType = -1;
    int channel = -1;
    int piece = -1;
    QByteArray payload;
    bool checkOk = false;
};

Answer parse(const QByteArray& frame)
{
    Answer a;
    if (frame.size() < Frame::Overhead || !frame.startsWith(hex("a2a2a2a3")))
        return a;
    const auto* b = reinterpret_cast<const uint8_t*>(frame.constData());
    const int length = b[12] | (b[13] << 8);
    if (frame.size() < length + Frame::Overhead)
        return a;
    a.frameType = b[4];
    a.userId = b[6];
    a.dataType = b[7];
    a.channel = b[8];
    a.piece = b[9];
    a.payload = frame.mid(Frame::HeaderSize, length);
    a.checkOk =
        FrameBuilder::checkByte(b, 4, 14 + length) == b[14 + length] && b[15 + length] == 0xAA;
    return a;
}

// One open handle, driven through the hid_* functions as the link does.
class Client
{
public:
    Client() : dev(hid_open(EmulatedProcessor::VendorId, EmulatedProcessor::ProductId, nullptr)) {}
    ~Client() { hid_close(dev); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    int writeReport(const QByteArray& bytes)
    {
        unsigned char report[65] = {};
        std::memcpy(report + 1, bytes.constData(), size_t(qMin(64, bytes.size())));
        return hid_write(dev, report, sizeof report);
    }
    bool send(const QByteArray& frame)
    {
        for (int at = 0; at < frame.size(); at += 64)
            if (writeReport(frame.mid(at, 64)) != 65)
                return false;
        return true;
    }
    QByteArray readReport(int timeoutMs = 2000)
    {
        unsigned char buffer[64];
        const int n = hid_read_timeout(dev, buffer, sizeof buffer, timeoutMs);
        return n > 0 ? QByteArray(reinterpret_cast<const char*>(buffer), n) : QByteArray();
    }
    QByteArray receiveFrame()
    {
        QByteArray frame = readReport();
        if (frame.size() < Frame::HeaderSize || !frame.startsWith(hex("a2a2a2a3")))
            return frame;
        const int length = uint8_t(frame.at(12)) | (uint8_t(frame.at(13)) << 8);
        while (frame.size() < length + Frame::Overhead) {
            const QByteArray next = readReport();
            if (next.isEmpty())
                break;
            frame += next;
        }
        return frame.left(length + Frame::Overhead);
    }
    Answer exchange(const QByteArray& frame)
    {
        if (!send(frame))
            return {};
        return parse(receiveFrame());
    }

    hid_device* dev;
};

void verifyAnswer(const Answer& a, int frameType, const QByteArray& requestFrame)
{
    QCOMPARE(a.frameType, frameType);
    QVERIFY(a.checkOk);
    QCOMPARE(a.userId, int(uint8_t(requestFrame.at(6))));
    QCOMPARE(a.dataType, int(uint8_t(requestFrame.at(7))));
    QCOMPARE(a.channel, int(uint8_t(requestFrame.at(8))));
}
} // namespace

class tst_emulator : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void readReturnsWhatWriteStored_data();
    void readReturnsWhatWriteStored();
    void groupStoreAndRecall();
    void identificationAndStrings();
    void statusReply_data();
    void statusReply();
    void statusReplyAsADeviceMaySend_data();
    void statusReplyAsADeviceMaySend();
    void commands();
    void factoryRecords();
    void liveStatus();
    void firmwareTransfers_data();
    void firmwareTransfers();
    void firmwareFaults();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();
    void headerlessReportIsIgnored();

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

void tst_emulator::init()
{
    device().reset();
}

void tst_emulator::readReturnsWhatWriteStored_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("readPiece");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("readSize");

    QTest::newRow("output band 5") << int(OutputData) << 0 << 3 << 5 << 8 << 0xAB << 40 << 296;
    QTest::newRow("output mix 33") << int(OutputData) << 0 << 5 << 33 << 8 << 0xAB << 264 << 296;
    QTest::newRow("output all-pass 36")
        << int(OutputData) << 0 << 11 << 36 << 8 << 0xAB << 288 << 296;
    QTest::newRow("output record, group 4")
        << int(OutputData) << 4 << 11 << 0 << 296 << 0xAB << 0 << 296;
    QTest::newRow("input name 9") << int(InputData) << 0 << 2 << 9 << 8 << 0xAB << 72 << 80;
    QTest::newRow("input record, group 6")
        << int(InputData) << 6 << 0 << 0 << 80 << 0xAB << 0 << 80;
    QTest::newRow("system 144") << int(SystemData) << 0 << 0x90 << 0 << 8 << 0 << 0 << 8;
    QTest::newRow("system 145") << int(SystemData) << 0 << 0x91 << 0 << 24 << 0 << 0 << 24;
    QTest::newRow("system 146") << int(SystemData) << 0 << 0x92 << 0 << 8 << 0 << 0 << 8;
    QTest::newRow("system 150") << int(SystemData) << 0 << 0x96 << 0 << 8 << 0 << 0 << 8;
    QTest::newRow("system 151") << int(SystemData) << 0 << 0x97 << 0 << 8 << 0 << 0 << 8;
    QTest::newRow("group name 3") << int(SystemData) << 3 << 0x86 << 0 << 16 << 0 << 0 << 16;
}

void tst_emulator::readReturnsWhatWriteStored()
{
    QFETCH(int, dataType);
    QFETCH(int, user);
    QFETCH(int, channel);
    QFETCH(int, piece);
    QFETCH(int, size);
    QFETCH(int, readPiece);
    QFETCH(int, offset);
    QFETCH(int, readSize);
    Client c;
    const QByteArray payload = pattern(size, channel);

    const QByteArray write =
        request(WriteRequest, user, DataType(dataType), channel, piece, payload);
    const Answer ack = c.exchange(write);
    verifyAnswer(ack, CorrectResponse, write);
    QVERIFY(ack.payload.isEmpty());

    const QByteArray read = request(ReadRequest, user, DataType(dataType), channel, readPiece);
    const Answer data = c.exchange(read);
    verifyAnswer(data, DataResponse, read);
    QCOMPARE(data.piece, readPiece);
    QCOMPARE(data.payload.size(), readSize);
    QCOMPARE(data.payload.mid(offset, size).toHex(' '), payload.toHex(' '));
    QByteArray untouched = data.payload;
    untouched.remove(offset, size);
    QCOMPARE(untouched, QByteArray(readSize - size, '\0'));
}

void tst_emulator::groupStoreAndRecall()
{
    Client c;
    const QByteArray live = pattern(296, 1);
    const QByteArray stored = pattern(296, 2);
    device().setOutputRecord(5, live);

    QCOMPARE(c.exchange(request(WriteRequest, 2, OutputData, 5, 0, stored)).frameType,
             int(CorrectResponse));
    QCOMPARE(device().outputRecord(5, 2), stored);
    QCOMPARE(device().outputRecord(5), live);

    const QByteArray recall = request(ReadRequest, 2, OutputData, 5, 0);
    const Answer a = c.exchange(recall);
    verifyAnswer(a, DataResponse, recall);
    QCOMPARE(a.payload, stored);
    QCOMPARE(device().outputRecord(5), stored);

    const QByteArray storedInput = pattern(80, 3);
    QCOMPARE(c.exchange(request(WriteRequest, 6, InputData, 0, 0, storedInput)).frameType,
             int(CorrectResponse));
    QCOMPARE(device().inputRecord(0), QByteArray(80, '\0'));
    QCOMPARE(c.exchange(request(ReadRequest, 6, InputData, 0, 0)).payload, storedInput);
    QCOMPARE(device().inputRecord(0), storedInput);
}

void tst_emulator::identificationAndStrings()
{
    Client c;
    QVERIFY(c.dev);
    const QByteArray read = request(ReadRequest, 0, SystemData, VersionBlock, 0);
    const Answer a = c.exchange(read);
    verifyAnswer(a, DataResponse, read);
    QCOMPARE(a.payload, QByteArray("DSP-ZQV-12-V1.0."));
    device().setIdentification("dsp-zqv-12-v1.0.");
    QCOMPARE(c.exchange(read).payload, QByteArray("dsp-zqv-12-v1.0."));

    wchar_t text[64];
    QCOMPARE(hid_get_product_string(c.dev, text, 64), 0);
    QCOMPARE(QString::fromWCharArray(text), QStringLiteral("DSP Processor"));
    device().setSerialNumber(QStringLiteral("0123456789ABCDEF0123"));
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 17), 0);
    QCOMPARE(QString::fromWCharArray(text), QStringLiteral("0123456789ABCDEF"));
}

void tst_emulator::statusReply_data()
{
    QTest::addColumn<QByteArray>("requestPayload");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray status = "64 01 03 01 2c 12 34 04 00 07 00 01 01 02";
    const QByteArray reserved = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    const QByteArray entry = "01 07 00 08 52 00 6f 00 63 00 6b 00 08 53 00 6f 00 6e 00 67 00";
    const QByteArray texts = "48 00 69 00 04 4c 00 61 00";
    QTest::newRow("no entry asked") << QByteArray() << (status + reserved + "00" + texts);
    QTest::newRow("entry of file 7") << hex("a4 07 00") << (status + reserved + entry + texts);
    QTest::newRow("unknown file") << hex("a4 09 00") << (status + reserved + "00" + texts);
}

void tst_emulator::statusReply()
{
    QFETCH(QByteArray, requestPayload);
    QFETCH(QByteArray, reply);
    device().setMusicFiles({{7, QStringLiteral("Rock"), QStringLiteral("Song")}});
    emu::Status s;
    s.volume = 100;
    s.source = 3;
    s.elapsed = 300;
    s.duration = 0x1234;
    s.currentFileId = 7;
    s.playState = 1;
    s.playMode = 2;
    s.title = QStringLiteral("Hi");
    s.lyrics = QStringLiteral("La");
    device().setStatus(s);
    Client c;

    const QByteArray read = request(ReadRequest, 0, SystemData, LightDataBlock, 0, requestPayload);
    const Answer a = c.exchange(read);
    verifyAnswer(a, DataResponse, read);
    QCOMPARE(a.payload.toHex(' '), QByteArray::fromHex(reply).toHex(' '));
}

void tst_emulator::statusReplyAsADeviceMaySend_data()
{
    QTest::addColumn<QByteArray>("reserved");
    QTest::addColumn<bool>("odd");
    QTest::addColumn<int>("substitute");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray status = "00 01 00 00 00 00 00 04 00 00 00 02 00 00";
    const QByteArray zeros = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    const QByteArray filled = "01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f";
    const QByteArray rock = "01 07 00 08 52 00 6f 00 63 00 6b 00 08 53 00 6f 00 6e 00 67 00";
    const QByteArray title = "48 00 69 00 00";
    QTest::newRow("reserved bytes")
        << hex(filled) << false << 0 << (status + filled + rock + title);
    // Each text one byte short: 7 bytes for "Rock", 3 for "Hi".
    QTest::newRow("odd lengths") << QByteArray(15, 0) << true << 0
                                 << ("00 01 00 00 00 00 00 03 00 00 00 02 00 00" + zeros +
                                     "01 07 00 07 52 00 6f 00 63 00 6b 07 53 00 6f 00 6e 00 67 "
                                     "48 00 69 00");
    QTest::newRow("entry of another file")
        << QByteArray(15, 0) << false << 9
        << (status + zeros + "01 09 00 06 50 00 6f 00 70 00 06 4f 00 6e 00 65 00" + title);
}

void tst_emulator::statusReplyAsADeviceMaySend()
{
    QFETCH(QByteArray, reserved);
    QFETCH(bool, odd);
    QFETCH(int, substitute);
    QFETCH(QByteArray, reply);
    device().setMusicFiles({{7, QStringLiteral("Rock"), QStringLiteral("Song")},
                            {9, QStringLiteral("Pop"), QStringLiteral("One")}});
    emu::Status s;
    s.title = QStringLiteral("Hi");
    s.oddTextLengths = odd;
    std::memcpy(s.reserved, reserved.constData(), sizeof s.reserved);
    device().setStatus(s);
    if (substitute)
        device().substituteEntry(7, uint16_t(substitute));
    Client c;
    const QByteArray read = request(ReadRequest, 0, SystemData, LightDataBlock, 0, hex("a4 07 00"));
    QCOMPARE(c.exchange(read).payload.toHex(' '), QByteArray::fromHex(reply).toHex(' '));
    // A substitute serves one request only.
    if (substitute)
        QCOMPARE(c.exchange(read).payload.mid(30, 2), hex("07 00"));
}

void tst_emulator::commands()
{
    Client c;
    const QByteArray command = hex("a1 07 00 00 00 00 00 00 00 00 00 00");
    QCOMPARE(
        c.exchange(request(WriteRequest, 0, SystemData, PlayerCommandBlock, 0, command)).frameType,
        int(CorrectResponse));
    QCOMPARE(device().lastPlayerCommand(), command);
    // The played file is then the current one, playing (FileID big-endian at 8, state at 12).
    const QByteArray status =
        c.exchange(request(ReadRequest, 0, SystemData, LightDataBlock, 0, {})).payload;
    QCOMPARE(status.mid(8, 2).toHex(), QByteArray("0007"));
    QCOMPARE(int(status.at(12)), 1);

    QVERIFY(!device().factoryResetReceived());
    QCOMPARE(c.exchange(request(WriteRequest, 0, SystemData, FactoryResetBlock, FactoryResetCommand,
                                QByteArray(8, '\0')))
                 .frameType,
             int(CorrectResponse));
    QVERIFY(device().factoryResetReceived());

    const QByteArray chunk1 = pattern(48, 1), chunk2 = pattern(10, 2), chunk3 = pattern(48, 3);
    const QList<QPair<int, QByteArray>> transfer = {
        {DspUpdateBegin1Block, {}},   {DspUpdateBegin2Block, {}},     {DspUpdateDataBlock, chunk1},
        {DspUpdateDataBlock, chunk2}, {DspUpdateEndBlock, {}},        {ContrUpdateBegin1Block, {}},
        {ContrUpdateBegin2Block, {}}, {ContrUpdateDataBlock, chunk3}, {ContrUpdateEndBlock, {}}};
    for (const auto& step : transfer)
        QCOMPARE(
            c.exchange(request(WriteRequest, 0, SystemData, step.first, 0, step.second)).frameType,
            int(CorrectResponse));
    QCOMPARE(device().firmwareBytes(), chunk1 + chunk2 + chunk3);
}

void tst_emulator::factoryRecords()
{
    device().loadFactoryRecords();
    const QByteArray system = device().systemImage();
    QCOMPARE(system.mid(0, 8), hex("0200840001010000"));
    QCOMPARE(system.mid(8, 24), hex("040a03090f12150000001617 5d020000 0100 0400 0000 0000"));
    QCOMPARE(system.mid(32, 24), hex("6464646464646400 00000000001e0100 0100047f00000000"));
    for (int channel : {0, 11}) {
        const QByteArray out = device().outputRecord(channel);
        QCOMPARE(out.mid(0, 8), hex("140058020e000000"));   // 20 Hz, 0 dB, Q code 14
        QCOMPARE(out.mid(240, 8), hex("204e58020e000000")); // 20000 Hz
        QCOMPARE(out.mid(248, 16), hex("0100580200000000 50000203204e0208"));
        QCOMPARE(out.mid(264, 24), hex("640000000000000000000000 640064006400640064006400"));
        QCOMPARE(out.mid(288, 8), hex("000000000e001400"));
        const QByteArray in = device().inputRecord(channel);
        QCOMPARE(in.mid(48, 32), hex("983a58020e000000 0000010100000000 14000000204e0000"
                                     "2020202020202000"));
    }
    const emu::Status status = device().status();
    QCOMPARE(int(status.volume), 132);
    QCOMPARE(int(status.muteFlag), 1);
    QCOMPARE(int(status.source), 2);
}

void tst_emulator::liveStatus()
{
    Client c;
    auto command = [&c](const char* bytes) {
        const QByteArray payload = hex(bytes) + QByteArray(10, '\0');
        return c.exchange(request(WriteRequest, 0, SystemData, PlayerCommandBlock, 0, payload))
            .frameType;
    };
    QCOMPARE(c.exchange(request(WriteRequest, 0, SystemData, SystemData1Block, 0,
                                hex("0300500000000000")))
                 .frameType,
             int(CorrectResponse));
    emu::Status status = device().status();
    QCOMPARE(int(status.source), 3);
    QCOMPARE(int(status.volume), 0x50);
    QCOMPARE(int(status.muteFlag), 0);

    status.totalFiles = 3;
    status.currentFileId = 3;
    device().setStatus(status);
    const struct
    {
        const char* command;
        int playState, fileId, playMode;
    } steps[] = {
        {"a004", 1, 3, 0}, {"a203", 0, 3, 0}, {"a002", 0, 1, 0}, {"a002", 0, 2, 0},
        {"a001", 0, 1, 0}, {"a001", 0, 3, 0}, {"a303", 0, 3, 3}, {"a301", 0, 3, 1},
    };
    for (const auto& step : steps) {
        QCOMPARE(command(step.command), int(CorrectResponse));
        status = device().status();
        QVERIFY2(status.playState == step.playState && status.currentFileId == step.fileId &&
                     status.playMode == step.playMode,
                 step.command);
    }

    device().clearLog();
    device().changeAtDevice(100, 1, 5);
    QCOMPARE(device().systemImage().mid(0, 8), hex("0500640000010000"));
    status = device().status();
    QVERIFY(status.volume == 100 && status.muteFlag == 1 && status.source == 5);
    QVERIFY(device().receivedFrames().isEmpty());
}

using FirmwareSteps = QList<QPair<int, QByteArray>>;

void tst_emulator::firmwareTransfers_data()
{
    QTest::addColumn<FirmwareSteps>("steps");
    QTest::addColumn<int>("transfers");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QByteArray>("lastImage");
    QTest::addColumn<int>("strays");
    const QByteArray a = pattern(48, 1), b = pattern(7, 2);
    QTest::newRow("whole .dsp")
        << FirmwareSteps{{0xB0, {}}, {0xB1, {}}, {0xB2, a}, {0xB2, b}, {0xB3, {}}} << 1 << true
        << a + b << 0;
    QTest::newRow("data before Begin2")
        << FirmwareSteps{{0xE0, {}}, {0xE2, a}, {0xE1, {}}, {0xE2, b}} << 1 << false << b << 1;
    QTest::newRow("data without Begin")
        << FirmwareSteps{{0xE2, a}} << 0 << false << QByteArray() << 1;
    QTest::newRow("after End") << FirmwareSteps{{0xB0, {}}, {0xB1, {}}, {0xB2, a},
                                                {0xB3, {}}, {0xB2, b},  {0xB3, {}}}
                               << 1 << true << a << 2;
    QTest::newRow("kinds mixed") << FirmwareSteps{{0xB0, {}}, {0xB1, {}}, {0xE2, a}, {0xB3, {}}}
                                 << 1 << true << QByteArray() << 1;
    QTest::newRow("Begin1 starts afresh")
        << FirmwareSteps{{0xB0, {}}, {0xB1, {}}, {0xB2, a}, {0xB0, {}},
                         {0xB1, {}}, {0xB2, b},  {0xB3, {}}}
        << 2 << true << b << 0;
}

// Every firmware frame is acknowledged; the processor keeps transfers and strays apart.
void tst_emulator::firmwareTransfers()
{
    QFETCH(FirmwareSteps, steps);
    QFETCH(int, transfers);
    QFETCH(bool, ended);
    QFETCH(QByteArray, lastImage);
    QFETCH(int, strays);
    Client c;
    for (const auto& step : steps)
        QCOMPARE(
            c.exchange(request(WriteRequest, 0, SystemData, step.first, 0, step.second)).frameType,
            int(CorrectResponse));
    const QList<emu::FirmwareTransfer> taken = device().firmwareTransfers();
    QCOMPARE(taken.size(), transfers);
    QCOMPARE(device().strayFirmwareFrames().size(), strays);
    if (transfers == 0)
        return;
    QCOMPARE(taken.last().ended, ended);
    QCOMPARE(taken.last().image, lastImage);
}

// A refused frame is not taken, a dropped answer's frame is, one acknowledged and then
// refused is not, a detach takes nothing; the restart after End comes once End's answer was
// read.
void tst_emulator::firmwareFaults()
{
    using F = emu::FirmwareFault;
    device().addFirmwareFault({3, F::Refuse, 1});
    device().addFirmwareFault({4, F::DropAnswer, 1});
    device().addFirmwareFault({5, F::AcknowledgeThenRefuse, 1});
    device().restartAfterFirmwareEnd(100);
    const QByteArray a = pattern(48, 1), b = pattern(48, 2), c5 = pattern(48, 3);
    Client c;
    auto write = [&c](int block, const QByteArray& payload = {}) {
        return c.exchange(request(WriteRequest, 0, SystemData, block, 0, payload)).frameType;
    };
    QCOMPARE(write(0xE0), int(CorrectResponse));
    QCOMPARE(write(0xE1), int(CorrectResponse));
    QCOMPARE(write(0xE2, a), int(ErrorResponse));
    QCOMPARE(write(0xE2, a), int(CorrectResponse));
    QCOMPARE(write(0xE2, b), -1); // taken, answer dropped
    QCOMPARE(write(0xE2, c5), int(CorrectResponse));
    QCOMPARE(parse(c.receiveFrame()).frameType, int(ErrorResponse)); // and not taken
    QCOMPARE(write(0xE3), int(CorrectResponse));
    QCOMPARE(device().firmwareTransfers().first().image, a + b);
    QVERIFY(!device().attached());
    QTRY_VERIFY_WITH_TIMEOUT(device().attached(), 2000);

    device().addFirmwareFault({2, F::Detach, 1});
    Client fresh;
    QVERIFY(fresh.send(request(WriteRequest, 0, SystemData, 0xB0, 0)));
    QVERIFY(!fresh.receiveFrame().isEmpty());
    QVERIFY(fresh.send(request(WriteRequest, 0, SystemData, 0xB1, 0)));
    QVERIFY(!device().attached());
    QCOMPARE(device().firmwareTransfers().last().frames, 1);
}

void tst_emulator::malformedRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("frame");
    QByteArray badCheck = request(WriteRequest, 0, SystemData, SystemData1Block, 0, pattern(8, 1));
    badCheck[badCheck.size() - 2] = char(badCheck.at(badCheck.size() - 2) ^ 1);
    QByteArray badEnd = request(ReadRequest, 0, SystemData, VersionBlock, 0);
    badEnd[15] = 0;
    QTest::newRow("bad check byte") << badCheck;
    QTest::newRow("bad end byte") << badEnd;
    QTest::newRow("unknown frame type") << request(FrameType(0x99), 0, SystemData, 0x90, 0);
    QTest::newRow("unknown data type") << request(ReadRequest, 0, DataType(5), 0, 0xAB);
    QTest::newRow("unknown block") << request(ReadRequest, 0, SystemData, 0x55, 0);
    QTest::newRow("output channel 12") << request(ReadRequest, 0, OutputData, 12, 0xAB);
    QTest::newRow("user 7") << request(ReadRequest, 7, OutputData, 0, 0xAB);
    QTest::newRow("block 144 of 7 bytes")
        << request(WriteRequest, 0, SystemData, SystemData1Block, 0, pattern(7, 1));
    QTest::newRow("output piece 37") << request(WriteRequest, 0, OutputData, 0, 37, pattern(8, 1));
    QTest::newRow("whole record of 8 bytes")
        << request(WriteRequest, 0, OutputData, 0, 0xAB, pattern(8, 1));
    QTest::newRow("group name of group 0")
        << request(WriteRequest, 0, SystemData, UserGroupNameBlock, 0, pattern(16, 1));
    QTest::newRow("reset without command")
        << request(WriteRequest, 0, SystemData, FactoryResetBlock, 0, QByteArray(8, '\0'));
}

void tst_emulator::malformedRequestsAreRefused()
{
    QFETCH(QByteArray, frame);
    Client c;
    const Answer a = c.exchange(frame);
    QCOMPARE(a.frameType, int(ErrorResponse));
    QVERIFY(a.checkOk);
    QVERIFY(a.payload.isEmpty());
    QCOMPARE(device().systemImage(), QByteArray(152, '\0'));
    QCOMPARE(device().outputRecord(0), QByteArray(296, '\0'));
    QVERIFY(!device().factoryResetReceived());
    QCOMPARE(device().receivedFrames(), QList<QByteArray>{frame});
}

void tst_emulator::headerlessReportIsIgnored()
{
    Client c;
    QCOMPARE(c.writeReport(hex("a2 a2 a2 a4 b4 01 00 04 88 00 00 00 00 00 39 aa")), 65);
    QCOMPARE(device().reportsWritten(), 1);
    QVERIFY(device().receivedFrames().isEmpty());
    // The next request is answered alone: nothing was queued for the stray report.
    QCOMPARE(c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0)).frameType,
             int(DataResponse));
    QCOMPARE(c.readReport(0), QByteArray());
}

void tst_emulator::errorAnswer()
{
    Client c;
    const QByteArray write =
        request(WriteRequest, 0, SystemData, SystemData1Block, 0, pattern(8, 1));
    device().answerErrorNext(1);
    const Answer refused = c.exchange(write);
    verifyAnswer(refused, ErrorResponse, write);
    QCOMPARE(device().systemImage().left(8), QByteArray(8, '\0'));
    QCOMPARE(c.exchange(write).frameType, int(CorrectResponse));
    QCOMPARE(device().systemImage().left(8), pattern(8, 1));
}

void tst_emulator::corruptCheckByte()
{
    Client c;
    const QByteArray read = request(ReadRequest, 0, SystemData, VersionBlock, 0);
    device().corruptCheckNext(1);
    const Answer bad = c.exchange(read);
    QCOMPARE(bad.frameType, int(DataResponse));
    QCOMPARE(bad.payload, QByteArray("DSP-ZQV-12-V1.0."));
    QVERIFY(!bad.checkOk);
    QVERIFY(c.exchange(read).checkOk);
}

void tst_emulator::droppedAnswer()
{
    Client c;
    device().dropAnswerNext(1);
    QVERIFY(c.send(request(WriteRequest, 0, SystemData, SystemData1Block, 0, pattern(8, 1))));
    QCOMPARE(device().receivedFrames().size(), 1);
    QCOMPARE(device().systemImage().left(8), pattern(8, 1));
    // The first report to come is the answer of the next request.
    const Answer next = c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0));
    QCOMPARE(next.frameType, int(DataResponse));
    QCOMPARE(device().reportsRead(), 1);
}

void tst_emulator::lateAnswer()
{
    Client c;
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
    QCOMPARE(hid_read(c.dev, buffer, sizeof buffer), 64);
}

void tst_emulator::lateAnswerHoldsBackNoOther()
{
    Client c;
    device().setPacing(true);
    device().delayAnswerNext(1, 300);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(c.send(request(ReadRequest, 0, OutputData, 1, WholeRecord)));
    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    const Answer first = parse(c.receiveFrame());
    QCOMPARE(first.channel, int(VersionBlock));
    QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
    const Answer late = parse(c.receiveFrame());
    QCOMPARE(late.dataType, int(OutputData));
    QVERIFY(late.checkOk);
    QCOMPARE(late.payload.size(), 296);
    QVERIFY(clock.elapsed() >= 300);
}

// Two answers waiting when the host reads come in the order they were ready, not in the
// order their requests came.
void tst_emulator::answersInTheOrderTheyAreReady()
{
    Client c;
    device().delayAnswerNext(1, 50);
    QVERIFY(c.send(request(ReadRequest, 0, OutputData, 1, WholeRecord)));
    QTest::qWait(20);
    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    QTest::qWait(100);
    QCOMPARE(parse(c.receiveFrame()).channel, int(VersionBlock));
    QCOMPARE(parse(c.receiveFrame()).dataType, int(OutputData));
}

void tst_emulator::shortReport()
{
    Client c;
    device().shortReportNext(1);
    QVERIFY(c.send(request(ReadRequest, 0, OutputData, 0, WholeRecord)));
    QList<int> sizes;
    for (int i = 0; i < 5; ++i)
        sizes << c.readReport().size();
    QCOMPARE(sizes, (QList<int>{32, 64, 64, 64, 64}));
    QCOMPARE(c.exchange(request(ReadRequest, 0, OutputData, 0, WholeRecord)).payload.size(), 296);
}

void tst_emulator::rawAnswer()
{
    Client c;
    device().answerWith(hex("01 02 03"));
    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    const QByteArray report = c.readReport();
    QCOMPARE(report.size(), 64);
    QCOMPARE(report, hex("01 02 03") + QByteArray(61, '\0'));
    QCOMPARE(c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0)).frameType,
             int(DataResponse));
}

void tst_emulator::failedWrites()
{
    Client c;
    const QByteArray write = request(WriteRequest, 0, OutputData, 1, 0xAB, pattern(296, 4));
    device().failWritesNext(2);
    QCOMPARE(c.writeReport(write.left(64)), -1);
    QVERIFY(QString::fromWCharArray(hid_error(c.dev)) != QStringLiteral("Success"));
    QCOMPARE(c.writeReport(write.left(64)), -1);
    QCOMPARE(device().reportsWritten(), 0);
    QCOMPARE(c.exchange(write).frameType, int(CorrectResponse));
    QCOMPARE(device().outputRecord(1), pattern(296, 4));
    QCOMPARE(QString::fromWCharArray(hid_error(c.dev)), QStringLiteral("Success"));
}

void tst_emulator::removalAfterFrames()
{
    Client c;
    const QByteArray read = request(ReadRequest, 0, SystemData, VersionBlock, 0);
    device().removeAfterFrames(2);
    QCOMPARE(c.exchange(read).frameType, int(DataResponse));
    QVERIFY(device().attached());
    QVERIFY(c.send(read));
    QVERIFY(!device().attached());
    QCOMPARE(device().receivedFrames().size(), 2);
    unsigned char buffer[64];
    QCOMPARE(hid_read(c.dev, buffer, sizeof buffer), -1);
    QCOMPARE(c.writeReport(read), -1);
    wchar_t text[16];
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 16), -1);
    QVERIFY(!hid_open(EmulatedProcessor::VendorId, EmulatedProcessor::ProductId, nullptr));

    device().attach();
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 16), -1);
    Client again;
    QVERIFY(again.dev);
    QCOMPARE(again.exchange(read).frameType, int(DataResponse));
}

void tst_emulator::armedFault_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("k");
    QTest::newRow("refusal at the 1st") << int(EmulatedProcessor::Fault::Refuse) << 1;
    QTest::newRow("refusal at the 3rd") << int(EmulatedProcessor::Fault::Refuse) << 3;
    QTest::newRow("dropped answer at the 2nd") << int(EmulatedProcessor::Fault::DropAnswer) << 2;
    QTest::newRow("removal at the 3rd") << int(EmulatedProcessor::Fault::Remove) << 3;
    QTest::newRow("late answer at the 2nd") << int(EmulatedProcessor::Fault::AnswerLate) << 2;
}

// Frames before the k-th are answered, the k-th meets the fault, the ones after are answered.
void tst_emulator::armedFault()
{
    QFETCH(int, fault);
    QFETCH(int, k);
    Client c;
    const QByteArray read = request(ReadRequest, 0, SystemData, VersionBlock, 0);
    device().armFault(EmulatedProcessor::Fault(fault), k, 300);
    for (int i = 1; i < k; ++i)
        QCOMPARE(c.exchange(read).frameType, int(DataResponse));
    QVERIFY(c.send(read));
    const auto armed = EmulatedProcessor::Fault(fault);
    if (armed == EmulatedProcessor::Fault::Remove) {
        QVERIFY(!device().attached());
        return;
    }
    if (armed == EmulatedProcessor::Fault::Refuse) {
        QCOMPARE(parse(c.receiveFrame()).frameType, int(ErrorResponse));
    } else {
        QVERIFY(c.readReport(100).isEmpty());
        if (armed == EmulatedProcessor::Fault::AnswerLate)
            QCOMPARE(parse(c.receiveFrame()).frameType, int(DataResponse));
    }
    QCOMPARE(c.exchange(read).frameType, int(DataResponse));
    QCOMPARE(c.exchange(read).frameType, int(DataResponse));
}

// One request refused every time it comes, whatever else is answered.
void tst_emulator::refusedForEver()
{
    Client c;
    device().refuseAlways(ReadRequest, 6, SystemData, UserGroupNameBlock);
    const QByteArray refused = request(ReadRequest, 6, SystemData, UserGroupNameBlock, 0);
    const QByteArray other = request(ReadRequest, 5, SystemData, UserGroupNameBlock, 0);
    for (int i = 0; i < 5; ++i) {
        verifyAnswer(c.exchange(refused), ErrorResponse, refused);
        verifyAnswer(c.exchange(other), DataResponse, other);
    }
}

void tst_emulator::answerForms_data()
{
    QTest::addColumn<emu::AnswerForm>("form");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QList<int>>("answer"); // frame type, user id, data type, channel, piece
    QTest::addColumn<int>("answers");
    const QByteArray band = request(WriteRequest, 0, OutputData, 3, 7, pattern(8, 1));
    const QByteArray groupRead = request(ReadRequest, 4, OutputData, 9, WholeRecord);
    emu::AnswerForm echo, empty, pieceZero, dataPiece, userZero, twice;
    empty.emptyAcknowledges = true;
    pieceZero.acknowledgesPieceZero = true;
    dataPiece.dataPieceZero = true;
    userZero.recordUserZero = true;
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

void tst_emulator::answerForms()
{
    QFETCH(emu::AnswerForm, form);
    QFETCH(QByteArray, request);
    QFETCH(bool, refuse);
    QFETCH(QList<int>, answer);
    QFETCH(int, answers);
    device().setAnswerForm(form);
    if (refuse)
        device().answerErrorNext(1);
    Client c;
    QList<Answer> got{c.exchange(request)};
    for (QByteArray more = c.readReport(100); !more.isEmpty(); more = c.readReport(100))
        got << parse(more); // an acknowledge fits one report
    QCOMPARE(got.size(), answers);
    for (const Answer& a : got) {
        QVERIFY(a.checkOk);
        QCOMPARE((QList<int>{a.frameType, a.userId, a.dataType, a.channel, a.piece}), answer);
    }
    QCOMPARE(got.first().payload.size(), request.at(4) == char(ReadRequest) ? 296 : 0);
}

// An answer of several reports gets a report of garbage after its first; one of a single
// report comes as it is.
void tst_emulator::garbledLongAnswers()
{
    Client c;
    device().garbleLongAnswers(true);
    QVERIFY(c.send(request(ReadRequest, 0, InputData, 3, WholeRecord)));
    QList<QByteArray> reports;
    for (QByteArray r = c.readReport(); !r.isEmpty(); r = c.readReport(100))
        reports << r;
    QCOMPARE(reports.size(), 3);
    QVERIFY(reports.at(0).startsWith(hex("a2a2a2a3")));
    QCOMPARE(reports.at(1), QByteArray(64, '\x5A'));
    QVERIFY(c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0)).checkOk);
}

void tst_emulator::injectedReport()
{
    Client c;
    QVERIFY(c.send(request(ReadRequest, 0, SystemData, VersionBlock, 0)));
    const QByteArray unasked = hex("a2 a2 a2 a3 64 01 00 04 90 00 00 00 00 00 f1 aa");
    device().injectReport(unasked + QByteArray(48, '\x55'));
    QCOMPARE(c.readReport().left(16), unasked);
    QCOMPARE(parse(c.receiveFrame()).payload, QByteArray("DSP-ZQV-12-V1.0."));
    QCOMPARE(device().reportsRead(), 2);
}

void tst_emulator::pacing()
{
    Client c;
    QVERIFY(hid_set_nonblocking(c.dev, 1) == 0);
    device().setPacing(true);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(c.send(request(WriteRequest, 0, OutputData, 2, 0xAB, pattern(296, 5))));
    QVERIFY2(clock.elapsed() >= 4, "five reports were written in less than 4 ms");
    QCOMPARE(parse(c.receiveFrame()).frameType, int(CorrectResponse));

    clock.restart();
    QVERIFY(c.send(request(ReadRequest, 0, OutputData, 2, WholeRecord)));
    int reports = 0;
    unsigned char buffer[64];
    while (reports < 5 && clock.elapsed() < 5000) {
        const int n = hid_read(c.dev, buffer, sizeof buffer);
        QVERIFY(n >= 0);
        reports += n == 64;
    }
    QCOMPARE(reports, 5);
    QVERIFY2(clock.elapsed() >= 4, "five reports became readable in less than 4 ms");
}

void tst_emulator::handlesDieWithDetach()
{
    QVERIFY(!hid_open(0x0483, 0x5751, nullptr));
    device().detach();
    QVERIFY(!hid_open(EmulatedProcessor::VendorId, EmulatedProcessor::ProductId, nullptr));
    device().attach();
    Client old;
    QVERIFY(old.dev);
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
    QCOMPARE(hid_get_serial_number_string(fresh.dev, text, 64), 0);
    QCOMPARE(hid_read_timeout(fresh.dev, buffer, sizeof buffer, 0), 0);
    hid_close(nullptr);
}

void tst_emulator::blockingReadWakesOnDetach()
{
    Client c;
    std::atomic<int> result{1};
    std::thread reader([&] {
        unsigned char buffer[64];
        result = hid_read(c.dev, buffer, sizeof buffer);
    });
    QTest::qWait(20);
    device().detach();
    reader.join();
    QCOMPARE(result.load(), -1);
}

// Reads of a removed device then wait out their time-out and bring nothing; only a request
// to the device itself (the serial number) and writes fail.
void tst_emulator::removedDeviceThatReadsEmpty()
{
    device().setRemovedReadsEmpty(true);
    Client c;
    device().detach();
    unsigned char buffer[64];
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(hid_read_timeout(c.dev, buffer, sizeof buffer, 50), 0);
    QVERIFY(clock.elapsed() >= 45);
    wchar_t text[64];
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 64), -1);
    QCOMPARE(c.writeReport(request(ReadRequest, 0, SystemData, VersionBlock, 0)), -1);
}

// A reader thread and a writer thread on one handle, their calls kept apart as the link
// keeps them: every request is answered, and no call overlapped another.
void tst_emulator::readerAndWriterTakingTurns()
{
    Client c;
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
            std::unique_lock<std::mutex> lock(turns);
            const int n = hid_read(c.dev, buffer, sizeof buffer);
            lock.unlock();
            if (n < 0)
                failed = true;
            answers += n == 64 && buffer[4] == CorrectResponse;
        }
    });
    for (int i = 0; i < Requests; ++i) {
        const QByteArray payload = pattern(8, i);
        std::unique_lock<std::mutex> lock(turns);
        c.send(request(WriteRequest, 0, SystemData, SystemData4Block, 0, payload));
        lock.unlock();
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
void tst_emulator::overlappingCallsFail()
{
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
    while (c.writeReport(noFrame) != -1 && clock.elapsed() < 5000)
        QThread::msleep(1);
    QCOMPARE(device().overlappingCalls(), 1);
    QCOMPARE(QString::fromWCharArray(hid_error(c.dev)),
             QStringLiteral("overlapping call on the handle"));
    wchar_t text[64];
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 64), -1);
    hid_close(c.dev); // refused: the handle stays open
    QCOMPARE(device().overlappingCalls(), 3);
    device().injectReport(QByteArray(64, '\x11'));
    reader.join();
    QCOMPARE(result.load(), 64);
    QCOMPARE(c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0)).frameType,
             int(DataResponse));
}

QTEST_GUILESS_MAIN(tst_emulator)
#include "tst_emulator.moc"

/*
 * Qt Test cases that talk to the emulated processor through a Client over the hid_* emulation.
 * They check its answers and its stored state: reads returning what writes stored, group store and
 * recall, identification and HID strings, the status reply's layout, player commands, factory
 * records, firmware transfers with injected faults, and refusal of malformed frames. init resets
 * the shared device before each test function, so every case starts from zeroed memory. Several
 * data-driven cases run once per answer form.
 */
#include "EmulatorClient.h"

using namespace emutest;

// The processor's answers: records, groups, status, commands, firmware and malformed requests.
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
    void commands_data();
    void commands();
    void factoryRecords();
    void liveStatus();
    void firmwareTransfers_data();
    void firmwareTransfers();
    void firmwareFaults();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();
    void headerlessReportIsIgnored();
};

void tst_emulator::init()
{
    // Qt Test calls init before every test function; the reset keeps records, faults and logs from
    // leaking between cases, and the zero-memory checks of malformedRequestsAreRefused depend on
    // it.
    device().reset();
}

void tst_emulator::readReturnsWhatWriteStored_data()
{
    QTest::addColumn<bool>("answeredWithData");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("readPiece");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("readSize");

    // Each row is added twice, the second time tagged ", answered with data", to cover both answer
    // forms.
    for (const bool withData : {false, true}) {
        const auto row = [withData](const char* name) -> QTestData& {
            const QByteArray tag =
                withData ? QByteArray(name) + ", answered with data" : QByteArray(name);
            return QTest::newRow(tag.constData()) << withData;
        };
        // Columns: data type, user, channel, write piece, write size, read piece, offset of the
        // written bytes in the read, read size. Piece 5 lands at 8*5 = 40 of the 296-byte record;
        // piece 33 lands at 264 and piece 36 at 288, the last piece.
        row("output band 5") << int(OutputData) << 0 << 3 << 5 << 8 << 0xAB << 40 << 296;
        row("output mix 33") << int(OutputData) << 0 << 5 << 33 << 8 << 0xAB << 264 << 296;
        row("output all-pass 36") << int(OutputData) << 0 << 11 << 36 << 8 << 0xAB << 288 << 296;
        // A 296-byte write at piece 0 of group 4, read back with piece 0xAB, which reads without
        // recalling.
        row("output record, group 4") << int(OutputData) << 4 << 11 << 0 << 296 << 0xAB << 0 << 296;
        row("input name 9") << int(InputData) << 0 << 2 << 9 << 8 << 0xAB << 72 << 80;
        row("input record, group 6") << int(InputData) << 6 << 0 << 0 << 80 << 0xAB << 0 << 80;
        // System blocks are written and read whole at piece 0, so the offset is 0 and both sizes
        // equal the block size.
        row("system 144") << int(SystemData) << 0 << 0x90 << 0 << 8 << 0 << 0 << 8;
        row("system 145") << int(SystemData) << 0 << 0x91 << 0 << 24 << 0 << 0 << 24;
        row("system 146") << int(SystemData) << 0 << 0x92 << 0 << 8 << 0 << 0 << 8;
        row("system 150") << int(SystemData) << 0 << 0x96 << 0 << 8 << 0 << 0 << 8;
        row("system 151") << int(SystemData) << 0 << 0x97 << 0 << 8 << 0 << 0 << 8;
        // User 3 picks the name slot of group 3.
        row("group name 3") << int(SystemData) << 3 << 0x86 << 0 << 16 << 0 << 0 << 16;
    }
}

void tst_emulator::readReturnsWhatWriteStored()
{
    QFETCH(bool, answeredWithData);
    QFETCH(int, dataType);
    QFETCH(int, user);
    QFETCH(int, channel);
    QFETCH(int, piece);
    QFETCH(int, size);
    QFETCH(int, readPiece);
    QFETCH(int, offset);
    QFETCH(int, readSize);
    emu::AnswerForm form;
    form.writesAnsweredWithData = answeredWithData;
    device().setAnswerForm(form);
    Client c;
    const QByteArray payload = pattern(size, channel);

    // With data, the answer carries what the device now stores there, in the write's addressing.
    const QByteArray write =
        request(WriteRequest, user, DataType(dataType), channel, piece, payload);
    const Answer ack = c.exchange(write);
    verifyAnswer(ack, answeredWithData ? DataResponse : CorrectResponse, write);
    QCOMPARE(ack.piece, piece);
    // With data, the answer's payload is exactly the written bytes, because that is what the
    // device now stores at that place.
    QCOMPARE(ack.payload.toHex(' '), answeredWithData ? payload.toHex(' ') : QByteArray());

    const QByteArray read = request(ReadRequest, user, DataType(dataType), channel, readPiece);
    const Answer data = c.exchange(read);
    verifyAnswer(data, DataResponse, read);
    QCOMPARE(data.piece, readPiece);
    QCOMPARE(data.payload.size(), readSize);
    QCOMPARE(data.payload.mid(offset, size).toHex(' '), payload.toHex(' '));
    // Everything outside the written range must still be zero from the reset.
    QByteArray untouched = data.payload;
    untouched.remove(offset, size);
    QCOMPARE(untouched, QByteArray(readSize - size, '\0'));
}

void tst_emulator::groupStoreAndRecall()
{
    Client c;
    const QByteArray live = pattern(296, 1);
    const QByteArray stored = pattern(296, 2);
    // The live record is set first to show that a write to group 2 leaves group 0 alone.
    device().setOutputRecord(5, live);

    QCOMPARE(c.exchange(request(WriteRequest, 2, OutputData, 5, 0, stored)).frameType,
             int(CorrectResponse));
    QCOMPARE(device().outputRecord(5, 2), stored);
    QCOMPARE(device().outputRecord(5), live);

    // Piece 0 of a stored group is a recall: the answer is group 2's record, and it also becomes
    // the live record.
    const QByteArray recall = request(ReadRequest, 2, OutputData, 5, 0);
    const Answer a = c.exchange(recall);
    verifyAnswer(a, DataResponse, recall);
    QCOMPARE(a.payload, stored);
    QCOMPARE(device().outputRecord(5), stored);

    const QByteArray storedInput = pattern(80, 3);
    QCOMPARE(c.exchange(request(WriteRequest, 6, InputData, 0, 0, storedInput)).frameType,
             int(CorrectResponse));
    // Storing group 6's input leaves the live input zero until the read below recalls it.
    QCOMPARE(device().inputRecord(0), QByteArray(80, '\0'));
    QCOMPARE(c.exchange(request(ReadRequest, 6, InputData, 0, 0)).payload, storedInput);
    QCOMPARE(device().inputRecord(0), storedInput);
}

void tst_emulator::identificationAndStrings()
{
    Client c;
    QVERIFY(c.dev);
    // The identification block answers with the device's identification bytes, and
    // setIdentification changes them.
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
    // With room for 17 wide characters, the 20-character serial comes back as its first 16.
    QCOMPARE(hid_get_serial_number_string(c.dev, text, 17), 0);
    QCOMPARE(QString::fromWCharArray(text), QStringLiteral("0123456789ABCDEF"));
}

void tst_emulator::statusReply_data()
{
    QTest::addColumn<QByteArray>("requestPayload");
    QTest::addColumn<QByteArray>("reply");
    // Volume 0x64 = 100, mute flag, source 3, elapsed 01 2c = 300 big-endian, duration 12 34,
    // title length 04 for "Hi", FileID 00 07, one file, play state 1, play mode 2.
    const QByteArray status = "64 01 03 01 2c 12 34 04 00 07 00 01 01 02";
    const QByteArray reserved = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    // Entry flag 1, FileID 07 00 low byte first, then 08 and "Rock", 08 and "Song".
    const QByteArray entry = "01 07 00 08 52 00 6f 00 63 00 6b 00 08 53 00 6f 00 6e 00 67 00";
    // The title "Hi" without a prefix (its length is at byte 7), then 04 and the lyrics "La".
    const QByteArray texts = "48 00 69 00 04 4c 00 61 00";
    QTest::newRow("no entry asked") << QByteArray() << (status + reserved + "00" + texts);
    QTest::newRow("entry of file 7") << hex("a4 07 00") << (status + reserved + entry + texts);
    // An unknown FileID leaves the entry flag at 00 and adds no entry.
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

    // The row's request payload is sent as the read's payload, asking for an entry or not.
    const QByteArray read = request(ReadRequest, 0, SystemData, LightDataBlock, 0, requestPayload);
    const Answer a = c.exchange(read);
    verifyAnswer(a, DataResponse, read);
    // Comparing hex strings makes a mismatch readable in the failure output.
    QCOMPARE(a.payload.toHex(' '), QByteArray::fromHex(reply).toHex(' '));
}

void tst_emulator::statusReplyAsADeviceMaySend_data()
{
    QTest::addColumn<QByteArray>("reserved");
    QTest::addColumn<bool>("odd");
    QTest::addColumn<int>("substitute");
    QTest::addColumn<QByteArray>("reply");
    // Defaults apart from the title: its length 04 at byte 7 and two files in the list.
    const QByteArray status = "00 01 00 00 00 00 00 04 00 00 00 02 00 00";
    const QByteArray zeros = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    const QByteArray filled = "01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f";
    const QByteArray rock = "01 07 00 08 52 00 6f 00 63 00 6b 00 08 53 00 6f 00 6e 00 67 00";
    // "Hi" with no prefix, then 00 as the length of the empty lyrics.
    const QByteArray title = "48 00 69 00 00";
    QTest::newRow("reserved bytes")
        << hex(filled) << false << 0 << (status + filled + rock + title);
    // Each text one byte short: 7 bytes for "Rock", 3 for "Hi".
    QTest::newRow("odd lengths") << QByteArray(15, 0) << true << 0
                                 << ("00 01 00 00 00 00 00 03 00 00 00 02 00 00" + zeros +
                                     "01 07 00 07 52 00 6f 00 63 00 6b 07 53 00 6f 00 6e 00 67 "
                                     "48 00 69 00");
    // Asked for file 7 with 7 substituted by 9, the reply carries file 9's entry, "Pop" and "One"
    // at 6 bytes each.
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
    // The row's bytes become the reserved field unchanged; the reply must carry them at bytes 14
    // onward.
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

void tst_emulator::commands_data()
{
    QTest::addColumn<bool>("answeredWithData");
    QTest::newRow("acknowledged") << false;
    QTest::newRow("writes answered with data") << true;
}

// A unit that answers writes with data answers a player command with it; the factory reset
// and the firmware store nothing there and are acknowledged.
void tst_emulator::commands()
{
    QFETCH(bool, answeredWithData);
    emu::AnswerForm form;
    form.writesAnsweredWithData = answeredWithData;
    device().setAnswerForm(form);
    Client c;
    // a1 with FileID 07 00 (low byte first) plays file 7; the zeros fill it out to the required 12
    // bytes.
    const QByteArray command = hex("a1 07 00 00 00 00 00 00 00 00 00 00");
    const Answer played =
        c.exchange(request(WriteRequest, 0, SystemData, PlayerCommandBlock, 0, command));
    QCOMPARE(played.frameType, int(answeredWithData ? DataResponse : CorrectResponse));
    // With data, the answer echoes the command, since the stored player command is what the write
    // left behind.
    QCOMPARE(played.payload, answeredWithData ? command : QByteArray());
    QCOMPARE(device().lastPlayerCommand(), command);
    // The played file is then the current one, playing (FileID big-endian at 8, state at 12).
    const QByteArray status =
        c.exchange(request(ReadRequest, 0, SystemData, LightDataBlock, 0, {})).payload;
    QCOMPARE(status.mid(8, 2).toHex(), QByteArray("0007"));
    QCOMPARE(int(status.at(12)), 1);

    QVERIFY(!device().factoryResetReceived());
    // Piece FactoryResetCommand is what makes the reset accepted; the zero payload is not
    // examined.
    QCOMPARE(c.exchange(request(WriteRequest, 0, SystemData, FactoryResetBlock, FactoryResetCommand,
                                QByteArray(8, '\0')))
                 .frameType,
             int(CorrectResponse));
    QVERIFY(device().factoryResetReceived());

    const QByteArray chunk1 = pattern(48, 1), chunk2 = pattern(10, 2), chunk3 = pattern(48, 3);
    // Only the two data blocks store bytes, in arrival order across both kinds; chunk2 shows that
    // data frames need not be 48 bytes.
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
    // Block 0x90 here holds source 02 at byte 0, volume 0x84 = 132 at byte 2 and mute 01 at byte
    // 5, which the status checks below expect.
    QCOMPARE(system.mid(0, 8), hex("0200840001010000"));
    QCOMPARE(system.mid(8, 24), hex("040a03090f12150000001617 5d020000 0100 0400 0000 0000"));
    QCOMPARE(system.mid(32, 24), hex("6464646464646400 00000000001e0100 0100047f00000000"));
    // The first and the last channel are checked.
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
    // loadFactoryRecords refreshes the status from the main controls, so it reports the factory
    // volume, mute flag and source.
    const emu::Status status = device().status();
    QCOMPARE(int(status.volume), 132);
    QCOMPARE(int(status.muteFlag), 1);
    QCOMPARE(int(status.source), 2);
}

void tst_emulator::liveStatus()
{
    Client c;
    // The two command bytes are padded with 10 zeros to the 12 bytes a player command needs.
    auto command = [&c](const char* bytes) {
        const QByteArray payload = hex(bytes) + QByteArray(10, '\0');
        return c.exchange(request(WriteRequest, 0, SystemData, PlayerCommandBlock, 0, payload))
            .frameType;
    };
    // Writing 03 00 50 ... to block 0x90 should give source 3, volume 0x50 and mute flag 0 in the
    // status.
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
    // Starting from file 3 of 3, stopped: a004 plays, a203 stops, a002 wraps from 3 to 1 then goes
    // to 2, a001 goes back to 1 then wraps to 3, and a303 and a301 set play modes 3 and 1.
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

    // Clearing the log first lets the last check show that changeAtDevice sent no frame through
    // the request path.
    device().clearLog();
    // Volume 100, mute 1 and source 5 should appear in block 0x90 as 05 00 64 00 00 01 00 00 and
    // in the status.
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
    // a spans a full 48-byte data frame; b is a short 7-byte one.
    const QByteArray a = pattern(48, 1), b = pattern(7, 2);
    QTest::newRow("whole .dsp")
        << FirmwareSteps{{0xB0, {}}, {0xB1, {}}, {0xB2, a}, {0xB2, b}, {0xB3, {}}} << 1 << true
        << a + b << 0;
    // The data frame before Begin2 is a stray; b, sent after Begin2, is taken, and with no End the
    // transfer stays open.
    QTest::newRow("data before Begin2")
        << FirmwareSteps{{0xE0, {}}, {0xE2, a}, {0xE1, {}}, {0xE2, b}} << 1 << false << b << 1;
    // Data with no Begin opens nothing and counts as one stray.
    QTest::newRow("data without Begin")
        << FirmwareSteps{{0xE2, a}} << 0 << false << QByteArray() << 1;
    // Both frames after End are strays, and the closed image stays a.
    QTest::newRow("after End") << FirmwareSteps{{0xB0, {}}, {0xB1, {}}, {0xB2, a},
                                                {0xB3, {}}, {0xB2, b},  {0xB3, {}}}
                               << 1 << true << a << 2;
    // A controller data frame inside a .dsp transfer is a stray; End still closes the transfer
    // with an empty image.
    QTest::newRow("kinds mixed") << FirmwareSteps{{0xB0, {}}, {0xB1, {}}, {0xE2, a}, {0xB3, {}}}
                                 << 1 << true << QByteArray() << 1;
    // A second Begin1 opens a new transfer; the first one's data counts as no stray.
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
    // With no transfer, taken.last() would have nothing to return, so the checks stop here.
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
    // Begin1 is frame 1, so frames 3, 4 and 5 are the first three data frames; each fault acts
    // once.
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
    // The first data frame is refused; its resend below is acknowledged, since the one refusal is
    // used up.
    QCOMPARE(write(0xE2, a), int(ErrorResponse));
    QCOMPARE(write(0xE2, a), int(CorrectResponse));
    QCOMPARE(write(0xE2, b), -1); // taken, answer dropped
    QCOMPARE(write(0xE2, c5), int(CorrectResponse));
    // The refusal comes as a second frame after the acknowledgement and is read on its own.
    QCOMPARE(parse(c.receiveFrame()).frameType, int(ErrorResponse)); // and not taken
    QCOMPARE(write(0xE3), int(CorrectResponse));
    // Only a and b are in the image: c5's frame was refused after its acknowledgement.
    QCOMPARE(device().firmwareTransfers().first().image, a + b);
    // With a restart after End set, the device is detached once End's answer is read and comes
    // back within the 2000 ms wait.
    QVERIFY(!device().attached());
    QTRY_VERIFY_WITH_TIMEOUT(device().attached(), 2000);

    // Detaching on frame 2: Begin1 is answered, then sending Begin2 detaches the device, and the
    // transfer holds only Begin1.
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
    // Flipping the lowest bit of the check byte, the second-last byte, breaks the XOR match.
    badCheck[badCheck.size() - 2] = char(badCheck.at(badCheck.size() - 2) ^ 1);
    QByteArray badEnd = request(ReadRequest, 0, SystemData, VersionBlock, 0);
    // Without a payload the frame is 16 bytes long, so byte 15 is its end byte.
    badEnd[15] = 0;
    QTest::newRow("bad check byte") << badCheck;
    QTest::newRow("bad end byte") << badEnd;
    // 0x99 is neither a read nor a write.
    QTest::newRow("unknown frame type") << request(FrameType(0x99), 0, SystemData, 0x90, 0);
    // Data type 5 names no record.
    QTest::newRow("unknown data type") << request(ReadRequest, 0, DataType(5), 0, 0xAB);
    QTest::newRow("unknown block") << request(ReadRequest, 0, SystemData, 0x55, 0);
    // Channels run 0..11 and groups 0..6, so channel 12 and user 7 are both out of range.
    QTest::newRow("output channel 12") << request(ReadRequest, 0, OutputData, 12, 0xAB);
    QTest::newRow("user 7") << request(ReadRequest, 7, OutputData, 0, 0xAB);
    QTest::newRow("block 144 of 7 bytes")
        << request(WriteRequest, 0, SystemData, SystemData1Block, 0, pattern(7, 1));
    // Piece 37 would start at 296, past the end of the output record.
    QTest::newRow("output piece 37") << request(WriteRequest, 0, OutputData, 0, 37, pattern(8, 1));
    QTest::newRow("whole record of 8 bytes")
        << request(WriteRequest, 0, OutputData, 0, 0xAB, pattern(8, 1));
    QTest::newRow("group name of group 0")
        << request(WriteRequest, 0, SystemData, UserGroupNameBlock, 0, pattern(16, 1));
    // Piece 0 is not the reset command 0x77.
    QTest::newRow("reset without command")
        << request(WriteRequest, 0, SystemData, FactoryResetBlock, 0, QByteArray(8, '\0'));
}

void tst_emulator::malformedRequestsAreRefused()
{
    QFETCH(QByteArray, frame);
    Client c;
    const Answer a = c.exchange(frame);
    QCOMPARE(a.frameType, int(ErrorResponse));
    // A refusal still carries a valid check byte and no payload.
    QVERIFY(a.checkOk);
    QVERIFY(a.payload.isEmpty());
    // Nothing may have changed: system image and live output record stay zero and no reset is
    // flagged.
    QCOMPARE(device().systemImage(), QByteArray(152, '\0'));
    QCOMPARE(device().outputRecord(0), QByteArray(296, '\0'));
    QVERIFY(!device().factoryResetReceived());
    // The device logs the frame as received even though it refused it.
    QCOMPARE(device().receivedFrames(), QList<QByteArray>{frame});
}

void tst_emulator::headerlessReportIsIgnored()
{
    Client c;
    // The header ends in a4, not a3, so the report starts no frame; it is still counted as
    // written.
    QCOMPARE(c.writeReport(hex("a2 a2 a2 a4 b4 01 00 04 88 00 00 00 00 00 39 aa")), 65);
    QCOMPARE(device().reportsWritten(), 1);
    QVERIFY(device().receivedFrames().isEmpty());
    // The next request is answered alone: nothing was queued for the stray report.
    QCOMPARE(c.exchange(request(ReadRequest, 0, SystemData, VersionBlock, 0)).frameType,
             int(DataResponse));
    // Reading with a zero wait finds nothing, so no answer was queued for the stray report.
    QCOMPARE(c.readReport(0), QByteArray());
}

QTEST_GUILESS_MAIN(tst_emulator)
#include "tst_emulator.moc"

/*
 * Checks the in-memory layout of the EqBand, output, input and System records against fixed sizes
 * and offsets. It also checks RecordLayout's mapping from block numbers and piece indices to
 * record offsets, DeviceDefaults' default records byte by byte, and RecordRanges' bounds for each
 * offset. Records are inspected as raw memory through bytesOf, so multi-byte fields read low byte
 * first: 0x1234 appears as "34 12". Each test builds or fetches the record it inspects, so the
 * slots do not depend on one another.
 */
#include "DeviceDefaults.h"
#include "RecordRanges.h"

#include <QtTest>
#include <cstring>

namespace {
template <typename Record> QByteArray bytesOf(const Record& record, int offset, int size)
{
    // Copies size bytes starting at offset from the record's memory; callers keep offset + size
    // within sizeof(Record).
    return QByteArray(reinterpret_cast<const char*>(&record) + offset, size);
}
} // namespace

class tst_records : public QObject
{
    Q_OBJECT
private slots:
    void fieldOffsets_data();
    void fieldOffsets();
    void systemBlocks_data();
    void systemBlocks();
    void groupNames();
    void pieceIsOffsetOverEight();

    void outputDefault();
    void inputDefault();
    void systemDefaultBlocks_data();
    void systemDefaultBlocks();

    void shownBounds_data();
    void shownBounds();
    void boundedToShownBounds();
};

void tst_records::fieldOffsets_data()
{
    // sizeof and offsetof are taken at compile time and compared row by row, so any padding or
    // reordering fails on the row that names the field. With 8-byte bands, the 31 output bands end
    // at 248 and the 7 input bands end at 56.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    QTest::newRow("EqBand size") << int(sizeof(EqBand)) << 8;
    QTest::newRow("EqBand.level") << int(offsetof(EqBand, level)) << 2;
    QTest::newRow("EqBand.bw") << int(offsetof(EqBand, bw)) << 4;
    QTest::newRow("EqBand.shfDb") << int(offsetof(EqBand, shfDb)) << 6;
    QTest::newRow("EqBand.type") << int(offsetof(EqBand, type)) << 7;

    QTest::newRow("output size") << int(sizeof(output)) << 296;
    QTest::newRow("output.polar") << int(offsetof(output, polar)) << 249;
    QTest::newRow("output.polarS") << int(offsetof(output, polarS)) << 254;
    QTest::newRow("output.hFilter") << int(offsetof(output, hFilter)) << 258;
    QTest::newRow("output.hLevel") << int(offsetof(output, hLevel)) << 259;
    QTest::newRow("output.lFilter") << int(offsetof(output, lFilter)) << 262;
    QTest::newRow("output.lLevel") << int(offsetof(output, lLevel)) << 263;
    QTest::newRow("output.reserved") << int(offsetof(output, reserved)) << 288;

    QTest::newRow("input size") << int(sizeof(input)) << 80;
    QTest::newRow("input.polar") << int(offsetof(input, polar)) << 57;
    QTest::newRow("input.mode") << int(offsetof(input, mode)) << 58;
    QTest::newRow("input.mute") << int(offsetof(input, mute)) << 59;
    QTest::newRow("input.hFilter") << int(offsetof(input, hFilter)) << 66;
    QTest::newRow("input.lLevel") << int(offsetof(input, lLevel)) << 71;

    QTest::newRow("System size") << int(sizeof(System)) << 152;
    QTest::newRow("System.RemoutTimer") << int(offsetof(System, RemoutTimer)) << 1;
    QTest::newRow("System.IsAPEn") << int(offsetof(System, IsAPEn)) << 4;
    QTest::newRow("System.MainvolMuteFlg") << int(offsetof(System, MainvolMuteFlg)) << 5;
    QTest::newRow("System.Ismixer") << int(offsetof(System, Ismixer)) << 7;
    QTest::newRow("System.reserved") << int(offsetof(System, reserved)) << 20;
    QTest::newRow("System.DynamicEQdb") << int(offsetof(System, DynamicEQdb)) << 30;
    QTest::newRow("System.USBVOL") << int(offsetof(System, USBVOL)) << 37;
    QTest::newRow("System.Brightness") << int(offsetof(System, Brightness)) << 38;
    QTest::newRow("System.Spectrum") << int(offsetof(System, Spectrum)) << 39;
    QTest::newRow("System.Shutdowndelay") << int(offsetof(System, Shutdowndelay)) << 41;
    QTest::newRow("System.Noise") << int(offsetof(System, Noise)) << 43;
    QTest::newRow("System.SEffect") << int(offsetof(System, SEffect)) << 47;
    QTest::newRow("System.attenuation") << int(offsetof(System, attenuation)) << 49;
    QTest::newRow("System.Bootsource") << int(offsetof(System, Bootsource)) << 50;
    QTest::newRow("System.Sourbit") << int(offsetof(System, Sourbit)) << 51;
}

void tst_records::fieldOffsets()
{
    QFETCH(int, offset);
    QFETCH(int, expected);
    QCOMPARE(offset, expected);
}

void tst_records::systemBlocks_data()
{
    // Blocks 144, 145, 146, 150 and 151 cover the consecutive ranges 0–8, 8–32, 32–40, 40–48 and
    // 48–56. Block numbers without a range give offset -1 and size 0.
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::newRow("144") << 144 << 0 << 8;
    QTest::newRow("145") << 145 << 8 << 24;
    QTest::newRow("146") << 146 << 32 << 8;
    QTest::newRow("150") << 150 << 40 << 8;
    QTest::newRow("151") << 151 << 48 << 8;
    QTest::newRow("147 is none") << 147 << -1 << 0;
    QTest::newRow("group names are no system block") << 134 << -1 << 0;
    QTest::newRow("player command is none") << 152 << -1 << 0;
}

void tst_records::systemBlocks()
{
    QFETCH(int, block);
    QFETCH(int, offset);
    QFETCH(int, size);
    QCOMPARE(RecordLayout::systemBlockOffset(block), offset);
    QCOMPARE(RecordLayout::systemBlockSize(block), size);
}

void tst_records::groupNames()
{
    // Group numbers start at 1. Group 3 at 88, and group 6 ending at sizeof(System) = 152, agree
    // with 16-byte names laid out from offset 56, matching the 96-byte "group names" row below.
    QCOMPARE(RecordLayout::groupNameOffset(1), int(offsetof(System, UserGropName)));
    QCOMPARE(RecordLayout::groupNameOffset(3), 88);
    // Group 6 fills the last 16 bytes of the record.
    QCOMPARE(RecordLayout::groupNameOffset(6) + RecordLayout::GroupNameSize, int(sizeof(System)));
    System s;
    std::memset(&s, 0, sizeof s);
    // Array index 5 is group 6. The 10 copied bytes include the string's terminating null.
    std::memcpy(s.UserGropName[5], "Group six", 10);
    QCOMPARE(bytesOf(s, RecordLayout::groupNameOffset(6), 10), QByteArray("Group six", 10));
}

void tst_records::pieceIsOffsetOverEight()
{
    output o;
    std::memset(&o, 0, sizeof o);
    for (int i = 0; i < 24; ++i)
        o.INVol[i] = uint8_t(i + 1);
    o.AllPassHz = 0x1234;
    // A piece index times BlockSize (8) is the piece's byte offset, so the INVol bytes written
    // above must appear at the mix piece.
    const int mix = RecordLayout::OutputMixPiece * RecordLayout::BlockSize;
    QCOMPARE(bytesOf(o, mix, 8).toHex(' '), QByteArray("01 02 03 04 05 06 07 08"));
    // AllPassHz sits 6 bytes into its piece; the two bytes read low byte first.
    QCOMPARE(bytesOf(o, RecordLayout::OutputAllPassPiece * 8 + 6, 2).toHex(), QByteArray("3412"));
    // 296 / 8 and 80 / 8: whole records split into 37 and 10 pieces with nothing left over.
    QCOMPARE(RecordLayout::OutputPieces * RecordLayout::BlockSize, int(sizeof(output)));
    QCOMPARE(RecordLayout::InputPieces * RecordLayout::BlockSize, int(sizeof(input)));
    QCOMPARE(RecordLayout::InputNamePiece * 8, int(offsetof(input, name)));
    QCOMPARE(RecordLayout::InputCrossoverPiece * 8, int(offsetof(input, hFreq)));
    QCOMPARE(RecordLayout::OutputCrossoverPiece * 8, int(offsetof(output, hFreq)));
    QCOMPARE(RecordLayout::OutputLevelPiece * 8, int(offsetof(output, mute)));
}

void tst_records::outputDefault()
{
    const output o = DeviceDefaults::outputRecord();
    const uint16_t freqs[31] = {20,   25,   32,   40,   50,   63,    80,    100,   125,  160,  200,
                                250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                                3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    // Every band takes its frequency from the table, and every band carries the same six bytes
    // after the frequency.
    for (int i = 0; i < 31; ++i) {
        QCOMPARE(o.EQ[i].freq, freqs[i]);
        QCOMPARE(bytesOf(o.EQ[i], 2, 6).toHex(' '), QByteArray("58 02 0e 00 00 00"));
    }
    // The bytes from 248 to 256 are the first ones after the 31 bands (31 × 8).
    QCOMPARE(bytesOf(o, 248, 8).toHex(' '), QByteArray("01 00 58 02 00 00 00 00"));
    // High-pass 80 Hz, filter 2, slope 3; low-pass 20000 Hz, filter 2, slope 8 (off).
    QCOMPARE(bytesOf(o, 256, 8).toHex(' '), QByteArray("50 00 02 03 20 4e 02 08"));
    QCOMPARE(bytesOf(o, 264, 24).toHex(' '),
             QByteArray("64 00 00 00 00 00 00 00 00 00 00 00 64 00 64 00 64 00 64 00 64 00 64 00"));
    QCOMPARE(bytesOf(o, 288, 8).toHex(' '), QByteArray("00 00 00 00 0e 00 14 00"));
}

void tst_records::inputDefault()
{
    const input in = DeviceDefaults::inputRecord();
    const uint16_t freqs[7] = {60, 150, 400, 1000, 3000, 6500, 15000};
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(in.EQ[i].freq, freqs[i]);
        QCOMPARE(bytesOf(in.EQ[i], 2, 6).toHex(' '), QByteArray("58 02 0e 00 00 00"));
    }
    QCOMPARE(bytesOf(in, 56, 8).toHex(' '), QByteArray("00 00 01 01 00 00 00 00"));
    QCOMPARE(bytesOf(in, 64, 8).toHex(' '), QByteArray("14 00 00 00 20 4e 00 00"));
    QCOMPARE(bytesOf(in, 72, 8).toHex(' '), QByteArray("20 20 20 20 20 20 20 00"));
}

void tst_records::systemDefaultBlocks_data()
{
    // Offsets match the block ranges checked in systemBlocks. The last row's 96 zero bytes run
    // from 56 to the end of the 152-byte record.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("144") << 0 << QByteArray("02 00 84 00 01 01 00 00");
    QTest::newRow("145") << 8
                         << QByteArray("04 0a 03 09 0f 12 15 00 00 00 16 17 5d 02 00 00 "
                                       "01 00 04 00 00 00 00 00");
    QTest::newRow("146") << 32 << QByteArray("64 64 64 64 64 64 64 00");
    QTest::newRow("150") << 40 << QByteArray("00 00 00 00 00 1e 01 00");
    QTest::newRow("151") << 48 << QByteArray("01 00 04 7f 00 00 00 00");
    QTest::newRow("group names") << 56 << QByteArray(96, '\0').toHex(' ');
}

void tst_records::systemDefaultBlocks()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    const System s = DeviceDefaults::systemRecord();
    // The expected string is parsed and hexed again, so both sides of the comparison share the
    // same spacing.
    const QByteArray expected = QByteArray::fromHex(bytes);
    QCOMPARE(bytesOf(s, offset, expected.size()).toHex(' '), expected.toHex(' '));
    // One element of outSpktype is checked against the default on every row.
    QCOMPARE(int(s.outSpktype[11]), 23);
}

// The range each control takes for its field: the shown range, narrower than the file's for a
// field shown in fewer values; a band field at its place in any band; nothing where no field
// starts.
void tst_records::shownBounds_data()
{
    // A min and max of 0 mark an offset where no field starts, such as the second byte of gain or
    // the first byte past the record. Band rows use band × 8 plus the place within the band, so
    // band 30's level is at 242 and input band 6's Q code is at 52.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("output gain") << int(OutputData) << int(offsetof(output, gain)) << 0 << 600;
    QTest::newRow("output delay") << int(OutputData) << int(offsetof(output, delay)) << 0 << 960;
    QTest::newRow("low-pass corner, floor not applied")
        << int(OutputData) << int(offsetof(output, lFreq)) << 20 << 20000;
    QTest::newRow("last mix level")
        << int(OutputData) << int(offsetof(output, INVol) + 23) << 0 << 100;
    QTest::newRow("band 30 level") << int(OutputData) << int(30 * sizeof(EqBand) + 2) << 400 << 800;
    QTest::newRow("input band 6 Q code")
        << int(InputData) << int(6 * sizeof(EqBand) + 4) << 4 << 295;
    QTest::newRow("input delay") << int(InputData) << int(offsetof(input, delay)) << 0 << 480;
    QTest::newRow("input sensitivity") << int(InputData) << int(offsetof(input, valume)) << 0 << 5;
    QTest::newRow("main volume") << int(SystemData) << int(offsetof(System, main_vol)) << 0 << 132;
    QTest::newRow("noise gate, a byte shown to 9")
        << int(SystemData) << int(offsetof(System, Noise)) << 0 << 9;
    QTest::newRow("shutdown delay, carried whole")
        << int(SystemData) << int(offsetof(System, Shutdowndelay)) << 0 << 255;
    QTest::newRow("inside the gain")
        << int(OutputData) << int(offsetof(output, gain) + 1) << 0 << 0;
    QTest::newRow("beyond the record") << int(InputData) << int(sizeof(input)) << 0 << 0;
}

void tst_records::shownBounds()
{
    QFETCH(int, kind);
    QFETCH(int, offset);
    QFETCH(int, min);
    QFETCH(int, max);
    // The int column is cast back to DataType, since the data rows store kinds as ints.
    const RecordRanges::Bounds bounds = RecordRanges::shownBounds(DataType(kind), size_t(offset));
    QCOMPARE(bounds.min, min);
    QCOMPARE(bounds.max, max);
}

// A band's fields by their place in the band.
void tst_records::boundedToShownBounds()
{
    // bounded clamps a value into [min, max]: 0 becomes 20 and 30000 becomes 20000 for the
    // frequency; -1 becomes 400, 650 stays 650, and 65535 becomes 800 for the level.
    const RecordRanges::Bounds freq = RecordRanges::shownBandBounds(offsetof(EqBand, freq));
    QCOMPARE(freq.bounded(0), 20);
    QCOMPARE(freq.bounded(30000), 20000);
    const RecordRanges::Bounds level = RecordRanges::shownBandBounds(offsetof(EqBand, level));
    QCOMPARE(level.bounded(-1), 400);
    QCOMPARE(level.bounded(650), 650);
    QCOMPARE(level.bounded(65535), 800);
    // Offset 8 is past the band, so the bounds are 0 to 0 and every value maps to 0.
    const RecordRanges::Bounds none = RecordRanges::shownBandBounds(sizeof(EqBand));
    QCOMPARE(none.bounded(5), 0);
}

// Runs without an application object, which these pure layout and value checks do not need.
QTEST_APPLESS_MAIN(tst_records)
#include "tst_records.moc"

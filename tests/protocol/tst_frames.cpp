/*
 * Checks two things: that FrameBuilder encodes frames to exact byte strings, and how
 * FrameReassembler reacts to 64-byte reports. The helpers turn plain ints into frames, split a
 * frame into padded reports, feed a list of reports and collect the results, and read back the
 * stored payload. They detect the idle state by reading m_expectedLength and m_rxBuffer directly.
 * Each test builds its own reassembler. Several tests first store an earlier frame and then check
 * that a rejected frame leaves that payload readable and the reassembler idle, so the next frame
 * starts cleanly.
 */
#include "FrameBuilder.h"
#include "FrameReassembler.h"

#include <QtTest>

using Result = FrameReassembler::Result;
// Needed so Result can serve as a QTest data column in frameKinds_data and be read back with
// QFETCH.
Q_DECLARE_METATYPE(FrameReassembler::Result)

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Byte i is (seed + 13*i) mod 256; seed 7 gives 7, 20, 33, and so on. Since 13 is odd, any 256
// consecutive bytes are all different, so a payload copied from a wrong offset never compares
// equal by chance.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((seed + 13 * i) % 256);
    return bytes;
}

// Casts the ints to the protocol types so that test rows can pass raw values such as 0x99 that no
// named constant covers; the payload size is narrowed to uint16_t.
QByteArray frame(int type, int user, int dataType, int channel, int piece,
                 const QByteArray& payload)
{
    return FrameBuilder::build(
        FrameType(type), UserId(user), DataType(dataType), ChannelId(channel), DataID(piece),
        reinterpret_cast<const uint8_t*>(payload.constData()), uint16_t(payload.size()));
}

// A frame as the device sends it: 64-byte reports, the last one padded with `fill`.
QList<QByteArray> reports(const QByteArray& bytes, char fill = '\0')
{
    QList<QByteArray> list;
    // A 312-byte frame gives reports starting at 0, 64, 128, 192 and 256; the last one holds 56
    // bytes and gets 8 fill bytes.
    for (int at = 0; at < bytes.size(); at += Frame::ReportSize) {
        QByteArray r = bytes.mid(at, Frame::ReportSize);
        list << r + QByteArray(Frame::ReportSize - r.size(), fill);
    }
    return list;
}

QList<Result> feed(FrameReassembler& r, const QList<QByteArray>& list)
{
    // One result per report, in feeding order, so a whole sequence can be compared in a single
    // QCOMPARE.
    QList<Result> results;
    for (const QByteArray& report : list)
        results << r.addReport(report);
    return results;
}

QByteArray storedPayload(const FrameReassembler& r, int size)
{
    // Reads size bytes from payload() whatever the last frame's length was; callers pass the
    // length they know was stored.
    return QByteArray(reinterpret_cast<const char*>(r.payload()), size);
}

bool idle(const FrameReassembler& r)
{
    // Idle means no frame length has been announced and nothing is buffered, so the next report
    // must begin with a header.
    return r.m_expectedLength == 0 && r.m_rxBuffer.isEmpty();
}
} // namespace

class tst_frames : public QObject
{
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void buildWithoutDataIsEmpty();

    void longReplyOverFiveReports();
    void restOfReportIgnored();
    void checkFailureDiscardsLongReply();
    void headerlessReportDropped_data();
    void headerlessReportDropped();
    void oversizeFrameRejected_data();
    void oversizeFrameRejected();
    void largestPayloadAccepted();
    void shortReportDropped_data();
    void shortReportDropped();
    void frameKinds_data();
    void frameKinds();
    void resetDiscardsPartialFrame();
    void emptyFrameOverTwoReports();
};

void tst_frames::build_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("identification read")
        << frame(ReadRequest, 0, SystemData, VersionBlock, 0, {})
        << QByteArray("a2 a2 a2 a3 b4 01 00 04 88 00 00 00 00 00 39 aa");
    QTest::newRow("factory reset") << frame(WriteRequest, 0, SystemData, FactoryResetBlock,
                                            FactoryResetCommand, QByteArray(8, '\0'))
                                   << QByteArray("a2 a2 a2 a3 b3 01 00 04 89 77 00 00 08 00 "
                                                 "00 00 00 00 00 00 00 00 40 aa");
    QTest::newRow("status read asking for file 57")
        << frame(ReadRequest, 0, SystemData, LightDataBlock, 0, hex("a4 39 00"))
        << QByteArray("a2 a2 a2 a3 b4 01 00 04 03 00 00 00 03 00 a4 39 00 2c aa");
    QTest::newRow("mix piece 33 of output 5")
        << frame(WriteRequest, 0, OutputData, 5, 33, hex("01 02 03 04 05 06 07 08"))
        << QByteArray("a2 a2 a2 a3 b3 01 00 03 05 21 00 00 08 00 "
                      "01 02 03 04 05 06 07 08 95 aa");
    QTest::newRow("name of group 3")
        << frame(WriteRequest, 3, SystemData, UserGroupNameBlock, 0,
                 QByteArray("Rock", 4) + QByteArray(12, '\0'))
        << QByteArray("a2 a2 a2 a3 b3 01 03 04 86 00 00 00 10 00 52 6f 63 6b "
                      "00 00 00 00 00 00 00 00 00 00 00 00 16 aa");
    QTest::newRow("whole output read of group 2")
        << frame(ReadRequest, 2, OutputData, 11, WholeRecord, {})
        << QByteArray("a2 a2 a2 a3 b4 01 02 03 0b ab 00 00 00 00 14 aa");
}

void tst_frames::build()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    // Compares hex text so that a mismatch prints readable bytes; the expected strings must
    // therefore be lowercase with single spaces.
    QCOMPARE(built.toHex(' '), expected);
}

void tst_frames::buildWithoutDataIsEmpty()
{
    // A null data pointer with a non-zero length yields an empty array instead of a frame.
    QVERIFY(FrameBuilder::build(WriteRequest, LiveSettings, SystemData, SystemData1Block, DataID(0),
                                nullptr, 8)
                .isEmpty());
    // A 48-byte payload fills exactly one 64-byte report, which puts the frame overhead at 16
    // bytes.
    QCOMPARE(frame(WriteRequest, 0, SystemData, DspUpdateDataBlock, 0, pattern(48, 1)).size(), 64);
}

void tst_frames::longReplyOverFiveReports()
{
    FrameReassembler r;
    const QByteArray record = pattern(296, 7);
    const QByteArray reply = frame(DataResponse, 0, OutputData, 4, WholeRecord, record);
    // 296 + 16 = 312 bytes, and 312 / 64 rounded up is 5 reports; only the fifth completes the
    // frame.
    QCOMPARE(reply.size(), 312);
    const QList<QByteArray> list = reports(reply);
    QCOMPARE(list.size(), 5);
    QCOMPARE(feed(r, list), (QList<Result>{Result::Pending, Result::Pending, Result::Pending,
                                           Result::Pending, Result::Data}));
    QCOMPARE(storedPayload(r, 296), record);
    QCOMPARE(int(r.lastHeader().frameType), int(DataResponse));
    QCOMPARE(int(r.lastHeader().dataType), int(OutputData));
    QCOMPARE(int(r.lastHeader().channelId), 4);
    QCOMPARE(int(r.lastHeader().dataId), int(WholeRecord));
    QCOMPARE(int(r.lastHeader().length), 296);
    QVERIFY(idle(r));
}

void tst_frames::restOfReportIgnored()
{
    FrameReassembler r;
    // An acknowledge, and after it bytes that look like the start of another frame.
    const QByteArray ack = hex("a2 a2 a2 a3 64 01 00 04 90 00 00 00 00 00 f1 aa");
    const QByteArray tail = hex("a2 a2 a2 a3 66 01 00 04 90 00 00 00 08 00") + pattern(34, 3);
    // The 16-byte acknowledge is taken from the front of the report. The rest of the report is
    // discarded even though it starts like a header, so the next report is a fresh start and,
    // having no header, is dropped.
    QCOMPARE(r.addReport(ack + tail), Result::Correct);
    QVERIFY(idle(r));
    QCOMPARE(r.addReport(pattern(64, 9)), Result::Dropped);
}

void tst_frames::checkFailureDiscardsLongReply()
{
    FrameReassembler r;
    const QByteArray earlier = hex("11 22 33 44 55 66 77 88");
    // Stores an earlier payload so the test can later check that the failed frame does not
    // overwrite it.
    QCOMPARE(r.addReport(reports(frame(DataResponse, 0, SystemData, 0x90, 0, earlier)).first()),
             Result::Data);

    QByteArray reply = frame(DataResponse, 0, OutputData, 2, WholeRecord, pattern(296, 1));
    // Flips one bit of byte 150, which lies in the third report. The error surfaces only when the
    // last report completes the frame.
    reply[150] = char(reply.at(150) ^ 0x01);
    QList<QByteArray> list = reports(reply);
    QCOMPARE(feed(r, list), (QList<Result>{Result::Pending, Result::Pending, Result::Pending,
                                           Result::Pending, Result::CheckFailed}));
    QVERIFY(idle(r));
    QCOMPARE(storedPayload(r, 8), earlier);

    // Everything collected is gone: a continuation report is no header and is dropped.
    QCOMPARE(r.addReport(list.at(1)), Result::Dropped);
    QVERIFY(idle(r));
    // After the failure, a well-formed frame is accepted as usual.
    QCOMPARE(r.addReport(reports(frame(CorrectResponse, 0, OutputData, 2, 0, {})).first()),
             Result::Correct);
}

void tst_frames::headerlessReportDropped_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("zeros") << QByteArray(64, '\0');
    // The header is recognised only when it starts a report: a single wrong byte, or a correct
    // header shifted by one byte, counts as no header.
    QTest::newRow("last header byte wrong")
        << hex("a2 a2 a2 a4 64 01 00 04 90 00 00 00 00 00 f1 aa") + QByteArray(48, '\0');
    QTest::newRow("header one byte late")
        << hex("00 a2 a2 a2 a3 64 01 00 04 90 00 00 00 00 00 f1 aa") + QByteArray(47, '\0');
}

void tst_frames::headerlessReportDropped()
{
    QFETCH(QByteArray, report);
    FrameReassembler r;
    QCOMPARE(r.addReport(report), Result::Dropped);
    QVERIFY(idle(r));
}

void tst_frames::oversizeFrameRejected_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("1025") << 1025;
    QTest::newRow("65535") << 65535;
}

void tst_frames::oversizeFrameRejected()
{
    QFETCH(int, length);
    FrameReassembler r;
    const QByteArray earlier = pattern(24, 5);
    QCOMPARE(r.addReport(reports(frame(DataResponse, 0, SystemData, 0x91, 0, earlier)).first()),
             Result::Data);

    QByteArray head = hex("a2 a2 a2 a3 66 01 00 03 00 ab 00 00") + pattern(50, 2);
    // Bytes 12 and 13 hold the payload length, low byte first; for example, 1025 is written as 01
    // 04.
    head[12] = char(length & 0xFF);
    head[13] = char(length >> 8);
    // The frame is rejected as soon as its header announces the length, before any further reports
    // are collected.
    QCOMPARE(r.addReport(head), Result::Oversize);
    QVERIFY(idle(r));
    // The rest of the announced frame is not collected.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(r.addReport(pattern(64, i)), Result::Dropped);
    QVERIFY(idle(r));
    QCOMPARE(storedPayload(r, 24), earlier);
}

void tst_frames::largestPayloadAccepted()
{
    FrameReassembler r;
    const QByteArray payload = pattern(Frame::MaxPayload, 4);
    const QList<QByteArray> list = reports(frame(DataResponse, 0, SystemData, 0x03, 0, payload));
    // MaxPayload plus 16 bytes of overhead spans 17 reports, so a frame at the boundary length is
    // still accepted.
    QCOMPARE(list.size(), 17);
    const QList<Result> results = feed(r, list);
    QCOMPARE(results.count(Result::Pending), 16);
    QCOMPARE(results.last(), Result::Data);
    QCOMPARE(storedPayload(r, Frame::MaxPayload), payload);
}

void tst_frames::shortReportDropped_data()
{
    QTest::addColumn<QByteArray>("report");
    // Shorter than the 14 bytes that emptyFrameOverTwoReports shows are enough to start a frame.
    QTest::newRow("13 bytes") << hex("a2 a2 a2 a3 64 01 00 04 90 00 00 00 00");
    QTest::newRow("header only") << hex("a2 a2 a2 a3");
    QTest::newRow("empty") << QByteArray();
}

void tst_frames::shortReportDropped()
{
    QFETCH(QByteArray, report);
    FrameReassembler r;
    QCOMPARE(r.addReport(report), Result::Dropped);
    QVERIFY(idle(r));
    // A dropped short report leaves nothing behind that would spoil the next frame.
    QCOMPARE(r.addReport(reports(frame(CorrectResponse, 0, SystemData, 0x90, 0, {})).first()),
             Result::Correct);
}

void tst_frames::frameKinds_data()
{
    QTest::addColumn<int>("frameType");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<Result>("result");
    QTest::addColumn<bool>("stored");
    // Only DataResponse frames with a known data type return Data and store their payload. Error
    // and acknowledge frames return their own results, and everything else is Ignored.
    QTest::newRow("error") << int(ErrorResponse) << int(SystemData) << Result::Error << false;
    QTest::newRow("acknowledge") << int(CorrectResponse) << int(OutputData) << Result::Correct
                                 << false;
    QTest::newRow("system data") << int(DataResponse) << int(SystemData) << Result::Data << true;
    QTest::newRow("output data") << int(DataResponse) << int(OutputData) << Result::Data << true;
    QTest::newRow("input data") << int(DataResponse) << int(InputData) << Result::Data << true;
    QTest::newRow("data of unknown type") << int(DataResponse) << 5 << Result::Ignored << false;
    QTest::newRow("unknown frame type") << 0x99 << int(SystemData) << Result::Ignored << false;
    QTest::newRow("a request") << int(WriteRequest) << int(SystemData) << Result::Ignored << false;
}

void tst_frames::frameKinds()
{
    QFETCH(int, frameType);
    QFETCH(int, dataType);
    QFETCH(Result, result);
    QFETCH(bool, stored);
    FrameReassembler r;
    const QByteArray payload = hex("01 02 03 04 05 06 07 08");
    const QByteArray bytes = frame(frameType, 3, dataType, 0x86, 0, payload);
    QCOMPARE(r.addReport(reports(bytes).first()), result);
    QVERIFY(idle(r));
    // With a fresh reassembler, the 8 payload bytes match only when the frame was stored.
    QCOMPARE(storedPayload(r, 8) == payload, stored);
    // lastHeader is updated for every kind of frame, including ignored and error frames.
    QCOMPARE(int(r.lastHeader().frameType), frameType);
    QCOMPARE(int(r.lastHeader().userId), 3);
    QCOMPARE(int(r.lastHeader().dataType), dataType);
}

void tst_frames::resetDiscardsPartialFrame()
{
    FrameReassembler r;
    const QList<QByteArray> list =
        reports(frame(DataResponse, 0, InputData, 1, WholeRecord, pattern(80, 2)));
    QCOMPARE(r.addReport(list.first()), Result::Pending);
    r.reset();
    QVERIFY(idle(r));
    QCOMPARE(r.addReport(list.last()), Result::Dropped);
}

void tst_frames::emptyFrameOverTwoReports()
{
    FrameReassembler r;
    const QByteArray ack = frame(CorrectResponse, 0, SystemData, 0x90, 0, {});
    // The first 14 bytes include the zero length at bytes 12 and 13, so the frame stays Pending
    // until the last two bytes of the 16-byte acknowledge arrive.
    QCOMPARE(r.addReport(ack.left(14)), Result::Pending);
    QCOMPARE(r.addReport(ack.mid(14)), Result::Correct);
    QVERIFY(idle(r));
}

// Runs the slots without creating an application object; none of the tests needs an event loop.
QTEST_APPLESS_MAIN(tst_frames)
#include "tst_frames.moc"

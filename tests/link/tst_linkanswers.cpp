/*
 * Tests LinkAnswers, which gathers the device's 64-byte reports into frames and sorts each into a
 * refusal, an acknowledge, a data answer or a frame to ignore, and FrameHeader::answers, which
 * decides whether an answer belongs to the request in flight. FakeModel stands where the model and
 * its sending thread would be: feed passes a report to addReport, hands the result to respond, and
 * what respond reports is seen through the two signals and the take callback. The link number
 * given with each report and reset both decide when a half-gathered frame is thrown away.
 */
#include "FrameBuilder.h"
#include "LinkAnswers.h"

#include <QtTest>

namespace {
// Every test frame has the live user, system data, block SystemData1Block and piece 0; only the
// frame type and payload change, so rows differ in kind and size alone.
QByteArray frame(FrameType type, const QByteArray& payload)
{
    return FrameBuilder::build(type, LiveSettings, SystemData, SystemData1Block, DataID(0),
                               reinterpret_cast<const uint8_t*>(payload.constData()),
                               uint16_t(payload.size()));
}

// A frame as the device sends it: 64-byte reports, the last one padded with zeros.
QList<QByteArray> reports(const QByteArray& bytes)
{
    QList<QByteArray> list;
    for (int at = 0; at < bytes.size(); at += Frame::ReportSize) {
        const QByteArray r = bytes.mid(at, Frame::ReportSize);
        list << r + QByteArray(Frame::ReportSize - r.size(), '\0');
    }
    return list;
}

// Byte i is 7i + 1 cut to a char, so 1, 8, 15 onward, wrapping past 255; the nonzero start makes a
// lost or shifted byte show.
QByteArray payload(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(7 * i + 1);
    return bytes;
}
} // namespace

// Stands for a model and its sending thread, which takes every answer: the response
// signals, and what the model took before a correct one.
class FakeModel : public QObject
{
    Q_OBJECT
public:
    explicit FakeModel(LinkAnswers::Answers answers) : m_answers(answers) {}

    // The take callback records the answer's payload together with how many correct responses had
    // been raised by then, which responses uses to show the payload is taken before the
    // acknowledge is signalled.
    void feed(const QByteArray& report, int link)
    {
        m_answers.respond(this, this, m_answers.addReport(report, link),
                          [this](LinkAnswers::Answer& answer, const Message&) {
                              taken << answer.payload;
                              takenBeforeCorrect << corrects;
                          });
    }

    // Always accepts; the take callback runs, with an empty message, only for answers that are not
    // refusals, so a refusal never adds to taken.
    bool takeAnswer(const FrameHeader&, bool refused,
                    const MessageSendingThread::Take& take = nullptr)
    {
        if (take && !refused)
            take(Message());
        return true;
    }
    void takeCorruptAnswer() {}

    LinkAnswers m_answers;
    // Frame types of sig_ErrorResponse, filled by the connections the tests make; a frame with a
    // wrong check byte shows as 0.
    QList<int> errors;
    int corrects = 0;
    QList<QByteArray> taken;
    QList<int> takenBeforeCorrect; // correct responses raised when an answer was taken

signals:
    void sig_ErrorResponse(FrameType frameType);
    void sig_CorrectResponse();
};

class TestLinkAnswers : public QObject
{
    Q_OBJECT

private slots:
    void responses_data();
    void responses();
    void newLinkStartsAfresh();
    void resetDropsPartialFrame();
    void answersFrameInFlight_data();
    void answersFrameInFlight();
};

void TestLinkAnswers::responses_data()
{
    // Flips bits of the byte before the last, the check byte, leaving the frame's length
    // unchanged.
    QByteArray badCheck = frame(CorrectResponse, {});
    badCheck[badCheck.size() - 2] = char(badCheck.at(badCheck.size() - 2) ^ 0x5A);

    QTest::addColumn<int>("answers");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("errors");
    QTest::addColumn<int>("corrects");
    QTest::addColumn<QList<QByteArray>>("taken");
    const QList<int> none;
    const QList<QByteArray> nothing;
    // Both answer modes get the same rows and differ only in the data answer, which in
    // AcknowledgesOnly raises no correct response and is not taken. A request frame coming from
    // the device is ignored in both modes, and an acknowledge is taken with an empty payload.
    for (const auto answers : {LinkAnswers::DataAndAcknowledges, LinkAnswers::AcknowledgesOnly}) {
        const bool data = answers == LinkAnswers::DataAndAcknowledges;
        const char* mode = data ? "data and acknowledges" : "acknowledges only";
        QTest::addRow("%s: wrong check byte", mode)
            << int(answers) << badCheck << QList<int>{0} << 0 << nothing;
        QTest::addRow("%s: refusal", mode) << int(answers) << frame(ErrorResponse, {})
                                           << QList<int>{ErrorResponse} << 0 << nothing;
        QTest::addRow("%s: acknowledge", mode) << int(answers) << frame(CorrectResponse, {}) << none
                                               << 1 << QList<QByteArray>{QByteArray()};
        QTest::addRow("%s: data over two reports", mode)
            << int(answers) << frame(DataResponse, payload(100)) << none << (data ? 1 : 0)
            << (data ? QList<QByteArray>{payload(100)} : nothing);
        QTest::addRow("%s: request frame", mode)
            << int(answers) << frame(WriteRequest, payload(8)) << none << 0 << nothing;
    }
}

// Each report goes in on link 1, so the link never changes in the middle of a frame here.
void TestLinkAnswers::responses()
{
    QFETCH(int, answers);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, errors);
    QFETCH(int, corrects);
    QFETCH(QList<QByteArray>, taken);
    FakeModel model{LinkAnswers::Answers(answers)};
    connect(&model, &FakeModel::sig_ErrorResponse, &model,
            [&model](FrameType type) { model.errors << int(type); });
    connect(&model, &FakeModel::sig_CorrectResponse, &model, [&model] { ++model.corrects; });
    for (const QByteArray& report : reports(bytes))
        model.feed(report, 1);
    QCOMPARE(model.errors, errors);
    QCOMPARE(model.corrects, corrects);
    QCOMPARE(model.taken, taken);
    // The answer is taken before the sending thread hears of it.
    for (int before : model.takenBeforeCorrect)
        QCOMPARE(before, 0);
}

// Half a frame of a lost opening is not completed by the reports of the next one.
void TestLinkAnswers::newLinkStartsAfresh()
{
    FakeModel model{LinkAnswers::DataAndAcknowledges};
    connect(&model, &FakeModel::sig_CorrectResponse, &model, [&model] { ++model.corrects; });
    const QList<QByteArray> old = reports(frame(DataResponse, payload(100)));
    model.feed(old.at(0), 1);
    // The second half comes in on link 2, so the gathered first half is dropped and this report
    // does not complete it; the acknowledge on link 2 then arrives whole, and only its empty
    // payload is taken.
    model.feed(old.at(1), 2);
    QCOMPARE(model.corrects, 0);
    model.feed(reports(frame(CorrectResponse, {})).at(0), 2);
    QCOMPARE(model.corrects, 1);
    QCOMPARE(model.taken, QList<QByteArray>{QByteArray()});
}

void TestLinkAnswers::resetDropsPartialFrame()
{
    FakeModel model{LinkAnswers::DataAndAcknowledges};
    connect(&model, &FakeModel::sig_CorrectResponse, &model, [&model] { ++model.corrects; });
    const QList<QByteArray> list = reports(frame(DataResponse, payload(100)));
    model.feed(list.at(0), 1);
    // reset drops the first half, and the second half alone makes no frame; feeding the whole
    // frame afterwards yields exactly one payload, so neither half lingers into the next frame.
    model.m_answers.reset();
    model.feed(list.at(1), 1);
    QCOMPARE(model.corrects, 0);
    for (const QByteArray& report : list)
        model.feed(report, 1);
    QCOMPARE(model.taken, QList<QByteArray>{payload(100)});
}

namespace {
// Builds a frame with no payload and parses its header back; the ints are cast to the enum types
// so rows can give answer fields as raw numbers, as a device would send them.
FrameHeader header(int type, int user, int dataType, int channel, int piece)
{
    const QByteArray bytes = FrameBuilder::build(FrameType(type), UserId(user), DataType(dataType),
                                                 ChannelId(channel), DataID(piece), nullptr, 0);
    return FrameHeader::of(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
}
} // namespace

// Which answers answer the frame in flight, field by field.
void TestLinkAnswers::answersFrameInFlight_data()
{
    QTest::addColumn<FrameHeader>("request");
    QTest::addColumn<FrameHeader>("answer");
    QTest::addColumn<bool>("answers");
    // Read across the rows: an acknowledge answers a write when it echoes the header, is empty or
    // has piece 0, but never answers a read; a refusal answers when empty or with piece 0. A
    // record answer may carry piece 0 and, for a group read, user 0, while a group-name read needs
    // its own user. A different channel, data type or user fails throughout.
    const FrameHeader band = header(WriteRequest, 0, OutputData, 3, 7);
    const FrameHeader groupRead = header(ReadRequest, 4, OutputData, 9, WholeRecord);
    const FrameHeader liveRead = header(ReadRequest, 0, OutputData, 9, WholeRecord);
    const FrameHeader nameRead = header(ReadRequest, 5, SystemData, UserGroupNameBlock, 0);
    const FrameHeader nameWrite = header(WriteRequest, 5, SystemData, UserGroupNameBlock, 0);
    const FrameHeader reset = header(WriteRequest, 0, SystemData, FactoryResetBlock, 0x77);
    const int ack = CorrectResponse, refusal = ErrorResponse, data = DataResponse;
    QTest::newRow("acknowledge echoing the write") << band << header(ack, 0, 3, 3, 7) << true;
    QTest::newRow("acknowledge, empty") << band << header(ack, 0, 0, 0, 0) << true;
    QTest::newRow("acknowledge, piece 0") << reset << header(ack, 0, 4, 0x89, 0) << true;
    QTest::newRow("acknowledge, other channel") << band << header(ack, 0, 3, 4, 7) << false;
    QTest::newRow("acknowledge, other data type") << band << header(ack, 0, 2, 3, 7) << false;
    QTest::newRow("acknowledge, other user") << band << header(ack, 2, 3, 3, 7) << false;
    QTest::newRow("acknowledge of a group name, user 0")
        << nameWrite << header(ack, 0, 4, 0x86, 0) << true;
    QTest::newRow("acknowledge for a read, echoing")
        << liveRead << header(ack, 0, 3, 9, 0xAB) << false;
    QTest::newRow("acknowledge for a read, empty") << liveRead << header(ack, 0, 0, 0, 0) << false;
    QTest::newRow("refusal, empty, of a read") << liveRead << header(refusal, 0, 0, 0, 0) << true;
    QTest::newRow("refusal, piece 0") << band << header(refusal, 0, 3, 3, 0) << true;
    QTest::newRow("refusal, other block") << reset << header(refusal, 0, 4, 0x90, 0x77) << false;
    QTest::newRow("record, echoing") << groupRead << header(data, 4, 3, 9, 0xAB) << true;
    QTest::newRow("record, piece 0") << groupRead << header(data, 4, 3, 9, 0) << true;
    QTest::newRow("record of a group, user 0") << groupRead << header(data, 0, 3, 9, 0) << true;
    QTest::newRow("record of a group, read live")
        << liveRead << header(data, 4, 3, 9, 0xAB) << false;
    QTest::newRow("record, other channel") << liveRead << header(data, 0, 3, 8, 0xAB) << false;
    QTest::newRow("record, other data type") << liveRead << header(data, 0, 2, 9, 0xAB) << false;
    QTest::newRow("record, no data type") << liveRead << header(data, 0, 0, 0, 0) << false;
    QTest::newRow("group name, its user") << nameRead << header(data, 5, 4, 0x86, 0) << true;
    QTest::newRow("group name, user 0") << nameRead << header(data, 0, 4, 0x86, 0) << false;
    QTest::newRow("group name, other user") << nameRead << header(data, 6, 4, 0x86, 0) << false;
    QTest::newRow("data answer to a write, echoing") << band << header(data, 0, 3, 3, 7) << true;
    QTest::newRow("data answer to a write, piece 0") << band << header(data, 0, 3, 3, 0) << true;
    QTest::newRow("data answer to a write, other channel")
        << band << header(data, 0, 3, 4, 7) << false;
    QTest::newRow("data answer to a group name write, its user")
        << nameWrite << header(data, 5, 4, 0x86, 0) << true;
}

void TestLinkAnswers::answersFrameInFlight()
{
    QFETCH(FrameHeader, request);
    QFETCH(FrameHeader, answer);
    QFETCH(bool, answers);
    QCOMPARE(answer.answers(request), answers);
}

QTEST_MAIN(TestLinkAnswers)
#include "tst_linkanswers.moc"

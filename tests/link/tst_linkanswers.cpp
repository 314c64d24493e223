#include "FrameBuilder.h"
#include "LinkAnswers.h"

#include <QtTest>

namespace {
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

    void feed(const QByteArray& report, int link)
    {
        m_answers.respond(this, this, m_answers.addReport(report, link),
                          [this](LinkAnswers::Answer& answer, const Message&) {
                              taken << answer.payload;
                              takenBeforeCorrect << corrects;
                          });
    }

    bool takeAnswer(const FrameHeader&, bool refused,
                    const MessageSendingThread::Take& take = nullptr)
    {
        if (take && !refused)
            take(Message());
        return true;
    }
    void takeCorruptAnswer() {}

    LinkAnswers m_answers;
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
};

void TestLinkAnswers::responses_data()
{
    QByteArray badCheck = frame(CorrectResponse, {});
    badCheck[badCheck.size() - 2] = char(badCheck.at(badCheck.size() - 2) ^ 0x5A);

    QTest::addColumn<int>("answers");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("errors");
    QTest::addColumn<int>("corrects");
    QTest::addColumn<QList<QByteArray>>("taken");
    const QList<int> none;
    const QList<QByteArray> nothing;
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
    model.m_answers.reset();
    model.feed(list.at(1), 1);
    QCOMPARE(model.corrects, 0);
    for (const QByteArray& report : list)
        model.feed(report, 1);
    QCOMPARE(model.taken, QList<QByteArray>{payload(100)});
}

QTEST_MAIN(TestLinkAnswers)
#include "tst_linkanswers.moc"

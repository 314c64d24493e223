// The one way the user's edits reach the device: compared with the record as shown, brought
// to the shown ranges, refused without access, silent while a record is shown, and reported
// when the link could not take them.
#include "LinkFixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <cstring>

using namespace linktest;

namespace {
constexpr int LevelPiece = RecordLayout::OutputLevelPiece;

// A live output record of the device: mute 1, polarity 0, the given level and delay.
QByteArray outputWith(int gain, int delay)
{
    output rec{};
    for (EqBand& band : rec.EQ) {
        band.freq = 1000;
        band.level = 600;
        band.bw = 14;
    }
    rec.mute = 1;
    rec.gain = uint16_t(gain);
    rec.delay = uint16_t(delay);
    rec.hFreq = 20;
    rec.lFreq = 20000;
    return QByteArray(reinterpret_cast<const char*>(&rec), int(sizeof rec));
}

output deviceOutput(int channel)
{
    output rec{};
    std::memcpy(&rec, device().outputRecord(channel).constData(), sizeof rec);
    return rec;
}

QList<QByteArray> writes()
{
    QList<QByteArray> found;
    for (const QByteArray& f : device().receivedFrames())
        if (f.size() > 8 && uint8_t(f[4]) == WriteRequest)
            found << f;
    return found;
}

// The payload of a frame as the record it carries a piece of.
output pieceOf(const QByteArray& frame, int piece)
{
    output rec{};
    std::memcpy(reinterpret_cast<char*>(&rec) + RecordLayout::BlockSize * piece,
                frame.constData() + 14, RecordLayout::BlockSize);
    return rec;
}

// A model connected to the device, without status polls, holding channel 0 as the device does.
struct EditLink
{
    EditLink()
    {
        quietPolls(model);
        if (!connectModel(model))
            return;
        model.ReadOutputData(ChannelId(0));
        const QByteArray held = device().outputRecord(0);
        ready = QTest::qWaitFor(
            [this, &held] {
                return std::memcmp(model.m_outputs.value(0), held.constData(), held.size()) == 0;
            },
            5000);
        device().clearLog();
    }
    MessageModel model{QStringLiteral("DSP-ZQV-12-V1.0.")};
    bool ready = false;
};

// The queue ran empty and the answers' payloads were stored.
bool waitQueueEmpty(MessageModel& model)
{
    if (!QTest::qWaitFor([&] { return model.m_queue.isEmpty(); }, 5000))
        return false;
    QCoreApplication::processEvents();
    return true;
}
} // namespace

class tst_RecordEdit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        device().reset();
        device().setOutputRecord(0, outputWith(700, 961));
    }

    // Channel 0 holds level 700 and delay 961, beyond the shown 600 and 960.
    void edits_data()
    {
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("sentGain");
        QTest::newRow("a new level") << 300 << int(RecordEdit::IfChanged) << true << 300;
        QTest::newRow("the level as shown") << 600 << int(RecordEdit::IfChanged) << false << 0;
        QTest::newRow("as shown, always") << 600 << int(RecordEdit::Always) << true << 600;
        QTest::newRow("beyond the range") << 900 << int(RecordEdit::IfChanged) << false << 0;
        QTest::newRow("beyond, always") << 900 << int(RecordEdit::Always) << true << 600;
    }

    // A written piece carries every field as shown, the delay of 961 as 960; the record and
    // the device then hold what was written.
    void edits()
    {
        QFETCH(int, gain);
        QFETCH(int, mode);
        QFETCH(bool, written);
        QFETCH(int, sentGain);
        EditLink link;
        QVERIFY(link.ready);
        const RecordEdit::Result result = link.model.editOutput(
            0, LevelPiece, [gain](output& rec) { rec.gain = uint16_t(gain); }, mode);
        QVERIFY(waitQueueEmpty(link.model));
        const output* rec = link.model.m_outputs.value(0);
        if (!written) {
            QCOMPARE(result, RecordEdit::Result::Unchanged);
            QVERIFY(writes().isEmpty());
            QCOMPARE(int(rec->gain), 700);
            QCOMPARE(int(rec->delay), 961);
            return;
        }
        QCOMPARE(result, RecordEdit::Result::Written);
        QCOMPARE(writes().size(), 1);
        const output sent = pieceOf(writes().first(), LevelPiece);
        QCOMPARE(int(sent.gain), sentGain);
        QCOMPARE(int(sent.delay), 960);
        QCOMPARE(int(rec->gain), sentGain);
        QCOMPARE(int(rec->delay), 960);
        QCOMPARE(int(deviceOutput(0).gain), sentGain);
    }

    // Shown, refused or locked: nothing is written and the record keeps what it held.
    void writesNothing_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("showing") << "showing";
        QTest::newRow("window locked") << "locked";
        QTest::newRow("lock number unread") << "reading";
    }

    void writesNothing()
    {
        QFETCH(QString, state);
        EditLink link;
        QVERIFY(link.ready);
        MessageModel& model = link.model;
        std::unique_ptr<MessageModel::Showing> showing;
        RecordEdit::Result expected = RecordEdit::Result::Refused;
        if (state == "showing") {
            showing.reset(new MessageModel::Showing(&model));
            expected = RecordEdit::Result::Showing;
        } else if (state == "locked") {
            model.access()->setLocked(true);
        } else {
            model.access()->followLock();
            model.access()->setConnected(true);
            QCOMPARE(model.access()->refusal(), EditAccess::Refusal::Reading);
        }
        RecordEdit edit = model.editOutput(0, LevelPiece);
        edit.outputRecord().mute = 0;
        QVERIFY(!edit.changes());
        QCOMPARE(edit.write(RecordEdit::Always), expected);
        QTest::qWait(100);
        QVERIFY(writes().isEmpty());
        QCOMPARE(int(model.m_outputs.value(0)->mute), 1);
    }

    // A handler of a received record that edits writes nothing: the model shows what it
    // receives.
    void receivedRecordsAreShown()
    {
        EditLink link;
        QVERIFY(link.ready);
        MessageModel& model = link.model;
        QList<RecordEdit::Result> results;
        connect(&model, &MessageModel::sig_OutputData1ValueChange, this,
                [&](uint8_t channel, const output*, bool) {
                    results << model.editOutput(
                        channel, LevelPiece, [](output& rec) { rec.mute = 0; }, RecordEdit::Always);
                });
        model.ReadOutputData(ChannelId(0));
        model.NotifyOutputChanged(0);
        QVERIFY(waitQueueEmpty(model));
        QTRY_COMPARE(results.size(), 2);
        QCOMPARE(results, (QList<RecordEdit::Result>{RecordEdit::Result::Showing,
                                                     RecordEdit::Result::Showing}));
        QVERIFY(writes().isEmpty());
    }

    // Edits waiting or in flight when the device goes are told, and so is one the closed link
    // could not take; a batch's frames and reads are not.
    void lostEditsAreTold()
    {
        EditLink link;
        QVERIFY(link.ready);
        MessageModel& model = link.model;
        QSignalSpy lost(&model, &MessageModel::sig_WritesNotDelivered);
        device().delayAnswerNext(20, 2000);
        for (int gain : {100, 200})
            model.editOutput(1, LevelPiece, [gain](output& rec) { rec.gain = uint16_t(gain); });
        model.editOutput(2, RecordLayout::OutputCrossoverPiece,
                         [](output& rec) { rec.hFreq = 80; });
        model.ReadOutputData(ChannelId(3));
        model.beginBatch();
        model.WriteOutputData(ChannelId(4), DataID(LevelPiece),
                              reinterpret_cast<const uint8_t*>(model.m_outputs.value(4)) +
                                  RecordLayout::BlockSize * LevelPiece,
                              RecordLayout::BlockSize);
        model.endBatch();
        QVERIFY(device().waitForFrames(1, 2000));
        device().detach();
        QElapsedTimer clock;
        clock.start();
        while (model.linkOpen() && clock.elapsed() < 5000)
            QThread::msleep(2);
        QVERIFY(!model.linkOpen());
        QCOMPARE(model.editOutput(5, LevelPiece, [](output& rec) { rec.polar = 1; }),
                 RecordEdit::Result::NotSent);
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 2, 5000);
        QStringList told;
        for (const QList<QVariant>& signal : qAsConst(lost))
            for (const FrameHeader& h : signal.at(0).value<QVector<FrameHeader>>())
                told << QStringLiteral("%1/%2").arg(h.channelId).arg(h.dataId);
        QCOMPARE(told, (QStringList{"5/31", "1/31", "1/31", "2/32"}));
        QCOMPARE(int(model.m_outputs.value(5)->polar), 1);
    }
};

QTEST_GUILESS_MAIN(tst_RecordEdit)
#include "tst_recordedit.moc"

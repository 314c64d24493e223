// The link against units that answer as a processor may, without echoing every header byte:
// acknowledges and refusals with an empty header or piece 0, data answers with piece 0,
// group records with user id 0, acknowledges sent twice, writes answered with the bytes stored.
#include "FirmwareImage.h"
#include "LinkFixture.h"
#include "ReadOut.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace linktest;

namespace {
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((seed + 3 * i) % 253 + 1);
    return bytes;
}

QByteArray bytesOf(const void* record, int size)
{
    return QByteArray(static_cast<const char*>(record), size);
}

// Distinct live records and groups; block 144 keeps the main output sounding.
void fillDevice()
{
    QByteArray system = pattern(152, 200);
    system[5] = 1;
    device().setSystemImage(system);
    for (int ch = 0; ch < 12; ++ch) {
        device().setOutputRecord(ch, pattern(296, ch));
        device().setInputRecord(ch, pattern(80, 40 + ch));
        for (int g = 1; g <= 6; ++g)
            device().setOutputRecord(ch, pattern(296, 16 * g + ch), g);
    }
}

int received()
{
    return device().receivedFrames().size();
}

// A model connected to the device that answers in form, without status polls, and the
// frames it gave up.
struct FormLink
{
    explicit FormLink(const emu::AnswerForm& form)
        : notAccepted(&model, &MessageModel::sig_FrameNotAccepted)
    {
        device().setAnswerForm(form);
        quietPolls(model);
    }
    bool connect()
    {
        return connectModel(model) &&
               QTest::qWaitFor([this] { return model.m_queue.isEmpty(); }, 5000);
    }

    MessageModel model{QStringLiteral("DSP-ZQV-12-V1.0.")};
    QSignalSpy notAccepted;
};

// Runs the batch queue makes and waits for its end; true when every frame was answered.
bool runBatch(MessageModel& model, bool divert, const std::function<void()>& queue)
{
    QSignalSpy finished(&model, &MessageModel::sig_BatchFinished);
    model.beginBatch(divert);
    queue();
    model.endBatch();
    return finished.wait(15000) && finished.first().at(1).toBool();
}
} // namespace

class tst_AnswerForms : public QObject
{
    Q_OBJECT

private slots:
    void init() { device().reset(); }
    void everythingArrivesOnce_data();
    void everythingArrivesOnce();
    void emptyRefusalIsWrittenAgainAtOnce();

private:
    void readOut(MessageModel& model);
    void edit(MessageModel& model);
    void commands(MessageModel& model);
    void recall(MessageModel& model);
    void exportGroups(MessageModel& model);
    void firmwareImage();
};

void tst_AnswerForms::everythingArrivesOnce_data()
{
    QTest::addColumn<bool>("emptyAcknowledges");
    QTest::addColumn<bool>("acknowledgesPieceZero");
    QTest::addColumn<bool>("dataPieceZero");
    QTest::addColumn<bool>("recordUserZero");
    QTest::addColumn<int>("repeatAcknowledgeMs");
    QTest::addColumn<bool>("writesAnsweredWithData");
    QTest::newRow("every header byte echoed") << false << false << false << false << -1 << false;
    QTest::newRow("acknowledges with an empty header")
        << true << false << false << false << -1 << false;
    QTest::newRow("acknowledges with piece 0") << false << true << false << false << -1 << false;
    QTest::newRow("data answers with piece 0") << false << false << true << false << -1 << false;
    QTest::newRow("group records with user id 0") << false << false << false << true << -1 << false;
    QTest::newRow("acknowledges repeated at once")
        << false << false << false << false << 0 << false;
    QTest::newRow("acknowledges repeated 25 ms later")
        << false << false << false << false << 25 << false;
    QTest::newRow("writes answered with the bytes stored")
        << false << false << false << false << -1 << true;
    QTest::newRow("all of them at once") << true << false << true << true << 25 << false;
    QTest::newRow("all of them at once, writes answered with data")
        << true << false << true << true << 25 << true;
}

// The read-out, an edit, a player command and the factory reset, a recall, the export of
// all groups and a firmware image: each frame reaches the device once, every answer lands
// where its request says, and nothing is reported as not accepted.
void tst_AnswerForms::everythingArrivesOnce()
{
    emu::AnswerForm form;
    QFETCH(bool, emptyAcknowledges);
    QFETCH(bool, acknowledgesPieceZero);
    QFETCH(bool, dataPieceZero);
    QFETCH(bool, recordUserZero);
    QFETCH(int, repeatAcknowledgeMs);
    QFETCH(bool, writesAnsweredWithData);
    form.emptyAcknowledges = emptyAcknowledges;
    form.acknowledgesPieceZero = acknowledgesPieceZero;
    form.dataPieceZero = dataPieceZero;
    form.recordUserZero = recordUserZero;
    form.repeatAcknowledgeMs = repeatAcknowledgeMs;
    form.writesAnsweredWithData = writesAnsweredWithData;
    fillDevice();
    FormLink link(form);
    QVERIFY(link.connect());
    MessageModel& model = link.model;
    readOut(model);
    edit(model);
    commands(model);
    recall(model);
    exportGroups(model);
    QTest::qWait(50); // a repeated acknowledge still on its way
    QCOMPARE(link.notAccepted.size(), 0);
    model.stop();
    firmwareImage();
}

void tst_AnswerForms::readOut(MessageModel& model)
{
    device().clearLog();
    QSignalSpy outputs(&model, &MessageModel::sig_OutputData1ValueChange);
    QSignalSpy inputs(&model, &MessageModel::sig_InPutDataValueChange);
    queueReadOut(model);
    QTRY_VERIFY_WITH_TIMEOUT(outputs.size() == 12 && inputs.size() == 12, 10000);
    QTRY_VERIFY(model.m_queue.isEmpty());
    QCOMPARE(received(), 35);
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(framesOf(ReadRequest, OutputData, uint8_t(ch)), 1);
        QCOMPARE(bytesOf(model.m_outputs.value(uint8_t(ch)), 296), device().outputRecord(ch));
        QCOMPARE(bytesOf(model.m_inputs.value(uint8_t(ch)), 80), device().inputRecord(ch));
    }
    QCOMPARE(bytesOf(&model.m_systemData, 152), device().systemImage());
}

// A band of output 4: piece 7.
void tst_AnswerForms::edit(MessageModel& model)
{
    device().clearLog();
    output* rec = model.m_outputs[3];
    rec->EQ[7].level = 455;
    model.WriteOutputData(ChannelId(3), DataID(7), reinterpret_cast<const uint8_t*>(&rec->EQ[7]),
                          8);
    QTRY_VERIFY(model.m_queue.isEmpty());
    QCOMPARE(received(), 1);
    QCOMPARE(device().outputRecord(3), bytesOf(rec, 296));
}

// "Previous file" and the factory reset, whose piece is its command.
void tst_AnswerForms::commands(MessageModel& model)
{
    device().clearLog();
    const uint8_t previous[12] = {0xA0, 0x01};
    model.SendPlayerCommand(PlayerCommandBlock, previous);
    model.FactoryReset();
    QTRY_VERIFY(model.m_queue.isEmpty());
    QCOMPARE(received(), 2);
    QCOMPARE(device().lastPlayerCommand(), bytesOf(previous, 12));
    QVERIFY(device().factoryResetReceived());
}

// As the load dialog does: muted, group 2's outputs become the live ones.
void tst_AnswerForms::recall(MessageModel& model)
{
    device().clearLog();
    System& system = model.m_systemData;
    QVERIFY(runBatch(model, false, [&] {
        system.MainvolMuteFlg = 0;
        model.WriteSystemData1();
        model.RecallUserGroupData(UserGroup2, false);
        system.SEffect = system.CEffect = 2;
        model.WriteSystemData4();
        system.MainvolMuteFlg = 1;
        model.WriteSystemData1();
    }));
    QCOMPARE(received(), 15);
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(bytesOf(model.m_outputs.value(uint8_t(ch)), 296), device().outputRecord(ch, 2));
        QCOMPARE(device().outputRecord(ch), device().outputRecord(ch, 2));
    }
    QCOMPARE(bytesOf(&system, 56), device().systemImage().left(56));
}

// As the save dialog does: the six groups into the scratch records, in order.
void tst_AnswerForms::exportGroups(MessageModel& model)
{
    device().clearLog();
    QSignalSpy live(&model, &MessageModel::sig_OutputData1ValueChange);
    QList<QByteArray> collected;
    const auto connection =
        connect(&model, &MessageModel::sig_ReceivedOutPutData, this,
                [&](uint8_t, const output* rec) { collected << bytesOf(rec, 296); });
    model.m_storeToMap = false;
    QVERIFY(runBatch(model, true, [&] {
        for (int g = 1; g <= 6; ++g)
            model.ReadUserGroupData(UserId(g), false);
    }));
    model.m_storeToMap = true;
    disconnect(connection);
    QCOMPARE(received(), 72);
    QCOMPARE(collected.size(), 72);
    for (int g = 1; g <= 6; ++g)
        for (int ch = 0; ch < 12; ++ch)
            QCOMPARE(collected.at(12 * (g - 1) + ch), device().outputRecord(ch, g));
    QCOMPARE(live.size(), 0);
}

void tst_AnswerForms::firmwareImage()
{
    device().clearLog();
    FirmwareMessageModel link(20);
    QSignalSpy failed(&link, &FirmwareMessageModel::sig_TransferFailed);
    QSignalSpy progress(&link, &FirmwareMessageModel::sig_TaskProgress);
    QVERIFY(link.start());
    const QByteArray bytes = linktest::firmwareImage(480);
    QVERIFY(queueTransfer(link, bytes));
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 0, 10000);
    QTest::qWait(50);
    QVERIFY(failed.isEmpty());
    QVERIFY(link.isRunning());
    const QList<emu::FirmwareTransfer> transfers = device().firmwareTransfers();
    QCOMPARE(transfers.size(), 1);
    QVERIFY(transfers.first().ended);
    QCOMPARE(transfers.first().image, bytes);
    QCOMPARE(received(), transferFrames(bytes.size()));
    link.stop();
}

// Refusals with an empty header answer the frame in flight: the refused read is written
// again at once, not after the response time-out.
void tst_AnswerForms::emptyRefusalIsWrittenAgainAtOnce()
{
    emu::AnswerForm form;
    form.emptyAcknowledges = true;
    FormLink link(form);
    QVERIFY(link.connect());
    MessageModel& model = link.model;
    device().clearLog();
    device().answerErrorNext(3);
    QElapsedTimer clock;
    clock.start();
    queueReadOut(model);
    QTRY_VERIFY_WITH_TIMEOUT(model.m_queue.isEmpty(), 15000);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(framesOf(ReadRequest, SystemData, SystemData1Block), 4);
    QCOMPARE(received(), 35 + 3);
    QCOMPARE(link.notAccepted.size(), 0);
}

QTEST_GUILESS_MAIN(tst_AnswerForms)
#include "tst_answerforms.moc"

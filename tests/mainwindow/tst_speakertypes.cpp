/*
 * Drives a connected main window against the emulated device to check speaker types: the output
 * pieces and system write a chosen type sends and their order, how received type bytes are taken,
 * the bulk default and clear batches, delay units and edits, and which types the menu offers while
 * others are taken. The helpers find menu actions by object name, build expected write labels,
 * pick a payload out of the logged writes and seed a channel's delay at the device.
 * device().clearLog() comes before each step whose writes are checked on their own.
 */
#include "ChTypeButton.h"
#include "CustomProgressDialog.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "WindowHarness.h"
#include "delay_DoubleSpinBox_control.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace WindowHarness;

namespace {
// Type 0 maps to the action named actionUndefined and any other type to actionType plus its
// number; findChild returns null when no action under m_typeMenu has that name.
QAction* typeAction(m_widget& w, int type)
{
    return w.m_typeMenu->findChild<QAction*>(type == 0 ? QStringLiteral("actionUndefined")
                                                       : QStringLiteral("actionType%1").arg(type));
}

// The channel's writes of the type defaults, in order, with the block 145 write.
QStringList typeWrites(int channel, std::initializer_list<int> pieces)
{
    // For example, typeWrites(7, {32, 33}) gives "output 7 piece 32", "output 7 piece 33", then
    // "system 0x91", which is the block 145 write, always last.
    QStringList found;
    for (int piece : pieces)
        found << QStringLiteral("output %1 piece %2").arg(channel).arg(piece);
    return found << QStringLiteral("system 0x91");
}

// Takes the first matching output write, or an empty array when none matches, so a QCOMPARE
// against expected bytes fails rather than reading past the list.
QByteArray payloadOf(const QList<emu::Request>& requests, int channel, int piece)
{
    for (const emu::Request& r : requests) {
        if (r.dataType == OutputData && r.channel == channel && r.piece == piece)
            return r.payload;
    }
    return {};
}

// Sets the delay of a channel at the device and lets the window read it.
bool giveDelay(m_widget& w, int channel, int delay)
{
    QByteArray record = device().outputRecord(channel);
    // The delay sits little-endian in bytes 252 and 253: 480 is 0x01E0, stored as 0xE0 then 0x01.
    record[252] = char(delay & 0xFF);
    record[253] = char(delay >> 8);
    device().setOutputRecord(channel, record);
    w.m_model->ReadOutputData(ChannelId(channel));
    if (!settle(w))
        return false;
    // Clearing after the read settles keeps its traffic out of the writes the caller checks next.
    device().clearLog();
    return w.m_model->m_outputs.value(uint8_t(channel))->delay == delay;
}

QList<int> enabledTypes(m_widget& w)
{
    QList<int> found;
    // Types 1 to 28 are the ones probed; the empty type 0 is never counted.
    for (int type = 1; type <= 28; ++type) {
        if (typeAction(w, type)->isEnabled())
            found << type;
    }
    return found;
}
} // namespace

class tst_speakertypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chosenTypeWrites();
    void receivedTypes();
    void bulkResets_data();
    void bulkResets();
    void delayUnitsAndEdits();
    void overlappingTypes();
};

void tst_speakertypes::initTestCase()
{
    useTemporarySettings();
}

void tst_speakertypes::chosenTypeWrites()
{
    auto w = connectedWindow();
    QVERIFY(w);
    QVERIFY(giveDelay(*w, 7, 480));
    // Emitting the type button's click makes channel 7 current and checks its channel button; the
    // type actions then apply to that channel.
    emit w->m_typeButtons.at(7)->sig_buttonClick(true);
    QCOMPARE(int(g_currentChannel), 7);
    QVERIFY(w->m_channelButtons.at(7)->isChecked());

    // Rear-left tweeter, position 7: crossover, mix, then the types.
    typeAction(*w, 13)->trigger();
    QList<emu::Request> sent = writesAfterSettling(*w);
    QCOMPARE(labels(sent), typeWrites(7, {32, 33, 34, 35}));
    QCOMPARE(payloadOf(sent, 7, 32), QByteArray::fromHex("b80b0203204e0208"));
    QCOMPARE(payloadOf(sent, 7, 33), QByteArray::fromHex("0000640000000000"));
    QCOMPARE(payloadOf(sent, 7, 34), QByteArray::fromHex("0000000064006400"));
    QCOMPARE(payloadOf(sent, 7, 35), QByteArray::fromHex("6400640064006400"));
    // The closing system write carries the new type, 13, in payload byte 7.
    QCOMPARE(int(uint8_t(sent.last().payload.at(7))), 13);
    QCOMPARE(w->m_typeButtons.at(7)->text(), QStringLiteral("后左高频"));
    // Delay boxes and buttons are indexed one below the type's position, so position 7 uses index
    // 6 and position 9 index 8.
    QVERIFY(!w->m_delaySpinBoxes.at(6)->isHidden());
    QVERIFY(!w->m_delayButtons.at(6)->isHidden());
    QCOMPARE(w->m_delaySpinBoxes.at(6)->property("chId").toString(), QStringLiteral("7"));
    // The box and its button name the channel and the speaker they stand for.
    QCOMPARE(w->m_delaySpinBoxes.at(6)->toolTip(), QStringLiteral("CH8 后左高频 延时"));
    QCOMPARE(w->m_delayButtons.at(6)->toolTip(), QStringLiteral("CH8 后左高频 延时"));
    QCOMPARE(w->m_delaySpinBoxes.at(6)->value(), 480.0);
    QVERIFY(typeAction(*w, 13)->isChecked() && !typeAction(*w, 13)->isEnabled());

    // Rear-left woofer, position 9: the old position goes, the new one shows the delay.
    device().clearLog();
    typeAction(*w, 14)->trigger();
    QCOMPARE(labels(writesAfterSettling(*w)), typeWrites(7, {32, 33, 34, 35}));
    QVERIFY(w->m_delaySpinBoxes.at(6)->isHidden() && w->m_delayButtons.at(6)->isHidden());
    QVERIFY(!w->m_delaySpinBoxes.at(8)->isHidden());
    QCOMPARE(w->m_delaySpinBoxes.at(8)->toolTip(), QStringLiteral("CH8 后左低频 延时"));
    QCOMPARE(w->m_delaySpinBoxes.at(8)->value(), 480.0);
    QVERIFY(!typeAction(*w, 13)->isChecked() && typeAction(*w, 13)->isEnabled());

    // The empty type: mix first, the crossover off, IN23 and IN24 untouched.
    device().clearLog();
    typeAction(*w, 0)->trigger();
    sent = writesAfterSettling(*w);
    // For the empty type piece 32 moves to the end, after the mix pieces.
    QCOMPARE(labels(sent), typeWrites(7, {33, 34, 35, 32}));
    QCOMPARE(payloadOf(sent, 7, 32), QByteArray::fromHex("14000208204e0208"));
    QCOMPARE(payloadOf(sent, 7, 35), QByteArray::fromHex("0000000000006400"));
    QCOMPARE(int(uint8_t(sent.last().payload.at(7))), 0);
    QCOMPARE(w->m_typeButtons.at(7)->text(), QStringLiteral("空"));
    QVERIFY(w->m_delaySpinBoxes.at(8)->isHidden() && w->m_delayButtons.at(8)->isHidden());
    QCOMPARE(device().systemImage().at(8 + 7), char(0));
}

void tst_speakertypes::receivedTypes()
{
    auto w = connectedWindow();
    QVERIFY(w);
    w->m_model->ReadSystemData(SystemData2Block, nullptr, 0);
    // Reading back an unchanged block sends no writes.
    QVERIFY(writesAfterSettling(*w).isEmpty());

    QByteArray system = device().systemImage();
    // Channels 7, 8 and 9 get 29, 255 and 25; only 25 lies inside the menu's 1 to 28.
    system[8 + 7] = char(29);
    system[8 + 8] = char(255);
    system[8 + 9] = char(25);
    device().setSystemImage(system);
    w->m_model->ReadSystemData(SystemData2Block, nullptr, 0);
    // Waiting on channel 9 waits for the whole reply; 29 and 255 are then read as 0 and nothing is
    // written back to correct the device.
    QTRY_COMPARE_WITH_TIMEOUT(w->m_channelTypes.value(9), 25, 10000);
    QVERIFY(writesAfterSettling(*w).isEmpty());
    QCOMPARE(w->m_channelTypes.value(7), 0);
    QCOMPARE(w->m_channelTypes.value(8), 0);
    QVERIFY(!w->m_delaySpinBoxes.at(18)->isHidden());
}

void tst_speakertypes::bulkResets_data()
{
    QTest::addColumn<bool>("defaults");
    QTest::addColumn<int>("total");
    QTest::addColumn<QStringList>("firstChannel");
    // Defaults: nine channels first emptied (block 145 each), then 12 x 4 pieces and nine
    // types set. Clearing: 12 x 4 pieces and nine types emptied.
    QTest::newRow("defaults") << true << 9 + 48 + 9 << typeWrites(0, {32, 33, 34, 35});
    QTest::newRow("clear") << false << 48 + 9 << typeWrites(0, {33, 34, 35, 32});
}

void tst_speakertypes::bulkResets()
{
    QFETCH(bool, defaults);
    QFETCH(int, total);
    QFETCH(QStringList, firstChannel);
    auto w = connectedWindow();
    QVERIFY(w);
    QSignalSpy started(w->m_progressDialog, &CustomProgressDialog::sig_Start);
    if (defaults)
        w->slot_channelTypeDefault();
    else
        w->slot_clearChannelType();
    // The total and the single sig_Start are checked right after the slot returns, before any
    // write settles.
    QCOMPARE(w->m_progressDialog->m_total, total);
    QCOMPARE(started.size(), 1);
    const QList<emu::Request> sent = writesAfterSettling(*w);
    QCOMPARE(sent.size(), total);
    const QStringList sentLabels = labels(sent);
    // The nine emptying writes of the defaults run come first, so channel 0's pieces start at
    // label 9.
    const int firstAt = defaults ? 9 : 0;
    QCOMPARE(sentLabels.mid(firstAt, firstChannel.size()), firstChannel);
    // Nine bytes are nonzero, one for each typed channel; channels 7 to 9 stay 0.
    const QByteArray expectedTypes = defaults ? QByteArray::fromHex("040a03090f1215000000"
                                                                    "1617")
                                              : QByteArray(12, '\0');
    QCOMPARE(device().systemImage().mid(8, 12), expectedTypes);
    for (int channel = 0; channel < 12; ++channel)
        QCOMPARE(w->m_model->m_outputs.value(uint8_t(channel))->INVol[22], uint8_t(100));
}

void tst_speakertypes::delayUnitsAndEdits()
{
    auto w = connectedWindow();
    QVERIFY(w);
    QVERIFY(giveDelay(*w, 0, 480));
    delay_DoubleSpinBox_control* box = w->m_delaySpinBoxes.at(0); // channel 0, type 4
    // Millimetres is the unit the window starts in.
    QVERIFY(w->ui->MM_radioButton->isChecked());
    QCOMPARE(box->value(), 480.0);

    w->ui->CM_radioButton->click();
    for (delay_DoubleSpinBox_control* each : w->m_delaySpinBoxes)
        QCOMPARE(each->m_unitMode, int(delay_DoubleSpinBox_control::Centimetres));
    QCOMPARE(box->text(), box->textFromValue(480));
    // A clicked(false) signal leaves the mode as it is, so only a checked radio button switches
    // units.
    emit w->ui->MM_radioButton->clicked(false);
    QCOMPARE(box->m_unitMode, int(delay_DoubleSpinBox_control::Centimetres));
    w->ui->Inch_radioButton->click();
    QCOMPARE(box->m_unitMode, int(delay_DoubleSpinBox_control::Inches));
    QCOMPARE(box->text(), box->textFromValue(480));
    QVERIFY(writesAfterSettling(*w).isEmpty());

    // 250.7 is cut to 250, kept as m_lastValue, and one level write carrying 250 goes out.
    emit box->editingFinished(250.7);
    QCOMPARE(box->m_lastValue, 250.0);
    QCOMPARE(describe(levelWrites(writesAfterSettling(*w))), describe({{0, 1, 0, 600, 250}}));
    device().clearLog();
    // Finishing again with the value already kept sends nothing.
    emit box->editingFinished(250);
    QVERIFY(writesAfterSettling(*w).isEmpty());
}

void tst_speakertypes::overlappingTypes()
{
    auto w = connectedWindow();
    QVERIFY(w);
    // With the factory types, channel 2 (type 3) may take none of 5 and 6: they cover 4,
    // which channel 0 holds, though channel 2's own type is covered by them too.
    emit w->m_typeButtons.at(0)->sig_buttonClick(true);
    emit w->m_typeButtons.at(2)->sig_buttonClick(true);
    // Only 25 to 28 remain open to channel 2 once channel 0 is also typed.
    QCOMPARE(enabledTypes(*w), QList<int>({25, 26, 27, 28}));

    // Front-left tweeter and mid taken: an empty channel is offered neither them nor the
    // composites 4, 5 and 6 over them.
    w->slot_clearChannelType();
    w->SetChannelType(0, 1);
    w->SetChannelType(1, 2);
    emit w->m_typeButtons.at(3)->sig_buttonClick(true);
    const QList<int> enabled = enabledTypes(*w);
    for (int type : {1, 2, 4, 5, 6})
        QVERIFY2(!enabled.contains(type), qPrintable(QString::number(type)));
    // Of the 28 types, the five excluded leave 23.
    QCOMPARE(enabled.size(), 23);
}

QTEST_MAIN(tst_speakertypes)
#include "tst_speakertypes.moc"

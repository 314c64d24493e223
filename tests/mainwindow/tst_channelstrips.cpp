/*
 * Tests the channel strip controls of a connected window: mute, polarity, solo, level spin boxes
 * and sliders, and channel selection. Each test acts on widgets and compares the piece-31 writes
 * the emulated device receives. A case table runs each action on a fresh window. Other tests check
 * that linked channels move together by the level difference, clamped to 0..600, and that
 * selection marks a linked partner. Two more check that a group recall or a preset import on a
 * linked pair keeps each channel's own values.
 */
#include "DeviceSteps.h"
#include "MessageModel.h"
#include "PresetFile.h"
#include "WindowHarness.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>

using namespace WindowHarness;

namespace {
Level sounding(int channel, int gain = 600)
{
    // In piece 31 a mute byte of 1 means sounding and 0 means muted. 600 is the level the factory
    // records hold in these cases.
    return {channel, 1, 0, gain, 0};
}

Level muted(int channel)
{
    return {channel, 0, 0, 600, 0};
}

// Every strip written, sounding exactly the channels given.
QList<Level> soloWrites(const QList<int>& soundingChannels)
{
    QList<Level> levels;
    for (int channel = 0; channel < 12; ++channel)
        levels << (soundingChannels.contains(channel) ? sounding(channel) : muted(channel));
    return levels;
}

// Each edit goes out before the next, so that no waiting copy is replaced.
void editLevel(m_widget& w, int channel, double value)
{
    // The signal carries the value as if the user finished typing it.
    emit w.m_volumeSpinBoxes.at(channel)->editingFinished(value);
    settle(w);
}

void click(m_widget& w, QPushButton* button)
{
    button->click();
    settle(w);
}

// Changes a live record at the device and has the window read it.
void receiveRecord(m_widget& w, int channel, int offset, char value)
{
    QByteArray record = device().outputRecord(channel);
    record[offset] = value;
    device().setOutputRecord(channel, record);
    // The window is asked to read the channel, then the wait polls the model's record until the
    // byte at the offset matches.
    w.m_model->ReadOutputData(ChannelId(channel));
    const bool received = QTest::qWaitFor(
        [&] {
            return reinterpret_cast<const char*>(w.m_model->m_outputs.value(channel))[offset] ==
                   value;
        },
        10000);
    if (!received)
        qWarning() << "record of channel" << channel << "not received";
}

// One table row: a label for failure messages, an action on the window, and the piece-31 writes
// expected in order.
struct StripCase
{
    const char* name;
    std::function<void(m_widget&)> act;
    QList<Level> expected;
};

QList<StripCase> stripCases()
{
    return {
        {"mute written though the record holds it",
         [](m_widget& w) {
             // The model already holds mute 0, yet the click still writes it.
             w.m_model->m_outputs.value(3)->mute = 0;
             w.m_muteButtons.at(3)->click();
         },
         {muted(3)}},
        {"polarity", [](m_widget& w) { w.m_polarityButtons.at(3)->click(); }, {{3, 1, 1, 600, 0}}},
        {"polarity equal to the record not written",
         [](m_widget& w) {
             // Here the model already holds the polarity the click would set, so nothing is
             // written.
             w.m_model->m_outputs.value(3)->polar = 1;
             w.m_polarityButtons.at(3)->click();
         },
         {}},
        {"received mute not written back", [](m_widget& w) { receiveRecord(w, 4, 248, 0); }, {}},
        {"received polarity not written back",
         [](m_widget& w) { receiveRecord(w, 5, 249, 1); },
         {}},
        {"solo on 2 and 5, off 2, off 5",
         [](m_widget& w) {
             // Traced: channel 0 is muted. Solo 2 writes all strips with only 2 sounding, and solo
             // 5 writes them with 2 and 5 sounding. Dropping 2 writes just muted(2). Dropping 5
             // writes all twelve sounding, channel 0 included.
             click(w, w.m_muteButtons.at(0));
             for (int channel : {2, 5, 2, 5})
                 click(w, w.m_soloButtons.at(channel));
         },
         QList<Level>{muted(0)} + soloWrites({2}) + soloWrites({2, 5}) + QList<Level>{muted(2)} +
             soloWrites({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
        {"linked level raised, partner clamped at 600",
         [](m_widget& w) {
             editLevel(w, 3, 300);
             editLevel(w, 4, 580);
             w.m_linkedPairs.append({3, 4});
             // Channel 3 goes from 300 to 350, a +50 step, which would lift channel 4 from 580 to
             // 630; it is clamped to 600 and written before channel 3.
             editLevel(w, 3, 350);
         },
         {sounding(3, 300), sounding(4, 580), sounding(4, 600), sounding(3, 350)}},
        {"linked level lowered, partner stops at 0",
         [](m_widget& w) {
             editLevel(w, 3, 350);
             editLevel(w, 4, 30);
             w.m_linkedPairs.append({4, 3});
             // The pair is listed as {4, 3} yet still follows channel 3. A -250 step would take
             // channel 4 from 30 to -220, so it stops at 0.
             editLevel(w, 3, 100);
         },
         {sounding(3, 350), sounding(4, 30), sounding(4, 0), sounding(3, 100)}},
        {"unchanged level rewrites only the partner",
         [](m_widget& w) {
             w.m_linkedPairs.append({3, 4});
             // Channel 3 is already at 600, so a zero step writes only the partner at its current
             // 600.
             editLevel(w, 3, 600);
         },
         {sounding(4)}},
        {"level 250.7 taken as 250",
         [](m_widget& w) { editLevel(w, 3, 250.7); },
         {sounding(3, 250)}},
        {"slider", [](m_widget& w) { w.m_volumeSliders.at(6)->setValue(420); }, {sounding(6, 420)}},
    };
}

int wordAt(const QByteArray& record, int at)
{
    return uint8_t(record.at(at)) | uint8_t(record.at(at + 1)) << 8;
}

// The window's records in a preset file of the kind, the linked pair 3 and 4 each with its
// own level, high-pass frequency and band 5 frequency; the groups hold the live outputs.
QString writePresetForPair(const m_widget& w, PresetKind kind)
{
    PresetRecords r;
    r.system = w.m_model->m_systemData;
    for (int ch = 0; ch < 12; ++ch)
        r.outputs[ch] = *w.m_model->m_outputs.value(uint8_t(ch));
    for (auto it = w.m_model->m_inputs.begin(); it != w.m_model->m_inputs.end(); ++it)
        r.inputs.insert(it.key(), *it.value());
    for (int ch : {3, 4}) {
        r.outputs[ch].gain = ch == 3 ? 400 : 300;
        r.outputs[ch].hFreq = ch == 3 ? 120 : 150;
        r.outputs[ch].EQ[5].freq = ch == 3 ? 70 : 66;
    }
    // Every group gets the live outputs, including the pair's changed values.
    for (auto& group : r.groups)
        std::copy(std::begin(r.outputs), std::end(r.outputs), group);
    const QString path = QDir::current().absoluteFilePath(
        kind == PresetKind::Single ? "pair.dspSingle" : "pair.dspAll");
    QString error;
    const QByteArray text = kind == PresetKind::Single ? PresetFile::singleFile(r, QString())
                                                       : PresetFile::allFile(r, QString());
    if (!PresetFile::write(text, path, &error))
        qWarning() << "preset not written:" << error;
    return path;
}

// The file menu's group dialog, its import button and the file dialog, as a user goes.
void importThroughMenu(m_widget& w, const QString& path)
{
    QAction* entry = nullptr;
    for (QAction* action : w.m_fileMenu->actions())
        if (action->text() == QStringLiteral("音效调用"))
            entry = action;
    QVERIFY(entry);
    steps::whenModal("sound_effect_call_dialog", [&w, path](QWidget* dialog) {
        // The file-dialog handler is armed inside the group dialog's handler, so it waits for the
        // dialog that the import button opens.
        steps::whenModal("QFileDialog", [path](QWidget* files) {
            steps::chooseFile(static_cast<QFileDialog*>(files), path);
        });
        emit dialog->findChild<QPushButton*>(QStringLiteral("pushButton_12"))->pressed();
        // The import's writes go out before the group dialog closes.
        settle(w);
        dialog->close();
    });
    entry->trigger();
}
} // namespace

class tst_channelstrips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stripWrites();
    void levelWidgetsFollow();
    void selection();
    void groupRecallOnLinkedPair();
    void presetImportOnLinkedPair_data();
    void presetImportOnLinkedPair();
};

void tst_channelstrips::initTestCase()
{
    useTemporarySettings();
}

void tst_channelstrips::stripWrites()
{
    for (const StripCase& c : stripCases()) {
        // A fresh window per case keeps earlier writes, levels and links out of the next case.
        auto w = connectedWindow();
        QVERIFY2(w, c.name);
        c.act(*w);
        const QList<Level> written = levelWrites(writesAfterSettling(*w));
        QVERIFY2(
            written == c.expected,
            qPrintable(QStringLiteral("%1:\n  written  %2\n  expected %3")
                           .arg(QLatin1String(c.name), describe(written), describe(c.expected))));
    }
}

void tst_channelstrips::levelWidgetsFollow()
{
    auto w = connectedWindow();
    QVERIFY(w);
    w->m_linkedPairs.append({3, 4});
    // 250.7 is taken as 250, a -350 step from 600, so partner 4 also lands at 600 - 350 = 250.
    editLevel(*w, 3, 250.7);
    QCOMPARE(w->m_volumeSpinBoxes.at(3)->value(), 250.0);
    QCOMPARE(w->m_volumeSpinBoxes.at(3)->m_lastValue, 250.0);
    QCOMPARE(w->m_volumeSliders.at(3)->value(), 250);
    QCOMPARE(w->m_volumeSpinBoxes.at(4)->value(), 250.0);
    QCOMPARE(w->m_volumeSpinBoxes.at(4)->m_lastValue, 250.0);
    QCOMPARE(w->m_volumeSliders.at(4)->value(), 250);
    QCOMPARE(w->m_muteButtons.at(3)->text(), QString(QChar(m_widget::kSoundGlyph)));
    w->m_muteButtons.at(3)->click();
    QCOMPARE(w->m_muteButtons.at(3)->text(), QString(QChar(m_widget::kMutedGlyph)));
    w->m_polarityButtons.at(3)->click();
    QCOMPARE(w->m_polarityButtons.at(3)->text(), QStringLiteral("180°"));
}

void tst_channelstrips::selection()
{
    auto w = connectedWindow();
    QVERIFY(w);
    auto checkedPositions = [&w] {
        QList<int> found;
        for (int i = 0; i < w->m_delayButtons.size(); ++i) {
            if (w->m_delayButtons.at(i)->isChecked())
                found << i + 1;
        }
        return found;
    };
    w->m_linkedPairs.append({0, 3});
    // Channel 7 has type 0, which has no delay position, so no delay button is checked.
    w->m_channelButtons.at(7)->click(); // type 0
    QCOMPARE(int(g_previousChannel), 0);
    QCOMPARE(int(g_currentChannel), 7);
    QCOMPARE(checkedPositions(), QList<int>{});
    QCOMPARE(w->m_channelButtons.at(7)->property("type").toString(), QStringLiteral("focus"));
    QCOMPARE(w->m_channelButtons.at(3)->property("type").toString(), QStringLiteral("channel"));

    w->m_channelButtons.at(0)->click();
    QCOMPARE(int(g_currentChannel), 0);
    QCOMPARE(checkedPositions(), QList<int>{1});
    QCOMPARE(w->m_channelButtons.at(0)->property("type").toString(), QStringLiteral("focus"));
    // Focusing channel 0 marks its linked partner 3 with the Link style.
    QCOMPARE(w->m_channelButtons.at(3)->property("type").toString(), QStringLiteral("Link"));
    QCOMPARE(w->m_channelButtons.at(7)->property("type").toString(), QStringLiteral("channel"));

    // A delay button selects the channel at its position and checks that channel's button.
    w->m_delayButtons.at(1)->click(); // position 2, channel 1 (type 10)
    QCOMPARE(int(g_currentChannel), 1);
    QVERIFY(w->m_channelButtons.at(1)->isChecked());
    QCOMPARE(checkedPositions(), QList<int>{2});

    // An unknown type clears every delay button, and choosing the channel sends no writes.
    w->m_channelTypes[8] = -1;
    w->m_channelButtons.at(8)->click();
    QCOMPARE(checkedPositions(), QList<int>{});
    QVERIFY(writesAfterSettling(*w).isEmpty());
}

// Both records of a linked pair arrive one after the other: each keeps its own value.
void tst_channelstrips::groupRecallOnLinkedPair()
{
    auto w = connectedWindow();
    QVERIFY(w);
    // Both levels are set to 500 first, so the recalled 400 and 300 differ from the live values.
    editLevel(*w, 3, 500);
    editLevel(*w, 4, 500);
    QVERIFY(settle(*w));
    for (int channel = 0; channel < 12; ++channel) {
        QByteArray record = device().outputRecord(channel);
        if (channel == 3 || channel == 4) {
            const int gain = channel == 3 ? 400 : 300;
            // The level is the little-endian word at bytes 250-251, bytes 2-3 of piece 31.
            record[250] = char(gain & 0xFF);
            record[251] = char(gain >> 8);
        }
        device().setOutputRecord(channel, record, 1);
    }
    w->m_linkedPairs.append({3, 4});
    device().clearLog();

    // Neither record may be written back as a level edit; channel 4 must not follow channel 3.
    w->m_model->RecallUserGroupData(UserGroup1, false);
    QVERIFY(levelWrites(writesAfterSettling(*w)).isEmpty());
    QCOMPARE(w->m_volumeSpinBoxes.at(3)->value(), 400.0);
    QCOMPARE(w->m_volumeSpinBoxes.at(4)->value(), 300.0);
    QCOMPARE(w->m_volumeSliders.at(4)->value(), 300);
    QCOMPARE(w->m_volumeSpinBoxes.at(4)->m_lastValue, 300.0);
    // 400 is 0x0190, stored low byte first, and 300 is 0x012C.
    QCOMPARE(device().outputRecord(3).mid(250, 2), QByteArray::fromHex("9001"));
    QCOMPARE(device().outputRecord(4).mid(250, 2), QByteArray::fromHex("2c01"));
}

void tst_channelstrips::presetImportOnLinkedPair_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("single file") << int(PresetKind::Single);
    QTest::newRow("all file") << int(PresetKind::All);
}

// Each channel of a linked pair takes the file's own values, in the window and on the
// device; the import writes whole records only, and the link works on from them.
void tst_channelstrips::presetImportOnLinkedPair()
{
    QFETCH(int, kind);
    auto w = connectedWindow();
    QVERIFY(w);
    editLevel(*w, 3, 500);
    editLevel(*w, 4, 500);
    // Channel 3 is made current, so the crossover spin box later shows its frequency.
    w->m_channelButtons.at(3)->click();
    w->m_linkedPairs.append({3, 4});
    const QString path = writePresetForPair(*w, PresetKind(kind));
    device().clearLog();

    importThroughMenu(*w, path);
    const QList<emu::Request> written = writesAfterSettling(*w);
    QStringList liveOutputs;
    for (const emu::Request& r : written)
        if (r.dataType == OutputData && r.userId == 0)
            liveOutputs << QStringLiteral("output %1 piece %2").arg(r.channel).arg(r.piece);
    QStringList wholeRecords;
    for (int ch = 0; ch < 12; ++ch)
        wholeRecords << QStringLiteral("output %1 piece 0").arg(ch);
    QCOMPARE(liveOutputs, wholeRecords);
    if (PresetKind(kind) == PresetKind::Single)
        QCOMPARE(labels(written),
                 QStringList{"system 0x90"} + wholeRecords + QStringList{"system 0x90"});
    for (int ch : {3, 4}) {
        const int gain = ch == 3 ? 400 : 300;
        QCOMPARE(w->m_volumeSpinBoxes.at(ch)->value(), double(gain));
        QCOMPARE(w->m_volumeSpinBoxes.at(ch)->m_lastValue, double(gain));
        QCOMPARE(w->m_volumeSliders.at(ch)->value(), gain);
        const QByteArray record = device().outputRecord(ch);
        QCOMPARE(wordAt(record, 250), gain);
        QCOMPARE(wordAt(record, 256), ch == 3 ? 120 : 150);
        QCOMPARE(wordAt(record, 8 * 5), ch == 3 ? 70 : 66);
        QCOMPARE(int(w->m_model->m_outputs.value(ch)->hFreq), ch == 3 ? 120 : 150);
    }
    QCOMPARE(w->ui->HPF_Hz_spinBox->value(), 120);
    QCOMPARE(w->m_linkedPairs, (QList<QPair<int, int>>{{3, 4}}));

    // The next edit moves the partner by the difference from its imported level.
    device().clearLog();
    // The imported 400 becomes 450, a +50 step, so partner 4 goes from its imported 300 to 350 and
    // is written first.
    editLevel(*w, 3, 450);
    QCOMPARE(levelWrites(writes()), (QList<Level>{sounding(4, 350), sounding(3, 450)}));
}

QTEST_MAIN(tst_channelstrips)
#include "tst_channelstrips.moc"

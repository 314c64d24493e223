#include "MessageModel.h"
#include "WindowHarness.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QDebug>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>

using namespace WindowHarness;

namespace {
Level sounding(int channel, int gain = 600)
{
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
             w.m_model->m_outputs.value(3)->mute = 0;
             w.m_muteButtons.at(3)->click();
         },
         {muted(3)}},
        {"polarity", [](m_widget& w) { w.m_polarityButtons.at(3)->click(); }, {{3, 1, 1, 600, 0}}},
        {"polarity equal to the record not written",
         [](m_widget& w) {
             w.m_model->m_outputs.value(3)->polar = 1;
             w.m_polarityButtons.at(3)->click();
         },
         {}},
        {"received mute written back",
         [](m_widget& w) { receiveRecord(w, 4, 248, 0); },
         {muted(4)}},
        {"received polarity not written back",
         [](m_widget& w) { receiveRecord(w, 5, 249, 1); },
         {}},
        {"solo on 2 and 5, off 2, off 5",
         [](m_widget& w) {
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
             editLevel(w, 3, 350);
         },
         {sounding(3, 300), sounding(4, 580), sounding(4, 600), sounding(3, 350)}},
        {"linked level lowered, partner stops at 0",
         [](m_widget& w) {
             editLevel(w, 3, 350);
             editLevel(w, 4, 30);
             w.m_linkedPairs.append({4, 3});
             editLevel(w, 3, 100);
         },
         {sounding(3, 350), sounding(4, 30), sounding(4, 0), sounding(3, 100)}},
        {"unchanged level rewrites only the partner",
         [](m_widget& w) {
             w.m_linkedPairs.append({3, 4});
             editLevel(w, 3, 600);
         },
         {sounding(4)}},
        {"level 250.7 taken as 250",
         [](m_widget& w) { editLevel(w, 3, 250.7); },
         {sounding(3, 250)}},
        {"slider", [](m_widget& w) { w.m_volumeSliders.at(6)->setValue(420); }, {sounding(6, 420)}},
    };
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
};

void tst_channelstrips::initTestCase()
{
    useTemporarySettings();
}

void tst_channelstrips::stripWrites()
{
    for (const StripCase& c : stripCases()) {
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
    QCOMPARE(w->m_channelButtons.at(3)->property("type").toString(), QStringLiteral("Link"));
    QCOMPARE(w->m_channelButtons.at(7)->property("type").toString(), QStringLiteral("channel"));

    w->m_delayButtons.at(1)->click(); // position 2, channel 1 (type 10)
    QCOMPARE(int(g_currentChannel), 1);
    QVERIFY(w->m_channelButtons.at(1)->isChecked());
    QCOMPARE(checkedPositions(), QList<int>{2});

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
    editLevel(*w, 3, 500);
    editLevel(*w, 4, 500);
    QVERIFY(settle(*w));
    for (int channel = 0; channel < 12; ++channel) {
        QByteArray record = device().outputRecord(channel);
        if (channel == 3 || channel == 4) {
            const int gain = channel == 3 ? 400 : 300;
            record[250] = char(gain & 0xFF);
            record[251] = char(gain >> 8);
        }
        device().setOutputRecord(channel, record, 1);
    }
    w->m_linkedPairs.append({3, 4});
    device().clearLog();

    w->m_model->RecallUserGroupData(UserGroup1, false);
    QVERIFY(levelWrites(writesAfterSettling(*w)).isEmpty());
    QCOMPARE(w->m_volumeSpinBoxes.at(3)->value(), 400.0);
    QCOMPARE(w->m_volumeSpinBoxes.at(4)->value(), 300.0);
    QCOMPARE(w->m_volumeSliders.at(4)->value(), 300);
    QCOMPARE(w->m_volumeSpinBoxes.at(4)->m_lastValue, 300.0);
    QCOMPARE(device().outputRecord(3).mid(250, 2), QByteArray::fromHex("9001"));
    QCOMPARE(device().outputRecord(4).mid(250, 2), QByteArray::fromHex("2c01"));
}

QTEST_MAIN(tst_channelstrips)
#include "tst_channelstrips.moc"

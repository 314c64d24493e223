#include "DialogFixture.h"
#include "WindowFixture.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "delay_group_dialog.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

using namespace dialogtest;

namespace {
constexpr int kLevelPiece = 31;

// Delay and level of a piece-31 payload.
int delayOf(const Write& w)
{
    return uint8_t(w.payload.at(4)) | (uint8_t(w.payload.at(5)) << 8);
}

int gainOf(const Write& w)
{
    return uint8_t(w.payload.at(2)) | (uint8_t(w.payload.at(3)) << 8);
}

// The last piece-31 write of a channel; null when there is none.
const Write* lastOf(const QList<Write>& writes, int channel)
{
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
        if (it->dataType == OutputData && it->channel == channel && it->piece == kLevelPiece)
            return &*it;
    }
    return nullptr;
}

QList<int> channelsOf(const QList<Write>& writes)
{
    QList<int> channels;
    for (const Write& w : writes) {
        if (!channels.contains(w.channel))
            channels << w.channel;
    }
    std::sort(channels.begin(), channels.end());
    return channels;
}

void setStoredDelay(int channel, int delay)
{
    QByteArray record = device().outputRecord(channel);
    record[252] = char(delay & 0xFF);
    record[253] = char(delay >> 8);
    device().setOutputRecord(channel, record);
}
} // namespace

// The delay group dialog inside the main window, against the emulated processor with the
// factory records (types 4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23).
class tst_DelayGroupDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openerRunsModal();
    void openingSilent();
    void groupDelays();
    void untypedMember();
    void linkedLevel();
    void muteAndIcon();
    void rowsByKeys();
    void sharedPosition();
    void reconnectCloses();

private:
    void connectWindow();
    delay_group_dialog* open();
    void groupButton(int n, int group);

    std::unique_ptr<m_widget> m_window;
    QPointer<delay_group_dialog> m_dialog;
};

void tst_DelayGroupDialog::initTestCase()
{
    useTemporarySettings();
}

void tst_DelayGroupDialog::init()
{
    device().reset();
    device().loadFactoryRecords();
}

void tst_DelayGroupDialog::cleanup()
{
    delete m_dialog;
    m_window.reset();
}

void tst_DelayGroupDialog::connectWindow()
{
    m_window = connectedWindow();
    QVERIFY(m_window);
}

// As the opener builds it, without the modal run.
delay_group_dialog* tst_DelayGroupDialog::open()
{
    m_widget& w = *m_window;
    m_dialog = new delay_group_dialog(w.m_channelTypes, w.m_muteButtons, w.m_delaySpinBoxes,
                                      w.m_volumeSpinBoxes, w.m_linkedPairs, w.m_iconFont,
                                      w.m_delayGroups, w.m_model, nullptr);
    m_dialog->startConnect();
    m_dialog->show();
    return m_dialog;
}

void tst_DelayGroupDialog::groupButton(int n, int group)
{
    auto* button =
        m_dialog->findChild<QPushButton*>(QStringLiteral("CH%1_Button%2").arg(n).arg(group));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void tst_DelayGroupDialog::openerRunsModal()
{
    connectWindow();
    QString title;
    QTimer::singleShot(0, [&title] {
        QTRY_VERIFY(qobject_cast<delay_group_dialog*>(QApplication::activeModalWidget()));
        QWidget* dialog = QApplication::activeModalWidget();
        title = dialog->windowTitle();
        QVERIFY(dialog->parent() == nullptr);
        dialog->close();
    });
    const QList<Write> sent =
        writesOf(*m_window->m_model, [this] { emit m_window->ui->EqLinkButton_2->pressed(); });
    QCOMPARE(title, QStringLiteral("延时组"));
    QCOMPARE(sent.size(), 0);
}

// Delays and levels come from the window; the typed rows with a delay run their edit once,
// which writes nothing and leaves the highest such row highlighted.
void tst_DelayGroupDialog::openingSilent()
{
    setStoredDelay(2, 100);
    setStoredDelay(10, 480);
    setStoredDelay(8, 300); // untyped
    connectWindow();
    m_window->m_delayGroups[0] = 3;
    const QList<Write> sent = writesOf(*m_window->m_model, [this] { open(); });
    QCOMPARE(sent.size(), 0);
    QCOMPARE(m_dialog->m_delaySliders.at(2)->value(), 100);
    QCOMPARE(m_dialog->m_delayMsBoxes.at(10)->value(), 480.0);
    QCOMPARE(m_dialog->m_delaySliders.at(8)->value(), 0);
    QVERIFY(!m_dialog->m_delaySliders.at(8)->isEnabled());
    QVERIFY(m_dialog->m_delaySliders.at(2)->isEnabled());
    QCOMPARE(m_dialog->m_levelBoxes.at(3)->value(), m_window->m_volumeSpinBoxes.at(3)->value());
    QCOMPARE(m_dialog->m_levelSliders.at(3)->value(),
             int(m_window->m_volumeSpinBoxes.at(3)->value()));
    QCOMPARE(m_dialog->m_channelLabels.at(10)->property("type").toString(),
             QStringLiteral("focus"));
    QCOMPARE(m_dialog->m_channelLabels.at(2)->property("type").toString(),
             QStringLiteral("normal"));
    QCOMPARE(m_dialog->m_channelLabels.at(0)->property("linkIndex").toInt(), 3);
    QVERIFY(m_dialog->findChild<QPushButton*>(QStringLiteral("CH1_Button3"))->isChecked());
}

// CH1 and CH3 in group 2: each edit of CH1 moves CH3 by the same difference, from CH3's
// stored delay, within 0..960; both are written as piece 31.
void tst_DelayGroupDialog::groupDelays()
{
    setStoredDelay(0, 200);
    setStoredDelay(2, 100);
    connectWindow();
    open();
    groupButton(1, 2);
    groupButton(3, 2);
    QCOMPARE(m_window->m_delayGroups.value(2), 2);

    struct Step
    {
        int channel;
        int value;
        int ch1;
        int ch3;
    };
    const Step steps[] = {{0, 250, 250, 150}, {0, 0, 0, 0}};
    for (const Step& step : steps) {
        const QList<Write> sent = writesOf(*m_window->m_model, [&] {
            emit m_dialog->m_delayMsBoxes.at(step.channel)->editingFinished(step.value);
        });
        QCOMPARE(channelsOf(sent), QList<int>({0, 2}));
        QCOMPARE(delayOf(*lastOf(sent, 0)), step.ch1);
        QCOMPARE(delayOf(*lastOf(sent, 2)), step.ch3);
        QCOMPARE(int(m_window->m_model->m_outputs.value(2)->delay), step.ch3);
        QCOMPARE(m_dialog->m_delaySliders.at(2)->value(), step.ch3);
        QCOMPARE(m_window->m_delaySpinBoxes.at(4)->value(), double(step.ch3));
    }

    // CH3 alone to 950, then back into the group: +20 on CH1 stops CH3 at 960, -20 gives 940.
    groupButton(3, 2);
    const QList<Write> alone = writesOf(
        *m_window->m_model, [this] { emit m_dialog->m_delayMsBoxes.at(2)->editingFinished(950); });
    QCOMPARE(channelsOf(alone), QList<int>({2}));
    groupButton(3, 2);
    const QList<Write> up = writesOf(
        *m_window->m_model, [this] { emit m_dialog->m_delayMsBoxes.at(0)->editingFinished(20); });
    QCOMPARE(delayOf(*lastOf(up, 2)), 960);
    const QList<Write> down = writesOf(
        *m_window->m_model, [this] { emit m_dialog->m_delayMsBoxes.at(0)->editingFinished(0); });
    QCOMPARE(delayOf(*lastOf(down, 2)), 940);
    QCOMPARE(uint8_t(device().outputRecord(2).at(252)) |
                 (uint8_t(device().outputRecord(2).at(253)) << 8),
             940);
    QCOMPARE(m_dialog->m_channelLabels.at(2)->property("type").toString(), QStringLiteral("focus"));

    // A channel in another group does not move.
    groupButton(5, 4);
    const QList<Write> other = writesOf(
        *m_window->m_model, [this] { emit m_dialog->m_delayMsBoxes.at(0)->editingFinished(40); });
    QCOMPARE(channelsOf(other), QList<int>({0, 2}));
}

// A channel without a type stays put as a group member and writes nothing.
void tst_DelayGroupDialog::untypedMember()
{
    connectWindow();
    open();
    groupButton(1, 1);
    groupButton(8, 1);
    const QList<Write> sent = writesOf(
        *m_window->m_model, [this] { emit m_dialog->m_delayMsBoxes.at(0)->editingFinished(120); });
    QCOMPARE(channelsOf(sent), QList<int>({0}));
    QCOMPARE(m_dialog->m_delaySliders.at(7)->value(), 0);
    QCOMPARE(int(m_window->m_model->m_outputs.value(7)->delay), 0);
}

// A level edit goes through the strip's own handler and moves the linked partner once,
// up to 600 and down to 0; a channel in no pair changes alone.
void tst_DelayGroupDialog::linkedLevel()
{
    connectWindow();
    emit m_window->m_volumeSpinBoxes.at(1)->editingFinished(580);
    emit m_window->m_volumeSpinBoxes.at(0)->editingFinished(500);
    m_window->m_linkedPairs = {{0, 1}};
    open();

    struct Step
    {
        int channel;
        int value;
        int partnerLevel;
    };
    const Step steps[] = {{0, 550, 600}, {0, 100, 150}, {0, 0, 50}, {1, 10, 0}, {0, 600, 600}};
    for (const Step& step : steps) {
        const int partner = 1 - step.channel;
        const QList<Write> sent = writesOf(*m_window->m_model, [&] {
            emit m_dialog->m_levelBoxes.at(step.channel)->editingFinished(step.value);
        });
        QCOMPARE(channelsOf(sent), QList<int>({0, 1}));
        QCOMPARE(gainOf(*lastOf(sent, step.channel)), step.value);
        QCOMPARE(gainOf(*lastOf(sent, partner)), step.partnerLevel);
        QCOMPARE(int(m_window->m_model->m_outputs.value(uint8_t(partner))->gain),
                 step.partnerLevel);
        QCOMPARE(m_dialog->m_levelBoxes.at(partner)->value(), double(step.partnerLevel));
        QCOMPARE(m_dialog->m_levelSliders.at(partner)->value(), step.partnerLevel);
        QCOMPARE(m_window->m_volumeSpinBoxes.at(partner)->value(), double(step.partnerLevel));
    }

    const QList<Write> alone =
        writesOf(*m_window->m_model, [this] { m_dialog->m_levelSliders.at(5)->setValue(321); });
    QCOMPARE(channelsOf(alone), QList<int>({5}));
    QCOMPARE(int(m_window->m_model->m_outputs.value(5)->gain), 321);
    QCOMPARE(m_dialog->m_levelBoxes.at(5)->value(), 321.0);
}

void tst_DelayGroupDialog::muteAndIcon()
{
    connectWindow();
    open();
    auto* mute = m_dialog->findChild<QPushButton*>(QStringLiteral("mute5_pushButton"));
    const QList<Write> muted = writesOf(*m_window->m_model, [mute] { mute->click(); });
    QCOMPARE(channelsOf(muted), QList<int>({4}));
    QCOMPARE(int(uint8_t(lastOf(muted, 4)->payload.at(0))), 0);
    QVERIFY(m_window->m_muteButtons.at(4)->isChecked());
    QCOMPARE(mute->text(), QString(QChar(0xE747)));
    QVERIFY(!m_dialog->m_speakerButtons.at(24)->isChecked());

    const QList<Write> unmuted = writesOf(*m_window->m_model, [mute] { mute->click(); });
    QCOMPARE(int(uint8_t(lastOf(unmuted, 4)->payload.at(0))), 1);
    QCOMPARE(mute->text(), QString(QChar(0xE600)));
    // Type 15, rear-left full range, has an icon of its own.
    QVERIFY(m_dialog->m_speakerButtons.at(24)->isChecked());
    QCOMPARE(m_dialog->m_channelLabels.at(4)->property("type").toString(), QStringLiteral("focus"));

    auto* untyped = m_dialog->findChild<QPushButton*>(QStringLiteral("mute8_pushButton"));
    untyped->click();
    untyped->click();
    QVERIFY(m_dialog->m_speakerButtons.at(24)->isChecked());
}

namespace {
// Presses key as the user does: the control with the focus receives it.
void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}
} // namespace

// By keys alone: Tab reaches each row's mute button and, once, its group buttons; the arrows
// go along the group buttons and the clear button, round the ends past the hidden sixth
// button, and Space presses them as a click does.
void tst_DelayGroupDialog::rowsByKeys()
{
    setStoredDelay(0, 200);
    setStoredDelay(2, 100);
    connectWindow();
    open();
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    const auto button = [this](const QString& name) {
        return m_dialog->findChild<QPushButton*>(name);
    };

    m_dialog->m_levelSliders.at(0)->setFocus();
    QTRY_VERIFY(m_dialog->m_levelSliders.at(0)->hasFocus());
    QList<QWidget*> visited = {QApplication::focusWidget()};
    for (int i = 0; i < 300; ++i) {
        press(Qt::Key_Tab);
        if (QApplication::focusWidget() == visited.first())
            break;
        visited << QApplication::focusWidget();
    }
    for (int n = 1; n <= 12; ++n) {
        QCOMPARE(visited.count(button(QStringLiteral("mute%1_pushButton").arg(n))), 1);
        int groupStops = visited.count(button(QStringLiteral("CH%1_Buttonx").arg(n)));
        for (QAbstractButton* group : m_dialog->m_groupButtonGroups.at(n - 1)->buttons())
            groupStops += visited.count(group);
        QCOMPARE(groupStops, 1);
    }

    // CH1 and CH3 into group 2 by keys: a delay edit then moves both.
    for (int n : {1, 3}) {
        button(QStringLiteral("CH%1_Button1").arg(n))->setFocus();
        QTRY_VERIFY(button(QStringLiteral("CH%1_Button1").arg(n))->hasFocus());
        press(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("CH%1_Button2").arg(n)));
        press(Qt::Key_Space);
    }
    QCOMPARE(m_window->m_delayGroups.value(2), 2);
    QCOMPARE(m_dialog->m_channelLabels.at(0)->property("linkIndex").toInt(), 2);
    const QList<Write> grouped = writesOf(
        *m_window->m_model, [this] { emit m_dialog->m_delayMsBoxes.at(0)->editingFinished(250); });
    QCOMPARE(channelsOf(grouped), QList<int>({0, 2}));
    QCOMPARE(delayOf(*lastOf(grouped, 2)), 150);

    // The clear button is the row's last; past it comes the first group button again.
    press(Qt::Key_End);
    QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("CH3_Buttonx")));
    press(Qt::Key_Space);
    QCOMPARE(m_window->m_delayGroups.value(2), -1);
    QVERIFY(!button(QStringLiteral("CH3_Button2"))->isChecked());
    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("CH3_Button1")));
    press(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("CH3_Buttonx")));
    press(Qt::Key_Home);
    QCOMPARE(QApplication::focusWidget(), button(QStringLiteral("CH3_Button1")));

    // Space on a mute button writes the mute as a click does.
    QPushButton* mute = button(QStringLiteral("mute5_pushButton"));
    mute->setFocus();
    QTRY_VERIFY(mute->hasFocus());
    const QList<Write> muted = writesOf(*m_window->m_model, [] { press(Qt::Key_Space); });
    QCOMPARE(channelsOf(muted), QList<int>({4}));
    QCOMPARE(int(uint8_t(lastOf(muted, 4)->payload.at(0))), 0);
    QVERIFY(m_window->m_muteButtons.at(4)->isChecked());
    QCOMPARE(mute->text(), QString(QChar(0xE747)));
}

// Types 3 and 5 share the car-view place 5, whose box stands for the later channel: each
// row shows and writes its own record.
void tst_DelayGroupDialog::sharedPosition()
{
    QByteArray system = device().systemImage();
    system[8 + 7] = 5; // CH8: front-left mid-woofer, beside CH3's woofer
    device().setSystemImage(system);
    setStoredDelay(2, 100);
    setStoredDelay(7, 300);
    connectWindow();
    QTRY_COMPARE(m_window->m_channelTypes.value(7), 5);
    delay_DoubleSpinBox_control* place = m_window->m_delaySpinBoxes.at(4);
    QCOMPARE(place->property("chId").toString(), QStringLiteral("7"));

    const QList<Write> opening = writesOf(*m_window->m_model, [this] { open(); });
    QCOMPARE(opening.size(), 0);
    QCOMPARE(m_dialog->m_delaySliders.at(2)->value(), 100);
    QCOMPARE(m_dialog->m_delaySliders.at(7)->value(), 300);

    const QList<Write> own = writesOf(
        *m_window->m_model, [this] { emit m_dialog->m_delayMsBoxes.at(2)->editingFinished(150); });
    QCOMPARE(channelsOf(own), QList<int>({2}));
    QCOMPARE(delayOf(*lastOf(own, 2)), 150);
    QCOMPARE(int(m_window->m_model->m_outputs.value(7)->delay), 300);
    QCOMPARE(place->value(), 300.0);

    const QList<Write> same = writesOf(
        *m_window->m_model, [this] { emit m_dialog->m_delayMsBoxes.at(2)->editingFinished(150); });
    QCOMPARE(same.size(), 0);

    const QList<Write> other = writesOf(
        *m_window->m_model, [this] { emit m_dialog->m_delayMsBoxes.at(7)->editingFinished(320); });
    QCOMPARE(channelsOf(other), QList<int>({7}));
    QCOMPARE(place->value(), 320.0);
    QCOMPARE(int(m_window->m_model->m_outputs.value(2)->delay), 150);
}

// A connection made under the open dialog resets the window's types, groups and pairs.
void tst_DelayGroupDialog::reconnectCloses()
{
    connectWindow();
    open();
    QVERIFY(m_dialog->isVisible());
    m_window->m_model->stop();
    QVERIFY(m_window->m_model->start());
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), 10000);
}

QTEST_MAIN(tst_DelayGroupDialog)
#include "tst_delaygroupdialog.moc"

/*
 * Checks the delay group dialog, built from maps of speaker types and group links per channel, and
 * its two static rules, SpeakerIconIndex and GroupMemberDelay. Before each test, init reloads the
 * model's default data and resets all twelve channels to type 0 and group -1. A test may then
 * change m_types or m_groups before build creates the dialog, and cleanup deletes it. The dialog
 * writes group changes back into m_groups, so groupButtons reads the result of its clicks straight
 * from that map.
 */
#include "MessageModel.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "delay_group_dialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

// The delay group dialog's form, car view and group buttons, and its two pure rules.
class tst_DelayGroupForm : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. It resets channels 0 to 11 to no type and no group, so a test that
    // leaves the maps alone builds a dialog whose channels are all untyped.
    void init();
    void cleanup();
    void speakerIcon_data();
    void speakerIcon();
    void groupMemberDelay_data();
    void groupMemberDelay();
    void formLists();
    void shownIcons();
    void groupButtons();

private:
    delay_group_dialog* build();

    MessageModel m_model{QStringLiteral("DSP-ZQV-12-V1.0.")};
    // Channel index to speaker type, with 0 for no type; formLists shows that a row of type 0 has
    // its delay controls disabled.
    QMap<int, int> m_types;
    // Channel index to group number, with -1 for none; the dialog writes its changes here.
    QMap<int, int> m_groups;
    // These three lists stay empty in every test and are handed to the dialog as they are.
    QList<QPushButton*> m_mutes;
    QList<delay_DoubleSpinBox_control*> m_delays;
    QList<channel_volume_DoubleSpinBox_control*> m_levels;
    QFont m_iconFont;
    delay_group_dialog* m_dialog = nullptr;
};

void tst_DelayGroupForm::init()
{
    m_model.LoadDefaultData();
    for (int channel = 0; channel < 12; ++channel) {
        m_types[channel] = 0;
        m_groups[channel] = -1;
    }
}

void tst_DelayGroupForm::cleanup()
{
    // cleanup is the only place the dialog is deleted, because build turns off delete-on-close. If
    // a test never called build, m_dialog is null and the delete does nothing.
    delete m_dialog;
    m_dialog = nullptr;
}

delay_group_dialog* tst_DelayGroupForm::build()
{
    m_dialog = new delay_group_dialog(m_types, m_mutes, m_delays, m_levels, {}, m_iconFont,
                                      m_groups, &m_model);
    // Closing the dialog must not delete it, or cleanup would delete it a second time.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    return m_dialog;
}

void tst_DelayGroupForm::speakerIcon_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("icon");

    // Each row pairs a type with its expected icon name. Several types can share one icon: types 3
    // and 5 both give trumpet5.
    QTest::newRow("front-left tweeter") << 1 << "trumpet1";
    QTest::newRow("front-left woofer") << 3 << "trumpet5";
    QTest::newRow("front-left mid-woofer") << 5 << "trumpet5";
    QTest::newRow("front-left full range") << 6 << "trumpet23";
    QTest::newRow("front-right full range") << 12 << "trumpet24";
    QTest::newRow("rear-left full range") << 15 << "trumpet25";
    QTest::newRow("rear-right full range") << 18 << "trumpet26";
    QTest::newRow("right subwoofer") << 23 << "trumpet18";
    QTest::newRow("right sky") << 28 << "trumpet22";
    // Type 0, a negative type, and any type past 28 give no icon.
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("unknown") << -1 << QString();
    QTest::newRow("beyond the table") << 29 << QString();
    QTest::newRow("byte 255") << 255 << QString();
}

void tst_DelayGroupForm::speakerIcon()
{
    QFETCH(int, type);
    QFETCH(QString, icon);
    const int index = delay_group_dialog::SpeakerIconIndex(type);
    // SpeakerIconIndex returns a zero-based index, or a negative value for no icon. Adding 1 gives
    // the trumpetN name, so type 6 gives index 22 and the name trumpet23.
    QCOMPARE(index < 0 ? QString() : QStringLiteral("trumpet%1").arg(index + 1), icon);
}

void tst_DelayGroupForm::groupMemberDelay_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("oldValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("moved");

    // A member's stored delay moves by the step of the driving value and is clamped to 0..960. For
    // example 100 + (250 - 200) = 150, 150 + (0 - 250) = -100 is clamped to 0, and 950 + 20 = 970
    // is clamped to 960.
    QTest::newRow("200 -> 250 moves 100 to 150") << 100 << 200 << 250.0 << 150.0;
    QTest::newRow("250 -> 0 moves 150 to 0") << 150 << 250 << 0.0 << 0.0;
    QTest::newRow("+20 at 950 stops at 960") << 950 << 200 << 220.0 << 960.0;
    QTest::newRow("-20 from 960 gives 940") << 960 << 220 << 200.0 << 940.0;
    // The half step passes through without rounding: 100 + (200.5 - 200) = 100.5.
    QTest::newRow("a fraction passes on") << 100 << 200 << 200.5 << 100.5;
}

void tst_DelayGroupForm::groupMemberDelay()
{
    QFETCH(int, stored);
    QFETCH(int, oldValue);
    QFETCH(double, value);
    QFETCH(double, moved);
    QCOMPARE(double(delay_group_dialog::GroupMemberDelay(stored, oldValue, value)), moved);
}

void tst_DelayGroupForm::formLists()
{
    // startConnect follows build here and in groupButtons, but shownIcons checks the icons without
    // calling it.
    build()->startConnect();
    QCOMPARE(m_dialog->objectName(), QStringLiteral("delay_group_dialog"));
    QCOMPARE(m_dialog->minimumSize(), QSize(1168, 600));
    QCOMPARE(m_dialog->maximumSize(), QSize(1168, 1100));
    QCOMPARE(m_dialog->m_channelLabels.size(), 12);
    // There are 26 speaker buttons, one per icon name trumpet1 to trumpet26, not one per channel.
    QCOMPARE(m_dialog->m_speakerButtons.size(), 26);
    QCOMPARE(m_dialog->m_groupButtonGroups.size(), 12);
    QCOMPARE(m_dialog->m_levelSliders.size(), 12);
    QCOMPARE(m_dialog->m_levelBoxes.size(), 12);
    QCOMPARE(m_dialog->m_delaySliders.size(), 12);
    QCOMPARE(m_dialog->m_delayMsBoxes.size(), 12);
    QCOMPARE(m_dialog->m_delayCmBoxes.size(), 12);
    QCOMPARE(m_dialog->m_delayInchBoxes.size(), 12);
    for (int n = 1; n <= 12; ++n) {
        const int i = n - 1;
        QCOMPARE(m_dialog->m_channelLabels.at(i)->objectName(),
                 QStringLiteral("ch%1_label").arg(n));
        QCOMPARE(m_dialog->m_channelLabels.at(i)->text(), QStringLiteral("CH%1").arg(n));
        QCOMPARE(m_dialog->m_levelBoxes.at(i)->objectName(),
                 QStringLiteral("mute%1_doubleSpinBox").arg(n));
        // The index property of each ms box is 1-based, matching the CH label.
        QCOMPARE(m_dialog->m_delayMsBoxes.at(i)->property("index").toString(), QString::number(n));
        // Each channel has three delay boxes, and each is told apart by its unit mode: 0 for the
        // cm box, 1 for ms, 2 for inch.
        QCOMPARE(m_dialog->m_delayCmBoxes.at(i)->m_unitMode, 0);
        QCOMPARE(m_dialog->m_delayMsBoxes.at(i)->m_unitMode, 1);
        QCOMPARE(m_dialog->m_delayInchBoxes.at(i)->m_unitMode, 2);
        QCOMPARE(m_dialog->m_delaySliders.at(i)->maximum(), 960);
        QCOMPARE(m_dialog->m_levelBoxes.at(i)->minimum(), -600.0);
        // Each row has five group buttons in a non-exclusive group, so the dialog itself has to
        // uncheck the old group when another is chosen.
        QCOMPARE(m_dialog->m_groupButtonGroups.at(i)->buttons().size(), 5);
        QVERIFY(!m_dialog->m_groupButtonGroups.at(i)->exclusive());
        // A sixth group button exists in every row but stays hidden.
        auto* sixth = m_dialog->findChild<QPushButton*>(QStringLiteral("CH%1_Button6").arg(n));
        QVERIFY(sixth && sixth->isHidden());
        auto* row = m_dialog->findChild<QWidget*>(QStringLiteral("ch_widget_%1").arg(n));
        QCOMPARE(row->property("type").toString(), QStringLiteral("bg"));
        auto* clear = m_dialog->findChild<QPushButton*>(QStringLiteral("CH%1_Buttonx").arg(n));
        // The clear button's ch_id is 1-based, unlike the chId on the speaker buttons checked in
        // shownIcons.
        QCOMPARE(clear->property("ch_id").toString(), QString::number(n));
        // Without a type a row has no delay to show or pass on.
        QVERIFY(!m_dialog->m_delaySliders.at(i)->isEnabled());
        QVERIFY(!m_dialog->m_delayMsBoxes.at(i)->isEnabled());
    }
    for (int k = 1; k <= 26; ++k)
        QCOMPARE(m_dialog->m_speakerButtons.at(k - 1)->objectName(),
                 QStringLiteral("trumpet%1").arg(k));
    // No speaker type shows "trumpet11" or "trumpet12".
    for (int type = 0; type <= 28; ++type) {
        // The loop covers type 0 and every type in the icon table; indexes 10 and 11 are trumpet11
        // and trumpet12.
        const int index = delay_group_dialog::SpeakerIconIndex(type);
        QVERIFY2(index != 10 && index != 11, qPrintable(QString::number(type)));
    }
}

void tst_DelayGroupForm::shownIcons()
{
    m_types[0] = 6;
    m_types[2] = 3;
    m_types[4] = 5;
    m_types[7] = 15;
    m_types[9] = 23;
    // Type 200 is outside the icon table, so channel 11 gets no icon.
    m_types[11] = 200;
    build();
    QStringList shown;
    // Visible buttons are collected in icon order together with their zero-based chId. Channels 2
    // and 4 both map to trumpet5, but only channel 4 is listed with it.
    for (QPushButton* icon : qAsConst(m_dialog->m_speakerButtons)) {
        if (!icon->isHidden())
            shown << icon->objectName() + ":" + icon->property("chId").toString();
    }
    QCOMPARE(shown, QStringList({"trumpet5:4", "trumpet18:9", "trumpet23:0", "trumpet25:7"}));

    // Selecting type 3 focuses only channel 4's label, even though channel 2 has type 3 too;
    // channel 4 is the owner listed for trumpet5.
    m_dialog->checkSpeakerOfType(3);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(m_dialog->m_channelLabels.at(i)->property("type").toString(),
                 QString(i == 4 ? "focus" : "normal"));
    // Selecting another type moves the focus to channel 0, returns channel 4 to normal, and leaves
    // trumpet5 unchecked.
    m_dialog->checkSpeakerOfType(6);
    QCOMPARE(m_dialog->m_channelLabels.at(0)->property("type").toString(), QStringLiteral("focus"));
    QCOMPARE(m_dialog->m_channelLabels.at(4)->property("type").toString(),
             QStringLiteral("normal"));
    QVERIFY(!m_dialog->m_speakerButtons.at(4)->isChecked());
}

void tst_DelayGroupForm::groupButtons()
{
    // Channel 0 starts in group 3, which must appear as a checked button 3 and as a linkIndex of 3
    // on the label.
    m_groups[0] = 3;
    build()->startConnect();
    auto button = [this](int n, const QString& k) {
        return m_dialog->findChild<QPushButton*>(QStringLiteral("CH%1_Button%2").arg(n).arg(k));
    };
    auto linkIndex = [this](int channel) {
        return m_dialog->m_channelLabels.at(channel)->property("linkIndex").toInt();
    };
    QVERIFY(button(1, "3")->isChecked());
    QCOMPARE(linkIndex(0), 3);
    QCOMPARE(m_groups.value(0), 3);

    // The spy shows that choosing group 4 unchecks button 3 without emitting its toggled signal.
    QSignalSpy threeToggles(button(1, "3"), &QPushButton::toggled);
    QTest::mouseClick(button(1, "4"), Qt::LeftButton);
    QVERIFY(!button(1, "3")->isChecked());
    QCOMPARE(threeToggles.count(), 0);
    QCOMPARE(linkIndex(0), 4);
    QCOMPARE(m_groups.value(0), 4);

    // Clicking the checked group button again clears the group to -1.
    QTest::mouseClick(button(1, "4"), Qt::LeftButton);
    QCOMPARE(linkIndex(0), -1);
    QCOMPARE(m_groups.value(0), -1);

    // Button names use 1-based channels, so CH12 and CH3 are map indexes 11 and 2. Clearing CH12
    // leaves CH3 in group 2.
    QTest::mouseClick(button(12, "2"), Qt::LeftButton);
    QTest::mouseClick(button(3, "2"), Qt::LeftButton);
    QCOMPARE(m_groups.value(11), 2);
    QCOMPARE(m_groups.value(2), 2);
    QTest::mouseClick(button(12, "x"), Qt::LeftButton);
    QCOMPARE(m_groups.value(11), -1);
    QCOMPARE(linkIndex(11), -1);
    QVERIFY(!button(12, "2")->isChecked());
    QCOMPARE(m_groups.value(2), 2);
}

QTEST_MAIN(tst_DelayGroupForm)
#include "tst_delaygroupform.moc"

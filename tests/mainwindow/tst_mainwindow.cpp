/*
 * Exercises the main window m_widget against the emulated processor singleton, built directly
 * rather than through a manager. initTestCase sends all settings to a temporary directory, and
 * init resets the emulator and loads its factory records, so each test starts with a fresh
 * attached device; tests that need no device call detach afterwards. The frame helpers reduce each
 * received frame to five header bytes, drop status polls and compare the rest with the expected
 * read-out sequence. The tests cover construction defaults, form objects, menus, the link button's
 * states, device arrival and removal, the read-out, offline behaviour, and the pure helpers for
 * interface names, placement, screen sizes and object-name numbers.
 */
#include "ChTypeButton.h"
#include "CustomProgressDialog.h"
#include "DialogScreenFit.h"
#include "EmulatedProcessor.h"
#include "FrameTypes.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "delay_DoubleSpinBox_control.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <memory>

namespace {
// Identifies a request by its type, user, data type, channel and piece bytes; equality compares
// all five, so two requests that differ only in payload compare equal.
struct FrameKey
{
    // Each field holds the unsigned byte at its offset, or -1 when the frame is too short to reach
    // that offset.
    int type, user, dataType, channel, piece;
    bool operator==(const FrameKey& o) const
    {
        return type == o.type && user == o.user && dataType == o.dataType && channel == o.channel &&
               piece == o.piece;
    }
};

FrameKey keyOf(const QByteArray& frame)
{
    // The bounds check turns a short frame into -1 instead of reading past its end, and the
    // uint8_t cast keeps bytes from 0x80 up positive, so 0x90 reads as 144, not -112.
    auto at = [&frame](int i) { return i < frame.size() ? int(uint8_t(frame.at(i))) : -1; };
    return {at(Frame::TypeOffset), at(Frame::UserOffset), at(Frame::DataTypeOffset),
            at(Frame::ChannelOffset), at(Frame::PieceOffset)};
}

// Frames that read the LightDataBlock of the system data count as polls; dropping them leaves only
// the read-out requests, so their order can be compared exactly.
bool isStatusPoll(const FrameKey& key)
{
    return key.dataType == SystemData && key.channel == LightDataBlock;
}

// Keeps the order in which the emulator logged the frames since its log was last cleared.
QList<FrameKey> requestsWithoutPolls()
{
    QList<FrameKey> keys;
    for (const QByteArray& frame : emu::EmulatedProcessor::instance().receivedFrames()) {
        const FrameKey key = keyOf(frame);
        if (!isStatusPoll(key))
            keys.append(key);
    }
    return keys;
}

// Four system blocks for user 0, the group-name block for groups 1 to 6, the whole record of
// output channels 0 to 11, system block 0x91, then the whole record of input channels 0 to 11: 4 +
// 6 + 12 + 1 + 12 = 35 requests, the total readOutFrames expects at the progress dialog's start.
QList<FrameKey> expectedReadOut()
{
    QList<FrameKey> keys;
    for (int block : {0x90, 0x92, 0x96, 0x97})
        keys.append({ReadRequest, 0, SystemData, block, 0});
    for (int group = 1; group <= 6; ++group)
        keys.append({ReadRequest, group, SystemData, UserGroupNameBlock, 0});
    for (int channel = 0; channel < 12; ++channel)
        keys.append({ReadRequest, 0, OutputData, channel, WholeRecord});
    keys.append({ReadRequest, 0, SystemData, 0x91, 0});
    for (int channel = 0; channel < 12; ++channel)
        keys.append({ReadRequest, 0, InputData, channel, WholeRecord});
    return keys;
}

// Closes the next modal box that opens.
void closeNextModalBox()
{
    // A zero-delay single shot runs once the event loop turns, which includes the modal box's own
    // loop; arm it before the call that opens the box, because that call does not return until the
    // box is closed.
    QTimer::singleShot(0, [] {
        // Spins events until a modal widget exists, so the lambda also works if the box opens a
        // few turns later.
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QApplication::activeModalWidget()->close();
    });
}
} // namespace

// Builds m_widget directly, usually on the stack of each test; only formObjects keeps its window
// in m_window.
class tst_mainwindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionWithoutDevice();
    void selectsChannelZero();
    void formObjects_data();
    void formObjects();
    void setupMenuEntries();
    void languageEntry_data();
    void languageEntry();
    void languageChoiceStopsAndAsks();

    void interfaceNameMatcher_data();
    void interfaceNameMatcher();
    void arrivalAndRemoval();

    void linkButtonStates();
    void linkButtonWithoutDevice();
    void linkButtonLeavesFocusOffTheVolume();
    void readOutFrames();
    void connectResetsPanels();
    void wrongIdentification();
    void identificationNeverAnswered();
    void closeWhileConnected();
    void offlineBodyTakesNoEdits();
    void offlineNoticeInEachLanguage_data();
    void offlineNoticeInEachLanguage();

    void iconFontMissing();
    void placeWithin_data();
    void placeWithin();
    void screenSizes_data();
    void screenSizes();
    void objectNameNumber_data();
    void objectNameNumber();

private:
    // Clicks the link button and waits up to 10 s for the caption that the connected state shows;
    // needs an attached emulator and a window that is not linked yet.
    void connectWindow(m_widget& w);

    // Holds the INI files; QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_settingsDir;
    // formObjects creates it when null; cleanup destroys it after each test.
    std::unique_ptr<m_widget> m_window;
};

void tst_mainwindow::initTestCase()
{
    // Test mode moves the standard locations to test directories, and both the INI and native user
    // paths point into the temporary directory, so every QSettings the window opens reads and
    // writes there.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

// Runs before each test, so tests don't depend on each other's device state; tests that need no
// device detach it after this.
void tst_mainwindow::init()
{
    emu::EmulatedProcessor::instance().reset();
    emu::EmulatedProcessor::instance().loadFactoryRecords();
}

void tst_mainwindow::cleanup()
{
    m_window.reset();
}

void tst_mainwindow::connectWindow(m_widget& w)
{
    w.ui->LinkButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.ui->LinkButton->text(), QStringLiteral("已连接"), 10000);
}

// With the emulator detached, construction cannot connect: the window keeps its default speaker
// types, leaves every delay group at -1 and stays stopped, although auto-connect is on.
void tst_mainwindow::constructionWithoutDevice()
{
    emu::EmulatedProcessor::instance().detach();
    m_widget w(1);

    // The default speaker type of each of the 12 output channels, by channel index.
    const uint8_t defaults[12] = {4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23};
    for (int channel = 0; channel < 12; ++channel) {
        QCOMPARE(int(w.m_model->m_systemData.outSpktype[channel]), int(defaults[channel]));
        QCOMPARE(w.m_delayGroups.value(channel), -1);
    }
    QVERIFY(!w.m_model->m_running);
    QVERIFY(w.m_autoConnect);
    QCOMPARE(w.ui->LinkButton->text(), QStringLiteral("未连接"));
    QVERIFY(w.ui->LinkButton->isEnabled());
    QVERIFY(w.ui->LinkButton->isCheckable());
    QVERIFY(!w.ui->LinkButton->isChecked());
    QCOMPARE(w.ui->LinkButton->property("type").toString(), QStringLiteral("connect"));
    QCOMPARE(w.windowTitle(), QStringLiteral("DSP-X7Tune"));
    QTRY_VERIFY(w.windowIcon().availableSizes().contains(QSize(256, 256))); // set a turn later
    QCOMPARE(w.minimumSize(), QSize(1200, 740));
    QCOMPARE(w.m_largeFont.pointSize(), 16);
    QCOMPARE(w.m_smallFont.pointSize(), 9);
    QCOMPARE(w.m_iconFont.pixelSize(), 18);
    // The progress dialog exists from construction, has no parent and stays hidden until a
    // read-out starts.
    QVERIFY(w.m_progressDialog != nullptr && w.m_progressDialog->parent() == nullptr);
    QVERIFY(!w.m_progressDialog->isVisible());
    QCOMPARE(w.captionWidget(), w.ui->topTitleBar);
}

// Channel 0 starts selected: its strip button is checked, g_currentChannel is 0, and only its
// button carries the "focus" type property while the other eleven carry "channel".
void tst_mainwindow::selectsChannelZero()
{
    emu::EmulatedProcessor::instance().detach();
    m_widget w(1);
    QCOMPARE(w.m_channelButtons.size(), 12);
    QVERIFY(w.m_channelButtons.first()->isChecked());
    QCOMPARE(int(g_currentChannel), 0);
    for (int channel = 0; channel < 12; ++channel)
        QCOMPARE(w.m_channelButtons.at(channel)->property("type").toString(),
                 QString::fromLatin1(channel == 0 ? "focus" : "channel"));

    // The default types 4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23 sit at positions 1, 2, 5, 6,
    // 11, 12, 15, 16 and 18.
    const int types[12] = {4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23};
    // Maps each car-view position to the channel placed there; QMap returns its keys sorted, so
    // the comparison below does not depend on channel order.
    QMap<int, int> channelAt;
    for (int channel = 0; channel < 12; ++channel) {
        QCOMPARE(w.m_typeButtons.at(channel)->text(),
                 translatedLabel(g_channelTypeTable[types[channel]].name));
        // Type 0 has no place in the car view, so the three channels with type 0 get no position
        // and only nine positions are filled.
        if (types[channel] > 0)
            channelAt.insert(g_channelTypeTable[types[channel]].carViewPosition, channel);
    }
    QCOMPARE(channelAt.keys(), QList<int>({1, 2, 5, 6, 11, 12, 15, 16, 18}));
    // Positions 1 to 22 use index position - 1 in both delay lists; a box and its button are shown
    // exactly where a channel sits, and their chId property names that channel.
    for (int position = 1; position <= 22; ++position) {
        QWidget* box = w.m_delaySpinBoxes.at(position - 1);
        QWidget* button = w.m_delayButtons.at(position - 1);
        QCOMPARE(!box->isHidden(), channelAt.contains(position));
        QCOMPARE(!button->isHidden(), channelAt.contains(position));
        if (channelAt.contains(position)) {
            QCOMPARE(box->property("chId").toInt(), channelAt.value(position));
            QCOMPARE(button->property("chId").toInt(), channelAt.value(position));
        }
    }
}

// Each row names one form object and the exact class its meta-object reports, so a subclass
// without Q_OBJECT reports its base class.
void tst_mainwindow::formObjects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    const QList<QPair<const char*, const char*>> objects = {
        {"centralwidget", "QWidget"},
        {"mainWidget", "QWidget"},
        {"topTitleBar", "QWidget"},
        {"label_2", "QLabel"},
        {"MinButton", "QPushButton"},
        {"MaxButton", "QPushButton"},
        {"CoseButton", "QPushButton"},
        {"TitleBar", "QWidget"},
        {"LinkButton", "QPushButton"},
        {"Main_Vol_SpinBox", "main_channel_volume_DoubleSpinBox_control"},
        {"Main_Vol_Slider", "QSlider"},
        {"MainMuteButton", "QPushButton"},
        {"Main_Sour_comboBox", "CustomComboBox"},
        {"Titlelabel", "ResizableImageLabel"},
        {"loudnessButton", "QPushButton"},
        {"InEqButton", "QPushButton"},
        {"linkchannelButton", "QPushButton"},
        {"FileButton", "QPushButton"},
        {"LockButton", "QPushButton"},
        {"ResetButton", "QPushButton"},
        {"MixerButton", "QPushButton"},
        {"SetUpButton", "QPushButton"},
        {"bodyWidget", "QWidget"},
        {"centerwidget", "QWidget"},
        {"ChannelWidget", "QWidget"},
        {"HightAndLowPassesWidget", "QWidget"},
        {"Hight_label", "QLabel"},
        {"HPF_Hz_spinBox", "InputSpinBox"},
        {"LPF_Hz_spinBox", "InputSpinBox"},
        {"HPF_Type_comboBox", "CustomComboBox"},
        {"HPF_Oct_comboBox", "CustomComboBox"},
        {"LPF_Type_comboBox", "CustomComboBox"},
        {"LPF_Oct_comboBox", "CustomComboBox"},
        {"CarWidgetBG", "QWidget"},
        {"CarWidget", "QWidget"},
        {"CH1_Delay_Button", "QPushButton"},
        {"CH22_Delay_Button", "QPushButton"},
        {"CH1_Delay_SpinBox", "delay_DoubleSpinBox_control"},
        {"CH22_Delay_SpinBox", "delay_DoubleSpinBox_control"},
        {"EqLinkButton_2", "QPushButton"},
        {"CM_radioButton", "QRadioButton"},
        {"MM_radioButton", "QRadioButton"},
        {"Inch_radioButton", "QRadioButton"},
        {"Balanced_widget", "QWidget"},
        {"ParameterButton", "QRadioButton"},
        {"IllustrationButton", "QRadioButton"},
        {"Reset_Eq_Button", "m_PushButton"},
        {"Restore_Eq_Button", "m_PushButton"},
        {"ChartBGWidget", "QWidget"},
        {"CurvePlot", "QCustomPlot"},
        {"JointDebuggingWidget", "QWidget"},
        {"CH1_Line_Button", "QPushButton"},
        {"CH12_Line_Button", "QPushButton"},
        {"widget_k", "QWidget"},
        {"widget_Eq", "QWidget"},
        {"PlaybackBar", "QWidget"},
        {"timeProgressBar", "QProgressBar"},
        {"Player_Logo_Image", "QLabel"},
        {"File_Name_label", "QLabel"}, // ScrollingLabel has no meta-object of its own
        {"Player_number_label", "QLabel"},
        {"lyrics_label", "QLabel"},
        {"Player_Previous_Button", "QPushButton"},
        {"Player_Stop_Button", "QPushButton"},
        {"Player_Next_Button", "QPushButton"},
        {"Player_Timer_label", "QLabel"},
        {"Player_Mode_Button", "QPushButton"},
        {"Player_List_Button", "QPushButton"},
    };
    for (const auto& object : objects)
        QTest::newRow(object.first)
            << QString::fromLatin1(object.first) << QString::fromLatin1(object.second);
}

void tst_mainwindow::formObjects()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    // The window is built without a device, and only when m_window is null.
    if (!m_window) {
        emu::EmulatedProcessor::instance().detach();
        m_window = std::make_unique<m_widget>(1);
    }
    const QList<QWidget*> found = m_window->findChildren<QWidget*>(name);
    // Exactly one match, which also catches a duplicate name created at run time.
    QCOMPARE(found.size(), 1);
    QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
    // Delay spin boxes must be direct children of CarWidget, where connectResetsPanels looks for
    // them.
    if (className == QLatin1String("delay_DoubleSpinBox_control"))
        QCOMPARE(found.first()->parentWidget()->objectName(), QStringLiteral("CarWidget"));
}

// The setup menu holds one action for each g_setupMenuItems entry, in the same order and also
// reachable through g_setupMenuIndex, followed by a last action carrying the language submenu.
void tst_mainwindow::setupMenuEntries()
{
    emu::EmulatedProcessor::instance().detach();
    m_widget w(1);
    QCOMPARE(w.ui->SetUpButton->menu(), w.m_setupMenu);
    const QList<QAction*> actions = w.m_setupMenu->actions();
    QCOMPARE(actions.size(), kSetupMenuItemCount + 1);
    for (int i = 0; i < kSetupMenuItemCount; ++i) {
        const QString text = QString::fromUtf8(g_setupMenuItems[i]);
        QCOMPARE(g_setupMenuIndex.value(text), actions.at(i));
        QCOMPARE(actions.at(i)->text(), text);
    }
    QMenu* languages = actions.last()->menu();
    QVERIFY(languages != nullptr);
    QCOMPARE(languages->title(), QStringLiteral("语言"));
    QStringList texts;
    for (QAction* action : languages->actions()) {
        QVERIFY(action->isCheckable());
        texts << action->text();
        // The index property is 1-based: after the first entry is appended texts.size() is 1, so
        // the three entries carry 1, 2 and 3.
        QCOMPARE(action->property("index").toInt(), texts.size());
    }
    QCOMPARE(texts, QStringList({"简体中文", "繁体中文", "English"}));
    QStringList fileTexts;
    for (QAction* action : w.m_fileMenu->actions())
        fileTexts << action->text();
    QCOMPARE(fileTexts, QStringList({"音效调用", "音效保存"}));
}

// Languages 1 to 3 check their own entry; 0 and 7 lie outside that range and check the first
// entry.
void tst_mainwindow::languageEntry_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("checked");
    QTest::newRow("simplified") << 1 << "简体中文";
    QTest::newRow("traditional") << 2 << "繁体中文";
    QTest::newRow("english") << 3 << "English";
    QTest::newRow("zero") << 0 << "简体中文";
    QTest::newRow("above range") << 7 << "简体中文";
}

void tst_mainwindow::languageEntry()
{
    QFETCH(int, language);
    QFETCH(QString, checked);
    emu::EmulatedProcessor::instance().detach();
    m_widget w(language);
    QStringList checkedTexts;
    // Collects the checked entries, so a second checked entry or none at all also fails the
    // comparison.
    for (QAction* action : w.m_setupMenu->actions().last()->menu()->actions()) {
        if (action->isChecked())
            checkedTexts << action->text();
    }
    QCOMPARE(checkedTexts, QStringList{checked});
}

// Triggering the third language entry emits sig_switchLanguage with its index 3 and stops the
// running link; the test checks only the signal and the stopped model.
void tst_mainwindow::languageChoiceStopsAndAsks()
{
    m_widget w(1);
    connectWindow(w);
    QSignalSpy spy(&w, &m_widget::sig_switchLanguage);
    w.m_setupMenu->actions().last()->menu()->actions().at(2)->trigger();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toInt(), 3);
    QVERIFY(!w.m_model->m_running);
}

// The rows match only an upper-case VID_0483&PID_5750 as the second '#' part with a third part
// after it; the instance is that third part and may be empty, e.g. "a#VID_0483&PID_5750#b" gives
// "b". An added &MI_00, another ID, lower case or only two parts do not match.
void tst_mainwindow::interfaceNameMatcher_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("instance");
    QTest::newRow("processor")
        << "\\\\?\\HID#VID_0483&PID_5750#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}"
        << true << "7&1a2b3c&0&0000";
    QTest::newRow("empty instance") << "\\\\?\\USB#VID_0483&PID_5750##x" << true << "";
    QTest::newRow("three parts") << "a#VID_0483&PID_5750#b" << true << "b";
    QTest::newRow("two parts") << "\\\\?\\HID#VID_0483&PID_5750" << false << "";
    QTest::newRow("other product") << "\\\\?\\HID#VID_0483&PID_5740#x#{g}" << false << "";
    QTest::newRow("other vendor") << "\\\\?\\HID#VID_1234&PID_5750#x#{g}" << false << "";
    QTest::newRow("interface number") << "\\\\?\\HID#VID_0483&PID_5750&MI_00#x#{g}" << false << "";
    QTest::newRow("lower case") << "\\\\?\\HID#vid_0483&pid_5750#x#{g}" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void tst_mainwindow::interfaceNameMatcher()
{
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QFETCH(QString, instance);
    QString found;
    // On no match the out string stays empty, as every false row expects.
    QCOMPARE(m_widget::MatchDeviceInterface(name, &found), matches);
    QCOMPARE(found, instance);
}

// Arrival of another product is ignored, and so is our own while auto-connect is off; with it on,
// our arrival starts the link. Removal of another product leaves the link running, while removal
// of ours stops it even with auto-connect off.
void tst_mainwindow::arrivalAndRemoval()
{
    const QString ours = QStringLiteral("\\\\?\\HID#VID_0483&PID_5750#1#{g}");
    const QString other = QStringLiteral("\\\\?\\HID#VID_0483&PID_5751#1#{g}");
    m_widget w(1);

    w.handleDeviceArrival(other);
    QVERIFY(!w.m_model->m_running);
    w.m_autoConnect = false;
    w.handleDeviceArrival(ours);
    QVERIFY(!w.m_model->m_running);

    w.m_autoConnect = true;
    w.handleDeviceArrival(ours);
    QVERIFY(w.m_model->m_running);
    QTRY_COMPARE_WITH_TIMEOUT(w.ui->LinkButton->text(), QStringLiteral("已连接"), 10000);

    w.handleDeviceRemoval(other);
    QVERIFY(w.m_model->m_running);
    w.m_autoConnect = false;
    w.handleDeviceRemoval(ours);
    QVERIFY(!w.m_model->m_running);
    QCOMPARE(w.ui->LinkButton->text(), QStringLiteral("未连接"));
    QVERIFY(!w.ui->LinkButton->isChecked());
}

// Clicking starts the model and disables the unchecked button under the connecting caption; once
// linked, the button is enabled and checked; a second click stops the model, hides the progress
// dialog and returns the unconnected caption; a further click connects again.
void tst_mainwindow::linkButtonStates()
{
    m_widget w(1);
    QPushButton* link = w.ui->LinkButton;
    link->click();
    QVERIFY(w.m_model->m_running);
    QVERIFY(!link->isEnabled());
    QVERIFY(!link->isChecked());
    QCOMPARE(link->text(), QStringLiteral("连接中..."));

    QTRY_COMPARE_WITH_TIMEOUT(link->text(), QStringLiteral("已连接"), 10000);
    QVERIFY(link->isEnabled());
    QVERIFY(link->isChecked());

    link->click();
    QVERIFY(!w.m_model->m_running);
    QVERIFY(link->isEnabled());
    QVERIFY(!link->isChecked());
    QCOMPARE(link->text(), QStringLiteral("未连接"));
    QVERIFY(!w.m_progressDialog->isVisible());

    connectWindow(w);
    QVERIFY(link->isChecked());
}

// Without a device the click opens a modal box, so the closer is armed first; once the box is
// closed the button is back to unconnected, enabled and unchecked.
void tst_mainwindow::linkButtonWithoutDevice()
{
    emu::EmulatedProcessor::instance().detach();
    m_widget w(1);
    closeNextModalBox();
    w.ui->LinkButton->click();
    QVERIFY(!w.m_model->m_running);
    QVERIFY(w.ui->LinkButton->isEnabled());
    QVERIFY(!w.ui->LinkButton->isChecked());
    QCOMPARE(w.ui->LinkButton->text(), QStringLiteral("未连接"));
}

// The link button is disabled while it connects; the focus must not move on to the volume.
void tst_mainwindow::linkButtonLeavesFocusOffTheVolume()
{
    // The window must be shown and active so that focus exists and can move when the focused
    // button is disabled.
    m_widget w(1);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const double volume = w.ui->Main_Vol_SpinBox->value();
    const auto focusIsFine = [&w] {
        return w.focusWidget() == &w || w.focusWidget() == w.ui->LinkButton;
    };
    QTest::mouseClick(w.ui->LinkButton, Qt::LeftButton);
    QVERIFY(!w.ui->LinkButton->isEnabled());
    QVERIFY2(focusIsFine(), qPrintable(w.focusWidget()->objectName()));

    QTRY_VERIFY_WITH_TIMEOUT(w.ui->LinkButton->isChecked(), 10000);
    QVERIFY2(focusIsFine(), qPrintable(w.focusWidget()->objectName()));
    // An Up key goes to whatever holds the focus; had the volume spin box taken it, its value
    // would change.
    QTest::keyClick(w.focusWidget(), Qt::Key_Up);
    QCOMPARE(w.ui->Main_Vol_SpinBox->value(), volume);
}

// Stale state is seeded first (a delay group, a linked pair, a link type on the button) to check
// that connecting clears it.
void tst_mainwindow::readOutFrames()
{
    m_widget w(1);
    int totalAtStart = -1;
    // sig_Start fires when the read-out is queued, so this captures the dialog total at that
    // moment: 35, the size of expectedReadOut.
    connect(w.m_progressDialog, &CustomProgressDialog::sig_Start, &w,
            [&] { totalAtStart = w.m_progressDialog->m_total; });
    w.m_delayGroups[3] = 2;
    w.m_linkedPairs.append({0, 1});
    w.ui->linkchannelButton->setProperty("type", "Link");
    // Clearing the log leaves only this connection's frames to compare.
    emu::EmulatedProcessor::instance().clearLog();

    connectWindow(w);
    QCOMPARE(totalAtStart, 35);
    QCOMPARE(w.m_delayGroups.value(3), -1);
    QVERIFY(w.m_linkedPairs.isEmpty());
    QCOMPARE(w.ui->linkchannelButton->property("type").toString(), QStringLiteral("default"));

    // The version block is read first, then the 35 read-out requests, 36 in all.
    const QList<FrameKey> expected =
        QList<FrameKey>{{ReadRequest, 0, SystemData, VersionBlock, 0}} + expectedReadOut();
    // Waits until enough requests have arrived and the queue is empty; the exact size check then
    // makes any extra request fail.
    QTRY_VERIFY_WITH_TIMEOUT(requestsWithoutPolls().size() >= expected.size(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(w.m_model->m_queue.isEmpty(), 10000);
    const QList<FrameKey> requests = requestsWithoutPolls();
    QCOMPARE(requests.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(requests.at(i) == expected.at(i), qPrintable(QString::number(i)));
}

void tst_mainwindow::connectResetsPanels()
{
    m_widget w(1);
    // Fills the delay lists from CarWidget when the window has not, sorting by the number in the
    // name, so index 9 is CH10_Delay_Button; a plain text sort would put "CH10" before "CH2".
    if (w.m_delaySpinBoxes.isEmpty()) {
        w.m_delaySpinBoxes = w.ui->CarWidget->findChildren<delay_DoubleSpinBox_control*>();
        w.m_delayButtons = w.ui->CarWidget->findChildren<QPushButton*>(
            QRegularExpression(QStringLiteral("^CH\\d+_Delay_Button$")));
        std::sort(w.m_delaySpinBoxes.begin(), w.m_delaySpinBoxes.end(), CompareObjectNumber);
        std::sort(w.m_delayButtons.begin(), w.m_delayButtons.end(), CompareObjectNumber);
    }
    QCOMPARE(w.m_delaySpinBoxes.size(), 22);
    QCOMPARE(w.m_delayButtons.size(), 22);
    QCOMPARE(w.m_delayButtons.at(9)->objectName(), QStringLiteral("CH10_Delay_Button"));
    w.show();
    // Every box is shown, so that only the connection itself can hide them.
    for (QWidget* widget : w.m_delaySpinBoxes)
        widget->show();

    std::unique_ptr<QMenu> ownMenu;
    // Without a type menu, the test uses its own menu with one submenu, so that actions in nested
    // menus are covered too.
    if (w.m_typeMenu == nullptr) {
        ownMenu = std::make_unique<QMenu>();
        w.m_typeMenu = ownMenu.get();
        w.m_typeMenu->addMenu(QStringLiteral("group"))->addAction(QStringLiteral("nested"));
        w.m_typeMenu->addAction(QStringLiteral("top"));
    }
    QList<QAction*> actions = w.m_typeMenu->findChildren<QAction*>();
    for (QMenu* menu : w.m_typeMenu->findChildren<QMenu*>())
        actions += menu->actions();
    int toggles = 0;
    // The signal blocker keeps this setup from emitting toggled; the counter is connected
    // afterwards, so it counts only toggles that happen during the connection.
    for (QAction* action : actions) {
        const QSignalBlocker blocker(action);
        action->setCheckable(true);
        action->setChecked(true);
        action->setEnabled(false);
        connect(action, &QAction::toggled, &w, [&toggles] { ++toggles; });
    }

    // Checked when the read-out is queued, before any answer can show a position again.
    int shownPositions = -1;
    int readyActions = -1;
    // Counts shown boxes and buttons and the enabled, unchecked actions when the read-out is
    // queued; connecting should have hidden all 44 widgets and reset every action without a single
    // toggled signal.
    connect(w.m_progressDialog, &CustomProgressDialog::sig_Start, &w, [&] {
        shownPositions = 0;
        for (int i = 0; i < 22; ++i)
            shownPositions +=
                !w.m_delaySpinBoxes.at(i)->isHidden() + !w.m_delayButtons.at(i)->isHidden();
        readyActions = 0;
        for (QAction* action : actions)
            readyActions += action->isEnabled() && !action->isChecked();
    });

    connectWindow(w);
    QCOMPARE(shownPositions, 0);
    QCOMPARE(readyActions, actions.size());
    QCOMPARE(toggles, 0);
    // ownMenu was declared after w, so it is destroyed first; clearing the pointer keeps w from
    // holding a dangling menu pointer during its destruction.
    if (ownMenu)
        w.m_typeMenu = nullptr;
}

// The emulator reports an identification the window does not accept: the link stops, the button
// returns to unconnected, and the progress total stays 0, since no read-out was queued.
void tst_mainwindow::wrongIdentification()
{
    emu::EmulatedProcessor::instance().setIdentification("DSP-ZQV-12-V0.9.");
    m_widget w(1);
    w.ui->LinkButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.m_model->m_running, 10000);
    QTRY_VERIFY(w.ui->LinkButton->isEnabled());
    QCOMPARE(w.ui->LinkButton->text(), QStringLiteral("未连接"));
    QVERIFY(!w.ui->LinkButton->isChecked());
    QVERIFY(!w.m_progressDialog->isVisible());
    QCOMPARE(w.m_progressDialog->m_total, 0);
}

// The emulator drops the next 1000 answers, so identification is never answered; the 200 ms timer
// interval lets the window give up well within the 10 s wait.
void tst_mainwindow::identificationNeverAnswered()
{
    emu::EmulatedProcessor::instance().dropAnswerNext(1000);
    m_widget w(1);
    w.m_identifyTimer.setInterval(200);
    w.ui->LinkButton->click();
    QCOMPARE(w.ui->LinkButton->text(), QStringLiteral("连接中..."));
    QTRY_VERIFY_WITH_TIMEOUT(w.ui->LinkButton->isEnabled(), 10000);
    QCOMPARE(w.ui->LinkButton->text(), QStringLiteral("未连接"));
    QVERIFY(!w.m_model->m_running);
}

// Built on the heap so that it can be closed while linked and deleted explicitly; close must be
// accepted and deletion must return while the model is running.
void tst_mainwindow::closeWhileConnected()
{
    auto* w = new m_widget(1);
    w->show();
    connectWindow(*w);
    QVERIFY(w->m_model->m_running);
    QVERIFY(w->close());
    delete w;
}

// Without a device the body takes no edit, so nothing is set that the next connection would
// replace; the link, the file menu, the language, the about entry and the firmware update stay
// usable. A mute clicked while connected reaches the device; clicked after the link stopped it
// changes nothing, and the device's value comes back.
void tst_mainwindow::offlineBodyTakesNoEdits()
{
    // Works on the mute button of output channel 3; the window is shown at its minimum size, so
    // that clicks reach real widgets.
    m_widget w(1);
    w.resize(1200, 740);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QPushButton* mute = w.m_muteButtons.at(3);
    // Offline, the centre and channel panels are disabled and the notice shows; the link, setup,
    // file, minimise and close buttons stay enabled, while the lock button does not.
    const auto expectOffline = [&w] {
        QVERIFY(!w.ui->centerwidget->isEnabled());
        QVERIFY(!w.ui->ChannelWidget->isEnabled());
        QVERIFY(w.m_offlineNotice->visible());
        QCOMPARE(w.m_offlineNotice->text(), QStringLiteral("设备未连接，连接后才能修改设置"));
        for (QPushButton* usable : {w.ui->LinkButton, w.ui->SetUpButton, w.ui->FileButton,
                                    w.ui->MinButton, w.ui->CoseButton})
            QVERIFY2(usable->isEnabled(), qPrintable(usable->objectName()));
        QVERIFY(!w.ui->LockButton->isEnabled());
        const QStringList usableEntries = {QStringLiteral("固件更新"), QStringLiteral("关于"),
                                           QStringLiteral("语言")};
        // Only the firmware, about and language entries of the setup menu, and every file-menu
        // entry, are enabled.
        for (QAction* action : w.m_setupMenu->actions() + w.m_fileMenu->actions())
            QVERIFY2(action->isEnabled() == (usableEntries.contains(action->text()) ||
                                             w.m_fileMenu->actions().contains(action)),
                     qPrintable(action->text()));
    };
    expectOffline();
    // The channel panel is disabled, so the click leaves the mute unchecked.
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(!mute->isChecked());

    connectWindow(w);
    QTRY_VERIFY_WITH_TIMEOUT(w.m_model->m_queue.isEmpty(), 10000);
    QVERIFY(w.ui->centerwidget->isEnabled() && w.ui->ChannelWidget->isEnabled());
    QVERIFY(!w.m_offlineNotice->visible());
    // Reads offset 248 of the device's output record for channel 3, as held by the emulator.
    const auto deviceMute = [] {
        return int(uint8_t(emu::EmulatedProcessor::instance().outputRecord(3).at(248)));
    };
    const int sounding = deviceMute();
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(mute->isChecked());
    // A mute clicked while linked changes the device's value.
    QTRY_VERIFY_WITH_TIMEOUT(deviceMute() != sounding, 10000);
    const int muted = deviceMute();

    w.ui->LinkButton->click();
    expectOffline();
    emu::EmulatedProcessor::instance().clearLog();
    // After the link stops, the click still checks the button, but the 100 ms wait shows that no
    // frame reaches the device.
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(mute->isChecked());
    QTest::qWait(100);
    QVERIFY(emu::EmulatedProcessor::instance().receivedFrames().isEmpty());

    connectWindow(w);
    QTRY_VERIFY_WITH_TIMEOUT(w.m_model->m_queue.isEmpty(), 10000);
    // Reconnecting reads the device back; it was muted before, so the button stays checked and the
    // device's value is unchanged.
    QVERIFY(mute->isChecked());
    QCOMPARE(deviceMute(), muted);
}

void tst_mainwindow::offlineNoticeInEachLanguage_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("notice");
    QTest::newRow("Simplified Chinese")
        << ":translations/zh_CN.qm" << QStringLiteral("设备未连接，连接后才能修改设置");
    QTest::newRow("Traditional Chinese")
        << ":translations/zh_TW.qm" << QStringLiteral("裝置未連接，連接後才能修改設定");
    QTest::newRow("English") << ":translations/EN.qm"
                             << QStringLiteral("No device connected: connect one to change the "
                                               "settings");
}

// The translator is installed only while the window is built, so the notice text is fixed at
// construction and stays after the translator is removed.
void tst_mainwindow::offlineNoticeInEachLanguage()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, notice);
    QTranslator translator;
    QVERIFY(translator.load(catalogue));
    QCoreApplication::installTranslator(&translator);
    m_widget w(1);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(w.m_offlineNotice->text(), notice);
    QVERIFY(w.m_offlineNotice->visible());
}

void tst_mainwindow::iconFontMissing()
{
    // A font file that cannot be loaded still gives the 18-pixel size.
    const QFont font = m_widget::IconFontFrom(QStringLiteral(":/Picture/no-such-font.ttf"));
    QCOMPARE(font.pixelSize(), 18);
}

// Each row gives the window's frame, the available area and the expected top-left corner: a window
// past the right edge at x 900 moves to 1920 - 1200 = 720; one larger than the area goes to the
// area's corner; on a second screen, 1800, 20 becomes 1920, 30.
void tst_mainwindow::placeWithin_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    const QRect fullHd(0, 0, 1920, 1040);
    QTest::newRow("centred fits") << QRect(360, 140, 1200, 740) << fullHd << QPoint(360, 140);
    QTest::newRow("above a small screen")
        << QRect(83, -16, 1200, 740) << QRect(0, 0, 1366, 728) << QPoint(83, 0);
    QTest::newRow("past the right edge")
        << QRect(900, 100, 1200, 740) << fullHd << QPoint(720, 100);
    QTest::newRow("larger than the area")
        << QRect(-50, -60, 1200, 740) << QRect(0, 0, 1024, 600) << QPoint(0, 0);
    QTest::newRow("second screen")
        << QRect(1800, 20, 1200, 740) << QRect(1920, 30, 1920, 1050) << QPoint(1920, 30);
}

void tst_mainwindow::placeWithin()
{
    QFETCH(QRect, window);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(m_widget::PlaceWithin(window, available), expected);
}

// In every row the window minimum is the smaller of 1200 × 740 and the available size, so 1366 ×
// 728 gives 1200 × 728. The dialog's shown size is the available size less 16 × 40, capped at the
// dialog's own size and raised to what its form needs: 1280 × 720 gives 1264 × 680, and 1024 × 600
// gives 1008 × 560, raised to a height of 668.
void tst_mainwindow::screenSizes_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("windowMinimum");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QSize>("dialogNeeds");
    QTest::addColumn<QSize>("dialogShown");
    QTest::newRow("full HD") << QSize(1920, 1040) << QSize(1200, 740) << QSize(1168, 717)
                             << QSize(946, 668) << QSize(1168, 717);
    QTest::newRow("laptop") << QSize(1366, 728) << QSize(1200, 728) << QSize(1270, 700)
                            << QSize(600, 400) << QSize(1270, 688);
    QTest::newRow("full HD at 150 %") << QSize(1280, 720) << QSize(1200, 720) << QSize(1270, 700)
                                      << QSize(600, 400) << QSize(1264, 680);
    QTest::newRow("laptop at 150 %") << QSize(910, 512) << QSize(910, 512) << QSize(1270, 700)
                                     << QSize(600, 400) << QSize(894, 472);
    QTest::newRow("form needs more than the screen")
        << QSize(1024, 600) << QSize(1024, 600) << QSize(1168, 717) << QSize(946, 668)
        << QSize(1008, 668);
}

// The window's minimum gives way to a smaller screen; a dialog is made smaller for it, but not
// below what its form needs.
void tst_mainwindow::screenSizes()
{
    QFETCH(QSize, available);
    QFETCH(QSize, windowMinimum);
    QFETCH(QSize, dialog);
    QFETCH(QSize, dialogNeeds);
    QFETCH(QSize, dialogShown);
    QCOMPARE(DialogScreenFit::WindowMinimum(
                 QSize(m_widget::kMinimumWidth, m_widget::kMinimumHeight), available),
             windowMinimum);
    const QSize frame(DialogScreenFit::kFrameWidth, DialogScreenFit::kFrameHeight);
    QCOMPARE(DialogScreenFit::FittedSize(dialog, dialogNeeds, available, frame), dialogShown);
}

// A name without digits gives 0, and a digit run too long for an int is skipped, so
// "x99999999999y7" gives 7.
void tst_mainwindow::objectNameNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("delay button") << "CH12_Delay_Button" << 12;
    QTest::newRow("strip") << "CH0Button" << 0;
    QTest::newRow("no digits") << "EqLinkButton" << 0;
    QTest::newRow("second run") << "EqLinkButton_2" << 2;
    QTest::newRow("overflowing run skipped") << "x99999999999y7" << 7;
    QTest::newRow("empty") << "" << 0;
}

void tst_mainwindow::objectNameNumber()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QObject object;
    object.setObjectName(name);
    QCOMPARE(ObjectNameNumber(&object), number);

    // The second object carries the number plus one, so CompareObjectNumber must order the first
    // before it and never the reverse; e.g. "EqLinkButton" (0) comes before "CH1_Delay_Button".
    QObject second;
    second.setObjectName(QStringLiteral("CH%1_Delay_Button").arg(number + 1));
    QVERIFY(CompareObjectNumber(&object, &second));
    QVERIFY(!CompareObjectNumber(&second, &object));
}

// QTEST_MAIN creates the application object and runs the slots in declaration order; the moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"

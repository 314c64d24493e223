/*
 * Builds and runs the main tuning window: the constructor lays out the form, creates the model and
 * dialogs, builds menus, plot and controls, shows the model's defaults and applies each channel
 * type's defaults, in an order where each step needs what earlier ones made. The connection path
 * runs from a device notice or the link button to the model's start, then through an identify
 * timeout, a connected notice and a full read-out whose progress the progress dialog shows.
 * Setup-menu actions fall into lists that are enabled by the lock state or by device access. The
 * destructor tears down in a fixed order.
 */
#include "m_widget.h"

#include "CurveEq.h"
#include "CustomProgressDialog.h"
#include "DeviceNotifier.h"
#include "FocusMark.h"
#include "LabelTables.h"
#include "LinkLog.h"
#include "MainMuteGuard.h"
#include "MessageModel.h"
#include "StageLog.h"
#include "delay_DoubleSpinBox_control.h"
#include "encryption_dialog.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>

// Channel globals shared with the other window files; the crossover editors use the current one as
// an index into m_curves.
uint8_t g_currentChannel = 1;
uint8_t g_previousChannel = 1;

namespace {
// Handed to the model as it is created.
const char* const kDeviceId = "DSP-ZQV-12-V1.0.";
// Compared exactly, letter case included, with the second '#'-separated part of a notified
// interface name.
const char* const kDeviceInterface = "VID_0483&PID_5750";
constexpr int kChannelCount = 12;

struct LanguageEntry
{
    const char* text;
    int index;
};
// The index is what the language menu stores on each action and what sig_switchLanguage carries.
const LanguageEntry kLanguages[] = {{"简体中文", 1}, {"繁体中文", 2}, {"English", 3}};

// Descends into submenus, so actions shown at any depth are gathered; the set drops an action met
// twice.
void CollectMenuActions(QMenu* menu, QSet<QAction*>* actions)
{
    for (QAction* action : menu->actions()) {
        actions->insert(action);
        if (action->menu() != nullptr)
            CollectMenuActions(action->menu(), actions);
    }
}

// Every action under the menu, the ones it owns and the ones it shows, at any depth.
QSet<QAction*> ActionsUnder(QMenu* menu)
{
    const QList<QAction*> owned = menu->findChildren<QAction*>();
    QSet<QAction*> actions(owned.begin(), owned.end());
    CollectMenuActions(menu, &actions);
    return actions;
}
} // namespace

// The order of the calls below matters: the model and dialogs exist before the menus and signals
// that use them, and the defaults are loaded before each channel type's defaults are applied over
// them.
m_widget::m_widget(int language, QWidget* parent)
    : CFramelessWindow(parent), ui(new Ui::MainWindow), m_language(language)
{
    ui->setupUi(this);
    StageLog::mark("form");
    MountBodyInScrollArea();
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    registerDevice();
    setCaptionWidget(ui->topTitleBar);
    addCaptionChild(ui->Titlelabel);
    installEventFilter(this);
    setWindowTitle(QStringLiteral("DSP-X7Tune"));
    // Reading the icon, seven pictures through an image plugin, and handing them to the
    // window system is slow: the window shows first and takes its icon two turns of the event
    // loop later, since its owner lets one turn run before it shows the window.
    QTimer::singleShot(0, this, [this] {
        QTimer::singleShot(0, this,
                           [this] { setWindowIcon(QIcon(QStringLiteral(":/Picture/logo.ico"))); });
    });
    InitializeFonts();
    ResetChannelMaps();
    ui->label_2->setPixmap(QPixmap(QStringLiteral(":/Picture/toplogo.png")));
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &m_widget::onTimeout);
    m_identifyTimer.setSingleShot(true);
    m_identifyTimer.setInterval(kIdentifyTimeoutMs);
    connect(&m_identifyTimer, &QTimer::timeout, this, &m_widget::onIdentifyTimeout);
    StageLog::mark("fonts and pictures");

    CreateModelAndDialogs();
    StageLog::mark("model and lock");
    InitializeChannelTypeMenu();
    InitializeFileMenu();
    InitializeSetupMenu();
    StageLog::mark("menus");
    InitializeCurvePlot();
    InitializeOfflineNotice();
    StageLog::mark("plot");
    InitializationTitleBar();
    InitializeLinkAndLockButtons();
    InitializationControl();
    StageLog::mark("title bar and strips");
    InitializeEqControl();
    ConnectGridSelection();
    InitializeMainVolume();
    StageLog::mark("equaliser grid");
    ControlDataReception();
    ControlDataSending();
    m_model->LoadDefaultData();
    StageLog::mark("defaults shown");
    InitializeSidebar();
    StageLog::mark("music browser");
    {
        // The guard lives only for this block, so it covers the type defaults and ends before the
        // mixer dialog is created.
        const MessageModel::LoadingDefaults defaults(m_model);
        // m_channelTypes holds -1 for every channel after ResetChannelMaps unless a later step set
        // it.
        for (int channel = 0; channel < kChannelCount; ++channel)
            applyTypeDefaults(channel, m_channelTypes.value(channel), true);
    }
    StageLog::mark("type defaults");
    CreateRemixingDialog();
    StageLog::mark("mixer");
    ConnectWindowSignals();
    ConnectScreen();
    WrapBodyInScrollArea();
    ArrangeTabOrder();
    FocusMark::install();

    // With no channel buttons, no channel is checked and the current channel stays at its initial
    // 1.
    if (!m_channelButtons.isEmpty())
        m_channelButtons.first()->setChecked(true);
    setFocus();
    StageLog::mark("channel selected");
    qDebug() << "m_widget()";
}

// The form is set to null at the end so that a late disconnect notice finds it gone.
m_widget::~m_widget()
{
    // A focused box commits its edit when it loses the focus: that has to happen while the
    // panels, their curves and the model still live, not while the base class closes.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // The model goes first: its stop reports the disconnection to this window, which must
    // still have its form and progress dialog then.
    m_identifyTimer.stop();
    // m_identifyTimer was stopped just before, so no timeout can stop the model a second time
    // during teardown.
    m_model->stop();
    // Cut after the stop, so nothing the model emits later reaches a window that is being
    // destroyed.
    disconnect(m_model, nullptr, this, nullptr);
    delete m_model;
    m_model = nullptr;
    DeleteOwnedDialogs();
    // The progress dialog has no parent, so it is deleted here explicitly rather than with the
    // window.
    delete m_progressDialog;
    m_curves.clear();
    m_curveStore.reset();
    delete ui;
    ui = nullptr;
    qDebug() << "m_widget::~m_widget()";
}

bool m_widget::startModel()
{
    const bool waitForDevice = true;
    return m_model->start(waitForDevice);
}

// A failed registration is cached too: addApplicationFont returns -1, no family is found and the
// font keeps the default family at 18 pixels, without another attempt.
QFont m_widget::IconFontFrom(const QString& path)
{
    // Every rebuilt window asks again; the file is registered once.
    static QHash<QString, int> fontIds;
    if (!fontIds.contains(path))
        fontIds.insert(path, QFontDatabase::addApplicationFont(path));
    QFont font;
    const QStringList families = QFontDatabase::applicationFontFamilies(fontIds.value(path));
    if (families.isEmpty())
        qWarning() << "icon font not loaded:" << path;
    else
        font.setFamily(families.first());
    font.setPixelSize(18);
    return font;
}

void m_widget::InitializeFonts()
{
    m_largeFont = QFont(QStringLiteral("Microsoft YaHei"), 16);
    m_smallFont = QFont(QStringLiteral("Microsoft YaHei"), 9);
    m_iconFont = IconFontFrom(QStringLiteral(":/Picture/iconFont.ttf"));
}

// -1 marks a channel with no delay group and no type; a new connection resets both maps through
// this function.
void m_widget::ResetChannelMaps()
{
    for (int channel = 0; channel < kChannelCount; ++channel) {
        m_delayGroups[channel] = -1;
        m_channelTypes[channel] = -1;
    }
}

void m_widget::CreateModelAndDialogs()
{
    // The lock is set up before the model exists; the progress dialog is created without a parent.
    InitializeLock();
    m_model = new MessageModel(QString::fromLatin1(kDeviceId), this);
    FollowDeviceAccess();
    m_progressDialog = new CustomProgressDialog(tr("正在处理"), 0, 100, nullptr);
    InitializeMaskLayer();
}

void m_widget::ConnectWindowSignals()
{
    connect(ui->MaxButton, &QPushButton::clicked, this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    connect(ui->MinButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->CoseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_model, &MessageModel::sig_UsbConnect, this, &m_widget::slot_UsbConnect);
    connect(m_model, &MessageModel::sig_UsbDisconnect, this, &m_widget::slot_UsbDisconnect);
    connect(m_model, &MessageModel::sig_VersionError, this, &m_widget::slot_VersionError);
    // Raised in the sending thread; the model stops its threads before the dialog goes.
    connect(m_model, &MessageModel::sig_TaskProgress, m_progressDialog,
            &CustomProgressDialog::offerProgress, Qt::DirectConnection);
    connect(m_encryptionDialog, &encryption_dialog::sig_ClickOk, this, &m_widget::slot_Encryption);
    ConnectLinkNotices();
}

void m_widget::ConnectScreen()
{
    // Only the first listed screen is followed; with no screen the logical DPI stays as it was and
    // no change is tracked.
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    QScreen* screen = screens.first();
    m_logicalDpi = screen->logicalDotsPerInch();
    qDebug() << "physicalDotsPerInch" << screen->physicalDotsPerInch();
    connect(screen, &QScreen::physicalDotsPerInchChanged, this,
            &m_widget::OnLogicalDotsPerInchChanged);
}

// Unpolishing and polishing again makes the style sheet re-read dynamic properties, which it does
// not do by itself after setProperty.
void m_widget::repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Status replies set the same values again and again: those restyle and repaint nothing.
void m_widget::SetStyleProperty(QWidget* widget, const char* name, const QVariant& value)
{
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    repolish(widget);
}

// Menus

void m_widget::InitializeFileMenu()
{
    m_fileMenu = new QMenu(this);
    connect(m_fileMenu->addAction(tr("音效调用")), &QAction::triggered, this,
            &m_widget::OpenSoundEffectCall);
    connect(m_fileMenu->addAction(tr("音效保存")), &QAction::triggered, this,
            &m_widget::OpenSoundEffectSave);
    // Both file actions go into the list that UpdateMenuEntries disables while the window is
    // locked.
    m_unlockedActions << m_fileMenu->actions();
}

void m_widget::InitializeSetupMenu()
{
    m_setupMenu = new QMenu(this);
    // Each action is indexed by its untranslated text, so ConnectSetupMenu finds it in any
    // interface language.
    for (const char* item : g_setupMenuItems) {
        QAction* action = m_setupMenu->addAction(QCoreApplication::translate("QObject", item));
        g_setupMenuIndex.insert(QString::fromUtf8(item), action);
    }
    // The language submenu is added after the fixed items, so it comes last in the menu.
    InitializeLanguageMenu();
    ui->SetUpButton->setMenu(m_setupMenu);
    ConnectSetupMenu();
}

void m_widget::InitializeLanguageMenu()
{
    QMenu* languageMenu = m_setupMenu->addMenu(tr("语言"));
    auto* group = new QActionGroup(languageMenu);
    group->setExclusive(true);
    // Any language other than 2 or 3 checks the first entry.
    const int checkedIndex = (m_language == 2 || m_language == 3) ? m_language : 1;
    for (const LanguageEntry& entry : kLanguages) {
        QAction* action = languageMenu->addAction(QString::fromUtf8(entry.text));
        action->setCheckable(true);
        action->setProperty("index", entry.index);
        action->setChecked(entry.index == checkedIndex);
        group->addAction(action);
        connect(action, &QAction::triggered, this, &m_widget::slot_LanguagesSelect);
    }
}

void m_widget::ConnectSetupMenu()
{
    // WhileLocked puts an action into m_unlockedActions, which is disabled while locked;
    // WithoutDeviceAccess puts it into m_deviceActions, which is enabled only while the body takes
    // input; Never leaves it always enabled.
    enum class Refused
    {
        Never,
        WhileLocked,
        WithoutDeviceAccess,
    };
    struct Opener
    {
        const char* text;
        void (m_widget::*open)();
        Refused refused;
    };
    static const Opener openers[] = {
        {"固件更新", &m_widget::OpenFirmwareUpdate, Refused::WhileLocked},
        {"高级", &m_widget::OpenAdvanced, Refused::WithoutDeviceAccess},
        {"输入EQ", &m_widget::OpenInputEq, Refused::WithoutDeviceAccess},
        {"开机默认音源", &m_widget::OpenBootSource, Refused::WithoutDeviceAccess},
        {"音源音量", &m_widget::OpenSourceVolume, Refused::WithoutDeviceAccess},
        {"自定义音源", &m_widget::OpenCustomSource, Refused::WithoutDeviceAccess},
        {"关于", &m_widget::OpenAbout, Refused::Never},
    };
    for (const Opener& opener : openers) {
        QAction* action = g_setupMenuIndex.value(QString::fromUtf8(opener.text));
        // An item missing from g_setupMenuIndex is logged and left unconnected instead of
        // connecting a null action.
        if (action == nullptr) {
            qWarning() << "no settings entry" << opener.text;
            continue;
        }
        connect(action, &QAction::triggered, this, opener.open);
        if (opener.refused == Refused::WhileLocked)
            m_unlockedActions << action;
        else if (opener.refused == Refused::WithoutDeviceAccess)
            m_deviceActions << action;
    }
    // These buttons open their dialogs on press, not on release.
    connect(ui->InEqButton, &QPushButton::pressed, this, &m_widget::OpenInputEq);
    connect(ui->ResetButton, &QPushButton::pressed, this, &m_widget::OpenChannelTypeReset);
    connect(ui->MixerButton, &QPushButton::pressed, this, &m_widget::OpenMixer);
    connect(ui->EqLinkButton_2, &QPushButton::pressed, this, &m_widget::OpenDelayGroups);
}

void m_widget::slot_LanguagesSelect()
{
    StageLog::mark("language chosen");
    // The link is stopped before the switch is requested, so the window that replaces this one
    // starts with no running link.
    m_model->stop();
    StageLog::mark("link stopped");
    // Only a language action carries the index; any other sender emits nothing.
    if (auto* action = qobject_cast<QAction*>(sender()))
        emit sig_switchLanguage(action->property("index").toInt());
}

void m_widget::ControlDataReception()
{
    // The queue also runs empty after every status poll.
    connect(m_model, &MessageModel::sig_MissionCompleted, this,
            [] { qCDebug(lcLinkFrames) << "当前消息发送任务完成"; });
    ConnectReceivedRecords();
    ConnectLockRecord();
}

// Device connection

void m_widget::registerDevice()
{
    m_deviceNotifier = new DeviceNotifier(this);
    connect(m_deviceNotifier, &DeviceNotifier::deviceArrived, this, [this](const QString& name) {
        qDebug() << "Recv Event " << name;
        handleDeviceArrival(name);
    });
    connect(m_deviceNotifier, &DeviceNotifier::deviceRemoved, this, [this](const QString& name) {
        qDebug() << "Recv Event " << name;
        qDebug() << "usb拔出";
        handleDeviceRemoval(name);
    });
    m_deviceNotifier->registerForNotifications();
}

// For a name of the form "a#" + kDeviceInterface + "#b#c", instance becomes "b"; a name with fewer
// than three parts or another second part is rejected and leaves instance unchanged.
bool m_widget::MatchDeviceInterface(const QString& interfaceName, QString* instance)
{
    const QStringList parts = interfaceName.split(QLatin1Char('#'));
    if (parts.size() < 3 || parts.at(1) != QLatin1String(kDeviceInterface))
        return false;
    if (instance != nullptr)
        *instance = parts.at(2);
    return true;
}

void m_widget::handleDeviceArrival(const QString& interfaceName)
{
    QString instance;
    // Arrival starts the model only when auto-connect is on; removal below stops it in every case.
    if (!MatchDeviceInterface(interfaceName, &instance) || !m_autoConnect)
        return;
    m_model->start();
    qDebug() << "USB插入" << instance;
}

void m_widget::handleDeviceRemoval(const QString& interfaceName)
{
    QString instance;
    if (!MatchDeviceInterface(interfaceName, &instance))
        return;
    m_model->stop();
    qDebug() << "USB拔出" << instance;
}

void m_widget::on_LinkButton_clicked()
{
    // While the model runs, the button acts as disconnect.
    if (m_model->m_running) {
        ShowNotConnected();
        m_model->stop();
        emit m_progressDialog->sig_Stop();
        return;
    }
    // A disabled button passes its focus on to the next widget, the volume box: the window
    // keeps it instead, so that arrow keys change nothing.
    if (ui->LinkButton->hasFocus())
        setFocus();
    // The disabled button with its "connecting" text marks a pending identification;
    // onIdentifyTimeout gives up only while it is still disabled, and slot_UsbConnect enables it
    // again.
    ui->LinkButton->setEnabled(false);
    ui->LinkButton->setChecked(false);
    ui->LinkButton->setText(tr("连接中..."));
    // A start that succeeds is only the beginning: the identify timer gives the device
    // kIdentifyTimeoutMs to report.
    if (m_model->start()) {
        m_identifyTimer.start();
        return;
    }
    ShowNotConnected();
    QMessageBox::warning(nullptr, tr("警告"), tr("无法连接到设备!"), QMessageBox::Ok);
}

void m_widget::ShowNotConnected()
{
    SetConnected(false);
    m_identifyTimer.stop();
    ui->LinkButton->setEnabled(true);
    ui->LinkButton->setChecked(false);
    ui->LinkButton->setText(tr("未连接"));
}

// An enabled button means the attempt has already ended, either connected or shown as not
// connected, so a late timeout does nothing.
void m_widget::onIdentifyTimeout()
{
    if (ui->LinkButton->isEnabled())
        return;
    qWarning() << "no identification from the device, connection given up";
    m_model->stop();
    ShowNotConnected();
    m_progressDialog->slot_Stop();
}

void m_widget::slot_UsbConnect()
{
    qDebug() << "slot_UsbConnect 已连接";
    m_identifyTimer.stop();
    ui->LinkButton->setEnabled(true);
    ui->LinkButton->setChecked(true);
    ui->LinkButton->setText(tr("已连接"));
    SetConnected(true);
    // Every confirmed connection reads the whole device again.
    ReadAllDeviceData();
}

void m_widget::slot_UsbDisconnect()
{
    // The form is null only after the destructor has deleted it.
    if (ui == nullptr)
        return;
    ShowNotConnected();
    emit m_progressDialog->sig_Stop();
}

void m_widget::slot_VersionError()
{
    ShowNotConnected();
    m_progressDialog->slot_Stop();
    qDebug() << "版本错误";
}

void m_widget::ReadAllDeviceData()
{
    ResetConnectionState();
    // The counter is zeroed first, so the progress total counts only what is queued from here on,
    // the pending mute restore included.
    m_model->m_enqueuedCount = 0;
    // The main mute a cut-short recall or import left on the device goes first.
    MainMuteGuard::of(m_model)->writePendingRestore();
    QueueFullReadOut();
    m_progressDialog->m_total = m_model->m_enqueuedCount;
    emit m_progressDialog->sig_Start();
}

void m_widget::ResetConnectionState()
{
    // Clears everything the previous connection showed, so that the read-out fills it afresh: link
    // pairs, link direction, channel maps, type-menu checks and delay editors.
    m_toldRepeatedReads.clear();
    ui->linkchannelButton->setProperty("type", "default");
    repolish(ui->linkchannelButton);
    m_linkedPairs.clear();
    ResetLinkDirection();
    ResetChannelMaps();
    if (m_typeMenu != nullptr) {
        for (QAction* action : ActionsUnder(m_typeMenu)) {
            // Blocked so that re-enabling and unchecking triggers none of the type handlers.
            const QSignalBlocker blocker(action);
            action->setEnabled(true);
            action->setChecked(false);
        }
    }
    for (int i = 0; i < m_delaySpinBoxes.size(); ++i) {
        m_delaySpinBoxes.at(i)->hide();
        // The button list may be shorter than the spin box list; only existing buttons are hidden.
        if (i < m_delayButtons.size())
            m_delayButtons.at(i)->hide();
    }
}

void m_widget::QueueFullReadOut()
{
    // Thirty read calls in a fixed order: system blocks 1, 3, 4 and 5, the group names, twelve
    // outputs, system block 2, then twelve inputs.
    for (ChannelId block : {SystemData1Block, SystemData3Block, SystemData4Block, SystemData5Block})
        m_model->ReadSystemData(block, nullptr, 0);
    m_model->ReadUserGroupNames();
    for (int channel = 0; channel < kChannelCount; ++channel)
        m_model->ReadOutputData(static_cast<ChannelId>(channel));
    m_model->ReadSystemData(SystemData2Block, nullptr, 0);
    for (int channel = 0; channel < kChannelCount; ++channel)
        m_model->ReadInputData(static_cast<ChannelId>(channel));
}

#pragma once
#ifndef M_WIDGET_H
#define M_WIDGET_H

#include "LockEntryWatch.h"
#include "ObjectNameNumber.h"
#include "framelesswindow.h"

#include <QEvent>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QCPItemText;
class QCustomPlot;
class QGridLayout;
class QMouseEvent;
class QAction;
class QButtonGroup;
class QDialog;
class QMenu;
class QMessageBox;
class QPushButton;
class QSlider;
class QMoveEvent;
class QResizeEvent;
class QScreen;
class QScrollArea;
class QVariant;
class QWindow;

class MessageModel;
class CustomProgressDialog;
namespace RecordRanges {
struct Report;
}
class CurveEq;
class ChTypeButton;
class CustomComboBox;
class channel_volume_DoubleSpinBox_control;
class delay_DoubleSpinBox_control;
class frequency_spinbox_control;
class qvalue_doubleSpinBox_control;
class gain_doubleSpinBox_control;
class MaskLayer;
class encryption_dialog;
class remixing_dialog;
class Link_dialog;
class SlidingSidebar;
class TitleBarFit;
class DeviceNotifier;
struct output;
struct System;
struct LightData;
struct FrameHeader;

namespace Ui {
class MainWindow;
}

// The selected output channel 0..11 and the one selected before it.
extern uint8_t g_currentChannel;
extern uint8_t g_previousChannel;

class m_widget : public CFramelessWindow
{
    Q_OBJECT

public:
    // language: 1 Simplified Chinese, 2 Traditional Chinese, 3 English.
    explicit m_widget(int language, QWidget* parent = nullptr);
    ~m_widget() override;

    // Starts the device link; false when the device cannot be opened now. The link then
    // waits for it, so that the window connects once it is plugged in, as after an unplug.
    bool startModel();

    // Moves the window's top-left corner to topLeft, kept on the available area of the
    // screen it lands on, so the caption stays reachable; the window is fitted to that area
    // from then on, also when it moves to another screen.
    void moveWithinScreen(const QPoint& topLeft);
    // Bounds the minimum and the size by the available area and places the window within it;
    // where the area is smaller than the form, the body scrolls.
    void FitToScreen(const QRect& available);
    // The form's minimum.
    static constexpr int kMinimumWidth = 1200;
    static constexpr int kMinimumHeight = 740;

    // Device-interface notices, given the interface name ("\\?\HID#VID_0483&PID_5750#...").
    void handleDeviceArrival(const QString& interfaceName);
    void handleDeviceRemoval(const QString& interfaceName);

    // True when the interface name names this processor; instance receives the third part.
    static bool MatchDeviceInterface(const QString& interfaceName, QString* instance = nullptr);

    // The first family of the font file at path, pixel size 18; the default family when the
    // file does not load.
    static QFont IconFontFrom(const QString& path);
    // Top-left corner that keeps the window rectangle inside the available area (its
    // top-left corner wins where the window is larger than the area).
    static QPoint PlaceWithin(const QRect& window, const QRect& available);

    // Time after which a connection whose identification is not answered is given up.
    static constexpr int kIdentifyTimeoutMs = 5000;

signals:
    void sig_switchLanguage(int index);

public slots:
    void slot_UsbConnect();
    void slot_UsbDisconnect();
    void slot_VersionError();
    void on_LinkButton_clicked();
    void slot_OutputData1SetValue(uint8_t channelId, const output* data, bool type = false);
    void slot_channelTypeDefault();
    void slot_clearChannelType();
    void slot_Encryption(QString text = QString());
    void OnLogicalDotsPerInchChanged(double dpi);
    void slot_LanguagesSelect();
    void onTimeout();

public:
    Ui::MainWindow* ui = nullptr;
    MessageModel* m_model = nullptr;
    int m_language = 1;
    double m_logicalDpi = 96.0;

    QMap<int, int> m_channelTypes;
    QMap<int, int> m_delayGroups;
    QList<QPair<int, int>> m_linkedPairs;
    Link_dialog* m_linkDialog = nullptr;

    QList<QPushButton*> m_channelButtons;
    QList<ChTypeButton*> m_typeButtons;
    QList<QAction*> m_typeActions;
    QList<QPushButton*> m_muteButtons;
    QList<channel_volume_DoubleSpinBox_control*> m_volumeSpinBoxes;
    QList<QSlider*> m_volumeSliders;
    QList<QPushButton*> m_polarityButtons;
    QList<QPushButton*> m_soloButtons;
    QList<QPushButton*> m_delayButtons;
    QList<delay_DoubleSpinBox_control*> m_delaySpinBoxes;
    QList<QPushButton*> m_lineButtons;
    QSet<int> m_soloChannels;

    // The curves of the channels; they live in m_curveStore, which owns them.
    QList<CurveEq*> m_curves;
    QList<frequency_spinbox_control*> m_freqSpinBoxes;
    QList<qvalue_doubleSpinBox_control*> m_qSpinBoxes;
    QList<gain_doubleSpinBox_control*> m_gainSpinBoxes;
    QList<QSlider*> m_bandSliders;
    QWidget* m_eqGridWidgets[3][31] = {};
    int m_selectedRow = 0;
    int m_selectedBand = 0;
    int m_markedBand = 0;
    QAbstractButton* m_eqModeButton = nullptr;

    QMenu* m_typeMenu = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_setupMenu = nullptr;

    CustomProgressDialog* m_progressDialog = nullptr;
    MaskLayer* m_maskLayer = nullptr;
    encryption_dialog* m_encryptionDialog = nullptr;
    bool m_locked = false;
    // A device answered the identification; false again once the link stops.
    bool m_connected = false;
    QCPItemText* m_offlineNotice = nullptr;
    remixing_dialog* m_remixingDialog = nullptr;
    bool m_autoConnect = true;

    QFont m_iconFont;
    QFont m_smallFont;
    QFont m_largeFont;

    SlidingSidebar* m_sidebar = nullptr;
    // Holds "bodyWidget": where the screen is smaller than the form, the body scrolls.
    QScrollArea* m_bodyScrollArea = nullptr;
    // Moves the title bar's dialog buttons into the caption row where the window is narrow.
    TitleBarFit* m_titleBarFit = nullptr;
    int m_applyReceived = 1;
    QTimer m_holdTimer;
    // Gives up a connection whose identification is never answered.
    QTimer m_identifyTimer;

private:
    void InitializeFonts();
    void ResetChannelMaps();
    void CreateModelAndDialogs();
    void ConnectWindowSignals();
    void ConnectScreen();
    void repolish(QWidget* widget);
    void SetStyleProperty(QWidget* widget, const char* name, const QVariant& value);

    void InitializeFileMenu();
    void InitializeSetupMenu();
    void InitializeLanguageMenu();
    void ConnectSetupMenu();
    void ControlDataReception();

    void registerDevice();
    void InitializeOfflineNotice();
    void SetConnected(bool connected);
    void FollowDeviceAccess();
    // The body, the title bar and the menus take what changes the device only while a device
    // is connected, its lock number read and the window not locked (DeviceAccess).
    bool BodyTakesInput() const;
    void UpdateDeviceInput();
    void UpdateMenuEntries();
    // Runs a dialog that changes the device; it takes no input while that is refused.
    void ExecDeviceDialog(QDialog* dialog);
    void ShowNotConnected();
    void onIdentifyTimeout();
    void ReadAllDeviceData();
    void ResetConnectionState();
    void QueueFullReadOut();

    // Filled in by the lock, the panels and the dialogs.
    void InitializeLock();
    void InitializeMaskLayer();
    void InitializeChannelTypeMenu();
    void InitializeCurvePlot();
    void InitializationTitleBar();
    void InitializationControl();
    void InitializeEqControl();
    void InitializeMainVolume();
    void ConnectReceivedRecords();
    void ControlDataSending();
    void InitializeSidebar();
    void CreateRemixingDialog();
    void DeleteOwnedDialogs();
    void ResetLinkDirection();

    void OpenSoundEffectCall();
    void OpenSoundEffectSave();
    void OpenFirmwareUpdate();
    void OpenAdvanced();
    void OpenInputEq();
    void OpenBootSource();
    void OpenSourceVolume();
    void OpenCustomSource();
    void OpenAbout();
    void OpenChannelTypeReset();
    void OpenMixer();
    void OpenDelayGroups();

    DeviceNotifier* m_deviceNotifier = nullptr;
    // The menu entries that open what changes the device: refused while it may not be
    // changed. The file menu and the firmware update are refused only while locked: their
    // dialogs tell themselves when they need the connection.
    QList<QAction*> m_deviceActions;
    QList<QAction*> m_unlockedActions;
    // Deleting through it needs the complete type: the build refuses it elsewhere.
    std::unique_ptr<CurveEq[]> m_curveStore;

    void MountBodyInScrollArea();
    void WrapBodyInScrollArea();
    void FollowScreenChanges();
    void FollowScreen(QScreen* screen);
    QPointer<QWindow> m_followedWindow;
    QMetaObject::Connection m_screenConnection;

    // Title bar and player bar
private:
    void SetPlayerLayout(int source);
    void StartHold();
    void WritePlayerCommand(uint8_t first, uint8_t second);
    void EditMainControls(const std::function<void(System&)>& change);
    void onMainVolumeChanged(int value);
    void onMainMuteToggled(bool checked);
    void onMainSourceChanged(int source);
    void onLoudnessPressed();
    void onPlayStopClicked();
    void onPlayModePressed();
    void onSystemData1Received(const System* data);
    void onSystemData4Received(const System* data);
    void onLightDataReceived(const LightData* data);
    void ShowPlayerTexts(const LightData* data);
    void ApplyReceivedMainControls(const LightData* data);
    void SetMainVolumeFromDevice(int volume);
    void ShowMainVolume(int volume);

    // The numbers of the last status reply as the player bar shows them (-1: none yet).
    struct PlayerNumbers
    {
        int fileId = -1;
        int totalFiles = -1;
        int elapsed = -1;
        int duration = -1;
        int mode = -1;
    };
    PlayerNumbers m_playerNumbers;

    // Speaker types and channel defaults
public:
    void SetChannelType(uint8_t channel, uint8_t type);
    void UpdateChannelGroupHighlight(uint8_t type, bool enable);
    void SetDelayData(uint8_t position, uint8_t channel);
    void SetChannelDefaults(uint8_t channel, int mixRow);
    // mixFirst: the input mix is written before the crossover.
    void applyTypeDefaults(int channel, int type, bool mixFirst);

private:
    QAction* TypeAction(int type) const;
    void onUndefinedTypeTriggered();
    void onTypeActionToggled(bool checked);
    void onTypeButtonClicked(bool state);
    void onSystemData2Received(const System* data);
    void onDelayEdited(double value);
    void onDelayUnitClicked(bool checked);
    void ApplyTypesToAll(const int* types, bool mixFirst);
    void StartBatchProgress();

    // Channel strips
public:
    // Icon-font glyphs of a mute button: sounding and muted.
    static constexpr char16_t kSoundGlyph = 0xE600;
    static constexpr char16_t kMutedGlyph = 0xE747;

    void UpdateChannelState();
    QButtonGroup* m_channelGroup = nullptr;

private:
    void CreateChannelCurves();
    void BuildChannelStrips();
    void BuildChannelStrip(int channel);
    void PreparePanels();
    void PreparePlayerBar();
    void PrepareDelayUnits();
    void PrepareCarView();
    void PrepareLineButtons();
    void UpdatePositionButtons();
    QPushButton* MakeStripButton(QWidget* strip, int channel, const char* name,
                                 const QString& text);
    int SenderIndex() const;
    void StoreMute(int channel, bool muted);
    void SetMuteState(int channel, bool muted);
    void onChannelSelected(bool checked);
    void onPolarityToggled(bool checked);
    void onSoloToggled(bool checked);
    void onMuteToggled(bool checked);
    void onLevelSliderMoved(int value);
    void onLevelEdited(double value);
    void onAllPassPressed();
    void OpenAllPass(int channel);
    void onPositionToggled(bool checked);
    void onOutputReceived(uint8_t channel, const output* data, bool type);
    void ApplyReceivedRecord(uint8_t channel, const output* data);

    // Curve plot, equaliser grid and crossover panel.
public:
    void UpdateCurve(CurveEq* curve, QCustomPlot* plot, QVector<QCPItemText*>& points,
                     QCPItemText* leftHandle, QCPItemText* rightHandle, QCPItemText* label,
                     int picked);
    void RefreshCurve(int picked);
    void UpdateEqControls(int band);
    int FindControlPoint(int x, int y) const;
    // The point under pixel (x, y) that hover and press can take: the picked band's Q handles
    // and the way to them come before the points they lie on.
    int ReachablePoint(int x, int y) const;
    int IsClickControlPoint(CurveEq* curve, int x, int y) const;
    static bool IsPointInTextItem(const QCPItemText* item, int x, int y);
    void myPressEvent(QMouseEvent* event);
    void myMoveEvent(QMouseEvent* event);
    void myReleaseEvent(QMouseEvent* event);
    // Shows a record's crossover in the panel through its editors; moves no partner.
    void ShowCrossover(const output* record);
    void ResetCrossoverRanges();
    // The current channel's graph filled and shown, the previous one's fill cleared.
    void UpdateCurveDisplay();

    QVector<QCPItemText*> m_controlPoints;
    QCPItemText* m_leftQHandle = nullptr;
    QCPItemText* m_rightQHandle = nullptr;
    QCPItemText* m_bandLabel = nullptr;
    int m_dragPoint = -1;
    int m_pickedPoint = -1;
    int m_dragHandle = -1;
    // The band the Q handles are drawn around; -1 while they are hidden.
    int m_handleBand = -1;

    QList<QPushButton*> m_bandButtons;
    QGridLayout* m_eqGrid = nullptr;
    QMap<int, int> m_backupGain;
    QMap<int, QList<double>> m_bypassedGains;

private:
    enum class CrossoverSetting
    {
        HighPassType,
        HighPassSlope,
        LowPassType,
        LowPassSlope
    };

    // Runs edit on the record of every partner of channel, in the order of m_linkedPairs.
    void ForEachPartnerRecord(int channel, const std::function<void(int, const output&)>& edit);
    void ShowChannelGraph(int channel, bool visible);
    void UpdatePartnerCurve(int channel);
    void InitializeEqControlGroup();
    void InitializeEqHeader();
    void ConnectBandWidgets(int band);
    void ConnectCurveLineButtons();
    void ConnectEqModeButtons();
    void ConnectEqButtons();
    void ConnectCrossoverEditors();
    void ConnectEditorReception();
    void onCurveLineToggled(QPushButton* button, bool on);
    void onBandFrequencyEdited(int band, int value);
    void onBandQEdited(int band, int value);
    void onBandGainEdited(int band, int value);
    void writeBandEdit(int band, int field, int old, int value);
    void UpdateRestoreButton();
    void onBandSliderClicked(int band);
    void onBandSwitched(int band, bool on);
    void onEqModeToggled(QAbstractButton* button, bool on);
    void onRestoreEqClicked(bool on);
    void onResetEqClicked();
    void ResetBands(int channel);
    void onCrossoverFrequencyEdited(bool highPass, int value);
    void onCrossoverSettingChanged(CrossoverSetting setting, int value);
    void onCrossoverSetElsewhere(uint8_t channel, const output* data, int currentIndex);
    void setCrossoverCombo(CustomComboBox* combo, int code);
    void dragControlPoint(double frequency, double gain);
    void dragQHandle(int x);

    // The equaliser cell and band slider that Tab reaches.
    QPointer<QWidget> m_cellTabStop;
    QPointer<QWidget> m_sliderTabStop;

    // Lock, channel link, music sidebar, advanced settings and window events.
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ConnectLockRecord();
    void InitializeLinkAndLockButtons();
    void onLockButtonPressed();
    void ApplyLockEntry(const QString& text, bool userEntry);
    bool RefuseLockEntry(const QString& text) const;
    void LockWindow(const QString& text);
    void UnlockWindow();
    void SetLockedButtonsVisible(bool visible);
    LockEntryWatch::DeviceLock DeviceLockState() const;
    // Stops an open lock entry once the device's lock state is no longer the one it was
    // opened in.
    void FollowLockEntry();
    static QString LockEntryTitle(LockEntryWatch::Change change);
    LockEntryWatch m_lockEntryWatch;
    void onLinkButtonPressed();
    void CopyLinkedChannels();
    void QueueLinkedCopies();
    // Copy from the source as shown into the destination's record.
    void CopyCrossover(const output& shown, int destination);
    void CopyBand(const output& shown, int destination, int band);
    void ReloadCurveFromRecord(int channel);
    void ConnectGridSelection();
    bool HandleChannelKey(int key);
    bool HandleGridKey(int key);
    bool HandleSliderKey(int key);
    void FollowGridFocus(QObject* watched, QEvent::Type type);
    void SetGridTabStop(QPointer<QWidget>& stop, QWidget* widget);
    void ArrangeTabOrder();
    QList<QWidget*> FocusChainWithin(QWidget* area) const;
    void PlaceSidebar();

    // Frames the device did not accept
public:
    // Lists the latest of them; created by the first.
    QPointer<QMessageBox> m_linkNotice;

    // Values a read-out or a recall brought that the window shows at their nearest bounds.
    QPointer<QMessageBox> m_storedValuesNotice;

private:
    void ConnectLinkNotices();
    void ShowFrameNotAccepted(const FrameHeader& frame, int reason);
    void ShowStoredValuesOutOfRange(const RecordRanges::Report& report);
    void ShowWritesNotDelivered(const QVector<FrameHeader>& frames);
    void AddLinkNoticeLine(const QString& line, const QString& replaced);
    void PresentNotice(QMessageBox* box);
    QStringList m_linkNoticeLines;
    // Reads the window repeats by itself told in this connection, by subject.
    QSet<QString> m_toldRepeatedReads;
    // The edits named in the open notice as not written, and their line.
    QStringList m_undeliveredEdits;
    QString m_undeliveredLine;
};

#endif // M_WIDGET_H

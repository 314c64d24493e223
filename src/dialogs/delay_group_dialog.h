#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPair>
#include <QVector>

class MessageModel;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSlider;
class channel_volume_DoubleSpinBox_control;
class delay_DoubleSpinBox_control;

namespace Ui {
class delay_group_dialog;
}

// All twelve outputs around the car view: level, mute and delay per channel, and five delay
// groups whose members move together. Edits go through the main window's own strip and
// car-view controls, which store and write them; only linked partners' levels are written here.
class delay_group_dialog : public QDialog
{
    Q_OBJECT

public:
    delay_group_dialog(QMap<int, int>& channelTypes, QList<QPushButton*>& muteButtons,
                       QList<delay_DoubleSpinBox_control*>& delaySpinBoxes,
                       QList<channel_volume_DoubleSpinBox_control*>& volumeSpinBoxes,
                       QList<QPair<int, int>> linkedPairs, QFont& iconFont,
                       QMap<int, int>& delayGroups, MessageModel* model, QWidget* parent = nullptr);
    ~delay_group_dialog() override;

    // Binds the rows to the main window's state and connects the edits; once, before exec.
    void startConnect();
    void checkSpeakerOfType(int type);

    // Icon 0..25 of a speaker type (the full-range types have their own); -1 for none.
    static int SpeakerIconIndex(int type);
    // A group member's delay after the edited channel moved from oldValue to value: the same
    // difference from the member's stored delay, within 0..960.
    static float GroupMemberDelay(int stored, int oldValue, double value);

    MessageModel* m_model;
    QMap<int, int>& m_channelTypes;
    QList<QPushButton*>& m_muteButtons;
    QList<channel_volume_DoubleSpinBox_control*>& m_volumeSpinBoxes;
    QList<delay_DoubleSpinBox_control*>& m_delaySpinBoxes;
    QMap<int, int>& m_delayGroups;
    QList<QPair<int, int>> m_linkedPairs;
    QFont& m_iconFont;

    QList<QLabel*> m_channelLabels;
    QList<QSlider*> m_levelSliders;
    QList<channel_volume_DoubleSpinBox_control*> m_levelBoxes;
    QList<QSlider*> m_delaySliders;
    QList<delay_DoubleSpinBox_control*> m_delayMsBoxes;
    QList<delay_DoubleSpinBox_control*> m_delayCmBoxes;
    QList<delay_DoubleSpinBox_control*> m_delayInchBoxes;
    QList<QPushButton*> m_speakerButtons;
    QVector<QButtonGroup*> m_groupButtonGroups;

private:
    void SetUpLabels();
    void SetUpButtons();
    void SetUpGroupButton(QPushButton* button);
    void SetUpKeyboard();
    void ShowSpeakerIcons();
    void SetUpRowPanels();
    void ConnectMuteButtons();
    void SetUpDelayRow(QSlider* slider, int number);
    void SetUpLevelRow(QSlider* slider, int number);

    void focusSpeakerChannel(QPushButton* icon, bool checked);
    void setChannelGroup(QPushButton* button, bool checked);
    void clearChannelGroup(QPushButton* button);
    void forwardDelayEdit(delay_DoubleSpinBox_control* box, double value);
    void onDelayChanged(delay_DoubleSpinBox_control* box, double value);
    void onVolumeChanged(channel_volume_DoubleSpinBox_control* box, double value);
    void onMuteClicked(QPushButton* button, bool checked);

    int typeOf(int channel) const;
    void showRowDelay(int channel, double value);
    void passDelay(int channel, double value);
    void setGroupIndex(int channel, int group);

    Ui::delay_group_dialog* ui;
    QButtonGroup* m_iconGroup;
};

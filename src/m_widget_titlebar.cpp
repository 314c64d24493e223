#include "m_widget.h"

#include "CustomComboBox.h"
#include "LabelTables.h"
#include "LinkLog.h"
#include "MainMuteGuard.h"
#include "MessageModel.h"
#include "RecordRanges.h"
#include "TitleBarFit.h"
#include "TypedEntry.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "ui_m_widget.h"

#include <QDebug>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTime>
#include <cstddef>

namespace {
constexpr int kHoldMs = 1000;
constexpr int kBluetoothSource = 2;
constexpr int kPlayerCommandSize = 12;

QString DefaultTitle()
{
    return QStringLiteral("DSP-X7Tune.WAV");
}

QString DefaultLyrics()
{
    return QStringLiteral("DSP-X7Tune");
}

QString TimeText(int seconds)
{
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
}

// A range 0..0 would draw a busy indicator, and a value beyond the maximum is dropped. The bar
// repaints itself at once for a new value; held back, it is painted in the same pass as the
// time beside it.
void ShowPosition(QProgressBar* bar, int elapsed, int duration)
{
    const int maximum = qMax(1, duration);
    bar->setUpdatesEnabled(false);
    bar->setMaximum(maximum);
    bar->setValue(qBound(0, elapsed, maximum));
    bar->setUpdatesEnabled(true);
}

void SetTextIfDifferent(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}
} // namespace

void m_widget::InitializationTitleBar()
{
    ui->LinkButton->setText(tr("未连接"));
    ui->Volume_label->setText(tr("总音量:"));
    ui->InEqButton->setText(tr("输入EQ"));
    ui->InEqButton->hide();
    ui->FileButton->setText(tr("文件"));
    ui->FileButton->setMenu(m_fileMenu);
    ui->linkchannelButton->setText(tr("联调"));
    ui->LockButton->setText(tr("加密"));
    ui->ResetButton->setText(tr("重置"));
    ui->MixerButton->setText(tr("混音"));
    ui->SetUpButton->setText(tr("设置"));
    ui->SetUpButton->setMenu(m_setupMenu);
    ui->Main_Sour_label->setText(tr("主音源:"));
    ui->Titlelabel->clear();

    for (QPushButton* button : ui->TitleBar->findChildren<QPushButton*>())
        button->setProperty("type", "default");
    ui->MainMuteButton->setProperty("type", "MuteButton");
    ui->MainMuteButton->setCheckable(true);
    ui->MainMuteButton->setFont(m_iconFont);
    ui->MainMuteButton->setText(QString(QChar(kSoundGlyph)));
    ui->LinkButton->setProperty("type", "connect");
    ui->loudnessButton->setProperty("type", "loudness");

    ui->Main_Sour_comboBox->setFont(m_smallFont);
    for (const char* name : g_inputSourceNames)
        ui->Main_Sour_comboBox->addIndexedItem(translatedLabel(name));

    m_titleBarFit =
        new TitleBarFit(ui->horizontalLayout, ui->horizontalLayout_2, ui->MinButton,
                        {ui->InEqButton, ui->linkchannelButton, ui->FileButton, ui->LockButton,
                         ui->ResetButton, ui->MixerButton, ui->SetUpButton},
                        this);
}

void m_widget::InitializeMainVolume()
{
    connect(ui->Main_Vol_SpinBox, &main_channel_volume_DoubleSpinBox_control::editingFinished,
            ui->Main_Vol_Slider,
            [this](double value) { ui->Main_Vol_Slider->setValue(int(value)); });
    connect(ui->Main_Vol_Slider, &QSlider::valueChanged, ui->Main_Vol_SpinBox,
            [this](int value) { ShowMainVolume(value); });
    ConnectEqButtons();
}

void m_widget::StartHold()
{
    m_applyReceived = 0;
    m_holdTimer.start(kHoldMs);
}

void m_widget::onTimeout()
{
    m_applyReceived = 1;
}

// Block 144 with one field changed, written only when it differs from the record as the
// window shows it, also while the window is locked; a written change holds back the status
// replies for a second.
void m_widget::EditMainControls(const std::function<void(System&)>& change)
{
    RecordEdit edit = m_model->editSystem(SystemData1Block);
    change(edit.systemRecord());
    if (!edit.changes(RecordEdit::WhileLocked))
        return;
    StartHold();
    edit.write(RecordEdit::WhileLocked);
}

void m_widget::onMainVolumeChanged(int value)
{
    EditMainControls([value](System& system) { system.main_vol = uint16_t(value); });
    qDebug() << "数据改变接收数据<<<" << value;
}

void m_widget::onMainMuteToggled(bool checked)
{
    ui->MainMuteButton->setText(QString(QChar(checked ? kMutedGlyph : kSoundGlyph)));
    EditMainControls([checked](System& system) { system.MainvolMuteFlg = checked ? 0 : 1; });
    qDebug() << "写入3";
}

void m_widget::onMainSourceChanged(int source)
{
    SetPlayerLayout(source);
    EditMainControls([source](System& system) { system.inputSource = uint8_t(source); });
    qDebug() << "写入2";
}

void m_widget::SetPlayerLayout(int source)
{
    const bool bluetooth = source == kBluetoothSource;
    ui->lyrics_label->setVisible(bluetooth);
    ui->Player_number_label->setVisible(!bluetooth);
    ui->Player_Mode_Button->setVisible(!bluetooth);
    ui->Player_List_Button->setVisible(!bluetooth);
    SetStyleProperty(ui->Player_Logo_Image, "type", bluetooth ? "BT" : "player");
}

void m_widget::onLoudnessPressed()
{
    m_model->editSystem(
        SystemData4Block, [](System& system) { system.Waitmode = system.Waitmode == 0 ? 1 : 0; },
        RecordEdit::Always | RecordEdit::WhileLocked);
    const bool on = m_model->m_systemData.Waitmode != 0;
    SetStyleProperty(ui->loudnessButton, "type", on ? "loudness_press" : "loudness");
    qDebug() << "这里的值为<<<" << on;
}

void m_widget::WritePlayerCommand(uint8_t first, uint8_t second)
{
    const uint8_t command[kPlayerCommandSize] = {first, second};
    m_model->SendPlayerCommand(PlayerCommandBlock, command);
}

void m_widget::onPlayStopClicked()
{
    StartHold();
    if (m_model->m_systemData.inputSource == kBluetoothSource)
        WritePlayerCommand(0xA0, 0x04);
    else
        WritePlayerCommand(0xA2, 0x03);
}

void m_widget::onPlayModePressed()
{
    WritePlayerCommand(0xA3, uint8_t((m_model->m_lightData.playMode & 3) + 1));
}

// A status reply's volume beyond the slider's range would be clamped to the loudest setting
// and written back as that; it is refused instead.
void m_widget::SetMainVolumeFromDevice(int volume)
{
    if (volume > RecordRanges::shownBounds(SystemData, offsetof(System, main_vol)).max) {
        qWarning() << "received main volume out of range, ignored:" << volume;
        return;
    }
    ui->Main_Vol_Slider->setValue(volume);
    if (int(ui->Main_Vol_SpinBox->value()) != volume)
        ShowMainVolume(volume);
}

// The text being typed stays; the entry, once done, sets the slider.
void m_widget::ShowMainVolume(int volume)
{
    if (!TypedEntry::editing(ui->Main_Vol_SpinBox))
        ui->Main_Vol_SpinBox->setValue(volume);
}

// Values beyond the controls' ranges show as the controls can, and write nothing.
void m_widget::onSystemData1Received(const System* data)
{
    const System shown = RecordRanges::shown(*data);
    if (shown.main_vol != ui->Main_Vol_SpinBox->value())
        SetMainVolumeFromDevice(shown.main_vol);
    qDebug() << "接收数据<<<" << data->main_vol;
    const bool muted = shown.MainvolMuteFlg != 1;
    if (ui->MainMuteButton->isChecked() != muted)
        ui->MainMuteButton->setChecked(muted);
    if (ui->Main_Sour_comboBox->currentOriginalIndex() != shown.inputSource)
        ui->Main_Sour_comboBox->setCurrentOriginalIndex(shown.inputSource);
}

void m_widget::onSystemData4Received(const System* data)
{
    SetStyleProperty(ui->loudnessButton, "type", data->Waitmode ? "loudness_press" : "loudness");
}

void m_widget::onLightDataReceived(const LightData* data)
{
    ShowPlayerTexts(data);
    // A recall or import writes the main controls: the replies it overtakes tell old ones.
    if (m_applyReceived != 0 && !MainMuteGuard::of(m_model)->batchRunning())
        ApplyReceivedMainControls(data);
}

void m_widget::ShowPlayerTexts(const LightData* data)
{
    const bool titled = !data->title.isEmpty();
    SetTextIfDifferent(ui->File_Name_label, titled ? data->title : DefaultTitle());
    SetTextIfDifferent(ui->lyrics_label, titled ? data->lyrics : DefaultLyrics());
    // About 16 replies a second, most of them the same: only what changed is set.
    const PlayerNumbers shown{data->currentFileId, data->totalFiles, data->elapsed, data->duration,
                              data->playMode == 0 || data->playMode > 4 ? 1 : data->playMode};
    if (shown.fileId != m_playerNumbers.fileId || shown.totalFiles != m_playerNumbers.totalFiles)
        ui->Player_number_label->setText(
            QStringLiteral("%1/%2").arg(shown.fileId).arg(shown.totalFiles));
    if (shown.elapsed != m_playerNumbers.elapsed || shown.duration != m_playerNumbers.duration) {
        ui->Player_Timer_label->setText(
            QStringLiteral("%1/%2").arg(TimeText(shown.elapsed), TimeText(shown.duration)));
        ShowPosition(ui->timeProgressBar, shown.elapsed, shown.duration);
    }
    if (shown.mode != m_playerNumbers.mode)
        SetStyleProperty(ui->Player_Mode_Button, "imageIndex", shown.mode);
    m_playerNumbers = shown;
}

// The record takes the main controls the device reports, so that they are shown without
// being written back.
void m_widget::ApplyReceivedMainControls(const LightData* data)
{
    m_model->AdoptStatusMainControls();
    ui->Player_Stop_Button->setChecked(data->playState == 1);
    if (ui->Main_Sour_comboBox->currentOriginalIndex() != data->source)
        ui->Main_Sour_comboBox->setCurrentOriginalIndex(data->source);
    const bool muted = data->muteFlag != 1;
    if (ui->MainMuteButton->isChecked() != muted)
        ui->MainMuteButton->setChecked(muted);
    // Every status reply, about 16 a second: logged with the link's per-frame lines.
    qCDebug(lcLinkFrames) << "写入4才会进去";
    qCDebug(lcLinkFrames) << "灯包改变接收数据<<<" << data->source << data->muteFlag;
    qCDebug(lcLinkFrames) << "<<<<=灯包音量=<<<" << data->volume;
    SetMainVolumeFromDevice(data->volume);
}

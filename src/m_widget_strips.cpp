/*
 * Builds the twelve channel strips and the panels around them, and carries edits between those
 * controls and the model's per-channel output records. InitializationControl fills the widget
 * lists (strip buttons, sliders, level boxes, car-view buttons and delay boxes) in a fixed order.
 * ControlDataSending and the handlers then rely on each list position matching the channel number
 * stored in that control's "index" property, which SenderIndex reads back. User edits reach the
 * model through editOutput, while records arriving through onOutputReceived are shown with the
 * level slider's signals blocked. The pairs in m_linkedPairs decide both the strip button styling
 * and how a level edit spreads to a partner channel.
 */
#include "m_widget.h"

#include "ChTypeButton.h"
#include "ChannelTypeRules.h"
#include "CurveEq.h"
#include "CustomComboBox.h"
#include "DisabledLook.h"
#include "EqEditRules.h"
#include "InputSpinBox.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "RecordRanges.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "ui_m_widget.h"

#include <QButtonGroup>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cstddef>

namespace {
// Sizes every per-channel list and loop here; UpdateChannelState refuses to run until exactly this
// many strip buttons exist.
constexpr int kChannels = 12;

// Both %1 markers take the same curve colour in one arg call, so a checked button's border and
// text share its curve's colour.
const char* const kLineButtonStyle =
    "QPushButton{background:transparent;border:1px solid rgb(186, 186, 186);"
    "color:rgb(254, 254, 254);}"
    "QPushButton:hover{border:1px solid rgb(93, 93, 93);}"
    "QPushButton:checked{border:1px solid %1;color:%1;}";

// Sorted by CompareObjectNumber so that list positions, and the numbers handed out from them, do
// not depend on the order findChildren returns.
template <typename T> QList<T*> SortedChildren(QWidget* parent)
{
    QList<T*> children = parent->findChildren<T*>();
    std::sort(children.begin(), children.end(), CompareObjectNumber);
    return children;
}

// The name keeps the 0-based channel, so strip 0's select button is "CH0Button" while its text
// reads "CH1"; the "index" property is what SenderIndex reads.
void PrepareStripWidget(QWidget* widget, int channel, const QString& name)
{
    widget->setObjectName(name.arg(channel));
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    widget->setProperty("index", channel);
}
} // namespace

void m_widget::CreateChannelCurves()
{
    // The array owns the curves and m_curves holds plain pointers into it, so the array must
    // outlive every use of those pointers.
    m_curveStore = std::make_unique<CurveEq[]>(kChannels);
    for (int channel = 0; channel < kChannels; ++channel)
        m_curves.append(&m_curveStore[channel]);
    // -1 marks that no curve point or handle is being dragged or picked.
    m_dragPoint = -1;
    m_pickedPoint = -1;
    m_dragHandle = -1;
}

// The order matters at the end: BuildChannelStrip fills m_muteButtons and m_volumeSpinBoxes, and
// ControlDataSending only connects what those lists hold when it runs.
void m_widget::InitializationControl()
{
    PreparePanels();
    ConnectEqModeButtons();
    PreparePlayerBar();
    ui->EqLinkButton_2->setProperty("type", "default");
    PrepareDelayUnits();
    ui->Reset_Eq_Button->setText(tr("重置均衡"));
    ui->Restore_Eq_Button->setText(tr("恢复均衡"));
    ui->Reset_Eq_Button->setProperty("type", "default");
    ui->Restore_Eq_Button->setProperty("type", "default");
    ui->Restore_Eq_Button->setCheckable(true);
    PrepareCarView();
    PrepareLineButtons();
    ConnectCurveLineButtons();
    BuildChannelStrips();
}

void m_widget::PreparePanels()
{
    // Large enough to read, small enough for "20000Hz" in the narrow crossover panel.
    QFont hzFont = m_largeFont;
    hzFont.setPointSize(11);
    ui->LPF_Hz_spinBox->setFont(hzFont);
    ui->HPF_Hz_spinBox->setFont(hzFont);
    ui->IllustrationButton->setText(tr("图示均衡"));
    ui->ParameterButton->setText(tr("参量均衡"));
    ui->ParameterButton->setChecked(true);
    m_eqModeButton = ui->ParameterButton;

    ui->MaxButton->setProperty("type", "normal");
    repolish(ui->MaxButton);

    const RecordRanges::Bounds volume =
        RecordRanges::shownBounds(SystemData, offsetof(System, main_vol));
    ui->Main_Vol_SpinBox->setDecimals(1);
    // The box's range holds the volumes and the dB numbers they show.
    ui->Main_Vol_SpinBox->setRange(-volume.max, volume.max);
    ui->Main_Vol_SpinBox->setSingleStep(1);
    ui->Main_Vol_SpinBox->setFont(m_largeFont);
    ui->Main_Vol_Slider->setRange(volume.min, volume.max);
    ui->Main_Vol_Slider->setSingleStep(1);
    ui->Main_Vol_Slider->setPageStep(1);

    // addIndexedItem pairs each label with its table position; onSystemData1Received later matches
    // the combo boxes by that original index.
    for (CustomComboBox* box : {ui->HPF_Type_comboBox, ui->LPF_Type_comboBox}) {
        box->setFont(m_smallFont);
        for (const char* name : g_filterTypeNames)
            box->addIndexedItem(translatedLabel(name));
    }
    for (CustomComboBox* box : {ui->HPF_Oct_comboBox, ui->LPF_Oct_comboBox}) {
        box->setFont(m_smallFont);
        for (const char* name : g_slopeNames)
            box->addIndexedItem(translatedLabel(name));
    }
}

void m_widget::PreparePlayerBar()
{
    ui->Player_Stop_Button->setCheckable(true);
    ui->Player_List_Button->show();
    ui->Player_Mode_Button->show();
    ui->Player_Mode_Button->setProperty("imageIndex", 1);
    connect(ui->Player_Mode_Button, &QPushButton::pressed, this, &m_widget::onPlayModePressed);
    ui->timeProgressBar->setSizePolicy(ui->timeProgressBar->sizePolicy().horizontalPolicy(),
                                       QSizePolicy::Fixed);
    ui->timeProgressBar->setMaximumHeight(3);
    ui->File_Name_label->setText(QStringLiteral("DSP-X7Tune.WAV"));
    ui->lyrics_label->setText(QStringLiteral("DSP-X7Tune"));
}

void m_widget::PrepareDelayUnits()
{
    ui->CM_radioButton->setText(tr("厘米"));
    ui->MM_radioButton->setText(tr("毫秒"));
    ui->Inch_radioButton->setText(tr("英寸"));
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : {ui->CM_radioButton, ui->MM_radioButton, ui->Inch_radioButton}) {
        group->addButton(button);
        connect(button, &QRadioButton::clicked, this, &m_widget::onDelayUnitClicked);
    }
    ui->MM_radioButton->setChecked(true);
}

void m_widget::PrepareCarView()
{
    int number = 0;
    // The exclusive link button is skipped, so the remaining buttons get the numbers 1, 2, 3… in
    // sorted order, and UpdatePositionButtons maps speaker position p to m_delayButtons[p - 1].
    for (QPushButton* button : SortedChildren<QPushButton>(ui->CarWidget)) {
        if (button == ui->EqLinkButton_2)
            continue;
        button->setCheckable(true);
        // Auto-exclusive works among siblings, so checking one position button unchecks the one
        // checked before.
        button->setAutoExclusive(true);
        button->hide();
        button->setProperty("type", "delayche");
        // Stored as a string here, unlike the strips' integer index; onPositionToggled reads
        // "chId" instead and does not use this value.
        button->setProperty("index", QString::number(++number));
        m_delayButtons.append(button);
        connect(button, &QPushButton::toggled, this, &m_widget::onPositionToggled);
    }
    number = 0;
    const RecordRanges::Bounds delays =
        RecordRanges::shownBounds(OutputData, offsetof(output, delay));
    // The style sheet gives the 16 px high boxes their 11 px font, which reaches their line
    // edits too: a font set here would not, once the edits are polished.
    for (delay_DoubleSpinBox_control* box :
         SortedChildren<delay_DoubleSpinBox_control>(ui->CarWidget)) {
        box->setProperty("index", QString::number(++number));
        box->setDecimals(3);
        box->setRange(delays.min, delays.max);
        box->setSingleStep(1);
        box->hide();
        // The level step logic compares with m_lastValue, so it starts from 0 before any record
        // arrives.
        box->m_lastValue = 0;
        m_delaySpinBoxes.append(box);
    }
}

void m_widget::PrepareLineButtons()
{
    int number = 0;
    // Only the first twelve sorted buttons become channel line buttons; any later children are
    // left untouched.
    for (QPushButton* button : SortedChildren<QPushButton>(ui->JointDebuggingWidget)) {
        if (number == kChannels)
            break;
        ++number;
        button->setText(QStringLiteral("CH%1").arg(number));
        button->setProperty("index", number);
        // -1 marks no current index until other code sets one.
        button->setProperty("currIndex", -1);
        button->setProperty("type", "che");
        button->setCheckable(true);
        // Button number 3 gets the text "CH3", index 3 and colour g_curveColours[2], so line
        // buttons are numbered from 1 while strips count from 0.
        const QString colour = QString::fromLatin1(g_curveColours[number - 1]);
        button->setStyleSheet(QString::fromLatin1(kLineButtonStyle).arg(colour) +
                              DisabledLook::rules(QStringLiteral("QPushButton")) +
                              DisabledLook::rules(QStringLiteral("QPushButton:checked"), colour));
        m_lineButtons.append(button);
    }
}

void m_widget::BuildChannelStrips()
{
    auto* row = new QHBoxLayout(ui->ChannelWidget);
    row->setObjectName(QStringLiteral("chQHBoxLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    ui->ChannelWidget->setContentsMargins(0, 0, 0, 0);
    m_channelGroup = new QButtonGroup(this);
    // Exclusive means checking one strip's select button unchecks the previous one, which emits
    // toggled(false) that onChannelSelected ignores.
    m_channelGroup->setExclusive(true);
    for (int channel = 0; channel < kChannels; ++channel)
        BuildChannelStrip(channel);
}

void m_widget::BuildChannelStrip(int channel)
{
    auto* strip = new QWidget(ui->ChannelWidget);
    strip->setObjectName(QStringLiteral("chWidget%1").arg(channel));
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    strip->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout(strip);
    grid->setObjectName(QStringLiteral("chGridLayout%1").arg(channel));
    grid->setContentsMargins(3, 2, 3, 2);
    grid->setSpacing(2);
    // Only column 0 stretches, so the buttons take the spare width and the slider in column 1
    // keeps its own.
    grid->setColumnStretch(0, 1);
    ui->ChannelWidget->layout()->addWidget(strip);

    auto* select = new QPushButton(QStringLiteral("CH%1").arg(channel + 1), strip);
    PrepareStripWidget(select, channel, QStringLiteral("CH%1Button"));
    select->setMinimumHeight(30);
    select->setCheckable(true);
    QFont selectFont(QStringLiteral("Microsoft YaHei"), 14);
    selectFont.setBold(true);
    select->setFont(selectFont);
    select->setProperty("type", "channel");
    // The widget's own eventFilter now sees this button's events before the button does.
    select->installEventFilter(this);
    m_channelGroup->addButton(select);
    grid->addWidget(select, 0, 0, 1, 2);
    m_channelButtons.append(select);
    connect(select, &QPushButton::toggled, this, &m_widget::onChannelSelected);

    auto* type = new ChTypeButton(strip);
    PrepareStripWidget(type, channel, QStringLiteral("CH%1Type_Button"));
    type->setMinimumHeight(20);
    type->setPopupMode(QToolButton::InstantPopup);
    // Every strip's type button opens the same menu object.
    type->setMenu(m_typeMenu);
    type->setText(translatedLabel(g_channelTypeTable[0].name));
    type->setProperty("type", "che");
    type->setFont(m_smallFont);
    grid->addWidget(type, 1, 0, 1, 2);
    m_typeButtons.append(type);
    connect(type, &ChTypeButton::sig_buttonClick, this, &m_widget::onTypeButtonClicked);

    QPushButton* polarity = MakeStripButton(strip, channel, "CH%1Pol_Button", tr("0°"));
    polarity->setCheckable(true);
    grid->addWidget(polarity, 2, 0, 1, 1);
    m_polarityButtons.append(polarity);
    connect(polarity, &QPushButton::toggled, this, &m_widget::onPolarityToggled);

    QPushButton* solo = MakeStripButton(strip, channel, "CH%1Solo_Button", tr("独奏"));
    solo->setCheckable(true);
    grid->addWidget(solo, 3, 0, 1, 1);
    m_soloButtons.append(solo);
    connect(solo, &QPushButton::toggled, this, &m_widget::onSoloToggled);

    auto* mute = new QPushButton(QString(QChar(kSoundGlyph)), strip);
    PrepareStripWidget(mute, channel, QStringLiteral("CH%1Mute_Button"));
    mute->setCheckable(true);
    mute->setMinimumHeight(20);
    mute->setFont(m_iconFont);
    mute->setProperty("type", "MuteButton");
    grid->addWidget(mute, 4, 0, 1, 1);
    // Its toggled signal is connected later, in ControlDataSending.
    m_muteButtons.append(mute);

    auto* slider = new QSlider(Qt::Vertical, strip);
    PrepareStripWidget(slider, channel, QStringLiteral("CH%1Vol_Slider"));
    slider->setMinimumWidth(22);
    const RecordRanges::Bounds levels =
        RecordRanges::shownBounds(OutputData, offsetof(output, gain));
    slider->setRange(levels.min, levels.max);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    // The slider spans rows 2 to 5 beside the polarity, solo, mute and all-pass buttons.
    grid->addWidget(slider, 2, 1, 4, 1, Qt::AlignRight);
    m_volumeSliders.append(slider);
    connect(slider, &QSlider::valueChanged, this, &m_widget::onLevelSliderMoved);

    QPushButton* allPass = MakeStripButton(strip, channel, "CH%1AllPass_Button", tr("全通"));
    grid->addWidget(allPass, 5, 0, 1, 1);
    connect(allPass, &QPushButton::pressed, this, &m_widget::onAllPassPressed);

    auto* level = new channel_volume_DoubleSpinBox_control(strip);
    PrepareStripWidget(level, channel, QStringLiteral("CH%1Vol_SpinBox"));
    level->setMinimumHeight(14);
    level->setDecimals(1);
    // The box's range holds the levels and the dB numbers they show.
    level->setRange(-levels.max, levels.max);
    level->setSingleStep(1);
    level->setAlignment(Qt::AlignCenter);
    level->setFont(m_smallFont);
    grid->addWidget(level, 6, 0, 1, 2);
    m_volumeSpinBoxes.append(level);
    // Silently: the slider's relay would run the level handler a second time, inside the
    // first, and write the linked partners twice.
    connect(level, &channel_volume_DoubleSpinBox_control::editingFinished, slider,
            [slider](double value) {
                const QSignalBlocker blocker(slider);
                slider->setValue(int(value));
            });
}

// A small-font "che" button of a strip.
QPushButton* m_widget::MakeStripButton(QWidget* strip, int channel, const char* name,
                                       const QString& text)
{
    auto* button = new QPushButton(text, strip);
    PrepareStripWidget(button, channel, QLatin1String(name));
    button->setMinimumHeight(20);
    button->setFont(m_smallFont);
    button->setProperty("type", "che");
    return button;
}

// This returns -1 when the method is called directly rather than from a signal.
int m_widget::SenderIndex() const
{
    const QObject* source = sender();
    return source == nullptr ? -1 : source->property("index").toInt();
}

void m_widget::onChannelSelected(bool checked)
{
    const int channel = SenderIndex();
    if (!checked || channel < 0 || channel >= kChannels)
        return;
    // The previous channel is saved before g_currentChannel is overwritten.
    g_previousChannel = g_currentChannel;
    g_currentChannel = uint8_t(channel);
    UpdateChannelState();
    qDebug() << "btnid=" << channel;
}

void m_widget::UpdateChannelState()
{
    if (m_channelButtons.size() != kChannels)
        return;
    // The selected channel is "focus", its linked partners "Link", the others "channel"; only
    // the buttons whose look changes are restyled.
    QVector<const char*> types(kChannels, "channel");
    types[g_currentChannel] = "focus";
    for (const QPair<int, int>& pair : m_linkedPairs) {
        // For example, with pairs (2,5) and (7,8) and channel 5 current, button 5 becomes "focus",
        // button 2 "Link", and the rest "channel".
        const int other = pair.first == g_currentChannel    ? pair.second
                          : pair.second == g_currentChannel ? pair.first
                                                            : -1;
        if (other >= 0 && other < kChannels)
            types[other] = "Link";
    }
    for (int channel = 0; channel < kChannels; ++channel)
        SetStyleProperty(m_channelButtons.at(channel), "type", types.at(channel));
    // After the styling, the crossover ranges, the model's output notice, the curves and the
    // position buttons are all brought to the new channel.
    ResetCrossoverRanges();
    m_model->NotifyOutputChanged(g_currentChannel);
    UpdateCurveDisplay();
    UpdatePositionButtons();
}

void m_widget::UpdatePositionButtons()
{
    // A channel with no known type leaves the position buttons as they are.
    if (!m_channelTypes.contains(g_currentChannel))
        return;
    const int position = SpeakerPosition(m_channelTypes.value(g_currentChannel));
    if (position >= 1 && position <= m_delayButtons.size()) {
        QPushButton* button = m_delayButtons.at(position - 1);
        // Blocked so that onPositionToggled does not check a strip button and run the selection
        // again.
        const QSignalBlocker blocker(button);
        button->setChecked(true);
        return;
    }
    for (QPushButton* button : m_delayButtons) {
        const QSignalBlocker blocker(button);
        // Qt will not uncheck the checked button of an auto-exclusive set, so exclusivity is
        // switched off around the uncheck.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void m_widget::onMuteToggled(bool checked)
{
    const int channel = SenderIndex();
    if (channel >= 0 && channel < m_muteButtons.size())
        StoreMute(channel, checked);
}

void m_widget::onPolarityToggled(bool checked)
{
    const int channel = SenderIndex();
    if (channel < 0 || channel >= m_polarityButtons.size())
        return;
    m_polarityButtons.at(channel)->setText(checked ? tr("180°") : tr("0°"));
    // This uses editOutput's default mode, unlike the mute and partner-level writes, which pass
    // RecordEdit::Always.
    m_model->editOutput(uint8_t(channel), RecordLayout::OutputLevelPiece,
                        [checked](output& record) { record.polar = checked ? 1 : 0; });
}

// The button's glyph, and piece 31 with the mute, written even when unchanged; a record being
// shown sets the glyph only.
void m_widget::StoreMute(int channel, bool muted)
{
    // The stored flag is inverted: muted writes 0 and sounding writes 1, the same rule
    // ApplyReceivedRecord reads back.
    m_muteButtons.at(channel)->setText(QString(QChar(muted ? kMutedGlyph : kSoundGlyph)));
    m_model->editOutput(
        uint8_t(channel), RecordLayout::OutputLevelPiece,
        [muted](output& record) { record.mute = muted ? 0 : 1; }, RecordEdit::Always);
}

// Sets a strip's mute button without its handler, then stores it.
void m_widget::SetMuteState(int channel, bool muted)
{
    {
        // Blocked so that onMuteToggled does not call StoreMute a second time; the scope lifts the
        // block before the store.
        const QSignalBlocker blocker(m_muteButtons.at(channel));
        m_muteButtons.at(channel)->setChecked(muted);
    }
    StoreMute(channel, muted);
}

void m_widget::onSoloToggled(bool checked)
{
    const int channel = SenderIndex();
    if (channel < 0 || channel >= m_muteButtons.size())
        return;
    // With channels 2 and 7 soloed, every other channel is muted and 2 and 7 sound.
    if (checked) {
        m_soloChannels.insert(channel);
        for (int c = 0; c < m_muteButtons.size(); ++c)
            SetMuteState(c, !m_soloChannels.contains(c));
        return;
    }
    // Releasing 2 while 7 stays soloed mutes only 2; releasing the last solo unmutes all channels.
    m_soloChannels.remove(channel);
    if (!m_soloChannels.isEmpty()) {
        SetMuteState(channel, true);
        return;
    }
    for (int c = 0; c < m_muteButtons.size(); ++c)
        SetMuteState(c, false);
}

void m_widget::onLevelSliderMoved(int value)
{
    const int channel = SenderIndex();
    if (channel >= 0 && channel < m_volumeSpinBoxes.size())
        emit m_volumeSpinBoxes.at(channel)->editingFinished(value);
}

void m_widget::onLevelEdited(double value)
{
    const int channel = SenderIndex();
    if (channel < 0 || channel >= m_volumeSpinBoxes.size())
        return;
    // int() drops the fraction, so 12.7 becomes level 12.
    const int level = int(value);
    channel_volume_DoubleSpinBox_control* box = m_volumeSpinBoxes.at(channel);
    // The step is taken from the previous level before the box is overwritten.
    const int old = int(box->m_lastValue);
    box->setValue(level);
    box->m_lastValue = level;
    const RecordRanges::Bounds levels =
        RecordRanges::shownBounds(OutputData, offsetof(output, gain));
    for (const QPair<int, int>& pair : m_linkedPairs) {
        if (pair.first != channel && pair.second != channel)
            continue;
        const int partner = pair.first == channel ? pair.second : pair.first;
        output* record = m_model->m_outputs.value(uint8_t(partner));
        if (record == nullptr || partner < 0 || partner >= m_volumeSpinBoxes.size())
            continue;
        // The partner moves by the same step in the same direction from its own shown gain, then
        // is clamped: old 10, new 14 and partner 20 give 24, or the maximum if 24 is beyond it.
        const int step = qAbs(old - level);
        const int from = RecordRanges::shown(*record).gain;
        const int moved = level > old ? from + step : from - step;
        const int gain = levels.bounded(moved);
        m_volumeSpinBoxes.at(partner)->setValue(gain);
        m_volumeSpinBoxes.at(partner)->m_lastValue = gain;
        {
            // Blocked so the partner's slider does not relay into onLevelEdited for the partner,
            // which would move this channel back.
            const QSignalBlocker blocker(m_volumeSliders.at(partner));
            m_volumeSliders.at(partner)->setValue(gain);
        }
        m_model->editOutput(
            uint8_t(partner), RecordLayout::OutputLevelPiece,
            [gain](output& partnerRecord) { partnerRecord.gain = uint16_t(gain); },
            RecordEdit::Always);
    }
    m_model->editOutput(uint8_t(channel), RecordLayout::OutputLevelPiece,
                        [level](output& record) { record.gain = uint16_t(level); });
}

void m_widget::onAllPassPressed()
{
    const int channel = SenderIndex();
    if (channel >= 0 && channel < kChannels)
        OpenAllPass(channel);
}

void m_widget::onPositionToggled(bool checked)
{
    if (!checked || sender() == nullptr)
        return;
    bool known = false;
    // Only a "chId" that converts to a number picks a strip; the strip button then selects through
    // the exclusive group and onChannelSelected.
    const int channel = sender()->property("chId").toInt(&known);
    if (known && channel >= 0 && channel < m_channelButtons.size())
        m_channelButtons.at(channel)->setChecked(true);
}

void m_widget::onOutputReceived(uint8_t channel, const output* data, bool type)
{
    // Records for channels the model holds no record for are dropped.
    if (data == nullptr || m_model->m_outputs.value(channel) == nullptr)
        return;
    // true carries a full record for the strip; false carries only the crossover part.
    if (type)
        ApplyReceivedRecord(channel, data);
    else
        ShowCrossover(data);
}

// A received record sets its own strip only: its level moves no linked partner, so the two
// records of a linked pair arriving one after the other both keep their values.
void m_widget::ApplyReceivedRecord(uint8_t channel, const output* data)
{
    if (channel >= m_curves.size() || channel >= m_muteButtons.size())
        return;
    CurveEq* curve = m_curves.at(channel);
    // The curve is loaded from the record first and then recomputed, so it draws the received
    // points.
    EqEditRules::LoadCurve(*curve, *data);
    curve->updateCurves();

    const output shown = RecordRanges::shown(*data);
    m_muteButtons.at(channel)->setChecked(shown.mute == 0);
    channel_volume_DoubleSpinBox_control* box = m_volumeSpinBoxes.at(channel);
    box->setValue(shown.gain);
    // The box's value is read back after setValue, so any clamping or rounding is kept and the
    // next step is measured from what is shown.
    box->m_lastValue = box->value();
    {
        // Blocked so the slider does not relay into onLevelEdited and write the received level
        // back.
        const QSignalBlocker blocker(m_volumeSliders.at(channel));
        m_volumeSliders.at(channel)->setValue(int(box->value()));
    }
    m_polarityButtons.at(channel)->setChecked(shown.polar != 0);

    // -1 stands for an unknown type, so only a channel with a mapped position sets a delay box.
    const int position = SpeakerPosition(m_channelTypes.value(channel, -1));
    if (position >= 1 && position <= m_delaySpinBoxes.size())
        m_delaySpinBoxes.at(position - 1)->setValue(shown.delay);
    // The full refresh runs once, when the last channel's record comes in, rather than after each
    // of the twelve.
    if (channel == kChannels - 1)
        UpdateChannelState();
}

void m_widget::ControlDataSending()
{
    connect(ui->Main_Vol_Slider, &QSlider::valueChanged, this, &m_widget::onMainVolumeChanged);
    connect(ui->MainMuteButton, &QPushButton::toggled, this, &m_widget::onMainMuteToggled);
    connect(ui->Main_Sour_comboBox, &CustomComboBox::currentIndexChanged, this,
            &m_widget::onMainSourceChanged);
    connect(ui->loudnessButton, &QPushButton::pressed, this, &m_widget::onLoudnessPressed);
    connect(ui->Player_Stop_Button, &QPushButton::clicked, this, &m_widget::onPlayStopClicked);
    connect(ui->Player_Previous_Button, &QPushButton::clicked, this,
            [this] { WritePlayerCommand(0xA0, 0x01); });
    connect(ui->Player_Next_Button, &QPushButton::clicked, this,
            [this] { WritePlayerCommand(0xA0, 0x02); });
    // These loops connect only what the strip lists already hold, so this must run after
    // InitializationControl.
    for (QPushButton* mute : m_muteButtons)
        connect(mute, &QPushButton::toggled, this, &m_widget::onMuteToggled);
    for (channel_volume_DoubleSpinBox_control* box : m_volumeSpinBoxes)
        connect(box, &channel_volume_DoubleSpinBox_control::editingFinished, this,
                &m_widget::onLevelEdited);
    ConnectCrossoverEditors();
}

void m_widget::ConnectReceivedRecords()
{
    connect(m_model, &MessageModel::sig_SystemData1ValueChange, this,
            &m_widget::onSystemData1Received);
    connect(m_model, &MessageModel::sig_SystemData2ValueChange, this,
            &m_widget::onSystemData2Received);
    connect(m_model, &MessageModel::sig_SystemData4ValueChange, this,
            &m_widget::onSystemData4Received);
    connect(m_model, &MessageModel::Sig_LightDataValueChange, this, &m_widget::onLightDataReceived);
    connect(m_model, &MessageModel::sig_OutputData1ValueChange, this, &m_widget::onOutputReceived);
    // Output records, system blocks and light data are all connected here from the model, and
    // editor reception is connected last.
    ConnectEditorReception();
}

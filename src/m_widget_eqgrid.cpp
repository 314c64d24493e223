/*
 * Builds and drives the equaliser grid, one column per band: a frequency box, a Q box, a gain box,
 * a vertical gain slider and an on/off button. Edits from boxes, sliders and buttons all end in
 * the onBand…Edited handlers. These bound the value, update the current channel's CurveEq, redraw,
 * and call writeBandEdit, which stores the value in the model's output record and carries the
 * change to linked partner channels. InitializeEqControl must run first, since the handlers index
 * the widget lists by band. Reset, restore and mode switching rewrite whole channels, and
 * slot_OutputData1SetValue reloads the grid by replaying the boxes' signals.
 */
#include "m_widget.h"

#include "ClickableSlider.h"
#include "CurveEq.h"
#include "EqEditRules.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "RecordRanges.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "ui_m_widget.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <cmath>

using EqEditRules::BandField;

namespace {
// Q code written on reset, both to a record's bw field and to the curve's bandQ.
constexpr int kDefaultQCode = 14;
constexpr int kBandBoxMinimumWidth = 28;
// What QLineEdit keeps free on each side of its text.
constexpr int kLineEditSideMargin = 2;

// Returns a reference to the EqBand member that holds field, so callers can write through it:
// Frequency maps to freq, QCode to bw, and Level (or any other value) falls through to level.
uint16_t& bandField(EqBand& band, BandField field)
{
    switch (field) {
    case BandField::Frequency:
        return band.freq;
    case BandField::QCode:
        return band.bw;
    case BandField::Level:
        break;
    }
    return band.level;
}

// Takes a copy of the stored band, passes it through RecordRanges::shown and returns the field
// from it. Partners start from this value when an edit is moved across linked channels.
int shownBandValue(const output& record, int band, BandField field)
{
    EqBand shown = RecordRanges::shown(record.EQ[band]);
    return bandField(shown, field);
}

// Row captions and band numbers of the grid.
QLabel* gridLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    return label;
}

// A box of the grid is about 29 px wide at the window's minimum width: its text may use the
// line edit's whole width, the edit's own side margins included.
template <typename Box> void setUpBandBox(Box* box, int band, const QFont& font)
{
    // The event filter and the focus code read the "index" and "type" properties to find a box's
    // band and to recognise it as a grid box.
    box->setProperty("index", QString::number(band));
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(font);
    box->setMinimumWidth(kBandBoxMinimumWidth);
    box->setContentsMargins(0, 0, 0, 0);
    box->setProperty("type", "EQSpin");
    // The template keyword is required because Box is a dependent type. A box with no inner
    // QLineEdit keeps its default margins.
    if (auto* edit = box->template findChild<QLineEdit*>())
        edit->setTextMargins(-kLineEditSideMargin, 0, -kLineEditSideMargin, 0);
}
} // namespace

// Calls edit once for each channel that PartnersOf links to channel. It skips channel itself,
// indices without a curve, and partners whose output record the model does not hold.
void m_widget::ForEachPartnerRecord(int channel,
                                    const std::function<void(int, const output&)>& edit)
{
    for (int partner : EqEditRules::PartnersOf(m_linkedPairs, channel)) {
        if (partner == channel || partner < 0 || partner >= m_curves.size())
            continue;
        if (const output* record = m_model->m_outputs.value(uint8_t(partner)))
            edit(partner, *record);
    }
}

void m_widget::InitializeEqControl()
{
    // The grid belongs to widget_Eq. Column 0 holds the captions. Row 0 holds band numbers, rows 1
    // to 3 the frequency, Q and gain boxes, row 4 the sliders and row 5 the switches.
    m_eqGrid = new QGridLayout(ui->widget_Eq);
    m_eqGrid->setContentsMargins(1, 1, 1, 1);
    m_eqGrid->setSpacing(1);
    ui->widget_Eq->setContentsMargins(0, 0, 0, 0);
    // The control group must be built before the loop, which reads the widget lists with at(band).
    InitializeEqHeader();
    InitializeEqControlGroup();
    for (int band = 0; band < CurveEq::kBandCount; ++band) {
        const int column = band + 1;
        QLabel* number = gridLabel(QString::number(band + 1), m_smallFont, ui->widget_Eq);
        number->setMaximumWidth(30);
        number->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_eqGrid->addWidget(number, 0, column, Qt::AlignHCenter);
        m_eqGrid->addWidget(m_freqSpinBoxes.at(band), 1, column);
        m_eqGrid->addWidget(m_qSpinBoxes.at(band), 2, column);
        m_eqGrid->addWidget(m_gainSpinBoxes.at(band), 3, column);
        m_eqGrid->addWidget(m_bandSliders.at(band), 4, column, Qt::AlignHCenter);
        m_eqGrid->addWidget(m_bandButtons.at(band), 5, column, Qt::AlignHCenter);
        // m_eqGridWidgets is indexed [row][band], with row 0 frequency, 1 Q and 2 gain, matching
        // m_selectedRow. The event filter installed here routes the boxes' keys and focus changes
        // to this window.
        m_eqGridWidgets[0][band] = m_freqSpinBoxes.at(band);
        m_eqGridWidgets[1][band] = m_qSpinBoxes.at(band);
        m_eqGridWidgets[2][band] = m_gainSpinBoxes.at(band);
        for (int row = 0; row < 3; ++row)
            m_eqGridWidgets[row][band]->installEventFilter(this);
    }
}

void m_widget::InitializeEqHeader()
{
    // Captions for grid rows 0 to 4. Rows 0 and 4 (band numbers and sliders) get empty labels, and
    // row 5 gets none.
    const QString captions[] = {QString(), tr("频率"), tr("Q值"), tr("增益"), QString()};
    for (int row = 0; row < 5; ++row) {
        QLabel* caption = gridLabel(captions[row], m_smallFont, ui->widget_Eq);
        caption->setMinimumWidth(30);
        caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_eqGrid->addWidget(caption, row, 0);
    }
}

void m_widget::InitializeEqControlGroup()
{
    // 31 columns of about 29 px: "20000", "16.052" and "-20.0" must fit in a box, at 11 px.
    QFont boxFont = m_largeFont;
    boxFont.setPixelSize(11);
    boxFont.setStretch(QFont::Condensed);
    boxFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    // The bounds come from EqEditRules, the same rules the edit handlers apply through bounded().
    const RecordRanges::Bounds frequencies = EqEditRules::range(BandField::Frequency);
    const RecordRanges::Bounds levels = EqEditRules::range(BandField::Level);
    for (int band = 0; band < CurveEq::kBandCount; ++band) {
        auto* freq = new frequency_spinbox_control(ui->widget_Eq);
        setUpBandBox(freq, band, boxFont);
        freq->setRange(frequencies.min, frequencies.max);
        // Start values hold until slot_OutputData1SetValue replays a record into the grid.
        freq->setValue(frequencies.min);
        freq->setObjectName(QStringLiteral("EQ_Gain_Spin%1").arg(band));
        m_freqSpinBoxes.append(freq);

        auto* q = new qvalue_doubleSpinBox_control(ui->widget_Eq);
        setUpBandBox(q, band, boxFont);
        q->setSingleStep(1);
        q->setDecimals(3);
        // The range holds the codes and the Q factors they show.
        q->setRange(0, 296);
        q->setValue(4);
        q->setObjectName(QStringLiteral("EQ_Q_Spin%1").arg(band));
        m_qSpinBoxes.append(q);

        auto* gain = new gain_doubleSpinBox_control(ui->widget_Eq);
        setUpBandBox(gain, band, boxFont);
        gain->setSingleStep(1);
        // The range holds the levels and the dB numbers they show.
        gain->setRange(-levels.max, levels.max);
        gain->setDecimals(1);
        gain->setValue(levels.min);
        gain->setObjectName(QStringLiteral("EQ_Gain_Spin%1").arg(band));
        m_gainSpinBoxes.append(gain);

        auto* slider = new ClickableSlider(Qt::Vertical, ui->widget_Eq);
        slider->setProperty("index", QString::number(band));
        slider->setContentsMargins(0, 0, 0, 0);
        slider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        slider->setFont(m_largeFont);
        slider->setMinimumWidth(20);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        slider->setRange(levels.min, levels.max);
        slider->setValue(levels.min);
        slider->setProperty("type", "EQSlider");
        // Through the filter, arrow keys on a slider move to the neighbouring band, and focusing a
        // slider marks its band.
        slider->installEventFilter(this);
        slider->setObjectName(QStringLiteral("EQ_Gain_Slider%1").arg(band));
        // Click focus only: ArrangeTabOrder later makes one slider the Tab stop.
        slider->setFocusPolicy(Qt::ClickFocus);
        m_bandSliders.append(slider);

        auto* button = new QPushButton(ui->widget_Eq);
        button->setProperty("index", QString::number(band));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMinimumWidth(20);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::ClickFocus);
        m_bandButtons.append(button);

        // Connections are made per band so that each lambda captures its own band index.
        ConnectBandWidgets(band);
    }
}

void m_widget::ConnectBandWidgets(int band)
{
    connect(m_freqSpinBoxes.at(band), &frequency_spinbox_control::editingFinished, this,
            [this, band](int value) { onBandFrequencyEdited(band, value); });
    connect(m_qSpinBoxes.at(band), &qvalue_doubleSpinBox_control::editingFinished, this,
            [this, band](double value) { onBandQEdited(band, int(value)); });
    gain_doubleSpinBox_control* gain = m_gainSpinBoxes.at(band);
    QSlider* slider = m_bandSliders.at(band);
    // Connected before the slider's sync, and Qt calls slots in connection order, so the edit is
    // bounded and written before the slider moves.
    connect(gain, &gain_doubleSpinBox_control::editingFinished, this,
            [this, band](double value) { onBandGainEdited(band, int(value)); });
    // The slider follows the box without relaying back: the box's editor has just run.
    connect(gain, &gain_doubleSpinBox_control::editingFinished, slider, [slider](double value) {
        const QSignalBlocker blocker(slider);
        slider->setValue(int(value));
    });
    // Dragging the slider goes through the box's path. For example, slider to 5 emits
    // editingFinished(5), onBandGainEdited writes 5, and the blocked sync sets the slider to 5
    // without a second valueChanged.
    connect(slider, &QSlider::valueChanged, gain,
            [gain](int value) { emit gain->editingFinished(value); });
    connect(static_cast<ClickableSlider*>(slider), &ClickableSlider::clicked, this,
            [this, band](int) { onBandSliderClicked(band); });
    connect(m_bandButtons.at(band), &QPushButton::clicked, this,
            [this, band](bool on) { onBandSwitched(band, on); });
}

// Bounds the value, writes it back to the box, updates the current channel's curve and redraws. It
// then has writeBandEdit store the value and shift partners by the change from the previous value.
void m_widget::onBandFrequencyEdited(int band, int value)
{
    frequency_spinbox_control* box = m_freqSpinBoxes.at(band);
    const int v = EqEditRules::bounded(BandField::Frequency, value);
    // old must be read before m_lastValue is overwritten; writeBandEdit needs both to move partner
    // bands.
    const int old = box->m_lastValue;
    box->setValue(v);
    box->m_lastValue = v;
    m_curves.at(g_currentChannel)->bandFreq[band] = v;
    RefreshCurve(band);
    writeBandEdit(band, int(BandField::Frequency), old, v);
}

void m_widget::onBandQEdited(int band, int value)
{
    qvalue_doubleSpinBox_control* box = m_qSpinBoxes.at(band);
    const int v = EqEditRules::bounded(BandField::QCode, value);
    const int old = int(box->m_lastValue);
    box->setValue(v);
    box->m_lastValue = v;
    m_curves.at(g_currentChannel)->bandQ[band] = v;
    RefreshCurve(band);
    writeBandEdit(band, int(BandField::QCode), old, v);
}

void m_widget::onBandGainEdited(int band, int value)
{
    gain_doubleSpinBox_control* box = m_gainSpinBoxes.at(band);
    const int v = EqEditRules::bounded(BandField::Level, value);
    const int old = int(box->m_lastValue);
    box->setValue(v);
    box->m_lastValue = v;
    // The curve takes the box's convertedValue(), while the record gets the level v.
    m_curves.at(g_currentChannel)->bandGain[band] = box->convertedValue();
    RefreshCurve(band);
    UpdateRestoreButton();
    // The switch is lit whenever the level is not flat. A non-flat level is also kept in
    // m_backupGain, so switching the band back on restores it.
    m_bandButtons.at(band)->setChecked(v != EqEditRules::kFlatLevel);
    if (int(box->value()) != EqEditRules::kFlatLevel)
        m_backupGain[band] = v;
    writeBandEdit(band, int(BandField::Level), old, v);
}

// Checks the restore button while any band of the current channel has a gain of magnitude 1e-9 or
// more, and sets its caption to match.
void m_widget::UpdateRestoreButton()
{
    const CurveEq* curve = m_curves.at(g_currentChannel);
    bool active = false;
    for (double gain : curve->bandGain)
        active = active || std::fabs(gain) >= 1e-9;
    ui->Restore_Eq_Button->setChecked(active);
    ui->Restore_Eq_Button->setText(active ? tr("直通均衡") : tr("恢复均衡"));
}

// Partners first, then the current channel; nothing when the record already holds value.
void m_widget::writeBandEdit(int band, int field, int old, int value)
{
    const int channel = g_currentChannel;
    RecordEdit edit = m_model->editOutput(uint8_t(channel), band);
    // Without a valid edit nothing is written, partners included.
    if (!edit.isValid())
        return;
    const auto bandKind = BandField(field);
    bandField(edit.outputRecord().EQ[band], bandKind) = uint16_t(value);
    if (!edit.changes())
        return;
    // Each partner's band is set to MovedBandValue(old, value, partner's shown value). Its curve
    // is updated (gains converted from the level), and its record is written with
    // RecordEdit::Always.
    ForEachPartnerRecord(channel, [&](int partner, const output& partnerRecord) {
        const int moved = EqEditRules::MovedBandValue(
            bandKind, old, value, shownBandValue(partnerRecord, band, bandKind));
        CurveEq* curve = m_curves.at(partner);
        if (bandKind == BandField::Frequency)
            curve->bandFreq[band] = moved;
        else if (bandKind == BandField::QCode)
            curve->bandQ[band] = moved;
        else
            curve->bandGain[band] = EqEditRules::GainFromLevel(moved);
        UpdatePartnerCurve(partner);
        m_model->editOutput(
            uint8_t(partner), band,
            [&](output& r) { bandField(r.EQ[band], bandKind) = uint16_t(moved); },
            RecordEdit::Always);
    });
    // The current channel's record is written last, after every partner.
    edit.write();
}

// Loads a record by emitting each box's editingFinished, so each value goes through the same
// handlers: bounded, shown, put on the current channel's curve and passed to writeBandEdit.
// Nothing happens when type is true or data is null.
void m_widget::slot_OutputData1SetValue(uint8_t, const output* data, bool type)
{
    // The size check covers a call made before InitializeEqControlGroup has filled the widget
    // lists.
    if (type || data == nullptr || m_gainSpinBoxes.size() < CurveEq::kBandCount)
        return;
    ui->Restore_Eq_Button->setChecked(false);
    ui->Restore_Eq_Button->setText(tr("恢复均衡"));
    for (int band = 0; band < CurveEq::kBandCount; ++band) {
        const EqBand& eq = data->EQ[band];
        emit m_freqSpinBoxes.at(band)->editingFinished(eq.freq);
        emit m_qSpinBoxes.at(band)->editingFinished(eq.bw);
        emit m_gainSpinBoxes.at(band)->editingFinished(eq.level);
    }
    RefreshCurve(0);
}

// Selects the band's gain cell (row 2) and marks its gain box through the bgColor property, first
// clearing the box marked before.
void m_widget::onBandSliderClicked(int band)
{
    RefreshCurve(band);
    m_selectedRow = 2;
    m_selectedBand = band;
    // m_markedBand can be negative before any band is marked; the range check keeps at() in
    // bounds.
    if (m_markedBand >= 0 && m_markedBand < m_gainSpinBoxes.size()) {
        m_gainSpinBoxes.at(m_markedBand)->setProperty("bgColor", QString());
        repolish(m_gainSpinBoxes.at(m_markedBand));
    }
    m_gainSpinBoxes.at(band)->setProperty("bgColor", "selected");
    repolish(m_gainSpinBoxes.at(band));
    m_markedBand = band;
}

// Switching off sends the flat level through the gain box. Switching on restores the level kept in
// m_backupGain; with none kept, the band stays flat.
void m_widget::onBandSwitched(int band, bool on)
{
    gain_doubleSpinBox_control* box = m_gainSpinBoxes.at(band);
    if (!on) {
        emit box->editingFinished(EqEditRules::kFlatLevel);
        return;
    }
    qDebug() << "else m_backupGain" << box->value();
    if (m_backupGain.contains(band)) {
        emit box->editingFinished(m_backupGain.value(band));
        return;
    }
    // Nothing to restore: the band stays flat, so the button shows it off.
    m_bandButtons.at(band)->setChecked(false);
}

void m_widget::ConnectEqModeButtons()
{
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->IllustrationButton),
                                    static_cast<QAbstractButton*>(ui->ParameterButton)}) {
        connect(button, &QAbstractButton::toggled, this,
                [this, button](bool on) { onEqModeToggled(button, on); });
    }
}

// Only the button being checked acts. After confirmation, the current channel's bands are reset,
// its bypass backup dropped and the model notified. Graphic mode then disables the frequency and Q
// boxes, and parametric mode enables them.
void m_widget::onEqModeToggled(QAbstractButton* button, bool on)
{
    if (!on)
        return;
    const bool graphic = button == ui->IllustrationButton;
    QMessageBox box(QMessageBox::Question, tr("提示"),
                    graphic ? tr("确定参量均衡转为图示均衡？\n（所有设置将会丢失）")
                            : tr("确定图示均衡转为参量均衡？\n（所有设置将会丢失）"),
                    QMessageBox::NoButton, this);
    QPushButton* confirm = box.addButton(tr("确认"), QMessageBox::YesRole);
    box.addButton(tr("取消"), QMessageBox::NoRole);
    box.exec();
    // The link may have gone, or the window locked, while the question was open.
    if (box.clickedButton() != confirm || !BodyTakesInput()) {
        // m_eqModeButton is null until a switch is confirmed. The re-check runs with signals
        // blocked so this handler is not entered again.
        if (m_eqModeButton != nullptr) {
            const QSignalBlocker blocker(m_eqModeButton);
            m_eqModeButton->setChecked(true);
        }
        return;
    }
    m_eqModeButton = button;
    const int channel = g_currentChannel;
    // The reset runs only when the model holds the current channel's record.
    if (m_model->m_outputs.value(uint8_t(channel)) != nullptr) {
        ResetBands(channel);
        m_bypassedGains.remove(channel);
        m_model->NotifyOutputChanged(uint8_t(channel));
    }
    for (int band = 0; band < CurveEq::kBandCount; ++band) {
        m_freqSpinBoxes.at(band)->setEnabled(!graphic);
        m_qSpinBoxes.at(band)->setEnabled(!graphic);
    }
}

void m_widget::ConnectEqButtons()
{
    connect(ui->Restore_Eq_Button, &QPushButton::clicked, this, &m_widget::onRestoreEqClicked);
    connect(ui->Reset_Eq_Button, &QPushButton::clicked, this, &m_widget::onResetEqClicked);
}

// Unchecking the button bypasses: every band gain of the current channel is saved in
// m_bypassedGains[channel] (created on first use, overwritten later) and the curve is zeroed.
// Checking it puts the saved gains back, if any. Only the curve and the controls change here.
void m_widget::onRestoreEqClicked(bool on)
{
    const int channel = g_currentChannel;
    CurveEq* curve = m_curves.at(channel);
    if (!on) {
        QList<double>& saved = m_bypassedGains[channel];
        for (int band = 0; band < CurveEq::kBandCount; ++band) {
            if (band < saved.size())
                saved[band] = curve->bandGain[band];
            else
                saved.append(curve->bandGain[band]);
            curve->bandGain[band] = 0;
            UpdateEqControls(band);
        }
        return;
    }
    if (!m_bypassedGains.contains(channel))
        return;
    const QList<double> saved = m_bypassedGains.value(channel);
    // Bounded by both sizes, so a short saved list restores only its own bands.
    for (int band = 0; band < saved.size() && band < CurveEq::kBandCount; ++band) {
        curve->bandGain[band] = saved.at(band);
        UpdateEqControls(band);
    }
}

// After a yes, partners are reset first: record and curve go to the default frequency table,
// kDefaultQCode and zero gain, and their bypass backups are dropped. Then the current channel's
// record, if present, is reset and the model notified.
void m_widget::onResetEqClicked()
{
    QMessageBox box(QMessageBox::Question, tr("提示"), tr("是否恢复所有EQ的初始值？"),
                    QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(tr("是"), QMessageBox::YesRole);
    box.addButton(tr("否"), QMessageBox::NoRole);
    box.exec();
    if (box.clickedButton() != yes || !BodyTakesInput())
        return;
    const int channel = g_currentChannel;
    ForEachPartnerRecord(channel, [this](int partner, const output&) {
        ResetBands(partner);
        CurveEq* curve = m_curves.at(partner);
        for (int band = 0; band < CurveEq::kBandCount; ++band) {
            curve->bandFreq[band] = g_defaultEqFrequencies[band];
            curve->bandQ[band] = kDefaultQCode;
            curve->bandGain[band] = 0;
        }
        UpdatePartnerCurve(partner);
        m_bypassedGains.remove(partner);
    });
    if (m_model->m_outputs.value(uint8_t(channel)) == nullptr)
        return;
    ResetBands(channel);
    m_bypassedGains.remove(channel);
    m_model->NotifyOutputChanged(uint8_t(channel));
}

// Every band of the channel back to its default, all 31 written.
void m_widget::ResetBands(int channel)
{
    // Each band gets its entry from g_defaultEqFrequencies, kDefaultQCode and the flat level.
    RecordEdit edit = m_model->editOutput(uint8_t(channel), 0, CurveEq::kBandCount);
    if (!edit.isValid())
        return;
    output& record = edit.outputRecord();
    for (int band = 0; band < CurveEq::kBandCount; ++band) {
        record.EQ[band].freq = uint16_t(g_defaultEqFrequencies[band]);
        record.EQ[band].bw = kDefaultQCode;
        record.EQ[band].level = EqEditRules::kFlatLevel;
    }
    edit.write(RecordEdit::Always | RecordEdit::KeepWaiting);
}

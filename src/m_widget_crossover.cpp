/*
 * Edits each output channel's crossover: the two corner frequencies and the type and slope of each
 * filter. A user edit updates the channel's curve, then opens a record edit on the model; when the
 * record changes it is written, and every linked partner receives the matching value through
 * ForEachPartnerRecord. Records changed elsewhere reload the curve and, for the shown channel, the
 * panel, which feeds its values back through the same editor paths.
 */
#include "m_widget.h"

#include "CurveEq.h"
#include "CustomComboBox.h"
#include "EqEditRules.h"
#include "InputSpinBox.h"
#include "MessageModel.h"
#include "RecordRanges.h"
#include "ui_m_widget.h"

#include <cstddef>

namespace {
// The values handed to RefreshCurve for the high-pass and the low-pass corner.
constexpr int kHighPassPoint = 31;
constexpr int kLowPassPoint = 32;
constexpr int kCrossoverPiece = RecordLayout::OutputCrossoverPiece;

// int(setting) picks the case, so setting numbers 0 to 3 must mean high-pass type, high-pass
// slope, low-pass type and low-pass slope, in both switches; any other number falls to the
// low-pass slope.
int& curveSetting(CurveEq& curve, int setting)
{
    switch (setting) {
    case 0:
        return curve.hpfType;
    case 1:
        return curve.hpfSlope;
    case 2:
        return curve.lpfType;
    default:
        return curve.lpfSlope;
    }
}

uint8_t& recordSetting(output& record, int setting)
{
    switch (setting) {
    case 0:
        return record.hFilter;
    case 1:
        return record.hLevel;
    case 2:
        return record.lFilter;
    default:
        return record.lLevel;
    }
}
} // namespace

void m_widget::ConnectCrossoverEditors()
{
    connect(ui->HPF_Hz_spinBox, &InputSpinBox::editingFinished, this,
            [this](int value) { onCrossoverFrequencyEdited(true, value); });
    connect(ui->LPF_Hz_spinBox, &InputSpinBox::editingFinished, this,
            [this](int value) { onCrossoverFrequencyEdited(false, value); });
    const QList<QPair<CustomComboBox*, CrossoverSetting>> combos = {
        {ui->HPF_Type_comboBox, CrossoverSetting::HighPassType},
        {ui->HPF_Oct_comboBox, CrossoverSetting::HighPassSlope},
        {ui->LPF_Type_comboBox, CrossoverSetting::LowPassType},
        {ui->LPF_Oct_comboBox, CrossoverSetting::LowPassSlope},
    };
    for (const auto& combo : combos) {
        const CrossoverSetting setting = combo.second;
        // Each lambda holds its own copy of the setting, so every combo edits its own field.
        connect(combo.first, &CustomComboBox::currentIndexChanged, this,
                [this, setting](int value) { onCrossoverSettingChanged(setting, value); });
    }
}

void m_widget::ConnectEditorReception()
{
    connect(m_model, &MessageModel::sig_OutputData1ValueChange, this,
            &m_widget::slot_OutputData1SetValue);
    connect(m_model, &MessageModel::sig_OutputData3ValueChange, this,
            &m_widget::onCrossoverSetElsewhere);
}

void m_widget::onCrossoverFrequencyEdited(bool highPass, int value)
{
    InputSpinBox* box = highPass ? ui->HPF_Hz_spinBox : ui->LPF_Hz_spinBox;
    const int channel = g_currentChannel;
    // Brought into the box's range; with a range of 20 to 20000, an entry of 25000 becomes 20000.
    const int v = qBound(box->minimum(), value, box->maximum());
    CurveEq* curve = m_curves.at(channel);
    (highPass ? curve->hpfFreq : curve->lpfFreq) = v;
    // The previous value is read before it is overwritten, because the partners' corners are moved
    // from it to the new value.
    const int old = box->m_lastValue;
    box->setValue(v);
    box->m_lastValue = v;
    // The high-pass corner becomes the low-pass box's minimum, and the low-pass corner the
    // high-pass box's maximum, so the two corners cannot cross.
    if (highPass)
        ui->LPF_Hz_spinBox->setMinimum(v);
    else
        ui->HPF_Hz_spinBox->setMaximum(v);
    RefreshCurve(highPass ? kHighPassPoint : kLowPassPoint);
    RecordEdit edit = m_model->editOutput(uint8_t(channel), kCrossoverPiece);
    // The curve and the box already show the new value even when no edit can be opened.
    if (!edit.isValid())
        return;
    output& edited = edit.outputRecord();
    (highPass ? edited.hFreq : edited.lFreq) = uint16_t(v);
    // An unchanged record writes nothing and leaves the partners untouched.
    if (!edit.changes())
        return;
    edit.write();
    ForEachPartnerRecord(channel, [&](int partner, const output& partnerRecord) {
        const output partnerShown = RecordRanges::shown(partnerRecord);
        // Each partner's corner is moved from its own shown values, not copied.
        const int moved =
            highPass ? EqEditRules::MovedHighPass(old, v, partnerShown.hFreq, partnerShown.lFreq)
                     : EqEditRules::MovedLowPass(old, v, partnerShown.lFreq, partnerShown.hFreq);
        CurveEq* partnerCurve = m_curves.at(partner);
        (highPass ? partnerCurve->hpfFreq : partnerCurve->lpfFreq) = moved;
        UpdatePartnerCurve(partner);
        m_model->editOutput(
            uint8_t(partner), kCrossoverPiece,
            [&](output& r) { (highPass ? r.hFreq : r.lFreq) = uint16_t(moved); },
            RecordEdit::Always);
    });
}

// Partners first, with the same value, then the current channel.
void m_widget::onCrossoverSettingChanged(CrossoverSetting setting, int value)
{
    const int channel = g_currentChannel;
    const int field = int(setting);
    curveSetting(*m_curves.at(channel), field) = value;
    const bool highPass =
        setting == CrossoverSetting::HighPassType || setting == CrossoverSetting::HighPassSlope;
    RefreshCurve(highPass ? kHighPassPoint : kLowPassPoint);
    RecordEdit edit = m_model->editOutput(uint8_t(channel), kCrossoverPiece);
    if (!edit.isValid())
        return;
    // The record takes the same number that the combo reported.
    recordSetting(edit.outputRecord(), field) = uint8_t(value);
    if (!edit.changes())
        return;
    ForEachPartnerRecord(channel, [&](int partner, const output&) {
        curveSetting(*m_curves.at(partner), field) = value;
        UpdatePartnerCurve(partner);
        m_model->editOutput(
            uint8_t(partner), kCrossoverPiece,
            [&](output& r) { recordSetting(r, field) = uint8_t(value); }, RecordEdit::Always);
    });
    edit.write();
}

// The channel's curve follows its record; the current channel's panel shows it. Both boxes
// get their full range first, so the old corners cannot clamp the new ones.
void m_widget::onCrossoverSetElsewhere(uint8_t channel, const output*, int currentIndex)
{
    // The record is fetched from the model; the pointer passed with the signal is not used.
    const output* record = m_model->m_outputs.value(channel);
    if (record == nullptr || channel >= m_curves.size())
        return;
    CurveEq* curve = m_curves.at(channel);
    EqEditRules::LoadCurve(*curve, *record);
    curve->updateCurves();
    // -1 means the channel is not the one shown, so only its curve follows.
    if (currentIndex == -1)
        return;
    ShowCrossover(record);
}

void m_widget::ShowCrossover(const output* data)
{
    const output shown = RecordRanges::shown(*data);
    const output* record = &shown;
    ResetCrossoverRanges();
    // Emitting editingFinished runs the same path as a user edit, which writes only when the
    // record changes; the high-pass corner comes first so that it sets the low-pass minimum before
    // the low-pass corner is set.
    emit ui->HPF_Hz_spinBox->editingFinished(record->hFreq);
    setCrossoverCombo(ui->HPF_Type_comboBox, record->hFilter);
    setCrossoverCombo(ui->HPF_Oct_comboBox, record->hLevel);
    emit ui->LPF_Hz_spinBox->editingFinished(record->lFreq);
    setCrossoverCombo(ui->LPF_Type_comboBox, record->lFilter);
    setCrossoverCombo(ui->LPF_Oct_comboBox, record->lLevel);
}

// Each corner's whole range; showing a channel's corners narrows them again.
void m_widget::ResetCrossoverRanges()
{
    const RecordRanges::Bounds high =
        RecordRanges::shownBounds(OutputData, offsetof(output, hFreq));
    const RecordRanges::Bounds low = RecordRanges::shownBounds(OutputData, offsetof(output, lFreq));
    ui->HPF_Hz_spinBox->setRange(high.min, high.max);
    ui->LPF_Hz_spinBox->setRange(low.min, low.max);
}

void m_widget::setCrossoverCombo(CustomComboBox* combo, int code)
{
    // A code not among the items gives index -1, which leaves the combo with no selection.
    combo->setCurrentIndex(combo->findData(code, Qt::UserRole));
}

/*
 * Builds and runs the equaliser dialog for the inputs. It has a channel panel (select, polarity
 * and link buttons, a sensitivity box and a delay box per input), a band grid (frequency, Q and
 * gain boxes, a slider and an on/off switch per band) and a plot with one graph per input,
 * draggable band points and two Q handles. UpdateData loads the model's records into the controls
 * and the per-input CurveEq objects, then connects the model's value signal. Every band change,
 * whether typed, slid, dragged or sent by the model, passes through a box's editingFinished into
 * onFreqEdited, onQEdited or onGainEdited. Those handlers bound the value, redraw the current
 * curve, write it through editPiece and repeat it to linked inputs when the write went through.
 * m_currentInput, m_selectedBand and m_curves are shared by all of these paths.
 */
#include "InputEq_Dialog.h"

#include "ButtonRow.h"
#include "ChTypeButton.h"
#include "CurveDrag.h"
#include "CurveEq.h"
#include "CurvePlotItems.h"
#include "DisabledLook.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "QValueTable.h"
#include "RecordRanges.h"
#include "StyleSheetCache.h"
#include "delay_DoubleSpinBox_control.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "ui_InputEq_Dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QtMath>
#include <cstddef>
#include <qcustomplot.h>

namespace {
constexpr int kFlatGain = 600;
// Piece number passed to editPiece for sensitivity, polarity and delay edits; band edits pass the
// band index as their piece instead.
constexpr int kLevelPiece = 7;
const QColor kRed(Qt::red);
const QColor kWhite(Qt::white);

// Look of the link buttons while unlinked and of the line buttons before their checked rule is
// appended.
const char* const kNeutralStyle =
    "background: transparent; border: 1px solid rgb(186, 186, 186); color: rgb(254, 254, 254);";
const char* const kHoverStyle = ":hover { border: 1px solid rgb(93, 93, 93); }";

// Bounds of the delay field of input records as RecordRanges shows them; used both for the delay
// boxes' range and to bound an edited value before it is written.
RecordRanges::Bounds delayRange()
{
    return RecordRanges::shownBounds(InputData, offsetof(input, delay));
}

// Gives "Class { neutral } Class:hover { ... }" followed by the disabled rules for the class;
// kHoverStyle starts with ":hover", so it is joined straight onto the class name.
QString neutralStyle(const char* widgetClass)
{
    return QStringLiteral("%1 { %2 } %1%3").arg(widgetClass, kNeutralStyle, kHoverStyle) +
           DisabledLook::rules(QString::fromLatin1(widgetClass));
}

// The item is created with the plot as its parent plot, so the plot keeps it; it is white and
// centred on its position, which callers set afterwards.
QCPItemText* newTextItem(QCustomPlot* plot, const QFont& font, const QString& text)
{
    auto* item = new QCPItemText(plot);
    item->setFont(font);
    item->setColor(kWhite);
    item->setPositionAlignment(Qt::AlignCenter);
    item->setText(text);
    return item;
}

// Every control built here carries an "index" property. Band controls store it as a string and the
// others as an int; toInt reads both. A control without the property gives 0.
int indexOf(const QObject* widget)
{
    return widget->property("index").toInt();
}
} // namespace

InputEq_Dialog::InputEq_Dialog(MessageModel* model, QFont* iconFont, QWidget* parent)
    : QDialog(parent), ui(new Ui::InputEq_Dialog), m_model(model), m_iconFont(iconFont)
{
    // setupUi comes first: InitializeDialog places its widgets inside ui's containers.
    ui->setupUi(this);
    // Closing the dialog also deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_boxFont = QFont(QStringLiteral("Microsoft YaHei"), 16);
    m_boxFont.setWeight(QFont::Thin);
    // Twelve inputs' sensitivity and delay stand side by side with the band grid: at 12 points
    // the dialog fits a laptop's screen.
    m_panelFont = m_boxFont;
    m_panelFont.setPointSize(12);
    // Built only after both fonts are set, since the band boxes take m_boxFont and the panel's
    // boxes take m_panelFont.
    InitializeDialog();
}

// Hidden first: a box that loses the focus then still finds its curve.
InputEq_Dialog::~InputEq_Dialog()
{
    hide();
    StyleSheetCache::forgetParts(this);
    // m_curves points into m_curveStore, so the pointers are dropped before the store they point
    // into is freed.
    m_curves.clear();
    m_curveStore.reset();
    delete ui;
}

QCustomPlot* InputEq_Dialog::plot() const
{
    return ui->CurvePlot;
}

void InputEq_Dialog::InitializeDialog()
{
    // Names are made before the panels: InitializeInputButtons labels its select buttons from
    // m_inputNames.
    for (int i = 0; i < kInputs; ++i)
        m_inputNames << tr("高电平%1").arg(i + 1);
    // The axis ticks and their labels are copied from the global tables, pairwise by position.
    for (int i = 0; i < kFrequencyTickCount; ++i) {
        m_tickFrequencies << g_frequencyTicks[i];
        m_tickLabels << QString::fromLatin1(g_frequencyTickLabels[i]);
    }
    for (const char* colour : g_curveColours)
        m_curveColours << QString::fromLatin1(colour);
    // The plot goes first because it creates m_curves and the graphs that the later handlers look
    // up. The line buttons read m_curveColours, which is filled above.
    InitializeCurvePlot();
    InitializeChControlGroup();
    InitializeEqControl();
}

// ---- records and links

input* InputEq_Dialog::record(int inputIndex) const
{
    // Callers treat a null result as "no record for this input" and skip that input.
    return m_model->m_inputs.value(uint8_t(inputIndex));
}

// Band handlers look at the returned Result and repeat the change to linked inputs only when it is
// Written.
RecordEdit::Result InputEq_Dialog::editPiece(int inputIndex, int piece,
                                             const std::function<void(input&)>& change, int mode)
{
    return m_model->editInput(uint8_t(inputIndex), piece, change, mode);
}

// The colour number is kept as a string property; "-1" means unlinked. For example, "2" gives 2.
int InputEq_Dialog::LinkColour(int inputIndex) const
{
    return m_linkButtons.at(inputIndex)->property("colorIndex").toString().toInt();
}

// The other inputs among the first seven that carry the same colour number.
QList<int> InputEq_Dialog::linkedInputs(int inputIndex) const
{
    // Only the first kLinkableInputs inputs are scanned, and a colour of -1 never matches, so
    // unlinked inputs are never linked to each other. After linking, input 2 (colour 1) gives {3},
    // while input 6 (colour 3) has no partner and gives an empty list.
    QList<int> linked;
    const int colour = LinkColour(inputIndex);
    for (int j = 0; j < kLinkableInputs; ++j) {
        const int other = LinkColour(j);
        if (other >= 0 && other == colour && j != inputIndex)
            linked << j;
    }
    return linked;
}

// ---- loading

void InputEq_Dialog::UpdateData()
{
    // This guard spans the whole load; the control signals fired below run their handlers while it
    // lives (see showStored).
    const MessageModel::Showing showing(m_model);
    for (int i = 0; i < kInputs; ++i) {
        if (const input* rec = record(i)) {
            const input shown = RecordRanges::shown(*rec);
            // The box receives the bounded value, so a stored delay outside delayRange shows as
            // its bound.
            m_inputDelayBoxes.at(i)->setValue(shown.delay);
            showStored(m_polarityButtons.at(i), rec->polar, shown.polar);
        }
    }
    for (int i = 0; i < kInputs; ++i) {
        const input* rec = record(i);
        if (rec == nullptr)
            continue;
        const input shown = RecordRanges::shown(*rec);
        showStored(m_sensitivityBoxes.at(i), rec->valume, shown.valume);
        CurveEq* curve = m_curves.at(i);
        for (int b = 0; b < kBands; ++b) {
            curve->bandFreq[b] = shown.EQ[b].freq;
            curve->bandQ[b] = shown.EQ[b].bw;
            // Same conversion as onGainEdited: a level of 620 gives a band gain of 2.0 dB.
            curve->bandGain[b] = (shown.EQ[b].level - kFlatGain) / 10.0;
        }
        curve->hpfFreq = shown.hFreq;
        curve->hpfType = shown.hFilter;
        curve->hpfSlope = shown.hLevel;
        curve->lpfFreq = shown.lFreq;
        curve->lpfType = shown.lFilter;
        curve->lpfSlope = shown.lLevel;
        // This recomputes frequencyGrid and totalCurve from the fields set above. The graph itself
        // is not redrawn here; showCurve copies the result when the input is selected or its line
        // is switched on.
        curve->updateCurves();
    }
    // Connected only after the load, so model value changes reach the dialog once its curves hold
    // records.
    connect(m_model, &MessageModel::sig_InPutDataValueChange, this,
            &InputEq_Dialog::slot_InPutDataSetValue);
    // Checking the first select button runs onInputButtonToggled, which calls SelectInput and
    // draws input 0's curve with its fill.
    m_channelButtons.first()->setChecked(true);
}

// A stored value within its range is set with the control's signals, which show it; the
// dialog loads as a record being shown, so nothing is written. One outside its range shows
// its nearest bound.
void InputEq_Dialog::showStored(QPushButton* polarity, int stored, int shown)
{
    if (stored == shown) {
        // Here the control's own signals run: onPolarityToggled sets the button's text.
        polarity->setChecked(stored != 0);
        return;
    }
    // A value outside its range is shown with the signals blocked, so no handler sees it; the text
    // that onPolarityToggled would set is therefore set by hand below.
    const QSignalBlocker blocker(polarity);
    polarity->setChecked(shown != 0);
    polarity->setText(shown != 0 ? tr("反相") : tr("正相"));
}

void InputEq_Dialog::showStored(QComboBox* sensitivity, int stored, int shown)
{
    if (stored == shown) {
        sensitivity->setCurrentIndex(stored);
        return;
    }
    const QSignalBlocker blocker(sensitivity);
    sensitivity->setCurrentIndex(shown);
}

// Device replies are not followed; the values always go to the shown input.
void InputEq_Dialog::slot_InPutDataSetValue(uint8_t, const input* data, bool type)
{
    // Each band value is emitted through its box's editingFinished, so it goes through the same
    // handlers as a typed edit: it is bounded, drawn on the current curve, written and repeated to
    // linked inputs.
    if (type || data == nullptr)
        return;
    for (int b = 0; b < kBands; ++b) {
        emit m_freqSpinBoxes.at(b)->editingFinished(data->EQ[b].freq);
        emit m_qSpinBoxes.at(b)->editingFinished(data->EQ[b].bw);
        emit m_gainSpinBoxes.at(b)->editingFinished(data->EQ[b].level);
    }
    // Band 0 becomes the selected band, with its handles and label shown.
    RefreshCurve(0);
}

void InputEq_Dialog::SelectInput()
{
    m_model->NotifyInputChanged(m_currentInput);
    QCustomPlot* customPlot = plot();
    QPushButton* previousLine = m_lineButtons.at(m_previousInput);
    // A "currIndex" of -1 means the user never switched this line on with its button, so leaving
    // the input hides its curve. A line switched on by hand stays visible and only loses its fill.
    if (previousLine->property("currIndex").toInt() == -1) {
        const QSignalBlocker blocker(previousLine);
        previousLine->setChecked(false);
        customPlot->graph(m_previousInput)->setVisible(false);
    }
    customPlot->graph(m_previousInput)->setBrush(QBrush(Qt::transparent));
    {
        // Blocked so that onCurveLineToggled does not run for the current input.
        const QSignalBlocker blocker(m_lineButtons.at(m_currentInput));
        m_lineButtons.at(m_currentInput)->setChecked(true);
    }
    QColor fill(m_curveColours.at(m_currentInput));
    // Only the current input's graph is filled: its colour at an alpha of 80 out of 255.
    fill.setAlpha(80);
    customPlot->graph(m_currentInput)->setBrush(QBrush(fill));
    showCurve(m_currentInput);
    // A queued replot is merged with the other replots asked for in the same event loop turn.
    customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void InputEq_Dialog::showCurve(int inputIndex)
{
    const CurveEq* curve = m_curves.at(inputIndex);
    QCPGraph* graph = plot()->graph(inputIndex);
    // The last argument tells the graph the data is already sorted by frequency; frequencyGrid is
    // copied as the keys.
    graph->setData(QVector<double>(curve->frequencyGrid.begin(), curve->frequencyGrid.end()),
                   QVector<double>(curve->totalCurve.begin(), curve->totalCurve.end()), true);
    // A graph shown here stays visible until SelectInput or onCurveLineToggled hides it.
    graph->setVisible(true);
}

// ---- channel panel

void InputEq_Dialog::onInputButtonToggled(int inputIndex, bool checked)
{
    // The group is exclusive, so the previously selected button also emits toggled(false); only
    // the newly checked button acts.
    if (!checked)
        return;
    m_previousInput = m_currentInput;
    m_currentInput = uint8_t(inputIndex);
    SelectInput();
}

// An empty box (-1, a stored step beyond the list) is not written.
void InputEq_Dialog::onSensitivityChanged(int inputIndex, int value)
{
    if (value < 0)
        return;
    // Linked boxes are set with their signals blocked so their own handlers do not run and bounce
    // the change back across the link. Each linked record is written explicitly instead.
    for (int j : linkedInputs(inputIndex)) {
        {
            const QSignalBlocker blocker(m_sensitivityBoxes.at(j));
            m_sensitivityBoxes.at(j)->setCurrentIndex(value);
        }
        editPiece(
            j, kLevelPiece, [value](input& rec) { rec.valume = uint16_t(value); },
            RecordEdit::Always);
    }
    editPiece(
        inputIndex, kLevelPiece, [value](input& rec) { rec.valume = uint16_t(value); },
        RecordEdit::Always);
}

void InputEq_Dialog::onPolarityToggled(int inputIndex, bool checked)
{
    // The text follows the checked state: checked shows the first text, unchecked the second.
    const QString text = checked ? tr("反相") : tr("正相");
    for (int j : linkedInputs(inputIndex)) {
        QPushButton* button = m_polarityButtons.at(j);
        {
            // Blocked for the same reason as in onSensitivityChanged: the linked button must not
            // re-enter this handler.
            const QSignalBlocker blocker(button);
            button->setChecked(checked);
        }
        button->setText(text);
        editPiece(
            j, kLevelPiece, [checked](input& rec) { rec.polar = checked ? 1 : 0; },
            RecordEdit::Always);
    }
    // The clicked button's checked state has already changed; only its text and its record remain
    // to be updated.
    m_polarityButtons.at(inputIndex)->setText(text);
    editPiece(
        inputIndex, kLevelPiece, [checked](input& rec) { rec.polar = checked ? 1 : 0; },
        RecordEdit::Always);
}

// A step at the end of the range comes one step beyond it. Leaving the box unchanged writes
// nothing.
void InputEq_Dialog::onDelayEdited(int inputIndex, double raw)
{
    // The raw value is cut to a whole number before bounding, so 12.7 becomes 12, and a value past
    // the range becomes the bound delayRange gives.
    const auto samples = uint16_t(delayRange().bounded(int(raw)));
    delay_DoubleSpinBox_control* box = m_inputDelayBoxes.at(inputIndex);
    box->setValue(samples);
    // m_lastValue follows the value just written.
    box->m_lastValue = samples;
    editPiece(inputIndex, kLevelPiece, [samples](input& rec) { rec.delay = samples; });
}

void InputEq_Dialog::onDelayUnitClicked(int unitIndex, bool checked)
{
    if (!checked)
        return;
    // The radio index maps in the order of CreateDelayUnitRow's texts: 0 is centimetres, 2 is
    // inches, and any other index (1, the default) is milliseconds.
    const int unit = unitIndex == 0   ? delay_DoubleSpinBox_control::Centimetres
                     : unitIndex == 2 ? delay_DoubleSpinBox_control::Inches
                                      : delay_DoubleSpinBox_control::Milliseconds;
    for (delay_DoubleSpinBox_control* box : qAsConst(m_inputDelayBoxes)) {
        box->m_unitMode = unit;
        // Setting a box's own value again redraws its number in the new unit; the value and the
        // record are unchanged.
        box->setValue(box->value());
    }
}

// Unlinked: the first seven inputs pair up (1+2, 3+4, 5+6, 7 alone); linked: all unlink.
void InputEq_Dialog::onLinkButtonClicked(int inputIndex)
{
    // Clicking any link button while links exist clears every link.
    if (LinkColour(inputIndex) != -1) {
        ClearInputLinks();
        return;
    }
    for (int j = 0; j < kLinkableInputs; ++j) {
        // Pairs share colour j / 2: inputs 0 and 1 get colour 0, inputs 4 and 5 get colour 2, and
        // input 6 gets colour 3 alone.
        const int colour = j / 2;
        ChTypeButton* button = m_linkButtons.at(j);
        // Stored as a string, matching how LinkColour reads it back.
        button->setProperty("colorIndex", QString::number(colour));
        // Background and border are painted in the pair's curve colour, and the disabled rules are
        // built from the same colour.
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: 1px solid %1; "
                           "color: rgb(254, 254, 254); } QToolButton%2")
                .arg(m_curveColours.at(colour), kHoverStyle) +
            DisabledLook::rules(QStringLiteral("QToolButton"), m_curveColours.at(colour)));
    }
}

void InputEq_Dialog::ClearInputLinks()
{
    for (int j = 0; j < kLinkableInputs; ++j) {
        m_linkButtons.at(j)->setProperty("colorIndex", QStringLiteral("-1"));
        m_linkButtons.at(j)->setStyleSheet(neutralStyle("QToolButton"));
    }
}

// ---- bands

RecordRanges::Bounds InputEq_Dialog::bandRange(BandField field)
{
    // Gain has no return inside the switch; it falls through to the level bounds below, so every
    // field gets a range.
    switch (field) {
    case BandField::Frequency:
        return RecordRanges::shownBandBounds(offsetof(EqBand, freq));
    case BandField::Q:
        return RecordRanges::shownBandBounds(offsetof(EqBand, bw));
    case BandField::Gain:
        break;
    }
    return RecordRanges::shownBandBounds(offsetof(EqBand, level));
}

// A stored value outside a box's range shows bounded, and a box left without an edit gives
// that bounded value back: it changes nothing. Only values within the ranges are written.
int InputEq_Dialog::bounded(BandField field, int value)
{
    return bandRange(field).bounded(value);
}

void InputEq_Dialog::onFreqEdited(int band, int value)
{
    // The three band handlers share one flow: bound the value, show it in the box, store it in the
    // current curve, redraw, and write it. The change is repeated on linked inputs only when the
    // write reports Written, so a refused or unchanged edit stays on this input.
    const int hz = bounded(BandField::Frequency, value);
    frequency_spinbox_control* box = m_freqSpinBoxes.at(band);
    box->setValue(hz);
    box->m_lastValue = hz;
    m_curves.at(m_currentInput)->bandFreq[band] = hz;
    RefreshCurve(band);
    if (editPiece(m_currentInput, band, [band, hz](input& rec) {
            rec.EQ[band].freq = uint16_t(hz);
        }) == RecordEdit::Result::Written)
        RepeatOnLinked(band, BandField::Frequency);
}

void InputEq_Dialog::onQEdited(int band, int value)
{
    const int code = bounded(BandField::Q, value);
    qvalue_doubleSpinBox_control* box = m_qSpinBoxes.at(band);
    box->setValue(code);
    box->m_lastValue = code;
    m_curves.at(m_currentInput)->bandQ[band] = code;
    RefreshCurve(band);
    if (editPiece(m_currentInput, band, [band, code](input& rec) {
            rec.EQ[band].bw = uint16_t(code);
        }) == RecordEdit::Result::Written)
        RepeatOnLinked(band, BandField::Q);
}

void InputEq_Dialog::onGainEdited(int band, int value)
{
    const int level = bounded(BandField::Gain, value);
    gain_doubleSpinBox_control* box = m_gainSpinBoxes.at(band);
    box->setValue(level);
    box->m_lastValue = level;
    // Example: a level of 635 gives a band gain of 3.5 dB on the curve.
    m_curves.at(m_currentInput)->bandGain[band] = (level - kFlatGain) / 10.0;
    RefreshCurve(band);
    // The band's switch follows the level: it is on exactly when the level is not flat.
    m_bandButtons.at(band)->setChecked(level != kFlatGain);
    // Only a non-flat level is remembered, so switching the band off and on again restores the
    // last real gain.
    if (box->value() != kFlatGain)
        m_backupGain[band] = level;
    if (editPiece(m_currentInput, band, [band, level](input& rec) {
            rec.EQ[band].level = uint16_t(level);
        }) == RecordEdit::Result::Written)
        RepeatOnLinked(band, BandField::Gain);
}

void InputEq_Dialog::RepeatOnLinked(int band, BandField field)
{
    // The copied value is taken from the current input's curve and record, which the calling
    // handler has just updated.
    const CurveEq* from = m_curves.at(m_currentInput);
    const input* source = record(m_currentInput);
    for (int j : linkedInputs(m_currentInput)) {
        // A linked input without a record is skipped.
        if (record(j) == nullptr)
            continue;
        RecordEdit edit = m_model->editInput(uint8_t(j), band);
        // The field is changed in place inside this input's RecordEdit; the record is written by
        // edit.write below.
        EqBand& copied = edit.inputRecord().EQ[band];
        CurveEq* to = m_curves.at(j);
        switch (field) {
        case BandField::Frequency:
            to->bandFreq[band] = from->bandFreq[band];
            copied.freq = source->EQ[band].freq;
            break;
        case BandField::Q:
            to->bandQ[band] = from->bandQ[band];
            copied.bw = source->EQ[band].bw;
            break;
        case BandField::Gain:
            to->bandGain[band] = from->bandGain[band];
            copied.level = source->EQ[band].level;
            break;
        }
        to->updateCurves();
        // The data is set directly rather than through showCurve, so a linked input whose line is
        // hidden stays hidden.
        plot()->graph(j)->setData(
            QVector<double>(to->frequencyGrid.begin(), to->frequencyGrid.end()),
            QVector<double>(to->totalCurve.begin(), to->totalCurve.end()), true);
        plot()->replot(QCustomPlot::rpQueuedReplot);
        edit.write(RecordEdit::Always);
    }
}

void InputEq_Dialog::onGainSliderMoved(int band, int value)
{
    // The value is a level. It reaches onGainEdited through the gain box, and that box's
    // editingFinished also sets this slider, which emits no valueChanged once the value is equal,
    // so the chain stops there.
    emit m_gainSpinBoxes.at(band)->editingFinished(value);
}

// Switching on without a remembered gain leaves the band off.
void InputEq_Dialog::onBandButtonClicked(int band, bool checked)
{
    if (!checked) {
        // Writing the flat level turns the band off; the remembered gain is kept because
        // onGainEdited does not store flat levels.
        emit m_gainSpinBoxes.at(band)->editingFinished(kFlatGain);
        return;
    }
    if (m_backupGain.contains(band))
        emit m_gainSpinBoxes.at(band)->editingFinished(m_backupGain.value(band));
    else
        m_bandButtons.at(band)->setChecked(false);
}

void InputEq_Dialog::onCurveLineToggled(int inputIndex, bool checked)
{
    QPushButton* button = m_lineButtons.at(inputIndex);
    // The current input's line cannot be switched off; the button is checked again with its
    // signals blocked.
    if (inputIndex == m_currentInput) {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
        return;
    }
    // showCurve always makes the graph visible; setVisible then hides it again when the line was
    // switched off.
    showCurve(inputIndex);
    QCPGraph* graph = plot()->graph(inputIndex);
    graph->setVisible(checked);
    graph->setBrush(QBrush(Qt::transparent));
    plot()->replot(QCustomPlot::rpQueuedReplot);
    // Records that the user switched this line on; SelectInput reads this value when the input is
    // left.
    button->setProperty("currIndex", checked ? inputIndex : -1);
}

// ---- curve plot

void InputEq_Dialog::InitializeCurvePlot()
{
    // One CurveEq per input lives in this array, and m_curves holds pointers into it in input
    // order.
    m_curveStore = std::make_unique<CurveEq[]>(kInputs);
    for (int i = 0; i < kInputs; ++i)
        m_curves << &m_curveStore[i];
    // -1 means no point is dragged or picked and no handle is dragged.
    m_dragPoint = -1;
    m_pickedPoint = -1;
    m_dragHandle = -1;
    CurvePlotItems::SetUpAxes(plot(), m_tickFrequencies, m_tickLabels, QFont(font().family(), 9));

    QCustomPlot* customPlot = plot();
    // Every graph starts with the current input's curve as its data and hidden; showCurve replaces
    // the data when the graph is shown.
    const CurveEq* shown = m_curves.at(m_currentInput);
    const QVector<double> grid(shown->frequencyGrid.begin(), shown->frequencyGrid.end());
    const QVector<double> total(shown->totalCurve.begin(), shown->totalCurve.end());
    for (int i = 0; i < kInputs; ++i) {
        // Graph i belongs to input i, since every lookup uses plot()->graph(inputIndex). Graphs
        // must therefore be added in input order, and only here.
        QCPGraph* graph = customPlot->addGraph(customPlot->xAxis, customPlot->yAxis);
        graph->setPen(QPen(QColor(m_curveColours.at(i)), 2));
        graph->setBrush(QBrush(Qt::transparent));
        graph->setData(grid, total, true);
        graph->setVisible(false);
    }
    // The plot's mouse events drive point dragging, Q handle dragging and hover picking.
    connect(customPlot, &QCustomPlot::mouseMove, this, &InputEq_Dialog::myMoveEvent);
    connect(customPlot, &QCustomPlot::mousePress, this, &InputEq_Dialog::myPressEvent);
    connect(customPlot, &QCustomPlot::mouseRelease, this, &InputEq_Dialog::myReleaseEvent);
    customPlot->replot(QCustomPlot::rpQueuedReplot);
    // The items are created after the graphs; they take their first positions from the current
    // curve.
    InitializePlotItems();
}

void InputEq_Dialog::InitializePlotItems()
{
    QCustomPlot* customPlot = plot();
    const CurveEq* curve = m_curves.at(m_currentInput);
    const QFont handleFont(QStringLiteral("Arial"), 5);
    // The handles are blank five-space texts with a red pen, so each one draws as a small red box.
    m_leftQHandle = newTextItem(customPlot, handleFont, QStringLiteral("     "));
    m_rightQHandle = newTextItem(customPlot, handleFont, QStringLiteral("     "));
    for (QCPItemText* handle : {m_leftQHandle, m_rightQHandle})
        handle->setPen(QPen(kRed));
    m_bandLabel = newTextItem(customPlot, QFont(QStringLiteral("Arial"), 9), QString());
    const QFont pointFont(QStringLiteral("Arial"), 11);
    for (int k = 0; k < kBands; ++k) {
        QCPItemText* point = newTextItem(customPlot, pointFont, QString::number(k + 1));
        point->position->setCoords(curve->bandFreq[k], curve->bandGain[k]);
        m_controlPoints << point;
    }
    // e^0.1 is about 1.105, so for band 0 at 1000 Hz the handles start near 905 Hz and 1105 Hz.
    // They stay hidden until UpdateCurve places them in pixels.
    const double spread = qExp(0.1);
    m_leftQHandle->position->setCoords(curve->bandFreq[0] / spread, curve->bandGain[0]);
    m_rightQHandle->position->setCoords(curve->bandFreq[0] * spread, curve->bandGain[0]);
    m_bandLabel->setText(QStringLiteral("%1Hz %2Q %3dB")
                             .arg(curve->bandFreq[0])
                             .arg(curve->bandQ[0])
                             .arg(curve->bandGain[0]));
    // The label stands 3 dB below band 0's point.
    m_bandLabel->position->setCoords(curve->bandFreq[0], curve->bandGain[0] - 3);
    for (QCPItemText* item : {m_leftQHandle, m_rightQHandle, m_bandLabel})
        item->setVisible(false);
}

double InputEq_Dialog::pointTextWidth(int band) const
{
    return CurvePlotItems::TextWidth(m_controlPoints.at(band));
}

void InputEq_Dialog::UpdateCurve(CurveEq* curve, QCustomPlot* customPlot,
                                 const QVector<QCPItemText*>& points, QCPItemText* leftHandle,
                                 QCPItemText* rightHandle, QCPItemText* label, int band)
{
    // The curve is recomputed before the point and the graph are redrawn from it.
    curve->updateCurves();
    for (int k = 0; k < points.size(); ++k) {
        // The selected band's point turns red and moves; the other points turn white and stay
        // where they are.
        points.at(k)->setColor(k == band ? kRed : kWhite);
        if (k == band)
            points.at(k)->position->setCoords(curve->bandFreq[band], curve->bandGain[band]);
    }
    showCurve(m_currentInput);
    // The band shown here becomes the one whose handles the mouse can press.
    m_selectedBand = band;
    leftHandle->setVisible(true);
    rightHandle->setVisible(true);
    label->setVisible(true);

    // The offset grows with the code; a code from a record beyond the table counts as its end.
    const QPointF centre = points.at(band)->position->pixelPosition();
    // Example: a text width of 8 px and a Q code of 40 put each handle 8 + 20 = 28 px from the
    // point's centre.
    const double offset = pointTextWidth(band) + clampQCode(int(curve->bandQ[band])) / 2.0;
    leftHandle->position->setPixelPosition(QPointF(centre.x() - offset, centre.y()));
    rightHandle->position->setPixelPosition(QPointF(centre.x() + offset, centre.y()));

    const double freq = curve->bandFreq[band];
    const double gain = curve->bandGain[band];
    label->setText(CurveDrag::BandLabelText(freq, curve->bandQ[band], gain));
    label->position->setCoords(CurveDrag::BandLabelX(freq), CurveDrag::BandLabelY(gain));
    customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void InputEq_Dialog::RefreshCurve(int band)
{
    UpdateCurve(m_curves.at(m_currentInput), plot(), m_controlPoints, m_leftQHandle, m_rightQHandle,
                m_bandLabel, band);
}

// The handlers take whole codes, so fractional values from a drag are cut.
void InputEq_Dialog::UpdateEqControls(int band)
{
    const CurveEq* curve = m_curves.at(m_currentInput);
    // Each box's signal is emitted only when its value differs from the curve's, so boxes that
    // already match write nothing.
    if (m_freqSpinBoxes.at(band)->value() != int(curve->bandFreq[band]))
        emit m_freqSpinBoxes.at(band)->editingFinished(int(curve->bandFreq[band]));
    if (m_qSpinBoxes.at(band)->value() != curve->bandQ[band])
        emit m_qSpinBoxes.at(band)->editingFinished(curve->bandQ[band]);
    // Gain is compared in dB through convertedValue and emitted as a level, dB * 10 + 600; for
    // example, 3.5 dB gives 635.
    if (m_gainSpinBoxes.at(band)->convertedValue() != curve->bandGain[band])
        emit m_gainSpinBoxes.at(band)->editingFinished(curve->bandGain[band] * 10 + kFlatGain);
}

int InputEq_Dialog::FindControlPoint(CurveEq*, double x, double y) const
{
    // The curve argument is not used; the search runs over the point items' positions.
    return CurvePlotItems::FirstAt(m_controlPoints, x, y);
}

int InputEq_Dialog::IsClickControlPoint(CurveEq*, double x, double y) const
{
    return CurvePlotItems::HandleAt(m_leftQHandle, m_rightQHandle, x, y);
}

int InputEq_Dialog::reachablePoint(double x, double y) const
{
    return CurvePlotItems::ReachablePoint(m_controlPoints, m_selectedBand, m_leftQHandle,
                                          m_rightQHandle, x, y);
}

void InputEq_Dialog::myPressEvent(QMouseEvent* event)
{
    const double x = qRound(event->localPos().x());
    const double y = qRound(event->localPos().y());
    CurveEq* curve = m_curves.at(m_currentInput);
    // Handles count only while a band is selected; otherwise the handle is -1.
    const int handle = m_selectedBand == -1 ? -1 : IsClickControlPoint(curve, x, y);
    // Press sets m_dragPoint and m_dragHandle through its reference arguments.
    CurveDrag::Press(reachablePoint(x, y), handle, m_dragPoint, m_dragHandle);
}

void InputEq_Dialog::myReleaseEvent(QMouseEvent*)
{
    // Releasing the mouse ends any drag; the selected band stays.
    m_dragPoint = -1;
    m_dragHandle = -1;
}

// A pressed point follows the mouse; a pressed handle sets the Q of the band it is drawn
// around from its distance to the point; otherwise hovering picks a band.
void InputEq_Dialog::myMoveEvent(QMouseEvent* event)
{
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    CurveEq* curve = m_curves.at(m_currentInput);
    switch (CurveDrag::MoveFor(m_dragPoint, m_dragHandle)) {
    case CurveDrag::Move::DragPoint:
        // The mouse pixel is turned into axis coordinates, which CurveDrag maps to a frequency and
        // a gain. UpdateEqControls then sends these through the boxes, which write and redraw
        // them.
        curve->bandFreq[m_dragPoint] = CurveDrag::PointFrequency(plot()->xAxis->pixelToCoord(x));
        curve->bandGain[m_dragPoint] = CurveDrag::PointGain(plot()->yAxis->pixelToCoord(y));
        UpdateEqControls(m_dragPoint);
        return;
    case CurveDrag::Move::DragHandle:
        moveSelectedQHandle(x);
        return;
    case CurveDrag::Move::Pick:
        break;
    }
    // Hovering over a reachable point selects its band; elsewhere nothing changes.
    const int point = reachablePoint(x, y);
    if (point == -1)
        return;
    m_pickedPoint = point;
    RefreshCurve(point);
    UpdateEqControls(point);
}

void InputEq_Dialog::moveSelectedQHandle(int mouseX)
{
    const int band = m_selectedBand;
    // Nothing happens when no band is selected or the index is outside the points.
    if (band < 0 || band >= m_controlPoints.size())
        return;
    const double px = m_controlPoints.at(band)->position->pixelPosition().x();
    // The new Q comes from which handle is dragged, the point's x pixel, the mouse x and the
    // point's text width. It is then written through the Q box.
    m_curves.at(m_currentInput)->bandQ[band] =
        CurveDrag::HandleQ(CurveDrag::Handle(m_dragHandle), px, mouseX, pointTextWidth(band));
    UpdateEqControls(band);
}

// ---- building the channel panel

void InputEq_Dialog::InitializeChControlGroup()
{
    // The line buttons must exist before the input buttons, since SelectInput, run by the first
    // selection, reads m_lineButtons.
    InitializeLineButtons();
    InitializeDelayPanel();
    InitializeInputButtons();
}

void InputEq_Dialog::InitializeLineButtons()
{
    // Only direct child buttons are taken, in child order, and at most kInputs of them. Their
    // "index" is 1-based, unlike the other controls, hence the "- 1" in the connection.
    const QList<QPushButton*> buttons =
        ui->JointDebuggingWidget->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (int k = 1; k <= buttons.size() && k <= kInputs; ++k) {
        QPushButton* button = buttons.at(k - 1);
        button->setText(tr("高电平%1").arg(k));
        button->setProperty("index", k);
        button->setProperty("currIndex", -1);
        button->setProperty("type", "che");
        button->setCheckable(true);
        button->setStyleSheet(
            neutralStyle("QPushButton") +
            QStringLiteral(" QPushButton:checked { border: 1px solid %1; "
                           "color: %1; }")
                .arg(m_curveColours.at(k - 1)) +
            DisabledLook::rules(QStringLiteral("QPushButton:checked"), m_curveColours.at(k - 1)));
        m_lineButtons << button;
        connect(button, &QPushButton::toggled, this,
                [this, button](bool checked) { onCurveLineToggled(indexOf(button) - 1, checked); });
    }
}

QWidget* InputEq_Dialog::CreateDelayUnitRow()
{
    auto* row = new QWidget(ui->delayWidget2);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* group = new QButtonGroup(row);
    group->setExclusive(true);
    const QStringList texts = {tr("厘米"), tr("毫秒"), tr("英寸")};
    for (int unit = 0; unit < texts.size(); ++unit) {
        auto* radio = new QRadioButton(texts.at(unit), row);
        radio->setProperty("index", unit);
        // Milliseconds, index 1, starts checked, matching the unit the delay boxes are given in
        // AddInputCell.
        radio->setChecked(unit == 1);
        group->addButton(radio);
        layout->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this,
                [this, radio](bool checked) { onDelayUnitClicked(indexOf(radio), checked); });
    }
    return row;
}

// The inputs stand in two groups of three columns (name, sensitivity, delay), the odd
// inputs on the left, under headers that line up with their columns in every language.
void InputEq_Dialog::InitializeDelayPanel()
{
    // Seven columns: group 0 in columns 0 to 2, a fixed 12 px gap in column 3, and group 1 in
    // columns 4 to 6. Row 0 holds the units, row 1 a spacer and row 2 the headers.
    auto* grid = new QGridLayout(ui->delayWidget2);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    constexpr int kGroupColumns = 3;
    constexpr int kColumns = 2 * kGroupColumns + 1;
    grid->addWidget(CreateDelayUnitRow(), 0, 0, 1, kColumns);
    auto spacer = [] {
        return new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
    };
    grid->addItem(spacer(), 1, 0, 1, kColumns);
    grid->addItem(new QSpacerItem(12, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 2,
                  kGroupColumns);
    for (int group = 0; group < 2; ++group) {
        // first is 0 or 4; the headers go over the sensitivity and delay columns (1, 2 or 5, 6),
        // and the name column has none.
        const int first = group * (kGroupColumns + 1);
        for (const auto& [text, column] :
             {std::pair{tr("灵敏度"), first + 1}, std::pair{tr("延时"), first + 2}}) {
            auto* header = new QLabel(text, ui->delayWidget2);
            header->setAlignment(Qt::AlignCenter);
            header->setMinimumHeight(25);
            grid->addWidget(header, 2, column);
        }
    }
    for (int k = 1; k <= kInputs; ++k) {
        const int pairRow = (k - 1) / 2;
        // Inputs pair up per row: k = 1 and 2 share row 3, and k = 5 and 6 share row 7, odd k in
        // column 0 and even k in column 4.
        const int row = 3 + pairRow * 2;
        AddInputCell(grid, k - 1, row, ((k - 1) % 2) * (kGroupColumns + 1));
        // A spacer goes below each pair except the last, so rows 4, 6 and so on separate the
        // pairs.
        if (k % 2 == 0 && k < kInputs)
            grid->addItem(spacer(), row + 1, 0, 1, kColumns);
    }
}

void InputEq_Dialog::AddInputCell(QGridLayout* grid, int inputIndex, int row, int column)
{
    auto* name = new QLabel(tr("高电平%1").arg(inputIndex + 1), ui->delayWidget2);
    name->setAlignment(Qt::AlignCenter);
    name->setMinimumWidth(60);
    name->setProperty("index", inputIndex);

    auto* sensitivity = new QComboBox(ui->delayWidget2);
    // Six steps; the selected index is the stored sensitivity value.
    sensitivity->addItems({"6V", "8V", "10V", "12V", "14V", "16V"});
    sensitivity->setMaximumSize(86, 25);
    sensitivity->setFont(m_panelFont);
    sensitivity->setProperty("index", inputIndex);
    m_sensitivityBoxes << sensitivity;
    connect(sensitivity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, sensitivity](int value) { onSensitivityChanged(indexOf(sensitivity), value); });

    auto* delay = new delay_DoubleSpinBox_control(ui->delayWidget2);
    delay->setMinimumSize(50, 25);
    delay->setFont(m_panelFont);
    // The same bounds that onDelayEdited applies to an edited value.
    delay->setRange(delayRange().min, delayRange().max);
    delay->setSingleStep(1);
    delay->setDecimals(3);
    delay->setAlignment(Qt::AlignCenter);
    // Starts in milliseconds, matching the checked unit radio.
    delay->m_unitMode = delay_DoubleSpinBox_control::Milliseconds;
    delay->setProperty("index", inputIndex);
    m_inputDelayBoxes << delay;
    connect(delay, &delay_DoubleSpinBox_control::editingFinished, this,
            [this, delay](double raw) { onDelayEdited(indexOf(delay), raw); });

    grid->addWidget(name, row, column);
    grid->addWidget(sensitivity, row, column + 1);
    grid->addWidget(delay, row, column + 2);
}

// Twelve inputs in one row are wider than a laptop's screen: they stand in two rows of six,
// "inputchQHBoxLayout" holding the first six.
void InputEq_Dialog::InitializeInputButtons()
{
    ui->buttonWidget->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QVBoxLayout(ui->buttonWidget);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // Both rows belong to the outer layout once added; row 0 is named so that it can be found
    // later.
    QHBoxLayout* rowLayouts[2] = {new QHBoxLayout, new QHBoxLayout};
    rowLayouts[0]->setObjectName(QStringLiteral("inputchQHBoxLayout"));
    rowLayouts[1]->setObjectName(QStringLiteral("inputchQHBoxLayout_2"));
    for (QHBoxLayout* row : rowLayouts) {
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        rows->addLayout(row);
    }
    // Exclusive, so exactly one input is selected at a time, and its toggled signal drives
    // SelectInput.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < kInputs; ++i) {
        auto* widget = new QWidget(ui->buttonWidget);
        widget->setObjectName(QStringLiteral("inputchWidget%1").arg(i));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("inputchGridLayout%1").arg(i));
        grid->setContentsMargins(6, 6, 6, 6);

        auto* select = new QPushButton(m_inputNames.at(i), widget);
        select->setObjectName(QStringLiteral("inputchhighLevel%1").arg(i));
        select->setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
        select->setCheckable(true);
        select->setMinimumSize(82, 29);
        select->setProperty("type", "channel");
        select->setProperty("index", i);
        group->addButton(select);
        m_channelButtons << select;
        connect(select, &QPushButton::toggled, this,
                [this, select](bool checked) { onInputButtonToggled(indexOf(select), checked); });

        auto* polarity = new QPushButton(tr("正相"), widget);
        polarity->setObjectName(QStringLiteral("inputCH%1Pol_Button").arg(i));
        QFont small = polarity->font();
        small.setPointSize(8);
        polarity->setFont(small);
        polarity->setCheckable(true);
        polarity->setProperty("type", "che");
        polarity->setProperty("index", i);
        m_polarityButtons << polarity;
        connect(polarity, &QPushButton::toggled, this,
                [this, polarity](bool checked) { onPolarityToggled(indexOf(polarity), checked); });

        auto* link = new ChTypeButton(widget);
        link->setObjectName(QStringLiteral("CH%1Link_Button").arg(i));
        if (m_iconFont != nullptr)
            link->setFont(*m_iconFont);
        link->setPopupMode(QToolButton::InstantPopup);
        // The text is a glyph from the icon font, when one is given.
        link->setText(QString(QChar(0xE6BC)));
        link->setProperty("type", "che");
        link->setProperty("index", i);
        // Every link starts unlinked.
        link->setProperty("colorIndex", QStringLiteral("-1"));
        m_linkButtons << link;
        connect(link, &ChTypeButton::sig_buttonClick, this,
                [this, link] { onLinkButtonClicked(indexOf(link)); });

        grid->addWidget(select, 0, 0);
        grid->addWidget(polarity, 0, 1);
        grid->addWidget(link, 0, 2);
        // i / kInputsPerRow picks the row, so the first kInputsPerRow inputs fill row 0.
        rowLayouts[i / kInputsPerRow]->addWidget(widget);
    }
}

// ---- building the band grid

// The band boxes take the width of their widest value (more than 30 px at their font), so
// that their numbers stay whole.
void InputEq_Dialog::InitializeEqControlGroup()
{
    const RecordRanges::Bounds frequencies = bandRange(BandField::Frequency);
    const RecordRanges::Bounds levels = bandRange(BandField::Gain);
    for (int i = 0; i < kBands; ++i) {
        const QString index = QString::number(i);
        const QString boxName = QStringLiteral("EQ_Gain_Spin%1").arg(i);

        auto* freq = new frequency_spinbox_control(this);
        freq->setObjectName(boxName);
        freq->setRange(frequencies.min, frequencies.max);
        // Boxes start at their minimum until UpdateData loads the records.
        freq->setValue(frequencies.min);
        freq->setAlignment(Qt::AlignCenter);
        freq->setFont(m_boxFont);
        freq->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Band controls store their index as a string; indexOf reads it with toInt.
        freq->setProperty("index", index);
        m_freqSpinBoxes << freq;

        auto* q = new qvalue_doubleSpinBox_control(this);
        q->setObjectName(QStringLiteral("EQ_Q_Spin%1").arg(i));
        // The range holds the codes and the Q factors they show.
        q->setRange(0, 296);
        q->setSingleStep(1);
        q->setDecimals(3);
        q->setValue(kQCodeMin);
        q->setAlignment(Qt::AlignCenter);
        q->setFont(m_boxFont);
        q->setProperty("index", index);
        m_qSpinBoxes << q;

        auto* gain = new gain_doubleSpinBox_control(this);
        gain->setObjectName(boxName);
        // The range holds the levels and the dB numbers they show.
        gain->setRange(-levels.max, levels.max);
        gain->setSingleStep(1);
        gain->setDecimals(1);
        gain->setValue(levels.min);
        gain->setAlignment(Qt::AlignCenter);
        gain->setFont(m_boxFont);
        gain->setProperty("index", index);
        m_gainSpinBoxes << gain;

        auto* slider = new QSlider(Qt::Vertical, this);
        slider->setRange(levels.min, levels.max);
        slider->setSingleStep(1);
        slider->setValue(levels.min);
        slider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // Click focus keeps the slider out of the Tab chain.
        slider->setFocusPolicy(Qt::ClickFocus);
        slider->setProperty("index", index);
        m_bandSliders << slider;

        auto* onOff = new QPushButton(this);
        onOff->setCheckable(true);
        onOff->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        onOff->setFocusPolicy(Qt::ClickFocus);
        onOff->setProperty("index", index);
        m_bandButtons << onOff;

        // Clicking a band box selects that band on the plot without changing any value.
        connect(freq, &frequency_spinbox_control::sig_clicked, this,
                [this, freq] { RefreshCurve(indexOf(freq)); });
        connect(q, &qvalue_doubleSpinBox_control::sig_clicked, this,
                [this, q] { RefreshCurve(indexOf(q)); });
        connect(gain, &gain_doubleSpinBox_control::sig_clicked, this,
                [this, gain] { RefreshCurve(indexOf(gain)); });
        connect(freq, &frequency_spinbox_control::editingFinished, this,
                [this, freq](int value) { onFreqEdited(indexOf(freq), value); });
        // The box's double is cut to a whole code before it reaches the handler.
        connect(q, &qvalue_doubleSpinBox_control::editingFinished, this,
                [this, q](double value) { onQEdited(indexOf(q), int(value)); });
        connect(gain, &gain_doubleSpinBox_control::editingFinished, this,
                [this, gain](double value) { onGainEdited(indexOf(gain), int(value)); });
        // Keeps the slider on the level just edited.
        connect(gain, &gain_doubleSpinBox_control::editingFinished, slider,
                [slider](double value) { slider->setValue(int(value)); });
        connect(slider, &QSlider::valueChanged, this,
                [this, slider](int value) { onGainSliderMoved(indexOf(slider), value); });
        connect(onOff, &QPushButton::clicked, this,
                [this, onOff](bool checked) { onBandButtonClicked(indexOf(onOff), checked); });
    }
    // The band switches are one Tab stop, after the boxes.
    QWidget* previous = m_gainSpinBoxes.last();
    // The band switches are chained in band order after the last gain box.
    for (QPushButton* onOff : qAsConst(m_bandButtons)) {
        setTabOrder(previous, onOff);
        previous = onOff;
    }
    new ButtonRow(m_bandButtons, this);
}

void InputEq_Dialog::InitializeEqControl()
{
    ui->EqWidget->setContentsMargins(0, 0, 0, 0);
    // Column 0 holds the row names. Band b sits in column 1 + 2b, with an expanding spacer in the
    // even column before it; for example, band 2 is in column 5 with its spacer in column 4.
    m_eqGrid = new QGridLayout(ui->EqWidget);
    m_eqGrid->setContentsMargins(6, 6, 6, 6);
    m_eqGrid->setHorizontalSpacing(6);
    m_eqGrid->setVerticalSpacing(6);
    InitializeEqControlGroup();
    // Row 0 shows the band numbers and row 4 the sliders, so their names are empty. Row 5, the
    // switches, gets no label.
    const QStringList rowNames = {QString(), tr("频率"), tr("Q值"), tr("增益"), QString()};
    for (int row = 0; row < rowNames.size(); ++row) {
        auto* label = new QLabel(rowNames.at(row), ui->EqWidget);
        label->setAlignment(Qt::AlignCenter);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        label->setMinimumWidth(30);
        m_eqGrid->addWidget(label, row, 0);
    }
    for (int b = 0; b < kBands; ++b) {
        const int column = 1 + 2 * b;
        auto* number = new QLabel(QString::number(b + 1), ui->EqWidget);
        number->setAlignment(Qt::AlignCenter);
        m_eqGrid->addWidget(number, 0, column);
        m_eqGrid->addWidget(m_freqSpinBoxes.at(b), 1, column);
        m_eqGrid->addWidget(m_qSpinBoxes.at(b), 2, column);
        m_eqGrid->addWidget(m_gainSpinBoxes.at(b), 3, column);
        m_eqGrid->addWidget(m_bandSliders.at(b), 4, column, Qt::AlignHCenter);
        m_eqGrid->addWidget(m_bandButtons.at(b), 5, column, Qt::AlignHCenter);
        if (b > 0) {
            m_eqGrid->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum),
                              0, column - 1);
        }
    }
}

/*
 * A mixer cell that ties together the level box, the slider and the radio button from its form.
 * Box edits and slider moves both end in applyLevel. It bounds the level, brings box, m_lastValue
 * and slider into line, and emits ValueChange. Toggling the radio button is passed on as
 * sig_Clicked.
 */
#include "m_slider_control.h"

#include "RecordRanges.h"
#include "ui_m_slider_control.h"

#include <QSignalBlocker>
#include <cstddef>

namespace {
// Every mix level has the range of the first.
RecordRanges::Bounds levelRange()
{
    // Read once, from the INVol field of the OutputData record, and shared by every cell.
    static const RecordRanges::Bounds range =
        RecordRanges::shownBounds(OutputData, offsetof(output, INVol));
    return range;
}
} // namespace

m_slider_control::m_slider_control(QWidget* parent) : QWidget(parent), ui(new Ui::m_slider_control)
{
    ui->setupUi(this);
    ui->spinBox->setRange(levelRange().min, levelRange().max);
    ui->horizontalSlider->setRange(levelRange().min, levelRange().max);
    // Tab passes the cell by; the table that holds it leads the keys.
    ui->spinBox->setFocusPolicy(Qt::ClickFocus);
    ui->radioButton->setFocusPolicy(Qt::ClickFocus);
    connect(ui->spinBox, &frequency_spinbox_control::editingFinished, this,
            &m_slider_control::applyLevel);
    connect(ui->horizontalSlider, &QSlider::valueChanged, this, [this](int value) {
        // This emit runs applyLevel through the connection above, so the box follows the slider.
        // ValueChange is then emitted once more, with the slider's own value.
        emit ui->spinBox->editingFinished(value);
        emit ValueChange(value);
    });
    connect(ui->radioButton, &QRadioButton::toggled, this, &m_slider_control::sig_Clicked);
}

m_slider_control::~m_slider_control()
{
    delete ui;
}

void m_slider_control::setRadioChecked(int checked, bool silent)
{
    // Signals are unblocked afterwards even if they were blocked before the call.
    ui->radioButton->blockSignals(silent);
    ui->radioButton->setChecked(checked != 0);
    ui->radioButton->blockSignals(false);
}

int m_slider_control::sliderValue() const
{
    return ui->horizontalSlider->value();
}

void m_slider_control::setSliderValue(int value)
{
    ui->horizontalSlider->setValue(value);
}

QAbstractSpinBox* m_slider_control::levelBox() const
{
    return ui->spinBox;
}

// A stepped value may lie outside the level range.
void m_slider_control::applyLevel(int level)
{
    // A level one step past either end arrives here and is brought back to that end.
    const int bounded = levelRange().bounded(level);
    ui->spinBox->setValue(bounded);
    ui->spinBox->m_lastValue = bounded;
    {
        // Blocked so that the slider's valueChanged does not run the lambda above and re-enter
        // applyLevel.
        const QSignalBlocker blocker(ui->horizontalSlider);
        ui->horizontalSlider->setValue(bounded);
    }
    emit ValueChange(bounded);
}

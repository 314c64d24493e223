/*
 * A double spin box for EQ band gain that holds the raw band level and shows it in dB, as text =
 * (level - 600) / 10 with one decimal. Typed dB is turned back into a rounded level within the
 * band level range. Steps, Enter and focus-out only emit editingFinished(double); the owner sets
 * the value.
 */
#include "gain_doubleSpinBox_control.h"

#include "RecordRanges.h"
#include "SpinBoxSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <cstddef>

namespace {
// The raw level that is shown as 0.0 dB.
constexpr double kFlatGain = 600;

RecordRanges::Bounds gainRange()
{
    // Computed on the first call and then reused; offsetof selects the level field of EqBand.
    static const RecordRanges::Bounds range =
        RecordRanges::shownBandBounds(offsetof(EqBand, level));
    return range;
}
} // namespace

gain_doubleSpinBox_control::gain_doubleSpinBox_control(QWidget* parent) : QDoubleSpinBox(parent)
{
    setSingleStep(0.1);
    setDecimals(1);
    SpinBoxSupport::initClickTimer(m_clickTimer, this);
    SpinBoxSupport::watchBoxAndEditor(this, lineEdit());
}

double gain_doubleSpinBox_control::convertedValue() const
{
    return (value() - kFlatGain) / 10;
}

bool gain_doubleSpinBox_control::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && isEnabled() && SpinBoxSupport::isLeftPress(event)) {
        m_clickTimer.start();
        emit sig_clicked();
    }
    return QDoubleSpinBox::eventFilter(watched, event);
}

void gain_doubleSpinBox_control::keyPressEvent(QKeyEvent* event)
{
    if (SpinBoxSupport::isEnterKey(event))
        emit editingFinished(value());
    QDoubleSpinBox::keyPressEvent(event);
}

void gain_doubleSpinBox_control::focusInEvent(QFocusEvent* event)
{
    selectAll();
    QDoubleSpinBox::focusInEvent(event);
}

void gain_doubleSpinBox_control::focusOutEvent(QFocusEvent* event)
{
    emit editingFinished(value());
    QDoubleSpinBox::focusOutEvent(event);
}

void gain_doubleSpinBox_control::stepBy(int steps)
{
    const double stepped = value() + singleStep() * steps;
    // A stepped value outside the gain range emits nothing.
    if (stepped >= gainRange().min && stepped <= gainRange().max)
        emit editingFinished(stepped);
}

double gain_doubleSpinBox_control::valueFromText(const QString& text) const
{
    // Example: "3.5" reads as 3.5, so 3.5 * 10 + 600 = 635, which is then rounded and bounded.
    // Unreadable text counts as 0 dB, that is 600.
    const double gain = SpinBoxSupport::readNumber(locale(), text).value_or(0) * 10 + kFlatGain;
    return gainRange().bounded(qRound(gain));
}

QString gain_doubleSpinBox_control::textFromValue(double value) const
{
    return SpinBoxSupport::formatNumber(locale(), (value - kFlatGain) / 10, 1);
}

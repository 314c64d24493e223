#include "delay_DoubleSpinBox_control.h"

#include "RecordRanges.h"
#include "SpinBoxSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QtMath>

#include <cmath>
#include <cstddef>

namespace {

// The output delay's range; kMaxMs, kMaxCm and kMaxInches show its maximum.
RecordRanges::Bounds delayRange()
{
    static const RecordRanges::Bounds range =
        RecordRanges::shownBounds(OutputData, offsetof(output, delay));
    return range;
}

constexpr double kSamplesPerMs = 48;
constexpr double kMaxMs = 20;
constexpr double kMaxCm = 692;
constexpr double kMaxInches = 272;

// Speed of sound for the inch text; the full delay uses a slightly higher one so that it reads
// as the largest inch value.
float soundSpeed(bool fullDelay)
{
    return fullDelay ? 331.4f : 331.0f;
}

double metresPerMs(bool fullDelay)
{
    return (soundSpeed(fullDelay) + 15) / 1000;
}

QString delayText(int unitMode, double value, const QLocale& locale)
{
    const int samples = int(value);
    const double ms = samples / kSamplesPerMs;
    switch (unitMode) {
    case delay_DoubleSpinBox_control::Centimetres:
        return QString::number(int(ms * 0.346 * 100));
    case delay_DoubleSpinBox_control::Milliseconds:
        return SpinBoxSupport::formatNumber(locale, ms, 3);
    case delay_DoubleSpinBox_control::Inches:
        return QString::number(int(metresPerMs(samples == delayRange().max) * ms * 3.2808 * 12));
    default:
        return SpinBoxSupport::formatNumber(locale, value, 0);
    }
}

// The largest number of each unit stands for the full delay.
double samplesFromShown(int unitMode, double shown)
{
    const double fullDelay = delayRange().max;
    switch (unitMode) {
    case delay_DoubleSpinBox_control::Centimetres:
        return shown >= kMaxCm ? fullDelay : shown * kSamplesPerMs / 0.346 / 100;
    case delay_DoubleSpinBox_control::Milliseconds:
        return shown >= kMaxMs ? fullDelay : shown * kSamplesPerMs;
    case delay_DoubleSpinBox_control::Inches:
        return shown >= kMaxInches ? fullDelay
                                   : shown * kSamplesPerMs / metresPerMs(false) / 3.2808 / 12;
    default:
        return shown;
    }
}

// The whole sample count nearest to samples whose text reads as shown, so that typing a text
// the box shows keeps it; a shown step spans at most four samples (inches).
double nearestShowing(int unitMode, double shown, double samples, const QLocale& locale)
{
    const int first = qMax(delayRange().min, int(std::floor(samples)) - 4);
    const int last = qMin(delayRange().max, int(std::ceil(samples)) + 4);
    int best = -1;
    for (int n = first; n <= last; ++n) {
        if (SpinBoxSupport::readNumber(locale, delayText(unitMode, n, locale)) != shown)
            continue;
        if (best < 0 || qAbs(n - samples) < qAbs(best - samples))
            best = n;
    }
    return best >= 0 ? best : qRound(samples);
}

} // namespace

delay_DoubleSpinBox_control::delay_DoubleSpinBox_control(QWidget* parent) : QDoubleSpinBox(parent)
{
    setValue(0);
    SpinBoxSupport::initClickTimer(m_clickTimer, this);
    SpinBoxSupport::watchBoxAndEditor(this, lineEdit());
}

bool delay_DoubleSpinBox_control::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && SpinBoxSupport::isLeftPress(event))
        m_clickTimer.start();
    return QDoubleSpinBox::eventFilter(watched, event);
}

// Enter and Return end here: the dialog around the box does not see them.
void delay_DoubleSpinBox_control::keyPressEvent(QKeyEvent* event)
{
    if (SpinBoxSupport::isEnterKey(event)) {
        emit editingFinished(value());
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void delay_DoubleSpinBox_control::focusOutEvent(QFocusEvent* event)
{
    emit editingFinished(value());
    QDoubleSpinBox::focusOutEvent(event);
}

void delay_DoubleSpinBox_control::stepBy(int steps)
{
    const double stepped = value() + singleStep() * steps;
    if (stepped >= delayRange().min && stepped <= delayRange().max)
        emit editingFinished(stepped);
}

// A negative entry or one beyond the full delay keeps the current value.
double delay_DoubleSpinBox_control::valueFromText(const QString& text) const
{
    const double shown = SpinBoxSupport::readNumber(locale(), text).value_or(0);
    const double samples = samplesFromShown(m_unitMode, shown);
    if (samples < delayRange().min || samples > delayRange().max)
        return value();
    return nearestShowing(m_unitMode, shown, samples, locale());
}

QString delay_DoubleSpinBox_control::textFromValue(double value) const
{
    return delayText(m_unitMode, value, locale());
}

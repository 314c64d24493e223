#include "delay_DoubleSpinBox_control.h"

#include "SpinBoxSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QtMath>

namespace {

constexpr double kMaxDelay = 960;
constexpr double kSamplesPerMs = 48;
constexpr double kMaxMs = 20;
constexpr double kMaxCm = 692;
constexpr double kMaxInches = 272;

// Speed of sound for the inch conversion; the full delay uses a slightly higher one so that
// it reads as the largest inch value.
float soundSpeed(bool fullDelay)
{
    return fullDelay ? 331.4f : 331.0f;
}

double metresPerMs(bool fullDelay)
{
    return (soundSpeed(fullDelay) + 15) / 1000;
}

double samplesFromShown(int unitMode, double shown)
{
    switch (unitMode) {
    case delay_DoubleSpinBox_control::Centimetres:
        return qMin(shown, kMaxCm) * kSamplesPerMs / 0.346 / 100;
    case delay_DoubleSpinBox_control::Milliseconds:
        return qMin(shown, kMaxMs) * kSamplesPerMs;
    case delay_DoubleSpinBox_control::Inches: {
        // The speed of sound follows the typed number, not the clamped one.
        const double inches = qMin(shown, kMaxInches);
        return inches * kSamplesPerMs / metresPerMs(shown == kMaxInches) / 3.2808 / 12;
    }
    default:
        return shown;
    }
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
    if (stepped >= 0 && stepped <= kMaxDelay)
        emit editingFinished(stepped);
}

// A negative entry or one beyond the full delay keeps the current value.
double delay_DoubleSpinBox_control::valueFromText(const QString& text) const
{
    const double samples =
        samplesFromShown(m_unitMode, SpinBoxSupport::readNumber(locale(), text).value_or(0));
    if (samples < 0 || samples > kMaxDelay)
        return value();
    return qRound(samples);
}

QString delay_DoubleSpinBox_control::textFromValue(double value) const
{
    const int samples = int(value);
    const double ms = samples / kSamplesPerMs;
    switch (m_unitMode) {
    case Centimetres:
        return QString::number(int(ms * 0.346 * 100));
    case Milliseconds:
        return SpinBoxSupport::formatNumber(locale(), ms, 3);
    case Inches:
        return QString::number(int(metresPerMs(samples == kMaxDelay) * ms * 3.2808 * 12));
    default:
        return SpinBoxSupport::formatNumber(locale(), value, 0);
    }
}

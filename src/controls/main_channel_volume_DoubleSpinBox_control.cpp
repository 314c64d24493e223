#include "main_channel_volume_DoubleSpinBox_control.h"

#include "SpinBoxSupport.h"
#include "TypedEntry.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
constexpr double kMaxVolume = 132;
const QString kUnit = QStringLiteral("dB");
} // namespace

main_channel_volume_DoubleSpinBox_control::main_channel_volume_DoubleSpinBox_control(
    QWidget* parent)
    : QDoubleSpinBox(parent), m_entry(new TypedEntry(this))
{
    setSingleStep(0.1);
    setDecimals(1);
    SpinBoxSupport::initClickTimer(m_clickTimer, this);
    SpinBoxSupport::watchBoxAndEditor(this, lineEdit());
}

bool main_channel_volume_DoubleSpinBox_control::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && SpinBoxSupport::isLeftPress(event))
        m_clickTimer.start();
    return QDoubleSpinBox::eventFilter(watched, event);
}

void main_channel_volume_DoubleSpinBox_control::keyPressEvent(QKeyEvent* event)
{
    if (SpinBoxSupport::isEnterKey(event)) {
        m_entry->finish();
        emit editingFinished(value());
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void main_channel_volume_DoubleSpinBox_control::focusOutEvent(QFocusEvent* event)
{
    m_entry->finish();
    emit editingFinished(value());
    QDoubleSpinBox::focusOutEvent(event);
}

void main_channel_volume_DoubleSpinBox_control::stepBy(int steps)
{
    const double stepped = value() + singleStep() * steps;
    if (stepped < 0 || stepped > kMaxVolume)
        return;
    setValue(stepped);
    emit editingFinished(value());
}

double main_channel_volume_DoubleSpinBox_control::valueFromText(const QString& text) const
{
    const std::optional<double> dB = SpinBoxSupport::readNumber(locale(), text, kUnit);
    if (!dB)
        return 0;
    return qBound(0.0, double(qRound((*dB + 60) * 2)), kMaxVolume);
}

QString main_channel_volume_DoubleSpinBox_control::textFromValue(double value) const
{
    return SpinBoxSupport::formatNumber(locale(), value * 0.5 - 60, 1) + kUnit;
}

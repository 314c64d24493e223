#include "channel_volume_DoubleSpinBox_control.h"

#include "SpinBoxSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QtMath>

namespace {
constexpr double kMaxLevel = 600;
const QString kUnit = QStringLiteral("dB");
} // namespace

channel_volume_DoubleSpinBox_control::channel_volume_DoubleSpinBox_control(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setSingleStep(1);
    setDecimals(1);
    SpinBoxSupport::watchBoxAndEditor(this, lineEdit());
}

bool channel_volume_DoubleSpinBox_control::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == this || watched == lineEdit()) && SpinBoxSupport::isLeftPress(event))
        QTimer::singleShot(0, this, [this] { lineEdit()->selectAll(); });
    return QDoubleSpinBox::eventFilter(watched, event);
}

void channel_volume_DoubleSpinBox_control::keyPressEvent(QKeyEvent* event)
{
    if (SpinBoxSupport::isEnterKey(event))
        emit editingFinished(value());
    QDoubleSpinBox::keyPressEvent(event);
}

void channel_volume_DoubleSpinBox_control::focusOutEvent(QFocusEvent* event)
{
    emit editingFinished(value());
    QDoubleSpinBox::focusOutEvent(event);
}

void channel_volume_DoubleSpinBox_control::stepBy(int steps)
{
    const double stepped = value() + singleStep() * steps;
    if (stepped >= 0 && stepped <= kMaxLevel)
        emit editingFinished(stepped);
}

double channel_volume_DoubleSpinBox_control::valueFromText(const QString& text) const
{
    const std::optional<double> dB = SpinBoxSupport::readNumber(locale(), text, kUnit);
    if (!dB)
        return 0;
    return qBound(0.0, double(qRound((*dB + 60) * 10)), kMaxLevel);
}

QString channel_volume_DoubleSpinBox_control::textFromValue(double value) const
{
    return SpinBoxSupport::formatNumber(locale(), value / 10 - 60, 1) + kUnit;
}

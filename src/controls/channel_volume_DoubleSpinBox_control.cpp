/*
 * Level box whose value is the stored level in tenths of a dB above -60, converted to and from dB
 * text. It reports finished values through its own editingFinished signal and leaves applying them
 * to its owner.
 */
#include "channel_volume_DoubleSpinBox_control.h"

#include "RecordRanges.h"
#include "SpinBoxSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QtMath>
#include <cstddef>

namespace {
const QString kUnit = QStringLiteral("dB");

RecordRanges::Bounds levelRange()
{
    // Computed once from the record's gain field and reused by every later call.
    static const RecordRanges::Bounds range =
        RecordRanges::shownBounds(OutputData, offsetof(output, gain));
    return range;
}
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
    // A step that would leave the range is dropped without a signal.
    if (stepped >= levelRange().min && stepped <= levelRange().max)
        emit editingFinished(stepped);
}

double channel_volume_DoubleSpinBox_control::valueFromText(const QString& text) const
{
    const std::optional<double> dB = SpinBoxSupport::readNumber(locale(), text, kUnit);
    if (!dB)
        return 0;
    // "-12.5dB" reads as -12.5 and gives 47.5 × 10 = 475, which then goes through the range's
    // bounded. Unreadable text gives 0, shown as -60.0dB.
    return levelRange().bounded(qRound((*dB + 60) * 10));
}

QString channel_volume_DoubleSpinBox_control::textFromValue(double value) const
{
    return SpinBoxSupport::formatNumber(locale(), value / 10 - 60, 1) + kUnit;
}

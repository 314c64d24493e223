/*
 * A double spin box for the master volume that holds raw steps of half a dB and shows them as dB
 * with a unit, as text = value * 0.5 - 60. Unlike the other boxes, stepBy sets its own value
 * before reporting it. Enter and focus-out first let the TypedEntry finish, then emit
 * editingFinished with the current value.
 */
#include "main_channel_volume_DoubleSpinBox_control.h"

#include "RecordRanges.h"
#include "SpinBoxSupport.h"
#include "TypedEntry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <cstddef>

namespace {
const QString kUnit = QStringLiteral("dB");

RecordRanges::Bounds volumeRange()
{
    static const RecordRanges::Bounds range =
        RecordRanges::shownBounds(SystemData, offsetof(System, main_vol));
    return range;
}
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
    // There is no sig_clicked and no isEnabled test here; a left press only restarts the click
    // timer.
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
    // A step past either end of the volume range is dropped: the value stays and nothing is
    // emitted.
    if (stepped < volumeRange().min || stepped > volumeRange().max)
        return;
    setValue(stepped);
    emit editingFinished(value());
}

double main_channel_volume_DoubleSpinBox_control::valueFromText(const QString& text) const
{
    const std::optional<double> dB = SpinBoxSupport::readNumber(locale(), text, kUnit);
    // Unreadable text returns raw 0, shown as -60.0dB, without bounding.
    if (!dB)
        return 0;
    // Example: "-20.5dB" reads as -20.5, so (-20.5 + 60) * 2 = 79.
    return volumeRange().bounded(qRound((*dB + 60) * 2));
}

QString main_channel_volume_DoubleSpinBox_control::textFromValue(double value) const
{
    // Example: raw 79 is shown as -20.5dB, and raw 132 as 6.0dB.
    return SpinBoxSupport::formatNumber(locale(), value * 0.5 - 60, 1) + kUnit;
}

/*
 * Helpers for the application's spin boxes: event tests, locale-aware reading and writing of
 * numbers with units, a click-to-select timer, and restoring a box after a dropped entry.
 * dropEntry tries each known box type in turn and puts back its m_lastValue. Any other box gets
 * its current value set again. Signals are blocked throughout.
 */
#include "SpinBoxSupport.h"

#include "InputSpinBox.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace SpinBoxSupport {

bool isLeftPress(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

std::optional<double> readNumber(const QLocale& locale, const QString& text, const QString& unit)
{
    QString number = text.trimmed();
    // Example: " -3.5dB " trims to "-3.5dB", loses "dB" and reads as -3.5. A text that is only the
    // unit leaves an empty string, which does not parse.
    if (!unit.isEmpty() && number.endsWith(unit))
        number.chop(unit.size());
    bool ok = false;
    const double value = locale.toDouble(number.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool hasGroupSeparator(const QLocale& locale, const QString& text)
{
    return text.contains(locale.groupSeparator());
}

QString formatNumber(const QLocale& locale, double value, int decimals)
{
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return ungrouped.toString(value, 'f', decimals);
}

void initClickTimer(QTimer& timer, QAbstractSpinBox* box)
{
    // Started on each press; the handler stops it, so it fires once per press.
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, box, [&timer, box] {
        timer.stop();
        box->selectAll();
    });
}

void watchBoxAndEditor(QAbstractSpinBox* box, QLineEdit* editor)
{
    // The box filters its own events and its editor's, which lets the boxes' eventFilter overrides
    // see clicks in the line edit.
    box->installEventFilter(box);
    editor->installEventFilter(box);
}

namespace {
template <typename Box> bool showLastApplied(QAbstractSpinBox* box)
{
    auto* typed = qobject_cast<Box*>(box);
    if (typed == nullptr)
        return false;
    typed->setValue(typed->m_lastValue);
    return true;
}
} // namespace

void dropEntry(QAbstractSpinBox* box)
{
    // Blocked so that putting the value back sends nothing to the owner.
    const QSignalBlocker blocker(box);
    if (showLastApplied<frequency_spinbox_control>(box) ||
        showLastApplied<gain_doubleSpinBox_control>(box) ||
        showLastApplied<qvalue_doubleSpinBox_control>(box) ||
        showLastApplied<delay_DoubleSpinBox_control>(box) ||
        showLastApplied<channel_volume_DoubleSpinBox_control>(box) ||
        showLastApplied<InputSpinBox>(box))
        return;
    if (auto* whole = qobject_cast<QSpinBox*>(box))
        whole->setValue(whole->value());
    else if (auto* number = qobject_cast<QDoubleSpinBox*>(box))
        number->setValue(number->value());
}

QAbstractSpinBox* entryBox(QWidget* focused)
{
    if (focused == nullptr)
        return nullptr;
    if (auto* box = qobject_cast<QAbstractSpinBox*>(focused))
        return box;
    return qobject_cast<QLineEdit*>(focused) != nullptr
               ? qobject_cast<QAbstractSpinBox*>(focused->parentWidget())
               : nullptr;
}

} // namespace SpinBoxSupport

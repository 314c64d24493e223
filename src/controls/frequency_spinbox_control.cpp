/*
 * An integer spin box that reports edits through its own editingFinished(int) instead of changing
 * itself. Enter, leaving the focus and each arrow, wheel or page step emit a value, and the owner
 * decides what to store. While the box is enabled, a left press on the line edit starts the click
 * timer and emits sig_clicked. Text with a group separator is refused.
 */
#include "frequency_spinbox_control.h"

#include "SpinBoxSupport.h"

#include <QKeyEvent>
#include <QLineEdit>

frequency_spinbox_control::frequency_spinbox_control(QWidget* parent) : QSpinBox(parent)
{
    SpinBoxSupport::initClickTimer(m_clickTimer, this);
    SpinBoxSupport::watchBoxAndEditor(this, lineEdit());
}

bool frequency_spinbox_control::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && isEnabled() && SpinBoxSupport::isLeftPress(event)) {
        m_clickTimer.start();
        emit sig_clicked();
    }
    return QSpinBox::eventFilter(watched, event);
}

void frequency_spinbox_control::keyPressEvent(QKeyEvent* event)
{
    if (SpinBoxSupport::isEnterKey(event))
        emit editingFinished(value());
    QSpinBox::keyPressEvent(event);
}

void frequency_spinbox_control::focusInEvent(QFocusEvent* event)
{
    selectAll();
    QSpinBox::focusInEvent(event);
}

void frequency_spinbox_control::focusOutEvent(QFocusEvent* event)
{
    emit editingFinished(value());
    QSpinBox::focusOutEvent(event);
}

void frequency_spinbox_control::stepBy(int steps)
{
    // No setValue here, so value() stays as it was until the owner sets it. Example: value 1000,
    // singleStep 10, steps -2 emits 980, even if 980 lies outside the range.
    emit editingFinished(value() + singleStep() * steps);
}

QValidator::State frequency_spinbox_control::validate(QString& text, int& pos) const
{
    if (SpinBoxSupport::hasGroupSeparator(locale(), text))
        return QValidator::Invalid;
    return QSpinBox::validate(text, pos);
}

/*
 * Integer spin box that reports finished values through its own editingFinished(int) signal. It
 * reports on Enter or Return and on losing the focus. On each step it reports the stepped value
 * instead of changing its own.
 */
#include "InputSpinBox.h"

#include "SpinBoxSupport.h"

#include <QKeyEvent>
#include <QLineEdit>

InputSpinBox::InputSpinBox(QWidget* parent) : QSpinBox(parent)
{
    setSingleStep(1);
    setAlignment(Qt::AlignCenter);
    SpinBoxSupport::initClickTimer(m_clickTimer, this);
    SpinBoxSupport::watchBoxAndEditor(this, lineEdit());
}

bool InputSpinBox::eventFilter(QObject* watched, QEvent* event)
{
    // A left press in the line edit starts the select timer that SpinBoxSupport set up.
    if (watched == lineEdit() && SpinBoxSupport::isLeftPress(event))
        m_clickTimer.start();
    return QSpinBox::eventFilter(watched, event);
}

void InputSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (SpinBoxSupport::isEnterKey(event))
        emit editingFinished(value());
    QSpinBox::keyPressEvent(event);
}

void InputSpinBox::focusOutEvent(QFocusEvent* event)
{
    emit editingFinished(value());
    QSpinBox::focusOutEvent(event);
}

void InputSpinBox::stepBy(int steps)
{
    // The box's own value is left unchanged: value 100 with step 1 and steps -3 emits 97.
    emit editingFinished(value() + singleStep() * steps);
}

QString InputSpinBox::textFromValue(int value) const
{
    return QString::number(value) + QStringLiteral("Hz");
}

QValidator::State InputSpinBox::validate(QString& text, int& pos) const
{
    if (SpinBoxSupport::hasGroupSeparator(locale(), text))
        return QValidator::Invalid;
    return QSpinBox::validate(text, pos);
}

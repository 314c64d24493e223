/*
 * Makes a row of buttons a single Tab stop by giving StrongFocus to the current button and
 * ClickFocus to the rest. An event filter on each button makes the focused one current, so both
 * clicks and Tab move the stop. The same filter turns arrow, Home and End presses into focus moves
 * along the row.
 */
#include "ButtonRow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

ButtonRow::ButtonRow(const QList<QAbstractButton*>& buttons, QObject* parent) : QObject(parent)
{
    for (QAbstractButton* button : buttons) {
        button->setFocusPolicy(Qt::ClickFocus);
        button->installEventFilter(this);
        m_buttons << button;
    }
    QAbstractButton* first = firstFrom(0, 1);
    // If no button can take focus, the first button is used; an empty list leaves no current
    // button.
    makeCurrent(first != nullptr ? first : buttons.value(0));
}

bool ButtonRow::takesFocus(const QAbstractButton* button)
{
    return button != nullptr && !button->isHidden() && button->isEnabled();
}

void ButtonRow::makeCurrent(QAbstractButton* button)
{
    if (button == nullptr || button == m_current)
        return;
    if (m_current != nullptr)
        m_current->setFocusPolicy(Qt::ClickFocus);
    m_current = button;
    m_current->setFocusPolicy(Qt::StrongFocus);
}

// The first button from index on, in the direction of step, round the ends.
QAbstractButton* ButtonRow::firstFrom(int index, int step) const
{
    const int count = m_buttons.size();
    for (int i = 0; i < count; ++i) {
        // The double modulo keeps negative positions in range: with 4 buttons, index -1 gives 3.
        QAbstractButton* button = m_buttons.at(((index + i * step) % count + count) % count);
        if (takesFocus(button))
            return button;
    }
    return nullptr;
}

QAbstractButton* ButtonRow::target(int key) const
{
    const int index = m_buttons.indexOf(m_current);
    switch (key) {
    case Qt::Key_Left:
        return firstFrom(index - 1, -1);
    case Qt::Key_Right:
        return firstFrom(index + 1, 1);
    case Qt::Key_Home:
        return firstFrom(0, 1);
    case Qt::Key_End:
        return firstFrom(int(m_buttons.size()) - 1, -1);
    default:
        return nullptr;
    }
}

bool ButtonRow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        makeCurrent(static_cast<QAbstractButton*>(watched));
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys with any modifier other than the keypad one pass through, as do keys that have no
        // target.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            break;
        QAbstractButton* next = target(key->key());
        if (next == nullptr)
            break;
        next->setFocus(Qt::OtherFocusReason);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

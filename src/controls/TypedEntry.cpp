#include "TypedEntry.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
bool isStepKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}
} // namespace

TypedEntry::TypedEntry(QAbstractSpinBox* box) : QObject(box), m_box(box)
{
    box->setKeyboardTracking(false);
    auto* editor = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    connect(editor, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    // Return and the focus leaving: the toolkit has taken the typed value.
    connect(box, &QAbstractSpinBox::editingFinished, this, [this] { m_editing = false; });
    box->installEventFilter(this);
}

TypedEntry* TypedEntry::of(const QAbstractSpinBox* box)
{
    return box ? box->findChild<TypedEntry*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool TypedEntry::editing(const QAbstractSpinBox* box)
{
    const TypedEntry* entry = of(box);
    return entry && entry->editing();
}

void TypedEntry::finish()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_box->interpretText();
}

// A step ends the entry first: the typed value is taken, then stepped from. A box disabled
// during an entry has dropped it.
bool TypedEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::EnabledChange && !m_box->isEnabled())
        m_editing = false;
    else if (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress ||
             isStepKey(event))
        finish();
    return QObject::eventFilter(watched, event);
}

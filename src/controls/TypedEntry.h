#pragma once

#include <QObject>

class QAbstractSpinBox;

// A number typed into a spin box becomes its value once, when the entry is done: Return or
// the focus leaving the box. However long the pauses between the keys, every key typed
// belongs to the value taken. Until then the box keeps its old value and sends nothing, and
// its owner leaves the typed text alone (editing()). Steps (arrows, arrow and page keys, the
// wheel) stay live. Keyboard tracking is turned off, so the toolkit itself reports a typed
// value only when the entry is done.
class TypedEntry : public QObject
{
    Q_OBJECT

public:
    // Serves box for its lifetime, as its child.
    explicit TypedEntry(QAbstractSpinBox* box);
    // The entry serving box; nullptr for a box without one.
    static TypedEntry* of(const QAbstractSpinBox* box);
    // True while box holds typed text not yet taken as its value.
    static bool editing(const QAbstractSpinBox* box);

    bool editing() const { return m_editing; }
    // Takes the typed text as the box's value now (the box reports it as for Return).
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractSpinBox* m_box;
    bool m_editing = false;
};

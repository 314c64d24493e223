/*
 * Drives the mixer table by keys through one event filter, installed on the table and on each
 * cell's level box, with a map from every box back to its cell. Keys on the table start entries.
 * Keys in a box end or drop them, and the focus goes back to the table, which then takes the key.
 */
#include "MixerKeyboard.h"

#include "SpinBoxSupport.h"
#include "m_slider_control.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {
bool isDigit(const QKeyEvent* event)
{
    // Only Ctrl, Alt and Meta rule a key out, so a digit typed with Shift still starts an entry.
    const Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return event->text().size() == 1 && event->text().at(0).isDigit() &&
           (event->modifiers() & chords) == 0;
}

bool endsEntry(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}
} // namespace

MixerKeyboard::MixerKeyboard(QTableWidget* table) : QObject(table), m_table(table)
{
    // Tab must leave the table rather than step between its cells.
    table->setTabKeyNavigation(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->installEventFilter(this);
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            auto* cell = qobject_cast<m_slider_control*>(table->cellWidget(row, column));
            if (cell == nullptr)
                continue;
            cell->levelBox()->installEventFilter(this);
            m_cellOfBox.insert(cell->levelBox(), QPoint(row, column));
        }
    }
    // A current cell from the start lets the very first digit find a box.
    if (table->rowCount() > 0 && table->columnCount() > 0)
        table->setCurrentCell(0, 0);
}

bool MixerKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_table)
        return onTableKey(key);
    // m_cellOfBox holds only the boxes found at construction, so the cast always meets a level
    // box.
    if (m_cellOfBox.contains(watched))
        return onBoxKey(static_cast<QAbstractSpinBox*>(watched), key);
    return false;
}

// The digit begins the entry: it replaces the number the box shows.
bool MixerKeyboard::onTableKey(const QKeyEvent* event)
{
    QAbstractSpinBox* box = currentBox();
    if (box == nullptr || !isDigit(event))
        return false;
    box->setFocus(Qt::OtherFocusReason);
    // Selecting all first makes the resent digit replace the shown value: typing 5 over -12.0
    // leaves 5.
    box->selectAll();
    QKeyEvent digit(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QCoreApplication::sendEvent(box, &digit);
    return true;
}

// The table takes the key once it has the focus again: an arrow moves on from the box's cell,
// Tab leaves the table.
bool MixerKeyboard::onBoxKey(QAbstractSpinBox* box, QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        dropEntry(box);
        return true;
    }
    if (!endsEntry(key))
        return false;
    const QPoint cell = m_cellOfBox.value(box);
    // The current cell is set before the key is forwarded, so an arrow moves on from the box's
    // cell and not from whichever cell was current.
    m_table->setCurrentCell(cell.x(), cell.y());
    m_table->setFocus(Qt::OtherFocusReason);
    // Return and Enter only end the entry and are not passed on; arrows and Tab are resent so the
    // table moves or gives up the focus.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        QCoreApplication::sendEvent(m_table, event);
    return true;
}

// Escape drops the entry: the cell shows its level again and nothing is written; the table
// takes the focus, and a second Escape closes the dialog.
void MixerKeyboard::dropEntry(QAbstractSpinBox* box)
{
    const QPoint cell = m_cellOfBox.value(box);
    SpinBoxSupport::dropEntry(box);
    // The box's signals stay blocked while it loses the focus, so the dropped entry is not
    // reported.
    const QSignalBlocker blocker(box);
    m_table->setCurrentCell(cell.x(), cell.y());
    m_table->setFocus(Qt::OtherFocusReason);
}

QAbstractSpinBox* MixerKeyboard::currentBox() const
{
    // Null when the current cell holds no slider control, and also when no cell is current (row
    // and column -1).
    const auto* cell = qobject_cast<m_slider_control*>(
        m_table->cellWidget(m_table->currentRow(), m_table->currentColumn()));
    return cell == nullptr ? nullptr : cell->levelBox();
}

#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>

class QAbstractSpinBox;
class QKeyEvent;
class QTableWidget;

// The mixer table by keys. The table holds the focus: the arrows move between its cells, and
// Tab leaves it. A digit starts an entry in the current cell's box; Return, an arrow or Tab
// end it by giving the focus back to the table, and the box reports its value as it loses the
// focus; Escape drops it. A cell's own widgets take the focus only for an entry or a click.
class MixerKeyboard : public QObject
{
    Q_OBJECT

public:
    // Serves the table and the cell widgets it holds now, as the table's child.
    explicit MixerKeyboard(QTableWidget* table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onTableKey(const QKeyEvent* event);
    bool onBoxKey(QAbstractSpinBox* box, QKeyEvent* event);
    void dropEntry(QAbstractSpinBox* box);
    QAbstractSpinBox* currentBox() const;

    QTableWidget* m_table;
    // The cell (row, column) of each cell's box.
    QHash<const QObject*, QPoint> m_cellOfBox;
};

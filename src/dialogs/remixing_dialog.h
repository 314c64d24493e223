#pragma once

#include <QDialog>
#include <QList>
#include <QMap>

class MessageModel;
class QTableWidget;
class m_slider_control;

namespace Ui {
class remixing_dialog;
}

// The mixer: one column per output, one row per input; each cell is the level 0..100 of
// that input in that output, written at once as the 8-byte piece that holds it.
class remixing_dialog : public QDialog
{
    Q_OBJECT

public:
    // When the table and its 264 cells are made: at once, or when the dialog is first filled
    // or shown, so that a window keeping the dialog from its start pays for them on first use.
    enum class Cells
    {
        AtOnce,
        OnFirstUse
    };

    explicit remixing_dialog(MessageModel* model, QWidget* parent = nullptr,
                             Cells cells = Cells::AtOnce);
    ~remixing_dialog() override;

    // Loads every cell from the output records; writes nothing.
    void UpdateData();

    // Piece of the output record that holds the level of input 0..21.
    static int MixPiece(int input);

    QMap<uint8_t, QList<m_slider_control*>> m_cells;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MakeCells();
    void CreateCells();
    void SetUpTable();
    void ConnectCells();
    void onLevelChanged(m_slider_control* cell, int value);
    void onSwitched(m_slider_control* cell, bool checked);
    void writeLevel(int channel, int input, int level);

    Ui::remixing_dialog* ui;
    MessageModel* m_model;
    QTableWidget* m_table;
};

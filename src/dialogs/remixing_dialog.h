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
    explicit remixing_dialog(MessageModel* model, QWidget* parent = nullptr);
    ~remixing_dialog() override;

    // Loads every cell from the output records; writes nothing.
    void UpdateData();

    // Piece of the output record that holds the level of input 0..21.
    static int MixPiece(int input);

    QMap<uint8_t, QList<m_slider_control*>> m_cells;

private:
    void CreateCells();
    void SetUpTable();
    void ConnectCells();
    void onLevelChanged(m_slider_control* cell, int value);
    void onSwitched(m_slider_control* cell, bool checked);
    void writeLevel(int channel, int input);

    Ui::remixing_dialog* ui;
    MessageModel* m_model;
    QTableWidget* m_table;
};

/*
 * Shows one slider cell for each pair of output channel and input channel and writes every level
 * the user changes into that output's record. MakeCells builds the cells, the table and the
 * connections once: from the constructor, from the first showEvent or from the first UpdateData,
 * whichever comes first. Each cell carries its input and channel as dynamic properties, so the
 * shared handlers can tell which record byte it controls. UpdateData copies model levels into the
 * cells with their signals blocked. User changes come back through onLevelChanged or onSwitched to
 * writeLevel, which edits the model.
 */
#include "remixing_dialog.h"

#include "LabelTables.h"
#include "MessageModel.h"
#include "MixerKeyboard.h"
#include "RecordRanges.h"
#include "m_slider_control.h"
#include "ui_remixing_dialog.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <cstddef>

namespace {
// The property was stored as a string such as "3"; QVariant::toInt parses it back to the number.
int cellInput(const m_slider_control* cell)
{
    return cell->property("index").toInt();
}

int cellChannel(const m_slider_control* cell)
{
    return cell->property("channelId").toInt();
}
} // namespace

remixing_dialog::remixing_dialog(MessageModel* model, QWidget* parent, Cells cells)
    : QDialog(parent), ui(new Ui::remixing_dialog), m_model(model)
{
    ui->setupUi(this);
    m_table = ui->tableWidget;
    if (cells == Cells::AtOnce)
        MakeCells();
}

remixing_dialog::~remixing_dialog()
{
    delete ui;
}

void remixing_dialog::MakeCells()
{
    // A non-empty m_cells means the cells are already built, so later calls from showEvent or
    // UpdateData return here.
    if (!m_cells.isEmpty())
        return;
    CreateCells();
    SetUpTable();
    ConnectCells();
    // Made only once, after the table holds its cells, because of the guard above.
    new MixerKeyboard(m_table);
}

void remixing_dialog::showEvent(QShowEvent* event)
{
    MakeCells();
    QDialog::showEvent(event);
}

int remixing_dialog::MixPiece(int input)
{
    // Inputs in the same run of BlockSize levels share one piece. For example, if BlockSize were
    // 8, inputs 8 to 15 would map to OutputMixPiece + 1.
    return RecordLayout::OutputMixPiece + input / RecordLayout::BlockSize;
}

void remixing_dialog::CreateCells()
{
    for (int channel = 0; channel < kOutputChannelCount; ++channel) {
        QList<m_slider_control*> cells;
        for (int input = 0; input < kInputChannelCount; ++input) {
            // The cells have no parent here. setCellWidget below hands each one to the table,
            // which then owns it.
            auto* cell = new m_slider_control;
            cell->setProperty("index", tr("%1").arg(input));
            cell->setProperty("channelId", tr("%1").arg(channel));
            cells.append(cell);
        }
        // The key is the channel, so SetUpTable can use it directly as the column.
        m_cells.insert(uint8_t(channel), cells);
    }
}

void remixing_dialog::SetUpTable()
{
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setRowCount(kInputChannelCount);
    m_table->setColumnCount(kOutputChannelCount);
    QStringList inputs;
    for (const char* name : g_inputChannelNames)
        inputs << translatedLabel(name);
    m_table->setVerticalHeaderLabels(inputs);
    QStringList outputs;
    for (int channel = 1; channel <= kOutputChannelCount; ++channel)
        outputs << tr("CH%1").arg(channel);
    m_table->setHorizontalHeaderLabels(outputs);
    // Row is the input and column is the output channel, which matches the header labels set
    // above.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        for (int input = 0; input < it.value().size(); ++input)
            m_table->setCellWidget(input, it.key(), it.value().at(input));
    }
    // On a screen smaller than the table the table scrolls: no cell is squeezed.
    if (m_slider_control* cell = m_cells.value(0).value(0)) {
        // The cell is polished first so that its minimum size reflects its style. The first cell's
        // size then stands for all cells.
        cell->ensurePolished();
        const QSize needed = cell->minimumSize().expandedTo(cell->minimumSizeHint());
        m_table->horizontalHeader()->setMinimumSectionSize(needed.width());
        m_table->verticalHeader()->setMinimumSectionSize(needed.height());
    }
}

void remixing_dialog::ConnectCells()
{
    for (const QList<m_slider_control*>& cells : qAsConst(m_cells)) {
        for (m_slider_control* cell : cells) {
            // Each lambda captures its own cell, because the handlers read the channel and input
            // back from the cell's properties.
            connect(cell, &m_slider_control::ValueChange, this,
                    [this, cell](int value) { onLevelChanged(cell, value); });
            connect(cell, &m_slider_control::sig_Clicked, this,
                    [this, cell](bool checked) { onSwitched(cell, checked); });
        }
    }
}

void remixing_dialog::UpdateData()
{
    MakeCells();
    // With no output records loaded, the cells keep whatever values they already show.
    if (m_model->m_outputs.isEmpty())
        return;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const output* rec = m_model->m_outputs.value(it.key());
        if (rec == nullptr)
            continue;
        for (int input = 0; input < it.value().size(); ++input) {
            m_slider_control* cell = it.value().at(input);
            const uint8_t level = rec->INVol[input];
            // A cell that already shows the stored level is left alone.
            if (uint8_t(cell->sliderValue()) == level)
                continue;
            // The blocker stops ValueChange during the load. Otherwise onLevelChanged would write
            // every loaded level back to the device.
            const QSignalBlocker blocker(cell);
            cell->setSliderValue(level);
            cell->setRadioChecked(level != 0, true);
        }
    }
}

// Written on every change signal, also when the level is the stored one.
void remixing_dialog::onLevelChanged(m_slider_control* cell, int value)
{
    const int channel = cellChannel(cell);
    const int input = cellInput(cell);
    // A channel with no output record takes no edit, and the switch is not updated either.
    if (m_model->m_outputs.value(uint8_t(channel)) == nullptr)
        return;
    cell->setRadioChecked(value > 0, true);
    writeLevel(channel, input, value);
}

void remixing_dialog::onSwitched(m_slider_control* cell, bool checked)
{
    const int channel = cellChannel(cell);
    const int input = cellInput(cell);
    if (m_model->m_outputs.value(uint8_t(channel)) == nullptr)
        return;
    // The bounds are looked up by this input's byte offset inside the output record. On sets that
    // byte's upper bound and off sets its lower bound.
    const RecordRanges::Bounds levels =
        RecordRanges::shownBounds(OutputData, offsetof(output, INVol) + size_t(input));
    const int level = checked ? levels.max : levels.min;
    cell->setSliderValue(level);
    writeLevel(channel, input, level);
}

void remixing_dialog::writeLevel(int channel, int input, int level)
{
    // Only the one INVol byte is changed in the record. MixPiece names the piece of the record
    // that holds it.
    m_model->editOutput(
        uint8_t(channel), MixPiece(input),
        [input, level](output& rec) { rec.INVol[input] = uint8_t(level); }, RecordEdit::Always);
}

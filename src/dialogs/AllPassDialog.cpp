#include "AllPassDialog.h"

#include "MessageModel.h"
#include "QValueTable.h"
#include "RecordRanges.h"
#include "StyleSheetCache.h"
#include "ui_AllPassDialog.h"

#include <cstddef>

namespace {
constexpr int kSecondOrder = 2;

RecordRanges::Bounds frequencyRange()
{
    return RecordRanges::shownBounds(OutputData, offsetof(output, AllPassHz));
}
} // namespace

AllPassDialog::AllPassDialog(QFont largeFont, QFont, MessageModel* model, uchar* channel,
                             QWidget* parent)
    : QDialog(parent), ui(new Ui::AllPassDialog), m_model(model), m_channel(channel)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_typeNames << tr("关闭") << tr("一阶") << tr("二阶");
    ui->TypeComboBox->addItems(m_typeNames);

    ui->QValueLabel->setFont(largeFont);
    ui->QValueLabel->setContentsMargins(0, 0, 0, 0);
    ui->QValueLabel->m_lastValue = 4;
    ui->HzSpinBox->setRange(frequencyRange().min, frequencyRange().max);
    ui->HzSpinBox->setFont(largeFont);
    ui->HzSpinBox->setContentsMargins(0, 0, 0, 0);
    setFocus();

    connect(ui->TypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AllPassDialog::slot_TypeComboBoxCurrentIndexChanged);
    connect(ui->HzSpinBox, &frequency_spinbox_control::editingFinished, this,
            &AllPassDialog::onFrequencyEdited);
    connect(ui->QValueLabel, &qvalue_doubleSpinBox_control::editingFinished, this,
            &AllPassDialog::onQEdited);
}

AllPassDialog::~AllPassDialog()
{
    // A box with the focus commits its edit when the dialog hides: that has to happen while
    // this dialog and its form still live, not in the base class.
    hide();
    StyleSheetCache::forgetParts(this);
    delete ui;
}

output* AllPassDialog::record() const
{
    return m_model->m_outputs.value(*m_channel);
}

// The boxes' handlers take the record's values, which they find equal, so nothing is written.
void AllPassDialog::UpdateData()
{
    if (record() == nullptr)
        return;
    const output shown = RecordRanges::shown(*record());
    const output* rec = &shown;
    const MessageModel::Showing showing(m_model);
    emit ui->QValueLabel->editingFinished(rec->AllPassQ);
    emit ui->HzSpinBox->editingFinished(rec->AllPassHz);
    ui->TypeComboBox->setCurrentIndex(rec->AllPassType < kTypeCount ? rec->AllPassType : -1);
    if (rec->AllPassType != kSecondOrder)
        ui->QValueLabel->setEnabled(false);
}

int AllPassDialog::boundedFrequency(int hz)
{
    return frequencyRange().bounded(hz);
}

// A stepped value can lie one step beyond the range. A stored frequency outside it shows
// bounded, and the bounded value coming back (the box left unedited) changes nothing.
void AllPassDialog::onFrequencyEdited(int value)
{
    const int hz = boundedFrequency(value);
    ui->HzSpinBox->setValue(hz);
    ui->HzSpinBox->m_lastValue = hz;
    m_model->editOutput(*m_channel, RecordLayout::OutputAllPassPiece,
                        [hz](output& rec) { rec.AllPassHz = uint16_t(hz); });
}

// Only codes of the Q table are written; a stored code outside it shows as the nearest end.
void AllPassDialog::onQEdited(double value)
{
    const int q = clampQCode(int(value));
    ui->QValueLabel->setValue(q);
    ui->QValueLabel->m_lastValue = q;
    m_model->editOutput(*m_channel, RecordLayout::OutputAllPassPiece,
                        [q](output& rec) { rec.AllPassQ = uint16_t(q); });
}

// An index outside the three types (an empty box) is never stored.
void AllPassDialog::slot_TypeComboBoxCurrentIndexChanged(int index)
{
    ui->QValueLabel->setEnabled(index == kSecondOrder);
    if (index < 0 || index >= kTypeCount)
        return;
    m_model->editOutput(*m_channel, RecordLayout::OutputAllPassPiece,
                        [index](output& rec) { rec.AllPassType = uint8_t(index); });
}

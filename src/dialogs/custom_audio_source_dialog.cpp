/*
 * Shows seven source checkboxes, each bound to one bit of Sourbit. A user click sets or clears
 * only that bit and writes block SystemData5Block.
 */
#include "custom_audio_source_dialog.h"

#include "MessageModel.h"
#include "ui_custom_audio_source_dialog.h"

custom_audio_source_dialog::custom_audio_source_dialog(QFont& font, MessageModel* model,
                                                       QWidget* parent)
    : QDialog(parent), ui(new Ui::custom_audio_source_dialog), m_model(model), m_font(font)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("自定义音源"));
    const QList<QCheckBox*> boxes = {ui->checkBox_1, ui->checkBox_2, ui->checkBox_3, ui->checkBox_4,
                                     ui->checkBox_5, ui->checkBox_6, ui->checkBox_7};
    for (int bit = 0; bit < boxes.size(); ++bit) {
        boxes[bit]->setFont(m_font);
        // clicked fires only on user action, not on setChecked, so filling the boxes after
        // connecting writes nothing.
        connect(boxes[bit], &QCheckBox::clicked, this,
                [this, bit](bool checked) { onSourceEnabledToggled(bit, checked); });
        // For example, with Sourbit 0b101, checkBox_1 and checkBox_3 start checked.
        boxes[bit]->setChecked((m_model->m_systemData.Sourbit >> bit & 1) != 0);
    }
}

custom_audio_source_dialog::~custom_audio_source_dialog()
{
    delete ui;
}

void custom_audio_source_dialog::onSourceEnabledToggled(int bit, bool checked)
{
    // Bit 3 gives mask 0x08; clearing it with ~mask keeps every other bit as it was.
    const uint8_t mask = uint8_t(1u << bit);
    m_model->editSystem(SystemData5Block, [mask, checked](System& system) {
        system.Sourbit = checked ? uint8_t(system.Sourbit | mask) : uint8_t(system.Sourbit & ~mask);
    });
}

/*
 * Picks the source used at power-on. The item order gives the stored Bootsource value. The current
 * value is shown before the change handler is connected, and each later choice is written as
 * SystemData5Block.
 */
#include "default_audio_source_dialog.h"

#include "DialogSizing.h"
#include "MessageModel.h"
#include "RecordRanges.h"
#include "StyleSheetCache.h"
#include "ui_default_audio_source_dialog.h"

default_audio_source_dialog::default_audio_source_dialog(QFont& font, MessageModel* model,
                                                         QWidget* parent)
    : QDialog(parent), ui(new Ui::default_audio_source_dialog), m_model(model), m_font(font)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("开机默认音源"));
    ui->comboBox->setFont(m_font);
    // The list position is the stored value: 0 is "高电平", 4 is "播放器" and 6 is "关闭".
    static const char* const items[] = {
        QT_TR_NOOP("高电平"), QT_TR_NOOP("低电平"), QT_TR_NOOP("光纤"), QT_TR_NOOP("同轴"),
        QT_TR_NOOP("播放器"), QT_TR_NOOP("OTG"),    QT_TR_NOOP("关闭")};
    for (const char* item : items)
        ui->comboBox->addIndexedItem(tr(item));
    // A source beyond the list shows the first item.
    ui->comboBox->setCurrentOriginalIndex(RecordRanges::shown(m_model->m_systemData).Bootsource);
    FixSizeToContents(this);
    // Connecting after the initial selection keeps opening the dialog from writing.
    connect(ui->comboBox, &CustomComboBox::currentIndexChanged, this,
            &default_audio_source_dialog::onComboBoxCurrentIndexChanged);
}

default_audio_source_dialog::~default_audio_source_dialog()
{
    StyleSheetCache::forgetParts(this);
    delete ui;
}

void default_audio_source_dialog::onComboBoxCurrentIndexChanged(int index)
{
    // An index of -1, meaning no selection, is not written.
    if (index < 0)
        return;
    m_model->editSystem(SystemData5Block,
                        [index](System& system) { system.Bootsource = uint8_t(index); });
}

/*
 * Edits system-record settings through one dialog. Controls are filled from the clamped record
 * before any signal is connected, so filling writes nothing. Each handler then changes one field
 * through editSystem with its block. The amplifier button always follows the record: a click
 * either toggles IsAPEn directly or, while a code is required, opens amp_dialog, whose sig_ClickOk
 * clears the requirement and toggles.
 */
#include "advanced_dialog.h"

#include "DialogSizing.h"
#include "MessageModel.h"
#include "RecordRanges.h"
#include "StyleSheetCache.h"
#include "TypedEntry.h"
#include "amp_dialog.h"
#include "ui_advanced_dialog.h"

#include <QDebug>
#include <QStyle>
#include <cstddef>

namespace {
// Nine level names follow "关闭" in comboBox_2, so Noise 0 means off and Noise 3 shows "等级3".
const char* const kNoiseLevels[] = {
    QT_TRANSLATE_NOOP("advanced_dialog", "等级1"), QT_TRANSLATE_NOOP("advanced_dialog", "等级2"),
    QT_TRANSLATE_NOOP("advanced_dialog", "等级3"), QT_TRANSLATE_NOOP("advanced_dialog", "等级4"),
    QT_TRANSLATE_NOOP("advanced_dialog", "等级5"), QT_TRANSLATE_NOOP("advanced_dialog", "等级6"),
    QT_TRANSLATE_NOOP("advanced_dialog", "等级7"), QT_TRANSLATE_NOOP("advanced_dialog", "等级8"),
    QT_TRANSLATE_NOOP("advanced_dialog", "等级9")};
// The hidden box's own range: the record carries the field whole.
constexpr int kMaxShutdownDelay = 30;
} // namespace

advanced_dialog::advanced_dialog(QFont& font1, QFont& font2, MessageModel* model, QWidget* parent)
    : QDialog(parent), ui(new Ui::advanced_dialog), m_model(model), m_font1(font1), m_font2(font2)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(tr("高级"));

    // Both buttons are textless, checkable and unfocusable, so their look comes from the
    // stylesheet alone.
    for (QPushButton* button : {ui->pushButton_3, ui->pushButton}) {
        button->setText(QString());
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    ui->pushButton->setProperty("type", "amp_state");

    // One code dialog, owned by this window, is reused for every protected click.
    m_ampDialog = new amp_dialog(this);
    m_ampDialog->setWindowTitle(tr("密码"));
    connect(m_ampDialog, &amp_dialog::sig_ClickOk, this, &advanced_dialog::slot_passwordTrue);

    ui->comboBox->setFont(m_font2);
    // The Autosource index maps item to value: 0 is "高电平" and 1 is "关闭".
    ui->comboBox->addItems({tr("高电平"), tr("关闭")});
    ui->comboBox_2->setFont(m_font2);
    ui->comboBox_2->addItem(tr("关闭"));
    for (const char* level : kNoiseLevels)
        ui->comboBox_2->addItem(tr(level));
    ui->comboBox->setCurrentIndex(0);

    // A typed number is written once, when its entry is done.
    const RecordRanges::Bounds attenuation =
        RecordRanges::shownBounds(SystemData, offsetof(System, attenuation));
    // The attenuation range comes from the record's field bounds, located by the field's offset in
    // System.
    ui->spinBox->setRange(attenuation.min, attenuation.max);
    ui->spinBox->setFont(m_font1);
    new TypedEntry(ui->spinBox);
    new TypedEntry(ui->spinBox_3);
    ui->spinBox_3->setRange(0, kMaxShutdownDelay);
    // At 0, the delay box shows "自动关闭" instead of a number.
    ui->spinBox_3->setValueText(0, tr("自动关闭"));
    ui->spinBox_3->setFont(m_font1);
    ui->label_4->hide();
    ui->spinBox_3->hide();
    FixSizeToContents(this);

    // Without a model, the controls keep their defaults and nothing is connected.
    if (m_model != nullptr)
        FillAndConnect();
}

advanced_dialog::~advanced_dialog()
{
    StyleSheetCache::forgetParts(this);
    delete ui;
}

// The controls show the record as the window does: a value beyond a control's range at its
// nearest bound.
void advanced_dialog::FillAndConnect()
{
    const System system = RecordRanges::shown(m_model->m_systemData);
    qDebug() << "辅助音源>>>" << m_model->m_systemData.Autosource;
    // Each control is set only when it differs, before the connections below exist, so opening the
    // dialog writes nothing to the device.
    if (ui->comboBox->currentIndex() != system.Autosource)
        ui->comboBox->setCurrentIndex(system.Autosource);
    if (ui->spinBox->value() != system.attenuation)
        ui->spinBox->setValue(system.attenuation);
    if (ui->spinBox_3->value() != system.Shutdowndelay)
        ui->spinBox_3->setValue(system.Shutdowndelay);
    if (ui->comboBox_2->currentIndex() != system.Noise)
        ui->comboBox_2->setCurrentIndex(system.Noise);
    if (ui->pushButton_3->isChecked() != (system.IsAutoBT != 0))
        ui->pushButton_3->setChecked(system.IsAutoBT != 0);

    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &advanced_dialog::slot_comboBoxCurrentIndexChanged);
    connect(ui->spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &advanced_dialog::onMainAttenuationChanged);
    connect(ui->comboBox_2, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &advanced_dialog::onNoiseGateChanged);
    connect(ui->pushButton_3, &QPushButton::toggled, this,
            &advanced_dialog::onAutoBluetoothToggled);
    connect(ui->spinBox_3, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &advanced_dialog::onShutdownDelayChanged);
    // The amplifier look is set from the record before its click handler is connected.
    updateAmpState();
    connect(ui->pushButton, &QPushButton::clicked, this, &advanced_dialog::onAmpButtonClicked);
}

// The handlers compare with the record as the window shows it.
void advanced_dialog::slot_comboBoxCurrentIndexChanged(int index)
{
    // An index of -1 means the combo has no selection, and it is not written.
    if (index < 0)
        return;
    qDebug() << "辅助音源开大<<<" << index;
    m_model->editSystem(SystemData5Block,
                        [index](System& system) { system.Autosource = uint8_t(index); });
}

void advanced_dialog::onMainAttenuationChanged(int value)
{
    m_model->editSystem(SystemData5Block,
                        [value](System& system) { system.attenuation = uint8_t(value); });
}

void advanced_dialog::onNoiseGateChanged(int index)
{
    if (index < 0)
        return;
    m_model->editSystem(SystemData4Block,
                        [index](System& system) { system.Noise = uint8_t(index); });
}

void advanced_dialog::onAutoBluetoothToggled(bool checked)
{
    // Checked is stored as 1 and unchecked as 0.
    m_model->editSystem(SystemData1Block,
                        [checked](System& system) { system.IsAutoBT = checked ? 1 : 0; });
}

void advanced_dialog::onShutdownDelayChanged(int value)
{
    m_model->editSystem(SystemData4Block,
                        [value](System& system) { system.Shutdowndelay = uint8_t(value); });
}

void advanced_dialog::onAmpButtonClicked()
{
    if (m_model->m_ampPasswordRequired != 0) {
        // The button's look follows the record, not the click, until the code is accepted.
        updateAmpState();
        m_ampDialog->exec();
        return;
    }
    toggleAmplifier();
    updateAmpState();
}

void advanced_dialog::slot_passwordTrue(QString)
{
    // The requirement is cleared on the model, so later clicks toggle without asking again.
    m_model->m_ampPasswordRequired = 0;
    toggleAmplifier();
    updateAmpState();
}

// Block 144 written with the switch flipped, also where the device held it beyond on and off.
void advanced_dialog::toggleAmplifier()
{
    // Any nonzero value counts as on, so 2 becomes 0 and 0 becomes 1.
    m_model->editSystem(
        SystemData1Block, [](System& system) { system.IsAPEn = system.IsAPEn == 0 ? 1 : 0; },
        RecordEdit::Always);
}

void advanced_dialog::updateAmpState()
{
    const bool on = m_model->m_systemData.IsAPEn != 0;
    ui->pushButton->setChecked(on);
    // The "type" property selects the stylesheet look, and unpolish and polish make it apply.
    ui->pushButton->setProperty("type", on ? "amp_state_press" : "amp_state");
    ui->pushButton->style()->unpolish(ui->pushButton);
    ui->pushButton->style()->polish(ui->pushButton);
    update();
}

/*
 * Lets the user save sound-effect groups to the device, recall or delete them, or export them to a
 * preset file. The single export writes the current records at once. The all export first reads
 * every group back from the device. While it does, m_storeToMap is off, and collectGroupOutputs
 * gathers each output reply into m_collected in arrival order. When the batch ends,
 * FlushPendingAllGroupsToFile writes the file only if every group has every channel. Otherwise
 * abandonCollection restores the flag and drops the path.
 */
#include "sound_effect_save_dialog.h"

#include "CustomToolButton.h"
#include "MessageModel.h"
#include "UserGroupNameDialog.h"
#include "UserProfile.h"
#include "ui_sound_effect_save_dialog.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <algorithm>

namespace {
// The mask has one bit per channel. For example, with 12 channels it would be 0x0FFF. It is
// uint16_t, so it holds at most 16 channels.
constexpr uint16_t AllChannels = (1u << RecordLayout::ChannelCount) - 1;
}

sound_effect_save_dialog::sound_effect_save_dialog(MessageModel* model,
                                                   CustomProgressDialog* progress, QWidget* parent)
    : QDialog(parent), ui(new Ui::sound_effect_save_dialog), m_model(model),
      m_progressDialog(progress), m_groups(this, model, progress)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("音效保存"));
    ui->pushButton_12->setText(tr("保存"));
    connect(ui->pushButton_12, &QPushButton::pressed, this,
            &sound_effect_save_dialog::saveToComputer);
    // Both boxes are auto-exclusive, so they behave like a pair of radio buttons, with single
    // selected at the start.
    ui->singleCheckBox->setChecked(true);
    ui->singleCheckBox->setAutoExclusive(true);
    ui->AllcheckBox->setAutoExclusive(true);
    // The connection stays active for the dialog's whole life. collectGroupOutputs ignores replies
    // unless an export is collecting.
    connect(m_model, &MessageModel::sig_ReceivedOutPutData, this,
            &sound_effect_save_dialog::collectGroupOutputs);
    m_nameDialog = new UserGroupNameDialog();
    m_groupButtons = m_groups.takeButtons(ui->groupBox);
    const int selected = m_model->m_systemData.SEffect;
    for (int k = 1; k <= m_groupButtons.size(); ++k) {
        CustomToolButton* button = m_groupButtons[k - 1];
        // An SEffect of 0 marks no button.
        m_groups.setMark(button, selected != 0 && k == selected);
        connect(button, &QAbstractButton::pressed, this,
                &sound_effect_save_dialog::saveGroupToDevice);
        connect(button, &CustomToolButton::sig_readClicked, this,
                &sound_effect_save_dialog::recallGroupFromDevice);
        // Here a press saves and the write item re-emits pressed, the reverse of the recall
        // dialog.
        connect(button, &CustomToolButton::sig_writeClicked, button, &QAbstractButton::pressed);
        connect(button, &CustomToolButton::sig_deleteClicked, this,
                &sound_effect_save_dialog::deleteGroupName);
    }
}

// Closed while collecting: the rest of the batch's replies stay diverted and are dropped.
sound_effect_save_dialog::~sound_effect_save_dialog()
{
    if (m_collecting)
        abandonCollection(true);
    delete m_nameDialog;
    delete ui;
}

void sound_effect_save_dialog::UpdateData()
{
    m_groups.updateNames();
}

void sound_effect_save_dialog::recallGroupFromDevice()
{
    m_groups.recallGroup(qobject_cast<QAbstractButton*>(sender()));
}

void sound_effect_save_dialog::saveGroupToDevice()
{
    m_groups.saveGroup(qobject_cast<QAbstractButton*>(sender()), m_nameDialog);
}

void sound_effect_save_dialog::deleteGroupName()
{
    m_groups.deleteGroup(qobject_cast<QAbstractButton*>(sender()));
}

void sound_effect_save_dialog::saveToComputer()
{
    const PresetKind kind = ui->singleCheckBox->isChecked() ? PresetKind::Single : PresetKind::All;
    // The all file reads the groups from the device: refused before a file is chosen.
    if (kind == PresetKind::All && !m_groups.mayChangeDevice())
        return;
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("选择文件"), UserProfile::desktopFolder(),
        kind == PresetKind::Single ? QStringLiteral("*.dspSingle") : QStringLiteral("*.dspAll"));
    if (chosen.isEmpty())
        return;
    // withSuffix makes sure the path ends in the suffix for its kind.
    const QString path = PresetFile::withSuffix(chosen, kind);
    if (kind == PresetKind::Single)
        saveSingleGroupFile(path);
    else
        startSaveAllGroups(path);
}

void sound_effect_save_dialog::saveSingleGroupFile(const QString& path)
{
    JsonStringWriteFile(PresetFile::singleFile(m_groups.records(), m_model->m_mcuVersion), path);
}

bool sound_effect_save_dialog::JsonStringWriteFile(const QByteArray& json, const QString& path)
{
    QString error;
    // On failure, the message shows the path in native form together with the reason that
    // PresetFile reported.
    if (!PresetFile::write(json, path, &error)) {
        qWarning() << "无法打开文件：" << error;
        SoundEffectGroups::warn(
            tr("提示"),
            tr("无法写入文件，未保存。\n%1\n（%2）").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    qDebug() << "JSON数据已成功写入文件：" << path;
    SoundEffectGroups::inform(tr("已保存到文件：\n%1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void sound_effect_save_dialog::startSaveAllGroups(const QString& path)
{
    if (!m_groups.mayChangeDevice())
        return;
    // A second export while one is collecting is ignored, so the first keeps its path and its
    // partial data.
    if (m_collecting) {
        qWarning() << "多组音效导出进行中, 忽略";
        return;
    }
    m_pendingPath = path;
    m_collecting = true;
    // Collection starts from the current records. The parts that are not groups are filled, and
    // each group slot is overwritten as its replies arrive.
    m_collected = m_groups.records();
    m_collectGroup = 0;
    std::fill(std::begin(m_groupChannels), std::end(m_groupChannels), uint16_t(0));
    // Every exit sets this back to true, through both the flush and abandonCollection.
    m_model->m_storeToMap = false;
    m_groups.runBatch(
        tr("导出"), true, m_groups.deviceMute(),
        [this] {
            // The groups are requested in order, 1 to GroupCount. collectGroupOutputs assumes the
            // replies come back in that same order.
            for (int g = 1; g <= RecordLayout::GroupCount; ++g)
                m_model->ReadUserGroupData(UserId(g), false);
        },
        [this](bool complete) { FlushPendingAllGroupsToFile(complete); });
}

void sound_effect_save_dialog::collectGroupOutputs(uint8_t channelId, const output* data)
{
    // Replies outside a collection, a null record, a channel beyond the range, or a reply after
    // the last group are all ignored.
    if (!m_collecting || !data || channelId >= RecordLayout::ChannelCount ||
        m_collectGroup >= RecordLayout::GroupCount)
        return;
    m_collected.groups[m_collectGroup][channelId] = *data;
    m_groupChannels[m_collectGroup] |= uint16_t(1u << channelId);
    // Only the last channel moves collection on to the next group. A repeated channel overwrites
    // its slot and sets the same bit again.
    if (channelId == RecordLayout::ChannelCount - 1)
        ++m_collectGroup;
}

void sound_effect_save_dialog::FlushPendingAllGroupsToFile(bool complete)
{
    if (!m_collecting)
        return;
    // Each group counts as whole only when its mask equals AllChannels. A single missing channel
    // in any group stops the write.
    const bool whole = std::all_of(std::begin(m_groupChannels), std::end(m_groupChannels),
                                   [](uint16_t seen) { return seen == AllChannels; });
    if (!complete || !whole) {
        // A finished batch with missing channels is reported here.
        abandonCollection(complete); // an unfinished batch has been reported already
        return;
    }
    m_collecting = false;
    m_model->m_storeToMap = true;
    // System data is taken from the model at the moment of writing, not from the copy made when
    // the export started.
    m_collected.system = m_model->m_systemData;
    if (JsonStringWriteFile(PresetFile::allFile(m_collected, m_model->m_mcuVersion), m_pendingPath))
        qDebug() << "all数据写入完成";
    m_pendingPath.clear();
}

// Called both from the flush and from the destructor. The flag is restored in either case, so the
// model stores replies again afterwards.
void sound_effect_save_dialog::abandonCollection(bool tell)
{
    m_collecting = false;
    m_pendingPath.clear();
    m_model->m_storeToMap = true;
    if (tell)
        SoundEffectGroups::warn(tr("提示"), tr("导出未完成，未写入文件。"));
}

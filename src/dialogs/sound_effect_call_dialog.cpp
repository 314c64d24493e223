/*
 * Lets the user recall, save or delete a stored sound-effect group, or import a preset file. All
 * of this is handed to a SoundEffectGroups helper that owns the group buttons and their marks. The
 * button whose number equals the system's current effect is marked. Pressing a button, or choosing
 * read from its menu, recalls that group. Importing goes through stageImport, which reads and
 * checks the file into a copy of the records. Only then are the records stored and a batch run
 * that writes them to the device.
 */
#include "sound_effect_call_dialog.h"

#include "CustomToolButton.h"
#include "MessageModel.h"
#include "PresetWords.h"
#include "UserGroupNameDialog.h"
#include "UserProfile.h"
#include "ui_sound_effect_call_dialog.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>

sound_effect_call_dialog::sound_effect_call_dialog(MessageModel* model,
                                                   CustomProgressDialog* progress, QWidget* parent)
    : QDialog(parent), ui(new Ui::sound_effect_call_dialog), m_model(model),
      m_progressDialog(progress), m_groups(this, model, progress)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The window is fixed at the size the form gives it.
    setFixedSize(size());
    setWindowTitle(QStringLiteral("音效调用"));
    ui->pushButton_12->setText(tr("导入"));
    connect(ui->pushButton_12, &QPushButton::pressed, this,
            &sound_effect_call_dialog::importFromComputer);
    m_nameDialog = new UserGroupNameDialog();
    m_groupButtons = m_groups.takeButtons(ui->groupBox);
    // Group numbers start at 1, so button k - 1 is group k. It is marked only when k equals
    // CEffect.
    for (int k = 1; k <= m_groupButtons.size(); ++k) {
        CustomToolButton* button = m_groupButtons[k - 1];
        m_groups.setMark(button, k == m_model->m_systemData.CEffect);
        connect(button, &QAbstractButton::pressed, this,
                &sound_effect_call_dialog::recallGroupFromDevice);
        // The read item in the menu re-emits pressed, so it recalls exactly like a plain press.
        connect(button, &CustomToolButton::sig_readClicked, button, &QAbstractButton::pressed);
        connect(button, &CustomToolButton::sig_writeClicked, this,
                &sound_effect_call_dialog::saveGroupToDevice);
        connect(button, &CustomToolButton::sig_deleteClicked, this,
                &sound_effect_call_dialog::deleteGroupName);
    }
}

sound_effect_call_dialog::~sound_effect_call_dialog()
{
    delete m_nameDialog;
    delete ui;
}

void sound_effect_call_dialog::UpdateData()
{
    for (int g = 1; g <= m_groupButtons.size(); ++g)
        qDebug() << "str:" << m_groups.groupName(g);
    m_groups.updateNames();
}

void sound_effect_call_dialog::recallGroupFromDevice()
{
    // sender() is the group button whose signal reached this slot; the helper works out the group
    // from it.
    m_groups.recallGroup(qobject_cast<QAbstractButton*>(sender()));
}

void sound_effect_call_dialog::saveGroupToDevice()
{
    m_groups.saveGroup(qobject_cast<QAbstractButton*>(sender()), m_nameDialog);
}

void sound_effect_call_dialog::deleteGroupName()
{
    m_groups.deleteGroup(qobject_cast<QAbstractButton*>(sender()));
}

void sound_effect_call_dialog::importFromComputer()
{
    // Checked before the file dialog opens, so no file is chosen when the device may not be
    // changed.
    if (!m_groups.mayChangeDevice())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, tr("选择文件"), UserProfile::desktopFolder(), tr("DSP 文件 (*.dspSingle *.dspAll)"));
    if (path.isEmpty())
        return;
    // A path of any other kind is dropped without a message.
    const PresetKind kind = PresetFile::kindOf(path);
    if (kind == PresetKind::Single)
        importDspSingleFromFile(path);
    else if (kind == PresetKind::All)
        importDspAllFromFile(path);
}

bool sound_effect_call_dialog::FileReadJsonString(const QString& path, QByteArray* text)
{
    QString error;
    if (PresetFile::read(path, text, &error)) {
        qDebug() << "从文件读取JSON数据已完成：" << path;
        return true;
    }
    qWarning() << "无法打开文件：" << path << error;
    // The size check picks which message to show. A file larger than SizeCap is reported as too
    // large, and anything else as unreadable or empty.
    if (QFileInfo(path).size() > PresetFile::SizeCap)
        SoundEffectGroups::warn(tr("Prompt"), tr("文件过大，未导入。"));
    else
        SoundEffectGroups::warn(tr("Prompt"), tr("Unable to read file or file is empty"));
    return false;
}

// A file with values out of range is taken, each brought to its nearest bound, only when
// the user says so. Nothing is changed yet.
bool sound_effect_call_dialog::stageImport(const QString& path, PresetKind kind,
                                           PresetRecords* records)
{
    QByteArray text;
    if (!FileReadJsonString(path, &text))
        return false;
    // An all import also needs to know whether the amplifier password is required, which is true
    // when that flag is non-zero. A single import does not.
    const auto import = [this, kind, &text, records](PresetFault* fault, RangePolicy policy) {
        return kind == PresetKind::Single
                   ? PresetFile::importSingle(text, records, fault, policy)
                   : PresetFile::importAll(text, records, m_model->m_ampPasswordRequired != 0,
                                           fault, policy);
    };
    PresetFault fault;
    // The first pass refuses values out of range. If the user agrees, a second pass brings each
    // one to its bound. That pass writes its fault into repaired, so fault still describes the
    // first pass.
    ImportStatus status = import(&fault, RangePolicy::Refuse);
    if (status == ImportStatus::OutOfRange) {
        qWarning() << "超出范围:" << fault.outOfRangeCount() << fault.firstOutOfRange().path;
        if (!SoundEffectGroups::confirm(PresetWords::rangeQuestion(fault)))
            return false;
        PresetFault repaired;
        status = import(&repaired, RangePolicy::BringToBounds);
    }
    // Each failed status is reported before returning false. Any other status moves on to the
    // device check.
    if (status == ImportStatus::NotAnObject) {
        SoundEffectGroups::warn(tr("Prompt"), tr("Parsing failed"));
        return false;
    }
    if (status == ImportStatus::Refused) {
        qWarning() << "文件有误:" << fault.text();
        SoundEffectGroups::warn(tr("Prompt"), PresetWords::refusal(fault));
        return false;
    }
    // The file dialog or the question may have been open when the link went.
    return m_groups.mayChangeDevice();
}

void sound_effect_call_dialog::importDspSingleFromFile(const QString& path)
{
    // The import works on a copy. The helper's records change only through storeRecords, and only
    // after staging succeeds.
    PresetRecords records = m_groups.records();
    if (!stageImport(path, PresetKind::Single, &records))
        return;
    m_groups.storeRecords(records, PresetKind::Single);
    // The completion reports only when the batch finished. An unfinished batch gets no message
    // here.
    m_groups.runBatch(
        tr("导入"), false, m_groups.deviceMute(), [this] { m_model->WriteAllOutputData(); },
        [](bool complete) {
            if (!complete)
                return;
            qDebug() << "导入单组完成";
            SoundEffectGroups::inform(tr("导入完成。"));
        });
}

void sound_effect_call_dialog::importDspAllFromFile(const QString& path)
{
    PresetRecords records = m_groups.records();
    if (!stageImport(path, PresetKind::All, &records))
        return;
    // The mute is read before storeRecords, so the batch uses the value from before this import's
    // records were stored.
    const uint8_t deviceMute = m_groups.deviceMute();
    m_groups.storeRecords(records, PresetKind::All);
    m_groups.runBatch(
        tr("导入"), false, deviceMute, [this, &records] { queueAllImport(records); },
        [this](bool complete) {
            // The names are refreshed even when the batch did not finish, because the stored
            // records may already carry the file's names.
            m_groups.updateNames();
            if (!complete)
                return;
            qDebug() << "导入整机数据完成";
            SoundEffectGroups::inform(tr("导入完成。"));
        });
}

// The inputs are written too, so that the device holds what the records hold.
void sound_effect_call_dialog::queueAllImport(const PresetRecords& records)
{
    m_model->WriteAllSystemData();
    m_model->WriteAllOutputData();
    for (auto it = records.inputs.begin(); it != records.inputs.end(); ++it) {
        // Only inputs present both in the file and in the model are sent. The bytes come from the
        // model's record, which storeRecords has already updated.
        const input* rec = m_model->m_inputs.value(it.key());
        if (!rec)
            continue;
        // The whole input record is sent as one block, starting at data id 0.
        m_model->WriteInputData(ChannelId(it.key()), DataID(0),
                                reinterpret_cast<const uint8_t*>(rec), sizeof(input));
        m_model->NotifyInputChanged(it.key());
    }
    // Groups run from 1 to GroupCount. Each group's name comes from system data slot g - 1, and
    // its outputs come from the matching array in the records.
    for (int g = 1; g <= RecordLayout::GroupCount; ++g) {
        m_model->WriteUserGroupName(UserId(g), m_model->m_systemData.UserGropName[g - 1]);
        const QVector<output> group(std::begin(records.groups[g - 1]),
                                    std::end(records.groups[g - 1]));
        m_model->WriteUserGroupOutputs(UserId(g), group);
    }
}

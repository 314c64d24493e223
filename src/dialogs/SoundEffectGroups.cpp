/*
 * Shares the six sound-effect group buttons among the dialogs that show them. takeButtons gives
 * each button an "id" property, and groupOf reads it back to find which group a click belongs to.
 * Names are read from the model's system record slots and decoded with the local 8-bit codec.
 * Save, recall and delete each check mayChangeDevice before and after any modal question, then
 * queue model writes through runBatch. runBatch brackets them with beginBatch/endBatch and waits
 * for the matching sig_BatchFinished before it warns and calls done. records and storeRecords copy
 * between the model and a PresetRecords.
 */
#include "SoundEffectGroups.h"

#include "CustomProgressDialog.h"
#include "CustomToolButton.h"
#include "DeviceAccess.h"
#include "MainMuteGuard.h"
#include "MessageModel.h"
#include "UserGroupNameDialog.h"

#include "UserProfile.h"

#include <QDebug>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTextCodec>
#include <memory>

// m_dialog is the context object of every batch-finished connection, so Qt drops a pending
// connection if the dialog is destroyed first.
SoundEffectGroups::SoundEffectGroups(QDialog* dialog, MessageModel* model,
                                     CustomProgressDialog* progress)
    : m_model(model), m_progressDialog(progress), m_dialog(dialog)
{
}

QList<CustomToolButton*> SoundEffectGroups::takeButtons(QWidget* box)
{
    m_groupButtons = box->findChildren<CustomToolButton*>();
    for (int k = 1; k <= m_groupButtons.size(); ++k) {
        // Numbering is 1-based: the third button found gets the text "音效3" and the id "3", which
        // groupOf turns back into 3.
        m_groupButtons[k - 1]->setText(tr("音效%1").arg(k));
        m_groupButtons[k - 1]->setProperty("id", QString::number(k));
    }
    return m_groupButtons;
}

// A slot that starts with 0x00 was never named; one that starts with 0xFF is erased flash.
bool SoundEffectGroups::isNamed(int group) const
{
    // Group numbers are 1-based, so group 1 reads slot UserGropName[0].
    return RecordLayout::groupNameLength(m_model->m_systemData.UserGropName[group - 1]) > 0;
}

QString SoundEffectGroups::groupName(int group) const
{
    if (!isNamed(group))
        return tr("音效%1").arg(group);
    const uint8_t* slot = m_model->m_systemData.UserGropName[group - 1];
    // Only the counted bytes are decoded, so the 0x00 or 0xFF that ends the name never reaches the
    // text.
    return QTextCodec::codecForLocale()->toUnicode(reinterpret_cast<const char*>(slot),
                                                   RecordLayout::groupNameLength(slot));
}

void SoundEffectGroups::updateNames()
{
    // Button i shows group i+1, matching the ids that takeButtons gave.
    for (int i = 0; i < m_groupButtons.size(); ++i)
        m_groupButtons[i]->setText(groupName(i + 1));
}

void SoundEffectGroups::clearMarks()
{
    for (CustomToolButton* button : m_groupButtons)
        setMark(button, false);
}

void SoundEffectGroups::setMark(QAbstractButton* button, bool marked)
{
    // An empty "type" removes the selected look that the stylesheet keys on; unpolish and polish
    // are needed because a property change alone does not restyle a widget.
    button->setProperty("type", marked ? QStringLiteral("selected") : QString());
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void SoundEffectGroups::markOnly(QAbstractButton* button)
{
    // Clearing first leaves at most one marked group button, and none when button is null.
    clearMarks();
    if (button)
        setMark(button, true);
}

int SoundEffectGroups::groupOf(QObject* sender)
{
    // A sender without an "id", or with one outside 1..GroupCount, yields 0, which every action
    // treats as nothing to do.
    const int group = sender ? sender->property("id").toInt() : 0;
    return group >= 1 && group <= RecordLayout::GroupCount ? group : 0;
}

// A modal run started by the button's press took the release: the button is let go.
void SoundEffectGroups::saveGroup(QAbstractButton* button, UserGroupNameDialog* nameDialog)
{
    const int g = groupOf(button);
    if (g == 0 || !mayChangeDevice())
        return;
    // ask proposes the current name and returns empty on cancel, which ends the save here.
    const QString name = nameDialog->ask(groupName(g));
    button->setDown(false);
    if (name.isEmpty() || !nameFits(name) || !mayChangeDevice())
        return;
    // Marks are cleared before writing, and done puts one back only if the batch completed.
    clearMarks();
    runBatch(
        tr("保存音效"), false, std::nullopt,
        [this, g, &name] {
            // The name and group data are queued first; then SEffect and CEffect both record g as
            // the current group, and system data 4 carries that to the device.
            m_model->SetUserGroupName(UserId(g), name);
            m_model->WriteUserGroupData(UserId(g), false);
            m_model->m_systemData.SEffect = uint8_t(g);
            m_model->m_systemData.CEffect = uint8_t(g);
            m_model->WriteSystemData4();
        },
        [this, button](bool complete) { markOnly(complete ? button : nullptr); });
    // The label is refreshed from the model right away, whether or not the batch later completes.
    button->setText(groupName(g));
}

bool SoundEffectGroups::nameFits(const QString& name)
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    // Characters the local codec cannot represent are refused before the length check.
    if (!codec->canEncode(name)) {
        warn(tr("提示"), tr("名称“%1”含有本机文字编码（%2）无法保存的字符，未保存。")
                             .arg(name, QString::fromLatin1(codec->name())));
        return false;
    }
    // The limit is in encoded bytes, not characters. For example, under an encoding with two bytes
    // per Han character, six Han characters take 12 bytes.
    const int bytes = codec->fromUnicode(name).size();
    if (bytes > RecordLayout::GroupNameSize) {
        warn(tr("提示"), tr("名称“%1”在本机文字编码中占%2字节，音效组名称最多%3字节，未保存。"
                            "请缩短名称。")
                             .arg(name)
                             .arg(bytes)
                             .arg(RecordLayout::GroupNameSize));
        return false;
    }
    return true;
}

// A group without a name has most likely never been stored: recalling it asks first.
void SoundEffectGroups::recallGroup(QAbstractButton* button)
{
    const int g = groupOf(button);
    if (g == 0 || !mayChangeDevice())
        return;
    if (!isNamed(g)) {
        const bool recall =
            confirm(tr("%1没有名称，可能从未保存过。\n调用它将替换全部12个输出通道的设置。\n"
                       "是否调用？")
                        .arg(groupName(g)));
        button->setDown(false);
        if (!recall || !mayChangeDevice())
            return;
    }
    clearMarks();
    runBatch(
        tr("读取音效"), false, deviceMute(),
        [this, g] {
            // The group's stored data is recalled, and then g is recorded as the current group, as
            // in a save.
            m_model->RecallUserGroupData(UserId(g), false);
            m_model->m_systemData.SEffect = uint8_t(g);
            m_model->m_systemData.CEffect = uint8_t(g);
            m_model->WriteSystemData4();
        },
        [this, button](bool complete) { markOnly(complete ? button : nullptr); });
}

void SoundEffectGroups::deleteGroup(QAbstractButton* button)
{
    const int g = groupOf(button);
    if (g == 0 || !mayChangeDevice())
        return;
    QMessageBox box(QMessageBox::Question, tr("提示"), tr("是否删除本组音效数据？"));
    QPushButton* yes = box.addButton(tr("确认"), QMessageBox::YesRole);
    // Escape counts as cancel, and so does any ending other than a click on the confirm button.
    box.setEscapeButton(box.addButton(tr("取消"), QMessageBox::NoRole));
    box.exec();
    if (box.clickedButton() != yes || !mayChangeDevice())
        return;
    // The label is reset to its default before the batch. Deleting only clears the group's name
    // slot, and no mark changes afterwards.
    button->setText(tr("音效%1").arg(g));
    runBatch(
        tr("删除音效"), false, std::nullopt,
        [this, g] { m_model->SetUserGroupName(UserId(g), QString()); }, [](bool) {});
}

void SoundEffectGroups::runBatch(const QString& what, bool divertReplies,
                                 std::optional<uint8_t> deviceMute,
                                 const std::function<void()>& queue,
                                 const std::function<void(bool)>& done)
{
    // The counter is zeroed so that, after endBatch, it counts only this batch's frames.
    m_model->m_enqueuedCount = 0;
    // The returned number identifies this batch in sig_BatchFinished.
    const int batch = m_model->beginBatch(divertReplies);
    if (deviceMute)
        MainMuteGuard::of(m_model)->queueMuted(batch, queue, *deviceMute);
    else
        queue();
    m_model->endBatch();
    // This is read now, because a later runBatch zeroes the shared counter before this batch
    // finishes.
    const bool wroteNothing = m_model->m_enqueuedCount == 0;
    // The shared pointer lets the lambda disconnect its own connection, which is assigned only
    // after connect returns.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        m_model, &MessageModel::sig_BatchFinished, m_dialog,
        [this, batch, what, wroteNothing, done, connection](int finished, bool complete,
                                                            int notAccepted) {
            // Finish signals for other batches pass through untouched.
            if (finished != batch)
                return;
            QObject::disconnect(*connection);
            if (!complete) {
                if (m_progressDialog)
                    emit m_progressDialog->sig_Stop();
                warn(tr("提示"),
                     notCompleted(what, {notAccepted, !m_model->linkOpen(), wroteNothing,
                                         MainMuteGuard::of(m_model)->restorePending()}));
            }
            done(complete);
        });
    // An empty batch shows no progress. Otherwise the total is the number of frames enqueued.
    if (m_progressDialog && m_model->m_enqueuedCount > 0) {
        m_progressDialog->m_total = m_model->m_enqueuedCount;
        emit m_progressDialog->sig_Start();
    }
}

QString SoundEffectGroups::notCompleted(const QString& what, const BatchEnd& end)
{
    // For example, with notAccepted 2 and the link lost, the text has three lines: the headline,
    // the two refused frames, and the lost link.
    QStringList lines{tr("%1未完成。").arg(what)};
    if (end.notAccepted > 0)
        lines << tr("设备未接受其中%1帧，提示框中列出了它们。").arg(end.notAccepted);
    if (end.linkLost)
        lines << tr("与设备的连接已断开。");
    if (end.wroteNothing)
        lines << tr("设备中的设置未被更改。");
    if (end.restorePending)
        lines << tr("输出可能仍处于静音。设备恢复连接后，将重新写入原来的静音状态。");
    return lines.join(QLatin1Char('\n'));
}

uint8_t SoundEffectGroups::deviceMute() const
{
    return m_model->m_systemData.MainvolMuteFlg;
}

PresetRecords SoundEffectGroups::records() const
{
    PresetRecords r;
    r.system = m_model->m_systemData;
    for (int ch = 0; ch < RecordLayout::ChannelCount; ++ch) {
        // A channel the model lacks keeps a default-constructed record in r.outputs.
        if (const output* rec = m_model->m_outputs.value(uint8_t(ch)))
            r.outputs[ch] = *rec;
    }
    for (auto it = m_model->m_inputs.begin(); it != m_model->m_inputs.end(); ++it) {
        // Only inputs that the model actually holds are copied.
        if (it.value())
            r.inputs.insert(it.key(), *it.value());
    }
    return r;
}

void SoundEffectGroups::storeRecords(const PresetRecords& records, PresetKind kind)
{
    for (int ch = 0; ch < RecordLayout::ChannelCount; ++ch) {
        // operator[] adds a missing channel, so all ChannelCount outputs end up with a record.
        output*& rec = m_model->m_outputs[uint8_t(ch)];
        if (!rec)
            rec = new output();
        *rec = records.outputs[ch];
    }
    // Kinds other than All stop after the outputs.
    if (kind != PresetKind::All)
        return;
    m_model->m_systemData = records.system;
    for (auto it = records.inputs.begin(); it != records.inputs.end(); ++it) {
        // Unlike outputs, inputs the model does not already hold are skipped.
        if (input* rec = m_model->m_inputs.value(it.key()))
            *rec = it.value();
    }
}

namespace {
void showBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok);
    // The box deletes itself when closed, and show returns at once.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}
} // namespace

void SoundEffectGroups::warn(const QString& title, const QString& text)
{
    qWarning() << title << text;
    showBox(QMessageBox::Warning, title, text);
}

void SoundEffectGroups::inform(const QString& text)
{
    qDebug() << text;
    showBox(QMessageBox::Information, tr("提示"), text);
}

bool SoundEffectGroups::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, tr("提示"), text);
    QPushButton* yes = box.addButton(tr("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("否"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    // Closing with Escape counts as "否", so the method returns false.
    box.exec();
    return box.clickedButton() == yes;
}

// Asked before an action asks anything, and again before it changes anything: the link may
// have gone, or the window locked, while a question was open.
bool SoundEffectGroups::mayChangeDevice() const
{
    const QString refusal = DeviceAccess::of(m_model)->refusalText();
    // An empty refusal text means the device may be changed.
    if (refusal.isEmpty())
        return true;
    warn(tr("提示"), refusal);
    return false;
}

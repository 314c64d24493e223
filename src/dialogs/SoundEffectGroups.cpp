#include "SoundEffectGroups.h"

#include "CustomProgressDialog.h"
#include "CustomToolButton.h"
#include "MessageModel.h"
#include "UserGroupNameDialog.h"

#include "UserProfile.h"

#include <QDebug>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTextCodec>
#include <algorithm>
#include <memory>

SoundEffectGroups::SoundEffectGroups(QDialog* dialog, MessageModel* model,
                                     CustomProgressDialog* progress)
    : m_model(model), m_progressDialog(progress), m_dialog(dialog)
{
}

QList<CustomToolButton*> SoundEffectGroups::takeButtons(QWidget* box)
{
    m_groupButtons = box->findChildren<CustomToolButton*>();
    for (int k = 1; k <= m_groupButtons.size(); ++k) {
        m_groupButtons[k - 1]->setText(tr("音效%1").arg(k));
        m_groupButtons[k - 1]->setProperty("id", QString::number(k));
    }
    return m_groupButtons;
}

QString SoundEffectGroups::groupName(int group) const
{
    const uint8_t* slot = m_model->m_systemData.UserGropName[group - 1];
    const bool named =
        std::any_of(slot, slot + RecordLayout::GroupNameSize, [](uint8_t b) { return b != 0; });
    if (!named)
        return tr("音效%1").arg(group);
    return QTextCodec::codecForLocale()
        ->toUnicode(reinterpret_cast<const char*>(slot), RecordLayout::GroupNameSize)
        .remove(QChar(0));
}

void SoundEffectGroups::updateNames()
{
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
    button->setProperty("type", marked ? QStringLiteral("selected") : QString());
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void SoundEffectGroups::markOnly(QAbstractButton* button)
{
    clearMarks();
    if (button)
        setMark(button, true);
}

int SoundEffectGroups::groupOf(QObject* sender)
{
    const int group = sender ? sender->property("id").toInt() : 0;
    return group >= 1 && group <= RecordLayout::GroupCount ? group : 0;
}

void SoundEffectGroups::saveGroup(QAbstractButton* button, UserGroupNameDialog* nameDialog)
{
    const int g = groupOf(button);
    if (g == 0)
        return;
    if (!m_model->m_running) {
        warn(tr("提示"), notConnected());
        return;
    }
    const QString name = nameDialog->ask(groupName(g));
    if (name.isEmpty())
        return;
    clearMarks();
    runBatch(
        tr("保存音效"), false,
        [this, g, &name] {
            m_model->SetUserGroupName(UserId(g), name);
            m_model->WriteUserGroupData(UserId(g), false);
            m_model->m_systemData.SEffect = uint8_t(g);
            m_model->m_systemData.CEffect = uint8_t(g);
            m_model->WriteSystemData4();
        },
        [this, button](bool complete) { markOnly(complete ? button : nullptr); });
    button->setText(name);
}

void SoundEffectGroups::recallGroup(QAbstractButton* button)
{
    const int g = groupOf(button);
    if (g == 0 || !m_model->m_running)
        return;
    clearMarks();
    runBatch(
        tr("读取音效"), false,
        [this, g] {
            queueMuted([this, g] {
                m_model->RecallUserGroupData(UserId(g), false);
                m_model->m_systemData.SEffect = uint8_t(g);
                m_model->m_systemData.CEffect = uint8_t(g);
                m_model->WriteSystemData4();
            });
        },
        [this, button](bool complete) { markOnly(complete ? button : nullptr); });
}

void SoundEffectGroups::deleteGroup(QAbstractButton* button)
{
    const int g = groupOf(button);
    if (g == 0)
        return;
    if (!m_model->m_running) {
        warn(tr("提示"), notConnected());
        return;
    }
    QMessageBox box(QMessageBox::Question, tr("提示"), tr("是否删除本组音效数据？"));
    QPushButton* yes = box.addButton(tr("确认"), QMessageBox::YesRole);
    box.setEscapeButton(box.addButton(tr("取消"), QMessageBox::NoRole));
    box.exec();
    if (box.clickedButton() != yes)
        return;
    button->setText(tr("音效%1").arg(g));
    runBatch(
        tr("删除音效"), false, [this, g] { m_model->SetUserGroupName(UserId(g), QString()); },
        [](bool) {});
}

void SoundEffectGroups::queueMuted(const std::function<void()>& queue)
{
    const uint8_t mute = m_model->m_systemData.MainvolMuteFlg;
    m_model->m_systemData.MainvolMuteFlg = 0;
    m_model->WriteSystemData1();
    queue();
    m_model->m_systemData.MainvolMuteFlg = mute;
    m_model->WriteSystemData1();
}

void SoundEffectGroups::runBatch(const QString& what, bool divertReplies,
                                 const std::function<void()>& queue,
                                 const std::function<void(bool)>& done)
{
    m_model->m_enqueuedCount = 0;
    const int batch = m_model->beginBatch(divertReplies);
    queue();
    m_model->endBatch();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        m_model, &MessageModel::sig_BatchFinished, m_dialog,
        [this, batch, what, done, connection](int finished, bool complete) {
            if (finished != batch)
                return;
            QObject::disconnect(*connection);
            if (!complete) {
                if (m_progressDialog)
                    emit m_progressDialog->sig_Stop();
                warn(tr("提示"), tr("%1未完成：设备断开、超时或有帧未应答。").arg(what));
            }
            done(complete);
        });
    if (m_progressDialog && m_model->m_enqueuedCount > 0) {
        m_progressDialog->m_total = m_model->m_enqueuedCount;
        emit m_progressDialog->sig_Start();
    }
}

PresetRecords SoundEffectGroups::records() const
{
    PresetRecords r;
    r.system = m_model->m_systemData;
    for (int ch = 0; ch < RecordLayout::ChannelCount; ++ch) {
        if (const output* rec = m_model->m_outputs.value(uint8_t(ch)))
            r.outputs[ch] = *rec;
    }
    for (auto it = m_model->m_inputs.begin(); it != m_model->m_inputs.end(); ++it) {
        if (it.value())
            r.inputs.insert(it.key(), *it.value());
    }
    return r;
}

void SoundEffectGroups::storeRecords(const PresetRecords& records, PresetKind kind)
{
    for (int ch = 0; ch < RecordLayout::ChannelCount; ++ch) {
        output*& rec = m_model->m_outputs[uint8_t(ch)];
        if (!rec)
            rec = new output();
        *rec = records.outputs[ch];
    }
    if (kind != PresetKind::All)
        return;
    m_model->m_systemData = records.system;
    for (auto it = records.inputs.begin(); it != records.inputs.end(); ++it) {
        if (input* rec = m_model->m_inputs.value(it.key()))
            *rec = it.value();
    }
}

// Shown without blocking, so that the batch goes on while it is read.
void SoundEffectGroups::warn(const QString& title, const QString& text)
{
    qWarning() << title << text;
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

QString SoundEffectGroups::notConnected()
{
    return tr("设备未连接，未执行。");
}

#include "MainMuteGuard.h"

#include "MessageModel.h"

#include <QDebug>

MainMuteGuard* MainMuteGuard::of(MessageModel* model)
{
    auto* guard = model->findChild<MainMuteGuard*>(QString(), Qt::FindDirectChildrenOnly);
    return guard ? guard : new MainMuteGuard(model);
}

MainMuteGuard::MainMuteGuard(MessageModel* model) : QObject(model), m_model(model)
{
    connect(m_model, &MessageModel::sig_BatchFinished, this, &MainMuteGuard::onBatchFinished);
}

void MainMuteGuard::queueMuted(int batch, const std::function<void()>& queue)
{
    System& system = m_model->m_systemData;
    const uint8_t sounding = system.MainvolMuteFlg;
    system.MainvolMuteFlg = 0;
    m_model->WriteSystemData1();
    queue();
    system.MainvolMuteFlg = sounding;
    m_model->WriteSystemData1();
    if (batch != 0)
        m_batches.insert(batch, false);
}

// A batch of its own: a status reply read before it still tells the mute, and must not put
// the main controls back; if it is cut short too, the next connection writes it again.
void MainMuteGuard::writePendingRestore()
{
    if (!m_restorePending)
        return;
    const int queued = m_model->m_enqueuedCount;
    const int batch = m_model->beginBatch();
    m_model->WriteSystemData1();
    m_model->endBatch();
    if (m_model->m_enqueuedCount == queued)
        return;
    m_restorePending = false;
    m_batches.insert(batch, true);
    qDebug() << "静音状态重新写入:" << m_model->m_systemData.MainvolMuteFlg;
}

// The record holds the state put back; the window shows it again, as the status replies
// held back during the batch did not. A cut-short batch has its restore written at once
// while the link is up; a cut-short restore waits for the next connection.
void MainMuteGuard::onBatchFinished(int batch, bool complete)
{
    const auto it = m_batches.find(batch);
    if (it == m_batches.end())
        return;
    const bool restore = it.value();
    m_batches.erase(it);
    if (!complete) {
        m_restorePending = true;
        if (!restore)
            writePendingRestore();
    }
    emit m_model->sig_SystemData1ValueChange(&m_model->m_systemData);
}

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
    queueMuted(batch, queue, m_model->m_systemData.MainvolMuteFlg);
}

void MainMuteGuard::queueMuted(int batch, const std::function<void()>& queue, uint8_t deviceState)
{
    System& system = m_model->m_systemData;
    const uint8_t sounding = system.MainvolMuteFlg;
    system.MainvolMuteFlg = 0;
    const int queued = m_model->m_enqueuedCount;
    m_model->WriteSystemData1();
    const bool muteQueued = m_model->m_enqueuedCount != queued;
    queue();
    system.MainvolMuteFlg = sounding;
    m_model->WriteSystemData1();
    if (batch != 0)
        m_batches.insert(batch, {Step::Muted, muteQueued, deviceState});
}

void MainMuteGuard::writePendingRestore()
{
    if (m_restorePending && queueStep(Step::ReadBack))
        m_restorePending = false;
}

// A status reply read before the step still tells the mute, and must not put the main
// controls back; a step cut short waits for the next connection.
bool MainMuteGuard::queueStep(Step step)
{
    const int queued = m_model->m_enqueuedCount;
    const int batch = m_model->beginBatch();
    if (step == Step::ReadBack)
        m_model->ReadSystemData(SystemData1Block, nullptr, 0);
    else
        m_model->WriteSystemData1();
    m_model->endBatch();
    if (m_model->m_enqueuedCount == queued)
        return false;
    m_batches.insert(batch, {step, false, m_restoreState});
    return true;
}

// The record holds the state put back; the window shows it again, as the status replies
// held back during the batch did not.
void MainMuteGuard::onBatchFinished(int batch, bool complete)
{
    const auto it = m_batches.find(batch);
    if (it == m_batches.end())
        return;
    const Running running = it.value();
    m_batches.erase(it);
    System& system = m_model->m_systemData;
    if (!complete) {
        cutShort(running);
    } else if (running.step == Step::ReadBack) {
        // Block 144 holds the device's values now; only the mute changes.
        system.MainvolMuteFlg = running.deviceState;
        if (!queueStep(Step::Restore))
            m_restorePending = true;
    } else if (running.step == Step::Restore) {
        // A read-out reply read before the restore told the device still muted.
        system.MainvolMuteFlg = running.deviceState;
        qDebug() << "静音状态重新写入:" << running.deviceState;
    }
    const MessageModel::Showing showing(m_model);
    emit m_model->sig_SystemData1ValueChange(&system);
}

// A batch whose mute never reached the queue wrote nothing: the device was never muted.
void MainMuteGuard::cutShort(const Running& running)
{
    if (running.step != Step::Muted) {
        m_restorePending = true;
        return;
    }
    if (!running.muteQueued)
        return;
    m_restoreState = running.deviceState;
    m_restorePending = true;
    if (m_model->linkOpen())
        writePendingRestore();
}

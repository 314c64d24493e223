#pragma once

#include <QMap>
#include <QObject>
#include <functional>

class MessageModel;

// The main mute around the batches that recall, import or export a tuning: the main output
// is muted while their frames go out and given back its state after them. While such a batch
// runs, the main controls must not take status replies, which tell the device's state from
// before the batch. When one is cut short, the state is written again at once, or before the
// read-out of the next connection while the link is gone.
class MainMuteGuard : public QObject
{
    Q_OBJECT

public:
    // The model's one guard, made on first use as its child.
    static MainMuteGuard* of(MessageModel* model);

    // Queues the mute, the frames queue makes and the remembered state put back; batch is
    // the open batch that holds them, 0 for frames queued outside a batch.
    void queueMuted(int batch, const std::function<void()>& queue);
    bool batchRunning() const { return !m_batches.isEmpty(); }
    bool restorePending() const { return m_restorePending; }
    // Writes the main controls of the record when a batch was cut short, as a batch of its
    // own; while the link is closed the write waits for the next call.
    void writePendingRestore();

private:
    explicit MainMuteGuard(MessageModel* model);
    void onBatchFinished(int batch, bool complete);

    MessageModel* m_model;
    // Running batches: true for a restore, false for one queued through queueMuted.
    QMap<int, bool> m_batches;
    bool m_restorePending = false;
};

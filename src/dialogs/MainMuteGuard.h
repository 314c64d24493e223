#pragma once

#include <QMap>
#include <QObject>
#include <cstdint>
#include <functional>

class MessageModel;

// The main mute around the batches that recall, import or export a tuning: the main output
// is muted while their frames go out and given back its state after them. While such a batch
// runs, the main controls must not take status replies, which tell the device's state from
// before the batch. When one is cut short after its mute was queued, the device's mute state
// from before the batch is written again: at once while the link is up, else on the next
// connection. Only the mute is restored: block 144 is read back from the device first and
// written with its own values besides the mute.
class MainMuteGuard : public QObject
{
    Q_OBJECT

public:
    // The model's one guard, made on first use as its child.
    static MainMuteGuard* of(MessageModel* model);

    // Queues the mute, the frames queue makes and the remembered state put back; batch is
    // the open batch that holds them, 0 for frames queued outside a batch. deviceState is the
    // device's mute state before the batch, which a cut-short batch restores; by default the
    // record's, which an all import has already replaced by the file's.
    void queueMuted(int batch, const std::function<void()>& queue);
    void queueMuted(int batch, const std::function<void()>& queue, uint8_t deviceState);
    bool batchRunning() const { return !m_batches.isEmpty(); }
    bool restorePending() const { return m_restorePending; }
    // Starts the restore of a cut-short batch, as batches of its own; while the link is
    // closed it waits for the next call.
    void writePendingRestore();

private:
    enum class Step
    {
        Muted,    // a batch queued through queueMuted
        ReadBack, // the restore's read of block 144
        Restore,  // the restore's write of block 144
    };
    struct Running
    {
        Step step;
        bool muteQueued; // Muted: the mute reached the queue, so the device may be muted
        uint8_t deviceState;
    };

    explicit MainMuteGuard(MessageModel* model);
    void onBatchFinished(int batch, bool complete);
    void cutShort(const Running& running);
    // One request of block 144 as a batch of its own; false when nothing was queued.
    bool queueStep(Step step);

    MessageModel* m_model;
    QMap<int, Running> m_batches;
    bool m_restorePending = false;
    uint8_t m_restoreState = 1; // the mute state a pending restore writes
};

#pragma once

#include <QProgressDialog>

#include <atomic>

class QProgressBar;

// Shows how far a batch of queued device requests has got. The owner sets m_total to the
// number of frames it queued and emits sig_Start; the model's count of frames still queued,
// reported after every turn of the sending thread, moves the bar, and the dialog hides
// itself once nothing is queued any more.
class CustomProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    CustomProgressDialog(const QString& label, int minimum, int maximum, QWidget* parent = nullptr);

    int remaining() const { return m_remaining; }
    // Any thread: a count of frames still queued is posted to slot_taskProgress only while a
    // batch runs; the status polls between batches report one too, and would wake the GUI
    // thread for nothing.
    void offerProgress(int val);

    int m_total = 0;

signals:
    void sig_Start();
    void sig_Stop();

public slots:
    void slot_Start();
    void slot_Stop();
    void slot_taskProgress(int val);

private:
    void finish();

    QProgressBar* m_bar = nullptr;
    int m_remaining = 0;
    // Counts batches, so that a late confirmation of an old batch changes nothing.
    int m_batch = 0;
    // Reports posted before the batch started tell of earlier frames (often "nothing queued")
    // and are ignored; the queued confirmation arrives after them.
    bool m_startConfirmed = false;
    // From the start of a batch until it finishes; read by the thread that offers counts.
    std::atomic<bool> m_counting{false};
};

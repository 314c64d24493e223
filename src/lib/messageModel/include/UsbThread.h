#ifndef USBTHREAD_H
#define USBTHREAD_H

#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

struct hid_device_;

// Owns the HID connection: opens the device, reads its 64-byte reports in a thread of
// its own, writes output reports for the sending thread and reopens a lost device.
class UsbThread : public QThread
{
    Q_OBJECT
public:
    explicit UsbThread(QObject* parent = nullptr);
    ~UsbThread() override;

    // Opens the device and starts reading. When it cannot be opened the thread starts only
    // with waitForDevice, and then tries to open it every 500 ms, as after a loss.
    void startWork(bool waitForDevice = false);
    void stopWork();
    bool OpenUsb();
    // Writes one 65-byte report carrying length (1..64) bytes.
    bool SendData(uchar* data, uint length);
    int linkState() const;
    void setLinkState(int state);
    // Numbers each opening of the device; events and data of an earlier opening carry
    // an older number.
    int linkId() const { return m_linkId; }
    // Writes the device refused (hid_write failed), since construction.
    int writeFailures() const { return m_writeFailures; }
    // The sending thread writes nothing before `until`: time_point::max() while a written
    // frame waits for its answer, the end of the pause after an answer, or a time past once a
    // write may come at any moment. Only while writes are held off does a read wait on the
    // handle for a report; otherwise the handle stays free for the write.
    using Clock = std::chrono::steady_clock;
    void setNoWriteBefore(Clock::time_point until);

    // The hex text of a report for the send log, the panel lock number masked.
    static QString reportLogText(const uchar* report, int length);

    uint16_t m_vendorId = 0;
    uint16_t m_productId = 0;

signals:
    void sig_DataReceived(QByteArray data);
    void sig_UsbConnect(QString dev_str);
    void sig_UsbDisconnect();
    void sig_UsbSendError();

protected:
    void run() override;

private:
    bool runFlag() const;
    void closeHandle();
    void reopen();
    void readTurn();
    bool checkDue(qint64 now) const;
    int readWaitMs(qint64 now) const;
    int waitForQuietMs();
    void pause(int ms);
    QString deviceString(int (*query)(hid_device_*, wchar_t*, size_t), int maxChars);

    bool m_running = false;
    mutable std::mutex m_stateMutex; // running flag, link state, opening
    // Every call on the device handle: the HID library's calls on one handle must not run at
    // the same time (its hidraw back end keeps the handle's error text unguarded).
    std::mutex m_ioMutex;
    std::condition_variable m_wake;    // interrupts the pause of a closed link and the idle wait
    bool m_wakeFlag = false;           // guarded by m_stateMutex
    Clock::time_point m_noWriteBefore; // guarded by m_stateMutex
    uchar m_rxBuffer[64] = {};
    qint64 m_lastCheckMs = 0;
    hid_device_* m_handle = nullptr;
    int m_linkState = 1;
    std::atomic<int> m_linkId{0};
    std::atomic<int> m_writeFailures{0};
    // A failed write closed the link and no loss was signalled yet.
    std::atomic<bool> m_closedByWrite{false};
};

#endif // USBTHREAD_H

#ifndef USBTHREAD_H
#define USBTHREAD_H

#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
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

    void startWork();
    void stopWork();
    bool OpenUsb();
    // Writes one 65-byte report carrying length (1..64) bytes.
    bool SendData(uchar* data, uint length);
    int linkState() const;
    void setLinkState(int state);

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
    void readTurn(qint64 now);
    bool checkDue(qint64 now) const;
    bool answerDue() const;
    void pause(int ms);
    void wakeReader();
    QString deviceString(int (*query)(hid_device_*, wchar_t*, size_t), int maxChars);

    bool m_running = false;
    mutable std::mutex m_stateMutex; // running flag, link state, opening
    std::mutex m_ioMutex;            // every use of the device handle
    std::condition_variable m_wake;  // interrupts the pause of an empty turn
    bool m_wakeFlag = false;         // guarded by m_stateMutex
    uchar m_rxBuffer[64] = {};
    qint64 m_lastCheckMs = 0;
    qint64 m_lastReportMs = 0;            // reading thread only, steady clock
    std::atomic<qint64> m_lastWriteMs{0}; // steady clock
    hid_device_* m_handle = nullptr;
    int m_linkState = 1;
};

#endif // USBTHREAD_H

#include "UsbThread.h"

#include "FrameTypes.h"
#include "LinkLog.h"

#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <hidapi.h>

namespace {
constexpr int ReportBytes = 64;
constexpr int CheckIntervalMs = 500;
// The longest wait of one read for a report; it bounds how long stopping takes.
constexpr int MaxReadWaitMs = 100;
// While writes may come at any moment, what came meanwhile is taken this often.
constexpr int IdleReadMs = 50;
constexpr int NoHandlePauseMs = 10;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The lock number (system block 151, payload bytes 4..7) and the check byte that would
// give away part of it are shown as "**".
bool carriesLockNumber(const uchar* frame, int length)
{
    return length >= Frame::HeaderSize + 8 && std::memcmp(frame, Frame::Header, 4) == 0 &&
           frame[Frame::DataTypeOffset] == SystemData &&
           frame[Frame::ChannelOffset] == SystemData5Block;
}
} // namespace

UsbThread::UsbThread(QObject* parent) : QThread(parent), m_lastCheckMs(nowMs()) {}

UsbThread::~UsbThread()
{
    stopWork();
    closeHandle();
    qDebug() << "~UsbThread()";
}

QString UsbThread::reportLogText(const uchar* report, int length)
{
    const uchar* frame = report + 1;
    const bool masked = carriesLockNumber(frame, length - 1);
    const int checkAt = masked ? Frame::HeaderSize + (frame[Frame::LengthOffset] |
                                                      (frame[Frame::LengthOffset + 1] << 8))
                               : -1;
    QString text;
    text.reserve(length * 3);
    for (int i = 0; i < length; ++i) {
        const int at = i - 1; // index in the frame
        if (masked &&
            ((at >= Frame::HeaderSize + 4 && at < Frame::HeaderSize + 8) || at == checkAt))
            text += QStringLiteral("** ");
        else
            text += QStringLiteral("%1 ").arg(report[i], 2, 16, QLatin1Char('0'));
    }
    return text;
}

// A running thread reopens the device itself; opening it here as well would race with it.
void UsbThread::startWork(bool waitForDevice)
{
    if (runFlag() && isRunning())
        return;
    if (linkState() != 0 && !OpenUsb() && !waitForDevice)
        return;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_running = true;
        m_wakeFlag = false;
    }
    start(QThread::InheritPriority);
}

void UsbThread::stopWork()
{
    qDebug() << "UsbThread::stopWork()";
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (!m_running)
            return;
        m_running = false;
        m_wakeFlag = true;
    }
    m_wake.notify_all();
    quit();
    wait();
    emit sig_UsbDisconnect();
    setLinkState(1);
    closeHandle();
    hid_exit();
    qDebug() << "UsbThread 线程停止2";
}

bool UsbThread::OpenUsb()
{
    setLinkState(1);
    closeHandle();
    hid_device* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        handle = hid_open(m_vendorId, m_productId, nullptr);
        if (!handle)
            hid_exit();
    }
    if (!handle) {
        qDebug() << "USB设备打开失败";
        return false;
    }
    hid_set_nonblocking(handle, 1);
    {
        std::lock_guard<std::mutex> lock(m_ioMutex);
        m_handle = handle;
    }
    ++m_linkId;
    m_closedByWrite = false;
    setLinkState(0);
    qDebug() << "USB设备打开成功";
    const QString product = deviceString(hid_get_product_string, 64);
    qDebug() << product;
    emit sig_UsbConnect(product);
    qDebug() << deviceString(hid_get_serial_number_string, 64);
    return true;
}

QString UsbThread::deviceString(int (*query)(hid_device_*, wchar_t*, size_t), int maxChars)
{
    wchar_t buffer[65] = {};
    std::lock_guard<std::mutex> lock(m_ioMutex);
    if (!m_handle || query(m_handle, buffer, size_t(std::min(maxChars, 64))) != 0)
        return QString();
    buffer[64] = 0;
    return QString::fromWCharArray(buffer);
}

bool UsbThread::SendData(uchar* data, uint length)
{
    if (linkState() != 0 || !data || length == 0 || length > ReportBytes)
        return false;
    uchar report[ReportBytes + 1] = {};
    std::memcpy(report + 1, data, length);
    int written = 0;
    {
        std::lock_guard<std::mutex> lock(m_ioMutex);
        if (!m_handle)
            return false;
        written = hid_write(m_handle, report, sizeof report);
    }
    // The text is built only when its lines are shown: this runs for every report.
    if (lcLinkFrames().isDebugEnabled())
        qCDebug(lcLinkFrames).noquote() << reportLogText(report, sizeof report);
    if (written == -1) {
        ++m_writeFailures;
        m_closedByWrite = true;
        setLinkState(1);
        emit sig_UsbSendError();
        qDebug() << " emit sig_UsbSendError();";
        return false;
    }
    return true;
}

// Called from the sending thread. The reader is woken under the lock, so that the one who
// deletes this thread, after locking it, is ordered after the wake-up.
void UsbThread::setNoWriteBefore(Clock::time_point until)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_noWriteBefore = until;
    m_wake.notify_all();
}

int UsbThread::linkState() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_linkState;
}

void UsbThread::setLinkState(int state)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_linkState = state;
}

void UsbThread::run()
{
    qDebug() << "UsbWorkerThread started.";
    qDebug() << "UsbThread::run in Thread:" << QThread::currentThreadId();
    while (runFlag()) {
        if (linkState() == 0) {
            readTurn();
            continue;
        }
        const qint64 now = nowMs();
        if (!checkDue(now)) {
            pause(int(CheckIntervalMs - (now - m_lastCheckMs)));
            continue;
        }
        m_lastCheckMs = now;
        reopen();
    }
    qDebug() << "UsbWorkerThread stopped.";
}

// A link closed by a failed write is lost for good when the device does not open again:
// that is signalled like a loss found by reading, so the owner does not go on showing it.
void UsbThread::reopen()
{
    if (!OpenUsb() && m_closedByWrite.exchange(false)) {
        qWarning() << "USB设备已拔出";
        emit sig_UsbDisconnect();
    }
}

// One read. While the sending thread holds its writes off (a frame waits for its answer, or
// the pause after an answer runs) it waits for a report, at most as long as that lasts and
// until the next probe is due (at most MaxReadWaitMs). Otherwise it only takes what came, so
// a write never waits for a read. A read error counts as loss of the device at once: with
// hidraw a removed device shows up as a failing read, while its string queries may still be
// answered from data cached at opening. The serial number probe on quiet turns covers back
// ends that report a gone device only when it is asked.
void UsbThread::readTurn()
{
    QByteArray report;
    int count = 0;
    bool lost = false;
    bool noHandle = false;
    const int quietMs = waitForQuietMs();
    {
        std::lock_guard<std::mutex> lock(m_ioMutex);
        if (m_handle) {
            const int waitMs = std::min(quietMs, readWaitMs(nowMs()));
            count = hid_read_timeout(m_handle, m_rxBuffer, ReportBytes, waitMs);
            const qint64 now = nowMs();
            if (count == ReportBytes) {
                report = QByteArray(reinterpret_cast<const char*>(m_rxBuffer), ReportBytes);
            } else if (count < 0) {
                lost = true;
            } else if (checkDue(now)) {
                m_lastCheckMs = now;
                wchar_t serial[17] = {};
                lost = hid_get_serial_number_string(m_handle, serial, 16) != 0;
            }
        } else {
            noHandle = true;
        }
    }
    if (!report.isEmpty()) {
        emit sig_DataReceived(report);
        return;
    }
    if (lost) {
        qWarning() << "USB设备已拔出";
        setLinkState(1);
        emit sig_UsbDisconnect();
        return;
    }
    if (count > 0)
        qWarning() << "USB短报文, 丢弃:" << count;
    if (noHandle)
        pause(NoHandlePauseMs);
}

// A clock set back counts as a due check, so the cadence never stalls.
bool UsbThread::checkDue(qint64 now) const
{
    const qint64 waited = now - m_lastCheckMs;
    return waited < 0 || waited >= CheckIntervalMs;
}

int UsbThread::readWaitMs(qint64 now) const
{
    const qint64 waited = now - m_lastCheckMs;
    if (waited < 0 || waited >= CheckIntervalMs)
        return 0;
    return int(std::min<qint64>(CheckIntervalMs - waited, MaxReadWaitMs));
}

// Until writes are held off the thread sleeps, at most IdleReadMs and never past the next
// probe; the write of a whole frame wakes it at once. The milliseconds for which a read may
// then wait on the handle.
int UsbThread::waitForQuietMs()
{
    using std::chrono::milliseconds;
    const auto quietMs = [this] {
        const auto left = m_noWriteBefore - Clock::now();
        return left >= milliseconds(1)
                   ? int(std::min<Clock::rep>(
                         std::chrono::duration_cast<milliseconds>(left).count(), MaxReadWaitMs))
                   : 0;
    };
    const qint64 toCheck = CheckIntervalMs - (nowMs() - m_lastCheckMs);
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_wake.wait_for(lock, milliseconds(std::clamp<qint64>(toCheck, 0, IdleReadMs)),
                    [&] { return quietMs() > 0 || m_wakeFlag; });
    return quietMs();
}

bool UsbThread::runFlag() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_running;
}

void UsbThread::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_wakeFlag; });
    m_wakeFlag = !m_running;
}

void UsbThread::closeHandle()
{
    std::lock_guard<std::mutex> lock(m_ioMutex);
    if (m_handle)
        hid_close(m_handle);
    m_handle = nullptr;
}

#pragma once

#include <QtGlobal>

// The lock entry is opened for one purpose: to lock the window with a new number, or to
// unlock it with the stored one. It takes the digits only while the device's lock state is
// the one it was opened in: once the device goes, comes back locked or unlocked, or reports
// another stored number, that run of the entry has stopped for good.
class LockEntryWatch
{
public:
    struct DeviceLock
    {
        // Connected, with the lock number read.
        bool connected = false;
        bool locked = false;
        qint32 number = 0;
    };

    // Why a run stopped, as the device shows itself now.
    enum class Change
    {
        None,
        Gone,
        Locked,
        Unlocked,
        NumberChanged,
        // Back in the state the entry was opened in, after it went.
        Reconnected,
    };

    void open(const DeviceLock& now);
    void close();
    bool isOpen() const { return m_open; }
    bool stopped() const { return m_open && m_stopped; }

    // The change since the entry was opened; None while its run goes on.
    Change follow(const DeviceLock& now);

private:
    static bool sameLock(const DeviceLock& a, const DeviceLock& b);
    Change changeTo(const DeviceLock& now) const;

    DeviceLock m_opened;
    bool m_open = false;
    bool m_stopped = false;
};

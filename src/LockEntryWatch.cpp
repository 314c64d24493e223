/*
 * Watches a device lock against a snapshot taken at open. follow reports None while the state
 * still matches that snapshot. Once the state first differs, the watch latches, so every later
 * call reports a change against the snapshot, even if the state returns to it. close disarms the
 * watch until the next open.
 */
#include "LockEntryWatch.h"

void LockEntryWatch::open(const DeviceLock& now)
{
    m_opened = now;
    m_open = true;
    m_stopped = false;
}

void LockEntryWatch::close()
{
    m_open = false;
    m_stopped = false;
}

LockEntryWatch::Change LockEntryWatch::follow(const DeviceLock& now)
{
    if (!m_open)
        return Change::None;
    if (!m_stopped && sameLock(now, m_opened))
        return Change::None;
    m_stopped = true;
    return changeTo(now);
}

// The number counts only while locked: unlocked, the device holds none.
bool LockEntryWatch::sameLock(const DeviceLock& a, const DeviceLock& b)
{
    return a.connected == b.connected && a.locked == b.locked &&
           (!a.locked || a.number == b.number);
}

LockEntryWatch::Change LockEntryWatch::changeTo(const DeviceLock& now) const
{
    if (!now.connected)
        return Change::Gone;
    if (now.locked != m_opened.locked)
        return now.locked ? Change::Locked : Change::Unlocked;
    if (now.locked && now.number != m_opened.number)
        return Change::NumberChanged;
    // Connected, with the same lock state and number: once latched, this is how a return to the
    // opened state is reported.
    return Change::Reconnected;
}

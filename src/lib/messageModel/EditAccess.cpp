/*
 * Derives one reason for refusing device edits from three things: the connection, whether the lock
 * state is known, and the lock itself. update emits changed only when that reason differs after a
 * setter runs. Once followLock has been called, each setConnected marks the lock unknown until a
 * setLocked arrives while connected.
 */
#include "EditAccess.h"

#include <QDebug>

// The order ranks the reasons: no connection outranks an unknown lock, which outranks the lock
// itself.
EditAccess::Refusal EditAccess::RefusalFor(bool connected, bool lockKnown, bool locked)
{
    if (!connected)
        return Refusal::NotConnected;
    if (!lockKnown)
        return Refusal::Reading;
    return locked ? Refusal::Locked : Refusal::None;
}

EditAccess::EditAccess(bool connected, QObject* parent) : QObject(parent), m_connected(connected) {}

void EditAccess::followLock()
{
    m_followsLock = true;
}

void EditAccess::setConnected(bool connected)
{
    update([this, connected] {
        m_connected = connected;
        m_lockKnown = !m_followsLock;
    });
}

void EditAccess::setLocked(bool locked)
{
    update([this, locked] {
        m_locked = locked;
        // A lock reported while disconnected leaves the lock state unknown.
        m_lockKnown = m_lockKnown || m_connected;
    });
}

template <typename Change> void EditAccess::update(Change change)
{
    const Refusal before = refusal();
    change();
    const Refusal now = refusal();
    if (now == before)
        return;
    qDebug() << "设备修改" << (now == Refusal::None ? "允许" : "拒绝") << int(now);
    emit changed(before, now);
}

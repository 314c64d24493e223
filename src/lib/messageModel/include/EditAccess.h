#ifndef EDITACCESS_H
#define EDITACCESS_H

#include <QObject>

// Whether the user may change the processor now: a device answered its identification, its
// lock number has been read since (when the owner follows the lock), and the window is not
// locked. The model's edits ask it before they write.
class EditAccess : public QObject
{
    Q_OBJECT

public:
    enum class Refusal
    {
        None,
        NotConnected,
        // Connected, but its lock number is still being read.
        Reading,
        Locked,
    };
    static Refusal RefusalFor(bool connected, bool lockKnown, bool locked);

    EditAccess(bool connected, QObject* parent);

    // From now on every connection counts as not complete until setLocked tells the lock
    // state the device reported.
    void followLock();
    void setConnected(bool connected);
    void setLocked(bool locked);

    Refusal refusal() const { return RefusalFor(m_connected, m_lockKnown, m_locked); }
    bool mayEdit() const { return refusal() == Refusal::None; }

signals:
    void changed(EditAccess::Refusal before, EditAccess::Refusal now);

private:
    template <typename Change> void update(Change change);

    bool m_connected = false;
    bool m_followsLock = false;
    bool m_lockKnown = true;
    bool m_locked = false;
};

#endif // EDITACCESS_H

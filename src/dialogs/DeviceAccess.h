#pragma once

#include "EditAccess.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class MessageModel;
class QWidget;

// The model's EditAccess as the widgets meet it: everything that changes the device asks here
// (the main window's body and title bar, the dialogs, the link, the imports), and dialogs
// that change the device are guarded by it. While it is refused, a change is neither stored
// in the records nor written.
class DeviceAccess : public QObject
{
    Q_OBJECT

public:
    using Refusal = EditAccess::Refusal;

    // The model's one access, made on first use as its child; it follows the model's link.
    static DeviceAccess* of(MessageModel* model);

    // From now on every connection counts as not complete until setLocked tells the lock
    // state the device reported.
    void followLock();
    void setLocked(bool locked);

    Refusal refusal() const;
    bool mayChangeDevice() const { return refusal() == Refusal::None; }
    // Connected and the lock state known, locked or not.
    bool connected() const { return refusal() == Refusal::None || refusal() == Refusal::Locked; }
    // Why a change is refused, in the user's language; empty while it may go ahead.
    QString refusalText() const;

    // The dialog's controls take input for this run only while the device may be changed:
    // once refused they stay refused, as what they show may no longer be the device's, until
    // the dialog is guarded again for its next run. Its title tells why it is refused.
    void guardRun(QWidget* dialog);

    // Enables or disables the widget. An edit left unfinished in it is dropped, not
    // committed: the control holding the focus loses it with its signals blocked.
    static void setTakesInput(QWidget* widget, bool takes);
    // The same for the controls of a dialog and of its child dialogs; the dialog itself stays
    // enabled, so that it can be closed. Taking input again enables only what a refusal
    // disabled.
    static void setContentsTakeInput(QWidget* dialog, bool takes);

signals:
    // The refusal changed.
    void changed();

private:
    explicit DeviceAccess(MessageModel* model);
    void onChanged(Refusal now);
    void refuseGuarded();
    void retitleRefused();
    void refuse(QWidget* dialog);
    void showRefusal(QWidget* dialog) const;

    EditAccess* m_access;
    QVector<QPointer<QWidget>> m_guarded;
    QVector<QPointer<QWidget>> m_refused;
};

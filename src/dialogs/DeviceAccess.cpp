#include "DeviceAccess.h"

#include "MessageModel.h"
#include "SpinBoxSupport.h"

#include <QAbstractSpinBox>
#include <QDebug>
#include <QSignalBlocker>
#include <QWidget>
#include <utility>

namespace {
// Set on the controls that a refusal disabled, so that only those are enabled again.
const char* const kRefusedMark = "deviceRefused";
// The title of a dialog before its refusal was added to it.
const char* const kTitleMark = "titleBeforeRefusal";
} // namespace

DeviceAccess::Refusal DeviceAccess::RefusalFor(bool connected, bool lockKnown, bool locked)
{
    if (!connected || !lockKnown)
        return Refusal::NotConnected;
    return locked ? Refusal::Locked : Refusal::None;
}

DeviceAccess* DeviceAccess::of(MessageModel* model)
{
    auto* access = model->findChild<DeviceAccess*>(QString(), Qt::FindDirectChildrenOnly);
    return access ? access : new DeviceAccess(model);
}

// Made after the link has come up (a model without a window), it takes the link as
// connected.
DeviceAccess::DeviceAccess(MessageModel* model) : QObject(model), m_connected(model->m_running)
{
    connect(model, &MessageModel::sig_UsbConnect, this, [this] { setConnected(true); });
    connect(model, &MessageModel::sig_UsbDisconnect, this, [this] { setConnected(false); });
    connect(model, &MessageModel::sig_VersionError, this, [this] { setConnected(false); });
}

void DeviceAccess::followLock()
{
    m_followsLock = true;
}

void DeviceAccess::setConnected(bool connected)
{
    update([this, connected] {
        m_connected = connected;
        m_lockKnown = !m_followsLock;
    });
}

void DeviceAccess::setLocked(bool locked)
{
    update([this, locked] {
        m_locked = locked;
        m_lockKnown = m_lockKnown || m_connected;
    });
}

void DeviceAccess::update(const std::function<void()>& change)
{
    const Refusal before = refusal();
    change();
    const Refusal now = refusal();
    if (now == before)
        return;
    qDebug() << "设备修改" << (now == Refusal::None ? "允许" : "拒绝") << int(now);
    if (now != Refusal::None)
        refuseGuarded();
    retitleRefused();
    emit changed();
}

DeviceAccess::Refusal DeviceAccess::refusal() const
{
    return RefusalFor(m_connected, m_lockKnown, m_locked);
}

QString DeviceAccess::refusalText() const
{
    switch (refusal()) {
    case Refusal::NotConnected:
        return tr("设备未连接，未执行。");
    case Refusal::Locked:
        return tr("设置已加密，未执行。");
    case Refusal::None:
        break;
    }
    return QString();
}

void DeviceAccess::guardRun(QWidget* dialog)
{
    if (!mayChangeDevice()) {
        refuse(dialog);
        return;
    }
    setContentsTakeInput(dialog, true);
    const QVariant title = dialog->property(kTitleMark);
    if (title.isValid()) {
        dialog->setWindowTitle(title.toString());
        dialog->setProperty(kTitleMark, QVariant());
        m_refused.removeAll(dialog);
    }
    if (!m_guarded.contains(dialog))
        m_guarded.append(dialog);
}

void DeviceAccess::refuseGuarded()
{
    const QVector<QPointer<QWidget>> guarded = std::exchange(m_guarded, {});
    for (const QPointer<QWidget>& dialog : guarded) {
        if (dialog)
            refuse(dialog);
    }
}

// The dialogs refused before are told the new reason.
void DeviceAccess::retitleRefused()
{
    m_refused.removeAll(nullptr);
    for (const QPointer<QWidget>& dialog : qAsConst(m_refused))
        showRefusal(dialog);
}

void DeviceAccess::refuse(QWidget* dialog)
{
    setContentsTakeInput(dialog, false);
    if (!dialog->property(kTitleMark).isValid())
        dialog->setProperty(kTitleMark, dialog->windowTitle());
    if (!m_refused.contains(dialog))
        m_refused.append(dialog);
    showRefusal(dialog);
}

// The title tells why the dialog takes nothing; once the device may be changed again, that it
// has to be opened again.
void DeviceAccess::showRefusal(QWidget* dialog) const
{
    const QString title = dialog->property(kTitleMark).toString();
    switch (refusal()) {
    case Refusal::Locked:
        dialog->setWindowTitle(tr("%1（设置已加密）").arg(title));
        break;
    case Refusal::NotConnected:
        dialog->setWindowTitle(tr("%1（设备未连接）").arg(title));
        break;
    case Refusal::None:
        dialog->setWindowTitle(tr("%1（连接曾中断，请重新打开）").arg(title));
        break;
    }
}

void DeviceAccess::setTakesInput(QWidget* widget, bool takes)
{
    QWidget* focused = widget->window()->focusWidget();
    if (!takes && focused != nullptr && (focused == widget || widget->isAncestorOf(focused))) {
        if (QAbstractSpinBox* box = SpinBoxSupport::entryBox(focused))
            SpinBoxSupport::dropEntry(box);
        const QSignalBlocker blocker(focused);
        focused->clearFocus();
    }
    widget->setEnabled(takes);
}

void DeviceAccess::setContentsTakeInput(QWidget* dialog, bool takes)
{
    for (QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) {
            setContentsTakeInput(child, takes);
        } else if (!takes && child->isEnabled()) {
            child->setProperty(kRefusedMark, true);
            setTakesInput(child, false);
        } else if (takes && child->property(kRefusedMark).toBool()) {
            child->setProperty(kRefusedMark, QVariant());
            child->setEnabled(true);
        }
    }
}

/*
 * Keeps one DeviceAccess per MessageModel that turns the model's EditAccess refusal into the state
 * of open dialogs. Dialogs are registered through guardRun. While the device may not be changed, a
 * dialog's direct children are disabled and marked, and its title gains the reason, with the old
 * title kept in a property. When the refusal changes, guarded dialogs are refused and refused
 * dialogs are retitled. A later guardRun with access allowed restores the marked children and the
 * title.
 */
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

DeviceAccess* DeviceAccess::of(MessageModel* model)
{
    // Only a direct child counts: the first call creates one with the model as its parent, and
    // later calls reuse it.
    auto* access = model->findChild<DeviceAccess*>(QString(), Qt::FindDirectChildrenOnly);
    return access ? access : new DeviceAccess(model);
}

DeviceAccess::DeviceAccess(MessageModel* model) : QObject(model), m_access(model->access())
{
    connect(m_access, &EditAccess::changed, this, [this](Refusal, Refusal now) { onChanged(now); });
}

void DeviceAccess::followLock()
{
    m_access->followLock();
}

void DeviceAccess::setLocked(bool locked)
{
    m_access->setLocked(locked);
}

void DeviceAccess::onChanged(Refusal now)
{
    // A refusal moves every guarded dialog into the refused list. A change back to None only
    // retitles the refused dialogs and does not enable them.
    if (now != Refusal::None)
        refuseGuarded();
    retitleRefused();
    emit changed();
}

DeviceAccess::Refusal DeviceAccess::refusal() const
{
    return m_access->refusal();
}

QString DeviceAccess::refusalText() const
{
    switch (refusal()) {
    case Refusal::NotConnected:
        return tr("设备未连接，未执行。");
    case Refusal::Reading:
        return tr("正在读取设备，未执行。");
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
    // A stored title means the dialog was refused earlier, so the title comes back and the dialog
    // leaves m_refused.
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
    // The list is taken and emptied first; dialogs that have closed leave null pointers, which are
    // skipped.
    const QVector<QPointer<QWidget>> guarded = std::exchange(m_guarded, {});
    for (const QPointer<QWidget>& dialog : guarded) {
        if (dialog)
            refuse(dialog);
    }
}

// The dialogs refused before are told the new reason.
void DeviceAccess::retitleRefused()
{
    // Dialogs that have closed leave their QPointer null; these are dropped before retitling.
    m_refused.removeAll(nullptr);
    for (const QPointer<QWidget>& dialog : qAsConst(m_refused))
        showRefusal(dialog);
}

void DeviceAccess::refuse(QWidget* dialog)
{
    setContentsTakeInput(dialog, false);
    // The title is saved only once, so a second refusal does not stack one reason on another.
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
    case Refusal::Reading:
        dialog->setWindowTitle(tr("%1（正在读取设备）").arg(title));
        break;
    case Refusal::None:
        dialog->setWindowTitle(tr("%1（连接曾中断，请重新打开）").arg(title));
        break;
    }
}

void DeviceAccess::setTakesInput(QWidget* widget, bool takes)
{
    QWidget* focused = widget->window()->focusWidget();
    // Only when the focus lies inside the widget being disabled. A pending spin box entry is
    // dropped rather than committed, and the focus is cleared with the focused widget's signals
    // blocked.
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
        // Child windows are walked through rather than disabled themselves.
        if (child->isWindow()) {
            setContentsTakeInput(child, takes);
        } else if (!takes && child->isEnabled()) {
            // Only children that are enabled now get the mark, so a child that was already
            // disabled stays disabled when access returns.
            child->setProperty(kRefusedMark, true);
            setTakesInput(child, false);
        } else if (takes && child->property(kRefusedMark).toBool()) {
            child->setProperty(kRefusedMark, QVariant());
            child->setEnabled(true);
        }
    }
}

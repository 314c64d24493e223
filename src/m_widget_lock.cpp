#include "m_widget.h"

#include "AccessCode.h"
#include "DeviceAccess.h"
#include "EntryThrottle.h"
#include "MaskLayer.h"
#include "MessageModel.h"
#include "encryption_dialog.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QDebug>
#include <QMessageBox>
#include <QTimer>

// The lock number is the processor's (System Pawss, block 151) and is compared here as the
// device reports it; the master code is a digest in the settings. Neither is ever logged.

void m_widget::InitializeLock()
{
    m_encryptionDialog = new encryption_dialog(this);
    m_encryptionDialog->setWindowTitle(tr("加密"));
}

void m_widget::InitializeMaskLayer()
{
    m_maskLayer = new MaskLayer(ui->bodyWidget);
    m_maskLayer->hide();
}

void m_widget::ConnectLockRecord()
{
    connect(m_model, &MessageModel::sig_SystemData5ValueChange, this, [this](const System* system) {
        m_locked = system->Pawss == 0;
        ApplyLockEntry(QString::number(system->Pawss), false);
        DeviceAccess::of(m_model)->setLocked(m_locked);
        FollowLockEntry();
    });
    connect(DeviceAccess::of(m_model), &DeviceAccess::changed, this, &m_widget::FollowLockEntry);
}

void m_widget::onLockButtonPressed()
{
    qDebug() << "Button pressed!";
    m_lockEntryWatch.open(DeviceLockState());
    m_encryptionDialog->startEntry(tr("加密"));
    m_encryptionDialog->exec();
    m_lockEntryWatch.close();
    // The overlay takes no focus: once the entry has gone, the keyboard comes back here.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
}

// An entry typed for a lock state the device no longer has is not taken.
void m_widget::slot_Encryption(QString text)
{
    if (m_lockEntryWatch.stopped())
        return;
    m_lockEntryWatch.close();
    ApplyLockEntry(text, true);
}

LockEntryWatch::DeviceLock m_widget::DeviceLockState() const
{
    return {DeviceAccess::of(m_model)->connected(), m_locked, m_model->m_systemData.Pawss};
}

void m_widget::FollowLockEntry()
{
    const LockEntryWatch::Change change = m_lockEntryWatch.follow(DeviceLockState());
    if (change != LockEntryWatch::Change::None)
        m_encryptionDialog->stopEntry(LockEntryTitle(change));
}

QString m_widget::LockEntryTitle(LockEntryWatch::Change change)
{
    switch (change) {
    case LockEntryWatch::Change::Gone:
        return tr("加密（设备未连接）");
    case LockEntryWatch::Change::Locked:
        return tr("加密（设备已加密，请重新打开）");
    case LockEntryWatch::Change::Unlocked:
        return tr("加密（设备已解密，请重新打开）");
    case LockEntryWatch::Change::NumberChanged:
        return tr("加密（设备密码已更改，请重新打开）");
    case LockEntryWatch::Change::Reconnected:
        return tr("加密（连接曾中断，请重新打开）");
    case LockEntryWatch::Change::None:
        break;
    }
    return tr("加密");
}

// userEntry: typed by the user, so throttled; a received block 151 is not.
void m_widget::ApplyLockEntry(const QString& text, bool userEntry)
{
    if (userEntry && RefuseLockEntry(text))
        return;
    if (!m_locked) {
        LockWindow(text);
        return;
    }
    EntryThrottle& throttle = EntryThrottle::lockEntries();
    if (userEntry && !throttle.allowsEntry()) {
        const qint64 seconds = (throttle.remainingMs() + 999) / 1000;
        QMessageBox::information(nullptr, tr("提示"),
                                 tr("尝试次数过多，请%1秒后再试。").arg(seconds), QMessageBox::Ok);
        return;
    }
    bool isNumber = false;
    const int number = text.toInt(&isNumber, 10);
    const bool right = (isNumber && number == m_model->m_systemData.Pawss) ||
                       AccessCode::Verify(AccessCode::Kind::LockMaster, text);
    if (!right) {
        if (userEntry)
            throttle.recordFailure();
        QMessageBox::information(nullptr, tr("提示"), tr("密码错误！"), QMessageBox::Ok);
        return;
    }
    if (userEntry)
        throttle.recordSuccess();
    UnlockWindow();
}

// The lock lives in the device: an entry is refused while its number cannot be written, and
// so is the number 0, which the device takes as no lock at all.
bool m_widget::RefuseLockEntry(const QString& text) const
{
    QString refusal;
    if (!DeviceAccess::of(m_model)->connected())
        refusal = DeviceAccess::of(m_model)->refusalText();
    else if (!m_locked && text.toInt(nullptr, 10) == 0)
        refusal = tr("000000不能用作密码，请换一个6位数字。");
    if (refusal.isEmpty())
        return false;
    QMessageBox::information(nullptr, tr("提示"), refusal, QMessageBox::Ok);
    return true;
}

// The dialogs open over the window refuse before the overlay is shown; the device takes the
// number first.
void m_widget::LockWindow(const QString& text)
{
    const int number = text.toInt(nullptr, 10);
    if (number != m_model->m_systemData.Pawss) {
        m_model->m_systemData.Pawss = number;
        m_model->WriteSystemData5();
    }
    m_locked = true;
    DeviceAccess::of(m_model)->setLocked(true);
    ui->LockButton->setText(tr("解密"));
    SetLockedButtonsVisible(false);
    m_maskLayer->followParent();
    m_maskLayer->show();
    UpdateDeviceInput();
}

void m_widget::UnlockWindow()
{
    ui->LockButton->setText(tr("加密"));
    SetLockedButtonsVisible(true);
    m_maskLayer->hide();
    if (m_model->m_systemData.Pawss != 0) {
        m_model->m_systemData.Pawss = 0;
        m_model->WriteSystemData5();
    }
    m_locked = false;
    DeviceAccess::of(m_model)->setLocked(false);
    UpdateDeviceInput();
}

// The title-bar buttons that disappear while the window is locked.
void m_widget::SetLockedButtonsVisible(bool visible)
{
    for (QPushButton* button :
         {ui->FileButton, ui->MixerButton, ui->ResetButton, ui->linkchannelButton})
        button->setVisible(visible);
}

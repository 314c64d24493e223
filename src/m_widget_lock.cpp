#include "m_widget.h"

#include "AccessCode.h"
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
    });
}

void m_widget::onLockButtonPressed()
{
    qDebug() << "Button pressed!";
    m_encryptionDialog->exec();
    // The overlay takes no focus: once the entry has gone, the keyboard comes back here.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
}

void m_widget::slot_Encryption(QString text)
{
    ApplyLockEntry(text, true);
}

// userEntry: typed by the user, so throttled; a received block 151 is not.
void m_widget::ApplyLockEntry(const QString& text, bool userEntry)
{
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

void m_widget::LockWindow(const QString& text)
{
    ui->LockButton->setText(tr("解密"));
    SetLockedButtonsVisible(false);
    SetDeviceActionsEnabled(false);
    m_maskLayer->followParent();
    m_maskLayer->show();
    const int number = text.toInt(nullptr, 10);
    if (number != m_model->m_systemData.Pawss) {
        m_model->m_systemData.Pawss = number;
        m_model->WriteSystemData5();
    }
    m_locked = true;
    UpdateBodyInput();
}

void m_widget::UnlockWindow()
{
    ui->LockButton->setText(tr("加密"));
    SetLockedButtonsVisible(true);
    SetDeviceActionsEnabled(true);
    m_maskLayer->hide();
    if (m_model->m_systemData.Pawss != 0) {
        m_model->m_systemData.Pawss = 0;
        m_model->WriteSystemData5();
    }
    m_locked = false;
    UpdateBodyInput();
}

// The title-bar buttons that disappear while the window is locked.
void m_widget::SetLockedButtonsVisible(bool visible)
{
    for (QPushButton* button :
         {ui->FileButton, ui->MixerButton, ui->ResetButton, ui->linkchannelButton})
        button->setVisible(visible);
}

// While locked the menus offer nothing that changes the device: the language and the about
// entry stay.
void m_widget::SetDeviceActionsEnabled(bool enabled)
{
    for (QAction* action : qAsConst(m_deviceActions))
        action->setEnabled(enabled);
}

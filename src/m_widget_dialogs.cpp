/*
 * Runs this window's modal dialogs. Each Open method builds the dialog, or reuses the remixing
 * one, sets its title and loads its data. It then hands the dialog to ExecDeviceDialog, which
 * registers it with the model's DeviceAccess guard and runs it modally. The remixing dialog is the
 * one kept between openings: CreateRemixingDialog must run before OpenMixer, and
 * DeleteOwnedDialogs frees it.
 */
#include "m_widget.h"

#include "AllPassDialog.h"
#include "DeviceAccess.h"
#include "InputEq_Dialog.h"
#include "delay_group_dialog.h"
#include "remixing_dialog.h"
#include "reset_dialog.h"

void m_widget::CreateRemixingDialog()
{
    m_remixingDialog = new remixing_dialog(m_model, this, remixing_dialog::Cells::OnFirstUse);
}

void m_widget::DeleteOwnedDialogs()
{
    delete m_remixingDialog;
    // Nulling the pointer means a second call deletes nothing.
    m_remixingDialog = nullptr;
}

void m_widget::OpenMixer()
{
    m_remixingDialog->setWindowTitle(tr("混音"));
    m_remixingDialog->UpdateData();
    ExecDeviceDialog(m_remixingDialog);
}

void m_widget::OpenChannelTypeReset()
{
    auto* dialog = new reset_dialog(this);
    dialog->setWindowTitle(tr("通道类型重置"));
    connect(dialog, &reset_dialog::sig_channelTypeDefault, this,
            &m_widget::slot_channelTypeDefault);
    connect(dialog, &reset_dialog::sig_clearChannelType, this, &m_widget::slot_clearChannelType);
    ExecDeviceDialog(dialog);
}

void m_widget::OpenInputEq()
{
    auto* dialog = new InputEq_Dialog(m_model, &m_iconFont, this);
    dialog->setWindowTitle(tr("输入EQ"));
    dialog->UpdateData();
    ExecDeviceDialog(dialog);
}

// The dialog edits through this window's controls and maps; it has no parent.
void m_widget::OpenDelayGroups()
{
    auto* dialog =
        new delay_group_dialog(m_channelTypes, m_muteButtons, m_delaySpinBoxes, m_volumeSpinBoxes,
                               m_linkedPairs, m_iconFont, m_delayGroups, m_model, nullptr);
    dialog->setWindowTitle(tr("延时组"));
    dialog->startConnect();
    ExecDeviceDialog(dialog);
}

// The dialog reads the channel through this variable for its whole modal run.
void m_widget::OpenAllPass(int channel)
{
    uchar selected = uchar(channel);
    auto* dialog = new AllPassDialog(m_largeFont, m_smallFont, m_model, &selected, this);
    // Titles count channels from one: channel 0 shows CH1.
    dialog->setWindowTitle(QStringLiteral("CH%1").arg(channel + 1));
    dialog->UpdateData();
    ExecDeviceDialog(dialog);
}

void m_widget::ExecDeviceDialog(QDialog* dialog)
{
    // The guard is set before exec, because exec does not return until the dialog closes.
    DeviceAccess::of(m_model)->guardRun(dialog);
    dialog->exec();
}

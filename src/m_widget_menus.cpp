// The dialogs that the file and settings menus open.
#include "m_widget.h"

#include "about_dialog.h"
#include "audio_source_volume_dialog.h"
#include "custom_audio_source_dialog.h"
#include "default_audio_source_dialog.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"

// Loading a stored source: the dialog gets the model and the shared progress dialog, fills itself
// through UpdateData before it is shown, and exec blocks until it closes.
void m_widget::OpenSoundEffectCall()
{
    auto* dialog = new sound_effect_call_dialog(m_model, m_progressDialog, this);
    dialog->setWindowTitle(tr("Source Load"));
    dialog->UpdateData();
    dialog->exec();
}

// The save dialog is built and run the same way, with the same progress dialog as the load dialog.
void m_widget::OpenSoundEffectSave()
{
    auto* dialog = new sound_effect_save_dialog(m_model, m_progressDialog, this);
    dialog->setWindowTitle(tr("Source Save"));
    dialog->UpdateData();
    dialog->exec();
}

// This dialog and the next two open through ExecDeviceDialog instead of calling exec; each takes
// one of the window's two fonts and the model.
void m_widget::OpenBootSource()
{
    auto* dialog = new default_audio_source_dialog(m_smallFont, m_model, this);
    dialog->setWindowTitle(tr("开机默认音源"));
    ExecDeviceDialog(dialog);
}

void m_widget::OpenSourceVolume()
{
    auto* dialog = new audio_source_volume_dialog(m_largeFont, m_model, this);
    dialog->setWindowTitle(tr("音源音量"));
    ExecDeviceDialog(dialog);
}

void m_widget::OpenCustomSource()
{
    auto* dialog = new custom_audio_source_dialog(m_smallFont, m_model, this);
    dialog->setWindowTitle(tr("自定义音源"));
    ExecDeviceDialog(dialog);
}

void m_widget::OpenAbout()
{
    auto* dialog = new about_dialog(m_model, this);
    dialog->setWindowTitle(tr("关于"));
    dialog->exec();
}

#include "firmware_update_dialog.h"
#include "m_widget.h"

// The firmware dialog keeps the window from connecting by itself while it sends an image;
// after a factory reset the window reads everything again.
void m_widget::OpenFirmwareUpdate()
{
    auto* dialog = new firmware_update_dialog(m_model, &m_autoConnect, this);
    dialog->setWindowTitle(tr("设备固件更新"));
    connect(dialog, &firmware_update_dialog::sig_FactoryResetQueued, this,
            &m_widget::ReadAllDeviceData);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

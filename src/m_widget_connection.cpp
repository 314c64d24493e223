#include "m_widget.h"

#include "DeviceAccess.h"
#include "MaskLayer.h"
#include "ui_m_widget.h"

#include <qcustomplot.h>

// While no device is connected nothing that changes it takes an edit: what it showed would be
// replaced by the device's values on the next connection. The plot says so in the middle.

void m_widget::InitializeOfflineNotice()
{
    QCustomPlot* plot = ui->CurvePlot;
    m_offlineNotice = new QCPItemText(plot);
    m_offlineNotice->setClipToAxisRect(false);
    m_offlineNotice->position->setType(QCPItemPosition::ptAxisRectRatio);
    m_offlineNotice->position->setCoords(0.5, 0.5);
    m_offlineNotice->setPositionAlignment(Qt::AlignCenter);
    m_offlineNotice->setTextAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Microsoft YaHei"), 14);
    font.setBold(true);
    m_offlineNotice->setFont(font);
    m_offlineNotice->setColor(Qt::white);
    m_offlineNotice->setBrush(QColor(35, 35, 38, 230));
    m_offlineNotice->setPen(QPen(QColor(226, 60, 60), 2));
    m_offlineNotice->setPadding(QMargins(16, 8, 16, 8));
    m_offlineNotice->setText(tr("设备未连接，连接后才能修改设置"));
    SetConnected(false);
}

void m_widget::SetConnected(bool connected)
{
    m_connected = connected;
    m_offlineNotice->setVisible(!connected);
    ui->CurvePlot->replot(QCustomPlot::rpQueuedReplot);
    UpdateDeviceInput();
}

// Every connection counts as incomplete until the lock number it reports has been applied.
void m_widget::FollowDeviceAccess()
{
    DeviceAccess* access = DeviceAccess::of(m_model);
    access->followLock();
    connect(access, &DeviceAccess::changed, this, &m_widget::UpdateDeviceInput);
}

bool m_widget::BodyTakesInput() const
{
    return DeviceAccess::of(m_model)->mayChangeDevice();
}

// No widget that takes no input takes the mouse, the keyboard or the focus; an edit left
// unfinished in one is dropped.
void m_widget::UpdateDeviceInput()
{
    const bool enabled = BodyTakesInput();
    for (QWidget* child :
         ui->bodyWidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != m_maskLayer)
            DeviceAccess::setTakesInput(child, enabled);
    }
    for (QPushButton* button :
         {ui->InEqButton, ui->linkchannelButton, ui->ResetButton, ui->MixerButton})
        DeviceAccess::setTakesInput(button, enabled);
    // The lock keeps the tuning, not the listening: the main controls stay with the user while
    // the window is locked. Locking and unlocking are written to the device as well.
    const bool connected = DeviceAccess::of(m_model)->connected();
    const QList<QWidget*> mainControls = {ui->Main_Vol_SpinBox, ui->Main_Vol_Slider,
                                          ui->MainMuteButton, ui->Main_Sour_comboBox,
                                          ui->loudnessButton};
    for (QWidget* control : mainControls)
        DeviceAccess::setTakesInput(control, connected);
    ui->LockButton->setEnabled(connected);
    UpdateMenuEntries();
}

// While locked the menus offer nothing that changes the device: the language and the about
// entry stay.
void m_widget::UpdateMenuEntries()
{
    const bool enabled = BodyTakesInput();
    for (QAction* action : qAsConst(m_deviceActions))
        action->setEnabled(enabled);
    for (QAction* action : qAsConst(m_unlockedActions))
        action->setEnabled(!m_locked);
}

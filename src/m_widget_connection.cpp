#include "m_widget.h"

#include "MaskLayer.h"
#include "ui_m_widget.h"

#include <qcustomplot.h>

// While no device is connected the body takes no edit: what it showed would be replaced by the
// device's values on the next connection. The plot says so in the middle.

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
    UpdateBodyInput();
}

bool m_widget::BodyTakesInput() const
{
    return m_connected && !m_locked;
}

// No widget of a body that takes no input takes the mouse, the keyboard or the focus.
void m_widget::UpdateBodyInput()
{
    const bool enabled = BodyTakesInput();
    for (QWidget* child :
         ui->bodyWidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != m_maskLayer)
            child->setEnabled(enabled);
    }
}

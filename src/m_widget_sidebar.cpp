#include "m_widget.h"

#include "SlidingSidebar.h"
#include "ui_m_widget.h"

#include <QPushButton>
#include <QTimer>

// The panel covers the body above the channel strips, which sit at the bottom of the body.
void m_widget::InitializeSidebar()
{
    m_sidebar = new SlidingSidebar(ui->bodyWidget, ui->ChannelWidget, m_model, &m_iconFont, this);
    m_sidebar->setObjectName(QStringLiteral("sidebar"));
    m_sidebar->updatePanelGeometry();
    PlaceSidebar();
    connect(ui->Player_List_Button, &QPushButton::pressed, this, [this] {
        if (m_sidebar != nullptr)
            m_sidebar->toggle();
    });
}

// A placement is final: a slide still running would end where the old geometry said.
void m_widget::PlaceSidebar()
{
    m_sidebar->m_animation->stop();
    const int offset = m_sidebar->isShown() ? m_sidebar->getOffset() + m_sidebar->width() : 0;
    m_sidebar->setGeometry(width() - offset, m_sidebar->panelTop(), m_sidebar->width(),
                           m_sidebar->panelHeight());
}

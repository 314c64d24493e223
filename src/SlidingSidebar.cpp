/*
 * A frameless panel holding the file browser that slides in from the right edge of its parent
 * window over the body. Before each slide it recomputes its vertical span from the body, then
 * animates its geometry from one x to another. The panel is shown when a slide starts and hidden
 * when an outward slide stops. The browser's back request slides it out.
 */
#include "SlidingSidebar.h"

#include "MessageModel.h"
#include "VirtualFileBrowser.h"

#include <QPropertyAnimation>
#include <QVBoxLayout>

SlidingSidebar::SlidingSidebar(QWidget* mainWidget, QWidget* topWidget, MessageModel* model,
                               QFont* iconFont, QWidget* parent)
    : QWidget(parent), m_mainWidget(mainWidget), m_topWidget(topWidget), m_model(model)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(PanelWidth);
    m_animation = new QPropertyAnimation(this, "geometry", this);
    m_animation->setDuration(SlideMs);
    // Out of sight the panel is hidden, so that neither Tab nor a click reaches its controls.
    hide();
    connect(m_animation, &QAbstractAnimation::stateChanged, this,
            [this](QAbstractAnimation::State state) {
                if (state == QAbstractAnimation::Stopped && !m_shown)
                    hide();
            });

    m_browser = new VirtualFileBrowser(m_model, iconFont, this);
    m_browser->setObjectName(QStringLiteral("fileBrowser"));
    connect(m_browser, &VirtualFileBrowser::sig_BackFromFolders, this, &SlidingSidebar::slideOut);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_browser);
}

int SlidingSidebar::maximisedMargin() const
{
    const QWidget* window = parentWidget();
    if (window == nullptr || !window->isMaximized())
        return 0;
    return qAbs(window->contentsMargins().top());
}

void SlidingSidebar::updatePanelGeometry()
{
    // The strips sit at the bottom of the body; the panel covers the body above them, as far
    // as the body is in view (a scrolled body shows a part of itself). Window coordinates
    // already hold the maximised window's margin.
    const QWidget* window = parentWidget();
    if (window == nullptr || !window->isAncestorOf(m_mainWidget)) {
        m_panelTop = m_mainWidget->pos().y();
        m_panelHeight = m_mainWidget->height() - m_topWidget->height();
        return;
    }
    // Each ancestor up to the window clips the span. Example: a body at 100 that is 700 high, with
    // a top strip 50 high, gives 100 to 750. A scroll area at 120 that is 500 high cuts this to
    // 120 to 620, a height of 500.
    int top = m_mainWidget->mapTo(window, QPoint(0, 0)).y();
    int bottom = top + m_mainWidget->height() - m_topWidget->height();
    for (const QWidget* shown = m_mainWidget->parentWidget(); shown != window;
         shown = shown->parentWidget()) {
        const int shownTop = shown->mapTo(window, QPoint(0, 0)).y();
        top = qMax(top, shownTop);
        bottom = qMin(bottom, shownTop + shown->height());
    }
    m_panelTop = top;
    m_panelHeight = qMax(0, bottom - top);
}

int SlidingSidebar::getOffset()
{
    return m_edgeMargin + maximisedMargin();
}

void SlidingSidebar::slide(int fromX, int toX)
{
    m_animation->stop();
    m_animation->setStartValue(QRect(fromX, m_panelTop, width(), m_panelHeight));
    m_animation->setEndValue(QRect(toX, m_panelTop, width(), m_panelHeight));
    raise();
    show();
    m_animation->start();
}

void SlidingSidebar::slideIn()
{
    m_browser->setCurrentIndex(m_model->m_lightData.currentFileId);
    updatePanelGeometry();
    // Set before slide, because slide's stop() ends any running animation. The stopped handler
    // must then see the panel as shown, or it would hide it.
    m_shown = true;
    const int windowWidth = parentWidget() != nullptr ? parentWidget()->width() : width();
    // The panel comes in from just past the right edge and rests its width plus the offset inside
    // it. Example: a window 1200 wide, a panel 300 wide and an offset of 10 slide it from 1200 to
    // 890.
    slide(windowWidth, windowWidth - width() - getOffset());
}

void SlidingSidebar::slideOut()
{
    updatePanelGeometry();
    m_shown = false;
    const int windowWidth = parentWidget() != nullptr ? parentWidget()->width() : width();
    slide(windowWidth - width() - getOffset(), windowWidth);
}

void SlidingSidebar::toggle()
{
    if (m_shown)
        slideOut();
    else
        slideIn();
}

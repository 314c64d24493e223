// The window on its screen: it stays within the available area; on a screen smaller than
// its form the minimum gives way and the body scrolls for the rest.
#include "m_widget.h"

#include "DialogScreenFit.h"
#include "SlidingSidebar.h"
#include "ui_m_widget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

// The body moves into its scroll area before the builders fill it: moving a widget to another
// parent restyles everything it holds.
void m_widget::MountBodyInScrollArea()
{
    m_bodyScrollArea = new QScrollArea(ui->mainWidget);
    m_bodyScrollArea->setObjectName(QStringLiteral("bodyScrollArea"));
    m_bodyScrollArea->setFrameShape(QFrame::NoFrame);
    m_bodyScrollArea->setFocusPolicy(Qt::NoFocus);
    m_bodyScrollArea->setWidgetResizable(true);
    delete ui->mainWidget->layout()->replaceWidget(ui->bodyWidget, m_bodyScrollArea);
    ui->bodyWidget->setParent(m_bodyScrollArea->viewport());
}

// Made once the form's widgets carry their properties: a scroll area lays its content out at
// once, which polishes every widget of the body.
void m_widget::WrapBodyInScrollArea()
{
    m_bodyScrollArea->setWidget(ui->bodyWidget);
    // Whatever takes the focus in the body, by Tab, an arrow key or a click, comes into view.
    connect(qApp, &QApplication::focusChanged, m_bodyScrollArea, [this](QWidget*, QWidget* now) {
        if (now == nullptr || !ui->bodyWidget->isAncestorOf(now))
            return;
        const QRect shown(now->mapTo(ui->bodyWidget, QPoint(0, 0)), now->size());
        m_bodyScrollArea->ensureVisible(shown.center().x(), shown.center().y(),
                                        shown.width() / 2 + 1, shown.height() / 2 + 1);
    });
    // A scrolled body moves the part of it that the music list covers.
    for (QScrollBar* bar :
         {m_bodyScrollArea->horizontalScrollBar(), m_bodyScrollArea->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            m_sidebar->updatePanelGeometry();
            PlaceSidebar();
        });
    }
}

QPoint m_widget::PlaceWithin(const QRect& window, const QRect& available)
{
    const int x = qBound(available.left(), window.left(),
                         qMax(available.left(), available.right() - window.width() + 1));
    const int y = qBound(available.top(), window.top(),
                         qMax(available.top(), available.bottom() - window.height() + 1));
    return QPoint(x, y);
}

void m_widget::moveWithinScreen(const QPoint& topLeft)
{
    const QRect frame(topLeft, frameGeometry().size());
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        move(topLeft);
        return;
    }
    FollowScreenChanges();
    move(topLeft);
    FitToScreen(screen->availableGeometry());
}

void m_widget::FitToScreen(const QRect& available)
{
    setMinimumSize(
        DialogScreenFit::WindowMinimum(QSize(kMinimumWidth, kMinimumHeight), available.size()));
    if (isMaximized() || isFullScreen())
        return;
    resize(size().boundedTo(available.size()).expandedTo(minimumSize()));
    move(PlaceWithin(QRect(frameGeometry().topLeft(), frameGeometry().size()), available));
}

// Another screen, or a task bar that grows, takes the window's measure again.
void m_widget::FollowScreenChanges()
{
    QWindow* handle = windowHandle();
    if (handle == nullptr || m_followedWindow == handle)
        return;
    m_followedWindow = handle;
    connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
        FollowScreen(screen);
        if (screen != nullptr)
            FitToScreen(screen->availableGeometry());
    });
    FollowScreen(handle->screen());
}

void m_widget::FollowScreen(QScreen* screen)
{
    disconnect(m_screenConnection);
    if (screen != nullptr)
        m_screenConnection =
            connect(screen, &QScreen::availableGeometryChanged, this, &m_widget::FitToScreen);
}

/*
 * Makes a frameless main window movable and resizable by handling its mouse events itself. One
 * relay object filters both the widget and its native window. Widget events attach the native
 * window and keep content margins while the window is maximised. Mouse events on the native window
 * drive a drag state machine: a press runs the pure hit test in physical pixels, resize areas ask
 * the system to resize, and caption presses wait for pointer travel before asking the system to
 * move. Where the system declines, dragTo moves or resizes the window from the geometry stored at
 * the press.
 */
#include "framelesswindow.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

// Passes the events of the window and of its native window to the window's handlers, so
// that a subclass overriding eventFilter or event cannot cut them off.
class CFramelessWindow::WindowEventRelay : public QObject
{
public:
    // Parented to the window, yet the destructor deletes it explicitly; deleting a child also
    // takes it off its parent's list of children.
    explicit WindowEventRelay(CFramelessWindow* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The relay watches only the widget and its native window, so anything that is not the
        // widget is taken as the native window. The handler's result decides whether the event is
        // consumed.
        if (watched == m_window)
            return m_window->handleWidgetEvent(event);
        return m_window->handleWindowEvent(event);
    }

private:
    CFramelessWindow* m_window;
};

CFramelessWindow::CFramelessWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Removing the title-bar button hints leaves the window with no system buttons of its own.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                     Qt::WindowCloseButtonHint));
    m_relay = new WindowEventRelay(this);
    installEventFilter(m_relay);
    // The native window may not exist yet, so Show and WinIdChange attach it again later.
    attachWindowHandle();
}

CFramelessWindow::~CFramelessWindow()
{
    // The caption widgets die with the base class, after this object's members.
    for (QWidget* child : qAsConst(m_captionChildren))
        disconnect(child, nullptr, this, nullptr);
    if (m_captionWidget)
        disconnect(m_captionWidget, nullptr, this, nullptr);
    delete m_relay;
}

void CFramelessWindow::setCaptionWidget(QWidget* widget)
{
    // The old caption's destroyed connection is cut only when the caption changes;
    // UniqueConnection stops a second connection when the same widget is set again.
    if (m_captionWidget && m_captionWidget != widget)
        disconnect(m_captionWidget, SIGNAL(destroyed(QObject*)), this,
                   SLOT(onTitleBarDestroyed(QObject*)));
    m_captionWidget = widget;
    if (widget)
        connect(widget, SIGNAL(destroyed(QObject*)), this, SLOT(onTitleBarDestroyed(QObject*)),
                Qt::UniqueConnection);
}

void CFramelessWindow::addCaptionChild(QWidget* widget)
{
    // Null widgets and widgets already listed are ignored.
    if (!widget || m_captionChildren.contains(widget))
        return;
    m_captionChildren.append(widget);
    // A deleted child must not be matched by a new widget at the same address.
    connect(widget, &QObject::destroyed, this,
            [this, widget] { m_captionChildren.removeAll(widget); });
}

void CFramelessWindow::onTitleBarDestroyed(QObject* object)
{
    if (object == m_captionWidget)
        m_captionWidget = nullptr;
}

void CFramelessWindow::showFullScreen()
{
    // Margins are set only while maximised and not full screen, so going full screen from
    // maximised clears them here.
    if (isMaximized()) {
        setContentsMargins(0, 0, 0, 0);
        m_frameMargins = QMargins();
    }
    QMainWindow::showFullScreen();
}

FramelessHitTest::Area CFramelessWindow::hitTest(const QPoint& globalPos) const
{
    const qreal ratio = windowDevicePixelRatio();
    FramelessHitTest::Input in;
    in.windowRect = FramelessHitTest::toPhysical(frameGeometry(), ratio);
    in.point = FramelessHitTest::toPhysical(globalPos, ratio);
    in.borderWidth = m_resizeBorderWidth;
    // Equal minimum and maximum sizes turn off the resize zones on that axis.
    in.resizeHorizontally = minimumWidth() != maximumWidth();
    in.resizeVertically = minimumHeight() != maximumHeight();
    in.maximized = isMaximized() || isFullScreen();
    // The hit point goes back to logical pixels, so it can be compared with the caption's widget
    // geometry.
    in.onCaption = isOnCaption(FramelessHitTest::toLogical(in.point, ratio));
    return FramelessHitTest::hitTest(in);
}

// The frame behaviour is handled on the window's events; native messages go to the toolkit.
bool CFramelessWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    return QMainWindow::nativeEvent(eventType, message, result);
}

QMargins CFramelessWindow::maximizedFrameMargins() const
{
    const QScreen* s = screen();
    if (!s)
        return {};
    const QRect available = s->availableGeometry();
    const QRect frame = frameGeometry();
    // How far the frame overhangs the available area on each side, never negative. For example,
    // available left 0 and frame left -8 give a left margin of 8.
    return QMargins(
        qMax(0, available.left() - frame.left()), qMax(0, available.top() - frame.top()),
        qMax(0, frame.right() - available.right()), qMax(0, frame.bottom() - available.bottom()));
}

void CFramelessWindow::attachWindowHandle()
{
    QWindow* handle = windowHandle();
    // Returning early when the handle is already attached stops the filter from being installed
    // twice.
    if (!handle || handle == m_attachedWindow)
        return;
    handle->installEventFilter(m_relay);
    m_attachedWindow = handle;
}

bool CFramelessWindow::handleWidgetEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::Show:
        attachWindowHandle();
        break;
    case QEvent::WindowStateChange:
    case QEvent::Resize:
    case QEvent::Move:
        updateFrameMargins();
        break;
    default:
        break;
    }
    // Returns false, so the widget still handles every event itself.
    return false;
}

bool CFramelessWindow::handleWindowEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return handleMousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return handleMouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return handleMouseRelease();
    case QEvent::MouseButtonDblClick:
        return handleDoubleClick(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

bool CFramelessWindow::handleMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint globalPos = event->globalPos();
    const FramelessHitTest::Area area = hitTest(globalPos);
    if (FramelessHitTest::isResizeArea(area)) {
        beginResize(area, globalPos);
        return true;
    }
    if (area == FramelessHitTest::Area::Caption) {
        // The move starts once the pointer travels: a window manager that takes the pointer
        // for a system move would swallow the second click of a double click.
        m_dragMode = DragMode::PendingMove;
        m_dragStartGlobal = globalPos;
        m_dragStartGeometry = geometry();
        return true;
    }
    return false;
}

bool CFramelessWindow::handleMouseMove(QMouseEvent* event)
{
    if (m_dragMode == DragMode::None) {
        if (event->buttons() == Qt::NoButton)
            updateHoverCursor(event->globalPos());
        return false;
    }
    // A left button no longer held means the release was missed, so the drag ends here.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_dragMode = DragMode::None;
        return false;
    }
    if (m_dragMode == DragMode::PendingMove) {
        const QPoint travel = event->globalPos() - m_dragStartGlobal;
        // The move stays pending while travel is under the start distance. With a distance of 10,
        // a travel of (6, 3) sums to 9 and does not start it.
        if (travel.manhattanLength() < QApplication::startDragDistance())
            return true;
        beginMove();
        // A system move, or a maximised or full-screen window, leaves the mode at None, so no
        // manual drag follows.
        if (m_dragMode != DragMode::Move)
            return true;
    }
    dragTo(event->globalPos());
    return true;
}

bool CFramelessWindow::handleMouseRelease()
{
    if (m_dragMode == DragMode::None)
        return false;
    m_dragMode = DragMode::None;
    return true;
}

bool CFramelessWindow::handleDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton ||
        hitTest(event->globalPos()) != FramelessHitTest::Area::Caption)
        return false;
    m_dragMode = DragMode::None;
    // Maximised windows are restored and normal ones maximised; a full-screen window is left
    // alone, but the click is still consumed.
    if (isMaximized())
        showNormal();
    else if (!isFullScreen())
        showMaximized();
    return true;
}

// The system moves the window where it can; elsewhere the window follows the pointer from
// where it was pressed.
void CFramelessWindow::beginMove()
{
    const bool systemMove = windowHandle()->startSystemMove();
    m_dragMode = systemMove || isMaximized() || isFullScreen() ? DragMode::None : DragMode::Move;
}

void CFramelessWindow::beginResize(FramelessHitTest::Area area, const QPoint& globalPos)
{
    m_dragEdges = FramelessHitTest::edges(area);
    // When the system resize starts, the mode stays None and the system handles the rest of the
    // drag.
    if (windowHandle()->startSystemResize(m_dragEdges))
        return;
    m_dragMode = DragMode::Resize;
    m_dragStartGlobal = globalPos;
    m_dragStartGeometry = geometry();
}

void CFramelessWindow::dragTo(const QPoint& globalPos)
{
    const QPoint delta = globalPos - m_dragStartGlobal;
    if (m_dragMode == DragMode::Move) {
        move(m_dragStartGeometry.topLeft() + delta);
        return;
    }
    QRect g = m_dragStartGeometry;
    // The minimum includes the size hint so a resize never squeezes the layout below what it
    // needs.
    const QSize minSize = minimumSize().expandedTo(minimumSizeHint());
    const QSize maxSize = maximumSize();
    // These are one past QRect's inclusive right and bottom. For example, left 100 and width 400
    // give right 500. With a minimum width of 200 and delta.x of 250, the left edge is bounded to
    // 300.
    const int right = g.left() + g.width();
    const int bottom = g.top() + g.height();
    if (m_dragEdges & Qt::LeftEdge)
        g.setLeft(qBound(right - maxSize.width(), g.left() + delta.x(), right - minSize.width()));
    if (m_dragEdges & Qt::RightEdge)
        g.setWidth(qBound(minSize.width(), g.width() + delta.x(), maxSize.width()));
    if (m_dragEdges & Qt::TopEdge)
        g.setTop(qBound(bottom - maxSize.height(), g.top() + delta.y(), bottom - minSize.height()));
    if (m_dragEdges & Qt::BottomEdge)
        g.setHeight(qBound(minSize.height(), g.height() + delta.y(), maxSize.height()));
    setGeometry(g);
}

void CFramelessWindow::updateHoverCursor(const QPoint& globalPos)
{
    const FramelessHitTest::Area area = hitTest(globalPos);
    if (FramelessHitTest::isResizeArea(area)) {
        // The cursor is set on the native window; the flag records this so it is restored once
        // when the pointer leaves the zone.
        windowHandle()->setCursor(FramelessHitTest::cursorShape(area));
        m_cursorOverridden = true;
        return;
    }
    if (!m_cursorOverridden)
        return;
    const QWidget* under = childAt(mapFromGlobal(globalPos));
    // Restores the cursor of the child under the pointer, or the window's own cursor.
    windowHandle()->setCursor((under ? under : this)->cursor());
    m_cursorOverridden = false;
}

void CFramelessWindow::updateFrameMargins()
{
    if (isMaximized() && !isFullScreen()) {
        m_frameMargins = maximizedFrameMargins();
        setContentsMargins(m_frameMargins);
        // The flag makes the margins clear only once after the window leaves the maximised state.
        m_justMaximized = true;
    } else if (m_justMaximized) {
        clearFrameMargins();
    }
}

void CFramelessWindow::clearFrameMargins()
{
    setContentsMargins(0, 0, 0, 0);
    m_frameMargins = QMargins();
    m_justMaximized = false;
}

bool CFramelessWindow::isOnCaption(const QPoint& logicalGlobalPos) const
{
    if (!m_captionWidget || !m_captionWidget->isVisible())
        return false;
    const QPoint local = m_captionWidget->mapFromGlobal(logicalGlobalPos);
    if (!m_captionWidget->rect().contains(local))
        return false;
    QWidget* child = m_captionWidget->childAt(local);
    // Empty caption area and registered caption children count as caption; other children, such as
    // buttons, still get their clicks.
    return !child || m_captionChildren.contains(child);
}

qreal CFramelessWindow::windowDevicePixelRatio() const
{
    const QWindow* handle = windowHandle();
    // Falls back to the widget's ratio before a native window exists.
    return handle ? handle->devicePixelRatio() : devicePixelRatioF();
}

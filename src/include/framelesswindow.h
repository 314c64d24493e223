#pragma once

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include "FramelessHitTest.h"

class QMouseEvent;
class QWindow;

// A main window without the system title bar and frame that still behaves like a system
// window: it is resized from thin zones along its edges and corners, dragged and maximised
// by a caption widget that the subclass names.
class CFramelessWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit CFramelessWindow(QWidget* parent = nullptr);
    ~CFramelessWindow() override;

    void setCaptionWidget(QWidget* widget);
    void addCaptionChild(QWidget* widget);

    QWidget* captionWidget() const { return m_captionWidget; }
    int resizeBorderWidth() const { return m_resizeBorderWidth; }
    QMargins frameMargins() const { return m_frameMargins; }

    // What a pointer at globalPos (logical screen coordinates) would grab.
    FramelessHitTest::Area hitTest(const QPoint& globalPos) const;

public slots:
    void onTitleBarDestroyed(QObject* object);
    void showFullScreen();

protected:
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

    // The frame that the platform lets a maximised window extend beyond its screen; the
    // contents margins take it while the window is maximised.
    virtual QMargins maximizedFrameMargins() const;

private:
    class WindowEventRelay;
    friend class WindowEventRelay;

    enum class DragMode
    {
        None,
        PendingMove,
        Move,
        Resize
    };

    void attachWindowHandle();
    bool handleWidgetEvent(QEvent* event);
    bool handleWindowEvent(QEvent* event);
    bool handleMousePress(QMouseEvent* event);
    bool handleMouseMove(QMouseEvent* event);
    bool handleMouseRelease();
    bool handleDoubleClick(QMouseEvent* event);
    void beginMove();
    void beginResize(FramelessHitTest::Area area, const QPoint& globalPos);
    void dragTo(const QPoint& globalPos);
    void updateHoverCursor(const QPoint& globalPos);
    void updateFrameMargins();
    void clearFrameMargins();
    bool isOnCaption(const QPoint& logicalGlobalPos) const;
    qreal windowDevicePixelRatio() const;

    QWidget* m_captionWidget = nullptr;
    QList<QWidget*> m_captionChildren;
    int m_resizeBorderWidth = 5;
    QMargins m_frameMargins;
    bool m_justMaximized = false;

    WindowEventRelay* m_relay = nullptr;
    QPointer<QWindow> m_attachedWindow;
    DragMode m_dragMode = DragMode::None;
    Qt::Edges m_dragEdges;
    QPoint m_dragStartGlobal;
    QRect m_dragStartGeometry;
    bool m_cursorOverridden = false;
};

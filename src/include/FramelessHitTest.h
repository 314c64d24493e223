#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

// Decides what a pointer over a frameless window grabs: a resize edge or corner, the caption
// or the client area. Pure: it needs no window, so every case can be checked on its own.
class FramelessHitTest
{
public:
    enum class Area
    {
        Client,
        Caption,
        Left,
        Right,
        Top,
        Bottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight
    };

    struct Input
    {
        QRect windowRect;               // physical screen pixels
        QPoint point;                   // physical screen pixels
        int borderWidth = 5;            // physical screen pixels
        bool resizeHorizontally = true; // minimum and maximum width differ
        bool resizeVertically = true;   // minimum and maximum height differ
        bool maximized = false;         // maximised or full screen: no resize zones
        bool onCaption = false;         // on the caption widget, on no child or a caption child
    };

    static Area hitTest(const Input& input);

    // The window edges that a resize area moves (none for Client and Caption).
    static Qt::Edges edges(Area area);
    static bool isResizeArea(Area area) { return edges(area) != Qt::Edges(); }
    static Qt::CursorShape cursorShape(Area area);

    // A physical pointer position in logical pixels, cut to integers.
    static QPoint toLogical(const QPoint& physical, qreal devicePixelRatio);
    // A logical position or rectangle in physical pixels.
    static QPoint toPhysical(const QPoint& logical, qreal devicePixelRatio);
    static QRect toPhysical(const QRect& logical, qreal devicePixelRatio);
};

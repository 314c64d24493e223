/*
 * Decides what a point in a frameless window means: a resize edge or corner, the caption, or the
 * client area. It also maps that result to the Qt edges and cursor shape. zonesOf marks the border
 * bands the point falls in, and resizeArea turns them into an area for the allowed directions.
 * hitTest adds the outside, maximized and caption cases, and the last helpers convert between
 * logical and physical pixels.
 */
#include "FramelessHitTest.h"

#include <QtGlobal>

namespace {

struct Zones
{
    bool left;
    bool right;
    bool top;
    bool bottom;
};

Zones zonesOf(const FramelessHitTest::Input& in)
{
    const QRect& r = in.windowRect;
    const int x = in.point.x();
    const int y = in.point.y();
    const int b = in.borderWidth;
    // These values sit one past the last pixel, unlike QRect::right(), so each band is half-open.
    // With rect (0,0,800,600) and border 8, x 0..7 is left and 792..799 is right.
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    return {x >= r.left() && x < r.left() + b, x >= right - b && x < right,
            y >= r.top() && y < r.top() + b, y >= bottom - b && y < bottom};
}

// Later tests override earlier ones, so corners win over edges.
FramelessHitTest::Area resizeArea(const FramelessHitTest::Input& in)
{
    using Area = FramelessHitTest::Area;
    const Zones z = zonesOf(in);
    Area area = Area::Client;
    // Because later tests win, in a window narrower than two borders right beats left; in one
    // shorter than two borders, top beats bottom.
    if (in.resizeHorizontally) {
        if (z.left)
            area = Area::Left;
        if (z.right)
            area = Area::Right;
    }
    if (in.resizeVertically) {
        if (z.bottom)
            area = Area::Bottom;
        if (z.top)
            area = Area::Top;
    }
    if (in.resizeHorizontally && in.resizeVertically) {
        if (z.left && z.bottom)
            area = Area::BottomLeft;
        if (z.right && z.bottom)
            area = Area::BottomRight;
        if (z.left && z.top)
            area = Area::TopLeft;
        if (z.right && z.top)
            area = Area::TopRight;
    }
    return area;
}

} // namespace

FramelessHitTest::Area FramelessHitTest::hitTest(const Input& input)
{
    if (!input.windowRect.contains(input.point))
        return Area::Client;
    // A maximized window has no resize areas but can still be dragged by its caption.
    if (!input.maximized) {
        const Area area = resizeArea(input);
        if (area != Area::Client)
            return area;
    }
    return input.onCaption ? Area::Caption : Area::Client;
}

Qt::Edges FramelessHitTest::edges(Area area)
{
    switch (area) {
    case Area::Left:
        return Qt::LeftEdge;
    case Area::Right:
        return Qt::RightEdge;
    case Area::Top:
        return Qt::TopEdge;
    case Area::Bottom:
        return Qt::BottomEdge;
    case Area::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case Area::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case Area::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case Area::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case Area::Client:
    case Area::Caption:
        break;
    }
    return {};
}

Qt::CursorShape FramelessHitTest::cursorShape(Area area)
{
    switch (area) {
    case Area::Left:
    case Area::Right:
        return Qt::SizeHorCursor;
    case Area::Top:
    case Area::Bottom:
        return Qt::SizeVerCursor;
    case Area::TopLeft:
    case Area::BottomRight:
        return Qt::SizeFDiagCursor;
    case Area::TopRight:
    case Area::BottomLeft:
        return Qt::SizeBDiagCursor;
    case Area::Client:
    case Area::Caption:
        break;
    }
    return Qt::ArrowCursor;
}

QPoint FramelessHitTest::toLogical(const QPoint& physical, qreal devicePixelRatio)
{
    // Logical coordinates truncate while physical ones round, so round trips can drift: at ratio
    // 1.5, physical 4 gives logical 2, which maps back to 3.
    return QPoint(int(physical.x() / devicePixelRatio), int(physical.y() / devicePixelRatio));
}

QPoint FramelessHitTest::toPhysical(const QPoint& logical, qreal devicePixelRatio)
{
    return QPoint(qRound(logical.x() * devicePixelRatio), qRound(logical.y() * devicePixelRatio));
}

QRect FramelessHitTest::toPhysical(const QRect& logical, qreal devicePixelRatio)
{
    // Size is rounded separately from the origin, so the far edge can land a pixel away from the
    // rounded far corner.
    return QRect(toPhysical(logical.topLeft(), devicePixelRatio),
                 QSize(qRound(logical.width() * devicePixelRatio),
                       qRound(logical.height() * devicePixelRatio)));
}

#ifndef MOUSEPATH_H
#define MOUSEPATH_H

#include <QList>
#include <QPoint>

// The pixels a mouse passes from one pixel to another, along x first and then along y, both
// ends included.
inline QList<QPoint> mousePath(const QPoint& from, const QPoint& to)
{
    QList<QPoint> path{from};
    QPoint p = from;
    while (p != to) {
        if (p.x() != to.x())
            p.rx() += to.x() > p.x() ? 1 : -1;
        else
            p.ry() += to.y() > p.y() ? 1 : -1;
        path.append(p);
    }
    return path;
}

#endif // MOUSEPATH_H

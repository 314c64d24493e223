#ifndef WHEELTURN_H
#define WHEELTURN_H

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace wheel {

// One notch of the mouse wheel (angle 120 up, -120 down) over the middle of widget, given to
// the deepest widget there as the window system gives it: unhandled, it goes on to the parents.
inline void turn(QWidget* widget, int angle)
{
    const QPoint centre = widget->rect().center();
    QWidget* target = widget->childAt(centre);
    if (target == nullptr)
        target = widget;
    const QPoint local = target->mapFrom(widget, centre);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

} // namespace wheel

#endif // WHEELTURN_H

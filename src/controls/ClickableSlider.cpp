/*
 * Reports a left press before the slider handles it, so clicked carries the value from before the
 * press. Reports focus loss after the slider has handled it.
 */
#include "ClickableSlider.h"

#include <QMouseEvent>

ClickableSlider::ClickableSlider(QWidget* parent) : QSlider(parent) {}

ClickableSlider::ClickableSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
}

void ClickableSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(value());
    QSlider::mousePressEvent(event);
}

void ClickableSlider::focusOutEvent(QFocusEvent* event)
{
    QSlider::focusOutEvent(event);
    emit lostFocus();
}

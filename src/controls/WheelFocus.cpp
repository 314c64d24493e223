#include "WheelFocus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

bool WheelFocus::IsValueControl(const QObject* object)
{
    if (qobject_cast<const QScrollBar*>(object) != nullptr)
        return false;
    return qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
           qobject_cast<const QAbstractSlider*>(object) != nullptr ||
           qobject_cast<const QComboBox*>(object) != nullptr;
}

bool WheelFocus::TakesWheel(const QWidget* control)
{
    return !IsValueControl(control) || control->hasFocus();
}

// The toolkit gives the focus to a control under the wheel before any filter sees the wheel:
// the controls lose that focus policy as they are polished.
bool WheelFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish && IsValueControl(watched)) {
        auto* control = static_cast<QWidget*>(watched);
        if (control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
        !TakesWheel(static_cast<QWidget*>(watched))) {
        event->ignore();
        return true;
    }
    return false;
}

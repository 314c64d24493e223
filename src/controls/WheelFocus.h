#pragma once

#include <QObject>

// The mouse wheel edits a value control (a spin box, a slider other than a scroll bar, a
// combo box) only while it has the focus; over any other one the wheel goes on to what holds
// it, so a scroll area scrolls. Nor does the wheel give such a control the focus. Installed
// on the application, it serves every value control there is.
class WheelFocus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static bool IsValueControl(const QObject* object);
    // Whether a wheel turned over the control edits it.
    static bool TakesWheel(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

// Draws a frame over the control that holds the keyboard focus, in every window of the
// application: the style sheet draws no focus rectangle of its own. The frame is painted on
// the control after the control has painted itself; no widget is added to any window.
class FocusMark : public QObject
{
    Q_OBJECT

public:
    // Starts marking the focus for the whole application; later calls do nothing.
    static void install();

    // The widget the frame is painted on for a focus widget: the line edit that covers a spin
    // box, the widget of an item view's current cell, the viewport of a scroll area, else the
    // widget itself; nullptr for a window or a widget of a popup (menus and drop-down lists
    // show their own current entry).
    static QWidget* surfaceFor(QWidget* focus);

    static const QColor kColour;
    static constexpr int kWidth = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusMark(QObject* parent);
    void follow(QWidget* focus);

    QPointer<QWidget> m_surface;
    QMetaObject::Connection m_currentCell;
};

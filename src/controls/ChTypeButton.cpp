#include "ChTypeButton.h"

#include <QMenu>
#include <QMouseEvent>

ChTypeButton::ChTypeButton(QWidget* parent) : QToolButton(parent) {}

// With a menu the press is handled here alone: the tool button's own press handling would open
// the menu a second time at the button's corner.
void ChTypeButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit sig_buttonClick(true);
        if (QMenu* popupMenu = menu()) {
            popupMenu->popup(mapToGlobal(event->localPos().toPoint()));
            event->accept();
            return;
        }
    }
    QToolButton::mousePressEvent(event);
}

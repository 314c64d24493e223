/*
 * One object, parented to the application, follows QApplication's focus changes and uses
 * surfaceFor to pick the widget to draw on. It filters events on that widget only. On each paint
 * it lets the widget paint first, then draws a frame inside its edges. Moving the focus removes
 * the filter from the old surface and repaints both, so the old frame goes away.
 */
#include "FocusMark.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

const QColor FocusMark::kColour(255, 216, 0);

FocusMark::FocusMark(QObject* parent) : QObject(parent) {}

void FocusMark::install()
{
    // The object is a direct child of qApp, so finding one means install already ran.
    if (qApp == nullptr || qApp->findChild<FocusMark*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto* mark = new FocusMark(qApp);
    connect(qApp, &QApplication::focusChanged, mark,
            [mark](QWidget*, QWidget* now) { mark->follow(now); });
    mark->follow(QApplication::focusWidget());
}

QWidget* FocusMark::surfaceFor(QWidget* focus)
{
    if (focus == nullptr || focus->isWindow() || focus->window()->windowType() == Qt::Popup)
        return nullptr;
    if (qobject_cast<QAbstractSpinBox*>(focus) != nullptr) {
        if (auto* editor = focus->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            return editor;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(focus)) {
        if (QWidget* cell = view->indexWidget(view->currentIndex()))
            return cell;
    }
    if (auto* area = qobject_cast<QAbstractScrollArea*>(focus))
        return area->viewport();
    return focus;
}

// In a view whose cells are widgets, the frame goes with the current cell.
void FocusMark::follow(QWidget* focus)
{
    // The link to the previous view's selection model is dropped first, so a view that lost the
    // focus no longer re-runs follow when its current cell changes.
    disconnect(m_currentCell);
    auto* view = qobject_cast<QAbstractItemView*>(focus);
    if (view != nullptr && view->selectionModel() != nullptr)
        m_currentCell = connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                                [this, view] { follow(view); });
    QWidget* surface = surfaceFor(focus);
    if (surface == m_surface)
        return;
    if (m_surface != nullptr) {
        m_surface->removeEventFilter(this);
        m_surface->update();
    }
    m_surface = surface;
    if (m_surface != nullptr) {
        m_surface->installEventFilter(this);
        m_surface->update();
    }
}

// The surface paints itself first; the frame goes over it.
bool FocusMark::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || watched != m_surface)
        return QObject::eventFilter(watched, event);
    // The paint event goes to the widget's own handler before the frame is drawn. Returning true
    // keeps the widget from painting a second time over the frame.
    static_cast<QObject*>(m_surface.data())->event(event);
    QPainter painter(m_surface);
    painter.setPen(QPen(kColour, kWidth));
    painter.setBrush(Qt::NoBrush);
    // With width 2 the pen is centred on a rectangle inset by 1, so the frame's outer edge lies on
    // the widget's edge.
    const qreal inset = kWidth / 2.0;
    painter.drawRect(QRectF(m_surface->rect()).adjusted(inset, inset, -inset, -inset));
    return true;
}

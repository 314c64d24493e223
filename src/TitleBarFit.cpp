/*
 * Moves a group of title-bar buttons into a caption row when the title bar is narrower than it
 * needs, and back again when it is wide enough. It watches the title bar for resizes and layout
 * requests. It compares the bar's width with the room the title row would need with the buttons in
 * it.
 */
#include "TitleBarFit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QWidget>
#include <QWidgetItem>

TitleBarFit::TitleBarFit(QBoxLayout* titleRow, QBoxLayout* captionRow, QWidget* beforeInCaption,
                         const QList<QWidget*>& buttons, QObject* parent)
    : QObject(parent), m_titleRow(titleRow), m_captionRow(captionRow),
      m_beforeInCaption(beforeInCaption), m_buttons(buttons)
{
    m_titleIndex = buttons.isEmpty() ? 0 : titleRow->indexOf(buttons.first());
    if (QWidget* titleBar = titleRow->parentWidget())
        titleBar->installEventFilter(this);
}

int TitleBarFit::fullWidth() const
{
    // While the buttons sit in the caption row, the title row's minimum leaves them out, so each
    // shown button is added back along with one spacing.
    int width = m_titleRow->minimumSize().width();
    if (!m_inCaptionRow)
        return width;
    // A hidden button takes neither room nor spacing.
    for (QWidget* button : m_buttons) {
        if (!button->isHidden())
            width += QWidgetItem(button).minimumSize().width() + m_titleRow->spacing();
    }
    return width;
}

void TitleBarFit::fit(int width)
{
    const bool narrow = width < fullWidth();
    // Nothing moves unless the narrow state flips. Example: a bar 400 wide that needs 450 moves
    // the buttons to the caption row once.
    if (narrow == m_inCaptionRow)
        return;
    // A control that moves to another parent loses the focus; it takes it back.
    QWidget* focus = QApplication::focusWidget();
    if (narrow)
        moveTo(m_captionRow, m_captionRow->indexOf(m_beforeInCaption));
    else
        moveTo(m_titleRow, m_titleIndex);
    m_inCaptionRow = narrow;
    if (focus != nullptr && m_buttons.contains(focus))
        focus->setFocus(Qt::OtherFocusReason);
}

void TitleBarFit::moveTo(QBoxLayout* row, int index)
{
    // Inserted at consecutive positions, so the buttons keep their list order.
    for (QWidget* button : qAsConst(m_buttons))
        row->insertWidget(index++, button);
}

bool TitleBarFit::eventFilter(QObject* watched, QEvent* event)
{
    // New texts or fonts change what the title bar needs without resizing it.
    const bool measure = event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest;
    if (measure && watched == m_titleRow->parentWidget())
        fit(static_cast<QWidget*>(watched)->width());
    return QObject::eventFilter(watched, event);
}

/*
 * An application-wide event filter: when a top-level QDialog is shown, it shrinks the dialog to
 * the available area of its parent's screen (or its own), minus the window frame, but never below
 * what the dialog's layout needs.
 */
#include "DialogScreenFit.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

QSize DialogScreenFit::FittedSize(const QSize& size, const QSize& needed, const QSize& available,
                                  const QSize& frame)
{
    // Bounding comes before expanding, so the dialog's minimum wins over the screen. Example:
    // 1200x900 with needed 800x700, available 1280x680 and frame 16x40 is bounded to 1200x640,
    // then expanded to 1200x700.
    return size.boundedTo(available - frame).expandedTo(needed);
}

QSize DialogScreenFit::WindowMinimum(const QSize& formMinimum, const QSize& available)
{
    return formMinimum.boundedTo(available);
}

bool DialogScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here: the type is looked at first.
    if (event->type() != QEvent::Show)
        return QObject::eventFilter(watched, event);
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr || !dialog->isWindow())
        return QObject::eventFilter(watched, event);
    const QWidget* anchor = dialog->parentWidget() != nullptr ? dialog->parentWidget() : dialog;
    QScreen* screen = anchor->screen();
    if (screen == nullptr)
        return QObject::eventFilter(watched, event);
    QSize frame = dialog->frameGeometry().size() - dialog->size();
    // Before the window manager has framed the dialog, the difference can be zero, so the fixed
    // estimate is used instead.
    if (frame.isNull())
        frame = QSize(kFrameWidth, kFrameHeight);
    const QSize needed = dialog->minimumSize().expandedTo(dialog->minimumSizeHint());
    const QSize fitted =
        FittedSize(dialog->size(), needed, screen->availableGeometry().size(), frame);
    if (fitted != dialog->size())
        dialog->resize(fitted);
    return QObject::eventFilter(watched, event);
}

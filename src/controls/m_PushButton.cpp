#include "m_PushButton.h"

#include <QMessageBox>
#include <QTimer>

m_PushButton::m_PushButton(QWidget* parent) : QPushButton(parent) {}

void m_PushButton::nextCheckState()
{
    releaseClickSignals();
    if (!isCheckable())
        return;
    const bool active = isChecked();
    const QString question = active ? tr("是否直通所有均衡?") : tr("是否恢复所有均衡?");
    const auto answer =
        QMessageBox::question(this, tr("提示"), question, QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        holdClickSignals();
        return;
    }
    setText(active ? tr("恢复均衡") : tr("直通均衡"));
    setChecked(!active);
}

// The click that follows a declined question emits released() and clicked() right after
// nextCheckState(); they are held back until the event that caused the click is handled
// (events sent while it is handled, such as the repaint, do not end the hold).
bool m_PushButton::event(QEvent* event)
{
    ++m_eventDepth;
    const bool handled = QPushButton::event(event);
    if (m_eventDepth == m_holdDepth)
        releaseClickSignals();
    --m_eventDepth;
    return handled;
}

void m_PushButton::holdClickSignals()
{
    if (signalsBlocked())
        return;
    m_holdingSignals = true;
    m_holdDepth = m_eventDepth;
    blockSignals(true);
    // A click() made by code is no event: release on the next turn of the event loop.
    QTimer::singleShot(0, this, [this] { releaseClickSignals(); });
}

void m_PushButton::releaseClickSignals()
{
    if (!m_holdingSignals)
        return;
    m_holdingSignals = false;
    m_holdDepth = -1;
    blockSignals(false);
}

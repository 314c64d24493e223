#include "ScrollingLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kTickMs = 100;
constexpr int kStep = 2;
constexpr int kEndMargin = 10;

QFont paintFont()
{
    return QFont(QStringLiteral("Times"), 12);
}
} // namespace

ScrollingLabel::ScrollingLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(false);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] { advanceScroll(); });
}

void ScrollingLabel::advanceScroll()
{
    const int textWidth = measuredTextWidth();
    const int labelWidth = width();
    if (textWidth < labelWidth) {
        // A text that fits stands still: nothing to repaint once it is back at the start, and
        // no tick until the label is painted or shown again (a new text or size paints it).
        if (m_scrollOffset == 0) {
            m_scrollTimer.stop();
            return;
        }
        m_scrollOffset = 0;
    } else if (!m_scrollBack) {
        m_scrollOffset += kStep;
        if (m_scrollOffset + labelWidth - kEndMargin >= textWidth)
            m_scrollBack = true;
    } else {
        m_scrollOffset -= kStep;
        if (m_scrollOffset + kEndMargin <= 0)
            m_scrollBack = false;
    }
    update();
}

// Measured again only when the text or the font changes: the timer ticks all the time.
int ScrollingLabel::measuredTextWidth()
{
    if (text() != m_measuredText || font() != m_measuredFont) {
        m_measuredText = text();
        m_measuredFont = font();
        m_measuredWidth = fontMetrics().boundingRect(m_measuredText).width();
    }
    return m_measuredWidth;
}

void ScrollingLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    m_scrollTimer.start(kTickMs);
}

// Hidden, nothing is seen moving.
void ScrollingLabel::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    m_scrollTimer.stop();
}

void ScrollingLabel::paintEvent(QPaintEvent*)
{
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start(kTickMs);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = paintFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int baseline = (metrics.ascent() + height() - metrics.height()) / 2;
    painter.drawText(-m_scrollOffset, baseline, text());
}

#pragma once

#include <QFont>
#include <QLabel>
#include <QTimer>

// A one-line label whose text, when too long, swings from its start to its end and back.
class ScrollingLabel : public QLabel
{
public:
    explicit ScrollingLabel(QWidget* parent = nullptr);

    // One tick of the scroll timer.
    void advanceScroll();
    int scrollOffset() const { return m_scrollOffset; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int measuredTextWidth();

    QTimer m_scrollTimer;
    int m_scrollOffset = 0;
    bool m_scrollBack = false;
    QString m_measuredText;
    QFont m_measuredFont;
    int m_measuredWidth = 0;
};

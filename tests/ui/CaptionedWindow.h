#pragma once

#include "framelesswindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// A frameless window with a 30-pixel title bar holding a label (a caption child) and a
// button (not one), over a content area. systemFrame stands in for the frame that a
// platform lets a maximised window extend beyond the screen.
class CaptionedWindow : public CFramelessWindow
{
public:
    CaptionedWindow()
    {
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        titleBar = new QWidget;
        titleBar->setFixedHeight(30);
        auto* row = new QHBoxLayout(titleBar);
        row->setContentsMargins(20, 0, 20, 0);
        label = new QLabel(QStringLiteral("title"));
        button = new QPushButton(QStringLiteral("x"));
        row->addWidget(label);
        row->addStretch();
        row->addWidget(button);
        content = new QWidget;
        column->addWidget(titleBar);
        column->addWidget(content, 1);
        setCentralWidget(central);
        setCaptionWidget(titleBar);
        addCaptionChild(label);
        setMinimumSize(200, 150);
        setGeometry(100, 100, 400, 300);
    }

    // Window coordinates of a point of a child widget.
    QPoint at(const QWidget* w, QPoint p) const { return w->mapTo(this, p); }
    QPoint centreOf(const QWidget* w) const { return at(w, w->rect().center()); }
    QPoint emptyCaption() const { return at(titleBar, QPoint(titleBar->width() / 2, 15)); }

    QWidget* titleBar;
    QLabel* label;
    QPushButton* button;
    QWidget* content;
    QMargins systemFrame;

protected:
    QMargins maximizedFrameMargins() const override
    {
        return systemFrame.isNull() ? CFramelessWindow::maximizedFrameMargins() : systemFrame;
    }
};

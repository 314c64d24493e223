#pragma once

#include <QToolButton>

// A tool button that reports a left press and opens its menu where it was pressed.
class ChTypeButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ChTypeButton(QWidget* parent = nullptr);

signals:
    void sig_buttonClick(bool state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

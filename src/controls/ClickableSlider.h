#pragma once

#include <QSlider>

// A slider that reports a left press (with the value before the press moves it) and focus loss.
class ClickableSlider : public QSlider
{
    Q_OBJECT

public:
    explicit ClickableSlider(QWidget* parent = nullptr);
    explicit ClickableSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
    void clicked(int value);
    void lostFocus();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

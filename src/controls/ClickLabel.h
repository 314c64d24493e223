#pragma once

#include <QLabel>

// A label that reports a left press.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickLabel(QWidget* parent = nullptr);

signals:
    void sig_clicked(bool click = true);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

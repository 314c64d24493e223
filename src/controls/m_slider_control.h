#pragma once

#include <QWidget>

class QAbstractSpinBox;

namespace Ui {
class m_slider_control;
}

// The mixer cell: a level box 0..100, a hidden slider and an on/off radio button.
class m_slider_control : public QWidget
{
    Q_OBJECT

public:
    explicit m_slider_control(QWidget* parent = nullptr);
    ~m_slider_control() override;

    // With silent true the radio button's signals stay blocked during the change.
    void setRadioChecked(int checked, bool silent);
    int sliderValue() const;
    void setSliderValue(int value);
    QAbstractSpinBox* levelBox() const;

signals:
    void ValueChange(int val);
    void sig_Clicked(bool state);

private:
    void applyLevel(int level);

    Ui::m_slider_control* ui;
};

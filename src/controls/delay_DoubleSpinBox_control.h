#pragma once

#include <QDoubleSpinBox>
#include <QTimer>

// Delay in samples at 48 kHz, 0..960, shown in centimetres, milliseconds or inches.
class delay_DoubleSpinBox_control : public QDoubleSpinBox
{
    Q_OBJECT

public:
    enum UnitMode
    {
        Centimetres = 0,
        Milliseconds = 1,
        Inches = 2
    };

    explicit delay_DoubleSpinBox_control(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

    // Set by the owner, which then redraws the text.
    int m_unitMode = Milliseconds;
    double m_lastValue = 0;

signals:
    void editingFinished(double val);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTimer m_clickTimer;
};

/*
 * Declares the level box: dB text conversion, a finished-value signal carrying a double, and
 * m_lastValue, which SpinBoxSupport::dropEntry puts back when an entry is dropped.
 */
#pragma once

#include <QDoubleSpinBox>

// Channel level 0..600, shown as -60.0dB .. 0.0dB.
class channel_volume_DoubleSpinBox_control : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit channel_volume_DoubleSpinBox_control(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

    double m_lastValue = 0;

signals:
    void editingFinished(double val);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

/*
 * Declares the EQ gain box. It converts between the stored band level and the dB text and reports
 * edits through editingFinished(double) and sig_clicked. Its public m_lastValue is never written
 * by the class itself.
 */
#pragma once

#include <QDoubleSpinBox>
#include <QTimer>

// EQ band gain 400..800 (600 is flat), shown as -20.0 .. 20.0 dB without a unit.
class gain_doubleSpinBox_control : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit gain_doubleSpinBox_control(QWidget* parent = nullptr);

    // The gain in dB.
    double convertedValue() const;

    void stepBy(int steps) override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

    double m_lastValue = 0;

signals:
    void sig_clicked();
    void editingFinished(double val);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTimer m_clickTimer;
};

/*
 * Declares the Q box: the code-to-Q conversion, wheel and arrow keys that lower the code to raise
 * the Q, and edits reported through editingFinished(double). Its public m_lastValue is never
 * written by the class itself.
 */
#pragma once

#include <QDoubleSpinBox>
#include <QTimer>

// Q code 4..295, shown as its Q factor with three decimals.
class qvalue_doubleSpinBox_control : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit qvalue_doubleSpinBox_control(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

    double m_lastValue = 0;

signals:
    void sig_clicked();
    void editingFinished(double val);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTimer m_clickTimer;
};

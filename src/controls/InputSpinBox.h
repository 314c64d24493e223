#pragma once

#include <QSpinBox>
#include <QTimer>

// A crossover frequency in Hz, shown with its unit. Stepped values are emitted without a range
// test; the owner bounds them.
class InputSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit InputSpinBox(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    QValidator::State validate(QString& text, int& pos) const override;
    QString textFromValue(int value) const override;

    int m_lastValue = 0;

signals:
    void editingFinished(int val);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTimer m_clickTimer;
};

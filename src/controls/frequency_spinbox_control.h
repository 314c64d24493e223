#pragma once

#include <QSpinBox>
#include <QTimer>

// A plain integer: a band frequency in Hz, or a mixer level 0..100. Stepped values are emitted
// without a range test; the owner bounds them.
class frequency_spinbox_control : public QSpinBox
{
    Q_OBJECT

public:
    explicit frequency_spinbox_control(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    QValidator::State validate(QString& text, int& pos) const override;

    int m_lastValue = 0;

signals:
    void sig_clicked();
    void editingFinished(int val);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTimer m_clickTimer;
};

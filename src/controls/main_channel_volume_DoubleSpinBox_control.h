#pragma once

#include <QDoubleSpinBox>
#include <QTimer>

class TypedEntry;

// Master volume 0..132, shown as -60.0dB .. 6.0dB; the one box that steps its own value.
// A typed volume is reported once, when the entry is done (TypedEntry).
class main_channel_volume_DoubleSpinBox_control : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit main_channel_volume_DoubleSpinBox_control(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

signals:
    void editingFinished(double val);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTimer m_clickTimer;
    TypedEntry* m_entry;
};

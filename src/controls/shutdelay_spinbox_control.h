#pragma once

#include <QMap>
#include <QSpinBox>

// Seconds, shown as "<n>s" unless a text is set for the value. Steps change the value at once.
class shutdelay_spinbox_control : public QSpinBox
{
    Q_OBJECT

public:
    explicit shutdelay_spinbox_control(QWidget* parent = nullptr);

    void setRange(int min, int max);
    // Shows text in place of the number for that value; a second call replaces the text.
    void setValueText(int value, const QString& text);

    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

private:
    QMap<int, QString> m_valueTexts;
};

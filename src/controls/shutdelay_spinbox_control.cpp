/*
 * A seconds spin box in which any value may carry a replacement text, kept in a map; other values
 * show as the number plus "s". It keeps QSpinBox's own stepping rather than only emitting values.
 */
#include "shutdelay_spinbox_control.h"

namespace {
const QString kUnit = QStringLiteral("s");
} // namespace

shutdelay_spinbox_control::shutdelay_spinbox_control(QWidget* parent) : QSpinBox(parent) {}

void shutdelay_spinbox_control::setRange(int min, int max)
{
    QSpinBox::setRange(min, max);
}

void shutdelay_spinbox_control::setValueText(int value, const QString& text)
{
    m_valueTexts.insert(value, text);
    // Setting the suffix again redraws the shown text.
    setSuffix(suffix());
}

int shutdelay_spinbox_control::valueFromText(const QString& text) const
{
    // Set texts are matched first and must match exactly. The walk runs in key order, so if two
    // values share a text the lower one wins.
    for (auto it = m_valueTexts.cbegin(); it != m_valueTexts.cend(); ++it) {
        if (it.value() == text)
            return it.key();
    }
    QString number = text.trimmed();
    if (number.endsWith(kUnit))
        number.chop(kUnit.size());
    bool ok = false;
    const int seconds = number.toInt(&ok, 10);
    // Text that is neither a set text nor a number gives 0.
    return ok ? seconds : 0;
}

QString shutdelay_spinbox_control::textFromValue(int value) const
{
    return m_valueTexts.value(value, QString::number(value) + kUnit);
}

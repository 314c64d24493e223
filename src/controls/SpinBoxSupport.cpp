#include "SpinBoxSupport.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>

namespace SpinBoxSupport {

bool isLeftPress(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

std::optional<double> readNumber(const QLocale& locale, const QString& text, const QString& unit)
{
    QString number = text.trimmed();
    if (!unit.isEmpty() && number.endsWith(unit))
        number.chop(unit.size());
    bool ok = false;
    const double value = locale.toDouble(number.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool hasGroupSeparator(const QLocale& locale, const QString& text)
{
    return text.contains(locale.groupSeparator());
}

QString formatNumber(const QLocale& locale, double value, int decimals)
{
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return ungrouped.toString(value, 'f', decimals);
}

void initClickTimer(QTimer& timer, QAbstractSpinBox* box)
{
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, box, [&timer, box] {
        timer.stop();
        box->selectAll();
    });
}

void watchBoxAndEditor(QAbstractSpinBox* box, QLineEdit* editor)
{
    box->installEventFilter(box);
    editor->installEventFilter(box);
}

} // namespace SpinBoxSupport

/*
 * Reads the first run of digits in an object's name that fits an int, and orders objects by it.
 * Example: "band12_3" gives 12, and a name without digits gives 0.
 */
#include "ObjectNameNumber.h"

#include <QObject>
#include <QRegularExpression>

int ObjectNameNumber(const QObject* object)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QRegularExpressionMatchIterator it = digits.globalMatch(object->objectName());
    while (it.hasNext()) {
        bool ok = false;
        const int number = it.next().captured().toInt(&ok);
        if (ok)
            return number;
    }
    return 0;
}

bool CompareObjectNumber(const QObject* a, const QObject* b)
{
    return ObjectNameNumber(a) < ObjectNameNumber(b);
}

/*
 * Records the first structural fault met while reading a preset's JSON, and counts out-of-range
 * values while keeping the first of them. fail and failCount store details only while nothing has
 * failed yet and always return false, so a reader can end with `return fault->fail(...)` and the
 * earliest fault wins. text builds the message from what was stored: element counts for array-size
 * faults, otherwise the found value as shown.
 */
#include "PresetFault.h"

namespace {
// Renders a found value for the message: arrays and objects by kind only, strings quoted and cut
// to 40 characters, numbers with 17 significant digits so two different doubles never print alike.
QString shown(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return QStringLiteral("absent");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::String:
        return QLatin1Char('"') + value.toString().left(40) + QLatin1Char('"');
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    }
    return QString();
}
} // namespace

QString PresetFault::text() const
{
    if (!failed())
        return QString();
    if (m_expected == Expected::Count)
        return m_path +
               QStringLiteral(": %1 elements, not %2").arg(m_foundCount).arg(m_expectedCount);
    if (m_expected == Expected::AtMost)
        return m_path +
               QStringLiteral(": %1 elements, more than %2").arg(m_foundCount).arg(m_expectedCount);
    return m_path + QStringLiteral(": ") + m_found;
}

bool PresetFault::fail(const QString& path, const QJsonValue& value, Expected expected)
{
    if (!failed()) {
        // An empty path stands for the document's root and is shown as "(file)".
        m_path = path.isEmpty() ? QStringLiteral("(file)") : path;
        m_found = shown(value);
        m_foundType = value.type();
        m_expected = expected;
    }
    return false;
}

bool PresetFault::failCount(const QString& path, int found, int expected, bool atMost)
{
    if (!failed()) {
        m_path = path;
        m_found = QString::number(found);
        m_foundType = QJsonValue::Array;
        m_expected = atMost ? Expected::AtMost : Expected::Count;
        m_foundCount = found;
        m_expectedCount = expected;
    }
    return false;
}

void PresetFault::outOfRange(const QString& path, double value, qint64 min, qint64 max)
{
    // The count grows on every call, but only the first call (count still 0) records its path,
    // value and range.
    if (m_outOfRangeCount++ == 0)
        m_firstOutOfRange = {path, value, min, max};
}

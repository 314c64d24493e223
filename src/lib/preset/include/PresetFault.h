#ifndef PRESETFAULT_H
#define PRESETFAULT_H

#include <QJsonValue>
#include <QString>

// What reading a preset file found wrong. A broken structure (an absent key, a value of the
// wrong type, an array of the wrong size) stops the reading and refuses the file; only the
// first such fault is kept. A number outside its field's range does not stop it: the value
// is brought to the nearest bound, the first such value is kept and all of them are counted.
class PresetFault
{
public:
    // What a broken place should have held.
    enum class Expected
    {
        Number,
        Object,
        Array,
        Count,  // an array of exactly expectedCount elements
        AtMost, // an array of at most expectedCount elements
    };

    // The first value outside its range, as the file holds it.
    struct OutOfRange
    {
        QString path;
        double value = 0;
        qint64 min = 0;
        qint64 max = 0;
    };

    bool failed() const { return !m_path.isEmpty(); }
    // Key path of the broken place ("outPuts[2].outPut[4].gain"); empty while nothing failed.
    QString path() const { return m_path; }
    Expected expected() const { return m_expected; }
    // The value found, shortened; "absent" when the key is missing. For counts the sizes.
    QString found() const { return m_found; }
    QJsonValue::Type foundType() const { return m_foundType; }
    int foundCount() const { return m_foundCount; }
    int expectedCount() const { return m_expectedCount; }
    // "<key path>: <what was found>", for the log; empty while nothing failed.
    QString text() const;

    // Keep the first fault only; false, so that readers can return them.
    bool fail(const QString& path, const QJsonValue& value, Expected expected);
    bool failCount(const QString& path, int found, int expected, bool atMost = false);

    int outOfRangeCount() const { return m_outOfRangeCount; }
    const OutOfRange& firstOutOfRange() const { return m_firstOutOfRange; }
    void outOfRange(const QString& path, double value, qint64 min, qint64 max);

private:
    QString m_path;
    QString m_found;
    Expected m_expected = Expected::Number;
    QJsonValue::Type m_foundType = QJsonValue::Undefined;
    int m_foundCount = 0;
    int m_expectedCount = 0;
    int m_outOfRangeCount = 0;
    OutOfRange m_firstOutOfRange;
};

#endif // PRESETFAULT_H

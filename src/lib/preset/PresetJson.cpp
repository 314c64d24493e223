/*
 * Converts the device's band, input, output and system records to JSON objects and reads such
 * objects back into the records, reporting problems into a PresetFault. Writing walks the
 * RecordRanges field lists and stores each field under its key, with byte arrays for names and
 * reserved bytes. Reading looks up keys without regard to case, requires arrays of the exact sizes
 * the records hold, and truncates each number and clamps it to the field's shown range. A
 * structural problem stops the reader at once with false; a clamped number is only counted. Each
 * nested value gets a dotted key path with bracketed indices, used only in faults.
 */
#include "PresetJson.h"

#include "RecordRanges.h"

#include <QPair>
#include <QVector>
#include <algorithm>
#include <cmath>

// Key of the output record's three reserved bytes, shared by the writer, the reader and the
// all-zero test so that all three agree.
const QString g_outputReservedKey = QStringLiteral("reserved");

namespace {
using RecordRanges::bandFields;
using RecordRanges::Field;
using RecordRanges::inputFields;
using RecordRanges::load;
using RecordRanges::outputFields;
using RecordRanges::store;
using RecordRanges::systemFields;

// Largest value a byte-array element may hold when read.
constexpr qint64 Byte = 0xFF;
// Length of an input record's name byte array, both when written and when read.
constexpr int NameBytes = 8;

// Stores each listed field of record under its key, overwriting any key already present; load
// fetches the field's value from the record.
void writeFields(QJsonObject* object, const void* record, const QVector<Field>& fields)
{
    for (const Field& f : fields)
        object->insert(f.key, load(record, f));
}

QJsonArray bytesToJson(const uint8_t* bytes, int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(int(bytes[i]));
    return array;
}

// Key path of a member: "EQ" under an empty path, "outPuts[2].EQ" under "outPuts[2]".
QString child(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

// Key path of an array element, with the zero-based index the file uses: element("EQ", 3) gives
// "EQ[3]".
QString element(const QString& path, int index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// The keys of an object taken out once, for the lookups of findJsonValue over many fields.
class KeyIndex
{
public:
    // Copies every key and value once, so that each field lookup scans this copy instead of the
    // object.
    explicit KeyIndex(const QJsonObject& object)
    {
        m_keys.reserve(object.size());
        for (auto it = object.begin(); it != object.end(); ++it)
            m_keys.append({it.key(), it.value()});
    }
    // Uses the same first-match rule, ignoring case, as findJsonValue, so "Gain" matches "gain".
    // It returns Undefined when no key matches, and readNumber then fails it as not a number.
    QJsonValue value(const QString& key) const
    {
        for (const auto& entry : m_keys) {
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
                return entry.second;
        }
        return QJsonValue(QJsonValue::Undefined);
    }

private:
    QVector<QPair<QString, QJsonValue>> m_keys;
};

// A number brought within min..max; one outside is counted in the fault. path() names the
// value; it is asked only for a fault.
template <typename Path>
bool readNumber(const QJsonValue& value, qint64 min, qint64 max, const Path& path,
                PresetFault* fault, qint64* number)
{
    bool outside = false;
    // jsonInt fails for anything but a finite number, and that is a structural fault that stops
    // reading. Otherwise number already holds the clamped value: 300 against 0..255 yields 255
    // with outside set.
    if (!jsonInt(value, min, max, number, &outside))
        return fault->fail(path(), value, PresetFault::Expected::Number);
    if (outside)
        fault->outOfRange(path(), value.toDouble(), min, max);
    return true;
}

// Each field within the range the window shows; fields are read in record order, so that a
// field's floor is read before it. path() names the object; it is asked only for a fault.
template <typename Path>
bool readFields(void* record, const QJsonObject& object, const QVector<Field>& fields,
                const Path& path, PresetFault* fault)
{
    const KeyIndex keys(object);
    for (const Field& f : fields) {
        qint64 number = 0;
        // The minimum comes from the record as filled so far, which is why fields must come in
        // record order; the lambda builds the field's path only if a fault needs it.
        if (!readNumber(
                keys.value(f.key), RecordRanges::shownMin(record, f), f.shownMax,
                [&] { return child(path(), f.key); }, fault, &number))
            return false;
        // Stored at once, so a later field whose minimum depends on this one sees the new value.
        store(record, f, number);
    }
    return true;
}

// Overload for a path that is already built; it wraps the path in a lambda for the template.
bool readFields(void* record, const QJsonObject& object, const QVector<Field>& fields,
                const QString& path, PresetFault* fault)
{
    return readFields(
        record, object, fields, [&path] { return path; }, fault);
}

// An array of exactly count elements.
bool sizedArray(const QJsonValue& value, int count, const QString& path, PresetFault* fault)
{
    if (!value.isArray())
        return fault->fail(path, value, PresetFault::Expected::Array);
    // A wrong size refuses the file with the found and expected counts, for example 30 bands where
    // 31 are needed.
    if (value.toArray().size() != count)
        return fault->failCount(path, value.toArray().size(), count);
    return true;
}

// Fills count bytes from an array of exactly count numbers, each clamped to 0..255. On a fault,
// the bytes before the bad element have already been written.
bool readBytes(uint8_t* bytes, const QJsonValue& value, int count, const QString& path,
               PresetFault* fault)
{
    if (!sizedArray(value, count, path, fault))
        return false;
    const QJsonArray array = value.toArray();
    for (int i = 0; i < count; ++i) {
        qint64 number = 0;
        if (!readNumber(
                array.at(i), 0, Byte, [&] { return element(path, i); }, fault, &number))
            return false;
        bytes[i] = uint8_t(number);
    }
    return true;
}

// Copies value into object only when value is an object; otherwise it records an Object fault and
// leaves object untouched.
bool readObject(const QJsonValue& value, const QString& path, QJsonObject* object,
                PresetFault* fault)
{
    if (!value.isObject())
        return fault->fail(path, value, PresetFault::Expected::Object);
    *object = value.toObject();
    return true;
}

// Reads the "EQ" array of object into count bands. Each element must be an object, and its band
// fields are read with paths such as "EQ[0].freq".
bool readBands(EqBand* bands, int count, const QJsonObject& object, const QString& path,
               PresetFault* fault)
{
    const QString eqPath = child(path, QStringLiteral("EQ"));
    const QJsonValue eq = findJsonValue(object, QStringLiteral("EQ"));
    if (!sizedArray(eq, count, eqPath, fault))
        return false;
    const QJsonArray array = eq.toArray();
    for (int i = 0; i < count; ++i) {
        const QJsonValue band = array.at(i);
        if (!band.isObject())
            return fault->fail(element(eqPath, i), band, PresetFault::Expected::Object);
        if (!readFields(
                &bands[i], band.toObject(), bandFields(), [&] { return element(eqPath, i); },
                fault))
            return false;
    }
    return true;
}

// A number that is 0 once cut toward zero.
bool isZero(const QJsonValue& value)
{
    qint64 number = 0;
    // jsonInt clamps into 0..0, so outside is false only when truncation already gives 0: 0.7 and
    // -0.5 pass, 1.2 does not. A non-number fails jsonInt, and the && rejects it whatever outside
    // holds.
    bool outside = true;
    return jsonInt(value, 0, 0, &number, &outside) && !outside;
}

// True when every listed field is a zero number; a missing field counts as non-zero because isZero
// rejects Undefined.
bool zeroFields(const QJsonObject& object, const QVector<Field>& fields)
{
    const KeyIndex keys(object);
    return std::all_of(fields.begin(), fields.end(),
                       [&keys](const Field& f) { return isZero(keys.value(f.key)); });
}

// Absent, or an array of count zeros.
bool zeroBytes(const QJsonValue& value, int count)
{
    if (value.isUndefined())
        return true;
    const QJsonArray array = value.toArray();
    // A present value that is not an array is not zero: toArray gives it an empty array, but
    // isArray is checked as well.
    return value.isArray() && array.size() == count &&
           std::all_of(array.begin(), array.end(), isZero);
}

// True for an output object whose 31 bands and output fields are all zero and whose reserved bytes
// are absent or three zeros. Keys beyond these are ignored.
bool isZeroOutputJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue eq = findJsonValue(object, QStringLiteral("EQ"));
    const QJsonArray bands = eq.toArray();
    return value.isObject() && eq.isArray() && bands.size() == 31 &&
           std::all_of(bands.begin(), bands.end(),
                       [](const QJsonValue& band) {
                           return band.isObject() && zeroFields(band.toObject(), bandFields());
                       }) &&
           zeroFields(object, outputFields()) &&
           zeroBytes(findJsonValue(object, g_outputReservedKey), 3);
}

QJsonArray bandsToJson(const EqBand* bands, int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(eqBandToJson(bands[i]));
    return array;
}
} // namespace

// Writes one band's fields; also used element by element for the EQ arrays.
QJsonObject eqBandToJson(const EqBand& band)
{
    QJsonObject object;
    writeFields(&object, &band, bandFields());
    return object;
}

// A null record gives an empty object. Otherwise the keys are EQ with 7 bands, the input fields
// and name as 8 bytes, all three of which readInputJson requires.
QJsonObject inputToJson(const input* record)
{
    QJsonObject object;
    if (!record)
        return object;
    object.insert(QStringLiteral("EQ"), bandsToJson(record->EQ, 7));
    writeFields(&object, record, inputFields());
    object.insert(QStringLiteral("name"), bytesToJson(record->name, NameBytes));
    return object;
}

// A null record gives an empty object; otherwise the object holds 31 EQ bands, the output fields
// and the three reserved bytes.
QJsonObject outputToJson(const output* record)
{
    QJsonObject object;
    if (!record)
        return object;
    object.insert(QStringLiteral("EQ"), bandsToJson(record->EQ, 31));
    writeFields(&object, record, outputFields());
    object.insert(g_outputReservedKey, bytesToJson(record->reserved, 3));
    return object;
}

// A null record gives an empty object. Otherwise the object holds the system fields, Pawss and one
// {"name": bytes} object per group under UserGropName.
QJsonObject systemToJson(const System* record)
{
    QJsonObject object;
    if (!record)
        return object;
    writeFields(&object, record, systemFields());
    // Written as 0 after the fields, so it replaces any value writeFields stored under that key.
    object.insert(QStringLiteral("Pawss"), 0);
    QJsonArray names;
    for (int g = 0; g < RecordLayout::GroupCount; ++g)
        names.append(
            QJsonObject{{QStringLiteral("name"),
                         bytesToJson(record->UserGropName[g], RecordLayout::GroupNameSize)}});
    object.insert(QStringLiteral("UserGropName"), names);
    return object;
}

// Returns the first key that equals key when case is ignored. QJsonObject iterates keys in sorted
// order, so if both "Gain" and "gain" exist, the one that sorts first wins. The result is
// Undefined when nothing matches.
QJsonValue findJsonValue(const QJsonObject& object, const QString& key)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QJsonValue(QJsonValue::Undefined);
}

// Truncates a finite number toward zero and clamps it to min..max, and outside tells whether
// clamping changed it. With 0..5, 7.9 gives 5 and -2.5 gives -2 then 0, both with outside true.
// Non-numbers, NaN and infinities return false and leave result and outside unset.
bool jsonInt(const QJsonValue& value, qint64 min, qint64 max, qint64* result, bool* outside)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return false;
    const double cut = std::trunc(value.toDouble());
    const double bounded = qBound(double(min), cut, double(max));
    if (outside)
        *outside = bounded != cut;
    *result = qint64(bounded);
    return true;
}

// A missing or non-array value gives an empty array.
QJsonArray jsonArray(const QJsonObject& object, const QString& key)
{
    return findJsonValue(object, key).toArray();
}

// A missing or non-object value gives an empty object.
QJsonObject jsonObject(const QJsonObject& object, const QString& key)
{
    return findJsonValue(object, key).toObject();
}

// A null record reads nothing and succeeds. Bands and output fields are required; reserved is
// optional, and when it is absent the record's reserved bytes keep their values.
bool readOutputJson(output* record, const QJsonObject& object, const QString& path,
                    PresetFault* fault)
{
    if (!record)
        return true;
    if (!readBands(record->EQ, 31, object, path, fault) ||
        !readFields(record, object, outputFields(), path, fault))
        return false;
    const QJsonValue reserved = findJsonValue(object, g_outputReservedKey);
    return reserved.isUndefined() ||
           readBytes(record->reserved, reserved, 3, child(path, g_outputReservedKey), fault);
}

// A null record succeeds without reading. Bands, input fields and the name bytes are all required,
// and && stops at the first fault.
bool readInputJson(input* record, const QJsonObject& object, const QString& path,
                   PresetFault* fault)
{
    if (!record)
        return true;
    return readBands(record->EQ, 7, object, path, fault) &&
           readFields(record, object, inputFields(), path, fault) &&
           readBytes(record->name, findJsonValue(object, QStringLiteral("name")), NameBytes,
                     child(path, QStringLiteral("name")), fault);
}

// A null record succeeds without reading. Otherwise the object needs the system fields and a
// UserGropName array of exactly GroupCount objects, each holding a name byte array.
bool readSystemJson(System* record, const QJsonObject& object, const QString& path,
                    PresetFault* fault)
{
    if (!record)
        return true;
    if (!readFields(record, object, systemFields(), path, fault))
        return false;
    const QString namesPath = child(path, QStringLiteral("UserGropName"));
    const QJsonValue names = findJsonValue(object, QStringLiteral("UserGropName"));
    if (!sizedArray(names, RecordLayout::GroupCount, namesPath, fault))
        return false;
    for (int g = 0; g < RecordLayout::GroupCount; ++g) {
        QJsonObject entry;
        const QString entryPath = element(namesPath, g);
        // Here the entry's name key is looked up with exact case, while the other keys are found
        // through findJsonValue.
        if (!readObject(names.toArray().at(g), entryPath, &entry, fault) ||
            !readBytes(record->UserGropName[g], entry.value(QStringLiteral("name")),
                       RecordLayout::GroupNameSize, child(entryPath, QStringLiteral("name")),
                       fault))
            return false;
    }
    return true;
}

// True when array holds exactly ChannelCount outputs and each one is all zero; any other value, a
// non-array included, is not empty.
bool isEmptyGroupJson(const QJsonValue& array)
{
    const QJsonArray outputs = array.toArray();
    return array.isArray() && outputs.size() == RecordLayout::ChannelCount &&
           std::all_of(outputs.begin(), outputs.end(), isZeroOutputJson);
}

// Reads ChannelCount output objects into records[0..ChannelCount-1], so records must have room for
// that many. It stops at the first fault, and channels read before it stay overwritten.
bool applyOutputsJson(output* records, const QJsonValue& array, const QString& path,
                      PresetFault* fault)
{
    if (!sizedArray(array, RecordLayout::ChannelCount, path, fault))
        return false;
    for (int ch = 0; ch < RecordLayout::ChannelCount; ++ch) {
        QJsonObject object;
        if (!readObject(array.toArray().at(ch), element(path, ch), &object, fault) ||
            !readOutputJson(&records[ch], object, element(path, ch), fault))
            return false;
    }
    return true;
}

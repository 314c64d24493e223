/*
 * Holds a table of the fields of the output, input and system records, with the range each may
 * hold in a file and the range the window shows, and uses it to bound or check raw record bytes.
 * Each table is built once, on first use, from field(), which gives a byte or word its full range
 * unless a maximum is given, refined by shownUpTo(), atLeast(), flag() and numbered().
 * forEachField() walks a record kind's fields at their offsets in the record; bringToBounds(), the
 * shown() copies, shownBounds() and the check() reports go through it and through shownFrom(),
 * which maps a stored value to the value shown.
 */
#include "RecordRanges.h"

#include <QDebug>
#include <QtGlobal>
#include <algorithm>
#include <functional>

namespace RecordRanges {

namespace {
constexpr qint64 Byte = 0xFF;
constexpr qint64 Word = 0xFFFF;
constexpr qint64 MinFrequency = 20;
constexpr qint64 MaxFrequency = 20000;
constexpr qint64 MinQCode = 4;
constexpr qint64 MaxQCode = 295;
constexpr qint64 MaxSlope = 8;
constexpr qint64 MaxFilterType = 2;
constexpr qint64 MaxLevel = 100;
constexpr qint64 MaxFlag = 1;
constexpr qint64 MaxMainVolume = 132;
constexpr qint64 MaxMainSource = 6;
constexpr qint64 MaxSpeakerType = 28;
constexpr qint64 MaxNoiseLevel = 9;
constexpr qint64 MaxAuxiliarySource = 1;
constexpr qint64 MaxBootSource = 6;
constexpr int OutputBands = 31;
constexpr int InputBands = 7;

Field field(const QString& key, size_t offset, int bytes, qint64 min = 0, qint64 max = -1)
{
    // A max below zero means none was given: a one-byte field then spans 0..255 and a two-byte one
    // 0..65535. The three range ends after min all start at top, so until shownUpTo changes them a
    // value above top is shown as top.
    const qint64 top = max < 0 ? (bytes == 1 ? Byte : Word) : max;
    return {key, offset, bytes, min, top, top, top};
}

// A field a file may hold whole that the window shows up to shownMax; a value above it is
// shown as beyond.
Field shownUpTo(Field f, qint64 shownMax, qint64 beyond)
{
    f.shownMax = shownMax;
    f.beyond = beyond;
    return f;
}

Field shownUpTo(const Field& f, qint64 shownMax)
{
    // With beyond equal to shownMax a value above it is clamped down: shownUpTo(f, 6) shows 9 as
    // 6.
    return shownUpTo(f, shownMax, shownMax);
}

// A field never shown below the field at floorOffset, of the same range.
Field atLeast(Field f, size_t floorOffset)
{
    f.floorOffset = qint64(floorOffset);
    return f;
}

// A byte the window shows as on or off, which a file may hold whole.
Field flag(const QString& key, size_t offset)
{
    // A flag keeps the full byte range for files but shows any value above 1 as 1.
    return shownUpTo(field(key, offset, 1), MaxFlag);
}

// The fields of a numbered row, each one byte after the other, keyed prefix, number and the
// key of each: "IN1Vol" .. "IN24Vol", "out1Spktype" .. "out12Spktype".
void numbered(QVector<Field>* fields, const char* prefix, const Field& each, int count)
{
    for (int i = 0; i < count; ++i) {
        Field f = each;
        f.key = QString::fromLatin1(prefix) + QString::number(i + 1) + each.key;
        f.offset = each.offset + size_t(i);
        fields->append(f);
    }
}

// Each field of a record of the kind once, at its place in the record; band fields with the
// band's number, the others with -1.
void forEachField(DataType kind, const std::function<void(const Field&, size_t, int)>& visit)
{
    if (kind == SystemData) {
        for (const Field& f : systemFields())
            visit(f, f.offset, -1);
        return;
    }
    const bool outputs = kind == OutputData;
    const int bands = outputs ? OutputBands : InputBands;
    // Band b's fields sit at b * sizeof(EqBand) plus their offset in EqBand, so the bands are read
    // from the record's start; output records walk 31 bands and input records 7 before their own
    // fields.
    for (int b = 0; b < bands; ++b) {
        for (const Field& f : bandFields())
            visit(f, size_t(b) * sizeof(EqBand) + f.offset, b);
    }
    // Fields of the record itself follow the bands and get band -1, so checkRecord names them
    // without an EQ part.
    for (const Field& f : outputs ? outputFields() : inputFields())
        visit(f, f.offset, -1);
}

template <typename Record> Record shownRecord(DataType kind, const Record& record)
{
    Record copy = record;
    // Bounding runs over the whole record, so every floor field lies in range and lFreq is held at
    // least at hFreq's shown value.
    bringToBounds(kind, reinterpret_cast<uint8_t*>(&copy), 0, int(sizeof copy));
    return copy;
}

qint64 valueAt(const uint8_t* bytes, size_t at, int size)
{
    // Two-byte fields are little-endian: bytes 0x34, 0x12 read as 0x1234.
    return size == 1 ? qint64(bytes[at]) : qint64(bytes[at] | bytes[at + 1] << 8);
}

void setValueAt(uint8_t* bytes, size_t at, int size, qint64 value)
{
    // Only the low byte, or low two bytes, of value are kept; higher bits are dropped.
    bytes[at] = uint8_t(value & 0xFF);
    if (size == 2)
        bytes[at + 1] = uint8_t(value >> 8 & 0xFF);
}

bool lies(size_t at, int bytes, size_t from, size_t size)
{
    // True only when the whole field is inside [from, from + size); a field cut by the range edge
    // counts as outside and is neither checked nor bounded.
    return at >= from && at + size_t(bytes) <= from + size;
}

qint64 shownFrom(const Field& f, qint64 least, qint64 value)
{
    // A value above shownMax becomes beyond; any other is raised to least. For a frequency field
    // (20..20000, beyond 20000) 10 shows as 20 and 25000 as 20000; for MainvolMuteFlg (shownMax 1,
    // beyond 0) 5 shows as 0.
    return value > f.shownMax ? f.beyond : qMax(least, value);
}

// The least value shown for the field, given the size bytes from from on of its record: its
// minimum, or its floor's shown value when the floor lies in them as well.
qint64 leastShown(const Field& f, const uint8_t* bytes, size_t from, size_t size)
{
    if (f.floorOffset < 0 || !lies(size_t(f.floorOffset), f.bytes, from, size))
        return f.min;
    // The floor is read at its own offset, relative to bytes, and shown through f's range: with
    // hFreq stored as 1000, an lFreq of 500 shows as 1000.
    return shownValue(f, valueAt(bytes, size_t(f.floorOffset) - from, f.bytes));
}

// The fields lying wholly in the size bytes from from on of the record. Bytes of zeros only
// were never stored, as a group slot of zeros in a preset file: they hold no value of other
// firmware, and report none.
void checkRecord(DataType kind, const void* record, size_t from, size_t size, const QString& prefix,
                 Report* report)
{
    const auto* bytes = static_cast<const uint8_t*>(record) + from;
    if (std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; }))
        return;
    forEachField(kind, [&](const Field& f, size_t at, int band) {
        if (!lies(at, f.bytes, from, size))
            return;
        const qint64 value = valueAt(static_cast<const uint8_t*>(record), at, f.bytes);
        const qint64 least = leastShown(f, bytes, from, size);
        if (shownFrom(f, least, value) == value)
            return;
        // Only the first field out of range is described, and only while the report is still
        // empty; every later one just adds to count, so a report passed through several check()
        // calls keeps the first path found in any of them.
        if (report->count == 0) {
            // A band field is named like outPut[3].EQ[5].freq.
            const QString bandPart = band < 0 ? QString() : QStringLiteral(".EQ[%1]").arg(band);
            *report = {0, prefix + bandPart + QLatin1Char('.') + f.key, value, least, f.shownMax};
        }
        ++report->count;
    });
}
} // namespace

const QVector<Field>& bandFields()
{
    // Offsets here are relative to one EqBand; forEachField places them for each band.
    static const QVector<Field> fields = {
        field("freq", offsetof(EqBand, freq), 2, MinFrequency, MaxFrequency),
        field("level", offsetof(EqBand, level), 2, 400, 800),
        field("bw", offsetof(EqBand, bw), 2, MinQCode, MaxQCode),
        field("shfDb", offsetof(EqBand, shfDb), 1),
        field("type", offsetof(EqBand, type), 1),
    };
    return fields;
}

const QVector<Field>& outputFields()
{
    static const QVector<Field> fields = [] {
        QVector<Field> f = {
            flag("mute", offsetof(output, mute)),
            flag("polar", offsetof(output, polar)),
            field("gain", offsetof(output, gain), 2, 0, 600),
            field("delay", offsetof(output, delay), 2, 0, 960),
            field("polarS", offsetof(output, polarS), 2),
            field("hFreq", offsetof(output, hFreq), 2, MinFrequency, MaxFrequency),
            field("hFilter", offsetof(output, hFilter), 1, 0, MaxFilterType),
            field("hLevel", offsetof(output, hLevel), 1, 0, MaxSlope),
            atLeast(field("lFreq", offsetof(output, lFreq), 2, MinFrequency, MaxFrequency),
                    offsetof(output, hFreq)),
            field("lFilter", offsetof(output, lFilter), 1, 0, MaxFilterType),
            field("lLevel", offsetof(output, lLevel), 1, 0, MaxSlope),
        };
        // The 24 INVol bytes are each shown 0..100.
        numbered(&f, "IN", field("Vol", offsetof(output, INVol), 1, 0, MaxLevel), 24);
        f << field("AllPassType", offsetof(output, AllPassType), 1)
          << field("AllPassQ", offsetof(output, AllPassQ), 2, MinQCode, MaxQCode)
          << field("AllPassHz", offsetof(output, AllPassHz), 2, MinFrequency, MaxFrequency);
        return f;
    }();
    return fields;
}

const QVector<Field>& inputFields()
{
    static const QVector<Field> fields = {
        field("feedback", offsetof(input, feedback), 1),
        flag("polar", offsetof(input, polar)),
        field("mode", offsetof(input, mode), 1),
        field("mute", offsetof(input, mute), 1),
        field("delay", offsetof(input, delay), 2, 0, 480),
        field("valume", offsetof(input, valume), 2, 0, 5),
        field("hFreq", offsetof(input, hFreq), 2, MinFrequency, MaxFrequency),
        field("hFilter", offsetof(input, hFilter), 1, 0, MaxFilterType),
        field("hLevel", offsetof(input, hLevel), 1, 0, MaxSlope),
        field("lFreq", offsetof(input, lFreq), 2, MinFrequency, MaxFrequency),
        field("lFilter", offsetof(input, lFilter), 1, 0, MaxFilterType),
        field("lLevel", offsetof(input, lLevel), 1, 0, MaxSlope),
    };
    return fields;
}

const QVector<Field>& systemFields()
{
    static const QVector<Field> fields = [] {
        QVector<Field> f = {
            shownUpTo(field("inputSource", offsetof(System, inputSource), 1), MaxMainSource),
            field("RemoutTimer", offsetof(System, RemoutTimer), 1),
            field("mainVol", offsetof(System, main_vol), 2, 0, MaxMainVolume),
            flag("IsAPEn", offsetof(System, IsAPEn)),
            // The main mute shows every value but 1 as muted.
            shownUpTo(field("MainvolMuteFlg", offsetof(System, MainvolMuteFlg), 1), MaxFlag, 0),
            flag("IsAutoBT", offsetof(System, IsAutoBT)),
            field("Ismixer", offsetof(System, Ismixer), 1),
        };
        // A type beyond the table is shown as no type.
        numbered(&f, "out",
                 shownUpTo(field("Spktype", offsetof(System, outSpktype), 1, 0, MaxSpeakerType),
                           MaxSpeakerType, 0),
                 12);
        f << field("DynamicEQHolder", offsetof(System, DynamicEQHolder), 2)
          << field("DynamicEQQ", offsetof(System, DynamicEQQ), 2)
          << field("DynamicEQHz", offsetof(System, DynamicEQHz), 2)
          << field("DynamicEQdb", offsetof(System, DynamicEQdb), 2);
        const char* volumes[] = {"HighVOL", "AUXVOL", "BTVOL", "CoaxialVOL", "PlayerVOL", "USBVOL"};
        // The six volumes are taken as consecutive bytes starting at HighVOL, keyed in the order
        // of volumes[].
        for (size_t i = 0; i < 6; ++i)
            f << field(volumes[i], offsetof(System, HighVOL) + i, 1, 0, MaxLevel);
        // The shutdown delay has no visible control: it is carried as it is.
        f << field("Brightness", offsetof(System, Brightness), 1)
          << field("Spectrum", offsetof(System, Spectrum), 1)
          << field("Playbackmode", offsetof(System, Playbackmode), 1)
          << field("Shutdowndelay", offsetof(System, Shutdowndelay), 1)
          << flag("Waitmode", offsetof(System, Waitmode))
          << shownUpTo(field("Noise", offsetof(System, Noise), 1), MaxNoiseLevel)
          << field("language", offsetof(System, language), 1)
          << field("Reverse", offsetof(System, Reverse), 1)
          << field("CEffect", offsetof(System, CEffect), 1)
          << field("SEffect", offsetof(System, SEffect), 1)
          << shownUpTo(field("Autosource", offsetof(System, Autosource), 1), MaxAuxiliarySource)
          << shownUpTo(field("attenuation", offsetof(System, attenuation), 1), MaxLevel)
          // A boot source beyond the list shows its first item.
          << shownUpTo(field("Bootsource", offsetof(System, Bootsource), 1), MaxBootSource, 0)
          << field("Sourbit", offsetof(System, Sourbit), 1);
        return f;
    }();
    return fields;
}

qint64 load(const void* record, const Field& field)
{
    return valueAt(static_cast<const uint8_t*>(record), field.offset, field.bytes);
}

void store(void* record, const Field& field, qint64 value)
{
    setValueAt(static_cast<uint8_t*>(record), field.offset, field.bytes, value);
}

qint64 shownValue(const Field& field, qint64 value)
{
    // With no record at hand no floor is known, so only the field's own minimum applies.
    return shownFrom(field, field.min, value);
}

qint64 shownMin(const void* record, const Field& field)
{
    if (field.floorOffset < 0)
        return field.min;
    // Unlike leastShown this reads the floor from the whole record, with no check that it lies in
    // a given range.
    return shownValue(field, valueAt(static_cast<const uint8_t*>(record), size_t(field.floorOffset),
                                     field.bytes));
}

int Bounds::bounded(int value) const
{
    // Clamps into [min, max]: with bounds 20..20000, 5 gives 20.
    return qBound(min, value, max);
}

Bounds shownBounds(DataType kind, size_t offset)
{
    Bounds bounds{0, 0};
    bool found = false;
    forEachField(kind, [&](const Field& f, size_t at, int) {
        // offset is the field's place in the whole record, so a band field matches for one band
        // only; the first field found wins.
        if (found || at != offset)
            return;
        bounds = {int(f.min), int(f.shownMax)};
        found = true;
    });
    // An offset of no field gives 0..0, which bounds every value to 0.
    if (!found)
        qWarning() << "no field at" << offset << "of record kind" << kind;
    return bounds;
}

Bounds shownBandBounds(size_t offset)
{
    for (const Field& f : bandFields()) {
        if (f.offset == offset)
            return {int(f.min), int(f.shownMax)};
    }
    qWarning() << "no band field at" << offset;
    return {0, 0};
}

EqBand shown(const EqBand& band)
{
    EqBand copy = band;
    auto* bytes = reinterpret_cast<uint8_t*>(&copy);
    // A lone band has no floor: each field is only raised to its minimum or mapped past its shown
    // maximum.
    for (const Field& f : bandFields())
        setValueAt(bytes, f.offset, f.bytes, shownValue(f, valueAt(bytes, f.offset, f.bytes)));
    return copy;
}

output shown(const output& record)
{
    return shownRecord(OutputData, record);
}

input shown(const input& record)
{
    return shownRecord(InputData, record);
}

System shown(const System& record)
{
    return shownRecord(SystemData, record);
}

bool bringToBounds(DataType kind, uint8_t* bytes, int offset, int size)
{
    // An unknown kind or a negative offset or size changes nothing and returns false.
    if ((kind != OutputData && kind != InputData && kind != SystemData) || offset < 0 || size < 0)
        return false;
    bool changed = false;
    forEachField(kind, [&](const Field& f, size_t at, int) {
        if (!lies(at, f.bytes, size_t(offset), size_t(size)))
            return;
        const size_t within = at - size_t(offset);
        const qint64 value = valueAt(bytes, within, f.bytes);
        // leastShown gets the same bytes and offset as within, so a floor field is used only when
        // it also lies in this block.
        const qint64 bounded =
            shownFrom(f, leastShown(f, bytes, size_t(offset), size_t(size)), value);
        if (bounded == value)
            return;
        setValueAt(bytes, within, f.bytes, bounded);
        changed = true;
    });
    return changed;
}

void check(const output& record, int channel, Report* report)
{
    checkRecord(OutputData, &record, 0, sizeof record, QStringLiteral("outPut[%1]").arg(channel),
                report);
}

void check(const input& record, int channel, Report* report)
{
    checkRecord(InputData, &record, 0, sizeof record, QStringLiteral("InPut[%1]").arg(channel),
                report);
}

void check(const System& record, int offset, int size, Report* report)
{
    // A range outside the system record leaves the report untouched.
    if (offset < 0 || size < 0 || size_t(offset) + size_t(size) > sizeof record)
        return;
    checkRecord(SystemData, &record, size_t(offset), size_t(size), QStringLiteral("system"),
                report);
}

} // namespace RecordRanges

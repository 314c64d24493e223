#include "RecordRanges.h"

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
constexpr int OutputBands = 31;
constexpr int InputBands = 7;

Field field(const QString& key, size_t offset, int bytes, qint64 min = 0, qint64 max = -1)
{
    const qint64 top = max < 0 ? (bytes == 1 ? Byte : Word) : max;
    return {key, offset, bytes, min, top, top};
}

// A byte the window shows as on or off, which a file may hold whole.
Field flag(const QString& key, size_t offset)
{
    Field f = field(key, offset, 1);
    f.shownMax = MaxFlag;
    return f;
}

// Key and field as numbered rows: "IN1Vol" .. "IN24Vol", "out1Spktype" .. "out12Spktype".
void numbered(QVector<Field>* fields, const char* prefix, const char* suffix, size_t offset,
              int count, qint64 max)
{
    for (int i = 0; i < count; ++i)
        fields->append(field(QString::fromLatin1(prefix) + QString::number(i + 1) +
                                 QString::fromLatin1(suffix),
                             offset + size_t(i), 1, 0, max));
}

// Each field of a record of the kind once, at its place in the record; band fields with the
// band's number, the others with -1.
void forEachField(DataType kind, const std::function<void(const Field&, size_t, int)>& visit)
{
    const bool outputs = kind == OutputData;
    const int bands = outputs ? OutputBands : InputBands;
    for (int b = 0; b < bands; ++b) {
        for (const Field& f : bandFields())
            visit(f, size_t(b) * sizeof(EqBand) + f.offset, b);
    }
    for (const Field& f : outputs ? outputFields() : inputFields())
        visit(f, f.offset, -1);
}

template <typename Record> Record shownRecord(DataType kind, const Record& record)
{
    Record copy = record;
    bringToBounds(kind, reinterpret_cast<uint8_t*>(&copy), 0, int(sizeof copy));
    return copy;
}

// A record of zeros only was never stored, as a group slot of zeros in a preset file: it
// holds no value of other firmware, and reports none.
void checkRecord(DataType kind, const void* record, size_t size, const QString& prefix,
                 Report* report)
{
    const auto* bytes = static_cast<const uint8_t*>(record);
    if (std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; }))
        return;
    forEachField(kind, [&](const Field& f, size_t at, int band) {
        Field placed = f;
        placed.offset = at;
        const qint64 value = load(record, placed);
        if (shownValue(f, value) == value)
            return;
        if (report->count == 0) {
            const QString bandPart = band < 0 ? QString() : QStringLiteral(".EQ[%1]").arg(band);
            *report = {0, prefix + bandPart + QLatin1Char('.') + f.key, value, f.min, f.shownMax};
        }
        ++report->count;
    });
}
} // namespace

const QVector<Field>& bandFields()
{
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
            field("lFreq", offsetof(output, lFreq), 2, MinFrequency, MaxFrequency),
            field("lFilter", offsetof(output, lFilter), 1, 0, MaxFilterType),
            field("lLevel", offsetof(output, lLevel), 1, 0, MaxSlope),
        };
        numbered(&f, "IN", "Vol", offsetof(output, INVol), 24, MaxLevel);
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
            field("inputSource", offsetof(System, inputSource), 1),
            field("RemoutTimer", offsetof(System, RemoutTimer), 1),
            field("mainVol", offsetof(System, main_vol), 2, 0, 132),
            field("IsAPEn", offsetof(System, IsAPEn), 1),
            field("MainvolMuteFlg", offsetof(System, MainvolMuteFlg), 1),
            field("IsAutoBT", offsetof(System, IsAutoBT), 1),
            field("Ismixer", offsetof(System, Ismixer), 1),
        };
        numbered(&f, "out", "Spktype", offsetof(System, outSpktype), 12, 28);
        f << field("DynamicEQHolder", offsetof(System, DynamicEQHolder), 2)
          << field("DynamicEQQ", offsetof(System, DynamicEQQ), 2)
          << field("DynamicEQHz", offsetof(System, DynamicEQHz), 2)
          << field("DynamicEQdb", offsetof(System, DynamicEQdb), 2);
        const char* volumes[] = {"HighVOL", "AUXVOL", "BTVOL", "CoaxialVOL", "PlayerVOL", "USBVOL"};
        for (size_t i = 0; i < 6; ++i)
            f << field(volumes[i], offsetof(System, HighVOL) + i, 1, 0, MaxLevel);
        const char* bytes[] = {"Brightness", "Spectrum", "Playbackmode", "Shutdowndelay",
                               "Waitmode",   "Noise",    "language",     "Reverse",
                               "CEffect",    "SEffect",  "Autosource",   "attenuation",
                               "Bootsource", "Sourbit"};
        for (size_t i = 0; i < sizeof bytes / sizeof bytes[0]; ++i)
            f << field(bytes[i], offsetof(System, Brightness) + i, 1);
        return f;
    }();
    return fields;
}

qint64 load(const void* record, const Field& field)
{
    const auto* at = static_cast<const uint8_t*>(record) + field.offset;
    return field.bytes == 1 ? qint64(at[0]) : qint64(at[0] | at[1] << 8);
}

void store(void* record, const Field& field, qint64 value)
{
    auto* at = static_cast<uint8_t*>(record) + field.offset;
    at[0] = uint8_t(value & 0xFF);
    if (field.bytes == 2)
        at[1] = uint8_t(value >> 8 & 0xFF);
}

qint64 shownValue(const Field& field, qint64 value)
{
    return qBound(field.min, value, field.shownMax);
}

output shown(const output& record)
{
    return shownRecord(OutputData, record);
}

input shown(const input& record)
{
    return shownRecord(InputData, record);
}

bool bringToBounds(DataType kind, uint8_t* bytes, int offset, int size)
{
    if (kind != OutputData && kind != InputData)
        return false;
    bool changed = false;
    forEachField(kind, [&](const Field& f, size_t at, int) {
        if (int(at) < offset || int(at) + f.bytes > offset + size)
            return;
        Field placed = f;
        placed.offset = at - size_t(offset);
        const qint64 value = load(bytes, placed);
        const qint64 bounded = shownValue(f, value);
        if (bounded == value)
            return;
        store(bytes, placed, bounded);
        changed = true;
    });
    return changed;
}

void check(const output& record, int channel, Report* report)
{
    checkRecord(OutputData, &record, sizeof record, QStringLiteral("outPut[%1]").arg(channel),
                report);
}

void check(const input& record, int channel, Report* report)
{
    checkRecord(InputData, &record, sizeof record, QStringLiteral("InPut[%1]").arg(channel),
                report);
}

} // namespace RecordRanges

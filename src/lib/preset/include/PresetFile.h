#ifndef PRESETFILE_H
#define PRESETFILE_H

#include "DeviceRecords.h"
#include "PresetFault.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

// The two kinds of preset file: "*.dspSingle" holds the live settings, "*.dspAll" the live
// settings and the outputs of the six stored groups.
enum class PresetKind
{
    None,
    Single,
    All,
};

// The records a preset file carries, as values. An import reads a whole file into a copy and
// hands it back only when every record it carries is complete, and in range or brought into
// range at the caller's wish.
struct PresetRecords
{
    System system{};
    output outputs[RecordLayout::ChannelCount]{};
    output groups[RecordLayout::GroupCount][RecordLayout::ChannelCount]{};
    QMap<uint8_t, input> inputs; // the channels the model holds
};

enum class ImportStatus
{
    Imported,
    NotAnObject, // the text is no JSON object
    Refused,     // a record is incomplete or holds a value of the wrong type
    OutOfRange,  // complete, but with values outside their ranges; nothing was taken
};

// What an import does with a value outside its field's range.
enum class RangePolicy
{
    Refuse,        // the import stops with OutOfRange
    BringToBounds, // the value takes the nearest bound of its range
};

namespace PresetFile {
// Files above this size are refused unread; a real all file is about a tenth of it.
constexpr qint64 SizeCap = 8 * 1024 * 1024;
constexpr int Entries = 1 + RecordLayout::GroupCount; // live outputs, then the six groups

// The kind its suffix names, ignoring letter case.
PresetKind kindOf(const QString& path);
// The path with the kind's suffix appended when it does not end in it already.
QString withSuffix(const QString& path, PresetKind kind);

// The root object of a file, and its text: indented JSON.
QJsonObject singleObject(const PresetRecords& records, const QString& mcuVersion);
QJsonObject allObject(const PresetRecords& records, const QString& mcuVersion);
QByteArray singleFile(const PresetRecords& records, const QString& mcuVersion);
QByteArray allFile(const PresetRecords& records, const QString& mcuVersion);

// Replaces the file only once the new text is complete on disk; false with the reason.
bool write(const QByteArray& text, const QString& path, QString* error);
// The file's text as UTF-8: a byte-order mark names its encoding, else the local one. False
// with the reason for a file that cannot be read, holds no text (a byte-order mark at most)
// or is above the size cap.
bool read(const QString& path, QByteArray* text, QString* error);

// Each reads the text into a copy of records and, when the whole file is sound, stores the
// copy; otherwise records stay as they are and fault names what was found. A single file
// changes the outputs only; an all file also the system record (but its lock number, and
// IsAPEn when keepAmplifierSwitch), the inputs records holds and the six groups. A group
// whose outputs are all zero is a slot never stored: it is taken as it is.
ImportStatus importSingle(const QByteArray& text, PresetRecords* records, PresetFault* fault,
                          RangePolicy policy = RangePolicy::Refuse);
ImportStatus importAll(const QByteArray& text, PresetRecords* records, bool keepAmplifierSwitch,
                       PresetFault* fault, RangePolicy policy = RangePolicy::Refuse);
// The same for a parsed file.
ImportStatus importSingle(const QJsonObject& root, PresetRecords* records, PresetFault* fault,
                          RangePolicy policy = RangePolicy::Refuse);
ImportStatus importAll(const QJsonObject& root, PresetRecords* records, bool keepAmplifierSwitch,
                       PresetFault* fault, RangePolicy policy = RangePolicy::Refuse);
} // namespace PresetFile

#endif // PRESETFILE_H

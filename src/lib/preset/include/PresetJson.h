#ifndef PRESETJSON_H
#define PRESETJSON_H

#include "DeviceRecords.h"
#include "PresetFault.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Converters between the device records and the objects of the preset files. Writing sets
// every key of a record from its field as an integer. Reading is strict about structure:
// every key must be present and hold a number, or the reading stops at the first fault. A
// number cut toward zero outside the range the window shows for its field (a low-pass corner
// from its high-pass corner on) is brought to the nearest bound and counted in the fault.
// Keys are found ignoring letter case.

// Key of the three unnamed bytes of an output record; other readers ignore it.
extern const QString g_outputReservedKey;

QJsonObject eqBandToJson(const EqBand& band);
QJsonObject inputToJson(const input* record);
QJsonObject outputToJson(const output* record);
QJsonObject systemToJson(const System* record);

// The value of the first key equal to key ignoring letter case; Undefined when none is.
QJsonValue findJsonValue(const QJsonObject& object, const QString& key);
// A number cut toward zero and brought within min..max; false when the value is no number.
// outside tells whether the number had to be brought.
bool jsonInt(const QJsonValue& value, qint64 min, qint64 max, qint64* result,
             bool* outside = nullptr);
// The value when it is an array or an object; an empty one otherwise.
QJsonArray jsonArray(const QJsonObject& object, const QString& key);
QJsonObject jsonObject(const QJsonObject& object, const QString& key);

// Each fills the record from the object, or fails on the first fault; path names the object
// in the fault's text. The record may be partly written when reading fails.
bool readOutputJson(output* record, const QJsonObject& object, const QString& path,
                    PresetFault* fault);
bool readInputJson(input* record, const QJsonObject& object, const QString& path,
                   PresetFault* fault);
// Pawss is neither read nor checked: the record keeps its lock number.
bool readSystemJson(System* record, const QJsonObject& object, const QString& path,
                    PresetFault* fault);

// An array of exactly 12 output objects into records[0..11].
bool applyOutputsJson(output* records, const QJsonValue& array, const QString& path,
                      PresetFault* fault);
// The outputs of a group slot never stored: 12 output objects whose every field is 0.
bool isEmptyGroupJson(const QJsonValue& array);

#endif // PRESETJSON_H

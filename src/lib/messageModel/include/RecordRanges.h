#ifndef RECORDRANGES_H
#define RECORDRANGES_H

#include "DeviceRecords.h"
#include "FrameTypes.h"

#include <QString>
#include <QVector>
#include <cstddef>

// The ranges of the fields of the device records, in one table. A preset file may hold any
// value within a field's range; the window shows a value within its shown range, which is
// the same but for the flags it shows as on or off. A device that ran other firmware or whose
// flash was erased holds values beyond them: the window shows each at its nearest bound and
// every frame that carries the field carries that bound.
namespace RecordRanges {

struct Field
{
    QString key;   // as in the preset files
    size_t offset; // within the record, or within the band for band fields
    int bytes;     // 1 or 2
    qint64 min;
    qint64 max;
    qint64 shownMax; // equal to max but for the flags
};

// The fields of one EQ band, and the other fields of each record.
const QVector<Field>& bandFields();
const QVector<Field>& outputFields();
const QVector<Field>& inputFields();
const QVector<Field>& systemFields();

qint64 load(const void* record, const Field& field);
void store(void* record, const Field& field, qint64 value);
qint64 shownValue(const Field& field, qint64 value);

// The record as the window shows it.
output shown(const output& record);
input shown(const input& record);

// Brings every field of a record of that kind (OutputData or InputData) that lies wholly in
// bytes[0 .. size), the record's bytes from offset on, to its shown range; true when one
// changed.
bool bringToBounds(DataType kind, uint8_t* bytes, int offset, int size);

// Values outside their shown ranges: how many, and the first with its key path in the words
// of the preset files ("outPut[4].EQ[2].bw"). A record of zeros only was never stored and
// reports nothing.
struct Report
{
    int count = 0;
    QString path;
    qint64 value = 0;
    qint64 min = 0;
    qint64 max = 0;
};
void check(const output& record, int channel, Report* report);
void check(const input& record, int channel, Report* report);

} // namespace RecordRanges

#endif // RECORDRANGES_H

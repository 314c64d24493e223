#ifndef RECORDRANGES_H
#define RECORDRANGES_H

#include "DeviceRecords.h"
#include "FrameTypes.h"

#include <QString>
#include <QVector>
#include <cstddef>

// The ranges of the fields of the device records, in one table. A preset file may hold any
// value within a field's range; the window shows a value within its shown range, which is
// narrower for the fields its controls show in fewer values (flags, lists). A device that ran
// other firmware or whose flash was erased holds values beyond them: the window shows each
// as its control does, at its nearest bound or, for a few, as off or the first item, and
// every frame that carries the field carries that shown value. Fields without a control are
// carried as they are. The crossover panel applies an output's high-pass corner first and
// starts the low-pass box there: a low-pass corner below the high-pass corner is shown at it.
namespace RecordRanges {

struct Field
{
    QString key;   // as in the preset files
    size_t offset; // within the record, or within the band for band fields
    int bytes;     // 1 or 2
    qint64 min;
    qint64 max;
    qint64 shownMax; // equal to max but for the fields shown in fewer values
    qint64 beyond;   // shown for a value above shownMax: shownMax, or a value of its own
    // The offset of a field of the same range that this one is never shown below; -1: none.
    qint64 floorOffset = -1;
};

// The fields of one EQ band, and the other fields of each record.
const QVector<Field>& bandFields();
const QVector<Field>& outputFields();
const QVector<Field>& inputFields();
const QVector<Field>& systemFields();

qint64 load(const void* record, const Field& field);
void store(void* record, const Field& field, qint64 value);
qint64 shownValue(const Field& field, qint64 value);
// The least value shown for the field of a whole record (or band) of its kind: its minimum,
// or the shown value of the field it is never shown below (an output's low-pass corner starts
// at its high-pass corner).
qint64 shownMin(const void* record, const Field& field);

// The range the window shows a field in: its minimum and shownMax. The low-pass corner's
// range starts at its minimum; the crossover panel raises it to the high-pass corner.
struct Bounds
{
    int min;
    int max;

    int bounded(int value) const;
};
// The field at offset within a record of the kind (OutputData, InputData or SystemData), or
// within an EQ band; an offset where no field starts gives {0, 0}.
Bounds shownBounds(DataType kind, size_t offset);
Bounds shownBandBounds(size_t offset);

// The record, or one band of it, as the window shows it.
EqBand shown(const EqBand& band);
output shown(const output& record);
input shown(const input& record);
System shown(const System& record);

// Brings every field of a record of that kind (OutputData, InputData or SystemData) that lies
// wholly in bytes[0 .. size), the record's bytes from offset on, to its shown value; true
// when one changed.
bool bringToBounds(DataType kind, uint8_t* bytes, int offset, int size);

// Values outside their shown ranges: how many, and the first with its key path in the words
// of the preset files ("outPut[4].EQ[2].bw", "system.mainVol") and its shown range, for a
// low-pass corner below its high-pass corner from that corner on. A record, or a system
// block, of zeros only was never stored and reports nothing.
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
// The fields lying wholly in the size bytes from offset on: a system block.
void check(const System& record, int offset, int size, Report* report);

} // namespace RecordRanges

#endif // RECORDRANGES_H

#ifndef FIRMWAREIMAGE_H
#define FIRMWAREIMAGE_H

#include "FirmwareMessageModel.h"

#include <QByteArray>
#include <QList>

// A controller image as the firmware dialog sends it, for the firmware link suites.
namespace linktest {

// An image of n bytes whose chunks all differ.
inline QByteArray firmwareImage(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char((i * 7 + i / 48) & 0xFF);
    return bytes;
}

// Queues Begin1, Begin2, the 48-byte chunks and End of a controller image, all at once.
inline bool queueTransfer(FirmwareMessageModel& link, const QByteArray& bytes)
{
    QList<FirmwareMessageModel::BlockWrite> writes{{ContrUpdateBegin1Block, {}},
                                                   {ContrUpdateBegin2Block, {}}};
    for (int at = 0; at < bytes.size(); at += 48)
        writes.append({ContrUpdateDataBlock, bytes.mid(at, 48)});
    writes.append({ContrUpdateEndBlock, {}});
    return link.WriteSystemData(writes);
}

inline int transferFrames(int bytes)
{
    return (bytes + 47) / 48 + 3;
}

} // namespace linktest

#endif // FIRMWAREIMAGE_H

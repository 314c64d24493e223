#ifndef FACTORYRECORDS_H
#define FACTORYRECORDS_H

#include <QByteArray>

// The records a processor holds when it leaves the factory, built from this emulator's own
// tables (not from the application's defaults).
namespace emu {
namespace FactoryRecords {
QByteArray output(); // 296 bytes, the same for every channel
QByteArray input();  // 80 bytes, the same for every channel
QByteArray system(); // 152 bytes; group names zero
} // namespace FactoryRecords
} // namespace emu

#endif // FACTORYRECORDS_H

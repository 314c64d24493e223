#ifndef STOREDVALUES_H
#define STOREDVALUES_H

#include "EmulatedProcessor.h"

// What a processor that ran other firmware, or whose flash was erased, holds: values beyond
// the ranges of the window, written into the emulated processor's stored records.
namespace emu {

// The little-endian field of width bytes (1 or 2) at offset of a stored record.
void setOutputField(EmulatedProcessor& device, int channel, int offset, int bytes, int value,
                    int group = 0);
void setInputField(EmulatedProcessor& device, int channel, int offset, int bytes, int value,
                   int group = 0);
// The same in the system record; the status reply keeps reporting the main controls as
// they were set last (changeAtDevice, a write of block 144).
void setSystemField(EmulatedProcessor& device, int offset, int bytes, int value);
// Group 1..6 as erased flash reads: its name slot and every output and input record of it
// all 0xFF bytes.
void eraseGroup(EmulatedProcessor& device, int group);

} // namespace emu

#endif // STOREDVALUES_H

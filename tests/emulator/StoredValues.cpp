/*
 * Helpers that write chosen values straight into the emulated processor's stored records,
 * bypassing the request path and its range checks. Each one copies a record out of the device,
 * changes the copy and writes the whole record back through the device's setter. eraseGroup fills
 * a group's name slot and all its records with 0xFF bytes.
 */
#include "StoredValues.h"

#include "ProcessorMemory.h"

namespace emu {

namespace {
void setField(QByteArray* record, int offset, int bytes, int value)
{
    // An out-of-range field is skipped, but the callers still write back the unchanged record.
    if (offset < 0 || offset + bytes > record->size())
        return;
    (*record)[offset] = char(value & 0xFF);
    if (bytes == 2)
        (*record)[offset + 1] = char(value >> 8 & 0xFF);
}
} // namespace

void setOutputField(EmulatedProcessor& device, int channel, int offset, int bytes, int value,
                    int group)
{
    QByteArray record = device.outputRecord(channel, group);
    setField(&record, offset, bytes, value);
    device.setOutputRecord(channel, record, group);
}

void setInputField(EmulatedProcessor& device, int channel, int offset, int bytes, int value,
                   int group)
{
    QByteArray record = device.inputRecord(channel, group);
    setField(&record, offset, bytes, value);
    device.setInputRecord(channel, record, group);
}

void setSystemField(EmulatedProcessor& device, int offset, int bytes, int value)
{
    QByteArray system = device.systemImage();
    setField(&system, offset, bytes, value);
    device.setSystemImage(system);
}

void eraseGroup(EmulatedProcessor& device, int group)
{
    // The live group 0 and numbers past the last group are left alone.
    if (group < 1 || group >= ProcessorMemory::Groups)
        return;
    QByteArray system = device.systemImage();
    system.replace(ProcessorMemory::groupNameOffset(group), ProcessorMemory::NameSize,
                   QByteArray(ProcessorMemory::NameSize, char(0xFF)));
    device.setSystemImage(system);
    for (int channel = 0; channel < ProcessorMemory::Channels; ++channel) {
        // Both the output and the input record of each of the 12 channels are filled.
        device.setOutputRecord(channel, QByteArray(ProcessorMemory::OutputSize, char(0xFF)), group);
        device.setInputRecord(channel, QByteArray(ProcessorMemory::InputSize, char(0xFF)), group);
    }
}

} // namespace emu

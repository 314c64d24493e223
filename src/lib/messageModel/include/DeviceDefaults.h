#ifndef DEVICEDEFAULTS_H
#define DEVICEDEFAULTS_H

#include "DeviceRecords.h"

// The built-in images shown before any device is connected.
namespace DeviceDefaults {
output outputRecord();
input inputRecord();
// Bytes 0..55 hold the defaults of blocks 144..151; the group names stay zero.
System systemRecord();
constexpr uint16_t OutputBandFrequencies[31] = {20,   25,   32,   40,   50,    63,    80,   100,
                                                125,  160,  200,  250,  315,   400,   500,  630,
                                                800,  1000, 1250, 1600, 2000,  2500,  3150, 4000,
                                                5000, 6300, 8000, 10000, 12500, 16000, 20000};
constexpr uint16_t InputBandFrequencies[7] = {60, 150, 400, 1000, 3000, 6500, 15000};
} // namespace DeviceDefaults

#endif // DEVICEDEFAULTS_H

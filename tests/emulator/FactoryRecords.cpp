/*
 * Builds the factory-fresh output, input and system records as fixed-size byte images. Each record
 * starts all zero, and its fields are written at fixed offsets with little-endian 16-bit values.
 */
#include "FactoryRecords.h"

namespace emu {
namespace FactoryRecords {

namespace {
// Little-endian: 20000 (0x4E20) is stored as 0x20 then 0x4E.
void put16(QByteArray& bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// Each band fills 6 bytes of its 8-byte slot, so the slot's last two bytes stay zero.
void putBand(QByteArray& bytes, int at, int freq)
{
    put16(bytes, at, freq);
    put16(bytes, at + 2, 600); // 0 dB
    put16(bytes, at + 4, 14);  // Q code
}

void putBytes(QByteArray& bytes, int at, std::initializer_list<int> values)
{
    for (int value : values)
        bytes[at++] = char(value);
}
} // namespace

QByteArray output()
{
    static const int bands[31] = {20,   25,   32,   40,    50,    63,    80,   100,
                                  125,  160,  200,  250,   315,   400,   500,  630,
                                  800,  1000, 1250, 1600,  2000,  2500,  3150, 4000,
                                  5000, 6300, 8000, 10000, 12500, 16000, 20000};
    QByteArray bytes(296, '\0');
    // 31 bands at an 8-byte stride fill bytes 0..247, which is why the scalar fields start at 248.
    for (int b = 0; b < 31; ++b)
        putBand(bytes, 8 * b, bands[b]);
    bytes[248] = 1; // sounding
    put16(bytes, 250, 600);
    put16(bytes, 256, 80);
    putBytes(bytes, 258, {2, 3});
    put16(bytes, 260, 20000);
    putBytes(bytes, 262, {2, 8});
    // The numbers in the list count from 1, so input 1 lands at byte 264 and input 23 at byte 286.
    for (int in : {1, 13, 15, 17, 19, 21, 23})
        bytes[264 + in - 1] = char(100);
    put16(bytes, 292, 14);
    put16(bytes, 294, 20);
    return bytes;
}

QByteArray input()
{
    static const int bands[7] = {60, 150, 400, 1000, 3000, 6500, 15000};
    QByteArray bytes(80, '\0');
    for (int b = 0; b < 7; ++b)
        putBand(bytes, 8 * b, bands[b]);
    putBytes(bytes, 56, {0, 0, 1, 1});
    put16(bytes, 64, 20);
    put16(bytes, 68, 20000);
    // The last 8 bytes hold seven spaces and a zero byte; the explicit size keeps the zero.
    bytes.replace(72, 8, QByteArray("       \0", 8));
    return bytes;
}

QByteArray system()
{
    // Bytes not written here stay zero.
    QByteArray bytes(152, '\0');
    putBytes(bytes, 0, {2, 0});
    put16(bytes, 2, 132);
    putBytes(bytes, 4, {1, 1, 0, 0});
    putBytes(bytes, 8, {4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23, 0x5D, 0x02, 0x00, 0x00});
    put16(bytes, 24, 1);
    put16(bytes, 26, 4);
    putBytes(bytes, 32, {100, 100, 100, 100, 100, 100, 100, 0});
    putBytes(bytes, 40, {0, 0, 0, 0, 0, 30, 1, 0});
    putBytes(bytes, 48, {1, 0, 4, 0x7F});
    return bytes;
}

} // namespace FactoryRecords
} // namespace emu

/*
 * Declares the byte layouts of the processor's output, input and system records, and the
 * arithmetic that finds pieces, blocks and group names inside them. The three record structs are
 * packed to one-byte alignment so their bytes can be copied directly. The static_asserts fix their
 * sizes and key offsets, so a field change that shifts the layout stops the build. RecordLayout
 * turns piece numbers, system block ids and group numbers into byte positions in those records.
 * LightData lies outside the packing and holds QStrings, so it is not a byte image.
 */
#ifndef DEVICERECORDS_H
#define DEVICERECORDS_H

#include <QString>
#include <cstddef>
#include <cstdint>

// Byte images of what the processor stores, copied to and from the wire unchanged.
// Every multi-byte field is little-endian, as on the device and on x86.
#pragma pack(push, 1)

struct EqBand
{
    // Eight bytes per band, so band n of a record's EQ array starts at byte 8n.
    uint16_t freq;
    uint16_t level;
    uint16_t bw;
    uint8_t shfDb;
    uint8_t type;
};

// 296 bytes: 31 bands in bytes 0..247, level fields 248..255, crossover fields 256..263, INVol
// 264..287 and reserved plus all-pass fields 288..295.
struct output
{
    EqBand EQ[31];
    uint8_t mute;
    uint8_t polar;
    uint16_t gain;
    uint16_t delay;
    uint16_t polarS;
    uint16_t hFreq;
    uint8_t hFilter;
    uint8_t hLevel;
    uint16_t lFreq;
    uint8_t lFilter;
    uint8_t lLevel;
    uint8_t INVol[24];
    uint8_t reserved[3];
    uint8_t AllPassType;
    uint16_t AllPassQ;
    uint16_t AllPassHz;
};

// 80 bytes: 7 bands in 0..55, feedback..valume 56..63, crossover fields 64..71 and name 72..79.
struct input
{
    EqBand EQ[7];
    uint8_t feedback;
    uint8_t polar;
    uint8_t mode;
    uint8_t mute;
    uint16_t delay;
    uint16_t valume;
    uint16_t hFreq;
    uint8_t hFilter;
    uint8_t hLevel;
    uint16_t lFreq;
    uint8_t lFilter;
    uint8_t lLevel;
    uint8_t name[8];
};

// 152 bytes: the system blocks cover bytes 0..55, and the six 16-byte group names fill 56..151.
struct System
{
    uint8_t inputSource;
    uint8_t RemoutTimer;
    uint16_t main_vol;
    uint8_t IsAPEn;
    uint8_t MainvolMuteFlg;
    uint8_t IsAutoBT;
    uint8_t Ismixer;
    uint8_t outSpktype[12];
    uint8_t reserved[4];
    uint16_t DynamicEQHolder;
    uint16_t DynamicEQQ;
    uint16_t DynamicEQHz;
    uint16_t DynamicEQdb;
    uint8_t HighVOL;
    uint8_t AUXVOL;
    uint8_t BTVOL;
    uint8_t CoaxialVOL;
    uint8_t PlayerVOL;
    uint8_t USBVOL;
    uint8_t Brightness;
    uint8_t Spectrum;
    uint8_t Playbackmode;
    uint8_t Shutdowndelay;
    uint8_t Waitmode;
    uint8_t Noise;
    uint8_t language;
    uint8_t Reverse;
    uint8_t CEffect;
    uint8_t SEffect;
    uint8_t Autosource;
    uint8_t attenuation;
    uint8_t Bootsource;
    uint8_t Sourbit;
    int32_t Pawss;
    uint8_t UserGropName[6][16];
};

#pragma pack(pop)

// The player and status record; in memory only, filled from the status reply.
struct LightData
{
    // Zero defaults make a record that was never filled read as empty.
    uint8_t volume = 0;
    uint8_t muteFlag = 0;
    uint8_t source = 0;
    uint16_t elapsed = 0;
    uint16_t duration = 0;
    uint8_t titleLength = 0;
    uint16_t currentFileId = 0;
    uint16_t totalFiles = 0;
    uint8_t playState = 0;
    uint8_t playMode = 0;
    uint8_t reserved1[3] = {};
    uint8_t reserved2[8] = {};
    int32_t reserved3 = 0;
    QString title;
    uint8_t lyricsLength = 0;
    QString lyrics;
};

static_assert(sizeof(EqBand) == 8, "EqBand is 8 bytes");
static_assert(sizeof(output) == 296, "output is 296 bytes");
static_assert(sizeof(input) == 80, "input is 80 bytes");
static_assert(sizeof(System) == 152, "System is 152 bytes");
static_assert(offsetof(output, mute) == 248 && offsetof(output, gain) == 250 &&
                  offsetof(output, delay) == 252 && offsetof(output, hFreq) == 256 &&
                  offsetof(output, lFreq) == 260 && offsetof(output, INVol) == 264 &&
                  offsetof(output, AllPassType) == 291 && offsetof(output, AllPassQ) == 292 &&
                  offsetof(output, AllPassHz) == 294,
              "output layout");
static_assert(offsetof(input, feedback) == 56 && offsetof(input, delay) == 60 &&
                  offsetof(input, valume) == 62 && offsetof(input, hFreq) == 64 &&
                  offsetof(input, lFreq) == 68 && offsetof(input, name) == 72,
              "input layout");
static_assert(offsetof(System, main_vol) == 2 && offsetof(System, outSpktype) == 8 &&
                  offsetof(System, DynamicEQHolder) == 24 && offsetof(System, HighVOL) == 32 &&
                  offsetof(System, Playbackmode) == 40 && offsetof(System, CEffect) == 46 &&
                  offsetof(System, Autosource) == 48 && offsetof(System, Pawss) == 52 &&
                  offsetof(System, UserGropName) == 56,
              "System layout");

namespace RecordLayout {
// Equal to sizeof(EqBand), so piece n of a record covers bytes 8n..8n+7: crossover piece 32 is
// 256..263, which starts at hFreq, and input name piece 9 is 72..79.
constexpr int BlockSize = 8;
constexpr int OutputPieces = 37;  // 0..30 bands, 31 level, 32 crossover, 33..35 mix, 36 all-pass
constexpr int InputPieces = 10;   // 0..6 bands, 7 level, 8 crossover, 9 name
constexpr int OutputLevelPiece = 31;
constexpr int OutputCrossoverPiece = 32;
constexpr int OutputMixPiece = 33;
constexpr int OutputAllPassPiece = 36;
constexpr int InputLevelPiece = 7;
constexpr int InputCrossoverPiece = 8;
constexpr int InputNamePiece = 9;
constexpr int GroupNameSize = 16;
constexpr int GroupCount = 6;
// One outSpktype byte per channel.
constexpr int ChannelCount = 12;

// Offset of one System block (ids 144, 145, 146, 150, 151) and its size; -1 for other ids.
constexpr int systemBlockOffset(int block)
{
    // The blocks lie back to back: 0x90 at 0..7, 0x91 at 8..31, 0x92 at 32..39, 0x96 at 40..47 and
    // 0x97 at 48..55.
    return block == 0x90 ? 0 : block == 0x91 ? 8 : block == 0x92 ? 32 : block == 0x96 ? 40
           : block == 0x97 ? 48 : -1;
}
constexpr int systemBlockSize(int block)
{
    // Only block 0x91 spans 24 bytes; the other known blocks span 8, and unknown ids give 0.
    return block == 0x91 ? 24 : systemBlockOffset(block) >= 0 ? 8 : 0;
}
// Group g = 1..6: its 16-byte name lies at 40 + 16 g.
constexpr int groupNameOffset(int group) { return 40 + GroupNameSize * group; }
// The bytes of the name a slot holds: those before its first 0x00 or 0xFF (erased flash).
constexpr int groupNameLength(const uint8_t* slot)
{
    int length = 0;
    // The scan stops at 16 bytes, so a full slot needs no terminator. Example: "Rock" then 0x00
    // gives 4, and sixteen 0xFF bytes give 0.
    while (length < GroupNameSize && slot[length] != 0x00 && slot[length] != 0xFF)
        ++length;
    return length;
}
} // namespace RecordLayout

#endif // DEVICERECORDS_H

/*
 * Builds record sets whose fields differ by seed yet stay within the ranges a preset file checks,
 * and compares record sets byte for byte. Each distinct* function starts from the DeviceDefaults
 * record and overwrites fields with seed-derived values reduced modulo the size of each range.
 * distinctRecords combines them so each live channel, input and group slot gets its own seed.
 * sameRecords uses memcmp, so any padding bytes in the records also take part in the comparison.
 */
#ifndef PRESETFIXTURE_H
#define PRESETFIXTURE_H

#include "DeviceDefaults.h"
#include "PresetFile.h"

#include <QByteArray>
#include <cstring>

// Records within every range a preset file checks, different for each seed.
namespace presettest {

inline output distinctOutput(int seed)
{
    output o = DeviceDefaults::outputRecord();
    for (int b = 0; b < 31; ++b) {
        // Each modulo keeps a value in range: level runs 400..800 and bw 4..295. For seed 1, band
        // 0 gets level 400 + 7 = 407 and bw 4 + 1 = 5. shfDb and type simply wrap at 8 bits.
        o.EQ[b].level = uint16_t(400 + (seed * 7 + b) % 401);
        o.EQ[b].bw = uint16_t(4 + (seed + b) % 292);
        o.EQ[b].shfDb = uint8_t(seed + b);
        o.EQ[b].type = uint8_t(seed * 3 + b);
    }
    o.mute = uint8_t(seed & 1);
    o.polar = uint8_t(seed >> 1 & 1);
    o.gain = uint16_t(seed * 13 % 601);
    o.delay = uint16_t(seed * 31 % 961);
    o.polarS = uint16_t(seed * 257);
    // hFreq spans 20..20000 upward and lFreq 20000..20 downward. Seed 5 gives hFreq 20 + 85 = 105
    // and lFreq 20000 - 55 = 19945.
    o.hFreq = uint16_t(20 + seed * 17 % 19981);
    o.hFilter = uint8_t(seed % 3);
    o.hLevel = uint8_t(seed % 9);
    o.lFreq = uint16_t(20000 - seed * 11 % 19981);
    o.lFilter = uint8_t((seed + 1) % 3);
    o.lLevel = uint8_t((seed + 4) % 9);
    for (int i = 0; i < 24; ++i)
        o.INVol[i] = uint8_t((seed + i * 5) % 101);
    o.reserved[0] = uint8_t(seed);
    o.reserved[1] = uint8_t(0xA0 + seed % 16);
    o.reserved[2] = uint8_t(255 - seed);
    o.AllPassType = uint8_t(seed % 4);
    o.AllPassQ = uint16_t(4 + seed * 3 % 292);
    o.AllPassHz = uint16_t(20 + seed * 29 % 19981);
    return o;
}

inline input distinctInput(int seed)
{
    input in = DeviceDefaults::inputRecord();
    for (int b = 0; b < 7; ++b) {
        in.EQ[b].level = uint16_t(400 + (seed * 5 + b) % 401);
        in.EQ[b].bw = uint16_t(4 + (seed * 2 + b) % 292);
    }
    in.feedback = uint8_t(seed);
    in.mode = uint8_t(seed % 3);
    in.delay = uint16_t(seed * 7 % 481);
    // valume stays in 0..5 and main_vol below in 0..132, the ranges the out-of-range corpus
    // exceeds.
    in.valume = uint16_t(seed % 6);
    in.hLevel = uint8_t(seed % 9);
    in.name[0] = uint8_t('A' + seed % 26);
    return in;
}

inline System distinctSystem(int seed)
{
    System s = DeviceDefaults::systemRecord();
    s.main_vol = uint16_t(seed * 3 % 133);
    s.IsAPEn = uint8_t(seed & 1);
    s.MainvolMuteFlg = 1;
    for (int i = 0; i < 12; ++i)
        s.outSpktype[i] = uint8_t((seed + i) % 29);
    s.reserved[0] = uint8_t(0x40 + seed);
    s.AUXVOL = uint8_t(seed % 101);
    s.Waitmode = uint8_t(seed & 1);
    s.CEffect = uint8_t(1 + seed % 6);
    s.SEffect = uint8_t(1 + seed % 6);
    // Seeded so tests can tell whether the import left this number alone.
    s.Pawss = 123456 + seed;
    for (int g = 0; g < 6; ++g) {
        // Seed 1 makes group 0's name "Grp1b". Only these five bytes are copied, with no
        // terminator, so the rest of each slot keeps the default record's bytes.
        const QByteArray name =
            QByteArray("Grp") + QByteArray::number(g + 1) + char('a' + seed % 26);
        std::memcpy(s.UserGropName[g], name.constData(), size_t(name.size()));
    }
    return s;
}

// Live records from seed, group g's outputs from seed + 100 g.
inline PresetRecords distinctRecords(int seed)
{
    // Live channel ch uses seed + ch, and groups[g] channel ch uses seed + 100(g + 1) + ch. For
    // seed 1, groups[2] channel 4 is distinctOutput(305). Inputs are keyed 0..11.
    PresetRecords r;
    r.system = distinctSystem(seed);
    for (int ch = 0; ch < 12; ++ch) {
        r.outputs[ch] = distinctOutput(seed + ch);
        r.inputs.insert(uint8_t(ch), distinctInput(seed + ch));
        for (int g = 0; g < 6; ++g)
            r.groups[g][ch] = distinctOutput(seed + 100 * (g + 1) + ch);
    }
    return r;
}

inline bool sameBytes(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

inline bool sameRecords(const PresetRecords& a, const PresetRecords& b)
{
    // Fixed-size parts are compared as raw bytes; inputs must have the same key set, then each
    // input is compared with b's input under that key.
    if (!sameBytes(&a.system, &b.system, sizeof a.system) ||
        !sameBytes(a.outputs, b.outputs, sizeof a.outputs) ||
        !sameBytes(a.groups, b.groups, sizeof a.groups) || a.inputs.keys() != b.inputs.keys())
        return false;
    for (auto it = a.inputs.begin(); it != a.inputs.end(); ++it) {
        const input other = b.inputs.value(it.key());
        if (!sameBytes(&it.value(), &other, sizeof(input)))
            return false;
    }
    return true;
}

} // namespace presettest

#endif // PRESETFIXTURE_H

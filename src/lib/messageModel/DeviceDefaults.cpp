/*
 * Builds the factory-default output, input and system records. Each is zero-filled first and then
 * given its non-zero fields, so any field not set here stays zero. The output and input records
 * get flat EQ bands at the band frequencies declared elsewhere.
 */
#include "DeviceDefaults.h"

#include <cstring>

namespace DeviceDefaults {

namespace {
// Gives each band its own frequency from freqs, in the same order, plus the same four other
// values. N ties both arrays to one length at compile time.
template <int N>
void flatBands(EqBand (&bands)[N], const uint16_t (&freqs)[N])
{
    for (int i = 0; i < N; ++i)
        bands[i] = EqBand{freqs[i], 600, 14, 0, 0};
}
} // namespace

output outputRecord()
{
    output o;
    std::memset(&o, 0, sizeof o);
    flatBands(o.EQ, OutputBandFrequencies);
    o.mute = 1;
    o.gain = 600;
    o.hFreq = 80;
    o.hFilter = 2;
    o.hLevel = 3;
    o.lFreq = 20000;
    o.lFilter = 2;
    o.lLevel = 8;
    // INVol counts from zero, so input 1 sets INVol[0] and input 23 sets INVol[22].
    for (int in : {1, 13, 15, 17, 19, 21, 23})
        o.INVol[in - 1] = 100;
    o.AllPassQ = 14;
    o.AllPassHz = 20;
    return o;
}

input inputRecord()
{
    input in;
    std::memset(&in, 0, sizeof in);
    flatBands(in.EQ, InputBandFrequencies);
    in.mode = 1;
    in.mute = 1;
    in.hFreq = 20;
    in.lFreq = 20000;
    // Copies eight bytes: the seven spaces and the literal's terminating zero.
    std::memcpy(in.name, "       ", 8);
    return in;
}

System systemRecord()
{
    System s;
    std::memset(&s, 0, sizeof s);
    s.inputSource = 2;
    s.main_vol = 132;
    s.IsAPEn = 1;
    s.MainvolMuteFlg = 1;
    const uint8_t types[12] = {4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23};
    std::memcpy(s.outSpktype, types, sizeof types);
    const uint8_t reserved[4] = {0x5D, 0x02, 0x00, 0x00};
    std::memcpy(s.reserved, reserved, sizeof reserved);
    s.DynamicEQHolder = 1;
    s.DynamicEQQ = 4;
    s.HighVOL = s.AUXVOL = s.BTVOL = s.CoaxialVOL = s.PlayerVOL = s.USBVOL = 100;
    s.Brightness = 100;
    s.Reverse = 30;
    s.CEffect = 1;
    s.Autosource = 1;
    s.Bootsource = 4;
    s.Sourbit = 0x7F;
    return s;
}

} // namespace DeviceDefaults

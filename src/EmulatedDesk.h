#pragma once

// The processor of the emulated build, on the desk: the built-in settings and a few music
// files, attached at start. For looking at the offline and locked states:
//   DSP_EMULATED_UNPLUG=a:b  unplugs it a seconds after the start (0: it starts unplugged)
//                            and plugs it in again b seconds after the start;
//   DSP_EMULATED_LOCK=n      gives it the stored lock number n when it is plugged in again,
//                            or from the start without an unplug.
namespace EmulatedDesk {
void prepare();
}

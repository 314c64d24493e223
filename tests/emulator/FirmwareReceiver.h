#ifndef FIRMWARERECEIVER_H
#define FIRMWARERECEIVER_H

#include "ProcessorFrames.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

// The processor's side of a firmware transfer: Begin1, Begin2, the data blocks in order and
// End, for a ".dsp" image (blocks 0xB0..0xB3) or a controller image (0xE0..0xE3). Frames that
// fit no open transfer are kept apart as strays. Faults are keyed to the k-th frame of a
// transfer (Begin1 is frame 1). Not thread-safe: the EmulatedProcessor calls it under its lock.
namespace emu {

struct FirmwareTransfer
{
    uint8_t kind = 0; // 0xB0 (".dsp") or 0xE0 (controller)
    int frames = 0;   // frames taken into the transfer, Begin1 included
    bool begun = false;
    bool ended = false;
    QByteArray image;
};

struct FirmwareFault
{
    enum Action
    {
        Refuse,
        DropAnswer,
        Detach,
        AcknowledgeThenRefuse // acknowledged and refused 5 ms later; not taken
    };
    static constexpr int AtEnd = 0; // `frame` value that names the End frame, wherever it falls
    int frame = 1;
    Action action = Refuse;
    int times = 1; // refusals, dropped answers or acknowledged refusals
};

class FirmwareReceiver
{
public:
    enum Verdict
    {
        NotFirmware,
        Accept,
        Ended,
        Refuse,
        DropAnswer,
        Detach,
        AcknowledgeThenRefuse
    };

    static bool isFirmwareWrite(const Request& request);

    // Takes one complete write request to a firmware block; Ended when it closed a transfer.
    Verdict receive(const Request& request);

    void addFault(const FirmwareFault& fault) { m_faults.append(fault); }
    // After End was acknowledged the processor restarts: it detaches and comes back.
    bool restartAfterEnd(int* delayMs) const;
    void setRestartAfterEnd(int delayMs) { m_restartDelayMs = delayMs; }

    QList<FirmwareTransfer> transfers;
    QList<QByteArray> strays; // each: the block id, then the payload

private:
    Verdict faultFor(int index, bool isEnd);
    bool fitsTransfer(uint8_t step, uint8_t kind) const;

    QList<FirmwareFault> m_faults;
    int m_restartDelayMs = -1;
};

} // namespace emu

#endif // FIRMWARERECEIVER_H

/*
 * Follows firmware transfers carried in system-data write requests. The channel byte's high nibble
 * gives the kind and its low nibble the step. A transfer must go Begin1, Begin2, then data blocks
 * and End; data payloads are appended to its image. Frames that fit no open transfer are kept as
 * strays. Configured faults are matched by each frame's 1-based index within its transfer, and End
 * frames can also be matched by `AtEnd`.
 */
#include "FirmwareReceiver.h"

namespace emu {

namespace {
constexpr uint8_t SystemData = 4;
constexpr uint8_t DspKind = 0xB0;
constexpr uint8_t ControllerKind = 0xE0;
enum Step : uint8_t
{
    Begin1 = 0,
    Begin2 = 1,
    DataBlock = 2,
    End = 3
};

uint8_t kindOf(uint8_t block)
{
    return block & 0xF0;
}
} // namespace

bool FirmwareReceiver::isFirmwareWrite(const Request& request)
{
    const uint8_t kind = kindOf(request.channel);
    // Channel 0xB2 is a DSP data block; 0xB5 has step 5, above End, so it is not firmware.
    return request.frameType == ProcessorFrames::Write && request.dataType == SystemData &&
           (kind == DspKind || kind == ControllerKind) && (request.channel & 0x0F) <= End;
}

bool FirmwareReceiver::fitsTransfer(uint8_t step, uint8_t kind) const
{
    if (transfers.isEmpty())
        return false;
    const FirmwareTransfer& t = transfers.last();
    if (t.ended || t.kind != kind)
        return false;
    // Begin2 fits only as the second frame of a transfer that has not begun; every later step
    // needs Begin2 already taken.
    if (step == Begin2)
        return !t.begun && t.frames == 1;
    return t.begun;
}

// A refused frame, or one that meets a detach, is not taken; a dropped answer's frame is.
// A frame acknowledged and then refused is not taken either.
FirmwareReceiver::Verdict FirmwareReceiver::receive(const Request& request)
{
    if (!isFirmwareWrite(request))
        return NotFirmware;
    const uint8_t kind = kindOf(request.channel);
    const uint8_t step = request.channel & 0x0F;
    const bool opens = step == Begin1;
    // Begin1 always opens a new transfer, even when the previous one never ended.
    if (!opens && !fitsTransfer(step, kind)) {
        strays.append(QByteArray(1, char(request.channel)) + request.payload);
        // Strays are still answered normally.
        return Accept;
    }
    // Frames that are not taken leave `frames` unchanged, so a retried frame gets the same index
    // and can meet the same fault again.
    const int index = opens ? 1 : transfers.last().frames + 1;
    const Verdict verdict = faultFor(index, step == End);
    if (verdict == Refuse || verdict == Detach || verdict == AcknowledgeThenRefuse)
        return verdict;
    // A refused Begin1 appends no transfer.
    if (opens)
        transfers.append(FirmwareTransfer{kind, 0, false, false, QByteArray()});
    FirmwareTransfer& t = transfers.last();
    ++t.frames;
    if (step == Begin2)
        t.begun = true;
    else if (step == DataBlock)
        t.image.append(request.payload);
    else if (step == End)
        t.ended = true;
    // A taken End whose answer is dropped reports `DropAnswer`, not `Ended`.
    return verdict == Accept && t.ended ? Ended : verdict;
}

FirmwareReceiver::Verdict FirmwareReceiver::faultFor(int index, bool isEnd)
{
    for (int i = 0; i < m_faults.size(); ++i) {
        FirmwareFault& f = m_faults[i];
        // The first matching fault in list order applies, and `AtEnd` matches an End frame at any
        // index.
        if (f.frame != index && !(isEnd && f.frame == FirmwareFault::AtEnd))
            continue;
        if (f.action == FirmwareFault::Detach) {
            // Detach is used up at once, whatever its `times`.
            m_faults.removeAt(i);
            return Detach;
        }
        const Verdict verdict = f.action == FirmwareFault::Refuse       ? Refuse
                                : f.action == FirmwareFault::DropAnswer ? DropAnswer
                                                                        : AcknowledgeThenRefuse;
        // With `times` 2, the fault hits the frame and then its retry; a `times` of 0 or less
        // still fires once.
        if (--f.times <= 0)
            m_faults.removeAt(i);
        return verdict;
    }
    return Accept;
}

bool FirmwareReceiver::restartAfterEnd(int* delayMs) const
{
    // Returns true only when a delay of 0 or more was set and the latest transfer ended; otherwise
    // `*delayMs` is left as it was.
    if (m_restartDelayMs < 0 || transfers.isEmpty() || !transfers.last().ended)
        return false;
    *delayMs = m_restartDelayMs;
    return true;
}

} // namespace emu

/*
 * Keeps what the emulated processor stores and turns one request frame into its one answer frame.
 * The memory holds output and input records for each group and channel, a 152-byte system image,
 * identification, the last player command, firmware bytes and a Status. answer parses the frame
 * and hands reads to read or readSystem and writes to write or writeSystem. Those paths refuse
 * out-of-range addressing before changing anything. Writes to the main controls block and player
 * commands also update the status, so later status reads reflect them. Group 0 holds the live
 * records, and reading piece 0 of a group copies that group into group 0.
 */
#include "ProcessorMemory.h"

#include "FactoryRecords.h"
#include "StatusReply.h"

namespace emu {

namespace {
namespace F = ProcessorFrames;

constexpr uint8_t InputData = 2;
constexpr uint8_t OutputData = 3;
constexpr uint8_t SystemData = 4;
constexpr uint8_t WholeRecord = 0xAB;
constexpr uint8_t FactoryResetCommand = 0x77;

enum Block : uint8_t
{
    StatusBlock = 0x03,
    GroupNameBlock = 0x86,
    MainControlsBlock = 0x90,
    IdentificationBlock = 0x88,
    FactoryResetBlock = 0x89,
    PlayerCommandBlock = 0x98,
    DspDataBlock = 0xB2,
    ControllerDataBlock = 0xE2,
};

struct SystemBlock
{
    uint8_t id;
    int offset;
    int size;
};
// Five fixed system blocks, given as id, offset into system and size; together they cover bytes
// 0..55. Group names follow them: groupNameOffset(1) is 56, and group 6's name ends at 152, which
// is SystemSize.
constexpr SystemBlock SystemBlocks[] = {
    {0x90, 0, 8}, {0x91, 8, 24}, {0x92, 32, 8}, {0x96, 40, 8}, {0x97, 48, 8}};

const SystemBlock* systemBlock(uint8_t id)
{
    for (const SystemBlock& block : SystemBlocks)
        if (block.id == id)
            return &block;
    return nullptr;
}

bool isFirmwareBlock(uint8_t id)
{
    // Begin, data and end blocks of both firmware kinds; writeSystem acknowledges all of them, but
    // only the two data blocks store bytes.
    return (id >= 0xB0 && id <= 0xB3) || (id >= 0xE0 && id <= 0xE3);
}

bool isGroup(uint8_t userId)
{
    // Group 0 is the live settings and has no name slot, so only users 1..6 qualify.
    return userId >= 1 && userId < ProcessorMemory::Groups;
}

QByteArray correct(const Request& r)
{
    return F::answer(F::Correct, r);
}
QByteArray refused(const Request& r)
{
    return F::answer(F::Error, r);
}
QByteArray data(const Request& r, const QByteArray& payload)
{
    return F::answer(F::Data, r, payload);
}
} // namespace

// Every record and the system image start as zero bytes; a read that follows a partial write shows
// zeros outside the written range.
ProcessorMemory::ProcessorMemory() : system(SystemSize, '\0')
{
    for (int g = 0; g < Groups; ++g)
        for (int c = 0; c < Channels; ++c) {
            m_outputs[g][c] = QByteArray(OutputSize, '\0');
            m_inputs[g][c] = QByteArray(InputSize, '\0');
        }
}

// The bounds check also catches a user id past the last group, because record passes userId as the
// group: user 7 is refused.
QByteArray* ProcessorMemory::outputRecord(int channel, int group)
{
    if (channel < 0 || channel >= Channels || group < 0 || group >= Groups)
        return nullptr;
    return &m_outputs[group][channel];
}

QByteArray* ProcessorMemory::inputRecord(int channel, int group)
{
    if (channel < 0 || channel >= Channels || group < 0 || group >= Groups)
        return nullptr;
    return &m_inputs[group][channel];
}

QByteArray ProcessorMemory::refusal(const QByteArray& frame)
{
    Request r;
    // parse's result is ignored; whatever addressing it filled stays, and anything it did not fill
    // keeps the Request's zero defaults.
    F::parse(frame, &r);
    return refused(r);
}

QByteArray ProcessorMemory::answer(const QByteArray& frame, bool writesWithData)
{
    Request r;
    if (!F::parse(frame, &r))
        return refused(r);
    if (r.frameType == F::Read)
        return read(r);
    if (r.frameType != F::Write)
        return refused(r);
    QByteArray storedNow;
    const QByteArray answer = write(r, &storedNow);
    // storedNow stays null for refusals and for writes that store nothing (factory reset, firmware
    // frames), so those keep the plain answer even when writesWithData is set.
    return writesWithData && !storedNow.isNull() ? data(r, storedNow) : answer;
}

QByteArray* ProcessorMemory::record(const Request& r)
{
    if (r.dataType == OutputData)
        return outputRecord(r.channel, r.userId);
    if (r.dataType == InputData)
        return inputRecord(r.channel, r.userId);
    return nullptr;
}

QByteArray ProcessorMemory::read(const Request& r)
{
    if (r.dataType == SystemData)
        return readSystem(r);
    QByteArray* stored = record(r);
    // A record read must carry no payload; anything sent with it is refused.
    if (!stored || !r.payload.isEmpty())
        return refused(r);
    // Piece 0xAB returns the addressed record without touching the live one; piece 0 is a recall;
    // every other piece is refused, so records cannot be read piece by piece.
    if (r.piece == WholeRecord)
        return data(r, *stored);
    if (r.piece != 0)
        return refused(r);
    // A recall: the group becomes the live record, which is answered.
    QByteArray* live =
        r.dataType == OutputData ? outputRecord(r.channel, 0) : inputRecord(r.channel, 0);
    *live = *stored;
    return data(r, *live);
}

// A status request asking for an entry, with the FileID swapped once if a substitute is set.
QByteArray ProcessorMemory::substituted(const QByteArray& statusRequest)
{
    // Shorter than three bytes cannot hold a FileID. The first byte is not checked here;
    // StatusReply decides whether the request asks for an entry.
    if (statusRequest.size() < 3)
        return statusRequest;
    const uint16_t asked =
        uint16_t(uint8_t(statusRequest.at(1)) | uint8_t(statusRequest.at(2)) << 8);
    if (!entrySubstitutes.contains(asked))
        return statusRequest;
    // take removes the mapping, so a substitute answers one request only: asked 7 with 7 -> 9 set,
    // the first read gets file 9 and the next gets file 7.
    const uint16_t given = entrySubstitutes.take(asked);
    QByteArray request = statusRequest;
    request[1] = char(given & 0xFF);
    request[2] = char(given >> 8);
    return request;
}

QByteArray ProcessorMemory::readSystem(const Request& r)
{
    // The fixed blocks are looked up first; group names, status and identification are handled by
    // channel after that.
    if (const SystemBlock* block = systemBlock(r.channel))
        return data(r, system.mid(block->offset, block->size));
    switch (r.channel) {
    case StatusBlock:
        return data(r, StatusReply::payload(status, musicFiles, substituted(r.payload)));
    case GroupNameBlock:
        // A name read for group 0 or past group 6 is refused; otherwise it returns the 16-byte
        // slot whatever it holds.
        return isGroup(r.userId) ? data(r, system.mid(groupNameOffset(r.userId), NameSize))
                                 : refused(r);
    case IdentificationBlock:
        return data(r, identification);
    default:
        return refused(r);
    }
}

QByteArray ProcessorMemory::write(const Request& r, QByteArray* storedNow)
{
    if (r.dataType == SystemData)
        return writeSystem(r, storedNow);
    QByteArray* stored = record(r);
    if (!stored)
        return refused(r);
    const int size = r.payload.size();
    // A whole-record write must match the record size exactly (296 for outputs, 80 for inputs); 8
    // bytes with piece 0xAB are refused.
    if (r.piece == WholeRecord) {
        if (size != stored->size())
            return refused(r);
        *stored = r.payload;
        *storedNow = *stored;
        return correct(r);
    }
    // Pieces are 8-byte steps: piece 5 of an output record starts at 40 and piece 36 at 288,
    // ending at 296; piece 37 starts at 296 and is refused. A piece write may be longer than 8
    // bytes as long as it ends inside the record, so 296 bytes at piece 0 are accepted.
    const int offset = 8 * r.piece;
    if (size == 0 || offset + size > stored->size())
        return refused(r);
    // replace with an equal length keeps the record's size unchanged.
    stored->replace(offset, size, r.payload);
    *storedNow = stored->mid(offset, size);
    return correct(r);
}

QByteArray ProcessorMemory::writeSystem(const Request& r, QByteArray* storedNow)
{
    const int size = r.payload.size();
    if (const SystemBlock* block = systemBlock(r.channel)) {
        // Fixed blocks take exactly their own size: 7 bytes to block 0x90 are refused.
        if (size != block->size)
            return refused(r);
        system.replace(block->offset, size, r.payload);
        // Only the main controls block feeds the status; the other fixed blocks leave it alone.
        if (r.channel == MainControlsBlock)
            statusFromMainControls();
        *storedNow = system.mid(block->offset, size);
        return correct(r);
    }
    if (r.channel == GroupNameBlock) {
        // A name shorter than 16 bytes overwrites only the start of the slot; the rest keeps its
        // earlier bytes.
        if (!isGroup(r.userId) || size == 0 || size > NameSize)
            return refused(r);
        system.replace(groupNameOffset(r.userId), size, r.payload);
        *storedNow = system.mid(groupNameOffset(r.userId), size);
        return correct(r);
    }
    if (r.channel == PlayerCommandBlock) {
        if (size != PlayerCommandSize)
            return refused(r);
        playerCommand = r.payload;
        applyPlayerCommand(r.payload);
        *storedNow = playerCommand;
        return correct(r);
    }
    if (r.channel == FactoryResetBlock) {
        // A reset is accepted only with piece 0x77; its payload is not looked at, and it only
        // raises the flag without loading factory records.
        if (r.piece != FactoryResetCommand)
            return refused(r);
        factoryReset = true;
        return correct(r);
    }
    if (isFirmwareBlock(r.channel)) {
        // Payloads of both data blocks go into one buffer in arrival order; begin and end frames
        // are acknowledged and store nothing.
        if (r.channel == DspDataBlock || r.channel == ControllerDataBlock)
            firmware.append(r.payload);
        return correct(r);
    }
    return refused(r);
}

void ProcessorMemory::statusFromMainControls()
{
    // Block 0x90 written as 03 00 50 00 00 00 00 00 gives source 3, volume 0x50 and mute flag 0.
    status.source = uint8_t(system.at(0));
    status.volume = uint8_t(system.at(2)); // low byte of the 16-bit volume
    status.muteFlag = uint8_t(system.at(5));
}

void ProcessorMemory::loadFactoryRecords()
{
    // Only the live group 0 is loaded; stored groups 1..6 keep what they hold.
    for (int c = 0; c < Channels; ++c) {
        m_outputs[0][c] = FactoryRecords::output();
        m_inputs[0][c] = FactoryRecords::input();
    }
    system.replace(0, SystemSize, FactoryRecords::system());
    statusFromMainControls();
}

// Play/stop toggles the play state, previous and next step through the files (wrapping),
// 0xA1 plays the file with the FileID that follows (low byte first), and 0xA3 sets the play
// mode.
void ProcessorMemory::applyPlayerCommand(const QByteArray& command)
{
    // writeSystem has already required 12 bytes, so the bytes at 0, 1 and 2 exist.
    const uint8_t first = uint8_t(command.at(0));
    const uint8_t second = uint8_t(command.at(1));
    // A negative totalFiles means the music list's size is the file count.
    const int total = status.totalFiles < 0 ? musicFiles.size() : status.totalFiles;
    // Both play/stop codes toggle: state 1 becomes 0, any other state becomes 1.
    if ((first == 0xA0 && second == 0x04) || (first == 0xA2 && second == 0x03)) {
        status.playState = status.playState == 1 ? 0 : 1;
    } else if (first == 0xA0 && (second == 0x01 || second == 0x02) && total > 0) {
        // The current FileID is first clamped into 1..total. With total 3, next from 3 gives
        // (3-1+1+3)%3+1 = 1 and previous from 1 gives (1-1-1+3)%3+1 = 3. Stepping leaves the play
        // state as it was.
        const int current = qBound(1, int(status.currentFileId), total);
        const int step = second == 0x02 ? 1 : -1;
        status.currentFileId = uint16_t((current - 1 + step + total) % total + 1);
    } else if (first == 0xA1) {
        // a1 07 00 selects FileID 7 and starts playing it.
        status.currentFileId = uint16_t(second | (uint8_t(command.at(2)) << 8));
        status.playState = 1;
    } else if (first == 0xA3) {
        status.playMode = second;
    }
}

} // namespace emu

#ifndef PROCESSORMEMORY_H
#define PROCESSORMEMORY_H

#include "EmulatedProcessor.h"
#include "ProcessorFrames.h"

#include <QMap>

namespace emu {

// What the processor stores, and how it answers one request. Not thread-safe: the
// EmulatedProcessor calls it under its lock.
class ProcessorMemory
{
public:
    static constexpr int Groups = 7; // 0 = live settings, 1..6 = stored groups
    static constexpr int Channels = 12;
    static constexpr int OutputSize = 296;
    static constexpr int InputSize = 80;
    static constexpr int SystemSize = 152;
    static constexpr int NameSize = 16;
    static constexpr int PlayerCommandSize = 12;

    ProcessorMemory();

    // The one answer frame to a complete request frame (report id and padding stripped); with
    // writesWithData an accepted write that stores bytes is answered with them.
    QByteArray answer(const QByteArray& frame, bool writesWithData = false);
    // A refusal with the addressing of `frame`, as far as it has one.
    static QByteArray refusal(const QByteArray& frame);

    // nullptr when channel or group are out of range.
    QByteArray* outputRecord(int channel, int group);
    QByteArray* inputRecord(int channel, int group);
    static int groupNameOffset(int group) { return 40 + NameSize * group; }

    // The status reports the volume, mute flag and source of block 144.
    void statusFromMainControls();
    // The live records as they leave the factory.
    void loadFactoryRecords();

    QByteArray system;
    QByteArray identification;
    QByteArray playerCommand;
    bool factoryReset = false;
    QByteArray firmware;
    QVector<MusicFile> musicFiles;
    Status status;
    QMap<uint16_t, uint16_t> entrySubstitutes; // asked FileID -> FileID answered, once

private:
    QByteArray read(const Request& r);
    // Accepts or refuses r; an accepted write that stores bytes gives what is stored now for
    // the addressed block, piece or record.
    QByteArray write(const Request& r, QByteArray* storedNow);
    QByteArray readSystem(const Request& r);
    QByteArray substituted(const QByteArray& statusRequest);
    QByteArray writeSystem(const Request& r, QByteArray* storedNow);
    QByteArray* record(const Request& r);
    void applyPlayerCommand(const QByteArray& command);

    QByteArray m_outputs[Groups][Channels];
    QByteArray m_inputs[Groups][Channels];
};

} // namespace emu

#endif // PROCESSORMEMORY_H

#ifndef STATUSREPLY_H
#define STATUSREPLY_H

#include "EmulatedProcessor.h"

namespace emu {
namespace StatusReply {
// Texts longer than this many UTF-16 code units are cut, so that a reply with an entry
// and all three texts stays within the 1024-byte payload of the application.
constexpr int MaxTextUnits = 120;

// The payload answering a status read. `request` is the request's payload: empty, or
// 0xA4 and a FileID (low byte first) asking for that file's entry of the music list.
QByteArray payload(const Status& status, const QVector<MusicFile>& files,
                   const QByteArray& request);
QByteArray utf16le(const QString& text);
} // namespace StatusReply
} // namespace emu

#endif // STATUSREPLY_H

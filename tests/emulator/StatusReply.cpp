/*
 * Builds the payload that answers a status read. It is 30 fixed bytes: volume, mute flag and
 * source, big-endian elapsed time and duration, the title's byte length, big-endian current FileID
 * and file count, play state and mode, the reserved bytes and an entry flag at byte 29. An
 * asked-for music list entry follows if one is found, then the title, then the lyrics. Texts are
 * UTF-16LE cut to MaxTextUnits; with oddTextLengths a trailing zero byte is dropped from each.
 */
#include "StatusReply.h"

namespace emu {
namespace StatusReply {

namespace {
constexpr int FixedSize = 30;
constexpr int EntryFlagOffset = 29;
constexpr uint8_t EntryRequest = 0xA4;

// High byte first, unlike the FileIDs in a request and in an entry, which are low byte first.
void putBigEndian(QByteArray& bytes, int at, uint16_t value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}

// With odd lengths, a zero high byte of the last unit is left out.
QByteArray encodedText(const QString& text, bool oddLength)
{
    QByteArray encoded = utf16le(text);
    // Only one byte goes: "Rock" encodes as 8 bytes ending in 00 and becomes 7; an empty text
    // stays empty.
    if (oddLength && !encoded.isEmpty() && encoded.endsWith('\0'))
        encoded.chop(1);
    return encoded;
}

void appendText(QByteArray& bytes, const QString& text, bool oddLength)
{
    const QByteArray encoded = encodedText(text, oddLength);
    // The length prefix is a single byte; at most 120 units (240 bytes) keeps it within range.
    bytes.append(char(encoded.size()));
    bytes.append(encoded);
}

const MusicFile* requestedFile(const QVector<MusicFile>& files, const QByteArray& request)
{
    // Without a leading 0xA4 and a full FileID, or with a FileID not in the list, no entry is
    // added and the flag at byte 29 stays 0.
    if (request.size() < 3 || uint8_t(request.at(0)) != EntryRequest)
        return nullptr;
    const uint16_t id = uint16_t(uint8_t(request.at(1)) | (uint8_t(request.at(2)) << 8));
    for (const MusicFile& file : files)
        if (file.fileId == id)
            return &file;
    return nullptr;
}
} // namespace

QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    // The text is cut before encoding, so the limit counts UTF-16 code units.
    for (const QChar c : text.left(MaxTextUnits)) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray payload(const Status& status, const QVector<MusicFile>& files, const QByteArray& request)
{
    QByteArray bytes(FixedSize, '\0');
    bytes[0] = char(status.volume);
    bytes[1] = char(status.muteFlag);
    bytes[2] = char(status.source);
    putBigEndian(bytes, 3, status.elapsed);
    putBigEndian(bytes, 5, status.duration);
    const bool odd = status.oddTextLengths;
    const QByteArray title = encodedText(status.title, odd);
    // Only the title's length sits in the fixed part; the title bytes come last with no prefix of
    // their own, while folder, name and lyrics each carry a length byte.
    bytes[7] = char(title.size());
    putBigEndian(bytes, 8, status.currentFileId);
    // A negative totalFiles reports the size of the music list instead.
    putBigEndian(bytes, 10, uint16_t(status.totalFiles < 0 ? files.size() : status.totalFiles));
    bytes[12] = char(status.playState);
    bytes[13] = char(status.playMode);
    bytes.replace(
        14, sizeof status.reserved,
        QByteArray(reinterpret_cast<const char*>(status.reserved), sizeof status.reserved));
    if (const MusicFile* file = requestedFile(files, request)) {
        // The entry is the flag, the FileID low byte first, then folder and name with their
        // lengths, e.g. 01 07 00 08 "Rock" 08 "Song".
        bytes[EntryFlagOffset] = 1;
        bytes.append(char(file->fileId & 0xFF));
        bytes.append(char(file->fileId >> 8));
        appendText(bytes, file->folder, odd);
        appendText(bytes, file->name, odd);
    }
    bytes.append(title);
    appendText(bytes, status.lyrics, odd);
    return bytes;
}

} // namespace StatusReply
} // namespace emu

/*
 * Checks and builds the processor's frames, independently of the application's code. A frame is
 * the header A2 A2 A2 A3, ten bytes of addressing (frame type, a fixed byte, user, data type,
 * channel, piece, two zeros, then the little-endian payload length at bytes 12..13), the payload,
 * a check byte and the end byte 0xAA. parse turns a request frame into a Request, answer builds
 * the reply by copying that request's addressing, and toReports cuts a frame into 64-byte input
 * reports.
 */
#include "ProcessorFrames.h"

namespace emu {
namespace ProcessorFrames {

namespace {
const char HeaderBytes[4] = {char(0xA2), char(0xA2), char(0xA2), char(0xA3)};
constexpr uint8_t EndByte = 0xAA;

uint8_t byteAt(const QByteArray& bytes, int i)
{
    return uint8_t(bytes.at(i));
}
} // namespace

bool startsWithHeader(const QByteArray& bytes)
{
    return bytes.size() >= int(sizeof HeaderBytes) &&
           bytes.startsWith(QByteArray::fromRawData(HeaderBytes, sizeof HeaderBytes));
}

int announcedLength(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize || !startsWithHeader(bytes))
        return -1;
    // Little-endian: bytes 12 and 13 of 30 00 announce a 48-byte payload.
    return byteAt(bytes, 12) | (byteAt(bytes, 13) << 8);
}

uint8_t xorOf(const QByteArray& bytes, int from, int to)
{
    uint8_t x = 0;
    for (int i = from; i < to; ++i)
        x ^= byteAt(bytes, i);
    return x;
}

bool parse(const QByteArray& frame, Request* request)
{
    const int length = announcedLength(frame);
    if (length < 0)
        return false;
    // The addressing is filled in before the length and check are tested, so a refusal can still
    // echo the addressing of a malformed frame.
    request->frameType = byteAt(frame, 4);
    request->userId = byteAt(frame, 6);
    request->dataType = byteAt(frame, 7);
    request->channel = byteAt(frame, 8);
    request->piece = byteAt(frame, 9);
    // Header and payload plus the check and end bytes: an 8-byte payload needs a 24-byte frame.
    if (frame.size() != length + Overhead)
        return false;
    // The check byte is the XOR of every byte from offset 4 up to the end of the payload, so the
    // four header bytes never count; the byte after it must be 0xAA.
    if (xorOf(frame, 4, HeaderSize + length) != byteAt(frame, HeaderSize + length) ||
        byteAt(frame, HeaderSize + length + 1) != EndByte)
        return false;
    request->payload = frame.mid(HeaderSize, length);
    return true;
}

QByteArray answer(uint8_t frameType, const Request& request, const QByteArray& payload)
{
    QByteArray frame(HeaderBytes, sizeof HeaderBytes);
    // Answers always carry 0x01 in byte 5 and zeros in bytes 10 and 11; only the type and payload
    // differ from the request's addressing.
    const char addressing[] = {char(frameType),
                               char(0x01),
                               char(request.userId),
                               char(request.dataType),
                               char(request.channel),
                               char(request.piece),
                               char(0),
                               char(0),
                               char(payload.size() & 0xFF),
                               char(payload.size() >> 8)};
    frame.append(addressing, sizeof addressing);
    frame.append(payload);
    // The check is computed over the same range that parse checks, offset 4 to the end of the
    // payload.
    frame.append(char(xorOf(frame, 4, frame.size())));
    frame.append(char(EndByte));
    return frame;
}

QList<QByteArray> toReports(const QByteArray& frame)
{
    QList<QByteArray> reports;
    // A 24-byte frame gives one report with 40 zero bytes added; a 70-byte frame gives two, the
    // second holding 6 bytes and 58 zeros.
    for (int at = 0; at < frame.size(); at += ReportSize) {
        QByteArray report = frame.mid(at, ReportSize);
        report.append(QByteArray(ReportSize - report.size(), '\0'));
        reports.append(report);
    }
    return reports;
}

} // namespace ProcessorFrames
} // namespace emu

#ifndef PROCESSORFRAMES_H
#define PROCESSORFRAMES_H

#include <QByteArray>
#include <QList>
#include <cstdint>

// The processor's own view of the wire format: it parses requests and builds answers
// without any of the application's code, so that the tests compare two implementations.
namespace emu {

struct Request
{
    uint8_t frameType = 0;
    uint8_t userId = 0;
    uint8_t dataType = 0;
    uint8_t channel = 0;
    uint8_t piece = 0;
    QByteArray payload;
};

namespace ProcessorFrames {
constexpr int ReportSize = 64;
constexpr int HeaderSize = 14;
constexpr int Overhead = 16;
constexpr int MaxPayload = 1024;

constexpr uint8_t Read = 0xB4;
constexpr uint8_t Write = 0xB3;
constexpr uint8_t Correct = 0x64;
constexpr uint8_t Error = 0x65;
constexpr uint8_t Data = 0x66;

bool startsWithHeader(const QByteArray& bytes);
// Announced payload length of a frame whose first 14 bytes are present; -1 otherwise.
int announcedLength(const QByteArray& bytes);
uint8_t xorOf(const QByteArray& bytes, int from, int to);
// Splits a complete frame into its fields; false when it is malformed (length, check
// byte or end byte wrong). The addressing is filled in whenever the header is there.
bool parse(const QByteArray& frame, Request* request);
// An answer to `request`: its addressing copied, the given type and payload.
QByteArray answer(uint8_t frameType, const Request& request, const QByteArray& payload = {});
// The 64-byte input reports that carry a frame, the last one padded with zeros.
QList<QByteArray> toReports(const QByteArray& frame);
} // namespace ProcessorFrames

} // namespace emu

#endif // PROCESSORFRAMES_H

/*
 * Shared helpers for the emulator test suites: `request` builds frames with the link's
 * `FrameBuilder`, and `Client` sends them over one hid_* handle in 64-byte reports. `receiveFrame`
 * joins reports back into one frame, and `parse` splits it into an `Answer`. `exchange` chains
 * these steps and `verifyAnswer` checks the result, so a test needs one line per round trip.
 */
#pragma once

#include "EmulatedProcessor.h"
#include "FrameBuilder.h"

#include <QtTest>
#include <cstring>
#include <hidapi.h>

// What the emulated processor's suites share: requests built and answers parsed with the
// link's own frame code, and one handle driven through the hid_* functions.

using emu::EmulatedProcessor;

namespace emutest {
inline EmulatedProcessor& device()
{
    return EmulatedProcessor::instance();
}

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Distinct non-zero bytes, so that a misplaced block shows.
inline QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    // Because 7 and 251 share no factor, 251 bytes in a row never repeat a value, and every value
    // lies in 1..251. For seed 0 the bytes start 1, 8, 15.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((seed + 7 * i) % 251 + 1);
    return bytes;
}

inline QByteArray request(FrameType type, int user, DataType dataType, int channel, int piece,
                          const QByteArray& payload = {})
{
    return FrameBuilder::build(type, UserId(user), dataType, ChannelId(channel), DataID(piece),
                               reinterpret_cast<const uint8_t*>(payload.constData()),
                               uint16_t(payload.size()));
}

// A field left at -1 means no complete frame was parsed.
struct Answer
{
    int frameType = -1;
    int userId = -1;
    int dataType = -1;
    int channel = -1;
    int piece = -1;
    QByteArray payload;
    bool checkOk = false;
};

inline Answer parse(const QByteArray& frame)
{
    Answer a;
    // A frame that is too short or lacks the sync bytes gives the default `Answer`, so `checkOk`
    // stays false.
    if (frame.size() < Frame::Overhead || !frame.startsWith(hex("a2a2a2a3")))
        return a;
    const auto* b = reinterpret_cast<const uint8_t*>(frame.constData());
    // The payload length is stored little-endian in bytes 12 and 13.
    const int length = b[12] | (b[13] << 8);
    // A frame cut short, for example by a read that timed out, is rejected rather than read past
    // its end.
    if (frame.size() < length + Frame::Overhead)
        return a;
    a.frameType = b[4];
    a.userId = b[6];
    a.dataType = b[7];
    a.channel = b[8];
    a.piece = b[9];
    a.payload = frame.mid(Frame::HeaderSize, length);
    // The check byte comes from `FrameBuilder::checkByte` over the frame from offset 4, and the
    // frame must end with 0xAA.
    a.checkOk =
        FrameBuilder::checkByte(b, 4, 14 + length) == b[14 + length] && b[15 + length] == 0xAA;
    return a;
}

// One open handle, driven through the hid_* functions as the link does.
class Client
{
public:
    Client() : dev(hid_open(EmulatedProcessor::VendorId, EmulatedProcessor::ProductId, nullptr)) {}
    ~Client() { hid_close(dev); }
    // Copying is disabled because each destructor would close the same handle.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    int writeReport(const QByteArray& bytes)
    {
        // Byte 0 is report id 0 and the zeroed rest pads short chunks. `hid_write` counts all 65
        // bytes, which is why `send` compares against 65.
        unsigned char report[65] = {};
        std::memcpy(report + 1, bytes.constData(), size_t(qMin(64, bytes.size())));
        return hid_write(dev, report, sizeof report);
    }
    bool send(const QByteArray& frame)
    {
        // A 150-byte frame goes out as three reports of 64, 64 and 22 bytes; sending stops at the
        // first report that fails.
        for (int at = 0; at < frame.size(); at += 64)
            if (writeReport(frame.mid(at, 64)) != 65)
                return false;
        return true;
    }
    QByteArray readReport(int timeoutMs = 2000)
    {
        unsigned char buffer[64];
        const int n = hid_read_timeout(dev, buffer, sizeof buffer, timeoutMs);
        // A time-out (0) and an error (-1) both come back as an empty array.
        return n > 0 ? QByteArray(reinterpret_cast<const char*>(buffer), n) : QByteArray();
    }
    QByteArray receiveFrame()
    {
        QByteArray frame = readReport();
        // A first report that does not open a frame is returned as it is, so the caller sees the
        // raw bytes.
        if (frame.size() < Frame::HeaderSize || !frame.startsWith(hex("a2a2a2a3")))
            return frame;
        const int length = uint8_t(frame.at(12)) | (uint8_t(frame.at(13)) << 8);
        // If a read comes back empty, the loop stops and returns the frame short; `parse` then
        // rejects it.
        while (frame.size() < length + Frame::Overhead) {
            const QByteArray next = readReport();
            if (next.isEmpty())
                break;
            frame += next;
        }
        // This cuts off the zero padding of the last report.
        return frame.left(length + Frame::Overhead);
    }
    Answer exchange(const QByteArray& frame)
    {
        if (!send(frame))
            return {};
        return parse(receiveFrame());
    }

    hid_device* dev;
};

// Only the addressing bytes 6 to 8 must echo the request; the piece number is not compared.
inline void verifyAnswer(const Answer& a, int frameType, const QByteArray& requestFrame)
{
    QCOMPARE(a.frameType, frameType);
    QVERIFY(a.checkOk);
    QCOMPARE(a.userId, int(uint8_t(requestFrame.at(6))));
    QCOMPARE(a.dataType, int(uint8_t(requestFrame.at(7))));
    QCOMPARE(a.channel, int(uint8_t(requestFrame.at(8))));
}
} // namespace emutest

/*
 * Serialises one frame: the header bytes, frame type, a fixed 0x01, the addressing bytes and two
 * zero bytes, then a little-endian 16-bit payload length, the payload, an XOR check byte and the
 * end byte. FrameReassembler reads frames back with the same layout and check.
 */
#include "FrameBuilder.h"

QByteArray FrameBuilder::build(FrameType frameType, UserId userId, DataType dataType,
                               ChannelId channelId, DataID dataId, const uint8_t* data,
                               uint16_t size)
{
    // A positive size with null data yields an empty array instead of a frame.
    if (size > 0 && !data)
        return QByteArray();
    QByteArray frame;
    frame.reserve(size + Frame::Overhead);
    frame.append(reinterpret_cast<const char*>(Frame::Header), sizeof(Frame::Header));
    frame.append(char(frameType));
    frame.append(char(0x01));
    frame.append(char(userId));
    frame.append(char(dataType));
    frame.append(char(channelId));
    frame.append(char(dataId));
    frame.append(char(0));
    frame.append(char(0));
    // Low byte first: a size of 300 (0x012C) appends 0x2C, then 0x01.
    frame.append(char(size & 0xFF));
    frame.append(char(size >> 8));
    if (size > 0)
        frame.append(reinterpret_cast<const char*>(data), size);
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.constData());
    // XORs every byte from TypeOffset through the last payload byte. For example, bytes 0x01 and
    // 0x03 give 0x02.
    frame.append(char(checkByte(bytes, Frame::TypeOffset, frame.size())));
    frame.append(char(Frame::EndByte));
    return frame;
}

uint8_t FrameBuilder::checkByte(const uint8_t* bytes, int from, int to)
{
    uint8_t x = 0;
    for (int i = from; i < to; ++i)
        x ^= bytes[i];
    return x;
}

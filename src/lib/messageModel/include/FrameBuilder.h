#ifndef FRAMEBUILDER_H
#define FRAMEBUILDER_H

#include "FrameTypes.h"

#include <QByteArray>

// Builds one request frame: header, addressing, little-endian length, payload, XOR check, end byte.
// Empty when `size` bytes are announced without data.
class FrameBuilder
{
public:
    static QByteArray build(FrameType frameType, UserId userId, DataType dataType,
                            ChannelId channelId, DataID dataId, const uint8_t* data, uint16_t size);
    // XOR of bytes [from, to) of a frame.
    static uint8_t checkByte(const uint8_t* bytes, int from, int to);
};

#endif // FRAMEBUILDER_H

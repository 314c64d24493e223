#ifndef FRAMETYPES_H
#define FRAMETYPES_H

#include <QMetaType>
#include <cstdint>

// Each value travels as one byte of a frame; as parameters they are plain 4-byte enums.
enum FrameType
{
    ReadRequest = 0xB4,
    WriteRequest = 0xB3,
    CorrectResponse = 0x64,
    ErrorResponse = 0x65,
    DataResponse = 0x66,
};

enum DataType
{
    InputData = 2,
    OutputData = 3,
    SystemData = 4,
};

enum UserId
{
    LiveSettings = 0,
    UserGroup1 = 1,
    UserGroup2 = 2,
    UserGroup3 = 3,
    UserGroup4 = 4,
    UserGroup5 = 5,
    UserGroup6 = 6,
};

// For InputData and OutputData the channel number 0..11; for SystemData the block id.
enum ChannelId
{
    LightDataBlock = 0x03,
    UserGroupNameBlock = 0x86,
    VersionBlock = 0x88,
    FactoryResetBlock = 0x89,
    SystemData1Block = 0x90,
    SystemData2Block = 0x91,
    SystemData3Block = 0x92,
    SystemData4Block = 0x96,
    SystemData5Block = 0x97,
    PlayerCommandBlock = 0x98,
    DspUpdateBegin1Block = 0xB0,
    DspUpdateBegin2Block = 0xB1,
    DspUpdateDataBlock = 0xB2,
    DspUpdateEndBlock = 0xB3,
    ContrUpdateBegin1Block = 0xE0,
    ContrUpdateBegin2Block = 0xE1,
    ContrUpdateDataBlock = 0xE2,
    ContrUpdateEndBlock = 0xE3,
};

// The piece number of a record write, or one of these.
enum DataID
{
    WholeRecord = 0xAB,
    FactoryResetCommand = 0x77,
};

static_assert(sizeof(FrameType) == 4 && sizeof(DataType) == 4 && sizeof(UserId) == 4 &&
                  sizeof(ChannelId) == 4 && sizeof(DataID) == 4,
              "frame enums are 4-byte enumerations");

Q_DECLARE_METATYPE(FrameType)
Q_DECLARE_METATYPE(DataType)
Q_DECLARE_METATYPE(UserId)
Q_DECLARE_METATYPE(ChannelId)
Q_DECLARE_METATYPE(DataID)

namespace Frame {
constexpr uint8_t Header[4] = {0xA2, 0xA2, 0xA2, 0xA3};
constexpr uint8_t EndByte = 0xAA;
constexpr int HeaderSize = 14;   // header bytes before the payload
constexpr int Overhead = 16;     // header, check byte and end byte
constexpr int ReportSize = 64;   // one input report, one piece of an output report
constexpr int MaxPayload = 1024; // the store of the last received payload
constexpr int TypeOffset = 4;
constexpr int UserOffset = 6;
constexpr int DataTypeOffset = 7;
constexpr int ChannelOffset = 8;
constexpr int PieceOffset = 9;
constexpr int LengthOffset = 12;
} // namespace Frame

// The addressing of a frame: what a request asks for, and what an answer says it answers.
struct FrameHeader
{
    uint8_t frameType = 0;
    uint8_t userId = 0;
    uint8_t dataType = 0;
    uint8_t channelId = 0;
    uint8_t dataId = 0;
    uint16_t length = 0;

    // The header of a built frame; all zero when the bytes are too few for one.
    static FrameHeader of(const uint8_t* frame, int size)
    {
        FrameHeader h;
        if (!frame || size < Frame::HeaderSize)
            return h;
        h.frameType = frame[Frame::TypeOffset];
        h.userId = frame[Frame::UserOffset];
        h.dataType = frame[Frame::DataTypeOffset];
        h.channelId = frame[Frame::ChannelOffset];
        h.dataId = frame[Frame::PieceOffset];
        h.length = uint16_t(frame[Frame::LengthOffset] | (frame[Frame::LengthOffset + 1] << 8));
        return h;
    }

    // Whether this answer answers the request in flight. Only what a unit is sure to send
    // is compared: the data type and the channel or block, the user id of system data, and
    // the user id of other answers when they give one (not 0); never the piece. An
    // acknowledge or refusal whose data type is 0 leaves its addressing empty and answers
    // the request in flight. An acknowledge answers a write only: a read is answered by its
    // data, and an acknowledge taken for it would drop the read without them.
    bool answers(const FrameHeader& request) const
    {
        if (frameType == CorrectResponse && request.frameType != WriteRequest)
            return false;
        const bool data = frameType == DataResponse;
        if (!data && dataType == 0)
            return true;
        if (dataType != request.dataType || channelId != request.channelId)
            return false;
        if (data && dataType == SystemData)
            return userId == request.userId;
        return userId == 0 || userId == request.userId;
    }
};

Q_DECLARE_METATYPE(FrameHeader)

#endif // FRAMETYPES_H

#ifndef FRAMEREASSEMBLER_H
#define FRAMEREASSEMBLER_H

#include "FrameTypes.h"

#include <QByteArray>
#include <QElapsedTimer>

// Puts 64-byte input reports together into frames and checks them.
// One per model; it runs in the USB thread only.
class FrameReassembler
{
public:
    enum class Result
    {
        Pending,     // more reports are needed
        Dropped,     // a header was awaited and the report has none
        CheckFailed, // wrong check byte: everything collected is thrown away
        Oversize,    // announced payload larger than the store: discarded
        Error,       // ErrorResponse
        Correct,     // CorrectResponse
        Data,        // DataResponse of a known data type; payload() holds it
        Ignored,     // any other complete frame
    };

    using Header = FrameHeader;

    Result addReport(const QByteArray& report);
    void reset();

    // A partial frame older than this is thrown away when the next report comes.
    int m_staleAfterMs = 3000;

    // The addressing of the last complete frame, and the payload of the last data frame.
    const Header& lastHeader() const { return m_lastHeader; }
    const uint8_t* payload() const { return m_payload; }

    uint16_t m_expectedLength = 0;
    QByteArray m_rxBuffer;
    uint8_t m_payload[Frame::MaxPayload] = {};

private:
    Result startFrame(const QByteArray& report);
    Result completeFrame();
    static Result classify(const Header& header);

    Header m_lastHeader;
    QElapsedTimer m_collecting; // since the first report of the partial frame
};

#endif // FRAMEREASSEMBLER_H

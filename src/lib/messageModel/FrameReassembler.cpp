/*
 * Rebuilds device frames from USB reports that may split them. A report that starts with the whole
 * frame header opens a frame, and its length field sets how many bytes to collect. Later reports
 * are appended until the header, payload, check byte and end byte are all in. A completed frame is
 * checked with the same XOR as FrameBuilder; its header is kept, its payload is copied only for
 * known data answers, and the buffer is reset. A partial frame is dropped when a new header
 * arrives or once it has waited longer than m_staleAfterMs.
 */
#include "FrameReassembler.h"

#include "FrameBuilder.h"
#include "LinkLog.h"

#include <QDebug>
#include <cstring>

namespace {
bool startsWithHeader(const QByteArray& report)
{
    // Requires HeaderSize bytes, not just the header constant, so startFrame can read the length
    // field from this same report.
    return report.size() >= Frame::HeaderSize &&
           std::memcmp(report.constData(), Frame::Header, sizeof(Frame::Header)) == 0;
}

bool isKnownDataType(uint8_t dataType)
{
    return dataType == SystemData || dataType == OutputData || dataType == InputData;
}

const char* dataKindName(uint8_t dataType)
{
    // Any other type reads as input data; the caller passes only types that isKnownDataType
    // accepted.
    return dataType == SystemData ? "系统数据" : dataType == OutputData ? "输出数据" : "输入数据";
}
} // namespace

// A report with a header always starts a new frame: a partial frame before it (the rest of
// an unasked report, say) would otherwise swallow every later answer until its length.
FrameReassembler::Result FrameReassembler::addReport(const QByteArray& report)
{
    // An empty buffer awaits a header; m_expectedLength alone cannot tell, as 0 is a valid length.
    if (!m_rxBuffer.isEmpty() && startsWithHeader(report)) {
        qWarning() << "帧未收完, 新帧开始, 丢弃:" << m_rxBuffer.size() << "/"
                   << m_expectedLength + Frame::Overhead;
        reset();
    } else if (!m_rxBuffer.isEmpty() && m_collecting.hasExpired(m_staleAfterMs)) {
        qWarning() << "帧超时未收完, 丢弃:" << m_rxBuffer.size() << "/"
                   << m_expectedLength + Frame::Overhead;
        reset();
    }
    if (m_rxBuffer.isEmpty())
        return startFrame(report);
    m_rxBuffer.append(report);
    // Overhead is everything but the payload: with a length of 10, the frame is complete at 10 +
    // Overhead bytes. Bytes past that point are never read.
    if (m_rxBuffer.size() < m_expectedLength + Frame::Overhead)
        return Result::Pending;
    return completeFrame();
}

FrameReassembler::Result FrameReassembler::startFrame(const QByteArray& report)
{
    // A report without a header that arrives while nothing is being collected cannot be placed in
    // any frame.
    if (!startsWithHeader(report))
        return Result::Dropped;
    const auto* bytes = reinterpret_cast<const uint8_t*>(report.constData());
    const uint16_t length =
        uint16_t(bytes[Frame::LengthOffset] | (bytes[Frame::LengthOffset + 1] << 8));
    // The length is rejected before anything is buffered. This keeps completeFrame's copy into
    // m_payload within MaxPayload bytes.
    if (length > Frame::MaxPayload) {
        qWarning() << "帧过长, 丢弃:" << length;
        return Result::Oversize;
    }
    m_expectedLength = length;
    m_rxBuffer = report;
    if (m_rxBuffer.size() < m_expectedLength + Frame::Overhead) {
        // The stale timer starts only when a frame needs more reports; a frame complete in one
        // report never starts it.
        m_collecting.start();
        return Result::Pending;
    }
    return completeFrame();
}

FrameReassembler::Result FrameReassembler::completeFrame()
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_rxBuffer.constData());
    const int length = m_expectedLength;
    // The check byte sits right after the payload. The end byte after it is not checked.
    if (FrameBuilder::checkByte(bytes, Frame::TypeOffset, Frame::HeaderSize + length) !=
        bytes[Frame::HeaderSize + length]) {
        reset();
        qDebug() << "校验";
        return Result::CheckFailed;
    }
    // The header is recorded for every frame that passes the check, whatever its type, so
    // lastHeader also describes acknowledges and refusals.
    m_lastHeader = FrameHeader::of(bytes, m_rxBuffer.size());
    const Result result = classify(m_lastHeader);
    if (result == Result::Data)
        std::memcpy(m_payload, bytes + Frame::HeaderSize, size_t(length));
    reset();
    return result;
}

FrameReassembler::Result FrameReassembler::classify(const Header& header)
{
    switch (header.frameType) {
    case ErrorResponse:
        qCDebug(lcLinkFrames) << "错误回应";
        return Result::Error;
    case CorrectResponse:
        qCDebug(lcLinkFrames) << "正确回应";
        return Result::Correct;
    case DataResponse:
        if (!isKnownDataType(header.dataType))
            return Result::Ignored;
        qCDebug(lcLinkFrames) << dataKindName(header.dataType);
        return Result::Data;
    default:
        return Result::Ignored;
    }
}

void FrameReassembler::reset()
{
    // m_collecting is left running; it is consulted only while the buffer is non-empty, and
    // startFrame restarts it.
    m_expectedLength = 0;
    m_rxBuffer.clear();
}

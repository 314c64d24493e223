// Splits the input into reports of arbitrary sizes and feeds them to the reassembler.
// Each report is one length byte and that many bytes: a set high bit means a full
// 64-byte report, as the device sends; otherwise 0..63 bytes.
#include "FrameReassembler.h"

#include <QLoggingCategory>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool idle(const FrameReassembler& r)
{
    return r.m_expectedLength == 0 && r.m_rxBuffer.isEmpty();
}

void checkAfter(const FrameReassembler& r, FrameReassembler::Result result)
{
    using Result = FrameReassembler::Result;
    require(r.m_expectedLength <= Frame::MaxPayload);
    require(r.m_rxBuffer.size() < Frame::MaxPayload + Frame::Overhead);
    if (result == Result::Pending)
        require(r.m_rxBuffer.size() < r.m_expectedLength + Frame::Overhead);
    else
        require(idle(r));
    if (result == Result::Data)
        require(r.lastHeader().length <= Frame::MaxPayload);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FrameReassembler r;
    size_t at = 0;
    while (at < size) {
        const uint8_t lengthByte = data[at++];
        size_t length = (lengthByte & 0x80) ? Frame::ReportSize : lengthByte % Frame::ReportSize;
        length = std::min(length, size - at);
        const QByteArray report(reinterpret_cast<const char*>(data + at), int(length));
        at += length;
        checkAfter(r, r.addReport(report));
    }
    return 0;
}

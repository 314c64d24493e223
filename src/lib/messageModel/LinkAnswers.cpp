/*
 * Reassembles reports under one mutex, which lets the USB thread and reset share the reassembler.
 * When the link id changes, the partial frame is discarded, so a frame from an earlier opening
 * never joins a new one. The payload is copied out only for data answers, and only when data is
 * wanted.
 */
#include "LinkAnswers.h"

LinkAnswers::Answer LinkAnswers::addReport(const QByteArray& report, int link)
{
    Answer answer;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (link != m_link) {
        m_reassembler.reset();
        m_link = link;
    }
    answer.result = m_reassembler.addReport(report);
    answer.header = m_reassembler.lastHeader();
    if (answer.result == FrameReassembler::Result::Data && m_answers == DataAndAcknowledges)
        answer.payload = QByteArray(reinterpret_cast<const char*>(m_reassembler.payload()),
                                    answer.header.length);
    return answer;
}

void LinkAnswers::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reassembler.reset();
}

#ifndef LINKANSWERS_H
#define LINKANSWERS_H

#include "FrameReassembler.h"
#include "FrameTypes.h"
#include "MessageSendingThread.h"

#include <QByteArray>
#include <QObject>
#include <mutex>

// The answers of a model's link: reports put together into frames in the USB thread, and
// what each frame tells the sending thread. The sending thread removes the frame in flight on
// its acknowledge and drops answers that fit no frame in flight (FrameHeader::answers).
class LinkAnswers
{
public:
    enum Answers
    {
        DataAndAcknowledges, // a data answer counts as the answer to the frame in flight
        AcknowledgesOnly,    // data answers are thrown away
    };
    explicit LinkAnswers(Answers answers) : m_answers(answers) {}

    struct Answer
    {
        FrameReassembler::Result result = FrameReassembler::Result::Pending;
        FrameReassembler::Header header;
        QByteArray payload; // a data answer's payload
    };

    // USB thread. Each opening of the device starts with an empty reassembler, whenever the
    // loss of the one before is handled.
    Answer addReport(const QByteArray& report, int link);
    // The link went: a partial frame is thrown away.
    void reset();

    // The sending thread takes an answer only for the frame in flight it answers, and a data
    // answer reaches take, with that frame, before the frame leaves the queue. A wrong check
    // byte is a refusal of whatever is in flight. The model's response signals follow for what
    // was taken: an error response with 0 for a wrong check byte, with ErrorResponse for a
    // refusal, a correct response for an acknowledge (and for a data answer where those count).
    template <class Model, class Sending, class Take>
    void respond(Model* model, Sending* sending, Answer answer, Take take) const
    {
        switch (answer.result) {
        case FrameReassembler::Result::CheckFailed:
            sending->takeCorruptAnswer();
            emit model->sig_ErrorResponse(FrameType(0));
            break;
        case FrameReassembler::Result::Error:
            if (sending->takeAnswer(answer.header, true))
                emit model->sig_ErrorResponse(ErrorResponse);
            break;
        case FrameReassembler::Result::Data:
            if (m_answers == AcknowledgesOnly)
                break;
            Q_FALLTHROUGH();
        case FrameReassembler::Result::Correct:
            if (sending->takeAnswer(answer.header, false,
                                    [&](const Message& head) { take(answer, head); }))
                emit model->sig_CorrectResponse();
            break;
        default:
            break;
        }
    }

    template <class Model, class Sending>
    void respond(Model* model, Sending* sending, Answer answer) const
    {
        respond(model, sending, std::move(answer), [](Answer&, const Message&) {});
    }

private:
    const Answers m_answers;
    FrameReassembler m_reassembler; // m_payload, m_expectedLength, m_rxBuffer
    std::mutex m_mutex;             // the reassembler: USB thread and the disconnect reset
    int m_link = 0;                 // the link the reassembler collects for
};

#endif // LINKANSWERS_H

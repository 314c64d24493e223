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
// an acknowledge and ignores answers that come with no frame in flight.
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

    // The model's response signals drive the sending thread, in the thread that raises them.
    template <class Model>
    static void connectResponses(Model* model, MessageSendingThread* sendingThread)
    {
        QObject::connect(model, &Model::sig_ErrorResponse, sendingThread,
                         &MessageSendingThread::slot_ErrorResponse, Qt::DirectConnection);
        QObject::connect(model, &Model::sig_CorrectResponse, sendingThread,
                         &MessageSendingThread::slot_CorrectResponse, Qt::DirectConnection);
    }

    // A wrong check byte is an error response with 0, a refusal one with ErrorResponse; an
    // acknowledge, and a data answer where those count, is a correct response, raised once
    // take has had the answer.
    template <class Model, class Take> void respond(Model* model, Answer answer, Take take) const
    {
        switch (answer.result) {
        case FrameReassembler::Result::CheckFailed:
            emit model->sig_ErrorResponse(FrameType(0));
            break;
        case FrameReassembler::Result::Error:
            emit model->sig_ErrorResponse(ErrorResponse);
            break;
        case FrameReassembler::Result::Data:
            if (m_answers == AcknowledgesOnly)
                break;
            Q_FALLTHROUGH();
        case FrameReassembler::Result::Correct:
            take(answer);
            emit model->sig_CorrectResponse();
            break;
        default:
            break;
        }
    }

    template <class Model> void respond(Model* model, Answer answer) const
    {
        respond(model, std::move(answer), [](Answer&) {});
    }

private:
    const Answers m_answers;
    FrameReassembler m_reassembler; // m_payload, m_expectedLength, m_rxBuffer
    std::mutex m_mutex;             // the reassembler: USB thread and the disconnect reset
    int m_link = 0;                 // the link the reassembler collects for
};

#endif // LINKANSWERS_H

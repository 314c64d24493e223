/*
 * Rewrites the addressing of an answer frame the way a unit with the chosen AnswerForm would send
 * it. It parses the frame, zeroes the chosen fields by frame type, and builds the frame again with
 * the same payload. repeats tells the emulator which answers go out twice.
 */
#include "AnswerForm.h"

#include "ProcessorFrames.h"

namespace emu {

namespace {
namespace F = ProcessorFrames;
// These are the data-type codes of input and output records, the only data answers that
// recordUserZero touches.
constexpr uint8_t InputData = 2;
constexpr uint8_t OutputData = 3;
} // namespace

QByteArray AnswerForm::apply(const QByteArray& answer) const
{
    Request a;
    if (!F::parse(answer, &a))
        return answer;
    if (a.frameType == F::Correct || a.frameType == F::Error) {
        if (emptyAcknowledges)
            a.userId = a.dataType = a.channel = 0;
        if (emptyAcknowledges || acknowledgesPieceZero)
            a.piece = 0;
    } else if (a.frameType == F::Data) {
        if (dataPieceZero)
            a.piece = 0;
        if (recordUserZero && (a.dataType == OutputData || a.dataType == InputData))
            a.userId = 0;
    }
    return F::answer(a.frameType, a, a.payload);
}

bool AnswerForm::repeats(const QByteArray& answer) const
{
    Request a;
    // Only acknowledges repeat; refusals never do, whatever the delay.
    return repeatAcknowledgeMs >= 0 && F::parse(answer, &a) && a.frameType == F::Correct;
}

} // namespace emu

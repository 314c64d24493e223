#ifndef ANSWERFORM_H
#define ANSWERFORM_H

#include <QByteArray>

// How the processor fills in the addressing of its answers. By default it echoes every byte
// of the request's; a unit may send only what its answers are said to carry: data answers
// their data type, channel or block and, for system data, the user id; acknowledges and
// refusals nothing of interest. A unit or hub may also send an acknowledge twice, and a unit
// may answer a write with the bytes it now stores there instead of an acknowledge.
namespace emu {

struct AnswerForm
{
    bool emptyAcknowledges = false;     // acknowledges and refusals: user, type, channel, piece 0
    bool acknowledgesPieceZero = false; // acknowledges and refusals: piece 0
    bool dataPieceZero = false;         // data answers: piece 0
    bool recordUserZero = false;        // output and input records: user id 0
    int repeatAcknowledgeMs = -1;       // each acknowledge again this many ms later; -1 never
    // Writes of records, system blocks, group names and player commands: a data answer with
    // the write's addressing and the bytes now stored for what it wrote. Commands that store
    // nothing there (factory reset, firmware) are still acknowledged.
    bool writesAnsweredWithData = false;

    // The answer frame in this form; a frame that does not parse is left as it is.
    QByteArray apply(const QByteArray& answer) const;
    // The answer is an acknowledge that goes out twice.
    bool repeats(const QByteArray& answer) const;
};

} // namespace emu

#endif // ANSWERFORM_H

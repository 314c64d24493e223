#ifndef RECORDEDIT_H
#define RECORDEDIT_H

#include "DeviceRecords.h"
#include "FrameTypes.h"

#include <QByteArray>
#include <cstdint>

class MessageModel;

// One change the user makes to the live settings. It starts from a copy of the record as the
// window shows it; the editor changes the copy and write() compares the blocks it covers with
// what was shown, brings them to their shown ranges, stores them in the live record and
// queues them. Nothing is written while the model shows a record, while the access refuses,
// or when the link cannot take the frame; a block the link could not take is reported
// (MessageModel::sig_WritesNotDelivered).
class RecordEdit
{
public:
    enum class Result
    {
        Written,
        // Loading defaults: stored in the live record, not written.
        Stored,
        Unchanged,
        Showing,
        Refused,
        NotSent,
    };
    enum Mode
    {
        IfChanged = 0,
        // Written also where a block equals what was shown.
        Always = 1,
        // The waiting copies of a block are kept.
        KeepWaiting = 2,
        // Also while the window is locked: the main controls, which the lock leaves.
        WhileLocked = 4,
    };

    // The copy to change; each of the kind the edit was made for.
    output& outputRecord();
    input& inputRecord();
    System& systemRecord();

    // A write now would send something: the model is not showing a record, the access
    // allows edits (of the main controls with WhileLocked) and a block differs from what was
    // shown.
    bool changes(int mode = IfChanged);
    Result write(int mode = IfChanged);
    // The model holds the record the edit was made for.
    bool isValid() const { return m_pieceCount > 0; }

private:
    friend class MessageModel;
    RecordEdit(MessageModel* model, DataType kind, uint8_t channel, int firstPiece, int pieceCount);

    // The bytes of block i (0 .. pieceCount - 1) within the record, and their count.
    int blockOffset(int i) const;
    int blockSize() const;
    bool blockDiffers(int i);
    bool allowed(int mode) const;
    Result writeBlock(int i, bool thin);
    uint8_t* boundedBlock(int i);

    MessageModel* m_model;
    DataType m_kind;
    uint8_t m_channel; // the channel, or the system block
    int m_firstPiece;
    int m_pieceCount;
    QByteArray m_shown;
    QByteArray m_edited;
};

#endif // RECORDEDIT_H

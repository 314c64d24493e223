#ifndef LINKNOTICE_H
#define LINKNOTICE_H

#include "FrameTypes.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the window tells the user of a frame the device did not accept: the block or channel
// in words, and what that means for the values the window shows.
class LinkNotice
{
    Q_DECLARE_TR_FUNCTIONS(LinkNotice)

public:
    // The block or channel a frame addresses in words, channels counted from 1.
    static QString subject(const FrameHeader& frame);
    // One line of the notice, for MessageSendingThread's FrameRefused or FrameUnanswered.
    static QString text(const FrameHeader& frame, int reason);
    // A read the window repeats by itself, the status poll with or without a music list
    // entry: told once per connection, as it would come back at every idle turn.
    static bool repeatsByItself(const FrameHeader& frame);
    // The line that names the edits, by subject, that the device did not get.
    static QString notDelivered(const QStringList& subjects);

private:
    static QString channelSubject(const FrameHeader& frame);
    static QString systemSubject(const FrameHeader& frame);
};

#endif // LINKNOTICE_H

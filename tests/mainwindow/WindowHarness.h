#ifndef WINDOWHARNESS_H
#define WINDOWHARNESS_H

#include "EmulatedProcessor.h"
#include "ProcessorFrames.h"

#include <QList>
#include <memory>

class m_widget;

// A main window connected to the emulated processor holding its factory records, and the
// write requests that reach the processor.
namespace WindowHarness {

emu::EmulatedProcessor& device();

// Temporary settings, so that no test touches the user's.
void useTemporarySettings();

// A new window, connected and with the read-out answered; nullptr after a failed check.
std::unique_ptr<m_widget> connectedWindow();
// True once the window's queue stays empty.
bool settle(m_widget& w);
// The write requests received since the last clearLog, in order.
QList<emu::Request> writes();
// Settles the window and returns the writes since the last clearLog.
QList<emu::Request> writesAfterSettling(m_widget& w);

// Piece 31 of an output record: mute, polarity, level, delay.
struct Level
{
    int channel, mute, polar, gain, delay;
    bool operator==(const Level& o) const
    {
        return channel == o.channel && mute == o.mute && polar == o.polar && gain == o.gain &&
               delay == o.delay;
    }
};
// The piece-31 writes among requests; other requests are left out.
QList<Level> levelWrites(const QList<emu::Request>& requests);
QString describe(const QList<Level>& levels);

// "output 3 piece 32", "system 0x91" and "player a0 04" labels of write requests.
QStringList labels(const QList<emu::Request>& requests);

} // namespace WindowHarness

#endif // WINDOWHARNESS_H

/*
 * Slows repeated failed entries. After FreeFailures failures, each further failure blocks entry
 * for a wait that doubles from FirstWaitMs up to MaxWaitMs, and a success clears the count.
 * lockEntries and ampEntries are two independent shared throttles.
 */
#include "EntryThrottle.h"

#include <QElapsedTimer>

namespace {
qint64 monotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    // Starts above 0 so that a fresh throttle is never mistaken for a blocked one.
    return timer.elapsed() + 1;
}
} // namespace

EntryThrottle::EntryThrottle(Clock clock)
{
    setClock(std::move(clock));
}

void EntryThrottle::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(&monotonicMs);
}

qint64 EntryThrottle::remainingMs() const
{
    return qMax<qint64>(0, m_blockedUntil - m_clock());
}

void EntryThrottle::recordFailure()
{
    ++m_failures;
    if (m_failures < FreeFailures)
        return;
    // The shift is capped at 16 doublings so it cannot overflow before MaxWaitMs is applied.
    const int doublings = qMin(m_failures - FreeFailures, 16);
    const qint64 wait = qMin(FirstWaitMs << doublings, MaxWaitMs);
    m_blockedUntil = m_clock() + wait;
}

void EntryThrottle::recordSuccess()
{
    reset();
}

void EntryThrottle::reset()
{
    m_failures = 0;
    m_blockedUntil = 0;
}

EntryThrottle& EntryThrottle::lockEntries()
{
    static EntryThrottle throttle;
    return throttle;
}

EntryThrottle& EntryThrottle::ampEntries()
{
    static EntryThrottle throttle;
    return throttle;
}

#pragma once

#include <QtGlobal>
#include <functional>

// Slows down the guessing of a six-digit code: after FreeFailures wrong entries in a row
// every further entry is refused for a wait that starts at FirstWaitMs and doubles with each
// wrong entry up to MaxWaitMs. A right entry resets it. The clock gives milliseconds.
class EntryThrottle
{
public:
    using Clock = std::function<qint64()>;

    static constexpr int FreeFailures = 5;
    static constexpr qint64 FirstWaitMs = 30 * 1000;
    static constexpr qint64 MaxWaitMs = 15 * 60 * 1000;

    // Without a clock, a monotonic one.
    explicit EntryThrottle(Clock clock = Clock());

    // Milliseconds before an entry is taken again; 0 when one may be checked now.
    qint64 remainingMs() const;
    bool allowsEntry() const { return remainingMs() == 0; }
    void recordFailure();
    void recordSuccess();
    int failures() const { return m_failures; }

    void setClock(Clock clock);
    void reset();

    // The throttles of the window lock and of the amplifier code, kept for the process' life.
    static EntryThrottle& lockEntries();
    static EntryThrottle& ampEntries();

private:
    Clock m_clock;
    int m_failures = 0;
    qint64 m_blockedUntil = 0;
};

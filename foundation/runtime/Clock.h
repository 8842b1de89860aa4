#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace korvanta {

// The program's view of time. Everything that stamps, waits, retries or expires asks this clock,
// so that tests can drive time (see testsupport's TFakeClock).
class TClock {
public:
    virtual ~TClock() = default;
    // Local wall-clock time.
    virtual QDateTime Now() const;
    // Milliseconds since an arbitrary start, wrapping at 2^32 like the original's tick count;
    // compare with unsigned differences.
    virtual quint32 TickCount() const;
    // Monotonic nanoseconds, for measuring durations.
    virtual qint64 MonotonicNanoseconds() const;
};

const TClock& Clock();

// Installs another clock for a scope (tests). The clock must outlive the scope.
class ScopedClock {
public:
    explicit ScopedClock(const TClock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const TClock* m_saved;
};

} // namespace korvanta

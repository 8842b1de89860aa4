#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <utility>

namespace korvanta {

// The program's view of time. Everything that stamps, waits, retries or expires asks this clock,
// so that tests can drive time (see testsupport's TFakeClock).
class TClock {
public:
    virtual ~TClock() = default;
    // Local wall-clock time.
    virtual QDateTime Now() const;
    // Now()'s date and time of day, for stamps made often (reports, journal lines): the system
    // clock asks the time zone once a second instead of at every call, where each asking reads
    // the zone file's state from the disk.
    virtual std::pair<QDate, QTime> NowLocal() const;
    // Milliseconds since an arbitrary start, wrapping at 2^32 like the original's tick count;
    // compare with unsigned differences.
    virtual quint32 TickCount() const;
    // Monotonic nanoseconds, for measuring durations.
    virtual qint64 MonotonicNanoseconds() const;
};

const TClock& Clock();

// The local date and time of an instant (milliseconds since the epoch), as the system clock's
// NowLocal reads them: the zone's offset asked once for each second met, per thread.
std::pair<QDate, QTime> LocalDateTimeOfMSecs(qint64 MSecs);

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

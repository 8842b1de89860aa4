/*
 * Supplies wall-clock time and monotonic ticks through one replaceable clock object. Clock() hands
 * out the clock a ScopedClock has put into g_clock, or the system clock while that pointer is
 * null. The system clock makes its stamps through LocalDateTimeOfMSecs, which keeps the last zone
 * offset per thread.
 */
#include "runtime/Clock.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace korvanta {

QDateTime TClock::Now() const { return QDateTime::currentDateTime(); }

std::pair<QDate, QTime> LocalDateTimeOfMSecs(qint64 MSecs) {
    // Rounds down before the epoch too: -1 ms belongs to second -1, where a plain division would
    // give 0.
    const qint64 second = MSecs >= 0 ? MSecs / 1000 : (MSecs - 999) / 1000;
    // A zone changes its offset only at a whole second, so the offset of that second serves every
    // millisecond in it. Per thread, as reports are stamped on any.
    thread_local qint64 t_second = std::numeric_limits<qint64>::min();
    thread_local qint64 t_offsetMs = 0;
    if (second != t_second) {
        t_offsetMs = qint64(QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime).offsetFromUtc()) * 1000;
        t_second = second;
    }
    // The offset is already added, so the UTC label keeps Qt from applying the zone again.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(MSecs + t_offsetMs, Qt::UTC);
    return {local.date(), local.time()};
}

std::pair<QDate, QTime> TClock::NowLocal() const {
    const QDateTime now = Now();
    return {now.date(), now.time()};
}

quint32 TClock::TickCount() const { return quint32(MonotonicNanoseconds() / 1000000); }

qint64 TClock::MonotonicNanoseconds() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

class TSystemClock final : public TClock {
public:
    std::pair<QDate, QTime> NowLocal() const override {
        return LocalDateTimeOfMSecs(QDateTime::currentMSecsSinceEpoch());
    }
};

const TClock& systemClock() {
    static const TSystemClock clock;
    return clock;
}
std::atomic<const TClock*> g_clock{nullptr};
} // namespace

const TClock& Clock() {
    const TClock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : systemClock();
}

// Nested scopes must end in reverse order, as each puts back the clock it found.
ScopedClock::ScopedClock(const TClock& clock) : m_saved(g_clock.exchange(&clock)) {}

ScopedClock::~ScopedClock() { g_clock.store(m_saved); }

} // namespace korvanta

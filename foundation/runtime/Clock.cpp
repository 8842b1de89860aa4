#include "runtime/Clock.h"

#include <atomic>
#include <chrono>

namespace korvanta {

QDateTime TClock::Now() const { return QDateTime::currentDateTime(); }

quint32 TClock::TickCount() const { return quint32(MonotonicNanoseconds() / 1000000); }

qint64 TClock::MonotonicNanoseconds() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {
const TClock& systemClock() {
    static const TClock clock;
    return clock;
}
std::atomic<const TClock*> g_clock{nullptr};
} // namespace

const TClock& Clock() {
    const TClock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : systemClock();
}

ScopedClock::ScopedClock(const TClock& clock) : m_saved(g_clock.exchange(&clock)) {}

ScopedClock::~ScopedClock() { g_clock.store(m_saved); }

} // namespace korvanta

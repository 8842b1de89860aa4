/*
 * A clock that stands still until told: SetNow changes just the date and time, while Advance moves
 * ticks and monotonic time along.
 */
#include "FakeClock.h"

namespace korvanta::test {

TFakeClock::TFakeClock(const QDateTime& now) : m_nowMs(now.toMSecsSinceEpoch()) {}

QDateTime TFakeClock::Now() const { return QDateTime::fromMSecsSinceEpoch(m_nowMs.load()); }

void TFakeClock::SetNow(const QDateTime& now) { m_nowMs = now.toMSecsSinceEpoch(); }

void TFakeClock::Advance(qint64 ms) {
    m_nowMs += ms;
    m_ticks += quint32(ms);
    m_monotonicMs += ms;
}

} // namespace korvanta::test

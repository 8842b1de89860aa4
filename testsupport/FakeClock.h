#pragma once

#include "runtime/Clock.h"

#include <atomic>

namespace korvanta::test {

// A clock that moves only when told. Install it with ScopedClock.
class TFakeClock : public TClock {
public:
    explicit TFakeClock(const QDateTime& now = QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7, 45)));
    QDateTime Now() const override;
    quint32 TickCount() const override { return m_ticks.load(); }
    qint64 MonotonicNanoseconds() const override { return qint64(m_monotonicMs.load()) * 1000000; }

    void SetNow(const QDateTime& now);
    // Moves wall clock, tick count and monotonic time together.
    void Advance(qint64 ms);
    void SetTickCount(quint32 ticks) { m_ticks = ticks; }

private:
    std::atomic<qint64> m_nowMs;
    std::atomic<quint32> m_ticks{1000};
    std::atomic<qint64> m_monotonicMs{0};
};

} // namespace korvanta::test

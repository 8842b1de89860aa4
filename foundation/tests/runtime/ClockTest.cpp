#include "runtime/Clock.h"

#include <QByteArray>
#include <QDateTime>

#include <ctime>
#include <random>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

// Sets TZ for the scope, as a user whose zone differs would have it; restores it afterwards.
class ScopedZone {
public:
    explicit ScopedZone(const char* Zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_saved(qgetenv("TZ")) {
        qputenv("TZ", Zone);
        tzset();
    }
    ~ScopedZone() {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    bool m_had;
    QByteArray m_saved;
};

// The local time by the offset of its second must be the local time the zone gives each
// millisecond: 1 000 random instants in three zones (one with half hours), half of them within
// seconds of a change between summer and winter time, each followed by one more in the same second.
TEST(LocalDateTimeOfMSecs, GivesTheZonesLocalTimeOnRandomInstants) {
    std::mt19937_64 random(193);
    const char* const zones[] = {"Europe/Berlin", "America/St_Johns", "UTC"};
    int c = 0;
    for (const char* zone : zones) {
        const ScopedZone scope(zone);
        // A second nobody else asks for, so that nothing kept from another zone is met.
        LocalDateTimeOfMSecs(-123456789000);
        for (int n = 0; n < 334 && c < 1000; ++n, ++c) {
            qint64 ms = 0;
            if (n % 2 == 0) {
                // 1950 to 2100.
                ms = qint64(random() % 4733510400000ULL) - 631152000000LL;
            } else {
                // Around the last Sundays of March and October, 2000 to 2037, at 01:00 UTC.
                const int year = 2000 + int(random() % 38);
                const int month = random() % 2 ? 3 : 10;
                QDate day(year, month, QDate(year, month, 1).daysInMonth());
                while (day.dayOfWeek() != Qt::Sunday)
                    day = day.addDays(-1);
                const qint64 change = QDateTime(day, QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
                ms = change + qint64(random() % 8000) - 4000;
            }
            for (const qint64 instant : {ms, ms - ms % 1000 + qint64(random() % 1000)}) {
                const QDateTime expected = QDateTime::fromMSecsSinceEpoch(instant, Qt::LocalTime);
                const auto [date, time] = LocalDateTimeOfMSecs(instant);
                ASSERT_EQ(date, expected.date()) << zone << " " << instant;
                ASSERT_EQ(time, expected.time()) << zone << " " << instant;
            }
        }
    }
    EXPECT_EQ(c, 1000);
}

} // namespace
} // namespace korvanta

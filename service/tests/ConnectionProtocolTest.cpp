#include "ConnectionProtocolUtils.h"
#include "FakeClock.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

TEST(ConnectionProtocolTest, NamesFilesByDayWeekAndMonth) {
    struct Case {
        QDate date;
        TSaveMode mode;
        TSocketType type;
        const char* name;
    };
    const Case cases[] = {
        {QDate(2024, 3, 15), SaveModeDay, SocketTypeServer, "2024_03_15_Server.Bin"},
        {QDate(2024, 2, 14), SaveModeWeek, SocketTypeServer, "2024_W7_Server.Bin"},
        {QDate(2024, 3, 15), SaveModeMonth, SocketTypeClient, "2024_03_11_Client.Bin"},
        // 29 December 2014 lies in ISO week 1 of 2015; the year is the date's own.
        {QDate(2014, 12, 29), SaveModeWeek, SocketTypeClient, "2014_W1_Client.Bin"},
    };
    for (const Case& c : cases) {
        TFakeClock clock(QDateTime(c.date, QTime(10, 0)));
        ScopedClock scoped(clock);
        TConnectionProtocol log;
        log.SetSaveMode(c.mode);
        log.SetSocketType(c.type);
        EXPECT_EQ(log.CreateFileName(), QString::fromLatin1(c.name));
    }
}

TEST(ConnectionProtocolTest, EntriesByAddressAndPort) {
    TFakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    ScopedClock scoped(clock);
    TSocketConnections connections;
    TSocketConnection* first = connections.AddItem(AnsiString("10.0.0.1"), 5000);
    connections.AddItem(AnsiString("10.0.0.1"), 5000);
    EXPECT_EQ(connections.IndexOfIPAndPort(AnsiString("10.0.0.1"), 5000), 1);
    EXPECT_EQ(connections.IndexOfIPAndPort(AnsiString("10.0.0.1"), 5001), -1);

    clock.Advance(60000);
    connections.Disconnect(AnsiString("10.0.0.1"), 5000);
    EXPECT_GT(connections.Items(1)->Disconnected(), 0);
    EXPECT_EQ(first->Disconnected(), 0);
    // Unknown: an entry of its own with only its disconnect time.
    connections.Disconnect(AnsiString("10.9.9.9"), 1);
    ASSERT_EQ(connections.Count(), 3);
    EXPECT_EQ(connections.Items(2)->RemoteIP(), AnsiString());
    EXPECT_EQ(connections.Items(2)->Connected(), 0);
    EXPECT_GT(connections.Items(2)->Disconnected(), 0);

    const double closed = connections.Items(1)->CalcTime();
    const double open = first->CalcTime();
    clock.Advance(60000);
    EXPECT_DOUBLE_EQ(connections.Items(1)->CalcTime(), closed);
    EXPECT_GT(first->CalcTime(), open);
}

TEST(ConnectionProtocolTest, SavePastMaxItemsStartsANewFileAndLosesNothing) {
    TFakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    ScopedClock scoped(clock);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Protocol/Connections/");
    TConnectionProtocol log;
    log.SetSocketType(SocketTypeServer);
    for (int i = 0; i < 1001; ++i)
        log.SocketConnections()->AddItem(AnsiString("127.0.0.1"), 1000 + i);
    ASSERT_TRUE(log.Save(folder));
    EXPECT_EQ(log.SocketConnections()->Count(), 0);
    EXPECT_TRUE(log.FileName().isEmpty());

    // The same day: the next file must not overwrite the full one.
    log.SocketConnections()->AddItem(AnsiString("127.0.0.1"), 7);
    ASSERT_TRUE(log.Save(folder));
    const QString full = folder + QStringLiteral("2024_03_15_Server.Bin");
    EXPECT_NE(log.FileName().toQString(), QStringLiteral("2024_03_15_Server.Bin"));

    TConnectionProtocol first;
    ASSERT_TRUE(first.LoadFromFile(full));
    EXPECT_EQ(first.SocketConnections()->Count(), 1001);
    EXPECT_EQ(first.SocketConnections()->Items(1000)->RemotePort(), 2000);
    TConnectionProtocol second;
    ASSERT_TRUE(second.LoadFromFile(folder + log.FileName().toQString()));
    ASSERT_EQ(second.SocketConnections()->Count(), 1);
    EXPECT_EQ(second.SocketConnections()->Items(0)->RemotePort(), 7);
}

TEST(ConnectionProtocolTest, LoadAppendsToTheDaysFile) {
    TFakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    ScopedClock scoped(clock);
    QTemporaryDir dir;
    {
        TConnectionProtocol log;
        log.SocketConnections()->AddItem(AnsiString("127.0.0.1"), 1);
        ASSERT_TRUE(log.Save(dir.path()));
    }
    TConnectionProtocol log;
    ASSERT_TRUE(log.Load(dir.path()));
    EXPECT_EQ(log.SocketConnections()->Count(), 1);
    EXPECT_EQ(log.FileName(), AnsiString("2024_03_15_Client.Bin"));
}

} // namespace

/*
 * Starts viewer processes against a running server and checks what they print: report lines as
 * protocol messages, and the service's properties as eleven lines plus one binary record. The
 * viewer tests keep one order: start the viewers, wait until the server counts them, deliver and
 * clear the window's pending reports, act, wait for the processes to end, then parse their output.
 * The remaining tests need no viewer. They compare journal lines and their batching with expected
 * text, and the properties' stream form with a fixed byte block.
 */
#include "FakeClock.h"
#include "MessageHandlerUtils.h"
#include "ServerFixture.h"
#include "ServiceJournal.h"
#include "ServiceViewManagerUtils.h"
#include "StandardErrorCapture.h"
#include "TestHelpers.h"
#include "TransferClientServiceProperties.h"
#include "ViewerCommandFixture.h"
#include "connection/KorvantaInterface.h"
#include "connection/LocalBindingsUtils.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace korvanta;
using namespace korvanta::test;

namespace {

class ServiceViewManagerTest : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so the interface is reset while the
    // fixture's member still exists.
    ~ServiceViewManagerTest() override { ResetKorvantaInterface(); }

    TViewerCommandFixture F;
};

// Four connections cover the cases: two viewers with proof that stay, one with proof that has
// ended before the report, and one that never answers its challenge. Only the first two may print
// the text.
TEST_F(ServiceViewManagerTest, AReportReachesEachViewerWithProofAsProtocol) {
    const QString text = QStringLiteral("Prüfbericht");
    auto first = F.StartViewer({"auth", "until-text", text, "1", "15000"});
    auto second = F.StartViewer({"auth", "until-text", text, "1", "15000"});
    auto gone = F.StartViewer({"auth", "sleep", "100"});
    auto stranger = F.StartViewer({"challenge", "read", "30000"});
    ASSERT_TRUE(F.WaitForViewers({gone.get()}));
    // Two are counted as authenticated although three gave proof, so the server has noticed that
    // one ended. The item count below is still 4, which means the closed viewer's item is in the
    // list when the report goes out.
    ASSERT_TRUE(WaitUntil([&] { return F.AuthenticatedCount() == 2; }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return MessageHandler().GetTCPClientItems()->Count() == 4; }, 10000));
    // Delivers what is already queued for the window, so that the clear below also removes reports
    // of the logins. Without this they could arrive later and mix with those the test checks.
    QCoreApplication::sendPostedEvents(&F.Window);
    F.Window.Reports.clear();

    {
        // The block limits the fixed clock to the Report call. 1 March 2024, 14:05:09 has to come
        // back as "01.03.2024 14:05:09" in Parameter2.
        TFakeClock clock(QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)));
        ScopedClock scoped(clock);
        Report(ptDebug, text);
    }
    ASSERT_TRUE(F.WaitForViewers({first.get(), second.get()}));
    // This viewer was told to read for 30 seconds; ending it early saves that wait, and what it
    // printed can still be read afterwards.
    stranger->terminate();
    ASSERT_TRUE(F.WaitForViewers({stranger.get()}));

    for (QProcess* viewer : {first.get(), second.get()}) {
        std::vector<TViewerMessage> lines = ProtocolLines(ViewerMessages(OutputLines(*viewer)));
        // Other protocol lines may have reached the viewer too, so only those with this text are
        // kept. Exactly one left means the report was neither lost nor sent twice.
        std::erase_if(lines, [&](const TViewerMessage& m) { return m.Parameter3 != AnsiString(text); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front().Parameter1, AnsiString("7"));
        EXPECT_EQ(lines.front().Parameter2, AnsiString("01.03.2024 14:05:09"));
        EXPECT_TRUE(lines.front().Data.isEmpty());
    }
    EXPECT_TRUE(ViewerMessages(OutputLines(*stranger)).empty());
    // The closed viewer was passed over, not tried.
    EXPECT_TRUE(std::none_of(F.Window.Reports.begin(), F.Window.Reports.end(),
                             [](const auto& r) { return r.Type == ptError || r.Type == ptException; }));
}

TEST_F(ServiceViewManagerTest, PropertiesWithoutAViewerWithProofSayNothing) {
    EXPECT_FALSE(ServiceViewManager().HasServiceViewerSocket());
    auto stranger = F.StartViewer({"challenge", "read", "30000"});
    // Waiting for the item makes the second check of HasServiceViewerSocket differ from the first:
    // now a connection exists, and it still does not count because it gave no proof.
    ASSERT_TRUE(WaitUntil([&] { return MessageHandler().GetTCPClientItems()->Count() == 1; }, 10000));
    QCoreApplication::sendPostedEvents(&F.Window);
    F.Window.Reports.clear();
    EXPECT_FALSE(ServiceViewManager().HasServiceViewerSocket());
    ServiceViewManager().SendProperties();
    // A report posted by SendProperties would still be in the queue here, and the check for an
    // empty list would pass without having seen it.
    QCoreApplication::sendPostedEvents(&F.Window);
    EXPECT_TRUE(F.Window.Reports.empty());
    stranger->terminate();
    ASSERT_TRUE(F.WaitForViewers({stranger.get()}));
    EXPECT_TRUE(ViewerMessages(OutputLines(*stranger)).empty());
}

TEST_F(ServiceViewManagerTest, PropertiesGiveElevenLinesInOrderAndOneRecordOfTheSameValues) {
    const QString savedVersion = ApplicationVersion;
    ApplicationVersion = QStringLiteral("3.1.4");
    // These three values come back twice: as the last three of the eleven lines (Nein, 7,
    // 03.02.2024 04:05:06) and as the OnlineUpdate fields of the record.
    ServiceViewManager().OnGetUpdateState = [] {
        return TServiceViewManager::TUpdateState{false, 7, D(2024, 2, 3, 4, 5, 6)};
    };
    // The record goes out at once, the lines after it through the report channel.
    auto viewer = F.StartViewer({"auth", "until", "ClientServiceProperties", "1", "15000", "until-text",
                                 "UpdateOptions.LastInstalled 03.02.2024 04:05:06", "1", "15000"});
    ASSERT_TRUE(WaitUntil([&] { return F.AuthenticatedCount() == 1; }, 10000));
    EXPECT_TRUE(ServiceViewManager().HasServiceViewerSocket());
    QCoreApplication::sendPostedEvents(&F.Window);
    F.Window.Reports.clear();
    ServiceViewManager().SendProperties();
    // The viewer waits for the record and then for the LastInstalled text. That is the last of the
    // eleven lines, so the whole set is in its output once it ends.
    ASSERT_TRUE(F.WaitForViewers({viewer.get()}));
    ApplicationVersion = savedVersion;

    const std::vector<TViewerMessage> messages = ViewerMessages(OutputLines(*viewer));
    std::vector<TViewerMessage> lines = ProtocolLines(messages);
    // Property lines carry "3" in Parameter1, while the debug report in the first test carries
    // "7". The filter keeps other kinds of report out of the count and the order.
    std::erase_if(lines, [](const TViewerMessage& m) { return m.Parameter1 != AnsiString("3"); });
    const QString bindings = MessageHandler().GetLocalBindings()->DisplayString(QStringLiteral(";"));
    const double fileDate = GetFileDateTime(QCoreApplication::applicationFilePath());
    // The order of this list is part of the check. The entries for memory size and object counter
    // end in a space, because their values change from run to run; they serve as prefixes only.
    const QStringList exact = {
        QStringLiteral("LocalBindings ") + bindings,
        QStringLiteral("KorvantaInterface.IP/Port 127.0.0.1 / 8091"),
        QStringLiteral("KorvantaInterface.Connected Nein"),
        QStringLiteral("ApplicationPath ") + GetProgramFolder(),
        QStringLiteral("ApplicationVersion 3.1.4"),
        QStringLiteral("GetFileDate(ParamStr(0)) ") + DateTimeToStr(fileDate),
        QStringLiteral("GetProcessMemorySize "),
        QStringLiteral("GlobalAllocCounter "),
        QStringLiteral("UpdateOptions.Active Nein"),
        QStringLiteral("UpdateOptions.LastInstalledVersion 7"),
        QStringLiteral("UpdateOptions.LastInstalled 03.02.2024 04:05:06"),
    };
    ASSERT_EQ(lines.size(), size_t(exact.size()));
    for (qsizetype i = 0; i < exact.size(); ++i) {
        const QString line = lines[i].Parameter3.toQString();
        if (exact[i].endsWith(QLatin1Char(' ')))
            EXPECT_TRUE(line.startsWith(exact[i]) && line.size() > exact[i].size()) << line.toStdString();
        else
            EXPECT_EQ(line, exact[i]);
    }
    // Cuts the prefix off and reads the number behind it. Text that is no number gives 0, so the
    // checks for more than 0 catch that as well.
    const qint64 memory = lines[6].Parameter3.toQString().mid(exact[6].size()).toLongLong();
    const int liveObjects = lines[7].Parameter3.toQString().mid(exact[7].size()).toInt();
    EXPECT_GT(memory, 0);
    EXPECT_GT(liveObjects, 0);

    std::vector<TViewerMessage> records;
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(records), [](const TViewerMessage& m) {
        return m.Type == 46 && m.Command == AnsiString("ClientServiceProperties");
    });
    ASSERT_EQ(records.size(), 1u);
    TTransferClientServiceProperties properties;
    ASSERT_TRUE(properties.LoadFromString(records.front().Data));
    EXPECT_EQ(properties.IPConnections(), bindings);
    EXPECT_EQ(properties.IPConnectionServer(), QStringLiteral("127.0.0.1:8091"));
    EXPECT_FALSE(properties.ConnectedToServer());
    // Memory and object count are compared with the numbers from the printed lines, not with a new
    // measurement, which could differ. Line and record must therefore show the same reading.
    EXPECT_EQ(properties.Ram(), memory);
    EXPECT_EQ(properties.Classes(), liveObjects);
    EXPECT_EQ(properties.BinaryPath(), GetProgramFolder());
    EXPECT_EQ(properties.FileVersion(), QStringLiteral("3.1.4"));
    EXPECT_EQ(properties.FileDateTime(), fileDate);
    EXPECT_EQ(properties.OnlineUpdateVersion(), 7);
    EXPECT_EQ(properties.OnlineUpdateDate(), D(2024, 2, 3, 4, 5, 6));
    EXPECT_FALSE(properties.OnlineUpdateActive());
}

// The viewer reads the record by this layout: Integer1, then the eleven properties in order.
// A report's journal line on a terminal: its local time to the millisecond, the caption, the text
// on one line; the time as QTime writes it, also at the ends of the day.
TEST(ServiceJournalTest, ATerminalLineStartsWithTheTimeOfDayToTheMillisecond) {
    TProtocolClass entry;
    entry.ProtocolType = ptWarning;
    entry.Text = QStringLiteral("zwei\r\nZeilen");
    const double day = 46010;
    std::mt19937 random(204);
    // The fixed values sit at the edges: midnight, both sides of a full second (999 and 1000),
    // 00:00:59.999, 00:59:59.999, noon and 23:59:59.999.
    std::vector<int> stamps = {0, 1, 999, 1000, 59999, 3599999, 43200000, 86399999};
    for (int i = 0; i < 1000; ++i)
        stamps.push_back(int(random() % 86400000));
    for (const int ms : stamps) {
        SCOPED_TRACE(ms);
        // The whole part is the day, the fraction the time. Near 46010 a double steps by about 0.6
        // microseconds, so the sum can lie just below the intended millisecond, and the journal
        // must round it as TimeOfDay does.
        entry.TimeStamp = day + double(ms) / 86400000.0;
        const QString time = TimeOfDay(entry.TimeStamp).toString(QStringLiteral("hh:mm:ss.zzz"));
        ASSERT_EQ(QString::fromUtf8(JournalLine(entry, false)), time + QStringLiteral(" Warnung: zwei Zeilen\n"));
    }
    // Off a terminal the line has no time and starts with the priority in angle brackets, 4 for a
    // warning. The line break in the text becomes a single space in both forms.
    EXPECT_EQ(JournalLine(entry, true), QByteArray("<4>Warnung: zwei Zeilen\n"));
}

// Lines held for the rest of their batch reach standard error as they would one by one: at the
// last of a batch, and at a warning or an error, everything up to it stands there, in order; in
// between only a part of it (random batches of every type, texts with line breaks and umlauts).
TEST(ServiceJournalTest, ABatchReachesTheJournalAsItsLinesOneByOne) {
    TStandardErrorCapture capture;
    std::mt19937 random(2041);
    QByteArray oneByOne;
    for (int i = 0; i < 3000; ++i) {
        TProtocolClass entry;
        entry.ProtocolType = TProtocolType(random() % 10);
        entry.TimeStamp = 46010 + double(random() % 86400000) / 86400000.0;
        entry.Text = QStringLiteral("Bericht %1%2").arg(i).arg(random() % 7 == 0 ? QStringLiteral("\r\nÄ") : QString());
        // The last entry never announces more, so the final comparison covers all 3000 lines.
        // Before that, about one entry in four ends a batch.
        const bool moreFollow = i < 2999 && random() % 4 != 0;
        oneByOne += JournalLine(entry, JournalStreamSet());
        WriteToJournal(entry, JournalStreamSet(), moreFollow);
        const QByteArray written = capture.Bytes();
        SCOPED_TRACE(i);
        // Lower numbers are more urgent. From 6 upwards a line may be held back while more follow,
        // but what is already written must be an unchanged beginning of the expected text.
        if (!moreFollow || JournalPriority(entry.ProtocolType) < 6)
            ASSERT_EQ(written, oneByOne);
        else
            ASSERT_TRUE(oneByOne.startsWith(written));
    }
}

TEST(TransferClientServicePropertiesTest, StreamFormIsTheGoldenBlock) {
    TTransferClientServiceProperties properties;
    properties.SetIPConnections(QStringLiteral("A"));
    properties.SetConnectedToServer(true);
    properties.SetRam(1000);
    properties.SetClasses(5);
    properties.SetFileVersion(QStringLiteral("1"));
    properties.SetFileDateTime(1.5);
    properties.SetOnlineUpdateVersion(7);
    // Numbers are little-endian: Ram 1000 is 0x3E8, so E8030000. A string is its length in
    // characters, then two bytes for each, and an empty one is just a zero length. The first field
    // is 0x40, the 64 bytes of the whole block including that field itself. Properties not set
    // above appear as zeros.
    const QByteArray golden = Hex("40000000"         // end of the block
                                  "00000000"         // Integer1
                                  "01000000 4100"    // IPConnections "A"
                                  "00000000"         // IPConnectionServer
                                  "01000000"         // ConnectedToServer
                                  "E8030000"         // Ram
                                  "05000000"         // Classes
                                  "00000000"         // BinaryPath
                                  "01000000 3100"    // FileVersion "1"
                                  "000000000000F83F" // FileDateTime 1.5
                                  "07000000"         // OnlineUpdateVersion
                                  "0000000000000000" // OnlineUpdateDate
                                  "00000000");       // OnlineUpdateActive
    EXPECT_EQ(properties.SaveToString().bytes(), golden);
    // Reading the block and saving it again checks the reader for every field at once: a skipped
    // or misplaced one would change the bytes.
    TTransferClientServiceProperties read;
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(golden)));
    EXPECT_EQ(read.SaveToString().bytes(), golden);
}

} // namespace

/*
 * Checks how a TProtocolReceiver collects reports, shows them and trims its list. In the first two
 * tests reports travel through the global ProtocolManager() and arrive later from the event loop,
 * so the tests wait before comparing. The last test hands reports straight to TakeReport and can
 * check at once. The fixture resets the manager around each test and replaces the clock with a
 * fake one.
 */
#include "FakeClock.h"
#include "runtime/ProtocolManager.h"
#include "ProtocolReceiver.h"
#include "TestHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::TFakeClock;
using korvanta::test::WaitUntil;

namespace {

class ProtocolReceiverTest : public ::testing::Test {
protected:
    // The manager is shared by the whole process, so it is reset on both sides of a test to keep
    // reports from crossing over.
    void SetUp() override { ResetProtocolManager(); }
    void TearDown() override { ResetProtocolManager(); }

    static QStringList texts(const QList<TProtocolItem>& lines) {
        QStringList result;
        for (const TProtocolItem& line : lines)
            result << line.Text;
        return result;
    }

    TFakeClock clock;
    // Must stay below clock: it refers to that member and has to be destroyed first.
    ScopedClock scopedClock{clock};
};

} // namespace

TEST_F(ProtocolReceiverTest, ReportsFromBeforeTheWindowAppearWithItsFirstReport) {
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("Einstellungen geladen"));
    ProtocolManager().SendToMainThread(ptWarning, QStringLiteral("Ordner fehlt"));
    TProtocolReceiver receiver;
    QStringList shown;
    receiver.OnLineAdded = [&](const TProtocolItem& line) { shown << line.Text; };
    ProtocolManager().SetMainFormReceiver(&receiver);
    // Registering alone shows nothing; the two waiting reports come out, in order, once the third
    // one arrives.
    EXPECT_TRUE(shown.isEmpty());
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("Fenster offen"));
    ASSERT_TRUE(WaitUntil([&] { return shown.size() == 3; }));
    EXPECT_EQ(shown, (QStringList{"Einstellungen geladen", "Ordner fehlt", "Fenster offen"}));
    EXPECT_EQ(ProtocolManager().WithProtocolItems([](TProtocolItems& items) { return items.Count(); }), 3);
}

TEST_F(ProtocolReceiverTest, ReportsOfOtherRoutingTagsAreFreedNotShown) {
    TProtocolReceiver receiver;
    ProtocolManager().SetMainFormReceiver(&receiver);
    // The last argument is the routing tag 1; the next report leaves it at the default, which this
    // receiver accepts.
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("vom Dienst"), false, false, 1);
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("eigene"));
    ASSERT_TRUE(WaitUntil([&] { return receiver.Lines().size() == 1; }));
    // One more round of events, so that a wrongly accepted report would still turn up before the
    // comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(receiver.Lines()), QStringList{"eigene"});
}

TEST_F(ProtocolReceiverTest, PastTheLimitTheViewIsSavedAndStartsAgain) {
    QTemporaryDir dir;
    TProtocolReceiver receiver;
    receiver.MaxProtocolLines = 2;
    receiver.SaveProtocolOnTrim = true;
    receiver.ProtocolFolder = dir.path();
    int cleared = 0;
    receiver.OnLinesCleared = [&] { ++cleared; };
    for (const char* text : {"a", "b", "c", "d"}) {
        auto report = std::make_unique<TProtocolClass>();
        report->Text = QString::fromUtf8(text);
        receiver.TakeReport(std::move(report));
    }
    // With a limit of 2, the lines a, b and c go together in one clearing and only d remains; old
    // lines are not dropped one by one.
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(texts(receiver.Lines()), QStringList{"d"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Protocol_2024_03_02-14_03.txt"});
    // A second save in the same minute keeps the first one's file.
    for (const char* text : {"e", "f", "g"}) {
        auto report = std::make_unique<TProtocolClass>();
        report->Text = QString::fromUtf8(text);
        receiver.TakeReport(std::move(report));
    }
    // The d left over counts too: d, e, f and g pass the limit once more. The fake clock stands
    // still, so the second file gets the suffix _2.
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"Protocol_2024_03_02-14_03.txt", "Protocol_2024_03_02-14_03_2.txt"}));
}

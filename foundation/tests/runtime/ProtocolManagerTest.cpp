/*
 * Follows reports and window messages from the sending call to where they end up: a trace row, one
 * of several sinks, the stored items or a database error file. SendToMainThread filters a report
 * by two type sets, one for the trace and one for delivery, and RecordingReceiver plays the window
 * that takes the resulting events. The manager, the logger, the type sets and the application
 * states are shared by the whole process, so the fixture resets them before and after each test. A
 * fake clock makes file names and time columns exact.
 */
#include "runtime/ApplicationManager.h"
#include "FakeClock.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "TestHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <thread>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::TFakeClock;
using korvanta::test::WaitUntil;
using korvanta::test::WriteFileBytes;

namespace {

// Records what reaches it, as a program's main window would.
class RecordingReceiver : public QObject {
public:
    struct Received {
        int type;
        QString text;
        qintptr wParam;
        qintptr lParam;
        bool onMainThread;
        // Window messages carry no such flag and leave it out of the initialiser, so they are
        // recorded with false.
        bool moreFollow = false;
    };
    bool event(QEvent* e) override {
        // Compared with the application's thread, since a receiver may have been moved to another
        // one.
        const bool mainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (e->type() == EventType(WM_PROTOCOL)) {
            // The event type alone decides the static_cast, so whatever is posted under
            // WM_PROTOCOL has to be a TProtocolEvent. TakeReport moves the report out of the
            // event, while MoreFollow is still read from the event itself.
            std::unique_ptr<TProtocolClass> report = static_cast<TProtocolEvent*>(e)->TakeReport();
            received.push_back(
                {WM_PROTOCOL, report->Text, 0, 0, mainThread, static_cast<TProtocolEvent*>(e)->MoreFollow()});
            // Runs after the report is recorded, so a callback that sends another report cannot
            // put it ahead of this one.
            if (onReport)
                onReport(report->Text);
            return true;
        }
        // Other events, such as a deferred delete, also arrive here and must fall through to
        // QObject.
        if (auto* m = dynamic_cast<TWindowMessageEvent*>(e)) {
            received.push_back({int(e->type()), QString(), m->WParam, m->LParam, mainThread});
            // Set while the message is being handled, so a sender can tell whether its call waited
            // for that.
            if (e->type() == EventType(1034))
                handled = true;
            return true;
        }
        return QObject::event(e);
    }
    // Has no lock: it may be touched on the receiver's own thread only, or through a blocking call
    // into that thread.
    std::vector<Received> received;
    // Atomic because a worker reads it while the main thread may be writing it.
    std::atomic<bool> handled{false};
    std::function<void(const QString&)> onReport;
};

class ProtocolManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProtocolManager();
        ResetLogger();
        // Bit n of a set stands for type n. The two starting sets differ in 0x08 alone, so one
        // type is traced but not delivered.
        ProtocolTypes = 0x0376;
        LoggerProtocolTypes = 0x037E;
        ApplicationManager().SetApplicationStates(0);
        const QString marker = dir.filePath(QStringLiteral("marker.log"));
        WriteFileBytes(marker, QByteArray());
        Logger().ApplicationName = QStringLiteral("PC1");
        Logger().WithProcessMemorySize = false;
        Logger().WithClassAllocatedCounter = false;
        Logger().CheckActive(marker, dir.filePath(QStringLiteral("trace.txt")));
        // Nothing here creates this folder; the manager has to make it when the first database
        // error is written.
        ProtocolManager().SetDBErrorFolder(dir.filePath(QStringLiteral("Protocol/DBError")));
    }
    // Runs before the members are destroyed, so logger and manager are reset while the folder and
    // the clock they were given still exist.
    void TearDown() override {
        ResetLogger();
        ResetProtocolManager();
        ProtocolTypes = 0x0376;
        LoggerProtocolTypes = 0x037E;
        ApplicationManager().SetApplicationStates(0);
    }

    // The text column of every trace line with content.
    QStringList traced() const {
        QStringList texts;
        for (const QString& row : Logger().Rows()) {
            // Takes everything from the fifth field on, so a report that itself contains
            // semicolons stays whole. The indentation stays too, as a leading space.
            if (!row.isEmpty())
                texts << row.section(QLatin1Char(';'), 4);
        }
        return texts;
    }

    QStringList dbErrorFiles() const {
        // A folder that does not exist yet gives an empty list, so this also serves to show that
        // no file was written. The order by name puts a plain time stamp before the one with a
        // number added.
        return QDir(dir.filePath(QStringLiteral("Protocol/DBError"))).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    TFakeClock clock;
    // Declared after clock and so destroyed before it; the other way round, the scoped setting
    // would outlive the clock it refers to.
    ScopedClock scopedClock{clock};
};

// One row of the filter table: a report's type, the two sets in force, and what must come of it.
// tracedAs is the complete text column, indentation included.
struct FilterCase {
    const char* name;
    TProtocolType type;
    TProtocolTypes protocolTypes;
    TProtocolTypes loggerTypes;
    const char* tracedAs; // nullptr: not traced
    bool delivered;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface and not TestWithParam, because the fixture already derives from Test and
// a second Test base would be ambiguous.
class ProtocolFilterMatrix : public ProtocolManagerTest, public ::testing::WithParamInterface<FilterCase> {};

} // namespace

TEST_P(ProtocolFilterMatrix, TracesAndDeliversByTheTwoTypeSets) {
    const FilterCase& c = GetParam();
    ProtocolTypes = c.protocolTypes;
    LoggerProtocolTypes = c.loggerTypes;
    std::vector<QString> delivered;
    ProtocolManager().SetOnSendProtocol(
        [&](TProtocolManager&, std::unique_ptr<TProtocolClass> report) { delivered.push_back(report->Text); });
    Logger().EnterMethode(QStringLiteral("Level1...")); // reports are traced at the current level
    ProtocolManager().SendToMainThread(c.type, QStringLiteral("report"));
    // The first row is the one EnterMethode wrote, so a traced report shows up as a second row and
    // an untraced one leaves the count at 1.
    const QStringList lines = traced();
    ASSERT_GE(lines.size(), 1);
    if (c.tracedAs) {
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1], QString::fromUtf8(c.tracedAs));
    } else {
        EXPECT_EQ(lines.size(), 1) << lines.join('|').toStdString();
    }
    EXPECT_EQ(delivered.size(), c.delivered ? 1u : 0u);
}

// Tracing and delivery are decided apart from each other. 0x0376 | 0x80 lets debug reports through
// to delivery, yet 0x037E lacks that bit and leaves them untraced. 0x037E & ~0x40 takes exceptions
// out of the trace and not out of delivery. Type 12 has no name but still has its bit, 0x1000: it
// is delivered by 0xFFFF and not traced by 0xEFFF. An exception is traced with a word in front
// where other types have the indenting space.
INSTANTIATE_TEST_SUITE_P(
    Table, ProtocolFilterMatrix,
    ::testing::Values(FilterCase{"DebugWithInitialSets", ptDebug, 0x0376, 0x037E, nullptr, false},
                      FilterCase{"DebugSwitchedOnIsDeliveredNotTraced", ptDebug, 0x0376 | 0x80, 0x037E, nullptr, true},
                      FilterCase{"InfoDetailIsTracedNotDelivered", ptInfoDetail, 0x0376, 0x037E, " report", false},
                      FilterCase{"InfoBoth", ptInfo, 0x0376, 0x037E, " report", true},
                      FilterCase{"ErrorBoth", ptError, 0x0376, 0x037E, " report", true},
                      FilterCase{"ExceptionIsTracedUnindented", ptException, 0x0376, 0x037E, "Exception report", true},
                      FilterCase{"ExceptionOutsideLoggerSet", ptException, 0x0376, 0x037E & ~0x40, nullptr, true},
                      FilterCase{"UnknownNeither", ptUnknown, 0x0376, 0x037E, nullptr, false},
                      FilterCase{"SocketBoth", ptSocket, 0x0376, 0x037E, " report", true},
                      FilterCase{"FirewallBoth", ptFirewall, 0x0376, 0x037E, " report", true},
                      FilterCase{"EmptyParamBoth", ptEmptyParam, 0x0376, 0x037E, " report", true},
                      FilterCase{"WarningOnlyTraced", ptWarning, 0, 0x037E, " report", false},
                      FilterCase{"OutOfRangeType", TProtocolType(12), 0xFFFF, 0xFFFF & ~0x1000, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Sinks are added from the weakest to the strongest and none is taken away, so each send shows
// that the newest one wins. The order of precedence is service handler, thread window,
// OnSendProtocol, main form and, without any of them, the stored items.
TEST_F(ProtocolManagerTest, DeliveryGoesToTheFirstSinkThatIsSet) {
    RecordingReceiver threadWindow;
    RecordingReceiver mainForm;
    int service = 0;
    int sent = 0;
    TProtocolManager& channel = ProtocolManager();
    const auto send = [&] { channel.SendToMainThread(ptInfo, QStringLiteral("x")); };

    send(); // no sink: stored
    // WithProtocolItems hands the list to the callback and returns the callback's result, so the
    // items are not used outside the call.
    EXPECT_EQ(channel.WithProtocolItems([](TProtocolItems& items) { return items.Count(); }), 1);
    channel.SetMainFormReceiver(&mainForm);
    send();
    channel.SetOnSendProtocol([&](TProtocolManager&, std::unique_ptr<TProtocolClass>) { ++sent; });
    send();
    channel.SetThreadWindowHandle(&threadWindow);
    send();
    channel.SetOnServiceMessage([&](TProtocolManager&) { ++service; });
    send();
    // The two windows get their reports as posted events, which arrive only once the events are
    // processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(mainForm.received.size(), 1u);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(threadWindow.received.size(), 1u);
    EXPECT_EQ(service, 1);
    // Still the one report from before any sink was set; a delivered report is not stored as well.
    EXPECT_EQ(channel.WithProtocolItems([](TProtocolItems& items) { return items.Count(); }), 1);
}

TEST_F(ProtocolManagerTest, TheServiceHandlerGetsEveryTypeQueuedAsMessage2024) {
    int calls = 0;
    ProtocolManager().SetOnServiceMessage([&](TProtocolManager&) { ++calls; });
    // The starting set keeps ptUnknown from OnSendProtocol, but the service handler is called for
    // it all the same. The 7 is the number that comes back as the report's ID.
    ProtocolManager().SendToMainThread(ptUnknown, QStringLiteral("unbelegt"), false, false, 7);
    EXPECT_EQ(calls, 1);
    // The handler is told merely that something waits; the report itself is fetched here, and
    // ownership passes to the caller.
    auto items = ProtocolManager().TakePostMessageItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->WM_Message, WM_PROTOCOL);
    auto* event = dynamic_cast<TProtocolEvent*>(items[0]->Event.get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Report()->Text, QStringLiteral("unbelegt"));
    EXPECT_EQ(event->Report()->ID, 7);
    // Taking empties the queue, so a message is not handed out twice.
    EXPECT_TRUE(ProtocolManager().TakePostMessageItems().empty());
}

TEST_F(ProtocolManagerTest, DuringShutdownOnlyForcedReportsGoThrough) {
    std::vector<QString> delivered;
    ProtocolManager().SetOnSendProtocol(
        [&](TProtocolManager&, std::unique_ptr<TProtocolClass> report) { delivered.push_back(report->Text); });
    ApplicationManager().IncludeApplicationState(asClosing);
    // The last argument asks for a database error file. While the application closes, the report
    // is dropped before tracing, delivery and that file alike.
    ProtocolManager().SendToMainThread(ptError, QStringLiteral("dropped"), false, false, 0, nullptr, true);
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(traced().isEmpty());
    EXPECT_TRUE(dbErrorFiles().isEmpty());
    // The fourth argument forces the report through in spite of the closing state.
    ProtocolManager().SendToMainThread(ptError, QStringLiteral("forced"), false, true);
    EXPECT_EQ(delivered, std::vector<QString>{"forced"});
}

TEST_F(ProtocolManagerTest, DatabaseErrorsGetOnePrivateFileEachEvenInOneMillisecond) {
    // ptDebug is in neither type set, yet its error file is written: the file depends on the last
    // argument and not on the filters.
    ProtocolManager().SendToMainThread(ptDebug, QStringLiteral("INSERT fehlgeschlagen: Müller"), false, false, 0,
                                       nullptr, true);
    ProtocolManager().SendToMainThread(ptError, QStringLiteral("zweiter"), false, false, 0, nullptr, true);
    // The fake clock stands still at 14:03:07.045, so both reports want the same name and the
    // second gets _1 in place of overwriting the first.
    EXPECT_EQ(dbErrorFiles(), (QStringList{"2024_03_02-14_03_07_045.txt", "2024_03_02-14_03_07_045_1.txt"}));
    const QString folder = dir.filePath(QStringLiteral("Protocol/DBError"));
    // The file holds one byte per character: the ü is FC, where UTF-8 would have C3 BC.
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/2024_03_02-14_03_07_045.txt")),
              QByteArray("INSERT fehlgeschlagen: M\xFCller"));
    const QFileInfo info(folder + QStringLiteral("/2024_03_02-14_03_07_045.txt"));
    // Error texts can contain data from the statements, so neither group nor others may read the
    // file, and others may not list or enter the folder.
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ExeOther | QFileDevice::ReadOther), 0);
}

TEST_F(ProtocolManagerTest, AnUnwritableErrorFolderIsSkippedAndTheReportStillDelivered) {
    WriteFileBytes(dir.filePath(QStringLiteral("plainfile")), "x");
    // The path leads through a plain file, so the folder cannot be created whatever rights the
    // test runs with.
    ProtocolManager().SetDBErrorFolder(dir.filePath(QStringLiteral("plainfile/DBError")));
    ProtocolManager().SendToMainThread(ptError, QStringLiteral("kept"), false, false, 0, nullptr, true);
    // No sink is set, so the report is found among the stored items, which shows that the failed
    // file did not stop the rest of the call.
    EXPECT_EQ(ProtocolManager().WithProtocolItems([](TProtocolItems& items) { return items[0].Text; }),
              QStringLiteral("kept"));
}

TEST_F(ProtocolManagerTest, ReportsFromWorkerThreadsArriveWholeOnTheMainThread) {
    RecordingReceiver receiver;
    ProtocolManager().SetMainFormReceiver(&receiver);
    constexpr int kThreads = 8;
    constexpr int kReports = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < kReports; ++i)
                ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("Thread %1 Meldung %2").arg(t).arg(i));
        });
    }
    // Joining first is fine here, because sending a report only posts it and does not wait for the
    // main thread.
    for (auto& w : workers)
        w.join();
    ASSERT_TRUE(WaitUntil([&] { return receiver.received.size() == kThreads * kReports; }));
    // The 4000 texts all differ, so a set of that size proves that none was lost, doubled or mixed
    // with another.
    std::set<QString> texts;
    for (const auto& r : receiver.received) {
        EXPECT_TRUE(r.onMainThread);
        texts.insert(r.text);
    }
    EXPECT_EQ(texts.size(), size_t(kThreads * kReports));
    EXPECT_TRUE(texts.count(QStringLiteral("Thread 7 Meldung 499")));
    // The logger was called from all eight threads as well and must have kept one row for each
    // report.
    EXPECT_EQ(traced().size(), kThreads * kReports);
}

TEST_F(ProtocolManagerTest, PostedAndSentMessagesReachTheMainThread) {
    RecordingReceiver receiver;
    ProtocolManager().SetMainFormReceiver(&receiver);
    // A plain bool will do: the worker writes it, and it is read only after the join.
    bool handledWhenSendReturned = false;
    std::thread worker([&] {
        ProtocolManager().PostMessageToMainThread(9054, 1, 2);
        // Waits until the receiver has handled the message, unlike the post before it. The posted
        // 9054 is still handled first, as it was sent first.
        ProtocolManager().SendMessageToMainThread(1034, 3, 4);
        handledWhenSendReturned = receiver.handled;
    });
    // Has to come before the join. The worker is held in SendMessageToMainThread until this thread
    // processes its events, so joining first would leave both waiting for each other.
    ASSERT_TRUE(WaitUntil([&] { return receiver.received.size() == 2; }));
    worker.join();
    EXPECT_TRUE(handledWhenSendReturned);
    EXPECT_EQ(receiver.received[0].type, 9054);
    EXPECT_EQ(receiver.received[0].lParam, 2);
    EXPECT_EQ(receiver.received[1].type, 1034);
    EXPECT_EQ(receiver.received[1].wParam, 3);
    EXPECT_TRUE(receiver.received[1].onMainThread);
}

// The thread window gets one posted event per run of reports, each report still as its own
// message 2024: in the order made, never overtaking a message posted between them, a report made
// while the window handles one after those already waiting.
TEST_F(ProtocolManagerTest, TheThreadWindowGetsReportsInOrderAmongItsMessages) {
    RecordingReceiver window;
    TProtocolManager& channel = ProtocolManager();
    channel.SetThreadWindowHandle(&window);
    // Sends a new report from inside the handling of a1, when a2, the message and the b reports
    // are already waiting.
    window.onReport = [&](const QString& text) {
        if (text == QStringLiteral("a1"))
            channel.SendToMainThread(ptInfo, QStringLiteral("while a1"));
    };
    const auto report = [&](const char* text) { channel.SendToMainThread(ptInfo, QString::fromLatin1(text)); };
    report("a1");
    report("a2");
    channel.PostMessageToMainThread(9054, 1, 2);
    report("b1");
    report("b2");
    // The service's stop hands the window what waits for it, and no more.
    QCoreApplication::sendPostedEvents(&window);
    std::vector<std::string> order;
    for (const auto& r : window.received)
        order.push_back((r.type == WM_PROTOCOL ? r.text : QString::number(r.type)).toStdString());
    // "while a1" goes to the very end: it may overtake neither the rest of the batch being handled
    // nor the message and reports posted before it.
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "9054", "b1", "b2", "while a1"}));
    // Each report says whether more of its batch follow it at once: the last one does not ("while
    // a1" joined the batch still waiting behind the message).
    std::vector<bool> moreFollow;
    for (const auto& r : window.received)
        moreFollow.push_back(r.moreFollow);
    // The batches are a1, a2 and then b1, b2, "while a1". b2 says true because "while a1" follows
    // it, and the false in third place belongs to message 9054, which has no flag.
    EXPECT_EQ(moreFollow, (std::vector<bool>{true, false, false, true, true, false}));

    // From many threads at once: everything arrives on the window's thread, each thread's in order.
    window.received.clear();
    window.onReport = nullptr;
    constexpr int kThreads = 6;
    constexpr int kReports = 400;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < kReports; ++i)
                ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("%1 %2").arg(t).arg(i));
        });
    for (auto& w : workers)
        w.join();
    ASSERT_TRUE(WaitUntil([&] { return window.received.size() == size_t(kThreads * kReports); }));
    // Holds the number expected next from each thread, starting at 0 on first use. The report "3
    // 17" passes only if exactly 17 reports of thread 3 came before it; how the threads interleave
    // is left open.
    std::map<int, int> next;
    for (const auto& r : window.received) {
        EXPECT_TRUE(r.onMainThread);
        const QStringList parts = r.text.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[1].toInt(), next[parts[0].toInt()]++) << r.text.toStdString();
    }
}

// A window on another thread than the one that names it gets each report as its own event there.
TEST_F(ProtocolManagerTest, AThreadWindowOnAnotherThreadGetsEveryReport) {
    QThread thread;
    thread.start();
    // On the heap and without a parent: only a parentless object can change threads, and it is
    // deleted later on its new thread.
    auto* window = new RecordingReceiver;
    // Done before the manager learns of the window, so no report can be posted while it still
    // belongs to this thread.
    window->moveToThread(&thread);
    ProtocolManager().SetThreadWindowHandle(window);
    for (int i = 0; i < 100; ++i)
        ProtocolManager().SendToMainThread(ptInfo, QString::number(i));
    std::atomic<bool> all{false};
    ASSERT_TRUE(WaitUntil([&] {
        // Runs on the window's thread, where received may be read, and blocks until done, so the
        // captured references stay valid.
        QMetaObject::invokeMethod(
            window, [&] { all = window->received.size() == 100; }, Qt::BlockingQueuedConnection);
        return all.load();
    }));
    // The texts are compared over there for the same reason. Report i has to be at position i, so
    // the order is checked along with the count.
    QMetaObject::invokeMethod(
        window,
        [&] {
            for (int i = 0; i < 100; ++i)
                EXPECT_EQ(window->received[size_t(i)].text, QString::number(i));
        },
        Qt::BlockingQueuedConnection);
    // Taken out of the manager before the window is deleted, so that no later report is posted to
    // a dead object.
    ProtocolManager().SetThreadWindowHandle(nullptr);
    // Posted before quit; a QThread still carries out pending deletions as it finishes, so the
    // window is gone once wait returns.
    window->deleteLater();
    thread.quit();
    thread.wait();
}

TEST_F(ProtocolManagerTest, HeldUpdatesStoreNothingButStillFreeTheReport) {
    TProtocolManager& channel = ProtocolManager();
    channel.BeginUpdate();
    channel.BeginUpdate();
    // The holds are counted: two begins and one end leave one, and the channel still refuses
    // items.
    channel.EndUpdate();
    EXPECT_TRUE(channel.Updated());
    // The report is moved in and freed by the call although nothing is stored; the empty result
    // tells the caller so.
    EXPECT_FALSE(channel.AddItem(std::make_unique<TProtocolClass>()).has_value());
    channel.EndUpdate();
    channel.EndUpdate(); // never below 0
    EXPECT_FALSE(channel.Updated());
    // No hold is left here, so it is the null report itself that is refused.
    EXPECT_FALSE(channel.AddItem(nullptr).has_value());
    // Storing works at once, which it would not if the surplus EndUpdate had left the count at -1.
    EXPECT_TRUE(channel.AddItem(std::make_unique<TProtocolClass>()).has_value());
}

TEST_F(ProtocolManagerTest, SaveProtocolWritesOneLinePerStoredReport) {
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("Start ä"));
    ProtocolManager().SendToMainThread(ptError, QStringLiteral("Fehler"));
    const QString file = dir.filePath(QStringLiteral("Protocol.txt"));
    ASSERT_TRUE(ProtocolManager().SaveProtocol(file));
    // Each line is caption, time and text, ended by CR LF. The time has no milliseconds, and ä is
    // the single byte E4.
    EXPECT_EQ(ReadFileBytes(file), QByteArray("Information;02.03.2024 14:03:07;Start \xE4\r\n"
                                              "Fehler;02.03.2024 14:03:07;Fehler\r\n"));
}

TEST(ProtocolTypeTexts, CaptionsHintsAndReverseLookUp) {
    EXPECT_EQ(ProtocolTypToString(ptEmptyParam), QStringLiteral("Fehlender Parameter"));
    EXPECT_EQ(ProtocolTypToHint(ptEmptyParam), QStringLiteral("Schnittstelle erwatet einen Parameter"));
    // 10 is the first value past the named types 0 to 9; together with -1 it covers both ends of
    // the table.
    EXPECT_EQ(ProtocolTypToString(TProtocolType(10)), QStringLiteral("unknown ProtocolType!"));
    EXPECT_EQ(ProtocolTypToHint(TProtocolType(-1)), QStringLiteral("unknown ProtocolType!"));
    EXPECT_EQ(ProtocolStringToTyp(QStringLiteral("warnung")), ptWarning);
    EXPECT_EQ(ProtocolStringToTyp(QStringLiteral("DEBUG-INFORMATIONEN")), ptDebug);
    // The whole caption must match apart from case; a longer word that merely begins with one is
    // unknown.
    EXPECT_EQ(ProtocolStringToTyp(QStringLiteral("Warnungen")), ptUnknown);
    // Going there and back also shows that no two captions are alike, since the second type would
    // otherwise come back as the first.
    for (int t = 0; t <= 9; ++t)
        EXPECT_EQ(ProtocolStringToTyp(ProtocolTypToString(TProtocolType(t))), TProtocolType(t));
}

TEST(ProtocolTypeTexts, PicturesFollowTheTypes) {
    ImageIndexRombusRed = 5;
    ImageIndexRombusBlue = 1;
    EXPECT_EQ(GetImageIndexFromTyp(ptFirewall), 5);
    // A type outside the table takes the blue picture and does not read past the end.
    EXPECT_EQ(GetImageIndexFromTyp(TProtocolType(42)), 1);
    // The indexes are global and outlive the test, so they are set to -1 and not left at this
    // test's numbers.
    ImageIndexRombusRed = -1;
    ImageIndexRombusBlue = -1;
}

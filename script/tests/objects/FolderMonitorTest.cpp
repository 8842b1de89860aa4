// The folder monitor on real folders with a real event loop: the kinds of change, the settling
// delay, sub-folders, the system's refusals and failures through the watch's calls, and the script
// object "ifoldermonitor" with its members, its procedure and the gate.

#include "objects/FolderMonitor.h"
#include "ReportRecorder.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/FolderWatch.h"
#include "objects/ObjVariable.h"
#include "runtime/Exception.h"
#include "stream/TypeInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Creates the file when it is missing and otherwise appends, so a repeated call is a real change
// of size. The file is closed on return. A failed ASSERT leaves only this helper; the calling test
// goes on.
void folderMonitorTestWrite(const QString& Path, const QByteArray& Bytes = "x") {
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(Bytes);
}

// Runs the event loop for Ms milliseconds.
void folderMonitorTestSettle(int Ms = 250) {
    // The condition never holds, so the loop turns for the whole time. Tests use it to show that
    // no further call arrives.
    WaitUntil([] { return false; }, Ms);
}

// The watch's calls replaced for a test: once FailAddWatch is set, the watch added after
// FailAfter more fails with it; Read adds a queue overflow to the next batch when Overflow is set.
struct TFolderMonitorTestCalls {
    // These are static because the replacement calls below capture nothing and have no object to
    // read them from.
    static inline int FailAddWatch = 0;
    // The number of watches still let through: with 2, the first two are added and the third
    // fails.
    static inline int FailAfter = 0;
    static inline bool Overflow = false;

    // The table is copied before it is changed. The statics outlive the object, so values left by
    // an earlier test are cleared here.
    TFolderMonitorTestCalls() : m_old(FolderWatchCalls()) {
        FailAddWatch = 0;
        FailAfter = 0;
        Overflow = false;
        FolderWatchCalls().AddWatch = [](int Fd, const char* Path, std::uint32_t Mask) {
            // The countdown moves only while an error is set. Starting from 2 it compares 2, 1 and
            // then 0, where the call fails.
            if (FailAddWatch && FailAfter-- == 0) {
                // The error is used up by one failure, so the next watch is added normally.
                // FailAfter then stands at -1, and a second failure needs both values set again.
                errno = std::exchange(FailAddWatch, 0);
                return -1;
            }
            return inotify_add_watch(Fd, Path, Mask);
        };
        FolderWatchCalls().Read = [](int Fd, void* Buffer, unsigned long Size) {
            // The system gets one event less of room than the buffer has, so the overflow event
            // always fits behind what was read.
            long length = long(::read(Fd, Buffer, Size - sizeof(inotify_event)));
            // The flag is tested second, so a read that brings nothing leaves it set for the next
            // batch.
            if (length > 0 && std::exchange(Overflow, false)) {
                inotify_event event{};
                // A queue overflow belongs to no watch, which inotify marks with -1. The other
                // fields are zero, so no name follows the event.
                event.wd = -1;
                event.mask = IN_Q_OVERFLOW;
                std::memcpy(static_cast<char*>(Buffer) + length, &event, sizeof event);
                // The caller goes by the length returned, so the added event has to be counted in
                // it.
                length += long(sizeof event);
            }
            return length;
        };
    }
    // The table is shared by the whole process; without this, later tests would run on the
    // replaced calls.
    ~TFolderMonitorTestCalls() { FolderWatchCalls() = m_old; }

private:
    TFolderWatchCalls m_old;
};

class FolderMonitorTest : public ::testing::Test {
protected:
    // The monitor has its folder and procedure but is not active, so each test can change settings
    // or files before the watch starts.
    FolderMonitorTest() {
        monitor.SetFolderName(dir.path());
        monitor.SetOnChange([this](QObject*) { ++calls; });
    }
    QString Path(const QString& Name) const { return dir.filePath(Name); }
    // Waits up to three seconds for at least Count calls, then asks for exactly Count. It returns
    // as soon as the number is reached, so a surplus call that comes later is found only by
    // settling and checking calls again.
    bool Called(int Count = 1) {
        return WaitUntil([&] { return calls >= Count; }, 3000) && calls == Count;
    }

    // dir is declared before monitor and so destroyed after it: the watch has ended by the time
    // the folder is deleted.
    QTemporaryDir dir;
    TFolderMonitor monitor;
    int calls = 0;
};

TEST_F(FolderMonitorTest, NewMonitorWatchesTheDefaultKindsWithSubFolders) {
    // 27 is 16 + 8 + 2 + 1, so four of the filter's bits are set.
    EXPECT_EQ(monitor.Filter().toInt(), 27);
    EXPECT_TRUE(monitor.MonitorSubtree());
    EXPECT_FALSE(monitor.Active());
    EXPECT_EQ(monitor.DelayTime(), 0u);
}

TEST_F(FolderMonitorTest, PublishesItsSettingsInOrder) {
    QStringList names;
    // The list is compared as a whole, so a changed order fails as well as a missing or additional
    // name.
    for (const TPropInfo& info : GetStreamableProperties(&TFolderMonitor::staticMetaObject)) {
        if (info.Published)
            names << QString::fromLatin1(info.Name);
    }
    EXPECT_EQ(names, QStringList({"Name", "Tag", "Active", "DelayTime", "Filter", "FolderName",
                                  "MonitorSubtree", "OnChange"}));
    const TPropInfo* filter = FindPropInfo(&TFolderMonitor::staticMetaObject, u"Filter");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->Kind, tkSet);
    EXPECT_EQ(GetOrdProp(&monitor, *filter), 27);
    // The set is written as its bits: 0x90 is 128 + 16, which must read back as exactly the two
    // kinds named below.
    SetOrdProp(&monitor, *filter, 0x90);
    EXPECT_EQ(monitor.Filter(), TFileChangeFilter::fnLastWrite | TFileChangeFilter::fnSecurity);
}

TEST_F(FolderMonitorTest, OneWriteIsOneChange) {
    monitor.SetActive(true);
    ASSERT_TRUE(monitor.Active());
    // A write of this size may reach the monitor as more than one system event, and these must
    // still come out as one call.
    folderMonitorTestWrite(Path("a.txt"), QByteArray(100000, 'x'));
    EXPECT_TRUE(Called());
    // Called returned at the first call, so this leaves time for a second one to appear.
    folderMonitorTestSettle();
    EXPECT_EQ(calls, 1);
}

// Active tells whether a watch is running and not what was asked for, so a caller has to read it
// back after setting it.
TEST_F(FolderMonitorTest, MissingFolderLeavesItInactiveWithoutError) {
    monitor.SetFolderName(Path("missing"));
    EXPECT_NO_THROW(monitor.SetActive(true));
    EXPECT_FALSE(monitor.Active());
}

// Each kind alone: the action it reports calls, the other does not.
TEST_F(FolderMonitorTest, EachKindReportsItsOwnChanges) {
    // Silent runs first and must cause no call, then Reported must cause one, both on the same
    // folder, which already holds f.txt.
    struct TRow {
        const char* Name;
        TFileChangeFilter Kind;
        std::function<void(const QTemporaryDir&)> Silent;
        std::function<void(const QTemporaryDir&)> Reported;
    };
    const auto write = [](const QTemporaryDir& Dir) { folderMonitorTestWrite(Dir.filePath("f.txt")); };
    const auto chmod = [](const QTemporaryDir& Dir) {
        QFile::setPermissions(Dir.filePath("f.txt"), QFileDevice::ReadOwner);
    };
    const TRow rows[] = {
        {"file name: rename, not write", TFileChangeFilter::fnFileName, write,
         [](const QTemporaryDir& Dir) { QFile::rename(Dir.filePath("f.txt"), Dir.filePath("g.txt")); }},
        {"last access: read", TFileChangeFilter::fnLastAccess, chmod,
         [](const QTemporaryDir& Dir) {
             // The chmod that ran as this row's silent action leaves the owner the right to read,
             // so the file still opens.
             QFile file(Dir.filePath("f.txt"));
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             file.readAll();
         }},
        {"attributes: chmod, not write", TFileChangeFilter::fnAttributes, write, chmod},
        {"folder name: new folder, not new file", TFileChangeFilter::fnDirName,
         [](const QTemporaryDir& Dir) { folderMonitorTestWrite(Dir.filePath("new.txt")); },
         [](const QTemporaryDir& Dir) { QDir(Dir.path()).mkdir("sub"); }},
        {"size: write", TFileChangeFilter::fnSize, chmod, write},
        {"creation: new file", TFileChangeFilter::fnCreation, write,
         [](const QTemporaryDir& Dir) { folderMonitorTestWrite(Dir.filePath("new.txt")); }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row has its own folder and monitor, so a late event of one kind cannot count for
        // the next. The file is written before the watch starts, so its creation is not seen.
        QTemporaryDir folder;
        folderMonitorTestWrite(folder.filePath("f.txt"));
        TFolderMonitor kindMonitor;
        int kindCalls = 0;
        kindMonitor.SetOnChange([&](QObject*) { ++kindCalls; });
        kindMonitor.SetFolderName(folder.path());
        kindMonitor.SetFilter(row.Kind);
        kindMonitor.SetActive(true);
        row.Silent(folder);
        folderMonitorTestSettle();
        EXPECT_EQ(kindCalls, 0);
        row.Reported(folder);
        // Any number of calls will do here; that one action gives one call is left to
        // OneWriteIsOneChange.
        EXPECT_TRUE(WaitUntil([&] { return kindCalls > 0; }, 3000));
    }
}

TEST_F(FolderMonitorTest, DelayGathersABurstIntoOneChange) {
    monitor.SetDelayTime(500);
    monitor.SetActive(true);
    QElapsedTimer clock;
    clock.start();
    // The writes come at about 0, 100, 200 and 300 ms and the loop ends near 400, before a delay
    // of 500 can have run out, so no call may have come yet.
    for (int i = 0; i < 4; ++i) {
        folderMonitorTestWrite(Path("a.txt"));
        folderMonitorTestSettle(100);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Called());
    // 50 ms of slack are left for timer accuracy. The upper limit has room for a delay counted
    // from the first write, about 500 ms, as well as from the last, about 800.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_LT(clock.elapsed(), 1200);
    // Longer than one whole delay, so a second pending change would have been reported by then.
    folderMonitorTestSettle(600);
    EXPECT_EQ(calls, 1);
}

TEST_F(FolderMonitorTest, DelayTimeWhileADelayRuns) {
    monitor.SetDelayTime(500);
    monitor.SetActive(true);
    // The change is seen but held back: only 100 of its 500 ms have passed when the length
    // changes.
    folderMonitorTestWrite(Path("a.txt"));
    folderMonitorTestSettle(100);
    // A new length restarts the wait and reads back; 0 drops the pending change.
    monitor.SetDelayTime(300);
    EXPECT_EQ(monitor.DelayTime(), 300u);
    monitor.SetDelayTime(0);
    // 700 ms is longer than both lengths used, so neither timer can still be pending when calls is
    // checked.
    folderMonitorTestSettle(700);
    EXPECT_EQ(calls, 0);
    // Dropping the change did not end the watch, and with a delay of 0 the next write is reported
    // without waiting.
    folderMonitorTestWrite(Path("a.txt"));
    EXPECT_TRUE(Called());
}

TEST_F(FolderMonitorTest, SubFoldersFollowTheSubtreeFlag) {
    QDir(dir.path()).mkdir("old");
    monitor.SetMonitorSubtree(false);
    monitor.SetActive(true);
    // "old" already exists, but without the subtree flag only the root is counted.
    EXPECT_EQ(monitor.WatchedFolderCount(), 1);
    folderMonitorTestWrite(Path("old/a.txt"));
    folderMonitorTestSettle();
    EXPECT_EQ(calls, 0);

    // Switching the flag restarts the watch; a folder made afterwards is watched as it appears.
    monitor.SetMonitorSubtree(true);
    // The root and "old", which was found when the watch restarted.
    EXPECT_EQ(monitor.WatchedFolderCount(), 2);
    // Two folders appear almost at once, and "deep" may exist before "new" has a watch that could
    // report it. The count must still reach 4: the root, "old", "new" and "deep".
    QDir(dir.path()).mkpath("new/deep");
    ASSERT_TRUE(WaitUntil([&] { return monitor.WatchedFolderCount() == 4; }));
    folderMonitorTestWrite(Path("new/deep/a.txt"));
    EXPECT_TRUE(Called());
    // Removed folders give up their watches, which leaves the root and "old".
    QDir(Path("new")).removeRecursively();
    EXPECT_TRUE(WaitUntil([&] { return monitor.WatchedFolderCount() == 2; }));

    // A folder moved out of the tree is no longer watched.
    QTemporaryDir outside;
    QDir(dir.path()).mkpath("moved/inner");
    ASSERT_TRUE(WaitUntil([&] { return monitor.WatchedFolderCount() == 4; }));
    // An inotify watch belongs to the folder itself and not to its path, so it would go on
    // reporting from the new place unless it is removed. That goes for "inner" too, which was not
    // renamed itself.
    ASSERT_TRUE(QDir().rename(Path("moved"), outside.filePath("moved")));
    EXPECT_TRUE(WaitUntil([&] { return monitor.WatchedFolderCount() == 2; }));
    folderMonitorTestSettle();
    // Making and moving the folders may have counted as changes, so the count starts again before
    // the write that must stay unseen.
    calls = 0;
    folderMonitorTestWrite(outside.filePath("moved/inner/a.txt"));
    folderMonitorTestSettle();
    EXPECT_EQ(calls, 0);
}

TEST_F(FolderMonitorTest, RefusedFilterPutsTheOldOneBack) {
    TFolderMonitorTestCalls seam;
    monitor.SetActive(true);
    const TFileChangeFilters old = monitor.Filter();
    // FailAfter is 0, so the first watch for the new filter fails. That uses up the error, and the
    // watch for the old filter can be added again.
    TFolderMonitorTestCalls::FailAddWatch = EACCES;
    EXPECT_EQ(MessageOf<Exception>([&] { monitor.SetFilter(TFileChangeFilter::fnSize); }),
              QStringLiteral("Permission denied (13)"));
    EXPECT_EQ(monitor.Filter(), old);
    // The old filter's watch is back.
    EXPECT_TRUE(monitor.Active());
    // Active alone could be true without a working watch, so a real change is tried as well.
    folderMonitorTestWrite(Path("a.txt"));
    EXPECT_TRUE(Called());
}

TEST_F(FolderMonitorTest, RefusedActivationWatchesNothing) {
    TFolderMonitorTestCalls seam;
    // Gives three folders to watch: the root, "a" and "a/b".
    QDir(dir.path()).mkpath("a/b");
    // The root and "a" are watched, "b" is refused.
    TFolderMonitorTestCalls::FailAddWatch = ENOSPC;
    // Two watches succeed and the third fails, so the activation breaks off half done.
    TFolderMonitorTestCalls::FailAfter = 2;
    EXPECT_EQ(MessageOf<Exception>([&] { monitor.SetActive(true); }), FolderWatchErrorText(ENOSPC));
    EXPECT_FALSE(monitor.Active());
    // The two watches already added must go too; a partly watched tree would report some changes
    // and miss others.
    EXPECT_EQ(monitor.WatchedFolderCount(), 0);
}

TEST_F(FolderMonitorTest, DeletedFolderEndsTheWatchWithOneReport) {
    TReportRecorder reports;
    // With a sub-folder, the removal ends more than one watch, yet only one report may come.
    QDir(dir.path()).mkpath("sub");
    monitor.SetActive(true);
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    // Nothing tells the monitor directly; it learns of the removal from the system's events, so
    // the loop has to turn first.
    ASSERT_TRUE(WaitUntil([&] { return !monitor.Active(); }));
    folderMonitorTestSettle();
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports().front().Type, ptError);
    EXPECT_TRUE(reports.Reports().front().Text.contains(dir.path()));
}

TEST_F(FolderMonitorTest, OverflowIsOneChangeAndOneWarning) {
    TFolderMonitorTestCalls seam;
    TReportRecorder reports;
    monitor.SetActive(true);
    // The overflow is added to the batch that the following write causes, so the monitor gets both
    // in one read and must make one call of them.
    TFolderMonitorTestCalls::Overflow = true;
    folderMonitorTestWrite(Path("a.txt"));
    EXPECT_TRUE(Called());
    folderMonitorTestSettle();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports().front().Type, ptWarning);
    // After an overflow the watch goes on, unlike after the removal of its folder.
    EXPECT_TRUE(monitor.Active());
}

TEST_F(FolderMonitorTest, StreamedActivationWaitsForLoaded) {
    // Between Loading and Loaded, Active is only noted, because the folder and the filter may be
    // read after it. Loaded then starts the watch.
    monitor.Loading();
    monitor.SetActive(true);
    EXPECT_FALSE(monitor.Active());
    monitor.Loaded();
    EXPECT_TRUE(monitor.Active());
}

TEST_F(FolderMonitorTest, ARefusedWatchAtLoadedRaisesAtRunTimeAndIsReportedInTheDesigner) {
    for (const bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "design mode" : "run time");
        // A new object for each mode clears the error and the countdown left by the previous pass.
        TFolderMonitorTestCalls seam;
        TReportRecorder reports;
        TFolderMonitor loaded;
        loaded.SetFolderName(dir.path());
        loaded.SetDesigning(designing);
        loaded.Loading();
        loaded.SetActive(true);
        // SetActive adds no watch while loading, so the error is still there for the one that
        // Loaded tries to add.
        TFolderMonitorTestCalls::FailAddWatch = EACCES;
        // At design time the error becomes a report with the method's name in front; at run time
        // it is thrown and nothing is reported.
        if (designing) {
            EXPECT_NO_THROW(loaded.Loaded());
            ASSERT_EQ(reports.Reports().size(), 1u);
            EXPECT_EQ(reports.Reports().front().Type, ptException);
            EXPECT_EQ(reports.Reports().front().Text,
                      QStringLiteral("TFolderMonitor.Loaded... Permission denied (13)"));
        } else {
            EXPECT_EQ(MessageOf<Exception>([&] { loaded.Loaded(); }),
                      QStringLiteral("Permission denied (13)"));
            EXPECT_TRUE(reports.Reports().empty());
        }
        EXPECT_FALSE(loaded.Active());
        // A load that starts its watch raises nothing in either mode.
        loaded.Loading();
        // The error was used up by the first load, so the same object can be loaded again and now
        // starts its watch.
        loaded.SetActive(true);
        EXPECT_NO_THROW(loaded.Loaded());
        EXPECT_TRUE(loaded.Active());
    }
}

// The script object, on the globals n (calls), b, s and o, with the program that made it alive.
class ScriptFolderMonitor : public TScriptTest {
protected:
    ScriptFolderMonitor() {
        ResetScriptRuntime();
        AddScriptGlobal("n", vtZahl);
        AddScriptGlobal("b", vtBool);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("o", vtObject)->Obj.Reset(NewUserObject(QStringLiteral("O"), QStringLiteral("o")));
    }
    // The program is destroyed before the runtime it belongs to is reset.
    ~ScriptFolderMonitor() override {
        program.reset();
        ResetScriptRuntime();
    }
    static double Calls() { return ScriptGlobal("n").Zahl; }

    // The program that makes the monitor on Folder with the procedure Changed (Body), then runs
    // Then.
    void Start(const QString& Folder, const QString& Body = QStringLiteral("n = n + 1\n"),
               const QString& Then = QStringLiteral("o.scanfolder = true\n"),
               const QString& Header = QStringLiteral("Changed")) {
        // The arg call with four texts replaces all places in one pass, so a percent sign in
        // Folder or Then is not taken for a place. The monitor is always given 'Changed', even
        // when Header declares that procedure differently.
        program = Ran(QStringLiteral("procedure %1\n%2endprocedure\n"
                                     "o.fillobject('ifoldermonitor', '%3', 'Changed')\n%4")
                          .arg(Header, Body, Folder, Then));
    }
    // Gives null once the script has freed the object. The cast assumes that o holds an
    // "ifoldermonitor".
    TFolderMonitor* Monitor() {
        TObjVariable& o = *ScriptGlobal("o").Obj;
        return o.MultiPointer ? static_cast<TFolderMonitor*>(&o.MultiPointer->Component()->Self()) : nullptr;
    }
    // Goes through the script as a program would, which overwrites the global b.
    bool ReadBool(const QString& Member) {
        Ran(QStringLiteral("b = o.") + Member);
        return ScriptGlobal("b").Bool;
    }
    // Count is the total since the test began, because n is never set back. More calls than asked
    // for fail as well as fewer.
    bool CalledTimes(double Count) {
        return WaitUntil([&] { return Calls() >= Count; }, 3000) && Calls() == Count;
    }

    QTemporaryDir dir;
    std::unique_ptr<TInterPr> program;
};

TEST_F(ScriptFolderMonitor, NewMonitorReadsItsSettings) {
    // With an empty Then the monitor is made but not switched on, so scanfolder must read false.
    Start(dir.path(), QStringLiteral("n = n + 1\n"), QString());
    // The script object starts with last write as its only kind, unlike the component, which
    // starts with 27.
    const std::pair<const char*, bool> rows[] = {
        {"scanfolder", false},
        {"scanfolderbyfilelastwritechange", true},
        {"scanfolderbyfilenamechange", false},
        {"scanfolderbydirectorynamechange", false},
        {"scanfolderbyattributeschange", false},
        {"scanfolderbysizechange", false},
        {"scanfolderbylastaccesschange", false},
        {"scanfolderbycreationchange", false},
    };
    for (const auto& [member, value] : rows) {
        SCOPED_TRACE(member);
        EXPECT_EQ(ReadBool(QString::fromLatin1(member)), value);
    }
    Ran(QStringLiteral("s = o.name + '|' + o.foldername + '|' + o.callprocedurename"));
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("o|%1|Changed").arg(dir.path()));
    // The name follows the variable and cannot be assigned; trying raises 22.
    EXPECT_EQ(ErrorOf([] { Ran(QStringLiteral("o.name = 'x'")); }).Number(), 22);
}

TEST_F(ScriptFolderMonitor, MissingFolderReadsInactiveWithoutError) {
    Start(dir.filePath("missing"));
    EXPECT_FALSE(ReadBool(QStringLiteral("scanfolder")));
}

TEST_F(ScriptFolderMonitor, OneWriteCallsTheProcedureOnce) {
    Start(dir.path());
    EXPECT_TRUE(ReadBool(QStringLiteral("scanfolder")));
    folderMonitorTestWrite(dir.filePath("a.txt"));
    EXPECT_TRUE(CalledTimes(1));
    folderMonitorTestSettle();
    EXPECT_EQ(Calls(), 1);
}

TEST_F(ScriptFolderMonitor, KindsAndFolderChangesRestartTheWatch) {
    // This gate refuses nothing and only records what it was asked, for the comparison at the end.
    TScopedRecordingGate gate(false);
    QTemporaryDir other;
    Start(dir.path());
    // Each assignment restarts the running watch on its own, so for a moment no kind at all is
    // set. The watch must still be active afterwards.
    Ran(QStringLiteral("o.scanfolderbyfilelastwritechange = false\no.scanfolderbysizechange = true"));
    EXPECT_TRUE(ReadBool(QStringLiteral("scanfolderbysizechange")));
    EXPECT_TRUE(ReadBool(QStringLiteral("scanfolder")));
    folderMonitorTestWrite(dir.filePath("a.txt"));
    EXPECT_TRUE(CalledTimes(1));

    // To an existing folder the watch follows; to a missing one it stops.
    Ran(QStringLiteral("o.foldername = '%1'").arg(other.path()));
    // The old folder must have gone quiet before the new one is tried; otherwise a call could not
    // be told apart.
    folderMonitorTestWrite(dir.filePath("a.txt"));
    folderMonitorTestSettle();
    EXPECT_EQ(Calls(), 1);
    folderMonitorTestWrite(other.filePath("a.txt"));
    EXPECT_TRUE(CalledTimes(2));
    // Assigning a missing folder raises nothing; the script learns of it by reading scanfolder.
    Ran(QStringLiteral("o.foldername = '%1'").arg(other.filePath("missing")));
    EXPECT_FALSE(ReadBool(QStringLiteral("scanfolder")));

    // Assigned values are mirrored into the members.
    const TObjPropertyList& members = *ScriptGlobal("o").Obj->A.front().Properties;
    EXPECT_EQ(members.Find(QStringLiteral("scanfolderbysizechange"))->ActValue, TObjValue::Boolean(true));
    EXPECT_EQ(members.Find(QStringLiteral("foldername"))->ActValue,
              TObjValue::String(other.filePath("missing")));

    const QString asked = QStringLiteral("FolderWatch ") + dir.path();
    // Each start of the watch asks again: once in Start, once for each of the two kinds, once for
    // the other folder and once for the missing one, which is asked for although no watch can
    // start there.
    EXPECT_EQ(gate->Asked, QStringList({asked, asked, asked, QStringLiteral("FolderWatch ") + other.path(),
                                        QStringLiteral("FolderWatch ") + other.filePath("missing")}));
}

TEST_F(ScriptFolderMonitor, ProcedureNameCanChange) {
    // A name without a procedure is accepted when it is assigned, and the watch keeps running.
    Start(dir.path(), QStringLiteral("n = n + 1\n"),
          QStringLiteral("o.scanfolder = true\no.callprocedurename = 'Missing'\n"));
    Ran(QStringLiteral("s = o.callprocedurename"));
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Missing"));
    // The change finds no procedure to call and is dropped without an error; it is not kept for
    // the name set below.
    folderMonitorTestWrite(dir.filePath("a.txt"));
    folderMonitorTestSettle();
    EXPECT_EQ(Calls(), 0);
    // Written in lower case on purpose of the check: procedure names are found without regard to
    // case.
    Ran(QStringLiteral("o.callprocedurename = 'changed'"));
    folderMonitorTestWrite(dir.filePath("a.txt"));
    EXPECT_TRUE(CalledTimes(1));
}

TEST_F(ScriptFolderMonitor, RefusingGateStartsNoWatch) {
    Start(dir.path(), QStringLiteral("n = n + 1\n"), QString());
    TScopedRecordingGate gate(true);
    // The refusal raises 103 with the operation and the folder as arguments, and it comes before
    // any folder is watched.
    const EInterRun e = ErrorOf([] { Ran(QStringLiteral("o.scanfolder = true")); });
    EXPECT_EQ(e.Number(), 103);
    EXPECT_EQ(ArgsOf(e), QStringList({QStringLiteral("FolderWatch"), dir.path()}));
    EXPECT_FALSE(Monitor()->Active());
    EXPECT_EQ(Monitor()->WatchedFolderCount(), 0);
}

TEST_F(ScriptFolderMonitor, RaisingProcedureIsDiscardedAndCalledAgain) {
    // Shows first that this line really raises when run directly; without that, the quiet calls
    // below would prove nothing.
    EXPECT_NE(ErrorOf([] { Ran(QStringLiteral("nosuchprocedure")); }).Message(),
              QStringLiteral("<no error>"));
    Start(dir.path(), QStringLiteral("n = n + 1\nnosuchprocedure\n"));
    // Taken before the first event. A call broken off by an error must leave both as they were, or
    // later calls would start from a wrong state.
    const int z = program->Z;
    const int s = program->S;
    folderMonitorTestWrite(dir.filePath("a.txt"));
    EXPECT_TRUE(CalledTimes(1));
    // Lets the first change finish, so the second write is a change of its own and not gathered
    // into the first.
    folderMonitorTestSettle();
    folderMonitorTestWrite(dir.filePath("a.txt"));
    EXPECT_TRUE(CalledTimes(2));
    EXPECT_EQ(program->Z, z);
    EXPECT_EQ(program->S, s);
}

TEST_F(ScriptFolderMonitor, ProcedureWithParametersFailsQuietly) {
    // The procedure wants a parameter, but the monitor passes none. The call fails before the body
    // runs, so n stays 0, and the watch goes on.
    Start(dir.path(), QStringLiteral("n = n + x\n"), QStringLiteral("o.scanfolder = true\n"),
          QStringLiteral("Changed(x : integer)"));
    folderMonitorTestWrite(dir.filePath("a.txt"));
    folderMonitorTestSettle();
    EXPECT_EQ(Calls(), 0);
    EXPECT_TRUE(Monitor()->Active());
}

TEST_F(ScriptFolderMonitor, ChangesAfterTheProgramWentAreDropped) {
    Start(dir.path());
    // The global o and its monitor live on without the program, so the change is still seen but
    // there is no procedure left to call.
    program.reset();
    folderMonitorTestWrite(dir.filePath("a.txt"));
    folderMonitorTestSettle();
    EXPECT_EQ(Calls(), 0);
}

// Freeing the object while a change waits in the system's queue, and from inside the procedure:
// nothing is called afterwards (run under valgrind as well).
TEST_F(ScriptFolderMonitor, FreeingTheObjectDropsQueuedChanges) {
    Start(dir.path());
    folderMonitorTestWrite(dir.filePath("a.txt"));
    // The write is already in the system's queue, but the loop has not yet delivered it when the
    // object is freed.
    Ran(QStringLiteral("o.nothing"));
    EXPECT_EQ(Monitor(), nullptr);
    folderMonitorTestSettle();
    EXPECT_EQ(Calls(), 0);

    // Here the procedure frees the monitor that is calling it, so the monitor must not touch
    // itself once the call returns.
    Start(dir.path(), QStringLiteral("n = n + 1\no.nothing\n"));
    folderMonitorTestWrite(dir.filePath("a.txt"));
    // n was still 0 after the first half, so the one call counted here is the one that freed the
    // object.
    EXPECT_TRUE(CalledTimes(1));
    folderMonitorTestWrite(dir.filePath("a.txt"));
    folderMonitorTestSettle();
    EXPECT_EQ(Calls(), 1);
}

} // namespace

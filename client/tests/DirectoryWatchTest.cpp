// The folder watch by name: what each change of a watched folder is reported as.
#include "DirectoryWatch.h"

#include "runtime/Exception.h"

#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta {

namespace {

// A watched folder and its notifications as "Action name" lines. A change is complete once the
// marker written after it is reported: the system delivers a folder's events in order. The marker's
// size is no other file's, so it never pairs with a removed file as a rename.
class DirectoryWatchTest : public ::testing::Test {
public:
    // Members are destroyed in reverse order, so the watch is gone before the temporary tree is
    // deleted. Files that must appear in the watched folder in one step are first built here,
    // beside the folder.
    QTemporaryDir root;
    QString folder;
    TDirectoryWatch watch;
    QStringList seen;
    // Counts the OnChange calls, which carry no name.
    int changes = 0;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath(QStringLiteral("GDT"));
        ASSERT_TRUE(QDir().mkpath(folder));
        watch.Directory = folder;
        watch.OnNotify = [this](QObject* Sender, TWatchAction Action, const QString& Name) {
            EXPECT_EQ(Sender, &watch);
            // Indexed by the numeric value of the action, so the order here must match the order
            // of TWatchAction.
            static const char* const names[] = {"Added", "Removed", "Modified", "RenamedOld", "RenamedNew"};
            seen << QLatin1String(names[Action]) + u' ' + Name;
        };
        watch.OnChange = [this](QObject*) { ++changes; };
    }
    QString path(const QString& Name) const { return folder + u'/' + Name; }
    void write(const QString& Name, const QByteArray& Bytes = "8000") {
        test::WriteFileBytes(path(Name), Bytes);
    }
    // What the watch reported up to the marker, which is left out.
    QStringList reportedUntilMarker() {
        // Static, so the number runs on across all tests of the process and each marker has a name
        // of its own.
        static int markers = 0;
        const QString marker = QStringLiteral("zz-marker-%1").arg(++markers);
        write(marker, "marker");
        // Waiting for the marker instead of a fixed time also proves that nothing was reported:
        // whatever the change caused stands before the marker in the list.
        EXPECT_TRUE(test::WaitUntil([&] { return seen.contains(QStringLiteral("Added ") + marker); }));
        QStringList result = seen;
        // Drops just the marker's "Added" line. Any other line about it would stay and fail the
        // caller's comparison. The list is then emptied, so the next call starts afresh.
        result.removeAll(QStringLiteral("Added ") + marker);
        seen.clear();
        return result;
    }
};

// Each case runs "before" while the watch is stopped, so its files belong to the starting listing,
// and "change" while it runs. The reported lines must match exactly, in order.
TEST_F(DirectoryWatchTest, EachChangeIsReportedByNameAsTheListingsCompare) {
    const struct {
        const char* name;
        bool subTree;
        std::function<void(DirectoryWatchTest&)> before;
        std::function<void(DirectoryWatchTest&)> change;
        QStringList reported;
    } cases[] = {
        {"a new file",
         false,
         {},
         [](DirectoryWatchTest& t) { t.write(QStringLiteral("call.gdt")); },
         {QStringLiteral("Added call.gdt")}},
        {"a file removed",
         false,
         [](DirectoryWatchTest& t) { t.write(QStringLiteral("alt.gdt")); },
         [](DirectoryWatchTest& t) { QFile::remove(t.path(QStringLiteral("alt.gdt"))); },
         {QStringLiteral("Removed alt.gdt")}},
        {"a file renamed",
         false,
         [](DirectoryWatchTest& t) { t.write(QStringLiteral("a.gdt")); },
         [](DirectoryWatchTest& t) {
             // A rename inside the folder gives two lines, first the old name, then the new one.
             QFile::rename(t.path(QStringLiteral("a.gdt")), t.path(QStringLiteral("b.gdt")));
         },
         {QStringLiteral("RenamedOld a.gdt"), QStringLiteral("RenamedNew b.gdt")}},
        {"the watched file rewritten, in any case",
         false,
         [](DirectoryWatchTest& t) { t.write(QStringLiteral("call.gdt")); },
         [](DirectoryWatchTest& t) { t.write(QStringLiteral("call.gdt"), "8000 6310 und mehr"); },
         {QStringLiteral("Modified call.gdt")}},
        {"a file replaced as a whole",
         false,
         [](DirectoryWatchTest& t) { t.write(QStringLiteral("x.txt")); },
         [](DirectoryWatchTest& t) {
             // Written outside the watched folder, so the writing itself goes unreported. The new
             // file has 15 bytes, the old one 4.
             test::WriteFileBytes(t.root.filePath(QStringLiteral("x.txt")), "neu und laenger");
             // QFile::rename does not overwrite an existing file, so the old one has to go first.
             // Removal and arrival are still expected as a single "Modified".
             QFile::remove(t.path(QStringLiteral("x.txt")));
             QFile::rename(t.root.filePath(QStringLiteral("x.txt")), t.path(QStringLiteral("x.txt")));
         },
         {QStringLiteral("Modified x.txt")}},
        {"a sub-folder and its file, watched",
         true,
         {},
         [](DirectoryWatchTest& t) {
             QDir().mkpath(t.path(QStringLiteral("sub")));
             // The file is written after the folder was reported, so it arrives as a change of its
             // own. A timeout here is not checked; it shows up as a missing line in the
             // comparison.
             test::WaitUntil([&t] { return t.seen.contains(QStringLiteral("Added sub")); });
             t.write(QStringLiteral("sub/call.gdt"));
         },
         {QStringLiteral("Added sub"), QStringLiteral("Added sub/call.gdt")}},
        {"a sub-folder that came with its files",
         true,
         {},
         [](DirectoryWatchTest& t) {
             // The whole branch moves in with one rename, so its inner folder and file are already
             // there when it arrives. Each must still be reported, parents before children.
             QDir().mkpath(t.root.filePath(QStringLiteral("neu/tief")));
             test::WriteFileBytes(t.root.filePath(QStringLiteral("neu/tief/call.gdt")), "8000");
             QFile::rename(t.root.filePath(QStringLiteral("neu")), t.path(QStringLiteral("neu")));
         },
         {QStringLiteral("Added neu"), QStringLiteral("Added neu/tief"),
          QStringLiteral("Added neu/tief/call.gdt")}},
        {"a sub-folder without the sub-tree",
         false,
         {},
         [](DirectoryWatchTest& t) {
             QDir().mkpath(t.path(QStringLiteral("sub")));
             // With the folder already reported, a line for the file could only come from watching
             // inside it. The marker written later shows that none came.
             test::WaitUntil([&t] { return t.seen.contains(QStringLiteral("Added sub")); });
             t.write(QStringLiteral("sub/call.gdt"));
         },
         {QStringLiteral("Added sub")}},
    };
    for (const auto& c : cases) {
        // Stopped before the folder is cleared, so the removal is not taken for a change or an
        // error. On the first pass nothing has been started yet.
        watch.Stop();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Cases without preparation leave this function empty, and calling an empty std::function
        // would throw.
        if (c.before)
            c.before(*this);
        watch.WatchSubTree = c.subTree;
        // Upper case on purpose: the file on disk is "call.gdt", and the report must carry the
        // name as it is on disk.
        watch.WatchedFileName = QStringLiteral("CALL.GDT");
        watch.Start();
        ASSERT_TRUE(watch.Running());
        // Both records are reset after the start, so only what follows the change counts.
        seen.clear();
        changes = 0;
        c.change(*this);
        EXPECT_EQ(reportedUntilMarker(), c.reported) << c.name;
        EXPECT_GT(changes, 0) << c.name;
    }
}

TEST_F(DirectoryWatchTest, AStartTakesTheListingsAsTheyAreAndAMissingFolderIsRefused) {
    write(QStringLiteral("old.gdt"));
    watch.Start();
    // Written while stopped: the new start finds it in its listing and reports nothing of it.
    watch.Stop();
    write(QStringLiteral("copy.gdt"));
    watch.Start();
    // Both old.gdt and copy.gdt exist at the second start, and neither may appear.
    EXPECT_EQ(reportedUntilMarker(), QStringList());

    watch.Directory = root.filePath(QStringLiteral("fehlt"));
    // The watch is still running on the old folder here. The refused start must throw and also
    // leave it stopped.
    EXPECT_EQ(test::MessageOf<Exception>([this] { watch.Start(); }),
              QStringLiteral("Verzeichnis ") + watch.Directory + QStringLiteral(" existiert nicht!"));
    EXPECT_FALSE(watch.Running());
}

TEST_F(DirectoryWatchTest, TheWatchedFolderGoneIsReportedAsAnError) {
    QStringList errors;
    watch.OnError = [&](QObject*, int Code, const QString& Message) {
        // Code and message are joined by a space, so the leading "2" expected below is the code.
        errors << QString::number(Code) + u' ' + Message;
    };
    watch.Start();
    // Removes the folder itself, not just its contents, while it is being watched.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(test::WaitUntil([&] { return !errors.isEmpty(); }));
    // Only the first error is compared; whether more follow is left open.
    EXPECT_EQ(errors.first(),
              QStringLiteral("2 Verzeichnis ") + folder + QStringLiteral(" existiert nicht mehr!"));
}

} // namespace

} // namespace korvanta

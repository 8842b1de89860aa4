/*
 * Runs the file and folder routines against real files in a temporary folder, and the pure text
 * routines for sizes, paths and environment variables without one. The fixture redirects the
 * protocol manager into a list, so a test can check the return value and also which failures were
 * reported. Many routines return false silently for an empty or missing name and report only when
 * the operation itself fails; the tests pin down where each routine draws that line. File times
 * read through the library have a resolution of two seconds, so odd seconds come back one lower.
 */
#include "os/FilesAndFoldersUtils.h"
#include "TestHelpers.h"
#include "os/UnicodeFileUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// Holds copies of type and text, because the handler owns the report object and it is gone once
// the handler returns.
struct Report {
    TProtocolType type;
    QString text;
};

// A temporary folder and the reports sent while the test runs.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        ResetProtocolManager();
        ProtocolManager().SetOnSendProtocol(
            [this](TProtocolManager&, std::unique_ptr<TProtocolClass> report) {
                reports.push_back({report->ProtocolType, report->Text});
            });
    }
    // The handler points to this fixture and must not outlive it; a later report would write into
    // a destroyed list.
    void TearDown() override { ResetProtocolManager(); }

    // An empty name gives the temporary folder itself, which several tests use as a folder that
    // surely exists.
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Parent folders are created first, so a test lays out a whole tree just by naming its files.
    QString MakeFile(const QString& name, const QByteArray& data = "data") {
        const QString path = Path(name);
        QDir().mkpath(QFileInfo(path).path());
        WriteFileBytes(path, data);
        return path;
    }
    static void SetMTime(const QString& path, const QDateTime& time) {
        QFile file(path);
        // The file has to be open for its time to be set. ReadWrite keeps the content, while
        // WriteOnly alone would empty the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    std::vector<Report> reports;

private:
    QTemporaryDir m_dir;
};

TEST(FormatFileSize, ShowsTheSizeInTheUnitOfItsStyle) {
    // Styles 0 and 1 count in steps of 1024, style 1 with the binary unit names; style 2 counts in
    // steps of 1000. Zero and negative sizes get no unit, and an exact multiple above bytes gets
    // no decimals.
    struct Case {
        bool longNames;
        int style;
        // The largest size, 2^63 - 1, is just under 8 times 2^60; because decimals are cut off it
        // shows as 7,99 EB and not as 8.
        qint64 size;
        const char* expected;
    } cases[] = {
        {false, 0, 0, "0"},
        {false, 0, -5, "-5"},
        {false, 0, 1, "1 B"},
        {false, 0, 1536, "1,50 KB"},
        {false, 0, 1000, "0,97 KB"}, // from 90 % of a unit on, that unit
        {false, 0, 921, "921 B"},    // just below 90 % of 1024
        {false, 0, 922, "0,90 KB"},
        {false, 0, 1024 + 51, "1,04 KB"}, // decimals truncated, not rounded (1,0498)
        {false, 0, 1024 + 52, "1,05 KB"}, // leading zero of the decimals kept
        {true, 1, 1048576, "1 Mebibyte"},
        {false, 1, 1048576, "1 MiB"},
        {true, 0, 5, "5 Byte"},
        {false, 2, 500, "500 B"},
        {false, 2, 999, "0,99 KB"},
        {true, 2, 2500000, "2,50 Megabyte"},
        {false, 0, Q_INT64_C(0x7FFFFFFFFFFFFFFF), "7,99 EB"},
        {false, 2, Q_INT64_C(0x7FFFFFFFFFFFFFFF), "9,22 EB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFileSize(c.longNames, c.style, c.size), QString::fromUtf8(c.expected))
            << c.size << " style " << c.style;
}

TEST(PathRoutines, SplitNamesAndExtensions) {
    // ExtractFileNameOnly cuts at the first dot of the file name, whereas RemoveFileExt below
    // removes only what follows the last one. Dots in folder names count for neither.
    EXPECT_EQ(ExtractFileNameOnly("/x/report.final.pdf"), "report");
    EXPECT_EQ(ExtractFileNameOnly("/x.d/report"), "report");
    EXPECT_EQ(ExtractFileExtNoDot("/x/report.final.pdf"), "pdf");
    EXPECT_EQ(ExtractFileExtNoDot("/x.d/report"), "");
    EXPECT_EQ(RemoveFileExt("/x/report.final.pdf"), "/x/report.final");
    EXPECT_EQ(RemoveFileExt("/x.d/report"), "/x.d/report");
    EXPECT_TRUE(HasFileExt("a/Options.BIN", "bin"));
    // The extension is expected without its dot; with one it never matches here.
    EXPECT_FALSE(HasFileExt("a/Options.BIN", ".bin"));
    EXPECT_TRUE(IsPictureFile("scan.Jpeg"));
    EXPECT_TRUE(IsPictureFile("/a/b.tif"));
    EXPECT_FALSE(IsPictureFile("/a/b.tiff"));
    EXPECT_FALSE(IsPictureFile("/a.png/b"));
    EXPECT_TRUE(IsValidFolderName("a:b"));
    // An empty name passes, so a caller who needs a real name has to test for that separately.
    EXPECT_TRUE(IsValidFolderName(""));
    for (const char* bad : {"a?b", "a*", "a/b", "<a", "a>"})
        EXPECT_FALSE(IsValidFolderName(bad)) << bad;
}

TEST(ExpandEnvVars, ExpandsKnownVariablesOnlyAndNeverRunsAnything) {
    qputenv("KORVANTA_TEST_ROOT", "/data/root");
    qputenv("KORVANTA_TEST_NESTED", "%KORVANTA_TEST_ROOT%");
    qunsetenv("KORVANTA_TEST_UNSET");
    EXPECT_EQ(ExpandEnvVars("%KORVANTA_TEST_ROOT%/System"), "/data/root/System");
    EXPECT_EQ(ExpandEnvVars("a%KORVANTA_TEST_ROOT%b%KORVANTA_TEST_ROOT%"), "a/data/rootb/data/root");
    EXPECT_EQ(ExpandEnvVars("%KORVANTA_TEST_UNSET%/x"), "%KORVANTA_TEST_UNSET%/x");
    // Expansion is a single pass: a variable whose value looks like another variable is inserted
    // as it stands.
    EXPECT_EQ(ExpandEnvVars("%KORVANTA_TEST_NESTED%"), "%KORVANTA_TEST_ROOT%");
    EXPECT_EQ(ExpandEnvVars("50 % and %%"), "50 % and %%");
    EXPECT_EQ(ExpandEnvVars("$(touch /tmp/x) `id` ~"), "$(touch /tmp/x) `id` ~");
    // The Unix forms: $NAME ends at the first character a name cannot hold.
    EXPECT_EQ(ExpandEnvVars("$KORVANTA_TEST_ROOT/GDT"), "/data/root/GDT");
    // Braces mark where the name ends. Without them the x in the next line belongs to the name,
    // which is then unknown and stays as written.
    EXPECT_EQ(ExpandEnvVars("${KORVANTA_TEST_ROOT}x"), "/data/rootx");
    EXPECT_EQ(ExpandEnvVars("$KORVANTA_TEST_ROOTx"), "$KORVANTA_TEST_ROOTx");
    EXPECT_EQ(ExpandEnvVars("${KORVANTA_TEST_UNSET}/$KORVANTA_TEST_UNSET/$/${"),
              "${KORVANTA_TEST_UNSET}/$KORVANTA_TEST_UNSET/$/${");
    EXPECT_EQ(ExpandEnvVars("$KORVANTA_TEST_NESTED"), "%KORVANTA_TEST_ROOT%");
    // The environment belongs to the whole process, so the variables are removed again for the
    // tests that follow.
    qunsetenv("KORVANTA_TEST_ROOT");
    qunsetenv("KORVANTA_TEST_NESTED");
}

TEST_F(FilesTest, NamesAreFoundWithoutRegardToCaseWhenTheExactNameIsMissing) {
    const QString options = MakeFile("System/Options.Bin");
    EXPECT_EQ(ResolveFileNameCase(options), options);
    EXPECT_EQ(ResolveFileNameCase(Path("system/OPTIONS.bin")), options);
    // The existing folder is corrected to System, while the last part, which matches nothing, is
    // kept as given. That makes the result usable for a file still to be created.
    EXPECT_EQ(ResolveFileNameCase(Path("SYSTEM/new.bin")), Path("System/new.bin"));
    // When a folder on the way is missing, the path comes back unchanged.
    EXPECT_EQ(ResolveFileNameCase(Path("missing/Options.Bin")), Path("missing/Options.Bin"));
    EXPECT_EQ(ResolveFileNameCase(Path("system/")), Path("System/"));
    // These routines resolve the case themselves, so callers need not call ResolveFileNameCase
    // first.
    EXPECT_EQ(File2Str(Path("SYSTEM/options.BIN")), "data");
    EXPECT_TRUE(FileExistsW(Path("system/options.bin")));
    EXPECT_TRUE(FolderExists(Path("SYSTEM")));
}

TEST_F(FilesTest, FindFilesListsFilesOfOneFolderOnly) {
    MakeFile("f/a.b.txt", "12345");
    MakeFile("f/c.TXT", "1");
    MakeFile("f/.hidden");
    MakeFile("f/readme");
    MakeFile("f/sub/inner.txt");
    QDir().mkpath(Path("f/.git"));

    QStringList names;
    QList<qint32> sizes;
    // The mask ignores case and therefore finds c.TXT too; the file in the subfolder is not
    // searched for.
    EXPECT_EQ(FindFiles(names, Path("f"), "*.txt", false, true, true, false, &sizes), 2);
    names.sort();
    EXPECT_EQ(names, QStringList({"a.b.txt", "c.TXT"}));

    // An empty mask matches everything, hidden files included. Names are cut at their first dot
    // and put in capitals, so .hidden becomes an empty text and a.b.txt becomes A. The size list
    // is restarted together with the names.
    EXPECT_EQ(FindFiles(names, Path("f"), "", false, true, false, true, &sizes), 4);
    names.sort();
    EXPECT_EQ(names, QStringList({"", "A", "C", "README"}));
    EXPECT_EQ(sizes.size(), 4);

    names = QStringList{"kept"};
    // With clearing off, the result counts the whole list, not just the new names: one kept entry
    // and one match make 2.
    EXPECT_EQ(FindFiles(names, Path("f") + "/", "a*", true, false, true, false), 2);
    EXPECT_EQ(names, QStringList({"kept", Path("f/a.b.txt")}));
    // An empty folder name adds nothing, so the count is still 2.
    EXPECT_EQ(FindFiles(names, "", "*.*", true, false, true, false), 2);

    QStringList folders{"old"};
    // The list is cleared first, which drops the old entry, and the hidden folder .git is left
    // out.
    EXPECT_EQ(GetSubFolders(folders, Path("f"), false), 1);
    EXPECT_EQ(folders, QStringList{"sub"});
    EXPECT_EQ(GetSubFolders(folders, Path("f"), true), 1);
    EXPECT_EQ(folders, QStringList{Path("f/sub")});
    EXPECT_EQ(GetSubFolders(folders, "", true), 0);
}

TEST_F(FilesTest, FilenameItemsListSortAndFind) {
    const QString b = MakeFile("f/b.txt", "123");
    const QString a = MakeFile("f/A.txt", "12345");
    const QString c = MakeFile("f/c.bin", "1");
    MakeFile("f/sub/x.txt");
    // The odd second makes the coarser listing time visible: base plus 60 seconds is 10:01:01 and
    // is listed as 10:01:00, which is base plus 59.
    const QDateTime base(QDate(2024, 3, 1), QTime(10, 0, 1));
    SetMTime(a, base.addSecs(60));
    SetMTime(b, base);
    SetMTime(c, base.addSecs(30));

    std::unique_ptr<TFilenameItems> items;
    // The first call creates the list, as the pointer is still empty. The last argument says
    // whether to clear: the second call appends 2 to the 3 entries, the third starts again with 2.
    EXPECT_EQ(FillFilenameItems(items, Path("f"), "", false), 3);
    EXPECT_EQ(FillFilenameItems(items, Path("f"), "*.TXT", false), 5);
    EXPECT_EQ(FillFilenameItems(items, Path("f"), "*.txt", true), 2);
    EXPECT_EQ(items->Items(0).Parent(), items.get());

    EXPECT_EQ(FillFilenameItems(items, Path("f"), "*.*", true), 3);
    // The object at index 0 is expected to be the same one after sorting, so a pointer kept across
    // Sort stands for a position and not for a certain file.
    const TFilenameItem* first = &items->Items(0);
    items->Sort(fisiName);
    EXPECT_EQ(&items->Items(0), first);
    EXPECT_EQ(items->Items(0).Name, "A.txt");
    EXPECT_EQ(items->Items(1).Name, "b.txt");
    EXPECT_EQ(items->Items(0).Size, 5);
    EXPECT_EQ(items->Items(0).FullName(), a);
    EXPECT_EQ(items->Items(0).Path, Path("f") + "/");
    // Listing times have the original's 2-second resolution.
    EXPECT_EQ(FromDateTime(items->Items(0).DateTime), base.addSecs(59));

    items->Sort(fisiDateTime);
    EXPECT_EQ(items->Items(0).Name, "b.txt");
    EXPECT_EQ(items->Items(2).Name, "A.txt");
    // By size the order is c.bin with 1, b.txt with 3 and A.txt with 5 bytes; the index checks
    // below rely on it.
    items->Sort(fisiSize);
    EXPECT_EQ(items->Items(0).Name, "c.bin");

    EXPECT_EQ(items->IndexOfShortName("a.TXT"), 2);
    EXPECT_EQ(items->IndexOfName(Path("f/B.TXT")), 1);
    // IndexOfName compares the full path, so a bare file name is not found.
    EXPECT_EQ(items->IndexOfName("b.txt"), -1);
    EXPECT_EQ(items->Items(1).DisplayValues(), "b.txt|3|01.03.2024 10:00:00|32");
}

TEST_F(FilesTest, CopyFileKeepsTheLastWriteTime) {
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    const QString source = MakeFile("source.bin", QByteArray("\x00\x01\xff", 3));
    const QDateTime time(QDate(2020, 1, 2), QTime(3, 4, 5));
    SetMTime(source, time);
    const QString target = MakeFile("target.bin", "old content");

    EXPECT_TRUE(CopyFile(source, target));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(QFileInfo(target).lastModified(), time);
    // The copy carries the exact time on disk, second 5; only the reading routine lowers it to 4.
    EXPECT_EQ(FromDateTime(GetFileDateTime(target)), time.addSecs(-1));

    EXPECT_FALSE(CopyFile(source, ""));
    EXPECT_FALSE(CopyFile("", target));
    EXPECT_FALSE(CopyFile(Path("missing"), target));
    // Empty names and a missing source are answered with false alone. The next call has a proper
    // source but no folder to write to, and that failure is reported.
    EXPECT_TRUE(reports.empty());

    EXPECT_FALSE(CopyFile(source, Path("no/such/folder/x")));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ptException);
    EXPECT_TRUE(reports[0].text.startsWith("CopyFile... " + source + " to " + Path("no/such/folder/x") +
                                           "... Error: "));
}

TEST_F(FilesTest, CopyOfAPrivateFileIsPrivate) {
    const QString source = MakeFile("private.bin");
    // Only the owner may read the source. A copy made with ordinary default permissions could open
    // it to group and others.
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);
    ASSERT_TRUE(CopyFile(source, Path("copy.bin")));
    EXPECT_EQ(QFileInfo(Path("copy.bin")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(FilesTest, MoveFileReplacesTheTargetAndLosesNothingWhenItFails) {
    const QString source = MakeFile("new.txt", "new");
    const QString target = MakeFile("old.txt", "old");
    EXPECT_TRUE(MoveFile(source, target));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(ReadFileBytes(target), "new");

    // A target that cannot be replaced (a folder with content) stays, and so does the source.
    const QString second = MakeFile("second.txt", "second");
    const QString inside = MakeFile("busy/inside.txt", "inside");
    // The target is a folder with content, which a file cannot replace. The source must still be
    // there afterwards, so it may not be removed before the target is in place.
    EXPECT_FALSE(MoveFile(second, Path("busy")));
    EXPECT_EQ(ReadFileBytes(second), "second");
    EXPECT_EQ(ReadFileBytes(inside), "inside");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ptException);
    EXPECT_TRUE(reports[0].text.startsWith("MoveFile... " + second + " to " + Path("busy") + " "));

    EXPECT_FALSE(MoveFile(Path("missing"), target));
    EXPECT_FALSE(MoveFile(second, ""));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(FilesTest, MoveFileAcrossFileSystems) {
    QTemporaryDir other(QStringLiteral("/dev/shm/korvanta-XXXXXX"));
    struct stat a, b;
    // A rename cannot cross file systems, so this case needs a move by copying and deleting. The
    // device numbers tell whether the two folders really lie on different ones; if not, the test
    // would prove nothing and is skipped.
    if (!other.isValid() || ::stat("/dev/shm", &a) != 0 ||
        ::stat(QFile::encodeName(Path("")).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    const QString source = MakeFile("far.txt", "far");
    const QDateTime time(QDate(2021, 5, 6), QTime(7, 8, 10));
    SetMTime(source, time);
    const QString target = other.filePath("far.txt");
    WriteFileBytes(target, "old");
    EXPECT_TRUE(MoveFile(source, target));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(ReadFileBytes(target), "far");
    // The write time survives although the target is a new file on the other file system.
    EXPECT_EQ(QFileInfo(target).lastModified(), time);
}

TEST_F(FilesTest, TryDeleteFileReportsEachFailedTry) {
    const QString file = MakeFile("gone.txt");
    EXPECT_TRUE(TryDeleteFile(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(reports.empty());

    // A folder never goes by a file deletion, whoever runs the test (root ignores permissions).
    const QString stuck = Path("stuck");
    QDir().mkpath(stuck);
    EXPECT_FALSE(TryDeleteFile(stuck));
    // Ten failed tries give one report each, and giving up adds the eleventh.
    ASSERT_EQ(reports.size(), 11u);
    // The number in the text counts from 1, the list from 0.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(reports[n - 1].type, ptError);
        EXPECT_EQ(reports[n - 1].text,
                  QStringLiteral("TryDeleteFile... Datei %1 lässt sich z. Z. nicht löschen! (%2)")
                      .arg(stuck)
                      .arg(n));
    }
    EXPECT_EQ(reports[10].type, ptError);
    EXPECT_EQ(reports[10].text, "TryDeleteFile... Datei " + stuck + " kann nicht gelöscht werden!");
    EXPECT_TRUE(QFileInfo(stuck).isDir());

    // Emptied so that the check below sees only what the call with an empty name does, which is to
    // fail silently.
    reports.clear();
    EXPECT_FALSE(TryDeleteFile(""));
    EXPECT_TRUE(reports.empty());
}

TEST_F(FilesTest, DeleteFolderEmptiesAndOptionallyRemovesTheFolder) {
    MakeFile("f/a.txt");
    MakeFile("f/.dot");
    MakeFile("f/sub/b.txt");
    MakeFile("f/sub/deeper/c.txt");
    // A link to a folder outside is removed as a link; what it points to stays.
    const QString outside = MakeFile("outside/keep.txt", "keep");
    ASSERT_TRUE(QFile::link(Path("outside"), Path("f/link")));

    // With false the folder itself stays and only its content goes, including hidden files and
    // subfolders.
    EXPECT_TRUE(DeleteFolder(Path("f"), false));
    EXPECT_TRUE(QFileInfo(Path("f")).isDir());
    // The hidden and system flags are needed here; without them a leftover .dot file would go
    // unnoticed and the folder would pass as empty.
    EXPECT_TRUE(
        QDir(Path("f")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(ReadFileBytes(outside), "keep");

    MakeFile("f/x/y.txt");
    EXPECT_TRUE(DeleteFolder(Path("f"), true));
    EXPECT_FALSE(QFileInfo::exists(Path("f")));
    // The folder is already gone, and deleting a missing folder counts as a failure.
    EXPECT_FALSE(DeleteFolder(Path("f"), true));
}

TEST_F(FilesTest, PathInsideFolderResolvesLinksAndRefusesParentSteps) {
    MakeFile("root/cat/a.png");
    MakeFile("outside/b.png");
    ASSERT_TRUE(QFile::link(Path("outside"), Path("root/away")));
    struct TCase {
        const char* Path;
        bool Inside;
    };
    // Only the first entry names its type, from which the type of the list is deduced. A path that
    // does not exist yet may count as inside, but a parent step is refused even where it leads
    // back inside, as in root/cat/../cat. The entry rootx merely begins with the same letters.
    for (const TCase& c : {TCase{"root", true},
                           {"root/cat", true},
                           {"root/cat/a.png", true},
                           {"root/new/not-yet.png", true},
                           {"root/../outside", false},
                           {"root/cat/../cat", false},
                           {"root/away", false},
                           {"root/away/b.png", false},
                           {"outside", false},
                           {"rootx", false}})
        EXPECT_EQ(IsPathInsideFolder(Path(c.Path), Path("root")), c.Inside) << c.Path;
    EXPECT_FALSE(IsPathInsideFolder(QString(), Path("root")));
}

TEST_F(FilesTest, FolderCopyMoveAndRename) {
    MakeFile("src/a.txt", "a");
    MakeFile("src/sub/b.txt", "b");
    const QDateTime time(QDate(2019, 9, 9), QTime(9, 9, 8));
    SetMTime(Path("src/sub/b.txt"), time);

    // The target does not exist yet, so it becomes the copy itself and src/sub/b.txt arrives as
    // copy/sub/b.txt.
    EXPECT_TRUE(CopyFolder(Path("src"), Path("copy")));
    EXPECT_EQ(ReadFileBytes(Path("copy/sub/b.txt")), "b");
    EXPECT_EQ(QFileInfo(Path("copy/sub/b.txt")).lastModified(), time);
    // Into an existing folder, as the desktop's copy does.
    EXPECT_TRUE(CopyFolder(Path("src"), Path("copy")));
    EXPECT_EQ(ReadFileBytes(Path("copy/src/a.txt")), "a");
    EXPECT_FALSE(CopyFolder(Path("missing"), Path("copy2")));
    EXPECT_TRUE(reports.empty());
    // A folder copied into its own subfolder would keep meeting its own copy. The call is refused
    // before anything is created, and reported once.
    EXPECT_FALSE(CopyFolder(Path("src"), Path("src/sub/inner")));
    EXPECT_FALSE(QFileInfo::exists(Path("src/sub/inner")));
    EXPECT_EQ(reports.size(), 1u);

    EXPECT_TRUE(RenameFolder(Path("copy"), Path("renamed")));
    EXPECT_EQ(ReadFileBytes(Path("renamed/a.txt")), "a");
    // Renaming neither merges with an existing folder nor replaces it.
    EXPECT_FALSE(RenameFolder(Path("renamed"), Path("src")));
    EXPECT_EQ(ReadFileBytes(Path("src/a.txt")), "a");

    EXPECT_TRUE(MoveFolder(Path("renamed"), Path("moved")));
    EXPECT_FALSE(QFileInfo::exists(Path("renamed")));
    EXPECT_EQ(ReadFileBytes(Path("moved/sub/b.txt")), "b");
    // As with copying, an existing target receives the folder inside it, whereas the missing
    // target above became the folder itself.
    EXPECT_TRUE(MoveFolder(Path("moved"), Path("src")));
    EXPECT_EQ(ReadFileBytes(Path("src/moved/a.txt")), "a");
}

TEST_F(FilesTest, WholeFileReadsAndWrites) {
    // Writing no bytes still creates the file and counts as success.
    EXPECT_TRUE(Str2File(QByteArray(), Path("empty.bin")));
    EXPECT_TRUE(QFileInfo::exists(Path("empty.bin")));
    EXPECT_EQ(QFileInfo(Path("empty.bin")).size(), 0);
    const QByteArray bytes("\x00\x80\xff\r\n", 5);
    EXPECT_TRUE(Str2File(bytes, Path("data.bin")));
    EXPECT_EQ(File2Str(Path("data.bin")), bytes);
    EXPECT_FALSE(Str2File(bytes, ""));
    EXPECT_TRUE(reports.empty());

    // Unlike CopyFile, reading a missing file is reported. The empty result alone does not tell it
    // from an empty file, so the report is what makes the difference.
    EXPECT_TRUE(File2Str(Path("missing.bin")).isEmpty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ptException);
    EXPECT_TRUE(reports[0].text.startsWith("File2Str... "));
    EXPECT_FALSE(Str2File(bytes, Path("no/folder/x.bin")));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[1].text.startsWith("Str2File... "));
}

TEST_F(FilesTest, FileTimesAndSizes) {
    const QString file = MakeFile("t.txt", "12345");
    const QDateTime time(QDate(2023, 7, 1), QTime(12, 30, 45));
    EXPECT_TRUE(SetFileTimes(file, ToDateTime(time)));
    // Writing goes through the two-second resolution as well: second 45 is stored as 44.
    EXPECT_EQ(QFileInfo(file).lastModified(), time.addSecs(-1));
    EXPECT_EQ(GetFileDateTime(file), ToDateTime(time.addSecs(-1)));
    // A folder is accepted here, while SetFileDateTime refuses one.
    EXPECT_TRUE(SetFileTimes(Path(""), ToDateTime(time)));
    EXPECT_FALSE(SetFileTimes(Path("missing"), ToDateTime(time)));
    EXPECT_EQ(GetFileDateTime(Path("missing")), 0);
    EXPECT_EQ(GetFileSizeByName(file), 5);
    // A missing file has size 0, the same as an empty one.
    EXPECT_EQ(GetFileSizeByName(Path("missing")), 0);
}

TEST_F(FilesTest, FileToBase64InLinesOf76) {
    // Each line takes 57 bytes, which make 76 characters. Of 100 bytes, 43 remain for the second
    // line and make 60 characters including the padding.
    const QByteArray bytes(100, '\xA5');
    const QByteArray text = FileToBase64(MakeFile("b.bin", bytes));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 2);
    // Lines are separated by CR and LF; splitting at LF leaves the CR on the first line. The last
    // line has no break after it, otherwise there would be a third part.
    EXPECT_EQ(lines[0], bytes.left(57).toBase64() + "\r");
    EXPECT_EQ(lines[1], bytes.mid(57).toBase64());
    EXPECT_TRUE(reports.empty());

    EXPECT_TRUE(FileToBase64(Path("missing.bin")).isEmpty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ptError);
    EXPECT_EQ(reports[0].text, "FileToBase64: Datei " + Path("missing.bin") + " existiert nicht!");
}

TEST_F(FilesTest, FileAgeAndWriteTimeOfWMisc) {
    const QString file = MakeFile("age.txt");
    const QDateTime time(QDate(2022, 2, 3), QTime(4, 5, 7));
    // The file is named age.txt; the time is set through a name in other case. Second 7 is stored
    // as 6.
    EXPECT_TRUE(SetFileDateTime(Path("AGE.txt"), ToDateTime(time)));
    EXPECT_EQ(QFileInfo(file).lastModified(), time.addSecs(-1));
    EXPECT_EQ(FromDateTime(GetFileAgeDateTime(file)), time.addSecs(-1));
    EXPECT_EQ(GetFileAgeDateTime(Path("missing")), 0);
    EXPECT_FALSE(SetFileDateTime(Path("missing"), ToDateTime(time)));
    // A folder cannot be opened for writing.
    EXPECT_FALSE(SetFileDateTime(Path(""), ToDateTime(time)));
}

TEST_F(FilesTest, FolderCreation) {
    EXPECT_TRUE(CreateFolder(Path("a/b/c")));
    EXPECT_TRUE(FolderExists(Path("a/b/c")));
    // ForceFolder succeeds when the folder is already there, so it can be called without checking
    // first.
    EXPECT_TRUE(ForceFolder(Path("a/b/c")));
    EXPECT_TRUE(ForceFolder(Path("a/d")));
    EXPECT_TRUE(reports.empty());
    const QString file = MakeFile("plain.txt");
    // A plain file stands where a folder is needed, first as the parent and then as the folder
    // itself. Both fail with a report, and here even the empty name is reported, which makes
    // three.
    EXPECT_FALSE(CreateFolder(file + "/x"));
    EXPECT_FALSE(ForceFolder(file));
    EXPECT_FALSE(CreateFolder(""));
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(FilesTest, ShowFileInExplorerNeedsAnExistingFile) {
    EXPECT_EQ(ShowFileInExplorer(""), -1);
    EXPECT_EQ(ShowFileInExplorer(Path("missing.txt")), -1);
    // The two routines fail differently: ShowFileInExplorer returns -1, ShowFileProperties throws.
    EXPECT_THROW(ShowFileProperties(Path("missing.txt")), EOSError);
}

TEST_F(FilesTest, OpenModesOfTheLowLevelFileRoutines) {
    const QString file = MakeFile("m.txt", "abc");
    struct Case {
        // The mode joins an access part and a sharing part. 0x0003 is not accepted as access and
        // 0x0050 not as sharing, and either one makes the call fail although the file exists.
        quint16 mode;
        bool opens;
    } cases[] = {
        {fmOpenRead | fmShareDenyWrite, true}, {fmOpenReadWrite | fmShareExclusive, true},
        {fmOpenWrite | fmShareDenyNone, true}, {0x0003, false},
        {fmOpenRead | 0x0050, false},
    };
    for (const Case& c : cases) {
        const int handle = FileOpenW(file, c.mode);
        EXPECT_EQ(handle != INVALID_HANDLE_VALUE, c.opens) << c.mode;
        if (handle != INVALID_HANDLE_VALUE)
            ::close(handle);
    }
    EXPECT_EQ(FileOpenW(Path("missing"), fmOpenRead), INVALID_HANDLE_VALUE);
    // FileCreateW checks the sharing part too, and reports a bad one through the same invalid
    // handle.
    EXPECT_EQ(FileCreateW(Path("n.txt"), fmShareExclusive | 0x0060), INVALID_HANDLE_VALUE);
    // Creating over an existing file empties it, as the size check after closing shows.
    const int created = FileCreateW(file, fmShareExclusive);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    ::close(created);
    EXPECT_EQ(QFileInfo(file).size(), 0);

    EXPECT_EQ(GetFileAttributesWA(Path("missing")), -1);
    EXPECT_EQ(GetFileAttributesWA(Path("")) & faDirectory, faDirectory);
    // FileExistsW answers for files only; a folder gives false although it has attributes.
    EXPECT_FALSE(FileExistsW(Path("")));
    EXPECT_TRUE(FileExistsW(file));
    // A leading dot in the name is what makes a file count as hidden.
    EXPECT_EQ(GetFileAttributesWA(MakeFile(".hidden")) & faHidden, faHidden);
}

// A file another program still writes is waited for until it stays the same long enough; one
// that keeps changing is given up at the limit; one written a while ago is taken at once.
TEST_F(FilesTest, WaitForFileToSettleWaitsOutTheWriterOrGivesUp) {
    const QString file = Path(QStringLiteral("aufruf.gdt"));
    EXPECT_FALSE(WaitForFileToSettle(file, 200, 600)) << "no file";

    WriteFileBytes(file, "0138000");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // The last write is put 5 seconds into the past, longer than the 1000 ms the file has to stay
    // unchanged, so no waiting is needed.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    old.close();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WaitForFileToSettle(file, 1000, 2000));
    // The bound lies below the settle time of 1000 ms, so a routine that waited in spite of the
    // old write time would fail here.
    EXPECT_LT(clock.elapsed(), 900) << "written long ago: at once";

    // Grown once after 100 ms: settled 300 ms after that, with the whole content.
    WriteFileBytes(file, "0138000");
    std::thread once([&] {
        QThread::msleep(100);
        QFile f(file);
        if (f.open(QIODevice::Append))
            f.write("6310\r\n");
    });
    clock.restart();
    EXPECT_TRUE(WaitForFileToSettle(file, 300, 2000));
    // The append after 100 ms plus 300 ms of quiet make 400 ms; 20 ms are left for timer
    // inaccuracy.
    EXPECT_GE(clock.elapsed(), 380);
    once.join();
    EXPECT_EQ(ReadFileBytes(file), QByteArray("01380006310\r\n"));

    // Growing every 50 ms: given up at the limit.
    std::atomic<bool> stop = false;
    // Tells the test that the writer has appended at least once, so the wait below starts on a
    // file that is really changing.
    std::atomic<bool> begun = false;
    // The pause of 50 ms is far shorter than the 200 ms of quiet asked for, so the file does not
    // settle while this thread runs.
    std::thread writer([&] {
        while (!stop) {
            QFile f(file);
            if (f.open(QIODevice::Append))
                f.write("x");
            f.close();
            begun = true;
            QThread::msleep(50);
        }
    });
    while (!begun)
        QThread::msleep(1);
    clock.restart();
    // This check does not end the test on failure. Leaving here would destroy a thread that is
    // still running, which terminates the program.
    EXPECT_FALSE(WaitForFileToSettle(file, 200, 600));
    // Has to come before join(), which would otherwise wait for a loop that never ends.
    stop = true;
    writer.join();
    EXPECT_GE(clock.elapsed(), 600);
    // The clock is read after join() and so includes the writer's last pause; the upper bound
    // leaves ample room for that.
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace

// The data tree's privacy: what the foundation's write and folder routines make below it is the
// owner's alone whatever the umask, what they make elsewhere follows the umask, an owner-only
// file is owner-only after every write, and the narrowing walk takes group and others away from
// what it finds without following links or touching what it is told to keep.
#include "os/PrivateDataTree.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"

#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace korvanta;
using korvanta::test::WriteFileBytes;

namespace {

// Uses lstat, so a link reports its own mode and not that of its target. A path that can't be read
// gives 07777, which no test expects, so a missing file fails the comparison and can't pass for a
// private one.
mode_t modeOf(const QString& Path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(Path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

// chmod sets exactly these bits whatever the umask is. A failed ASSERT leaves only this helper;
// the calling test goes on with its next statement.
void setMode(const QString& Path, mode_t Mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(Path).constData(), Mode), 0) << Path.toStdString();
}

// Gives each test a folder that is registered as the private tree and a sibling that is not. The
// umask belongs to the whole process, so it is cleared when the fixture is built and put back in
// TearDown, before a following test can inherit it.
class PrivateDataTreeTest : public ::testing::Test {
protected:
    // Both folders are made with plain Qt calls before the tree is registered, so they start out
    // as wide as the cleared umask lets them.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QDir().mkpath(outside));
        SetPrivateDataTree({data});
    }
    void TearDown() override {
        ::umask(savedUmask);
        // The registration takes no fixture object and would outlast the test, naming a temporary
        // folder that is about to be removed.
        SetPrivateDataTree({});
    }

    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order of their declaration.
    QTemporaryDir dir;
    QString data = dir.filePath(QStringLiteral("Daten"));
    QString outside = dir.filePath(QStringLiteral("Export"));
    // No umask at all: only the routines can keep a file private.
    mode_t savedUmask = ::umask(0);
};

// The rows are steps in sequence, not independent cases. The copy out of the tree needs the
// Options.Bin of the first row, the copy into it needs the exported Liste.csv, and the copied
// folder needs the Neu made just before it.
TEST_F(PrivateDataTreeTest, WhatTheRoutinesMakeInsideIsPrivateAndOutsideFollowsTheUmask) {
    ASSERT_TRUE(QFile::link(data, dir.filePath(QStringLiteral("Verweis"))));
    const QString alias = dir.filePath(QStringLiteral("Verweis"));
    const QString wideOutside = outside + QStringLiteral("/breit.txt");
    WriteFileBytes(wideOutside, "breit");
    // Both existing files are set to 0644 explicitly, so the rows that write them again have to
    // narrow a file. Inside the tree this happens with the last argument false; outside it takes
    // true.
    setMode(wideOutside, 0644);
    const QString wideInside = data + QStringLiteral("/breit.Bin");
    WriteFileBytes(wideInside, "breit");
    setMode(wideInside, 0644);
    // With a umask of 0 the requested mode arrives uncut: 0666 for a file and 0777 for a folder
    // outside the tree, against 0600 and 0700 inside. The copy taken out starts from a 0600 file
    // and still ends at 0666, so a copy takes its mode from its destination, not from its source.
    const struct {
        const char* Name;
        std::function<bool()> Make;
        QString Made;
        mode_t Mode;
    } rows[] = {
        {"a new settings file", [&] { return WriteFileAtomic(data + "/Options.Bin", "x", false); },
         data + "/Options.Bin", 0600},
        {"a wide file of the tree written again", [&] { return WriteFileAtomic(wideInside, "y", false); },
         wideInside, 0600},
        {"a file written as the whole of it", [&] { return Str2File("x", data + "/Befund.txt"); },
         data + "/Befund.txt", 0600},
        {"a file reached through a link into the tree",
         [&] { return WriteFileAtomic(alias + "/Ueber.Bin", "x", false); }, data + "/Ueber.Bin", 0600},
        {"an owner-only file found wide", [&] { return WriteFileAtomic(wideOutside, "z", true); },
         wideOutside, 0600},
        {"a new export", [&] { return WriteFileAtomic(outside + "/Liste.csv", "x", false); },
         outside + "/Liste.csv", 0666},
        {"a copy taken out of the tree",
         [&] { return CopyFile(data + "/Options.Bin", outside + "/Kopie.Bin"); }, outside + "/Kopie.Bin",
         0666},
        {"a copy brought into the tree",
         [&] { return CopyFile(outside + "/Liste.csv", data + "/Liste.csv"); }, data + "/Liste.csv", 0600},
        {"folders with their missing parents", [&] { return CreateFolder(data + "/Archiv/2024/03"); },
         data + "/Archiv", 0700},
        {"the deepest of them", [] { return true; }, data + "/Archiv/2024/03", 0700},
        {"a folder the caller asks for", [&] { return ForceFolder(data + "/KorvantaImport"); },
         data + "/KorvantaImport", 0700},
        {"a folder of its own", [&] { return CreateNewFolder(data + "/Archiv/20240302_101500"); },
         data + "/Archiv/20240302_101500", 0700},
        {"a folder for exports", [&] { return CreateFolder(outside + "/Neu"); }, outside + "/Neu", 0777},
        {"a copied folder brought into the tree", [&] { return CopyFolder(outside + "/Neu", data + "/Neu"); },
         data + "/Neu", 0700},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Stops the test at the first failed step, since later rows work on what this one made.
        ASSERT_TRUE(row.Make());
        EXPECT_EQ(modeOf(row.Made), row.Mode);
    }
    EXPECT_TRUE(IsInPrivateDataTree(data));
    // The link has to be resolved although nothing behind it exists yet.
    EXPECT_TRUE(IsInPrivateDataTree(alias + QStringLiteral("/noch/nicht/da.txt")));
    // Daten2 begins with the same letters as Daten but is a different folder, so comparing the
    // paths as bare text would be wrong here.
    EXPECT_FALSE(IsInPrivateDataTree(data + QStringLiteral("2/x")));
    EXPECT_EQ(PrivateDataTree(), QStringList{data});
}

// Builds a tree with known modes, walks it once with one folder to keep, then compares each entry
// with its row. The walk removes the bits of group and others and leaves the owner's alone, so
// Restart.sh goes from 0755 to 0700 and stays executable.
TEST_F(PrivateDataTreeTest, TheWalkNarrowsWhatItFindsAndLeavesLinksAndWhatItKeeps) {
    const QString stranger = outside + QStringLiteral("/fremd.txt");
    WriteFileBytes(stranger, "x");
    setMode(stranger, 0644);
    const struct {
        const char* Name;
        bool Folder;
        mode_t Found;
        mode_t After;
    } rows[] = {
        {"", true, 0755, 0700},
        {"Archive", true, 0775, 0700},
        {"Archive/Befund.pdf", false, 0644, 0600},
        {"Archive/tief/tiefer/x.xml", false, 0666, 0600},
        {"Archive/tief/tiefer", true, 0700, 0700},
        {"Archive/tief", true, 0777, 0700},
        {"Database/Restart.sh", false, 0755, 0700},
        {"Database/privat.Bin", false, 0600, 0600},
        {"Database", true, 0700, 0700},
        {"System/Languages/Application.Lan", false, 0644, 0644},
        {"System/Languages", true, 0755, 0755},
        {"System", true, 0755, 0700},
    };
    for (const auto& row : rows) {
        const QString path = data + (row.Name[0] ? QStringLiteral("/") + QLatin1String(row.Name) : QString());
        if (row.Folder)
            ASSERT_TRUE(QDir().mkpath(path));
        else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            WriteFileBytes(path, "x");
        }
    }
    // Modes are set in a second pass, when the whole tree stands, because mkpath also makes
    // parents whose own row comes later.
    for (const auto& row : rows)
        setMode(data + (row.Name[0] ? QStringLiteral("/") + QLatin1String(row.Name) : QString()), row.Found);
    const QString link = data + QStringLiteral("/Archive/Verweis");
    ASSERT_TRUE(QFile::link(stranger, link));

    // The second root does not exist. The empty failure list below shows that a missing root is
    // passed over and not reported.
    const TNarrowedRights narrowed = NarrowToOwner({data, dir.filePath(QStringLiteral("fehlt"))},
                                                   {data + QStringLiteral("/System/Languages")});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(modeOf(data + (row.Name[0] ? QStringLiteral("/") + QLatin1String(row.Name) : QString())),
                  row.After);
    }
    EXPECT_EQ(modeOf(stranger), 0644u) << "a link is not followed";
    // Only entries that really changed are counted. The folders are the root, Archive,
    // Archive/tief and System; the files are Befund.pdf, x.xml and Restart.sh. Entries already
    // narrow and those below System/Languages add nothing.
    EXPECT_EQ(narrowed.Folders, 4);
    EXPECT_EQ(narrowed.Files, 3);
    EXPECT_EQ(narrowed.First, data);
    EXPECT_TRUE(narrowed.Failures.isEmpty()) << narrowed.Failures.join(u'\n').toStdString();

    // Nothing wide left: a second walk finds nothing to do.
    const TNarrowedRights again = NarrowToOwner({data}, {data + QStringLiteral("/System/Languages")});
    EXPECT_EQ(again.Folders + again.Files, 0);
}

TEST_F(PrivateDataTreeTest, TheWalkLeavesAnotherOwnersEntriesToHim) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another owner";
    const QString theirs = data + QStringLiteral("/fremd.Bin");
    WriteFileBytes(theirs, "x");
    setMode(theirs, 0644);
    // Root could change the mode of this file, so when it keeps 0644 the walk itself has left it
    // alone and not merely been refused by the system.
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    // Gives the walk something of its own to narrow; the 0700 checked below proves that it ran at
    // all.
    setMode(data, 0755);
    const TNarrowedRights narrowed = NarrowToOwner({data});
    EXPECT_EQ(modeOf(theirs), 0644u);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(narrowed.Files, 0);
}

} // namespace

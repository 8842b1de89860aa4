// The restart program as the client starts it: its own process, from the program folder, with the
// path of "Restarter.Ini". It waits for the client to end, puts the waiting update in place (all or
// none), starts the client at the time the file names, and lets no path lead out of its folder.
#include "Restarter.h"

#include "MemIniFile.h"
#include "RestarterStandIns.h"
#include "TestHelpers.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// Each test has a temporary root with the program folder and the client's data folder side by
// side. The restarter runs as a real process, so tests judge it by its exit code, its log and the
// files it leaves.
class Restarter : public ::testing::Test {
protected:
    // Declared first because the members below build their paths from it; it is also destroyed
    // after them, so the folder outlives the process object.
    QTemporaryDir root;
    TRestarterProgramFolder program{root.filePath(QStringLiteral("Program"))};
    QString updates = root.filePath(QStringLiteral("Data/Updates"));
    QString iniFile = root.filePath(QStringLiteral("Data/Restarter.Ini"));
    QByteArray newClient = TRestarterProgramFolder::ClientBytes("neuer Client");
    QProcess process;

    // Also called again for each case of the path test: it must work on folders that already
    // exist, and it puts back update files that an earlier run moved away.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(updates + QStringLiteral("/Images")));
        ASSERT_TRUE(QDir().mkpath(program.Folder + QStringLiteral("/Images")));
        WriteFileBytes(program.Folder + QStringLiteral("/Images/MainImageList16x16.Bin"), "alte Bilder");
        WriteFileBytes(updates + QStringLiteral("/KorvantaClient"), newClient);
        WriteFileBytes(updates + QStringLiteral("/Images/MainImageList16x16.Bin"), "neue Bilder");
    }
    // A failed ASSERT leaves the test at once, perhaps with the restarter still waiting; it is
    // ended here, before its folder is removed.
    ~Restarter() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // The file as the client writes it; Change edits it first.
    void writeIni(const QDateTime& At, const std::function<void(TMemIniFile&)>& Change = {}) {
        // Begins without a file, so that a value changed for one case cannot carry over into the
        // next.
        QFile::remove(iniFile);
        TMemIniFile ini(iniFile);
        ini.WriteString(QStringLiteral("Updates"), QStringLiteral("UpdateGUID"),
                        QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        ini.WriteInteger(QStringLiteral("Updates"), QStringLiteral("UpdateState"), 1);
        ini.WriteString(QStringLiteral("Updates"), QStringLiteral("UpdateSourceFolder"), updates);
        ini.WriteString(QStringLiteral("Updates"), QStringLiteral("UpdateTargetFolder"), program.Folder);
        ini.WriteString(QStringLiteral("Restart"), QStringLiteral("RestartFileName"), program.Client);
        ini.WriteDateTime(QStringLiteral("Restart"), QStringLiteral("RestartDateTime"), ToDateTime(At));
        // Runs after the valid values are set and before the file is written, so a case replaces
        // just the value it is about.
        if (Change)
            Change(ini);
        QString error;
        ASSERT_TRUE(ini.UpdateFile(&error)) << error.toStdString();
    }
    // The restarter's run to its end; its exit code.
    int run() {
        process.start(program.Restarter, {iniFile});
        // -1 means that the restarter did not end within 30 s; it may still run then, and the
        // destructor ends it.
        if (!process.waitForFinished(30000))
            return -1;
        return process.exitCode();
    }
    QString log() const {
        return QString::fromUtf8(ReadFileBytes(root.filePath(QStringLiteral("Data/Restarter.log"))));
    }
    QStringList filesLeft() const {
        QStringList files;
        // Hidden and System make the list include dot files and broken links too, so an empty list
        // means that no such leftover is missed.
        QDirIterator it(updates, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(updates).relativeFilePath(it.next());
        // QDirIterator promises no order; sorting lets tests compare with a fixed list.
        files.sort();
        return files;
    }
    // Both files must have their old bytes, so an update that is only half in place gives false.
    bool oldFilesStand() const {
        return ReadFileBytes(program.Client) == TRestarterProgramFolder::ClientBytes() &&
               ReadFileBytes(program.Folder + QStringLiteral("/Images/MainImageList16x16.Bin")) ==
                   "alte Bilder";
    }
};

TEST_F(Restarter, PutsTheUpdateInPlaceAndStartsTheNewClientAtItsTime) {
    // The file's time has seconds only: the next whole second and one more.
    const QDateTime now = QDateTime::currentDateTime();
    // At 10:00:00.700 this gives 10:00:02.000, which is 1.3 s ahead. With the milliseconds kept,
    // the file would name a moment before "at", and a punctual start could fail the comparison
    // below.
    const QDateTime at = now.addSecs(2).addMSecs(-now.time().msec());
    writeIni(at);
    EXPECT_EQ(run(), TRestarter::Done) << process.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFileBytes(program.Client), newClient);
    EXPECT_EQ(ReadFileBytes(program.Folder + QStringLiteral("/Images/MainImageList16x16.Bin")),
              "neue Bilder");
    // SetUp sets no execute permission on the waiting file, yet the installed client needs it to
    // be started.
    EXPECT_TRUE(QFileInfo(program.Client).isExecutable());
    EXPECT_EQ(filesLeft(), QStringList());
    // The update's files are gone from the folder, but the folder itself stays.
    EXPECT_TRUE(QFileInfo(updates).isDir());

    // The client is a process of its own and may write its note after the restarter has ended, so
    // the test polls for it.
    ASSERT_TRUE(WaitUntil([&] { return !program.Starts().isEmpty(); }, 5000));
    const auto starts = program.Starts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_GE(starts[0].At, at);
    // The new client is the old one plus the 12 bytes of "neuer Client", so the size tells which
    // of the two ran.
    EXPECT_EQ(starts[0].FileSize, newClient.size());
    EXPECT_TRUE(log().contains(QStringLiteral("Das Update ist installiert."))) << log().toStdString();
    // Masks out all but the read bits of group and others: neither may read the log.
    EXPECT_EQ(QFileInfo(root.filePath(QStringLiteral("Data/Restarter.log"))).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

TEST_F(Restarter, WaitsForTheRunningClientToEnd) {
    // The old client runs until its hold goes.
    const QString hold = program.Client + QStringLiteral(".hold");
    WriteFileBytes(hold, "");
    QProcess client;
    client.start(program.Client, {});
    ASSERT_TRUE(client.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return program.Starts().size() == 1; }));
    EXPECT_EQ(TRestarter::ProcessesOf(program.Client), QList<qint64>{client.processId()});

    // Alone, the restarter gives up after its wait and leaves everything.
    TRestarter restarter(program.Folder);
    // Shortened so that the direct call gives up after 300 ms, while the client is still held.
    restarter.ClientEndTimeoutMs = 300;
    EXPECT_FALSE(restarter.WaitForEnd(program.Client));

    // The restart time is already due, so what delays the restarter below is the running client
    // and not the clock.
    writeIni(QDateTime::currentDateTime());
    process.start(program.Restarter, {iniFile});
    ASSERT_TRUE(process.waitForStarted());
    // Still running after a second, with the old files untouched: nothing is moved before the
    // client has ended.
    EXPECT_FALSE(process.waitForFinished(1000));
    EXPECT_TRUE(oldFilesStand()) << log().toStdString();
    QFile::remove(hold);
    ASSERT_TRUE(client.waitForFinished(5000));
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), TRestarter::Done);
    EXPECT_EQ(ReadFileBytes(program.Client), newClient);
    // The notes are appended under the same path, so the old client's start stays first and the
    // new client's comes second.
    ASSERT_TRUE(WaitUntil([&] { return program.Starts().size() == 2; }));
    EXPECT_EQ(program.Starts()[1].FileSize, newClient.size());
}

TEST_F(Restarter, AMoveThatFailsLeavesTheOldFilesAndStartsTheOldClient) {
    // The picture list cannot be replaced: a folder stands in its place.
    const QString pictures = program.Folder + QStringLiteral("/Images/MainImageList16x16.Bin");
    QFile::remove(pictures);
    // A file cannot be renamed over a folder, so this part of the update fails while the client's
    // file could be replaced.
    ASSERT_TRUE(QDir().mkpath(pictures));
    writeIni(QDateTime::currentDateTime());
    EXPECT_EQ(run(), TRestarter::NotMoved);
    // Whichever file was tried first, the client must have its old bytes: a partly installed
    // update is not allowed to stay.
    EXPECT_EQ(ReadFileBytes(program.Client), TRestarterProgramFolder::ClientBytes());
    EXPECT_TRUE(QFileInfo(pictures).isDir());
    // The update still waits, whole.
    EXPECT_EQ(filesLeft(), (QStringList{QStringLiteral("Images/MainImageList16x16.Bin"),
                                        QStringLiteral("KorvantaClient")}));
    QStringList strays;
    QDirIterator it(program.Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // next() advances and returns the full path; filePath() repeats that path without advancing.
    // No file with ".update-" in its path may remain after the failed run.
    while (it.hasNext())
        if (it.next().contains(QLatin1String(".update-")))
            strays << it.filePath();
    EXPECT_EQ(strays, QStringList());
    ASSERT_TRUE(WaitUntil([&] { return !program.Starts().isEmpty(); }, 5000));
    // The failed update does not stop the restart: the size shows that the old client was started.
    EXPECT_EQ(program.Starts()[0].FileSize, TRestarterProgramFolder::ClientBytes().size());
    EXPECT_TRUE(log().contains(QStringLiteral("die bisherigen Dateien bleiben"))) << log().toStdString();
}

// No path of the file leads out of the program folder, and an update folder with a link in it
// moves nothing.
TEST_F(Restarter, PathsOutsideTheProgramFolderAreRefused) {
    const QString outside = root.filePath(QStringLiteral("Elsewhere"));
    ASSERT_TRUE(QDir().mkpath(outside));
    // A client that can really run, so that a start outside the program folder would leave a note
    // there.
    WriteFileBytes(outside + QStringLiteral("/KorvantaClient"), TRestarterProgramFolder::ClientBytes());
    QFile::setPermissions(outside + QStringLiteral("/KorvantaClient"), QFile::ReadOwner | QFile::ExeOwner);
    // Change edits the file and Prepare the folders, and either may be empty. Moved says whether
    // the new client is in place afterwards, Started whether the client in the program folder ran.
    const struct {
        const char* Name;
        std::function<void(TMemIniFile&)> Change;
        std::function<void()> Prepare;
        int Result;
        bool Moved;
        bool Started;
    } cases[] = {
        {"another target folder",
         [&](TMemIniFile& Ini) {
             Ini.WriteString(QStringLiteral("Updates"), QStringLiteral("UpdateTargetFolder"), outside);
         },
         {},
         TRestarter::NotMoved,
         false,
         true},
        {"a target folder through ..",
         [&](TMemIniFile& Ini) {
             // This path begins with the program folder's own text but resolves to the folder
             // outside, so comparing the beginnings of the paths would not be enough to refuse it.
             Ini.WriteString(QStringLiteral("Updates"), QStringLiteral("UpdateTargetFolder"),
                             program.Folder + QStringLiteral("/../Elsewhere"));
         },
         {},
         TRestarter::NotMoved,
         false,
         true},
        {"a program outside",
         [&](TMemIniFile& Ini) {
             // The update's own target is valid here, so it is installed; only the start is
             // refused, and the client in the program folder is not started instead.
             Ini.WriteString(QStringLiteral("Restart"), QStringLiteral("RestartFileName"),
                             outside + QStringLiteral("/KorvantaClient"));
         },
         {},
         TRestarter::NotStarted,
         true,
         false},
        {"a link in the update",
         {},
         [&] {
             // One link is enough to hold back the whole update, including the ordinary files
             // beside it.
             ASSERT_TRUE(
                 QFile::link(QStringLiteral("/etc/hostname"), updates + QStringLiteral("/Images/host")));
         },
         TRestarter::NotMoved,
         false,
         true},
        {"no update waiting",
         [&](TMemIniFile& Ini) {
             // The update's files lie ready, but state 0 tells the restarter to leave them; it
             // then only starts the client and reports success.
             Ini.WriteInteger(QStringLiteral("Updates"), QStringLiteral("UpdateState"), 0);
         },
         {},
         TRestarter::Done,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one folder, so the old client is put back first, as an earlier case may
        // have installed the new one.
        WriteFileBytes(program.Client, TRestarterProgramFolder::ClientBytes());
        QFile::setPermissions(program.Client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Starts are appended to this file; a note from the previous case would pass for a start
        // in this one.
        QFile::remove(program.Client + QStringLiteral(".starts"));
        QFile::remove(outside + QStringLiteral("/KorvantaClient.starts"));
        SetUp();
        // SetUp does not remove the link, and with it left in place the next case would have a
        // link in its update too.
        QFile::remove(updates + QStringLiteral("/Images/host"));
        if (c.Prepare)
            c.Prepare();
        writeIni(QDateTime::currentDateTime(), c.Change);
        EXPECT_EQ(run(), c.Result) << log().toStdString();
        EXPECT_EQ(ReadFileBytes(program.Client) == newClient, c.Moved);
        // The update has an Images folder, so this one would appear outside if the files had been
        // moved there.
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/Images")));
        // A start is awaited for up to 5 s, but its absence can only be watched for a while, here
        // 300 ms.
        if (c.Started)
            EXPECT_TRUE(WaitUntil([&] { return !program.Starts().isEmpty(); }, 5000));
        else
            EXPECT_FALSE(WaitUntil([&] { return !program.Starts().isEmpty(); }, 300));
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/KorvantaClient.starts")));
    }
}

} // namespace
} // namespace korvanta::test

// The client's update manager: the timed check, downloads of signed and tampered sets, and the
// set it builds from the program folder.

#include "MyUpdateManager.h"

#include "ClientOnlineUpdateFixture.h"
#include "update/ClientUpdateManager.h"

#include <algorithm>
#include <cstring>

namespace korvanta {

namespace {

// The test clock is advanced in milliseconds: a minute is 60000 and a day 86400000. The type is
// qint64, so longer spans do not overflow an int.
constexpr qint64 MyUpdateManagerTestMinute = 60 * 1000;
constexpr qint64 MyUpdateManagerTestDay = 24 * 60 * MyUpdateManagerTestMinute;

using MyUpdateManagerTest = ClientOnlineUpdateFixture;

TEST_F(MyUpdateManagerTest, SwitchedOffTheTimerOnlyReloadsTheOptions) {
    // The arguments are the active flag, the last request and the interval in days, so 0.125 means
    // three hours. With a last request of 0 a check would be long due, and it is the switch alone
    // that holds it back.
    saveOptions(false, 0, 0.125);
    // Comparing the whole file afterwards shows that the idle timer did not write to it, not even
    // a new request time.
    const QByteArray before = test::ReadFileBytes(optionsFile);
    for (int minute = 0; minute < 3; ++minute) {
        EXPECT_FALSE(timer());
        clock.Advance(MyUpdateManagerTestMinute);
    }
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(test::ReadFileBytes(optionsFile), before);
    EXPECT_FALSE(UpdateOptions().Active());

    // Switched on in the file (the options dialog): the next minute checks.
    saveOptions(true, 0, 0.125);
    // The manager object is the same as before, so it must have read the changed file during this
    // tick.
    EXPECT_TRUE(timer());
    EXPECT_EQ(shows, 1);
    // The recorded time can be compared exactly because the test clock moves only when advanced.
    EXPECT_EQ(savedLastRequest(), now());
}

TEST_F(MyUpdateManagerTest, ADailyCheckRunsOnceADayAndFailedOrRefusedChecksCountAsChecks) {
    KORVANTA_REQUIRE_STANDIN(server);
    const double start = now();
    saveOptions(true, start, 1.0);
    // The steps build on each other. After exactly 24 hours the interval is not yet exceeded, a
    // minute later it is. The failed check then starts a new interval, so the next one is due 24
    // hours later, and an hour after that nothing happens.
    const struct {
        const char* when;
        qint64 advance;
        // An empty function means that the step leaves the server as it is.
        std::function<void(MyUpdateManagerTest&)> serve;
        bool checks;
    } steps[] = {
        {"exactly a day later", MyUpdateManagerTestDay, nullptr, false},
        // Nothing served: the check fails.
        {"a minute more", MyUpdateManagerTestMinute, nullptr, true},
        {"a minute after the check", MyUpdateManagerTestMinute, nullptr, false},
        // A set that does not match its signature: refused.
        {"a day after the check", MyUpdateManagerTestDay,
         [](MyUpdateManagerTest& t) {
             // Publishing comes first, since tampering needs a package to change.
             t.publish(1);
             t.tamperPackage();
         },
         true},
        {"an hour later", 60 * MyUpdateManagerTestMinute, nullptr, false},
    };
    double lastCheck = start;
    int checks = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.when);
        clock.Advance(step.advance);
        if (step.serve)
            step.serve(*this);
        EXPECT_EQ(timer(), step.checks);
        if (step.checks) {
            ++checks;
            // A failed or refused check also moves the expected time, otherwise the client would
            // try again every minute.
            lastCheck = now();
        }
        // Shown and closed windows must both equal the number of checks, so a failing check may
        // not leave its window open.
        EXPECT_EQ(shows, checks);
        EXPECT_EQ(closes, checks);
        EXPECT_EQ(savedLastRequest(), lastCheck);
    }
    // After both checks the old program is still in place and no version is recorded, although
    // version 1 was published.
    EXPECT_EQ(programFile(), "old client");
    EXPECT_EQ(UpdateOptions().LastInstalledVersion(), 0);
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("KorvantaClientUpdate.bin weicht von der signierten ab!")));
}

TEST_F(MyUpdateManagerTest, WhileADownloadRunsNoOtherStartsAndTheTimerSkips) {
    saveOptions(true, 0, 0.125);
    // Both start as true, so the expectations below also fail if the callback never runs.
    bool nestedDownload = true;
    bool nestedTimer = true;
    // Runs in the middle of the outer download, which makes the re-entry repeatable without
    // threads.
    duringDownload = [&] {
        nestedDownload = MyUpdateManager().DownloadUpate();
        clock.Advance(MyUpdateManagerTestMinute);
        nestedTimer = timer();
    };
    EXPECT_TRUE(timer());
    EXPECT_FALSE(nestedDownload);
    EXPECT_FALSE(nestedTimer);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(closes, 1);
    // The flag must be down again after the outer download, or later checks would be skipped as
    // well.
    EXPECT_FALSE(MyUpdateManager().DoUpdate);
    // The clock moved on by a minute inside the callback, so the recorded request is not the
    // moment at which the outer check began.
    EXPECT_EQ(savedLastRequest(), now());
}

TEST_F(MyUpdateManagerTest, OnlyASetThatMatchesItsSignatureIsInstalled) {
    KORVANTA_REQUIRE_STANDIN(server);
    const struct {
        const char* name;
        bool tamper;
    } rows[] = {{"a changed byte in the package", true}, {"signed as published", false}};
    // The changed package comes first. In the other order version 3 would already be installed,
    // and the unchanged program file and version 0 could not be shown.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Publishing again in each turn replaces the package spoiled in the turn before.
        publish(3);
        if (row.tamper)
            tamperPackage();
        // Messages and application states outlast a turn, so both are put back before the next
        // download is judged.
        reports.Clear();
        ApplicationManager().SetApplicationStates(savedStates);
        EXPECT_EQ(MyUpdateManager().DownloadUpate(), !row.tamper);
        EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("Test auf neue Updates...")));
        EXPECT_EQ(programFile(), row.tamper ? "old client" : "new client 3");
        EXPECT_EQ(UpdateOptions().LastInstalledVersion(), row.tamper ? 0 : 3);
        // Exit and restart must be requested together after an install, and neither after a
        // refusal.
        EXPECT_EQ(ApplicationManager().HasApplicationState({asExitProcess}), !row.tamper);
        EXPECT_EQ(ApplicationManager().HasApplicationState({asRestart}), !row.tamper);
        if (row.tamper)
            EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("weicht von der signierten ab!")));
        else
            EXPECT_TRUE(reports.Contains(ptWarning,
                                         QStringLiteral("Applikation wird wegen Updates neu gestartet...")));
    }
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(closes, 2);
    // The window shows the set only when its package is fetched.
    EXPECT_EQ(shownVersions, (std::vector<int>{3, 3}));
}

// "Nach Updates suchen" installs a set and asks for the restart; the minute timer, the new process
// after the restart and a stale options file written behind its back each check again, and none
// installs the same set a second time (the program file the test puts back stays).
TEST_F(MyUpdateManagerTest, AnInstalledSetIsRecordedBeforeTheRestartAndNeverInstalledAgain) {
    KORVANTA_REQUIRE_STANDIN(server);
    saveOptions(true, 0, 0.125);
    publish(5);
    ASSERT_TRUE(MyUpdateManager().DownloadUpate());
    ASSERT_EQ(programFile(), "new client 5");
    EXPECT_TRUE(ApplicationManager().HasApplicationState({asExitProcess}));
    {
        // A fresh object reads the file, so this checks what was written to disk and not the
        // options in memory.
        TUpdateOptions onFile;
        ASSERT_TRUE(onFile.LoadFromFile(optionsFile));
        EXPECT_EQ(onFile.LastInstalledVersion(), 5);
    }
    // The program gets contents that differ from the published ones, so a second install would
    // show as "new client 5".
    const QByteArray running = "running client 5";
    test::WriteFileBytes(program + QStringLiteral("/KorvantaClient"), running);
    // Counts the extraction messages, of which an install leaves a trace. The reports are not
    // cleared in this test, so the count is compared with the one taken before the further checks.
    const auto installs = [this] {
        return std::count_if(reports.Reports().begin(), reports.Reports().end(), [](const auto& Entry) {
            return Entry.Text == QStringLiteral("Extrahiere Update-Dateien...");
        });
    };
    const auto before = installs();

    // The minute timer reloads the file and checks (the check is due: LastRequest was 0).
    clock.Advance(MyUpdateManagerTestMinute);
    EXPECT_TRUE(timer());

    // The restart: a new process with its own manager reads the file at start.
    ResetMyUpdateManager();
    // The new manager has to be pointed at the test's folder and options file again before its
    // first tick.
    MyUpdateManager().ProgramFolder = program;
    MyUpdateManager().OptionsFileName = optionsFile;
    // Drops the exit and restart requests of the first install, so that the check at the end
    // speaks for the new process.
    ApplicationManager().SetApplicationStates(savedStates);
    // Four hours are more than the interval of 0.125 days, or three hours, so the check is due.
    clock.Advance(4 * 60 * MyUpdateManagerTestMinute);
    EXPECT_TRUE(timer());

    // A stale file (an older copy of the options saved over the record) is not believed either.
    saveOptions(true, 0, 0.125);
    // True here does not mean that something was installed: a check that finds no newer version
    // succeeds as well.
    EXPECT_TRUE(MyUpdateManager().DownloadUpate());
    clock.Advance(MyUpdateManagerTestMinute);
    EXPECT_TRUE(timer());

    EXPECT_EQ(installs(), before);
    EXPECT_EQ(programFile(), running);
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asExitProcess}));
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Keine neue Update-Version vorhanden")));
}

// Where the record cannot be written, the restart is called off: the new process would install
// the same set again, and again after each restart.
TEST_F(MyUpdateManagerTest, ASetWhoseRecordCannotBeWrittenCallsTheRestartOff) {
    KORVANTA_REQUIRE_STANDIN(server);
    saveOptions(true, 0, 0.125);
    publish(6);
    // The folders in this path are not created, so writing the options fails while the install
    // itself can go on.
    MyUpdateManager().OptionsFileName = dir.filePath(QStringLiteral("Missing/Folder/UpdateOptions.Bin"));
    // The download still reports success and the new program file stays in place. What the failed
    // record prevents is the restart.
    ASSERT_TRUE(MyUpdateManager().DownloadUpate());
    EXPECT_EQ(programFile(), "new client 6");
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asExitProcess}));
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asRestart}));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("der Neustart unterbleibt!")));
}

TEST_F(MyUpdateManagerTest, ASetBuiltWithoutTheRestartScriptLeavesItOutAndSaysSo) {
    // The order matters: the entries of the finished set are compared with this table by index.
    // Restart.sh is left out on purpose. Targets use backslashes although the paths on disk use
    // slashes.
    const struct {
        const char* path;
        const char* target;
        bool restart;
    } files[] = {
        {"KorvantaClient", "\\", true},
        {"KorvantaClientService", "\\", true},
        {"KorvantaClientServiceViewer", "\\", true},
        {"Restarter", "\\", true},
        {"Images/MainImageList16x16.Bin", "\\Images", false},
        {"Images/Images32x32/MainImageList32x32.Bin", "\\Images\\Images32x32", false},
        {"Images/Images48x48/MainImageList48x48.Bin", "\\Images\\Images48x48", false},
        {"Images/Images64x64/MainImageList64x64.Bin", "\\Images\\Images64x64", false},
        {"Images/Images128x128/MainImageList128x128.Bin", "\\Images\\Images128x128", false},
    };
    for (const auto& file : files) {
        const QString path = program + QLatin1Char('/') + QLatin1String(file.path);
        // Writing a file does not create its folder, so the nested image folders are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Each file contains its own path, such as "bytes of Restarter", so swapped contents would
        // be noticed.
        test::WriteFileBytes(path, QByteArray("bytes of ") + file.path);
    }
    // The build succeeds although the script is absent, which is reported as an error and does not
    // stop it.
    ASSERT_TRUE(MyUpdateManager().CreateUpdate());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Update-Datei ") + program +
                                              QStringLiteral("/Restart.sh existiert nicht!")));
    // Calling back() on an empty container is undefined, so the test stops here if nothing was
    // reported.
    ASSERT_FALSE(reports.Reports().empty());
    EXPECT_EQ(reports.Reports().back().Type, ptWarning);
    EXPECT_TRUE(reports.Reports().back().Text.contains(QStringLiteral("KorvantaUpdateSigner sign")));

    // A separate manager loads the package from disk, so the checks cover what was written.
    TClientUpdateManager package;
    package.SetUpdateCryptMode(UpdateCryptModeNone);
    ASSERT_TRUE(package.LoadFromFile(program + QStringLiteral("/Updates/KorvantaClientUpdate.bin")));
    ASSERT_EQ(package.ClientUpdates()->Count(), 1);
    TClientUpdate* update = package.ClientUpdates()->Items(0);
    EXPECT_EQ(update->Version(), 22);
    EXPECT_EQ(update->DisplayName().toQString(), QStringLiteral("Korvanta Derudi-Client"));
    // This must stop the test on failure, because the loop below uses the same index for the
    // nine-row table.
    ASSERT_EQ(update->UpdateFiles()->Count(), int(std::size(files)));
    for (int i = 0; i < update->UpdateFiles()->Count(); ++i) {
        const TUpdateFile* file = update->UpdateFiles()->Items(i);
        SCOPED_TRACE(files[i].path);
        EXPECT_EQ(file->FileName().toQString(), program + QLatin1Char('/') + QLatin1String(files[i].path));
        EXPECT_EQ(file->TargetFolder().toQString(), QLatin1String(files[i].target));
        // The four program files ask for a restart and the image lists do not.
        EXPECT_EQ(file->MustRestartApplication(), files[i].restart);
        EXPECT_EQ(file->Binary().bytes(), QByteArray("bytes of ") + files[i].path);
    }

    // The description, with its building time masked.
    QByteArray info = test::ReadFileBytes(program + QStringLiteral("/Updates/KorvantaClientUpdateInfo.bin"));
    // The time is an eight-byte double at offset 0x0c, so it ends at 0x14, or 20 bytes. A shorter
    // file would be read past its end.
    ASSERT_GE(info.size(), 0x14);
    double created = 0;
    // Copying the bytes avoids reading a double through a pointer that may not be aligned.
    std::memcpy(&created, info.constData() + 0x0c, sizeof created);
    EXPECT_EQ(created, now());
    // Eight zero bytes replace the eight of the time, so the length and the later offsets still
    // match the expected file.
    info.replace(0x0c, 8, QByteArray(8, '\0'));
    EXPECT_EQ(info.toHex(' '),
              test::ReadHexFile(
                  test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("KorvantaClientUpdateInfo.hex")))
                  .toHex(' '));
}

} // namespace

} // namespace korvanta

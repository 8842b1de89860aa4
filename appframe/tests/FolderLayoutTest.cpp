/*
 * Checks which folders CheckFolder chooses for the program's data and which of them it creates,
 * for a writable program folder, one that cannot be written and one with an obstacle inside.
 * ApplicationSubFolder and ServiceMode are global inputs that must be set before the call; the
 * results are left in globals such as MyAppFolder and RegistryFolder, which the tests read
 * afterwards. One fixture redirects the user's data through XDG_DATA_HOME, the other replaces the
 * whole home and the program folder too.
 */
#include "FolderLayout.h"
#include "Defines.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"

#include "ReportRecorder.h"
#include "ScopedHome.h"
#include "TestHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {
// The user's data folder of the layout, kept out of the developer's real one.
class FolderLayout : public ::testing::Test {
protected:
    // This member must stay ahead of xdgData: members are initialised in the order of declaration,
    // and the variable takes its value from this path.
    QTemporaryDir userData;
    test::ScopedEnvironmentVariable xdgData{"XDG_DATA_HOME", QFile::encodeName(userData.path())};
    // TearDown also runs when an assertion ends a test early, so the global service flag cannot
    // leak into the next test.
    void TearDown() override { ServiceMode = false; }
};
} // namespace

TEST_F(FolderLayout, AWritableProgramFolderHoldsTheWholeDataTreeButTheClientsRegistry) {
    // The test binary's folder in the build tree is writable: the portable layout.
    const QString program = QCoreApplication::applicationDirPath();
    // The expected paths hold only for the portable layout, so the test stops here if the build
    // folder turns out not to be writable.
    ASSERT_FALSE(IsInstalledProgramFolder(program));
    // The leading slash is part of the value, which is joined into the user's path: "/Client"
    // leads to Korvanta/Client/Registry below the data directory.
    ApplicationSubFolder = QStringLiteral("/Client");
    QString error;
    ASSERT_TRUE(CheckFolder(&error)) << error.toStdString();
    EXPECT_EQ(MyAppFolder, program);
    EXPECT_EQ(MyFileFolder, program);
    EXPECT_EQ(MyAppSystemFolder, program + QStringLiteral("/System"));
    EXPECT_EQ(ProtocolFolder, program + QStringLiteral("/Protocol"));
    EXPECT_EQ(RegistryFolder, QDir(userData.path()).filePath(QStringLiteral("Korvanta/Client/Registry")));
    EXPECT_TRUE(QFileInfo(RegistryFolder).isDir());
    EXPECT_EQ(ImagesFolder, program + QStringLiteral("/Images"));
    EXPECT_EQ(DatabaseFolder, program + QStringLiteral("/Database"));
    EXPECT_EQ(ArchiveFolder, program + QStringLiteral("/Archive"));
    EXPECT_EQ(AttachmentsFolder, program + QStringLiteral("/Database/Attachments"));
    EXPECT_EQ(UserFormsFolder, program + QStringLiteral("/Database/UserForms"));
    EXPECT_TRUE(QFileInfo(UserFormsFolder).isDir());
    EXPECT_EQ(ProtocolManager().DBErrorFolder(), program + QStringLiteral("/Protocol/DBError"));
    EXPECT_TRUE(QFileInfo(MyAppSystemFolder).isDir());
    // This variable ends with a slash, whereas the folders compared above have none.
    EXPECT_TRUE(AppDataFolder.endsWith(QLatin1Char('/')));
}

TEST_F(FolderLayout, TheServiceKeepsItsRegistryInItsOwnDataTree) {
    const QString program = QCoreApplication::applicationDirPath();
    // Only the mode and the sub folder differ from the test above, yet the registry now lies under
    // the program folder, and the sub folder's name does not appear in its path.
    ServiceMode = true;
    ApplicationSubFolder = QStringLiteral("/KorvantaClientService");
    QString error;
    ASSERT_TRUE(CheckFolder(&error)) << error.toStdString();
    EXPECT_EQ(RegistryFolder, program + QStringLiteral("/Registry"));
}

TEST(FolderLayoutMode, AMissingOrReadOnlyProgramFolderMeansInstalled) {
    EXPECT_TRUE(IsInstalledProgramFolder(QStringLiteral("/nonexistent/korvanta")));
    // A process with root rights may be told that /proc is writable. The rest is skipped in that
    // case, but the check of the missing folder above has already counted.
    if (QFileInfo(QStringLiteral("/proc")).isWritable())
        GTEST_SKIP() << "running with rights that write anywhere";
    EXPECT_TRUE(IsInstalledProgramFolder(QStringLiteral("/proc")));
}

namespace {
// A program folder of its own and a home of its own, so both layouts can be laid out.
class FolderTable : public ::testing::Test {
protected:
    QTemporaryDir home;
    QTemporaryDir programRoot;
    // Declared after home, whose path it needs. The expected user paths, .local/share and
    // Documents, both lie below this directory.
    test::ScopedHome scopedHome{home.path()};
    QString program;

    void SetUp() override {
        ApplicationSubFolder = QStringLiteral("/Client");
        program = programRoot.path() + QStringLiteral("/KorvantaClient");
        // Creating the folder makes it writable and so gives the portable layout. If it fails, the
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QDir().mkpath(program));
    }

    // A row with created set to false demands that the folder is absent, so the table also catches
    // folders made without need.
    struct Row {
        const char* name;
        QString path;
        bool created;
    };
    // EXPECT is used so that one wrong row does not hide the others; the name and path identify it
    // in the output.
    void expectTable(const std::vector<Row>& rows) {
        for (const Row& row : rows)
            EXPECT_EQ(QFileInfo(row.path).isDir(), row.created) << row.name << " " << row.path.toStdString();
    }
};
} // namespace

TEST_F(FolderTable, PortableProgramHoldsItsDataButTheRegistryLiesWithTheUser) {
    QString error;
    ASSERT_TRUE(CheckFolder(&error, program)) << error.toStdString();
    const QString user = home.path() + QStringLiteral("/.local/share/Korvanta/Client");
    EXPECT_EQ(MyFileFolder, program);
    EXPECT_EQ(MyAppFolder, program);
    EXPECT_EQ(ShareAppFolder, program);
    EXPECT_EQ(RegistryFolder, user + QStringLiteral("/Registry"));
    EXPECT_EQ(UserFormsFolder, program + QStringLiteral("/Database/UserForms"));
    // The help folder gets a path but is not created, as its row in the table below shows.
    EXPECT_EQ(HelpFolder, program + QStringLiteral("/Help"));
    expectTable({
        {"System", program + "/System", true},
        {"Database", program + "/Database", true},
        {"Archive", program + "/Archive", true},
        {"Attachments", program + "/Database/Attachments", true},
        {"UserForms", program + "/Database/UserForms", true},
        {"Images", program + "/Images", true},
        {"BackGrnd", program + "/BackGrnd", true},
        {"Registry", user + "/Registry", true},
        {"Reports", program + "/Reports", true},
        {"Updates", program + "/Updates", true},
        {"Protocol", program + "/Protocol", true},
        {"Help", program + "/Help", false},
    });
}

TEST_F(FolderTable, InstalledProgramKeepsEverythingInTheUsersFolders) {
    // A folder the program cannot write: one that is not there serves even where the tests run
    // with rights that write anywhere.
    program = programRoot.path() + QStringLiteral("/opt/KorvantaClient");
    // The layout depends on this answer, so the precondition is confirmed before CheckFolder runs.
    ASSERT_TRUE(IsInstalledProgramFolder(program));
    QString error;
    ASSERT_TRUE(CheckFolder(&error, program)) << error.toStdString();
    // The installed layout splits the data: MyFileFolder goes to the documents and MyAppFolder to
    // the data directory, and each side has its own System folder. UserForms lies beside Database
    // here, but inside it in the portable layout.
    const QString data = home.path() + QStringLiteral("/.local/share/Korvanta/Client");
    const QString documents = home.path() + QStringLiteral("/Documents/Korvanta/Client");
    EXPECT_EQ(MyFileFolder, documents);
    EXPECT_EQ(MyAppFolder, data);
    EXPECT_EQ(ImagesFolder, program + QStringLiteral("/Images"));
    EXPECT_EQ(UserFormsFolder, data + QStringLiteral("/UserForms"));
    // The symbol collection lies in the writable data tree and is made only when first used.
    EXPECT_EQ(SymbolsFolder, data + QStringLiteral("/Symbols"));
    EXPECT_FALSE(QFileInfo::exists(SymbolsFolder));
    expectTable({
        {"System, documents side", documents + "/System", true},
        {"System, application side", data + "/System", true},
        {"Database", data + "/Database", true},
        {"Attachments", data + "/Database/Attachments", true},
        {"UserForms beside the database", data + "/UserForms", true},
        {"Registry", data + "/Registry", true},
        {"Protocol", data + "/Protocol", true},
        {"Help", data + "/Help", false},
        {"Images in the program folder", program + "/Images", false},
    });
}

TEST_F(FolderTable, AFolderBlockedByAFileIsReportedAndTheLaterOnesStillExist) {
    // An empty file with the folder's name makes it impossible to create a folder there. It has to
    // exist before CheckFolder is called.
    QFile blocker(program + QStringLiteral("/Archive"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The recorder is set up before the call so that it is in place when the failure is reported.
    test::TReportRecorder reports;
    QString error;
    EXPECT_FALSE(CheckFolder(&error, program));
    EXPECT_TRUE(error.contains(program + QStringLiteral("/Archive"))) << error.toStdString();
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TMyApplicationManager.CheckFolder... ")));
    // One failure must not end the run: CheckFolder returns false, but the remaining folders are
    // still made.
    for (const char* later :
         {"/Database/Attachments", "/Images", "/BackGrnd", "/Reports", "/Updates", "/Protocol"})
        EXPECT_TRUE(QFileInfo(program + QLatin1String(later)).isDir()) << later;
}

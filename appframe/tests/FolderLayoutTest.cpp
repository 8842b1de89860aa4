#include "FolderLayout.h"
#include "Defines.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"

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
    QTemporaryDir userData;
    test::ScopedEnvironmentVariable xdgData{"XDG_DATA_HOME", QFile::encodeName(userData.path())};
    void TearDown() override { ServiceMode = false; }
};
} // namespace

TEST_F(FolderLayout, AWritableProgramFolderHoldsTheWholeDataTreeButTheClientsRegistry) {
    // The test binary's folder in the build tree is writable: the portable layout.
    const QString program = QCoreApplication::applicationDirPath();
    ASSERT_FALSE(IsInstalledProgramFolder(program));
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
    EXPECT_TRUE(AppDataFolder.endsWith(QLatin1Char('/')));
}

TEST_F(FolderLayout, TheServiceKeepsItsRegistryInItsOwnDataTree) {
    const QString program = QCoreApplication::applicationDirPath();
    ServiceMode = true;
    ApplicationSubFolder = QStringLiteral("/KorvantaClientService");
    QString error;
    ASSERT_TRUE(CheckFolder(&error)) << error.toStdString();
    EXPECT_EQ(RegistryFolder, program + QStringLiteral("/Registry"));
}

TEST(FolderLayoutMode, AMissingOrReadOnlyProgramFolderMeansInstalled) {
    EXPECT_TRUE(IsInstalledProgramFolder(QStringLiteral("/nonexistent/korvanta")));
    if (QFileInfo(QStringLiteral("/proc")).isWritable())
        GTEST_SKIP() << "running with rights that write anywhere";
    EXPECT_TRUE(IsInstalledProgramFolder(QStringLiteral("/proc")));
}

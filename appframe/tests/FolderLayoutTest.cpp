#include "ApplicationUtils.h"
#include "Defines.h"
#include "FolderLayout.h"
#include "ProtocolManager.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace korvanta;

TEST(FolderLayout, AWritableProgramFolderHoldsTheWholeDataTree) {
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
    EXPECT_EQ(RegistryFolder, program + QStringLiteral("/Registry"));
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

TEST(FolderLayout, AMissingOrReadOnlyProgramFolderMeansInstalled) {
    EXPECT_TRUE(IsInstalledProgramFolder(QStringLiteral("/nonexistent/korvanta")));
    if (QFileInfo(QStringLiteral("/proc")).isWritable())
        GTEST_SKIP() << "running with rights that write anywhere";
    EXPECT_TRUE(IsInstalledProgramFolder(QStringLiteral("/proc")));
}

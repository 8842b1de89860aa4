/*
 * Checks how GetWindowsVersion fills its object on Linux: name, version and edition come from a
 * file in os-release format, the build number from the running kernel.
 */
#include "WindowsVersion.h"

#include "TestHelpers.h"

#include <QTemporaryDir>

#include <sys/utsname.h>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::controls::GetWindowsVersion;
using korvanta::controls::TWindowsVersion;

TEST(WindowsVersionTest, TheOsReleaseFileGivesNameVersionEditionAndTheKernelBuild) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("os-release"));
    // The comment, both kinds of quotes, the escaped quotes and a line without "=" must all be
    // coped with.
    test::WriteFileBytes(file, "# comment\n"
                               "PRETTY_NAME=\"Debian GNU/Linux 12 \\\"bookworm\\\"\"\n"
                               "NAME='Debian'\n"
                               "VERSION_ID=\"12\"\n"
                               "ID=debian\n"
                               "BROKEN LINE\n");
    TWindowsVersion version;
    // Old values are set first to show that a successful read clears the fields it has no source
    // for.
    version.SetBuildLab(QStringLiteral("alt"));
    version.SetUBR(7);
    ASSERT_TRUE(GetWindowsVersion(version, file));
    utsname kernel{};
    ASSERT_EQ(uname(&kernel), 0);
    EXPECT_EQ(version.ProductName(), "Debian GNU/Linux 12 \"bookworm\"");
    EXPECT_EQ(version.CurrentVersion(), "12");
    EXPECT_EQ(version.EditionId(), "debian");
    EXPECT_EQ(version.CurrentBuildNumber(), QString::fromLocal8Bit(kernel.release));
    EXPECT_EQ(version.BuildLab(), "");
    EXPECT_EQ(version.UBR(), 0);
}

TEST(WindowsVersionTest, AnUnreadableFileAnswersFalseAndLeavesTheObject) {
    TWindowsVersion version;
    version.SetProductName(QStringLiteral("vorher"));
    EXPECT_FALSE(GetWindowsVersion(version, QStringLiteral("/nonexistent/os-release")));
    // A failed read must not touch the object, so the earlier name survives.
    EXPECT_EQ(version.ProductName(), "vorher");
    EXPECT_EQ(version.CurrentBuildNumber(), "");
}

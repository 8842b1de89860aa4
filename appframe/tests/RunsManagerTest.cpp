/*
 * Checks the log of program starts and stops that TRunsManager keeps in Runs.txt. Run remembers
 * the program name and Stop of the same object writes it again; the newest line goes to the top,
 * so the existing content has to be kept behind it. Failures end up as reports, which the
 * fixture's recorder collects, and not as exceptions. A fake clock makes the time stamps
 * predictable.
 */
#include "RunsManager.h"

#include "FakeClock.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "text/FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace korvanta;

namespace {

class RunsManagerTest : public testing::Test {
protected:
    // Two levels below the temporary folder, neither of which exists at first, so Run has to
    // create both.
    QString protocolFolder() const { return dir.path() + QStringLiteral("/Data/Protocol"); }
    QByteArray log() const { return test::ReadFileBytes(protocolFolder() + QStringLiteral("/Runs.txt")); }

    QTemporaryDir dir;
    test::TFakeClock clock{QDateTime(QDate(2022, 3, 3), QTime(7, 5, 9))};
    ScopedClock scopedClock{clock};
    test::TReportRecorder reports;
    TRunsManager runs;
};

} // namespace

TEST_F(RunsManagerTest, TheFirstStartCreatesTheFolderAndOneLine) {
    runs.Run(protocolFolder(), "KorvantaClient");
    EXPECT_EQ(log(), QByteArray("2022-03-03 07:05:09;Run;KorvantaClient\r\n"));
    EXPECT_EQ(runs.FileName(), protocolFolder() + QStringLiteral("/Runs.txt"));
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(RunsManagerTest, NewestLineStandsFirst) {
    runs.Run(protocolFolder() + QStringLiteral("/"), "KorvantaClient");
    // One hour and one second: 07:05:09 becomes 08:05:10.
    clock.Advance(3600 * 1000 + 1000);
    runs.Stop(protocolFolder());
    clock.Advance(24 * 3600 * 1000);
    // A second object stands for another program that writes to the same file.
    TRunsManager service;
    service.Run(protocolFolder(), "KorvantaClientService");
    EXPECT_EQ(log(), QByteArray("2022-03-04 08:05:10;Run;KorvantaClientService\r\n"
                                "2022-03-03 08:05:10;Stop;KorvantaClient\r\n"
                                "2022-03-03 07:05:09;Run;KorvantaClient\r\n"));
}

TEST_F(RunsManagerTest, StopWithoutRunWritesAnEmptyProgramName) {
    // No name is known without Run, yet the separator after Stop remains.
    runs.Stop(protocolFolder());
    EXPECT_EQ(log(), QByteArray("2022-03-03 07:05:09;Stop;\r\n"));
}

TEST_F(RunsManagerTest, TheTimeSeparatorComesFromTheFormatSettings) {
    TFormatSettings settings = TFormatSettings::German();
    settings.TimeSeparator = u'.';
    ScopedFormatSettings scoped(settings);
    runs.Run(protocolFolder(), "Müller");
    // 8-bit text in the ANSI code page.
    EXPECT_EQ(log(), QByteArray("2022-03-03 07.05.09;Run;M\xFCller\r\n"));
}

TEST_F(RunsManagerTest, NoFolderWritesNothing) {
    // An empty folder name means no log, and that is not an error to report.
    runs.Run(QString(), "KorvantaClient");
    EXPECT_TRUE(reports.Reports().empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(RunsManagerTest, ALogThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    // A file where the protocol folder should be.
    test::WriteFileBytes(dir.path() + QStringLiteral("/Data"), "not a folder");
    // A file in the folder's place blocks its creation even for root, where removed permissions
    // would not.
    runs.Run(protocolFolder(), "KorvantaClient");
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptException);
    EXPECT_TRUE(reports.Reports()[0].Text.startsWith(QStringLiteral("TRunsManager.Run... ")))
        << reports.Reports()[0].Text.toStdString();

    // Stop tries again after the failed Run and adds a report of its own.
    runs.Stop(protocolFolder());
    ASSERT_EQ(reports.Reports().size(), 2u);
    EXPECT_TRUE(reports.Reports()[1].Text.startsWith(QStringLiteral("TRunsManager.Stop... ")));
}

TEST_F(RunsManagerTest, ALogThatCannotBeReadIsNotReplaced) {
    runs.Run(protocolFolder(), "KorvantaClient");
    const QString file = runs.FileName();
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
    // Root can read the file despite its permissions, and then the failure under test can't occur.
    if (::access(QFile::encodeName(file).constData(), R_OK) == 0)
        GTEST_SKIP() << "running with rights that read anything";
    runs.Stop(protocolFolder());
    // Reading must be allowed again before log() looks at the file.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TRunsManager.Stop... ")));
    EXPECT_EQ(log(), QByteArray("2022-03-03 07:05:09;Run;KorvantaClient\r\n"));
}

/*
 * Checks the method trace, from its activation by a marker file to the bytes on disk. A test
 * writes the marker, lets CheckActive read it, then enters and leaves methods or writes lines, and
 * compares the rows or the file. Two file modes are covered: one keeps the rows in memory and
 * saves them from time to time, the other writes each line to a file named after the start day. A
 * fake clock makes time stamps and durations exact, and failures are read back from the protocol
 * manager's stored reports.
 */
#include "runtime/Logger.h"
#include "FakeClock.h"
#include "TestHelpers.h"
#include "runtime/ProtocolManager.h"
#include "runtime/SpeicherManager.h"
#include "text/BaseUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::TFakeClock;
using korvanta::test::WriteFileBytes;

namespace {

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProtocolManager();
        marker = dir.filePath(QStringLiteral("KorvantaClient.log"));
        logFile = dir.filePath(QStringLiteral("KorvantaClient.log.txt"));
    }
    // The beep handler outlives the logger, and the one set in a test refers to a local counter,
    // so it must not remain installed.
    void TearDown() override { SetBeepHandler(nullptr); }

    // A logger with fixed columns: no memory column, so lines are exact.
    void activate(TLogger& logger, const QByteArray& markerContent = QByteArray(),
                  const QString& own = QString()) {
        // The marker has to exist before CheckActive is called, since without it the logger stays
        // inactive.
        WriteFileBytes(marker, markerContent);
        logger.ApplicationName = QStringLiteral("PC1");
        logger.WithProcessMemorySize = false;
        logger.WithClassAllocatedCounter = false;
        // Only a null name selects the standard log file.
        logger.CheckActive(marker, own.isNull() ? logFile : own);
        // A failed ASSERT leaves just this helper; the calling test would go on.
        ASSERT_TRUE(logger.Active());
    }

    // The texts are copied inside the callback, so nothing refers to the stored items after it
    // returns.
    QStringList storedReports() {
        return ProtocolManager().WithProtocolItems([](TProtocolItems& items) {
            QStringList texts;
            for (int i = 0; i < items.Count(); ++i)
                texts << items[i].Text;
            return texts;
        });
    }

    QTemporaryDir dir;
    // Starts at 2024-03-02 14:03:07.045, as the expected lines show; tests move it on with
    // Advance.
    TFakeClock clock;
    ScopedClock scopedClock{clock};
    QString marker;
    QString logFile;
};

} // namespace

TEST_F(LoggerTest, WithoutMarkerNothingIsTracedAndNoFileAppears) {
    TLogger logger;
    logger.CheckActive(marker, logFile);
    EXPECT_FALSE(logger.Active());
    // An inactive logger answers -1, and leaving with -1 must then change neither the level nor
    // the rows.
    EXPECT_EQ(logger.EnterMethode(QStringLiteral("TFoo.Bar...")), -1);
    logger.LeaveMethode(-1);
    logger.Write(QStringLiteral("x"));
    logger.Done();
    EXPECT_EQ(logger.EnterLeaveLevel(), 0);
    EXPECT_TRUE(logger.Rows().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(LoggerTest, NestedMethodsGiveTheLineFormatColumnForColumn) {
    TLogger logger;
    activate(logger);
    const int outer = logger.EnterMethode(QStringLiteral("TOuter.Run..."));
    const int inner = logger.EnterMethode(QStringLiteral("TInner.Run..."));
    // Both methods are open during these 1500 ms, so both exits show 1,50 seconds, with a decimal
    // comma.
    clock.Advance(1500);
    logger.LeaveMethode(inner);
    logger.LeaveMethode(outer);
    // The columns are the row number padded to five places, the switched-off memory column, the
    // time, the application name, the method text indented by one space per level, and on exit the
    // duration. The empty row follows when the outermost method leaves.
    EXPECT_EQ(logger.Rows(), (QStringList{
                                 "    0;;2024-03-02 14-03-07-045;PC1;TOuter.Run... enter;",
                                 "    1;;2024-03-02 14-03-07-045;PC1; TInner.Run... enter;",
                                 "    2;;2024-03-02 14-03-08-545;PC1; TInner.Run... leave;1,50",
                                 "    3;;2024-03-02 14-03-08-545;PC1;TOuter.Run... leave;1,50",
                                 "",
                             }));
    EXPECT_EQ(logger.EnterLeaveLevel(), 0);
    EXPECT_EQ(logger.LogMethodsCount(), 0);
    logger.Done();
    // A new trace file is private: it may name patients.
    EXPECT_EQ(QFileInfo(logFile).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(LoggerTest, MemoryAndObjectColumn) {
    TLogger logger;
    activate(logger);
    logger.WithProcessMemorySize = true;
    logger.WithClassAllocatedCounter = true;
    logger.Write(QStringLiteral("both"));
    logger.WithProcessMemorySize = false;
    logger.Write(QStringLiteral("objects"));
    logger.WithClassAllocatedCounter = false;
    logger.WithProcessMemorySize = true;
    logger.Write(QStringLiteral("memory"));
    const QStringList rows = logger.Rows();
    const auto column = [&](int row) { return rows[row].split(QLatin1Char(';'))[1]; };
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^ *\\d{1,8} Kb,  *\\d+ classes$")).match(column(0)).hasMatch())
        << column(0).toStdString();
    // The number of kilobytes is padded to eight places, so its unit starts at index 8.
    EXPECT_EQ(column(0).indexOf(QLatin1String(" Kb")), 8);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^, *\\d+ classes$")).match(column(1)).hasMatch());
    // Without the memory part the comma stays: one character for it and six for the padded count
    // put the word at index 7.
    EXPECT_EQ(column(1).indexOf(QLatin1String(" classes")), 7);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+ Kb$")).match(column(2)).hasMatch());
}

TEST_F(LoggerTest, TrimsInBulkPastFiveThousandLines) {
    TLogger logger;
    activate(logger);
    QStringList full;
    for (int i = 0; i < 5000; ++i)
        full << QString::number(i);
    logger.SetRows(full);
    // At exactly 5000 rows nothing is cut yet, so this line becomes the 5001st.
    logger.Write(QStringLiteral("a"));
    EXPECT_EQ(logger.Rows().size(), 5001);
    logger.Write(QStringLiteral("b"));
    const QStringList rows = logger.Rows();
    // The cut comes before the new line is added: rows 0 to 1000 go, 4000 remain and "b" makes
    // 4001. Its number is still 5001, so trimming does not renumber.
    ASSERT_EQ(rows.size(), 4001);
    EXPECT_EQ(rows.first(), QStringLiteral("1001"));
    EXPECT_TRUE(rows.last().startsWith(QStringLiteral(" 5001;"))) << rows.last().toStdString();
}

TEST_F(LoggerTest, MarkerWithSaveToFileZeroRecordsOnlyEmptyLines) {
    TLogger logger;
    activate(logger, "[System]\r\nSaveToFile=0\r\n");
    EXPECT_FALSE(logger.WithWriteToFile());
    const int i = logger.EnterMethode(QStringLiteral("TFoo.Bar..."));
    // Levels are still counted although no enter line is recorded; the one row left is the empty
    // one that follows the outermost exit.
    EXPECT_EQ(logger.EnterLeaveLevel(), 1);
    logger.LeaveMethode(i);
    EXPECT_EQ(logger.Rows(), QStringList{QString()});
    logger.Done();
    EXPECT_FALSE(QFileInfo::exists(logFile));
}

TEST_F(LoggerTest, MarkerKeyIsReadWithoutRegardToCaseAndTolerantly) {
    // Writing to the file is the default: an empty marker, a foreign section or an empty value
    // leaves it on, and among these only the value "Nein" turns it off. Section and key are found
    // in lower case too.
    for (const auto& [content, expected] :
         std::vector<std::pair<QByteArray, bool>>{{"", true},
                                                  {"[system]\nsavetofile=Nein\n", false},
                                                  {"[System]\nSaveToFile=1\n", true},
                                                  {"[Other]\nSaveToFile=0\n", true},
                                                  {"[System]\nSaveToFile=\n", true}}) {
        TLogger logger;
        activate(logger, content);
        EXPECT_EQ(logger.WithWriteToFile(), expected) << content.toStdString();
    }
}

TEST_F(LoggerTest, LeaveAtLevelZeroBeepsAndWritesTheExitLineUnindented) {
    int beeps = 0;
    SetBeepHandler([&](int) { ++beeps; });
    TLogger logger;
    activate(logger);
    const int i = logger.EnterMethode(QStringLiteral("A..."));
    EXPECT_EQ(logger.LeaveMethodeEx(-1), QString()); // level back to 0, entry still open
    // Emptied so that the exit line becomes row 0 and stands alone before its empty row.
    logger.SetRows({});
    // The level is already 0, so this exit is one too many: it beeps once, and the level stays at
    // 0 instead of becoming negative.
    logger.LeaveMethode(i);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(logger.EnterLeaveLevel(), 0);
    EXPECT_EQ(logger.Rows(), (QStringList{"    0;;2024-03-02 14-03-07-045;PC1;A... leave;0,00", ""}));
}

TEST_F(LoggerTest, ASkippedExitLeavesOneEntryTooManyAndTheNextExitTakesTheNewest) {
    TLogger logger;
    activate(logger);
    const int outer = logger.EnterMethode(QStringLiteral("Outer..."));
    logger.EnterMethode(QStringLiteral("Inner...")); // its exit is skipped, as on an exception path
    logger.LeaveMethode(outer);
    EXPECT_EQ(logger.LogMethodsCount(), 1);
    // The line names Outer but is indented by one space, because the level falls from 2 to 1 and
    // not to 0.
    EXPECT_TRUE(logger.Rows().last().endsWith(QStringLiteral(" Outer... leave;0,00")));
    EXPECT_EQ(logger.EnterLeaveLevel(), 1);
}

TEST_F(LoggerTest, ColonsLeaveTheComputerNameAndTheDefaultFileName) {
    TLogger logger;
    WriteFileBytes(marker, QByteArray());
    logger.ApplicationName = QStringLiteral("PC:1:");
    // With no log file name given, the name is built from the marker's path and the application
    // name, whose colons have been removed by then.
    logger.CheckActive(marker, QString());
    EXPECT_EQ(logger.ApplicationName, QStringLiteral("PC1"));
    EXPECT_EQ(logger.FileName(), marker + QStringLiteral(".PC1.txt"));
}

TEST_F(LoggerTest, StringListModeLoadsAtStartAndSavesAtDoneAndEveryThreeMinutes) {
    WriteFileBytes(logFile, "old 1\r\nold 2\r\n");
    TLogger logger;
    activate(logger);
    EXPECT_EQ(logger.Rows(), (QStringList{"old 1", "old 2"}));
    logger.Write(QStringLiteral("ä"));
    // The new line is so far only in memory; the file still holds what was loaded at the start.
    EXPECT_EQ(ReadFileBytes(logFile), QByteArray("old 1\r\nold 2\r\n"));
    // One millisecond more than three minutes, so the next write also saves. The earlier ä then
    // stands in the file as the single byte E4.
    clock.Advance(180001);
    logger.Write(QStringLiteral("later"));
    EXPECT_TRUE(ReadFileBytes(logFile).contains("PC1;\xE4\r\n"));
    logger.Done();
    // Done adds a closing line of its own before it saves and switches the logger off.
    EXPECT_TRUE(ReadFileBytes(logFile).endsWith("PC1;TLogger.Done... Logger wird beendet\r\n"));
    EXPECT_FALSE(logger.Active());
    EXPECT_EQ(logger.TextYesterday(), AnsiString("Yesterday not avaible!"));
}

// A trace left readable by others (an older run, a hand) is the owner's alone once it is written
// again, in both file modes.
TEST_F(LoggerTest, AnOlderTraceFoundWideIsPrivateOnItsNextWrite) {
    // The rights that nobody but the owner may have; the check masks the file's permissions with
    // them.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const TLogFileMode mode : {LogFileModeStringList, LogFileModeFile}) {
        SCOPED_TRACE(mode);
        const QString own = dir.filePath(QStringLiteral("Protocol/KorvantaClient.log.txt"));
        // The file mode puts the start day before the name, so the old trace must be planted under
        // that name to be the one written again.
        const QString written =
            mode == LogFileModeFile
                ? dir.filePath(QStringLiteral("Protocol/2024-03-02_KorvantaClient.log.txt"))
                : own;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(written).path()));
        WriteFileBytes(written, "alt\r\n");
        // Set explicitly, so that the file starts out readable by others whatever the process's
        // umask is.
        ASSERT_TRUE(QFile::setPermissions(written, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadGroup | QFileDevice::ReadOther));
        TLogger logger;
        logger.LogFileMode = mode;
        activate(logger, QByteArray(), own);
        logger.Write(QStringLiteral("neu"));
        // In the mode that keeps rows in memory the line reaches the disk only through a save, so
        // the file is not checked before this.
        logger.SaveToFile();
        EXPECT_TRUE(ReadFileBytes(written).contains("neu"));
        EXPECT_EQ(QFileInfo(written).permissions() & others, QFileDevice::Permissions());
        logger.Done();
    }
}

TEST_F(LoggerTest, FileModeWritesIntoTheFileOfTheStartDay) {
    TLogger logger;
    logger.LogFileMode = LogFileModeFile;
    const QString own = dir.filePath(QStringLiteral("Protocol/KorvantaClient.log.txt"));
    activate(logger, QByteArray(), own);
    const QString expected = dir.filePath(QStringLiteral("Protocol/2024-03-02_KorvantaClient.log.txt"));
    EXPECT_EQ(logger.FileName(), expected);
    EXPECT_EQ(logger.DatePartFileName(), QStringLiteral("2024-03-02"));
    logger.Write(QStringLiteral("one"));
    // Private from the start: no one else may read the trace.
    EXPECT_EQ(QFileInfo(expected).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    logger.WriteEmptyRow();
    clock.Advance(24 * 3600 * 1000); // past midnight: still the same file
    logger.Write(QStringLiteral("two"));
    const QByteArray content = ReadFileBytes(expected);
    // The time stamp moves on to 3 March while the file keeps the name of the 2nd. The line before
    // midnight and the one after both carry the number 0 in this mode.
    EXPECT_EQ(
        content,
        QByteArray(
            "    0;;2024-03-02 14-03-07-045;PC1;one\r\n\r\n    0;;2024-03-03 14-03-07-045;PC1;two\r\n"));
    EXPECT_EQ(logger.Text().bytes(), content);
    logger.Write(QStringLiteral("three")); // the file is open again after Text
    EXPECT_TRUE(ReadFileBytes(expected).endsWith("PC1;three\r\n"));
    // The clock now stands on 3 March, so yesterday's file is the one still being written, and
    // both ways of reading it give the same bytes.
    EXPECT_EQ(logger.FileNameYesterday().toQString(),
              dir.filePath(QStringLiteral("Protocol/2024-03-02_KorvantaClient.log.txt")));
    EXPECT_EQ(logger.TextYesterday().bytes(), ReadFileBytes(expected));
}

TEST_F(LoggerTest, UnreadableMarkerAndUnwritableLogFolderAreReportedNotFatal) {
    TLogger logger;
    // A folder stands where the marker file should be: it exists but cannot be read as a file,
    // whatever the user's rights.
    const QString folderMarker = dir.filePath(QStringLiteral("marker.log"));
    QDir().mkpath(folderMarker);
    WriteFileBytes(dir.filePath(QStringLiteral("plainfile")), "x");
    // The path leads through a plain file, so the log's folder cannot be created.
    const QString impossible = dir.filePath(QStringLiteral("plainfile/sub/log.txt"));
    logger.ApplicationName = QStringLiteral("PC1");
    logger.CheckActive(folderMarker, impossible);
    EXPECT_TRUE(logger.Active());
    // The settings could not be read, so the default of writing to the file holds and the logger
    // is active all the same.
    EXPECT_TRUE(logger.WithWriteToFile());
    logger.Write(QStringLiteral("kept in memory"));
    logger.Done();
    const QStringList reports = storedReports();
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString(); // reported once, not on every save
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("TLogger.CheckActive... "))) << reports[0].toStdString();
}

TEST_F(LoggerTest, FileModeWithUnopenableFileReportsAndDoesNotDisturbTheCaller) {
    TLogger logger;
    logger.LogFileMode = LogFileModeFile;
    WriteFileBytes(dir.filePath(QStringLiteral("plainfile")), "x");
    activate(logger, QByteArray(), dir.filePath(QStringLiteral("plainfile/log.txt")));
    logger.Write(QStringLiteral("lost line"));
    // The entry gets index 0 as usual: tracking of methods goes on although no line can be stored.
    EXPECT_EQ(logger.EnterMethode(QStringLiteral("F...")), 0);
    logger.LeaveMethode(0);
    const QStringList reports = storedReports();
    // Several lines were attempted, yet the failure to open the file is reported once.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("TLogger.LoadFromFile... ")))
        << reports[0].toStdString();
}

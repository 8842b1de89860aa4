/*
 * Checks the debug dumps of texts and XML documents: when they are written, under which names,
 * with which bytes and access rights, and how failures surface. The fixture points the application
 * folder and the marker file into a temporary directory, fixes the clock and collects reported
 * texts in a list. Dumping stays off until a test creates the marker file. Tests then call the
 * shared protocol manager and inspect the files and reports.
 */
#include "FakeClock.h"
#include "TestHelpers.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "xml/XMLLib.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::TFakeClock;
using korvanta::test::WriteFileBytes;

namespace {

class DebugDump : public ::testing::Test {
protected:
    // The reset comes first, so that the marker path and the handler are set on a fresh manager.
    // MyAppFolder is global and therefore saved for TearDown.
    void SetUp() override {
        ResetProtocolManager();
        m_savedAppFolder = MyAppFolder;
        MyAppFolder = dir.filePath(QStringLiteral("data"));
        ProtocolManager().SetDebugMarkerFile(dir.filePath(QStringLiteral("program/Debug.txt")));
        ProtocolManager().SetOnSendProtocol(
            [this](TProtocolManager&, std::unique_ptr<TProtocolClass> report) { reports << report->Text; });
    }
    // The handler set in SetUp points to this fixture, so the manager is reset before the fixture
    // and its report list are destroyed.
    void TearDown() override {
        MyAppFolder = m_savedAppFolder;
        ResetProtocolManager();
    }

    // The marker's folder does not exist yet and has to be made before the file can be written.
    void createMarker() {
        QDir().mkpath(dir.filePath(QStringLiteral("program")));
        WriteFileBytes(ProtocolManager().DebugMarkerFile(), "ignored content");
    }
    QString dumpFolder(const char* sub) const {
        return MyAppFolder + QStringLiteral("/Debug/") + QLatin1String(sub);
    }
    // Sorted by name, so comparisons do not depend on the file system's order. A folder that does
    // not exist gives an empty list.
    QStringList files(const char* sub) const {
        return QDir(dumpFolder(sub)).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    TFakeClock clock{QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7, 45))};
    // Refers to the clock above and must stay declared after it, so that it is destroyed first.
    ScopedClock scopedClock{clock};
    QStringList reports;

private:
    QString m_savedAppFolder;
};

// Gives the permission bits alone, or -1 if the path cannot be examined, which equals no expected
// mode.
int mode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

void buildMessage(TXMLLib& xml) {
    xml.SetRoot(std::make_unique<TXMLNode>("korvanta"));
    TXMLNode::Create(*xml.Root(), "messageid", "ABC");
}

} // namespace

TEST_F(DebugDump, WithoutMarkerNothingIsWrittenOrReported) {
    TXMLLib xml;
    buildMessage(xml);
    ProtocolManager().SaveDebugFile("text", QStringLiteral("answer"));
    ProtocolManager().SaveXMLDebugFile(&xml, QStringLiteral("answer"));
    // Not even the folder may appear without the marker.
    EXPECT_FALSE(QFileInfo::exists(MyAppFolder + QStringLiteral("/Debug")));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(DebugDump, TextDumpIsNamedAfterTimeAndDescription) {
    createMarker();
    ProtocolManager().SaveDebugFile("Müller", QStringLiteral("answer"));
    // The clock's 45 milliseconds are padded to three digits, which keeps names in order of time.
    EXPECT_EQ(files("Text"), QStringList{QStringLiteral("2024_03_02_14_03_07_045-answer.txt")});
    // The ü is stored as the single byte FC, not as the two bytes of UTF-8.
    EXPECT_EQ(ReadFileBytes(dumpFolder("Text") + QStringLiteral("/2024_03_02_14_03_07_045-answer.txt")),
              QByteArray("M\xFCller"));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(DebugDump, EmptyTextWritesNothing) {
    createMarker();
    ProtocolManager().SaveDebugFile(AnsiString(), QStringLiteral("answer"));
    EXPECT_TRUE(files("Text").isEmpty());
    TXMLLib* none = nullptr;
    ProtocolManager().SaveXMLDebugFile(none, QStringLiteral("answer"));
    EXPECT_TRUE(files("Xml").isEmpty());
}

// Two dumps in one millisecond must not replace each other (the original let the second win).
TEST_F(DebugDump, SameMillisecondKeepsBothDumps) {
    createMarker();
    ProtocolManager().SaveDebugFile("first", QStringLiteral("answer"));
    ProtocolManager().SaveDebugFile("second", QStringLiteral("answer"));
    const QString folder = dumpFolder("Text");
    EXPECT_EQ(files("Text"), (QStringList{QStringLiteral("2024_03_02_14_03_07_045-answer.txt"),
                                          QStringLiteral("2024_03_02_14_03_07_045-answer_1.txt")}));
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/2024_03_02_14_03_07_045-answer.txt")),
              QByteArray("first"));
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/2024_03_02_14_03_07_045-answer_1.txt")),
              QByteArray("second"));
}

// Dumps may carry credentials and patient data.
TEST_F(DebugDump, DumpsAndTheirFoldersAreTheOwnersOnly) {
    createMarker();
    TXMLLib xml;
    buildMessage(xml);
    ProtocolManager().SaveDebugFile("secret", QStringLiteral("login"));
    ProtocolManager().SaveXMLDebugFile(&xml, QStringLiteral("login"));
    // The data folder did not exist before either, so the rights of each level come from the dump
    // itself.
    for (const QString& folder :
         {MyAppFolder, MyAppFolder + QStringLiteral("/Debug"), dumpFolder("Text"), dumpFolder("Xml")})
        EXPECT_EQ(mode(folder), 0700) << folder.toStdString();
    // If a dump were missing, value(0) would be empty and the path would name the folder, whose
    // 0700 is not 0600, so the check would still fail.
    for (const QString& file : {dumpFolder("Text") + QStringLiteral("/") + files("Text").value(0),
                                dumpFolder("Xml") + QStringLiteral("/") + files("Xml").value(0)})
        EXPECT_EQ(mode(file), 0600) << file.toStdString();
}

TEST_F(DebugDump, XmlDumpIsTheDocumentWithItsOwnSettings) {
    createMarker();
    TXMLLib xml;
    buildMessage(xml);
    // A setting of the document, not of the dump: the file must equal the document's own ToString,
    // line ends included.
    xml.Options().WriteEOL = true;
    ProtocolManager().SaveXMLDebugFile(&xml, QStringLiteral("KorvantaXMLManager.CreateXMLMail"));
    const QString name = QStringLiteral("2024_03_02_14_03_07_045-KorvantaXMLManager.CreateXMLMail.xml");
    ASSERT_EQ(files("Xml"), QStringList{name});
    EXPECT_EQ(ReadFileBytes(dumpFolder("Xml") + QLatin1Char('/') + name), xml.ToString());
    EXPECT_TRUE(xml.ToString().contains("\r\n"));
}

TEST_F(DebugDump, FailuresAreReportedNotRaised) {
    createMarker();
    // A file where the dump folder should be lets every write fail.
    QDir().mkpath(MyAppFolder + QStringLiteral("/Debug"));
    // The text now fails on its folder, while the XML dump further down fails earlier, on a blank
    // node name.
    WriteFileBytes(dumpFolder("Text"), "in the way");
    ProtocolManager().SaveDebugFile("text", QStringLiteral("answer"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("TProtocolManager.SaveDebugFile... ")))
        << reports[0].toStdString();

    TXMLLib broken;
    broken.SetRoot(std::make_unique<TXMLNode>(" "));
    ProtocolManager().SaveXMLDebugFile(&broken, QStringLiteral("broken"));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1], QStringLiteral("TProtocolManager.SaveXMLDebugFile... Node name can not be empty!"));
    // The failed document must leave no empty or partial file behind.
    EXPECT_TRUE(files("Xml").isEmpty());
}

TEST_F(DebugDump, StringToFileReplacesAndReportsFailure) {
    const QString file = dir.filePath(QStringLiteral("out.txt"));
    // Longer than the new content, so that bytes left over from the old file would show.
    WriteFileBytes(file, "old and longer");
    EXPECT_TRUE(ProtocolManager().StringToFile("new", file));
    EXPECT_EQ(ReadFileBytes(file), QByteArray("new"));
    EXPECT_TRUE(reports.isEmpty());
    // The missing parent folder is not created; the call returns false and reports instead.
    EXPECT_FALSE(ProtocolManager().StringToFile("x", dir.filePath(QStringLiteral("missing/out.txt"))));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("TProtocolManager.StringToFile... ")));
}

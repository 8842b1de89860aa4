// Program updates through the stand-in practice server: the check with the program folder's
// dates, the server's event, the list compared with a tolerance of 2 minutes, and the download,
// which stores nothing the publisher did not sign.
#include "connection/KorvantaInterface.h"

#include "InterfaceFixture.h"
#include "PracticeServerProcess.h"
#include "UpdateSigner.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaConst.h"
#include "connection/KorvantaXMLManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "update/ForeignUpdateFiles.h"
#include "update/ForeignUpdateManifest.h"
#include "xml/XMLLib.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korvanta;
using korvanta::test::InterfaceFixture;
using korvanta::test::PracticeServerProcess;
using korvanta::test::ReadFileBytes;
using korvanta::test::WaitUntil;
using korvanta::test::WriteFileBytes;

namespace {

// The date the publisher gave the files of the update folder.
const QDateTime ForeignUpdatePublished(QDate(2024, 3, 1), QTime(10, 0, 0));
// The old and the new program are both 15 bytes long, so a size can't tell which of them lies in a
// folder; the tests compare the whole content.
const QByteArray ForeignUpdateNewProgram = "\x7F"
                                           "ELF new client";
const QByteArray ForeignUpdateOldProgram = "\x7F"
                                           "ELF old client";
const QString ForeignUpdateLibrary = QStringLiteral("System/Languages/German/Library.txt");

// The date is set last because writing the content would replace it with the current time. The
// file is opened for reading and writing since opening it for writing alone would empty it. A
// failed ASSERT leaves just this function, not the test that called it.
void foreignUpdateWrite(const QString& FileName, const QByteArray& Content, const QDateTime& Date) {
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    WriteFileBytes(FileName, Content);
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(Date, QFileDevice::FileModificationTime));
}

// Runs the client against a practice server process, with three folders below the fixture's root:
// Server is what the publisher offers, Program is the client's program folder and Data/Updates
// takes staged files. The interface's events only raise counters here, so a test can tell which
// event came and how often. Tests publish files, sign them, send a request and then look at the
// folders, reports and counters.
class ForeignUpdates : public InterfaceFixture {
public:
    void SetUp() override {
        InterfaceFixture::SetUp();
        // The updates folder, the direct option and the application states belong to the whole
        // process and outlive the test, so they are saved before anything changes them.
        savedUpdatesFolder = UpdatesFolder;
        savedDirect = LocalOptions().WantUpdatesDirect();
        savedStates = ApplicationManager().ApplicationStates();
        UpdatesFolder = Path(QStringLiteral("Data/Updates"));
        QDir().mkpath(UpdatesFolder);
        QDir().mkpath(Path(QStringLiteral("Server")));
        QDir().mkpath(Path(QStringLiteral("Program")));
        updatesigner::MakeKeyPair(publicKey, privateKey);
        // The client reads the publisher's key from its program folder, so the key has to lie
        // there before a download can be accepted.
        WriteFileBytes(Path(QStringLiteral("Program/ForeignUpdateKey.pub")), publicKey.toHex() + "\n");

        server = std::make_unique<PracticeServerProcess>(
            QStringList{QStringLiteral("--updates"), Path(QStringLiteral("Server"))});
        ASSERT_TRUE(server->Started()) << server->StandardError().constData();
        TKorvantaInterface& i = KorvantaInterface();
        // Folder, port and handlers are set before DoActivate, which starts the exchange with the
        // server.
        i.ProgramFolder = Path(QStringLiteral("Program"));
        i.SetPort(server->Port());
        i.OnDownloadFromNetServer = [this](QObject*) { ++announced; };
        i.OnDownloadForeignUpdate = [this](QObject*) { ++newer; };
        i.OnDoRestart = [this](QObject*) { ++restarts; };
        // Activation leads to three answered requests. Waiting for them gives later counts a fixed
        // start: request() counts on from there, and the last test skips exactly these three.
        i.DoActivate(true);
        // init, participant and network lists
        ASSERT_TRUE(server->WaitForAnswers(3));
    }
    void TearDown() override {
        // A direct update of the program leaves asExitProcess set. Without this reset the next
        // test would start with a process already marked for its end, and the checks that the
        // state is absent would fail.
        ApplicationManager().SetApplicationStates(savedStates);
        LocalOptions().SetWantUpdatesDirect(savedDirect);
        UpdatesFolder = savedUpdatesFolder;
        InterfaceFixture::TearDown();
    }

    QString serverFile(const QString& Path) const { return root.filePath(QStringLiteral("Server/") + Path); }
    QString programFile(const QString& Path) const {
        return root.filePath(QStringLiteral("Program/") + Path);
    }
    // Every published file gets the same date, so whether an update is newer depends solely on the
    // date a test gives the local file. The server's folder is created again if a test has removed
    // it.
    void publish(const QString& Path, const QByteArray& Content) {
        foreignUpdateWrite(serverFile(Path), Content, ForeignUpdatePublished);
    }
    // Signs the server's folder as it is now, so it comes after the last publish of a regular
    // update. Publishing once more afterwards gives content the signature doesn't cover, which the
    // test of unsigned updates relies on.
    void sign() {
        QString error;
        ASSERT_TRUE(updatesigner::SignFolder(Path(QStringLiteral("Server")), privateKey, error))
            << error.toStdString();
    }
    // A request of one builder, sent, and its answer dispatched.
    using TBuilder = bool (TKorvantaXMLManager::*)(AnsiString&, QByteArray&);
    // True means that the request was built and sent and that its answer came back within the
    // wait; it says nothing about whether the client accepted the content. A refused update
    // therefore still gives true, and the tests look at files and reports to learn the outcome.
    // The closing wait has a condition that is never met, so it runs its full 150 ms.
    bool request(TBuilder Builder) {
        AnsiString messageID;
        QByteArray text;
        // Counted before sending, so that an answer arriving at once is still seen as the next
        // one.
        const int before = int(server->AnsweredCommands().size());
        if (!(KorvantaXMLManager().*Builder)(messageID, text) ||
            !KorvantaInterface().DownloadLocalForeignUpdate(text, messageID) ||
            !server->WaitForAnswers(before + 1))
            return false;
        // The answer's turn in the client's event loop.
        WaitUntil([] { return false; }, 150);
        return true;
    }
    bool download() { return request(&TKorvantaXMLManager::CreateXMLDownloadForeignUpdate); }

    QString savedUpdatesFolder;
    bool savedDirect = true;
    TApplicationStates savedStates = 0;
    QByteArray publicKey;
    QByteArray privateKey;
    std::unique_ptr<PracticeServerProcess> server;
    // Raised by the handlers set in SetUp: announced by the server's event, newer by a list with a
    // file to fetch, restarts by the request to restart. Tests with several rounds set the one
    // they check back to 0.
    int announced = 0;
    int newer = 0;
    int restarts = 0;
};

// Each row gives the server's name, the path below the program folder and the name used on this
// system. All up to and including the KorvantaClient folder is cut, in any letter case and with
// either slash. An empty result means the name is refused: no such folder, a ".." part, an empty
// part right after the folder, or no file name at the end. A "." or a doubled slash further in is
// merely skipped, so "KorvantaClient\.\Images\\.\Main.Bin" gives "Images/Main.Bin".
TEST(ForeignUpdateFiles, ServerNamesGiveAPathBelowTheProgramFolderOrNone) {
    const struct {
        const char* name;
        const char* relative;
        const char* local;
    } rows[] = {
        {"KorvantaClient\\KorvantaClient.exe", "KorvantaClient.exe", "KorvantaClient"},
        {"D:\\Updates\\korvantaclient\\Images\\Images8x8\\MainImageList8x8.Bin",
         "Images/Images8x8/MainImageList8x8.Bin", "Images/Images8x8/MainImageList8x8.Bin"},
        {"KORVANTACLIENT/Restarter.Exe", "Restarter.Exe", "Restarter"},
        {"Updates\\Other\\Library.txt", "", ""},
        {"KorvantaClient\\..\\..\\etc\\profile", "", ""},
        {"KorvantaClient\\Images\\..\\..\\x", "", ""},
        {"KorvantaClient\\\\etc\\passwd", "", ""},
        {"KorvantaClient", "", ""},
        {"KorvantaClient\\.\\Images\\\\.\\Main.Bin", "Images/Main.Bin", "Images/Main.Bin"},
        {"KorvantaClient\\Images\\", "", ""},
        {"KorvantaClient\\.", "", ""},
    };
    for (const auto& row : rows) {
        const QString relative = TForeignUpdateFiles::RelativePath(QString::fromLatin1(row.name));
        EXPECT_EQ(relative, QString::fromLatin1(row.relative)) << row.name;
        // LocalPath is asked just for accepted names. It drops the ending ".exe" in any case, so
        // "Restarter.Exe" becomes "Restarter", while "MainImageList8x8.Bin" keeps its ending.
        if (!relative.isEmpty()) {
            EXPECT_EQ(TForeignUpdateFiles::LocalPath(relative), QString::fromLatin1(row.local)) << row.name;
        }
    }
    // Against a server date of 10:00, local files of 9:59 and 9:58 are current and one of 9:57
    // isn't: a difference of exactly two minutes still counts as current.
    const double server = korvanta::test::D(2024, 3, 1, 10, 0, 0);
    EXPECT_TRUE(TForeignUpdateFiles::IsCurrent(korvanta::test::D(2024, 3, 1, 9, 59, 0), server));
    EXPECT_TRUE(TForeignUpdateFiles::IsCurrent(korvanta::test::D(2024, 3, 1, 9, 58, 0), server));
    EXPECT_FALSE(TForeignUpdateFiles::IsCurrent(korvanta::test::D(2024, 3, 1, 9, 57, 0), server));
}

TEST_F(ForeignUpdates, TheCheckTellsTheFifteenFilesWithTheProgramFolderDates) {
    // Two of the fifteen files are given a local date here, one three days old and one equal to
    // the published date. Their different dates show that each entry carries the date of its own
    // file.
    foreignUpdateWrite(programFile(QStringLiteral("KorvantaClient")), ForeignUpdateOldProgram,
                       ForeignUpdatePublished.addDays(-3));
    foreignUpdateWrite(programFile(QStringLiteral("Images/MainImageList16x16.Bin")), "images",
                       ForeignUpdatePublished);
    AnsiString messageID;
    QByteArray text;
    ASSERT_TRUE(KorvantaXMLManager().CreateXMLCheckForeignUpdate(messageID, text));
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("Updateanfrage...")));
    TXMLLib xml;
    ASSERT_TRUE(xml.LoadFromString(text));
    const TXMLNodeList& root = xml.Root()->Nodes();
    EXPECT_EQ(root.GetNode(kc::command)->Nodes().TryGetNodeVAttrStringEx(kc::commandtext),
              AnsiString(kc::checkforeignupdates));
    EXPECT_EQ(root.GetNode(kc::command)->Nodes().TryGetNodeVAttrStringEx(kc::updatefoldername),
              AnsiString("KorvantaClient"));
    TXMLNode* list = nullptr;
    qint32 count = 0;
    ASSERT_TRUE(root.FindNodeAndCountAttribute(kc::updatefilelist, list, count));
    EXPECT_EQ(count, 15);
    QList<TXMLNode*> files;
    list->Nodes().GetNodes(kc::updatefile, &files);
    // Stops the test if nodes are missing, because fixed positions up to 14 are read below. The
    // count attribute was checked on its own and has to agree with the nodes present.
    ASSERT_EQ(files.size(), 15);
    const TXMLNodeList& first = files[0]->Nodes();
    EXPECT_EQ(first.TryGetNodeVAttrStringEx(kc::extension), AnsiString("exe"));
    // The request uses the server's naming: the local file KorvantaClient is told as
    // "KorvantaClient.exe", and folders are written with backslashes.
    EXPECT_EQ(first.TryGetNodeVAttrStringEx(kc::filename), AnsiString("KorvantaClient.exe"));
    EXPECT_EQ(first.TryGetNodeVAttrStringEx(kc::targetfolder), AnsiString("\\KorvantaClient"));
    EXPECT_EQ(first.TryGetNodeVAttrDateTimeEx(kc::datetime), ToDateTime(ForeignUpdatePublished.addDays(-3)));
    EXPECT_EQ(files[5]->Nodes().TryGetNodeVAttrStringEx(kc::targetfolder),
              AnsiString("\\KorvantaClient\\Images"));
    EXPECT_EQ(files[5]->Nodes().TryGetNodeVAttrDateTimeEx(kc::datetime), ToDateTime(ForeignUpdatePublished));
    EXPECT_EQ(files[14]->Nodes().TryGetNodeVAttrStringEx(kc::filename), AnsiString("Printer.txt"));
    // Printer.txt doesn't exist in the program folder. It is still listed, with the date 0,
    // instead of being left out.
    EXPECT_EQ(files[14]->Nodes().TryGetNodeVAttrDateTimeEx(kc::datetime), 0.0);

    // The two later requests name the same folder but carry no file list; the local dates are told
    // in the check alone.
    for (const auto builder : {&TKorvantaXMLManager::CreateXMLGetForeignUpdate,
                               &TKorvantaXMLManager::CreateXMLDownloadForeignUpdate}) {
        ASSERT_TRUE((KorvantaXMLManager().*builder)(messageID, text));
        ASSERT_TRUE(xml.LoadFromString(text));
        EXPECT_EQ(
            xml.Root()->Nodes().GetNode(kc::command)->Nodes().TryGetNodeVAttrStringEx(kc::updatefoldername),
            AnsiString("KorvantaClient"));
        EXPECT_EQ(xml.Root()->Nodes().GetNode(kc::updatefilelist), nullptr);
    }
    // Once the interface is inactive the builder refuses. The text still held the last request, so
    // the empty text shows that the builder clears it and leaves nothing old to be sent.
    KorvantaInterface().DoActivate(false);
    EXPECT_FALSE(KorvantaXMLManager().CreateXMLCheckForeignUpdate(messageID, text));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(ForeignUpdates, TheServerAnnouncesAfterTheCheckAndOnlyItsOwnFolderCounts) {
    // Makes the server follow the check with its event. The event comes apart from the answer,
    // hence the separate wait for the counter below.
    server->Control("announce on");
    ASSERT_TRUE(request(&TKorvantaXMLManager::CreateXMLCheckForeignUpdate));
    ASSERT_TRUE(WaitUntil([this] { return announced == 1; }));
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Updateanfrage wird bearbeitet...")));

    // The event's name and the folder's name are both compared without regard to case. Another
    // program's folder or another event must leave the counter at 0.
    const struct {
        const char* command;
        int fires;
    } rows[] = {
        {"event OnForeignUpdate korvantaclient", 1},
        {"event onforeignupdate OtherProgram", 0},
        {"event onupdate KorvantaClient", 0},
    };
    for (const auto& row : rows) {
        announced = 0;
        server->Control(row.command);
        ASSERT_TRUE(server->WaitFor("EVENT"));
        // The row that fires ends this wait early. For the others it runs the full 500 ms, which
        // gives an event that shouldn't count the time to show up.
        WaitUntil([this] { return announced > 0; }, 500);
        EXPECT_EQ(announced, row.fires) << row.command;
    }
}

TEST_F(ForeignUpdates, TheListIsNewerOnlyBeyondTwoMinutes) {
    publish(QStringLiteral("KorvantaClient.exe"), ForeignUpdateNewProgram);
    sign();
    const struct {
        int minutesOlder; // -1: no local file
        int newer;
    } rows[] = {{1, 0}, {3, 1}, {-1, 1}};
    // With the server's file dated 10:00, one minute older is 9:59 and within the tolerance, three
    // minutes older is 9:57 and beyond it. A missing local file counts as not current.
    for (const auto& row : rows) {
        // Removed first, since the last row needs the file to be missing and the row before it has
        // just written one.
        QFile::remove(programFile(QStringLiteral("KorvantaClient")));
        if (row.minutesOlder >= 0)
            foreignUpdateWrite(programFile(QStringLiteral("KorvantaClient")), ForeignUpdateOldProgram,
                               ForeignUpdatePublished.addSecs(-60 * row.minutesOlder));
        newer = 0;
        ASSERT_TRUE(request(&TKorvantaXMLManager::CreateXMLGetForeignUpdate));
        EXPECT_EQ(newer, row.newer) << row.minutesOlder;
    }
    EXPECT_TRUE(reports.Contains(ptDebug, QStringLiteral("Lokales Update ist nicht aktuell...")));
    EXPECT_TRUE(reports.Contains(ptDebug, QStringLiteral("Upate-Datei ohne Fremdpfad = KorvantaClient.exe")));
    EXPECT_TRUE(reports.Contains(ptDebug, QStringLiteral("Upate-Datei original = ") +
                                              programFile(QStringLiteral("KorvantaClient"))));
}

// The answer is handed straight to the interface, so names can be tried that the server's folder
// wouldn't give. The first lies in another folder, the second leaves the program folder through
// "..", and the third is a regular file.
TEST_F(ForeignUpdates, NamesOutsideTheFolderAreCheckedAndIgnored) {
    foreignUpdateWrite(programFile(QStringLiteral("KorvantaClient")), ForeignUpdateOldProgram,
                       ForeignUpdatePublished);
    TXMLLib xml;
    ASSERT_TRUE(xml.LoadFromString(
        "<korvanta><updatefilelist count=\"3\">"
        "<updatefile><extension V=\"txt\"/><filename V=\"Other\\Library.txt\"/>"
        "<datetime V=\"2024-03-01T10:00:00\"/></updatefile>"
        "<updatefile><extension V=\"exe\"/><filename V=\"KorvantaClient\\..\\evil.exe\"/>"
        "<datetime V=\"2024-03-01T10:00:00\"/></updatefile>"
        "<updatefile><extension V=\"exe\"/><filename V=\"KorvantaClient\\KorvantaClient.exe\"/>"
        "<datetime V=\"2024-03-01T10:00:00\"/></updatefile>"
        "</updatefilelist></korvanta>"));
    KorvantaInterface().XMLGetLocalForeignUpdates(&xml);
    // The third file has the published date and is current, so a count above 0 could only come
    // from one of the first two names, for which there is no local file.
    EXPECT_EQ(newer, 0);
    // A name outside the folder is still reported as looked at, before it is dropped.
    EXPECT_TRUE(
        reports.Contains(ptDebug, QStringLiteral("Upate-Datei Other\\Library.txt wird überprüft...")));
    EXPECT_FALSE(reports.Contains(ptDebug, QStringLiteral("Upate-Datei ohne Fremdpfad = ..")));
}

// The published program is three days newer than the local one and the language file is missing,
// so both have to be stored. Files left in Remove and in the updates folder stand for an earlier
// update and have to be gone afterwards.
TEST_F(ForeignUpdates, DirectModeMovesTheOldProgramAsideAndRestarts) {
    LocalOptions().SetWantUpdatesDirect(true);
    foreignUpdateWrite(programFile(QStringLiteral("KorvantaClient")), ForeignUpdateOldProgram,
                       ForeignUpdatePublished.addDays(-3));
    WriteFileBytes(programFile(QStringLiteral("Remove/Stale")), "left from the last update");
    WriteFileBytes(UpdatesFolder + QStringLiteral("/Stale.txt"), "left from the last update");
    publish(QStringLiteral("KorvantaClient.exe"), ForeignUpdateNewProgram);
    publish(ForeignUpdateLibrary, "Ja=Ja\r\n");
    sign();

    ASSERT_TRUE(download());
    // The old program is kept in Remove under its local name, and the new one takes its place in
    // the program folder.
    EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("Remove/KorvantaClient"))), ForeignUpdateOldProgram);
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("Remove/Stale"))));
    EXPECT_FALSE(QFile::exists(UpdatesFolder + QStringLiteral("/Stale.txt")));
    const QFileInfo program(programFile(QStringLiteral("KorvantaClient")));
    EXPECT_EQ(ReadFileBytes(program.filePath()), ForeignUpdateNewProgram);
    // The file arrives as plain content, so the client has to make it executable itself or the
    // restart could not run it.
    EXPECT_TRUE(program.isExecutable());
    // The stored file takes the publisher's date, not the time of the download. The next
    // comparison with the server then finds it current.
    EXPECT_EQ(program.lastModified(), ForeignUpdatePublished);
    EXPECT_EQ(ReadFileBytes(programFile(ForeignUpdateLibrary)), "Ja=Ja\r\n");
    // The manifest and signature lie in the server's folder beside the files, but they serve the
    // check and don't end up in the program folder.
    EXPECT_FALSE(QFile::exists(programFile(QLatin1String(TForeignUpdateManifest::ManifestFileName))));
    EXPECT_FALSE(QFile::exists(programFile(QLatin1String(TForeignUpdateManifest::SignatureFileName))));
    // Two files were stored, yet the restart is asked for once.
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(ApplicationManager().HasApplicationState({asExitProcess}));
}

TEST_F(ForeignUpdates, DirectModeWritesALanguageFileAloneWithoutRestart) {
    LocalOptions().SetWantUpdatesDirect(true);
    // The local program already has the published content and date, which leaves the missing
    // language file as the sole one to store. Such a file needs no restart, and no program is
    // moved to Remove.
    foreignUpdateWrite(programFile(QStringLiteral("KorvantaClient")), ForeignUpdateNewProgram,
                       ForeignUpdatePublished);
    publish(QStringLiteral("KorvantaClient.exe"), ForeignUpdateNewProgram);
    publish(ForeignUpdateLibrary, "Ja=Ja\r\n");
    sign();
    ASSERT_TRUE(download());
    EXPECT_EQ(ReadFileBytes(programFile(ForeignUpdateLibrary)), "Ja=Ja\r\n");
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("Remove/KorvantaClient"))));
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asExitProcess}));
}

// Two downloads run against the same signed folder: first with every local file current, then with
// the program a day older. The difference between them shows that the date alone decides what is
// staged.
TEST_F(ForeignUpdates, StagedModeStoresNewerFilesInTheUpdatesFolderOnly) {
    LocalOptions().SetWantUpdatesDirect(false);
    publish(QStringLiteral("KorvantaClient.exe"), ForeignUpdateNewProgram);
    publish(ForeignUpdateLibrary, "Ja=Ja\r\n");
    sign();
    foreignUpdateWrite(programFile(ForeignUpdateLibrary), "Ja=Ja\r\n", ForeignUpdatePublished);
    foreignUpdateWrite(programFile(QStringLiteral("KorvantaClient")), ForeignUpdateNewProgram,
                       ForeignUpdatePublished);

    // Everything current: nothing is stored and nobody restarts.
    ASSERT_TRUE(download());
    EXPECT_TRUE(QDir(UpdatesFolder).isEmpty());
    EXPECT_EQ(restarts, 0);

    foreignUpdateWrite(programFile(QStringLiteral("KorvantaClient")), ForeignUpdateOldProgram,
                       ForeignUpdatePublished.addDays(-1));
    ASSERT_TRUE(download());
    EXPECT_EQ(ReadFileBytes(UpdatesFolder + QStringLiteral("/KorvantaClient")), ForeignUpdateNewProgram);
    // The language file is part of the same download but still current, so it isn't staged along
    // with the program.
    EXPECT_FALSE(QFile::exists(UpdatesFolder + QLatin1Char('/') + ForeignUpdateLibrary));
    // The running program stays as it was and no Remove folder appears. The restart is still asked
    // for, but unlike in direct mode the process isn't marked for its end.
    EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("KorvantaClient"))), ForeignUpdateOldProgram);
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("Remove"))));
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asExitProcess}));
}

TEST_F(ForeignUpdates, WhatThePublisherDidNotSignIsNeitherStoredNorRun) {
    // Each row spoils an update that was complete and properly signed, and names the report the
    // client has to give. The functions take the fixture as a parameter and change either the
    // server's folder or the client's key file.
    const struct {
        const char* name;
        std::function<void(ForeignUpdates&)> spoil;
        QString report;
    } rows[] = {
        {"a changed byte",
         [](ForeignUpdates& t) {
             // The new content has the same length and date as the signed one and differs in the
             // last letter, so neither size nor date gives it away.
             t.publish(QStringLiteral("KorvantaClient.exe"), "\x7F"
                                                             "ELF new clienT");
         },
         QStringLiteral("Die Update-Datei KorvantaClient.exe weicht von der signierten ab!")},
        {"another key",
         [](ForeignUpdates& t) {
             // The update itself stays intact here; the client holds a key that doesn't belong to
             // the signature.
             QByteArray otherPublic, otherPrivate;
             updatesigner::MakeKeyPair(otherPublic, otherPrivate);
             WriteFileBytes(t.programFile(QStringLiteral("ForeignUpdateKey.pub")), otherPublic.toHex());
         },
         QStringLiteral("Die Signatur des Programm-Updates ist ungültig!")},
        {"no key",
         [](ForeignUpdates& t) { QFile::remove(t.programFile(QStringLiteral("ForeignUpdateKey.pub"))); },
         QStringLiteral("Der öffentliche Schlüssel für Programm-Updates fehlt")},
        {"no signature",
         [](ForeignUpdates& t) {
             QFile::remove(t.serverFile(QLatin1String(TForeignUpdateManifest::SignatureFileName)));
         },
         QStringLiteral("Das Programm-Update ist nicht signiert!")},
        {"an unlisted program",
         [](ForeignUpdates& t) { t.publish(QStringLiteral("Restarter.exe"), "unsigned"); },
         QStringLiteral("Die Update-Datei Restarter.exe ist nicht signiert!")},
    };
    LocalOptions().SetWantUpdatesDirect(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both folders are built anew for each row, so that a removed key or an extra
        // Restarter.exe doesn't carry over into the next one. The server process keeps running
        // throughout.
        QDir(Path(QStringLiteral("Server"))).removeRecursively();
        QDir(Path(QStringLiteral("Program"))).removeRecursively();
        QDir().mkpath(Path(QStringLiteral("Program")));
        WriteFileBytes(programFile(QStringLiteral("ForeignUpdateKey.pub")), publicKey.toHex() + "\n");
        // Three days older than the published file, so the client has a reason to replace it and
        // an unchanged program really shows a refusal.
        foreignUpdateWrite(programFile(QStringLiteral("KorvantaClient")), ForeignUpdateOldProgram,
                           ForeignUpdatePublished.addDays(-3));
        publish(QStringLiteral("KorvantaClient.exe"), ForeignUpdateNewProgram);
        sign();
        row.spoil(*this);
        // Cleared so that a report from an earlier row can't satisfy the check below.
        reports.Clear();
        restarts = 0;
        ASSERT_TRUE(download());
        // This holds for the unlisted Restarter.exe too, although KorvantaClient.exe is correctly
        // signed in that row: one file that isn't confirmed keeps the others from being stored.
        EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("KorvantaClient"))), ForeignUpdateOldProgram);
        EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("Restarter"))));
        EXPECT_TRUE(QDir(UpdatesFolder).isEmpty());
        EXPECT_TRUE(reports.Contains(ptError, row.report));
        EXPECT_EQ(restarts, 0);
        EXPECT_FALSE(ApplicationManager().HasApplicationState({asExitProcess}));
    }
}

TEST_F(ForeignUpdates, AnnouncedSizeMustMatchUnlessTheLocalFileIsMissing) {
    LocalOptions().SetWantUpdatesDirect(true);
    publish(ForeignUpdateLibrary, "Ja=Ja\r\n");
    publish(QStringLiteral("System/Languages/German/Printer.txt"), "Drucken=Drucken\r\n");
    sign();
    // Both files are announced with 3 bytes while their content stays as signed, 7 bytes for
    // Library.txt and 17 for Printer.txt. Library.txt has an older local file, so its size is
    // compared and it is not replaced; Printer.txt has none and is stored in spite of the wrong
    // size.
    server->Control("updatesize " + ForeignUpdateLibrary.toUtf8() + " 3");
    server->Control("updatesize System/Languages/German/Printer.txt 3");
    foreignUpdateWrite(programFile(ForeignUpdateLibrary), "Ja=Nein\r\n", ForeignUpdatePublished.addDays(-1));
    // Waits for the second of the two size commands, so that the server has the changed sizes
    // before the download is asked for.
    ASSERT_TRUE(server->WaitFor("CONTROL", "updatesize System/Languages/German/Printer.txt 3"));
    ASSERT_TRUE(download());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Dateigröße 3 ist zu 7 unterschiedlich!")));
    EXPECT_EQ(ReadFileBytes(programFile(ForeignUpdateLibrary)), "Ja=Nein\r\n");
    EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("System/Languages/German/Printer.txt"))),
              "Drucken=Drucken\r\n");
}

// Links the events as a running client would: the check leads to the server's announcement, that
// to the request for the list, a newer file in the list to the download, and the stored program to
// the restart. Only the check is sent by the test itself.
TEST_F(ForeignUpdates, TheShellsHandlersRunTheWholeRoadFromCheckToRestart) {
    LocalOptions().SetWantUpdatesDirect(true);
    foreignUpdateWrite(programFile(QStringLiteral("KorvantaClient")), ForeignUpdateOldProgram,
                       ForeignUpdatePublished.addDays(-3));
    publish(QStringLiteral("KorvantaClient.exe"), ForeignUpdateNewProgram);
    sign();
    server->Control("announce on");
    TKorvantaInterface& i = KorvantaInterface();
    // Sends without waiting for the answer, unlike request(), because it is also called from
    // within the handlers, where the next step comes through the next event.
    const auto send = [&i](TBuilder builder) {
        AnsiString messageID;
        QByteArray text;
        ASSERT_TRUE((KorvantaXMLManager().*builder)(messageID, text));
        ASSERT_TRUE(i.GetLocalForeignUpdate(text, messageID));
    };
    // Replaces the counting handlers of SetUp for these two events. The restart handler stays, and
    // its counter marks the end of the chain.
    i.OnDownloadFromNetServer = [&send](QObject*) { send(&TKorvantaXMLManager::CreateXMLGetForeignUpdate); };
    i.OnDownloadForeignUpdate = [&send](QObject*) {
        send(&TKorvantaXMLManager::CreateXMLDownloadForeignUpdate);
    };
    send(&TKorvantaXMLManager::CreateXMLCheckForeignUpdate);
    ASSERT_TRUE(WaitUntil([this] { return restarts == 1; }));
    // The three answers from activation are skipped. Comparing the whole remaining list shows the
    // order and also that no request was sent twice.
    EXPECT_EQ(server->AnsweredCommands().mid(3),
              (QList<QByteArray>{"checkforeignupdates", "getforeignupdates", "downloadforeignupdates"}));
    EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("KorvantaClient"))), ForeignUpdateNewProgram);
}

} // namespace

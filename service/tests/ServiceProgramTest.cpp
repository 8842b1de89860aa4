// KorvantaClientService as the process it runs as, headless, against the stand-in practice server:
// its start and initialisation, the documents it stores, what a viewer hears, its stop, its lock,
// its word to systemd, its command line; the demonstration setup and tools/run-service.sh.
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "ProcessServiceBackend.h"
#include "ServiceProgramFixture.h"
#include "Sqlite3Rows.h"
#include "TestHelpers.h"
#include "ViewerCommandFixture.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

const QString GoodDocumentID = QStringLiteral("C4E1B2A3D5F64789A0B1C2D3E4F50617");
const QString PatientErrorDocumentID = QStringLiteral("B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0B0");

// Each text found after the previous one; the first that is not, or empty when all are.
QString firstMissingInOrder(const QString& Text, const QStringList& Expected) {
    qsizetype from = 0;
    for (const QString& expected : Expected) {
        const qsizetype at = Text.indexOf(expected, from);
        if (at < 0)
            return expected;
        from = at + expected.size();
    }
    return QString();
}

class ServiceProgram : public ServiceProgramFixture {
protected:
    // A data folder of the stand-in server with the sample practices and the one sample document
    // still to be received.
    QString serverDataWithOneDocument() {
        const QString data = Root.path() + QStringLiteral("/ServerData");
        QDir().mkpath(data + QStringLiteral("/documents"));
        QFile::copy(QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA "/participants.xml"),
                    data + QStringLiteral("/participants.xml"));
        QFile::copy(QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA "/documents/blutbild.xml"),
                    data + QStringLiteral("/documents/blutbild.xml"));
        return data;
    }

    // Fires the document timer until the server has answered Count document requests.
    bool fetchDocuments(int Count) {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (Server->AnsweredCommands().count("getdocument") >= Count)
                return true;
            ask(QStringLiteral("fire TimerImportKorvantaDocuments"), QStringLiteral("fired"));
            WaitUntil([] { return false; }, 200);
        }
        return false;
    }

    // Runs tools/run-service.sh on a program folder of its own under Root; false when it did not
    // start.
    bool startRunScript(QProcess& Script, const QString& RunDir) {
        Environment.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(KORVANTA_BUILD_DIR));
        Environment.insert(QStringLiteral("KORVANTA_SERVICE_DIR"), RunDir);
        Script.setProcessEnvironment(Environment);
        // Under timeout: whatever happens to the test, nothing runs on for long.
        Script.start(QStringLiteral("timeout"),
                     {QStringLiteral("120"), QStringLiteral(KORVANTA_RUN_SERVICE_SCRIPT)});
        return Script.waitForStarted();
    }
};

TEST_F(ServiceProgram, TracesItsStartAndInitialisationInOrderAndSavesOnStop) {
    withWordLists();
    serve();
    write(QStringLiteral("KorvantaClient.log"), QByteArray());
    ASSERT_TRUE(start());
    ASSERT_FALSE(ask(QStringLiteral("fire TimerIniApplication"), QStringLiteral("fired")).isEmpty());
    EXPECT_EQ(stop(), 0) << errors().toStdString();
    const QStringList logs = QDir(path(QStringLiteral("Protocol")))
                                 .entryList({QStringLiteral("*_KorvantaClient.log.txt")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1) << logs.join(QLatin1Char(' ')).toStdString();
    // The trace is text in the ANSI code page.
    const QString trace =
        QString::fromLatin1(ReadFileBytes(path(QStringLiteral("Protocol/") + logs.first())));
    EXPECT_EQ(firstMissingInOrder(trace, {QString(75, QLatin1Char('-')),
                                          QStringLiteral("Start Korvanta-Client Dienst..."),
                                          QStringLiteral("TKorvantaClientServiceModul.ServiceStart..."),
                                          QStringLiteral("Sprachentreiber werden geladen..."),
                                          QStringLiteral("Schriftarten werden geladen..."),
                                          QStringLiteral("Sprachinhalte werden übersetzt..."),
                                          QStringLiteral("TimerIniApplicationTimer..."),
                                          QStringLiteral("TKorvantaInterface activate..."),
                                          QStringLiteral("LocalBindings = 127.0.0.1:8093"),
                                          QStringLiteral("SaveChangedValues...")}),
              QString())
        << trace.toStdString();
    // A portable program keeps its data tree below its own folder.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Database/KorvantaClient.Fdb"))));
}

// Without word lists, and with a store that will not open, the service reports and works on.
struct JournalCase {
    const char* Name;
    bool JournalStream;
};

class ServiceProgramReports : public ServiceProgramFixture,
                              public ::testing::WithParamInterface<JournalCase> {};

TEST_P(ServiceProgramReports, AMissingWordListIsReportedAndTheServiceRunsOn) {
    if (GetParam().JournalStream) {
        Environment.insert(QStringLiteral("JOURNAL_STREAM"), QStringLiteral("8:123456"));
    }
    ASSERT_TRUE(start());
    ASSERT_FALSE(ask(QStringLiteral("fire TimerIniApplication"), QStringLiteral("fired")).isEmpty());
    EXPECT_FALSE(ask(QStringLiteral("timers"), QStringLiteral("timer TimerSave 30000 on")).isEmpty());
    ASSERT_TRUE(waitForError(QStringLiteral("Die Wortliste \"Application\" konnte nicht geladen werden")))
        << errors().toStdString();
    const QRegularExpression line(
        GetParam().JournalStream
            ? QStringLiteral("^<3>Fehler: Die Wortliste \"Application\" konnte nicht geladen werden")
            : QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} Fehler: Die Wortliste \"Application\" konnte"),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(errors()).hasMatch()) << errors().toStdString();
    // Details go to the journal with their own priority.
    if (GetParam().JournalStream) {
        EXPECT_TRUE(errors().contains(QStringLiteral("\n<7>")));
    }
    EXPECT_EQ(stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Service, ServiceProgramReports,
                         ::testing::Values(JournalCase{"ToTheJournal", true},
                                           JournalCase{"ToATerminal", false}),
                         [](const ::testing::TestParamInfo<JournalCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST_F(ServiceProgram, AStoreThatWillNotOpenIsReportedWithItsWordAndTheServiceRunsOn) {
    withWordLists();
    // The store's file cannot be made: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Database/KorvantaClient.Fdb"))));
    ASSERT_TRUE(start());
    ASSERT_FALSE(ask(QStringLiteral("fire TimerIniApplication"), QStringLiteral("fired")).isEmpty());
    EXPECT_TRUE(waitForError(QStringLiteral("Fehler: Die Patientendatenbank konnte nicht geöffnet werden.")))
        << errors().toStdString();
    EXPECT_FALSE(ask(QStringLiteral("timers"), QStringLiteral("timer TimerImportKorvantaDocuments 30000 on"))
                     .isEmpty());
    EXPECT_EQ(stop(), 0);
}

TEST_F(ServiceProgram, StoresAReceivedDocumentAndSetsItReceivedButLeavesOneWithAPatientError) {
    const QString data = serverDataWithOneDocument();
    // A patient without network id and without names: no patient row can be made.
    WriteFileBytes(
        data + QStringLiteral("/documents/ohnename.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><document><documentid V=\"" +
            PatientErrorDocumentID.toLatin1() +
            "\" /><state V=\"receive\" /><header><senderid V=\"0D3E7B14C95A4F2E8B61A7C3D2E9F482\" />"
            "<receiverid V=\"6F1C2A90B3D84E5FA1C7D2E39B4F5A01\" /><patient><birthday V=\"1970-01-01\" />"
            "</patient></header><body><displaytext V=\"Ohne Namen\" /><attachmentlist count=\"1\">"
            "<attachment><filename V=\"x.txt\" /><extension V=\"txt\" /><size V=\"2\" />"
            "<content V=\"eHg=\" /></attachment></attachmentlist></body></document>");
    withWordLists();
    serve(data);
    ASSERT_TRUE(start());
    ASSERT_FALSE(ask(QStringLiteral("fire TimerIniApplication"), QStringLiteral("fired")).isEmpty());
    ASSERT_TRUE(fetchDocuments(2)) << errors().toStdString();
    ASSERT_TRUE(waitForError(
        QStringLiteral("Dokument wird wegen einem Patienten-Fehler in Datenbank nicht angelegt...")))
        << errors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Server->AnsweredCommands().contains("changedocumentstate"); }));

    EXPECT_EQ(rows(QStringLiteral("select KorvantaID||'|'||Vorname||'|'||Nachname from Patients")),
              QStringList{QStringLiteral("E7D6C5B4A3924180F1E2D3C4B5A69788|Erika|Mustermann")});
    EXPECT_EQ(rows(QStringLiteral("select DocumentKorvantaID||'|'||SenderKorvantaID from InputDocuments")),
              QStringList{GoodDocumentID + QStringLiteral("|0D3E7B14C95A4F2E8B61A7C3D2E9F482")});
    EXPECT_EQ(rows(QStringLiteral("select Text||'|'||KorvantaDocumentID from Karte")),
              QStringList{QStringLiteral("Blutbild vom 12.03.2024|") + GoodDocumentID});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Praxen where KorvantaID = "
                                  "'0D3E7B14C95A4F2E8B61A7C3D2E9F482'")),
              QStringList{QStringLiteral("1")});
    // Only the stored document is set "received" on the server; the other comes again.
    QList<QByteArray> changes;
    for (const QByteArray& message : Server->Texts("RECV"))
        if (message.contains("changedocumentstate"))
            changes << message;
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes[0].contains(GoodDocumentID.toLatin1()));
    EXPECT_TRUE(changes[0].contains("<newstate V=\"received\" />"));
    EXPECT_EQ(stop(), 0);
}

// The service's data tree after a received document is its user's alone, whatever the umask and
// whatever the demonstration setup left; a hand's wide rights are narrowed by the next start.
TEST_F(ServiceProgram, ItsDataTreeIsTheUsersAloneAndWideRightsAreNarrowedAtTheNextStart) {
    withWordLists();
    serve(serverDataWithOneDocument());
    const QStringList shipped{path(QStringLiteral("KorvantaClientService")),
                              path(QStringLiteral("System/Languages")),
                              path(QStringLiteral("System/Commands.txt"))};
    ASSERT_TRUE(start());
    ASSERT_FALSE(ask(QStringLiteral("fire TimerIniApplication"), QStringLiteral("fired")).isEmpty());
    ASSERT_TRUE(fetchDocuments(1)) << errors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Server->AnsweredCommands().contains("changedocumentstate"); }));
    ASSERT_FALSE(ask(QStringLiteral("fire TimerActivateSocketServer"), QStringLiteral("fired")).isEmpty());
    EXPECT_EQ(stop(), 0);
    EXPECT_EQ(FindOpenToOthers(Program, shipped, false), QStringList());
    for (const char* made :
         {"Archive", "Database/KorvantaClient.Fdb", "Protocol", "Registry", "ServiceViewerKey.txt"})
        EXPECT_TRUE(QFileInfo::exists(path(QLatin1String(made)))) << made;

    for (const char* file : {"Database/Mandanten.Bin", "ServiceViewerKey.txt"})
        ASSERT_TRUE(QFile::setPermissions(path(QLatin1String(file)), QFile::ReadOwner | QFile::WriteOwner |
                                                                         QFile::ReadGroup |
                                                                         QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("Archive")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther));
    ASSERT_EQ(FindOpenToOthers(Program, shipped, false).size(), 3);
    ASSERT_TRUE(start());
    EXPECT_TRUE(
        waitForError(QStringLiteral("Die Datenablage war auch für andere Benutzer zugänglich: 1 Ordner "
                                    "und 2 Dateien (zuerst %1)")
                         .arg(path(QStringLiteral("Archive")))))
        << errors().toStdString();
    EXPECT_EQ(stop(), 0);
    EXPECT_EQ(FindOpenToOthers(Program, shipped, false), QStringList());
}

// Two findings whose ids differ only in a character a file name cannot hold, for two patients: each
// is stored under a file of its own in the import and documents folders, each patient's record
// links the file with that patient's finding, and both answers are kept.
TEST_F(ServiceProgram, DocumentsWhoseIdsDifferOnlyInASlashKeepAFileEach) {
    const QString data = serverDataWithOneDocument();
    const QString slashID = GoodDocumentID.left(31) + QStringLiteral("/7");
    const QByteArray finding = "Befund vom 13.03.2024: Max Muster, Röntgen Thorax ohne Befund.\r\n";
    WriteFileBytes(
        data + QStringLiteral("/documents/roentgen.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><document><documentid V=\"" + slashID.toLatin1() +
            "\" /><state V=\"receive\" /><header><senderid V=\"0D3E7B14C95A4F2E8B61A7C3D2E9F482\" />"
            "<receiverid V=\"6F1C2A90B3D84E5FA1C7D2E39B4F5A01\" /><patient><korvantaid "
            "V=\"A1B2C3D4E5F60718293A4B5C6D7E8F90\" /><givenname V=\"Max\" /><familyname V=\"Muster\" />"
            "<birthday V=\"1971-07-07\" /></patient></header><body><displaytext V=\"Röntgen vom 13.03.2024\" "
            "/>"
            "<attachmentlist count=\"1\"><attachment><filename V=\"Roentgen.txt\" /><extension V=\"txt\" />"
            "<size V=\"" +
            QByteArray::number(finding.size()) + "\" /><content V=\"" + finding.toBase64() +
            "\" /></attachment></attachmentlist></body></document>");
    withWordLists();
    serve(data);
    ASSERT_TRUE(start());
    ASSERT_FALSE(ask(QStringLiteral("fire TimerIniApplication"), QStringLiteral("fired")).isEmpty());
    ASSERT_TRUE(fetchDocuments(2)) << errors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Server->AnsweredCommands().count("changedocumentstate") == 2; }))
        << errors().toStdString();

    const QStringList stored = rows(
        QStringLiteral("select p.Nachname||'|'||d.DocumentKorvantaID||'|'||d.ArchiveFileName||'|'||k.Link "
                       "from InputDocuments d "
                       "join Patients p on p.Inc = d.PatientenInc join Karte k on k.KorvantaDocumentID = "
                       "d.DocumentKorvantaID "
                       "order by p.Nachname"));
    ASSERT_EQ(stored.size(), 2) << stored.join(u'\n').toStdString();
    const QStringList names = {GoodDocumentID + QStringLiteral("-0.txt"),
                               GoodDocumentID.left(31) + QStringLiteral("%2F7-0.txt")};
    EXPECT_EQ(stored, (QStringList{QStringLiteral("Muster|") + slashID + u'|' + names[1] + u'|' + names[1],
                                   QStringLiteral("Mustermann|") + GoodDocumentID + u'|' + names[0] + u'|' +
                                       names[0]}));
    const QByteArray blutbild = "Befund vom 12.03.2024: Blutbild ohne Befund.\r\n";
    for (const char* folder : {"KorvantaImport/", "Documents/"}) {
        EXPECT_EQ(ReadFileBytes(path(QLatin1String(folder) + names[0])), blutbild) << folder;
        EXPECT_EQ(ReadFileBytes(path(QLatin1String(folder) + names[1])), finding) << folder;
    }
    for (const QString& id : {GoodDocumentID, GoodDocumentID.left(31) + QStringLiteral("%2F7")})
        EXPECT_TRUE(ReadFileBytes(path(QStringLiteral("KorvantaImport/") + id + QStringLiteral(".xml")))
                        .contains(QString(id).replace(QStringLiteral("%2F"), QStringLiteral("/")).toLatin1()))
            << id.toStdString();
    EXPECT_EQ(stop(), 0);
}

// The practice server dies while its answer with a document is on its way; once it is back the
// document is fetched again and stored, once.
TEST_F(ServiceProgram, ADocumentCutOffByTheServersDeathIsFetchedAgainWhenItIsBack) {
    const QString data = serverDataWithOneDocument();
    withWordLists();
    serve(data);
    const quint16 port = Server->Port();
    ASSERT_TRUE(start());
    ASSERT_FALSE(ask(QStringLiteral("fire TimerIniApplication"), QStringLiteral("fired")).isEmpty());
    const QString connected = QStringLiteral("Connect to 127.0.0.1:") + QString::number(port);
    ASSERT_TRUE(waitForError(connected, 15000)) << errors().toStdString();
    // One tick: the timer asks, and the test waits for the service's word on the answer.
    const auto tick = [&](const QString& Heard) {
        const qsizetype before = errors().count(Heard);
        ask(QStringLiteral("fire TimerImportKorvantaDocuments"), QStringLiteral("fired"));
        return WaitUntil([&] { return errors().count(Heard) > before; }, 10000);
    };
    const QString listed = QStringLiteral("1 Dokument steht zum Import bereit...");
    ASSERT_TRUE(tick(listed)) << errors().toStdString();
    // The document's answer drips out in small pieces; the server dies in the middle of it.
    Server->Control("split 32");
    ask(QStringLiteral("fire TimerImportKorvantaDocuments"), QStringLiteral("fired"));
    ASSERT_TRUE(WaitUntil([&] { return Server->AnsweredCommands().contains("getdocument"); }))
        << errors().toStdString();
    WaitUntil([] { return false; }, 300);
    Server->Kill();
    ASSERT_TRUE(waitForError(QStringLiteral("Disconnect from 127.0.0.1:") + QString::number(port)))
        << errors().toStdString();
    EXPECT_TRUE(rows(QStringLiteral("select DocumentKorvantaID from InputDocuments")).isEmpty());
    EXPECT_FALSE(errors().contains(QStringLiteral("Korvanta-Client empfängt ein Dokument...")));

    PracticeServerProcess back(
        {QStringLiteral("--data"), data, QStringLiteral("--port"), QString::number(port)});
    ASSERT_TRUE(back.Started()) << back.StandardError().constData();
    // The service finds it again on its own, at its next reconnect tick (every 30 s): one whole
    // tick and the connect itself.
    ASSERT_TRUE(WaitUntil([&] { return errors().count(connected) == 2; }, 45000)) << errors().toStdString();
    // Two ticks: the list names the document, the next fetches it.
    ASSERT_TRUE(tick(listed)) << errors().toStdString();
    ASSERT_TRUE(tick(QStringLiteral("Dokumentenstatus wird geändert..."))) << errors().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return back.AnsweredCommands().contains("changedocumentstate"); }))
        << errors().toStdString();
    EXPECT_EQ(rows(QStringLiteral("select DocumentKorvantaID from InputDocuments")),
              QStringList{GoodDocumentID});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte where KorvantaDocumentID = '") +
                   GoodDocumentID + QLatin1Char('\'')),
              QStringList{QStringLiteral("1")});
    EXPECT_FALSE(errors().contains(QStringLiteral("wurde heute bereits abgefragt")));
    // Received now: the next list is empty.
    ASSERT_TRUE(tick(QStringLiteral("0 Dokumente stehen zum Import bereit...")));
    EXPECT_EQ(back.AnsweredCommands().count("getdocument"), 1);
    EXPECT_EQ(stop(), 0);
}

// A write of a settings file cut off between write and rename leaves its temporary file; the next
// start removes those, but not another program's write that is under way, nor other files.
TEST_F(ServiceProgram, TheStartRemovesTheTemporaryFilesOfCutOffSettingsWrites) {
    struct TCase {
        const char* File;
        bool Old;
        bool Removed;
    };
    const TCase cases[] = {
        {"Database/KorvantaInterface.Bin.QxTbLm", true, true},
        {"Database/Options.Bin.a1B2c3", true, true},
        {"System/System.Bin.ZZabcd", true, true},
        {"Registry/KorvantaClientService.ini.PqRsTu", true, true},
        {"Database/Mandanten.Bin.NoWxYz", false, false},
        {"Database/Options.Bin", true, false},
        {"Database/Notizen.txt.AbCdEf", true, false},
        {"Database/Options.Bin.Sicherung", true, false},
        {"Archive/Options.Bin.QxTbLm", true, false},
    };
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    for (const TCase& c : cases) {
        write(QLatin1String(c.File), "x");
        if (c.Old) {
            QFile file(path(QLatin1String(c.File)));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    ASSERT_TRUE(start());
    for (const TCase& c : cases)
        EXPECT_EQ(QFileInfo::exists(path(QLatin1String(c.File))), !c.Removed) << c.File;
    EXPECT_EQ(stop(), 0);
}

TEST_F(ServiceProgram, AViewerHearsProtocolAndStatusLinesAndSigtermSavesAChangedOption) {
    withWordLists();
    serve();
    write(QStringLiteral("LocalPort.txt"), "0");
    // Watching the GDT folder is the client's work: the service switches it off, and saves that.
    TLocalOptions watching;
    watching.SetWatchImportFolder(true);
    QDir().mkpath(path(QStringLiteral("Database")));
    ASSERT_TRUE(watching.SaveToFile(path(QStringLiteral("Database/LocalOptions.Bin"))));
    ASSERT_TRUE(start());
    const int port = activateViewerServer();
    ASSERT_GT(port, 0) << errors().toStdString();
    EXPECT_FALSE(ask(QStringLiteral("timers"), QStringLiteral("timer TimerSendStatus 15000 on")).isEmpty());

    QProcess viewer;
    viewer.start(QStringLiteral(KORVANTA_PYTHON3),
                 {QStringLiteral(KORVANTA_VIEWER_CLIENT), QStringLiteral("--port"), QString::number(port),
                  QStringLiteral("--key-file"), path(QStringLiteral("ServiceViewerKey.txt")),
                  QStringLiteral("auth"), QStringLiteral("until"), QStringLiteral("ClientServiceProperties"),
                  QStringLiteral("1"), QStringLiteral("20000"), QStringLiteral("read"),
                  QStringLiteral("1500")});
    ASSERT_TRUE(waitForError(QStringLiteral("Viewer angemeldet (127.0.0.1:"))) << errors().toStdString();
    ASSERT_FALSE(ask(QStringLiteral("fire TimerSendStatus"), QStringLiteral("fired")).isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return viewer.state() == QProcess::NotRunning; }, 30000));
    const std::vector<TViewerMessage> messages =
        ViewerMessages(QString::fromUtf8(viewer.readAllStandardOutput()).split(QLatin1Char('\n')));
    QStringList texts;
    for (const TViewerMessage& line : ProtocolLines(messages))
        texts << line.Parameter1.toQString() + QLatin1Char(' ') + line.Parameter3.toQString();
    const QString heard = texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(heard.contains(QStringLiteral("1 Viewer angemeldet (127.0.0.1:"))) << heard.toStdString();
    EXPECT_EQ(firstMissingInOrder(heard, {QStringLiteral("3 LocalBindings 127.0.0.1:0"),
                                          QStringLiteral("3 KorvantaInterface.IP/Port 127.0.0.1 / ") +
                                              QString::number(Server->Port()),
                                          QStringLiteral("3 KorvantaInterface.Connected Ja"),
                                          QStringLiteral("3 ApplicationPath ") + Program,
                                          QStringLiteral("3 UpdateOptions.LastInstalled ")}),
              QString())
        << heard.toStdString();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const TViewerMessage& m) {
        return m.Command == AnsiString("ClientServiceProperties") && !m.Data.isEmpty();
    }));

    // Not saved yet: the periodic save is 30 s away. The stop saves it.
    TLocalOptions saved;
    ASSERT_TRUE(saved.LoadFromFile(path(QStringLiteral("Database/LocalOptions.Bin"))));
    EXPECT_TRUE(saved.WatchImportFolder());
    EXPECT_EQ(stop(), 0);
    ASSERT_TRUE(saved.LoadFromFile(path(QStringLiteral("Database/LocalOptions.Bin"))));
    EXPECT_FALSE(saved.WatchImportFolder());
}

TEST_F(ServiceProgram, ASecondInstanceSaysSoAndEndsWithOne) {
    ASSERT_TRUE(start());
    const TRun second = run(path(QStringLiteral("KorvantaClientService")), {});
    EXPECT_EQ(second.ExitCode, 1);
    EXPECT_TRUE(second.Errors.contains(QStringLiteral("Der Dienst KorvantaClientServiceModul läuft bereits")))
        << second.Errors.toStdString();
    EXPECT_FALSE(ask(QStringLiteral("timers"), QStringLiteral("timers end")).isEmpty());
    EXPECT_EQ(stop(), 0);
}

// Whether the process is gone (a zombie counts: nothing of ours may reap it).
bool serviceProgramEnded(qint64 Pid) {
    const QByteArray stat = ReadFileBytes(QStringLiteral("/proc/%1/stat").arg(Pid));
    return stat.isEmpty() || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
}

// Where no systemd runs it, the service hands its restart to the shipped "Restart.sh", which ends
// this service and starts the program again. Its output goes to files: the new service writes on
// after the first one, whose pipes would be gone.
TEST_F(ServiceProgram, TheShippedRestartScriptEndsTheServiceAndStartsItAgain) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVANTA_RESTART_SCRIPT), path(QStringLiteral("Restart.sh"))));
    QProcess service;
    service.setProcessEnvironment(Environment);
    service.setWorkingDirectory(Program);
    service.setStandardOutputFile(Root.filePath(QStringLiteral("out.txt")));
    service.setStandardErrorFile(Root.filePath(QStringLiteral("err.txt")));
    service.start(path(QStringLiteral("KorvantaClientService")), {});
    ASSERT_TRUE(service.waitForStarted(10000));
    const qint64 first = service.processId();
    const auto said = [&](const char* File, const QString& Text) {
        return WaitUntil(
            [&] { return ReadFileBytes(Root.filePath(QLatin1String(File))).contains(Text.toUtf8()); }, 10000);
    };
    service.write("timers\n");
    ASSERT_TRUE(said("out.txt", QStringLiteral("timers end")));
    service.write("restart\n");
    ASSERT_TRUE(service.waitForFinished(20000));
    EXPECT_EQ(service.exitCode(), 0);
    EXPECT_TRUE(said("err.txt", QStringLiteral("Restart Client-Service...")));

    // The new service holds the lock; it is this folder's program. It goes with the test.
    const QString lock = Home.path() + QStringLiteral("/run/KorvantaClientServiceModul.lock");
    qint64 second = 0;
    const std::unique_ptr<void, std::function<void(void*)>> stopSecond(&second, [&](void*) {
        if (second != 0 && second != first && !serviceProgramEnded(second))
            ::kill(pid_t(second), SIGKILL);
    });
    ASSERT_TRUE(WaitUntil(
        [&] {
            second = ReadFileBytes(lock).split('\n').value(0).toLongLong();
            return second != 0 && second != first && !serviceProgramEnded(second);
        },
        15000));
    EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(second)),
              QFileInfo(path(QStringLiteral("KorvantaClientService"))).canonicalFilePath());
    ::kill(pid_t(second), SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return serviceProgramEnded(second); }, 20000));
    EXPECT_FALSE(ReadFileBytes(Root.filePath(QStringLiteral("err.txt"))).contains("nicht vorhanden"));
}

// A notification socket of systemd's kind: one datagram per state.
class TNotifySocket {
public:
    explicit TNotifySocket(const QString& Path) : FPath(QFile::encodeName(Path)) {
        FSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, FPath.constData(), sizeof address.sun_path - 1);
        FBound = ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~TNotifySocket() { ::close(FSocket); }
    bool Bound() const { return FBound; }
    // The next datagram within TimeoutMs; empty when none came.
    QByteArray Next(int TimeoutMs) {
        pollfd wanted{FSocket, POLLIN, 0};
        if (::poll(&wanted, 1, TimeoutMs) != 1)
            return QByteArray();
        char buffer[4096];
        const ssize_t count = ::recv(FSocket, buffer, sizeof buffer, 0);
        return count > 0 ? QByteArray(buffer, count) : QByteArray();
    }

private:
    QByteArray FPath;
    int FSocket = -1;
    bool FBound = false;
};

TEST_F(ServiceProgram, TellsSystemdWhenItIsReadyInitialisedAndStopping) {
    TNotifySocket notify(Home.path() + QStringLiteral("/notify"));
    ASSERT_TRUE(notify.Bound());
    Environment.insert(QStringLiteral("NOTIFY_SOCKET"), Home.path() + QStringLiteral("/notify"));
    withWordLists();
    ASSERT_TRUE(start());
    EXPECT_EQ(notify.Next(10000), QByteArray("READY=1"));
    ASSERT_FALSE(ask(QStringLiteral("fire TimerIniApplication"), QStringLiteral("fired")).isEmpty());
    EXPECT_TRUE(notify.Next(10000).startsWith("STATUS=Bereit: Korvanta-Server 127.0.0.1:"));
    EXPECT_EQ(stop(), 0);
    EXPECT_EQ(notify.Next(5000), QByteArray("STOPPING=1"));
}

TEST_F(ServiceProgram, CommandLineTellsItsVersionAndRegistersItselfWithTheServiceControl) {
    const QString program = path(QStringLiteral("KorvantaClientService"));
    const TRun version = run(program, {QStringLiteral("--version")});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^KorvantaClientService \\d+(\\.\\d+)*\\n$"))
                    .match(version.Output)
                    .hasMatch())
        << version.Output.toStdString();
    const TRun unknown = run(program, {QStringLiteral("--start")});
    EXPECT_EQ(unknown.ExitCode, 2);
    EXPECT_TRUE(unknown.Errors.contains(QStringLiteral("Unbekannter Aufruf: --start")));

    // Registration through the service control, here without systemd: a systemctl first on PATH
    // whose manager does not answer. (Root would register with the system's manager.)
    QDir(Home.path()).mkpath(QStringLiteral("bin"));
    WriteFileBytes(Home.path() + QStringLiteral("/bin/systemctl"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(Home.path() + QStringLiteral("/bin/systemctl"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Environment.insert(QStringLiteral("PATH"),
                       Home.path() + QStringLiteral("/bin:") + Environment.value("PATH"));
    const QString registration =
        Home.path() + QStringLiteral("/.config/korvanta/services/KorvantaClientServiceModul.conf");
    const TRun install = run(program, {QStringLiteral("--install")});
    EXPECT_EQ(install.ExitCode, 0) << install.Errors.toStdString();
    EXPECT_TRUE(
        install.Output.contains(QStringLiteral("Der Dienst KorvantaClientServiceModul wurde registriert.")));
    EXPECT_TRUE(ReadFileBytes(registration).contains("ProgramFile=" + QFile::encodeName(program) + "\n"))
        << ReadFileBytes(registration).constData();
    EXPECT_TRUE(ReadFileBytes(registration).contains("DisplayName=Korvanta Client Service\n"));
    EXPECT_EQ(run(program, {QStringLiteral("--install")}).ExitCode, 1);
    const TRun uninstall = run(program, {QStringLiteral("--uninstall")});
    EXPECT_EQ(uninstall.ExitCode, 0) << uninstall.Errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(registration));
}

TEST_F(ServiceProgram, DemoSetupKeepsWhatTheTreeHoldsAndFollowsTheServer) {
    serve();
    const QByteArray tenants = ReadFileBytes(path(QStringLiteral("Database/Mandanten.Bin")));
    TMandanten read;
    ASSERT_TRUE(read.LoadFromFile(path(QStringLiteral("Database/Mandanten.Bin"))));
    ASSERT_GE(read.Count(), 1);
    EXPECT_EQ(read.DefaultKorvantaID(), AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
    EXPECT_EQ(read.DefaultMandant()->BSNR(), AnsiString("201234500"));

    // A second run on another port: the tenants stay byte for byte, the address follows.
    const TRun again = run(QStringLiteral(KORVANTA_DEMO_SETUP),
                           {Program, QStringLiteral("--server"), QStringLiteral("127.0.0.1:1")});
    EXPECT_EQ(again.ExitCode, 0) << again.Errors.toStdString();
    EXPECT_EQ(ReadFileBytes(path(QStringLiteral("Database/Mandanten.Bin"))), tenants);
    EXPECT_TRUE(again.Output.contains(QStringLiteral("Korvanta-Server 127.0.0.1:1 (aktiv)")));
    for (const QString& server :
         {QStringLiteral("praxis:8091"), QStringLiteral("127.0.0.1:0"), QStringLiteral("127.0.0.1")})
        EXPECT_EQ(
            run(QStringLiteral(KORVANTA_DEMO_SETUP), {Program, QStringLiteral("--server"), server}).ExitCode,
            2)
            << server.toStdString();
}

TEST_F(ServiceProgram, RunScriptBringsUpServerAndServiceImportsADocumentAndEndsBoth) {
    const QString runDir = Root.path() + QStringLiteral("/service-run");
    // Headless: no viewer beside the service.
    Environment.remove(QStringLiteral("DISPLAY"));
    Environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess script;
    ASSERT_TRUE(startRunScript(script, runDir));
    QString output;
    const auto waitForOutput = [&](const QString& Text) {
        return WaitUntil(
            [&] {
                output += QString::fromUtf8(script.readAllStandardOutput());
                return output.contains(Text);
            },
            30000);
    };
    ASSERT_TRUE(waitForOutput(QStringLiteral("Dienst läuft")))
        << output.toStdString() << script.readAllStandardError().toStdString();
    const QRegularExpressionMatch serverLine =
        QRegularExpression(QStringLiteral("Praxisserver \\(Stellvertreter\\): 127\\.0\\.0\\.1:(\\d+)"))
            .match(output);
    ASSERT_TRUE(serverLine.hasMatch()) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Datenordner des Dienstes: ") + runDir));
    script.write("fire TimerIniApplication\n");
    ASSERT_TRUE(waitForOutput(QStringLiteral("fired TimerIniApplication")));
    const QString store = runDir + QStringLiteral("/Database/KorvantaClient.Fdb");
    const QDeadlineTimer deadline(60000);
    QStringList stored;
    while (!deadline.hasExpired()) {
        script.write("fire TimerImportKorvantaDocuments\n");
        WaitUntil([] { return false; }, 300);
        stored = Sqlite3Rows(store, QStringLiteral("select DocumentKorvantaID from InputDocuments"));
        if (stored == QStringList{GoodDocumentID})
            break;
    }
    EXPECT_EQ(stored, QStringList{GoodDocumentID});

    ::kill(pid_t(script.processId()), SIGTERM);
    ASSERT_TRUE(script.waitForFinished(30000));
    // Both ended: the server's port is closed, the service's lock is free.
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(serverLine.captured(1).toInt()));
    EXPECT_FALSE(probe.waitForConnected(2000));
    QLockFile lock(Home.path() + QStringLiteral("/run/KorvantaClientServiceModul.lock"));
    EXPECT_TRUE(lock.tryLock(0));
}

TEST_F(ServiceProgram, RunScriptStartsTheViewerBesideTheServiceOnADisplayAndEndsIt) {
    const QString runDir = Root.path() + QStringLiteral("/service-run");
    // A display as far as the script can tell; the viewer itself paints offscreen.
    Environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("korvanta-test"));
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess script;
    ASSERT_TRUE(startRunScript(script, runDir));
    QString output;
    const QRegularExpression viewerLine(QStringLiteral("Dienst-Viewer läuft \\(PID (\\d+)\\)"));
    QRegularExpressionMatch match;
    ASSERT_TRUE(WaitUntil(
        [&] {
            output += QString::fromUtf8(script.readAllStandardOutput());
            match = viewerLine.match(output);
            return match.hasMatch();
        },
        30000))
        << output.toStdString() << script.readAllStandardError().toStdString();
    const pid_t viewer = pid_t(match.captured(1).toInt());
    EXPECT_TRUE(QFileInfo(runDir + QStringLiteral("/KorvantaClientServiceViewer")).isExecutable());
    // The viewer keeps its run log in the service's data tree.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ReadFileBytes(runDir + QStringLiteral("/Protocol/Runs.txt"))
                .contains(";Run;KorvantaClientServiceViewer");
        },
        20000));
    EXPECT_EQ(::kill(viewer, 0), 0) << "the viewer runs";

    ::kill(pid_t(script.processId()), SIGTERM);
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_NE(::kill(viewer, 0), 0) << "the viewer ended with the script";
}

} // namespace

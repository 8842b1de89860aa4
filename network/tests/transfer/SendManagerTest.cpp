// The road of an outgoing document (export folder, send step, documents folder) against the
// stand-in practice server, and the archive of received documents and imported GDT files: names
// from the sender never leave their folders and never replace another document's file.
#include "transfer/SendManager.h"

#include "InterfaceFixture.h"
#include "PracticeServer.h"
#include "PracticeServerProcess.h"
#include "TransferDocument.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/UniqueFileWrite.h"
#include "text/WMisc.h"
#include "transfer/ArchivManager.h"
#include "xdt/BDTDatei.h"

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using korvanta::test::BergerID;
using korvanta::test::D;
using korvanta::test::InterfaceFixture;
using korvanta::test::KellerID;
using korvanta::test::PracticeServerProcess;
using korvanta::test::ReadFileBytes;
using korvanta::test::WaitUntil;

namespace {

// The files below Folder, as paths relative to it, sorted.
QStringList sendFilesBelow(const QString& Folder) {
    QStringList files;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(Folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

void sendFillDocument(TTransferDocument& d, const char* id) {
    d.SetDocumentKorvantaID(id);
    d.SenderDerudi()->SetKorvantaID(BergerID);
    d.ReceiverDerudi()->SetKorvantaID(KellerID);
    d.SetKorvantaSenderID(BergerID);
    d.SetKorvantaReceiverID(KellerID);
    d.TransferPatient()->SetKorvantaID("E7D6C5B4A3924180F1E2D3C4B5A69788");
    d.TransferPatient()->SetNachname("Müller");
    d.SetDocumentFileName("Befund.txt");
    d.SetDocumentFileExtension("txt");
    d.SetDocumentData("Befund: unauffällig\r\n");
    d.SetDocumentFileSize(int(d.DocumentData().size()));
}

// The practice system's GDT file of the test, written with code page 437.
bool sendWriteGDT(const QString& FileName) {
    TBDTDatei gdt;
    TBDTSatz* satz = gdt.BDTSaetze().AddEx("8000", "6301");
    satz->BDTFelder().AddEx("3000", "4711");
    satz->BDTFelder().AddEx("3101", "Müller");
    return gdt.SaveBDTFile(FileName, ccASCII8);
}

class SendRoad : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        exportFolder = Path(QStringLiteral("Export"));
        documentsFolder = Path(QStringLiteral("Dokumente"));
    }
    // Activates the link to a started server and waits for its directory.
    void connect() {
        server = std::make_unique<PracticeServerProcess>(
            QStringList{QStringLiteral("--data"), QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA)});
        ASSERT_TRUE(server->Started()) << server->StandardError().constData();
        KorvantaInterface().SetPort(server->Port());
        KorvantaInterface().DoActivate(true);
        ASSERT_TRUE(WaitUntil([] {
            TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
            return c && c->KorvantaParticipants()->Updated != 0;
        }));
    }
    void exportDocument(const char* id, const TGDTFileWriter& writer = sendWriteGDT) {
        TTransferDocument d;
        sendFillDocument(d, id);
        ASSERT_TRUE(ArchivManager().DoArchiveKorvantaExportDocument(&d, writer));
    }

    QString exportFolder;
    QString documentsFolder;
    std::unique_ptr<PracticeServerProcess> server;
};

TEST_F(SendRoad, ExportedDocumentIsSentFiledAndItsFolderDeleted) {
    exportDocument("11111111111111111111111111111111");
    EXPECT_EQ(sendFilesBelow(exportFolder),
              (QStringList{QStringLiteral("20240302_140307/11111111111111111111111111111111-0.txt"),
                           QStringLiteral("20240302_140307/11111111111111111111111111111111.Bin"),
                           QStringLiteral("20240302_140307/export.gdt")}));
    const QString gdtFile = exportFolder + QStringLiteral("/20240302_140307/export.gdt");
    const QByteArray gdtBytes = ReadFileBytes(gdtFile);
    EXPECT_TRUE(gdtBytes.contains("3101M\x81ller")); // code page 437
    TBDTDatei readBack;
    ASSERT_TRUE(readBack.LoadBDTFile(gdtFile, false, ccASCII8));
    ASSERT_EQ(readBack.BDTSaetze().Count(), 1);
    EXPECT_EQ(readBack.BDTSaetze().Items(0)->BDTFelder().ValueFromKennung("3101"), AnsiString("Müller"));

    connect();
    SendManager().CheckFolders();
    ASSERT_TRUE(server->WaitForAnswers(4));
    EXPECT_EQ(server->AnsweredCommands(),
              (QList<QByteArray>{"init", "getparticipantlist", "getnetworklist", "senddocument"}));

    // Filed under the id of the sending, with the request text the server received.
    EXPECT_FALSE(QFileInfo::exists(exportFolder + QStringLiteral("/20240302_140307")));
    const QStringList filed = sendFilesBelow(documentsFolder);
    ASSERT_EQ(filed.size(), 4) << filed.join(QLatin1Char(' ')).toStdString();
    const QString id = QFileInfo(filed.at(0)).fileName().left(32);
    EXPECT_NE(id, QStringLiteral("11111111111111111111111111111111"));
    EXPECT_EQ(filed, (QStringList{QStringLiteral("20240302_140307/") + id + QStringLiteral("-0.txt"),
                                  QStringLiteral("20240302_140307/") + id + QStringLiteral("-0.xml"),
                                  QStringLiteral("20240302_140307/") + id + QStringLiteral(".Bin"),
                                  QStringLiteral("20240302_140307/export.gdt")}));
    const QString sent = documentsFolder + QStringLiteral("/20240302_140307/");
    EXPECT_EQ(ReadFileBytes(sent + QStringLiteral("export.gdt")), gdtBytes);
    EXPECT_EQ(ReadFileBytes(sent + id + QStringLiteral("-0.txt")), QByteArray("Befund: unauffällig\r\n"));
    const QByteArray request = ReadFileBytes(sent + id + QStringLiteral("-0.xml"));
    EXPECT_TRUE(request.contains("<documentid V=\"" + id.toLatin1() + "\" />"));
    ASSERT_TRUE(WaitUntil([&] { return server->ReceivedBytes(1).contains(request); }));
    TTransferDocument filedRecord;
    ASSERT_TRUE(filedRecord.LoadFromFile(sent + id + QStringLiteral(".Bin")));
    EXPECT_EQ(filedRecord.DocumentKorvantaID().toQString(), id);
    EXPECT_EQ(filedRecord.ArchiveFileName().toQString(), id + QStringLiteral("-0.txt"));
    EXPECT_TRUE(reports.Contains(ptInfoDetail,
                                 QStringLiteral("Dokument ") + id + QStringLiteral(" wird versendet...")));
}

TEST_F(SendRoad, KeptFolderGetsAnUnderscoreAndIsNeverSentAgain) {
    Options().SetWantDeleteKorvantaSendFolders(false);
    exportDocument("22222222222222222222222222222222");
    connect();
    SendManager().CheckFolders();
    const QString folder = exportFolder + QStringLiteral("/20240302_140307");
    EXPECT_TRUE(QFileInfo(folder + QLatin1Char('_')).isDir());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("TSendManager.CheckFolders... Versandordner ") +
                                              folder + QStringLiteral(" wird nicht gelöscht!")));
    // The kept folder holds the request text of its sending beside the record.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("_/22222222222222222222222222222222.xml")));
    SendManager().CheckFolders();
    ASSERT_TRUE(server->WaitForAnswers(4));
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(server->AnsweredCommands().count("senddocument"), 1);
}

TEST_F(SendRoad, WithoutServerTheFolderStaysAndTheNextTryIsANewDocument) {
    exportDocument("33333333333333333333333333333333");
    // Nobody listens on port 9: the connector is on but not connected.
    KorvantaInterface().SetPort(9);
    KorvantaInterface().DoActivate(true);
    const QString requestFile =
        exportFolder + QStringLiteral("/20240302_140307/33333333333333333333333333333333.xml");
    const auto sentID = [&] {
        const QByteArray text = ReadFileBytes(requestFile);
        const qsizetype at = text.indexOf("<documentid V=\"") + 15;
        return text.mid(at, 32);
    };
    SendManager().CheckFolders();
    const QByteArray first = sentID();
    EXPECT_EQ(first.size(), 32);
    SendManager().CheckFolders();
    EXPECT_NE(sentID(), first);
    EXPECT_EQ(sendFilesBelow(exportFolder).size(), 4);
    EXPECT_TRUE(sendFilesBelow(documentsFolder).isEmpty());
}

TEST_F(SendRoad, StepsTakeFoldersOldestFirstPassingOverKeptOnesAndThoseWithoutRecord) {
    QDir().mkpath(exportFolder + QStringLiteral("/20240101_000000_"));
    exportDocument("44444444444444444444444444444444");
    QFile::copy(exportFolder + QStringLiteral("/20240302_140307/44444444444444444444444444444444.Bin"),
                exportFolder + QStringLiteral("/20240101_000000_/44444444444444444444444444444444.Bin"));
    QDir().mkpath(exportFolder + QStringLiteral("/20240201_000000"));
    ASSERT_TRUE(sendWriteGDT(exportFolder + QStringLiteral("/20240201_000000/export.gdt")));
    // Two exports in one second get two folders.
    exportDocument("55555555555555555555555555555555", {});
    EXPECT_TRUE(QFileInfo(exportFolder + QStringLiteral("/20240302_140307-2")).isDir());

    connect();
    SendManager().CheckFolders();
    SendManager().CheckFolders();
    SendManager().CheckFolders();
    ASSERT_TRUE(server->WaitForAnswers(5));
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(server->AnsweredCommands().count("senddocument"), 2);
    QStringList left;
    GetSubFolders(left, exportFolder, false);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("20240101_000000_"), QStringLiteral("20240201_000000")}));
    QStringList sent;
    GetSubFolders(sent, documentsFolder, false);
    sent.sort();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("20240302_140307"), QStringLiteral("20240302_140307-2")}));
}

class ReceivedArchive : public InterfaceFixture {};

TEST_F(ReceivedArchive, NamesFromTheSenderStayInTheirFolders) {
    Options().SetKorvantaImportFolderRedundance(AnsiString(Path(QStringLiteral("Redundanz"))));
    Options().SetExportToStarcArchiv(true);
    Options().SetStarcArchiveFolder(AnsiString(Path(QStringLiteral("Starc"))));
    Options().SetStarcFeldtrennzeichen("#~");
    const char* names[] = {"..\\..\\x", "a/b", "C:x", "a*?<>|", "../../../etc/passwd", "..."};
    for (const char* name : names) {
        TTransferDocument d;
        d.SetDocumentKorvantaID(name);
        d.SetDocumentFileExtension(name);
        d.SetXMLData("<korvanta/>");
        d.SetDocumentData("Inhalt");
        d.TransferPatient()->SetNachname(name);
        d.TransferPatient()->SetVorname(name);
        d.TransferPatient()->SetGeschlecht(name);
        d.SenderDerudi()->SetDerudiName(name);
        ASSERT_TRUE(ArchivManager().DoArchiveKorvantaXMLImportDocument(&d)) << name;
        ASSERT_TRUE(ArchivManager().DoArchiveKorvantaImportDocument(&d)) << name;
        ASSERT_TRUE(ArchivManager().DoArchiveDocumentInGlobalFolder(&d)) << name;
        EXPECT_FALSE(d.ArchiveFileName().toQString().contains(QLatin1Char('/'))) << name;
    }
    for (const char* folder : {"Import", "Redundanz", "Starc", "Dokumente"}) {
        for (const QString& file : sendFilesBelow(Path(QLatin1String(folder))))
            EXPECT_FALSE(file.contains(QLatin1Char('/'))) << folder << ": " << file.toStdString();
    }
    // Nothing was written beside the folders.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(sendFilesBelow(Path(QStringLiteral("Import"))).contains(QStringLiteral("%2E.%5C..%5Cx-0.%2E.%5C..%5Cx")));
    EXPECT_TRUE(sendFilesBelow(Path(QStringLiteral("Import"))).contains(QStringLiteral("a%2Fb.xml")));
}

// Ids that differ only in characters a file name cannot hold, for two patients: two files, each with
// its own finding, in the import and the global documents folder, and both answers kept.
TEST_F(ReceivedArchive, DistinctIdsGiveDistinctFiles) {
    const char* ids[] = {"C4E1B2A3D5F64789A0B1C2D3E4F50617", "C4E1B2A3D5F64789A0B1C2D3E4F5061/7",
                         "C4E1B2A3D5F64789A0B1C2D3E4F5061:7", "C4E1B2A3D5F64789A0B1C2D3E4F5061%2F7"};
    QStringList names;
    for (const char* id : ids) {
        TTransferDocument d;
        d.SetDocumentKorvantaID(id);
        d.SetDocumentFileExtension("txt");
        d.SetDocumentData(QByteArray("Befund zu ") + id);
        d.SetXMLData(QByteArray("<document>") + id + "</document>");
        ASSERT_TRUE(ArchivManager().DoArchiveKorvantaXMLImportDocument(&d)) << id;
        ASSERT_TRUE(ArchivManager().DoArchiveKorvantaImportDocument(&d)) << id;
        ASSERT_TRUE(ArchivManager().DoArchiveDocumentInGlobalFolder(&d)) << id;
        names << d.ArchiveFileName().toQString();
        for (const char* folder : {"Import", "Dokumente"})
            EXPECT_EQ(ReadFileBytes(Path(QLatin1String(folder) + u'/' + d.ArchiveFileName().toQString())),
                      d.DocumentData())
                << folder << " " << id;
        EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("Import/") + d.ArchiveXMLFileName().toQString())), d.XMLData());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("C4E1B2A3D5F64789A0B1C2D3E4F50617-0.txt"),
                                  QStringLiteral("C4E1B2A3D5F64789A0B1C2D3E4F5061%2F7-0.txt"),
                                  QStringLiteral("C4E1B2A3D5F64789A0B1C2D3E4F5061%3A7-0.txt"),
                                  QStringLiteral("C4E1B2A3D5F64789A0B1C2D3E4F5061%252F7-0.txt")}));
    EXPECT_EQ(sendFilesBelow(Path(QStringLiteral("Import"))).size(), 8);
}

// A file under the name a document would take that holds other bytes belongs to another row (named
// so before ids were kept apart, or a stranger's): it stays, and the document takes the next name
// that every one of its folders has free. The same document again keeps its one file.
TEST_F(ReceivedArchive, AnotherDocumentsFileIsNeverReplaced) {
    Options().SetKorvantaImportFolderRedundance(AnsiString(Path(QStringLiteral("Redundanz"))));
    const QString name = QStringLiteral("C4E1B2A3D5F64789A0B1C2D3E4F50617-0.txt");
    for (const char* folder : {"Import", "Dokumente"})
        ASSERT_TRUE(QDir().mkpath(Path(QLatin1String(folder))));
    test::WriteFileBytes(Path(QStringLiteral("Import/") + name), "Befund von Max Muster");
    test::WriteFileBytes(Path(QStringLiteral("Dokumente/C4E1B2A3D5F64789A0B1C2D3E4F50617-0_2.txt")), "fremd");
    test::WriteFileBytes(Path(QStringLiteral("Import/C4E1B2A3D5F64789A0B1C2D3E4F50617.xml")), "<alt/>");
    TTransferDocument d;
    d.SetDocumentKorvantaID("C4E1B2A3D5F64789A0B1C2D3E4F50617");
    d.SetDocumentFileExtension("txt");
    d.SetDocumentData("Befund von Erika Mustermann");
    d.SetXMLData("<neu/>");
    for (int delivery = 0; delivery < 2; ++delivery) {
        SCOPED_TRACE(delivery);
        ASSERT_TRUE(ArchivManager().DoArchiveKorvantaXMLImportDocument(&d));
        ASSERT_TRUE(ArchivManager().DoArchiveKorvantaImportDocument(&d));
        ASSERT_TRUE(ArchivManager().DoArchiveDocumentInGlobalFolder(&d));
        EXPECT_EQ(d.ArchiveFileName(), AnsiString("C4E1B2A3D5F64789A0B1C2D3E4F50617-0_3.txt"));
        EXPECT_EQ(d.ArchiveXMLFileName(), AnsiString("C4E1B2A3D5F64789A0B1C2D3E4F50617_2.xml"));
    }
    for (const char* folder : {"Import", "Redundanz", "Dokumente"})
        EXPECT_EQ(ReadFileBytes(Path(QLatin1String(folder) + QStringLiteral("/C4E1B2A3D5F64789A0B1C2D3E4F50617-0_3.txt"))),
                  QByteArray("Befund von Erika Mustermann"))
            << folder;
    EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("Import/") + name)), QByteArray("Befund von Max Muster"));
    EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("Dokumente/C4E1B2A3D5F64789A0B1C2D3E4F50617-0_2.txt"))),
              QByteArray("fremd"));
    EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("Import/C4E1B2A3D5F64789A0B1C2D3E4F50617.xml"))), QByteArray("<alt/>"));
    EXPECT_EQ(sendFilesBelow(Path(QStringLiteral("Import"))).size(), 4);

    // Every name taken: refused and reported, nothing replaced.
    d.SetDocumentKorvantaID("VOLL");
    for (int n = 1; n <= UniqueFileMaxNumber; ++n)
        test::WriteFileBytes(Path(QStringLiteral("Import/") + NumberedFileName(QStringLiteral("VOLL-0"), QStringLiteral(".txt"), n)),
                             "belegt");
    EXPECT_FALSE(ArchivManager().DoArchiveKorvantaImportDocument(&d));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("TArchivManager.DoArchiveKorvantaImportDocument... Die Datei ") +
                                              Path(QStringLiteral("Import/VOLL-0.txt")) +
                                              QStringLiteral(" gehört zu einem anderen Dokument und wird nicht ersetzt!")));
    EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("Import/VOLL-0.txt"))), QByteArray("belegt"));
}

TEST_F(ReceivedArchive, OutsideArchiveNameTakesTheSeparatorWhole) {
    Options().SetExportToStarcArchiv(true);
    Options().SetStarcArchiveFolder(AnsiString(Path(QStringLiteral("Starc"))));
    Options().SetStarcFeldtrennzeichen("#~");
    TTransferDocument d;
    d.SetDocumentKorvantaID("ID");
    d.SetDocumentFileExtension("pdf");
    d.SetDocumentData("%PDF");
    d.TransferPatient()->SetNachname("Mustermann");
    d.TransferPatient()->SetVorname("Erika");
    d.TransferPatient()->SetGeburtsdatum(D(1964, 8, 12));
    d.TransferPatient()->SetGeschlecht("W");
    d.SenderDerudi()->SetDerudiName("Praxis #Nord~ Kiel");
    ASSERT_TRUE(ArchivManager().DoArchiveKorvantaImportDocument(&d));
    // A second finding of the practice for the patient keeps the first.
    TTransferDocument second;
    second.Assign(&d);
    second.SetDocumentKorvantaID("ID2");
    second.SetDocumentData("%PDF 2");
    ASSERT_TRUE(ArchivManager().DoArchiveKorvantaImportDocument(&second));
    EXPECT_EQ(sendFilesBelow(Path(QStringLiteral("Starc"))),
              (QStringList{QStringLiteral("Mustermann#~Erika#~19640812#~W#~Externer Befund von Praxis Nord Kiel.pdf"),
                           QStringLiteral("Mustermann#~Erika#~19640812#~W#~Externer Befund von Praxis Nord Kiel_2.pdf")}));
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("Dokument an STARC-Import übergeben...")));

    Options().SetStarcArchiveFolder("");
    EXPECT_TRUE(ArchivManager().DoArchiveKorvantaImportDocument(&d));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Das STARC-Verzeichnis ist nicht belegt!")));
}

TEST_F(ReceivedArchive, ImportedGDTFileIsCopiedByWeekWithItsDate) {
    const QString source = Path(QStringLiteral("in/patient.gdt"));
    QDir().mkpath(Path(QStringLiteral("in")));
    ASSERT_TRUE(sendWriteGDT(source));
    ASSERT_TRUE(SetFileTimes(source, D(2024, 1, 5, 12, 0)));
    const struct {
        QDateTime now;
        const char* target;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7)), "Archiv/Week2024_09/2024_03_02_14_03_07_patient.gdt"},
        // The last days of 2024 lie in ISO week 1 of 2025.
        {QDateTime(QDate(2024, 12, 31), QTime(10, 0, 0)),
         "Archiv/Week2024_01/2024_12_31_10_00_00_patient.gdt"},
    };
    for (const auto& c : cases) {
        clock.SetNow(c.now);
        ASSERT_TRUE(ArchivManager().DoArchiveImportGDT(source)) << c.target;
        const QString target = Path(QStringLiteral("GDT/")) + QLatin1String(c.target);
        EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(source)) << c.target;
        EXPECT_EQ(test::Ms(GetFileDateTime(target)), test::Ms(D(2024, 1, 5, 12, 0))) << c.target;
    }
    // A second call of the same second with the same file keeps the first copy.
    ASSERT_TRUE(ArchivManager().DoArchiveImportGDT(source));
    EXPECT_EQ(ReadFileBytes(Path(QStringLiteral("GDT/Archiv/Week2024_01/2024_12_31_10_00_00_patient_2.gdt"))),
              ReadFileBytes(source));
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_FALSE(ArchivManager().DoArchiveImportGDT(QString()));
    EXPECT_FALSE(ArchivManager().DoArchiveImportGDT(Path(QStringLiteral("in/fehlt.gdt"))));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("GDT-Datei ") +
                                              Path(QStringLiteral("in/fehlt.gdt")) +
                                              QStringLiteral(" kann nicht nach ")));
    Options().SetGDTImportFolder("");
    EXPECT_FALSE(ArchivManager().DoArchiveImportGDT(source));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("GDT-Archiv-Verzeichnis ist leer!")));
}

TEST_F(ReceivedArchive, MissingFolderOptionsAreReportedAndNothingIsWritten) {
    Options().SetKorvantaExportFolder("");
    Options().SetDocumentsFolder("");
    Options().SetKorvantaImportFolder("");
    TTransferDocument d;
    EXPECT_FALSE(ArchivManager().DoArchiveKorvantaExportDocument(&d, {}));
    EXPECT_FALSE(ArchivManager().DoArchiveKorvantaSendDocument(&d, {}));
    EXPECT_FALSE(ArchivManager().DoArchiveKorvantaXMLImportDocument(&d));
    EXPECT_FALSE(ArchivManager().DoArchiveKorvantaImportDocument(&d));
    EXPECT_FALSE(ArchivManager().DoArchiveDocumentInGlobalFolder(&d));
    EXPECT_FALSE(ArchivManager().DoArchiveKorvantaExportDocument(nullptr, {}));
    for (const char* text :
         {"Das Export-Verzeichnis für ausgehende Korvanta-Dokumente ist nicht festgelegt!",
          "Das Dokumenten-Verzeichnis für versendete Korvanta-Dokumente ist nicht festgelegt!",
          "Das Import-Verzeichnis für eingehende Korvanta-Dokumente ist nicht festgelegt!",
          "Das globale Dokumenten-Verzeichnis ist nicht festgelegt!"})
        EXPECT_TRUE(reports.Contains(ptError, QString::fromUtf8(text))) << text;
    EXPECT_EQ(sendFilesBelow(root.path()).filter(QStringLiteral("Database")).size(),
              sendFilesBelow(root.path()).size());
}

} // namespace

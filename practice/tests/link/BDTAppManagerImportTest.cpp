// The GDT call import: the call's fields, its character code, its findings, "Befundversand",
// "VertragFürth", the form command, the refused file names and the manual assignment, on a data
// tree of their own with the SQLite store; rows are read with the sqlite3 program.
#include "DBEngine.h"
#include "GDTAntwortTestSupport.h"
#include "MandantenUtils.h"
#include "ReportRecorder.h"
#include "SQLiteAccess.h"
#include "ScopedOptions.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "billing/FuertherVertrag.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "link/BDTAppManager.h"
#include "link/MyEventHandler.h"
#include "link/StartHandler.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"
#include "transfer/ArchivManager.h"
#include "transfer/VorschauDokument.h"
#include "xdt/BDTDatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::GDTIconv;
using korvanta::test::GDTZeilen;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

QByteArray gdtCallAufruf(const char* Name) {
    return ReadFileBytes(
        test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("gdt-aufrufe/") + QLatin1String(Name)));
}

double gdtCallJetzt() {
    return ToDateTime(QDateTime::currentDateTime());
}

// The exchange folders below a temporary folder, the SQLite store, one default tenant, Anna
// Müller (AIS id 4711) in the store, and every question the import may ask answered by the test:
// the receiver (accepted and queued, or refused), the manual assignment, the messages and the
// waits, which are only counted.
class GDTCallImport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedDatabaseFolder = DatabaseFolder;
        savedAppFolder = MyAppFolder;
        savedUserFormsFolder = UserFormsFolder;
        DatabaseFolder = path("Database");
        MyAppFolder = path("Daten");
        UserFormsFolder = DatabaseFolder + QStringLiteral("/UserForms/");
        for (const char* folder : {"Database/UserForms", "GDTImport", "GDTExport", "DocExport", "DocImport",
                                   "KorvantaImport", "Dokumente", "Export"})
            QDir().mkpath(path(folder));
        Options().SetGDTImportFolder(AnsiString(path("GDTImport")));
        Options().SetGDTExportFolder(AnsiString(path("GDTExport")));
        Options().SetGDTExportFileName("AIS.gdt");
        Options().SetDocumentsExportFolder(AnsiString(path("DocExport")));
        Options().SetDocumentsImportFolder(AnsiString(path("DocImport")));
        Options().SetKorvantaImportFolder(AnsiString(path("KorvantaImport")));
        Options().SetDocumentsFolder(AnsiString(path("Dokumente")));
        Options().SetKorvantaExportFolder(AnsiString(path("Export")));
        Options().SetGDTImportArchivieren(false);
        Options().SetImportMandantAuswerten(false);
        Options().SetShowDocumentListAfterDBLClick(false);
        Options().SetExportToStarcArchiv(false);
        Options().SetPVSSystem(psM1);
        Options().SetBefundversandToAIS(false);
        Options().SetCharCode(ccISO8859);
        Options().SetGDT8402("");
        LocalOptions().SetDeleteGDIImportFile(true);
        LocalOptions().SetDontSaveImportBefund(false);
        LocalOptions().SetUseUserForms(true);
        LocalOptions().SetManuellePatientenzuordnung(true);
        BDTAppManager().GDTTemplate.clear();
        VorschauDokumente().Clear();

        Mandanten().Clear();
        TMandant& own = *Mandanten().Add();
        own.SetKorvantaID("6C0B9E2D41F3485A9D7E1B2C3A4F5E6D");
        own.SetBSNR("201234500");
        own.SetDefaultMandant(true);
        own.Users()->Add()->SetLANR("123456701");

        DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        TTransferPatient anna;
        anna.SetKorvantaID("5A1F0C22B7D94E3A8C6B1D0E2F3A4B5C");
        anna.SetAISID("4711");
        anna.SetNachname("Müller");
        anna.SetVorname("Anna");
        anna.SetGeburtsdatum(EncodeDate(1970, 3, 5));
        ASSERT_TRUE(DBEngine().AddPatient(&anna));
        annaInc = anna.DBInc();
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        DBEngine().CloseDatabase();

        BDTAppManager().WaitWithMessages = [this](int ms) { waits.push_back(ms); };
        BDTAppManager().OnGetPatientReference = [this](TTransferDocument* document) {
            assignmentsAsked << document->TransferPatient()->AISID().toQString();
            return assignment;
        };
        ShellManager().OnShowMessage = [this](const QString& text) { messages << text; };
        MyEventHandler().OnNewGDTImportPatient = [this](QObject*, TTransferDocument* document) {
            newPatients.push_back(document->TransferPatient()->DBInc());
        };
        MyEventHandler().OnGetKorvantaReceiver = [this](QObject*, TTransferDocument* document,
                                                        TBDTDatei* call, TTransferMail*, const AnsiString&) {
            receiverAsked << document->DocumentFileName().toQString();
            EXPECT_NE(call, nullptr) << "the call file goes with the question";
            if (!acceptReceiver)
                return false;
            document->SetKorvantaReceiverID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
            return ArchivManager().DoArchiveKorvantaExportDocument(document, {});
        };
    }
    void TearDown() override {
        BDTAppManager().WaitWithMessages = nullptr;
        BDTAppManager().OnGetPatientReference = nullptr;
        BDTAppManager().GDTTemplate.clear();
        ShellManager().OnShowMessage = nullptr;
        MyEventHandler().OnNewGDTImportPatient = nullptr;
        MyEventHandler().OnGetKorvantaReceiver = nullptr;
        KorvantaFormManager().KorvantaForms()->Clear();
        KorvantaFormManager().PatientForms()->Clear();
        VorschauDokumente().Clear();
        Mandanten().Clear();
        ResetDBEngine();
        StartHandler().TakeCall(QStringLiteral(";"));
        UserFormsFolder = savedUserFormsFolder;
        DatabaseFolder = savedDatabaseFolder;
        MyAppFolder = savedAppFolder;
    }

    QString path(const char* relative) const { return dir.filePath(QLatin1String(relative)); }

    // The call as the practice system makes it: its file in the import folder, then the import.
    void call(const QString& command, const char* fixture,
              const QString& fileName = QStringLiteral("aufruf.gdt")) {
        WriteFileBytes(path("GDTImport") + u'/' + fileName, gdtCallAufruf(fixture));
        StartHandler().TakeCall(command.isEmpty() ? fileName : command + u';' + fileName);
        BDTAppManager().ImportGDTFileOverCallApplication();
    }

    // One column of a query, through the sqlite3 program beside the store's own connection.
    QStringList rows(const QString& sql) const {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {databaseFile, sql});
        if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
            return {QStringLiteral("sqlite3 failed: ") +
                    QString::fromLocal8Bit(sqlite.readAllStandardError())};
        QString out = QString::fromUtf8(sqlite.readAllStandardOutput());
        if (out.endsWith(u'\n'))
            out.chop(1);
        return out.isEmpty() ? QStringList() : out.split(u'\n');
    }

    // A received finding of Anna's: its record entry and its file in the received documents.
    int finding(const char* link, double datum, bool imported = false) {
        WriteFileBytes(path("KorvantaImport") + u'/' + QLatin1String(link), "%PDF-1.4 Befund");
        TTransferKarteItem item;
        item.SetPatientenInc(annaInc);
        item.SetDatum(datum);
        item.SetKuerzel("B");
        item.SetText("Befund");
        item.SetLink(link);
        item.SetNeueintrag(!imported);
        item.SetImportToAIS(imported);
        item.SetKorvantaDocumentID(CreateGUIDHex());
        TDBEngineBracket bracket(DBEngine());
        EXPECT_TRUE(DBEngine().AddKarte(&item));
        return item.DBInc();
    }
    QStringList imported() const {
        return rows(
            QStringLiteral("select Inc || '=' || ImportToAIS from Karte where Kuerzel = 'B' order by Inc"));
    }

    test::ScopedOptions options;
    QTemporaryDir dir;
    QString savedDatabaseFolder;
    QString savedAppFolder;
    QString savedUserFormsFolder;
    QString databaseFile;
    int annaInc = 0;
    std::vector<int> waits;
    TPatientReference assignment;
    QStringList assignmentsAsked;
    QStringList messages;
    QStringList receiverAsked;
    std::vector<int> newPatients;
    bool acceptReceiver = true;
};

// ---- The call's fields ----

TEST_F(GDTCallImport, TheCallRecordsFieldsReachPatientAndInsurance) {
    test::GDTTraceLog trace;
    const struct {
        const char* fixture;
        const char* aisID;
        QString patient;
        QString insurance;
    } cases[] = {
        // 6100 wins over the 6301 before it; "90762 Fürth" is split; M is 1000, "2" is W.
        {"stammdaten-6301-6100.gdt", "4720", QStringLiteral("Müller|Hanna|W|90762|Fürth|Königstraße 1"),
         QStringLiteral("A123456789|1000")},
        // 3105 stands in for a missing 3119, trimmed; "f" is F, 3000; "1" is M; 3112 and 3113 fill
        // the empty postcode and town.
        {"stammdaten-f-1.gdt", "4712", QStringLiteral("Berg|Bernd|M|91052|Erlangen|"),
         QStringLiteral("B987654321|3000")},
        // Any other sex is kept; an insurance number of 8 characters is not stored.
        {"stammdaten-r-x.gdt", "4713", QStringLiteral("Carl|Clara|X|||"), QString()},
    };
    for (const auto& c : cases) {
        call(QStringLiteral("DirectoryWatch"), c.fixture);
        const QString where = QStringLiteral(" where AISID = '") + QLatin1String(c.aisID) + u'\'';
        EXPECT_EQ(
            rows(QStringLiteral("select Nachname || '|' || Vorname || '|' || Geschlecht || '|' || "
                                "ifnull(Plz, '') || '|' || ifnull(Ort, '') || '|' || ifnull(Strasse, '') "
                                "from Patients") +
                 where),
            QStringList{c.patient})
            << c.fixture;
        const QStringList insurance =
            rows(QStringLiteral("select Versichertennummer || '|' || Versichertenstatus from Insurance where "
                                "PatientenInc = (select Inc from Patients") +
                 where + u')');
        EXPECT_EQ(insurance, c.insurance.isEmpty() ? QStringList() : QStringList{c.insurance}) << c.fixture;
    }
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Patients where AISID = '9999'")), QStringList{"0"});
    EXPECT_EQ(trace.Count(QStringLiteral("GDT-Datei enthält ungültige Versichertennummer A1234567")), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Patients")), QStringList{"4"});
    EXPECT_TRUE(assignmentsAsked.isEmpty());
    EXPECT_TRUE(QDir(path("GDTImport")).isEmpty()) << "each call file was deleted";
}

// ---- Character codes ----

TEST_F(GDTCallImport, ACallIsReadInTheCharacterCodeItsRecordDeclares) {
    const struct {
        const char* fixture;
        const char* aisID;
        const char* iconvName;
        TCharCode option;
    } cases[] = {
        {"zeichensatz-437.gdt", "5001", "CP437", ccISO8859},
        {"zeichensatz-8859-1.gdt", "5002", "ISO-8859-1", ccASCII8},
        {"zeichensatz-8859-15.gdt", "5003", "ISO-8859-15", ccASCII8},
        // Without 9206 the option's code holds.
        {"zeichensatz-option.gdt", "5004", "CP437", ccASCII8},
    };
    for (const auto& c : cases) {
        Options().SetCharCode(c.option);
        QString expected;
        for (const auto& [kennung, wert] : GDTZeilen(gdtCallAufruf(c.fixture)))
            if (kennung == "3101" || kennung == "3102")
                expected += GDTIconv(wert, c.iconvName) + u'|';
        expected.chop(1);
        call(QStringLiteral("DirectoryWatch"), c.fixture);
        EXPECT_EQ(rows(QStringLiteral("select Nachname || '|' || Vorname from Patients where AISID = '") +
                       QLatin1String(c.aisID) + u'\''),
                  QStringList{expected})
            << c.fixture;
    }
    EXPECT_EQ(rows(QStringLiteral("select Vorname from Patients where AISID = '5003'")),
              QStringList{QStringLiteral("€ Šimon")});
}

// ---- Refused and missing calls ----

TEST_F(GDTCallImport, ANameOutsideTheImportFolderIsRefusedAndNothingIsTouched) {
    test::GDTTraceLog trace;
    WriteFileBytes(path("x.gdt"), gdtCallAufruf("befund.gdt"));
    Options().SetGDTImportArchivieren(true);
    // A plain name that is a link to the file outside.
    ASSERT_TRUE(QFile::link(path("x.gdt"), path("GDTImport/link.gdt")));
    for (const QString& name :
         {QStringLiteral("../x.gdt"), path("x.gdt"), QStringLiteral(".."), QStringLiteral("link.gdt")}) {
        StartHandler().TakeCall(name);
        BDTAppManager().ImportGDTFileOverCallApplication();
        EXPECT_EQ(trace.Count(QStringLiteral("GDT-Importdatei ") + name + QStringLiteral(" ist ungültig!")),
                  1);
    }
    EXPECT_TRUE(QFileInfo::exists(path("x.gdt")));
    EXPECT_FALSE(QFileInfo::exists(path("GDTImport/Archiv")));
    EXPECT_TRUE(newPatients.empty());
}

TEST_F(GDTCallImport, AnImportFolderNamedThroughAnEnvironmentVariableIsExpanded) {
    test::ScopedEnvironmentVariable root("KORVANTA_TEST_GDT_ROOT", QFile::encodeName(dir.path()));
    Options().SetGDTImportFolder(AnsiString("${KORVANTA_TEST_GDT_ROOT}/GDTImport/"));
    EXPECT_EQ(TBDTAppManager::GDTImportFolder(), path("GDTImport"));
    call(QString(), "befund.gdt");
    EXPECT_EQ(newPatients, std::vector<int>{annaInc});
    EXPECT_FALSE(QFileInfo::exists(path("GDTImport/aufruf.gdt")));
}

TEST_F(GDTCallImport, TheTenantIsTheCallsPracticeOrTheDefaultOne) {
    test::GDTTraceLog trace;
    const struct {
        bool auswerten;
        const char* fixture;
        const char* tenantBSNR;
        QString endsWith;
    } cases[] = {
        {true, "befund.gdt", "201234500", QStringLiteral("BSNR ist im GDT-Datensatz nicht vorhanden!")},
        {true, "befund-bsnr.gdt", "201234500",
         QStringLiteral("BSNR ist unter den lokalen Mandanten unbekannt!")},
        {true, "befund-bsnr.gdt", "999999900", QString()},
        {false, "befund-bsnr.gdt", "",
         QStringLiteral("BSNR kann im lokalen Datenbestand nicht ermittelt werden!")},
        {false, "befund.gdt", "201234500", QString()},
    };
    for (const auto& c : cases) {
        Options().SetImportMandantAuswerten(c.auswerten);
        Mandanten().Items(0)->SetBSNR(c.tenantBSNR);
        newPatients.clear();
        const int before = c.endsWith.isEmpty() ? 0 : trace.Count(c.endsWith);
        call(QString(), c.fixture);
        if (c.endsWith.isEmpty()) {
            EXPECT_EQ(newPatients, std::vector<int>{annaInc}) << c.fixture << c.tenantBSNR;
        } else {
            EXPECT_EQ(trace.Count(c.endsWith), before + 1) << c.fixture;
            EXPECT_TRUE(newPatients.empty()) << c.fixture;
        }
    }
}

TEST_F(GDTCallImport, IncompleteMasterDataEndTheCallAndTheAssignmentCanBeRefused) {
    test::GDTTraceLog trace;
    call(QString(), "unvollstaendig.gdt");
    EXPECT_EQ(trace.Count(QStringLiteral(
                  "Die Patienten-Stammdaten aus GDT-Datei vom AIS-System sind unvollständig! Abbruch...")),
              1);
    // A default call of an unknown patient asks; cancelled, the import ends silently.
    call(QString(), "stammdaten-f-1.gdt");
    EXPECT_EQ(assignmentsAsked, QStringList{QStringLiteral("4712")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Patients")), QStringList{"1"});
    EXPECT_TRUE(newPatients.empty());
    EXPECT_EQ(trace.Count(QStringLiteral("GDT-Importdatei ") + path("GDTImport") +
                          QStringLiteral("/fehlt.gdt existiert nicht!")),
              0);
    StartHandler().TakeCall(QStringLiteral("fehlt.gdt"));
    BDTAppManager().ImportGDTFileOverCallApplication();
    EXPECT_EQ(trace.Count(QStringLiteral("GDT-Importdatei ") + path("GDTImport") +
                          QStringLiteral("/fehlt.gdt existiert nicht!")),
              1);
}

TEST_F(GDTCallImport, TheManualAssignmentMergesOrCreates) {
    // Merged into Anna's row, which had another AIS id: it gets the call's.
    assignment = {true, false, annaInc, AnsiString("5A1F0C22B7D94E3A8C6B1D0E2F3A4B5C")};
    call(QString(), "stammdaten-f-1.gdt");
    EXPECT_EQ(rows(QStringLiteral("select AISID from Patients where Inc = ") + QString::number(annaInc)),
              QStringList{"4712"});
    EXPECT_EQ(newPatients, std::vector<int>{annaInc});
    // Created new.
    assignment = {true, true, -1, AnsiString()};
    call(QString(), "stammdaten-r-x.gdt");
    EXPECT_EQ(rows(QStringLiteral("select Nachname from Patients where AISID = '4713'")),
              QStringList{"Carl"});
    // Switched off: not asked.
    LocalOptions().SetManuellePatientenzuordnung(false);
    call(QString(), "stammdaten-6301-6100.gdt");
    EXPECT_EQ(assignmentsAsked.size(), 2);
}

// ---- Findings of the default call ----

TEST_F(GDTCallImport, NewFindingsAreAnsweredOnePerCall) {
    const int first = finding("befund1.pdf", test::D(2023, 2, 1));
    const int second = finding("befund2.pdf", test::D(2023, 2, 2));
    const QString one = QString::number(first);
    const QString two = QString::number(second);

    call(QString(), "befund.gdt");
    EXPECT_EQ(imported(), (QStringList{one + "=1", two + "=0"}));
    QStringList fields;
    for (const auto& [kennung, wert] : GDTZeilen(ReadFileBytes(path("GDTExport/AIS.gdt"))))
        fields << QString::fromLatin1(kennung) + u'=' + QString::fromLatin1(wert);
    // One record: its length is the file's.
    const qint64 size = QFileInfo(path("GDTExport/AIS.gdt")).size();
    EXPECT_EQ(fields,
              (QStringList{"8000=6310", "8100=" + QStringLiteral("%1").arg(size, 5, 10, QLatin1Char('0')),
                           "3000=4711", "6200=01022023", "6201=000000", "6220=Befund", "6221=Befund",
                           "6300=Korvanta", "6302=" + one, "6303=pdf", "6304=Befund",
                           "6305=" + path("KorvantaImport") + "/befund1.pdf", "6320=Befund",
                           "6321=befund1.pdf", "6322=pdf", "6325=" + one, "6326=pdf"}));
    EXPECT_EQ(waits, std::vector<int>{1000});
    EXPECT_EQ(newPatients, std::vector<int>{annaInc});

    call(QString(), "befund.gdt");
    EXPECT_EQ(imported(), (QStringList{one + "=1", two + "=1"}));
    EXPECT_TRUE(ReadFileBytes(path("GDTExport/AIS.gdt")).contains("6321befund2.pdf"));
}

TEST_F(GDTCallImport, AFindingStaysNewWhenItWasNotHandedOver) {
    test::GDTTraceLog trace;
    const int first = finding("befund1.pdf", test::D(2023, 2, 1));
    finding("befund2.pdf", test::D(2023, 2, 2));
    const QString one = QString::number(first);

    // The option keeps the first new: it is answered again with the next call.
    LocalOptions().SetDontSaveImportBefund(true);
    call(QString(), "befund.gdt");
    call(QString(), "befund.gdt");
    EXPECT_TRUE(ReadFileBytes(path("GDTExport/AIS.gdt")).contains("6321befund1.pdf"));
    EXPECT_EQ(waits.size(), 2u);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte where ImportToAIS = 1")), QStringList{"0"});

    // An unknown practice system gets no answer: the finding stays new.
    LocalOptions().SetDontSaveImportBefund(false);
    QFile::remove(path("GDTExport/AIS.gdt"));
    Options().SetPVSSystem(psNone);
    call(QString(), "befund.gdt");
    EXPECT_EQ(trace.Count(QStringLiteral("Befunddatei kopieren... unbekanntes AIS-System!")), 1);
    EXPECT_FALSE(QFileInfo::exists(path("GDTExport/AIS.gdt")));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte where ImportToAIS = 1")), QStringList{"0"});

    // Neither does a finding whose file is gone from a copying practice system.
    Options().SetPVSSystem(psTurbumed_);
    QFile::remove(path("KorvantaImport/befund1.pdf"));
    call(QString(), "befund.gdt");
    EXPECT_EQ(trace.Count(QStringLiteral("Quell-Dokument ") + path("KorvantaImport") +
                          QStringLiteral("/befund1.pdf existiert nicht mehr!")),
              1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte where ImportToAIS = 1")), QStringList{"0"});
    // With its file back it is copied for the practice system and answered; the copy is not
    // executable, not even where it replaces an executable file.
    WriteFileBytes(path("KorvantaImport/befund1.pdf"), "%PDF-1.4 Befund");
    WriteFileBytes(path("DocExport/befund1.pdf"), "#!/bin/sh\n");
    QFile::setPermissions(path("DocExport/befund1.pdf"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    call(QString(), "befund.gdt");
    EXPECT_EQ(imported().first(), one + "=1");
    EXPECT_FALSE(QFileInfo(path("DocExport/befund1.pdf")).isExecutable());
    EXPECT_TRUE(ReadFileBytes(path("GDTExport/AIS.gdt")).contains("6305" + path("DocExport").toUtf8()));
}

// The Starc archive and a template's "CopyDocument" hand the finding over as a copy.
TEST_F(GDTCallImport, TheStarcArchiveOrTheTemplatesCopyHandTheFindingOver) {
    const int first = finding("befund1.pdf", test::D(2023, 2, 1));
    const int second = finding("befund2.pdf", test::D(2023, 2, 2));
    Options().SetExportToStarcArchiv(true);
    Options().SetStarcArchiveFolder(AnsiString(path("Starc")));
    Options().SetStarcGDTFolder(AnsiString(path("StarcGDT")));
    call(QString(), "befund.gdt");
    EXPECT_EQ(ReadFileBytes(path("Starc") + QStringLiteral("/Müller_Anna_1970-03-05.pdf")),
              QByteArray("%PDF-1.4 Befund"));
    EXPECT_EQ(QDir(path("StarcGDT")).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path("GDTExport/AIS.gdt"))) << "Starc alone answers nothing more";
    EXPECT_EQ(imported(), (QStringList{QString::number(first) + "=1", QString::number(second) + "=0"}));

    Options().SetExportToStarcArchiv(false);
    BDTAppManager().GDTTemplate = {QStringLiteral("[Vorlage]"), QStringLiteral("CopyDocument"),
                                   QStringLiteral("3000"), QStringLiteral("6305")};
    call(QString(), "befund.gdt");
    EXPECT_EQ(ReadFileBytes(path("DocExport/befund2.pdf")), QByteArray("%PDF-1.4 Befund"));
    EXPECT_TRUE(
        ReadFileBytes(path("GDTExport/AIS.gdt")).contains("6305" + path("DocExport/befund2.pdf").toUtf8()));
    EXPECT_EQ(imported(), (QStringList{QString::number(first) + "=1", QString::number(second) + "=1"}));
}

TEST_F(GDTCallImport, ImportedFindingsFillThePreviewOrOpenTheOneOfTheCallsDate) {
    test::GDTTraceLog trace;
    finding("alt1.pdf", test::D(2023, 1, 10), true);
    finding("alt2.pdf", test::D(2023, 1, 11), true);

    // A date that matches no entry: traced once per entry looked at.
    call(QString(), "befund-datum.gdt");
    EXPECT_EQ(trace.Count(QStringLiteral("Für den 01.01.2020 wurde kein Dokument gefunden!")), 2);
    EXPECT_EQ(VorschauDokumente().Count(), 0);

    Options().SetShowDocumentListAfterDBLClick(true);
    call(QString(), "befund.gdt");
    ASSERT_EQ(VorschauDokumente().Count(), 2);
    EXPECT_EQ(VorschauDokumente().GetItem(1)->FullFileName().toQString(), path("Dokumente") + "/alt2.pdf");
    EXPECT_EQ(VorschauDokumente().GetItem(0)->PatientenInc(), annaInc);

    // A new finding empties the preview again.
    finding("neu.pdf", test::D(2023, 1, 12));
    call(QString(), "befund.gdt");
    EXPECT_EQ(VorschauDokumente().Count(), 0);
}

TEST_F(GDTCallImport, OnlyAViewableFindingOfTheCallsDateIsOpened) {
    test::GDTTraceLog trace;
    QDir().mkpath(path("bin"));
    const QString opener = path("bin/xdg-open");
    WriteFileBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\n");
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    test::ScopedEnvironmentVariable pathVariable("PATH", QFile::encodeName(path("bin")));
    const struct {
        const char* link;
        QByteArray content;
    } findings[] = {
        {"x.sh", "#!/bin/sh\necho x\n"},
        {"elf.pdf", QByteArray("\x7f"
                               "ELF\x02\x01\x01\0",
                               8) +
                        QByteArray(56, '\0')},
        {"echt.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"},
    };
    for (const auto& f : findings) {
        finding(f.link, test::D(2020, 1, 1), true);
        WriteFileBytes(path("Dokumente") + u'/' + QLatin1String(f.link), f.content);
    }
    call(QString(), "befund-datum.gdt");
    EXPECT_EQ(trace.Count(QStringLiteral("Fehler beim Öffnen der Datei ")), 2);
    // The shell makes the log before it writes the line: wait for the whole line.
    ASSERT_TRUE(test::WaitUntil([&] { return ReadFileBytes(opener + ".log").endsWith('\n'); }, 10000));
    EXPECT_EQ(ReadFileBytes(opener + ".log"), (path("Dokumente") + "/echt.pdf\n").toUtf8());
}

// ---- "Befundversand" ----

class GDTBefundversand : public GDTCallImport {
protected:
    QString document(const char* name, double ageInDays) {
        const QString file = path("DocImport") + u'/' + QLatin1String(name);
        WriteFileBytes(file, QByteArray("%PDF-1.4 ") + name);
        SetFileTimes(file, gdtCallJetzt() - ageInDays);
        return file;
    }
    QStringList outputDocuments() const {
        return rows(QStringLiteral("select DocumentFileName from OutputDocuments"));
    }
};

TEST_F(GDTBefundversand, TheNewerFileIsSentAndOnlyItIsDeleted) {
    const QString older = document("aelter.pdf", 10.0 / 1440);
    const QString newer = document("neuer.pdf", 1.0 / 1440);
    Options().SetBefundversandToAIS(true);
    call(QStringLiteral("Befundversand"), "befund.gdt");

    EXPECT_EQ(receiverAsked, QStringList{newer});
    EXPECT_EQ(outputDocuments(), QStringList{newer});
    EXPECT_EQ(
        rows(QStringLiteral("select count(*) from Karte where PatientenInc = ") + QString::number(annaInc)),
        QStringList{"1"});
    EXPECT_EQ(QDir(path("Export")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(QDir(path("Dokumente")).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(newer));
    EXPECT_TRUE(QFileInfo::exists(older));
    // The practice system hears of its own finding.
    EXPECT_TRUE(ReadFileBytes(path("GDTExport/AIS.gdt")).contains("6321neuer.pdf"));
    EXPECT_EQ(waits, std::vector<int>{2000});
}

TEST_F(GDTBefundversand, AnOutdatedFileOrARefusedReceiverSendsAndDeletesNothing) {
    const QString old = document("alt.pdf", 2.0 / 24);
    call(QStringLiteral("Befundversand"), "befund.gdt");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Der Befund ") + old + QStringLiteral(" ist vom ")));
    EXPECT_TRUE(messages[0].endsWith(
        QStringLiteral(" und scheint veraltet zu sein!\nDer Vorgang wird abgebrochen!")));
    EXPECT_TRUE(receiverAsked.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(old));

    SetFileTimes(old, gdtCallJetzt());
    acceptReceiver = false;
    call(QStringLiteral("Befundversand"), "befund.gdt");
    EXPECT_EQ(receiverAsked, QStringList{old});
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_TRUE(outputDocuments().isEmpty());
    EXPECT_TRUE(QDir(path("Dokumente")).isEmpty());

    QFile::remove(old);
    messages.clear();
    call(QStringLiteral("Befundversand"), "befund.gdt");
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Im Dokumentenverzeichnis ") + path("DocImport") +
                          QStringLiteral(" liegt kein aktuelles Dokument für den Versand bereit!")});
}

// ---- "VertragFürth" ----

class GDTVertragFuerth : public GDTCallImport {
protected:
    void SetUp() override {
        GDTCallImport::SetUp();
        saved.Assign(&FuertherVertrag());
        FuertherVertrag().FuertherZiffern()->Clear();
        for (const char* ziffer : {"99001", "99002A"})
            FuertherVertrag().FuertherZiffern()->Add()->SetZiffer(ziffer);
        FuertherVertrag().SetActive(true);
    }
    void TearDown() override {
        FuertherVertrag().Assign(&saved);
        GDTCallImport::TearDown();
    }
    QStringList booked() const {
        return rows(
            QStringLiteral("select Kuerzel || '|' || Text || '|' || BSNR from Karte where PatientenInc = ") +
            QString::number(annaInc));
    }
    TFuertherVertrag saved;
};

TEST_F(GDTVertragFuerth, TheFeeNumbersAreBookedOncePerQuarter) {
    call(QStringLiteral("VertragFürth"), "befund.gdt");
    call(QStringLiteral("vertragfürth"), "befund.gdt");
    EXPECT_EQ(booked(), QStringList{QStringLiteral("ZFV|99001;99002A|201234500")});
    EXPECT_EQ(messages,
              QStringList{QStringLiteral(
                  "Die Abrechnungsziffern zu diesem Patienten und Quartal wurden bereits angelegt!")});
}

TEST_F(GDTVertragFuerth, AnInactiveContractOrItsPlaceholdersBookNothing) {
    test::GDTTraceLog trace;
    FuertherVertrag().SetActive(false);
    call(QStringLiteral("VertragFürth"), "befund.gdt");
    EXPECT_EQ(trace.Count(QStringLiteral("Fürther Vertrag ist deaktiviert!")), 1);

    FuertherVertrag().SetActive(true);
    FuertherVertrag().InitialisizeZiffern();
    call(QStringLiteral("VertragFürth"), "befund.gdt");
    EXPECT_TRUE(booked().isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Die Abrechnungsziffern des Fürther Vertrags sind nicht eingerichtet!")});
}

// ---- The form command ----

TEST_F(GDTCallImport, TheFormCommandCopiesAnInstalledFormOnceForThePatient) {
    test::TReportRecorder reports;
    TKorvantaForm& installed = *KorvantaFormManager().KorvantaForms()->Add();
    installed.SetName("Sonografie");
    installed.SetKorvantaID("11111111222233334444555555555555");
    installed.SetOwnerID("FREMD");

    call(QStringLiteral("OpenOrCreatePatientForm(sonografie)"), "befund.gdt");
    const QStringList first = rows(
        QStringLiteral("select KorvantaID || '|' || InheritedID || '|' || OwnerID || '|' || OwnerBSNR || '|' "
                       "|| OwnerLANR from UserForms where PatientenInc = ") +
        QString::number(annaInc));
    ASSERT_EQ(first.size(), 1);
    const QString copyID = first[0].section(u'|', 0, 0);
    EXPECT_NE(copyID, QStringLiteral("11111111222233334444555555555555"));
    EXPECT_EQ(copyID.size(), 32);
    EXPECT_EQ(first[0].section(u'|', 1),
              QStringLiteral(
                  "11111111222233334444555555555555|6C0B9E2D41F3485A9D7E1B2C3A4F5E6D|201234500|123456701"));
    EXPECT_EQ(StartHandler().GDTPatientFormID(), copyID);
    EXPECT_EQ(StartHandler().GDTPatientInc(), annaInc);

    // The next call opens that copy.
    StartHandler().SetGDTPatientFormID(QString());
    call(QStringLiteral("OpenOrCreatePatientForm(Sonografie)"), "befund.gdt");
    EXPECT_EQ(rows(QStringLiteral("select count(*) from UserForms")), QStringList{"1"});
    EXPECT_EQ(StartHandler().GDTPatientFormID(), copyID);

    call(QStringLiteral("OpenOrCreatePatientForm(Fehlt)"), "befund.gdt");
    EXPECT_TRUE(reports.Contains(
        ptError, QStringLiteral("Das Formular Fehlt existiert nicht unter den installierten Formularen!")));
    EXPECT_TRUE(StartHandler().GDTPatientFormID().isEmpty());
}

// ---- Calls never nest ----

TEST_F(GDTCallImport, ACallHandedOverDuringAWaitRunsAfterwards) {
    finding("befund1.pdf", test::D(2023, 2, 1));
    finding("befund2.pdf", test::D(2023, 2, 2));
    std::vector<int> answeredWhileWaiting;
    BDTAppManager().WaitWithMessages = [&](int) {
        if (!answeredWhileWaiting.empty())
            return;
        answeredWhileWaiting.push_back(1);
        // A second instance hands a call over while the first waits.
        WriteFileBytes(path("GDTImport/zweit.gdt"), gdtCallAufruf("befund.gdt"));
        StartHandler().TakeCall(QStringLiteral("zweit.gdt"));
        BDTAppManager().ImportGDTFileOverCallApplication();
        EXPECT_EQ(newPatients.size(), 0u) << "the second call did not run inside the first";
    };
    call(QString(), "befund.gdt");
    EXPECT_EQ(newPatients.size(), 2u);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte where ImportToAIS = 1")), QStringList{"2"});
}

} // namespace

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

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace korvanta;
using korvanta::test::GDTIconv;
using korvanta::test::GDTKodiert;
using korvanta::test::GDTZeilen;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// Returns the fixture's bytes undecoded. The tests depend on that: the fixtures come in several
// character codes, and both the import and the expected values are derived from the same raw
// bytes.
QByteArray gdtCallAufruf(const char* Name) {
    return ReadFileBytes(
        test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("gdt-aufrufe/") + QLatin1String(Name)));
}

// The present moment as a day count in a double, so an age is subtracted as a fraction of a day:
// 1.0 / 1440 is one minute, 2.0 / 24 two hours.
double gdtCallJetzt() {
    return ToDateTime(QDateTime::currentDateTime());
}

// One record as the format lays it out: each line its length digits, id, content and CR LF, and
// field 8100 (which must follow the record's head) the sum of the record's lines.
QByteArray gdtSatz(const QList<QPair<QByteArray, QByteArray>>& Felder) {
    // The 5 added to id and content stands for the three length digits and CR LF, since a line's
    // length counts the whole line. "3101" with four bytes of content gives 4 + 4 + 5 = 13, so the
    // line begins "0133101". Sizes are bytes, so the content has to be encoded already: a UTF-8
    // umlaut counts two.
    const auto zeile = [](const QByteArray& Kennung, const QByteArray& Wert) {
        return QByteArray::number(Kennung.size() + Wert.size() + 5).rightJustified(3, '0') + Kennung + Wert +
               "\r\n";
    };
    // The sum has to be known before the 8100 line can be written, although that line is part of
    // the sum. Five zeros stand in for it here. The real value is padded to the same five digits,
    // so the line is 14 bytes in both passes and the sum stays true. Whatever value the caller
    // gives for 8100 is ignored, which is why the tests pass an empty one.
    qsizetype laenge = 0;
    for (const auto& [kennung, wert] : Felder)
        laenge += zeile(kennung, kennung == "8100" ? QByteArray(5, '0') : wert).size();
    // The second pass writes the lines in the caller's order. The sum runs over the whole list, so
    // one call must describe exactly one record.
    QByteArray out;
    for (const auto& [kennung, wert] : Felder)
        out += zeile(kennung, kennung == "8100" ? QByteArray::number(laenge).rightJustified(5, '0') : wert);
    return out;
}

// The exchange folders below a temporary folder, the SQLite store, one default tenant, Anna
// Müller (AIS id 4711) in the store, and every question the import may ask answered by the test:
// the receiver (accepted and queued, or refused), the manual assignment, the messages and the
// waits, which are only counted.
class GDTCallImport : public ::testing::Test {
protected:
    // Builds the state each test starts from. Nearly everything set here is reached through
    // process-wide accessors, so a test changes a setting by setting it again after this has run,
    // and whatever is installed here has to be undone in TearDown.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The three folder variables are kept before they are overwritten, so that TearDown can
        // put them back.
        savedDatabaseFolder = DatabaseFolder;
        savedAppFolder = MyAppFolder;
        savedUserFormsFolder = UserFormsFolder;
        // DatabaseFolder comes first: UserFormsFolder is built from it below, and the store is
        // opened in it further down.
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
        // Archiving is off and deleting is on, so a call file that was read leaves the import
        // folder empty; several tests take that as the sign that it was consumed.
        Options().SetGDTImportArchivieren(false);
        Options().SetImportMandantAuswerten(false);
        Options().SetShowDocumentListAfterDBLClick(false);
        Options().SetExportToStarcArchiv(false);
        Options().SetPVSSystem(psM1);
        Options().SetBefundversandToAIS(false);
        // This code counts for a call without field 9206. Tests of the character codes set it to
        // something other than what the call declares, so that a mix-up shows.
        Options().SetCharCode(ccISO8859);
        Options().SetGDT8402("");
        LocalOptions().SetDeleteGDIImportFile(true);
        LocalOptions().SetDontSaveImportBefund(false);
        LocalOptions().SetUseUserForms(true);
        // With this on, a default call of an unknown patient ends up in OnGetPatientReference
        // below, and the outcome depends on the member "assignment".
        LocalOptions().SetManuellePatientenzuordnung(true);
        Options().SetImportPatientenAnlegen(true);
        // Template and preview outlive a single test. A template left behind would change the
        // layout of the next test's answer, and leftover preview entries would spoil the counts.
        BDTAppManager().GDTTemplate.clear();
        VorschauDokumente().Clear();

        // The one tenant is the default and has no practice system number yet; tests that tell
        // tenants apart set one. Its id, BSNR and the user's LANR turn up again as the owner of a
        // copied form, and its BSNR in the booked fee numbers, so changing them here means
        // changing those expectations.
        Mandanten().Clear();
        TMandant& own = *Mandanten().Add();
        own.SetKorvantaID("6C0B9E2D41F3485A9D7E1B2C3A4F5E6D");
        own.SetBSNR("201234500");
        own.SetDefaultMandant(true);
        own.Users()->Add()->SetLANR("123456701");

        DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        // Anna is stored without any tenant. The test with two tenants relies on it: her BSNR
        // column is empty and she still counts as the default tenant's patient.
        TTransferPatient anna;
        anna.SetKorvantaID("5A1F0C22B7D94E3A8C6B1D0E2F3A4B5C");
        anna.SetAISID("4711");
        anna.SetNachname("Müller");
        anna.SetVorname("Anna");
        anna.SetGeburtsdatum(EncodeDate(1970, 3, 5));
        ASSERT_TRUE(DBEngine().AddPatient(&anna));
        // The row number is read back from the object after AddPatient has stored it; findings,
        // queries and assignments refer to Anna by it.
        annaInc = anna.DBInc();
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        // Closed again, so that each test's import starts with the store not open, as a freshly
        // made call finds it.
        DBEngine().CloseDatabase();

        // Records the requested milliseconds and returns at once. The tests compare the exact
        // values, 1000 for an answered default call and 2000 for "Befundversand", and thereby also
        // how often the import waited.
        BDTAppManager().WaitWithMessages = [this](int ms) { waits.push_back(ms); };
        // Notes the AIS id of the patient asked about, then returns the prepared answer. As long
        // as a test leaves "assignment" as constructed, the import takes it as a cancelled
        // question.
        BDTAppManager().OnGetPatientReference = [this](TTransferDocument* document) {
            assignmentsAsked << document->TransferPatient()->AISID().toQString();
            return assignment;
        };
        ShellManager().OnShowMessage = [this](const QString& text) { messages << text; };
        // Called for a known patient as well as for a new one, so the list holds the row number of
        // every patient a call got through to. An empty list is how the tests see that a call was
        // stopped before that point.
        MyEventHandler().OnNewGDTImportPatient = [this](QObject*, TTransferDocument* document) {
            newPatients.push_back(document->TransferPatient()->DBInc());
        };
        // The question is noted before it is decided, so a refusal is recorded too. On acceptance
        // the receiver's id is put on the document first and the document is then archived for
        // export; the result of the archiving becomes the answer to the import.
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
    // The handlers capture this fixture, so they are removed first: a call made after the fixture
    // is gone would reach a destroyed object. The store is reset while the folder variables still
    // point to the temporary tree, and these are put back last.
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
        // A call has the form "command;file", so a lone semicolon hands over an empty command and
        // an empty file name in place of the last call the test made.
        StartHandler().TakeCall(QStringLiteral(";"));
        UserFormsFolder = savedUserFormsFolder;
        DatabaseFolder = savedDatabaseFolder;
        MyAppFolder = savedAppFolder;
    }

    QString path(const char* relative) const { return dir.filePath(QLatin1String(relative)); }

    // The call as the practice system makes it: its file in the import folder, written a moment
    // ago, then the import.
    void call(const QString& command, const char* fixture,
              const QString& fileName = QStringLiteral("aufruf.gdt")) {
        callBytes(command, gdtCallAufruf(fixture), fileName);
    }
    // Puts the bytes into the import folder, hands the call over and runs the import in the same
    // thread, so a test can look at store, answer file and folders as soon as this returns. A
    // second call under the same file name is possible because the file is written anew each time.
    void callBytes(const QString& command, const QByteArray& bytes,
                   const QString& fileName = QStringLiteral("aufruf.gdt")) {
        const QString file = path("GDTImport") + u'/' + fileName;
        WriteFileBytes(file, bytes);
        // Finished a moment ago: the import reads it at once instead of watching it settle.
        QFile written(file);
        // ReadWrite opens the file without truncating it, and the file has to be open for its time
        // to be set. Nothing is written afterwards, since that would renew the time.
        EXPECT_TRUE(written.open(QIODevice::ReadWrite));
        written.setFileTime(QDateTime::currentDateTime().addSecs(-2), QFileDevice::FileModificationTime);
        written.close();
        // An empty command sends the bare file name, which is the default call: it looks for the
        // patient and answers a new finding.
        StartHandler().TakeCall(command.isEmpty() ? fileName : command + u';' + fileName);
        BDTAppManager().ImportGDTFileOverCallApplication();
    }

    // One column of a query, through the sqlite3 program beside the store's own connection.
    QStringList rows(const QString& sql) const {
        // Reading through a separate program checks what really arrived in the database file, not
        // what the store's own objects hold in memory.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {databaseFile, sql});
        // A failure comes back as a row holding the error text. No expectation matches it, and the
        // comparison prints the reason. A program that cannot be started or takes longer than ten
        // seconds ends here too.
        if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
            return {QStringLiteral("sqlite3 failed: ") +
                    QString::fromLocal8Bit(sqlite.readAllStandardError())};
        QString out = QString::fromUtf8(sqlite.readAllStandardOutput());
        // The newline after the last row would otherwise make an extra empty element. No rows give
        // an empty list; so does a single row with an empty value, because its output is just that
        // newline.
        if (out.endsWith(u'\n'))
            out.chop(1);
        return out.isEmpty() ? QStringList() : out.split(u'\n');
    }

    // A received finding of Anna's (or of the patient with that number): its record entry and its
    // file in the received documents.
    int finding(const char* link, double datum, bool imported = false, int patientInc = 0,
                const QString& text = QStringLiteral("Befund")) {
        // The link doubles as the file name in the received documents. All files get the same
        // content, so a test that has to tell two copies apart writes its own content afterwards.
        WriteFileBytes(path("KorvantaImport") + u'/' + QLatin1String(link), "%PDF-1.4 Befund");
        TTransferKarteItem item;
        // Zero, the default, stands for Anna; row numbers of other patients come from a query on
        // Patients.
        item.SetPatientenInc(patientInc > 0 ? patientInc : annaInc);
        item.SetDatum(datum);
        item.SetKuerzel("B");
        item.SetText(AnsiString(text));
        item.SetLink(link);
        // The two flags are set as opposites: a finding is either a new entry or already taken
        // over by the practice system. The default call answers the new ones and marks them as
        // taken over.
        item.SetNeueintrag(!imported);
        item.SetImportToAIS(imported);
        item.SetKorvantaDocumentID(CreateGUIDHex());
        TDBEngineBracket bracket(DBEngine());
        EXPECT_TRUE(DBEngine().AddKarte(&item));
        // The row number AddKarte gave the entry. The answer carries it in fields such as 6302, so
        // tests compare it with what the practice system receives.
        return item.DBInc();
    }
    // Gives "row=0" or "row=1" for each finding, in the order of creation, which is also the order
    // in which tests write down what they expect. The filter on "B" leaves out entries of another
    // kind, such as booked fee numbers.
    QStringList imported() const {
        return rows(
            QStringLiteral("select Inc || '=' || ImportToAIS from Karte where Kuerzel = 'B' order by Inc"));
    }

    test::ScopedOptions options;
    // The temporary tree is removed when the fixture is destroyed, which comes after TearDown has
    // reset the store that lives in it.
    QTemporaryDir dir;
    QString savedDatabaseFolder;
    QString savedAppFolder;
    QString savedUserFormsFolder;
    QString databaseFile;
    int annaInc = 0;
    std::vector<int> waits;
    // The answer to the manual assignment. The tests use its parts in this order: whether the
    // question was accepted, whether a new patient is to be made, the row number to merge into (-1
    // for a new one) and that patient's id.
    TPatientReference assignment;
    QStringList assignmentsAsked;
    QStringList messages;
    QStringList receiverAsked;
    std::vector<int> newPatients;
    // Set to false by a test that wants the receiver question refused.
    bool acceptReceiver = true;
};

// ---- The call's fields ----

TEST_F(GDTCallImport, TheCallRecordsFieldsReachPatientAndInsurance) {
    // Started before the first call, because the message about the insurance number that was
    // turned down is counted at the end.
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
        // With this command an unknown patient is created without a question. Manual assignment is
        // switched on in SetUp, and yet the test ends with no assignment asked.
        call(QStringLiteral("DirectoryWatch"), c.fixture);
        // Used twice: appended to the query on Patients, and inside the subselect of the insurance
        // query, where the closing bracket is added after it.
        const QString where = QStringLiteral(" where AISID = '") + QLatin1String(c.aisID) + u'\'';
        // The columns are joined into one text, and in SQL a null operand makes the whole joined
        // text null. Postcode, town and street may be missing, hence the ifnull around them;
        // without it a patient with no street would come back as an empty row.
        EXPECT_EQ(
            rows(QStringLiteral("select Nachname || '|' || Vorname || '|' || Geschlecht || '|' || "
                                "ifnull(Plz, '') || '|' || ifnull(Ort, '') || '|' || ifnull(Strasse, '') "
                                "from Patients") +
                 where),
            QStringList{c.patient})
            << c.fixture;
        // A case without insurance data expects no row at all, not a row with empty fields.
        const QStringList insurance =
            rows(QStringLiteral("select Versichertennummer || '|' || Versichertenstatus from Insurance where "
                                "PatientenInc = (select Inc from Patients") +
                 where + u')');
        EXPECT_EQ(insurance, c.insurance.isEmpty() ? QStringList() : QStringList{c.insurance}) << c.fixture;
    }
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Patients where AISID = '9999'")), QStringList{"0"});
    EXPECT_EQ(trace.Count(QStringLiteral("GDT-Datei enthält ungültige Versichertennummer A1234567")), 1);
    // Anna from SetUp and the three patients of the cases: no call made a second row.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Patients")), QStringList{"4"});
    EXPECT_TRUE(assignmentsAsked.isEmpty());
    EXPECT_TRUE(QDir(path("GDTImport")).isEmpty()) << "each call file was deleted";
}

// ---- Character codes ----

TEST_F(GDTCallImport, ACallIsReadInTheCharacterCodeItsRecordDeclares) {
    // In the first three cases the option names a different set from the one the call declares, so
    // the right letters can only come from the declaration. The fourth has no declaration, and
    // there the option has to match the bytes.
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
        // The expected names are decoded from the same fixture with iconv, independently of the
        // import. Each value gets a trailing bar and the last one is chopped, which matches the
        // query as long as the fixture has 3101 before 3102.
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
    // Written out because neither the euro sign nor the letter Š exists in ISO 8859-1, so this
    // name proves that ISO 8859-15 was used.
    EXPECT_EQ(rows(QStringLiteral("select Vorname from Patients where AISID = '5003'")),
              QStringList{QStringLiteral("€ Šimon")});
}

// One call per character set, as a practice system writes it: read right, and answered in the
// same set, which 9206 of every answer record declares, each line's length digits and each
// record's 8100 counting the bytes written; the template's answer likewise, byte for byte.
TEST_F(GDTCallImport, ACallIsAnsweredInTheCharacterSetItsCallDeclared) {
    // Field 9206 alone does not settle the set: "3" means ISO 8859-1 with version 02.10 and ISO
    // 8859-15 with 03.00. Euro marks the set that has the euro sign; in the other cases the answer
    // needs a replacement for it. Where 9206 is given, the option names another set, so that
    // falling back to it would show.
    const struct {
        const char* Name;
        const char* Zeichensatz; // 9206 of the call; none: the option's code
        const char* Version;     // 9218
        TCharCode Option;
        const char* Iconv;
        const char* Deklariert; // 9206 of the answers
        bool Euro;
        const char* AntwortIconv = nullptr; // the answers' set where it is not the call's bytes'
    } saetze[] = {
        {"7-Bit", "1", "02.10", ccISO8859, "DIN_66003", "1", false},
        {"CP437", "2", "02.10", ccISO8859, "CP437", "2", false},
        {"ISO 8859-1", "3", "02.10", ccASCII8, "ISO-8859-1", "3", false},
        {"ISO 8859-15", "3", "03.00", ccASCII8, "ISO-8859-15", "3", true},
        {"ohne 9206", nullptr, "02.10", ccASCII8, "CP437", "2", false},
        // Written in UTF-8 though declaring ISO 8859-1: read as UTF-8, answered as declared.
        {"UTF-8 als ISO 8859-1", "3", "02.10", ccASCII8, "UTF-8", "3", false, "ISO-8859-1"},
    };
    // With Albis an answer has two records, 6100 and 6200, so the checks cover a file with more
    // than one record. Each round switches to another system for its second half and back at the
    // end.
    Options().SetPVSSystem(psAlbis);
    // The first entry is the record type and becomes the value of 8000; the others are the fields
    // in the order of the answer. The expected record further down follows the same order, so both
    // have to be changed together.
    const QStringList vorlage = {"6310", "8100", "9218", "8316", "9206", "0103", "3000", "3101",
                                 "3102", "3103", "6200", "6220", "6302", "6303", "6304"};
    int n = 0;
    for (const auto& z : saetze) {
        SCOPED_TRACE(z.Name);
        Options().SetCharCode(z.Option);
        // The round before left its template set. With it the first half of this round would not
        // get the two-record answer.
        BDTAppManager().GDTTemplate.clear();
        // Each round has a patient number of its own, from 6001 on, so it creates its own patient
        // and cannot pick up the finding of an earlier round.
        const QByteArray ais = QByteArray::number(6001 + n++);
        const char* antwortIconv = z.AntwortIconv ? z.AntwortIconv : z.Iconv;
        const auto kodiert = [&z](const char* Text) { return GDTKodiert(QString::fromUtf8(Text), z.Iconv); };
        const auto antwortKodiert = [antwortIconv](const char* Text) {
            return GDTKodiert(QString::fromUtf8(Text), antwortIconv);
        };
        QList<QPair<QByteArray, QByteArray>> felder = {{"8000", "6302"}, {"8100", {}}};
        // In the case without a declared set the line is left out altogether, not written with an
        // empty value.
        if (z.Zeichensatz)
            felder.append({"9206", QByteArray(z.Zeichensatz)});
        felder.append({"9218", QByteArray(z.Version)});
        felder.append({QByteArray("3000"), ais});
        felder.append({"3101", kodiert("Ömer")});
        felder.append({"3102", kodiert("Jürgen")});
        felder.append({"3103", QByteArray("01011980")});
        if (z.Euro)
            felder.append({"3104", kodiert("€-Tarif")});
        felder.append({"3107", kodiert("Größe Allee 3")});
        // The same bytes are sent three times in a round: the first call creates the patient, the
        // second answers the first finding and the third answers the second finding through the
        // template.
        const QByteArray aufruf = gdtSatz(felder);

        // Read right: the patient as the call names it.
        callBytes(QStringLiteral("DirectoryWatch"), aufruf);
        const QString where = QStringLiteral(" from Patients where AISID = '") + QLatin1String(ais) + u'\'';
        EXPECT_EQ(rows(QStringLiteral("select Nachname || '|' || Vorname || '|' || Strasse || '|' || "
                                      "ifnull(Titel, '')") +
                       where),
                  QStringList{QString::fromUtf8("Ömer|Jürgen|Größe Allee 3|") +
                              (z.Euro ? QString::fromUtf8("€-Tarif") : QString())});
        // The finding has to belong to this round's patient, whose row number is known only now
        // that the call has created the row.
        const QStringList inc = rows(QStringLiteral("select Inc") + where);
        ASSERT_EQ(inc.size(), 1);

        // Answered in the same set: Albis' 6100 and 6200.
        const QString text = QString::fromUtf8("Gebühr 12 €");
        finding("gebuehr.pdf", test::D(2023, 2, 1), false, inc[0].toInt(), text);
        callBytes(QStringLiteral("DirectoryWatch"), aufruf);
        const QByteArray antwort = ReadFileBytes(path("GDTExport/AIS.gdt"));
        ASSERT_FALSE(antwort.isEmpty());
        QStringList deklariert;
        QHash<QByteArray, QString> inhalt;
        // Minus one means that no record has begun yet, so the first 8000 does not trigger a check
        // of a record before it.
        qsizetype satzStart = -1;
        QByteArray satzLaenge;
        // Compares the record's 8100 with the bytes from its 8000 line up to the given position.
        // It is called where the next record begins and once more after the loop, because no 8000
        // follows the last record.
        const auto satzEnde = [&](qsizetype Ende) {
            if (satzStart >= 0) {
                EXPECT_EQ(satzLaenge.toInt(), Ende - satzStart) << "8100 of the record at " << satzStart;
            }
        };
        qsizetype pos = 0;
        // The answer is cut at LF, so each piece still ends in CR, and the piece after the final
        // LF is empty and skipped.
        for (const QByteArray& zeile : antwort.split('\n')) {
            if (zeile.isEmpty())
                continue;
            EXPECT_TRUE(zeile.endsWith('\r'));
            // The length digits count the whole line, while the split has removed its LF, hence
            // the one added. An 8100 line is 13 bytes here and has to say 014.
            EXPECT_EQ(zeile.left(3).toInt(), zeile.size() + 1) << zeile.toStdString();
            const QByteArray kennung = zeile.mid(3, 4);
            // Seven characters are dropped in front, three length digits and four of the id, and
            // the CR at the end.
            const QByteArray wert = zeile.mid(7).chopped(1);
            if (kennung == "8000") {
                satzEnde(pos);
                satzStart = pos;
            } else if (kennung == "8100") {
                satzLaenge = wert;
            } else if (kennung == "9206") {
                deklariert << QString::fromLatin1(wert);
            }
            // A field that occurs in both records keeps the value of the later one, since insert
            // replaces. That is why 9206 is gathered in a list of its own: both records have to
            // declare the set.
            inhalt.insert(kennung, GDTIconv(wert, antwortIconv));
            // Advances by the bytes of the line with its LF, so the positions are true file
            // offsets and can be compared with 8100.
            pos += zeile.size() + 1;
        }
        satzEnde(pos);
        EXPECT_EQ(deklariert, (QStringList{z.Deklariert, z.Deklariert})) << "6100 and 6200 each";
        EXPECT_EQ(inhalt.value("3101"), QString::fromUtf8("Ömer"));
        EXPECT_EQ(inhalt.value("3102"), QString::fromUtf8("Jürgen"));
        EXPECT_EQ(inhalt.value("3107"), QString::fromUtf8("Größe Allee 3"));
        EXPECT_EQ(inhalt.value("3104"), z.Euro ? QString::fromUtf8("€-Tarif") : QString());
        // A sign the set lacks, and no transliteration fits, is the one "?".
        EXPECT_EQ(inhalt.value("6220"), z.Euro ? text : QString::fromUtf8("Gebühr 12 ?"));

        // The template lays the answer out (another practice system than Albis, so no 6100 comes
        // first); its "9206" names the set too.
        Options().SetPVSSystem(psM1);
        BDTAppManager().GDTTemplate = vorlage;
        // The finding of the first half was marked as handed over when it was answered, so this is
        // the one new finding left for the third call.
        const int nummer = finding("vorlage.pdf", test::D(2023, 2, 2), false, inc[0].toInt(), text);
        callBytes(QStringLiteral("DirectoryWatch"), aufruf);
        // The replacement is put in before encoding, so the expected bytes do not depend on how
        // the encoder treats a sign that the set lacks.
        const QByteArray textImSatz = GDTKodiert(z.Euro ? text : QString::fromUtf8("Gebühr 12 ?"), antwortIconv);
        // The whole file is compared, and gdtSatz works out the lengths for it. Field 9218 is
        // "2.1" whatever version the call declared. The day given as D(2023, 2, 2) appears as
        // 02022023, day and month first, and 6302 carries the finding's row number.
        EXPECT_EQ(ReadFileBytes(path("GDTExport/AIS.gdt")), gdtSatz({{"8000", "6310"},
                                                                     {"8100", {}},
                                                                     {"9218", "2.1"},
                                                                     {"8316", "korvanta"},
                                                                     {"9206", z.Deklariert},
                                                                     {"0103", "korvanta"},
                                                                     {"3000", ais},
                                                                     {"3101", antwortKodiert("Ömer")},
                                                                     {"3102", antwortKodiert("Jürgen")},
                                                                     {"3103", "01011980"},
                                                                     {"6200", "02022023"},
                                                                     {"6220", textImSatz},
                                                                     {"6302", QByteArray::number(nummer)},
                                                                     {"6303", "pdf"},
                                                                     {"6304", textImSatz}}));
        Options().SetPVSSystem(psAlbis);
    }
    // Outside a call an answer is written in the option's set.
    Options().SetCharCode(ccASCII7);
    // The last round was answered in ISO 8859-1 and its option was another set again, so a set
    // left over from a call would be noticed here.
    EXPECT_EQ(BDTAppManager().AntwortZeichensatz(), ccASCII7);
}

// A call in UTF-8 with letters that no 8-bit set holds: the store keeps every one, and only the
// answer, in the set the call declared, has them transliterated.
TEST_F(GDTCallImport, ACallsLettersBeyondItsDeclaredSetAreStoredWholeAndTransliteratedInTheAnswer) {
    // With this system the answer is a single record, which keeps the expected bytes countable by
    // hand.
    Options().SetPVSSystem(psM1);
    Options().SetCharCode(ccASCII8);
    BDTAppManager().GDTTemplate = {"6310", "8100", "9206", "3000", "3101", "3102", "6302"};
    // The record declares ISO 8859-1 but its letters are UTF-8, each taking two bytes; gdtSatz
    // counts those bytes, so the lengths are right for the file as written.
    const QByteArray aufruf = gdtSatz({{"8000", "6302"},
                                       {"8100", {}},
                                       {"9206", "3"},
                                       {"3000", "6101"},
                                       {"3101", QString::fromUtf8("Żółć").toUtf8()},
                                       {"3102", QString::fromUtf8("Łukasz").toUtf8()},
                                       {"3103", "01021985"}});
    callBytes(QStringLiteral("DirectoryWatch"), aufruf);
    const QString where = QStringLiteral(" from Patients where AISID = '6101'");
    EXPECT_EQ(rows(QStringLiteral("select Nachname || '|' || Vorname") + where),
              QStringList{QString::fromUtf8("Żółć|Łukasz")});
    const QStringList inc = rows(QStringLiteral("select Inc") + where);
    ASSERT_EQ(inc.size(), 1);

    const int nummer = finding("befund.pdf", test::D(2023, 2, 2), false, inc[0].toInt());
    callBytes(QStringLiteral("DirectoryWatch"), aufruf);
    // Lengths by hand: the lines before 6302 take 78 bytes, the one of 6302 nine and its number.
    const QByteArray nr = QByteArray::number(nummer);
    // The 78 is 13 + 14 + 10 + 13 + 13 + 15 for the lines from 8000 to 3102. With a one-digit row
    // number the 6302 line is 10 bytes and 8100 reads 00088. Of the Polish letters the ó exists in
    // the declared set and stays, as F3; the others become Z, l, c and L. Each letter is one byte
    // now, so the name line is 013.
    EXPECT_EQ(ReadFileBytes(path("GDTExport/AIS.gdt")),
              "01380006310\r\n"
              "0148100" +
                  QByteArray::number(78 + 9 + nr.size()).rightJustified(5, '0') +
                  "\r\n"
                  "01092063\r\n"
                  "01330006101\r\n"
                  "0133101Z\xF3lc\r\n"
                  "0153102Lukasz\r\n" +
                  QByteArray::number(9 + nr.size()).rightJustified(3, '0') + "6302" + nr + "\r\n");
    Options().SetPVSSystem(psAlbis);
}

// ---- Refused and missing calls ----

TEST_F(GDTCallImport, ANameOutsideTheImportFolderIsRefusedAndNothingIsTouched) {
    test::GDTTraceLog trace;
    // The file outside is a complete call that would be accepted in the import folder, so a
    // refusal can only be due to its name.
    WriteFileBytes(path("x.gdt"), gdtCallAufruf("befund.gdt"));
    // Switched on so that a call that was read after all would show as an archive folder; deleting
    // is on as well, which would make the file outside disappear.
    Options().SetGDTImportArchivieren(true);
    // A plain name that is a link to the file outside.
    ASSERT_TRUE(QFile::link(path("x.gdt"), path("GDTImport/link.gdt")));
    // Four ways out of the folder: a relative climb, an absolute path, the parent folder itself
    // and a link. The message contains the name as it was handed over, so each is counted
    // separately and has to appear exactly once.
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
    // The variable holds for the rest of the test, because the option is expanded when the folder
    // is asked for and not when it is set.
    test::ScopedEnvironmentVariable root("KORVANTA_TEST_GDT_ROOT", QFile::encodeName(dir.path()));
    Options().SetGDTImportFolder(AnsiString("${KORVANTA_TEST_GDT_ROOT}/GDTImport/"));
    // The option ends in a slash and the expected path does not: the expanded folder comes back
    // without it.
    EXPECT_EQ(TBDTAppManager::GDTImportFolder(), path("GDTImport"));
    call(QString(), "befund.gdt");
    EXPECT_EQ(newPatients, std::vector<int>{annaInc});
    EXPECT_FALSE(QFileInfo::exists(path("GDTImport/aufruf.gdt")));
}

// The tenant is the practice the call names: by its practice number (0201), else by the GDT id
// of 8316 that the tenant's practice system was set up with; a call that names none is the default
// tenant's, with the tenant check as without it.
TEST_F(GDTCallImport, TheTenantIsTheOneTheCallNamesOrTheDefaultOne) {
    test::GDTTraceLog trace;
    Mandanten().Items(0)->SetMandantenNummer("PRAXA");
    // Both numbers have five letters, so the line's length digits and the record's total stay
    // right after the replacement.
    const QByteArray vonA = gdtCallAufruf("praxis-b-6302-lf.gdt").replace("PRAXB", "PRAXA");
    // An empty "endsWith" means that the call has to reach Anna; otherwise the given message has
    // to be traced and no patient reached. The tenant's BSNR changes from case to case: the same
    // call is refused while the tenant has 201234500 and accepted once it has 999999900.
    const struct {
        bool auswerten;
        QByteArray aufruf;
        const char* tenantBSNR;
        QString endsWith;
    } cases[] = {
        {true, gdtCallAufruf("befund.gdt"), "201234500", QString()},
        {true, gdtCallAufruf("befund-bsnr.gdt"), "201234500",
         QStringLiteral("BSNR ist unter den lokalen Mandanten unbekannt!")},
        {true, gdtCallAufruf("befund-bsnr.gdt"), "999999900", QString()},
        // A call as a practice system writes it (LF line ends, record 6302) naming the tenant's
        // number in its practice system; one naming a system no tenant has is refused.
        {true, vonA, "201234500", QString()},
        {true, gdtCallAufruf("praxis-c-6100.gdt"), "201234500",
         QStringLiteral("BSNR ist unter den lokalen Mandanten unbekannt!")},
        {false, gdtCallAufruf("befund-bsnr.gdt"), "",
         QStringLiteral("BSNR kann im lokalen Datenbestand nicht ermittelt werden!")},
        {false, gdtCallAufruf("befund.gdt"), "201234500", QString()},
        {false, gdtCallAufruf("praxis-c-6100.gdt"), "201234500", QString()},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        Options().SetImportMandantAuswerten(c.auswerten);
        Mandanten().Items(0)->SetBSNR(c.tenantBSNR);
        newPatients.clear();
        // The trace runs through all the cases and one message is expected twice, so what counts
        // is the increase by one, not the total.
        const int before = c.endsWith.isEmpty() ? 0 : trace.Count(c.endsWith);
        callBytes(QString(), c.aufruf);
        if (c.endsWith.isEmpty()) {
            EXPECT_EQ(newPatients, std::vector<int>{annaInc});
        } else {
            EXPECT_EQ(trace.Count(c.endsWith), before + 1);
            EXPECT_TRUE(newPatients.empty());
        }
    }
}

// Two tenants whose practice systems both number a patient 4711: each call finds its own patient
// and is answered with that patient's finding. Anna's row, stored before tenants were told apart,
// carries no tenant and is the default tenant's.
TEST_F(GDTCallImport, TwoTenantsPatientsOfOneNumberStayApart) {
    Options().SetImportMandantAuswerten(true);
    Mandanten().Items(0)->SetMandantenNummer("PRAXA");
    TMandant& b = *Mandanten().Add();
    b.SetKorvantaID("7B3C1D2E4F5A40B6C7D8E9F0A1B2C3D4");
    b.SetBSNR("301234500");
    b.SetMandantenNummer("PRAXB");
    // A call of tenant B that gives its patient the number 4711, the same as Anna's.
    const QByteArray vonB = gdtCallAufruf("praxis-b-6302-lf.gdt");

    // Schulz, Bernd of tenant B is not Müller, Anna of A, whatever their numbers: made new.
    callBytes(QStringLiteral("DirectoryWatch"), vonB);
    // The new row carries the tenant's BSNR, while Anna's stays empty: the call for B neither
    // found her nor changed her row.
    EXPECT_EQ(rows(QStringLiteral("select Nachname || '|' || AISID || '|' || ifnull(BSNR, '') from Patients "
                                  "order by Inc")),
              (QStringList{QString::fromUtf8("Müller|4711|"), QStringLiteral("Schulz|4711|301234500")}));
    const QStringList bernd = rows(QStringLiteral("select Inc from Patients where Nachname = 'Schulz'"));
    ASSERT_EQ(bernd.size(), 1);
    const int berndInc = bernd[0].toInt();
    EXPECT_EQ(newPatients, std::vector<int>{berndInc});

    // One new finding for each of the two patients with the same number, so the file name in the
    // answer tells whose finding was taken.
    finding("anna.pdf", test::D(2023, 2, 1));
    finding("bernd.pdf", test::D(2023, 2, 2), false, berndInc);
    callBytes(QString(), vonB);
    EXPECT_TRUE(ReadFileBytes(path("GDTExport/AIS.gdt")).contains("6321bernd.pdf"));
    callBytes(QString(), gdtCallAufruf("befund.gdt"));
    EXPECT_TRUE(ReadFileBytes(path("GDTExport/AIS.gdt")).contains("6321anna.pdf"));
    // Bernd is there twice, once when he was created and once when the next call found him by
    // tenant and number; Anna follows from the default tenant's call.
    EXPECT_EQ(newPatients, (std::vector<int>{berndInc, berndInc, annaInc}));
    EXPECT_TRUE(assignmentsAsked.isEmpty());

    // Found by master data within the tenant only: tenant C's Anna Müller 4711, alike in
    // everything to A's, is C's own.
    TMandant& c = *Mandanten().Add();
    c.SetKorvantaID("8C4D2E3F5A6B41C7D8E9F0A1B2C3D4E5");
    c.SetBSNR("401234500");
    c.SetMandantenNummer("PRAXC");
    // The call is rewritten in its raw bytes, so each replaced piece includes the length digits.
    // Müller is six bytes in ISO 8859-1 like Schulz and keeps 015; Anna is one letter shorter than
    // Bernd, so 014 becomes 013; the date of birth keeps its length.
    QByteArray annaVonC = gdtCallAufruf("praxis-b-6302-lf.gdt");
    annaVonC.replace("PRAXB", "PRAXC")
        .replace("0153101Schulz", "0153101M\xFCller")
        .replace("0143102Bernd", "0133102Anna")
        .replace("017310312121965", "017310305031970");
    callBytes(QStringLiteral("DirectoryWatch"), annaVonC);
    EXPECT_EQ(
        rows(QStringLiteral("select AISID || '|' || ifnull(BSNR, '') from Patients where Nachname = '") +
             QString::fromUtf8("Müller") + QStringLiteral("' order by Inc")),
        (QStringList{QStringLiteral("4711|"), QStringLiteral("4711|401234500")}));
}

// A call file the practice system is still writing is read once it has settled.
TEST_F(GDTCallImport, ACallFileGrownInTwoWritesIsReadWhole) {
    // The street is cut after "Köni". An import that read the file too early would store a
    // shortened street.
    const QByteArray ganz = gdtCallAufruf("stammdaten-6301-6100.gdt");
    const qsizetype schnitt = ganz.indexOf("K\xF6nig") + 4;
    const QString file = path("GDTImport/aufruf.gdt");
    // Written directly and not through callBytes, which would set the time back and so mark the
    // file as finished.
    WriteFileBytes(file, ganz.left(schnitt));
    // Plays the practice system: the rest is appended 300 ms later, while the import in the main
    // thread is already waiting for the file to settle.
    std::thread praxissystem([&] {
        QThread::msleep(300);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(ganz.mid(schnitt));
    });
    StartHandler().TakeCall(QStringLiteral("DirectoryWatch;aufruf.gdt"));
    BDTAppManager().ImportGDTFileOverCallApplication();
    // The thread uses local variables by reference and has to end before they do; destroying a
    // thread that was not joined would also end the program.
    praxissystem.join();
    EXPECT_EQ(rows(QStringLiteral("select Strasse || '|' || Geschlecht from Patients where AISID = '4720'")),
              QStringList{QString::fromUtf8("Königstraße 1|W")});
}

TEST_F(GDTCallImport, IncompleteMasterDataEndTheCallAndTheAssignmentCanBeRefused) {
    test::GDTTraceLog trace;
    call(QString(), "unvollstaendig.gdt");
    EXPECT_EQ(trace.Count(QStringLiteral(
                  "Die Patienten-Stammdaten aus GDT-Datei vom AIS-System sind unvollständig! Abbruch...")),
              1);
    // A default call of an unknown patient asks; cancelled, the import ends silently.
    call(QString(), "stammdaten-f-1.gdt");
    // The question came with the call's number, and the answer "assignment", left as constructed,
    // counts as cancelled: no second patient and no patient reported.
    EXPECT_EQ(assignmentsAsked, QStringList{QStringLiteral("4712")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Patients")), QStringList{"1"});
    EXPECT_TRUE(newPatients.empty());
    // Shows that the message is not there yet, so the one counted below belongs to the call for
    // the file that does not exist.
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
    // Switched off: not asked. "Patienten anlegen" creates her; without it the user is told why
    // nothing happened.
    LocalOptions().SetManuellePatientenzuordnung(false);
    // Asked before and after the option is switched on, with the same call both times: the count
    // goes from 0 to 1.
    const QString hanna = QStringLiteral("select count(*) from Patients where AISID = '4720'");
    Options().SetImportPatientenAnlegen(false);
    messages.clear();
    call(QString(), "stammdaten-6301-6100.gdt");
    EXPECT_EQ(rows(hanna), QStringList{"0"});
    // Stops the test unless exactly one message came, as the checks below read its first element.
    // They test beginning and end and leave open how the patient is named in between.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Der Patient "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral(" ist unbekannt und wurde nicht angelegt: in den Optionen ist "
                                                    "weder \"Patienten anlegen\" noch \"Patienten manuell "
                                                    "zuordnen, falls unbekannt\" eingeschaltet.")))
        << messages[0].toStdString();
    Options().SetImportPatientenAnlegen(true);
    messages.clear();
    call(QString(), "stammdaten-6301-6100.gdt");
    EXPECT_EQ(rows(hanna), QStringList{"1"});
    EXPECT_EQ(messages, QStringList());
    // Both questions come from the first two calls; the two made with manual assignment switched
    // off added none.
    EXPECT_EQ(assignmentsAsked.size(), 2);
}

// ---- Findings of the default call ----

TEST_F(GDTCallImport, NewFindingsAreAnsweredOnePerCall) {
    // The earlier finding is also the one with the lower row number, so it is expected in the
    // first answer, and the second has to wait for the next call.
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
    // The field 8100 is the file's size in five digits with leading zeros. The finding's day has
    // no time, hence 6201=000000. The row number appears in 6302 and again in 6325. With this
    // practice system nothing is copied: 6305 names the file in the received documents.
    EXPECT_EQ(fields,
              (QStringList{"8000=6310", "8100=" + QStringLiteral("%1").arg(size, 5, 10, QLatin1Char('0')),
                           "9206=3", "3000=4711", "6200=01022023", "6201=000000", "6220=Befund",
                           "6221=Befund", "6300=Korvanta", "6302=" + one, "6303=pdf", "6304=Befund",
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
    // Both calls got as far as an answer, one wait each; it is the mark in the store that is
    // missing.
    EXPECT_EQ(waits.size(), 2u);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte where ImportToAIS = 1")), QStringList{"0"});

    // An unknown practice system gets no answer: the finding stays new.
    LocalOptions().SetDontSaveImportBefund(false);
    // The answer of the calls before has to go, or its mere existence would hide that this call
    // writes none.
    QFile::remove(path("GDTExport/AIS.gdt"));
    Options().SetPVSSystem(psNone);
    call(QString(), "befund.gdt");
    EXPECT_EQ(trace.Count(QStringLiteral("Befunddatei kopieren... unbekanntes AIS-System!")), 1);
    EXPECT_FALSE(QFileInfo::exists(path("GDTExport/AIS.gdt")));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte where ImportToAIS = 1")), QStringList{"0"});

    // Neither does a finding whose file is gone from a copying practice system.
    Options().SetPVSSystem(psTurbumed_);
    // This practice system gets a copy of the file, so a missing source is an error here, and the
    // finding must not be marked as handed over.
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
    // The list is ordered by row number, so its first element is the finding that was held back
    // through all the calls before.
    EXPECT_EQ(imported().first(), one + "=1");
    EXPECT_FALSE(QFileInfo(path("DocExport/befund1.pdf")).isExecutable());
    // The path in the answer now lies in the export folder for documents: the practice system is
    // pointed to the copy and not to the received file.
    EXPECT_TRUE(ReadFileBytes(path("GDTExport/AIS.gdt")).contains("6305" + path("DocExport").toUtf8()));
}

// The Starc archive and a template's "CopyDocument" hand the finding over as a copy; a second
// finding of the patient keeps the first one's Starc copy.
TEST_F(GDTCallImport, TheStarcArchiveOrTheTemplatesCopyHandTheFindingOver) {
    const int first = finding("befund1.pdf", test::D(2023, 2, 1));
    const int second = finding("befund2.pdf", test::D(2023, 2, 2));
    const int third = finding("befund3.pdf", test::D(2023, 2, 3));
    // Builds what "imported" returns from three flags, so each step of the test shows which
    // findings have been handed over so far.
    const auto states = [&](int First, int Second, int Third) {
        return QStringList{QString::number(first) + "=" + QString::number(First),
                           QString::number(second) + "=" + QString::number(Second),
                           QString::number(third) + "=" + QString::number(Third)};
    };
    Options().SetExportToStarcArchiv(true);
    Options().SetStarcArchiveFolder(AnsiString(path("Starc")));
    Options().SetStarcGDTFolder(AnsiString(path("StarcGDT")));
    call(QString(), "befund.gdt");
    // The copy's name is made of last name, first name and date of birth, so two findings of one
    // patient collide; the second gets "_2" in front of the extension.
    EXPECT_EQ(ReadFileBytes(path("Starc") + QStringLiteral("/Müller_Anna_1970-03-05.pdf")),
              QByteArray("%PDF-1.4 Befund"));
    EXPECT_EQ(QDir(path("StarcGDT")).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path("GDTExport/AIS.gdt"))) << "Starc alone answers nothing more";
    EXPECT_EQ(imported(), states(1, 0, 0));
    // Given a content of its own, since "finding" writes the same bytes everywhere and an
    // overwritten first copy would go unnoticed.
    WriteFileBytes(path("KorvantaImport/befund2.pdf"), "%PDF-1.4 Befund 2");
    call(QString(), "befund.gdt");
    EXPECT_EQ(ReadFileBytes(path("Starc") + QStringLiteral("/Müller_Anna_1970-03-05_2.pdf")),
              QByteArray("%PDF-1.4 Befund 2"));
    EXPECT_EQ(ReadFileBytes(path("Starc") + QStringLiteral("/Müller_Anna_1970-03-05.pdf")),
              QByteArray("%PDF-1.4 Befund"));
    EXPECT_EQ(imported(), states(1, 1, 0));

    Options().SetExportToStarcArchiv(false);
    // The entry in brackets is a heading and "CopyDocument" an instruction, neither of them a
    // field. Because of the instruction, 6305 names the copy in the export folder, although this
    // practice system gets the original path without a template.
    BDTAppManager().GDTTemplate = {QStringLiteral("[Vorlage]"), QStringLiteral("CopyDocument"),
                                   QStringLiteral("3000"), QStringLiteral("6305")};
    call(QString(), "befund.gdt");
    EXPECT_EQ(ReadFileBytes(path("DocExport/befund3.pdf")), QByteArray("%PDF-1.4 Befund"));
    EXPECT_TRUE(
        ReadFileBytes(path("GDTExport/AIS.gdt")).contains("6305" + path("DocExport/befund3.pdf").toUtf8()));
    EXPECT_EQ(imported(), states(1, 1, 1));
}

TEST_F(GDTCallImport, ImportedFindingsFillThePreviewOrOpenTheOneOfTheCallsDate) {
    test::GDTTraceLog trace;
    // Both are stored as already imported, so the call finds nothing new to answer and turns to
    // the documents the patient already has.
    finding("alt1.pdf", test::D(2023, 1, 10), true);
    finding("alt2.pdf", test::D(2023, 1, 11), true);

    // A date that matches no entry: traced once per entry looked at.
    call(QString(), "befund-datum.gdt");
    // Two entries, neither of them of that day, so the message comes twice.
    EXPECT_EQ(trace.Count(QStringLiteral("Für den 01.01.2020 wurde kein Dokument gefunden!")), 2);
    EXPECT_EQ(VorschauDokumente().Count(), 0);

    Options().SetShowDocumentListAfterDBLClick(true);
    call(QString(), "befund.gdt");
    ASSERT_EQ(VorschauDokumente().Count(), 2);
    // The preview looks for the file in the documents folder, not in the folder of received files
    // where "finding" put it. The entries come in the order of their dates.
    EXPECT_EQ(VorschauDokumente().GetItem(1)->FullFileName().toQString(), path("Dokumente") + "/alt2.pdf");
    EXPECT_EQ(VorschauDokumente().GetItem(0)->PatientenInc(), annaInc);

    // A new finding empties the preview again.
    finding("neu.pdf", test::D(2023, 1, 12));
    // The option for showing the list is still on; it is the new finding that leaves the preview
    // empty.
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
    // A script, a program disguised as a PDF and a real PDF. The second begins with the ELF
    // signature; the literal is split after \x7f because the E would otherwise be read as a
    // further hex digit. The size 8 is given because the bytes end in a zero, at which a plain
    // string would stop.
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
        // The file is opened from the documents folder, so the content under test is written
        // there; the day 1 January 2020 is the one the call asks for.
        WriteFileBytes(path("Dokumente") + u'/' + QLatin1String(f.link), f.content);
    }
    call(QString(), "befund-datum.gdt");
    // One refusal each for the script and the disguised program, which shows that the extension
    // .pdf alone is not enough.
    EXPECT_EQ(trace.Count(QStringLiteral("Fehler beim Öffnen der Datei ")), 2);
    // The shell makes the log before it writes the line: wait for the whole line.
    ASSERT_TRUE(test::WaitUntil([&] { return ReadFileBytes(opener + ".log").endsWith('\n'); }, 10000));
    // The whole log is compared, so a second opened file would fail the test as well.
    EXPECT_EQ(ReadFileBytes(opener + ".log"), (path("Dokumente") + "/echt.pdf\n").toUtf8());
}

// ---- "Befundversand" ----

class GDTBefundversand : public GDTCallImport {
protected:
    // Puts a document into the import folder for documents and sets its age. The time is set after
    // writing, since writing would renew it. The name is part of the content, so two documents
    // differ in their bytes.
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
    // Ten minutes against one minute: both files are recent, so the choice between them rests on
    // the age alone.
    const QString older = document("aelter.pdf", 10.0 / 1440);
    const QString newer = document("neuer.pdf", 1.0 / 1440);
    Options().SetBefundversandToAIS(true);
    call(QStringLiteral("Befundversand"), "befund.gdt");

    // One question for one document: the older file was not offered to the receiver.
    EXPECT_EQ(receiverAsked, QStringList{newer});
    EXPECT_EQ(outputDocuments(), QStringList{newer});
    EXPECT_EQ(
        rows(QStringLiteral("select count(*) from Karte where PatientenInc = ") + QString::number(annaInc)),
        QStringList{"1"});
    // One document sent leaves one folder in the export folder and one stored copy among the
    // documents.
    EXPECT_EQ(QDir(path("Export")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(QDir(path("Dokumente")).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(newer));
    EXPECT_TRUE(QFileInfo::exists(older));
    // The practice system hears of its own finding, and of the file that is left of it: the stored
    // copy, not the file it was taken from.
    const QStringList stored = QDir(path("Dokumente")).entryList(QDir::Files);
    ASSERT_EQ(stored.size(), 1);
    const QByteArray answer = ReadFileBytes(path("GDTExport/AIS.gdt"));
    EXPECT_TRUE(answer.contains("6305" + (path("Dokumente") + u'/' + stored[0]).toUtf8() + "\r\n"))
        << answer.toStdString();
    EXPECT_TRUE(answer.contains("6321" + stored[0].toUtf8() + "\r\n")) << answer.toStdString();
    EXPECT_FALSE(answer.contains("neuer.pdf"));
    // Sending asks for a wait of its own, 2000 ms, where an answered default call has 1000.
    EXPECT_EQ(waits, std::vector<int>{2000});
}

TEST_F(GDTBefundversand, AnOutdatedFileOrARefusedReceiverSendsAndDeletesNothing) {
    // Two hours old, which already counts as outdated. The import stops with a message before the
    // receiver is asked, and the file stays where it is.
    const QString old = document("alt.pdf", 2.0 / 24);
    call(QStringLiteral("Befundversand"), "befund.gdt");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Der Befund ") + old + QStringLiteral(" ist vom ")));
    EXPECT_TRUE(messages[0].endsWith(
        QStringLiteral(" und scheint veraltet zu sein!\nDer Vorgang wird abgebrochen!")));
    EXPECT_TRUE(receiverAsked.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(old));

    // Made fresh again, so that the next call gets past the check of the age and fails on the
    // refused receiver alone.
    SetFileTimes(old, gdtCallJetzt());
    acceptReceiver = false;
    call(QStringLiteral("Befundversand"), "befund.gdt");
    EXPECT_EQ(receiverAsked, QStringList{old});
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_TRUE(outputDocuments().isEmpty());
    // A refusal leaves no trace: no output document, no stored copy, and the source file is still
    // there for another attempt.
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
    // The fixture's own SetUp runs first. The contract is a single object for the whole process,
    // so its state is copied before the numbers are replaced by two known ones; TearDown goes the
    // other way round and puts the contract back before the rest is taken down.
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
    // The abbreviation, the fee numbers joined by semicolons and the tenant's BSNR of each entry
    // in Anna's record; nothing else writes to it in these tests.
    QStringList booked() const {
        return rows(
            QStringLiteral("select Kuerzel || '|' || Text || '|' || BSNR from Karte where PatientenInc = ") +
            QString::number(annaInc));
    }
    TFuertherVertrag saved;
};

TEST_F(GDTVertragFuerth, TheFeeNumbersAreBookedOncePerQuarter) {
    call(QStringLiteral("VertragFürth"), "befund.gdt");
    // The same command in lower case, including its umlaut, is understood as well. It finds the
    // numbers of this quarter already booked and ends with the message instead of a second entry.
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
    // Puts the contract's placeholder numbers in place of the two from SetUp. An active contract
    // that still has them is treated as not set up, and the user is told so.
    FuertherVertrag().InitialisizeZiffern();
    call(QStringLiteral("VertragFürth"), "befund.gdt");
    EXPECT_TRUE(booked().isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Die Abrechnungsziffern des Fürther Vertrags sind nicht eingerichtet!")});
}

// ---- The form command ----

TEST_F(GDTCallImport, TheFormCommandCopiesAnInstalledFormOnceForThePatient) {
    // Has to exist before the last call, whose error is reported and not shown as a message.
    test::TReportRecorder reports;
    TKorvantaForm& installed = *KorvantaFormManager().KorvantaForms()->Add();
    installed.SetName("Sonografie");
    installed.SetKorvantaID("11111111222233334444555555555555");
    // An owner other than the tenant, so that the copy's owner can be seen to change.
    installed.SetOwnerID("FREMD");

    // The form is called "Sonografie": upper and lower case make no difference in the command.
    call(QStringLiteral("OpenOrCreatePatientForm(sonografie)"), "befund.gdt");
    const QStringList first = rows(
        QStringLiteral("select KorvantaID || '|' || InheritedID || '|' || OwnerID || '|' || OwnerBSNR || '|' "
                       "|| OwnerLANR from UserForms where PatientenInc = ") +
        QString::number(annaInc));
    ASSERT_EQ(first.size(), 1);
    // The copy gets an id of its own with 32 characters, while InheritedID keeps the id of the
    // installed form. Owner, BSNR and LANR are those of the default tenant and its user and no
    // longer the installed form's owner.
    const QString copyID = first[0].section(u'|', 0, 0);
    EXPECT_NE(copyID, QStringLiteral("11111111222233334444555555555555"));
    EXPECT_EQ(copyID.size(), 32);
    EXPECT_EQ(first[0].section(u'|', 1),
              QStringLiteral(
                  "11111111222233334444555555555555|6C0B9E2D41F3485A9D7E1B2C3A4F5E6D|201234500|123456701"));
    // The import leaves the form and the patient to be opened with the start handler, where the
    // test picks them up.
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
    // The failed call also clears the id of the form opened before, so no form of an earlier call
    // is opened in its place.
    EXPECT_TRUE(StartHandler().GDTPatientFormID().isEmpty());
}

// ---- Calls never nest ----

TEST_F(GDTCallImport, ACallHandedOverDuringAWaitRunsAfterwards) {
    // Two findings, one for each of the two calls, because a call answers a single one.
    finding("befund1.pdf", test::D(2023, 2, 1));
    finding("befund2.pdf", test::D(2023, 2, 2));
    std::vector<int> answeredWhileWaiting;
    BDTAppManager().WaitWithMessages = [&](int) {
        // The second call waits too when it runs; without this check its wait would hand over a
        // third call, and so on.
        if (!answeredWhileWaiting.empty())
            return;
        answeredWhileWaiting.push_back(1);
        // A second instance hands a call over while the first waits.
        WriteFileBytes(path("GDTImport/zweit.gdt"), gdtCallAufruf("befund.gdt"));
        StartHandler().TakeCall(QStringLiteral("zweit.gdt"));
        // Returns without having run the call, because the first import is still in its wait. The
        // empty list of patients shows it: neither call has reported one at this moment.
        BDTAppManager().ImportGDTFileOverCallApplication();
        EXPECT_EQ(newPatients.size(), 0u) << "the second call did not run inside the first";
    };
    call(QString(), "befund.gdt");
    // The first import works off the call handed over in the meantime before it returns, so both
    // patients are reported and both findings marked after a single outer call.
    EXPECT_EQ(newPatients.size(), 2u);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte where ImportToAIS = 1")), QStringList{"2"});
}

} // namespace

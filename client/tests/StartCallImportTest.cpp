// A real client start with a call of the practice system: the start helper in a program folder of
// its own, whose data tree holds the options, the tenant and the SQLite store that the test wrote;
// the hub's receiver question is answered by the helper, which prints it. Rows are read with the
// sqlite3 program.
#include "DBEngine.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "SQLiteAccess.h"
#include "ShippedWordLists.h"
#include "Sqlite3Rows.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "text/DateUtils.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// SetUp builds a complete client installation under root: folders, options, tenant, store and the
// call file befund.gdt. A test may change these files before start() runs the client as a separate
// process, so whatever the client is to know must be on disk, in its environment or in its one
// argument. Afterwards the test judges the printed output, the store's rows and the contents of
// the folders.
class StartCallImport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        program = path("KorvantaClient/KorvantaClient");
        for (const char* folder : {"KorvantaClient/Database", "runtime", "GDTImport", "GDTExport",
                                   "DocExport", "DocImport", "KorvantaImport", "Dokumente", "Export"})
            ASSERT_TRUE(QDir().mkpath(path(folder)));
        ASSERT_TRUE(test::CopyShippedWordLists(path("KorvantaClient")));
        // The XDG rules want the runtime folder open to its owner alone, so group and other rights
        // left by mkpath are taken away.
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray helper = QFile::encodeName(QStringLiteral(KORVANTA_CLIENT_START_HELPER));
        // A hard link gives the helper a path inside the program folder without copying its bytes.
        // Linking fails when the build tree and the temporary folder lie on different file
        // systems; then a full copy takes its place.
        if (::link(helper.constData(), QFile::encodeName(program).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(KORVANTA_CLIENT_START_HELPER), program));
        }

        // The options reach the client as a file, so they are set on a local object and saved into
        // its data tree. The folders named here must match the ones made above and the ones the
        // tests look into.
        TOptions options;
        options.SetDatabaseEngineFolder(AnsiString(path("KorvantaClient/Database")));
        options.SetGDTImportFolder(AnsiString(path("GDTImport")));
        options.SetGDTExportFolder(AnsiString(path("GDTExport")));
        options.SetGDTExportFileName("AIS.gdt");
        options.SetDocumentsExportFolder(AnsiString(path("DocExport")));
        options.SetDocumentsImportFolder(AnsiString(path("DocImport")));
        options.SetKorvantaImportFolder(AnsiString(path("KorvantaImport")));
        options.SetDocumentsFolder(AnsiString(path("Dokumente")));
        options.SetKorvantaExportFolder(AnsiString(path("Export")));
        options.SetPVSSystem(psM1);
        ASSERT_TRUE(options.SaveToFile(path("KorvantaClient/Database/Options.Bin")));
        TMandanten mandanten;
        TMandant& own = *mandanten.Add();
        own.SetKorvantaID("6C0B9E2D41F3485A9D7E1B2C3A4F5E6D");
        own.SetBSNR("201234500");
        own.SetDefaultMandant(true);
        ASSERT_TRUE(mandanten.SaveToFile(path("KorvantaClient/Database/Mandanten.Bin")));

        // Anna Müller (AIS id 4711) with one received finding not yet handed over.
        const QString savedFolder = DatabaseFolder;
        // The store is filled through this process's global engine. DatabaseFolder is noted before
        // and put back at the end, so later tests in this process find it as it was.
        DBEngine().SetDatabasePath(AnsiString(path("KorvantaClient/Database")));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        TTransferPatient anna;
        anna.SetAISID("4711");
        anna.SetNachname("Müller");
        anna.SetVorname("Anna");
        anna.SetGeburtsdatum(EncodeDate(1970, 3, 5));
        ASSERT_TRUE(DBEngine().AddPatient(&anna));
        TTransferKarteItem finding;
        // AddPatient has to come first: the number then found in anna.DBInc() ties the finding to
        // its patient.
        finding.SetPatientenInc(anna.DBInc());
        finding.SetDatum(EncodeDate(2023, 2, 1));
        finding.SetKuerzel("B");
        finding.SetText("Befund");
        finding.SetLink("befund1.pdf");
        finding.SetNeueintrag(true);
        ASSERT_TRUE(DBEngine().AddKarte(&finding));
        findingInc = finding.DBInc();
        // The practice the receiver dialog offers.
        TTransferDerudi keller;
        keller.SetKorvantaID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
        keller.SetDerudiName("Praxis Dr. Jonas Keller");
        keller.SetBSNR("209876500");
        ASSERT_TRUE(DBEngine().AddDerudi(&keller));
        // The name comes from the engine's own SQLite access, so it is taken before ResetDBEngine.
        // rows() needs it for the rest of the test.
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        ResetDBEngine();
        DatabaseFolder = savedFolder;
        // The file that the finding's link names; the same name is expected in field 6321 of the
        // answer.
        WriteFileBytes(path("KorvantaImport/befund1.pdf"), "%PDF-1.4 Befund");
        WriteFileBytes(
            path("GDTImport/befund.gdt"),
            ReadFileBytes(QStringLiteral(KORVANTA_SOURCE_DIR "/practice/tests/data/gdt-aufrufe/befund.gdt")));
    }

    QString path(const char* relative) const { return root.filePath(QLatin1String(relative)); }

    // The client started with the call, run until it has imported it; its output.
    QString start(const QString& call) {
        // The exit code is not judged, and a client that runs out of time still hands back what it
        // printed. A test therefore looks for the "imported:" mark to know that the call went
        // through.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Runtime, home, data and configuration folders point below root, so a client that looks
        // them up by these variables lands in the test's tree and not in the home of the user
        // running it.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("home/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("home/.config"));
        // The offscreen platform lets the client open windows on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KORVANTA_TEST_IMPORT_CALL"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        // Error output goes straight to the test's own, so the returned string holds standard
        // output alone.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The call is passed as one list element and without a shell, so the semicolon in
        // "Befundversand;befund.gdt" arrives as part of the argument.
        process.start(program, {call});
        // False after 60 s and also when the program could not be started. The kill is followed by
        // a wait because a QProcess should not be destroyed while its program still runs.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(5000);
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QStringList rows(const QString& sql) const { return test::Sqlite3Rows(databaseFile, sql); }

    QTemporaryDir root;
    QString program;
    QString databaseFile;
    int findingInc = 0;
};

TEST_F(StartCallImport, AStartWithACallAnswersThePatientsNewFinding) {
    const QString output = start(QStringLiteral("befund.gdt"));
    ASSERT_TRUE(output.contains(QStringLiteral("imported:preview=0"))) << output.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select ImportToAIS from Karte where Inc = %1").arg(findingInc)),
              QStringList{QStringLiteral("1")});
    const QByteArray answer = ReadFileBytes(path("GDTExport/AIS.gdt"));
    // A GDT line begins with its own length in three digits, which counts these digits, the
    // four-digit field number, the value and CR LF. Field 8000 with the value 6310 gives 3 + 4 + 4
    // + 2 = 13, hence 013; the line with the patient's id 4711 has the same length.
    EXPECT_TRUE(answer.startsWith("01380006310\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("0133000"
                                "4711\r\n"));
    // befund1.pdf has 11 bytes, so the length is 3 + 4 + 11 + 2 = 20.
    EXPECT_TRUE(answer.contains("0206321befund1.pdf\r\n"));
    EXPECT_FALSE(QFile::exists(path("GDTImport/befund.gdt"))) << "the call file is deleted";
}

// A call's names are read in the set its bytes are written in: a call in UTF-8 that declares
// ISO 8859-1 (as some practice systems write them) as UTF-8, with one protocol line saying so;
// calls in the 8-bit sets as before. Each call is the start's call of a client of its own.
TEST_F(StartCallImport, ACallsNamesAreReadInTheSetItsBytesAreWrittenIn) {
    // A call record 6302 with its length digits counted.
    const auto gdtCall = [](const QByteArray& Zeichensatz, const QByteArray& AISID, const QByteArray& Nachname,
                            const QByteArray& Vorname) {
        QByteArray call;
        const auto line = [&call](const QByteArray& Kennung, const QByteArray& Wert) {
            call += QByteArray::number(3 + 4 + Wert.size() + 2).rightJustified(3, '0') + Kennung + Wert + "\r\n";
        };
        line("8000", "6302");
        line("9206", Zeichensatz);
        line("9218", "02.10");
        line("3000", AISID);
        line("3101", Nachname);
        line("3102", Vorname);
        line("3103", "01021985");
        return call;
    };
    // The cases share one store, so each needs an AISID of its own. A hex escape in a C++ string
    // swallows the hex digits that follow it; where a letter follows one here it is l, r or u, and
    // a new name with a to f in that place would have to split the literal.
    const struct {
        const char* name;
        QByteArray call;
        QString stored; // Nachname|Vorname as the store's patient row holds them
        bool warned;
    } cases[] = {
        {"ASCII", gdtCall("3", "7001", "Meyer", "Hans"), QStringLiteral("Meyer|Hans"), false},
        {"ISO 8859-1", gdtCall("3", "7002", "M\xFCller", "J\xF6rg"), QString::fromUtf8("Müller|Jörg"), false},
        {"Codepage 437", gdtCall("2", "7003", "M\x81ller", "J\x94rg"), QString::fromUtf8("Müller|Jörg"), false},
        {"UTF-8, declared ISO 8859-1",
         gdtCall("3", "7004", "\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87", "\xC5\x81ukasz"),
         // Every letter the call brought: no two-letter garble, none transliterated.
         QString::fromUtf8("Żółć|Łukasz"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path("GDTImport/aufruf.gdt"), c.call);
        const QString output = start(QStringLiteral("aufruf.gdt"));
        ASSERT_TRUE(output.contains(QStringLiteral("imported:"))) << output.toStdString();
        // The AISID is cut out of the call itself: the four bytes after the first 3000, which is
        // the field number of the id line. This holds while the ids have four digits and no
        // earlier line contains 3000.
        EXPECT_EQ(rows(QStringLiteral("select Nachname || '|' || Vorname from Patients where AISID = '") +
                       QString::fromLatin1(c.call.mid(c.call.indexOf("3000") + 4, 4)) + u'\''),
                  QStringList{c.stored});
        const QString warnung = QStringLiteral("warning:GDT-Importdatei ") + path("GDTImport/aufruf.gdt") +
                                QStringLiteral(" ist in UTF-8 geschrieben, obwohl sie den Zeichensatz ISO 8859-1 "
                                               "angibt (9206 = 3): sie wird als UTF-8 gelesen, die Antwort in "
                                               "ISO 8859-1 geschrieben.\n");
        // Counting the short prefix also catches a repeated warning or one in other words, which
        // the search for the full text would let pass.
        EXPECT_EQ(output.count(QStringLiteral("warning:GDT-Importdatei ")), c.warned ? 1 : 0) << output.toStdString();
        if (c.warned)
            EXPECT_TRUE(output.contains(warnung)) << output.toStdString();
    }
}

TEST_F(StartCallImport, AStartWhoseFindingsWereHandedOverBeforeShowsThemInThePreview) {
    // The finding went to the practice system with an earlier call.
    const QString database = databaseFile;
    // changes() counts for its own database connection, so it has to run in the same sqlite3 call
    // as the update. The update has no condition; the answer 1 shows that the finding is the only
    // row in Karte.
    ASSERT_TRUE(
        test::Sqlite3Rows(database, QStringLiteral("update Karte set ImportToAIS = 1, Neueintrag = 0; "
                                                   "select changes()")) == QStringList{"1"});
    // The saved options are loaded, changed and saved again, because a fresh TOptions would lose
    // the folders set in SetUp.
    TOptions options;
    ASSERT_TRUE(options.LoadFromFile(path("KorvantaClient/Database/Options.Bin")));
    options.SetShowDocumentListAfterDBLClick(true);
    ASSERT_TRUE(options.SaveToFile(path("KorvantaClient/Database/Options.Bin")));
    const QString output = start(QStringLiteral("befund.gdt"));
    EXPECT_TRUE(output.contains(QStringLiteral("preview:Befunde zu Patient ")) &&
                output.contains(QStringLiteral("  (1)\n")))
        << output.toStdString();
    // The counterpart of preview=0 in the first test, where the finding was still new.
    EXPECT_TRUE(output.contains(QStringLiteral("imported:preview=1"))) << output.toStdString();
}

TEST_F(StartCallImport, AStartWithBefundversandSendsTheNewestDocumentThroughTheHub) {
    const QString older = path("DocImport/aelter.pdf");
    const QString newer = path("DocImport/neuer.pdf");
    WriteFileBytes(older, "%PDF-1.4 aelter");
    WriteFileBytes(newer, "%PDF-1.4 neuer");
    // Both files are written within moments of each other, so the first is dated back by 600 s to
    // make the order plain. setFileTime works on an open file only.
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    file.close();

    const QString output = start(QStringLiteral("Befundversand;befund.gdt"));
    ASSERT_TRUE(output.contains(QStringLiteral("imported:"))) << output.toStdString();
    // The sent list shows the document at once (the start has not filled the lists yet).
    EXPECT_TRUE(output.contains(QStringLiteral(" sent=1\n"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("receiver:") + newer + u'\n')) << output.toStdString();
    // Comparing with a list of one entry also proves that a single row was written. It joins the
    // full path of the newer file and the KorvantaID of the practice stored in SetUp.
    EXPECT_EQ(rows(QStringLiteral("select DocumentFileName||'|'||ReceiverKorvantaID from OutputDocuments")),
              QStringList{newer + QStringLiteral("|0D3E7B14C95A4F2E8B61A7C3D2E9F482")});
    EXPECT_EQ(QDir(path("Export")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    // The sent file has left the import folder, while the one not chosen stays.
    EXPECT_FALSE(QFile::exists(newer));
    EXPECT_TRUE(QFile::exists(older));
}

} // namespace

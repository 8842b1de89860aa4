// The GDT answers: the records of each layout against golden files written from the record tables,
// the template layout, the character sets, line breaks, the Starc file and the folder check.
#include "link/BDTAppManager.h"
#include "FakeClock.h"
#include "GDTAntwortTestSupport.h"
#include "ReportRecorder.h"
#include "ScopedOptions.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "transfer/ArchivManager.h"
#include "xdt/AISManager.h"
#include "xdt/BDTDatei.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::GDTIconv;
using korvanta::test::GDTZeilen;
using korvanta::test::ReadFileBytes;
using korvanta::test::WriteFileBytes;

namespace {

// Drives the GDT answer writer with one fixed patient, document and record entry and compares what
// it writes with golden files, which this function fetches by name from the test data folder. The
// fixture sets the clock, folders and options. A test then picks a practice system or a template,
// passes a new TBDTDatei to a Schreibe method and reads the result through answer(), tempCopy() or
// answerFields(). A loaded template takes the place of the system's fixed layout and lives in the
// shared manager, so the fixture clears it before and after a test.
QByteArray gdtGolden(const char* Name) {
    return ReadFileBytes(
        test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("gdt-antworten/") + QLatin1String(Name)));
}

// Anna Müller with one insurance, her finding of 1 February 2023, 14:05:09 (record entry 17), and
// her letter that the practice sent (document 23). Now is 2 March 2024, 14:03:07. The answers go to
// "GDT/AIS.gdt" in the options' ISO code.
class GDTAntwort : public ::testing::Test {
protected:
    // Dates, numbers and texts differ by source, so a field's content tells where it came from: 17
    // and 01022023 are the entry's, 23 and 31012023 the document's, 02032024 the clock's. Keep
    // them different when changing the data.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedAppFolder = MyAppFolder;
        // This folder is not created here; writing an answer makes Daten/Temp for its copy.
        MyAppFolder = dir.filePath(QStringLiteral("Daten"));
        Options().SetGDTExportFolder(AnsiString(dir.filePath(QStringLiteral("GDT"))));
        Options().SetGDTExportFileName("AIS.gdt");
        Options().SetCharCode(ccISO8859);
        // A filled option adds field 8402 to the generic layout, so it starts empty and the rows
        // that need it set it.
        Options().SetGDT8402("");
        QDir().mkpath(dir.filePath(QStringLiteral("GDT")));
        BDTAppManager().GDTTemplate.clear();

        TTransferPatient& p = *document.TransferPatient();
        p.SetAISID("4711");
        p.SetNachname("Müller");
        p.SetVorname("Anna");
        p.SetTitel("Dr.");
        p.SetGeburtsdatum(EncodeDate(1970, 3, 5));
        p.SetPlz("90762");
        p.SetOrt("Fürth");
        p.SetStrasse("Königstraße 1");
        p.SetGeschlecht("W");
        // Field 3119 is taken from this list; with the list empty the field is left out rather
        // than written empty.
        p.TransferInsuranceList()->Add()->SetVersichertennummer("A123456789");
        document.SetDokumentenBezeichnung("Arztbrief");
        // The document gets no extension of its own here. The "pdf" in 6303 and 6326 of an own
        // finding has this file name as its source, while the entry below states its extension
        // separately.
        document.SetDocumentFileName("/praxis/scan/brief.pdf");
        document.SetDBInc(23);
        document.SetDocumentDateTime(test::D(2023, 1, 31, 9, 8, 7));
        entry.SetDatum(test::D(2023, 2, 1, 14, 5, 9));
        entry.SetText("Laborbefund vom Februar");
        entry.SetDBInc(17);
        entry.ExportBinaryFile = QStringLiteral("/praxis/befunde/labor.pdf");
        entry.ExportBinaryFileExt = QStringLiteral("pdf");
    }
    void TearDown() override {
        BDTAppManager().GDTTemplate.clear();
        MyAppFolder = savedAppFolder;
    }
    QByteArray answer() const { return ReadFileBytes(dir.filePath(QStringLiteral("GDT/AIS.gdt"))); }
    // The copy is called export.gdt whatever file name the options give the answer.
    QByteArray tempCopy() const { return ReadFileBytes(MyAppFolder + QStringLiteral("/Temp/export.gdt")); }
    // The fields of the answer file after 8000 and 8100 of its only record, as "id=content".
    QStringList answerFields(const char* Charset = "ISO-8859-1") const {
        QStringList fields;
        const auto zeilen = GDTZeilen(answer());
        for (qsizetype i = 2; i < zeilen.size(); ++i)
            fields << QString::fromLatin1(zeilen[i].first) + u'=' + GDTIconv(zeilen[i].second, Charset);
        return fields;
    }
    // Sets the lines directly, without a file. They stay in force for later answers until replaced
    // or cleared.
    void useTemplate(const QStringList& Lines) { BDTAppManager().GDTTemplate = Lines; }

    test::ScopedOptions options;
    QTemporaryDir dir;
    QString savedAppFolder;
    // The clock stands still, so two answers in one test carry the same second. It is declared
    // before scopedClock, which is built from it, and so is destroyed after it.
    test::TFakeClock clock{QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7))};
    ScopedClock scopedClock{clock};
    TTransferDocument document;
    TTransferKarteItem entry;
};

TEST_F(GDTAntwort, EachFixedLayoutWritesItsGoldenFile) {
    // Rows that share a golden file show that those systems share a layout, as Kiwi and Quincy do
    // for a finding. The own finding has layouts of its own, so a system may need a row for both.
    const struct {
        const char* name;
        TPVSSystem system;
        bool eigenbefund;
        bool stammsatz;
        bool versicherung;
        const char* option8402;
        const char* golden;
    } rows[] = {
        {"Albis finding after the master record", psAlbis, false, true, true, "", "albis-6100-6200.gdt"},
        {"a master record without insurance has no 3119", psAlbis, false, true, false, "",
         "albis-6100-ohne-versicherung-6200.gdt"},
        {"generic 6310 with the 8402 option", psTurbumed_, false, false, true, "LABOR",
         "allgemein-6310-8402.gdt"},
        {"generic 6310 without 8402", psKiwi, false, false, true, "", "allgemein-6310.gdt"},
        {"Quincy's finding is generic", psQuincy, false, false, true, "", "allgemein-6310.gdt"},
        {"MediStar finding with 2.1 and Befund", psMediStar, false, false, true, "LABOR",
         "medistar-6310.gdt"},
        {"Albis own finding", psAlbis, true, false, true, "", "eigen-albis-6200.gdt"},
        {"MediStar own finding with the 8402 option", psMediStar, true, false, true, "LABOR",
         "eigen-medistar-6310-8402.gdt"},
        {"generic own finding", psM1, true, false, true, "", "eigen-allgemein-6310.gdt"},
    };
    for (const auto& row : rows) {
        Options().SetPVSSystem(row.system);
        Options().SetGDT8402(row.option8402);
        if (!row.versicherung)
            document.TransferPatient()->TransferInsuranceList()->Clear();
        // A new object for each row, because a record stays in it after the write and would be
        // written again with the next answer.
        TBDTDatei datei;
        // This adds the 6100 record to datei without writing a file. The finding call then writes
        // both records in that order, so it has to come second.
        if (row.stammsatz)
            BDTAppManager().SchreibeGDTPatStammSatz6100(&datei, &document);
        const bool written = row.eigenbefund ? BDTAppManager().SchreibeGDTEigenbefund(&datei, &document)
                                             : BDTAppManager().SchreibeGDTBefund(&datei, &document, &entry);
        ASSERT_TRUE(written) << row.name;
        EXPECT_EQ(answer(), gdtGolden(row.golden)) << row.name << "\n" << answer().toStdString();
        EXPECT_EQ(tempCopy(), answer()) << row.name;
        // The rows share one document, so the insurance is put back for the rows that follow.
        if (!row.versicherung)
            document.TransferPatient()->TransferInsuranceList()->Add()->SetVersichertennummer("A123456789");
    }
}

TEST_F(GDTAntwort, ASystemWithoutLayoutIsReportedAndAnswersNothing) {
    // Quincy has a layout for a finding, as the golden files show, but none for an own finding.
    // The 99 is cast into the enum to show that a number without a layout takes the same way as
    // psNone.
    const struct {
        TPVSSystem system;
        bool eigenbefund;
        const char* report;
    } rows[] = {
        {psNone, false, "TBDTAppManager.SchreibeGDTBefund... AIS-System wird nicht berücksichgt!"},
        {TPVSSystem(99), false, "TBDTAppManager.SchreibeGDTBefund... AIS-System wird nicht berücksichgt!"},
        {psNone, true, "TBDTAppManager.SchreibeGDTEigenbefund... AIS-System wird nicht berücksichgt!"},
        {psQuincy, true, "TBDTAppManager.SchreibeGDTEigenbefund... AIS-System wird nicht berücksichgt!"},
    };
    for (const auto& row : rows) {
        // A new recorder for each row, so that a report from an earlier row cannot satisfy this
        // one.
        test::TReportRecorder reports;
        Options().SetPVSSystem(row.system);
        TBDTDatei datei;
        EXPECT_FALSE(row.eigenbefund ? BDTAppManager().SchreibeGDTEigenbefund(&datei, &document)
                                     : BDTAppManager().SchreibeGDTBefund(&datei, &document, &entry));
        EXPECT_TRUE(reports.Contains(ptError, QString::fromUtf8(row.report))) << row.report;
        // The refusal leaves the caller's object without a half-built record, and no file appears.
        EXPECT_EQ(datei.BDTSaetze().Count(), 0);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("GDT/AIS.gdt"))));
    }
    // The system is still psQuincy from the last row, which has a finding layout, so for the
    // finding calls the false comes from the null argument.
    EXPECT_FALSE(BDTAppManager().SchreibeGDTBefund(nullptr, &document, &entry));
    TBDTDatei datei;
    EXPECT_FALSE(BDTAppManager().SchreibeGDTBefund(&datei, nullptr, &entry));
    EXPECT_FALSE(BDTAppManager().SchreibeGDTBefund(&datei, &document, nullptr));
    EXPECT_FALSE(BDTAppManager().SchreibeGDTEigenbefund(nullptr, &document));
}

// The template the practice-system field template writes by default, loaded from its file: its
// "8100" adds nothing, and its "9206" names the set the answer is written in, outside a call the
// options' (ISO 8859-1).
TEST_F(GDTAntwort, TheDefaultTemplateGivesItsFieldsInTheAnswersCharacterSet) {
    const QString file = dir.filePath(QStringLiteral("GDTExportTemplate.gdt"));
    ASSERT_TRUE(Str2File(TAISManager::ExportTemplate(), file));
    ASSERT_TRUE(BDTAppManager().LoadGDTTemplate(file));
    EXPECT_EQ(BDTAppManager().GDTTemplate.first(), QStringLiteral("6310"));
    // Albis has a fixed layout with a 6200 record. The 6310 in the golden file shows that a loaded
    // template goes before it.
    Options().SetPVSSystem(psAlbis);
    TBDTDatei datei;
    ASSERT_TRUE(BDTAppManager().SchreibeGDTBefund(&datei, &document, &entry));
    EXPECT_EQ(answer(), gdtGolden("vorlage-6310.gdt"));
    EXPECT_EQ(answerFields(),
              QStringList({"9218=2.1", "8316=korvanta", "9206=3", "0103=korvanta", "3000=4711", "3101=Müller",
                           "3102=Anna", "3103=05031970", "6200=01022023", "6220=Laborbefund vom Februar",
                           "6302=17", "6303=pdf", "6304=Laborbefund vom Februar"}));
    EXPECT_FALSE(BDTAppManager().LoadGDTTemplate(dir.filePath(QStringLiteral("missing.gdt"))));
    // The 15 lines are "6310", "8100" and the 13 fields listed above. A load that fails leaves the
    // earlier template in place.
    EXPECT_EQ(BDTAppManager().GDTTemplate.size(), 15);
}

TEST_F(GDTAntwort, TemplateLinesAddTheFieldsTheyNameExactly) {
    // These are 26 lines with 6310 as the head. A finding turns the other 25 into one field each;
    // an own finding drops 6300 and writes 8432 and 8439 twice, 25 - 1 + 2 = 26.
    const QStringList alle = {"6310", "0103", "3000", "3101", "3102", "3103", "3110", "3119", "6200",
                              "6201", "6202", "6220", "6221", "6300", "6302", "6303", "6304", "6305",
                              "6325", "6326", "8316", "8402", "8432", "8439", "9218", "9800"};
    // A line counts only when it equals an id to the character, so a blank, a tab or a comment
    // sign switches it off. 3110 carries the stored "W" here, not a 1 or 2 as in the patient
    // switch file.
    const struct {
        const char* name;
        QStringList lines;
        bool eigenbefund;
        QStringList fields;
    } rows[] = {
        {"only CopyDocument: 8000 and 8100", {"CopyDocument"}, false, {}},
        {"blanks around an id add nothing", {"6310", " 3000", "3000 ", "3000\t"}, false, {}},
        {"comments and unknown lines add nothing",
         {"6310", ";3000", "'3101", "8100", "8000", "CopyDocument"},
         true,
         {}},
        {"the first line is never a field", {"3000", "3101"}, false, {"3101=Müller"}},
        {"8402 is written even when the option is empty", {"6310", "8402"}, false, {"8402="}},
        {"every id of a finding",
         alle,
         false,
         {"0103=korvanta",
          "3000=4711",
          "3101=Müller",
          "3102=Anna",
          "3103=05031970",
          "3110=W",
          "3119=A123456789",
          "6200=01022023",
          "6201=140509",
          "6202=01022023",
          "6220=Laborbefund vom Februar",
          "6221=Laborbefund vom Februar",
          "6300=Korvanta",
          "6302=17",
          "6303=pdf",
          "6304=Laborbefund vom Februar",
          "6305=/praxis/befunde/labor.pdf",
          "6325=17",
          "6326=pdf",
          "8316=korvanta",
          "8402=",
          "8432=01022023",
          "8439=140509",
          "9218=2.1",
          "9800=17"}},
        {"every id of an own finding: two 8432 and two 8439, no 6300",
         alle,
         true,
         {"0103=Korvanta", "3000=4711",     "3101=Müller",     "3102=Anna",
          "3103=05031970", "3110=W",        "3119=A123456789", "6200=02032024",
          "6201=140307",   "6202=02032024", "6220=Arztbrief",  "6221=Arztbrief",
          "6302=23",       "6303=pdf",      "6304=Arztbrief",  "6305=/praxis/scan/brief.pdf",
          "6325=23",       "6326=pdf",      "8316=Korvanta",   "8402=",
          "8432=31012023", "8432=02032024", "8439=090807",     "8439=140307",
          "9218=2.1",      "9800=23"}},
    };
    for (const auto& row : rows) {
        useTemplate(row.lines);
        TBDTDatei datei;
        ASSERT_TRUE(row.eigenbefund ? BDTAppManager().SchreibeGDTEigenbefund(&datei, &document)
                                    : BDTAppManager().SchreibeGDTBefund(&datei, &document, &entry))
            << row.name;
        const auto zeilen = GDTZeilen(answer());
        ASSERT_GE(zeilen.size(), 2) << row.name;
        // The record type stays 6310 even when the first line is "CopyDocument" or "3000".
        EXPECT_EQ(zeilen[0], (QPair<QByteArray, QByteArray>("8000", "6310"))) << row.name;
        EXPECT_EQ(zeilen[1].first, QByteArray("8100")) << row.name;
        EXPECT_EQ(answerFields(), row.fields) << row.name;
    }
    // Without insurance no template writes 3119.
    document.TransferPatient()->TransferInsuranceList()->Clear();
    // 3000 stands behind 3119 to show that the missing insurance drops one field and does not end
    // the record.
    useTemplate({"6310", "3119", "3000"});
    TBDTDatei datei;
    ASSERT_TRUE(BDTAppManager().SchreibeGDTBefund(&datei, &document, &entry));
    EXPECT_EQ(answerFields(), QStringList({"3000=4711"}));
}

// "Müller Straße €" in each character set a record can declare; the file read by iconv gives the
// text back, with "?" where the set lacks a character.
TEST_F(GDTAntwort, AnAnswerIsWrittenInTheCharacterSetItsRecordDeclares) {
    // The euro sign tells the sets apart: among those here only ISO 8859-15 has it, and it takes
    // both 9206 with 3 and a 9218 of version 3. The last row has the version but no 9206, so the
    // option decides and the sign becomes "?".
    const struct {
        const char* name;
        const char* version9218;
        const char* zeichensatz9206;
        const char* charset;
        const char* text;
    } rows[] = {
        {"9206 1: the 7-bit code", "", "1", "DIN_66003", "Müller Straße ?"},
        {"9206 2: code page 437", "02.10", "2", "CP437", "Müller Straße ?"},
        {"9206 3 in GDT 2.1: ISO 8859-1", "02.10", "3", "ISO-8859-1", "Müller Straße ?"},
        {"9206 3 in GDT 3.0: ISO 8859-15", "03.00", "3", "ISO-8859-15", "Müller Straße €"},
        {"9206 3 in GDT 3.1 written short", "3.1", "3", "ISO-8859-15", "Müller Straße €"},
        {"without 9206 the option (ISO 8859-1)", "03.00", "", "ISO-8859-1", "Müller Straße ?"},
    };
    for (const auto& row : rows) {
        TBDTDatei datei;
        TBDTSatz* satz = datei.BDTSaetze().AddEx("8000", "6310");
        // An empty string in the row means that the record lacks the field, not that it has an
        // empty one.
        if (*row.version9218)
            satz->BDTFelder().AddEx("9218", row.version9218);
        if (*row.zeichensatz9206)
            satz->BDTFelder().AddEx("9206", row.zeichensatz9206);
        satz->BDTFelder().AddEx("3101", "Müller Straße €");
        const QString file = dir.filePath(QStringLiteral("zeichensatz.gdt"));
        // Called directly, without a practice system or template, so the choice of the set rests
        // on the record and the option alone.
        TBDTAppManager::SaveGDTFile(datei, file);
        const QString read = GDTIconv(ReadFileBytes(file), row.charset);
        // The search starts at the field id because the length in front of it changes with the
        // text.
        EXPECT_TRUE(
            read.contains(QStringLiteral("3101") + QString::fromUtf8(row.text) + QStringLiteral("\r\n")))
            << row.name << ": " << read.toStdString();
    }
}

TEST_F(GDTAntwort, NoLineBreakReachesAField) {
    Options().SetPVSSystem(psTurbumed_);
    // The text has all three kinds of break, CR LF, LF and CR, and ends with one.
    entry.SetText("Zeile eins\r\nZeile zwei\nZeile drei\r");
    TBDTDatei datei;
    ASSERT_TRUE(BDTAppManager().SchreibeGDTBefund(&datei, &document, &entry));
    QStringList fields = answerFields();
    // 6220 and 6221 are repeated, one field for each line of the text; the CR at the end adds no
    // fourth.
    EXPECT_EQ(fields.filter(QRegularExpression("^622[01]=")),
              QStringList({"6220=Zeile eins", "6220=Zeile zwei", "6220=Zeile drei", "6221=Zeile eins",
                           "6221=Zeile zwei", "6221=Zeile drei"}));
    // 6304 and 6320 are written once, so a break becomes a blank there. CR LF counts as one break,
    // and the closing CR leaves the blank at the end.
    EXPECT_TRUE(fields.contains(QStringLiteral("6304=Zeile eins Zeile zwei Zeile drei ")))
        << fields.join(u'|').toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("6320=Zeile eins Zeile zwei Zeile drei ")));
    // 8100 counts every line of the record, the ones the text added included.
    EXPECT_EQ(GDTZeilen(answer())[1].second, QByteArray::number(answer().size()).rightJustified(5, '0'));

    // Empty lines inside a text stay lines; one at its end adds none.
    entry.SetText("A\r\n\r\nB\r\n");
    TBDTDatei zweite;
    ASSERT_TRUE(BDTAppManager().SchreibeGDTBefund(&zweite, &document, &entry));
    EXPECT_EQ(answerFields().filter(QRegularExpression("^6220=")),
              QStringList({"6220=A", "6220=", "6220=B"}));

    // A name with a line break in the master record.
    document.TransferPatient()->SetNachname("A\r\nB");
    Options().SetPVSSystem(psAlbis);
    TBDTDatei dritte;
    BDTAppManager().SchreibeGDTPatStammSatz6100(&dritte, &document);
    ASSERT_TRUE(BDTAppManager().SchreibeGDTBefund(&dritte, &document, &entry));
    // The content "A B" is three characters, so the length is 9 + 3 = 12. The file holds two
    // records here, hence the search in the raw bytes.
    EXPECT_TRUE(answer().contains("\r\n0123101A B\r\n"));
}

TEST_F(GDTAntwort, ALongTextContinuesInFurtherFieldsOrIsCutWithATrace) {
    test::GDTTraceLog trace;
    Options().SetPVSSystem(psTurbumed_);
    // The length has three digits, so a line can be 999 at most, and its frame of nine leaves 990
    // for the content. 2000 characters therefore split into 990 + 990 + 20.
    const QByteArray text = QByteArray(2000, 'x');
    entry.SetText(AnsiString::fromBytes(text));
    TBDTDatei datei;
    ASSERT_TRUE(BDTAppManager().SchreibeGDTBefund(&datei, &document, &entry));
    QList<qsizetype> sizes6220;
    QByteArray joined;
    for (const auto& [kennung, wert] : GDTZeilen(answer())) {
        EXPECT_LE(wert.size() + 9, 999) << kennung.constData();
        if (kennung == "6220") {
            sizes6220 << wert.size();
            joined += wert;
        }
        // 6304 is not continued as 6220 is: it keeps the first 990 characters and the loss is
        // traced under its id.
        if (kennung == "6304") {
            EXPECT_EQ(wert, text.left(990));
        }
    }
    EXPECT_EQ(sizes6220, (QList<qsizetype>{990, 990, 20}));
    EXPECT_EQ(joined, text);
    EXPECT_EQ(trace.Count(QStringLiteral("GDT-Feld 6304 wurde auf 990 Zeichen gekürzt!")), 1);
    EXPECT_EQ(GDTZeilen(answer())[1].second, QByteArray::number(answer().size()).rightJustified(5, '0'));
}

TEST_F(GDTAntwort, TheStarcFileIsNamedAfterNowAndNeverReplacesAnother) {
    test::GDTTraceLog trace;
    Options().SetStarcGDTFolder(AnsiString(dir.filePath(QStringLiteral("Starc"))));
    // The Starc folder has to be there before the call, unlike the export folders that CheckFolder
    // makes.
    QDir().mkpath(dir.filePath(QStringLiteral("Starc")));
    ASSERT_TRUE(BDTAppManager().SchreibeGDTStarcBefund(&document, &entry));
    const QString file = dir.filePath(QStringLiteral("Starc/2024-03-02_14-03-07.gdt"));
    EXPECT_EQ(ReadFileBytes(file), gdtGolden("starc-6200.gdt"));
    EXPECT_EQ(trace.Count(QStringLiteral("GDT-Exportdatei für Starc wurde nach ") + file +
                          QStringLiteral(" gespeichert...")),
              1);
    // A second finding of the same second keeps the first one's file.
    ASSERT_TRUE(BDTAppManager().SchreibeGDTStarcBefund(&document, &entry));
    EXPECT_EQ(ReadFileBytes(dir.filePath(QStringLiteral("Starc/2024-03-02_14-03-07_2.gdt"))),
              gdtGolden("starc-6200.gdt"));
    EXPECT_EQ(ReadFileBytes(file), gdtGolden("starc-6200.gdt"));
    EXPECT_FALSE(BDTAppManager().SchreibeGDTStarcBefund(nullptr, &entry));
    EXPECT_FALSE(BDTAppManager().SchreibeGDTStarcBefund(&document, nullptr));

    test::TReportRecorder reports;
    Options().SetStarcGDTFolder(AnsiString(dir.filePath(QStringLiteral("fehlt"))));
    // A missing folder gives false and an exception report, and the method does not create the
    // folder itself.
    EXPECT_FALSE(BDTAppManager().SchreibeGDTStarcBefund(&document, &entry));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDTAppManager.SchreibeGDTBefund... ")));
}

TEST_F(GDTAntwort, CheckFolderWantsThreeFoldersAndCreatesTheExportFolders) {
    const QString gdt = dir.filePath(QStringLiteral("neu/GDT-Export"));
    const QString dokumente = dir.filePath(QStringLiteral("neu/Dokumente"));
    // The settings are looked at in the order of the rows: GDT export, documents export, GDT
    // import. The first one missing ends the check with its own trace.
    const struct {
        const char* name;
        QString gdtExport;
        QString dokumenteExport;
        QString gdtImport;
        bool result;
        const char* trace;
    } rows[] = {
        {"no GDT export folder", "", dokumente, "/import", false,
         "GDT-Exportverzeichnis wurde nicht festgelegt!"},
        {"no documents export folder", gdt, "", "/import", false,
         "Dokumenten-Exportverzeichnis ist nicht festgelegt!"},
        {"no GDT import folder", gdt, dokumente, "", false, "GDT-Importverzeichnis ist nicht festgelegt!"},
        {"all three set", gdt, dokumente, "/import", true,
         "Dokumenten-Exportverzeichnis wird neu erstellt..."},
    };
    for (const auto& row : rows) {
        test::GDTTraceLog trace;
        // Both export folders lie below "neu", so removing it makes every row start without them
        // and their creation can be seen.
        QDir(dir.filePath(QStringLiteral("neu"))).removeRecursively();
        Options().SetGDTExportFolder(AnsiString(row.gdtExport));
        Options().SetDocumentsExportFolder(AnsiString(row.dokumenteExport));
        // The import folder only has to be named: "/import" is not made by the test, and the last
        // row still succeeds.
        Options().SetGDTImportFolder(AnsiString(row.gdtImport));
        EXPECT_EQ(BDTAppManager().CheckFolder(), row.result) << row.name;
        EXPECT_EQ(trace.Count(QString::fromUtf8(row.trace)), 1) << row.name << trace.Text().toStdString();
        // The GDT export folder is made before the next setting is looked at, so it also exists in
        // the two rows that fail later.
        EXPECT_EQ(QFileInfo(gdt).isDir(), !row.gdtExport.isEmpty()) << row.name;
        EXPECT_EQ(trace.Count(QStringLiteral("GDT-Exportverzeichnis wird neu erstellt...")),
                  row.gdtExport.isEmpty() ? 0 : 1)
            << row.name;
    }
}

TEST_F(GDTAntwort, WithoutAnExportFileNameTheRecordStaysAndNothingIsWritten) {
    test::GDTTraceLog trace;
    Options().SetPVSSystem(psAlbis);
    // The missing name is noticed after the record is built but before anything is written: datei
    // keeps its one record, and there is no copy in Temp either.
    Options().SetGDTExportFileName("");
    TBDTDatei datei;
    EXPECT_FALSE(BDTAppManager().SchreibeGDTBefund(&datei, &document, &entry));
    EXPECT_EQ(trace.Count(QStringLiteral("GDT-Exportdateiname ist nicht festgelegt!")), 1);
    EXPECT_EQ(datei.BDTSaetze().Count(), 1);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("GDT"))).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(MyAppFolder + QStringLiteral("/Temp/export.gdt")));

    // An export folder that cannot take the file: reported, the copy in Temp is the last one written.
    test::TReportRecorder reports;
    Options().SetGDTExportFileName("AIS.gdt");
    WriteFileBytes(dir.filePath(QStringLiteral("eine Datei")), "x");
    // A plain file stands where the folder should be, so the export fails whatever rights the test
    // runs with.
    Options().SetGDTExportFolder(AnsiString(dir.filePath(QStringLiteral("eine Datei"))));
    TBDTDatei zweite;
    EXPECT_FALSE(BDTAppManager().SchreibeGDTBefund(&zweite, &document, &entry));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDTAppManager.SchreibeGDTBefund... ")));
    // The copy in Temp is written before the export file. The first half left none there, so this
    // 6200 record comes from the call that failed.
    EXPECT_EQ(GDTZeilen(tempCopy()).first().second, QByteArray("6200"));
}

// The archive takes the answer writer as its GDT writer for the copy it files beside a document.
TEST_F(GDTAntwort, TheAnswerWriterServesTheArchive) {
    Options().SetKorvantaExportFolder(AnsiString(dir.filePath(QStringLiteral("Export"))));
    const QString vorlage = dir.filePath(QStringLiteral("GDTExportTemplate.gdt"));
    ASSERT_TRUE(Str2File(TAISManager::ExportTemplate(), vorlage));
    ASSERT_TRUE(BDTAppManager().LoadGDTTemplate(vorlage));
    TBDTDatei datei;
    // This fills datei with the record that the archive writes out a second time below, so it has
    // to come first.
    ASSERT_TRUE(BDTAppManager().SchreibeGDTBefund(&datei, &document, &entry));
    document.SetDocumentKorvantaID("0123456789ABCDEF0123456789ABCDEF");
    document.SetDocumentFileExtension("pdf");
    // The writer passes the record on to the archive, which puts it beside the document as
    // export.gdt. An empty second argument, as in the manual send tests, passes no writer.
    ASSERT_TRUE(
        ArchivManager().DoArchiveKorvantaExportDocument(&document, TBDTAppManager::GDTFileWriter(datei)));
    const QStringList folders =
        QDir(dir.filePath(QStringLiteral("Export"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Exactly one folder is asserted first because the path below uses folders[0].
    ASSERT_EQ(folders.size(), 1);
    // The same golden file as for the direct answer: the archived copy also follows the template
    // and the character set that its 9206 names.
    EXPECT_EQ(
        ReadFileBytes(dir.filePath(QStringLiteral("Export/") + folders[0] + QStringLiteral("/export.gdt"))),
        gdtGolden("vorlage-6310.gdt"));
}

} // namespace

// The billing statistics filled from practice systems' CSV exports and from quarter transfer files.
#include "ReportRecorder.h"
#include "StatistikDump.h"
#include "TestHelpers.h"
#include "TransferQuartal.h"
#include "billing/BDT_Statistik.h"
#include "os/ShellManager.h"
#include "runtime/ProgressManager.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::A;
using korvanta::test::TReportRecorder;

namespace {

// Points into the checked-in csv folder of the test data, so the layout tests read their files in
// place. Tests that need another file name or a missing companion file work on copies or new files
// in a temporary folder.
QString CSVFixture(const char* Name) {
    return test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("csv/") + QString::fromUtf8(Name));
}

// The keys and numbers of the fixtures' nine layouts.
void SetCSVLayouts(TAbrechnungsEinstellungen& E) {
    // The position in this list is the layout's number less one: "ALPHA" becomes CSVLayouts[0] and
    // is tested as Layout1, "INDIA" becomes CSVLayouts[8] and is tested as Layout9. Changing the
    // order would give the fixtures the wrong column plan.
    const char* const keys[] = {"ALPHA",   "BRAVO", "CHARLIE", "DELTA", "ECHO",
                                "FOXTROT", "GOLF",  "HOTEL",   "INDIA"};
    for (int i = 0; i < 9; ++i)
        E.CSVLayouts[size_t(i)].Key = QString::fromLatin1(keys[i]);
    // The second, third, fifth and sixth layouts get their practice and doctor number from the
    // settings, and the expected dumps show these very numbers: for Layout2 the practice 222222200
    // with the doctor 222222201.
    E.CSVLayouts[1].BSNR = A("222222200");
    E.CSVLayouts[1].LANR = A("222222201");
    E.CSVLayouts[2].BSNR = A("333333300");
    E.CSVLayouts[2].LANR = A("333333301");
    E.CSVLayouts[4].BSNR = A("505050500");
    E.CSVLayouts[4].LANR = A("505050501");
    E.CSVLayouts[5].BSNR = A("606060600");
    E.CSVLayouts[5].LANR = A("606060601");
    // Layout2 needs a second file with the diagnoses. Its name is put together from these two
    // texts and the quarter of the first file: "Bravo" and "export" lead to
    // Bravo_Diag-1-2023-export.csv.
    E.CSVDiagName = QStringLiteral("Bravo");
    E.CSVDiagSuffix = QStringLiteral("export");
    // The mapping goes one way, from the number in the file to the number in the model. Layout4
    // therefore expects the doctor 444444401 and no line for 444444409.
    E.AddCSVArztRemap(A("444444409"), A("444444401"));
}

// The time of day is dropped here, so tests on exact times compare the numbers instead. Day 0
// prints as 30.12.1899, which is how a fee number without a date shows up in Layout1, and the
// value -1 prints as 29.12.1899, as in Layout6.
QString ImportDate(double D) {
    return FormatDateTime(QStringLiteral("dd.mm.yyyy"), D);
}

// What an import put into the model, one line per practice, doctor, total, patient, diagnosis and
// fee number, in the model's order.
QString ImportDump(const TBDT_Statistik& S) {
    // The quarter comes first as one digit followed by the year, so "Q 12023" is the first quarter
    // of 2023. An import that never set it leaves nothing behind the "Q ".
    QStringList lines{QStringLiteral("Q ") + S.BDT_Quartal().toQString()};
    for (int p = 0; p < S.BDT_Praxen()->Count(); ++p) {
        const TBDT_Derudi* derudi = S.BDT_Praxen()->Items(p);
        lines << QStringLiteral("P %1|%2").arg(derudi->BSNR().toQString(),
                                               derudi->Derudibezeichnung().toQString());
        for (int a = 0; a < derudi->BDT_Aerzte()->Count(); ++a) {
            const TBDT_Arzt* arzt = derudi->BDT_Aerzte()->Items(a);
            lines << QStringLiteral("  A %1|%2").arg(arzt->LANR().toQString(), arzt->Nachname().toQString());
        }
        // The totals hang on the practice, not on the patient, so they stand before the first
        // "Pat" line. Their order is that in which the codes were first met, which makes the dump
        // sensitive to the order of import.
        for (int g = 0; g < derudi->BDT_DiagnosenGesamt()->Count(); ++g) {
            const TBDT_DiagnoseGesamt* gesamt = derudi->BDT_DiagnosenGesamt()->Items(g);
            // The strings fill %1 and %2 in one call. The count is a number, and the call with
            // several arguments takes strings only, so it follows on its own and the patient list
            // after it. The mark "/D" would show a total kept apart for permanent diagnoses; none
            // of the expected texts has one.
            lines << QStringLiteral("  G %1%2|%3|%4")
                         .arg(gesamt->Code().toQString(),
                              gesamt->DauerDiagnose() ? QStringLiteral("/D") : QString())
                         .arg(gesamt->Anzahl())
                         .arg(gesamt->PatientenIndizes().toQString());
        }
    }
    for (int i = 0; i < S.BDT_Patienten()->Count(); ++i) {
        const TBDT_Patient* patient = S.BDT_Patienten()->Items(i);
        // The case numbers are printed as they are stored, each closed by a semicolon: "S1;S2;"
        // for two cases and an empty field for none.
        lines << QStringLiteral("Pat %1|%2|%3|%4")
                     .arg(patient->DisplayString().toQString(), patient->VersicherungsnummerEGK().toQString(),
                          patient->PVSPatientennummer().toQString(), patient->ScheinInkrement().toQString());
        const TBDT_Diagnosen* diagnosen = patient->BDT_Diagnosen();
        for (int d = 0; d < diagnosen->Count(); ++d) {
            const TBDT_Diagnose* x = diagnosen->Items(d);
            // The side stands between certainty and date, so an empty one leaves two bars
            // together, as in "E11.9|G||01.01.2023". The " DD" of a permanent diagnosis is
            // appended without a bar of its own.
            lines << QStringLiteral("  D %1|%2|%3|%4|%5%6")
                         .arg(x->Code().toQString(), x->Sicherheit().toQString(),
                              x->Lokalisation().toQString(), ImportDate(x->Datum()), x->BSNR().toQString(),
                              x->DauerDiagnose() ? QStringLiteral(" DD") : QString());
        }
        const TBDT_Ziffern* ziffern = patient->BDT_Ziffern();
        for (int z = 0; z < ziffern->Count(); ++z) {
            const TBDT_Ziffer* x = ziffern->Items(z);
            // Practice and doctor come from the fee number itself. They may name a practice that
            // has no "P" line, as 999999900 does in the quarter file tests.
            lines << QStringLiteral("  Z %1|%2|%3|%4")
                         .arg(x->Ziffer().toQString(), ImportDate(x->Datum()), x->BSNR().toQString(),
                              x->LANR().toQString());
        }
    }
    // No line break follows the last line, so an expected raw string must close directly behind
    // its last character.
    return lines.join(u'\n');
}

// The information, error and failure reports, as "I text", "E text" and "X text".
QStringList ImportReports(const TReportRecorder& Reports) {
    // Reports of other types are left out, so a test that compares this list says nothing about
    // them. The order of the reports is kept and is part of the comparison.
    QStringList result;
    for (const auto& report : Reports.Reports()) {
        if (report.Type == ptInfo)
            result << QStringLiteral("I ") + report.Text;
        else if (report.Type == ptError)
            result << QStringLiteral("E ") + report.Text;
        else if (report.Type == ptException)
            result << QStringLiteral("X ") + report.Text;
    }
    return result;
}

// ---- The nine layouts ----

struct TCSVFall {
    // The name becomes the last part of the test's name, so it may hold letters, digits and
    // underscores only and must differ from the names of the other cases.
    const char* Name;
    const char* File;
    // The full text of ImportDump, leading blanks included. It is read as UTF-8, like the reports
    // below it.
    const char* Dump;
    std::vector<const char*> Reports;
};

// Adds nothing to the base class; it gives the parameterised test its name and the type of its
// cases.
class CSVLayout : public ::testing::TestWithParam<TCSVFall> {};

TEST_P(CSVLayout, FillsTheModelByItsPlan) {
    const TCSVFall& fall = GetParam();
    // The recorder is made before the statistics, so it is there when the model starts to report
    // and is destroyed after it.
    TReportRecorder reports;
    TBDT_Statistik statistik;
    // The keys must be set before the import, because the first part of the file name picks the
    // layout. "alpha" in the file name has to match the key "ALPHA" here.
    SetCSVLayouts(statistik.Einstellungen);
    // Stops the test on a failed import, since a comparison of a half-filled model would only bury
    // the cause.
    ASSERT_TRUE(statistik.ExecuteCSV(CSVFixture(fall.File), false));
    EXPECT_EQ(ImportDump(statistik), QString::fromUtf8(fall.Dump));
    QStringList expected;
    for (const char* report : fall.Reports)
        expected << QString::fromUtf8(report);
    // The whole lists are compared, so a missing report, an extra one or a changed order fails. An
    // empty list in a case demands that no information, error or failure was reported at all.
    EXPECT_EQ(ImportReports(reports), expected);
}

// Shared by Layout1, Layout2, Layout3 and Layout9, whose files give this patient the same code
// more than once. The second occurrence is reported and adds neither a diagnosis nor to the total,
// so "G E11.9" stays at 1.
const char* const CSVPresent = "E Muster, Max 01.02.1960 Diagnose E11.9 bereits vorhanden!";

// The raw strings start in the first column because their blanks are compared. In Layout5 the
// total of E11.9 is 2 although there is one patient: the code stands once with side R and once
// without a side, and these count as two diagnoses.
INSTANTIATE_TEST_SUITE_P(
    Statistik, CSVLayout,
    ::testing::Values(
        // A row without insurance number is passed over; a code twice gives one diagnosis and one
        // placeholder fee number; a seven-digit doctor number gets "00" in front.
        TCSVFall{"Layout1",
                 "alpha-1-2023-export.csv",
                 R"(Q 12023
P 111111100|
  A 001111101|Eins
  A 222222201|Zwei
  G E11.9|1|
  G I10.9|1|
Pat Muster, Max 01.02.1960|A100||
  D E11.9|G|R|01.01.2023|111111100
  Z 71100042a851|15.01.2023|111111100|001111101
Pat Schmidt, Erika 03.04.1950|B200||
  D I10.9|V||01.01.2023|111111100
  Z 71100042a851|30.12.1899|111111100|222222201)",
                 {CSVPresent}},
        // Case numbers gather per patient; the second file's diagnoses find their patient by case number.
        TCSVFall{"Layout2",
                 "bravo-1-2023-export.csv",
                 R"(Q 12023
P 222222200|
  A 222222201|
  G E11.9|1|
  G J45.0|1|
Pat Muster, Max 01.02.1960|A100||S1;S2;
  D E11.9|G|R|01.01.2023|222222200
  Z 71100042a851|10.02.2023|222222200|222222201
Pat Schmidt, Erika 03.04.1950|B200||S3;
  D J45.0|A||01.01.2023|222222200
  Z 71100042a851|12.02.2023|222222200|222222201)",
                 {"I 2 Patienten in Stammdaten gefunden...",
                  "E Der Patient mit der Scheinnummer S9 existiert nicht!", CSVPresent}},
        // E11.90G is E11.9 with certainty G; a row without name and number continues the patient
        // before; codes of a date outside the quarter are not taken, present ones reported.
        TCSVFall{"Layout3",
                 "charlie-1-2023-export.csv",
                 R"(Q 12023
P 333333300|
  A 333333301|
  G E11.9|1|
  G I10.0|1|
  G M54.5|1|
Pat Muster, Max 01.02.1960|A100||
  D E11.9|G||01.01.2023|333333300
  D I10.0|||01.01.2023|333333300
  D M54.5|V||01.01.2023|333333300
  Z 71100042a851|15.01.2023|333333300|333333301
Pat Schmidt, Erika 03.04.1950|B200||)",
                 {CSVPresent}},
        // A remapped doctor number; an empty date keeps the row before's; "99999" or no fee number
        // books the placeholder only for a patient without fee numbers.
        TCSVFall{"Layout4",
                 "delta-1-2023-export.csv",
                 R"(Q 12023
P 444444400|
  A 444444401|
  G E11.9|1|
P 555555500|
  A 555555501|
  G I10.9|1|
Pat Muster, Max 01.02.1960|A100||
  D E11.9|G||01.01.2023|444444400
  Z 03000|15.01.2023|444444400|444444401
Pat Schmidt, Erika 03.04.1950|B200||
  D I10.9|V||01.01.2023|555555500
  Z 71100042a851|16.01.2023|444444400|444444401
  Z 03001|17.01.2023|555555500|555555501)",
                 {}},
        // Certainties go to the row's own codes, in order; one too many is reported.
        TCSVFall{"Layout5",
                 "echo-1-2023-export.csv",
                 R"(Q 12023
P 505050500|
  A 505050501|
  G E11.9|2|
  G I10.9|1|
  G J45.0|1|
Pat Muster, Max 01.02.1960|A100||
  D E11.9|G|R|01.01.2023|505050500
  D I10.9|V||01.01.2023|505050500
  D J45.0|A||01.01.2023|505050500
  D E11.9|G||01.01.2023|505050500
  Z 71100042a851|15.01.2023|505050500|505050501)",
                 {"E Falsche Kodierung der Doagnose-Sicherheiten bei Muster, Max 01.02.1960"}},
        // I10.9RG is I10.9, side R, certainty G; Z00.0- is Z00.0; of M54.5G! only the "!" goes.
        TCSVFall{"Layout6",
                 "foxtrot-1-2023-export.csv",
                 R"(Q 12023
P 606060600|
  A 606060601|
  G I10.9|1|
  G Z00.0|1|
  G M54.5G|1|
  G E11.9|1|
  G J45.0|1|
Pat Muster, Max 01.02.1960|A100||
  D I10.9|G|R|01.01.2023|606060600
  D Z00.0|||01.01.2023|606060600
  D M54.5G|||01.01.2023|606060600
  D E11.9|||01.01.2023|606060600
  Z 03000|15.01.2023|606060600|606060601
Pat Schmidt, Erika 03.04.1950|B200||
  D J45.0||l|01.01.2023|606060600
  Z 71100042a851|29.12.1899|606060600|606060601)",
                 {}},
        // Numbers are trimmed; a row without practice number is passed over; "9999Z" is no fee number.
        TCSVFall{"Layout7",
                 "golf-1-2023-export.csv",
                 R"(Q 12023
P 777777700|
  A 777777701|
  A 777777702|
  G E11.9|1|
  G I10.9|1|
Pat Muster, Max 01.02.1960|A100||
  D E11.9|G||01.01.2023|777777700
  D I10.9|G||01.01.2023|777777700
  Z 03000|15.01.2023|777777700|777777701
Pat Schmidt, Erika 03.04.1950|B200||
  Z 71100042a851|16.01.2023|777777700|777777702)",
                 {}},
        TCSVFall{"Layout8",
                 "hotel-1-2023-export.csv",
                 R"(Q 12023
P 888888800|
  A 888888801|
  G E11.9|1|
  G I10.9|1|
Pat Muster, Max 01.02.1960|A100||
  D E11.9|G||01.01.2023|888888800
  D I10.9|||01.01.2023|888888800
  Z 03000|15.01.2023|888888800|888888801)",
                 {}},
        // A date in column 9 makes a fee row: k05 becomes 99200k05, K99 stays; the practice's name
        // follows every row.
        TCSVFall{"Layout9",
                 "india-1-2023-export.csv",
                 R"(Q 12023
P 999999900|Zahnpraxis Neu
  A 999999901|
  G E11.9|1|
  G I10.9|1|
Pat Muster, Max 01.02.1960|A100||
  D E11.9|G||01.01.2023|999999900
  Z 99200k05|15.01.2023|999999900|999999901
  Z K99|16.01.2023|999999900|999999901
Pat Schmidt, Erika 03.04.1950|B200||
  D I10.9|||01.01.2023|999999900)",
                 {CSVPresent}}),
    [](const ::testing::TestParamInfo<TCSVFall>& info) { return std::string(info.param.Name); });

// ---- The frame ----

struct CSVFrame : ::testing::Test {
    // The test framework builds a new fixture for each test, so the recorder, the folder and the
    // model start empty. The folder and its files are removed when the fixture goes.
    TReportRecorder reports;
    QTemporaryDir dir;
    TBDT_Statistik statistik;
    // Collects what would otherwise be shown to the user. The hook is global, so messages of a
    // second statistics within the same test land here too.
    QStringList messages;

    void SetUp() override {
        SetCSVLayouts(statistik.Einstellungen);
        // The shell manager is shared by the whole program and the lambda holds a pointer to this
        // fixture. It has to be taken out again in TearDown, or a later message would write into a
        // destroyed object.
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
    }
    void TearDown() override { ShellManager().OnShowMessage = nullptr; }

    // A fixture under another name in the temporary folder.
    QString Copy(const char* Fixture, const QString& Name) {
        // Layout, quarter and year are taken from the file name, so the same bytes under a
        // different name test the name rules apart from the content.
        const QString name = dir.filePath(Name);
        test::WriteFileBytes(name, test::ReadFileBytes(CSVFixture(Fixture)));
        return name;
    }
};

TEST_F(CSVFrame, AFileOfNoLayoutGivesTrueAndNothing) {
    // The quarter and year in this name are readable and the content is that of Layout1; just the
    // key "zulu" is not in the settings. The import treats such a file as not its own and not as
    // an error, and leaves even the quarter empty.
    const QString name = Copy("alpha-1-2023-export.csv", QStringLiteral("zulu-1-2023-export.csv"));
    EXPECT_TRUE(statistik.ExecuteCSV(name, false));
    EXPECT_EQ(statistik.BDT_Praxen()->Count(), 0);
    EXPECT_EQ(statistik.BDT_Patienten()->Count(), 0);
    EXPECT_TRUE(statistik.BDT_Quartal().isEmpty());
}

TEST_F(CSVFrame, AQuarterOrYearThatCannotBeReadEndsTheImport) {
    // The name is split at its hyphens into key, quarter, year and the rest. The first case has a
    // quarter beyond 4, the second a year that is a number and is refused all the same, the third
    // a year that is not a number.
    const struct {
        const char* Name;
        const char* Report;
    } faelle[] = {
        {"alpha-5-2023-export.csv",
         "TBDT_Statistik.ExecuteCSV... Das Quartal kann nicht entschlüsselt werden!"},
        {"alpha-1-2015-export.csv", "TBDT_Statistik.ExecuteCSV... Das Jahr kann nicht entschlüsselt werden!"},
        // The year is the third part as it stands: here "2023.csv", which is no number.
        {"alpha-1-2023.csv", "TBDT_Statistik.ExecuteCSV... Das Jahr kann nicht entschlüsselt werden!"},
    };
    for (const auto& fall : faelle) {
        // The last two cases expect the same text, so without clearing, the third would pass on
        // the report left by the second.
        reports.Clear();
        const QString name = Copy("alpha-1-2023-export.csv", QString::fromLatin1(fall.Name));
        EXPECT_FALSE(statistik.ExecuteCSV(name, false)) << fall.Name;
        EXPECT_TRUE(reports.Contains(ptException, QString::fromUtf8(fall.Report))) << fall.Name;
        // One model serves the three cases, so the count also shows that no earlier case left a
        // patient behind.
        EXPECT_EQ(statistik.BDT_Patienten()->Count(), 0) << fall.Name;
    }
}

TEST_F(CSVFrame, MissingShortOrOversizedFilesGiveFalse) {
    // A missing file gives false without a report. That is checked at once, before the following
    // files can add reports of their own.
    EXPECT_FALSE(statistik.ExecuteCSV(dir.filePath(QStringLiteral("alpha-1-2023-fehlt.csv")), false));
    EXPECT_TRUE(reports.Reports().empty());
    const QString kurz = dir.filePath(QStringLiteral("alpha-1-2023-kurz.csv"));
    // A heading line and nothing after it: there is no row to import, which counts as a failure
    // and not as an empty success.
    test::WriteFileBytes(kurz, "Kopf\r\n");
    EXPECT_FALSE(statistik.ExecuteCSV(kurz, false));
    const QString lang = dir.filePath(QStringLiteral("alpha-1-2023-lang.csv"));
    // One row of 70 * 1024 = 71680 characters without a single separator. The heading before it is
    // in order, so it is the length of the row that makes the import give up.
    test::WriteFileBytes(lang, "Kopf\r\n" + QByteArray(70 * 1024, 'x') + "\r\n");
    EXPECT_FALSE(statistik.ExecuteCSV(lang, false));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDT_Statistik.ExecuteCSV... Datei ")));
}

TEST_F(CSVFrame, TheSecondFileOfLayout2MustBeThereAndTheFirstMustNotBeIt) {
    // Only the first of the two files is copied, so its companion is missing in the temporary
    // folder although the test data folder has it.
    const QString scheine = Copy("bravo-1-2023-export.csv", QStringLiteral("bravo-1-2023-export.csv"));
    EXPECT_FALSE(statistik.ExecuteCSV(scheine, false));
    ASSERT_EQ(messages.size(), 1);
    // The companion is looked for beside the loaded file, so the message shows the temporary
    // folder followed by the name built from the settings.
    EXPECT_EQ(messages.first(),
              QStringLiteral("Die Diagnosen-Datei ") + dir.path() +
                  QStringLiteral("/Bravo_Diag-1-2023-export.csv kann nicht geöffnet werden!"));
    // The patients of the first file stay.
    EXPECT_EQ(statistik.BDT_Patienten()->Count(), 2);

    // A second model is needed here, since the first one still holds its two patients and the
    // check below expects none.
    TBDT_Statistik diagnosen;
    SetCSVLayouts(diagnosen.Einstellungen);
    EXPECT_FALSE(diagnosen.ExecuteCSV(CSVFixture("Bravo_Diag-1-2023-export.csv"), false));
    // The list still holds the message of the first import, so the second one makes two.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(), QStringLiteral("Falsche Datei! Bitte die Scheine-CSV laden!"));
    EXPECT_EQ(diagnosen.BDT_Patienten()->Count(), 0);
}

// A bar that tells whether it is shown.
class CSVProgressBar : public IProgressBar {
public:
    // Keeps the last value, so after an import it tells whether the bar was hidden again.
    void SetVisible(bool Value) override { Visible = Value; }
    // The lower end is not kept because Minimum answers 0 in any case.
    void SetRange(int, int Max) override { Maximum = Max; }
    int Minimum() const override { return 0; }
    void SetPosition(int) override {}
    void SetHint(const QString& Value) override { Hint = Value; }
    void SetBounds(int, int, int, int) override {}
    void SetWidth(int) override {}
    bool Visible = false;
    int Maximum = 0;
    QString Hint;
};

TEST_F(CSVFrame, AFailureEndsTheImportWithItsReportAndStopsTheProgress) {
    CSVProgressBar bar;
    // Hands the shared progress manager the address of a local object. It must be taken out before
    // the test ends, which the last line does, or the manager would keep a pointer to a bar that
    // is gone.
    ProgressManager().Initialisize(&bar, 0, nullptr, 0);
    const QString scheine = Copy("bravo-1-2023-export.csv", QStringLiteral("bravo-1-2023-export.csv"));
    // The case number S1 belongs to a patient of the first file, so the row is taken up and its
    // date is really read. The 31st of February does not exist, so the import breaks off in the
    // second file, after the first has been worked through.
    test::WriteFileBytes(dir.filePath(QStringLiteral("Bravo_Diag-1-2023-export.csv")),
                         "Schein;Datum\r\nS1;31.02.2023;x;E11.9;;G\r\n");
    EXPECT_FALSE(statistik.ExecuteCSV(scheine, false));
    // The report quotes the text that could not be read, which lets the user find the row.
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDT_Statistik.ExecuteCSV... '31.02.2023'")));
    EXPECT_FALSE(bar.Visible);
    // The same model imports another file after the failure, so a broken import must not block the
    // next one. On success, too, the bar has to be hidden at the end.
    EXPECT_TRUE(statistik.ExecuteCSV(CSVFixture("hotel-1-2023-export.csv"), false));
    EXPECT_FALSE(bar.Visible);
    ProgressManager().Initialisize(nullptr, 0, nullptr, 0);
}

TEST_F(CSVFrame, AWindowsAndAUTF8FileGiveTheSameNames) {
    // Names with umlauts are what tells the encodings apart: "ü" is one byte in a Windows file and
    // the two bytes C3 BC in UTF-8. Read with the wrong encoding, it would come out as "Ã¼".
    const QString zeilen = QStringLiteral(
        "BSNR;LANR;Fall;Name;Vorname;Geburtsdatum;KVNR;ICD;Sicherheit;Datum;GOP\r\n"
        "888888800;888888801;1;Müller-Lüdenscheidt;Jürgen;01.02.1960;A100;E11.9;G;15.01.2023;03000\r\n");
    // The three names differ in their last part only, because the parts before it choose the
    // layout, the quarter and the year.
    const QString ansi = dir.filePath(QStringLiteral("hotel-1-2023-ansi.csv"));
    test::WriteFileBytes(ansi, AnsiString(zeilen).bytes());
    const QString utf8 = dir.filePath(QStringLiteral("hotel-1-2023-utf8.csv"));
    test::WriteFileBytes(utf8, zeilen.toUtf8());
    const QString bom = dir.filePath(QStringLiteral("hotel-1-2023-bom.csv"));
    // The byte order mark stands directly before the heading "BSNR" and must not disturb the
    // reading of the file.
    test::WriteFileBytes(bom, "\xEF\xBB\xBF" + zeilen.toUtf8());
    for (const QString& name : {ansi, utf8, bom}) {
        // A fresh model for each file, so the single patient counted below comes from this file
        // and not from the one before.
        TBDT_Statistik s;
        SetCSVLayouts(s.Einstellungen);
        ASSERT_TRUE(s.ExecuteCSV(name, false)) << name.toStdString();
        ASSERT_EQ(s.BDT_Patienten()->Count(), 1);
        EXPECT_EQ(s.BDT_Patienten()->Items(0)->DisplayString(), A("Müller-Lüdenscheidt, Jürgen 01.02.1960"))
            << name.toStdString();
    }
}

TEST_F(CSVFrame, TheLayoutsAreReadFromTheSettingsFile) {
    const QString ini = dir.filePath(QStringLiteral("Abrechnung.ini"));
    // The numbers in the settings file start at 1 and the array at 0, so Layout2, BSNR2 and LANR2
    // end up in CSVLayouts[1]. The left side of a remap entry carries the number to be replaced,
    // the right side the one to use.
    test::WriteFileBytes(ini, "[CSVImport]\r\nLayout2=bravo\r\nBSNR2=222222200\r\nLANR2=222222201\r\n"
                              "DiagName2=Bravo\r\nDiagSuffix2=export\r\nLayout4=Delta\r\n"
                              "CSVArztRemap.444444409=444444401\r\n");
    TAbrechnungsEinstellungen e;
    ASSERT_TRUE(e.LoadFromFile(ini));
    // Keys are turned into upper case on loading, whether written "bravo" or "Delta". The name and
    // suffix of the diagnosis file keep their case, as they become part of a file name.
    EXPECT_EQ(e.CSVLayouts[1].Key, QStringLiteral("BRAVO"));
    EXPECT_EQ(e.CSVLayouts[1].BSNR, A("222222200"));
    EXPECT_EQ(e.CSVLayouts[1].LANR, A("222222201"));
    EXPECT_EQ(e.CSVLayouts[3].Key, QStringLiteral("DELTA"));
    // A layout without an entry keeps an empty key, and loading still succeeds.
    EXPECT_TRUE(e.CSVLayouts[0].Key.isEmpty());
    EXPECT_EQ(e.CSVDiagName, QStringLiteral("Bravo"));
    EXPECT_EQ(e.CSVDiagSuffix, QStringLiteral("export"));
    AnsiString ziel;
    ASSERT_TRUE(e.CSVArztRemap(A("444444409"), ziel));
    EXPECT_EQ(ziel, A("444444401"));
    // The target of a mapping has no entry of its own. The result is told by the return value, so
    // it has to be checked before the number is used.
    EXPECT_FALSE(e.CSVArztRemap(A("444444401"), ziel));
}

// ---- Quarter transfer files ----

struct QuarterFile : ::testing::Test {
    // The tests build a quarter in memory, save it and import the saved file, so what reaches the
    // model has passed through the stream format.
    TReportRecorder reports;
    QTemporaryDir dir;
    TBDT_Statistik statistik;
    TTransferQuartal quartal;

    QuarterFile() {
        // The first of April 2023 stands for the second quarter, which the dumps show as "Q
        // 22023".
        quartal.SetQuartal(EncodeDate(2023, 4, 1));
        quartal.SetLANR(A("123456701"));
        quartal.TransferDerudi()->SetBSNR(A("123456700"));
        quartal.TransferDerudi()->SetDerudiName(A("Praxis am Markt"));
    }
    TDBPatient* Patient(const char* AISID, const char* Nachname) {
        // The collection creates and owns the patient. The pointer must stay good when further
        // patients are added: the writer test goes on using its first patient after adding the
        // second.
        TDBPatient* p = quartal.DBPatienten()->Add();
        p->SetAISID(A(AISID));
        p->SetNachname(A(Nachname));
        p->SetVorname(A("Max"));
        p->SetGeburtsdatum(EncodeDate(1960, 2, 1));
        p->SetGeschlecht(A("M"));
        return p;
    }
    static void Versicherung(TDBPatient* p, const char* Nummer) {
        // Insurance number, status and address sit in this entry and not in the patient. A patient
        // without it is imported all the same, with an empty insurance number and an error report.
        TTransferInsuranceItem* v = p->TransferInsuranceList()->Add();
        v->SetVersichertennummer(A(Nummer));
        v->SetVersichertenStatus(A("1"));
        v->SetStrasse(A("Weg 1"));
        v->SetPlz(A("90762"));
        v->SetOrt(A("Fürth"));
    }
    static void Eintrag(TDBPatient* p, const char* Kuerzel, const char* Text, double Datum,
                        const char* BSNR = "123456700") {
        // The text goes in as it is typed, so one entry may hold several codes parted by commas.
        // The practice number defaults to that of the quarter's own practice.
        TTransferKarteItem* e = p->TransferKarteItems()->Add();
        e->SetKuerzel(A(Kuerzel));
        e->SetText(A(Text));
        e->SetDatum(Datum);
        e->SetBSNR(A(BSNR));
    }
    QString Save() {
        const QString name = dir.filePath(QStringLiteral("quartal.bin"));
        // An ASSERT may stand only in a function without a return value, so a failed save is noted
        // here and the name is returned all the same. The name is fixed, so a second save in one
        // test replaces the first file.
        EXPECT_TRUE(quartal.SaveToFile(name));
        return name;
    }
};

TEST_F(QuarterFile, RecordEntriesBecomeDiagnosesAndFeeNumbers) {
    const double tag = EncodeDate(2023, 4, 12);
    TDBPatient* muster = Patient("4711", "Muster");
    Versicherung(muster, "A100");
    // Cut at the comma and trimmed, this gives E11.9 with certainty G and I10.9 without a
    // certainty.
    Eintrag(muster, "D", "E11.9G, I10.9", tag);
    // The short form counts in lower case too. E11.9 is already there, but not as a permanent
    // diagnosis, so it is added a second time and its total rises to 2.
    Eintrag(muster, "dd", "E11.9", tag);
    // Matches the first E11.9 despite the small letter, so it is reported and not added. The
    // report quotes the code as it was written.
    Eintrag(muster, "D", "e11.9", tag);
    // The blank piece between the two commas gives no fee number. The practice number differs from
    // the quarter's own: it is kept on the fee numbers and makes no further practice.
    Eintrag(muster, "Z", "03000, ,03220", tag, "999999900");
    Eintrag(muster, "Befund", "Blutdruck gut", tag);
    // Passed over: no number.
    Patient("", "Ohnenummer");
    TDBPatient* schmidt = Patient("4712", "Schmidt");
    // Counts into the same total as the first patient's I10.9, although that one is not permanent:
    // the total becomes 2 with the list "4711,4712,". E11.9 also has 2, but both are from one
    // patient, who is listed once.
    Eintrag(schmidt, "DD", "I10.9V", tag);
    ASSERT_TRUE(statistik.ExecuteBIN(Save(), false));
    EXPECT_EQ(ImportDump(statistik), QStringLiteral(R"(Q 22023
P 123456700|Praxis am Markt
  A 123456701|
  G E11.9|2|4711,
  G I10.9|2|4711,4712,
Pat Muster, Max 01.02.1960|A100|4711|
  D E11.9|G||12.04.2023|123456700
  D I10.9|||12.04.2023|123456700
  D E11.9|||12.04.2023|123456700 DD
  Z 03000|12.04.2023|999999900|123456701
  Z 03220|12.04.2023|999999900|123456701
Pat Schmidt, Max 01.02.1960||4712|
  D I10.9|V||12.04.2023|123456700 DD)"));
    const TBDT_Patient* p = statistik.BDT_Patienten()->Items(0);
    // Status and town were set on the insurance entry, the sex on the patient; all three must
    // arrive at the same imported patient.
    EXPECT_EQ(p->Versichertenstatus(), A("1"));
    EXPECT_EQ(p->Ort(), A("Fürth"));
    EXPECT_EQ(p->Geschlecht(), A("M"));
    // The reports follow the order of the patients in the file: two for the entries of Muster, one
    // for the patient without a number, one for the missing insurance of Schmidt.
    EXPECT_EQ(
        ImportReports(reports),
        (QStringList{QStringLiteral("E Muster, Max 01.02.1960 Diagnose e11.9 bereits vorhanden!"),
                     QStringLiteral("E Muster, Max 01.02.1960 Kartenkürzel Befund wird nicht importiert! "
                                    "Blutdruck gut"),
                     QStringLiteral("E PVS-Patientennummer ist leer!"),
                     QStringLiteral("E Keine Versichertendaten zu Schmidt, Max")}));
}

// Record entries carry a time of day: the recorded dates keep it exactly, apart for each entry.
TEST_F(QuarterFile, DatesKeepTheirTimeOfDay) {
    const double tag = EncodeDate(2023, 4, 12);
    TDBPatient* muster = Patient("4711", "Muster");
    Versicherung(muster, "A100");
    // 0.375 of a day is 9:00, 1 / 86400 is one second and 0.5 is noon. The second value is plain
    // midnight and stands after a later time, so sorting by date would be noticed as well.
    const double zeiten[] = {tag + 0.375, tag, tag + 0.375 + 1.0 / 86400, tag + 0.5};
    Eintrag(muster, "Z", "03000", zeiten[0]);
    // The same fee number on the same day at another time stays an entry of its own, which is why
    // three are expected below.
    Eintrag(muster, "Z", "03000", zeiten[1]);
    Eintrag(muster, "Z", "03230", zeiten[2]);
    Eintrag(muster, "D", "I10.9", zeiten[3]);
    ASSERT_TRUE(statistik.ExecuteBIN(Save(), false));
    const TBDT_Patient* p = statistik.BDT_Patienten()->Items(0);
    const TBDT_Ziffern* ziffern = p->BDT_Ziffern();
    ASSERT_EQ(ziffern->Count(), 3);
    // Compared for exact equality and not within a tolerance, so a date that went through rounding
    // or a text would fail.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ziffern->Items(i)->Datum(), zeiten[i]) << i;
    ASSERT_EQ(p->BDT_Diagnosen()->Count(), 1);
    EXPECT_EQ(p->BDT_Diagnosen()->Items(0)->Datum(), zeiten[3]);
}

// The quarter file of tests/data/quartal.hex, written by hand from the stream format, so that a
// writer and a reader agreeing on a wrong layout do not pass.
QByteArray QuarterFileGoldenBytes() {
    return test::ReadHexFile(test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("quartal.hex")));
}

TEST_F(QuarterFile, AHandWrittenFileIsReadByTheImport) {
    const QString name = dir.filePath(QStringLiteral("golden.bin"));
    test::WriteFileBytes(name, QuarterFileGoldenBytes());
    // The writer takes no part here, so a failure points to the reader or the import.
    ASSERT_TRUE(statistik.ExecuteBIN(name, false));
    // "DD" counts into the total of the not-permanent code.
    EXPECT_EQ(ImportDump(statistik).toStdString(), R"(Q 22023
P 123456700|Praxis am Markt
  A 123456701|
  G E11.9|1|4711,
  G I10.9|1|4711,
  G I25.1|1|4711,
Pat Muster, Max 01.02.1960|A100|4711|
  D E11.9|G||12.04.2023|123456700
  D I10.9|||12.04.2023|123456700
  D I25.1|||12.04.2023|123456700 DD
  Z 03000|12.04.2023|999999900|123456701)");
    // The patient without a number stands first in the file, and the import passes over it with
    // its diagnosis J45.0. So Muster is the first patient in the model.
    const TBDT_Patient* muster = statistik.BDT_Patienten()->Items(0);
    EXPECT_EQ(muster->Geschlecht(), A("M"));
    EXPECT_EQ(muster->Versichertenstatus(), A("1"));
    EXPECT_EQ(muster->Strasse(), A("Weg 1"));
    EXPECT_EQ(muster->Plz(), A("90762"));
    EXPECT_EQ(muster->Ort(), A("Fürth"));
    EXPECT_EQ(ImportReports(reports), QStringList{QStringLiteral("E PVS-Patientennummer ist leer!")});
}

TEST_F(QuarterFile, TheWriterWritesTheHandWrittenBytes) {
    quartal.TransferDerudi()->SetDerudiName(A("Praxis am Markt"));
    // The comparison is byte by byte, so GUID and ID are emptied to match the hand-written file.
    // Taking the base class lets one function serve patients and record entries.
    const auto identified = [](TIDCollectionItem* Item) {
        Item->SetGUID(AnsiString());
        Item->SetID(AnsiString());
    };
    TDBPatient* ohne = Patient("", "Ohnenummer");
    // Replaces the values that Patient fills in for everybody, so that the two patients in the
    // file differ in more than the family name.
    ohne->SetVorname(A("Eva"));
    ohne->SetGeburtsdatum(EncodeDate(1975, 7, 15));
    ohne->SetGeschlecht(A("W"));
    Eintrag(ohne, "D", "J45.0", EncodeDate(2023, 4, 12));
    TDBPatient* muster = Patient("4711", "Muster");
    Versicherung(muster, "A100");
    Eintrag(muster, "D", "E11.9G, I10.9", EncodeDate(2023, 4, 12));
    Eintrag(muster, "DD", "I25.1", EncodeDate(2023, 4, 12));
    Eintrag(muster, "Z", "03000", EncodeDate(2023, 4, 12), "999999900");
    // Has to come after the last entry was added: the loop reaches only what is there, and an
    // entry added later would keep its own identification.
    for (TDBPatient* p : {ohne, muster}) {
        identified(p);
        for (int i = 0; i < p->TransferKarteItems()->Count(); ++i)
            identified(p->TransferKarteItems()->Items(i));
    }
    // As hex with blanks between the bytes, a difference can be read in the failure message.
    EXPECT_EQ(quartal.SaveToString().bytes().toHex(' '), QuarterFileGoldenBytes().toHex(' '));
}

TEST_F(QuarterFile, AMissingOrDamagedFileGivesFalse) {
    // As with the CSV import, a missing file gives false and no report, while a damaged one is
    // reported.
    EXPECT_FALSE(statistik.ExecuteBIN(dir.filePath(QStringLiteral("fehlt.bin")), false));
    EXPECT_TRUE(reports.Reports().empty());
    Patient("4711", "Muster");
    QByteArray bytes = test::ReadFileBytes(Save());
    // Half of a valid file starts correctly and breaks off in the middle, so the reader finds the
    // damage only after it has begun.
    bytes.truncate(bytes.size() / 2);
    const QString name = dir.filePath(QStringLiteral("kaputt.bin"));
    test::WriteFileBytes(name, bytes);
    EXPECT_FALSE(statistik.ExecuteBIN(name, false));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDT_Statistik.ExecuteBIN... Die Datei ")));
    // Nothing of the readable first half may reach the model, not even the practice.
    EXPECT_EQ(statistik.BDT_Praxen()->Count(), 0);
}

} // namespace

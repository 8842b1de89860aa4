// The run of the billing statistics over billing files.
#include "BillingFileGenerator.h"
#include "ReportRecorder.h"
#include "StatistikDump.h"
#include "StatistikReferenz.h"
#include "TestHelpers.h"
#include "billing/BDT_Statistik.h"
#include "text/DateUtils.h"
#include "xdt/BDTDatei.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::A;
using korvanta::test::DumpModel;
using korvanta::test::TReportRecorder;

namespace {

// An xDT file from lines "id content" (the content as UTF-8 source text).
QByteArray XdtText(std::initializer_list<const char*> lines) {
    // The first four characters of a line are the field id, the fifth is a separator, and the
    // content starts at offset 5. A line therefore needs at least five characters: "3000 " gives
    // field 3000 with empty content, because offset 5 is then the terminating zero.
    QByteArray out;
    for (const char* line : lines) {
        const QByteArray text(line);
        test::AppendXdtLine(out, text.left(4).constData(), AnsiString(line + 5).bytes());
    }
    return out;
}

// One statistics object with its own loaded file. The order of the members matters: statistik
// receives the address of datei, so it is declared after it and destroyed before it, and dir goes
// last and takes the temporary file with it. The constructor just loads the file; a test can still
// set the handler, the settings or patients before it calls Execute.
struct TStatistikRun {
    QTemporaryDir dir;
    TBDTDatei datei;
    TBDT_Statistik statistik{nullptr, &datei};

    // The expectation is a non-fatal one because the fatal ASSERT macros return from the function,
    // which a constructor does not allow. After a failed load the test body still runs.
    explicit TStatistikRun(const QByteArray& bytes) {
        const QString name = dir.filePath(QStringLiteral("abrechnung.con"));
        test::WriteFileBytes(name, bytes);
        EXPECT_TRUE(datei.LoadBDTFile(name, false, ccASCII8));
    }
    // Fails the test when the run asks for the quarter.
    void NoPrompt() {
        // ADD_FAILURE marks the test as failed without leaving the handler, so a value must still
        // be returned. False is the answer that cancels the run.
        statistik.OnInputQuery = [](const QString&, const QString&, QString&) {
            ADD_FAILURE() << "quarter prompt";
            return false;
        };
    }
    // The tests use the result of this and of Patient without a check for null, so they ask for
    // numbers that the run is expected to have listed.
    TBDT_Derudi* Praxis(const char* bsnr) { return statistik.BDT_Praxen()->DerudiOfBSNR(A(bsnr)); }
    TBDT_Patient* Patient(const char* nummer) {
        return statistik.BDT_Patienten()->PatientOfPVSPatientennummer(A(nummer));
    }
    QList<QByteArray> Ziffern(const char* nummer) {
        // Gives one text per service in list order, made of fee number, date, BSNR and LANR, for
        // example "03000 07.01.2016 222222200 222222201". Comparing the whole list thus checks the
        // order and the number of services as well.
        QList<QByteArray> result;
        const TBDT_Ziffern* ziffern = Patient(nummer)->BDT_Ziffern();
        for (int i = 0; i < ziffern->Count(); ++i) {
            const TBDT_Ziffer* z = ziffern->Items(i);
            result << z->Ziffer().bytes() + ' ' +
                          FormatDateTime(QStringLiteral("dd.mm.yyyy"), z->Datum()).toLatin1() + ' ' +
                          z->BSNR().bytes() + ' ' + z->LANR().bytes();
        }
        return result;
    }
    // "code/permanent Anzahl PatientenIndizes" per total of a practice.
    QList<QByteArray> Diagnosetotale(const char* bsnr) {
        // The comma at the end of a text belongs to the patient list, in which each number is
        // followed by one: a permanent I10.9 counted once for patient 4711 reads "I10.9/D 1
        // 4711,".
        QList<QByteArray> result;
        const TBDT_DiagnosenGesamt* gesamte = Praxis(bsnr)->BDT_DiagnosenGesamt();
        for (int i = 0; i < gesamte->Count(); ++i) {
            const TBDT_DiagnoseGesamt* g = gesamte->Items(i);
            result << g->Code().bytes() + (g->DauerDiagnose() ? "/D " : " ") +
                          QByteArray::number(g->Anzahl()) + ' ' + g->PatientenIndizes().bytes();
        }
        return result;
    }
};

QByteArray ConFixture() {
    return test::ReadFileBytes(test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("statistik.con")));
}

// ---- The hand-written CON file ----

struct TConFixture : ::testing::Test {
    // Declared before run, so that the recorder already exists while the constructor of run loads
    // the file, and still exists when run is destroyed.
    TReportRecorder reports;
    TStatistikRun run{ConFixture()};
    void SetUp() override {
        // The CON file must bring its own quarter, so a prompt is a failure in these tests. The
        // settings have to be complete before Execute, which each test calls itself.
        run.NoPrompt();
        run.statistik.Einstellungen.AddDefaultArztOfDerudi(A("222222200"), A("222222201"));
    }
};

TEST_F(TConFixture, PracticesDoctorsAndTheDefaultDoctor) {
    ASSERT_TRUE(run.statistik.Execute(false));
    EXPECT_EQ(run.statistik.BDT_Quartal(), A("12016"));
    ASSERT_EQ(run.statistik.BDT_Praxen()->Count(), 2);
    const TBDT_Derudi* eins = run.statistik.BDT_Praxen()->Items(0);
    EXPECT_EQ(eins->NameUndAnschrift(), A("Praxis Eins, Hauptstraße 1 - 90762 Fürth"));
    ASSERT_EQ(eins->BDT_Aerzte()->Count(), 1);
    EXPECT_EQ(eins->BDT_Aerzte()->Items(0)->DisplayHint(), A("111111101 Dr. Anna Eins"));
    // Two names turn up for one practice. The first one stays, as the address above shows, and the
    // second is reported as a warning instead of replacing it.
    EXPECT_TRUE(reports.Contains(
        ptWarning,
        "Derudibezeichnung Praxis Eins ist bereits belegt und wird nicht mit Praxis Uno überschrieben!"));
    // The single doctor expected here is the one that SetUp entered as the default for this
    // practice.
    const TBDT_Aerzte* zwei = run.Praxis("222222200")->BDT_Aerzte();
    ASSERT_EQ(zwei->Count(), 1);
    EXPECT_EQ(zwei->Items(0)->LANR(), A("222222201"));
}

TEST_F(TConFixture, PatientsWithAndWithoutNumbers) {
    ASSERT_TRUE(run.statistik.Execute(false));
    QList<QByteArray> nummern;
    for (int i = 0; i < run.statistik.BDT_Patienten()->Count(); ++i)
        nummern << run.statistik.BDT_Patienten()->Items(i)->PVSPatientennummer().bytes();
    // Patients without a number in the file get counted ones that start at 100001, so the list
    // holds 100001 and 100002 next to the numbers read, 4711 and 4712.
    EXPECT_EQ(nummern, (QList<QByteArray>{"100001", "100002", "4711", "4712"}));
    EXPECT_EQ(run.Patient("100001")->Nachname(), A("Ohnenummer"));
    const TBDT_Patient* muster = run.Patient("4711");
    EXPECT_EQ(muster->DisplayString(), A("Muster, Max 01.02.1960"));
    EXPECT_EQ(muster->Geschlecht(), A("m"));
    EXPECT_EQ(muster->Versicherungsnummer(), A("A123456789"));
    EXPECT_EQ(run.Patient("4712")->Nachname(), A("Späth"));
    // Both case records of 4711 in one patient.
    EXPECT_EQ(run.Ziffern("4711"), (QList<QByteArray>{"03000 07.01.2016 222222200 222222201",
                                                      "03230 08.01.2016 111111100 111111101"}));
}

TEST_F(TConFixture, ServicesAreBookedAndTheRestGoesToTheFirstPractice) {
    ASSERT_TRUE(run.statistik.Execute(false));
    EXPECT_EQ(run.Ziffern("100001"), QList<QByteArray>{"03000 05.01.2016 111111100 111111101"});
    // 5099 before any 5098 of its record: reported, then filled in at the end.
    EXPECT_TRUE(reports.Contains(ptError, "BSNR zu LANR 111111101 fehlt!"));
    EXPECT_EQ(run.Ziffern("100002"), QList<QByteArray>{"03110 06.01.2016 111111100 111111101"});
    EXPECT_EQ(run.Ziffern("4712"), QList<QByteArray>{"01234 09.01.2016 111111100 111111101"});

    // The doctor's totals hold two fee numbers, although four services end up booked to this
    // doctor: 03110 of patient 100002 and 01234 of patient 4712 are missing here. 03000 lists
    // 100001 alone, since the 03000 of 4711 belongs to practice 222222200.
    const TBDT_ZiffernGesamt* eins = run.Praxis("111111100")->BDT_Aerzte()->Items(0)->BDT_ZiffernGesamt();
    ASSERT_EQ(eins->Count(), 2);
    EXPECT_EQ(eins->Items(0)->Ziffer(), A("03000"));
    EXPECT_EQ(eins->Items(0)->PatientenIndizes(), A("100001,"));
    EXPECT_EQ(eins->Items(1)->Ziffer(), A("03230"));
    EXPECT_EQ(eins->Items(1)->PatientenIndizes(), A("4711,"));
    // This count goes over the patients' services and not over the totals, so it includes 03110
    // and 01234: with 03000 of 100001 and 03230 of 4711 that makes 4.
    EXPECT_EQ(run.statistik.BDT_Patienten()->ZiffernCountOfBSNRAndLANR(A("111111100"), A("111111101")), 4);
}

// I10.9 in the file: twice in the case of 100001, permanent and plain in the first case of 4711
// (practice 2), plain again with E11.9 in the second case of 4711 (practice 1).
TEST_F(TConFixture, DiagnosesCountOncePerPatientUnlessTheyMayRepeat) {
    ASSERT_TRUE(run.statistik.Execute(false));
    // With false, a code counts once per patient, whatever the practice. The second I10.9 of
    // 100001 adds nothing, and the plain I10.9 of 4711 is left out in both practices because the
    // patient already has the permanent one.
    EXPECT_EQ(run.Diagnosetotale("111111100"), (QList<QByteArray>{"I10.9 1 100001,", "E11.9 1 4711,"}));
    EXPECT_EQ(run.Diagnosetotale("222222200"), QList<QByteArray>{"I10.9/D 1 4711,"});
    EXPECT_EQ(run.Patient("100001")->BDT_Diagnosen()->Count(), 1);
    const TBDT_Diagnosen* muster = run.Patient("4711")->BDT_Diagnosen();
    ASSERT_EQ(muster->Count(), 2);
    // The plain I10.9 after the permanent one only made that one current.
    EXPECT_EQ(muster->Items(0)->Lokalisation(), A("R"));
    EXPECT_EQ(muster->Items(1)->Code(), A("E11.9"));
    EXPECT_EQ(muster->Items(1)->Sicherheit(), A("V"));

    // The second run uses the same statistics, and its totals start afresh. I10.9 in practice 1
    // comes to 3, twice for 100001 and once for 4711; added to the 1 of the first run it would be
    // 4.
    ASSERT_TRUE(run.statistik.Execute(true));
    EXPECT_EQ(run.Diagnosetotale("111111100"), (QList<QByteArray>{"I10.9 3 100001,4711,", "E11.9 1 4711,"}));
    EXPECT_EQ(run.Diagnosetotale("222222200"), (QList<QByteArray>{"I10.9/D 1 4711,", "I10.9 1 4711,"}));
    const TBDT_DiagnoseGesamt* i109 = run.Praxis("111111100")->BDT_DiagnosenGesamt()->Items(0);
    // Three countings but two patients, as the list names 100001 once. The practice's overall
    // count below adds up the countings: 3 for I10.9 and 1 for E11.9 give 4.
    EXPECT_EQ(i109->PatientenCount(), 2);
    EXPECT_EQ(run.Praxis("111111100")->BDT_DiagnosenGesamt()->GesamtCount(), 4);
}

TEST_F(TConFixture, ReadOneRecordAtATimeTheFileGivesTheSameModel) {
    ASSERT_TRUE(run.statistik.Execute(true));
    TStatistikRun other{ConFixture()};
    // SetUp gave the default doctor to run alone. Both statistics need the same settings for their
    // dumps to be comparable.
    other.statistik.Einstellungen = run.statistik.Einstellungen;
    // The file is read again by its name from the temporary directory of run, which must still
    // exist here. No prompt handler is set on other; if the quarter were missing, the run would
    // return false and stop the test.
    ASSERT_TRUE(other.statistik.ExecuteFile(run.datei.FileName(), ccASCII8, true));
    EXPECT_EQ(DumpModel(&other.statistik), DumpModel(&run.statistik));
}

// Each statistics numbers its own texts and dates: lists made after another statistics recorded
// other numbers, codes and days still give their own.
TEST_F(TConFixture, ListsMadeAfterAnotherRunGiveTheirOwnRecords) {
    // The order of the steps is the point of this test: run records, then another statistics
    // records, and only after that are the lists of run asked for. Asking for them earlier would
    // make the test pass without proving anything.
    ASSERT_TRUE(run.statistik.Execute(false));
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("andere.con"));
    test::WriteBillingFile(name, 64 << 10, 3);
    TBDTDatei strom;
    TBDT_Statistik andere(nullptr, &strom);
    ASSERT_TRUE(andere.ExecuteFile(name, ccASCII8, false));
    // Makes sure that the other statistics really recorded plenty of entries that could get mixed
    // up with those of run.
    ASSERT_GT(andere.BDT_Patienten()->ZiffernCount(), 100);

    EXPECT_EQ(run.Ziffern("4711"), (QList<QByteArray>{"03000 07.01.2016 222222200 222222201",
                                                      "03230 08.01.2016 111111100 111111101"}));
    const TBDT_Diagnosen* muster = run.Patient("4711")->BDT_Diagnosen();
    ASSERT_EQ(muster->Count(), 2);
    EXPECT_EQ(muster->Items(0)->Code(), A("I10.9"));
    EXPECT_EQ(muster->Items(0)->BSNR(), A("222222200"));
    EXPECT_EQ(muster->Items(0)->Lokalisation(), A("R"));
    EXPECT_EQ(muster->Items(1)->Code(), A("E11.9"));
    EXPECT_EQ(muster->Items(1)->Sicherheit(), A("V"));
    EXPECT_EQ(muster->Items(1)->BSNR(), A("111111100"));
    EXPECT_EQ(muster->Items(1)->Datum(), 0.0);
    // The opposite direction: the other statistics also keeps its own practices, whose numbers
    // begin with 1000, unlike the 111111100 and 222222200 of run.
    const TBDT_Ziffern* ziffern = andere.BDT_Patienten()->Items(0)->BDT_Ziffern();
    ASSERT_GT(ziffern->Count(), 0);
    EXPECT_EQ(ziffern->Items(0)->BSNR().bytes().left(4), "1000");
}

// ---- Edge files ----

TEST(BDTStatistikExecute, FilesWithNothingToAnalyse) {
    TReportRecorder reports;
    // Without a file object, Execute returns false and reports nothing. The empty file and the
    // empty first record below also give false, but each with an error report.
    TBDT_Statistik ohneDatei;
    EXPECT_FALSE(ohneDatei.Execute(false));
    EXPECT_TRUE(reports.Reports().empty());

    TStatistikRun leer{QByteArray()};
    EXPECT_FALSE(leer.statistik.Execute(false));
    EXPECT_TRUE(reports.Contains(ptError, "enthält keine Datensätze!"));

    // The first record consists of its 8000 line alone. That ends the run, even though a case
    // record with a patient number follows.
    TStatistikRun ohneDaten{XdtText({"8000 con0", "8000 0101", "3000 1"})};
    EXPECT_FALSE(ohneDaten.statistik.Execute(false));
    EXPECT_TRUE(reports.Contains(ptError, "enthält im ersten Satz keine Daten!"));

    // One field after the 8000 line is enough for the first record. With no further records the
    // run succeeds and leaves the lists empty.
    TStatistikRun kopf{XdtText({"8000 con0", "9106 3"})};
    EXPECT_TRUE(kopf.statistik.Execute(false));
    EXPECT_EQ(kopf.statistik.BDT_Praxen()->Count(), 0);
    EXPECT_EQ(kopf.statistik.BDT_Patienten()->Count(), 0);
}

// A diagnosis with no practice named anywhere fails its case record (6001) or its field (3673);
// the run goes on.
TEST(BDTStatistikExecute, FailuresAreReportedAndTheRunGoesOn) {
    TReportRecorder reports;
    // Patient 1 loses the rest of the record after 6001, so the name "Nie" is never set. For
    // patient 2 just field 3673 fails, and "Doch" is still read. For patient 3 the empty second
    // 3000 is reported, while the patient keeps number 3 and gets the name that follows.
    TStatistikRun run{XdtText({"8000 con0", "9106 3", "8000 adt0", "9204 12016", "8000 0101", "3000 1",
                               "6001 I10.9", "3101 Nie", "8000 0101", "3000 2", "3673 E11.9", "3101 Doch",
                               "8000 0101", "3000 3", "3000 ", "3101 Drei"})};
    EXPECT_TRUE(run.statistik.Execute(false));
    EXPECT_EQ(run.Patient("1")->Nachname(), A(""));
    EXPECT_EQ(run.Patient("2")->Nachname(), A("Doch"));
    EXPECT_EQ(run.Patient("3")->Nachname(), A("Drei"));
    // Counts reports by type and beginning of text. Contains could not show that each of the two
    // failures is reported exactly once.
    auto starts = [&](TProtocolType type, const QString& prefix) {
        return std::count_if(reports.Reports().begin(), reports.Reports().end(),
                             [&](const auto& r) { return r.Type == type && r.Text.startsWith(prefix); });
    };
    EXPECT_EQ(starts(ptException, "TBDT_Statistik.Execute... "), 1);
    EXPECT_EQ(starts(ptException, "1... "), 1);
    EXPECT_TRUE(reports.Contains(ptError, "PVS-Patientennummer(3000) ist leer!"));
}

// ---- The quarter prompt ----

QByteArray OhneQuartal() {
    // No record names a quarter, so the run has to ask at the first service date. The two services
    // lie in different quarters, 05.01.2016 and 06.04.2015.
    return XdtText({"8000 con0", "9106 3", "8000 0101", "3000 1", "5000 05012016", "5001 03000", "8000 0101",
                    "3000 2", "5000 06042015", "5001 03001"});
}

TEST(BDTStatistikExecute, TheQuarterPromptSetsTheQuarterOrCancelsTheRun) {
    // Without a handler nobody can answer, and the run ends with false, just as it does when the
    // handler returns false.
    TStatistikRun ohneHandler{OhneQuartal()};
    EXPECT_FALSE(ohneHandler.statistik.Execute(false));

    TStatistikRun abbruch{OhneQuartal()};
    QString preset;
    abbruch.statistik.OnInputQuery = [&](const QString& caption, const QString& prompt, QString& value) {
        EXPECT_EQ(caption, "Bitte geben Sie das Quartal an?");
        EXPECT_EQ(prompt, "Beginn des Quartals? (z. B. 01.04.2015)");
        preset = value;
        return false;
    };
    EXPECT_FALSE(abbruch.statistik.Execute(false));
    // The handler receives a suggestion in its value argument: the date of the first service in
    // the file.
    EXPECT_EQ(preset, "05.01.2016");

    TStatistikRun eingabe{OhneQuartal()};
    int fragen = 0;
    eingabe.statistik.OnInputQuery = [&](const QString&, const QString&, QString& value) {
        ++fragen;
        value = QStringLiteral("01.04.2015");
        return true;
    };
    EXPECT_TRUE(eingabe.statistik.Execute(false));
    // The entered day is turned into quarter and year: 01.04.2015 lies in the second quarter,
    // which gives "22015". The answer holds for the whole run, so the second service date does not
    // ask again. Both services are kept, also the one of 05.01.2016 outside that quarter.
    EXPECT_EQ(eingabe.statistik.BDT_Quartal(), A("22015"));
    EXPECT_EQ(fragen, 1);
    EXPECT_EQ(eingabe.statistik.BDT_Patienten()->ZiffernCount(), 2);
}

// The patients stay from run to run: a case finds the first patient of its number already listed,
// also one the quarter prompt's handler added.
TEST(BDTStatistikExecute, CasesFindThePatientsListedBefore) {
    TStatistikRun run{
        XdtText({"8000 con0", "9106 3", "8000 besa", "0201 100", "8000 0101", "3000 1", "3101 Neu",
                 "5000 05012016", "5001 03000", "8000 0101", "3000 2", "3101 Zwei", "6001 I10.9"})};
    TBDT_Patienten* patienten = run.statistik.BDT_Patienten();
    // Two patients share number 1 before the run starts. The case must go to the first of them, so
    // Items(0) gets name and service, and Items(1) keeps its empty name.
    for (const char* nummer : {"1", "1"})
        patienten->Add(A(""))->SetPVSPatientennummer(A(nummer));
    // The prompt comes at the service date of the first case, before the case of patient 2 is
    // read. The list therefore grows in the middle of the run, and the second case has to find the
    // new entry. A lookup that knew just the patients present at the start would add a fourth one.
    run.statistik.OnInputQuery = [&](const QString&, const QString&, QString& value) {
        patienten->Add(A(""))->SetPVSPatientennummer(A("2"));
        value = QStringLiteral("01.01.2016");
        return true;
    };
    EXPECT_TRUE(run.statistik.Execute(false));
    ASSERT_EQ(patienten->Count(), 3);
    EXPECT_EQ(patienten->Items(0)->Nachname(), A("Neu"));
    EXPECT_EQ(patienten->Items(0)->BDT_Ziffern()->Count(), 1);
    EXPECT_EQ(patienten->Items(1)->Nachname(), A(""));
    EXPECT_EQ(patienten->Items(2)->Nachname(), A("Zwei"));
    EXPECT_EQ(run.Praxis("100")->BDT_DiagnosenGesamt()->Items(0)->PatientenIndizes(), A("2,"));
}

// A later case's master data replace the patient's texts, also when only their last byte differs,
// at every length around the eight-byte words the comparison reads.
TEST(BDTStatistikExecute, ALaterCaseSetsThePatientsTextsWhateverTheirLength) {
    QByteArray bytes = XdtText({"8000 con0", "9106 3", "8000 adt0", "9204 12016", "8000 besa", "0201 100"});
    // The length n also serves as the patient number, so each length has its own patient with two
    // case records. For n = 9 the names are nine times "a", then eight times "a" and a "b": they
    // differ in the ninth byte, just past the first eight-byte word.
    for (int n = 1; n <= 20; ++n) {
        const QByteArray nummer = QByteArray::number(n);
        const QByteArray vorher(n, 'a');
        for (const QByteArray& name : {vorher, vorher.left(n - 1) + 'b'}) {
            test::AppendXdtLine(bytes, "8000", "0101");
            test::AppendXdtLine(bytes, "3000", nummer);
            test::AppendXdtLine(bytes, "3101", name);
            test::AppendXdtLine(bytes, "5000", "05012016");
        }
    }
    TStatistikRun run{bytes};
    run.NoPrompt();
    EXPECT_TRUE(run.statistik.Execute(false));
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(run.Patient(QByteArray::number(n).constData())->Nachname().bytes(),
                  QByteArray(n - 1, 'a') + 'b')
            << n;
}

// A number with a comma stands for several entries of a total's patient list, and a number among
// them is not appended again: the run counts them as the literal algorithm does.
TEST(BDTStatistikExecute, NumbersWithACommaJoinTotalsAsTheLiteralRunDoes) {
    QByteArray bytes =
        XdtText({"8000 con0", "9106 3", "8000 adt0", "9204 12016", "8000 besa", "0201 100", "0212 101"});
    // Traced for I10.9: "7,8" starts the list as "7,8,", and 7 and 8 are then found in it. The
    // number "," adds ",,", and "9," adds "9,,", in which the last 9 is found, so the list ends as
    // "7,8,,,9,,". The seven cases give a count of 6, because the second "7,8" is the same patient
    // again.
    for (const char* nummer : {"7,8", "7", "7,8", "8", ",", "9,", "9"}) {
        test::AppendXdtLine(bytes, "8000", "0101");
        test::AppendXdtLine(bytes, "3000", nummer);
        test::AppendXdtLine(bytes, "5000", "05012016");
        test::AppendXdtLine(bytes, "5001", "03000");
        test::AppendXdtLine(bytes, "5098", "100");
        test::AppendXdtLine(bytes, "5099", "101");
        test::AppendXdtLine(bytes, "6001", "I10.9");
    }
    TStatistikRun run{bytes};
    run.NoPrompt();
    // The reference fills an ordinary statistics object from the same loaded file, so both models
    // can be dumped and compared in the same way.
    TBDT_Statistik referenz(nullptr, &run.datei);
    ASSERT_TRUE(test::TStatistikReferenz(referenz, false).Run(run.datei));
    EXPECT_TRUE(run.statistik.Execute(false));
    EXPECT_EQ(DumpModel(&run.statistik), DumpModel(&referenz));
    EXPECT_EQ(run.Diagnosetotale("100"), QList<QByteArray>{"I10.9 6 7,8,,,9,,"});
}

// The prompt's handler sees the totals as counted so far, and what it saw is counted once.
TEST(BDTStatistikExecute, TheQuarterPromptSeesTheTotalsCountedSoFar) {
    TStatistikRun run{
        XdtText({"8000 con0", "9106 3", "8000 besa", "0201 100", "8000 0101", "3000 1", "6001 I10.9",
                 "5000 05012016", "5001 03000", "8000 0101", "3000 2", "6001 I10.9", "6001 K54.1"})};
    // Looks the total up anew on each call, because it is used inside the handler while the run is
    // still going on and again after its end.
    const auto total = [&](int i) { return run.Praxis("100")->BDT_DiagnosenGesamt()->Items(i); };
    QList<QByteArray> seen;
    run.statistik.OnInputQuery = [&](const QString&, const QString&, QString& value) {
        seen << QByteArray::number(total(0)->Anzahl()) + ' ' + total(0)->PatientenIndizes().bytes();
        value = QStringLiteral("01.01.2016");
        return true;
    };
    EXPECT_TRUE(run.statistik.Execute(false));
    // At the prompt just the diagnosis of patient 1 has been read, hence "1 1,". Patient 2 then
    // raises I10.9 to 2; if the part already shown were booked again at the end, it would be 3.
    EXPECT_EQ(seen, QList<QByteArray>{"1 1,"});
    EXPECT_EQ(total(0)->Anzahl(), 2);
    EXPECT_EQ(total(0)->PatientenIndizes(), A("1,2,"));
    EXPECT_EQ(total(1)->Anzahl(), 1);
    EXPECT_EQ(total(1)->PatientenIndizes(), A("2,"));
}

// An entry that is no date skips the rest of its case record, with a report; the next service
// date asks again.
TEST(BDTStatistikExecute, AnEntryThatIsNoDateSkipsItsCaseRecordVisibly) {
    TReportRecorder reports;
    TStatistikRun run{OhneQuartal()};
    // One answer per expected question: "Ostern" for the date in the first record, "1.4.15" for
    // the one in the second. takeFirst needs a list that is not empty, so the run may not ask a
    // third time.
    QStringList answers{QStringLiteral("Ostern"), QStringLiteral("1.4.15")};
    run.statistik.OnInputQuery = [&](const QString&, const QString&, QString& value) {
        value = answers.takeFirst();
        return true;
    };
    EXPECT_TRUE(run.statistik.Execute(false));
    EXPECT_EQ(run.statistik.BDT_Quartal(), A("22015"));
    EXPECT_TRUE(reports.Contains(ptException, "'Ostern'"));
    // The service 5001 follows the date that led to the failed prompt, so it falls into the
    // skipped rest of the record. The second record gets its quarter and keeps its service.
    EXPECT_EQ(run.Patient("1")->BDT_Ziffern()->Count(), 0);
    EXPECT_EQ(run.Patient("2")->BDT_Ziffern()->Count(), 1);
}

// A counted patient that gets the number of a read one, and a read patient whose number a counted
// one took first: each total lists the number once, as the literal algorithm does.
TEST(BDTStatistikExecute, PatientsOfOneNumberJoinATotalOnce) {
    TStatistikRun run(
        XdtText({"8000 con0", "9103 01012016", "8000 adt0", "9204 12016",
                 // read 100002; counted 100001 and 100002; read 100001
                 "8000 0101", "3000 100002", "5000 05012016", "5001 03000", "5098 100", "5099 1",
                 "6001 I10.9", "8000 0101", "5000 05012016", "5001 03000", "5098 100", "5099 1", "6001 I10.9",
                 "8000 0101", "5000 06012016", "5001 03000", "5098 100", "5099 1", "6001 I10.9", "8000 0101",
                 "3000 100001", "5000 07012016", "5001 03000", "5098 100", "5099 1", "6001 I10.9"}));
    run.NoPrompt();
    ASSERT_TRUE(run.statistik.Execute(false));
    // Four cases give three patients. The counted 100002 becomes a patient of its own beside the
    // one read, while the case with the read number 100001 joins the patient counted before.
    EXPECT_EQ(run.statistik.BDT_Patienten()->Count(), 3);
    const TBDT_ZifferGesamt* ziffer =
        run.Praxis("100")->BDT_Aerzte()->ArztOfLANR(A("1"))->BDT_ZiffernGesamt()->ZifferGesamtOf(A("03000"));
    ASSERT_NE(ziffer, nullptr);
    EXPECT_EQ(ziffer->PatientenIndizes(), A("100002,100001,"));
    // Counted three times, once for each patient, since the fourth case belongs to a patient who
    // already has I10.9. The list has two entries, because two of the patients share number
    // 100002.
    EXPECT_EQ(run.Diagnosetotale("100"), QList<QByteArray>{"I10.9 3 100002,100001,"});

    TBDT_Statistik referenz(nullptr, &run.datei);
    ASSERT_TRUE(test::TStatistikReferenz(referenz, false).Run(run.datei));
    EXPECT_EQ(DumpModel(&run.statistik), DumpModel(&referenz));
}

// ---- Configuration ----

TEST(BDTStatistikExecute, ServicesAreRemappedByPracticeAndDoctor) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Abrechnung.ini"));
    test::WriteFileBytes(
        ini, "; Regeln\r\n[ServiceDerudiRemap]\r\n100;ab=200\r\n[serviceArztRemap]\r\n 100 ; 2 = 3 \r\n"
             "[DefaultArztOfDerudi]\r\n300=31\r\n");
    // Service A of practice 100 and doctor AB moves to practice 200, although the rule writes
    // "ab". Service B keeps its practice and changes from doctor 2 to 3, with the blanks around
    // the rule's numbers ignored. Service C matches no rule and stays with doctor 4.
    TStatistikRun run{XdtText({"8000 con0", "9106 3", "8000 0010", "0201 300", "8000 adt0", "9204 12016",
                               "8000 0101", "3000 1", "5000 05012016", "5001 A", "5098 100", "5099 AB",
                               "5001 B", "5098 100", "5099 2", "5001 C", "5098 100", "5099 4"})};
    ASSERT_TRUE(run.statistik.Einstellungen.LoadFromFile(ini));
    ASSERT_TRUE(run.statistik.Execute(false));
    EXPECT_EQ(run.Ziffern("1"),
              (QList<QByteArray>{"A 05.01.2016 200 AB", "B 05.01.2016 100 3", "C 05.01.2016 100 4"}));
    // Practice 300 has no service in the file and gets its doctor 31 from the default rule alone.
    EXPECT_EQ(run.Praxis("300")->BDT_Aerzte()->Items(0)->LANR(), A("31"));
    EXPECT_EQ(run.Praxis("200")->BDT_Aerzte()->Items(0)->LANR(), A("AB"));
    // The doctors after the remapping count, 3 and 4. Neither 2 nor AB is listed in practice 100.
    EXPECT_EQ(run.Praxis("100")->BDT_Aerzte()->Count(), 2);

    // A missing settings file counts as loaded and clears the earlier rules, so the default doctor
    // of practice 300 is gone afterwards.
    EXPECT_TRUE(run.statistik.Einstellungen.LoadFromFile(dir.filePath(QStringLiteral("fehlt.ini"))));
    AnsiString lanr;
    EXPECT_FALSE(run.statistik.Einstellungen.DefaultArztOfDerudi(A("300"), lanr));
}

// ---- Against the literal algorithm ----

struct TSeededFile : ::testing::TestWithParam<bool> {};

TEST_P(TSeededFile, ProductionAndReferenceBuildTheSameModel) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("seeded.con"));
    // The test parameter selects both the generator's last argument, 7 or 11, and whether
    // diagnoses may repeat, so the two modes run over differently generated files.
    test::WriteBillingFile(name, 2 << 20, GetParam() ? 7 : 11);
    TAbrechnungsEinstellungen regeln;
    auto a = [](const QByteArray& number) { return AnsiString::fromBytes(number); };
    regeln.AddServiceDerudiRemap(a(test::BillingBSNR(0)), a(test::BillingLANR(0, 3)),
                                 a(test::BillingBSNR(2)));
    // The target of this rule, doctor 5 of practice 1, is the one whose services and patients are
    // counted further down, so those counts depend on the remapping.
    regeln.AddServiceArztRemap(a(test::BillingBSNR(1)), a(test::BillingLANR(1, 4)),
                               a(test::BillingLANR(1, 5)));

    TBDTDatei datei;
    ASSERT_TRUE(datei.LoadBDTFile(name, false, ccASCII8));
    TBDT_Statistik referenz(nullptr, &datei);
    referenz.Einstellungen = regeln;
    ASSERT_TRUE(test::TStatistikReferenz(referenz, GetParam()).Run(datei));
    // Kept as a copy of the dump, because referenz runs a second time later and then no longer
    // holds the result of a single run.
    const QList<QByteArray> expected = DumpModel(&referenz);
    ASSERT_GT(referenz.BDT_Patienten()->Count(), 100);

    TBDT_Statistik geladen(nullptr, &datei);
    geladen.Einstellungen = regeln;
    ASSERT_TRUE(geladen.Execute(GetParam()));
    // The counts read what the run recorded, before any list of fee numbers or diagnoses is made.
    const TBDT_Patienten* erwartet = referenz.BDT_Patienten();
    const TBDT_Patienten* patienten = geladen.BDT_Patienten();
    const AnsiString bsnr = a(test::BillingBSNR(1)), lanr = a(test::BillingLANR(1, 5));
    EXPECT_EQ(patienten->DiagnosenCount(), erwartet->DiagnosenCount());
    EXPECT_EQ(patienten->ZiffernCount(), erwartet->ZiffernCount());
    EXPECT_EQ(patienten->ZiffernCountOfBSNRAndLANR(bsnr, lanr),
              erwartet->ZiffernCountOfBSNRAndLANR(bsnr, lanr));
    EXPECT_EQ(patienten->PatientenCountOfBSNRAndLANR(bsnr, lanr),
              erwartet->PatientenCountOfBSNRAndLANR(bsnr, lanr));
    // Must stay after the counts above, as the dump goes through the lists and would cause them to
    // be made.
    EXPECT_EQ(DumpModel(&geladen), expected);

    // A second run over the same statistics adds to patients whose lists were made by then.
    ASSERT_TRUE(test::TStatistikReferenz(referenz, GetParam()).Run(datei));
    ASSERT_TRUE(geladen.Execute(GetParam()));
    EXPECT_EQ(DumpModel(&geladen), DumpModel(&referenz));

    TBDTDatei strom;
    TBDT_Statistik gelesen(nullptr, &strom);
    gelesen.Einstellungen = regeln;
    ASSERT_TRUE(gelesen.ExecuteFile(name, ccASCII8, GetParam()));
    // This statistics has run once, so it is compared with the dump saved after the first
    // reference run and not with referenz itself, which has two runs in it by now.
    EXPECT_EQ(DumpModel(&gelesen), expected);
}

INSTANTIATE_TEST_SUITE_P(BDTStatistikExecute, TSeededFile, ::testing::Values(false, true),
                         [](const auto& info) {
                             // Names the two instances in the test output. GoogleTest requires
                             // such names to be unique and made of letters, digits and
                             // underscores.
                             return info.param ? "DiagnosesMayRepeat" : "DiagnosesOncePerPatient";
                         });

} // namespace

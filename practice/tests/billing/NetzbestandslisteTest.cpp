// The network's roster lists: their model, files and blobs, the import of a roster file and the
// difference between two quarters.
#include "billing/Netzbestandsliste.h"
#include "Defines.h"
#include "ReportRecorder.h"
#include "StatistikDump.h"
#include "TestHelpers.h"
#include "text/DateUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::A;
using korvanta::test::D;
using korvanta::test::Hex;
using korvanta::test::TReportRecorder;

namespace {

// The Database folder in a temporary folder, and empty program-wide difference lists.
struct TRosterTree : ::testing::Test {
    QTemporaryDir dir;
    // Initialised when the test object is made, and so before SetUp() changes DatabaseFolder.
    QString saved = DatabaseFolder;
    // The roster lists belong to the test and end with it. The difference lists are program-wide,
    // which is why SetUp() and TearDown() clear those alone.
    TNetzbestandslisten listen;
    // A window that holds a list's doctors.
    QObject user;

    void SetUp() override {
        DatabaseFolder = dir.filePath(QStringLiteral("Database"));
        // Blob() looks for the saved files in this subfolder, so it is made before a test saves.
        QDir().mkpath(DatabaseFolder + QStringLiteral("/Netzbestandslisten"));
        NetzbestandsDifferenzlisten().Clear();
    }
    void TearDown() override {
        NetzbestandsDifferenzlisten().Clear();
        DatabaseFolder = saved;
    }
    QString Blob(const char* name) const {
        return DatabaseFolder + QStringLiteral("/Netzbestandslisten/") + QLatin1String(name);
    }
    // Files to be imported go beside the Database folder, so that a listing of Netzbestandslisten
    // shows nothing but what the code under test has written.
    QString Write(const char* name, const QByteArray& bytes) const {
        const QString path = dir.filePath(QLatin1String(name));
        test::WriteFileBytes(path, bytes);
        return path;
    }
    static QString Fixture() {
        return test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("netzbestand-2022-4.csv"));
    }
};

// The patient belongs to the doctor's collection; the pointer is returned for setting further
// fields. In the comma list of numbers the position counts: "K1,,,,," means six places with the
// first one filled.
TNBL_Patient* AddPatient(TNBL_BSNRLANR* arzt, const char* nachname, const char* kvnrs) {
    TNBL_Patient* p = arzt->NBL_Patienten()->Add();
    p->SetNachname(A(nachname));
    p->SetKVNRs(A(kvnrs));
    return p;
}

// ---- The model ----

TEST(NetzbestandModel, PatientsTheirNumbersAndTheScreeningBand) {
    TNBL_Patient p;
    EXPECT_EQ(p.NBL_ChagedMode(), NBL_ChagedModeZugang);
    struct Case {
        const char* kvnrs;
        const char* best;
    };
    for (const Case& c :
         {Case{"A1,,,,,Z6", "Z6"}, Case{"A1,,,,,", "A1"}, Case{"", ""}, Case{"A1,B2", "B2"}}) {
        p.SetKVNRs(A(c.kvnrs));
        // The best number is the last one that is not empty: "Z6" in the sixth place wins over
        // "A1" in the first, and "A1,,,,," falls back to "A1".
        EXPECT_EQ(p.BestKVNR(), A(c.best)) << c.kvnrs;
    }
    p.SetKVNRs(A("A1,,B2,"));
    // An empty place between two numbers is kept, so the positions hold; the empty place behind
    // the last comma is dropped.
    EXPECT_EQ(p.KVNRList(), (QStringList{"A1", "", "B2"}));

    struct Band {
        const char* name;
        double geburt;
        const char* geschlecht;
        double quartal;
        bool inBand;
    };
    // The age at the end of the quarter decides: 65 must be reached and 74 not. Born on 15 May
    // 1957, a man is 65 within the second quarter of 2022, though not yet on the 1 May passed in.
    // In the first quarter of 2031 he is still 73, in the second he turns 74. The letter for the
    // sex may be in either case, and a birthday on 29 February falls on 1 March in common years.
    const Band bands[] = {
        {"65th birthday in the quarter", D(1957, 5, 15), "M", D(2022, 5, 1), true},
        {"74th birthday after the quarter", D(1957, 5, 15), "m", D(2031, 2, 1), true},
        {"74th birthday passed", D(1957, 5, 15), "M", D(2031, 5, 1), false},
        {"a woman", D(1957, 5, 15), "W", D(2022, 5, 1), false},
        {"29 February, 65 on 1 March of a common year", D(1956, 2, 29), "M", D(2021, 3, 1), true},
        {"29 February, not yet 65 at the end of 2020", D(1956, 2, 29), "M", D(2020, 12, 31), false},
        {"29 February, 74 on 1 March after the quarter", D(1956, 2, 29), "M", D(2029, 11, 1), true},
        {"29 February, 74 on 1 March inside the quarter", D(1956, 2, 29), "M", D(2030, 2, 1), false},
    };
    for (const Band& b : bands) {
        TNBL_Patient m;
        m.SetGeburtsdatum(b.geburt);
        m.SetGeschlecht(A(b.geschlecht));
        m.CalcCanBAA(b.quartal);
        EXPECT_EQ(m.CanBAA(), b.inBand) << b.name;
    }
}

TEST(NetzbestandModel, LookupsSortAndCounts) {
    TNBL_BSNRLANRs aerzte;
    // The first argument is the practice, the second the doctor. The two entries differ in case on
    // purpose, because the lookups below have to ignore it.
    TNBL_BSNRLANR* x = aerzte.AddObject(A("bsnr1"), A("lanr1"));
    TNBL_BSNRLANR* y = aerzte.AddObject(A("BSNR1"), A("LANR2"));
    EXPECT_EQ(aerzte.NBL_BSNRLANROfBSNRLANR(A("BSNR1"), A("LANR1")), x);
    EXPECT_EQ(aerzte.IndexOfBSNRLANR(A("bsnr1"), A("lanr3")), -1);
    EXPECT_EQ(aerzte.NBL_BSNRLANROfFirstBSNR(A("BSNR1")), x);
    // The third patient has no number and the fourth an empty first place. Neither may be found by
    // an empty search text, which the lookups with "" check.
    AddPatient(x, "beta", "A111");
    AddPatient(x, "Alpha", "A222,B333");
    AddPatient(x, "Beta", "");
    TNBL_Patient* z = AddPatient(y, "Zeta", ",A1234");
    z->SetVorname(A("Zoe"));
    z->SetGeburtsdatum(D(1990, 1, 1));

    // Whole entries only: A123 is not A1234.
    EXPECT_EQ(aerzte.NBL_BSNRLANROfEGK(A("a1234")), y);
    EXPECT_EQ(aerzte.NBL_BSNRLANROfEGK(A("A123")), nullptr);
    EXPECT_EQ(aerzte.NBL_BSNRLANROfEGK(A("")), nullptr);
    EXPECT_EQ(aerzte.NBL_BSNRLANROfPatientenstammdaten(A("ZOE"), A("zeta"), D(1990, 1, 1)), y);
    EXPECT_EQ(x->NBL_Patienten()->PatientExist({"", ""}, false), nullptr);
    EXPECT_EQ(x->NBL_Patienten()->PatientExist({}, false), nullptr);
    // The empty entry is skipped and "b333" matches the second number of the patient added second,
    // whatever its case.
    EXPECT_EQ(x->NBL_Patienten()->PatientExist({"", "b333"}, false), x->NBL_Patienten()->Items(1));

    x->NBL_Patienten()->Sort();
    QStringList namen;
    for (int i = 0; i < 3; ++i)
        namen << x->NBL_Patienten()->Items(i)->Nachname().toQString();
    // The order ignores case, and "beta" stays before "Beta" as they were added. Compared byte by
    // byte, the capital would come first.
    EXPECT_EQ(namen, (QStringList{"Alpha", "beta", "Beta"}));
    // Without a name to show, text and hint are the same number pair.
    EXPECT_EQ(x->DisplayHint(), QStringLiteral("bsnr1-lanr1"));
    EXPECT_EQ(x->DisplayString(), QStringLiteral("bsnr1-lanr1"));
}

TEST_F(TRosterTree, ListsAreFoundByQuarterIdAndFileName) {
    // A quarter is stored as a date within it. June is given here, and a search with 17 May finds
    // the list since both lie in the second quarter; 1 July already belongs to the next.
    TNetzbestandsliste* juni = listen.Add();
    juni->SetQuartal(D(2022, 6, 1));
    juni->SetImportFileName(A("/x/Liste.CSV"));
    TNetzbestandsliste* maerz = listen.Add();
    maerz->SetQuartal(D(2022, 3, 1));
    EXPECT_EQ(listen.NetzbestandslisteOfQuartal(D(2022, 5, 17)), juni);
    EXPECT_EQ(listen.NetzbestandslisteOfQuartal(D(2022, 7, 1)), nullptr);
    // This text puts the quarter before the year, unlike DisplayString() with "2022-2", and is
    // empty if there is no such list.
    EXPECT_EQ(listen.DisplayNetzbestandslisteOfQuartal(D(2022, 5, 17)), QStringLiteral("2-2022"));
    EXPECT_EQ(listen.DisplayNetzbestandslisteOfQuartal(D(2023, 5, 17)), QString());
    EXPECT_EQ(listen.IndexOfImportFileName(QStringLiteral("/x/liste.csv")), 0);
    // The ID was not set by the test: a new list has one of 32 characters from the start. The
    // search ignores its case.
    EXPECT_EQ(listen.NetzbestandslisteOfKorvantaID(AnsiString(maerz->KorvantaID().toQString().toLower())),
              maerz);
    EXPECT_EQ(maerz->KorvantaID().size(), 32);
    // The previous quarter is found by date and not by position, as March was added after June.
    EXPECT_EQ(juni->Vorquartal(), maerz);
    EXPECT_EQ(maerz->Vorquartal(), nullptr);
    EXPECT_EQ(juni->DisplayString(), QStringLiteral("2022-2"));
    // -1 means not counted yet, as opposed to a count of 0.
    EXPECT_EQ(juni->AnzahlPatienten(), -1);
    EXPECT_EQ(juni->Zugang(), -1);
}

TEST_F(TRosterTree, TwoUsersShareTheDoctorsAndTheLastOneFreesThem) {
    TNetzbestandsliste* liste = listen.Add();
    liste->SetQuartal(D(2022, 12, 1));
    AddPatient(liste->NBL_BSNRLANRs()->AddObject(A("1"), A("2")), "N", "K");
    // Writes the doctors to a file named after the quarter. FreeBlob() then drops them from
    // memory, so the loading below has to read that file.
    ASSERT_TRUE(liste->Save());
    EXPECT_TRUE(QFile::exists(Blob("2022-4.Bin")));
    liste->FreeBlob(true);

    QObject erster, zweiter;
    ASSERT_TRUE(liste->LoadBlob(&erster, QStringLiteral("1")));
    ASSERT_TRUE(liste->LoadBlob(&zweiter, QStringLiteral("1")));
    // A user who is already registered is not entered twice: three calls leave two users, and one
    // UnLoadBlob() each is enough.
    ASSERT_TRUE(liste->LoadBlob(&zweiter, QStringLiteral("1")));
    EXPECT_EQ(liste->RegisterList.size(), 2u);
    liste->NBL_BSNRLANRs()->Items(0)->SetName(A("geändert"));
    // The doctors stay in memory while another user remains, and are freed when the last one
    // leaves.
    EXPECT_TRUE(liste->UnLoadBlob(&erster, QStringLiteral("1")));
    EXPECT_TRUE(liste->Loaded);
    EXPECT_EQ(liste->NBL_BSNRLANRs()->Count(), 1);
    EXPECT_TRUE(liste->UnLoadBlob(&zweiter, QStringLiteral("1")));
    EXPECT_FALSE(liste->Loaded);
    EXPECT_EQ(liste->NBL_BSNRLANRs()->Count(), 0);
    // The change was saved by the first user's leaving.
    ASSERT_TRUE(liste->LoadBlob(&erster, QStringLiteral("1")));
    EXPECT_EQ(liste->NBL_BSNRLANRs()->Items(0)->Name(), A("geändert"));

    TReportRecorder reports;
    TNetzbestandsliste* ohne = listen.Add();
    ohne->SetQuartal(D(2021, 3, 1));
    // A failed load must not leave the caller registered, or the list would count as in use from
    // then on.
    EXPECT_FALSE(ohne->LoadBlob(&erster, QStringLiteral("1")));
    EXPECT_TRUE(reports.Contains(ptError, "2021-1.Bin kann nicht geöffnet werden!"));
    EXPECT_TRUE(ohne->RegisterList.empty());
}

TEST_F(TRosterTree, FilesHaveTheGoldenBytes) {
    TNetzbestandsliste* liste = listen.Add();
    liste->SetQuartal(D(2022, 12, 1));
    // Creation date and ID are fixed here because the ID is otherwise made anew for each list, and
    // the bytes would differ from run to run.
    liste->SetCreated(D(2022, 12, 1));
    liste->SetNetzID(A("N"));
    liste->SetKorvantaID(A("K"));
    TNBL_BSNRLANR* arzt = liste->NBL_BSNRLANRs()->AddObject(A("1"), A("2"));
    TNBL_Patient* patient = AddPatient(arzt, "N", "K,");
    patient->SetVorname(A("V"));
    patient->SetGeschlecht(A("M"));
    ASSERT_TRUE(liste->Save());
    // One doctor (BSNR "1", LANR "2", empty Name, Zugang and Abgang 0, mode Zugang) whose block
    // ends at 143 with his patient's: "V", "N", no birth date, "M", two empty texts, no dates,
    // "K,", mode Zugang and three false flags.
    const QByteArray head = Hex("00000000 00000000 00000000 00000000");
    // The doctor's block and his patient's end at the same offset, since the patient is the last
    // thing written. A field added, dropped or moved shifts these bytes, and files already written
    // could no longer be read.
    EXPECT_EQ(test::ReadFileBytes(Blob("2022-4.Bin")),
              Hex("01000000 8f000000") + head + Hex("01000000") + "1" + Hex("01000000") + "2" +
                  Hex("00000000 00000000 00000000 02000000 01000000 8f000000") + head + Hex("01000000") +
                  "V" + Hex("01000000") + "N" + Hex("0000000000000000 01000000") + "M" +
                  Hex("00000000 00000000 0000000000000000 0000000000000000 02000000") + "K," +
                  Hex("02000000 00000000 00000000 00000000"));
    const QString datei = dir.filePath(QStringLiteral("Netzbestandsliste.Bin"));
    ASSERT_TRUE(listen.SaveToFile(datei));
    // The list ends at 94: IntegerA to IntegerC, Quartal and Created 1 December 2022, "N", no file
    // name, no difference list, no doctors, AnzahlPatienten -1, two zero counts, Zugang and Abgang
    // -1, valid, "K", no change of doctor.
    EXPECT_EQ(test::ReadFileBytes(datei), Hex("01000000 5e000000") + head + Hex("00000000") +
                                              Hex("0000000000ece540 0000000000ece540 01000000") + "N" +
                                              Hex("00000000 00000000 00000000 ffffffff 00000000 00000000") +
                                              Hex("ffffffff ffffffff 00000000 01000000") + "K" +
                                              Hex("00000000"));
    // The file of the lists does not contain the doctors. They are in the file of the quarter, so
    // they are loaded separately before the second comparison, in which the source list still has
    // its doctors in memory.
    TNetzbestandslisten gelesen;
    ASSERT_TRUE(gelesen.LoadFromFile(datei));
    EXPECT_EQ(test::DumpCollectionLines(gelesen), test::DumpCollectionLines(listen));
    ASSERT_TRUE(gelesen.Items(0)->LoadBlob(&gelesen, QStringLiteral("1")));
    EXPECT_EQ(test::DumpCollectionLines(*gelesen.Items(0)->NBL_BSNRLANRs()),
              test::DumpCollectionLines(*liste->NBL_BSNRLANRs()));
}

TEST_F(TRosterTree, MergeAndTheSearchOverAllLists) {
    TNetzbestandsliste quelle;
    quelle.SetQuartal(D(2022, 6, 1));
    // Set to show that the merge does not take this count over; the merged list has 0.
    quelle.SetBetreuerwechsel(3);
    TNBL_Patient* p = AddPatient(quelle.NBL_BSNRLANRs()->AddObject(A("B1"), A("L1")), "Muster", "A1,A2");
    p->SetVorname(A("Max"));
    p->SetGeburtsdatum(D(1970, 1, 2));
    TNetzbestandsliste* liste = listen.MergeNetzbestandsliste(&quelle);
    EXPECT_EQ(liste->KorvantaID(), quelle.KorvantaID());
    EXPECT_EQ(liste->Betreuerwechsel(), 0);
    // The second merge finds the list by the ID it shares with the source and returns it instead
    // of adding another.
    EXPECT_EQ(listen.MergeNetzbestandsliste(&quelle), liste);
    EXPECT_EQ(listen.Count(), 1);
    ASSERT_TRUE(liste->Save());
    liste->FreeBlob(true);
    // A quarter without doctors stands between the two that match; the search has to get through
    // it without adding a line.
    TNetzbestandsliste* zweite = listen.Add();
    zweite->SetQuartal(D(2022, 9, 1));
    ASSERT_TRUE(zweite->Save());
    TNetzbestandsliste* dritte = listen.Add();
    dritte->SetQuartal(D(2022, 12, 1));
    AddPatient(dritte->NBL_BSNRLANRs()->AddObject(A("B2"), A("L2")), "Muster", "A2");
    ASSERT_TRUE(dritte->Save());
    dritte->FreeBlob(true);

    // Each hit gives practice, doctor, quarter, last name, first name and birth date; the lines
    // are joined without a line end behind the last. "a2" finds "A2" in the second place as well
    // as in the first. A birth date of 0 is shown as 30.12.1899, day zero of this date type.
    EXPECT_EQ(listen.GetSearchPatientList({"a2"}), QStringLiteral("B1;L1;2-2022;Muster;Max;02.01.1970\r\n"
                                                                  "B2;L2;4-2022;Muster;;30.12.1899"));
    // The search has loaded the freed list from its file and has given it up again.
    EXPECT_FALSE(liste->Loaded);
    EXPECT_EQ(listen.GetSearchPatientList({"X"}), QString());
}

// ---- The import ----

TEST_F(TRosterTree, TheFixtureIsImportedWithItsReports) {
    TReportRecorder reports;
    TNetzbestandsliste* liste = nullptr;
    ASSERT_TRUE(listen.ImportNetzbestandsliste(Fixture(), liste));
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->Quartal(), D(2022, 12, 1));
    EXPECT_EQ(liste->NetzID(), A("NETZ2"));
    EXPECT_EQ(liste->AnzahlAerzte(), 3);
    EXPECT_EQ(liste->AnzahlPatienten(), 11);
    // The import gives up its own hold on the list, so the doctors have to be loaded for the
    // checks further down.
    EXPECT_FALSE(liste->Loaded);
    EXPECT_TRUE(liste->RegisterList.empty());
    EXPECT_TRUE(QFile::exists(Blob("2022-4.Bin")));
    EXPECT_TRUE(reports.Contains(ptError, "eGK ist nicht 10-stellig! A12345"));
    EXPECT_TRUE(
        reports.Contains(ptWarning, "PatientExist... Hans Müller A123456789,,,,,... Vergleich = A123456789"));
    EXPECT_TRUE(reports.Contains(
        ptError, "Warnung! Patient Müller, Hans-Peter Inc 3 \r\nA123456789\r\n\r\n\r\n\r\n\r\n"
                 "... gefunden Müller, Hans Inc 0  ist mehrfach vorhanden!"));
    EXPECT_TRUE(reports.Contains(ptInfo, "1 Patienten kamen mehrfach vor..."));
    // The missing fields, once as a summary.
    EXPECT_TRUE(reports.Contains(ptWarning, "1 Zeilen, Patient hat keinen Nachname! (Zeile 4)"));
    // A missing field is reported once with the number of lines and their positions, not once per
    // line.
    EXPECT_TRUE(reports.Contains(ptWarning, "2 Zeilen, Patient hat keinen Vornamen! (Zeile 4, 10)"));

    ASSERT_TRUE(liste->LoadBlob(&user, QStringLiteral("1")));
    const TNBL_BSNRLANRs* aerzte = liste->NBL_BSNRLANRs();
    ASSERT_EQ(aerzte->Count(), 3);
    EXPECT_EQ(aerzte->Items(0)->LANR(), A("001234567"));
    EXPECT_EQ(aerzte->Items(0)->BSNR(), A("123456700"));
    EXPECT_EQ(aerzte->Items(1)->LANR(), A("012345678"));
    // The blank line of the fixture ends up as a doctor with empty numbers and one patient.
    EXPECT_EQ(aerzte->Items(2)->LANR(), A(""));
    const TNBL_Patient* hans = aerzte->Items(0)->NBL_Patienten()->Items(0);
    EXPECT_EQ(hans->Vorname(), A("Hans-Peter"));
    // Six places divided by five commas, with the number in the second one.
    EXPECT_EQ(hans->KVNRs(), A(",A123456789,,,,"));
    EXPECT_EQ(hans->Beginn(), D(2022, 1, 1));
    // 0 stands for no end date; the other doctor's first patient below has one.
    EXPECT_EQ(hans->Ende_weg(), 0);
    EXPECT_TRUE(hans->CanBAA());
    EXPECT_EQ(hans->IK_weg().size(), 9);
    const TNBL_Patient* otto = aerzte->Items(1)->NBL_Patienten()->Items(0);
    EXPECT_EQ(otto->Ende_weg(), D(2022, 12, 31));
    EXPECT_FALSE(otto->CanBAA());
    EXPECT_EQ(aerzte->Items(2)->NBL_Patienten()->Count(), 1);
    liste->UnLoadBlob(&user, QStringLiteral("1"));
}

TEST_F(TRosterTree, FilesThatCannotBeImported) {
    struct Case {
        const char* name;
        QByteArray content;
        TProtocolType type;
        const char* report;
    };
    // A file with a single line counts as empty even if that line is complete, so the other cases
    // have two. The first field is the year and one digit for the quarter: "20225" has no such
    // quarter and ends in the report of an exception, while "2022x" and "abcd4" are not numbers.
    // The last case fails by its file name ending.
    const Case cases[] = {
        {"one.csv", "20224;N;1;2;x;A1;;;;;;N;V;19500101;1;M;0;0\r\n", ptError, "Datei ist leer!"},
        {"wrong.csv", "20225;N\r\n20225;N\r\n", ptException,
         "TNetzbestandslisten.ImportNetzbestandsliste... "},
        {"coded.csv", "2022x;N\r\n2022x;N\r\n", ptError, "Quartalsangabe in Zeile 1 ist falsch kodiert!"},
        {"year.csv", "abcd4;N\r\n20224;N\r\n", ptError, "Quartalsangabe in Zeile 1 ist falsch kodiert!"},
        {"text.txt", "20224;N\r\n20224;N\r\n", ptError, "muss eine CSV-Datei sein!"},
    };
    for (const Case& c : cases) {
        // A recorder for each case, so that a report from the case before cannot satisfy the
        // check.
        TReportRecorder reports;
        TNetzbestandsliste* liste = nullptr;
        EXPECT_FALSE(listen.ImportNetzbestandsliste(Write(c.name, c.content), liste)) << c.name;
        EXPECT_TRUE(reports.Contains(c.type, QString::fromUtf8(c.report))) << c.name;
        // No list is left behind by an import that failed.
        EXPECT_EQ(listen.Count(), 0) << c.name;
    }
    TReportRecorder reports;
    TNetzbestandsliste* liste = nullptr;
    EXPECT_FALSE(listen.ImportNetzbestandsliste(dir.filePath(QStringLiteral("fehlt.csv")), liste));
    EXPECT_TRUE(reports.Contains(ptError, "fehlt.csv ist nicht vorhanden!"));
}

TEST_F(TRosterTree, PaddingOfDoctorAndPracticeNumbers) {
    // Doctor numbers are filled with zeros on the left up to nine digits: 1234567 becomes
    // 001234567 and 12345678 becomes 012345678. Of the practice numbers here the one with seven
    // digits gets "00" at the end, while 12345678 stays as it is. The lines stop after the first
    // insurance number, and the missing fields do not hinder the import.
    const QByteArray text = "20223;N;1234567;1234567;x;A1\r\n"
                            "20223;N;12345678;12345678;x;A2\r\n"
                            "20223;N;123456789;123456789;x;A3\r\n";
    TNetzbestandsliste* liste = nullptr;
    ASSERT_TRUE(listen.ImportNetzbestandsliste(Write("pad.csv", text), liste));
    ASSERT_TRUE(liste->LoadBlob(&user, QStringLiteral("1")));
    const TNBL_BSNRLANRs* aerzte = liste->NBL_BSNRLANRs();
    ASSERT_EQ(aerzte->Count(), 3);
    EXPECT_EQ(aerzte->Items(0)->LANR() + A("/") + aerzte->Items(0)->BSNR(), A("001234567/123456700"));
    EXPECT_EQ(aerzte->Items(1)->LANR() + A("/") + aerzte->Items(1)->BSNR(), A("012345678/12345678"));
    EXPECT_EQ(aerzte->Items(2)->LANR() + A("/") + aerzte->Items(2)->BSNR(), A("123456789/123456789"));
    EXPECT_EQ(aerzte->Items(0)->NBL_Patienten()->Items(0)->KVNRs(), A("A1,,,,,"));
    liste->UnLoadBlob(&user, QStringLiteral("1"));
}

TEST_F(TRosterTree, AListInUseOrAFailedImportKeepsWhatWasThere) {
    TNetzbestandsliste* liste = nullptr;
    ASSERT_TRUE(listen.ImportNetzbestandsliste(Fixture(), liste));
    TNetzbestandsliste* differenz = NetzbestandsDifferenzlisten().Add();
    // November, while the import stores December: the difference list is recognised by the quarter
    // and not by the exact date.
    differenz->SetQuartal(D(2022, 11, 1));

    // As long as a user holds the doctors, a new import of the same quarter must be refused, since
    // it would replace what that user is working on.
    ASSERT_TRUE(liste->LoadBlob(&user, QStringLiteral("1")));
    {
        TReportRecorder reports;
        TNetzbestandsliste* wieder = nullptr;
        EXPECT_FALSE(listen.ImportNetzbestandsliste(Fixture(), wieder));
        EXPECT_TRUE(reports.Contains(
            ptError, "Die Netzbestandsliste wird noch von einer anderen Instanz verwendet und "
                     "kann nicht überschrieben werden!"));
    }
    liste->UnLoadBlob(&user, QStringLiteral("1"));

    // Line 7 of 12 is far too long: nothing of the stored list changes, and nobody holds it.
    QByteArray text = test::ReadFileBytes(Fixture());
    QList<QByteArray> zeilen = text.split('\n');
    // 70 * 1024 bytes are above the limit of 64 KB. The six lines before it can be read, so the
    // import fails halfway and not at the start. The '\r' keeps the line end like that of the
    // other lines.
    zeilen[6] = "20224;X;1;2;x;" + QByteArray(70 * 1024, 'A') + "\r";
    // Read before the failing import, to compare the stored file byte by byte afterwards.
    const QByteArray blob = test::ReadFileBytes(Blob("2022-4.Bin"));
    {
        TReportRecorder reports;
        TNetzbestandsliste* wieder = nullptr;
        EXPECT_FALSE(listen.ImportNetzbestandsliste(Write("lang.csv", zeilen.join('\n')), wieder));
        EXPECT_TRUE(reports.Contains(ptError, "Zeile 7 ist länger als 64 KB"));
    }
    EXPECT_EQ(liste->ImportFileName(), A(Fixture().toUtf8().constData()));
    EXPECT_EQ(liste->NetzID(), A("NETZ2"));
    EXPECT_TRUE(liste->RegisterList.empty());
    EXPECT_EQ(test::ReadFileBytes(Blob("2022-4.Bin")), blob);
    EXPECT_FALSE(differenz->Invalid());

    // A second import of the quarter invalidates its difference list.
    ASSERT_TRUE(listen.ImportNetzbestandsliste(Fixture(), liste));
    EXPECT_TRUE(differenz->Invalid());
    EXPECT_EQ(listen.Count(), 1);
}

// ---- The difference list ----

TEST_F(TRosterTree, TheDifferenceOfTwoQuarters) {
    // Q3: X with P1 and P2, S with P3, V (vanishes) with P4. Q4: X with P1, Y (new) with P2 who
    // changed doctor, S with P3 and P5.
    TNetzbestandsliste* q3 = listen.Add();
    q3->SetQuartal(D(2022, 9, 1));
    TNBL_BSNRLANR* x3 = q3->NBL_BSNRLANRs()->AddObject(A("1"), A("X"));
    AddPatient(x3, "P1", "K1,,,,,");
    AddPatient(x3, "P2", "K2,,,,,");
    AddPatient(q3->NBL_BSNRLANRs()->AddObject(A("1"), A("S")), "P3", "K3,,,,,");
    AddPatient(q3->NBL_BSNRLANRs()->AddObject(A("1"), A("V")), "P4", "K4,,,,,");
    ASSERT_TRUE(q3->Save());
    // Both quarters are freed after saving, so the comparison has to load them from their files by
    // itself.
    q3->FreeBlob(true);
    TNetzbestandsliste* q4 = listen.Add();
    q4->SetQuartal(D(2022, 12, 1));
    // "k1" against "K1" of the previous quarter: the numbers are compared without regard to case,
    // or P1 would count as one departure and one arrival.
    AddPatient(q4->NBL_BSNRLANRs()->AddObject(A("1"), A("X")), "P1", "k1,,,,,");
    AddPatient(q4->NBL_BSNRLANRs()->AddObject(A("1"), A("Y")), "P2", "K2,,,,,");
    TNBL_BSNRLANR* s4 = q4->NBL_BSNRLANRs()->AddObject(A("1"), A("S"));
    AddPatient(s4, "P3", "K3,,,,,");
    AddPatient(s4, "P5", "K5,,,,,");
    ASSERT_TRUE(q4->Save());
    q4->FreeBlob(true);

    TNetzbestandsliste* diff = q4->CreateDifferenzliste();
    ASSERT_NE(diff, nullptr);
    EXPECT_TRUE(diff->IsDifferenzListe());
    // Arrivals are P2 at Y and P5 at S, departures P4 at V and P2 at X. P2 is in both sums,
    // because he left one doctor for another, and is the one change of doctor. The roster list
    // gets the same two sums.
    EXPECT_EQ(diff->Zugang(), 2);
    EXPECT_EQ(diff->Abgang(), 2);
    EXPECT_EQ(diff->Betreuerwechsel(), 1);
    EXPECT_EQ(q4->Zugang(), 2);
    EXPECT_EQ(q4->Abgang(), 2);
    EXPECT_FALSE(diff->Loaded);
    // One call writes the doctors of the difference as well as the files of both collections.
    EXPECT_TRUE(QFile::exists(Blob("2022-4Differenz.Bin")));
    EXPECT_TRUE(QFile::exists(Blob("NetzbestandsDifferenzliste.Bin")));
    EXPECT_TRUE(QFile::exists(Blob("Netzbestandsliste.Bin")));

    ASSERT_TRUE(diff->LoadBlob(&user, QStringLiteral("1")));
    QStringList zeilen;
    for (int i = 0; i < diff->NBL_BSNRLANRs()->Count(); ++i) {
        const TNBL_BSNRLANR* arzt = diff->NBL_BSNRLANRs()->Items(i);
        for (int j = 0; j < arzt->NBL_Patienten()->Count(); ++j) {
            const TNBL_Patient* p = arzt->NBL_Patienten()->Items(j);
            zeilen << QStringLiteral("%1 %2 %3 %4%5")
                          .arg(arzt->LANR().toQString(), arzt->DisplayNBL_ChagedMode(),
                               p->Nachname().toQString(), NBL_ChagedModeToString(p->NBL_ChagedMode()),
                               p->Betreuerwechsel() ? QStringLiteral(" Wechsel") : QString());
        }
    }
    // S and X stay: S appears for P5 only, X for P2 who left; the unchanged P1 and P3 are absent.
    EXPECT_EQ(zeilen, (QStringList{"Y Zugang P2 Zugang Wechsel", "V Abgang P4 Abgang",
                                   "S unverändert P5 Zugang", "X unverändert P2 Abgang Wechsel"}));
    diff->UnLoadBlob(&user, QStringLiteral("1"));

    // The roster list's own modes.
    ASSERT_TRUE(q4->LoadBlob(&user, QStringLiteral("1")));
    EXPECT_EQ(q4->NBL_BSNRLANRs()->Items(1)->NBL_ChagedMode(), NBL_ChagedModeZugang);
    EXPECT_EQ(q4->NBL_BSNRLANRs()->Items(2)->NBL_ChagedMode(), NBL_ChagedModeNone);
    EXPECT_EQ(q4->NBL_BSNRLANRs()->Items(2)->NBL_Patienten()->Items(0)->NBL_ChagedMode(), NBL_ChagedModeNone);
    EXPECT_EQ(q4->NBL_BSNRLANRs()->Items(2)->NBL_Patienten()->Items(1)->NBL_ChagedMode(),
              NBL_ChagedModeZugang);
    q4->UnLoadBlob(&user, QStringLiteral("1"));
}

TEST_F(TRosterTree, TheDifferenceNeedsARosterListAndItsPreviousQuarter) {
    TNetzbestandsliste* q4 = listen.Add();
    q4->SetQuartal(D(2022, 12, 1));
    TReportRecorder reports;
    // Without a previous quarter the call gives null and a report, as it does for a list that is
    // itself a difference list.
    EXPECT_EQ(q4->CreateDifferenzliste(), nullptr);
    EXPECT_TRUE(reports.Contains(ptError, "Das benötigte Vorquartal existiert nicht!"));
    TNetzbestandsliste* diff = NetzbestandsDifferenzlisten().Add();
    diff->SetIsDifferenzListe(true);
    EXPECT_EQ(diff->CreateDifferenzliste(), nullptr);
    EXPECT_TRUE(reports.Contains(ptError,
                                 "TNetzbestandsliste.CreateDifferenzliste... Eine Differenzliste kann keine "
                                 "Differenzliste erstellen!"));
    // Neither refused call has written a file.
    EXPECT_EQ(QDir(DatabaseFolder + QStringLiteral("/Netzbestandslisten")).entryList(QDir::Files),
              QStringList());
}

} // namespace

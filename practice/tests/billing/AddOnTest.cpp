// The regional contract's settings and the add-on contract's quarters, patients and their files.
#include "billing/AddOn.h"
#include "ReportRecorder.h"
#include "StatistikDump.h"
#include "TestHelpers.h"
#include "billing/FuertherVertrag.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::A;
using korvanta::test::D;
using korvanta::test::Hex;
using korvanta::test::TReportRecorder;

namespace {

// Gives the item the fixed GUID "G" and ID "I" that VisibleItemHead() spells out byte by byte, so
// both must be changed together.
void Identify(TVisibleCollectionItem* item) {
    item->SetGUID(A("G"));
    item->SetID(A("I"));
}

// IntegerA, Version "1", GUID "G", ID "I", IntegerB, Marked, UserColor, ImageIndex.
QByteArray VisibleItemHead() {
    // The head takes 35 bytes: 4 for IntegerA, 5 each for the three one-letter texts (a 4-byte
    // little-endian length, then the text) and 16 for the last four integers. The end positions in
    // the golden files count on this size, so another letter in one of the texts shifts each end
    // that follows.
    return Hex("00000000 01000000") + "1" + Hex("01000000") + "G" + Hex("01000000") + "I" +
           Hex("00000000 00000000 00000000 00000000");
}

// ---- The regional contract ----

struct TFuertherFiles : ::testing::Test {
    // gtest builds a new fixture for each test, so every test starts with an empty directory,
    // which is deleted with the fixture. dir has to stay declared before datei, because members
    // are initialised in that order and datei is derived from it.
    QTemporaryDir dir;
    QString datei = dir.filePath(QStringLiteral("FuertherVertrag.Bin"));
};

TEST_F(TFuertherFiles, WithoutAFileOrWithAnEmptyListTheFivePlaceholdersAreWrittenNextTime) {
    TFuertherVertrag vertrag;
    EXPECT_FALSE(vertrag.Active());
    EXPECT_EQ(vertrag.KartenKuerzel(), A("ZFV"));
    EXPECT_EQ(vertrag.FuertherZiffern()->Count(), 0);
    EXPECT_FALSE(vertrag.NurVorgabeZiffern());

    // Nothing has been written to datei yet. A missing file counts as a successful start: the list
    // is filled with placeholders and Changed is set, so that they get saved.
    EXPECT_TRUE(vertrag.LoadAtStart(datei));
    EXPECT_TRUE(vertrag.Changed);
    EXPECT_TRUE(vertrag.NurVorgabeZiffern());
    EXPECT_EQ(vertrag.ZiffernText(), A("Ziffer1;Ziffer2;Ziffer3;Ziffer4;Ziffer5"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(vertrag.FuertherZiffern()->Items(i)->Wert(), 10.0);

    // Saved without a LoadAtStart, so the file is valid but holds no fee numbers. Loading it must
    // end in the same state as a missing file.
    TFuertherVertrag leer;
    ASSERT_TRUE(leer.SaveToFile(datei));
    TFuertherVertrag geladen;
    EXPECT_TRUE(geladen.LoadAtStart(datei));
    EXPECT_TRUE(geladen.NurVorgabeZiffern());
    EXPECT_TRUE(geladen.Changed);
}

TEST_F(TFuertherFiles, StoredFeeNumbersStayAsTheyAre) {
    TFuertherVertrag vertrag;
    for (const char* ziffer : {"A", "B"})
        vertrag.FuertherZiffern()->Add()->SetZiffer(A(ziffer));
    ASSERT_TRUE(vertrag.SaveToFile(datei));

    TFuertherVertrag geladen;
    EXPECT_TRUE(geladen.LoadAtStart(datei));
    // A list that came filled from the file gets no placeholders, so there is nothing to write
    // back and Changed stays false.
    EXPECT_FALSE(geladen.Changed);
    EXPECT_EQ(geladen.ZiffernText(), A("A;B"));
    EXPECT_FALSE(geladen.NurVorgabeZiffern());
    geladen.FuertherZiffern()->Clear();
    EXPECT_EQ(geladen.ZiffernText(), A(""));

    // Edited placeholders are the user's fee numbers.
    TFuertherVertrag editiert;
    editiert.InitialisizeZiffern();
    // One changed entry among the five is enough for the list to stop counting as placeholders.
    editiert.FuertherZiffern()->Items(2)->SetZiffer(A("03000"));
    EXPECT_FALSE(editiert.NurVorgabeZiffern());
}

TEST_F(TFuertherFiles, OnlyRealChangesMarkTheContract) {
    TFuertherVertrag vertrag;
    vertrag.InitialisizeZiffern();
    // Cleared after the setup, so that the expectations below measure the setters alone.
    vertrag.Changed = false;
    // These three calls repeat the values already held ("ZFV", false, 10.0). A setter has to
    // compare before it marks, or each such call would cause a needless save.
    vertrag.SetKartenKuerzel(A("ZFV"));
    vertrag.SetActive(false);
    vertrag.FuertherZiffern()->Items(0)->SetWert(10.0);
    EXPECT_FALSE(vertrag.Changed);
    vertrag.FuertherZiffern()->Items(0)->SetWert(12.5);
    EXPECT_TRUE(vertrag.Changed);
    vertrag.Changed = false;
    vertrag.SetRueckeintragInKarte(true);
    EXPECT_TRUE(vertrag.Changed);
}

TEST_F(TFuertherFiles, AnUnreadableFileIsReportedAndNotWrittenOver) {
    TReportRecorder reports;
    // Read as a little-endian end position, the first four bytes give 2147483647, far beyond the 8
    // bytes the file has, so the load has to fail.
    const QByteArray kaputt = Hex("ffffff7f 00000000");
    test::WriteFileBytes(datei, kaputt);
    TFuertherVertrag vertrag;
    EXPECT_FALSE(vertrag.LoadAtStart(datei));
    EXPECT_TRUE(reports.Contains(ptError, "kann nicht gelesen werden und wird nicht überschrieben!"));
    // The placeholders stand in memory, but nothing asks the periodic save to write them.
    EXPECT_TRUE(vertrag.NurVorgabeZiffern());
    EXPECT_FALSE(vertrag.Changed);
    // The bytes are compared as well as the flag, since the load itself could have replaced the
    // file.
    EXPECT_EQ(test::ReadFileBytes(datei), kaputt);
}

TEST_F(TFuertherFiles, TheFileHasTheGoldenBytes) {
    TFuertherVertrag vertrag;
    vertrag.SetActive(true);
    TFuertherZiffer* ziffer = vertrag.FuertherZiffern()->Add();
    Identify(ziffer);
    ziffer->SetZiffer(A("A"));
    ziffer->SetWert(10.0);
    ASSERT_TRUE(vertrag.SaveToFile(datei));
    // End 79, Integer1, Active, "ZFV", one fee number (its block ends at 75: "A", 10.0),
    // RueckeintragInKarte.
    EXPECT_EQ(test::ReadFileBytes(datei), Hex("4f000000 00000000 01000000 03000000") + "ZFV" +
                                              Hex("01000000 4b000000") + VisibleItemHead() + Hex("01000000") +
                                              "A" + Hex("0000000000002440 00000000"));
    TFuertherVertrag geladen;
    ASSERT_TRUE(geladen.LoadFromFile(datei));
    // The golden bytes pin down the writing; comparing the two dumps checks that reading restores
    // the same model.
    EXPECT_EQ(test::DumpModel(&geladen), test::DumpModel(&vertrag));
}

// ---- The add-on contract ----

TEST(AddOnQuartale, AQuarterIsFoundByAnyDayOfIt) {
    TAddOn addOn;
    TQuartale* quartale = addOn.Quartale();
    EXPECT_EQ(quartale->QuartalOfDate(D(2021, 5, 15)), nullptr);
    // Added first and dated within the quarter, yet it must not be found: the lookup goes by the
    // quarter's first day, 1 April, not by whether an entry's date falls into the quarter.
    TQuartal* schief = quartale->Add();
    schief->SetDatum(D(2021, 4, 2));
    TQuartal* erstes = quartale->Add();
    erstes->SetDatum(D(2021, 4, 1));
    TQuartal* zweites = quartale->Add();
    zweites->SetDatum(D(2021, 4, 1, 12));
    EXPECT_EQ(quartale->QuartalOfDate(D(2021, 5, 15)), erstes);
    EXPECT_EQ(quartale->QuartalOfDate(D(2021, 6, 30, 23, 59)), erstes);
    // 1 July belongs to the next quarter, which has no entry. The lookup answers nullptr and does
    // not create one.
    EXPECT_EQ(quartale->QuartalOfDate(D(2021, 7, 1)), nullptr);
    EXPECT_EQ(erstes->Parent(), quartale);
    EXPECT_EQ(quartale->Parent, &addOn);
}

TEST(AddOnPatienten, LookupsIgnoreLetterCaseAndTheFirstMatchWins) {
    TQuartal quartal;
    TPatienten* patienten = quartal.Patienten();
    EXPECT_EQ(patienten->Parent, &quartal);
    TPatient* leer = patienten->Add();
    TPatient* ae = patienten->Add();
    ae->SetPatNr(A("ä17"));
    ae->SeteGK(A("a123"));
    TPatient* zweiter = patienten->Add();
    zweiter->SetPatNr(A("Ä17"));
    // Both "ä17" and "Ä17" match, and the one added first is returned. The case folding therefore
    // has to cover umlauts, not just ASCII letters.
    EXPECT_EQ(patienten->PatientOfNr(A("Ä17")), ae);
    EXPECT_EQ(patienten->PatientOfNr(A("")), leer);
    EXPECT_EQ(patienten->PatientOfeGK(A("A123")), ae);
    // The whole number has to match; "A12" is merely the beginning of "a123".
    EXPECT_EQ(patienten->PatientOfeGK(A("A12")), nullptr);
    EXPECT_EQ(patienten->PatientOfNr(A("18")), nullptr);
    EXPECT_EQ(ae->Parent(), patienten);
    EXPECT_EQ(ae->Diagnosen()->Owner, ae);
    EXPECT_EQ(ae->Ziffern()->Owner, ae);

    EXPECT_EQ(patienten->CheckedCount(), 0);
    ae->Checked = true;
    zweiter->Checked = true;
    EXPECT_EQ(patienten->CheckedCount(), 2);
}

TEST(AddOnPatienten, APatientIsCopiedIntoItsQuarterOnce) {
    TAddOn addOn;
    TPatient quelle;
    quelle.SetPatNr(A("4711"));
    quelle.SetNachname(A("Müller"));
    quelle.Diagnosen()->Add()->SetCode(A("I10.9"));
    quelle.Ziffern()->Add()->SetZiffer(A("03000"));

    TPatient* eintrag = addOn.CreateNewQuartalOfPatient(&quelle, D(2021, 4, 1));
    ASSERT_NE(eintrag, nullptr);
    ASSERT_EQ(addOn.Quartale()->Count(), 1);
    EXPECT_EQ(addOn.Quartale()->Items(0)->Datum(), D(2021, 4, 1));
    EXPECT_EQ(eintrag->Nachname(), A("Müller"));
    EXPECT_EQ(eintrag->Diagnosen()->Count(), 1);
    EXPECT_EQ(eintrag->Ziffern()->Items(0)->Ziffer(), A("03000"));

    // The source is changed before the second call, as a renewed copy would otherwise go
    // unnoticed. The second call finds the entry through 15 May, returns the same pointer and
    // leaves name and diagnoses as they were; a copy that appended would give two diagnoses.
    quelle.SetNachname(A("Meier"));
    EXPECT_EQ(addOn.CreateNewQuartalOfPatient(&quelle, D(2021, 5, 15)), eintrag);
    EXPECT_EQ(eintrag->Nachname(), A("Müller"));
    EXPECT_EQ(eintrag->Diagnosen()->Count(), 1);
    EXPECT_EQ(addOn.Quartale()->Items(0)->Patienten()->Count(), 1);

    addOn.CreateNewQuartalOfPatient(&quelle, D(2021, 7, 1));
    EXPECT_EQ(addOn.Quartale()->Count(), 2);
}

TEST(AddOnPatienten, AChangeFarBelowMarksTheAddOn) {
    TAddOn addOn;
    TPatient* patient = addOn.Quartale()->Add()->Patienten()->Add();
    TDiagnose* diagnose = patient->Diagnosen()->Add();
    // Building the tree is not what is tested, so the flag is cleared first. The new code then has
    // to be passed up from the diagnosis through patient and quarter to the add-on.
    addOn.Changed = false;
    diagnose->SetCode(A("E11.9"));
    EXPECT_TRUE(addOn.Changed);
    addOn.Changed = false;
    patient->SetGeburtsdatum(patient->Geburtsdatum());
    EXPECT_FALSE(addOn.Changed);
}

TEST(AddOnFile, TheFileHasTheGoldenBytesAndReadsBackUnchecked) {
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("AddOn.Bin"));
    TAddOn addOn;
    addOn.SetActQuartal(D(2021, 4, 1));
    addOn.SetBSNR(A("1"));
    addOn.SetKorvantaID(A("K"));
    TQuartal* quartal = addOn.Quartale()->Add();
    Identify(quartal);
    quartal->SetDatum(D(2021, 4, 1));
    TPatient* patient = quartal->Patienten()->Add();
    Identify(patient);
    patient->SetPatNr(A("7"));
    patient->SetNachname(A("M"));
    patient->SetGeburtsdatum(D(1957, 5, 15));
    // Checked and DBInc are set to show that they do not reach the file: the head's integers stay
    // 0, and after loading nothing is checked and DBInc is 0 again.
    patient->Checked = true;
    patient->DBInc = 12;
    ASSERT_TRUE(addOn.SaveToFile(datei));
    // End 174, Integer1, one quarter (ends at 156: Datum 44287, one patient ending at 148 with
    // PatNr "7", Vorname "", Nachname "M", Geburtsdatum 20955, four empty texts and two empty
    // lists, then Versendet 0), ActQuartal 44287, BSNR "1", KorvantaID "K".
    const QByteArray patientBlock =
        Hex("94000000") + VisibleItemHead() + Hex("01000000") + "7" + Hex("00000000 01000000") + "M" +
        Hex("00000000c076d440 00000000 00000000 00000000 00000000") + Hex("00000000 00000000");
    // The ends are positions counted from the start of the file, not lengths. The patient's block
    // starts at 63 and takes 85 bytes, so it stores 148; the 8 bytes of Versendet bring the
    // quarter to 156.
    const QByteArray quartalBlock = Hex("9c000000") + VisibleItemHead() + Hex("00000000e09fe540 01000000") +
                                    patientBlock + Hex("0000000000000000");
    EXPECT_EQ(test::ReadFileBytes(datei), Hex("ae000000 00000000 01000000") + quartalBlock +
                                              Hex("00000000e09fe540 01000000") + "1" + Hex("01000000") + "K");

    TAddOn geladen;
    ASSERT_TRUE(geladen.LoadFromFile(datei));
    // The dumps agree although Checked and DBInc differ between the two models, so the dump does
    // not show these fields and they are checked separately below.
    EXPECT_EQ(test::DumpModel(&geladen), test::DumpModel(&addOn));
    EXPECT_FALSE(geladen.Changed);
    const TPatient* gelesen = geladen.Quartale()->Items(0)->Patienten()->Items(0);
    EXPECT_EQ(geladen.Quartale()->Items(0)->Patienten()->CheckedCount(), 0);
    EXPECT_EQ(gelesen->DBInc, 0);
}

} // namespace

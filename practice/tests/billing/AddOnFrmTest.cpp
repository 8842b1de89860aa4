// The add-on contract window on a store of four patients and add-on data of three quarters: what
// a picked patient shows, new rows, cell edits and their checks, duplicating, copy and paste,
// deleting, the reference quarter's pick list, saving, roster marks and the practice system.
#include "billing/AddOnFrm.h"

#include "ActionUtils.h"
#include "AddOnWindowsTest.h"
#include "FakeWindowAutomation.h"
#include "FileRegistry.h"
#include "TransferDocument.h"
#include "TvComboEdit.h"
#include "TvSearchEdit.h"
#include "core/Timer.h"
#include "link/PVSManager.h"
#include "stream/BinaryGrid.h"
#include "tree/VTEdit.h"
#include "widgets/Panel.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Each test starts with the same add-on data in "AddOn.Bin" and drives a real window by calling
// its handlers directly, so that timers need not run out.
class AddOnFrmTest : public AddOnWindowsTest {
protected:
    void SetUp() override {
        AddOnWindowsTest::SetUp();
        writeFixture();
    }
    // The add-on data of the tests into "AddOn.Bin".
    static void writeFixture() {
        // Static and starting from empty data, so that tests with a table of cases can call it
        // again and give each case the same start.
        clearAddOn();
        TQuartal* q3 = quartal(D(2021, 7, 1));
        q3->SetVersendet(D(2021, 10, 5, 9, 30));
        TPatient* berger3 = patient(q3, "P100", "Berger", "Anna");
        diagnose(berger3, "I10.90", D(2021, 7, 1));
        ziffer(berger3, "03000", D(2021, 8, 10));
        TQuartal* q4 = quartal(D(2021, 10, 1));
        TPatient* berger4 = patient(q4, "P100", "Berger", "Anna");
        berger4->SeteGK(AnsiString("A111111111"));
        diagnose(berger4, "E11.9", D(2021, 10, 1));
        // Two entries are wrong on purpose: X99.9 is not in the catalogue, and the fee number
        // 03230 of 30.09.2021 lies a day before the quarter, which begins on 01.10.2021.
        diagnose(berger4, "X99.9", D(2021, 10, 1));
        ziffer(berger4, "03000", D(2021, 10, 12));
        ziffer(berger4, "03230", D(2021, 9, 30));
        patient(q4, "P200", "Zahn", "Otto");
        // The same practice-system number in other letters.
        patient(quartal(D(2022, 1, 1)), "p100", "Berger", "Anna");
        AddOn().SetActQuartal(D(2021, 10, 1));
        writeAddOn();
    }

    // Shown, and its work started as the start timer does it a second later.
    static void open(TfrmAddOn& Form) {
        Form.Show();
        // A failed ASSERT in a helper like this leaves the helper only; the test that called it
        // goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Form.TimerAfterFormShowTimer();
    }
    // The search's entry of the practice-system number taken, as Enter in its list does it.
    static void pick(TfrmAddOn& Form, const QString& PatNr) {
        // Selecting by number sets the search's entry, and the change handler called next makes
        // the window follow it.
        Form.TvSearchEditPatient->SelectID(PatNr);
        Form.TvSearchEditPatientChange();
    }
    // The quarter tree's row Index focused, the other two trees filled as their timer does it.
    static void focusQuartal(TfrmAddOn& Form, int Index) {
        // The handler is called by hand, because the trees of diagnoses and fee numbers would
        // otherwise follow the new row only when the timer runs out.
        SelectNode(Form.TvQuartale, NodeOfIndex(Form.TvQuartale, Index), false);
        Form.TimerFillTvs->OnTimer()(Form.TimerFillTvs);
    }
    static void focusTree(TfrmAddOn& Form, TVirtualStringTree* Tv) {
        Tv->setFocus();
        // The actions for new, copy, paste and delete work on the tree focused last, so a test has
        // to wait until the window has noted the focus before it calls one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form.LastSelectedTv == Tv; }));
    }
    // Types Text into the cell and ends the edit, as the user does.
    static void edit(TVirtualStringTree* Tv, PVirtualNode Node, TColumnIndex Column, const QString& Text) {
        // After actNewExecute the new row's cell is already being edited, and that edit is
        // continued; Node and Column count only when no edit is open.
        if (!Tv->IsEditing()) {
            ASSERT_TRUE(Tv->EditNode(Node, Column));
        }
        Tv->Editor()->setText(Text);
        Tv->EndEditNode();
    }
    static TPatient* entry(double Quartal, const char* PatNr) {
        // Returns null for a quarter that is not stored, so a test can assert on the entry instead
        // of crashing on the way to it.
        TQuartal* quartal = AddOn().Quartale()->QuartalOfDate(Quartal);
        return quartal ? quartal->Patienten()->PatientOfNr(AnsiString(PatNr)) : nullptr;
    }
};

// In the expected rows ">" stands at the focused row, "~" behind a grey one and "!" behind a
// faulty cell; the picture is in square brackets.
TEST_F(AddOnFrmTest, APickedPatientShowsItsQuartersWithTheReferenceQuarterFocused) {
    TfrmAddOn form;
    open(form);
    pick(form, QStringLiteral("P100"));
    // The sent quarter with its mail, the other quarters grey; the entry "p100" of 1-2022 is another
    // number.
    EXPECT_EQ(look(*form.TvQuartale), (QStringList{"[Mail]3-2021~", ">[White]4-2021"}));
    EXPECT_EQ(look(*form.TvDiagnosen), (QStringList{"[Tick]E11.9|G|keine|", "[stop]X99.9!|G|keine|"}));
    EXPECT_EQ(look(*form.TvZiffern),
              (QStringList{"[Tick]03000|12.10.2021|Anna Berger", "[stop]03230|30.09.2021!|Anna Berger"}));
    const TPatient* berger = entry(D(2021, 10, 1), "P100");
    // The verdict is kept in the entry itself, so it is checked there as well as in the picture of
    // the row.
    EXPECT_EQ(berger->Diagnosen()->Items(1)->DiagnoseFehler(), DiagnoseFehlerUnbekannteDiagnose);
    EXPECT_EQ(berger->Ziffern()->Items(1)->ZifferFehler(), ZifferFehlerFalschesQuartal);
    EXPECT_EQ(form.TvZiffern->HintText(NodeOfIndex(form.TvZiffern, 1), 1),
              QStringLiteral("Falsches Quartal"));
    EXPECT_EQ(form.ActiveAddOnPatient->eGK(), AnsiString("A111111111"));

    // Another quarter's row shows that quarter's lists; its fee number counts against it.
    focusQuartal(form, 0);
    // Both entries of 3-2021 are right for their own quarter: 10.08.2021 lies between 01.07. and
    // 30.09.2021, although it would be wrong in the reference quarter.
    EXPECT_EQ(look(*form.TvDiagnosen), QStringList{"[Tick]I10.90|G|keine|"});
    EXPECT_EQ(look(*form.TvZiffern), QStringList{"[Tick]03000|10.08.2021|Anna Berger"});
}

TEST_F(AddOnFrmTest, NewQuartalEnrolsThePatientInTheReferenceQuarterUnlessANumberInOtherLettersIsThere) {
    TfrmAddOn form;
    open(form);
    // P300 is known to the patient store but has no add-on entry, so the tree starts empty.
    pick(form, QStringLiteral("P300"));
    EXPECT_TRUE(look(*form.TvQuartale).isEmpty());
    form.actNewQuartalExecute();
    EXPECT_EQ(look(*form.TvQuartale), QStringList{">[White]4-2021"});
    const TPatient* klein = entry(D(2021, 10, 1), "P300");
    ASSERT_NE(klein, nullptr);
    // The fixture's add-on data do not name this patient, so name and insurance number must have
    // been taken from the picked patient.
    EXPECT_EQ(klein->Nachname(), AnsiString("Klein"));
    EXPECT_EQ(klein->eGK(), AnsiString("C333333333"));

    // 1-2022 has "p100": that entry counts as the patient's, so nothing is added, and it is not listed.
    pick(form, QStringLiteral("P100"));
    // Setting the index has to run the list's change handler too; the next check shows that by the
    // reference quarter.
    form.TvComboEditActQuartal->SetItemIndex(form.TvComboEditActQuartal->IndexOf(QStringLiteral("1-2022")));
    EXPECT_EQ(AddOn().ActQuartal(), D(2022, 1, 1));
    form.actNewQuartalExecute();
    // Adding and listing use different rules: "p100" blocks a second entry for P100, but the
    // quarter tree lists entries by the exact number. The count stays 1 and neither row is the
    // reference quarter's.
    EXPECT_EQ(AddOn().Quartale()->QuartalOfDate(D(2022, 1, 1))->Patienten()->Count(), 1);
    EXPECT_EQ(look(*form.TvQuartale), (QStringList{"[Mail]3-2021~", "[White]4-2021~"}));
}

// The box appears only if validation and dialog are both on, and only Yes takes the code into the
// catalogue. Closing the box counts as No.
TEST_F(AddOnFrmTest, ANewDiagnosisIsRedUntilItsCodeIsTypedWhichIsAskedAboutOnlyWithBothOptions) {
    struct Case {
        const char* name;
        bool validieren;
        bool dialog;
        QMessageBox::StandardButton button;
        int questions;
        TDiagnoseFehler verdict;
    } cases[] = {
        {"both options, taken into the catalogue", true, true, QMessageBox::Yes, 1, DiagnoseFehlerNone},
        {"both options, refused", true, true, QMessageBox::No, 1, DiagnoseFehlerUnbekannteDiagnose},
        {"the box closed", true, true, QMessageBox::NoButton, 1, DiagnoseFehlerUnbekannteDiagnose},
        {"validation without the dialog", true, false, QMessageBox::Yes, 0, DiagnoseFehlerUnbekannteDiagnose},
        {"neither option", false, false, QMessageBox::Yes, 0, DiagnoseFehlerUnbekannteDiagnose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options().SetDiagnosenValidieren(c.validieren);
        Options().SetWantDialogByDiagnosecheck(c.dialog);
        // A Yes puts Q12.3 into the catalogue, which would make it a known code for the next case;
        // each case therefore starts with E11.9 alone.
        DiagnosenKatalog().Clear();
        DiagnosenKatalog().AddDiagnose(AnsiString("E11.9"));
        TfrmAddOn form;
        open(form);
        pick(form, QStringLiteral("P300"));
        form.actNewQuartalExecute();
        focusTree(form, form.TvDiagnosen);
        form.actNewExecute();
        ASSERT_TRUE(form.TvDiagnosen->IsEditing());
        EXPECT_EQ(look(*form.TvDiagnosen), QStringList{">[stop]!|G!|keine!|!"});

        // The answer has to be in place before the edit ends, because the question is asked while
        // the new code is taken over.
        ScopedAnswers answers(c.button);
        // Blanks and small letters are typed on purpose: " q12.3 " has to be stored as "Q12.3".
        edit(form.TvDiagnosen, form.TvDiagnosen->GetFirst(), 0, QStringLiteral(" q12.3 "));
        const TDiagnose* diagnose = entry(D(2021, 10, 1), "P300")->Diagnosen()->Items(0);
        EXPECT_EQ(diagnose->Code(), AnsiString("Q12.3"));
        EXPECT_EQ(diagnose->Datum(), D(2021, 10, 1));
        EXPECT_EQ(answers.Texts.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(answers.Texts.value(0),
                      QStringLiteral("Diagnose Q12.3 ist unbekannt! Diagnose dem Katalog hinzufügen?"));
        }
        EXPECT_EQ(diagnose->DiagnoseFehler(), c.verdict);
        // The catalogue must hold the code exactly when the verdict is without fault, so a refused
        // code is not added silently.
        EXPECT_EQ(DiagnosenKatalog().DiagnoseExist(AnsiString("Q12.3")), c.verdict == DiagnoseFehlerNone);
        // Filling the tree again never asks.
        form.FillDiagnosen();
        form.FillDiagnosen();
        EXPECT_EQ(answers.Texts.size(), c.questions);
    }
}

TEST_F(AddOnFrmTest, TheDiagnosisCellsTakeTheirValuesAndAnUnknownCertaintyKeepsTheOldOne) {
    TfrmAddOn form;
    open(form);
    pick(form, QStringLiteral("P100"));
    TDiagnose* diabetes = entry(D(2021, 10, 1), "P100")->Diagnosen()->Items(0);
    // Moved off the quarter's first day, so that the first edit has a date to put back to
    // 01.10.2021.
    diabetes->SetDatum(D(2021, 11, 3));
    // One after the other on the same row.
    struct Case {
        const char* name;
        TColumnIndex column;
        const char* typed;
        const char* expected; // code, certainty, side, permanent
    } cases[] = {
        {"a certainty in small letters", 1, "v", "E11.9 V keine 0"},
        {"X is no certainty", 1, "X", "E11.9 V keine 0"},
        {"an empty certainty", 1, "", "E11.9 V keine 0"},
        {"the side", 2, "r", "E11.9 V Rechts 0"},
        {"two letters for the side", 2, "RL", "E11.9 V keine 0"},
        {"the check box's yes", 3, "True", "E11.9 V keine 1"},
        {"and its no", 3, "False", "E11.9 V keine 0"},
    };
    // One node serves all cases, so an edit must leave the tree's nodes in place. The values build
    // up as well: the V of the first case survives "X" and the empty text.
    PVirtualNode row = form.TvDiagnosen->GetFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.column == 3)
            // The check picker hands the toggled value through the tree's new text.
            form.TvDiagnosen->OnNewText(form.TvDiagnosen, row, 3, QLatin1String(c.typed));
        else
            edit(form.TvDiagnosen, row, c.column, QLatin1String(c.typed));
        // Code, certainty, side and permanence are joined into one text such as "E11.9 V Rechts
        // 0", so a case also shows that an edit leaves the other three values alone.
        EXPECT_EQ(diabetes->Code().toQString() + u' ' + diabetes->DiagnoseSicherheit().toQString() + u' ' +
                      SeitenlokalisationToString(diabetes->Seitenlokalisation()) + u' ' +
                      QString::number(int(diabetes->DauerDiagnose())),
                  QLatin1String(c.expected));
        // Every edit dates the diagnosis to the quarter's first day.
        EXPECT_EQ(diabetes->Datum(), D(2021, 10, 1));
    }
}

TEST_F(AddOnFrmTest, FeeNumberCellsAreCheckedAgainstTheFocusedQuarterAndABadDateIsRefused) {
    TfrmAddOn form;
    open(form);
    pick(form, QStringLiteral("P100"));
    // The entry begins as 03000 on 12.10.2021, and the cases build on each other: the refused
    // 31.02.2021 leaves the 12.11.2021 of the case before it. A date outside the quarter is
    // different, being stored and marked as faulty.
    TZiffer* ziffer = entry(D(2021, 10, 1), "P100")->Ziffern()->Items(0);
    PVirtualNode row = form.TvZiffern->GetFirst();
    struct Case {
        const char* name;
        TColumnIndex column;
        const char* typed;
        const char* row;
        TZifferFehler verdict;
        QStringList messages;
    } cases[] = {
        {"a date without separators", 1, "1211", "[Tick]03000|12.11.2021|Anna Berger", ZifferFehlerNone, {}},
        {"a date that is none",
         1,
         "31.02.2021",
         "[Tick]03000|12.11.2021|Anna Berger",
         ZifferFehlerNone,
         {"31.02.2021 ist falsch kodiert!", "Falsches Datum!"}},
        {"a date of the quarter before",
         1,
         "15.09.2021",
         "[stop]03000|15.09.2021!|Anna Berger",
         ZifferFehlerFalschesQuartal,
         {}},
        {"back in the quarter", 1, "01.10.2021", "[Tick]03000|01.10.2021|Anna Berger", ZifferFehlerNone, {}},
        {"a number not in the catalogue",
         0,
         " 99999 ",
         "[stop]99999|01.10.2021|Anna Berger",
         ZifferFehlerNichtImKatalog,
         {}},
        {"a number in small letters", 0, "03230", "[Tick]03230|01.10.2021|Anna Berger", ZifferFehlerNone, {}},
        {"another doctor", 2, "999999901", "[Tick]03230|01.10.2021|", ZifferFehlerNone, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the two messages of the refused date do not count for the
        // cases after it.
        messages.clear();
        edit(form.TvZiffern, row, c.column, QLatin1String(c.typed));
        // The focus mark is taken out because it is not what these cases are about.
        EXPECT_EQ(look(*form.TvZiffern).value(0).remove(u'>'), QLatin1String(c.row));
        EXPECT_EQ(ziffer->ZifferFehler(), c.verdict);
        EXPECT_EQ(messages, c.messages);
    }

    // A new fee number starts on the quarter's first day with the practice's first doctor.
    focusTree(form, form.TvZiffern);
    form.actNewExecute();
    const TZiffern& ziffern = *entry(D(2021, 10, 1), "P100")->Ziffern();
    // Two fee numbers come from the fixture, the third is the new one at the end of the list.
    ASSERT_EQ(ziffern.Count(), 3);
    EXPECT_EQ(ziffern.Items(2)->Datum(), D(2021, 10, 1));
    // The new entry has a date and a doctor before a number is typed, and the open edit waits for
    // that number.
    EXPECT_EQ(ziffern.Items(2)->LANR(), PraxisLANR);
    EXPECT_TRUE(form.TvZiffern->IsEditing());
}

// The copy keeps the dates of its fee numbers, while the diagnoses move to the first day of the
// target quarter. Where an entry with the patient's number exists already, in whatever letters,
// nothing is added.
TEST_F(AddOnFrmTest, DuplicatingCarriesTheEntryIntoTheReferenceQuarterWithItsDiagnosesRedated) {
    struct Case {
        const char* name;
        double referenz;
        int entries; // the reference quarter's entries afterwards
        QStringList quartale;
    } cases[] = {
        {"a quarter without items", D(2022, 4, 1), 1, {"[Mail]3-2021~", "[White]4-2021~", ">[White]2-2022"}},
        {"the number in other letters is there", D(2022, 1, 1), 1, {"[Mail]3-2021~", "[White]4-2021~"}},
        {"the patient's own quarter", D(2021, 10, 1), 2, {"[Mail]3-2021~", ">[White]4-2021"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before this one may have added a quarter, so the data are written anew.
        writeFixture();
        TfrmAddOn form;
        open(form);
        pick(form, QStringLiteral("P100"));
        // Set in the data and not through the pick list, which need not offer the quarter: 2-2022
        // is not stored before the duplicating creates it.
        AddOn().SetActQuartal(c.referenz);
        form.actDuplizierenExecute();
        const TQuartal* ziel = AddOn().Quartale()->QuartalOfDate(c.referenz);
        ASSERT_NE(ziel, nullptr);
        // The own quarter holds two entries before and after, Berger and Zahn; a third would be a
        // second Berger.
        EXPECT_EQ(ziel->Patienten()->Count(), c.entries);
        EXPECT_EQ(look(*form.TvQuartale), c.quartale);
        if (c.referenz == D(2022, 4, 1)) {
            const TPatient* kopie = ziel->Patienten()->Items(0);
            EXPECT_EQ(kopie->PatNr(), AnsiString("P100"));
            ASSERT_EQ(kopie->Diagnosen()->Count(), 2);
            // The source diagnoses are dated 01.10.2021, so this date can only come from the
            // copying.
            EXPECT_EQ(kopie->Diagnosen()->Items(1)->Datum(), D(2022, 4, 1));
            ASSERT_EQ(kopie->Ziffern()->Count(), 2);
            // Still the day of the source entry, although it lies outside 2-2022.
            EXPECT_EQ(kopie->Ziffern()->Items(0)->Datum(), D(2021, 10, 12));
        }
    }
}

TEST_F(AddOnFrmTest, TwoCopiedFeeNumbersArePastedIntoAnotherQuarterOnItsFirstDay) {
    TfrmAddOn form;
    open(form);
    pick(form, QStringLiteral("P100"));
    focusTree(form, form.TvZiffern);
    // Nothing has been copied yet, so there is nothing to paste.
    EXPECT_FALSE(form.actPaste->Enabled());
    SelectNode(form.TvZiffern, form.TvZiffern->GetFirst(), false);
    // Adds the last row to the selection made before, so that both fee numbers are copied.
    form.TvZiffern->SetSelected(form.TvZiffern->GetLast(), true);
    // Brings the actions up to date with the selection, which was made by code here.
    form.SetActions();
    ASSERT_TRUE(form.actCopy->Enabled());
    form.actCopyExecute();
    EXPECT_TRUE(form.actPaste->Enabled());
    focusQuartal(form, 0);
    focusTree(form, form.TvZiffern);
    form.actPasteExecute();
    // Both copies get 01.07.2021 in place of 12.10. and 30.09.2021. The 03230 that was faulty in
    // 4-2021 is ticked here, since the new date lies in the quarter it was pasted into.
    EXPECT_EQ(look(*form.TvZiffern),
              (QStringList{"[Tick]03000|10.08.2021|Anna Berger", "[Tick]03000|01.07.2021|Anna Berger",
                           "[Tick]03230|01.07.2021|Anna Berger"}));
    // The copied rows stay where they were.
    EXPECT_EQ(entry(D(2021, 10, 1), "P100")->Ziffern()->Count(), 2);
    EXPECT_EQ(entry(D(2021, 10, 1), "P100")->Ziffern()->Items(1)->Datum(), D(2021, 9, 30));
}

TEST_F(AddOnFrmTest, TheReferenceQuarterListIsThreeQuartersAroundTodayAndTheStoredOnes) {
    // A line of the list holds fields separated by "|": field 0 is the caption, field 2 a further
    // text and field 3 the picture's index. The text is added in brackets only for lines with the
    // mail picture, which mark the quarters sent.
    const auto items = [](const TfrmAddOn& Form) {
        QStringList captions;
        for (const QString& line : Form.TvComboEditActQuartal->Items())
            captions << line.section(u'|', 0, 0) +
                            (line.section(u'|', 3, 3).toInt() == ImageIndexMail
                                 ? QStringLiteral(" (") + line.section(u'|', 2, 2) + u')'
                                 : QString());
        return captions;
    };
    {
        TfrmAddOn form;
        open(form);
        // Quarters found both around today and in the data appear once, so the three of the
        // fixture give three lines.
        EXPECT_EQ(items(form), (QStringList{"3-2021 (Versendet am 05.10.2021)", "4-2021", "1-2022"}));
        EXPECT_EQ(form.TvComboEditActQuartal->GetText(), QStringLiteral("4-2021"));
        form.Close();
    }
    // Without stored data: 90 days back, today, 90 days ahead; the reference quarter is today's.
    QFile::remove(KorvantaClientManager().GetAddOnBinFile());
    clearAddOn();
    TfrmAddOn form;
    open(form);
    EXPECT_EQ(items(form), (QStringList{"3-2021", "4-2021", "1-2022"}));
    EXPECT_EQ(AddOn().ActQuartal(), D(2021, 10, 1));
    EXPECT_EQ(form.TvComboEditActQuartal->GetText(), QStringLiteral("4-2021"));
    // A pick changes the reference quarter and the grey rows, not the lists.
    form.TvComboEditActQuartal->SetItemIndex(0);
    // The first line is 3-2021, and a quarter is held as the date of its first day.
    EXPECT_EQ(AddOn().ActQuartal(), D(2021, 7, 1));
}

TEST_F(AddOnFrmTest, TheSaveTimerWritesTheDataOnlyWhileTheyAreChanged) {
    TfrmAddOn form;
    open(form);
    pick(form, QStringLiteral("P100"));
    EXPECT_TRUE(form.TimerSave->Enabled());
    EXPECT_EQ(form.TimerSave->Interval(), 15000);
    const QString datei = KorvantaClientManager().GetAddOnBinFile();
    // Lets out whatever the opening may have left to save. After that the file is removed, so its
    // being there again proves that the timer has written it.
    form.TimerSaveTimer();
    ASSERT_TRUE(QFile::remove(datei));
    // The clock goes on by a full interval before each call, so a missing file is due to unchanged
    // data and not to too little time having passed.
    clock.Advance(15000);
    form.TimerSaveTimer();
    EXPECT_FALSE(QFile::exists(datei));

    edit(form.TvDiagnosen, form.TvDiagnosen->GetFirst(), 1, QStringLiteral("A"));
    clock.Advance(15000);
    form.TimerSaveTimer();
    ASSERT_TRUE(QFile::exists(datei));
    // Read into an object of its own, because the program-wide data hold the "A" whether it was
    // saved or not.
    TAddOn gelesen;
    ASSERT_TRUE(gelesen.LoadFromFile(datei));
    EXPECT_EQ(gelesen.Quartale()
                  ->QuartalOfDate(D(2021, 10, 1))
                  ->Patienten()
                  ->PatientOfNr(AnsiString("P100"))
                  ->Diagnosen()
                  ->Items(0)
                  ->DiagnoseSicherheit(),
              AnsiString("A"));
}

TEST_F(AddOnFrmTest, DeletingAQuarterRowTakesOnlyThePatientsEntryAndOnlyOnYes) {
    struct Case {
        const char* name;
        QMessageBox::StandardButton button;
        bool deleted;
    } cases[] = {{"yes", QMessageBox::Yes, true},
                 {"no", QMessageBox::No, false},
                 {"the box closed", QMessageBox::NoButton, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing the window in the case before saved its deletion, so file and data are restored
        // first.
        writeFixture();
        TfrmAddOn form;
        open(form);
        pick(form, QStringLiteral("P100"));
        focusTree(form, form.TvQuartale);
        // The first row is 3-2021, where P100 is the sole patient. That shows the difference
        // between removing the entry and removing the quarter, which has to stay even when empty.
        SelectNode(form.TvQuartale, form.TvQuartale->GetFirst(), false);
        form.SetActions();
        ASSERT_TRUE(form.actDelete->Enabled());
        ScopedAnswers answers(c.button);
        form.actDeleteExecute();
        // The question is the same in each case; only the answer decides whether the entry goes.
        EXPECT_EQ(answers.Texts, QStringList{QStringLiteral("1 Eintrag wirklich löschen?")});
        const TQuartal* q3 = AddOn().Quartale()->QuartalOfDate(D(2021, 7, 1));
        ASSERT_NE(q3, nullptr);
        EXPECT_EQ(q3->Patienten()->Count(), c.deleted ? 0 : 1);
        EXPECT_EQ(look(*form.TvQuartale).size(), c.deleted ? 1 : 2);
        EXPECT_TRUE(form.TvComboEditActQuartal->Items().value(0).startsWith(QStringLiteral("3-2021|")));
        form.Close();
        // Closing saved the change; the quarter is still in the file.
        TAddOn gelesen;
        ASSERT_TRUE(gelesen.LoadFromFile(KorvantaClientManager().GetAddOnBinFile()));
        ASSERT_NE(gelesen.Quartale()->QuartalOfDate(D(2021, 7, 1)), nullptr);
        EXPECT_EQ(gelesen.Quartale()->QuartalOfDate(D(2021, 7, 1))->Patienten()->Count(), c.deleted ? 0 : 1);
    }
}

TEST_F(AddOnFrmTest, TheSearchMarksPatientsTheReferenceQuartersRosterListEnrols) {
    // 01.12.2021 lies in 4-2021, the reference quarter, so opening the window has to find this
    // list and load it.
    TNetzbestandsliste* liste = addRoster(D(2021, 12, 1));
    TfrmAddOn form;
    open(form);
    EXPECT_EQ(form.Netzbestandsliste, liste);
    EXPECT_TRUE(liste->Loaded);
    const TBinaryGrid& grid = *form.TvSearchEditPatient->BinaryGrid;
    struct Case {
        const char* patNr;
        const char* picture;
    } cases[] = {{"P100", "Tick"}, {"P200", "TickRed"}, {"P300", "Nothing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patNr);
        pick(form, QLatin1String(c.patNr));
        // Read from the grid's row, where the picture stands once the patient has been picked.
        EXPECT_EQ(
            pictureName(grid.BinaryRows()->GetItem(form.TvSearchEditPatient->ItemIndex())->ImageIndex()),
            QLatin1String(c.picture));
    }
    // The pick list's rows by the same rule.
    TVirtualStringTree& pickTv = *form.TvSearchEditPatient->PickTv();
    QStringList marks;
    for (PVirtualNode node = pickTv.GetFirst(); node; node = pickTv.GetNext(node)) {
        // Starts at -1, so a handler that sets no picture can be told from one that does.
        int image = -1;
        form.TvSearchEditPatient->OnGetImageIndex(&pickTv, node, 0, image);
        marks << form.TvSearchEditPatient->RowOfNode(node)->GetStrEx(AnsiString("Nachname")).toQString() +
                     u' ' + pictureName(image);
    }
    // Sorted, because the marks are under test here and not the order of the pick list.
    marks.sort();
    EXPECT_EQ(marks, (QStringList{"Berger Tick", "Klein Nothing", "Ohne Nothing", "Zahn TickRed"}));

    // A quarter without a roster list marks nobody and lets the list go.
    form.TvComboEditActQuartal->SetItemIndex(0);
    EXPECT_EQ(form.Netzbestandsliste, nullptr);
    // The list object is still owned by the program-wide collection; what the window gives up is
    // its loaded content.
    EXPECT_FALSE(liste->Loaded);
    pick(form, QStringLiteral("P100"));
    EXPECT_EQ(pictureName(grid.BinaryRows()->GetItem(form.TvSearchEditPatient->ItemIndex())->ImageIndex()),
              QStringLiteral("Tick"));
    int image = -1;
    form.TvSearchEditPatient->OnGetImageIndex(&pickTv, pickTv.GetFirst(), 0, image);
    EXPECT_EQ(image, -1);
}

TEST_F(AddOnFrmTest, AnEntryWithoutPatientNumberSaysSoAndEmptiesTheTrees) {
    TfrmAddOn form;
    open(form);
    pick(form, QStringLiteral("P100"));
    // The trees must show something first, otherwise their being empty later would prove nothing.
    ASSERT_FALSE(look(*form.TvQuartale).isEmpty());
    const TBinaryGrid& grid = *form.TvSearchEditPatient->BinaryGrid;
    // The row is looked up by surname, since without a patient number it cannot be selected by
    // one. The start value -1 lets the check below catch a store that lacks it.
    int ohne = -1;
    for (int i = 0; i < grid.BinaryRows()->Count(); ++i)
        if (grid.BinaryRows()->GetItem(i)->GetStrEx(AnsiString("Nachname")) == AnsiString("Ohne"))
            ohne = i;
    ASSERT_GE(ohne, 0);
    form.TvSearchEditPatient->ChangeItemIndex(ohne);
    form.TvSearchEditPatientChange();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Patientennummer fehlt!")});
    EXPECT_EQ(form.ActiveAddOnPatient->PatNr(), AnsiString());
    // The name is taken over in spite of the missing number, so the window does not go on showing
    // Berger.
    EXPECT_EQ(form.ActiveAddOnPatient->Nachname(), AnsiString("Ohne"));
    EXPECT_EQ(pictureName(grid.BinaryRows()->GetItem(ohne)->ImageIndex()), QStringLiteral("Nothing"));
    for (TVirtualStringTree* tv : {form.TvQuartale, form.TvDiagnosen, form.TvZiffern})
        EXPECT_EQ(tv->RootNodeCount(), 0);
    // New quarter needs a number.
    form.actNewQuartalExecute();
    EXPECT_EQ(form.TvQuartale->RootNodeCount(), 0);
}

TEST_F(AddOnFrmTest, ACallOfThePracticeSystemSwitchesToItsPatientOnlyWithAPatientNumber) {
    struct Case {
        const char* name;
        const char* aisID;
        const char* shown;
    } cases[] = {{"a known number", "P200", "P200"},
                 {"without a number", "", "P100"},
                 {"a number no entry has", "P999", "P100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAddOn form;
        open(form);
        pick(form, QStringLiteral("P100"));
        TTransferDocument document;
        // An empty number or one that the search does not know must leave P100 in place, both as
        // the active patient and in the search field.
        document.TransferPatient()->SetAISID(AnsiString(c.aisID));
        form.ActivatePatient(nullptr, &document);
        EXPECT_EQ(form.ActiveAddOnPatient->PatNr(), AnsiString(c.shown));
        EXPECT_EQ(form.TvSearchEditPatient->GetID(), QLatin1String(c.shown));
        // Zahn has an entry in 4-2021 only and so one row; Berger keeps the two of 3-2021 and
        // 4-2021.
        EXPECT_EQ(look(*form.TvQuartale).size(), QLatin1String(c.shown) == QLatin1String("P200") ? 1 : 2);
        form.Close();
    }
}

TEST_F(AddOnFrmTest, TheWindowsLayoutIsStoredWithTheHeightOfTheDiagnoses) {
    {
        TfrmAddOn form;
        open(form);
        EXPECT_EQ(form.Width(), 969);
        EXPECT_EQ(form.Height(), 648);
        EXPECT_EQ(form.PanelDiagnosen->Height(), 200);
        // Places the trees by the present panel sizes. With the diagnoses panel 200 high, its tree
        // begins at 32 and is 166 high, which leaves 2 below it; its width leaves 17 on either
        // side.
        form.ResizeView();
        EXPECT_EQ(form.TvQuartale->geometry(),
                  QRect(17, 32, form.PanelQuartale->Width() - 17, form.PanelQuartale->Height() - 50));
        EXPECT_EQ(form.TvDiagnosen->geometry(),
                  QRect(17, 32, form.PanelDiagnosen->Width() - 34, form.PanelDiagnosen->Height() - 34));
        EXPECT_EQ(form.TvZiffern->geometry(),
                  QRect(17, 32, form.PanelZiffern->Width() - 34, form.PanelZiffern->Height() - 51));
        EXPECT_EQ(form.TvQuartale->DefaultNodeHeight(), 27);
        EXPECT_EQ(form.TvZiffern->Font()->Name(), QStringLiteral("calibri"));
        // Differs from the 200 of a first start, so the 150 in the second window can only come
        // from the stored layout, which is written when this window closes.
        form.PanelDiagnosen->SetHeight(150);
        form.Close();
    }
    TfrmAddOn form;
    open(form);
    EXPECT_EQ(form.PanelDiagnosen->Height(), 150);
}

TEST_F(AddOnFrmTest, ThePracticeSystemIsAskedToShowTheWindowsPatient) {
    auto automation = std::make_unique<TFakeWindowAutomation>();
    // Taken before the pointer is moved away, because the test goes on setting up and reading the
    // fake after handing over its ownership.
    TFakeWindowAutomation& fake = *automation;
    SetWindowAutomation(std::move(automation));
    ResetPVSManager();
    // Set after the reset, so that it belongs to the manager the window will use. Waits are
    // recorded among the events instead of holding up the test.
    PVSManager().Wait = [&fake](unsigned ms) { fake.Events << QStringLiteral("wait %1").arg(ms); };
    // Gives the characters of the patient number a place in the keyboard layout; "P100" needs P, 1
    // and 0.
    for (const QChar ch : QStringLiteral("0123456789P"))
        fake.Layout[ch] = {ch.unicode(), 0};
    fake.Windows.push_back({QStringLiteral("TMMain"), QStringLiteral("TurboMed"), 100, 0, 0});
    fake.Rects[100] = QRect(100, 50, 800, 600);
    // The input field inside the main window. The point (30, 40) set below, counted from the main
    // window's corner (100, 50), is (130, 90) and falls into this rectangle. Taken as a screen
    // position it would hit neither window.
    fake.Rects[101] = QRect(120, 80, 100, 20);
    LocalOptions().SetUseTurboMedKeyEvents(true);
    LocalOptions().SetTurboX1(30);
    LocalOptions().SetTurboY1(40);
    {
        TfrmAddOn form;
        open(form);
        pick(form, QStringLiteral("P100"));
        form.actSelectPatientInPVSExecute();
    }
    // The number has to reach window 101, the field under the configured point, and not the main
    // window 100. On failure the recorded events are printed.
    EXPECT_TRUE(fake.Events.contains(QStringLiteral("post 101 P100")))
        << fake.Events.join(u',').toStdString();
    // The manager goes first, since its Wait refers to the fake that the next line gives up.
    ResetPVSManager();
    SetWindowAutomation(nullptr);
}

} // namespace

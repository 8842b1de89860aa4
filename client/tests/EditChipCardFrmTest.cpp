// The insurance-card dialog: the IK and VKNR checks at take, the presets of a card not yet stored,
// the row written at take, cancel, and the card opened from the patient dialog.
#include "EditChipCardFrm.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "EditPatientFrm.h"
#include "FileRegistry.h"
#include "InterfaceFixture.h"
#include "ShippedLibraryWords.h"
#include "ValidationManager.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/FormatSettings.h"
#include "forms/FormScaling.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Drives the insurance-card dialog through its own modal loop against a database holding one
// patient, and checks the dialog's fields, the card in memory, the stored row and the messages
// shown. SetUp stores the patient first, because cards are written under it and stored() reads it
// back by its DBInc. runModal hands patient and card to the dialog and runs a test's steps while
// ShowModal blocks, so the steps have to leave a modal result or ShowModal does not return.
// Message handler, registry folder and dialog opener are global, so TearDown puts them back for
// the next test.
class EditChipCardTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ResetRegistriesList();
        // std::exchange sets the test's folder and keeps the old one, which TearDown needs to
        // restore it.
        savedRegistry = std::exchange(RegistryFolder, Path(QStringLiteral("Registry")));
        // The handler captures this fixture, so it has to be cleared in TearDown before the
        // fixture is destroyed.
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
        patient.SetTitel(AnsiString("Dr."));
        patient.SetVorname(AnsiString("Max"));
        patient.SetNachname(AnsiString("Muster"));
        patient.SetGeburtsdatum(D(1960, 2, 1));
        patient.SetStrasse(AnsiString("Hafenstraße 3"));
        patient.SetPlz(AnsiString("24103"));
        patient.SetOrt(AnsiString("Kiel"));
        // Without a stored patient there would be no DBInc to write cards under or to read back,
        // so a failure here ends the test.
        ASSERT_TRUE(DBEngine().AddPatient(&patient));
    }
    void TearDown() override {
        // Just one test sets the opener, but clearing it here also covers a test that stops early
        // at a failed assertion.
        TfrmEditPatient::ChipCardDialogOpener = nullptr;
        ShellManager().OnShowMessage = nullptr;
        RegistryFolder = savedRegistry;
        ResetRegistriesList();
        InterfaceFixture::TearDown();
    }

    // Shows the dialog on Card modally, runs Steps once it is on screen, and gives its result.
    TModalResult runModal(TfrmEditChipCard& Dialog, TTransferInsuranceItem* Card,
                          const std::function<void()>& Steps) {
        // Both are set before ShowModal, since the caption and the presets shown at opening are
        // built from them.
        Dialog.TransferPatient = &patient;
        Dialog.TransferInsuranceItem = Card;
        // Armed before ShowModal, which does not return until the dialog closes. The references
        // captured here stay valid because the steps run inside that call.
        WhenModal<TfrmEditChipCard>([&](TfrmEditChipCard&) {
            // Keyboard focus goes to a widget only in the active window, and the typing in the
            // steps depends on it.
            QApplication::setActiveWindow(&Dialog);
            Steps();
        });
        return Dialog.ShowModal();
    }
    static TDynEdit* edit(QWidget& Dialog, const char* Property) {
        // Fields are found by object name: "KassenName" looks for "EditKassenName". A name that
        // does not exist gives null, which callers do not check.
        return Dialog.findChild<TDynEdit*>(QStringLiteral("Edit") + QLatin1String(Property));
    }
    // Replaces the edit's text as a user would.
    static void retype(TDynEdit* Edit, const QString& Text) {
        // Real key events are sent instead of setting the text, so the edit reacts as it does to a
        // user. An empty Text types nothing after the deletion and leaves the field empty.
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Text);
    }
    // A mark is an error box registered for the control; the pointer turns into true when there is
    // one.
    static bool marked(QWidget* Control) { return ValidationManager().FindErrorBox(Control, false); }
    std::unique_ptr<TTransferPatient> stored() const {
        // Read afresh from the database, so a check on the result proves what was written and not
        // merely what the patient in memory holds.
        return DBEngine().FillTransferPatient(patient.DBInc());
    }

    // As a member this holds from before SetUp until the fixture goes. Texts such as "01.02.1960"
    // for 1 February 1960 depend on it.
    ScopedFormatSettings german{TFormatSettings::German()};
    TTransferPatient patient;
    QStringList messages;
    QString savedRegistry;
};

TEST_F(EditChipCardTest, TakeChecksIKAndVKNR) {
    // The two expectations are kept apart so that the last case can show both fields marked by a
    // single take. An IK passes when empty or with 7, 9 or 10 digits here, but not with 8 or with
    // a letter; a VKNR passes when empty or with 5 digits, not with 4 or 6.
    struct Case {
        const char* ik;
        const char* vknr;
        bool ikOk;
        bool vknrOk;
    } cases[] = {
        {"", "", true, true},
        {"1234567", "12345", true, true},
        {"12345678", "", false, true},
        {"123456789", "", true, true},
        {"1234567890", "", true, true},
        {"12345678A", "", false, true},
        {"IK (9-stellig)", "", false, true},
        {"", "1234", true, false},
        {"", "123456", true, false},
        {"12345678", "1234", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("IK \"%1\", VKNR \"%2\"").arg(c.ik, c.vknr).toStdString());
        messages.clear();
        // Every case adds its own card to the same patient, so cards of earlier cases stay in the
        // list and the checks look at this card alone.
        TTransferInsuranceItem* card = patient.TransferInsuranceList()->Add();
        TfrmEditChipCard dialog;
        bool ikMarked = false;
        bool vknrMarked = false;
        const TModalResult result = runModal(dialog, card, [&] {
            // Typing the same value again still counts as a change.
            retype(dialog.DynEditIK, QStringLiteral("1"));
            retype(dialog.DynEditIK, QString::fromUtf8(c.ik));
            retype(dialog.DynEditVKNR, QString::fromUtf8(c.vknr));
            // Called directly and not through the button, so the checks at take run whatever state
            // the action is in.
            dialog.actTakeExecute();
            ikMarked = marked(dialog.DynEditIK);
            vknrMarked = marked(dialog.DynEditVKNR);
            // A refused take leaves mrNone and the loop running. Setting mrCancel ends it, so
            // mrCancel below stands for a refusal.
            if (dialog.ModalResult() == mrNone)
                dialog.SetModalResult(mrCancel);
        });
        const bool ok = c.ikOk && c.vknrOk;
        EXPECT_EQ(result, ok ? mrOk : mrCancel);
        EXPECT_EQ(ikMarked, !c.ikOk);
        EXPECT_EQ(vknrMarked, !c.vknrOk);
        // One message is expected even where both fields fail, as with "12345678" and "1234". Its
        // text is taken from the loaded library words rather than spelled out.
        EXPECT_EQ(messages, ok ? QStringList() : QStringList{Gw(LibraryLanguages(), 783)});
        // Inc turns positive when the row is written, so a refused card must still have none.
        EXPECT_EQ(card->Inc() > 0, ok);
        if (ok) {
            EXPECT_EQ(card->IK(), AnsiString(c.ik));
            EXPECT_EQ(card->VKNR(), AnsiString(c.vknr));
        }
    }
}

TEST_F(EditChipCardTest, ANewCardOpensPresetWithoutMarksAndIsStoredOnceTheIKIsEmptied) {
    // The card is added to the list but not written, so its Inc is 0 and the dialog treats it as
    // new.
    TTransferInsuranceItem* card = patient.TransferInsuranceList()->Add();
    TfrmEditChipCard dialog;
    const TModalResult result = runModal(dialog, card, [&] {
        EXPECT_EQ(dialog.Text(), QStringLiteral("Versichertendaten Muster, Max 01.02.1960"));
        EXPECT_EQ(dialog.GroupBoxMain->Text(), QStringLiteral(" Eigenschaften von Versichertendaten "));
        // The designed size, at the running font's scale.
        EXPECT_EQ(dialog.Width(), std::lround(430 * AppliedFormScale(dialog).X));
        EXPECT_EQ(dialog.Height(), std::lround(529 * AppliedFormScale(dialog).Y));
        // The fields' panel leaves the frame's caption uncovered.
        const auto* panel = dialog.GroupBoxMain->findChild<TDynRoundPanel*>();
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(panel->Top(), dialog.GroupBoxMain->InnerRect().top());
        // Name, birth date and address come from the patient of SetUp, the reading date is the
        // fixture clock's day, and the others are fixed texts of the dialog.
        const std::pair<const char*, const char*> presets[] = {
            {"KassenName", "Kassenname"},
            {"IK", "IK (9-stellig)"},
            {"VKNR", ""},
            {"Versichertennummer", ""},
            {"VersichertenStatus", "1000"},
            {"Statusergaenzung", "00"},
            {"Titel", "Dr."},
            {"Vorname", "Max"},
            {"Nachname", "Muster"},
            {"Geburtsdatum", "01.02.1960"},
            {"Strasse", "Hafenstraße 3"},
            {"Plz", "24103"},
            {"Ort", "Kiel"},
            {"BisDatumderGueltigkeit", "10/2019"},
            {"KVKEinlesedatum", "02.03.2024"},
        };
        for (const auto& [property, text] : presets) {
            SCOPED_TRACE(property);
            // Searched as QLineEdit, the base class, so that date fields and other kinds of edit
            // are found as well.
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Edit") + QLatin1String(property));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->text(), QString::fromUtf8(text));
        }
        EXPECT_FALSE(marked(dialog.DynEditIK));
        // Presets do not count as a change, so there is nothing to take yet.
        EXPECT_FALSE(dialog.actTake->Enabled());
        retype(edit(dialog, "Versichertennummer"), QStringLiteral("A123456789"));
        // The prompt is no IK.
        dialog.actTakeExecute();
        // The refusal leaves the window open, which lets the same modal run go on to the corrected
        // attempt.
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        EXPECT_TRUE(marked(dialog.DynEditIK));
        retype(dialog.DynEditIK, QString());
        // Emptying the field removes the mark at once, without waiting for the next take.
        EXPECT_FALSE(marked(dialog.DynEditIK));
        dialog.actTakeExecute();
    });
    EXPECT_EQ(result, mrOk);
    ASSERT_GT(card->Inc(), 0);
    // The birth date returns from its text to a date value, while the reading date on the next
    // line is kept as text.
    EXPECT_EQ(card->Geburtsdatum(), D(1960, 2, 1));
    EXPECT_EQ(card->KVKEinlesedatum(), AnsiString("02.03.2024"));
    const std::unique_ptr<TTransferPatient> p = stored();
    ASSERT_EQ(p->TransferInsuranceList()->Count(), 1);
    const TTransferInsuranceItem* row = p->TransferInsuranceList()->Items(0);
    EXPECT_EQ(row->Inc(), card->Inc());
    EXPECT_EQ(row->Versichertennummer(), AnsiString("A123456789"));
    // An untouched preset is stored as it stands, unlike the IK prompt, which has to be emptied
    // first.
    EXPECT_EQ(row->KassenName(), AnsiString("Kassenname"));
    EXPECT_EQ(row->IK(), AnsiString());
}

TEST_F(EditChipCardTest, AStoredCardIsShownAsItIsAndItsRowUpdated) {
    TTransferInsuranceItem* card = patient.TransferInsuranceList()->Add();
    card->SetKassenName(AnsiString("AOK Nordwest"));
    card->SetIK(AnsiString("103411401"));
    card->SetVersichertennummer(AnsiString("X111"));
    card->SetKVKEinlesedatum(AnsiString("01.01.2020"));
    // Writing the card gives it its Inc, and that makes the dialog show the card's own values in
    // place of presets.
    ASSERT_TRUE(DBEngine().AddInsurance(&patient, card));
    const int inc = card->Inc();
    TfrmEditChipCard dialog;
    const TModalResult result = runModal(dialog, card, [&] {
        EXPECT_EQ(edit(dialog, "KassenName")->Text(), QStringLiteral("AOK Nordwest"));
        // A new card would show "1000" here; the stored card's empty value is left empty.
        EXPECT_EQ(edit(dialog, "VersichertenStatus")->Text(), QString());
        EXPECT_EQ(edit(dialog, "KVKEinlesedatum")->Text(), QStringLiteral("01.01.2020"));
        retype(dialog.DynEditVKNR, QStringLiteral("01234"));
        // Nothing reaches the card before take.
        EXPECT_EQ(card->VKNR(), AnsiString());
        dialog.actTakeExecute();
    });
    EXPECT_EQ(result, mrOk);
    // The same Inc and a single row below show that take updated the row and did not insert a
    // second one.
    EXPECT_EQ(card->Inc(), inc);
    EXPECT_EQ(card->VKNR(), AnsiString("01234"));
    const std::unique_ptr<TTransferPatient> p = stored();
    ASSERT_EQ(p->TransferInsuranceList()->Count(), 1);
    EXPECT_EQ(p->TransferInsuranceList()->Items(0)->VKNR(), AnsiString("01234"));
    EXPECT_EQ(p->TransferInsuranceList()->Items(0)->IK(), AnsiString("103411401"));
}

TEST_F(EditChipCardTest, AnUnstoredCardOpenedForEditingIsPresetLikeANewOne) {
    // Both values are set in memory only. With Inc still 0 the presets win, so "TK" and "Z999" do
    // not appear in the fields.
    TTransferInsuranceItem* card = patient.TransferInsuranceList()->Add();
    card->SetKassenName(AnsiString("TK"));
    card->SetVersichertennummer(AnsiString("Z999"));
    TfrmEditChipCard dialog;
    const TModalResult result = runModal(dialog, card, [&] {
        EXPECT_EQ(edit(dialog, "KassenName")->Text(), QStringLiteral("Kassenname"));
        EXPECT_EQ(edit(dialog, "Versichertennummer")->Text(), QString());
        EXPECT_EQ(edit(dialog, "Vorname")->Text(), QStringLiteral("Max"));
        // Presets are no change: Esc closes at once.
        dialog.actCancelExecute();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(card->KassenName(), AnsiString("TK"));
    EXPECT_EQ(card->Inc(), 0);
}

TEST_F(EditChipCardTest, CancelAfterAChangeAsksAndNoLeavesTheCard) {
    TTransferInsuranceItem* card = patient.TransferInsuranceList()->Add();
    TfrmEditChipCard dialog;
    QString question;
    const TModalResult result = runModal(dialog, card, [&] {
        retype(edit(dialog, "KassenName"), QStringLiteral("BARMER"));
        // Armed before cancelling, because the question blocks actCancelExecute until it is
        // answered.
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            question = Box.text();
            Box.button(QMessageBox::No)->click();
        });
        dialog.actCancelExecute();
    });
    // Answering No still closes the dialog, with the same result as a cancel without changes.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(question, QStringLiteral("Sollen die Änderungen gespeichert werden?"));
    EXPECT_EQ(card->KassenName(), AnsiString());
    EXPECT_EQ(stored()->TransferInsuranceList()->Count(), 0);
}

TEST_F(EditChipCardTest, AFailedWriteKeepsTheWindowTheTypedValuesAndTheCard) {
    TTransferInsuranceItem* card = patient.TransferInsuranceList()->Add();
    TfrmEditChipCard dialog;
    bool open = false;
    const TModalResult result = runModal(dialog, card, [&] {
        retype(dialog.DynEditIK, QStringLiteral("103411401"));
        int rows = 0;
        // The table goes while the dialog is open and after a valid IK was typed, so the write is
        // what fails, not the opening or the checks.
        ASSERT_TRUE(DBEngine().ExecuteSQLStatement(QStringLiteral("Drop Table Insurance"), rows));
        dialog.actTakeExecute();
        // Read before the result is overwritten with mrCancel two lines below.
        open = dialog.ModalResult() == mrNone;
        EXPECT_EQ(dialog.DynEditIK->Text(), QStringLiteral("103411401"));
        dialog.SetModalResult(mrCancel);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(result, mrCancel);
    // The typed IK must not stay in the card after a failed write, or the list would show data
    // that has no row.
    EXPECT_EQ(card->Inc(), 0);
    EXPECT_EQ(card->IK(), AnsiString());
    ASSERT_EQ(messages.size(), 1);
    // Just the start is compared, so details that follow it may vary.
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("Die Versichertendaten konnten nicht gespeichert werden!")));
}

TEST_F(EditChipCardTest, ACardTakenFromThePatientDialogIsItsLastRow) {
    TTransferInsuranceItem* first = patient.TransferInsuranceList()->Add();
    first->SetVersichertennummer(AnsiString("A111"));
    ASSERT_TRUE(DBEngine().AddInsurance(&patient, first));
    // The patient dialog reaches the card dialog through this static hook, so it is set before the
    // action runs.
    TfrmEditPatient::ChipCardDialogOpener = ExecuteEditChipCard;
    TfrmEditPatient dialog;
    dialog.TransferPatient = &patient;
    // Shown without a modal loop, so the test itself can go on and trigger the action.
    dialog.Show();
    // Stopped so that it cannot fire in the middle of the steps.
    dialog.TimerFillParticipants->stop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    TDynVirtualStringTree& tv = *dialog.TvDynChipCards;
    tv.setFocus();
    // actNew blocks while the card dialog is open, so the steps are armed first.
    WhenModal<TfrmEditChipCard>([&](TfrmEditChipCard& Card) {
        QApplication::setActiveWindow(&Card);
        retype(Card.DynEditIK, QStringLiteral("103411401"));
        retype(edit(Card, "Versichertennummer"), QStringLiteral("B222"));
        Card.actTakeExecute();
    });
    dialog.actNew->Execute();
    ASSERT_EQ(patient.TransferInsuranceList()->Count(), 2);
    EXPECT_GT(patient.TransferInsuranceList()->Items(1)->Inc(), 0);
    // The first column shows the insurance number: "B222" belongs to the new card, which must be
    // last and selected after "A111".
    EXPECT_EQ(tv.Text(tv.GetLast(), 0), QStringLiteral("B222"));
    EXPECT_TRUE(tv.Selected(tv.GetLast()));
    EXPECT_EQ(stored()->TransferInsuranceList()->Count(), 2);
}

} // namespace

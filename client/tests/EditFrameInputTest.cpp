// What the client's edit dialogs do with a date typed into one of their date fields: a valid one is
// taken, one that is no date keeps the dialog open with its German message and the focus on the
// field. The patient, record entry and tenant dialogs, each as its opener shows it.
#include "EditKarteItemFrm.h"
#include "EditMandantFrm.h"
#include "EditPatientFrm.h"

#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "InterfaceFixture.h"
#include "MandantenUtils.h"
#include "ShippedLibraryWords.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "WhenModal.h"
#include "core/Timer.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "widgets/PageControl.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Types dates into the patient, record entry and tenant dialogs and checks whether take accepts or
// refuses them. One template, typeAndTake, runs each dialog modally, types, moves to another page
// where there is one, takes, and notes what it sees before it closes a refused dialog. The tests
// then compare that record, the messages collected by the handler from SetUp, and the date in the
// edited object. Patient and tenant are shared by all cases, so what one case changes is still
// there in the next.
class EditFrameInputTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ResetRegistriesList();
        savedRegistry = std::exchange(RegistryFolder, Path(QStringLiteral("Registry")));
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
        patient.SetVorname(AnsiString("Erika"));
        patient.SetNachname(AnsiString("Mustermann"));
        patient.SetGeburtsdatum(D(1964, 8, 12));
        // The record entry dialog is given this patient's DBInc, so the patient has to be stored
        // before a test starts.
        ASSERT_TRUE(DBEngine().AddPatient(&patient));
        // The list in Mandanten() owns the tenant; the fixture keeps just the pointer for the
        // dialog and the checks.
        mandant = Mandanten().Add();
        mandant->SetInstitutionsname(AnsiString("Praxis Berger"));
        mandant->SetBSNR(AnsiString("201234500"));
        mandant->SetKorvantaID(AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
    }
    void TearDown() override {
        // The handler refers to this fixture and must not outlive it.
        ShellManager().OnShowMessage = nullptr;
        RegistryFolder = savedRegistry;
        ResetRegistriesList();
        InterfaceFixture::TearDown();
    }

    // Types Text into the dialog's date field of that name and takes: the dialog's result, the
    // field that has the focus afterwards, and the date the edited object holds.
    struct TTaken {
        TModalResult Result = mrNone;
        bool FocusOnField = false;
        bool StillShown = false;
    };
    template <class Dialog> TTaken typeAndTake(Dialog& Window, const char* Field, const QString& Text) {
        TTaken taken;
        // The lambda fills taken by reference while ShowModal below is still running, so the
        // record is complete when that call returns.
        WhenModal<Dialog>([&](Dialog&) {
            QApplication::setActiveWindow(&Window);
            // The word template is required because the type of Window depends on a template
            // parameter.
            auto* date = Window.template findChild<TDynDateEdit*>(QLatin1String(Field));
            ASSERT_TRUE(date) << Field;
            // A control on a hidden page cannot take the keyboard focus, so the page that contains
            // the field is brought to the front first.
            if (Window.PageControl1)
                for (int i = 0; i < Window.PageControl1->PageCount(); ++i)
                    if (Window.PageControl1->Pages(i)->ClientWidget().isAncestorOf(date))
                        Window.PageControl1->SetActivePageIndex(i);
            date->setFocus();
            QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(date, Qt::Key_Delete);
            QTest::keyClicks(date, Text);
            // Another page, so that a refusal has to bring the field's page back.
            if (Window.PageControl1 && Window.PageControl1->PageCount() > 1)
                Window.PageControl1->SetActivePageIndex(Window.PageControl1->ActivePageIndex() == 0 ? 1 : 0);
            Window.actTakeExecute();
            // Both states have to be read before the result is set to mrCancel, which ends the
            // dialog.
            taken.StillShown = Window.isVisible() && Window.ModalResult() == mrNone;
            // A field on a hidden page is not visible, so this also proves that the refusal
            // brought the field's page back.
            taken.FocusOnField = date->isVisible() && (Window.focusWidget() == date);
            if (taken.StillShown)
                Window.SetModalResult(mrCancel);
        });
        taken.Result = Window.ShowModal();
        return taken;
    }

    TTransferPatient patient;
    TMandant* mandant = nullptr;
    QStringList messages;
    QString savedRegistry;
    ScopedFormatSettings german{TFormatSettings::German()};
};

TEST_F(EditFrameInputTest, ADateThatIsNoneKeepsTheDialogOpenWithItsMessageAndTheFocusOnTheField) {
    // The cases cover a day or month that does not exist, a letter in the day, and valid input.
    // 29.02. is refused for 2021 but taken for 2020, a leap year, and "01032020" without dots is
    // read as 1 March 2020.
    struct Case {
        const char* typed;
        double date; // 0: refused
    } cases[] = {
        {"31.02.2020", 0},
        {"32.01.2020", 0},
        {"12.13.2020", 0},
        {"29.02.2021", 0},
        {"3x.02.2020", 0},
        {"29.02.2020", D(2020, 2, 29)},
        {"01.03.2020", D(2020, 3, 1)},
        {"01032020", D(2020, 3, 1)},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        const bool valid = c.date > 0;
        {
            SCOPED_TRACE(std::string("patient dialog, ") + c.typed);
            messages.clear();
            TfrmEditPatient dialog;
            dialog.TransferPatient = &patient;
            const TTaken taken = typeAndTake(dialog, "EditGeburtsdatum", typed);
            EXPECT_EQ(taken.Result, valid ? mrOk : mrCancel);
            EXPECT_EQ(taken.StillShown, !valid);
            // The message quotes the text exactly as typed, so "3x.02.2020" must still hold its
            // letter when take reads it.
            EXPECT_EQ(messages, valid ? QStringList()
                                      : QStringList{QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(typed)});
            if (!valid)
                EXPECT_TRUE(taken.FocusOnField);
            // std::floor drops a time of day, so the whole days are compared.
            if (valid)
                EXPECT_DOUBLE_EQ(std::floor(patient.Geburtsdatum()), c.date);
            // An accepted date was written into the shared patient; this restores the starting
            // value for the next case.
            patient.SetGeburtsdatum(D(1964, 8, 12));
        }
        {
            SCOPED_TRACE(std::string("record entry dialog, ") + c.typed);
            messages.clear();
            TfrmEditKarteItem dialog;
            // Just the patient's number is given and no entry, so the dialog works on a new one
            // and the date is read from its tmpTransferKarteItem.
            dialog.PatientenInc = patient.DBInc();
            const TTaken taken = typeAndTake(dialog, "EditImportLinkDatum", typed);
            EXPECT_EQ(taken.Result, valid ? mrOk : mrCancel);
            EXPECT_EQ(messages, valid ? QStringList()
                                      : QStringList{QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(typed)});
            if (!valid)
                EXPECT_TRUE(taken.FocusOnField) << "the field's page shows again";
            if (valid)
                EXPECT_DOUBLE_EQ(std::floor(dialog.tmpTransferKarteItem->ImportLinkDatum()), c.date);
        }
        {
            SCOPED_TRACE(std::string("tenant dialog, ") + c.typed);
            messages.clear();
            TfrmEditMandant dialog;
            dialog.Mandant = mandant;
            const TTaken taken = typeAndTake(dialog, "EditCreated", typed);
            EXPECT_EQ(taken.Result, valid ? mrOk : mrCancel);
            EXPECT_EQ(messages, valid ? QStringList()
                                      : QStringList{QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(typed)});
            if (!valid)
                EXPECT_TRUE(taken.FocusOnField);
            // Checked for valid input alone: the tenant is not reset, so an accepted date stays in
            // it until the next one is taken.
            if (valid)
                EXPECT_DOUBLE_EQ(std::floor(mandant->Created()), c.date);
        }
    }
}

} // namespace

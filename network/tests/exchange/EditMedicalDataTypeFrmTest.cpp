// The data-type and theme dialogs: they work on a copy, mark a wrong or used object id, and change
// the catalogue only on take.

#include "exchange/EditMedicalDataTypeFrm.h"
#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "ValidationManager.h"
#include "WhenModal.h"
#include "core/Action.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "exchange/EditMedicalDataTypeThemeFrm.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "forms/FormScaling.h"
#include "runtime/ApplicationUtils.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The dialogs work on one catalogue shared by the whole process, so the fixture empties and
// refills it for each test. The registry folder is moved into a temporary directory, which keeps
// stored window data of other tests and of the user out of the size checks.
class EditMedicalDataTypeFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        savedRegistry = std::exchange(RegistryFolder, folder.filePath(QStringLiteral("Registry")));
        types().Clear();
        themes().Clear();
        for (const char* name : {"Puls", "Blutdruck", "Gewicht", "Größe", "Wirkstoff"}) {
            TMedicalDataType* type = types().Add();
            type->SetName(name);
            // Count is read after Add, so numbering starts at 1: Puls ends in .1, Gewicht at index
            // 2 in .3 and Wirkstoff in .5. The tests below rely on these numbers when they type an
            // object id that is taken or free.
            type->SetObjectID(AnsiString(QStringLiteral("1.2.0.0.0.%1").arg(types().Count())));
        }
        TMedicalDataTypeTheme* root = themes().Add();
        root->SetThemeName("Medikamente");
        root->MedicalDataTypeThemes()->Add()->SetThemeName("Wirkstoffe");
    }
    void TearDown() override {
        types().Clear();
        themes().Clear();
        RegistryFolder = savedRegistry;
    }
    static TMedicalDataTypes& types() { return *MedicalDataTypeCatalog().MedicalDataTypes(); }
    static TMedicalDataTypeThemes& themes() { return *MedicalDataTypeCatalog().MedicalDataTypeThemes(); }
    // Waits until the window is really on screen, since sizes and layout are checked right
    // afterwards. A failed assertion here leaves this helper alone; the calling test goes on.
    template <class T> static void show(T& Dialog) {
        Dialog.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    }
    // An error box attached to the control is the mark the user sees, so finding one means the
    // input was rejected.
    static bool marked(QWidget* Control) {
        return ValidationManager().FindErrorBox(Control, false) != nullptr;
    }

    QTemporaryDir folder;
    QString savedRegistry;
};

// Walks one new data type from the empty dialog to the catalogue. A mark is a warning and no lock:
// Take becomes available with the first edit and stays so while an input is marked.
TEST_F(EditMedicalDataTypeFrmTest, NewDataTypeStartsEmptyMarksBadInputAndIsAddedOnTake) {
    TfrmEditMedicalDataType dialog;
    show(dialog);
    EXPECT_EQ(dialog.Text(), QStringLiteral("Datentyp "));
    EXPECT_EQ(dialog.EditObjectID->Text(), QStringLiteral("0.0.0.0.0.0"));
    EXPECT_FALSE(dialog.actTake->Enabled());
    // The design size is multiplied by the scale the form really got and rounded, so the check
    // holds on screens with another scaling.
    EXPECT_EQ(dialog.Width(), std::lround(564 * AppliedFormScale(dialog).X));
    EXPECT_EQ(dialog.Height(), std::lround(675 * AppliedFormScale(dialog).Y));
    // The popup handler is called directly, so the menu's entries can be checked without opening
    // it on screen, where it would wait for the user.
    dialog.PopupMenu1->OnPopup(dialog.PopupMenu1);
    ASSERT_EQ(dialog.PopupMenu1->Items()->Count(), 3);
    EXPECT_EQ(dialog.PopupMenu1->Items()->Items(0)->Caption(), QStringLiteral("-"));
    EXPECT_EQ(dialog.PopupMenu1->Items()->Items(1)->Action(), dialog.actCancel);
    EXPECT_EQ(dialog.PopupMenu1->Items()->Items(2)->Action(), dialog.actTake);

    dialog.EditName->SetText(QStringLiteral("ab"));
    EXPECT_TRUE(marked(dialog.EditName));
    EXPECT_TRUE(dialog.actTake->Enabled());
    // The blanks around the name are left out of the title and, as the check after Take shows, out
    // of the stored name.
    dialog.EditName->SetText(QStringLiteral(" Harnsäure "));
    EXPECT_FALSE(marked(dialog.EditName));
    EXPECT_EQ(dialog.Text(), QStringLiteral("Datentyp Harnsäure"));

    struct Case {
        const char* objectID;
        bool marked;
    };
    const Case cases[] = {
        {"1.2.0.0.0.3", true},   // Gewicht has it
        {"1.2.0.0.0.300", true}, // no object id
        {"1.2.0.0.0.9", false},
    };
    // The free id comes last, which also proves that an earlier mark is removed again, and leaves
    // the dialog with the id that Take is to store.
    for (const Case& c : cases) {
        dialog.EditObjectID->SetText(QString::fromUtf8(c.objectID));
        EXPECT_EQ(marked(dialog.EditObjectID), c.marked) << c.objectID;
        EXPECT_TRUE(dialog.actTake->Enabled()) << c.objectID;
    }

    // As a pick from the list.
    dialog.ComboTrimMode->setCurrentIndex(TMedicalDataType::TrimModeTotal);
    // Qt sends activated when the user picks an entry and not when code sets the index, so the
    // test sends it itself; otherwise a handler tied to it would not run.
    emit dialog.ComboTrimMode->activated(TMedicalDataType::TrimModeTotal);
    dialog.EditMaxChars->SetValue(12);
    dialog.CheckMandatoryField->SetChecked(true);
    // Still five types although every input is filled in: the new type joins the catalogue with
    // Take and not before, and then at the end, at index 5.
    EXPECT_EQ(types().Count(), 5);
    dialog.actTake->Execute();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    ASSERT_EQ(types().Count(), 6);
    const TMedicalDataType* added = types().GetItem(5);
    EXPECT_EQ(added->Name(), AnsiString("Harnsäure"));
    EXPECT_EQ(added->ObjectID(), AnsiString("1.2.0.0.0.9"));
    EXPECT_EQ(added->TrimMode(), TMedicalDataType::TrimModeTotal);
    EXPECT_EQ(added->MaxChars(), 12);
    EXPECT_TRUE(added->MandatoryField());
}

// A narrower window leaves the check boxes beside their lists (they floated into them).
TEST_F(EditMedicalDataTypeFrmTest, TheCheckBoxesKeepBesideTheirListsWhenTheWindowNarrows) {
    TfrmEditMedicalDataType dialog;
    show(dialog);
    const int left = dialog.CheckMandatoryField->Left();
    dialog.SetWidth(dialog.Width() - 80);
    // Lets the pending resize and layout events run; without this the old positions would be
    // measured.
    QCoreApplication::processEvents();
    for (const auto& [list, box] : {std::pair{dialog.ComboDataKind, dialog.CheckMandatoryField},
                                    std::pair{dialog.ComboTrimMode, dialog.CheckFirstCharUpperCase}}) {
        EXPECT_EQ(box->Left(), left);
        // A box may touch the right edge of its list but not reach into it.
        EXPECT_GE(box->Left(), list->Left() + list->Width());
    }
}

// The last row ("Themen:") shows whole in its panel at the running style, also when a smaller
// size is given later (a stored one, or the bounds the window manager's frame is taken from).
TEST_F(EditMedicalDataTypeFrmTest, TheLastRowShowsWholeWhateverSizeIsGivenLater) {
    TfrmEditMedicalDataType dialog;
    show(dialog);
    // The first round gives the dialog the height it already has, the second one far too small for
    // its rows. The list of heights is built before the loop, so the first value is not affected
    // by the later change.
    for (const int height : {dialog.ClientHeight(), 200}) {
        dialog.SetClientHeight(height);
        QCoreApplication::processEvents();
        EXPECT_LE(dialog.EditThemes->Top() + dialog.EditThemes->Height(), dialog.PanelMain->ClientHeight())
            << height;
    }
}

// The id check has to leave out the type being edited: 1.2.0.0.0.3 is marked for a new type, but
// is Gewicht's own here, while Puls's .1 is still refused a clean state. Setting MedicalDataType
// before the dialog is shown is what turns adding into editing.
TEST_F(EditMedicalDataTypeFrmTest, OwnObjectIDIsNotMarkedAndNothingChangesBeforeTake) {
    TMedicalDataType* gewicht = types().GetItem(2);
    TfrmEditMedicalDataType dialog;
    dialog.MedicalDataType = gewicht;
    show(dialog);
    EXPECT_EQ(dialog.Text(), QStringLiteral("Datentyp Gewicht"));
    EXPECT_EQ(dialog.EditID->Text(), gewicht->ID().toQString());
    dialog.EditObjectID->SetText(QStringLiteral("1.2.0.0.0.1"));
    EXPECT_TRUE(marked(dialog.EditObjectID));
    dialog.EditObjectID->SetText(QStringLiteral("1.2.0.0.0.3"));
    EXPECT_FALSE(marked(dialog.EditObjectID));
    dialog.EditName->SetText(QStringLiteral("Körpergewicht"));
    EXPECT_EQ(gewicht->Name(), AnsiString("Gewicht"));
    // Take writes into the existing object, so the pointer fetched at the start sees the new name
    // and the number of types stays at five.
    dialog.actTake->Execute();
    EXPECT_EQ(gewicht->Name(), AnsiString("Körpergewicht"));
    EXPECT_EQ(types().Count(), 5);
}

// The save-changes box after a change: yes takes, no closes without it, cancel stays.
TEST_F(EditMedicalDataTypeFrmTest, CancelAfterAChangeAsksWhetherToSave) {
    struct Case {
        QMessageBox::StandardButton answer;
        TModalResult result;
        const char* name;
    };
    const Case cases[] = {
        {QMessageBox::Yes, mrOk, "Puls neu"},
        {QMessageBox::No, mrCancel, "Puls"},
        {QMessageBox::Cancel, mrNone, "Puls"},
    };
    for (const Case& c : cases) {
        TMedicalDataType* puls = types().GetItem(0);
        // The Yes round renames the type, so the name is put back before each round; otherwise
        // typing "Puls neu" would be no change and the question would not come.
        puls->SetName("Puls");
        TfrmEditMedicalDataType dialog;
        dialog.MedicalDataType = puls;
        show(dialog);
        dialog.EditName->SetText(QStringLiteral("Puls neu"));
        bool asked = false;
        // Has to be set up before Cancel runs, because Execute does not return until the message
        // box is answered. The flag separates a box that was answered from one that did not
        // appear.
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            asked = true;
            Box.button(c.answer)->click();
        });
        dialog.actCancel->Execute();
        EXPECT_TRUE(asked) << c.name;
        EXPECT_EQ(dialog.ModalResult(), c.result) << c.name;
        EXPECT_EQ(puls->Name(), AnsiString(c.name));
    }

    // Unchanged, cancel closes at once.
    TfrmEditMedicalDataType dialog;
    show(dialog);
    dialog.actCancel->Execute();
    EXPECT_EQ(dialog.ModalResult(), mrCancel);
    EXPECT_EQ(types().Count(), 5);
}

// Which property is set decides the mode: a list to add to creates a theme there, a single theme
// is renamed in place. The braces end the first dialog before the second one starts.
TEST_F(EditMedicalDataTypeFrmTest, ThemeDialogAddsOrRenamesAndKeepsChildThemes) {
    {
        TfrmEditMedicalDataTypeTheme dialog;
        dialog.MedicalDataTypeThemes = &themes();
        show(dialog);
        EXPECT_EQ(dialog.Text(), QStringLiteral("Thema "));
        EXPECT_FALSE(dialog.actTake->Enabled());
        EXPECT_EQ(dialog.Width(), std::lround(469 * AppliedFormScale(dialog).X));
        EXPECT_EQ(dialog.Height(), std::lround(284 * AppliedFormScale(dialog).Y));
        dialog.EditThemeName->SetText(QStringLiteral("Ab"));
        EXPECT_TRUE(marked(dialog.EditThemeName));
        dialog.EditThemeName->SetText(QStringLiteral("Abrechnung "));
        EXPECT_EQ(dialog.Text(), QStringLiteral("Thema Abrechnung"));
        dialog.actTake->Execute();
        EXPECT_EQ(dialog.ModalResult(), mrOk);
        ASSERT_EQ(themes().Count(), 2);
        EXPECT_EQ(themes().GetItem(1)->ThemeName(), AnsiString("Abrechnung"));
    }
    TMedicalDataTypeTheme* medikamente = themes().GetItem(0);
    TMedicalDataTypeTheme* child = medikamente->MedicalDataTypeThemes()->GetItem(0);
    TfrmEditMedicalDataTypeTheme dialog;
    dialog.MedicalDataTypeTheme = medikamente;
    show(dialog);
    EXPECT_EQ(dialog.Text(), QStringLiteral("Thema Medikamente"));
    dialog.EditThemeName->SetText(QStringLiteral("Arzneimittel"));
    dialog.actTake->Execute();
    EXPECT_EQ(medikamente->ThemeName(), AnsiString("Arzneimittel"));
    ASSERT_EQ(medikamente->MedicalDataTypeThemes()->Count(), 1);
    // Comparing pointers shows that the child is still the same object, not a copy made while the
    // parent was renamed. Other holders of that pointer therefore stay valid.
    EXPECT_EQ(medikamente->MedicalDataTypeThemes()->GetItem(0), child);
}

} // namespace

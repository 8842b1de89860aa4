// The tenant dialog and the doctor dialog: the checks at take, the working copy of the doctors,
// the tenant file, and the captions.
#include "EditMandantFrm.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "EditUserFrm.h"
#include "FileRegistry.h"
#include "InterfaceFixture.h"
#include "KorvantaClientUtils.h"
#include "ShippedLibraryWords.h"
#include "TVJobs.h"
#include "ValidationManager.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// Fixture for the tenant dialog: one tenant with two doctors sits in the global Mandanten() list,
// and mandant points to it, so a test can compare what the dialog did with what the tenant holds.
// Messages that would pop up are collected in messages instead. ShowModal blocks, so every test
// hands its actions to runModal, which runs them while the dialog is open; results are checked
// after it returns.
class EditMandantTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ResetRegistriesList();
        // The old folder is kept in the same step that redirects the registry into the test's own
        // path. TearDown puts it back and resets the registries list again afterwards, so the two
        // resets enclose the time the test folder is in use.
        savedRegistry = std::exchange(RegistryFolder, Path(QStringLiteral("Registry")));
        // The handler captures this. TearDown has to clear it before the fixture goes away, or a
        // later message would write into a destroyed list.
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
        mandant = Mandanten().Add();
        mandant->SetInstitutionsname(AnsiString("Praxis Berger"));
        mandant->SetBSNR(AnsiString("123456700"));
        mandant->SetKorvantaID(BergerID);
        for (const auto& [given, family] : {std::pair{"Anna", "Berger"}, std::pair{"Jonas", "Keller"}}) {
            TUser* user = mandant->Users()->Add();
            user->SetGivenName(AnsiString(given));
            user->SetFamilyName(AnsiString(family));
            user->SetLANR(AnsiString("111111100"));
        }
        // Cleared last, after the tenant has been filled in, so that a Changed of true seen by a
        // test was set later than the set-up.
        Mandanten().Changed = false;
    }
    void TearDown() override {
        ShellManager().OnShowMessage = nullptr;
        RegistryFolder = savedRegistry;
        ResetRegistriesList();
        InterfaceFixture::TearDown();
    }

    // Shows the dialog on the tenant modally, runs Steps once it is on screen, gives its result.
    TModalResult runModal(TfrmEditMandant& Dialog, const std::function<void()>& Steps) {
        Dialog.Mandant = mandant;
        // Registered before ShowModal, which does not return until the dialog has a result; a call
        // placed after it would come too late.
        WhenModal<TfrmEditMandant>([&](TfrmEditMandant&) {
            // Qt gives a widget the keyboard focus only in the active window, and the steps rely
            // on setFocus.
            QApplication::setActiveWindow(&Dialog);
            Steps();
            // A dialog still open after the steps, for example after a refused take, is closed
            // here; otherwise ShowModal would never return. A refused take therefore shows up as
            // mrCancel in the tests.
            if (Dialog.isVisible() && Dialog.ModalResult() == mrNone)
                Dialog.SetModalResult(mrCancel);
        });
        return Dialog.ShowModal();
    }
    // Finds an edit by its object name, so "LANR" looks for "EditLANR". The result is null when no
    // such child exists.
    static TDynEdit* edit(QWidget& Dialog, const char* Property) {
        return Dialog.findChild<TDynEdit*>(QStringLiteral("Edit") + QLatin1String(Property));
    }
    // Replaces the text through key events, as a user would. The separate Delete matters for an
    // empty Text: keyClicks then types nothing, and the old content would otherwise stay.
    static void retype(TDynEdit* Edit, const QString& Text) {
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Text);
    }
    // Reads the error mark alone. A marked edit can still be taken, as with an empty network id or
    // an eight-digit LANR, so the tests check mark and result separately.
    static bool marked(QWidget* Control) { return ValidationManager().FindErrorBox(Control, false); }
    // Has to be called before the action that opens the question, because the box blocks that
    // action. Button must be one the box offers, since QMessageBox::button gives null for others.
    static void answer(QMessageBox::StandardButton Button) {
        WhenModal<QMessageBox>([Button](QMessageBox& Box) { Box.button(Button)->click(); });
    }
    // Reads the tree as the user sees it, one string for each row with the first two columns
    // joined, such as "Anna Berger|111111100". An empty tree gives an empty list.
    static QStringList rows(TfrmEditMandant& Dialog) {
        QStringList result;
        for (PVirtualNode node = Dialog.DynTvUsers->GetFirst(); node; node = Dialog.DynTvUsers->GetNext(node))
            result << Dialog.DynTvUsers->Text(node, 0) + QLatin1Char('|') + Dialog.DynTvUsers->Text(node, 1);
        return result;
    }
    // Reads the doctors from the tenant itself, not from the tree, which is how a test tells the
    // dialog's working copy from the real data.
    static QStringList doctors(const TMandant& Mandant) {
        QStringList names;
        for (int i = 0; i < Mandant.Users()->Count(); ++i)
            names << Mandant.Users()->Items(i)->DisplayString();
        return names;
    }
    QString file() const { return KorvantaClientManager().GetMandantenBinFile(); }

    TMandant* mandant = nullptr;
    QStringList messages;
    QString savedRegistry;
};

TEST_F(EditMandantTest, TakeChecksNameBSNRAndNetworkId) {
    // Six leading characters, ten digits and the sixteen letters a to p make 32. The umlauts show
    // that characters are counted and not UTF-8 bytes, which would be 34. The last case cuts the
    // final p off to get 31.
    const QString id32 = QStringLiteral("Zz-!ÄÖ0123456789abcdefghijklmnop");
    struct Case {
        const char* what;
        QString name;
        QString bsnr;
        QString id;
        bool ok;
    };
    const Case cases[] = {
        {"nine digits", "Praxis Nord", "123456789", BergerID.toQString(), true},
        {"blank before", "Praxis Nord", " 123456789", BergerID.toQString(), false},
        {"blank after", "Praxis Nord", "123456789 ", BergerID.toQString(), false},
        {"eight digits", "Praxis Nord", "12345678", BergerID.toQString(), false},
        {"short name", "AB", "123456789", BergerID.toQString(), false},
        {"empty id", "Praxis Nord", "123456789", "", true},
        {"any 32 characters", "Praxis Nord", "123456789", id32, true},
        {"31 characters", "Praxis Nord", "123456789", id32.left(31), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The file of the case before is removed, so that its existence below proves that this
        // case's take wrote it.
        QFile::remove(file());
        // An accepted case changes the tenant, so each one starts from the same values; the
        // caption check below also relies on this name.
        mandant->SetInstitutionsname(AnsiString("Praxis Berger"));
        mandant->SetBSNR(AnsiString("123456700"));
        mandant->SetKorvantaID(BergerID);
        TfrmEditMandant dialog;
        bool idMarked = false;
        const TModalResult result = runModal(dialog, [&] {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mandant Praxis Berger"));
            retype(dialog.DynEditMandant, c.name);
            retype(dialog.DynEditBSNR, c.bsnr);
            retype(dialog.DynEditKorvantaID, c.id);
            // Read before the take, while the dialog is still open. An empty id is marked and yet
            // accepted, which only the "empty id" case checks.
            idMarked = marked(dialog.DynEditKorvantaID);
            dialog.actTakeExecute();
        });
        EXPECT_EQ(result, c.ok ? mrOk : mrCancel);
        // Each refusal gives the same single message, whichever of the three fields caused it; an
        // accepted take gives none.
        EXPECT_EQ(messages, c.ok ? QStringList() : QStringList{Gw(LibraryLanguages(), 783)});
        EXPECT_EQ(QFile::exists(file()), c.ok);
        if (c.id.isEmpty()) {
            EXPECT_TRUE(idMarked);
        }
        if (c.ok) {
            EXPECT_EQ(mandant->BSNR(), AnsiString(c.bsnr));
            EXPECT_EQ(mandant->KorvantaID(), AnsiString(c.id));
            // Loading into a separate list checks what reached the file and not what is in memory,
            // including that the doctors come through the take unharmed.
            TMandanten loaded;
            ASSERT_TRUE(loaded.LoadFromFile(file()));
            EXPECT_EQ(loaded.Items(0)->Institutionsname(), AnsiString("Praxis Nord"));
            EXPECT_EQ(doctors(*loaded.Items(0)), QStringList({"Anna Berger", "Jonas Keller"}));
        } else {
            EXPECT_EQ(mandant->BSNR(), AnsiString("123456700"));
        }
    }
}

TEST_F(EditMandantTest, EscYesWithAShortNameKeepsTheWindowOpenWithTheMessage) {
    TfrmEditMandant dialog;
    bool stillOpen = false;
    runModal(dialog, [&] {
        retype(dialog.DynEditMandant, QStringLiteral("AB"));
        // Yes at the save question leads into the same check as a normal take, so the two-letter
        // name is refused there too.
        answer(QMessageBox::Yes);
        dialog.actCancelExecute();
        // Has to be read inside the steps: once they end, runModal sets mrCancel itself and the
        // open state is lost.
        stillOpen = dialog.ModalResult() == mrNone;
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 783)});
    EXPECT_EQ(mandant->Institutionsname(), AnsiString("Praxis Berger"));
}

TEST_F(EditMandantTest, DoctorsDeletedOrAddedBeforeCancelStayAsTheyWere) {
    TfrmEditMandant dialog;
    QStringList afterDelete;
    QStringList afterNew;
    bool lanrMarked = false;
    runModal(dialog, [&] {
        EXPECT_EQ(rows(dialog), QStringList({"Anna Berger|111111100", "Jonas Keller|111111100"}));
        dialog.DynTvUsers->setFocus();
        dialog.DynTvUsers->SelectAll(false);
        dialog.SetActions();
        answer(QMessageBox::Yes);
        // Deletes from the dialog's working copy only. The tree is empty afterwards, while the
        // tenant still has both doctors, as the check at the end shows.
        dialog.actDeleteExecute();
        afterDelete = rows(dialog);
        // A new doctor with an eight-digit LANR: marked, taken all the same.
        WhenModal<TfrmEditUser>([&](TfrmEditUser& User) {
            retype(edit(User, "Title"), QStringLiteral("Dr."));
            retype(edit(User, "GivenName"), QStringLiteral("Eva"));
            retype(edit(User, "FamilyName"), QStringLiteral("Muster"));
            retype(edit(User, "LANR"), QStringLiteral("12345678"));
            // The mark is read before the take, while the doctor dialog and its edit are still
            // open.
            lanrMarked = marked(edit(User, "LANR"));
            User.actTakeExecute();
        });
        dialog.DynTvUsers->setFocus();
        dialog.actNew->Execute();
        afterNew = rows(dialog);
        EXPECT_EQ(dialog.DynTvUsers->FocusedNode(), dialog.DynTvUsers->GetLast());
        // No discards the working copy, so neither the deletion nor the new doctor may reach the
        // tenant.
        answer(QMessageBox::No);
        dialog.actCancelExecute();
    });
    EXPECT_TRUE(afterDelete.isEmpty());
    EXPECT_TRUE(lanrMarked);
    EXPECT_EQ(afterNew, QStringList({"Dr. Eva Muster|12345678"}));
    EXPECT_EQ(doctors(*mandant), QStringList({"Anna Berger", "Jonas Keller"}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditMandantTest, ADoctorsTitleStandsInTheCaptionAndTheTree) {
    TUser* anna = mandant->Users()->Items(0);
    anna->SetTitle(AnsiString("Dr."));
    anna->SetGivenName(AnsiString("Eva"));
    anna->SetFamilyName(AnsiString("Muster"));
    TfrmEditMandant dialog;
    QString caption;
    QString row;
    runModal(dialog, [&] {
        row = dialog.DynTvUsers->Text(dialog.DynTvUsers->GetFirst(), 0);
        WhenModal<TfrmEditUser>([&](TfrmEditUser& User) {
            caption = User.windowTitle();
            User.actCancelExecute();
        });
        dialog.DynTvUsers->setFocus();
        // The edit action works on the selected doctor; SetActions brings the actions in line with
        // the selection made in code before one is executed.
        SelectNode(dialog.DynTvUsers, dialog.DynTvUsers->GetFirst(), true);
        dialog.SetActions();
        dialog.actEdit->Execute();
    });
    EXPECT_EQ(caption, QStringLiteral("Arzt Dr. Eva Muster"));
    EXPECT_EQ(row, QStringLiteral("Dr. Eva Muster"));
}

TEST_F(EditMandantTest, AnUnwritableDataFolderIsReportedAndNothingIsLostInMemory) {
    // The database folder lies below a plain file: nothing can be written there.
    QFile blocker(Path(QStringLiteral("blocker")));
    // No directory can be created below a plain file, so saving fails whatever rights the user
    // running the test has.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DatabaseFolder = Path(QStringLiteral("blocker/Database"));
    TfrmEditMandant dialog;
    const TModalResult result = runModal(dialog, [&] {
        retype(dialog.DynEditMandant, QStringLiteral("Praxis Nord"));
        dialog.actTakeExecute();
    });
    // A failed write does not refuse the take: the dialog closes with mrOk, the tenant in memory
    // has the new name, and the one message reports the failure.
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("nicht gespeichert")));
    EXPECT_EQ(mandant->Institutionsname(), AnsiString("Praxis Nord"));
    EXPECT_EQ(doctors(*mandant), QStringList({"Anna Berger", "Jonas Keller"}));
    // Still marked changed: the periodic save tries again.
    EXPECT_TRUE(Mandanten().Changed);
}

} // namespace

} // namespace korvanta::test

// The tenant list: the default tenant by radio button, in-place edits into Mandanten(), new and
// deleted tenants, F5, and the struck-through network ids the directory does not know.
#include "MandantenFrm.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "InterfaceFixture.h"
#include "KorvantaClientUtils.h"
#include "ShippedLibraryWords.h"
#include "TVJobs.h"
#include "WhenModal.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// connect() enters BergerID alone in the directory, so a tenant with this id is the one the
// directory cannot resolve.
const AnsiString MandantenUnknownID = "FFFF0000FFFF0000FFFF0000FFFF0000";

// Every test starts with the same two tenants in the global Mandanten() list: row 0 is Berger, not
// default, and row 1 is Keller, the default. Tests address them by these positions, so the order
// of the add() calls in SetUp matters.
class MandantenFrmTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ResetRegistriesList();
        // Each exchange stores the old global value and sets the test's own in one step. TearDown
        // needs both stored values, as the globals outlive the fixture.
        savedRegistry = std::exchange(RegistryFolder, Path(QStringLiteral("Registry")));
        savedOpener = std::exchange(TfrmMandanten::MandantDialogOpener, {});
        add("Praxis Berger", "123456700", BergerID, false);
        add("Praxis Keller", "987654300", MandantenUnknownID, true);
        // Adding the tenants goes through the list and its setters. The flag is cleared last, so
        // that a later true value comes from what the test did.
        Mandanten().Changed = false;
    }
    void TearDown() override {
        // A test may install a lambda that captures its local variables by reference. Those are
        // gone by now, so the opener must not survive the test.
        TfrmMandanten::MandantDialogOpener = savedOpener;
        RegistryFolder = savedRegistry;
        ResetRegistriesList();
        InterfaceFixture::TearDown();
    }
    // Appends to the global list and returns the new entry. ID becomes the KorvantaID, while the
    // tenant's own id and GUID come from the BSNR: "123456700" gives "I-123456700" and
    // "{G-123456700}". Default is set as passed, without clearing the flag on other tenants, so
    // the caller keeps it unique.
    static TMandant* add(const char* Name, const char* BSNR, const AnsiString& ID, bool Default) {
        TMandant* mandant = Mandanten().Add();
        // Fixed ids and date, so that the file's bytes are the same in every run.
        mandant->SetGUID(AnsiString("{G-") + BSNR + "}");
        mandant->SetID(AnsiString("I-") + BSNR);
        mandant->SetCreated(45000);
        mandant->SetInstitutionsname(AnsiString(Name));
        mandant->SetBSNR(AnsiString(BSNR));
        mandant->SetKorvantaID(ID);
        mandant->SetStrasse(AnsiString("Hafenstraße 3"));
        mandant->SetPlz(AnsiString("24103"));
        mandant->SetOrt(AnsiString("Kiel"));
        mandant->SetDefaultMandant(Default);
        return mandant;
    }
    // This returns void because the ASSERT macros need a void function. Waiting for exposure
    // matters to the tests that start an in-place edit or read painted pixels.
    static void show(TfrmMandanten& Form) {
        Form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        ASSERT_NE(Form.Tv, nullptr);
    }
    // Reads the flag of each tenant and does not ask the list for its default, since the list
    // answers with the first tenant even when none is flagged.
    static QStringList defaults() {
        QStringList names;
        for (int i = 0; i < Mandanten().Count(); ++i)
            if (Mandanten().Items(i)->DefaultMandant())
                names << Mandanten().Items(i)->Institutionsname().toQString();
        return names;
    }
    // Renders each row as its radio state and the text of column 0, in tree order, such as "(x)
    // Praxis Keller". One comparison thus covers order, names and the checked row.
    static QStringList rows(TfrmMandanten& Form) {
        QStringList result;
        for (PVirtualNode node = Form.Tv->GetFirst(); node; node = Form.Tv->GetNext(node))
            result << (IsNodeChecked(node) ? QStringLiteral("(x) ") : QStringLiteral("( ) ")) +
                          Form.Tv->Text(node, 0);
        return result;
    }
    // Must be called before the action that opens the box, because the modal box blocks that
    // action until it is answered. Button is captured by value, as the lambda runs after this
    // function has returned. The box has to offer that button: QMessageBox::button() gives null
    // otherwise.
    static void answer(QMessageBox::StandardButton Button) {
        WhenModal<QMessageBox>([Button](QMessageBox& Box) { Box.button(Button)->click(); });
    }
    // A directory with Anna Berger's practice only, on a connector without a server.
    static void connect() {
        KorvantaInterface().SetPort(9);
        KorvantaInterface().DoActivate(true);
        // The connector is fetched after activation and checked, because the directory entry is
        // added through it.
        TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
        ASSERT_NE(connector, nullptr);
        connector->KorvantaParticipants()->Add()->SetKorvantaID(BergerID);
    }
    // Whether a line crosses the middle of the cell's text: a dark run longer than any letter.
    static bool struckThrough(TfrmMandanten& Form, PVirtualNode Node, TColumnIndex Column) {
        Form.Tv->viewport()->repaint();
        const QImage image = Form.Tv->viewport()->grab().toImage();
        // The text rectangle is used directly as coordinates in the grabbed image, so both must
        // refer to the viewport.
        const QRect text = Form.Tv->GetDisplayRect(Node, Column, true);
        int longest = 0;
        // Seven pixel rows around the centre are scanned, as the line need not lie exactly in the
        // middle of the rectangle.
        for (int y = text.center().y() - 3; y <= text.center().y() + 3; ++y) {
            int run = 0;
            // The column may reach beyond the visible part, so x also stops at the image's right
            // edge.
            for (int x = text.left(); x <= text.right() && x < image.width(); ++x) {
                // A light pixel ends the run: dark, dark, light, dark counts 1, 2, 0, 1 and leaves
                // longest at 2.
                run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        // A run of 41 dark pixels is the shortest that counts as a line. A larger font or heavier
        // strokes would call for another limit.
        return longest > 40;
    }

    QString savedRegistry;
    TfrmMandanten::TMandantDialogOpener savedOpener;
};

TEST_F(MandantenFrmTest, RowsFollowTheListAndTheRadioMovesTheDefaultIntoTheFile) {
    TfrmMandanten form;
    show(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mandanten-Verwaltung"));
    EXPECT_EQ(rows(form), QStringList({"( ) Praxis Berger", "(x) Praxis Keller"}));
    EXPECT_EQ(form.Tv->Text(form.Tv->GetFirst(), 1), QStringLiteral("Hafenstraße 3, 24103 Kiel"));
    EXPECT_EQ(form.Tv->Header()->Columns()->Items(3)->Hint(), QStringLiteral("Mandantennummer aus dem AIS"));

    // Checks Berger's radio button through the tree. Keller's flag has to fall with it, which the
    // two lists below show for the data and for the rows.
    form.Tv->SetCheckState(form.Tv->GetFirst(), vt::TCheckState::csCheckedNormal);
    EXPECT_EQ(defaults(), QStringList({"Praxis Berger"}));
    EXPECT_EQ(rows(form), QStringList({"(x) Praxis Berger", "( ) Praxis Keller"}));
    EXPECT_TRUE(Mandanten().Changed);

    // The periodic save writes what the radio chose.
    const QString file = KorvantaClientManager().GetMandantenBinFile();
    // The test saves the list itself, so it does not depend on a timer.
    ASSERT_TRUE(Mandanten().SaveToFile(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Both sides are compared as spaced hex, so a mismatch shows readable bytes. The fixed values
    // in add() keep this comparison stable.
    EXPECT_EQ(
        written.readAll().toHex(' '),
        ReadHexFile(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("TwoMandanten.hex"))).toHex(' '));
    // Loading into a separate list proves that the flags come from the file and not from the
    // global list in memory.
    TMandanten loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_TRUE(loaded.Items(0)->DefaultMandant());
    EXPECT_FALSE(loaded.Items(1)->DefaultMandant());
}

TEST_F(MandantenFrmTest, InPlaceEditsGoTrimmedIntoTheColumnsProperty) {
    struct Case {
        TColumnIndex column;
        const char* property;
        const char* expected;
    };
    // Each case writes to another property of the same first tenant, so an earlier case cannot
    // make a later one pass. The BSNR column takes the same words, so it does not insist on
    // digits.
    const Case cases[] = {
        {0, "Institutionsname", "Praxis Nord"},
        {2, "BSNR", "Praxis Nord"},
        {3, "MandantenNummer", "Praxis Nord"},
        {4, "KorvantaID", "Praxis Nord"},
    };
    TfrmMandanten form;
    show(form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // The handler is called directly with the text an editor would deliver, so no editor has
        // to be opened. "  Praxis Nord \t" must arrive as "Praxis Nord".
        form.Tv->OnNewText(form.Tv, form.Tv->GetFirst(), c.column, QStringLiteral("  Praxis Nord \t"));
        EXPECT_EQ(Mandanten().Items(0)->property(c.property).value<AnsiString>(), AnsiString(c.expected));
    }
    // The address is made of several fields: its cell takes nothing.
    Mandanten().Changed = false;
    form.Tv->OnNewText(form.Tv, form.Tv->GetFirst(), 1, QStringLiteral("Elsewhere 1, 99999 Nowhere"));
    // The flag was cleared after the four accepted edits, so it shows whether this one call
    // changed the list.
    EXPECT_FALSE(Mandanten().Changed);
    EXPECT_EQ(form.Tv->Text(form.Tv->GetFirst(), 1), QStringLiteral("Hafenstraße 3, 24103 Kiel"));
}

TEST_F(MandantenFrmTest, NewTenantIsTheLastRowInEditOfItsNameAndMayStayNameless) {
    TfrmMandanten form;
    show(form);
    form.actNew->Execute();
    ASSERT_EQ(Mandanten().Count(), 3);
    // The new row must be both last and focused, with the editor open in column 0, so that the
    // user can type the name at once.
    EXPECT_EQ(form.Tv->FocusedNode(), form.Tv->GetLast());
    EXPECT_TRUE(form.Tv->IsEditing());
    EXPECT_EQ(form.Tv->FocusedColumn(), 0);
    // Close (Esc) first only ends the edit; the window stays.
    form.actClose->Execute();
    EXPECT_FALSE(form.Tv->IsEditing());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Mandanten().Count(), 3);
    // Ending the edit does not take the tenant back: it stays in the list with an empty name, and
    // its row is just the radio mark.
    EXPECT_EQ(Mandanten().Items(2)->Institutionsname(), AnsiString());
    EXPECT_EQ(rows(form).last(), QStringLiteral("( ) "));
}

TEST_F(MandantenFrmTest, F5RebuildsAndDeletingTheDefaultLeavesNoneFlagged) {
    TfrmMandanten form;
    show(form);
    // This tenant goes straight into the list, past the form, so F5 has to rebuild the rows from
    // the data.
    add("Praxis Süd", "555555500", MandantenUnknownID, false);
    form.actF5->Execute();
    EXPECT_EQ(rows(form), QStringList({"( ) Praxis Berger", "(x) Praxis Keller", "( ) Praxis Süd"}));
    EXPECT_EQ(form.Tv->FocusedNode(), form.Tv->GetFirst());

    // Focus and selection are both moved to Keller, and the old selection is dropped first so that
    // Berger is not deleted with it.
    form.Tv->ClearSelection();
    PVirtualNode keller = form.Tv->GetNext(form.Tv->GetFirst());
    form.Tv->SetFocusedNode(keller);
    form.Tv->SetSelected(keller, true);
    // Brings the enabled state of the actions up to date with the new selection before it is
    // checked.
    form.SetActions();
    ASSERT_TRUE(form.actDelete->Enabled());
    answer(QMessageBox::Yes);
    form.actDelete->Execute();
    EXPECT_EQ(rows(form), QStringList({"( ) Praxis Berger", "( ) Praxis Süd"}));
    EXPECT_TRUE(defaults().isEmpty());
    // The store's rule: the first tenant when asked.
    EXPECT_EQ(Mandanten().DefaultMandant(), Mandanten().Items(0));
}

TEST_F(MandantenFrmTest, EditOpensTheTenantDialogOnTheFocusedTenantAndRepaints) {
    TMandant* edited = nullptr;
    // Replaces the real dialog with a lambda that records its tenant and renames it. It returns
    // mrCancel, so the repaint checked below cannot depend on an accepted dialog.
    TfrmMandanten::MandantDialogOpener = [&](TMandant* Mandant) {
        edited = Mandant;
        Mandant->SetInstitutionsname(AnsiString("Praxis Berger-Lange"));
        return mrCancel;
    };
    TfrmMandanten form;
    show(form);
    form.actEdit->Execute();
    // The test sets no focus itself: a freshly shown form already has the first tenant focused.
    EXPECT_EQ(edited, Mandanten().Items(0));
    EXPECT_EQ(form.Tv->Text(form.Tv->GetFirst(), 0), QStringLiteral("Praxis Berger-Lange"));
}

TEST_F(MandantenFrmTest, UnknownNetworkIdsAreStruckThroughOnlyWithAConnector) {
    struct Case {
        const char* name;
        bool connector;
        bool bergerStruck;
        bool unknownStruck;
    };
    // The second case needs an interface without a connector, which the reset at the end of the
    // first turn provides.
    const Case cases[] = {
        {"with a connector", true, false, true},
        {"without a connector", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connector)
            connect();
        TfrmMandanten form;
        // The window is made wide so that column 4 lies within the grabbed image, where its pixels
        // can be scanned.
        form.resize(900, 300);
        show(form);
        // Selection and focus are removed because a dark highlight could be counted as a line
        // through the text.
        form.Tv->ClearSelection();
        form.Tv->SetFocusedNode(nullptr);
        PVirtualNode berger = form.Tv->GetFirst();
        EXPECT_EQ(struckThrough(form, berger, 4), c.bergerStruck);
        EXPECT_EQ(struckThrough(form, form.Tv->GetNext(berger), 4), c.unknownStruck);
        // Other columns are never struck.
        EXPECT_FALSE(struckThrough(form, form.Tv->GetNext(berger), 0));
        ResetKorvantaInterface();
    }
}

TEST_F(MandantenFrmTest, CloseEndsTheModalWindowWhichItsOpenerThenFrees) {
    auto* form = new TfrmMandanten;
    // QPointer turns null when its object is destroyed, so it can be asked after the delete
    // without touching freed memory.
    const QPointer<TfrmMandanten> alive(form);
    // Registered before ShowModal(), which does not return until the window is closed.
    WhenModal<TfrmMandanten>([](TfrmMandanten& Form) { Form.actClose->Execute(); });
    form->ShowModal();
    // The form must still exist here, since closing leaves the delete to the opener.
    EXPECT_FALSE(form->isVisible());
    delete form;
    // The close handler's own release must not strike a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The destructor of a QObject drops events still posted to it, so a deferred delete requested
    // on closing finds no target when the queue is flushed.
    EXPECT_TRUE(alive.isNull());
}

} // namespace

} // namespace korvanta::test

/*
 * Drives the column dialog against a small target tree and checks what each click or value does to
 * that tree. Most tests call open(), which hands over the tree before showing the form; they then
 * act on a row or control and read the result back from the tree, the date-change object or
 * recorded callbacks. The last two tests go through the shared window manager, whose dialogs run
 * modally and are closed by timers queued beforehand. Hooks that belong to shared objects are put
 * back inside the test that set them, while the fixture redirects and restores the registry
 * folder.
 */
#include "EditTvColumnsFrm.h"

#include "Farbauswahl.h"
#include "widgets/CustomEdit.h"

#include "ColorPickPanel.h"
#include "EventHandlerUtils.h"
#include "FileRegistry.h"
#include "MySpinEdit.h"
#include "NamedTree.h"
#include "SetBackgroundPicture.h"
#include "TVExport.h"
#include "TVJobs.h"
#include "TreeCheckBoxClick.h"
#include "WindowsManager.h"
#include "ZeitsprungUtils.h"
#include "runtime/ApplicationUtils.h"
#include "widgets/CheckBox.h"
#include "widgets/GroupBox.h"
#include "widgets/PageControl.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A target tree of five columns A..E; the dialog's settings go to a folder of the test's own.
class EditTvColumnsFrmTest : public ::testing::Test {
protected:
    // Points the registry folder at the temporary directory before resetting the registry list, so
    // settings kept by a dialog stay within this test. The tree starts with three columns; the
    // loop relabels those and adds two, so the letters A to E and the hints 0 to 4 match the
    // column indexes.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        savedRegistryFolder = RegistryFolder;
        RegistryFolder = folder.path();
        ResetRegistriesList();
        for (int i = 0; i < 5; ++i) {
            TVirtualTreeColumn* column =
                i < 3 ? target.Tree->Header()->Columns()->Items(i) : target.Tree->Header()->Columns()->Add();
            column->SetText(QString(QChar(u'A' + i)));
            column->SetHint(QStringLiteral("Hinweis %1").arg(i));
        }
        target.Add(nullptr, QStringLiteral("x"));
        target.Add(nullptr, QStringLiteral("y"));
    }
    void TearDown() override {
        // Reset while the test's folder is still set, then restore the folder, the reverse of the
        // order in SetUp.
        ResetRegistriesList();
        RegistryFolder = savedRegistryFolder;
    }

    // The tree and the optional date-change object must be assigned before Show, because the tests
    // expect list and controls to be filled from them as soon as this returns. The caller owns the
    // form.
    std::unique_ptr<TfrmEditTvColumns> open(QObject* Zeitsprung = nullptr) {
        auto form = std::make_unique<TfrmEditTvColumns>();
        form->Tv = tv;
        form->Zeitsprung = Zeitsprung;
        form->Show();
        // Gives the list a fixed size for simulated clicks; the events are then processed so that
        // pending layout work is done first.
        form->TvColumns->resize(500, 200);
        QCoreApplication::processEvents();
        return form;
    }
    // Asks the target tree, not the dialog's list, so a passing check means the switch reached the
    // tree itself.
    bool visible(TColumnIndex Column) const {
        return tv->Header()->Columns()->Items(Column)->Options().testFlag(vt::TVTColumnOption::coVisible);
    }
    // Walks the siblings from the first row and returns null when Index lies past the last one.
    // The row index equals the column index only while no earlier column is left out of the list.
    static PVirtualNode row(TfrmEditTvColumns& Form, int Index) {
        PVirtualNode node = Form.TvColumns->GetFirst();
        for (int i = 0; node && i < Index; ++i)
            node = Form.TvColumns->GetNextSibling(node);
        return node;
    }
    static void clickCheckBox(TfrmEditTvColumns& Form, PVirtualNode Node,
                              Qt::KeyboardModifiers Modifiers = {}) {
        ClickCheckBox(*Form.TvColumns, Node, Modifiers);
    }

    QTemporaryDir folder;
    QString savedRegistryFolder;
    // Must stay declared before tv, whose initialiser reads target.Tree; members are initialised
    // in declaration order.
    TNamedTree target{3, QSize(500, 200)};
    TVirtualStringTree* tv = target.Tree.get();
};

TEST_F(EditTvColumnsFrmTest, TheListOffersTheColumnsTheOpenerAllowsAndLocksTheGroupColumn) {
    // Column D is hidden before the dialog opens, so its row has to start unchecked yet remain
    // switchable.
    tv->Header()->Columns()->Items(3)->SetOptions(
        tv->Header()->Columns()->Items(3)->Options().setFlag(vt::TVTColumnOption::coVisible, false));
    tv->ActiveGroupColumn = 1;
    // Built by hand instead of through open(), since the two callbacks have to be in place before
    // Show fills the list.
    auto form = std::make_unique<TfrmEditTvColumns>();
    form->Tv = tv;
    form->OnCanOfferColumn = [](QObject*, TVirtualStringTree*, TColumnIndex Column, bool& CanOffer) {
        CanOffer = Column != 4;
    };
    form->OnCanSwitchVisible = [](QObject*, TVirtualStringTree*, TColumnIndex Column, bool& CanSwitch) {
        CanSwitch = Column != 2;
    };
    form->Show();
    form->TvColumns->resize(500, 200);
    QCoreApplication::processEvents();

    // Five columns less the refused column 4 leave four rows. This is an ASSERT because the loop
    // below uses the nodes without checking them for null.
    ASSERT_EQ(form->TvColumns->RootNodeCount(), 4u);
    const struct {
        const char* Caption;
        const char* Index;
        bool Checked;
        bool Disabled;
    } rows[] = {
        {"A", "0", true, false}, {"B", "1", true, true}, {"C", "2", true, true}, {"D", "3", false, false}};
    for (int i = 0; i < 4; ++i) {
        PVirtualNode node = row(*form, i);
        EXPECT_EQ(GetTvCellText(form->TvColumns, node, 0), rows[i].Caption);
        EXPECT_EQ(GetTvCellText(form->TvColumns, node, 1), QStringLiteral("Hinweis %1").arg(i));
        EXPECT_EQ(GetTvCellText(form->TvColumns, node, 2), rows[i].Index);
        EXPECT_EQ(form->TvColumns->CheckState(node) == vt::TCheckState::csCheckedNormal, rows[i].Checked)
            << i;
        EXPECT_EQ(form->TvColumns->IsDisabled(node), rows[i].Disabled) << i;
    }

    // Clicks the locked row B: neither the column nor the Changed flag may react.
    clickCheckBox(*form, row(*form, 1));
    EXPECT_TRUE(visible(1)) << "the group column stays";
    EXPECT_FALSE(form->Changed);
}

TEST_F(EditTvColumnsFrmTest, CtrlClickOnACheckBoxSwitchesEverySelectedRow) {
    auto form = open();
    QStringList told;
    int changes = 0;
    // The callbacks are attached after open(), so nothing reported while the dialog was being
    // shown can enter the records.
    form->OnSwitchVisible = [&](QObject*, TVirtualStringTree*, TColumnIndex Column, bool Visible) {
        told << QStringLiteral("%1 %2").arg(Column).arg(Visible);
    };
    form->OnChange = [&](QObject*) { ++changes; };
    // Starts from an empty selection so that exactly rows 1, 2 and 4 are selected.
    form->TvColumns->ClearSelection();
    for (int i : {1, 2, 4})
        form->TvColumns->SetSelected(row(*form, i), true);

    clickCheckBox(*form, row(*form, 2), Qt::ControlModifier);
    // The clicked row comes first, then the other selected rows in list order. The trailing 0 is
    // the new visibility, false.
    EXPECT_EQ(told, QStringList({"2 0", "1 0", "4 0"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(visible(i), i == 0 || i == 3) << i;
    EXPECT_EQ(form->TvColumns->CheckState(row(*form, 4)), vt::TCheckState::csUncheckedNormal);
    EXPECT_TRUE(form->Changed);
    // Three columns were switched, but OnChange fires once for the whole click.
    EXPECT_EQ(changes, 1);

    told.clear();
    clickCheckBox(*form, row(*form, 2));
    EXPECT_EQ(told, QStringList({"2 1"})) << "without Ctrl only the clicked row";
}

TEST_F(EditTvColumnsFrmTest, HidingTheFirstVisibleColumnMakesTheNextOneTheMainColumn) {
    auto form = open();
    ASSERT_EQ(tv->Header()->MainColumn(), 0);
    // Column 0 is the main column at this point, so hiding it has to pass that role to column 1,
    // the next visible one.
    clickCheckBox(*form, row(*form, 0));
    EXPECT_FALSE(visible(0));
    EXPECT_EQ(tv->Header()->MainColumn(), 1);
}

TEST_F(EditTvColumnsFrmTest, TheRowPageShowsAndSetsTheTreesLook) {
    // The default text of the target tree carries the row-colour switch: \"1\" shows as a checked
    // box, and unchecking it writes \"0\" further down. Both settings precede open() because the
    // dialog reads them when it is shown.
    tv->SetDefaultText(QStringLiteral("1"));
    tv->ShowIcons = true;
    auto form = open();
    EXPECT_EQ(form->SpinEditRowHeight->Value(), 20);
    EXPECT_TRUE(form->chkZeilenfarben->Checked());
    EXPECT_TRUE(form->chkShowIcons->Checked());
    EXPECT_FALSE(form->chkFixedFirstColumn->Checked());

    // One new value has to reach three places: the default for new nodes, the nodes that already
    // exist, and the header.
    form->SpinEditRowHeight->SetValue(40);
    EXPECT_EQ(tv->DefaultNodeHeight(), 40);
    EXPECT_EQ(tv->NodeHeight(tv->GetFirst()), 40);
    EXPECT_EQ(tv->Header()->Height(), 40) << "no cap at 26 here";

    form->chkZeilenfarben->SetChecked(false);
    EXPECT_EQ(tv->DefaultText(), "0");
    // Unchecking clears the flag and also detaches the image list, so both are checked.
    form->chkShowIcons->SetChecked(false);
    EXPECT_FALSE(tv->ShowIcons);
    EXPECT_EQ(tv->Images(), nullptr);
    form->chkFixedFirstColumn->SetChecked(true);
    EXPECT_TRUE(tv->FixedColumn);
}

TEST_F(EditTvColumnsFrmTest, TheDateChangeGroupShowsAndWritesTheObjectsModesAndColours) {
    {
        // The scope destroys this form before the second one is opened with an object.
        auto form = open();
        EXPECT_TRUE(form->GroupBoxZeitsprung->isHidden()) << "no date-change object";
    }
    // The tree's own date-change lines object.
    TZeitsprung zeitsprung(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0);
    // These two modes make up the value 0b00101 checked below. The five colours all differ, so a
    // panel wired to the wrong colour would show up.
    zeitsprung.SetZeitsprungModes(TZeitsprung::zmTaeglich | TZeitsprung::zmMonatlich);
    zeitsprung.SetTaeglichColor(0x0000FF);
    zeitsprung.SetWoechentlichColor(0x00FF00);
    zeitsprung.SetMonatlichColor(0xFF0000);
    zeitsprung.SetQuartalsweiseColor(0x123456);
    zeitsprung.SetJaehrlichColor(0x654321);
    auto form = open(&zeitsprung);
    EXPECT_FALSE(form->GroupBoxZeitsprung->isHidden());
    EXPECT_TRUE(form->chkTageswechsel->Checked());
    EXPECT_FALSE(form->chkWochenwechsel->Checked());
    EXPECT_TRUE(form->chkMonatswechsel->Checked());
    // Each panel's swatch shows its colour; the panel itself stays in the window colour.
    EXPECT_EQ(form->ColorPickPanelQuartalswechsel->ForeColor(), 0x123456);
    EXPECT_EQ(form->ColorPickPanelQuartalswechsel->Color(), clWindow);
    EXPECT_EQ(int(zeitsprung.ZeitsprungModes()), 0b00101) << "showing writes nothing back";

    form->chkJahreswechsel->SetChecked(true);
    // The yearly mode adds 0b10000 to 0b00101, giving 0b10101; the modes set earlier must survive.
    EXPECT_EQ(int(zeitsprung.ZeitsprungModes()), 0b10101);
    // A colour the user picks through the panel's colour dialog is the one the object takes.
    int offered = -1;
    // Stands in for the colour dialog: it records the colour offered, supplies 0x0F0F0F and
    // returns true as if the user had accepted. No window opens, so DropDown returns without
    // waiting for input.
    EventHandler().OnExecuteColorDialog = [&](QObject*, int aColor, int& Result, TOnChangeFarbauswahl) {
        offered = aColor;
        Result = 0x0F0F0F;
        return true;
    };
    form->ColorPickPanelWochenwechsel->DropDown();
    // The event handler is shared and the lambda refers to a local variable, so the hook must be
    // gone before this test ends.
    EventHandler().OnExecuteColorDialog = nullptr;
    EXPECT_EQ(offered, 0x00FF00) << "the dialog starts from the object's colour";
    EXPECT_EQ(zeitsprung.WoechentlichColor(), 0x0F0F0F);
    // The yearly colour is untouched, so the picked colour went to the weekly one alone.
    EXPECT_EQ(zeitsprung.JaehrlichColor(), 0x654321);
}

TEST_F(EditTvColumnsFrmTest, TheFontActionSetsTreeAndHeaderFontThroughTheChooser) {
    // The setter returns the previous chooser, which is put back straight after the action. The
    // replacement changes the font in place and returns true to accept it, so no font dialog waits
    // for input.
    const TTvFontChooser saved = SetTvFontChooser([](TFont& Font) {
        Font.SetName(QStringLiteral("Courier"));
        Font.SetSize(14);
        return true;
    });
    auto form = open();
    form->actFontExecute();
    SetTvFontChooser(saved);
    EXPECT_EQ(tv->Font()->Name(), "Courier");
    EXPECT_EQ(tv->Font()->Size(), 14);
    EXPECT_EQ(tv->Header()->Font()->Size(), 14);
}

TEST_F(EditTvColumnsFrmTest, ThePageShownLastComesBack) {
    {
        // The first form is closed and destroyed inside this scope. The second is a new object, so
        // page index 1 can reach it only through what was stored on the way.
        auto form = open();
        EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
        form->PageControl1->SetActivePageIndex(1);
        form->actCloseExecute();
        form->Close();
        EXPECT_EQ(form->ModalResult(), mrOk);
    }
    auto again = open();
    EXPECT_EQ(again->PageControl1->ActivePageIndex(), 1);
}

// The window manager opens its dialogs only for string trees, each modal with the tree set.
TEST_F(EditTvColumnsFrmTest, TheWindowsManagerOpensItsDialogsForStringTrees) {
    QObject notATree;
    // A plain QObject is enough here, because only the pointer's identity is compared.
    QObject zeitsprung;
    QStringList seen;
    // Queues a zero timer that fires inside the event loop of the next modal dialog. It must
    // therefore be called before each Execute call that opens one; otherwise that call would
    // block. The casts find out which dialog is active, note whether it got the right tree, and
    // close it.
    const auto closeModal = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* view = qobject_cast<TfrmEditTvColumns*>(QApplication::activeModalWidget())) {
                seen << QStringLiteral("view %1 %2").arg(view->Tv == tv).arg(view->Zeitsprung == &zeitsprung);
                view->actCloseExecute();
            } else if (auto* exportForm = qobject_cast<TfrmTVExport*>(QApplication::activeModalWidget())) {
                seen << QStringLiteral("export %1").arg(exportForm->Tv == tv);
                exportForm->actCancelExecute();
            } else if (auto* background =
                           qobject_cast<TfrmSetBackgroundPicture*>(QApplication::activeModalWidget())) {
                seen << QStringLiteral("background %1").arg(background->Tv == tv);
                background->actCloseExecute();
            }
        });
    };
    // No closing timer is queued for these three calls, as they have to return without opening
    // anything.
    WindowsManager().ExecuteTvAnsicht(nullptr, &notATree, &zeitsprung);
    WindowsManager().ExecuteEditTvColumns(nullptr, &notATree);
    WindowsManager().ExecuteTvExport(nullptr, &notATree);
    EXPECT_TRUE(seen.isEmpty());

    closeModal();
    WindowsManager().ExecuteTvAnsicht(nullptr, tv, &zeitsprung);
    closeModal();
    WindowsManager().ExecuteEditTvColumns(nullptr, tv);
    closeModal();
    WindowsManager().ExecuteTvExport(nullptr, tv);
    closeModal();
    WindowsManager().ExecuteTvBackground(nullptr, tv);
    // The second entry ends in 0 because ExecuteEditTvColumns takes no date-change object, unlike
    // ExecuteTvAnsicht.
    EXPECT_EQ(seen, QStringList({"view 1 1", "view 1 0", "export 1", "background 1"}));
}

// The colour dialog reports each change to the caller's callback, or to the manager's without one.
TEST_F(EditTvColumnsFrmTest, TheColourDialogGetsTheManagersCallbackWhenTheCallerGivesNone) {
    const QString savedSystem = MyAppSystemFolder;
    // The colour dialog saves its groups on closing, so the system folder is redirected for this
    // test too.
    MyAppSystemFolder = folder.path();
    // Has to run before ExecuteColorDialog: the timer fires in the modal loop, types 12 and takes
    // it.
    const auto chooseTwelve = [] {
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<TfrmFarbauswahl*>(QApplication::activeModalWidget())) {
                dialog->EditDezimal->SetText(QStringLiteral("12"));
                dialog->actTakeExecute();
            }
        });
    };
    QStringList calls;
    WindowsManager().OnChangeFarbauswahl = [&](QObject*, int Color) {
        calls << QStringLiteral("manager %1").arg(Color);
    };
    int result = 0;
    chooseTwelve();
    EXPECT_TRUE(WindowsManager().ExecuteColorDialog(nullptr, 10, result, nullptr));
    EXPECT_EQ(result, 12);
    // The caller's callback replaces the manager's for this call, so the record gains \"caller
    // 20\" and \"caller 12\" but no manager entry. In both runs the starting colour is reported
    // before the typed one.
    chooseTwelve();
    EXPECT_TRUE(WindowsManager().ExecuteColorDialog(
        nullptr, 20, result, [&](QObject*, int Color) { calls << QStringLiteral("caller %1").arg(Color); }));
    QObject* sender = nullptr;
    WindowsManager().OnChangeFarbauswahl = [&](QObject* Sender, int Color) {
        sender = Sender;
        calls << QStringLiteral("changed %1").arg(Color);
    };
    // With a null sender the manager passes itself on as the sender.
    WindowsManager().ChangeFarbauswahl(nullptr, 5);
    EXPECT_EQ(sender, &WindowsManager());
    EXPECT_EQ(calls, QStringList({"manager 10", "manager 12", "caller 20", "caller 12", "changed 5"}));
    // The manager outlives this test while its callback refers to local variables, so it is
    // cleared here.
    WindowsManager().OnChangeFarbauswahl = nullptr;
    MyAppSystemFolder = savedSystem;
}

} // namespace

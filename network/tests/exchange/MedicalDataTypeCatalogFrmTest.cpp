// The catalogue window: its four trees on the live catalogue, the check boxes that follow the
// focused data type, cell edits into the selected rows, deleting, marking, reordering, pick mode and
// the layout kept in the settings store.

#include "exchange/MedicalDataTypeCatalogFrm.h"
#include "ActionUtils.h"
#include "Defines.h"
#include "DynControlsUtils.h"
#include "EventHandlerUtils.h"
#include "FileRegistry.h"
#include "KorvantaClientUtils.h"
#include "ReportRecorder.h"
#include "SearchBarClas.h"
#include "TVJobs.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "core/Action.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "exchange/EditMedicalDataTypeFrm.h"
#include "exchange/EditMedicalDataTypeThemeFrm.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "tree/VTEdit.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CustomEdit.h"
#include "widgets/Panel.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The Library words as shipped, in the program-wide lists (which each test meets new); the file is
// copied once.
void medicalCatalogLoadLibraryWords() {
    // Static, so the folder outlives the single tests and is removed with its content when the
    // program ends.
    static QTemporaryDir folder;
    // The initialiser of a local static runs on the first call only, which is what limits the
    // copying to once.
    static const bool copied = [] {
        // QFile::copy does not create folders, so the language folder has to exist first.
        QDir(folder.path()).mkpath(QStringLiteral("German"));
        QFile::copy(QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/languages/German/Library.txt"),
                    folder.filePath(QStringLiteral("German/Library.txt")));
        return true;
    }();
    (void)copied;
    // Outside the static part, because the word lists are new for each test and have to be filled
    // again every time.
    WordLists().Library = LoadLanguage(nullptr, folder.path(), QStringLiteral("Library"));
}

// Gives each test the same small catalogue and at most one window on it. The catalogue and the two
// folder settings are program-wide, so SetUp fills and redirects them and TearDown empties and
// restores them. Tests call open() first, pick rows with select() and then run actions or tree
// events directly.
class MedicalDataTypeCatalogFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        medicalCatalogLoadLibraryWords();
        // std::exchange keeps the old folder for TearDown while pointing the setting into the
        // temporary folder, so layouts and options written by the window stay out of the real
        // ones.
        savedRegistry = std::exchange(RegistryFolder, folder.filePath(QStringLiteral("Registry")));
        savedDatabase = std::exchange(DatabaseFolder, folder.filePath(QStringLiteral("Database")));
        QDir().mkpath(DatabaseFolder);
        // Items left in the shared catalogue would shift every index and count the tests rely on.
        types().Clear();
        themes().Clear();
        // Puls relates to Blutdruck and is filed under Kreislauf.
        for (const char* name : {"Puls", "Blutdruck", "Gewicht", "Größe", "Wirkstoff"}) {
            TMedicalDataType* type = types().Add();
            type->SetName(name);
            // Number and date come from the count after the Add: Puls gets 1.2.0.0.0.1 and the 1st
            // of March 2024, Wirkstoff 1.2.0.0.0.5 and the 5th.
            type->SetObjectID(AnsiString(QStringLiteral("1.2.0.0.0.%1").arg(types().Count())));
            type->SetCreated(EncodeDate(2024, 3, types().Count()));
        }
        // Two root themes with three children and one child make the six themes that the headings
        // and the trees count.
        TMedicalDataTypeTheme* vitals = themes().Add();
        vitals->SetThemeName("Vitalwerte");
        vitals->MedicalDataTypeThemes()->Add()->SetThemeName("Kreislauf");
        vitals->MedicalDataTypeThemes()->Add()->SetThemeName("Körpermaße");
        vitals->MedicalDataTypeThemes()->Add()->SetThemeName("Atmung");
        TMedicalDataTypeTheme* drugs = themes().Add();
        drugs->SetThemeName("Medikamente");
        drugs->MedicalDataTypeThemes()->Add()->SetThemeName("Wirkstoffe");
        type(0)->AddRelation(type(1));
        type(0)->AddTheme(vitals->MedicalDataTypeThemes()->GetItem(0));
    }
    void TearDown() override {
        // The window goes first, so that nothing it does on its way down meets cleared catalogue
        // items or the restored folders.
        window.reset();
        types().Clear();
        themes().Clear();
        RegistryFolder = savedRegistry;
        DatabaseFolder = savedDatabase;
    }
    static TMedicalDataTypes& types() { return *MedicalDataTypeCatalog().MedicalDataTypes(); }
    static TMedicalDataTypeThemes& themes() { return *MedicalDataTypeCatalog().MedicalDataTypeThemes(); }
    // Index is the current place in the catalogue. After a move or a deletion the same index
    // stands for another data type, so tests that reorder keep a pointer instead.
    static TMedicalDataType* type(int Index) { return types().GetItem(Index); }
    // Root picks the top-level theme and Index its child: child(0, 0) is Kreislauf, child(1, 0) is
    // Wirkstoffe.
    static TMedicalDataTypeTheme* child(int Root, int Index) {
        return themes().GetItem(Root)->MedicalDataTypeThemes()->GetItem(Index);
    }

    // Shows a new window and returns a reference to it. A window from an earlier call is destroyed
    // here, so references to that one must not be used any more.
    TfrmMedicalDataTypeCatalog& open(bool ReturnMode = false, const QString& ObjectID = {}) {
        window = std::make_unique<TfrmMedicalDataTypeCatalog>();
        // Mode and preset id are set before Show, so the window already knows them when it
        // appears.
        window->ReturnMode = ReturnMode;
        window->ReturnObjectID = ObjectID;
        // Short timers: the tests wait for them.
        window->TimerFollow->SetInterval(5);
        window->TimerRefill->SetInterval(5);
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    // The same catalogue item has a node of its own in each tree that shows it, so the tree has to
    // be named. Tests ask again after a refill instead of keeping a node.
    PVirtualNode node(TVirtualStringTree* Tv, const TVisibleCollectionItem* Item) const {
        return window->NodeOf(Tv, Item);
    }
    // Selects the given rows and focuses the one named first, so {1, 0, 2} selects three rows with
    // the focus on row 1. Rows must not be empty, since its first element is read.
    void select(TVirtualStringTree* Tv, std::initializer_list<int> Rows) {
        Tv->ClearSelection();
        for (int row : Rows)
            Tv->SetSelected(NodeOfIndex(Tv, row), true);
        Tv->SetFocusedNode(NodeOfIndex(Tv, *Rows.begin()));
        // The actions work on the tree used last. It is set by hand, as no real click does it
        // here, and SetActions follows so that the states are worked out from the finished
        // selection.
        window->LastSelectedTv = Tv;
        window->SetActions();
    }
    // Waits in steps of 10 ms, ten at most, until the timer has switched itself off. With the 5 ms
    // set in open() this normally takes one step; a timer still running after that fails the test.
    static void waitForTimer(TTimer* Timer) {
        for (int i = 0; i < 10 && Timer->Enabled(); ++i)
            QTest::qWait(10);
        EXPECT_FALSE(Timer->Enabled());
    }
    // The names of the menu's actions, the captions of its other items, joined by blanks.
    static QString popupCaptions(TPopupMenu* Menu) {
        // Calling the event directly brings the menu up to date without opening it, which would
        // need a user to close it again.
        Menu->OnPopup(Menu);
        QStringList captions;
        for (int i = 0; i < Menu->Items()->Count(); ++i) {
            const TMenuItem* item = Menu->Items()->Items(i);
            // Separators have no action and show up by their caption, which gives the "-" in the
            // expected strings.
            captions << (item->Action() ? item->Action()->Name() : item->Caption());
        }
        return captions.join(u' ');
    }

    QTemporaryDir folder;
    QString savedRegistry;
    QString savedDatabase;
    // Declared last and therefore destroyed before the temporary folder, even without the reset in
    // TearDown.
    std::unique_ptr<TfrmMedicalDataTypeCatalog> window;
};

TEST_F(MedicalDataTypeCatalogFrmTest, ShowsTheCatalogueWithHeadingsColumnsAndActionStates) {
    TfrmMedicalDataTypeCatalog& w = open();
    EXPECT_EQ(w.Text(), QStringLiteral("Medizinischer Datentyp-Katalog"));
    EXPECT_EQ(w.PanelDataTypes->Text(), QStringLiteral("Datentypen (5)"));
    // The heading counts child themes too: two roots and four children.
    EXPECT_EQ(w.PanelThemes->Text(), QStringLiteral("Themen (6)"));
    EXPECT_EQ(w.TvDataTypes->RootNodeCount(), 5u);
    EXPECT_EQ(w.TvDataTypeRelations->RootNodeCount(), 5u);
    EXPECT_EQ(w.TvThemeIDs->TotalCount(), 6u);
    EXPECT_EQ(w.TvDataTypeThemes->TotalCount(), 6u);
    EXPECT_EQ(w.TvDataTypes->Header()->Columns()->Count(), 15);

    PVirtualNode puls = node(w.TvDataTypes, type(0));
    EXPECT_EQ(w.TvDataTypes->Text(puls, 3), QStringLiteral("Kreislauf"));
    EXPECT_EQ(w.TvDataTypes->Text(puls, 4), QStringLiteral("Blutdruck"));
    EXPECT_EQ(w.TvDataTypes->Text(puls, 10), QStringLiteral("Nein"));
    EXPECT_EQ(w.TvDataTypes->Text(puls, 14), DateToStr(EncodeDate(2024, 3, 1)));
    type(0)->AddRelation(type(2));
    select(w.TvDataTypes, {0, 1});
    // Each relation stands on its own line of the hint, and with two rows selected their number is
    // added at the end.
    EXPECT_EQ(w.TvDataTypes->HintText(puls, 4), QStringLiteral("Blutdruck\r\nGewicht\r\n2 Zeilen markiert"));

    // One row for each tree, holding the enabled state expected of each action while that tree was
    // used last; name only labels a failure.
    struct Case {
        TVirtualStringTree* tv;
        bool newAction, newChild, edit, remove, f6;
        const char* name;
    };
    select(w.TvDataTypes, {0});
    // In the two trees with check boxes entries are only ticked, so new, edit and delete are off
    // there, while F6 stays on in all four. Child themes can be added in the theme tree alone.
    const Case one[] = {
        {w.TvDataTypes, true, false, true, true, true, "data types"},
        {w.TvDataTypeThemes, true, true, true, true, true, "themes"},
        {w.TvThemeIDs, false, false, false, false, true, "theme ids"},
        {w.TvDataTypeRelations, false, false, false, false, true, "relations"},
    };
    for (const Case& c : one) {
        select(c.tv, {0});
        EXPECT_EQ(w.actNew->Enabled(), c.newAction) << c.name;
        EXPECT_EQ(w.actNewChildTheme->Enabled(), c.newChild) << c.name;
        EXPECT_EQ(w.actEdit->Enabled(), c.edit) << c.name;
        EXPECT_EQ(w.actDelete->Enabled(), c.remove) << c.name;
        EXPECT_EQ(w.actF6->Enabled(), c.f6) << c.name;
        EXPECT_TRUE(w.actF5->Enabled()) << c.name;
    }
    select(w.TvDataTypes, {0, 1});
    EXPECT_FALSE(w.actEdit->Enabled()) << "edit wants one row";
    EXPECT_TRUE(w.actDelete->Enabled());

    // The menu is shared by the trees and takes its entries from the component it pops up on, here
    // the theme tree and not the data types selected last.
    w.PopupMenu1->SetPopupComponent(w.TvDataTypeThemes);
    const QString themesMenu = popupCaptions(w.PopupMenu1);
    // Only the beginning and the end are fixed; entries between them may change without failing
    // the test.
    EXPECT_TRUE(themesMenu.startsWith(
        QStringLiteral("actNew actNewChildTheme actEdit actDelete - actF6 actColor actRefresh -")))
        << themesMenu.toStdString();
    EXPECT_TRUE(themesMenu.endsWith(QStringLiteral("- actClose"))) << themesMenu.toStdString();
}

TEST_F(MedicalDataTypeCatalogFrmTest, NewDataTypesAndChildThemesAreAddedAndSelected) {
    TfrmMedicalDataTypeCatalog& w = open();
    select(w.TvDataTypes, {1});
    // Has to be set up before the action runs: Execute does not return until the dialog is closed,
    // and the dialog is filled in and closed by this callback.
    WhenModal<TfrmEditMedicalDataType>([](TfrmEditMedicalDataType& Dialog) {
        Dialog.EditName->SetText(QStringLiteral("Harnsäure"));
        Dialog.EditObjectID->SetText(QStringLiteral("1.2.0.0.0.9"));
        Dialog.actTake->Execute();
    });
    w.actNew->Execute();
    ASSERT_EQ(types().Count(), 6);
    // The new data type is appended, so it has index 5, and takes over the focus and the selection
    // from row 1.
    EXPECT_EQ(w.TvDataTypes->FocusedNode(), node(w.TvDataTypes, type(5)));
    EXPECT_TRUE(w.TvDataTypes->Selected(w.TvDataTypes->FocusedNode()));
    // Each data type can be related to others, so the new one needs a row in the relation tree as
    // well.
    EXPECT_EQ(w.TvDataTypeRelations->RootNodeCount(), 6u);
    EXPECT_EQ(w.PanelDataTypes->Text(), QStringLiteral("Datentypen (6)"));

    // A cancelled dialog adds nothing.
    WhenModal<TfrmEditMedicalDataType>([](TfrmEditMedicalDataType& Dialog) { Dialog.actCancel->Execute(); });
    w.actNew->Execute();
    EXPECT_EQ(types().Count(), 6);

    // A child theme of "Medikamente": both theme trees refilled, the parent focused again.
    TMedicalDataTypeTheme* drugs = themes().GetItem(1);
    select(w.TvDataTypeThemes, {0});
    // select() has left the focus on Vitalwerte. It is moved to Medikamente, because the new theme
    // becomes a child of the focused one.
    w.TvDataTypeThemes->SetFocusedNode(node(w.TvDataTypeThemes, drugs));
    WhenModal<TfrmEditMedicalDataTypeTheme>([](TfrmEditMedicalDataTypeTheme& Dialog) {
        Dialog.EditThemeName->SetText(QStringLiteral("Antibiotika"));
        Dialog.actTake->Execute();
    });
    w.actNewChildTheme->Execute();
    ASSERT_EQ(drugs->MedicalDataTypeThemes()->Count(), 2);
    EXPECT_EQ(drugs->MedicalDataTypeThemes()->GetItem(1)->ThemeName(), AnsiString("Antibiotika"));
    // The node is looked up afresh, as the refill may have replaced the earlier one.
    EXPECT_EQ(w.TvDataTypeThemes->FocusedNode(), node(w.TvDataTypeThemes, drugs));
    EXPECT_EQ(w.TvThemeIDs->TotalCount(), 7u);
    EXPECT_EQ(w.PanelThemes->Text(), QStringLiteral("Themen (7)"));

    // Unfolding a theme is kept in the catalogue.
    w.TvDataTypeThemes->SetExpanded(node(w.TvDataTypeThemes, drugs), true);
    EXPECT_TRUE(drugs->Expanded());
    w.TvDataTypeThemes->SetExpanded(node(w.TvDataTypeThemes, drugs), false);
    EXPECT_FALSE(drugs->Expanded());
}

// An edit of a cell goes into every selected data type, except name and object id.
TEST_F(MedicalDataTypeCatalogFrmTest, CellEditsOfThreeSelectedRows) {
    TfrmMedicalDataTypeCatalog& w = open();
    // The rows start with values the edits below do not produce. MinChars, for instance, has to
    // fall from 5 to 0, which would go unnoticed if it began at 0.
    for (int i = 0; i < 3; ++i) {
        type(i)->SetTrimMode(TMedicalDataType::TrimModeTotal);
        type(i)->SetMinChars(5);
    }
    struct Case {
        int column;
        const char* text;
        // Asked for each of the three selected rows after the edit, so one check can expect
        // different results for the edited row and the others.
        std::function<bool(int Row)> holds;
        const char* name;
    };
    // The texts also try the parsing: blanks around "keine" are ignored, "abc" is no number and
    // gives 0, and "x" is no date and leaves the old dates in place.
    const Case cases[] = {
        {11, " keine ", [](int Row) { return type(Row)->TrimMode() == TMedicalDataType::TrimModeNone; },
         "trim mode"},
        {0, "Herzfrequenz ",
         [](int Row) {
             // Only the edited row 1 gets the new name, without its trailing blank. Rows 0 and 2
             // keep theirs although they are selected.
             return type(Row)->Name() == AnsiString(Row == 1   ? "Herzfrequenz"
                                                    : Row == 0 ? "Puls"
                                                               : "Gewicht");
         },
         "name"},
        {8, "abc", [](int Row) { return type(Row)->MinChars() == 0; }, "min chars"},
        {10, "Ja", [](int Row) { return type(Row)->MandatoryField(); }, "mandatory"},
        {14, "x", [](int Row) { return type(Row)->Created() == EncodeDate(2024, 3, Row + 1); }, "date"},
    };
    for (const Case& c : cases) {
        // Row 1 comes first and so has the focus; it is the row edited below.
        select(w.TvDataTypes, {1, 0, 2});
        PVirtualNode edited = NodeOfIndex(w.TvDataTypes, 1);
        ASSERT_TRUE(w.TvDataTypes->EditNode(edited, c.column)) << c.name;
        w.TvDataTypes->Editor()->setText(QString::fromUtf8(c.text));
        // Ending the edit stores the text; setText alone changes only the editor.
        w.TvDataTypes->EndEditNode();
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(c.holds(row)) << c.name << " row " << row;
    }
    EXPECT_EQ(type(2)->TrimMode(), TMedicalDataType::TrimModeNone);
    EXPECT_EQ(type(3)->TrimMode(), TMedicalDataType::TrimModeNone) << "never set: the default";
    EXPECT_EQ(type(3)->MinChars(), 0);
    EXPECT_FALSE(type(3)->MandatoryField()) << "not selected";

    // Starts as true, so a handler that does nothing would let the edit through; the refusal has
    // to come from the window.
    bool allowed = true;
    w.TvDataTypes->OnEditing(w.TvDataTypes, NodeOfIndex(w.TvDataTypes, 0), 3, allowed);
    EXPECT_FALSE(allowed) << "themes are set by their check boxes";
}

TEST_F(MedicalDataTypeCatalogFrmTest, CheckBoxesFollowTheFocusedDataTypeAndChangeIt) {
    TfrmMedicalDataTypeCatalog& w = open();
    // Looks the node up on each call, so the answer holds for the tree as it is at that moment.
    const auto relationChecked = [&](int Row) {
        return IsNodeChecked(node(w.TvDataTypeRelations, type(Row)));
    };
    const auto themeChecked = [&](const TMedicalDataTypeTheme* Theme) {
        return IsNodeChecked(node(w.TvThemeIDs, Theme));
    };
    select(w.TvDataTypes, {2});
    // The boxes first settle on Gewicht, which has no relations. Otherwise a timer still pending
    // from select() could tick the boxes before the check that expects them unticked.
    waitForTimer(w.TimerFollow);
    w.TvDataTypes->SetFocusedNode(node(w.TvDataTypes, type(0)));
    // Moving the focus only starts the timer; until it fires the boxes still show the state of the
    // row before.
    EXPECT_TRUE(w.TimerFollow->Enabled());
    EXPECT_FALSE(relationChecked(1)) << "only after the timer";
    waitForTimer(w.TimerFollow);
    EXPECT_TRUE(relationChecked(1));
    EXPECT_FALSE(relationChecked(2));
    EXPECT_TRUE(themeChecked(child(0, 0)));
    EXPECT_FALSE(themeChecked(child(0, 1)));

    // Ticking a box writes into the focused data type at once, here adding Größe to the relations
    // of Puls, and the cell in the main tree shows it without a refill.
    w.TvDataTypeRelations->SetCheckState(node(w.TvDataTypeRelations, type(3)),
                                         vt::TCheckState::csCheckedNormal);
    EXPECT_EQ(type(0)->DisplayRelations(QStringLiteral(",")), QStringLiteral("Blutdruck,Größe"));
    EXPECT_EQ(w.TvDataTypes->Text(node(w.TvDataTypes, type(0)), 4), QStringLiteral("Blutdruck,Größe"));
    w.TvDataTypeRelations->SetCheckState(node(w.TvDataTypeRelations, type(1)),
                                         vt::TCheckState::csUncheckedNormal);
    EXPECT_EQ(type(0)->DisplayRelations(QStringLiteral(",")), QStringLiteral("Größe"));
    EXPECT_EQ(type(3)->RelationIDs()->Count(), 0) << "relations are one-sided";

    w.TvDataTypeRelations->SetCheckState(node(w.TvDataTypeRelations, type(0)),
                                         vt::TCheckState::csCheckedNormal);
    // The tick is taken back by the window, and the one relation left is Größe.
    EXPECT_FALSE(relationChecked(0)) << "no data type relates to itself";
    EXPECT_EQ(type(0)->RelationIDs()->Count(), 1);

    // The theme boxes work the same way. Wirkstoffe lies under another root than Kreislauf, so a
    // data type may be filed under several branches.
    w.TvThemeIDs->SetCheckState(node(w.TvThemeIDs, child(1, 0)), vt::TCheckState::csCheckedNormal);
    EXPECT_EQ(type(0)->DisplayThemes(QStringLiteral(",")), QStringLiteral("Kreislauf,Wirkstoffe"));
    w.TvThemeIDs->SetCheckState(node(w.TvThemeIDs, child(0, 0)), vt::TCheckState::csUncheckedNormal);
    EXPECT_EQ(type(0)->DisplayThemes(QStringLiteral(",")), QStringLiteral("Wirkstoffe"));
}

TEST_F(MedicalDataTypeCatalogFrmTest, DeleteAsksWithTheCountAndRemovesThemesWithTheirChildren) {
    TfrmMedicalDataTypeCatalog& w = open();
    struct Case {
        QMessageBox::StandardButton answer;
        int rows;
        const char* question;
        int typesLeft;
    };
    // The order matters: the refused deletion leaves all five, so the second case starts from five
    // and ends with four. One and two rows also cover the singular and the plural of the question.
    const Case cases[] = {
        {QMessageBox::No, 2, "2 Einträge wirklich löschen?", 5},
        {QMessageBox::Yes, 1, "1 Eintrag wirklich löschen?", 4},
    };
    for (const Case& c : cases) {
        // The list type is spelled out because plain braces cannot be the branches of a
        // conditional expression.
        select(w.TvDataTypes, c.rows == 2 ? std::initializer_list<int>{0, 1} : std::initializer_list<int>{1});
        QString question;
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            // The text is copied while the box exists. If no question came up, the string would
            // stay empty and the comparison below would fail.
            question = Box.text();
            Box.button(c.answer)->click();
        });
        w.actDelete->Execute();
        EXPECT_EQ(question, QString::fromUtf8(c.question));
        EXPECT_EQ(types().Count(), c.typesLeft);
    }
    // The deleted row 1 was Blutdruck, to which Puls was related; a relation does not hold back
    // the deletion.
    EXPECT_EQ(types().MedicalDataTypeOfObjectID("1.2.0.0.0.2"), nullptr);
    EXPECT_EQ(w.TvDataTypeRelations->RootNodeCount(), 4u);
    EXPECT_EQ(w.PanelDataTypes->Text(), QStringLiteral("Datentypen (4)"));

    // The root theme and one of its own children selected: both go, with the other children.
    select(w.TvDataTypeThemes, {0});
    // Unfolds the tree so that the child can be selected along with its root.
    w.TvDataTypeThemes->FullExpand();
    // With its root selected too, this child is already gone once the root is deleted, and the
    // deletion has to cope with that.
    w.TvDataTypeThemes->SetSelected(node(w.TvDataTypeThemes, child(0, 1)), true);
    WhenModal<QMessageBox>([](QMessageBox& Box) { Box.button(QMessageBox::Yes)->click(); });
    w.actDelete->Execute();
    ASSERT_EQ(themes().Count(), 1);
    EXPECT_EQ(themes().GetItem(0)->ThemeName(), AnsiString("Medikamente"));
    // Vitalwerte and its three children are gone, leaving two of six: Medikamente and Wirkstoffe.
    EXPECT_EQ(w.TvThemeIDs->TotalCount(), 2u);
    EXPECT_EQ(w.PanelThemes->Text(), QStringLiteral("Themen (2)"));
}

TEST_F(MedicalDataTypeCatalogFrmTest, F6AndColourChangeEverySelectedRow) {
    TfrmMedicalDataTypeCatalog& w = open();
    // The two selected rows start with opposite marks. F6 turns each one over by itself, so the
    // marks swap instead of becoming equal.
    type(1)->SetMarked(true);
    type(0)->SetUserColor(0x123456);
    select(w.TvDataTypes, {0, 1});
    w.actF6->Execute();
    EXPECT_TRUE(type(0)->Marked());
    EXPECT_FALSE(type(1)->Marked());
    EXPECT_FALSE(type(2)->Marked());

    // Receives the colour the dialog would open with; it stays at -1 if the handler is not called.
    int preset = -1;
    // Stands in for the colour dialog: Result carries the chosen colour and returning true accepts
    // it.
    EventHandler().OnExecuteColorDialog = [&](QObject*, int aColor, int& Result, TOnChangeFarbauswahl) {
        preset = aColor;
        Result = 0x00FF00;
        return true;
    };
    w.actColor->Execute();
    // The handler refers to a local variable of this test and sits in a shared object, so it has
    // to be removed before the test ends.
    EventHandler().OnExecuteColorDialog = nullptr;
    // With several rows selected the dialog starts from the colour of the focused one, row 0.
    EXPECT_EQ(preset, 0x123456);
    EXPECT_EQ(type(0)->UserColor(), 0x00FF00);
    EXPECT_EQ(type(1)->UserColor(), 0x00FF00);
    EXPECT_EQ(type(2)->UserColor(), 0);
}

TEST_F(MedicalDataTypeCatalogFrmTest, PickModeReturnsTheChosenDataType) {
    {
        TfrmMedicalDataTypeCatalog& w = open(true, QStringLiteral("1.2.0.0.0.3"));
        // The id passed in leads to the row that gets the focus: the one ending in 3 belongs to
        // Gewicht at index 2.
        EXPECT_EQ(w.TvDataTypes->FocusedNode(), node(w.TvDataTypes, type(2)));
        EXPECT_TRUE(w.actTake->Visible());
        EXPECT_FALSE(w.actClose->Visible());
        // Return in the tree takes the focused row, as the action for taking does, and closes with
        // mrOk.
        QTest::keyClick(w.TvDataTypes, Qt::Key_Return);
        EXPECT_EQ(w.ModalResult(), mrOk);
        EXPECT_EQ(w.ReturnObjectName, QStringLiteral("Gewicht"));
        EXPECT_EQ(w.ReturnObjectID, QStringLiteral("1.2.0.0.0.3"));
    }
    {
        TfrmMedicalDataTypeCatalog& w = open(true, QStringLiteral("1.2.0.0.0.3"));
        select(w.TvDataTypes, {3});
        // The focus has moved to row 3, so the double click returns Größe and not the data type
        // preset by the id.
        w.TvDataTypes->OnDblClick(w.TvDataTypes);
        EXPECT_EQ(w.ModalResult(), mrOk);
        EXPECT_EQ(w.ReturnObjectName, QStringLiteral("Größe"));
        // In pick mode the menu starts without new, edit and delete, and ends with take and cancel
        // in place of close.
        const QString pickMenu = popupCaptions(w.PopupMenu1);
        EXPECT_TRUE(pickMenu.startsWith(QStringLiteral("actF6 actColor actRefresh -")))
            << pickMenu.toStdString();
        EXPECT_TRUE(pickMenu.endsWith(QStringLiteral("- actTake actCancel"))) << pickMenu.toStdString();
    }
    TfrmMedicalDataTypeCatalog& w = open(true, QStringLiteral("1.2.0.0.0.3"));
    // A value the window would not come up with by itself, to show that cancelling leaves both
    // return fields alone.
    w.ReturnObjectName = QStringLiteral("vorher");
    w.actCancel->Execute();
    EXPECT_EQ(w.ModalResult(), mrCancel);
    EXPECT_EQ(w.ReturnObjectName, QStringLiteral("vorher"));
    EXPECT_EQ(w.ReturnObjectID, QStringLiteral("1.2.0.0.0.3"));
}

TEST_F(MedicalDataTypeCatalogFrmTest, DropsAndKeyboardMovesReorderTheCatalogue) {
    TfrmMedicalDataTypeCatalog& w = open();
    // Held as a pointer, since the index changes with the drop.
    TMedicalDataType* wirkstoff = type(4);
    select(w.TvDataTypes, {4});
    // The dragged item takes the place of the target, giving Puls, Wirkstoff, Blutdruck, Gewicht,
    // Größe. The catalogue changes at once, while the tests wait for TimerRefill before they look
    // at the trees.
    EXPECT_TRUE(w.DropNode(w.TvDataTypes, node(w.TvDataTypes, wirkstoff), node(w.TvDataTypes, type(1))));
    EXPECT_EQ(wirkstoff->Index(), 1);
    waitForTimer(w.TimerRefill);
    EXPECT_EQ(w.TvDataTypes->FocusedNode(), node(w.TvDataTypes, wirkstoff));
    EXPECT_EQ(w.TvDataTypes->Text(NodeOfIndex(w.TvDataTypes, 1), 0), QStringLiteral("Wirkstoff"));
    // The relation tree lists the data types in catalogue order and has to follow the move.
    EXPECT_EQ(w.TvDataTypeRelations->Text(NodeOfIndex(w.TvDataTypeRelations, 1), 0),
              QStringLiteral("Wirkstoff"));

    w.TvDataTypeThemes->FullExpand();
    TMedicalDataTypeTheme* atmung = child(0, 2);
    select(w.TvDataTypeThemes, {0});
    // select() addresses rows by number, so it is used for the tree and the actions only; focus
    // and selection are then moved to the child theme.
    w.TvDataTypeThemes->SetFocusedNode(node(w.TvDataTypeThemes, atmung));
    w.TvDataTypeThemes->ClearSelection();
    w.TvDataTypeThemes->SetSelected(node(w.TvDataTypeThemes, atmung), true);
    EXPECT_FALSE(w.DropNode(w.TvDataTypeThemes, node(w.TvDataTypeThemes, atmung),
                            node(w.TvDataTypeThemes, themes().GetItem(1))))
        << "a child theme stays in its collection";
    EXPECT_EQ(atmung->Index(), 2);
    // Kreislauf is a sibling, so this drop is accepted and gives Atmung, Kreislauf, Körpermaße.
    EXPECT_TRUE(w.DropNode(w.TvDataTypeThemes, node(w.TvDataTypeThemes, atmung),
                           node(w.TvDataTypeThemes, child(0, 0))));
    EXPECT_EQ(atmung->Index(), 0);
    waitForTimer(w.TimerRefill);
    EXPECT_EQ(w.TvDataTypeThemes->FocusedNode(), node(w.TvDataTypeThemes, atmung));

    // The keyboard: to the next sibling's place, unless the tree is sorted.
    w.DragUpDownNode(w.TvDataTypes, node(w.TvDataTypes, type(0)), false);
    EXPECT_EQ(type(1)->Name(), AnsiString("Puls"));
    EXPECT_EQ(w.TvDataTypes->Text(NodeOfIndex(w.TvDataTypes, 1), 0), QStringLiteral("Puls"));
    TReportRecorder reports;
    // In a sorted tree the shown order is not that of the catalogue, so the move is refused with a
    // message. The sorting is taken off at the same time, and the catalogue stays as it was.
    w.TvDataTypes->Header()->SetSortColumn(0);
    w.DragUpDownNode(w.TvDataTypes, node(w.TvDataTypes, type(1)), true);
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("In sortieretn Listen ist diese Funktion nicht möglich!")));
    EXPECT_EQ(w.TvDataTypes->Header()->SortColumn(), NoColumn);
    EXPECT_EQ(type(1)->Name(), AnsiString("Puls"));
}

TEST_F(MedicalDataTypeCatalogFrmTest, LayoutIsWrittenOnCloseAndBackOnReopening) {
    {
        TfrmMedicalDataTypeCatalog& w = open();
        w.TvDataTypes->Header()->Columns()->Items(0)->SetWidth(222);
        // Turned over instead of set to a fixed value, so that the option differs from its default
        // whichever that is.
        w.SearchOptions->SetAllColumns(!w.SearchOptions->AllColumns());
        // Closing writes the layout but does not destroy the window, so its sizes can still be
        // compared with the stored ones below.
        w.Close();
    }
    EXPECT_TRUE(QFile::exists(
        KorvantaClientManager().GetSearchOptionsBinFile(QStringLiteral("MedicalDataTypeCatalog"))));
    {
        TFileRegistry registry(window.get(), true, false);
        // The fallback of -1 can match no real width, so a missing entry fails the check.
        EXPECT_EQ(registry.ReadInteger(QStringLiteral("TvThemeIDs.Width"), -1), window->TvThemeIDs->width());
        EXPECT_EQ(registry.ReadInteger(QStringLiteral("TvDataTypeRelations.Width"), -1),
                  window->TvDataTypeRelations->width());
        EXPECT_EQ(registry.ReadInteger(QStringLiteral("Panel3.Height"), -1), window->Panel3->height());
        // Other sizes are stored on purpose: the new window can only arrive at them by reading the
        // store. The block then ends the registry object before the window is opened again.
        registry.WriteInteger(QStringLiteral("TvThemeIDs.Width"), 150);
        registry.WriteInteger(QStringLiteral("Panel3.Height"), 180);
    }
    TfrmMedicalDataTypeCatalog& w = open();
    EXPECT_EQ(w.TvDataTypes->Header()->Columns()->Items(0)->Width(), 222);
    EXPECT_EQ(w.TvThemeIDs->width(), 150);
    EXPECT_EQ(w.Panel3->height(), 180);
}

// Numbers, Booleans, kinds and dates sort by value, texts without regard to case.
TEST_F(MedicalDataTypeCatalogFrmTest, HeaderClicksSortByTheKindOfTheColumn) {
    TfrmMedicalDataTypeCatalog& w = open();
    // Chosen so that comparing as text would give another order: 0, 10, 100, 5, 9 instead of 0, 5,
    // 9, 10, 100.
    const int minChars[] = {10, 9, 100, 0, 5};
    for (int i = 0; i < 5; ++i)
        type(i)->SetMinChars(minChars[i]);
    // The small first letter would put this name behind all the others if case counted.
    type(4)->SetName("blutzucker");
    // The last date in day-first text but the earliest by value, so Größe has to come first in the
    // date column.
    type(3)->SetCreated(EncodeDate(2023, 12, 31));
    struct Case {
        int column;
        const char* order;
    };
    // The first row follows from the numbers above: Größe 0, blutzucker 5, Blutdruck 9, Puls 10,
    // Gewicht 100.
    const Case cases[] = {
        {8, "Größe blutzucker Blutdruck Puls Gewicht"},
        {0, "Blutdruck blutzucker Gewicht Größe Puls"},
        {14, "Größe Puls Blutdruck Gewicht blutzucker"},
    };
    for (const Case& c : cases) {
        // Each case clicks a column that was not sorted before, so the order expected is always
        // ascending.
        DoTvHeaderClick(w.TvDataTypes->Header(), c.column);
        QStringList names;
        // Walks the nodes as the tree shows them; the index in the catalogue would not tell the
        // sorted order.
        for (PVirtualNode node = w.TvDataTypes->GetFirst(); node; node = w.TvDataTypes->GetNextSibling(node))
            names << w.TvDataTypes->Text(node, 0);
        EXPECT_EQ(names.join(u' ').toStdString(), c.order) << c.column;
    }
}

// Close, cancel and take first end an edit under way, and only that.
TEST_F(MedicalDataTypeCatalogFrmTest, ClosingEndsARunningCellEditFirst) {
    // Runs once with the action for closing in the normal mode and once with the one for taking in
    // pick mode.
    for (bool pick : {false, true}) {
        TfrmMedicalDataTypeCatalog& w = open(pick);
        TActionEx* action = pick ? w.actTake : w.actClose;
        select(w.TvDataTypes, {1});
        // The key goes to the tree, which therefore needs the keyboard focus first.
        w.TvDataTypes->setFocus();
        QTest::keyClick(w.TvDataTypes, Qt::Key_K);
        ASSERT_TRUE(w.TvDataTypes->IsEditing()) << "a letter starts the edit";
        // The letter typed replaces the old name in the editor and is not lost in starting the
        // edit.
        EXPECT_EQ(w.TvDataTypes->Editor()->text(), QStringLiteral("k"));
        // The first call only cancels the edit: the window keeps mrNone and the name stays
        // Blutdruck, not "k". It takes the second call, with no edit open, to close with mrOk in
        // both modes.
        action->Execute();
        EXPECT_FALSE(w.TvDataTypes->IsEditing());
        EXPECT_EQ(w.ModalResult(), mrNone) << pick;
        EXPECT_EQ(type(1)->Name(), AnsiString("Blutdruck")) << "cancelled, not stored";
        action->Execute();
        EXPECT_EQ(w.ModalResult(), mrOk) << pick;
    }
}

} // namespace

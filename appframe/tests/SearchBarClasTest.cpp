// The search bar over real trees (offscreen): the masks, the walk from the focused cell in both
// directions over one or all columns, the wrap, the tab sheets, the owner's texts, the history and
// its stored forms, and the search over a form's edits.
#include "SearchBarClas.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "core/Action.h"
#include "forms/CustomForm.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Panel.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;

namespace {

// The data of one node: one text per column, filled in by searchBarTree and read back by its
// OnGetText handler. A list shorter than the number of columns is allowed; the missing cells read
// as empty.
struct SearchBarRow {
    QStringList Cells;
};

// The spaces only set the fields apart for the reader. They are taken out before decoding, so
// neighbouring literals can be joined with or without a gap.
QByteArray searchBarHex(const char* Text) {
    return QByteArray::fromHex(QByteArray(Text).replace(' ', ""));
}

// A tree of rows of two cells each, 100 pixels per column, on Parent.
TVirtualStringTree* searchBarTree(QWidget* Parent, const std::vector<QStringList>& Rows) {
    auto* tv = new TVirtualStringTree(Parent);
    // The data type is set before the first AddChild, since the loop below writes into each new
    // node's data straight away.
    tv->SetNodeDataType<SearchBarRow>();
    tv->Header()->Columns()->Add()->SetWidth(100);
    tv->Header()->Columns()->Add()->SetWidth(100);
    for (const QStringList& cells : Rows)
        tv->GetNodeData<SearchBarRow>(tv->AddChild(nullptr))->Cells = cells;
    // The handler sits on the very tree it captures, so the pointer is good whenever the tree
    // calls it. The range check gives a negative column, or one past the row's cells, an empty
    // text instead of reading outside the list.
    tv->OnGetText = [tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                         QString& CellText) {
        const QStringList& cells = tv->GetNodeData<SearchBarRow>(Node)->Cells;
        CellText = Column >= 0 && Column < cells.size() ? cells[Column] : QString();
    };
    return tv;
}

// A form with a search bar and one tree of six rows. Texts that occur more than once, such as Kiel
// at 0:1 and 3:1 or Meier at 1:0 and 5:1, make the cell where a search stops reveal the way it
// walked. Options a test does not set keep the values they have after SetUp.
class SearchBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts the beeps, by which the walk test tells a search that merely finds nothing from
        // one in a tree without rows.
        SetBeepHandler([this](int) { ++beeps; });
        form.SetBounds(0, 0, 600, 400);
        options = std::make_unique<TSearchOptions>(&form, &form, true, false, AnsiString());
        options->CreateSearchPanel(&form, &form, nullptr);
        tv = searchBarTree(&form, {{"Adler", "Kiel"},
                                   {"Meier", "Lübeck"},
                                   {"MUELLER", "Husum"},
                                   {"Meierhof", "Kiel"},
                                   {"Frage?", "Plön"},
                                   {"Zander", "Meier"}});
    }
    void TearDown() override {
        // The search bar goes before the form it was built on, which is a member and lives until
        // after TearDown. The beep handler captures this fixture and must be taken back here, or a
        // later beep would write into a destroyed object.
        options.reset();
        SetBeepHandler(nullptr);
    }

    // Steps along GetNext from the first node, so Index must be below the number of rows. The
    // trees here are flat, which makes Index the row's number counted from 0, as in the texts of
    // cell().
    PVirtualNode row(TVirtualStringTree* Tree, int Index) const {
        PVirtualNode node = Tree->GetFirst();
        for (int i = 0; i < Index; ++i)
            node = Tree->GetNext(node);
        return node;
    }
    void focus(TVirtualStringTree* Tree, int Row, TColumnIndex Column) {
        Tree->SetFocusedNode(row(Tree, Row));
        Tree->SetFocusedColumn(Column);
    }
    // Searches Text in Tree; "row:column" of the focused cell afterwards.
    QString search(const QString& Text, TVirtualStringTree* Tree = nullptr) {
        // No tree means the fixture's own. The text goes into the field as if typed and the click
        // handler is given the tree directly, so the form need not be shown or active for a
        // search.
        Tree = Tree ? Tree : tv;
        options->ComboBox->setEditText(Text);
        options->OnSearchClick(&form, Tree);
        return cell(Tree);
    }
    // Without a focused node the row reads -1, which no found cell can give.
    QString cell(TVirtualStringTree* Tree) const {
        return QStringLiteral("%1:%2")
            .arg(Tree->FocusedNode() ? Tree->AbsoluteIndex(Tree->FocusedNode()) : -1)
            .arg(Tree->FocusedColumn());
    }

    // Declared first and therefore destroyed last: the German settings are in force while the form
    // and the options are built, used and taken down.
    ScopedFormatSettings german{TFormatSettings::German()};
    TForm form;
    std::unique_ptr<TSearchOptions> options;
    TVirtualStringTree* tv = nullptr;
    int beeps = 0;
};

} // namespace

TEST(SearchBarOwnerTest, AWindowWithItsOwnDeleteActionTakesTheBar) {
    TForm form;
    // The window's action is made before the search options, so it already exists when their
    // constructor runs. The options still create a delete action of their own, but one without a
    // shortcut, as two actions with the same key in one window would compete for it.
    TActionEx* own = ActionManager().CreateDeleteAction(&form, nullptr, {}, QString(), false, -1);
    TSearchOptions options(&form, &form, true, false, AnsiString());
    EXPECT_NE(options.actDelete, own);
    EXPECT_NE(own->ShortCut(), 0);
    EXPECT_EQ(options.actDelete->ShortCut(), 0) << "Del stays the window's";
}

TEST(SearchBarMaskTest, TheMaskModeAddsTheStars) {
    // CheckMaskMode works on the text alone, so the options need neither an owner nor a panel
    // here.
    TSearchOptions options(nullptr, nullptr, false, false, AnsiString());
    struct Case {
        TSearchOptions::TMaskMode Mode;
        const char* Text;
        const char* Mask;
    };
    using O = TSearchOptions;
    for (const Case& c :
         {Case{O::mmLeftRightSternchen, "Meier", "*Meier*"},
          Case{O::mmLeftRightSternchen, "*Meier", "*Meier*"},
          Case{O::mmLeftRightSternchen, "Meier*", "*Meier*"}, Case{O::mmLeftRightSternchen, "?", "?"},
          Case{O::mmLeftRightSternchen, "", ""}, Case{O::mmLeftSternchen, "Meier", "*Meier"},
          Case{O::mmRightSternchen, "Meier", "Meier*"}, Case{O::mmNoneSternchen, "Meier", "Meier"},
          Case{O::mmLeftSternchen, "??", "*??"}}) {
        options.SetMaskMode(c.Mode);
        EXPECT_EQ(options.CheckMaskMode(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Mask))
            << int(c.Mode) << " " << c.Text;
    }
}

// Every case sets the mode, the direction, the columns and the start cell itself, so the cases do
// not depend on their order.
TEST_F(SearchBarTest, TheWalkGoesFromTheFocusedCellAndWrapsOnce) {
    struct Case {
        const char* Name;
        TSearchOptions::TMaskMode Mode;
        TSearchOptions::TSearchDirection Direction;
        bool AllColumns;
        int Row;
        TColumnIndex Column;
        const char* Text;
        const char* Found;
    };
    using O = TSearchOptions;
    // The start cell is not the first to be looked at: from 3:0 (Meierhof) in one column, meier
    // passes Frage? and Zander, wraps, passes Adler and stops at 1:0, although 5:1 holds Meier in
    // the other column. The lone question mark is taken literally; as a wildcard between stars it
    // would already stop at 0:1 (Kiel) instead of 4:0 (Frage?).
    const Case cases[] = {
        {"down, all columns, the focused row's next column", O::mmLeftRightSternchen, O::dDescending, true, 0,
         0, "kiel", "0:1"},
        {"down, all columns, from the last column to the next row", O::mmLeftRightSternchen, O::dDescending,
         true, 0, 1, "meier", "1:0"},
        {"down wraps to the first row", O::mmLeftRightSternchen, O::dDescending, true, 5, 1, "adler", "0:0"},
        {"up, all columns, the previous column first", O::mmLeftRightSternchen, O::dAscending, true, 5, 1,
         "zander", "5:0"},
        {"up from the first cell wraps to the last row's last column", O::mmLeftRightSternchen, O::dAscending,
         true, 0, 0, "meier", "5:1"},
        {"one column: only the focused column of the other rows", O::mmLeftRightSternchen, O::dDescending,
         false, 0, 0, "meier", "1:0"},
        {"one column skips the other column's hit", O::mmLeftRightSternchen, O::dDescending, false, 3, 0,
         "meier", "1:0"},
        {"without stars the whole text must match, any case", O::mmNoneSternchen, O::dDescending, true, 0, 0,
         "MEIER", "1:0"},
        {"umlauts written out find the spelled form", O::mmNoneSternchen, O::dDescending, true, 0, 0,
         "Müller", "2:0"},
        {"a lone question mark finds the cell with one", O::mmLeftRightSternchen, O::dDescending, true, 0, 0,
         "?", "4:0"},
        {"no hit leaves the focus after two passes", O::mmLeftRightSternchen, O::dDescending, true, 2, 1,
         "xyz", "2:1"},
    };
    for (const Case& c : cases) {
        options->SetMaskMode(c.Mode);
        options->SetSearchDirection(c.Direction);
        options->SetAllColumns(c.AllColumns);
        focus(tv, c.Row, c.Column);
        const QString start = cell(tv);
        EXPECT_EQ(search(QString::fromUtf8(c.Text)), QLatin1String(c.Found)) << c.Name;
        // Only the case without a hit ends where it began. In the others the found node must be
        // selected as well as focused.
        if (start != QLatin1String(c.Found)) {
            EXPECT_TRUE(tv->Selected(tv->FocusedNode())) << c.Name;
        }
    }
    // None of the searches above beeps, not even the one without a hit.
    EXPECT_EQ(beeps, 0);
    search(QStringLiteral("Adler"), searchBarTree(&form, {}));
    EXPECT_EQ(beeps, 1) << "a tree without rows";
}

TEST_F(SearchBarTest, TheOwnersTextsAndItsOwnSearchDecide) {
    options->SetSearchDirection(TSearchOptions::dDescending);
    focus(tv, 0, 0);
    // The handler receives the cell's own text and may replace it, and the mask is compared with
    // the replacement. So nordsee stops at 2:1, whose cell holds Husum, and husum then finds
    // nothing, because the only cell with that text now reads Nordsee.
    options->OnAlternateGetText = [](TSearchOptions*, TBaseVirtualTree*, PVirtualNode, int Column,
                                     QString& Text) {
        if (Column == 1 && Text == QLatin1String("Husum"))
            Text = QStringLiteral("Nordsee");
    };
    EXPECT_EQ(search(QStringLiteral("nordsee")), QStringLiteral("2:1"));
    EXPECT_EQ(search(QStringLiteral("husum")), QStringLiteral("2:1")) << "not found: the focus stays";

    QStringList asked;
    // IsReady set to true makes a cell a hit whatever its text. From 2:1 the search for Kiel
    // passes 3:0 and stops at 3:1, where the text matches before row 4 comes up. The search for
    // nirgends goes on from there and stops at 4:1, although Plön does not match. The owner gets
    // the mask with its stars, not the typed text.
    tv->OnOwnerSearch = [&](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, const QString& Mask,
                            bool& IsReady) {
        asked << Mask;
        IsReady = tv->AbsoluteIndex(Node) == 4 && Column == 1;
    };
    EXPECT_EQ(search(QStringLiteral("Kiel")), QStringLiteral("3:1")) << "a match needs no owner";
    EXPECT_TRUE(asked.contains(QStringLiteral("*Kiel*")));
    EXPECT_EQ(search(QStringLiteral("nirgends")), QStringLiteral("4:1"));
}

TEST_F(SearchBarTest, TheOtherTabSheetsAreSearchedOnceEach) {
    auto* tabs = new QTabWidget(&form);
    std::vector<TVirtualStringTree*> trees;
    for (const char* name : {"Eins", "Zwei", "Drei"}) {
        // The page is created without a parent because addTab hands it to the tab widget. Each
        // tree has Anfang in row 0 and its sheet's name in row 1, which gives one text found on
        // every sheet and three found on a single one.
        auto* page = new QWidget;
        trees.push_back(searchBarTree(page, {{"Anfang", ""}, {QString::fromLatin1(name), ""}}));
        tabs->addTab(page, QString::fromLatin1(name));
    }
    int changes = 0;
    // Connected after the pages are in place, since adding the first page to an empty QTabWidget
    // already changes the current index.
    QObject::connect(tabs, &QTabWidget::currentChanged, [&] { ++changes; });
    options->SetWantMultiSearch(true);
    options->SetSearchDirection(TSearchOptions::dDescending);
    options->SetAllColumns(false);

    // Row 1 is the last of the first tree, so the search leaves this sheet, passes Zwei without a
    // hit and stops in the third tree.
    focus(trees[0], 1, 0);
    search(QStringLiteral("Drei"), trees[0]);
    EXPECT_EQ(cell(trees[2]), QStringLiteral("1:0"));
    EXPECT_EQ(tabs->currentIndex(), 2) << "the hit's sheet is shown";

    tabs->setCurrentIndex(0);
    // Below 0:0 this sheet has only Eins left. The next sheet comes before a wrap to the first row
    // here, so the hit is Anfang on Zwei and not the cell the search started from.
    focus(trees[0], 0, 0);
    search(QStringLiteral("Anfang"), trees[0]);
    EXPECT_EQ(tabs->currentIndex(), 1) << "the next sheet's first row";
    EXPECT_EQ(cell(trees[1]), QStringLiteral("0:0"));

    tabs->setCurrentIndex(0);
    // Going back to the first sheet was itself a change, so the counter is cleared after it. The
    // search without a hit then makes three changes and ends on the sheet it began with, which
    // fits one visit to Zwei, one to Drei and the return to Eins.
    changes = 0;
    focus(trees[0], 0, 0);
    trees[0]->SetFocusedNode(nullptr);
    search(QStringLiteral("nirgends"), trees[0]);
    EXPECT_EQ(changes, 3) << "Zwei, Drei, Eins again, then Zwei was visited";
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(SearchBarTest, TheHistoryKeepsTheNewestTwentyFive) {
    options->SetSearchDirection(TSearchOptions::dDescending);
    // Each new text goes to the end of the history, whether it is found or not, and the oldest
    // falls out at the front: after Text26 the entries 0 to 24 are Text2 to Text26.
    for (int i = 1; i <= 26; ++i)
        search(QStringLiteral("Text%1").arg(i));
    TSearchItems* items = options->SearchItems();
    ASSERT_EQ(items->Count(), 25);
    EXPECT_EQ(items->GetItem(0)->SearchText(), AnsiString("Text2"));
    EXPECT_EQ(items->GetItem(24)->SearchText(), AnsiString("Text26"));
    EXPECT_EQ(options->LastSearchItemIndex(), 24);
    EXPECT_EQ(options->ComboBox->count(), 25);

    // Text5 sits at index 3, as the list now begins with Text2. Searching it again neither adds
    // nor moves the entry; it only takes on the new spelling.
    search(QStringLiteral("text5"));
    EXPECT_EQ(items->Count(), 25) << "a known text in another case is the same entry";
    EXPECT_EQ(options->LastSearchItemIndex(), 3);
    EXPECT_EQ(items->GetItem(3)->SearchText(), AnsiString("text5"));
    EXPECT_GT(items->GetItem(3)->LastSearch(), 0);
}

TEST_F(SearchBarTest, ANewTextWhileTheListIsOpenOnlyClosesIt) {
    // Gives the list an entry first, because a QComboBox without entries opens no popup.
    search(QStringLiteral("Adler"));
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    options->BottomCoolBar->SetVisible(true);
    // Zander stands at 5:0, so a search from 3:0 would move the focus. The new text still enters
    // the history, next to Adler, which makes two entries.
    focus(tv, 3, 0);
    options->ComboBox->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([this] { return options->ComboBox->view()->isVisible(); }));
    options->ComboBox->setEditText(QStringLiteral("Zander"));
    options->OnSearchClick(&form, tv);
    EXPECT_FALSE(options->ComboBox->view()->isVisible());
    EXPECT_EQ(options->SearchItems()->Count(), 2);
    EXPECT_EQ(cell(tv), QStringLiteral("3:0")) << "no search ran";
}

TEST(SearchBarFileTest, DefaultsAndTwoHistoryItemsAsStoredBytes) {
    TSearchOptions options(nullptr, nullptr, false, false, AnsiString());
    // The fractions .5 and .25 are exact in binary, so the stored doubles can be compared byte by
    // byte.
    options.SearchItems()->Add("Meier")->SetLastSearch(45000.5);
    options.SearchItems()->Add(AnsiString(QStringLiteral("Müller")))->SetLastSearch(45001.25);
    // End position, Integer1, AllColumns, WantSetFocus, SearchDirection, MaxHistoryEntries (24),
    // MaskMode (3), LastSearchItemIndex, CaseSensitive; the history: its count and two item blocks
    // (end position, IntegerA, SearchText, LastSearch, PlaceHolder1, PlaceHolder2); then
    // WantMultiSearch and AllowAnyControls.
    const QByteArray bytes =
        searchBarHex("73000000 00000000 01000000 01000000 00000000 18000000 03000000 00000000"
                     "00000000"
                     "02000000"
                     "49000000 00000000 05000000 4D65696572 0000000010F9E540 00000000 00000000"
                     "6B000000 00000000 06000000 4DFC6C6C6572 0000000028F9E540 00000000 00000000"
                     "00000000 00000000");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // An end position depends on the length of everything before it, so an added field or a longer
    // text changes the positions as well as the bytes where it stands.
    ASSERT_TRUE(options.SaveToStream(buffer));
    EXPECT_EQ(buffer.data(), bytes);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("SearchOptions.Bin"));
    {
        // The inner scope ends this object before the file is read, because its destructor is what
        // writes the file. FileName has to be set by then. The mask mode is changed after loading
        // so that there is something to save, and its new value shows that the file was written
        // after the change.
        TSearchOptions saved(nullptr, nullptr, false, false, AnsiString());
        saved.FileName = AnsiString(file);
        ASSERT_TRUE(saved.LoadFromString(AnsiString::fromBytes(bytes)));
        saved.SetMaskMode(TSearchOptions::mmRightSternchen);
    }
    TSearchOptions loaded(nullptr, nullptr, false, false, AnsiString());
    ASSERT_TRUE(loaded.LoadFromFile(file)) << "a changed object saves itself when it goes";
    EXPECT_EQ(loaded.MaskMode(), TSearchOptions::mmRightSternchen);
    ASSERT_EQ(loaded.SearchItems()->Count(), 2);
    EXPECT_EQ(loaded.SearchItems()->GetItem(1)->SearchText(), AnsiString(QStringLiteral("Müller")));
}

TEST_F(SearchBarTest, TheSettingsStoreKeepsTheHistoryJoinedByBars) {
    for (const char* text : {"Adler", "Kiel", "Meier"})
        search(QString::fromLatin1(text));
    QTemporaryDir dir;
    TFileRegistry registry(nullptr, false, false, dir.filePath(QStringLiteral("Suche.Ini")), -1, false,
                           false);
    // The history is stored with the oldest text first, and the last text searched is stored once
    // more under a key of its own.
    options->SaveToFileRegistry(registry);
    EXPECT_EQ(registry.ReadString(QStringLiteral("SearchOptions.History"), QString()),
              QStringLiteral("Adler|Kiel|Meier"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("SearchOptions.SearchString"), QString()),
              QStringLiteral("Meier"));

    TForm otherForm;
    TSearchOptions other(&otherForm, &otherForm, false, false, AnsiString());
    // The panel must exist before the settings are loaded, as the texts go into its ComboBox.
    other.CreateSearchPanel(&otherForm, &otherForm, nullptr);
    other.LoadFromFileRegistry(registry);
    EXPECT_EQ(other.ComboBox->count(), 3);
    EXPECT_EQ(other.ComboBox->currentText(), QStringLiteral("Adler"));
    EXPECT_EQ(other.SearchItems()->Count(), 0) << "the history texts go into the field only";
    EXPECT_EQ(other.MaskMode(), TSearchOptions::mmLeftRightSternchen);
    ResetRegistriesList();
}

TEST_F(SearchBarTest, WithoutATreeTheFormsEditsAreSearchedAndTheWalkWrapsOnce) {
    // With the tree gone LastFocusedStringTree() has nothing to return, which is asserted below,
    // and a click that passes no tree turns to the form's edits.
    delete tv;
    std::vector<QLineEdit*> edits;
    for (const char* text : {"Kiel", "Husum", "Kieler Förde"}) {
        auto* edit = new QLineEdit(QString::fromUtf8(text), &form);
        edits.push_back(edit);
    }
    form.Show();
    // In Qt hasFocus() is true only inside the active window, so it is not enough that the form is
    // visible.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    options->SetAllowAnyControls(true);
    ASSERT_EQ(LastFocusedStringTree(), nullptr);
    options->ComboBox->setEditText(QStringLiteral("kiel"));
    // RunAnyComponent holds the edit of the last hit, and the next click goes on from it. The text
    // kiel is in Kiel and in Kieler Förde but not in Husum, which gives the edits 0, 2 and then 0
    // again.
    options->OnSearchClick(&form, nullptr);
    EXPECT_EQ(options->RunAnyComponent.data(), edits[0]);
    EXPECT_TRUE(edits[0]->hasFocus());
    EXPECT_EQ(edits[0]->selectedText(), QStringLiteral("Kiel"));
    options->OnSearchClick(&form, nullptr);
    EXPECT_EQ(options->RunAnyComponent.data(), edits[2]);
    options->OnSearchClick(&form, nullptr);
    EXPECT_EQ(options->RunAnyComponent.data(), edits[0]) << "after the last hit the walk starts over once";
}

TEST(SearchBarButtonsTest, EnterAndTheButtonsRunTheOwnersSearchAction) {
    TForm bar;
    TSearchOptions own(&bar, &bar, false, false, AnsiString());
    TAction search;
    QStringList runs;
    // The direction is read at the moment the action runs, so the recorded word shows that a
    // button sets the direction before it starts the search.
    search.OnExecute = [&](QObject*) {
        runs << (own.SearchDirection() == TSearchOptions::dAscending ? QStringLiteral("up")
                                                                     : QStringLiteral("down"));
    };
    own.CreateSearchPanel(&bar, &bar, &search);
    own.SpeedButtonDown->click();
    own.SpeedButtonUp->click();
    // Return brings no direction of its own: it runs with the one SpeedButtonUp left behind, hence
    // the second up.
    QTest::keyClick(own.ComboBox->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(runs, (QStringList{QStringLiteral("down"), QStringLiteral("up"), QStringLiteral("up")}));
    // The bar is shown first; otherwise it could be invisible without the close button having done
    // anything.
    own.BottomCoolBar->SetVisible(true);
    own.SpeedButtonClose->click();
    EXPECT_FALSE(own.BottomCoolBar->Visible());
}

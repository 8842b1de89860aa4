// The grid holder with its on-screen grid (offscreen): the sample table of a new grid, the tree
// fill with grouping and sorting, the option bits, the picker tests, the drop-down data of script
// lists, the data index in sorted grids, the change of fill type, and the grid's own mouse handling.

#include "holders/UserTVObjBinding.h"

#include "Languages.h"
#include "PickTV.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "controls/TvEx.h"
#include "forms/CustomForm.h"
#include "text/FormatUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The tests fill the holder with columns and rows, create the grid through the registered binding
// and compare what the grid shows with what the holder stores. Sorting and grouping rearrange
// nodes only, so a node's position and its row's index can differ.
class UserTVObjBindingTest : public ::testing::Test {
protected:
    UserTVObjBindingTest() {
        HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
        form.SetBounds(0, 0, 500, 400);
    }
    ~UserTVObjBindingTest() override {
        // Deletes the grid while its binding is still registered and before the form that carries
        // it is destroyed.
        holder.DeleteControl();
        HolderBindings().Clear();
    }

    // Columns of the given types, then rows of cells.
    void table(const QList<TUserColumnFieldType>& Types, const QList<QStringList>& Rows) {
        // Columns are named F1, F2 and so on from the count after adding. A row gets exactly the
        // cells listed for it, so it may be shorter or longer than the column list, which some
        // tests depend on.
        for (TUserColumnFieldType type : Types) {
            TUserColumnField* field = holder.UserColumnFields()->Add();
            field->SetName(QStringLiteral("F%1").arg(holder.UserColumnFields()->Count()));
            field->SetUserColumnFieldType(type);
        }
        for (const QStringList& cells : Rows) {
            TUserCells* made = holder.UserRows()->Add()->UserCells();
            for (const QString& text : cells)
                made->Add()->SetItem(text);
        }
    }
    // Call table before this when a test needs its own data, since an empty manual holder gets the
    // sample table here. Later changes to the holder reach the grid through CopySelfToControl or
    // CopyUserRowsToTv.
    TTvEx* create() {
        auto* tv = qobject_cast<TTvEx*>(holder.CreateControl(&form, &form));
        holder.SetWidth(300);
        holder.SetHeight(200);
        return tv;
    }
    TTvEx* grid() const { return TUserTVObjBinding::Grid(holder); }
    TUserRow* rowOf(PVirtualNode Node) const { return TUserTVObjBinding::NodeRecord(grid(), Node)->Row; }
    // Top-level nodes as "heading: first cells of its rows".
    QStringList groups() const {
        // Walks two levels, headings and the rows below them. With row numbers in the first
        // column, "x:0,2" means that rows 0 and 2 stand under the heading x.
        QStringList result;
        for (PVirtualNode top = grid()->GetFirstChild(nullptr); top; top = grid()->GetNextSibling(top)) {
            QStringList rows;
            for (PVirtualNode c = grid()->GetFirstChild(top); c; c = grid()->GetNextSibling(c))
                rows << rowOf(c)->UserCells()->GetItem(0)->Item();
            result << TUserTVObjBinding::NodeRecord(grid(), top)->HeadingText + u':' + rows.join(u',');
        }
        return result;
    }
    // The first cells of the top-level rows in tree order.
    QStringList order() const {
        // Meant for grids without grouping: every node visited must have a row with at least one
        // cell, since neither is checked.
        QStringList result;
        for (PVirtualNode n = grid()->GetFirst(); n; n = grid()->GetNext(n))
            result << rowOf(n)->UserCells()->GetItem(0)->Item();
        return result;
    }

    TForm form;
    TUserTVObj holder;
};

// The holder is empty when the grid is created, so both sides receive three columns and three rows
// without a call to CopySelfToControl.
TEST_F(UserTVObjBindingTest, NewManualGridShowsTheSampleTable) {
    TTvEx* tv = create();
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(tv->Referenz(), &holder);
    ASSERT_EQ(holder.UserColumnFields()->Count(), 3);
    ASSERT_EQ(holder.UserRows()->Count(), 3);
    EXPECT_EQ(tv->Header()->Columns()->Count(), 3);
    EXPECT_EQ(tv->RootNodeCount(), 3);
    EXPECT_EQ(tv->DefaultNodeHeight(), 23);
    EXPECT_EQ(tv->Header()->Height(), 23);
    EXPECT_EQ(holder.UserColumnFields()->GetItem(1)->Name(), Gw(ApplicationLanguages(), 1915));
    // A sample cell's text is made of a word for its row, a space and the name of its column; here
    // it is the third row and the second column.
    EXPECT_EQ(tv->Text(NodeOfIndex(tv, 2), 1),
              Gw(ApplicationLanguages(), 1919) + u' ' + Gw(ApplicationLanguages(), 1915));
    EXPECT_EQ(tv->Font()->Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(tv->Font()->Size(), 9);
    EXPECT_EQ(tv->IncrementalSearch(), vt::TVTIncrementalSearch::isNone);
    // Themed check boxes, hints at once, rows dragged inside the program only.
    EXPECT_EQ(tv->CheckImageKind(), vt::TCheckImageKind::ckXP);
    EXPECT_EQ(tv->HintAnimation(), vt::THintAnimationType::hatNone);
    EXPECT_EQ(tv->DragType(), vt::TVTDragType::dtVCL);
    EXPECT_EQ(holder.GetValue(), AnsiString("NoValue"));
}

// Three columns meet a row of five cells. The fill adds the two missing columns, whose names share
// a base word but must differ from each other.
TEST_F(UserTVObjBindingTest, ARowWithMoreCellsAddsNumberedColumns) {
    table({uftString, uftString, uftString}, {{"a", "b", "c", "d", "e"}});
    create();
    holder.CopySelfToControl();
    TUserColumnFields* fields = holder.UserColumnFields();
    ASSERT_EQ(fields->Count(), 5);
    const QString base = Gw(ApplicationLanguages(), 1913);
    EXPECT_TRUE(fields->GetItem(3)->Name().startsWith(base));
    EXPECT_TRUE(fields->GetItem(4)->Name().startsWith(base));
    EXPECT_NE(fields->GetItem(3)->Name(), fields->GetItem(4)->Name());
    EXPECT_EQ(grid()->Header()->Columns()->Count(), 5);
    EXPECT_EQ(grid()->Text(grid()->GetFirst(), 4), QStringLiteral("e"));
}

// Rows are grouped by their converted value and not by the raw text. "1", "Ja" and "True" all fall
// under True, and "007" is headed 7. A combo column does not merge equal texts: three times "x"
// gives three groups with empty headings.
TEST_F(UserTVObjBindingTest, GroupingByColumnType) {
    struct Case {
        const char* Name;
        TUserColumnFieldType Type;
        QStringList Values;
        QStringList Groups;
    };
    // The expected heading comes from the formatting function itself, so the test does not fix how
    // money is written.
    const QString money = FloatToMoneyStr(false, 1234.5).toQString();
    const QList<Case> cases = {
        {"string", uftString, {"x", "y", "x"}, {"x:0,2", "y:1"}},
        {"combo", uftCombo, {"x", "x", "x"}, {":0", ":1", ":2"}},
        {"boolean", uftBoolean, {"1", "Ja", "True", "nein"}, {"True:0,1,2", "False:3"}},
        {"float", uftFloat, {"2,5", "2,5"}, {"2,5:0,1"}},
        {"integer", uftInteger, {"007", "8"}, {"7:0", "8:1"}},
        {"currency", uftCurrency, {"1234,5"}, {money + ":0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases share one grid, so the previous rows and columns have to go first. Clearing
        // the columns also makes the names start at F1 again.
        holder.UserRows()->Clear();
        holder.UserColumnFields()->Clear();
        QList<QStringList> rows;
        for (int i = 0; i < c.Values.size(); ++i)
            rows << QStringList{QString::number(i), c.Values[i]};
        table({uftString, c.Type}, rows);
        // Only the first case creates the grid, and only after the table is filled, so that no
        // sample table gets in.
        if (!grid())
            create();
        // The group column has to be set before the rows are copied, because the copy is what
        // builds the headings.
        grid()->ActiveGroupColumn = 1;
        TUserTVObjBinding::CopyUserRowsToTv(holder);
        EXPECT_EQ(groups(), c.Groups);
    }
}

// While the holder does not want sorting, the copy also clears the sort column and direction on
// the header, and the rows keep their stored order b, c, a.
TEST_F(UserTVObjBindingTest, SortingFollowsWantSortColumns) {
    table({uftString}, {{"b"}, {"c"}, {"a"}});
    TTvEx* tv = create();
    tv->Header()->SetSortColumn(0);
    holder.SetSortDirection(vt::TSortDirection::sdDescending);
    holder.CopySelfToControl();
    EXPECT_EQ(tv->Header()->SortColumn(), NoColumn);
    EXPECT_EQ(tv->Header()->SortDirection(), vt::TSortDirection::sdAscending);
    EXPECT_EQ(order(), (QStringList{"b", "c", "a"}));

    holder.SetWantSortColumns(true);
    // The copy above has cleared the header's sort column, so it is set again and then taken into
    // the holder. The result is descending, as requested at the start of the test.
    tv->Header()->SetSortColumn(0);
    TUserTVObjBinding::CopyHeaderToSelf(holder);
    holder.CopySelfToControl();
    EXPECT_EQ(order(), (QStringList{"c", "b", "a"}));
}

TEST_F(UserTVObjBindingTest, EachOptionFlagTouchesOnlyItsOwnBit) {
    TTvEx* tv = create();
    // Both option sets are saved before the change, so that the expected set can be built from
    // them bit by bit.
    const vt::TVTMiscOptions misc = tv->MiscOptions();
    const vt::TVTSelectionOptions selection = tv->SelectionOptions();
    holder.SetEditable(false);
    holder.SetMultiSelect(false);
    holder.SetHeaderVisible(true);
    holder.CopySelfToControl();
    // The expectation is the saved set with three bits cleared. Comparing whole sets proves that
    // no other option was changed along the way.
    vt::TVTMiscOptions wantMisc = misc;
    wantMisc.setFlag(vt::TVTMiscOption::toEditable, false);
    wantMisc.setFlag(vt::TVTMiscOption::toGridExtensions, false);
    wantMisc.setFlag(vt::TVTMiscOption::toCheckSupport, false);
    EXPECT_EQ(tv->MiscOptions(), wantMisc);
    EXPECT_TRUE(tv->MiscOptions().testFlag(vt::TVTMiscOption::toWheelPanning));
    EXPECT_FALSE(tv->SelectionOptions().testFlag(vt::TVTSelectionOption::toMultiSelect));
    EXPECT_NE(selection, tv->SelectionOptions());
    EXPECT_TRUE(tv->PaintOptions().testFlag(vt::TVTPaintOption::toShowButtons));
    EXPECT_TRUE(tv->Header()->Options().testFlag(vt::TVTHeaderOption::hoDrag));

    // Switching one property on must add exactly one bit to the earlier expectation, with the bits
    // cleared before still cleared.
    holder.SetGridExtensions(true);
    holder.CopySelfToControl();
    EXPECT_EQ(tv->MiscOptions(), wantMisc | vt::TVTMiscOption::toGridExtensions);
    // A second holder reads the options back from the same grid, which tests the opposite
    // direction of the copy.
    TUserTVObj back;
    back.SetControl(tv);
    TUserTVObjBinding().CopyControlToSelf(back, *tv);
    EXPECT_TRUE(back.GridExtensions());
    EXPECT_FALSE(back.Editable());
    EXPECT_TRUE(back.HeaderVisible());
    // The grid still belongs to the first holder, so this one lets go of it before it is destroyed
    // at the end of the test. The qualified name selects the base class's SetControl.
    back.TUserBaseObj::SetControl(nullptr);
}

TEST_F(UserTVObjBindingTest, PickerTestsAsATable) {
    // The second row deliberately has no cell for the date column, which is needed for the case
    // where only the column can answer.
    table({uftString, uftDate}, {{"a", "1.1.2024"}, {"b"}});
    TUserColumnFields* fields = holder.UserColumnFields();
    fields->GetItem(1)->SetCellHelpComponent(chcDate);
    TTvEx* tv = create();
    holder.CopySelfToControl();
    PVirtualNode full = NodeOfIndex(tv, 0);
    PVirtualNode shortRow = NodeOfIndex(tv, 1);
    TUserCell* cell = holder.UserRows()->GetItem(0)->UserCells()->GetItem(1);
    TUserCell* first = holder.UserRows()->GetItem(0)->UserCells()->GetItem(0);

    struct Case {
        const char* Name;
        std::function<void()> Arrange;
        std::function<void(bool&, bool&)> Ask;
        bool Visible;
        bool Enabled;
    };
    // These helpers return a question to be asked later. The inner lambda copies the node and the
    // column, because the helper's parameters are gone by the time it runs.
    auto date = [&](PVirtualNode Node, int Column) {
        return [=](bool& v, bool& e) { TUserTVObjBinding::OnfrmPickDPCanVisible(tv, Node, Column, v, e); };
    };
    auto manual = [&](int Column) {
        return
            [=](bool& v, bool& e) { TUserTVObjBinding::OnfrmPickManualCanVisible(tv, full, Column, v, e); };
    };
    // The cases run in order on the same cells, and their changes stay: the read-only case relies
    // on the date setting made just before it. For dates, an existing cell decides by itself and
    // the column is asked only when the cell is missing. Read-only leaves the picker visible but
    // disabled. A negative column, a missing node or a column beyond both lists gives neither.
    const QList<Case> cases = {
        {"date by field, cell has none", [] {}, date(full, 1), false, true},
        {"date by cell", [&] { cell->SetCellHelpComponent(chcDate); }, date(full, 1), true, true},
        {"read-only cell", [&] { cell->SetReadOnly(true); }, date(full, 1), true, false},
        {"missing cell: the field's", [] {}, date(shortRow, 1), true, true},
        {"column < 0", [] {}, date(full, -1), false, false},
        {"no node", [] {}, date(nullptr, 1), false, false},
        {"column beyond cells and fields", [] {}, date(full, 7), false, false},
        {"spin by chcNumber", [&] { first->SetCellHelpComponent(chcNumber); },
         [&](bool& v, bool& e) { TUserTVObjBinding::OnPickSpinTvCanVisible(nullptr, tv, full, 0, v, e); },
         true, true},
        {"check by cell type", [&] { first->SetCellType(uftBoolean); },
         [&](bool& v, bool& e) {
             // Both start opposite to the expected result. The cell's text "a" is no yes text, so
             // the tick is taken away, and the picker reports that it has set it.
             bool checked = true, changed = false;
             TUserTVObjBinding::OnPickCheckCanVisible(nullptr, tv, full, 0, v, e, checked, changed);
             EXPECT_FALSE(checked);
             EXPECT_TRUE(changed);
         },
         true, true},
        {"manual pick by account list", [&] { first->SetCellHelpComponent(chcAccountList); }, manual(0), true,
         true},
        {"manual pick by script list", [&] { first->SetCellHelpComponent(chcInterRun); }, manual(0), true,
         true},
        {"manual pick by contacts of the column",
         [&] {
             // Here the cell exists but names no picker, and the column's contact setting makes
             // the manual picker appear.
             first->SetCellHelpComponent(chcNone);
             fields->GetItem(0)->SetCellHelpComponent(chcContacts);
         },
         manual(0), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Arrange();
        // Both flags start opposite to the expected answer, so a picker that leaves one of them
        // untouched fails its case.
        bool visible = !c.Visible;
        bool enabled = !c.Enabled;
        c.Ask(visible, enabled);
        EXPECT_EQ(visible, c.Visible);
        EXPECT_EQ(enabled, c.Enabled);
    }
}

// The tick comes from the cell's text: "True" and "Ja" both count as yes, "0" does not.
TEST_F(UserTVObjBindingTest, CheckCellsTickForEveryYesText) {
    table({uftBoolean}, {{"True"}, {"Ja"}, {"0"}});
    TTvEx* tv = create();
    holder.CopySelfToControl();
    QList<bool> ticks;
    for (int i = 0; i < 3; ++i) {
        bool v = false, e = false, checked = false, changed = false;
        TUserTVObjBinding::OnPickCheckCanVisible(nullptr, tv, NodeOfIndex(tv, i), 0, v, e, checked, changed);
        ticks << checked;
    }
    EXPECT_EQ(ticks, (QList<bool>{true, true, false}));
}

TEST_F(UserTVObjBindingTest, ScriptDropDownListHandsTheRowsIndex) {
    table({uftString, uftString}, {{"b", "x"}, {"a", "y"}, {"c", "z"}});
    // The script list is requested on the column, so it holds for the cells of column 1 in every
    // row.
    holder.UserColumnFields()->GetItem(1)->SetCellHelpComponent(chcInterRun);
    holder.SetWantSortColumns(true);
    holder.SetSortDirection(vt::TSortDirection::sdDescending);
    TTvEx* tv = create();
    holder.CopySelfToControl();
    tv->Header()->SetSortColumn(0);
    TUserTVObjBinding::CopyHeaderToSelf(holder);
    holder.CopySelfToControl();
    ASSERT_EQ(order(), (QStringList{"c", "b", "a"}));
    TfrmPickTV pick;
    QList<int> linkedRows;
    // Stands in for the program that supplies the list, and records which row it was asked for.
    holder.OnOpenDropDownListLink = [&](TUserTVObj*, int aCol, int aRow, QString& Values) {
        EXPECT_EQ(aCol, 1);
        linkedRows << aRow;
        // One line is one entry, with semicolons between its parts: caption, image number, then ja
        // or nein for the tick. The "x" in the second line is no number, so that entry gets image
        // -1.
        Values = QStringLiteral("A;3;ja;nein\r\nB;x;nein;ja");
    };
    // Starts as true, so the first call must clear it. Without an active program there is no data,
    // and the link is not called at all.
    bool hasData = true;
    TUserTVObjBinding::OnfrmPickManualGetData(&pick, tv, NodeOfIndex(tv, 2), 1, hasData);
    EXPECT_FALSE(hasData);
    EXPECT_TRUE(linkedRows.isEmpty());

    // With a source text set and the event activated, the same question now reaches the link and
    // fills the picker.
    holder.OnOpenDropDownList()->SetSource(QStringLiteral("x := 1"));
    holder.OnOpenDropDownList()->SetActivate(true);
    TUserTVObjBinding::OnfrmPickManualGetData(&pick, tv, NodeOfIndex(tv, 2), 1, hasData);
    EXPECT_TRUE(hasData);
    // The third node of the descending grid shows "a", row 1.
    EXPECT_EQ(linkedRows, QList<int>{1});
    ASSERT_EQ(pick.TVPick()->RootNodeCount(), 2);
    const TPickNodeRecord* a = pick.TVPick()->GetNodeData<TPickNodeRecord>(pick.TVPick()->GetFirst());
    const TPickNodeRecord* b =
        pick.TVPick()->GetNodeData<TPickNodeRecord>(pick.TVPick()->GetNext(pick.TVPick()->GetFirst()));
    EXPECT_EQ(a->Caption, QStringLiteral("A"));
    EXPECT_EQ(a->ImageIndex, 3);
    EXPECT_TRUE(a->Checked);
    EXPECT_EQ(b->ImageIndex, -1);
    // The entries carry ticks, and the picker ends up in its check mode.
    EXPECT_EQ(pick.TvPickMode(), tpmCheckMode);
}

// In ascending order the nodes show a, b, c, while the rows are stored as b, c, a. The two
// numberings differ for every entry, so mixing them up cannot go unnoticed.
TEST_F(UserTVObjBindingTest, DataIndexIsTheRowsIndexInSortedGrids) {
    table({uftString}, {{"b"}, {"c"}, {"a"}});
    holder.SetWantSortColumns(true);
    TTvEx* tv = create();
    holder.CopySelfToControl();
    tv->Header()->SetSortColumn(0);
    TUserTVObjBinding::CopyHeaderToSelf(holder);
    holder.CopySelfToControl();
    ASSERT_EQ(order(), (QStringList{"a", "b", "c"}));
    // With -1 the focused node is meant, and without a focus the answer is -1.
    EXPECT_EQ(TUserTVObjBinding::GetDataIndex(holder, -1), -1);
    tv->SetFocusedNode(NodeOfIndex(tv, 0));
    // The focused first node shows "a", which is stored as row 2. Node index 2 shows "c", which is
    // row 1.
    EXPECT_EQ(TUserTVObjBinding::GetDataIndex(holder, -1), 2);
    EXPECT_EQ(TUserTVObjBinding::GetDataIndex(holder, 2), 1);

    // Takes an index of the rows as well: row 0 is "b", shown by the second node. That node
    // becomes both the focused and the only selected one.
    TUserTVObjBinding::SetDataIndex(holder, 0);
    EXPECT_EQ(rowOf(tv->FocusedNode()), holder.UserRows()->GetItem(0));
    EXPECT_EQ(tv->SelectedCount(), 1);
    EXPECT_TRUE(tv->Selected(tv->FocusedNode()));
}

// No grid is created here, so the swap has to work on the holder alone. It empties rows and
// columns and puts no sample table in their place.
TEST_F(UserTVObjBindingTest, SwapToManualEmptiesRowsAndFieldsWithoutAGrid) {
    table({uftString}, {{"a"}});
    holder.SetDataFillType(TDataFillType::dftAccountRows);
    TUserTVObjBinding::SwapDataFillType(holder, TDataFillType::dftManual);
    EXPECT_EQ(holder.DataFillType(), TDataFillType::dftManual);
    EXPECT_EQ(holder.UserRows()->Count(), 0);
    EXPECT_EQ(holder.UserColumnFields()->Count(), 0);

    QList<TDataFillType> asked;
    // For a fill type other than manual the holder turns to its owner through this event and
    // passes the new type.
    holder.OnSwapDataFillType = [&](TUserTVObj*, TDataFillType Type) { asked << Type; };
    TUserTVObjBinding::SwapDataFillType(holder, TDataFillType::dftFilterRows);
    EXPECT_EQ(asked, QList<TDataFillType>{TDataFillType::dftFilterRows});
}

TEST_F(UserTVObjBindingTest, HelpComponentsLiveUntilTheGridGoes) {
    create();
    TUserTVObjBinding::CreateHelpComponents(holder);
    // A QPointer becomes null when its object is deleted, so the check at the end shows that the
    // picker was really destroyed.
    QPointer<QObject> spin = holder.PickSpinTv;
    ASSERT_TRUE(spin);
    ASSERT_TRUE(holder.frmPickDP && holder.PickCheckTv && holder.frmPickManual);
    int freed = 0;
    // The owner is told once when the grid goes, so that it can release helpers of its own.
    holder.OnFreeHelpComponents = [&](TUserTVObj*) { ++freed; };
    holder.DeleteControl();
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(spin);
    EXPECT_FALSE(holder.frmPickManual);
}

// With the default check type the call changes nothing, and both rows keep their ticks. In radio
// mode every row except the one passed in loses its tick.
TEST_F(UserTVObjBindingTest, RadioModeUnticksTheOthersOnly) {
    table({uftString}, {{"a"}, {"b"}});
    for (int i = 0; i < 2; ++i)
        holder.UserRows()->GetItem(i)->SetChecked(true);
    holder.UnCheckedIfRadioMode(holder.UserRows()->GetItem(0));
    EXPECT_TRUE(holder.UserRows()->GetItem(1)->Checked());
    holder.SetCheckType(vt::TCheckType::ctRadioButton);
    holder.UnCheckedIfRadioMode(holder.UserRows()->GetItem(0));
    EXPECT_TRUE(holder.UserRows()->GetItem(0)->Checked());
    EXPECT_FALSE(holder.UserRows()->GetItem(1)->Checked());
}

// Tests the grid control alone, without a holder or a binding. It has to be shown on a form so
// that simulated mouse events reach it; the form's client widget is its parent and deletes it.
class TvExTest : public ::testing::Test {
protected:
    TvExTest() {
        form.SetBounds(0, 0, 400, 300);
        tv = new TTvEx(&form.ClientWidget());
        tv->setGeometry(40, 40, 200, 150);
        form.Show();
    }
    // Mouse events of a scrolling widget arrive at its viewport, so the simulated clicks go there
    // and not to the control itself.
    QWidget* area() const { return tv->viewport(); }

    TForm form;
    TTvEx* tv;
};

TEST_F(TvExTest, RunModePressAndRelease) {
    // A marker value: moving the mouse with the button held down must leave it alone in run mode.
    tv->GlobalMouseMoveColumn = 5;
    QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(tv->MousePressed);
    QTest::mouseMove(area(), QPoint(30, 30));
    EXPECT_EQ(tv->GlobalMouseMoveColumn, 5);
    QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_FALSE(tv->MousePressed);
    EXPECT_EQ(tv->geometry(), QRect(40, 40, 200, 150));
}

// A design drag is applied when the button is released, and only without Ctrl. Otherwise the grid
// keeps its place and the event after moving is not raised.
TEST_F(TvExTest, DesignDragMovesOnlyOnAPlainRelease) {
    tv->SetEditMode(true);
    int afterMoves = 0;
    tv->AfterMoveControl = [&](QObject*) { ++afterMoves; };
    QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(tv->EditorSelect());
    QTest::mouseMove(area(), QPoint(80, 70));
    QTest::mouseRelease(area(), Qt::LeftButton, Qt::ControlModifier, QPoint(80, 70));
    EXPECT_EQ(tv->geometry(), QRect(40, 40, 200, 150));
    EXPECT_EQ(afterMoves, 0);
    EXPECT_FALSE(tv->MousePressed);

    QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(area(), QPoint(80, 70));
    QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(80, 70));
    // The mouse went from (50, 50) to (80, 70), which is 30 to the right and 20 down, so the
    // corner moves from (40, 40) to (70, 60).
    EXPECT_EQ(tv->geometry().topLeft(), QPoint(70, 60));
    EXPECT_EQ(afterMoves, 1);
}

// The name is kept even though the resolver finds nothing. Setting the same name again is then no
// change, so the resolver is not asked a second time.
TEST_F(TvExTest, TheSameImageListNameAsksNoResolver) {
    int asked = 0;
    tv->OnFindImageListOverName = [&](QObject*, const QString&) -> QObject* {
        ++asked;
        return nullptr;
    };
    tv->SetImageListName(QStringLiteral("Bilder"));
    tv->SetImageListName(QStringLiteral("Bilder"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tv->ImageListName(), QStringLiteral("Bilder"));
}

} // namespace

// The user-form window's answers to a manual grid, on a fixture grid whose tree is sorted otherwise
// than its model rows: typed texts stored by cell type in the right row, sorting by type, grouping,
// check boxes, the row and column actions with their before-programs, the formulas and their
// recalculation, and the drop of cells.
#include "DesignerTestSupport.h"

#include "DropTargetInfo.h"
#include "EventHandlerUtils.h"
#include "TVJobs.h"
#include "controls/TvEx.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/Keywords.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserControls.h"
#include "window/InterRunManager.h"
#include "window/MDIBerichtFrm.h"

#include "core/Timer.h"
#include "os/VirtualKey.h"
#include "text/FormatUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// Columns: text, integer, float, currency, date, time, Boolean, picture. Model rows "Cäsar",
// "Anton", "Berta"; the tree is sorted by the names, so node 0 shows row 1.
class MDIBerichtFrmTvTest : public TDesignerTest {
protected:
    // Builds the form in run mode with its eight columns and three rows before a window exists.
    // Tests that need other cells or check settings from the start change the holder before
    // calling open(), the rest work on it afterwards.
    void SetUp() override {
        TDesignerTest::SetUp();
        userForm.SetEditModeEx(false);
        userForm.SetName(AnsiString("Befund"));
        userForm.SetID(AnsiString("F4711"));
        // What programs report is collected here rather than shown, so a test can demand that its
        // programs ran without a message. The lambda holds the fixture, which is why TearDown
        // resets the manager.
        InterRunManager().OnInterRunMessage = [this](QObject*, TProgram*, const QString& Text, bool) {
            messages.append(Text);
        };
        holder = static_cast<TUserTVObj*>(AddHolder(userForm.UserControls(), otTV, "Tv1", QRect(8, 8, 600, 200)));
        const struct {
            const char* Name;
            TUserColumnFieldType Type;
        } fields[] = {{"Name", uftString},   {"Anzahl", uftInteger}, {"Faktor", uftFloat}, {"Betrag", uftCurrency},
                      {"Datum", uftDate},    {"Zeit", uftTime},      {"Ja", uftBoolean},   {"Bild", uftBitmap}};
        for (const auto& f : fields) {
            // The columns come first, because the cells below copy their properties from them.
            TUserColumnField* field = holder->UserColumnFields()->Add();
            field->SetName(QString::fromUtf8(f.Name));
            field->SetUserColumnFieldType(f.Type);
        }
        for (const QStringList& texts : {QStringList{"Cäsar", "3", "1,5", "10", "01.02.2024", "10:00", "1", ""},
                                         QStringList{"Anton", "1", "2", "20", "01.03.2024", "09:30", "0", ""},
                                         QStringList{"Berta", "2", "3", "30", "01.01.2024", "11:00", "1", ""}}) {
            TUserCells* cells = holder->UserRows()->Add()->UserCells();
            // Cells are added in column order, so the cell at index c belongs to the field at
            // index c. Each text list therefore needs one entry per column, the empty one for the
            // picture included.
            for (int c = 0; c < texts.size(); ++c) {
                TUserCell* cell = cells->Add();
                // The column's properties go into the new cell before its text, so the text meets
                // a cell that is already set up for its column.
                holder->CopyUserCellPropertiesFromUserColumnFields(cell);
                cell->SetItem(texts[c]);
            }
        }
        holder->SetMultiSelect(true);
        holder->SetEditable(true);
    }
    void TearDown() override {
        // The window works on userForm and has to go before the base class tears down. The
        // QPointer is null if the test opened no window, and deleting null does nothing.
        delete window.data();
        // The gate, the handlers and the global variables are reached through global accessors and
        // outlive a test. The handler in particular may hold references to a finished test's
        // locals, so all of them are reset here.
        EventHandler().OnOpenfrmAutoFill = nullptr;
        ResetInterRunManager();
        FormTrustGate().SetPolicy({}, {});
        DropTargetInfo().Clear();
        ScriptRuntime().GlobalVariableList.Clear();
        TDesignerTest::TearDown();
    }

    // Shows the window, waits until it has set itself up, takes the tree from the holder and sorts
    // it by name. The helpers that use tv, such as node(), shown() and select(), work only after
    // this.
    void open() {
        window = new TfrmMDIBericht(nullptr, &userForm);
        window->Show();
        // The wait keeps the event loop running, so the timers can fire. Both have to be off
        // before the tree is fetched and counted; each wait gives up after 5 seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->TimerInitialisize->Enabled(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->TimerRefreshAutoFill->Enabled(); }, 5000));
        tv = qobject_cast<TTvEx*>(holder->GetControl());
        ASSERT_NE(tv, nullptr);
        ASSERT_EQ(tv->TotalCount(), 3);
        // Ascending by column 0 gives Anton, Berta, Cäsar: nodes 0, 1 and 2 show model rows 1, 2
        // and 0. A mix-up of node position and row index therefore shows up in the tests.
        tv->SortTree(0, vt::TSortDirection::sdAscending);
        ASSERT_EQ(row(NodeOfIndex(tv, 0)), holder->UserRows()->GetItem(1)) << "sorted otherwise than the model";
        // The row and column actions are called without naming a grid, so the grid gets the focus
        // before any test runs one.
        tv->setFocus();
        // Only what is reported after opening counts in the tests.
        messages.clear();
    }
    // From a tree node to the model row it shows, by the record kept with the node. node() goes
    // the other way, from an index in the model to the node, wherever sorting has put it.
    TUserRow* row(PVirtualNode Node) const { return TUserTVObjBinding::NodeRecord(tv, Node)->Row.data(); }
    PVirtualNode node(int Row) const { return TUserTVObjBinding::NodeOfRow(tv, holder->UserRows()->GetItem(Row)); }
    // Takes the model row first and the column second, while GetCellText and the other cell
    // getters of the holder take the column first.
    QString item(int Row, int Column) const { return holder->GetCellText(Column, Row); }
    // Asks the window's own text handler rather than the model, so formatting by type, group
    // headings and the OnGetText program are included. A ticked Boolean cell, for example, is
    // stored as "1" but gives an empty text here.
    QString shown(PVirtualNode Node, int Column) const {
        QString text;
        window->TvGetText(tv, Node, Column, vt::TVSTTextType::ttNormal, text);
        return text;
    }
    // Takes indexes of model rows and replaces the selection. The first one named also gets the
    // focus: select({2, 0}) selects two rows and focuses row 2. The list must not be empty, since
    // its first entry is read.
    void select(std::initializer_list<int> Rows) {
        tv->ClearSelection();
        for (int r : Rows)
            tv->SetSelected(node(r), true);
        tv->SetFocusedNode(node(*Rows.begin()));
    }
    // Event has to be the name of a holder property that carries a TProgram pointer. For another
    // name the variant yields null, which is dereferenced here.
    void setProgram(const char* Event, const QString& Source) {
        holder->property(Event).value<TProgram*>()->SetSource(Source);
    }
    // Sets the column alone; the focused row comes from select() or SetFocusedNode.
    void focusColumn(int Column) { tv->SetFocusedColumn(Column); }

    // Removed together with its files when the fixture is destroyed.
    QTemporaryDir dir;
    QStringList messages;
    // Not owned by the fixture. A test that reloads the form has to fetch it again.
    TUserTVObj* holder = nullptr;
    // Turns null by itself when the window is destroyed, so TearDown can delete it in every case.
    QPointer<TfrmMDIBericht> window;
    // Null until open() has fetched it from the holder.
    TTvEx* tv = nullptr;
};

} // namespace

TEST_F(MDIBerichtFrmTvTest, ATypedTextIsStoredByTheCellTypeInTheRowOfTheNode) {
    open();
    // Stored is the text expected in the model, Shown the one the window draws. The cases build on
    // each other: "abc" turns the 12 of the case before it into 0, while "kein Datum" leaves the
    // old date standing. "24122026" is read as day, month and year.
    const struct {
        int Column;
        QString Typed;
        QString Stored;
        QString Shown;
    } cases[] = {
        {2, QStringLiteral("2,5"), QStringLiteral("2,5"), QStringLiteral("2,5")},
        {1, QStringLiteral("3*4"), QStringLiteral("12"), QStringLiteral("12")},
        {1, QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("0")},
        {0, QStringLiteral("'Haus' + 'tür'"), QStringLiteral("Haustür"), QStringLiteral("Haustür")},
        {4, QStringLiteral("kein Datum"), QStringLiteral("01.03.2024"), QStringLiteral("01.03.2024")},
        {4, QStringLiteral("24122026"), QStringLiteral("24.12.2026"), QStringLiteral("24.12.2026")},
        {6, QStringLiteral("ja"), QStringLiteral("1"), QString()},
    };
    // Node 0 shows model row 1 ("Anton").
    for (const auto& c : cases) {
        // All cases address node 0 and check model row 1. Typing "Haustür" into the sorted column
        // must therefore leave the row at its place in the tree, or the cases after it would hit
        // another row.
        window->TvNewText(tv, NodeOfIndex(tv, 0), c.Column, c.Typed);
        EXPECT_EQ(item(1, c.Column), c.Stored) << c.Typed.toStdString();
        EXPECT_EQ(shown(NodeOfIndex(tv, 0), c.Column), c.Shown) << c.Typed.toStdString();
    }
    // The getter takes column 2 and row 1, and reads the stored decimal comma of "2,5" as a
    // number.
    EXPECT_EQ(holder->GetCellDouble(2, 1), 2.5);
    EXPECT_EQ(item(0, 0), QStringLiteral("Cäsar")) << "the first model row is not the first node";

    // With Ctrl the text goes into the same column of every selected row.
    select({0, 2});
    // The test host plays the keyboard. The key is released right after the call, since the edits
    // further down are meant to run without Ctrl.
    host->HeldKeys = {VK_CONTROL};
    window->TvNewText(tv, node(0), 1, QStringLiteral("7"));
    host->HeldKeys.clear();
    EXPECT_EQ(item(0, 1), QStringLiteral("7"));
    EXPECT_EQ(item(2, 1), QStringLiteral("7"));
    // Row 1 was not selected and keeps the 0 that the "abc" case left in it.
    EXPECT_EQ(item(1, 1), QStringLiteral("0"));

    // The grid's program may refuse or change the text.
    setProgram("OnNewText", QStringLiteral("procedure Tv1_OnNewText(C : integer; R : integer; var T : string; "
                                           "var A : boolean)\r\nif T = 'nein' then\r\nA = false\r\nendif\r\n"
                                           "T = T + '!'\r\nendprocedure"));
    // The program sets A to false and still appends "!" to T. Neither "nein" nor "nein!" may
    // arrive, so a refusal outweighs a changed text.
    window->TvNewText(tv, node(2), 0, QStringLiteral("nein"));
    EXPECT_EQ(item(2, 0), QStringLiteral("Berta"));
    window->TvNewText(tv, node(2), 0, QStringLiteral("Bertha"));
    // A is left alone for this text, which counts as consent, and the changed T is stored instead
    // of the typed one.
    EXPECT_EQ(item(2, 0), QStringLiteral("Bertha!"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// A form read back from its stored bytes keeps its grid rows unread until the window shows them.
TEST_F(MDIBerichtFrmTvTest, AGridReadBackFromItsStoredFormShowsItsRowsWhenOpened) {
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    ASSERT_TRUE(userForm.SaveToStream(saved));
    // Writing left the position at the end of the buffer; without going back to the start the load
    // would find nothing to read.
    saved.seek(0);
    ASSERT_TRUE(userForm.LoadFromStream(saved));
    // Loading into the same form may replace its controls, so the holder is looked up again by
    // name instead of using the pointer from SetUp.
    holder = static_cast<TUserTVObj*>(userForm.UserControls()->FullIndexOfName(QStringLiteral("Tv1"))->O());
    open();
    for (int r = 0; r < 3; ++r) {
        const QString names[] = {QStringLiteral("Cäsar"), QStringLiteral("Anton"), QStringLiteral("Berta")};
        EXPECT_EQ(shown(node(r), 0), names[r]);
        // Reading through the holder by column and row must give the same text as the cell object
        // itself.
        EXPECT_EQ(item(r, 4), holder->UserRows()->GetItem(r)->UserCells()->GetItem(4)->Item());
    }
    EXPECT_EQ(shown(node(1), 1), QStringLiteral("1"));
    // Column 1 from row 0 to row 2: 3 + 1 + 2 = 6.
    EXPECT_EQ(holder->GetCellSum(1, 0, 1, 2), 6);
}

TEST_F(MDIBerichtFrmTvTest, CellsShowAndCompareByTheirType) {
    open();
    // The cases tell comparing by type from comparing as text: "1,004" and "1,00" are the same
    // amount of money, 10 is greater than 9 although "10" sorts before "9", and "anton" comes
    // before "Berta" although a capital B has the lower character code.
    const struct {
        int Column;
        QString A;
        QString B;
        int Sign;
    } cases[] = {
        {3, QStringLiteral("1,004"), QStringLiteral("1,00"), 0},
        {3, QStringLiteral("1,01"), QStringLiteral("1,00"), 1},
        {5, QStringLiteral("09:30"), QStringLiteral("10:00"), -1},
        {4, QStringLiteral("02.01.2024"), QStringLiteral("01.01.2024"), 1},
        {1, QStringLiteral("10"), QStringLiteral("9"), 1},
        {0, QStringLiteral("anton"), QStringLiteral("Berta"), -1},
    };
    for (const auto& c : cases) {
        holder->UserRows()->GetItem(0)->UserCells()->GetItem(c.Column)->SetItem(c.A);
        holder->UserRows()->GetItem(1)->UserCells()->GetItem(c.Column)->SetItem(c.B);
        int result = 0;
        window->TvCompareNodes(tv, node(0), node(1), c.Column, result);
        // Reduces the result to -1, 0 or 1, because its sign is what counts and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.A.toStdString() << " " << c.B.toStdString();
    }
    // A column that may not sort leaves the result alone.
    holder->UserColumnFields()->GetItem(0)->SetNoSort(true);
    int result = 0;
    // Column 0 still holds "anton" and "Berta", which compared as -1 a moment ago. A result that
    // stays 0 shows that the two were not compared at all.
    window->TvCompareNodes(tv, node(0), node(1), 0, result);
    EXPECT_EQ(result, 0);

    // Shown by type; the editor on a formula cell shows the formula.
    EXPECT_EQ(shown(node(0), 3), FloatToMoneyStr(false, 1.01).toQString());
    // Row 0 has a "1" in this column, yet no text is drawn for a Boolean. The amount checked just
    // before is the 1,01 left by the second case.
    EXPECT_EQ(shown(node(0), 6), QString());
    // A picture cell shows its picture, not its file's path under it.
    holder->UserRows()->GetItem(0)->UserCells()->GetItem(7)->SetItem(QStringLiteral("/praxis/Bilder/Thorax.png"));
    EXPECT_EQ(shown(node(0), 7), QString());
    holder->SetShowCellHint(false);
    // Starts with some text, so the check can tell an emptied hint from an untouched one. The
    // program set below consists of an unknown word and would report a message if it ran.
    QString hint = QStringLiteral("alt");
    vt::TVTTooltipLineBreakStyle style{};
    setProgram("OnGetHint", QStringLiteral("unbekanntesWort"));
    window->TvGetHint(tv, node(0), 0, style, hint);
    EXPECT_EQ(hint, QString());
    EXPECT_TRUE(messages.isEmpty()) << "no hint program without hints";
}

TEST_F(MDIBerichtFrmTvTest, TheGetTextProgramRefinesEveryCell) {
    open();
    setProgram("OnGetText", QStringLiteral("procedure Tv1_OnGetText(C : integer; R : integer; var T : string)\r\n"
                                           "T = T + '/' + inttostr(R)\r\nendprocedure"));
    // Node 2 shows model row 0. The ending "/2" proves that the program's R is the position in the
    // tree; the model index would give "/0".
    EXPECT_EQ(shown(NodeOfIndex(tv, 2), 0), QStringLiteral("Cäsar/2")) << "the node's position in the tree";
    // The variable must not stay behind among the global ones once the text has been fetched.
    EXPECT_EQ(ScriptRuntime().GlobalVariableList.Find(QStringLiteral("GLOBCELLTEXT")), nullptr);
}

TEST_F(MDIBerichtFrmTvTest, GroupingShowsCountedHeadersAndRefusesDragging) {
    // With the same value in all three rows grouping gives a single heading, which makes the count
    // 3 below predictable. The fixture's own texts would give two groups.
    for (int r = 0; r < 3; ++r)
        holder->UserRows()->GetItem(r)->UserCells()->GetItem(6)->SetItem(QStringLiteral("1"));
    open();
    window->ToggleGroupColumn(holder, tv, 6);
    ASSERT_EQ(tv->ActiveGroupColumn, 6);
    PVirtualNode header = tv->GetFirst();
    // Grouping puts a heading in front of the rows, so the first node no longer shows a row of the
    // model. Its record says so.
    ASSERT_TRUE(TUserTVObjBinding::NodeRecord(tv, header)->IsGroupHeading);
    // The heading shows its value and the number of its rows in the grouped column, and nothing in
    // the others.
    EXPECT_EQ(shown(header, 6), QStringLiteral("True (3)"));
    EXPECT_EQ(shown(header, 0), QString());
    // Preset to the opposite of the expected answer, so that a handler which leaves it alone fails
    // the test. The same is done with false further down.
    bool allowed = true;
    // The node after the heading is an ordinary row; dragging is refused for it as well while the
    // grid is grouped.
    window->TvDragAllowed(tv, tv->GetNext(header), 0, allowed);
    EXPECT_FALSE(allowed);
    EXPECT_EQ(window->ActiveGrid(), nullptr) << "row actions leave a grouped grid alone";

    // A second call with the same column takes the grouping back: no column is active and the
    // heading is gone from the node count.
    window->ToggleGroupColumn(holder, tv, 6);
    EXPECT_EQ(tv->ActiveGroupColumn, -1);
    EXPECT_EQ(tv->TotalCount(), 3);
    allowed = false;
    window->TvDragAllowed(tv, tv->GetFirst(), 0, allowed);
    EXPECT_TRUE(allowed);
}

TEST_F(MDIBerichtFrmTvTest, CtrlCheckingTicksEverySelectedRowAndRadioModeUnticksTheOthers) {
    holder->SetCheckedMode(true);
    holder->SetCheckType(vt::TCheckType::ctCheckBox);
    open();
    select({0, 1, 2});
    host->HeldKeys = {VK_CONTROL};
    // Only the node of row 1 is checked directly. Rows 0 and 2 have to follow because they are
    // selected and Ctrl is held.
    tv->SetCheckState(node(1), vt::TCheckState::csCheckedNormal);
    host->HeldKeys.clear();
    for (int r = 0; r < 3; ++r) {
        // The tick lives in two places, the model row and the tree node, and both have to agree
        // for every row.
        EXPECT_TRUE(holder->UserRows()->GetItem(r)->Checked()) << r;
        EXPECT_EQ(tv->CheckState(node(r)), vt::TCheckState::csCheckedNormal) << r;
    }

    holder->SetCheckType(vt::TCheckType::ctRadioButton);
    // Row 2 is still ticked from the first half. It is unticked first so that the next call is a
    // real change, which then unticks the other two.
    tv->SetCheckState(node(2), vt::TCheckState::csUncheckedNormal);
    tv->SetCheckState(node(2), vt::TCheckState::csCheckedNormal);
    EXPECT_FALSE(holder->UserRows()->GetItem(0)->Checked());
    EXPECT_FALSE(holder->UserRows()->GetItem(1)->Checked());
    EXPECT_TRUE(holder->UserRows()->GetItem(2)->Checked());
}

TEST_F(MDIBerichtFrmTvTest, RowActionsAskTheirProgramsAndKeepFormulasInStep) {
    open();
    // The answer the test host gives when the action asks for confirmation.
    host->DialogAnswer = mrYes;
    // The program refuses the second row shown ("Berta"): the first and third go.
    setProgram("OnBeforeDeleteRow", QStringLiteral("procedure Tv1_OnBeforeDeleteRow(R : integer; var A : boolean)\r\n"
                                                   "var N : string\r\nN = Tv1.CELL(0, R).TEXT\r\nif N = 'Berta' then\r\nA = false\r\nendif\r\n"
                                                   "endprocedure"));
    // The program finds the name by CELL(0, R), column first. Refusing just Berta works only if R
    // names that row in the model CELL reads.
    select({0, 1, 2});
    window->actDeleteTVRowExecute();
    ASSERT_EQ(holder->UserRows()->Count(), 1) << messages.join(u'\n').toStdString();
    // With Cäsar and Anton gone, Berta has moved from model row 2 to row 0.
    EXPECT_EQ(item(0, 0), QStringLiteral("Berta"));
    EXPECT_EQ(tv->TotalCount(), 1);

    // Inserting before the remaining row shifts its formula's references.
    holder->UserRows()->GetItem(0)->UserCells()->GetItem(1)->SetFormel(QStringLiteral("Tv1.Cell(1,0).Value = 5"));
    tv->SetFocusedNode(tv->GetFirst());
    window->actInsertTVRowExecute();
    ASSERT_EQ(holder->UserRows()->Count(), 2);
    // The old row 0 is now row 1, so the row number in its formula follows while the column number
    // 1 stays.
    EXPECT_EQ(holder->UserRows()->GetItem(1)->UserCells()->GetItem(1)->Formel(),
              QStringLiteral("Tv1.Cell(1,1).Value = 5"));
    // The focus moves to the inserted row, which took the place of the old one.
    EXPECT_EQ(row(tv->FocusedNode()), holder->UserRows()->GetItem(0));

    // The answer no deletes nothing.
    host->DialogAnswer = mrNo;
    select({0});
    window->actDeleteTVRowExecute();
    EXPECT_EQ(holder->UserRows()->Count(), 2);
}

TEST_F(MDIBerichtFrmTvTest, ColumnActionsShiftFormulasAndTheLastColumnClearsTheGrid) {
    open();
    host->DialogAnswer = mrYes;
    holder->UserRows()->GetItem(0)->UserCells()->GetItem(3)->SetFormel(QStringLiteral("Tv1.Cell(3,0).Value = 1"));
    focusColumn(2);
    // The new column goes in at the focused index 2. What was column 3 becomes column 4, so the
    // cell with the formula, its text "10" and the column number inside the formula all move up by
    // one.
    window->actInsertTVColExecute();
    EXPECT_EQ(tv->Header()->Columns()->Count(), 9);
    EXPECT_EQ(holder->UserColumnFields()->GetItem(2)->UserColumnFieldType(), uftCurrency);
    EXPECT_EQ(holder->UserRows()->GetItem(0)->UserCells()->GetItem(4)->Formel(),
              QStringLiteral("Tv1.Cell(4,0).Value = 1"));
    EXPECT_EQ(item(0, 4), QStringLiteral("10"));

    focusColumn(2);
    // Deleting the inserted column reverses the shift: the formula is back in column 3 and refers
    // to column 3 again.
    window->actDeleteTVColExecute();
    EXPECT_EQ(tv->Header()->Columns()->Count(), 8);
    EXPECT_EQ(holder->UserRows()->GetItem(0)->UserCells()->GetItem(3)->Formel(),
              QStringLiteral("Tv1.Cell(3,0).Value = 1"));

    // Down to one column, then that one: tree, rows and layout are gone.
    while (tv->Header()->Columns()->Count() > 1) {
        // The focus is set anew on each pass, because the column that had it has just been
        // deleted. The loop relies on every pass removing one column.
        focusColumn(0);
        window->actDeleteTVColExecute();
    }
    focusColumn(0);
    // The last column is deleted outside the loop, because this step has to clear the rows, the
    // nodes and the stored column layout as well.
    window->actDeleteTVColExecute();
    EXPECT_EQ(tv->Header()->Columns()->Count(), 0);
    EXPECT_EQ(tv->TotalCount(), 0);
    EXPECT_EQ(holder->UserRows()->Count(), 0);
    EXPECT_EQ(holder->VirtualStringTreeRegistry()->VirtualStringTreeRegistryColumns()->Count(), 0);

    // A row on a grid without columns brings one currency column.
    window->actNewTVRowExecute();
    ASSERT_EQ(tv->Header()->Columns()->Count(), 1);
    EXPECT_EQ(holder->UserColumnFields()->GetItem(0)->UserColumnFieldType(), uftCurrency);
    EXPECT_EQ(holder->UserRows()->Count(), 1);
    EXPECT_EQ(row(tv->FocusedNode()), holder->UserRows()->GetItem(0));
}

TEST_F(MDIBerichtFrmTvTest, FormulasRunOnceInTreeOrderAndKeepTheirFormulaOnCancel) {
    open();
    // Node order Anton (row 1), Berta (row 2), Cäsar (row 0): row 1 reads row 0's formula cell
    // before row 0 is calculated.
    holder->UserRows()->GetItem(0)->UserCells()->GetItem(1)->SetFormel(QStringLiteral("Tv1.Cell(1,0).Value = 100"));
    holder->UserRows()->GetItem(1)->UserCells()->GetItem(1)->SetFormel(
        QStringLiteral("Tv1.Cell(1,1).Value = Tv1.Cell(1,0).Value + 1"));
    // One pass runs each formula once from the top node down, without sorting them by what they
    // depend on. Anton's row comes first and computes 3 + 1 = 4, then Cäsar's cell becomes 100.
    window->CalcCells(holder);
    EXPECT_EQ(item(0, 1), QStringLiteral("100"));
    EXPECT_EQ(item(1, 1), QStringLiteral("4")) << "the old 3 plus 1";
    // The second pass finds the 100 of the first one: 100 + 1 = 101. A formula that reads a cell
    // further down thus lags one pass behind.
    window->CalcCells(holder);
    EXPECT_EQ(item(1, 1), QStringLiteral("101"));

    // The editor: unassigned or cancelled nothing changes; OK sets every selected row's formula.
    select({2, 0});
    focusColumn(3);
    // No handler is set yet, so there is no editor to open and the formula stays empty.
    window->actEditTVCellFormelExecute();
    EXPECT_TRUE(holder->UserRows()->GetItem(2)->UserCells()->GetItem(3)->Formel().isEmpty());
    QString offered;
    // Plays the editor: it keeps the text it was offered, puts in a formula and returns true for
    // OK. It holds offered by reference, so it must not be called after this test; TearDown clears
    // it.
    EventHandler().OnOpenfrmAutoFill = [&](QObject*, QObject*, QObject*, QObject*, bool IsCell, int Type,
                                           QString& Text) {
        offered = Text;
        EXPECT_TRUE(IsCell);
        EXPECT_EQ(Type, int(uftCurrency));
        Text = QStringLiteral("Tv1.Cell(3,2).Currency = 42");
        return true;
    };
    window->actEditTVCellFormelExecute();
    // The left side is filled in beforehand for the focused cell: column 3, row 2 since select()
    // named row 2 first, and the keyword that fits a currency column.
    EXPECT_EQ(offered, QStringLiteral("Tv1.Cell(3,2).Currency = \r\n"));
    // Row 0 gets the same text as row 2, without its cell reference being adapted.
    EXPECT_EQ(holder->UserRows()->GetItem(0)->UserCells()->GetItem(3)->Formel(),
              QStringLiteral("Tv1.Cell(3,2).Currency = 42"));
    // The formula ran as soon as the editor was closed with OK: the cell's 30 has become 42.
    EXPECT_EQ(holder->GetCellCurrency(3, 2), 42);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(MDIBerichtFrmTvTest, AnUntrustedFormsFormulaDoesNotRun) {
    const QString file = dir.filePath(QStringLiteral("aus.txt"));
    // The first function answers no for every object, the second supplies a name. The policy is
    // set before the window opens and taken back in TearDown.
    FormTrustGate().SetPolicy([](const QObject*) { return false; },
                              [](const QObject*) { return QStringLiteral("Praxis Nord"); });
    open();
    // The formula would write a file, so a missing file afterwards proves that it did not run.
    holder->UserRows()->GetItem(0)->UserCells()->GetItem(0)->SetFormel(QStringLiteral("savetexttofile('") + file +
                                                                        QStringLiteral("', 'x')"));
    window->CalcCells(holder);
    EXPECT_FALSE(QFile::exists(file));
    // The refusal is silent as far as program messages go.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(MDIBerichtFrmTvTest, DroppedCellsMoveOrBecomeFormulas) {
    open();
    // The column the drag started from. It is set by hand, because the test calls the drop
    // directly and no drag has begun in the tree; with rows 1 and 2 selected the sources are cells
    // (1,1) and (1,2).
    tv->GlobalOldFocusedColumn = 1;
    const QRect target = tv->GetDisplayRect(node(0), 3, false);
    // Ctrl: two selected source cells add up in the drop cell.
    select({1, 2});
    host->HeldKeys = {VK_CONTROL};
    window->DragDropTvToTv(tv, tv, target.center());
    host->HeldKeys.clear();
    // The expected formula takes its keywords from the keyword table, so it matches the spelling
    // the window writes.
    const QString cell = KeywordValue(TKeyword::kw_cell);
    const QString value = KeywordValue(TKeyword::kw_currency);
    EXPECT_EQ(holder->UserRows()->GetItem(0)->UserCells()->GetItem(3)->Formel(),
              QStringLiteral("Tv1.%1(3,0).%2 = \r\n  Tv1.%1(1,1).%2 +\r\n  Tv1.%1(1,2).%2").arg(cell, value));
    EXPECT_EQ(holder->GetCellCurrency(3, 0), 3) << "recalculated: 1 + 2";

    // A single cell dropped on itself changes nothing.
    select({0});
    const QRect self = tv->GetDisplayRect(node(0), 1, false);
    window->DragDropTvToTv(tv, tv, self.center());
    // The source is column 1 of row 0 and so is the target. Moving and then emptying the source
    // would have lost the 3.
    EXPECT_EQ(item(0, 1), QStringLiteral("3"));

    // Without keys the selected cells move by their offset from the first.
    select({1});
    // A move takes the text along and empties its source: the "1" of cell (1,1) ends up in column
    // 4 of row 2.
    window->DragDropTvToTv(tv, tv, tv->GetDisplayRect(node(2), 4, false).center());
    EXPECT_EQ(item(2, 4), QStringLiteral("1"));
    EXPECT_EQ(item(1, 1), QString());

    // A file from outside becomes the text of the cell where it fell, found by its row; the record
    // of where it fell is used up.
    QMimeData files;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    // Just the path is used; no such file is created in the folder.
    files.setUrls({QUrl::fromLocalFile(pdf)});
    int effect = 0;
    // The null source marks a drop that does not come from a grid.
    window->TvDragDrop(tv, nullptr, &files, {}, {}, target.center(), effect, vt::TDropMode::dmOnNode);
    EXPECT_EQ(item(0, 3), pdf);
    // The target was a currency cell; it becomes a text cell so that it can hold the path.
    EXPECT_EQ(holder->UserRows()->GetItem(0)->UserCells()->GetItem(3)->CellType(), uftString);
    EXPECT_FALSE(DropTargetInfo().Recorded());
}

TEST_F(MDIBerichtFrmTvTest, ADropFromAnotherWindowNamesItsForm) {
    // Declared in the test, so it is destroyed when the test ends. Its window has to be deleted
    // before that.
    TUserForm other;
    other.SetEditModeEx(false);
    other.SetName(AnsiString("Labor"));
    other.SetID(AnsiString("F4712"));
    auto* source = static_cast<TUserTVObj*>(AddHolder(other.UserControls(), otTV, "Tv2", QRect(8, 8, 200, 100)));
    TUserColumnField* field = source->UserColumnFields()->Add();
    field->SetName(QStringLiteral("Wert"));
    field->SetUserColumnFieldType(uftCurrency);
    source->UserRows()->Add()->UserCells()->Add()->SetItem(QStringLiteral("5"));
    open();
    QPointer<TfrmMDIBericht> second = new TfrmMDIBericht(nullptr, &other);
    second->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second->TimerInitialisize->Enabled(); }, 5000));
    auto* sourceTv = qobject_cast<TTvEx*>(source->GetControl());
    ASSERT_NE(sourceTv, nullptr);
    // Selection and start column are set by hand in place of a real drag, which makes cell (0,0)
    // of Tv2 the one source.
    sourceTv->SetSelected(sourceTv->GetFirst(), true);
    sourceTv->GlobalOldFocusedColumn = 0;
    // With Shift the drop writes a formula that refers to the source instead of moving its text.
    host->HeldKeys = {VK_SHIFT};
    window->DragDropTvToTv(sourceTv, tv, tv->GetDisplayRect(node(2), 3, false).center());
    host->HeldKeys.clear();
    // The other form is addressed by its name, not by its ID.
    const QString prefix = KeywordValue(TKeyword::kw_frame) + QStringLiteral("(\"Labor\").");
    // The formula first opens the other form's window and then assigns. Only the source carries
    // the form prefix; the target Tv1 belongs to the form the formula is stored in.
    EXPECT_EQ(holder->UserRows()->GetItem(2)->UserCells()->GetItem(3)->Formel(),
              prefix + KeywordValue(TKeyword::kw_openwindow) +
                  QStringLiteral("\r\nTv1.%1(3,2).%2 = \r\n  ").arg(KeywordValue(TKeyword::kw_cell),
                                                                  KeywordValue(TKeyword::kw_currency)) +
                  prefix + QStringLiteral("Tv2.%1(0,0).%2").arg(KeywordValue(TKeyword::kw_cell),
                                                                  KeywordValue(TKeyword::kw_currency)));
    // TearDown knows only the first window, so this one is deleted here while its form still
    // exists.
    delete second.data();
}

} // namespace korvanta::test

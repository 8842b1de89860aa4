// The chart editor on a chart definition of two series (a line series with two values, a bar
// series) and a recording OnChangeTmpChart: New, Delete, the clipboard texts, the typing and drag
// rules of the two lists, and the setting pages writing to the right object.
#include "designer/ChartEditorFrm.h"

#include "EditorRegistryFolder.h"
#include "ScriptTestSupport.h"

#include "charts/ChartHelpUtils.h"
#include "charts/ChartSeries.h"
#include "controls/ChartEx.h"
#include "designer/TakeChartSeriesFrm.h"
#include "holders/UserChartObj.h"

#include "ActionUtils.h"
#include "ClipboardUtils.h"
#include "ColorPickPanel.h"
#include "KeyboardManager.h"
#include "MySpinEdit.h"
#include "TVJobs.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "core/Action.h"
#include "os/ShellManager.h"
#include "tree/VTEdit.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/PageControl.h"
#include "widgets/RadioGroup.h"
#include "widgets/TabSheet.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::userforms {
namespace {

using graphics::TSerieTyp;
using graphics::TTmpSerie;

// Each test gets a fresh holder whose chart definition has two series, and the chart control is a
// separate object. The tests change the definition through the editor and then read it back
// through tmp, line and bar, which are plain pointers into the definition.
class ChartEditorFrmTest : public ::testing::Test {
protected:
    // The shipped word lists are loaded once for the suite and reset after its last test, as the
    // tests compare the German texts shown to the user.
    static void SetUpTestSuite() { test::LoadShippedWordLists(); }
    static void TearDownTestSuite() { ResetWordLists(); }

    void SetUp() override {
        chart = std::make_unique<TChartEx>(nullptr, 1);
        tmp = holder.TmpChart();
        line = tmp->TmpSeries()->Add(TSerieTyp::stLineSeries);
        line->SetTitle(QStringLiteral("linie1"));
        line->FloatPoints()->AddXY(1, 2, QStringLiteral("a"));
        line->FloatPoints()->AddXY(3, 4, QStringLiteral("b"));
        bar = tmp->TmpSeries()->Add(TSerieTyp::stBarSeries);
        bar->SetTitle(QStringLiteral("Balken1"));
        // Messages are collected in a list in place of being shown, so a refusal can be checked by
        // its text and count. The handler captures the fixture and must therefore be taken out
        // again in TearDown.
        previousMessage =
            std::exchange(ShellManager().OnShowMessage, [this](const QString& Text) { messages << Text; });
    }
    void TearDown() override {
        // The editor goes first because it holds plain pointers to the chart, the definition and
        // the holder.
        editor.reset();
        ShellManager().OnShowMessage = previousMessage;
    }

    // Builds a new window on the same definition at each call; an editor from an earlier call is
    // destroyed by the assignment. The definition and the holder keep what earlier rounds of a
    // test stored in them, so a test that opens twice has to undo its changes itself where they
    // matter.
    TfrmChartEditor& open() {
        editor = std::make_unique<TfrmChartEditor>();
        editor->Chart = chart.get();
        editor->TmpChart = tmp;
        editor->UserChartObj = &holder;
        editor->OnChangeTmpChart = [this](TChartEx* aChart, graphics::TTmpChart* Definition, TUserChartObj* Holder) {
            EXPECT_EQ(aChart, chart.get());
            EXPECT_EQ(Definition, tmp);
            EXPECT_EQ(Holder, &holder);
            ++changes;
        };
        editor->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        // The flags and the counter are cleared after the window is up, so whatever opening sets
        // off is not counted as a change made by the test.
        tmp->Changed = false;
        holder.Changed = false;
        changes = 0;
        return *editor;
    }
    // The focused list decides what New, Copy, Paste and Delete work on: series with TvReihen,
    // values with TvReihenWerte. The page must be in front and the window active before the list
    // can take the focus, hence this order and the wait until the editor itself reports the list
    // as its active widget.
    void activate(TVirtualStringTree* Tree) {
        editor->PageControl1->SetActivePage(editor->TabSheetReihen);
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        Tree->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor->ActiveWidget() == Tree; }));
    }
    // Selects the rows of the series (or values) given by index and focuses the first.
    void select(TVirtualStringTree* Tree, std::initializer_list<int> Rows) {
        Tree->ClearSelection();
        for (int row : Rows)
            Tree->SetSelected(node(Tree, row), true);
        // At least one row must be given, because the first entry is read without a check. The
        // focus is set after the selection.
        Tree->SetFocusedNode(node(Tree, *Rows.begin()));
    }
    // Counts rows from 0 by walking the tree from its first node, and gives null when the tree has
    // fewer rows than asked for.
    static PVirtualNode node(TVirtualStringTree* Tree, int Row) {
        PVirtualNode node = Tree->GetFirst();
        for (int i = 0; i < Row && node; ++i)
            node = Tree->GetNext(node);
        return node;
    }
    QStringList titles() const {
        QStringList result;
        for (int i = 0; i < tmp->TmpSeries()->Count(); ++i)
            result << tmp->TmpSeries()->Items(i)->Title();
        return result;
    }
    static QString clipboard() {
        QString text;
        GetClipboardText(text);
        return text;
    }

    test::TEditorRegistryFolder registryFolder;
    std::unique_ptr<TChartEx> chart;
    TUserChartObj holder;
    graphics::TTmpChart* tmp = nullptr;
    TTmpSerie* line = nullptr;
    TTmpSerie* bar = nullptr;
    std::unique_ptr<TfrmChartEditor> editor;
    QStringList messages;
    std::function<void(const QString&)> previousMessage;
    int changes = 0;
};

TEST_F(ChartEditorFrmTest, ListsShowTheSeriesAndTheFocusedSeriesValues) {
    TfrmChartEditor& window = open();
    EXPECT_EQ(window.Text(), QStringLiteral("Diagramm-Editor"));
    EXPECT_GE(window.width(), 505);
    ASSERT_EQ(window.TvReihen->RootNodeCount(), 2);
    EXPECT_EQ(window.TvReihen->Text(node(window.TvReihen, 1), 0), "Balken1");
    EXPECT_EQ(window.FocusedSerie(), line);
    ASSERT_EQ(window.TvReihenWerte->RootNodeCount(), 2);
    // Positions are counted from 0, so the second row reads "1". Its Y value 4 comes from the
    // fixture's point (3, 4).
    EXPECT_EQ(window.TvReihenWerte->Text(node(window.TvReihenWerte, 1), TfrmChartEditor::colPos), "1");
    EXPECT_EQ(window.TvReihenWerte->Text(node(window.TvReihenWerte, 1), TfrmChartEditor::colY), "4");
    EXPECT_TRUE(window.TabSheetSeriesLinienFormat->TabVisible());
    EXPECT_FALSE(window.TabSheetSeriesBalkenFormat->TabVisible());

    // Moving the focus to the bar series refills the value list, which is empty as that series has
    // no values, and exchanges the format pages: each page is visible just for the series types it
    // applies to.
    window.TvReihen->SetFocusedNode(node(window.TvReihen, 1));
    EXPECT_EQ(window.TvReihenWerte->RootNodeCount(), 0);
    EXPECT_FALSE(window.TabSheetSeriesLinienFormat->TabVisible());
    EXPECT_FALSE(window.TabSheetSeriesPunkte->TabVisible());
    EXPECT_TRUE(window.TabSheetSeriesBalkenFormat->TabVisible());

    // Unchecking a series' box switches it off.
    window.TvReihen->SetCheckState(node(window.TvReihen, 0), vt::TCheckState::csUncheckedNormal);
    EXPECT_FALSE(line->Active());
    EXPECT_EQ(changes, 1);
}

struct ChartEditorNewCase {
    const char* FirstTitle;
    const char* NewTitle;
};

// The new title is the type name with the first free number. Titles are compared without regard to
// case: "linie1" takes number 1, so the new series becomes "Linie2"; once the first series is
// called "Umsatz", number 1 is free and the result is "Linie1".
TEST_F(ChartEditorFrmTest, NewNumbersTheTypeNameAndLeavesTheFocusOnTheFirstSeries) {
    for (const ChartEditorNewCase& c : {ChartEditorNewCase{"linie1", "Linie2"}, ChartEditorNewCase{"Umsatz", "Linie1"}}) {
        line->SetTitle(QString::fromUtf8(c.FirstTitle));
        // Removes the series added in the round before, so that both rounds start with two series
        // and index 2 is the new one.
        while (tmp->TmpSeries()->Count() > 2)
            tmp->TmpSeries()->Delete(2);
        TfrmChartEditor& window = open();
        activate(window.TvReihen);
        select(window.TvReihen, {1});
        // The handler has to be in place before actNewExecute, which returns after the picker has
        // closed. Taking without choosing gives the picker's preset type, a line series.
        test::WhenModal<TfrmTakeChartSeries>([](TfrmTakeChartSeries& Picker) { Picker.actTake->Execute(); });
        window.actNewExecute();
        ASSERT_EQ(tmp->TmpSeries()->Count(), 3);
        EXPECT_EQ(tmp->TmpSeries()->Items(2)->Title(), QString::fromUtf8(c.NewTitle));
        EXPECT_EQ(tmp->TmpSeries()->Items(2)->SerieTyp(), TSerieTyp::stLineSeries);
        // The second series was focused before the call, so this shows that New moves the focus to
        // the first series.
        EXPECT_EQ(window.FocusedSerie(), line);
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(ChartEditorFrmTest, ValuesWithoutAFocusedSeriesAskForOneFirst) {
    TfrmChartEditor& window = open();
    activate(window.TvReihenWerte);
    // The focused row's series went away under the editor.
    tmp->TmpSeries()->Delete(0);
    // Precondition of the test: the value list has the input focus, but no series stands behind
    // the focused row any more.
    ASSERT_EQ(window.FocusedSerie(), nullptr);
    window.actNewExecute();
    // The text has the right header and a readable line, so the paste can be refused for no other
    // reason than the absent series.
    SetClipboardText(QStringLiteral("SeriesPoints\r\n1;2;a\r\n"));
    window.actPasteExecute();
    // One message for New and one for Paste, in the same words.
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Wählen Sie zuerst eine Reihe aus!")));
    EXPECT_EQ(changes, 0);
}

TEST_F(ChartEditorFrmTest, CopiedSeriesPasteAsCopiesAtTheEndAndTheFocusStays) {
    TfrmChartEditor& window = open();
    activate(window.TvReihen);
    select(window.TvReihen, {0, 1});
    window.actCopyExecute();
    const QString copied = clipboard();
    // The copy is the header followed by one property line for each selected series, in list
    // order, the last line ended too.
    EXPECT_EQ(copied, QStringLiteral("Series\r\n") + line->WritePropertiesToString() + QStringLiteral("\r\n") +
                          bar->WritePropertiesToString() + QStringLiteral("\r\n"));
    window.actPasteExecute();
    EXPECT_EQ(titles(), QStringList({"linie1", "Balken1", "linie1", "Balken1"}));
    // The property line carries the values along, so the copy of the line series has both points
    // again.
    EXPECT_EQ(tmp->TmpSeries()->Items(2)->FloatPoints()->Count(), 2);
    EXPECT_EQ(window.TvReihen->RootNodeCount(), 4);
    EXPECT_EQ(window.FocusedSerie(), line);
    // Two series arrive with a single notification: the paste reports once as a whole, not for
    // each series.
    EXPECT_EQ(changes, 1);
}

TEST_F(ChartEditorFrmTest, SeriesPasteReadsTheHeaderCaseBlindAndSkipsUnknownTypes) {
    TfrmChartEditor& window = open();
    activate(window.TvReihen);
    // Despite its name the text is the property line of the bar series, and the title that arrives
    // is "Balken1".
    const QString lineText = bar->WritePropertiesToString();
    SetClipboardText(QStringLiteral("series\r\nUnbekannt;1;2;\r\n") + lineText + QStringLiteral("\r\n"));
    window.actPasteExecute();
    EXPECT_EQ(titles(), QStringList({"linie1", "Balken1", "Balken1"}));
    EXPECT_EQ(changes, 1);

    // A right header without series adds nothing but still notifies, so the counter goes from 1 to
    // 2. With a foreign header, as in the next step, the paste stops before the notification and
    // the counter stays at 2.
    SetClipboardText(QStringLiteral("Series\r\n"));
    window.actPasteExecute();
    EXPECT_EQ(tmp->TmpSeries()->Count(), 3);
    EXPECT_EQ(changes, 2);

    SetClipboardText(QStringLiteral("Reihen\r\n") + lineText);
    window.actPasteExecute();
    EXPECT_EQ(tmp->TmpSeries()->Count(), 3);
    EXPECT_EQ(changes, 2);
}

TEST_F(ChartEditorFrmTest, ValuesCopyByteExactAndPasteLineByLine) {
    // The fixture's two values are replaced before the window opens, so the list is built from the
    // new ones and rows 0 and 1 are these points.
    line->ClearValues();
    line->FloatPoints()->AddXY(1.5, 2, QStringLiteral("Jan"));
    line->FloatPoints()->AddXY(3, 0.1234567890123, QString());
    TfrmChartEditor& window = open();
    activate(window.TvReihenWerte);
    select(window.TvReihenWerte, {0, 1});
    window.actCopyExecute();
    EXPECT_EQ(clipboard(), QStringLiteral("SeriesPoints\r\n1,5;2;Jan\r\n3;0,123456789;\r\n"));

    // Three lines give three points behind the two present ones, five in all. The bare "3" sets X
    // and leaves Y at 0. The six fields of the last line make one point, not two: the second
    // triple overwrites the first, which leaves 5, 6 and "b".
    SetClipboardText(QStringLiteral("seriespoints\r\n1,5;2;Jan\r\n3\r\n1;2;a;5;6;b\r\n"));
    window.actPasteExecute();
    graphics::TFloatPoints* points = line->FloatPoints();
    ASSERT_EQ(points->Count(), 5);
    EXPECT_EQ(points->Items(2)->X(), 1.5);
    EXPECT_EQ(points->Items(2)->XLabel(), "Jan");
    EXPECT_EQ(points->Items(3)->X(), 3);
    EXPECT_EQ(points->Items(3)->Y(), 0);
    EXPECT_EQ(points->Items(4)->X(), 5);
    EXPECT_EQ(points->Items(4)->Y(), 6);
    EXPECT_EQ(points->Items(4)->XLabel(), "b");
    EXPECT_EQ(window.TvReihenWerte->RootNodeCount(), 5);
    EXPECT_EQ(changes, 1);
}

TEST_F(ChartEditorFrmTest, DeleteAsksWithTheCountAndRemovesTheSelection) {
    TfrmChartEditor& window = open();
    activate(window.TvReihen);
    // Answering No first shows that the refusal changes nothing: the second round can select the
    // same two rows again and is asked about two objects once more. The counter is read after both
    // rounds, so its value of 1 belongs to Yes alone.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        select(window.TvReihen, {0, 1});
        QString asked;
        // Set before the delete, as the question is modal and has to be answered while
        // actDeleteExecute is still running. The text is taken before the click closes the box.
        test::WhenModal<QMessageBox>([&](QMessageBox& Box) {
            asked = Box.text();
            Box.button(answer)->click();
        });
        window.actDeleteExecute();
        EXPECT_EQ(asked, QStringLiteral("2 Objekte löschen?"));
    }
    EXPECT_EQ(tmp->TmpSeries()->Count(), 0);
    EXPECT_EQ(window.TvReihen->RootNodeCount(), 0);
    // Deleting series marks the definition as changed but not the holder, unlike the shared
    // handler of the setting pages, which sets both flags.
    EXPECT_TRUE(tmp->Changed);
    EXPECT_FALSE(holder.Changed);
    EXPECT_EQ(changes, 1);
}

// Also under the client's global shortcuts, whose own Tab step of cell editors sees the key first.
TEST_F(ChartEditorFrmTest, TabOnTheLastCellOfTheLastRowAppendsARowAndEditsItsX) {
    for (const bool hook : {false, true}) {
        SCOPED_TRACE(hook ? "with the global shortcuts" : "alone");
        // The hook is installed here only if nobody did so before, and is removed at the end of
        // the round only in that case, so the test leaves the global state as it found it.
        const bool installed = hook && !KeyboardManager().HookInstalled();
        if (installed)
            KeyboardManager().InstallHook();
        TfrmChartEditor& window = open();
        TVirtualStringTree* values = window.TvReihenWerte;
        activate(values);
        select(values, {1});
        // Row 1 is the last of the two values and the label its last cell, the one place from
        // which Tab has no next cell and must append a row.
        ASSERT_TRUE(values->EditNode(node(values, 1), TfrmChartEditor::colLabel));
        ASSERT_EQ(QApplication::focusWidget(), values->Editor()) << "the key reaches the hooks on its way";
        QTest::keyClick(values->Editor(), Qt::Key_Tab);
        ASSERT_EQ(line->FloatPoints()->Count(), 3);
        EXPECT_EQ(values->RootNodeCount(), 3);
        EXPECT_TRUE(values->IsEditing());
        EXPECT_EQ(values->FocusedNode(), node(values, 2));
        EXPECT_EQ(values->FocusedColumn(), TfrmChartEditor::colX);
        // The ended edit of the label notifies; the appended value does not.
        EXPECT_EQ(changes, 1);

        // Tab moves on within the row, Shift+Tab back.
        QTest::keyClick(values->Editor(), Qt::Key_Tab);
        ASSERT_TRUE(values->IsEditing());
        EXPECT_EQ(values->FocusedColumn(), TfrmChartEditor::colY);
        QTest::keyClick(values->Editor(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(values->IsEditing());
        EXPECT_EQ(values->FocusedColumn(), TfrmChartEditor::colX);
        // The open edit of X is dropped, not stored, before the hook and the window go away.
        values->CancelEditNode();
        if (installed)
            KeyboardManager().RemoveHook();
        // The window is closed before the appended point is deleted, so no list row stands for a
        // point that is gone. The series then has its two values again for the next round.
        editor.reset();
        line->FloatPoints()->Delete(2);
    }
}

// What starts an edit depends on the list and its focused column. In the X column a letter is
// ignored and a digit opens the editor; in the series list, which holds titles, a letter opens it.
TEST_F(ChartEditorFrmTest, TypingRulesOfTheTwoLists) {
    TfrmChartEditor& window = open();
    QChar key = u'a';
    window.TvReihenWerte->SetFocusedColumn(TfrmChartEditor::colX);
    window.TvKeyPress(window.TvReihenWerte, key);
    EXPECT_FALSE(window.TvReihenWerte->IsEditing());
    key = u'5';
    window.TvKeyPress(window.TvReihenWerte, key);
    EXPECT_TRUE(window.TvReihenWerte->IsEditing());
    window.TvReihenWerte->CancelEditNode();

    key = u'a';
    window.TvKeyPress(window.TvReihen, key);
    ASSERT_TRUE(window.TvReihen->IsEditing());
    // The typed character is not lost: it becomes the first text of the editor that it opened.
    EXPECT_EQ(window.TvReihen->Editor()->text(), "a");
    window.TvReihen->CancelEditNode();
}

TEST_F(ChartEditorFrmTest, TextsTheSeriesTextCannotHoldAreRefused) {
    TfrmChartEditor& window = open();
    // A semicolon separates the fields of a copied line and a line break separates the lines, so
    // neither may be part of a title or a label; the text could not be split correctly on a paste.
    // The three calls cover a title in the list, a label and the title edit on the page.
    window.TvNewText(window.TvReihen, node(window.TvReihen, 0), 0, QStringLiteral("a;b"));
    window.TvNewText(window.TvReihenWerte, node(window.TvReihenWerte, 0), TfrmChartEditor::colLabel,
                     QStringLiteral("x\ny"));
    window.Control<TEdit>(QStringLiteral("EditSeriesTitle"))->SetText(QStringLiteral("c;d"));
    EXPECT_EQ(line->Title(), "linie1");
    EXPECT_EQ(line->FloatPoints()->Items(0)->XLabel(), "a");
    // After the refusal the edit shows the stored title again, not the rejected input.
    EXPECT_EQ(window.Control<TEdit>(QStringLiteral("EditSeriesTitle"))->Text(), "linie1");
    EXPECT_EQ(messages.size(), 3);
    EXPECT_EQ(changes, 0);

    // A value edit reaches the definition, but not its change flags: values do not report.
    window.TvNewText(window.TvReihenWerte, node(window.TvReihenWerte, 0), TfrmChartEditor::colX,
                     QStringLiteral("2,5"));
    EXPECT_EQ(line->FloatPoints()->Items(0)->X(), 2.5);
    EXPECT_FALSE(tmp->Changed);
    EXPECT_FALSE(holder.Changed);
    // The notification still comes, although both flags stay clear. It is the first of this test,
    // as the three refusals sent none.
    EXPECT_EQ(changes, 1);
}

TEST_F(ChartEditorFrmTest, DragsMoveWithinOneListOnly) {
    TfrmChartEditor& window = open();
    // Two selected rows cannot be dragged; one can, but only within its own list.
    select(window.TvReihen, {0, 1});
    EXPECT_FALSE(window.DragAllowed(window.TvReihen, window.TvReihen));
    select(window.TvReihen, {1});
    EXPECT_TRUE(window.DragAllowed(window.TvReihen, window.TvReihen));
    EXPECT_FALSE(window.DragAllowed(window.TvReihenWerte, window.TvReihen));

    // The second row is dropped on the first and takes its place, which pushes the former first
    // series down.
    window.DropOnNode(window.TvReihen, node(window.TvReihen, 0));
    EXPECT_EQ(titles(), QStringList({"Balken1", "linie1"}));
    EXPECT_TRUE(tmp->Changed);
    EXPECT_EQ(changes, 1);
    // The order in the definition is right at once, while the row text is polled, so the test does
    // not depend on the list being up to date when the call returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.TvReihen->Text(node(window.TvReihen, 0), 0) == "Balken1"; }));
}

// One page control changed as a user would, and where its value must land.
struct ChartEditorPageCase {
    const char* Name;
    // Runs on the open window and plays the user. The check beside it reads the definition and the
    // holder directly, not the controls, so it sees what was really stored.
    std::function<void(TfrmChartEditor&)> Change;
    std::function<bool(graphics::TTmpChart&, TUserChartObj&)> Stored;
    // The shared change handler sets both change flags; the colour handler neither.
    bool SetsChanged = true;
};

template <class T> T& chartEditorControl(TfrmChartEditor& Window, const char* Name) {
    T* control = Window.Control<T>(QString::fromUtf8(Name));
    EXPECT_NE(control, nullptr) << Name;
    return *control;
}

// Sets the colour and then calls the change handler itself, which together stand for a pick by the
// user.
void chartEditorPickColor(TfrmChartEditor& Window, const char* Name, int Color) {
    auto& panel = chartEditorControl<TColorPickPanel>(Window, Name);
    panel.SetForeColor(Color);
    panel.OnChange(&panel);
}

// The cases run in order on one definition and one holder; open() renews the window and clears the
// flags, but the stored values stay. A new case must not expect a default that an earlier case has
// changed.
TEST_F(ChartEditorFrmTest, PageControlsWriteToTheirObject) {
    const std::vector<ChartEditorPageCase> cases = {
        {"legend visible", [](TfrmChartEditor& W) { chartEditorControl<TCheckBox>(W, "chkLegendVisible").SetChecked(false); },
         [](graphics::TTmpChart& C, TUserChartObj&) { return !C.Legend()->Visible(); }},
        {"legend frame width",
         [](TfrmChartEditor& W) { chartEditorControl<TMySpinEdit>(W, "RxSpinEditLegendFrameWidth").SetText("5"); },
         [](graphics::TTmpChart& C, TUserChartObj&) { return C.Legend()->Frame()->Width() == 5; }},
        {"line width into every selected series",
         [](TfrmChartEditor& W) {
             // The first series is already selected in a newly opened window, and this adds the
             // last one to the selection. The width must then reach both series, not just the
             // focused one.
             W.TvReihen->SetSelected(W.TvReihen->GetLast(), true);
             chartEditorControl<TMySpinEdit>(W, "RxSpinEditSeriesLinePenWidth").SetText("7");
         },
         [](graphics::TTmpChart& C, TUserChartObj&) {
             return C.TmpSeries()->Items(0)->LinePen()->Width() == 7 && C.TmpSeries()->Items(1)->LinePen()->Width() == 7;
         }},
        {"grid width into the chosen axis",
         [](TfrmChartEditor& W) {
             // Item 3 is the bottom axis. The left axis, shown until then, must keep its width of
             // 1, which proves that the page writes to the axis chosen last.
             W.RadioGroupAchsen->SetItemIndex(3);
             chartEditorControl<TMySpinEdit>(W, "RxSpinEditAxisGridWidth").SetText("4");
         },
         [](graphics::TTmpChart& C, TUserChartObj&) {
             return C.BottomAxis()->Grid()->Width() == 4 && C.LeftAxis()->Grid()->Width() == 1;
         }},
        {"wall colour into the chosen wall",
         [](TfrmChartEditor& W) {
             // Item 2 is the back wall; the left wall is compared as well, so a colour written to
             // the wrong wall is noticed.
             W.RadioGroupChartWalls->SetItemIndex(2);
             chartEditorPickColor(W, "ColorPickPanelChartWallColor", 0x123456);
         },
         [](graphics::TTmpChart& C, TUserChartObj&) {
             return C.BackWall()->Color() == 0x123456 && C.LeftWall()->Color() != 0x123456;
         },
         false},
        {"bevel width into the holder",
         [](TfrmChartEditor& W) { chartEditorControl<TMySpinEdit>(W, "RxSpinEditChartBevelWidth").SetText("3"); },
         [](graphics::TTmpChart&, TUserChartObj& H) { return H.BevelWidth() == 3; }},
        // The holder's own setter marks it changed.
        {"area colour into the holder", [](TfrmChartEditor& W) { chartEditorPickColor(W, "ColorPickPanelChartColor", 0xABCDEF); },
         [](graphics::TTmpChart&, TUserChartObj& H) { return H.Color() == 0xABCDEF; }},
        {"legend Oben is top",
         [](TfrmChartEditor& W) { chartEditorControl<TRadioGroup>(W, "RadioGroupLegendAlignment").SetItemIndex(1); },
         [](graphics::TTmpChart& C, TUserChartObj&) {
             // The item number is mapped, not cast: the radio group's item 1 stands for top. The
             // opposite direction is checked in MappedItemsAreShownFromTheStoredValue.
             return C.Legend()->Alignment() == graphics::TLegendAlignment::laTop;
         }},
        {"shape Achse is axis",
         [](TfrmChartEditor& W) { chartEditorControl<TRadioGroup>(W, "RadioGroupSeriesShapeXYStyle").SetItemIndex(0); },
         [](graphics::TTmpChart& C, TUserChartObj&) {
             return C.TmpSeries()->Items(0)->ShapeXYStyle() == graphics::TChartShapeXYStyle::xysAxis;
         }},
        {"increment read as a decimal",
         [](TfrmChartEditor& W) {
             // Setting the text does not store it; the value is read when the edit is left, so the
             // exit handler is called here. "2,5" has to arrive as 2.5, with the comma as decimal
             // sign.
             auto& edit = chartEditorControl<TEdit>(W, "EditAxisSteigung");
             edit.SetText("2,5");
             edit.OnExit(&edit);
         },
         [](graphics::TTmpChart& C, TUserChartObj&) { return C.LeftAxis()->Increment() == 2.5; }},
        {"pointer colour unchecks the default",
         [](TfrmChartEditor& W) {
             // The default colour is switched on first, as the pick must have something to switch
             // off. The loop below checks the box for this case by its name.
             chartEditorControl<TCheckBox>(W, "chkSeriesPointerDefaultColor").SetChecked(true);
             chartEditorPickColor(W, "ColorPickPanelSeriesPointerBrushColor", 0x00FF00);
         },
         [](graphics::TTmpChart& C, TUserChartObj&) {
             return C.TmpSeries()->Items(0)->SeriesPointer()->BrushColor() == 0x00FF00;
         }},
    };
    for (const ChartEditorPageCase& c : cases) {
        TfrmChartEditor& window = open();
        c.Change(window);
        EXPECT_TRUE(c.Stored(*tmp, holder)) << c.Name;
        EXPECT_EQ(holder.Changed, c.SetsChanged) << c.Name;
        // At least one notification is asked for and not exactly one, because a case may change
        // more than one control.
        EXPECT_GE(changes, 1) << c.Name;
        if (QString::fromUtf8(c.Name) == "pointer colour unchecks the default")
            EXPECT_FALSE(chartEditorControl<TCheckBox>(window, "chkSeriesPointerDefaultColor").Checked());
    }
}

// Values are put into the definition before the window opens, and the controls must find the
// matching items: top gives item 1, axis item 0, an angle of 90 degrees item 1 and 45 degrees item
// 0.
TEST_F(ChartEditorFrmTest, MappedItemsAreShownFromTheStoredValue) {
    tmp->Legend()->SetAlignment(graphics::TLegendAlignment::laTop);
    line->SetShapeXYStyle(graphics::TChartShapeXYStyle::xysAxis);
    tmp->LeftAxis()->SetLabelsAngle(90);
    tmp->BottomAxis()->SetLabelsAngle(45);
    TfrmChartEditor& window = open();
    EXPECT_EQ(chartEditorControl<TRadioGroup>(window, "RadioGroupLegendAlignment").ItemIndex(), 1);
    EXPECT_EQ(chartEditorControl<TRadioGroup>(window, "RadioGroupSeriesShapeXYStyle").ItemIndex(), 0);
    EXPECT_EQ(chartEditorControl<TRadioGroup>(window, "RadioGroupAxisLabelsAngle").ItemIndex(), 1);
    // Choosing the bottom axis refills the page from that axis, so the angle item changes from 1
    // to 0. Filling the controls must not count as an edit, and the counter stays at 0.
    window.RadioGroupAchsen->SetItemIndex(3);
    EXPECT_EQ(chartEditorControl<TRadioGroup>(window, "RadioGroupAxisLabelsAngle").ItemIndex(), 0);
    EXPECT_EQ(changes, 0);
}

// A pen-style list showed its item numbers ("0" beside the line) where a user reads a style.
TEST_F(ChartEditorFrmTest, PenStyleListsNameTheirStyles) {
    TfrmChartEditor& window = open();
    for (const char* name : {"LineComboBoxTitelRandStil", "LineComboBoxAxisGridStyle"}) {
        auto& list = chartEditorControl<TComboBox>(window, name);
        // Six entries, so 0 and 5 are the first and the last; checking both ends also shows that
        // the order of the styles is right there.
        ASSERT_EQ(list.count(), 6) << name;
        EXPECT_EQ(list.itemText(0), QStringLiteral("durchgezogen")) << name;
        EXPECT_EQ(list.itemText(5), QStringLiteral("keine Linie")) << name;
    }
}

TEST_F(ChartEditorFrmTest, AutomaticScalingDisablesMinimumAndMaximum) {
    TfrmChartEditor& window = open();
    // This bypasses the editor, so the page has to be filled again by hand before its controls
    // show the new state.
    tmp->LeftAxis()->SetAutomaticMinimum(false);
    window.FillAchsenControls();
    auto& automatic = chartEditorControl<TCheckBox>(window, "chkAxisAutomatic");
    // Checking the overall box also switches the minimum back to automatic, which was set to false
    // above, and locks the edit.
    automatic.SetChecked(true);
    EXPECT_TRUE(tmp->LeftAxis()->Automatic());
    EXPECT_TRUE(tmp->LeftAxis()->AutomaticMinimum());
    EXPECT_FALSE(chartEditorControl<TEdit>(window, "EditAxisMinimum").isEnabled());
    EXPECT_TRUE(chartEditorControl<TCheckBox>(window, "chkAxisAutomaticMinimum").Checked());
    automatic.SetChecked(false);
    // The edits are enabled by the overall box alone: after it is unchecked the maximum can be
    // typed although its own automatic box is still checked.
    EXPECT_TRUE(chartEditorControl<TEdit>(window, "EditAxisMaximum").isEnabled());
    EXPECT_TRUE(chartEditorControl<TCheckBox>(window, "chkAxisAutomaticMaximum").Checked());

    // The minimum is stored when the edit is left, not while typing.
    auto& minimum = chartEditorControl<TEdit>(window, "EditAxisMinimum");
    minimum.SetText("1,5");
    EXPECT_EQ(tmp->LeftAxis()->Minimum(), 0);
    minimum.OnExit(&minimum);
    EXPECT_EQ(tmp->LeftAxis()->Minimum(), 1.5);
}

TEST_F(ChartEditorFrmTest, ABarPagePressTouchesOnlyTheChartControlsFirstSeries) {
    TfrmChartEditor& window = open();
    ASSERT_GT(chart->SeriesCount(), 0);
    // Starts from false, so that the true afterwards can only come from the press. The series
    // belongs to the chart control, not to the definition, which is why the definition's flag
    // stays clear.
    chart->Series(0)->SetColorEachPoint(false);
    window.TabSheetSeriesBalkenFormatMouseDown();
    EXPECT_TRUE(chart->Series(0)->ColorEachPoint());
    EXPECT_FALSE(tmp->Changed);

    // With no series left in the chart control the press must do nothing. The counter covers both
    // presses: neither notifies.
    chart->FreeAllSeries();
    window.TabSheetSeriesBalkenFormatMouseDown();
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace korvanta::userforms

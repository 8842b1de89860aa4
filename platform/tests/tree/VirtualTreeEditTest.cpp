/*
 * Checks how cell editing starts, ends and is refused in a string tree, and which events it raises
 * on the way. The fixture's handlers log each event and write new text back into the row, so a
 * test can compare both the order of the events and the resulting names. Edits are started in
 * code, by F2 or by a click on the focused cell, and end by taking the text over or by cancelling.
 * The last tests put the tree into a real window or scroll it, to cover focus changes and the
 * place of the editor over its cell.
 */
#include "NamedTree.h"
#include "tree/VTEdit.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// An editable tree of three rows whose edits are logged and stored in the row's name.
class VirtualTreeEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        TVirtualStringTree& t = *tree.Tree;
        t.SetMiscOptions(t.MiscOptions() | vt::TVTMiscOption::toEditable);
        for (const char* name : {"Müller", "Meier", "Schulz"})
            tree.Add(nullptr, QString::fromUtf8(name));
        // Logs before it answers, so a vetoed edit still leaves its "Editing" line.
        t.OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
            log << QStringLiteral("Editing %1 %2").arg(tree.Name(Node)).arg(Column);
            Allowed = allow;
        };
        t.OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, const QString& Text) {
            // Logged before the name changes. Typing Kraus over Meier therefore gives "NewText
            // Meier 0 Kraus" and afterwards "Edited Kraus 0". The text goes into Name whatever the
            // column is.
            log << QStringLiteral("NewText %1 %2 %3").arg(tree.Name(Node)).arg(Column).arg(Text);
            tree.Row(Node)->Name = Text;
        };
        t.OnEdited = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column) {
            log << QStringLiteral("Edited %1 %2").arg(tree.Name(Node)).arg(Column);
        };
        // This event passes no node, so the line holds the column alone and stays valid when the
        // edited node is being deleted.
        t.OnEditCancelled = [this](TBaseVirtualTree*, TColumnIndex Column) {
            log << QStringLiteral("Cancelled %1").arg(Column);
        };
        tree.Settle();
    }
    // Finds a row by its current name; after an edit the old name no longer leads to it.
    PVirtualNode node(const char* Name) const { return tree.Node(QString::fromUtf8(Name)); }

    TNamedTree tree;
    QStringList log;
    // Read on each OnEditing call, so a test can switch the veto on and off between edits.
    bool allow = true;
};

} // namespace

TEST_F(VirtualTreeEditTest, TheFirstCharacterReplacesTheSelectedCellText) {
    struct Case {
        QChar FirstChar;
        QString Expected;
    };
    // A null character leaves the cell's text standing, any other one takes its place. The last
    // two lie outside Latin-1, so a character narrowed to one byte would show up here.
    for (const Case& c :
         {Case{QLatin1Char('a'), QStringLiteral("a")}, Case{QChar(), QStringLiteral("Meier")},
          Case{QChar(0x20AC), QStringLiteral("€")}, Case{QChar(0x0141), QStringLiteral("Ł")}}) {
        ASSERT_TRUE(tree.Tree->EditNode(node("Meier"), 0, c.FirstChar));
        ASSERT_TRUE(tree.Tree->IsEditing());
        TVTEdit* editor = tree.Tree->Editor();
        EXPECT_EQ(editor->text(), c.Expected);
        EXPECT_EQ(editor->Tree(), tree.Tree.get());
        EXPECT_EQ(editor->Node(), node("Meier"));
        EXPECT_EQ(editor->Column(), 0);
        // Cancelling keeps the row's name, so the next pass finds Meier again.
        tree.Tree->CancelEditNode();
    }
}

TEST_F(VirtualTreeEditTest, EnterTakesTheTextOverAndEscDropsIt) {
    // The K is already in the editor and the keys go in behind it, which makes Kraus.
    ASSERT_TRUE(tree.Tree->EditNode(node("Meier"), 0, QLatin1Char('K')));
    QTest::keyClicks(tree.Tree->Editor(), QStringLiteral("raus"));
    QTest::keyClick(tree.Tree->Editor(), Qt::Key_Return);
    EXPECT_FALSE(tree.Tree->IsEditing());
    EXPECT_EQ(log, QStringList({"Editing Meier 0", "NewText Meier 0 Kraus", "Edited Kraus 0"}));

    log.clear();
    ASSERT_TRUE(tree.Tree->EditNode(node("Kraus"), 0, QLatin1Char('x')));
    QTest::keyClick(tree.Tree->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(tree.Tree->IsEditing());
    EXPECT_EQ(log, QStringList({"Editing Kraus 0", "Cancelled 0"}));
    EXPECT_EQ(tree.Children(), QString::fromUtf8("Müller Kraus Schulz"));
}

TEST_F(VirtualTreeEditTest, EndAndCancelInCodeAnswerForARunningEditOnly) {
    // With no edit running, ending answers false and cancelling does nothing, not even an event.
    EXPECT_FALSE(tree.Tree->EndEditNode());
    tree.Tree->CancelEditNode();
    EXPECT_TRUE(log.isEmpty());
    ASSERT_TRUE(tree.Tree->EditNode(node("Schulz"), 1, QChar()));
    tree.Tree->Editor()->setText(QStringLiteral("7"));
    EXPECT_TRUE(tree.Tree->EndEditNode());
    // The handler stored the column 1 text as the row's name, so "Edited" already calls the row 7.
    EXPECT_EQ(log, QStringList({"Editing Schulz 1", "NewText Schulz 1 7", "Edited 7 1"}));
}

TEST_F(VirtualTreeEditTest, AVetoADisabledNodeOrANonEditableTreeOpensNothing) {
    allow = false;
    EXPECT_FALSE(tree.Tree->EditNode(node("Meier"), 0, QLatin1Char('a')));
    EXPECT_FALSE(tree.Tree->IsEditing());
    // The handler was asked and said no. The two refusals below come from the tree before it asks,
    // so their log stays empty.
    EXPECT_EQ(log, QStringList({"Editing Meier 0"}));
    allow = true;
    log.clear();
    tree.Tree->SetIsDisabled(node("Meier"), true);
    EXPECT_FALSE(tree.Tree->EditNode(node("Meier"), 0));
    // Schulz is tried next because Meier is disabled by now; this leaves the missing option as the
    // reason for the refusal.
    tree.Tree->SetMiscOptions(tree.Tree->MiscOptions() & ~vt::TVTMiscOptions(vt::TVTMiscOption::toEditable));
    EXPECT_FALSE(tree.Tree->EditNode(node("Schulz"), 0));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(tree.Tree->Editor(), nullptr);
}

TEST_F(VirtualTreeEditTest, AMissingNodeOrAColumnOutsideTheTreeRaises) {
    EXPECT_THROW(tree.Tree->EditNode(nullptr, 0), EVirtualTreeError);
    // The columns run from 0 to 2, so 3 is the first one past the end, and -2 lies below NoColumn,
    // which is allowed.
    EXPECT_THROW(tree.Tree->EditNode(node("Meier"), 3), EVirtualTreeError);
    EXPECT_THROW(tree.Tree->EditNode(node("Meier"), -2), EVirtualTreeError);
    // Kept past the deletion on purpose: a node the tree no longer has must raise, just as a null
    // node does.
    PVirtualNode gone = node("Meier");
    tree.Tree->DeleteNode(gone);
    EXPECT_THROW(tree.Tree->EditNode(gone, 0), EVirtualTreeError);
    // -1 is the main column.
    EXPECT_TRUE(tree.Tree->EditNode(node("Schulz"), NoColumn));
    EXPECT_EQ(tree.Tree->Editor()->Column(), 0);
}

TEST_F(VirtualTreeEditTest, DeletingTheEditedNodeCancelsTheEdit) {
    ASSERT_TRUE(tree.Tree->EditNode(node("Meier"), 0));
    tree.Tree->DeleteNode(node("Meier"));
    EXPECT_FALSE(tree.Tree->IsEditing());
    // The tree ends the edit as a cancel, so no text reaches OnNewText for a row that is going
    // away.
    EXPECT_EQ(log, QStringList({"Editing Meier 0", "Cancelled 0"}));
}

TEST_F(VirtualTreeEditTest, F2AndAClickOnTheFocusedCellAfterTheDelayStartEditing) {
    TVirtualStringTree& t = *tree.Tree;
    // F2 edits the focused node, and the click below counts because it lands on a cell that
    // already has the focus.
    t.SetFocusedNode(node("Meier"));
    QTest::keyClick(&t, Qt::Key_F2);
    ASSERT_TRUE(t.IsEditing());
    EXPECT_EQ(t.Editor()->Node(), node("Meier"));
    t.CancelEditNode();

    // Ten milliseconds keep the test short: right after the click no editor is open yet, and it
    // must open within 50.
    t.SetEditDelay(10);
    const QPoint cell = t.GetDisplayRect(node("Meier"), 0, true).center();
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_FALSE(t.IsEditing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.IsEditing(); }, 50));

    // A double-click edits nothing.
    t.CancelEditNode();
    // The first click would start the delay again; the double-click has to stop it.
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, cell);
    // Three times the delay, so an edit still pending would have opened by now.
    QTest::qWait(30);
    EXPECT_FALSE(t.IsEditing());
}

TEST_F(VirtualTreeEditTest, LeavingTheEditorTakesTheTextOver) {
    QWidget window;
    auto* other = new QPushButton(&window);
    tree.Tree->setParent(&window);
    // The window deletes its children, but the tree belongs to the fixture. Declared after the
    // window, the guard runs first and takes the tree out, also when an ASSERT returns early.
    const auto giveBack = qScopeGuard([&] { tree.Tree->setParent(nullptr); });
    window.show();
    window.activateWindow();
    // Focus changes reach widgets only in an active window, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(tree.Tree->EditNode(node("Meier"), 0, QLatin1Char('Z')));
    ASSERT_TRUE(tree.Tree->Editor()->hasFocus());
    other->setFocus();
    EXPECT_FALSE(tree.Tree->IsEditing());
    EXPECT_EQ(log, QStringList({"Editing Meier 0", "NewText Meier 0 Z", "Edited Z 0"}));
}

TEST_F(VirtualTreeEditTest, ControlsOverCellsScrollWithTheRows) {
    TVirtualStringTree& t = *tree.Tree;
    // With the first three that makes 43 rows, enough to scroll by 300.
    for (int i = 0; i < 40; ++i)
        tree.Add(nullptr, QStringLiteral("row %1").arg(i));
    tree.Settle();
    auto* button = new QPushButton(t.CellWidgetParent());
    const QRect cell = t.GetDisplayRect(node("Schulz"), 1, false);
    button->setGeometry(cell);
    ASSERT_TRUE(t.EditNode(node("Schulz"), 0));
    const int editorTop = t.Editor()->y();
    // Further than the viewport is high, where Qt repaints instead of scrolling.
    t.verticalScrollBar()->setValue(t.verticalScrollBar()->value() + 300);
    tree.Settle();
    // Negative when the rows went up. Button and editor must have moved by exactly this amount.
    const int moved = t.GetDisplayRect(node("Schulz"), 1, false).top() - cell.top();
    // Without a real scroll the two comparisons below would hold for nothing.
    ASSERT_NE(moved, 0);
    EXPECT_EQ(button->y(), cell.top() + moved);
    EXPECT_EQ(t.Editor()->y(), editorTop + moved);
}

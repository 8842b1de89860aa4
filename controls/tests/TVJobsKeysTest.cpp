/*
 * Presses keys in a small grouped tree and checks what the wired handlers do with them: change
 * heights, widths, fonts or expansion, move the focus, copy, or start and move an edit. Build()
 * makes the tree, wires it and leaves it focused with an empty log; the helper methods turn one
 * aspect of its state into text for comparison. Callbacks write to the same log, which shows
 * whether a key was consumed or went on to OnKeyAction. The Tab and focus restorer tests call
 * their functions directly instead of sending keys.
 */
#include "ClipboardUtils.h"
#include "NamedTree.h"
#include "TVJobs.h"
#include "core/Keys.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTEdit.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Groups G1 (a, b) and G2 (c), wired by the hub with direct input; keys that pass on reach the
// tree's OnKeyAction, which logs them.
class TVJobsKeysTest : public ::testing::Test {
protected:
    void SetUp() override { Build(); }
    // A fresh tree for each row of a table.
    void Build() {
        // Assigning the new tree destroys the previous one, so node pointers from before this call
        // are invalid, and tv must be fetched again at once.
        named = std::make_unique<TNamedTree>();
        tv = named->Tree.get();
        tv->SetMiscOptions(tv->MiscOptions() | vt::TVTMiscOption::toEditable);
        // The tests put the focus on columns 1 and 2 as well as on column 0, which is what
        // toExtendedFocus is for.
        tv->SetSelectionOptions(vt::TVTSelectionOption::toMultiSelect |
                                vt::TVTSelectionOption::toExtendedFocus);
        tv->OnKeyAction = [this](TBaseVirtualTree*, std::uint16_t& Key, vcl::TShiftState&, bool&) {
            log << QStringLiteral("passed %1").arg(Key);
        };
        TVGlobalEventHandler().SetDefaultEvents(
            tv, [this] { log << QStringLiteral("SetActions"); },
            [this](QObject* Sender) { log << QStringLiteral("actEdit %1").arg(Sender == tv); }, true, true,
            true, false, true, true, true, false, false, true, true, false, false,
            [this](TBaseVirtualTree*, PVirtualNode Node, bool Up) {
                log << QStringLiteral("move %1 %2").arg(named->Name(Node), Up ? "up" : "down");
            });
        PVirtualNode g1 = named->Add(nullptr, QStringLiteral("G1"));
        named->Add(g1, QStringLiteral("a"), {0, 11, 12});
        named->Add(g1, QStringLiteral("b"));
        PVirtualNode g2 = named->Add(nullptr, QStringLiteral("G2"));
        named->Add(g2, QStringLiteral("c"));
        // G1 starts expanded and G2 collapsed, so expanding all and collapsing all each have
        // something to change.
        tv->SetExpanded(g1, true);
        // The expected heights in the key table start from these two values, node 20 and header
        // 19.
        tv->SetDefaultNodeHeight(20);
        tv->Header()->SetHeight(19);
        // Key clicks and in-place editors depend on the keyboard focus, so the window is made
        // active before the tree takes it.
        QApplication::setActiveWindow(tv);
        tv->setFocus();
        named->Settle();
        // Drops whatever wiring, filling and focusing logged, so that a test sees only its own
        // events.
        log.clear();
    }
    PVirtualNode node(const char* Name) const { return named->Node(QLatin1String(Name)); }
    void focus(const char* Name, TColumnIndex Column = 0) {
        tv->SetFocusedNode(node(Name));
        tv->SetFocusedColumn(Column);
        // Setting the focus can run callbacks too; their entries must not be taken for effects of
        // the next key.
        log.clear();
    }
    QString heights() const {
        return QStringLiteral("node %1 header %2").arg(tv->DefaultNodeHeight()).arg(tv->Header()->Height());
    }
    QString expansion() const {
        return QStringLiteral("G1 %1 G2 %2").arg(tv->Expanded(node("G1"))).arg(tv->Expanded(node("G2")));
    }
    QString focusAndSelection() const {
        return QStringLiteral("focus %1 selected %2").arg(named->Name(tv->FocusedNode()), named->Selected());
    }
    QString widths() const {
        const TVirtualTreeColumns& columns = *tv->Header()->Columns();
        return QStringLiteral("%1 %2 %3")
            .arg(columns.Items(0)->Width())
            .arg(columns.Items(1)->Width())
            .arg(columns.Items(2)->Width());
    }
    // Tree font first, then header font, for example "Chosen 12 / Tahoma 8" when only the tree
    // font was changed.
    QString fonts() const {
        const auto text = [](const TFont& Font) {
            return QStringLiteral("%1 %2%3")
                .arg(Font.Name())
                .arg(Font.Size())
                .arg(Font.Style().testFlag(vcl::TFontStyle::fsBold) ? " bold" : "");
        };
        return text(*tv->Font()) + QStringLiteral(" / ") + text(*tv->Header()->Font());
    }

    std::unique_ptr<TNamedTree> named;
    TVirtualStringTree* tv = nullptr;
    QStringList log;
};

} // namespace

TEST_F(TVJobsKeysTest, TheKeyTable) {
    // One row per key combination. The lambdas capture the fixture and read tv when they are
    // called, so they work on the tree that Build() has just made, not on the one that existed
    // when the table was written. Two rows show the header following the node height up to a
    // limit: node 21 gives header 21, but node 29 gives 26.
    const struct {
        const char* What;
        Qt::KeyboardModifiers Modifiers;
        Qt::Key Key;
        // Optional preparation after Build(); null means that the fresh tree is used as it is.
        std::function<void()> Arrange;
        std::function<QString()> Observe;
        const char* Effect;
        // Independent of the effect: Ctrl+Up at height 10 changes nothing and is consumed all the
        // same.
        bool Consumed;
    } cases[] = {
        {"Ctrl+Up at height 10 changes nothing", Qt::ControlModifier, Qt::Key_Up,
         [this] { tv->SetDefaultNodeHeight(10); }, [this] { return heights(); }, "node 10 header 19", true},
        {"Ctrl+Up at 30 stops the header at 26", Qt::ControlModifier, Qt::Key_Up,
         [this] { tv->SetDefaultNodeHeight(30); }, [this] { return heights(); }, "node 29 header 26", true},
        {"Ctrl+Down", Qt::ControlModifier, Qt::Key_Down, nullptr, [this] { return heights(); },
         "node 21 header 21", true},
        {"Alt+numpad * expands all", Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Asterisk,
         [this] { tv->FullCollapse(); }, [this] { return expansion(); }, "G1 1 G2 1", true},
        {"Alt and the main block's + expands all", Qt::AltModifier, Qt::Key_Plus, nullptr,
         [this] { return expansion(); }, "G1 1 G2 1", true},
        {"Alt+7 collapses all", Qt::AltModifier, Qt::Key_7, nullptr, [this] { return expansion(); },
         "G1 0 G2 0", true},
        {"Alt+numpad / collapses all", Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Slash, nullptr,
         [this] { return expansion(); }, "G1 0 G2 0", true},
        {"Alt+Left goes to the parent", Qt::AltModifier, Qt::Key_Left, [this] { focus("a"); },
         [this] { return focusAndSelection(); }, "focus G1 selected G1", true},
        {"Alt+Right goes to the next group", Qt::AltModifier, Qt::Key_Right, [this] { focus("a"); },
         [this] { return focusAndSelection(); }, "focus G2 selected G2", true},
        {"Ctrl+Alt+Up asks the owner to move the node", Qt::ControlModifier | Qt::AltModifier, Qt::Key_Up,
         [this] { focus("a"); }, [this] { return log.filter(QStringLiteral("move")).join(QString()); },
         "move a up", true},
        {"Ctrl+Right widens the focused column", Qt::ControlModifier, Qt::Key_Right,
         [this] { focus("a", 1); }, [this] { return widths(); }, "100 102 100", true},
        {"Ctrl+Shift+Left narrows every column", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Left,
         [this] { focus("a"); }, [this] { return widths(); }, "98 98 98", true},
        {"Ctrl+Shift+Up lowers the focused row", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Up,
         [this] { focus("a"); }, [this] { return QString::number(tv->NodeHeight(node("a"))); }, "19", true},
        {"Ctrl+Shift+Alt+numpad + enlarges the font",
         Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Plus,
         nullptr, [this] { return fonts(); }, "Tahoma 9 / Tahoma 9", true},
        {"Ctrl+Shift+Alt+F makes it bold", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
         Qt::Key_F, nullptr, [this] { return fonts(); }, "Tahoma 8 bold / Tahoma 8 bold", true},
        {"Ctrl+Shift+Alt+S chooses the tree font", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
         Qt::Key_S, nullptr, [this] { return fonts(); }, "Chosen 12 / Tahoma 8", true},
        {"Ctrl+Shift+Alt+H chooses the header font",
         Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, Qt::Key_H, nullptr,
         [this] { return fonts(); }, "Tahoma 8 / Chosen 12", true},
        {"Ctrl+Shift+Alt+Right widens the indent", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
         Qt::Key_Right, [this] { tv->SetIndent(18); }, [this] { return QString::number(tv->Indent()); }, "19",
         true},
        {"Ctrl+Alt+F is no row of the table", Qt::ControlModifier | Qt::AltModifier, Qt::Key_F, nullptr,
         [this] { return fonts(); }, "Tahoma 8 / Tahoma 8", false},
        {"Shift+Up is no row of the table", Qt::ShiftModifier, Qt::Key_Up, nullptr,
         [this] { return heights(); }, "node 20 header 19", false},
    };
    // Replaces the font dialog with a fixed answer, so the S and H rows run without user input.
    // Returning true accepts the font. The chooser is shared by all trees, hence the previous one
    // is kept and put back at the end.
    const TTvFontChooser previous = SetTvFontChooser([](TFont& Font) {
        Font.SetName(QStringLiteral("Chosen"));
        Font.SetSize(12);
        return true;
    });
    for (const auto& c : cases) {
        // Every row needs a new tree, since fonts, heights, widths and expansion changed by one
        // row would shift the expected values of the next.
        Build();
        if (c.Arrange)
            c.Arrange();
        // Clears entries left by Arrange before the key is sent. Lines that begin with "move" are
        // kept, so a move reported too early would still show up in the observed text.
        log.removeIf([](const QString& Line) { return !Line.startsWith(QLatin1String("move")); });
        QTest::keyClick(tv, c.Key, c.Modifiers);
        EXPECT_EQ(c.Observe(), QLatin1String(c.Effect)) << c.What;
        // QTest presses the modifier keys first; they pass on by themselves.
        const QString passed = QStringLiteral("passed %1").arg(VirtualKeyFromQtKey(c.Key, c.Modifiers));
        // Searches the log for this key's own code instead of comparing the whole log. The check
        // works both ways: a consumed key must be absent and a key outside the table must be
        // present.
        EXPECT_EQ(log.contains(passed), !c.Consumed) << c.What << log.join(", ").toStdString();
    }
    // Reached even when a row fails, because EXPECT macros do not leave the function; an ASSERT in
    // the loop would skip it.
    SetTvFontChooser(previous);
}

TEST_F(TVJobsKeysTest, CtrlAltUpCallsTheMoveCallbackWithTheFocusedNode) {
    focus("b");
    QTest::keyClick(tv, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(tv, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    // The callback only logs and moves nothing, so both lines name b. The filter removes the
    // entries of the modifier keys.
    EXPECT_EQ(log.filter(QStringLiteral("move")), QStringList({"move b up", "move b down"}));
}

TEST_F(TVJobsKeysTest, CtrlCCopiesTheFocusedCellOnceAndPassesTheKeyOn) {
    focus("a", 2);
    // Known content beforehand, so that a "12" left over on the clipboard cannot pass for a copy.
    SetClipboardText(QStringLiteral("vorher"));
    QTest::keyClick(tv, Qt::Key_C, Qt::ControlModifier);
    QString text;
    GetClipboardText(text);
    EXPECT_EQ(text, "12");
    // 67 is the virtual key code of C; copying does not consume the key.
    EXPECT_TRUE(log.contains(QStringLiteral("passed 67")));
}

TEST_F(TVJobsKeysTest, EnterAsksTheOwnerToEditAndTypingEditsTheFocusedCell) {
    focus("a");
    QTest::keyClick(tv, Qt::Key_Return);
    // The 1 says that the sender handed to the callback was the tree itself.
    EXPECT_TRUE(log.contains(QStringLiteral("actEdit 1"))) << log.join(", ").toStdString();

    focus("a", 1);
    QTest::keyClick(tv, Qt::Key_A);
    EXPECT_FALSE(tv->IsEditing()) << "column 1 swallows direct input";

    focus("a", 0);
    QTest::keyClick(tv, Qt::Key_A);
    // ASSERT, because the next line dereferences the editor.
    ASSERT_TRUE(tv->IsEditing());
    EXPECT_EQ(tv->Editor()->text(), "a");
    // Closes the editor so that the last check of this test starts with no edit running.
    tv->CancelEditNode();

    QChar hash(u'#');
    // The character is passed by reference, so the handler could change it; '#' must come back as
    // it was, and no edit may start.
    TVGlobalEventHandler().OnKeyPress(tv, hash);
    EXPECT_EQ(hash, QChar(u'#')) << "other characters pass";
    EXPECT_FALSE(tv->IsEditing());
}

TEST_F(TVJobsKeysTest, TabMovesTheEditThroughTheCells) {
    QStringList ends;
    tv->OnTabEnd = [&](QObject*) { ends << QStringLiteral("TabEnd"); };
    PVirtualNode c = node("c");
    // c has to be reachable, since column 2 of c is the last cell of the whole tree in the steps
    // below.
    tv->SetExpanded(node("G2"), true);

    focus("b", 2);
    ASSERT_TRUE(tv->EditNode(node("b"), 2));
    // false moves forward, true backward. Column 2 is the last column and b the last child of G1,
    // so the next cell is column 0 of G2.
    ASSERT_TRUE(HandleTvEditTab(false));
    QTest::qWait(1);
    ASSERT_TRUE(tv->IsEditing()) << "the next edit starts a turn later";
    EXPECT_EQ(tv->Editor()->Node(), node("G2"));
    EXPECT_EQ(tv->Editor()->Column(), 0);
    EXPECT_EQ(named->Selected(), "G2");

    tv->CancelEditNode();
    focus("c", 2);
    ASSERT_TRUE(tv->EditNode(c, 2));
    ASSERT_TRUE(HandleTvEditTab(false));
    // Checked before the event loop runs: at the last cell TabEnd is reported during the call
    // itself, and the selection is cleared with it.
    EXPECT_EQ(ends, QStringList({"TabEnd"}));
    EXPECT_EQ(named->Selected(), "");
    // Gives a wrongly scheduled edit the turn it would need to open.
    QTest::qWait(1);
    EXPECT_FALSE(tv->IsEditing());

    focus("G1", 0);
    ASSERT_TRUE(tv->EditNode(node("G1"), 0));
    ASSERT_TRUE(HandleTvEditTab(true));
    QTest::qWait(1);
    ASSERT_TRUE(tv->IsEditing()) << "Shift+Tab on the first cell wraps to the last";
    EXPECT_EQ(tv->Editor()->Node(), c);
    EXPECT_EQ(tv->Editor()->Column(), 2);
    tv->CancelEditNode();

    // Takes the focus away from any editor; the function then returns false to say that it did not
    // handle the Tab.
    tv->setFocus();
    EXPECT_FALSE(HandleTvEditTab(false)) << "no editor has the focus";
}

TEST_F(TVJobsKeysTest, TheFocusRestorerWaitsAMomentAndCanBeStopped) {
    TSetFocusedAfterEditLink::SetFocus(tv);
    ASSERT_TRUE(TSetFocusedAfterEditLink::Timer());
    EXPECT_TRUE(TSetFocusedAfterEditLink::Timer()->isActive());
    EXPECT_EQ(TSetFocusedAfterEditLink::Timer()->interval(), 100);
    // Stops the timer before its 100 ms have passed, so the test ends with no focus change
    // pending. The timer object outlives the stop and can still be asked for its state.
    TSetFocusedAfterEditLink::SleepTimer();
    EXPECT_FALSE(TSetFocusedAfterEditLink::Timer()->isActive());
}

/*
 * Checks what a string tree does with keys, mouse clicks, typing, focus and hints, and in which
 * order its events and hooks see them. Input is sent with QTest or as hand-built Qt events, and
 * handlers write what they saw into one shared log that is compared line by line. LogEvents
 * installs the common handlers; tests that need others set their own. Hooks are additional
 * listeners beside the owner's handler, so several tests fix their place in the chain and how they
 * are removed. The hint tests change settings of the whole application and put them back before
 * they end.
 */
#include "NamedTree.h"
#include "ReportRecorder.h"
#include "forms/Application.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A tree whose key and mouse events write what they saw into a log.
class VirtualTreeInputTest : public ::testing::Test {
protected:
    // Adds the rows alone. The logging handlers are left to LogEvents, since many tests want a log
    // with just their own entries.
    void SetUp() override {
        for (const char* name : {"Müller", "Meier", "Anna", "Mertens"})
            tree.Add(nullptr, QString::fromUtf8(name));
        tree.Settle();
    }
    // Setting the focus in code is logged too, so tests clear the log after preparing the tree.
    void LogEvents() {
        TVirtualStringTree& t = *tree.Tree;
        t.OnKeyDown = [this](QObject*, std::uint16_t& Key, vcl::TShiftState) {
            // The key is logged before it may be set to 0, so a swallowed key still shows its
            // number.
            log << QStringLiteral("KeyDown %1").arg(Key);
            if (Key == swallowKey)
                Key = 0;
        };
        t.OnKeyAction = [this](TBaseVirtualTree*, std::uint16_t& Key, vcl::TShiftState&, bool&) {
            log << QStringLiteral("KeyAction %1").arg(Key);
        };
        t.OnKeyPress = [this](QObject*, QChar& Key) { log << QStringLiteral("KeyPress %1").arg(Key); };
        t.OnKeyUp = [this](QObject*, std::uint16_t& Key, vcl::TShiftState) {
            log << QStringLiteral("KeyUp %1").arg(Key);
        };
        t.OnMouseDown = [this](QObject*, vcl::TMouseButton, vcl::TShiftState Shift, int, int) {
            // The shift state tells the second press of a double-click from a plain press.
            log << (Shift.testFlag(vcl::TShiftFlag::ssDouble) ? QStringLiteral("MouseDown double")
                                                              : QStringLiteral("MouseDown"));
        };
        t.OnClick = [this](QObject*) { log << QStringLiteral("Click"); };
        t.OnDblClick = [this](QObject*) { log << QStringLiteral("DblClick"); };
        t.OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
            log << QStringLiteral("MouseUp");
        };
        t.OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex) {
            log << QStringLiteral("Focus %1").arg(tree.Name(Node));
        };
    }
    // Gives viewport coordinates, so the point fits clicks sent to the viewport, not to the tree
    // itself.
    QPoint center(const char* Name) const {
        return tree.Tree->GetDisplayRect(tree.Node(QString::fromUtf8(Name)), 0, true).center();
    }
    QString focused() const { return tree.Name(tree.Tree->FocusedNode()); }
    // Sends one key click per character to the tree. keyClick takes a char, so the text has to
    // stay within Latin-1.
    void type(const QString& Text) {
        for (QChar c : Text)
            QTest::keyClick(tree.Tree.get(), c.toLatin1());
    }

    TNamedTree tree;
    QStringList log;
    // No key pressed in these tests has this number, so nothing is swallowed until a test sets it.
    std::uint16_t swallowKey = 0xFFFF;
};

} // namespace

TEST_F(VirtualTreeInputTest, KeysRunTheirEventsInOrderAndAZeroKeyStopsTheRest) {
    LogEvents();
    tree.Tree->SetFocusedNode(tree.Node(QStringLiteral("Anna")));
    log.clear();
    // The handlers get key numbers, here 88 for X, while OnKeyPress gets the typed character, a
    // small x because no Shift is held.
    QTest::keyClick(tree.Tree.get(), Qt::Key_X);
    EXPECT_EQ(log, QStringList({"KeyDown 88", "KeyAction 88", "KeyPress x", "KeyUp 88"}));

    log.clear();
    // An arrow key types no character, so there is no KeyPress. The focus moves after OnKeyAction
    // and before the key is let go.
    QTest::keyClick(tree.Tree.get(), Qt::Key_Down);
    EXPECT_EQ(log, QStringList({"KeyDown 40", "KeyAction 40", "Focus Mertens", "KeyUp 40"}));

    log.clear();
    // 0x26 is 38. Zeroing the key in OnKeyDown stops OnKeyAction and the move to Anna; the release
    // is an event of its own and still comes.
    swallowKey = 0x26; // Up
    QTest::keyClick(tree.Tree.get(), Qt::Key_Up);
    EXPECT_EQ(log, QStringList({"KeyDown 38", "KeyUp 38"}));
    EXPECT_EQ(focused(), "Mertens");

    log.clear();
    // The second way to stop a key: it keeps its number, but DoDefault switches off what the tree
    // would do. Home would otherwise go to the first row.
    tree.Tree->OnKeyAction = [this](TBaseVirtualTree*, std::uint16_t&, vcl::TShiftState&, bool& DoDefault) {
        log << QStringLiteral("KeyAction refuses");
        DoDefault = false;
    };
    QTest::keyClick(tree.Tree.get(), Qt::Key_Home);
    EXPECT_EQ(log, QStringList({"KeyDown 36", "KeyAction refuses", "KeyUp 36"}));
    EXPECT_EQ(focused(), "Mertens");
}

TEST_F(VirtualTreeInputTest, AKeyPressHookTakesSpaceBeforeOnKeyPressAndTheCheckBox) {
    TVirtualStringTree& t = *tree.Tree;
    LogEvents();
    // The check box needs both this option and a check type on the node.
    t.SetMiscOptions(t.MiscOptions() | vt::TVTMiscOption::toCheckSupport);
    PVirtualNode anna = tree.Node(QStringLiteral("Anna"));
    t.SetCheckType(anna, vt::TCheckType::ctCheckBox);
    t.SetFocusedNode(anna);
    // The hook runs before the owner's OnKeyPress. By setting the character to null it keeps the
    // space from the handler and from the check box.
    const THookId hook = t.AddKeyPressHook([this](QObject*, QChar& Key) {
        log << QStringLiteral("hook %1").arg(Key == QLatin1Char(' ') ? QStringLiteral("space")
                                                                     : QString(Key));
        if (Key == QLatin1Char(' '))
            Key = QChar();
    });
    log.clear();
    QTest::keyClick(&t, Qt::Key_Space);
    EXPECT_EQ(log, QStringList({"KeyDown 32", "KeyAction 32", "hook space", "KeyUp 32"}));
    EXPECT_EQ(t.CheckState(anna), vt::TCheckState::csUncheckedNormal);

    // With the hook gone the same key reaches OnKeyPress and ticks the box.
    t.RemoveHook(hook);
    log.clear();
    QTest::keyClick(&t, Qt::Key_Space);
    // The two blanks are the one in the log format and the space character itself.
    EXPECT_EQ(log, QStringList({"KeyDown 32", "KeyAction 32", "KeyPress  ", "KeyUp 32"}));
    EXPECT_EQ(t.CheckState(anna), vt::TCheckState::csCheckedNormal);
}

TEST_F(VirtualTreeInputTest, CtrlCAndCtrlInsLeaveTheClipboardAndGoOnToTheWindow) {
    TVirtualStringTree& t = *tree.Tree;
    t.SetFocusedNode(tree.Node(QStringLiteral("Anna")));
    // A known text, so that a copy made by the tree would be noticed.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    for (Qt::Key key : {Qt::Key_C, Qt::Key_Insert}) {
        // Built by hand because the test reads the event's accepted flag afterwards. Ctrl+C brings
        // the control character 3 as its text, Ctrl+Ins brings none.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier,
                        key == Qt::Key_C ? QStringLiteral("\x03") : QString());
        QApplication::sendEvent(&t, &press);
        // Qt offers a key event that was not accepted to the parent widget, which is how the
        // window gets to see these keys.
        EXPECT_FALSE(press.isAccepted());
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

TEST_F(VirtualTreeInputTest, ALeftClickGivesMouseDownClickMouseUpAndADoubleClickNoSecondClick) {
    LogEvents();
    QTest::mouseClick(tree.Tree->viewport(), Qt::LeftButton, {}, center("Anna"));
    // The focus has moved before OnMouseDown runs, so a handler there already finds the clicked
    // node focused.
    EXPECT_EQ(log, QStringList({"Focus Anna", "MouseDown", "Click", "MouseUp"}));
    log.clear();
    // The right button gives no Click. There is no Focus line either, as Anna already has the
    // focus.
    QTest::mouseClick(tree.Tree->viewport(), Qt::RightButton, {}, center("Anna"));
    EXPECT_EQ(log, QStringList({"MouseDown", "MouseUp"}));
    log.clear();
    // The second press of a double-click comes as the double-click itself.
    QTest::mouseClick(tree.Tree->viewport(), Qt::LeftButton, {}, center("Meier"));
    QTest::mouseDClick(tree.Tree->viewport(), Qt::LeftButton, {}, center("Meier"));
    // mouseDClick sends no release of its own here, so the last MouseUp needs this call.
    QTest::mouseRelease(tree.Tree->viewport(), Qt::LeftButton, {}, center("Meier"));
    // Click comes once, from the first press. The second press gives DblClick first and then a
    // MouseDown marked as double.
    EXPECT_EQ(log, QStringList({"Focus Meier", "MouseDown", "Click", "MouseUp", "DblClick",
                                "MouseDown double", "MouseUp"}));
}

// The window's handler stays, whatever order pickers join and leave in.
TEST_F(VirtualTreeInputTest, HooksLeaveTheWindowsHandlerAndEachOtherInPlace) {
    TVirtualStringTree& t = *tree.Tree;
    t.OnClick = [this](QObject*) { log << QStringLiteral("window"); };
    // Each hook is removed by the id it was given, so the ids are kept under the hook's name.
    std::map<QString, THookId> hooks;
    // The lambda copies the pointer, not the text. That holds because string literals live as long
    // as the program.
    for (const char* name : {"A", "B", "C"})
        hooks[QString::fromLatin1(name)] =
            t.AddClickHook([this, name](QObject*) { log << QString::fromLatin1(name); });
    // Empties the log, clicks once and returns the callers in order, parted by blanks.
    auto click = [&] {
        log.clear();
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, center("Anna"));
        return log.join(QLatin1Char(' '));
    };
    EXPECT_EQ(click(), "window A B C");
    // The middle hook goes first, then the oldest and then the last one left, so each place in the
    // chain is tried.
    t.RemoveHook(hooks["B"]);
    EXPECT_EQ(click(), "window A C");
    t.RemoveHook(hooks["A"]);
    EXPECT_EQ(click(), "window C");
    t.RemoveHook(hooks["C"]);
    EXPECT_EQ(click(), "window");
    // Removing twice, or an id never given, changes nothing.
    t.RemoveHook(hooks["C"]);
    t.RemoveHook(999);
    EXPECT_EQ(click(), "window");
}

TEST_F(VirtualTreeInputTest, HooksRunInTheirChainsOrder) {
    TVirtualStringTree& t = *tree.Tree;
    // Key presses run from the newest hook to the oldest and reach the window's handler last, so a
    // late hook can take a key from all the others.
    t.OnKeyPress = [this](QObject*, QChar&) { log << QStringLiteral("window"); };
    t.AddKeyPressHook([this](QObject*, QChar&) { log << QStringLiteral("old"); });
    t.AddKeyPressHook([this](QObject*, QChar&) { log << QStringLiteral("new"); });
    QTest::keyClick(&t, Qt::Key_Q);
    EXPECT_EQ(log, QStringList({"new", "old", "window"}));

    log.clear();
    // Column resizing follows the same order as key presses: newest, oldest, window.
    t.OnColumnResize = [this](TVTHeader*, TColumnIndex) { log << QStringLiteral("window"); };
    t.AddColumnResizeHook([this](TVTHeader*, TColumnIndex) { log << QStringLiteral("old"); });
    t.AddColumnResizeHook([this](TVTHeader*, TColumnIndex) { log << QStringLiteral("new"); });
    // Setting the width in code is enough to raise the event; no mouse drag is needed.
    t.Header()->Columns()->Items(1)->SetWidth(60);
    EXPECT_EQ(log, QStringList({"new", "old", "window"}));

    log.clear();
    // Mouse presses run the other way round: the window's handler first, then the hooks in the
    // order they were added. Code that relies on one order must not be moved to the other chain
    // unchecked.
    t.OnMouseDown = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
        log << QStringLiteral("window");
    };
    t.AddMouseDownHook(
        [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { log << QStringLiteral("old"); });
    t.AddMouseDownHook(
        [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { log << QStringLiteral("new"); });
    QTest::mousePress(t.viewport(), Qt::LeftButton, {}, center("Anna"));
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, {}, center("Anna"));
    EXPECT_EQ(log, QStringList({"window", "old", "new"}));
}

TEST_F(VirtualTreeInputTest, AHookGoesWithItsContextAndMayRemoveItself) {
    TVirtualStringTree& t = *tree.Tree;
    auto picker = std::make_unique<QObject>();
    // The second argument ties the hook to an object. No id is kept, since destroying the picker
    // removes the hook.
    t.AddClickHook([this](QObject*) { log << QStringLiteral("picker"); }, picker.get());
    // Declared before the lambda, which captures it by reference: the id is known only when
    // AddClickHook returns, and the hook reads it later, on the click.
    THookId once = 0;
    once = t.AddClickHook([&](QObject*) {
        log << QStringLiteral("once");
        // Removes a hook while the tree is still running it, so the chain must bear being changed
        // during a call.
        t.RemoveHook(once);
    });
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, center("Anna"));
    // Both hooks are gone before the second click, one by itself and one with its picker, so the
    // log holds each name once.
    picker.reset();
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, center("Anna"));
    EXPECT_EQ(log, QStringList({"picker", "once"}));
}

TEST_F(VirtualTreeInputTest, TypingSearchesFromTheFocusedNodeAndWraps) {
    TVirtualStringTree& t = *tree.Tree;
    t.SetIncrementalSearch(vt::TVTIncrementalSearch::isAll);
    // One second between keys is long enough for the letters typed below to join into one search
    // text.
    t.SetIncrementalSearchTimeout(1000);
    t.SetFocusedNode(tree.Node(QStringLiteral("Mertens")));
    // A new search starts behind the focused node and wraps to the top.
    type(QStringLiteral("m"));
    // Mertens matches the m as well, but it has the focus and is the last row, so the search goes
    // on at the top and finds Müller.
    EXPECT_EQ(focused(), QString::fromUtf8("Müller"));
    // Within the timeout the text grows and may stay on the focused node.
    type(QStringLiteral("e"));
    // The text is now "me". Müller no longer fits, and the next row that does is Meier.
    EXPECT_EQ(focused(), "Meier");
    type(QStringLiteral("i"));
    // "mei" still fits the focused row, so the focus stays where it is.
    EXPECT_EQ(focused(), "Meier");
    EXPECT_EQ(tree.Selected(), "Meier");
    // A new search for the same letter goes on to the next match.
    t.ResetIncrementalSearch();
    // After the reset this m is a new search. It starts behind Meier, passes Anna and stops at
    // Mertens.
    type(QStringLiteral("m"));
    EXPECT_EQ(focused(), "Mertens");
    t.ResetIncrementalSearch();
    type(QStringLiteral("x"));
    // No name begins with x, so the focus stays as it was.
    EXPECT_EQ(focused(), "Mertens");

    // The owner's comparison decides when it is given.
    t.OnIncrementalSearch = [](TBaseVirtualTree*, PVirtualNode, const QString&, int& Result) { Result = 1; };
    // A result other than 0 means no match. The handler gives 1 for each node, so even the a of
    // Anna finds nothing.
    t.ResetIncrementalSearch();
    type(QStringLiteral("a"));
    EXPECT_EQ(focused(), "Mertens");
}

TEST_F(VirtualTreeInputTest, TheSearchLooksIntoCollapsedNodesOnlyWithIsAll) {
    TVirtualStringTree& t = *tree.Tree;
    PVirtualNode anna = tree.Node(QStringLiteral("Anna"));
    // Zeller lies under Anna, which is still collapsed, so the row exists but is not visible.
    tree.Add(anna, QStringLiteral("Zeller"));
    t.SetFocusedNode(anna);
    t.SetIncrementalSearch(vt::TVTIncrementalSearch::isVisibleOnly);
    type(QStringLiteral("z"));
    EXPECT_EQ(focused(), "Anna");
    // The failed search must not open the node on its way.
    EXPECT_FALSE(t.Expanded(anna));
    t.SetIncrementalSearch(vt::TVTIncrementalSearch::isAll);
    t.ResetIncrementalSearch();
    type(QStringLiteral("z"));
    EXPECT_EQ(focused(), "Zeller");
    // Moving the focus to a hidden row opens its parent, so the found row can be seen.
    EXPECT_TRUE(t.Expanded(anna));
    // isNone: typing searches nothing.
    t.SetIncrementalSearch(vt::TVTIncrementalSearch::isNone);
    t.ResetIncrementalSearch();
    type(QStringLiteral("a"));
    // Under isAll this a would have gone to Anna.
    EXPECT_EQ(focused(), "Zeller");
}

TEST_F(VirtualTreeInputTest, EnterAndExitComeOnlyFromOutsideTheTreeAndItsEditor) {
    QWidget window;
    auto* other = new QLineEdit(&window);
    tree.Tree->setParent(&window);
    // Takes the tree out of the window before the window deletes its children, because the fixture
    // owns the tree.
    const auto giveBack = qScopeGuard([&] { tree.Tree->setParent(nullptr); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus is put elsewhere before the handlers are set, so that entering the tree is the
    // first thing logged.
    other->setFocus();
    TVirtualStringTree& t = *tree.Tree;
    t.OnEnter = [this](QObject*) { log << QStringLiteral("Enter"); };
    t.OnExit = [this](QObject*) { log << QStringLiteral("Exit"); };
    t.SetMiscOptions(t.MiscOptions() | vt::TVTMiscOption::toEditable);
    t.setFocus();
    EXPECT_EQ(LastFocusedStringTree(), &t);
    // The editor takes the focus from the tree, and cancelling gives it back. Neither step counts
    // as leaving or entering, so the log ends with one Enter and one Exit.
    ASSERT_TRUE(t.EditNode(tree.Node(QStringLiteral("Anna")), 0));
    t.CancelEditNode();
    EXPECT_TRUE(t.hasFocus());
    other->setFocus();
    EXPECT_EQ(log, QStringList({"Enter", "Exit"}));
}

TEST_F(VirtualTreeInputTest, LastFocusedStringTreeForgetsADestroyedTree) {
    auto second = std::make_unique<TVirtualStringTree>();
    second->show();
    // Sent by hand, so the test does not depend on the desktop making the window active.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(second.get(), &in);
    EXPECT_EQ(LastFocusedStringTree(), second.get());
    EXPECT_TRUE(TBaseVirtualTree::AllVirtualTrees().contains(second.get()));
    // Kept for comparison alone; after the reset it points to a destroyed object and must not be
    // dereferenced.
    TBaseVirtualTree* gone = second.get();
    second.reset();
    // There is no falling back to another tree: the fixture's tree still exists, yet the answer is
    // null.
    EXPECT_EQ(LastFocusedStringTree(), nullptr);
    EXPECT_FALSE(TBaseVirtualTree::AllVirtualTrees().contains(gone));
}

TEST_F(VirtualTreeInputTest, HintsFollowTheHintMode) {
    TVirtualStringTree& t = *tree.Tree;
    PVirtualNode anna = tree.Node(QStringLiteral("Anna"));
    t.setToolTip(QStringLiteral("tree"));
    // Each column stands for one case: 0 gives a hint of two lines, 1 gives none, and 2 asks for
    // the same text on a single line.
    t.OnGetHint = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column,
                     vt::TVTTooltipLineBreakStyle& Style, QString& Hint) {
        if (Column == 1)
            return;
        Hint = QStringLiteral("first\nsecond");
        if (Column == 2)
            Style = vt::TVTTooltipLineBreakStyle::hlbForceSingleLine;
    };
    // In the mode the tree starts with, OnGetHint has no say and the widget's own tooltip is
    // given.
    EXPECT_EQ(t.HintText(anna, 0), "tree");
    t.SetHintMode(vt::TVTHintMode::hmHint);
    EXPECT_EQ(t.HintText(anna, 0), "first\nsecond");
    EXPECT_EQ(t.HintText(anna, 1), "");
    // The line break has become a blank.
    EXPECT_EQ(t.HintText(anna, 2), "first second");
    t.SetHintMode(vt::TVTHintMode::hmHintAndDefault);
    // The handler leaves column 1 empty, and this mode then falls back to the tree's tooltip.
    // Plain hmHint gave an empty text for the same cell.
    EXPECT_EQ(t.HintText(anna, 1), "tree");
    // hmTooltip: the text of a cell too narrow for it.
    t.SetHintMode(vt::TVTHintMode::hmTooltip);
    // The name Anna fits its cell, so there is nothing to show. Sixty wide letters do not fit, and
    // then the whole text is the hint.
    EXPECT_EQ(t.HintText(anna, 0), "");
    tree.Row(anna)->Name = QString(60, QLatin1Char('w'));
    EXPECT_EQ(t.HintText(anna, 0), QString(60, QLatin1Char('w')));
}

// hatNone shows a hint at once even where the desktop animates tooltips; the desktop's own
// setting is back afterwards, whatever the tree asked for.
TEST_F(VirtualTreeInputTest, AHintWithoutAnimationShowsAtOnceAndLeavesTheDesktopsEffects) {
    TVirtualStringTree& t = *tree.Tree;
    t.SetHintMode(vt::TVTHintMode::hmHint);
    t.OnGetHint = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, vt::TVTTooltipLineBreakStyle&,
                     QString& Hint) { Hint = QStringLiteral("Befund vom 4.3."); };
    t.resize(300, 200);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    // The effects belong to the whole application, so all three values are kept for the end of the
    // test.
    const bool general = QApplication::isEffectEnabled(Qt::UI_General);
    const bool slide = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
    const bool fade = QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
    // Slide on and fade off is a state in which Qt animates tooltips. Without it a hint shown at
    // once would prove nothing about hatNone.
    QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    const QRect row = t.GetDisplayRect(tree.Node(QStringLiteral("Anna")), 0, false);
    // Whether a hint shown by a help event over Anna's row is there at once.
    const auto atOnce = [&](vt::THintAnimationType Animation) {
        // A hint left from the previous call would count as shown at once, so it is hidden and the
        // pending events are run first.
        QToolTip::hideText();
        QCoreApplication::processEvents();
        t.SetHintAnimation(Animation);
        QHelpEvent help(QEvent::ToolTip, row.center(), t.viewport()->mapToGlobal(row.center()));
        QApplication::sendEvent(t.viewport(), &help);
        // Checked right after the hint was asked for: whatever the tree switched for this one hint
        // must be back by the time the event returns.
        EXPECT_TRUE(QApplication::isEffectEnabled(Qt::UI_AnimateTooltip));
        EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_FadeTooltip));
        return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Befund vom 4.3.");
    };
    EXPECT_EQ(t.HintAnimation(), vt::THintAnimationType::hatSystemDefault);
    EXPECT_TRUE(atOnce(vt::THintAnimationType::hatNone));
    // The answer is not used for the animated kinds. These calls are made for the two checks of
    // the effects inside the lambda.
    atOnce(vt::THintAnimationType::hatSlide);
    atOnce(vt::THintAnimationType::hatFade);
    QToolTip::hideText();
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, slide);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, fade);
    // The general switch goes back last, after the two effects that depend on it.
    QApplication::setEffectEnabled(Qt::UI_General, general);
}

// A node's hint stays as long as the application's hint pause, past Qt's own 10 seconds.
TEST_F(VirtualTreeInputTest, AHintStaysForTheApplicationsHintPause) {
    TVirtualStringTree& t = *tree.Tree;
    t.SetHintMode(vt::TVTHintMode::hmHint);
    t.OnGetHint = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, vt::TVTTooltipLineBreakStyle&,
                     QString& Hint) { Hint = QStringLiteral("Befund vom 4.3."); };
    t.resize(300, 200);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    // Twelve seconds lie clearly past Qt's ten, so the two limits can be told apart.
    Application().SetHintHidePause(12000);
    // The pause belongs to the whole application. The guard resets it even when an ASSERT leaves
    // the test early.
    const auto restore = qScopeGuard([] { Application().SetHintHidePause(-1); });
    const QRect row = t.GetDisplayRect(tree.Node(QStringLiteral("Anna")), 0, false);
    QHelpEvent help(QEvent::ToolTip, row.center(), t.viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(t.viewport(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    // Half a second past Qt's limit and a second and a half before the pause ends. The wait below
    // runs to 13.5 seconds at most, so the hint must go at about 12.
    QTest::qWait(10500);
    EXPECT_TRUE(QToolTip::isVisible()) << "gone after Qt's own time";
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000)) << "still shown after the pause";
}

TEST_F(VirtualTreeInputTest, AThrowingKeyHandlerIsReportedAndTheKeyGoesOn) {
    // Created before any key is sent, so that it is there to receive the report.
    TReportRecorder reports;
    TVirtualStringTree& t = *tree.Tree;
    t.SetFocusedNode(tree.Node(QStringLiteral("Anna")));
    t.OnKeyDown = [](QObject*, std::uint16_t&, vcl::TShiftState) { throw std::runtime_error("boom"); };
    QTest::keyClick(&t, Qt::Key_Down);
    // The exception does not reach the sender of the key. The tree carries on as if the handler
    // had returned with the key unchanged, and Down moves the focus from Anna to Mertens.
    EXPECT_EQ(focused(), "Mertens");
    // The report names the event that failed as well as the text of the exception.
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("OnKeyDown... boom")));
}

// The tree pick form on a shown form (offscreen): how it opens on a host cell, what a pick or a
// check hands back through the host's OnNewText, tree mode, refusals and a dead form.
#include "PickTV.h"
#include "CellPickerHostTest.h"
#include "ShippedLibraryWords.h"
#include "TreeCheckBoxClick.h"
#include "core/Action.h"
#include "core/ActionList.h"
#include "os/ShellManager.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A host tree of two rows, with the pick form bound and filled with A, B (hidden value "b") and C.
class PickTVTest : public test::CellPickerHostTest {
protected:
    // The base SetUp runs first because everything after it uses the tree and form it prepares.
    // The host cell gets the focus last, once the pick form is bound and filled, so a test can
    // open the list straight after show().
    void SetUp() override {
        CellPickerHostTest::SetUp();
        tree->AddChild(nullptr);
        picker = new TfrmPickTV(&form);
        // Both answers and OnCanDropped are true for column 1 alone, so the tests work on cells of
        // that column, the one inCell() measures.
        picker->OnCanVisible = [](TfrmPickTV*, TVirtualStringTree*, PVirtualNode, TColumnIndex Column,
                                  TPickTVCanVisibleAnswer& Answer) {
            Answer = {Column == 1, Column == 1};
        };
        picker->OnCanDropped = [](TfrmPickTV*, TVirtualStringTree*, PVirtualNode, TColumnIndex Column,
                                  bool& Can) { Can = Column == 1; };
        picker->Initialisize(&form, tree, nullptr, false, tpmNormal, 0, false, 1);
        // The order of these calls gives the indexes that item() and pick() take: 0 is A, 1 is B,
        // 2 is C. B alone has a hidden value, so it is the one that can hand back a pair.
        picker->AddNode(QStringLiteral("A"), QString());
        picker->AddNode(QStringLiteral("B"), QStringLiteral("b"));
        picker->AddNode(QStringLiteral("C"), QString());
        focusCell();
    }

    // Waits until an opened list stopped unrolling: its height stays the same for 60 ms.
    void settle() {
        // Three equal readings in a row, 20 ms apart, end the wait. Heights of 1 or less do not
        // count: the readings 1, 1, 40, 64, 64, 64, 64 give the counts 0, 0, 0, 0, 1, 2, 3. A
        // closed list ends the loop at once, so clicks that open nothing cost no time, and 200
        // rounds cap it at about 4 seconds.
        for (int same = 0, last = -1, i = 0; picker->DroppedDown() && same < 3 && i < 200; ++i) {
            QTest::qWait(20);
            same = picker->height() == last && last > 1 ? same + 1 : 0;
            last = picker->height();
        }
    }
    // The point is in viewport coordinates, which is why clicks built from it go to the tree's
    // viewport and not to the tree itself.
    QPoint inCell(int FromLeft) const {
        const QRect cell = tree->GetDisplayRect(first, 1, false);
        return QPoint(cell.left() + FromLeft, cell.center().y());
    }
    void clickAt(QPoint Pos) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Pos);
        settle();
    }
    // The focus is set first because after a pick or a close it may still be elsewhere, and the
    // key is meant for the host tree.
    void altDown() {
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
        settle();
    }
    PVirtualNode item(int Index) const { return NodeOfIndex(picker->TVPick(), Index); }
    // Selecting alone hands nothing back; the Return key sent to the list completes the pick. The
    // item must differ from the one focused at opening, otherwise the list closes without a text.
    void pick(int Index) {
        TVirtualStringTree* list = picker->TVPick();
        SelectNode(list, item(Index), false);
        QTest::keyClick(list, Qt::Key_Return);
    }
    // Closes and lets the 200 ms pause pass.
    void close() {
        // The pause is measured on the test clock, so moving that clock by 200 replaces a real
        // wait.
        picker->Collapsed();
        clock.Advance(200);
        // The host window takes the activation back, as it does when the list window goes.
        form.activateWindow();
        // A failed ASSERT leaves close() alone; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Created anew in SetUp with the form as its owner, and not deleted by the tests.
    TfrmPickTV* picker = nullptr;
};

} // namespace

// Offsets count from the left edge of the cell. Right-justified, the button begins somewhere after
// 100 and covers 110; left-justified, it covers 5 and has ended by 20. Centred, neither end of the
// cell opens the list.
TEST_F(PickTVTest, TheButtonOpensOnlyWhereTheAlignmentPutsIt) {
    show();
    struct TButtonCase {
        vcl::TAlignment Alignment;
        int FromLeft;
        bool Opens;
    };
    for (const TButtonCase& c : {TButtonCase{vcl::TAlignment::taRightJustify, 110, true},
                                 TButtonCase{vcl::TAlignment::taRightJustify, 100, false},
                                 TButtonCase{vcl::TAlignment::taLeftJustify, 5, true},
                                 TButtonCase{vcl::TAlignment::taLeftJustify, 20, false},
                                 TButtonCase{vcl::TAlignment::taCenter, 5, false},
                                 TButtonCase{vcl::TAlignment::taCenter, 110, false}}) {
        picker->SetPickAlignment(c.Alignment);
        clickAt(inCell(c.FromLeft));
        EXPECT_EQ(picker->DroppedDown(), c.Opens) << int(c.Alignment) << " at " << c.FromLeft;
        // Runs after the refused clicks too. It moves the clock on, so no case can fail because of
        // the pause left by the case before it.
        close();
    }
}

TEST_F(PickTVTest, DoubleClickF2AndAltDownOpenButNotWithin200MillisecondsOfAClose) {
    show();
    // A double click's first press tells where it is.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, inCell(40));
    // The whole sequence of press, release and double click is sent by hand, as a user's mouse
    // would deliver it.
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, inCell(40));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, inCell(40));
    settle();
    EXPECT_TRUE(picker->DroppedDown()) << "double click";
    close();
    altDown();
    EXPECT_TRUE(picker->DroppedDown()) << "Alt+Down";
    close();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    settle();
    EXPECT_TRUE(picker->DroppedDown()) << "F2";
    // Collapsed() is called directly here, since close() would also move the clock by 200 and end
    // the pause that the last check needs.
    picker->Collapsed();
    // The window is made active again all the same, so that the refusal comes from the pause and
    // not from a window without activation.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    altDown();
    EXPECT_FALSE(picker->DroppedDown()) << "within 200 ms";
}

TEST_F(PickTVTest, APickHandsBackCaptionAndHiddenValueOrWhatTheFlagsSay) {
    show();
    struct TTakeCase {
        int Item;
        bool OnlyHidden;
        QString Written;
    };
    // With a hidden value the text is caption, bar, hidden value: "B|b". With the flag set it is
    // "b" alone. C has no hidden value, so its caption comes without a bar.
    for (const TTakeCase& c :
         {TTakeCase{1, false, QStringLiteral("B|b")}, TTakeCase{1, true, QStringLiteral("b")},
          TTakeCase{2, false, QStringLiteral("C")}}) {
        written.clear();
        picker->SetReturnOnlyHiddenValue(c.OnlyHidden);
        altDown();
        pick(c.Item);
        EXPECT_EQ(written, QStringList{c.Written});
        EXPECT_FALSE(picker->DroppedDown());
        // The pick has closed the list already; the clock still has to pass the pause before the
        // next altDown() can open it.
        clock.Advance(200);
    }
}

TEST_F(PickTVTest, PickingTheItemFocusedAtOpeningHandsNothing) {
    show();
    // This text makes B, item 1, the focused node at opening. Return then finds the choice
    // unchanged, so the list closes and the host is told nothing.
    texts[first] = QStringLiteral("b");
    altDown();
    EXPECT_EQ(picker->TVPick()->FocusedNode(), item(1));
    QTest::keyClick(picker->TVPick(), Qt::Key_Return);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(picker->DroppedDown());
}

TEST_F(PickTVTest, CheckModeChecksTheCellsCaptionsAndHandsEachCheck) {
    show();
    picker->Clear();
    for (const char* caption : {"A", "B", "C"})
        picker->AddNodeEx(QString::fromLatin1(caption), QString(), 0, true, false, QString(), QString(),
                          QString(), QString(), nullptr);
    // The cell text is split at the comma and compared without regard to case, so "C,a" checks C
    // and A and leaves B alone.
    texts[first] = QStringLiteral("C,a");
    altDown();
    TVirtualStringTree* list = picker->TVPick();
    EXPECT_TRUE(IsNodeChecked(item(0)));
    EXPECT_FALSE(IsNodeChecked(item(1)));
    EXPECT_TRUE(IsNodeChecked(item(2)));
    EXPECT_EQ(list->FocusedNode(), item(0)) << "the first checked in list order";
    // The state is set first and the handler called by hand afterwards, in place of a click. The
    // handler collects the captions in list order, so the result is "A,B,C" although the cell
    // began with C.
    SetNodeChecked(list, item(1), true, vt::TCheckType::ctCheckBox);
    list->OnChecked(list, item(1));
    EXPECT_EQ(written, QStringList{QStringLiteral("A,B,C")});

    // NoAutoCheck keeps the marks the list has, whatever the cell says.
    close();
    picker->SetNoAutoCheck(true);
    // Taken from the cell, the marks would be A alone. B and C staying checked shows that the
    // earlier marks survive.
    texts[first] = QStringLiteral("A");
    altDown();
    EXPECT_TRUE(IsNodeChecked(item(1)));
    EXPECT_TRUE(IsNodeChecked(item(2)));
}

TEST_F(PickTVTest, TreeModeHandsBackThePath) {
    show();
    picker->Clear();
    picker->SetTreeMode(true);
    TVirtualStringTree* list = picker->TVPick();
    PVirtualNode a = picker->AddNode(QStringLiteral("A"), QString());
    // The child is added to the list directly, past AddNode, so its caption has to be written into
    // its record by hand.
    list->GetNodeData<TPickNodeRecord>(list->AddChild(a))->Caption = QStringLiteral("B");
    // With A expanded, index 1 is the child B, which is what pick(1) and item(1) rely on.
    list->FullExpand();
    altDown();
    pick(1);
    EXPECT_EQ(written, QStringList{QStringLiteral("A.B")});
    EXPECT_EQ(picker->ConcatNodeString(item(1)), QStringLiteral("A.B"));
}

TEST_F(PickTVTest, OnGetDataRefusingKeepsItClosed) {
    show();
    // The handler is asked before the list opens; its false stops the opening so early that the
    // form does not even become visible.
    picker->OnGetData = [](TfrmPickTV*, TVirtualStringTree*, PVirtualNode, TColumnIndex, bool& HasData) {
        HasData = false;
    };
    altDown();
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(PickTVTest, NearTheBottomItOpensUpwardsEndingAboveTheCell) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Set before show(), with the top edge about 100 pixels above the screen's bottom, so that the
    // three rows lack room below the cell.
    form.SetBounds(20, screen.bottom() - 100, 400, 90);
    show();
    altDown();
    // Three rows plus 4 pixels, for example 58 at a row height of 18. The comparison is retried
    // because the list unrolls to its height step by step.
    QTRY_COMPARE(picker->height(), 3 * tree->DefaultNodeHeight() + 4);
    const QRect cell = tree->GetDisplayRect(first, 1, false);
    // QRect::bottom() is the last row inside the rectangle, so a cell starting at y 700 needs a
    // list ending at 699: they touch without overlapping.
    EXPECT_EQ(picker->geometry().bottom(), tree->viewport()->mapToGlobal(cell.topLeft()).y() - 1);
}

TEST_F(PickTVTest, ADeadFormOpensNothingAndLeavesTheHost) {
    show();
    picker->SetIsDead(true);
    EXPECT_EQ(picker->TV(), nullptr);
    altDown();
    // Key and mouse are both tried, the click at an offset that opens the list when the button is
    // right-justified.
    clickAt(inCell(110));
    EXPECT_FALSE(picker->DroppedDown());
}

TEST_F(PickTVTest, ReadyMadeListsUseTheLibraryWordsAndEditingShowsWhyNot) {
    // Loaded before the lists are built, because their captions are taken from the Library words.
    test::LoadShippedLibraryWords();
    const auto captions = [this] {
        QStringList all;
        for (PVirtualNode node = picker->TVPick()->GetFirst(); node; node = picker->TVPick()->GetNext(node))
            all << picker->TVPick()->GetNodeData<TPickNodeRecord>(node)->Caption;
        return all;
    };
    picker->InitialisizeHori(&form, tree, nullptr, false, tpmNormal, 0, true);
    EXPECT_EQ(captions(),
              (QStringList{QStringLiteral("Links"), QStringLiteral("Mitte"), QStringLiteral("Rechts")}));
    // Fills the same list again; the exact comparison also shows that nothing of the previous list
    // is left in it.
    picker->InitialisizeVerti(&form, tree, nullptr, false, tpmNormal, 0, true);
    EXPECT_EQ(captions(),
              (QStringList{QStringLiteral("Oben"), QStringLiteral("Mitte"), QStringLiteral("Unten")}));
    picker->InitialisizeBoolean(&form, tree, nullptr, false, tpmNormal, 0, true);
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));

    QStringList messages;
    ShellManager().OnShowMessage = [&](const QString& Text) { messages << Text; };
    // The message handler refers to the local list of messages, so it must be taken out before
    // that list goes. The guard is declared later and therefore runs first.
    const auto restore = qScopeGuard([] { ShellManager().OnShowMessage = nullptr; });
    bool allowed = true;
    // Called by hand with permission granted, so the false afterwards can come from the handler
    // alone.
    picker->TVPick()->OnEditing(picker->TVPick(), NodeOfIndex(picker->TVPick(), 0), 0, allowed);
    EXPECT_FALSE(allowed);
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Die Einträge dieser Auswahlliste können hier nicht bearbeitet werden.")});
}

TEST_F(PickTVTest, CtrlOnACheckBoxGivesEverySelectedItemItsStateAndTellsTheWindow) {
    show();
    picker->Clear();
    for (const char* caption : {"A", "B", "C", "D"})
        picker->AddNodeEx(QString::fromLatin1(caption), QString(), 0, true, false, QString(), QString(),
                          QString(), QString(), nullptr);
    QStringList told;
    // The window is told the host tree and the host column, here 1, and not the column of the
    // list.
    picker->OnfrmPickTvOnChecked = [&](TfrmPickTV*, TVirtualStringTree* aTv, PVirtualNode,
                                       TColumnIndex aColumn, TPickNodeRecord* Record) {
        told << QStringLiteral("%1@%2").arg(Record->Caption).arg(aColumn);
        EXPECT_EQ(aTv, tree);
    };
    altDown();
    TVirtualStringTree* list = picker->TVPick();
    for (int i = 0; i < 3; ++i)
        list->SetSelected(item(i), true);
    // The click lands on B while A, B and C are selected. All three take its new state and D stays
    // out; the host gets one text for them together, and the window hears of the clicked item
    // alone.
    test::ClickCheckBox(*list, item(1), Qt::ControlModifier);
    EXPECT_EQ(written, QStringList{QStringLiteral("A,B,C")});
    EXPECT_EQ(told, QStringList{QStringLiteral("B@1")});
    EXPECT_TRUE(picker->DroppedDown()) << "checking keeps the list open";
}

TEST_F(PickTVTest, ActionListsBecomeGroupsThatCannotBePicked) {
    show();
    TActionList actions(&form);
    actions.SetName(QStringLiteral("Karteiaktionen"));
    for (const char* name : {"actNeu", "actDrucken", ""}) {
        auto* action = new TAction(&form);
        action->SetName(QString::fromLatin1(name));
        // The caption is the name without its first three letters, so "actNeu" becomes "Neu". The
        // empty name yields an empty caption.
        action->SetCaption(QString::fromLatin1(name).mid(3));
        action->SetActionList(&actions);
    }
    picker->InitialisizeActionLists(&form, tree, nullptr, false, tpmNormal, {&actions}, 0);
    TVirtualStringTree* list = picker->TVPick();
    QStringList shown;
    for (PVirtualNode node = list->GetFirst(); node; node = list->GetNext(node))
        shown << picker->ConcatNodeString(node);
    // An action without name is left out; the list is sorted by caption.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("(keine)"), QStringLiteral("Karteiaktionen"),
                           QStringLiteral("Karteiaktionen.Drucken"), QStringLiteral("Karteiaktionen.Neu")}));
    // In the sorted list, index 1 is the group, 2 is Drucken and 3 is Neu. The group's record
    // ignores clicks, while that of an action holds an object.
    EXPECT_TRUE(list->GetNodeData<TPickNodeRecord>(item(1))->IgnoreClick);
    EXPECT_NE(list->GetNodeData<TPickNodeRecord>(item(2))->O, nullptr);

    altDown();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetDisplayRect(item(1), 0, true).center());
    EXPECT_TRUE(written.isEmpty()) << "a group is not picked";
    // This click also needs the list to be still open, so the refused click on the group must not
    // have closed it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetDisplayRect(item(3), 0, true).center());
    EXPECT_EQ(written, QStringList{QStringLiteral("Karteiaktionen.Neu")});
}

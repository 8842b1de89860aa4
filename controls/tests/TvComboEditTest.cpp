// The combo edit on a shown form (offscreen): what changes its text with and without OnChange, its
// keys, wheel and button, and its drop-down pick list with check mode, extra columns and closing.
#include "TvComboEdit.h"
#include "ControlUtils.h"
#include "FakeClock.h"
#include "FontNamesEdit.h"
#include "ShownFormTest.h"
#include "TVJobs.h"
#include "TreeCheckBoxClick.h"
#include "forms/CustomForm.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

class TvComboEditTest : public test::ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 400, 300);
        edit = place<TTvComboEdit>(10, 10, 150, 21);
        // Stores the text as it is at the moment of the notification, so the list shows both how
        // often OnChange ran and what it saw.
        edit->OnChange = [this](QObject*) { changes << edit->Text(); };
    }

    // Adds enabled items without hidden value, check flag or extra field. The log is emptied
    // afterwards because adding can itself notify, as a checked item does in check mode.
    void addItems(const QStringList& Captions) {
        for (const QString& caption : Captions)
            edit->AddItem(caption, QString(), QString(), 0, nullptr, true, QString());
        changes.clear();
    }
    void typeKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) { QTest::keyClick(edit, Key, Modifiers); }
    // Aims 5 pixels in from the right edge, where the edit has its button; the event goes to the
    // edit itself.
    void clickButton() { QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 5, 10)); }
    // Opens as Alt+Down does and waits until the window stopped growing.
    TVirtualStringTree* open() {
        edit->SetFocus();
        typeKey(Qt::Key_Down, Qt::AltModifier);
        settle();
        // Null when nothing opened, which is why most callers assert on the result before using
        // the node helpers.
        return edit->PickTv();
    }
    // The list shows its scroll bar once it stopped growing.
    void settle() {
        // QTRY_VERIFY runs the event loop while it waits and leaves the function with a plain
        // return on failure, so it needs a void function of its own. Without a pick list there is
        // nothing to wait for and it ends at once.
        QTRY_VERIFY(!edit->PickTv() || edit->PickTv()->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded);
    }
    TPickNodeRecord* record(PVirtualNode Node) { return edit->PickTv()->GetNodeData<TPickNodeRecord>(Node); }
    PVirtualNode node(int Index) { return NodeOfIndex(edit->PickTv(), Index); }
    // Clicks the middle of the node's content, away from the check box. The pick list must be
    // open.
    void clickNode(int Index, Qt::KeyboardModifiers Modifiers = {}) {
        TVirtualStringTree* tv = edit->PickTv();
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, Modifiers,
                          tv->GetDisplayRect(node(Index), 0, true).center());
    }
    void clickCheckBox(int Index, Qt::KeyboardModifiers Modifiers = {}) {
        test::ClickCheckBox(*edit->PickTv(), node(Index), Modifiers);
    }

    // Must be declared before scopedClock, which refers to it: members are destroyed in reverse
    // order, so the scope ends while the clock still exists. The tests here do not move the time
    // forward themselves.
    test::TFakeClock clock;
    ScopedClock scopedClock{clock};
    TTvComboEdit* edit = nullptr;
    QStringList changes;
};

// One way of changing the selection, what the edit shows afterwards and whether OnChange saw it.
struct TComboChangeCase {
    // Becomes part of the test's name, so it may contain only letters, digits and underscores and
    // must be unique in the table.
    const char* Name;
    std::function<void(TTvComboEdit&)> Change;
    QString Text;
    // -1 stands for no selected item. The value need not lie inside the list, as the case with
    // index 5 shows.
    int ItemIndex;
    bool Notified;
};

class TvComboEditChanges : public TvComboEditTest, public ::testing::WithParamInterface<TComboChangeCase> {};

} // namespace

TEST_P(TvComboEditChanges, ShowsTheTextAndNotifiesOnlyWhereAsked) {
    const TComboChangeCase& c = GetParam();
    show();
    // The three items cover the kinds the table needs: 0 has a hidden value, 1 has none and 2 is
    // disabled.
    edit->AddItem(QStringLiteral("Meier"), QStringLiteral("4711"), QString(), 0, nullptr, true, QString());
    edit->AddItem(QStringLiteral("Huber"), QString(), QString(), 0, nullptr, true, QString());
    edit->AddItem(QStringLiteral("Gesperrt"), QStringLiteral("9"), QString(), 0, nullptr, false, QString());
    // Drops whatever the adding reported, so that the log holds just what the case's own change
    // causes.
    changes.clear();
    c.Change(*edit);
    EXPECT_EQ(edit->Text(), c.Text);
    EXPECT_EQ(edit->ItemIndex(), c.ItemIndex);
    EXPECT_EQ(changes.isEmpty(), !c.Notified) << changes.join(u'/').toStdString();
    // OnChange sees the item already selected.
    if (c.Notified) {
        EXPECT_EQ(changes.constLast(), c.Text);
    }
}

// Outside ID mode an item with a hidden value shows as "caption|value", so item 0 reads
// "Meier|4711", while item 1 reads plain "Huber". Each row names the expected text, index and
// whether OnChange ran.
INSTANTIATE_TEST_SUITE_P(
    Table, TvComboEditChanges,
    ::testing::Values(
        TComboChangeCase{"SetItemIndexShowsCaptionAndHiddenValue", [](TTvComboEdit& e) { e.SetItemIndex(0); },
                         QStringLiteral("Meier|4711"), 0, true},
        TComboChangeCase{"IDModeShowsTheCaptionAlone",
                         [](TTvComboEdit& e) {
                             e.SetIsIDMode(true);
                             e.SetItemIndex(0);
                         },
                         QStringLiteral("Meier"), 0, true},
        TComboChangeCase{"ChangeItemIndexIsSilent", [](TTvComboEdit& e) { e.ChangeItemIndex(1); },
                         QStringLiteral("Huber"), 1, false},
        TComboChangeCase{"ADisabledItemChangesNothing", [](TTvComboEdit& e) { e.SetItemIndex(2); }, QString(),
                         -1, false},
        TComboChangeCase{"AnIndexPastTheListKeepsTheText",
                         [](TTvComboEdit& e) {
                             // Gives the edit a text without notifying. The following index 5 has
                             // no item behind it: the index is taken over, but the old text stays
                             // and OnChange is not called.
                             e.ChangeItemIndex(0);
                             e.SetItemIndex(5);
                         },
                         QStringLiteral("Meier|4711"), 5, false},
        TComboChangeCase{"SelectRowOverStringWithNoCaptionShowsTheText",
                         [](TTvComboEdit& e) { e.SelectRowOverString(QStringLiteral("Schmidt")); },
                         QStringLiteral("Schmidt"), -1, false},
        TComboChangeCase{"SetIDIsSilent", [](TTvComboEdit& e) { e.SetID(QStringLiteral("4711")); },
                         QStringLiteral("Meier|4711"), 0, false},
        TComboChangeCase{"OverHiddenValueWithoutMatchEmptiesSilently",
                         [](TTvComboEdit& e) {
                             // Selects Huber first so that the failed lookup has something to
                             // clear; otherwise the empty text and -1 would prove nothing.
                             e.ChangeItemIndex(1);
                             e.ChangeItemIndexOverHiddenValue(QStringLiteral("x"));
                         },
                         QString(), -1, false},
        TComboChangeCase{"FillItemsSelectsSilently",
                         [](TTvComboEdit& e) {
                             // Semicolons separate the items and bars their fields, giving A with
                             // value 1 and B with value 2. The second argument "2" is matched
                             // against the values and selects B at index 1.
                             e.FillItems(QStringLiteral("A|1|3;B|2"), QStringLiteral("2"), false, true);
                         },
                         QStringLiteral("B"), 1, false},
        TComboChangeCase{"DateListsAreSilent", [](TTvComboEdit& e) { e.FillWeekDays(3); },
                         QStringLiteral("Mittwoch"), 2, false},
        TComboChangeCase{"CheckModeAddItemAddsACheckedCaption",
                         [](TTvComboEdit& e) {
                             // The mode has to be set before the item is added. The third argument
                             // "1" then marks it as checked, its caption enters the text and
                             // OnChange runs, although the item index stays at -1.
                             e.SetComboEditPickMode(TComboEditPickMode::cepCheckMode);
                             e.AddItem(QStringLiteral("Neu"), QString(), QStringLiteral("1"), 0, nullptr,
                                       true, QString());
                         },
                         QStringLiteral("Neu"), -1, true},
        TComboChangeCase{"SilentSetterSetsTextThenItem",
                         [](TTvComboEdit& e) { SetControlValueSilent(&e, QStringLiteral("x"), false, 1, 0); },
                         QStringLiteral("Huber"), 1, false}),
    [](const ::testing::TestParamInfo<TComboChangeCase>& Info) { return std::string(Info.param.Name); });

TEST_F(TvComboEditTest, TypedLettersWalkThroughTheItemsWithThatLetter) {
    show();
    addItems(
        {QStringLiteral("Mai"), QStringLiteral("März"), QStringLiteral("Juni"), QStringLiteral("Montag")});
    edit->SetFocus();
    QStringList shown;
    for (int i = 0; i < 5; ++i) {
        typeKey(Qt::Key_M);
        shown << edit->Text();
    }
    // Juni is skipped. At the last match the fourth press stays on Montag, and the fifth starts
    // again at Mai.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Mai"), QStringLiteral("März"), QStringLiteral("Montag"),
                                  QStringLiteral("Montag"), QStringLiteral("Mai")}));
    // Five presses but four notifications, since the fourth press changed nothing.
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(TvComboEditTest, BackspaceAndDeleteNeverReachOnKeyDownAndDeleteOnlyWithDirectInput) {
    show();
    int keyDowns = 0;
    edit->OnKeyDown = [&](QObject*, std::uint16_t&, vcl::TShiftState) { ++keyDowns; };
    edit->SetText(QStringLiteral("abc"));
    edit->SetFocus();
    // Puts the cursor behind "c", so that a Backspace that took effect would show in the text.
    edit->setCursorPosition(3);
    typeKey(Qt::Key_Backspace);
    typeKey(Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
    edit->SetDirectInput(true);
    typeKey(Qt::Key_Backspace);
    typeKey(Qt::Key_X);
    EXPECT_EQ(edit->Text(), QStringLiteral("abx"));
    // Just the X counts. Backspace did remove the "c" this time, but like the two keys before it
    // was handled without reaching the event.
    EXPECT_EQ(keyDowns, 1);
}

TEST_F(TvComboEditTest, KeyScrollAndWheelStepWithinTheListUnlessReadOnly) {
    show();
    addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    edit->SetFocus();
    typeKey(Qt::Key_Down);
    EXPECT_EQ(edit->ItemIndex(), -1) << "without WantKeyScroll";
    edit->SetWantKeyScroll(true);
    // Four steps through three items: the index goes 0, 1, 2 and then stays at 2 instead of
    // wrapping.
    for (int i = 0; i < 4; ++i)
        typeKey(Qt::Key_Down);
    EXPECT_EQ(edit->Text(), QStringLiteral("C"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("C"));
    typeKey(Qt::Key_Up);
    EXPECT_EQ(edit->ItemIndex(), 1);

    const QPoint middle(20, 10);
    // The angle delta of 120 is one notch of a common wheel. Turned away from the user it steps
    // back from B to A; the event below with -120 steps forward again.
    QWheelEvent away(middle, edit->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(edit, &away);
    EXPECT_EQ(edit->Text(), QStringLiteral("A"));
    QWheelEvent towards(middle, edit->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton, {},
                        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(edit, &towards);
    EXPECT_EQ(edit->Text(), QStringLiteral("B"));

    // B is in the middle of the list, so both a key step and a wheel step would have room to move
    // if the lock failed.
    edit->SetReadOnly(true);
    changes.clear();
    typeKey(Qt::Key_Down);
    QCoreApplication::sendEvent(edit, &towards);
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(TvComboEditTest, AltDownOpensWithoutAskingAndTheButtonAsks) {
    show();
    addItems({QStringLiteral("A"), QStringLiteral("B")});
    int asked = 0;
    edit->OnBeforeDropDown = [&](TTvComboEdit*, bool& CanDropped) {
        ++asked;
        // A refusal comes before the window is created, so PopupForm stays null and not merely
        // hidden.
        CanDropped = false;
    };
    clickButton();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->PopupForm(), nullptr);

    // The refusing handler is still set. The list opens all the same and the count stays at 1, so
    // the keyboard way does not go through the handler.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(edit->DroppedDown());
    EXPECT_TRUE(edit->PopupForm()->isVisible());
}

TEST_F(TvComboEditTest, CheckModeOpensWithTheItemsCheckedAndWritesChecksIntoTheLines) {
    show();
    edit->SetComboEditPickMode(TComboEditPickMode::cepCheckMode);
    QObject object;
    // The third argument is the check flag: "1" is checked, while "0" and the empty one of D both
    // count as unchecked.
    edit->AddItem(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1"), 4, nullptr, true, QString());
    edit->AddItem(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("0"), 0, nullptr, true, QString());
    edit->AddItem(QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("1"), 0, nullptr, true, QString());
    edit->AddItem(QStringLiteral("D"), QStringLiteral("d"), QString(), 7, &object, true, QString());
    // A text of the owner's is replaced by the flags at the opening.
    edit->SetText(QStringLiteral("B"));
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    EXPECT_TRUE(IsNodeChecked(node(0)));
    EXPECT_FALSE(IsNodeChecked(node(1)));
    EXPECT_TRUE(IsNodeChecked(node(2)));
    EXPECT_EQ(edit->Text(), QStringLiteral("A,C"));
    EXPECT_EQ(tv->FocusedNode(), node(0));
    // The ID joins the hidden values of the checked items, in the same way as the text joins their
    // captions.
    EXPECT_EQ(edit->GetID(), QStringLiteral("a,c"));

    // Keeps the whole line, so that the comparison also proves that the other fields, among them
    // image and object, survive the rewriting of the flag.
    const QString before = edit->Items()[3];
    changes.clear();
    clickCheckBox(3);
    EXPECT_EQ(edit->Items()[3], QString(before).replace(QStringLiteral("D|d||"), QStringLiteral("D|d|1|")));
    EXPECT_EQ(changes, QStringList{QStringLiteral("A,C,D")});
    EXPECT_EQ(edit->SelectedObjectOfIndex(3), &object);

    typeKey(Qt::Key_Escape);
    edit->Collapsed();
    // Drops the window and its tree, so the next opening has to build the nodes from the item
    // lines. The check on D can then come only from the flag written into its line.
    edit->FreePopupForm();
    open();
    EXPECT_TRUE(IsNodeChecked(node(3)));
    EXPECT_EQ(record(node(3))->ImageIndex, 7);
    EXPECT_EQ(record(node(3))->O, &object);
}

TEST_F(TvComboEditTest, CtrlClickOnACheckBoxGivesEverySelectedNodeItsState) {
    show();
    edit->SetComboEditPickMode(TComboEditPickMode::cepCheckMode);
    addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    // Selects A, B and C but not D, so the test can tell the selected nodes from the rest.
    for (int i = 0; i < 3; ++i)
        tv->SetSelected(node(i), true);
    clickCheckBox(1, Qt::ControlModifier);
    // Field 2 of an item line is its check flag. D was not selected, so its flag stays empty and
    // is not rewritten to "0".
    QStringList flags;
    for (int i = 0; i < 4; ++i)
        flags << TComboEditItems::SplitFields(edit->Items()[i]).value(2);
    EXPECT_EQ(flags, (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QString()}));
    EXPECT_EQ(edit->Text(), QStringLiteral("A,B,C"));
}

TEST_F(TvComboEditTest, NormalModePicksAnotherNodeButNotTheOneFocusedAtOpening) {
    show();
    edit->AddItem(QStringLiteral("Meier"), QStringLiteral("4711"), QString(), 0, nullptr, true, QString());
    edit->AddItem(QStringLiteral("Huber"), QString(), QString(), 0, nullptr, true, QString());
    edit->SetIsIDMode(true);
    edit->ChangeItemIndex(0);
    changes.clear();
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(tv->FocusedNode(), node(0));
    // Return on the node that was focused at the opening closes the list and leaves the selection
    // alone, so there is no notification.
    QTest::keyClick(tv, Qt::Key_Return);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_TRUE(changes.isEmpty());

    // The closed window still exists at this point. Freeing it makes the next open() start with a
    // new one.
    edit->FreePopupForm();
    open();
    clickNode(1);
    EXPECT_EQ(edit->ItemIndex(), 1);
    EXPECT_EQ(changes, QStringList{QStringLiteral("Huber")});
    EXPECT_FALSE(edit->DroppedDown());
}

TEST_F(TvComboEditTest, AReadOnlyEditOpensButTakesNothing) {
    show();
    addItems({QStringLiteral("A"), QStringLiteral("B")});
    edit->SetReadOnly(true);
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    clickNode(1);
    QTest::keyClick(tv, Qt::Key_Return);
    // Neither the click nor Return picks anything, and so neither closes the list. Escape still
    // does.
    EXPECT_TRUE(edit->DroppedDown());
    EXPECT_TRUE(changes.isEmpty());
    QTest::keyClick(tv, Qt::Key_Escape);
    EXPECT_FALSE(edit->DroppedDown());
    // Closing hides the window without destroying it right away, so PopupForm can still be read
    // here.
    EXPECT_FALSE(edit->PopupForm()->isVisible());
}

TEST_F(TvComboEditTest, AnExtraFieldAddsAColumnWithGridLines) {
    show();
    // The parts of the extra field are separated by a tilde. The first item supplies the heading
    // "Dauer" and the width 60 of the added column.
    edit->AddItem(QStringLiteral("Termin"), QString(), QString(), 0, nullptr, true,
                  QStringLiteral("Dauer~60~Ja~0"));
    edit->AddItem(QStringLiteral("Pause"), QString(), QString(), 0, nullptr, true, QStringLiteral("15~99"));
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    TVirtualTreeColumns& columns = *tv->Header()->Columns();
    ASSERT_EQ(columns.Count(), 2);
    EXPECT_EQ(columns.Items(1)->Text(), QStringLiteral("Dauer"));
    EXPECT_EQ(columns.Items(1)->Width(), 60);
    // The first column gives up the 60 pixels, so both columns together fill the client width and
    // the window stays as wide as the edit.
    EXPECT_EQ(columns.Items(0)->Width(), edit->ClientWidth() - 60);
    // The second item supplies the cell text of its own row. Its 99 does not change the column
    // width, which stays at the first item's 60.
    EXPECT_EQ(tv->Text(node(1), 1), QStringLiteral("15"));
    EXPECT_TRUE(tv->PaintOptions().testFlag(vt::TVTPaintOption::toShowHorzGridLines));
    EXPECT_TRUE(tv->PaintOptions().testFlag(vt::TVTPaintOption::toShowVertGridLines));
    EXPECT_EQ(edit->PopupForm()->width(), edit->width());

    edit->FreePopupForm();
    // With auto width the first column keeps the full client width, and the window becomes wider
    // than the edit to make room for the second.
    edit->SetAutoWidth(true);
    open();
    EXPECT_EQ(edit->PopupForm()->width(), edit->ClientWidth() + 61 + 24);
    EXPECT_EQ(edit->PickTv()->Header()->Columns()->Items(0)->Width(), edit->ClientWidth());
}

TEST_F(TvComboEditTest, TheWindowGrowsToItsRowsButNotPastTheScreen) {
    show();
    addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    const int row = tv->DefaultNodeHeight();
    // Three rows plus 4 pixels. With rows of 18 pixels that is 58, and heights from 58 to 63 pass,
    // which leaves room for a last growth step that overshoots slightly.
    const int threeRows = 3 * row + 4;
    EXPECT_GE(edit->PopupForm()->height(), threeRows);
    EXPECT_LT(edit->PopupForm()->height(), threeRows + 6);
    // The window starts on the edit's last pixel row, so the two overlap by one pixel and leave no
    // gap.
    EXPECT_EQ(edit->PopupForm()->geometry().top(), edit->mapToGlobal(QPoint(0, edit->height() - 1)).y());

    edit->FreePopupForm();
    edit->SetAutoHeight(false);
    open();
    // Without auto height the window takes at least twelve rows, although the list has three.
    EXPECT_GE(edit->PopupForm()->height(), 12 * row + 4);

    edit->FreePopupForm();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Leaves less than 80 pixels below the edit, while auto height is still off and asks for
    // twelve rows. The window has to end exactly at the bottom of the usable screen area.
    form.SetBounds(0, screen.bottom() - 80, 400, 80);
    edit->SetTop(10);
    open();
    EXPECT_EQ(edit->PopupForm()->geometry().bottom(), screen.bottom());
}

TEST_F(TvComboEditTest, AClickWithinFiftyMillisecondsAfterClosingOnlyFrees) {
    show();
    addItems({QStringLiteral("A")});
    QTest::keyClick(open(), Qt::Key_Escape);
    ASSERT_FALSE(edit->DroppedDown());
    // The hidden window has to be there still, or the next click would have nothing to free and
    // the test would prove nothing.
    ASSERT_NE(edit->PopupForm(), nullptr);
    clickButton();
    EXPECT_EQ(edit->PopupForm(), nullptr);
    EXPECT_FALSE(edit->DroppedDown());
    // The window is gone, so this click opens the list normally even though the test has not
    // advanced the clock.
    clickButton();
    EXPECT_TRUE(edit->DroppedDown());
    edit->Collapsed();
    // Waits because the window may be freed later from the event loop and not inside Collapsed.
    QTRY_COMPARE(edit->PopupForm(), nullptr);
}

TEST_F(TvComboEditTest, DraggingANodeMovesItAndTheCheckedTextFollows) {
    show();
    edit->SetComboEditPickMode(TComboEditPickMode::cepCheckMode);
    for (const char* caption : {"A", "B", "C"})
        edit->AddItem(QString::fromLatin1(caption), QString(), QStringLiteral("1"), 0, nullptr, true,
                      QString());
    TVirtualStringTree* tv = open();
    ASSERT_NE(tv, nullptr);
    // The drop moves the selected node, so A has to be selected before the handler is called.
    SelectNode(tv, node(0), false);
    const QRect target = tv->GetDisplayRect(node(2), 0, false);
    int effect = 0;
    // Calls the handler directly, as no real drag runs here. The tree is both target and source,
    // and the point is the middle of C's row. A lands behind C, so the text, which follows the
    // order of the nodes, changes from A,B,C to B,C,A.
    tv->OnDragDrop(tv, tv, nullptr, {}, {}, target.center(), effect, vt::TDropMode::dmOnNode);
    EXPECT_EQ(edit->Text(), QStringLiteral("B,C,A"));
    EXPECT_EQ(TComboEditItems::SplitFields(edit->Items()[0]).value(0), QStringLiteral("A"))
        << "items keep order";
}

TEST(TFontNamesEdit, ListsTheFontFamiliesSortedAndStepsWithKeys) {
    TFontNamesEdit edit;
    EXPECT_TRUE(edit.WantKeyScroll());
    QStringList captions;
    for (int i = 0; i < edit.Items().size(); ++i)
        captions << TComboEditItems::SplitFields(edit.Items()[i]).value(0);
    QStringList sorted = captions;
    // Compares without regard to case, as the list does. The stable sort keeps names that differ
    // only in case in their given order, so such a pair cannot make the comparison below fail.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& A, const QString& B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(captions, sorted);
    // Must come before constLast, which needs a list that is not empty.
    if (captions.isEmpty())
        GTEST_SKIP() << "no fonts on this machine";
    // The upper-case name still finds the last family, so the lookup ignores case.
    edit.SetTextAndItemIndex(captions.constLast().toUpper());
    EXPECT_EQ(edit.ItemIndex(), captions.size() - 1);
}

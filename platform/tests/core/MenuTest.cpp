/*
 * Drives popup menus and their items without a visible window. Items form a tree below the menu's
 * root item, while a separate owner component holds their memory, so taking an item out of its
 * parent does not free it. Popup raises OnPopup and then hands the menu to a presenter installed
 * for the whole program, which the tests replace by a recording function. Changes in the tree
 * travel up to the menu's OnChange, and a linked action passes its values down to its items.
 * Several tests delete objects from inside their own handlers.
 */
#include "core/PopupMenu.h"
#include "stream/PropManager.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A form-like owner with a popup menu; items are owned by the owner, as the windows create them.
class MenuTest : public ::testing::Test {
protected:
    // Without parent the item goes to the menu's top level. The caption is set before the item is
    // added, so a listener on the menu hears of the addition alone.
    TMenuItem* item(const char* caption, TMenuItem* parent = nullptr) {
        auto* result = new TMenuItem(&owner);
        result->SetCaption(QString::fromUtf8(caption));
        (parent ? parent : menu->Items())->Add(*result);
        return result;
    }
    TComponent owner;
    // Declared after owner because its initialiser uses owner; the owner also frees it, so there
    // is no delete in the fixture.
    TPopupMenu* menu = new TPopupMenu(&owner);
};

// Installs a presenter for one scope. The setting is shared by all menus, so the destructor clears
// it even when a test ends early; otherwise later tests would call a function whose captured
// locals are gone.
class MenuTestPresenter {
public:
    explicit MenuTestPresenter(TPopupMenuPresenter presenter) { SetPopupMenuPresenter(std::move(presenter)); }
    ~MenuTestPresenter() { SetPopupMenuPresenter({}); }
};

} // namespace

TEST_F(MenuTest, ItemsFormATreeInTheirOrder) {
    TMenuItem* file = item("&Datei");
    TMenuItem* open = item("Öffnen", file);
    TMenuItem* close = item("Schließen", file);
    auto* save = new TMenuItem(&owner);
    // Inserting at 1 puts the new item between the two, which moves "Schließen" from index 1 to 2.
    file->Insert(1, *save);
    EXPECT_EQ(menu->Items()->Count(), 1);
    EXPECT_EQ(file->Count(), 3);
    EXPECT_EQ(file->Items(0), open);
    EXPECT_EQ(file->Items(1), save);
    EXPECT_EQ(close->MenuIndex(), 2);
    EXPECT_EQ(close->Parent(), file);
    EXPECT_EQ(close->GetParentMenu(), menu);
    close->SetMenuIndex(0);
    EXPECT_EQ(file->Items(0), close);
    // A negative position is held at 0 instead of raising an error.
    close->SetMenuIndex(-4);
    EXPECT_EQ(close->MenuIndex(), 0);
    // Delete unlinks the item at this index but does not free it, so close can still be asked for
    // its parent and has to be deleted below.
    file->Delete(0);
    EXPECT_EQ(close->Parent(), nullptr);
    EXPECT_EQ(close->MenuIndex(), -1);
    EXPECT_EQ(close->GetParentMenu(), nullptr);
    EXPECT_EQ(file->Count(), 2);
    file->Remove(*save);
    EXPECT_EQ(file->Count(), 1);
    delete save;
    delete close;
}

TEST_F(MenuTest, WrongIndexesDoubleInsertsAndLoopsRaiseMenuErrors) {
    TMenuItem* file = item("Datei");
    TMenuItem* open = item("Öffnen", file);
    EXPECT_THROW(file->Items(1), EMenuError);
    EXPECT_THROW(file->Delete(-1), EMenuError);
    // The item already has a parent; it has to be removed there before it can be added elsewhere.
    EXPECT_THROW(menu->Items()->Add(*open), EMenuError);
    TMenuItem loose;
    // With one item the positions 0 and 1 are valid for an insertion, so 2 is the first one
    // refused.
    EXPECT_THROW(file->Insert(2, loose), EMenuError);
    EXPECT_THROW(file->Remove(loose), EMenuError);
    file->Remove(*open);
    open->Add(loose);
    // An item may not hold itself, directly or further down.
    open->Remove(loose);
    EXPECT_THROW(open->Add(*open), EMenuError);
    // loose now holds open, so adding loose to open would make each the parent of the other.
    loose.Add(*open);
    EXPECT_THROW(open->Add(loose), EMenuError);
    // The menu's root already holds file, so this is the same loop seen from the top.
    EXPECT_THROW(file->Add(*menu->Items()), EMenuError);
    loose.Remove(*open);
    delete open;
}

TEST_F(MenuTest, ClearFreesTheSubItemsAndTheyLeaveTheirOwner) {
    TMenuItem* file = item("Datei");
    // The pointers are initialised from left to right, so open is already set when it serves as
    // parent of the second item.
    QPointer<TMenuItem> open(item("Öffnen", file)), deep(item("Zuletzt", open));
    // The menu, file and the two sub-items; the menu's root item is not in the owner's list.
    EXPECT_EQ(owner.ComponentCount(), 4);
    file->Clear();
    EXPECT_EQ(file->Count(), 0);
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(deep.isNull());
    // Clear frees the whole branch, unlike Delete and Remove, and the menu and file are left.
    EXPECT_EQ(owner.ComponentCount(), 2);
}

TEST_F(MenuTest, AnItemFreedByItsOwnerLeavesItsParent) {
    TMenuItem* file = item("Datei");
    TMenuItem* open = item("Öffnen", file);
    item("Schließen", file);
    delete open;
    EXPECT_EQ(file->Count(), 1);
    // The owner frees items and menu in any order.
    QPointer<TPopupMenu> watch(menu);
    owner.DestroyComponents();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_F(MenuTest, CheckingARadioItemUnchecksTheRadioItemsOfItsGroup) {
    TMenuItem* a = item("A");
    TMenuItem* b = item("B");
    TMenuItem* c = item("C");
    TMenuItem* plain = item("D");
    TMenuItem* other = item("E");
    // All four get group 1 at first; only a group of its own, set below, keeps other out of the
    // exchange.
    for (TMenuItem* radio : {a, b, c, other}) {
        radio->SetRadioItem(true);
        radio->SetGroupIndex(1);
    }
    other->SetGroupIndex(2);
    // The plain item shares the group number but is no radio item, so it neither unchecks others
    // nor is unchecked.
    plain->SetGroupIndex(1);
    plain->SetChecked(true);
    other->SetChecked(true);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(c->Checked());
    EXPECT_TRUE(plain->Checked());
    EXPECT_TRUE(other->Checked());
    // Moving a checked radio item into a group unchecks the group's checked one.
    other->SetGroupIndex(1);
    EXPECT_FALSE(b->Checked());
    EXPECT_TRUE(other->Checked());
    // The group index is held in the range up to 255, so 300 becomes 255.
    other->SetGroupIndex(300);
    EXPECT_EQ(other->GroupIndex(), 255);
}

TEST_F(MenuTest, ALinkedItemFollowsItsActionExceptWhereItWasChangedItself) {
    auto* action = new TAction(&owner);
    action->SetCaption(QStringLiteral("Neu"));
    action->SetHint(QStringLiteral("Neuer Eintrag"));
    action->SetShortCut(0x404E);
    action->SetImageIndex(3);
    TMenuItem* linked = item("");
    // Linking copies the action's values into the item, whose own caption was empty.
    linked->SetAction(action);
    EXPECT_EQ(linked->Caption(), QStringLiteral("Neu"));
    EXPECT_EQ(linked->Hint(), QStringLiteral("Neuer Eintrag"));
    EXPECT_EQ(linked->ShortCut(), 0x404E);
    EXPECT_EQ(linked->ImageIndex(), 3);

    action->SetCaption(QStringLiteral("Anlegen"));
    action->SetEnabled(false);
    action->SetChecked(true);
    action->SetVisible(false);
    EXPECT_EQ(linked->Caption(), QStringLiteral("Anlegen"));
    EXPECT_FALSE(linked->Enabled());
    EXPECT_TRUE(linked->Checked());
    EXPECT_FALSE(linked->Visible());

    // Setting a value on the item itself cuts the link for that property alone: the caption no
    // longer follows, while Enabled still does.
    linked->SetCaption(QStringLiteral("Eigener Text"));
    action->SetCaption(QStringLiteral("Wieder anders"));
    action->SetEnabled(true);
    EXPECT_EQ(linked->Caption(), QStringLiteral("Eigener Text"));
    EXPECT_TRUE(linked->Enabled());

    // The item outlives its action, forgets the pointer and keeps the last values it was given.
    delete action;
    EXPECT_EQ(linked->Action(), nullptr);
    EXPECT_TRUE(linked->Enabled());
}

TEST_F(MenuTest, ClickRunsTheOwnOnClickElseTheAction) {
    auto* action = new TAction(&owner);
    int executed = 0;
    action->OnExecute = [&](QObject*) { ++executed; };
    // With AutoCheck each execution turns the action's Checked, and the link carries that on to
    // the item.
    action->SetAutoCheck(true);
    TMenuItem* linked = item("");
    linked->SetAction(action);
    linked->Click();
    EXPECT_EQ(executed, 1);
    EXPECT_TRUE(linked->Checked()) << "follows the action's AutoCheck";

    int clicked = 0;
    // The item's own handler takes the place of the action, so executed stays at 1.
    linked->OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, linked);
        ++clicked;
    };
    linked->Click();
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(executed, 1);

    // Click on a disabled item does nothing, even when it is called from code.
    linked->SetEnabled(false);
    linked->Click();
    EXPECT_EQ(clicked, 1);
}

TEST_F(MenuTest, TheClickHandlerMayFreeItsItem) {
    TMenuItem* doomed = item("Weg");
    // The item dies while its own Click is still running, so Click must not touch the item after
    // the handler returns.
    doomed->OnClick = [](QObject* sender) { delete sender; };
    doomed->Click();
    EXPECT_EQ(menu->Items()->Count(), 0);
}

TEST_F(MenuTest, PopupRaisesOnPopupThenCallsThePresenter) {
    std::vector<std::string> calls;
    QPoint shownAt;
    // The item count in the record shows that the presenter sees the item which OnPopup has just
    // added; menus filled at the last moment depend on this order.
    MenuTestPresenter presenter([&](TPopupMenu& shown, QPoint at) {
        EXPECT_EQ(&shown, menu);
        calls.push_back("presenter:" + std::to_string(shown.Items()->Count()));
        shownAt = at;
    });
    menu->OnPopup = [&](QObject* sender) {
        EXPECT_EQ(sender, menu);
        calls.push_back("OnPopup");
        item("Neu");
    };
    menu->Popup(40, 50);
    EXPECT_EQ(calls, (std::vector<std::string>{"OnPopup", "presenter:1"}));
    EXPECT_EQ(shownAt, QPoint(40, 50));
}

TEST_F(MenuTest, AMenuFreedByItsOnPopupIsNotShown) {
    bool presented = false;
    MenuTestPresenter presenter([&](TPopupMenu&, QPoint) { presented = true; });
    // Popup has to notice that the menu is gone before it passes it on to the presenter as a
    // reference.
    menu->OnPopup = [](QObject* sender) { delete sender; };
    menu->Popup(0, 0);
    EXPECT_FALSE(presented);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_F(MenuTest, WithoutPresenterPopupOnlyRaisesOnPopup) {
    int popups = 0;
    menu->OnPopup = [&](QObject*) { ++popups; };
    // This relies on no presenter being left over from another test.
    menu->Popup(1, 2);
    EXPECT_EQ(popups, 1);
}

TEST_F(MenuTest, OnChangeNamesTheChangedItemButNotWhileTheMenuIsFreed) {
    std::vector<std::pair<TMenuItem*, bool>> changes;
    menu->OnChange = [&](QObject* sender, TMenuItem* source, bool rebuild) {
        EXPECT_EQ(sender, menu);
        changes.emplace_back(source, rebuild);
    };
    TMenuItem* file = item("Datei");
    // A change at the top level is reported with a null item, as the root is no item the user
    // knows; true says that the structure has changed.
    EXPECT_EQ(changes, (std::vector<std::pair<TMenuItem*, bool>>{{nullptr, true}}));
    changes.clear();
    TMenuItem* open = item("Öffnen", file);
    // Adding a sub-item names the parent whose list has changed, not the new item.
    EXPECT_EQ(changes.front(), std::make_pair(file, true));
    changes.clear();
    open->SetCaption(QStringLiteral("Laden"));
    // A changed caption names the item itself, with false because the structure is the same.
    EXPECT_EQ(changes, (std::vector<std::pair<TMenuItem*, bool>>{{open, false}}));
    changes.clear();
    // Freeing the menu also takes its tree apart, and a listener called then would get a
    // half-destroyed menu.
    delete menu;
    EXPECT_TRUE(changes.empty());
}

TEST_F(MenuTest, EnumerationsAndSetsAreWrittenByIdentifier) {
    TMenuItem* file = item("Datei");
    PropManager().SetProperty(file, QStringLiteral("Break"), AnsiString("mbBarBreak"));
    PropManager().SetProperty(file, QStringLiteral("AutoHotkeys"), AnsiString("maManual"));
    PropManager().SetProperty(menu, QStringLiteral("Alignment"), AnsiString("paCenter"));
    PropManager().SetProperty(menu, QStringLiteral("TrackButton"), AnsiString("tbLeftButton"));
    PropManager().SetPropertySet(menu, QStringLiteral("MenuAnimation"), AnsiString("maNone"),
                                 AnsiString("True"));
    EXPECT_EQ(file->Break(), vcl::TMenuBreak::mbBarBreak);
    EXPECT_EQ(file->AutoHotkeys(), vcl::TMenuItemAutoFlag::maManual);
    EXPECT_EQ(menu->Alignment(), vcl::TPopupAlignment::paCenter);
    EXPECT_EQ(menu->TrackButton(), vcl::TTrackButton::tbLeftButton);
    EXPECT_EQ(menu->MenuAnimation(), vcl::TMenuAnimation(vcl::TMenuAnimations::maNone));
    // The set reads back as a number, 16 when maNone is its one member.
    EXPECT_EQ(PropManager().GetProperty(menu, QStringLiteral("MenuAnimation")), AnsiString("16"));
}

/*
 * Builds and searches the tree behind the main menu: main entries, each owning a list of sub-menu
 * entries that own further lists in turn. A change in a nested list is passed to the entry that
 * owns it, so it climbs the tree one owner at a time. The searches over the whole tree share one
 * depth-first walk and differ only in the test they hand to it. The update methods and the import
 * of an additions file build on these searches, and the import also reads the global action table.
 */
#include "MenuItemsUtils.h"

#include "ItemTables.h"
#include "runtime/Globals.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"

#include <functional>
#include <utility>
#include <vector>

namespace korvanta {

namespace {
// constinit makes the slot constant-initialised, so code in other units may reach it without
// depending on the order of static initialisation.
constinit GlobalSlot<TMainMenuItems> g_mainMenuItems;

// A nested list whose changes are changes of the entry that owns it.
TSubMenuItems* menuItemsOwnedList(TStreamableCollectionItem* Owner) {
    // Called from the entries' initialiser lists, when only their base class is built. The handler
    // therefore just keeps the pointer for later. The entry is also the list's parent, which is
    // how Owner() finds it again.
    auto* list = new TSubMenuItems(Owner);
    list->OnChange = [Owner](QObject* Sender) { Owner->OnChanged(Sender); };
    return list;
}
} // namespace

TMainMenuItems& MainMenuItems() {
    return g_mainMenuItems.Get();
}

// ---- entries ----------------------------------------------------------------------------------------

TSubMenuItem::TSubMenuItem(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FChildSubMenuItems(menuItemsOwnedList(this)) {}

TMainMenuItem::TMainMenuItem(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FSubMenuItems(menuItemsOwnedList(this)) {}

void TMainMenuItem::SetVisible(bool Value) {
    // The field is set first, then the live item is told even when the value did not change, so a
    // menu item whose state drifted is brought back in line. FMenuItem is a QPointer and tests
    // null once the item is gone.
    SetField(FVisible, Value);
    if (FMenuItem)
        FMenuItem->SetVisible(Value);
}

// ---- TSubMenuItems ----------------------------------------------------------------------------------

TSubMenuItems::TSubMenuItems(QObject* parent) : TIDCollection(TItemClass::Of<TSubMenuItem>(), parent) {}

TSubMenuItem* TSubMenuItems::Add() {
    // The cast relies on the item class given to the base constructor: the collection creates
    // TSubMenuItem objects, and Items() depends on the same rule.
    return static_cast<TSubMenuItem*>(TIDCollection::Add());
}

TSubMenuItem* TSubMenuItems::Items(int Index) const {
    return static_cast<TSubMenuItem*>(TIDCollection::Items(Index));
}

TIDCollectionItem* TSubMenuItems::Owner() const {
    // The cast gives null both for a list without a parent and for a parent that is not an entry.
    return qobject_cast<TIDCollectionItem*>(parent());
}

int TSubMenuItems::IndexOfActionGUID(const AnsiString& aActionGUID) const {
    return IndexOfItemText(*this, std::mem_fn(&TSubMenuItem::ActionGUID), aActionGUID);
}

int TSubMenuItems::IndexOfCaption(const AnsiString& aCaption) const {
    return IndexOfItemText(*this, std::mem_fn(&TSubMenuItem::Caption), aCaption);
}

// ---- TMainMenuItems ---------------------------------------------------------------------------------

TMainMenuItems::TMainMenuItems(QObject* parent) : TIDCollection(TItemClass::Of<TMainMenuItem>(), parent) {}

TMainMenuItem* TMainMenuItems::Add() {
    return static_cast<TMainMenuItem*>(TIDCollection::Add());
}

TMainMenuItem* TMainMenuItems::Items(int Index) const {
    return static_cast<TMainMenuItem*>(TIDCollection::Items(Index));
}

int TMainMenuItems::IndexOfCaption(const AnsiString& aCaption) const {
    return IndexOfItemText(*this, std::mem_fn(&TMainMenuItem::Caption), aCaption);
}

TMainMenuItem* TMainMenuItems::MainMenuItemOfGUID(const AnsiString& aGUID) const {
    // Looks at the main entries only; a GUID held by a sub-menu entry is not found here.
    const int index = IndexOfGUID(aGUID);
    return index < 0 ? nullptr : Items(index);
}

TSubMenuItem* TMainMenuItems::findSubMenuItem(const std::function<bool(const TSubMenuItem&)>& Matches) const {
    // Each level's list and the position reached in it; the entry's children before its siblings.
    std::vector<std::pair<const TSubMenuItems*, int>> levels;
    for (int m = 0; m < Count(); ++m) {
        // Starts a fresh stack with the main entry's own list. The main entry itself is never
        // passed to Matches.
        levels.assign(1, {Items(m)->SubMenuItems(), 0});
        while (!levels.empty()) {
            const TSubMenuItems* list = levels.back().first;
            // The position moves on before the children are pushed, so when their level is popped
            // the walk resumes at the next sibling. With entries A (child A1) and B, the order is
            // A, A1, B. Both values are copied out because emplace_back below may move the
            // vector's elements.
            const int index = levels.back().second++;
            if (index >= list->Count()) {
                levels.pop_back();
                continue;
            }
            TSubMenuItem* entry = list->Items(index);
            if (Matches(*entry))
                return entry;
            // Pushed even when the child list is empty; the next round then pops it at once.
            levels.emplace_back(entry->ChildSubMenuItems(), 0);
        }
    }
    return nullptr;
}

TSubMenuItem* TMainMenuItems::FindSubMenuItemOverGUID(const AnsiString& aGUID) const {
    return findSubMenuItem([&](const TSubMenuItem& e) { return e.GUID() == aGUID; });
}

TSubMenuItem* TMainMenuItems::FindSubMenuItemOverActionGUID(const AnsiString& aActionItemGUID) const {
    return findSubMenuItem([&](const TSubMenuItem& e) { return e.ActionGUID() == aActionItemGUID; });
}

TSubMenuItem* TMainMenuItems::FindSubMenuItemOverShortCut(TShortCut aShortCut) const {
    // New entries hold shortcut 0, so searching for 0 yields the first entry without a shortcut.
    return findSubMenuItem([&](const TSubMenuItem& e) { return e.ShortCut() == aShortCut; });
}

TSubMenuItem* TMainMenuItems::FindSubMenuItemOverShortCutGUID(const AnsiString& aShortCutGUID) const {
    return findSubMenuItem([&](const TSubMenuItem& e) { return e.ShortCutGUID() == aShortCutGUID; });
}

void TMainMenuItems::ChangeActionValue(const TActionItem* aActionItem, TActionWatValue Wat) {
    if (!aActionItem)
        return;
    // Only the first match in tree order is updated; a null action or one that no entry uses
    // changes nothing.
    TSubMenuItem* entry = FindSubMenuItemOverActionGUID(aActionItem->GUID());
    if (!entry)
        return;
    CopyActionValue(*entry, *aActionItem, Wat);
}

bool TMainMenuItems::ChangeShortOverShortCutGUID(const AnsiString& aShortCutGUID, const QString& OldShortCut,
                                                 const QString& NewShortCut) {
    Q_UNUSED(OldShortCut);
    TSubMenuItem* entry = FindSubMenuItemOverShortCutGUID(aShortCutGUID);
    if (!entry)
        return false;
    // True tells the caller that an entry was found, not that its shortcut differs from before.
    entry->SetShortCut(TextToShortCut(NewShortCut));
    return true;
}

bool TMainMenuItems::AddNewItemsFromFile(const QString& FileName) {
    return ApplyAdditionsFile(*this, FileName, [this](const QStringList& Fields) {
        if (IsJaText(AdditionsField(Fields, 0))) {
            // An index that does not read becomes 0 and so moves the new entry to the front; a
            // negative one leaves it at the end, where Add put it.
            const int index = StrToLongDef(AdditionsField(Fields, 1), 0);
            TMainMenuItem* main = Add();
            main->SetCaption(AnsiString(AdditionsField(Fields, 2)));
            main->SetDescription(AnsiString(AdditionsField(Fields, 3)));
            main->SetImageIndex(StrToLongDef(AdditionsField(Fields, 4), 0));
            // An index beyond the entries raises the list error, which ends the file.
            if (index >= 0)
                main->SetIndex(index);
            return;
        }
        const AnsiString mainGUID(AdditionsField(Fields, 1));
        const AnsiString subGUID(AdditionsField(Fields, 3));
        const AnsiString actionGUID(AdditionsField(Fields, 4));
        // Tested before the main entry is looked up, so a line whose sub-menu entry already exists
        // cannot create an empty main entry.
        if (FindSubMenuItemOverGUID(subGUID))
            return;
        TMainMenuItem* main = MainMenuItemOfGUID(mainGUID);
        if (!main) {
            main = Add();
            // Takes the GUID from the line, so later lines that name the same main entry find this
            // one instead of adding another.
            main->SetGUID(mainGUID);
            main->SetCaption(AnsiString(AdditionsField(Fields, 2)));
            main->SetDescription(AnsiString());
            main->SetImageIndex(-1);
        }
        TSubMenuItem* entry = main->SubMenuItems()->Add();
        entry->SetGUID(subGUID);
        const TActionItems& actions = ActionItems();
        const int actionIndex = actions.IndexOfGUID(actionGUID);
        // The new entry stays in the list with just its GUID set when the action is unknown;
        // ActionGUID is not stored either.
        if (actionIndex < 0)
            return;
        const TActionItem* action = actions.Items(actionIndex);
        entry->SetActionGUID(actionGUID);
        // These are copies taken at import; later changes of the action reach the entry through
        // ChangeActionValue.
        entry->SetCaption(action->Caption());
        entry->SetHint(action->Hint());
        entry->SetImageIndex(action->ImageIndex());
        entry->SetShortCut(action->ShortCut());
        entry->SetShortCutGUID(action->ShortCutGUID());
    });
}

} // namespace korvanta

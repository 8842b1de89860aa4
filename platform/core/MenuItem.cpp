/*
 * Keeps a tree of menu items in which each parent lists its sub-items and each sub-item points
 * back to its parent. Setters store a new value and call menuChanged, which climbs to the root and
 * reports to the menu there; a loose tree reports to nobody. Insert and Delete change both sides
 * of the link before they report. A linked action's values go through the same setters, so they
 * cause the same notices and radio group handling as values set by hand.
 */
#include "core/MenuItem.h"

#include "core/Menu.h"

#include <algorithm>

namespace korvanta {

QString StripHotkey(const QString& Caption) {
    QString result;
    result.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == QLatin1Char('&')) {
            ++i;
            // A single "&" at the end has no character to mark and is dropped; without this test
            // the next line would read past the end. "Save && E&xit" becomes "Save & Exit".
            if (i == Caption.size())
                break;
        }
        result += Caption[i];
    }
    return result;
}

TMenuItem::TMenuItem(ComponentCore* Owner) : TComponent(Owner) {}

TMenuItem::~TMenuItem() {
    // Marks the item first, so that menuChanged stays silent while the sub-items below are freed.
    Destroying();
    if (FParent)
        FParent->Remove(*this);
    // The loop ends only because each sub-item's destructor removes it from this list through
    // FParent->Remove.
    while (!FItems.empty())
        delete FItems.back();
}

bool TMenuItem::destroying() const {
    return ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EMenuError(QStringLiteral("Menu index out of range"));
    return FItems[std::size_t(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
    const auto found = std::find(FItems.begin(), FItems.end(), Item);
    return found == FItems.end() ? -1 : int(found - FItems.begin());
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    return root->FMenu;
}

QObject* TMenuItem::GetImageList() const {
    // Starts at the parent, because an item's own SubMenuImages serve its sub-items and not
    // itself.
    for (const TMenuItem* item = FParent; item; item = item->FParent)
        if (item->FSubMenuImages)
            return item->FSubMenuImages;
    const TMenu* menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

TMenuItem* TMenuItem::Find(const QString& ACaption) const {
    const QString wanted = StripHotkey(ACaption);
    for (TMenuItem* item : FItems)
        if (StripHotkey(item->FCaption).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

TMenuItem* TMenuItem::FindNested(const QString& ACaption) const {
    // All direct sub-items are compared before any deeper level, so a match here wins over one
    // inside an earlier sub-item.
    if (TMenuItem* found = Find(ACaption))
        return found;
    for (const TMenuItem* item : FItems)
        if (TMenuItem* found = item->FindNested(ACaption))
            return found;
    return nullptr;
}

void TMenuItem::Add(TMenuItem& Item) {
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem& Item) {
    // A menu's root item has no parent, so FMenu is what shows that it is already in use.
    if (Item.FParent || Item.FMenu)
        throw EMenuError(QStringLiteral("Menu inserted twice"));
    // A cycle would make the climb to the root in GetParentMenu endless.
    for (const TMenuItem* ancestor = this; ancestor; ancestor = ancestor->FParent)
        if (ancestor == &Item)
            throw EMenuError(QStringLiteral("A menu item cannot hold itself"));
    if (Index < 0 || Index > Count())
        throw EMenuError(QStringLiteral("Menu index out of range"));
    FItems.insert(FItems.begin() + Index, &Item);
    Item.FParent = this;
    menuChanged(true);
}

void TMenuItem::Remove(TMenuItem& Item) {
    const int index = IndexOf(&Item);
    if (index < 0)
        throw EMenuError(QStringLiteral("Sub-menu is not in menu"));
    Delete(index);
}

void TMenuItem::Delete(int Index) {
    // Items raises the error for a bad index before anything has changed.
    TMenuItem* item = Items(Index);
    FItems.erase(FItems.begin() + Index);
    item->FParent = nullptr;
    menuChanged(true);
}

void TMenuItem::Clear() {
    while (!FItems.empty())
        delete FItems.back();
}

void TMenuItem::Click() {
    // A disabled item ignores calls from code as well as the user's clicks.
    if (!FEnabled || destroying())
        return;
    // Copies: the handler may free the item.
    if (const TNotifyEvent handler = OnClick) {
        handler(this);
    } else if (const QPointer<TAction> action = FAction) {
        action->Execute();
    }
}

void TMenuItem::menuChanged(bool rebuild) {
    if (destroying())
        return;
    TMenu* menu = GetParentMenu();
    // The root item stands for the top level as a whole and is reported as null.
    if (menu)
        menu->itemsChanged(FParent ? this : nullptr, rebuild);
}

template <class T> void TMenuItem::change(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    menuChanged(false);
}

void TMenuItem::SetAutoHotkeys(vcl::TMenuItemAutoFlag Value) {
    change(FAutoHotkeys, Value);
}

void TMenuItem::SetAutoLineReduction(vcl::TMenuItemAutoFlag Value) {
    change(FAutoLineReduction, Value);
}

void TMenuItem::SetBreak(vcl::TMenuBreak Value) {
    change(FBreak, Value);
}

void TMenuItem::SetCaption(const QString& Value) {
    change(FCaption, Value);
}

void TMenuItem::SetChecked(bool Value) {
    if (Value == FChecked)
        return;
    change(FChecked, Value);
    if (Value && FRadioItem)
        turnSiblingsOff();
}

void TMenuItem::SetSubMenuImages(QObject* Value) {
    if (Value != FSubMenuImages) {
        FSubMenuImages = Value;
        menuChanged(false);
    }
}

void TMenuItem::SetDefault(bool Value) {
    change(FDefault, Value);
}

void TMenuItem::SetEnabled(bool Value) {
    change(FEnabled, Value);
}

void TMenuItem::SetGroupIndex(int Value) {
    // Out of range values are moved to the nearest end, so 300 becomes 255 and -5 becomes 0.
    Value = std::clamp(Value, 0, 255);
    if (Value == FGroupIndex)
        return;
    // The item may join a group that already has a checked item, so its new siblings are switched
    // off below.
    change(FGroupIndex, Value);
    if (FChecked && FRadioItem)
        turnSiblingsOff();
}

void TMenuItem::SetHint(const QString& Value) {
    change(FHint, Value);
}

void TMenuItem::SetImageIndex(int Value) {
    change(FImageIndex, Value);
}

void TMenuItem::SetRadioItem(bool Value) {
    if (Value == FRadioItem)
        return;
    change(FRadioItem, Value);
    if (FChecked && FRadioItem)
        turnSiblingsOff();
}

void TMenuItem::SetShortCut(int Value) {
    change(FShortCut, TShortCut(Value));
}

void TMenuItem::SetVisible(bool Value) {
    change(FVisible, Value);
}

void TMenuItem::turnSiblingsOff() {
    if (!FParent)
        return;
    // A copy: a change handler may rearrange the items.
    const std::vector<TMenuItem*> siblings = FParent->FItems;
    // SetChecked with false does not call back into this function, so the siblings do not switch
    // each other.
    for (TMenuItem* item : siblings)
        if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex)
            item->SetChecked(false);
}

int TMenuItem::MenuIndex() const {
    return FParent ? FParent->IndexOf(this) : -1;
}

void TMenuItem::SetMenuIndex(int Value) {
    if (!FParent)
        return;
    // Kept in a local because Remove clears FParent before Insert needs it.
    TMenuItem* parent = FParent;
    // The upper limit is the last position once the item is out: with four items, 9 becomes 3, and
    // after Remove leaves three, Insert at 3 appends.
    Value = std::clamp(Value, 0, parent->Count() - 1);
    if (Value == MenuIndex())
        return;
    parent->Remove(*this);
    parent->Insert(Value, *this);
}

TMenuItem::ActionValues TMenuItem::actionValues() const {
    // Needs a linked action, and the order must match the members of ActionValues, which are
    // filled by position.
    return {FAction->Caption(),    FAction->Checked(),  FAction->Enabled(), FAction->Hint(),
            FAction->ImageIndex(), FAction->ShortCut(), FAction->Visible()};
}

void TMenuItem::SetAction(TAction* Value) {
    if (Value == FAction)
        return;
    disconnect(FActionConnection);
    FAction = Value;
    if (!Value) {
        // Unlinking keeps the values last taken from the action.
        menuChanged(false);
        return;
    }
    // Records what the action gave, so that actionChanged can later tell taken values from those
    // set on the item.
    FLinked = actionValues();
    SetCaption(FLinked.Caption);
    SetChecked(FLinked.Checked);
    SetEnabled(FLinked.Enabled);
    SetHint(FLinked.Hint);
    SetImageIndex(FLinked.ImageIndex);
    SetShortCut(FLinked.ShortCut);
    SetVisible(FLinked.Visible);
    FActionConnection = connect(Value, &TAction::Changed, this, &TMenuItem::actionChanged);
}

// Takes each new value of the action that the item still shared with it.
void TMenuItem::actionChanged() {
    const ActionValues now = actionValues();
    // Replaced before the setters run, since their notices can reach handlers that change the
    // action again.
    const ActionValues before = std::exchange(FLinked, now);
    // If the action goes from "Open" to "Load", an item still showing "Open" follows, while one
    // renamed "Start" keeps its caption. Should the action itself later become "Start", the two
    // are equal again and the item follows from then on.
    if (FCaption == before.Caption)
        SetCaption(now.Caption);
    if (FChecked == before.Checked)
        SetChecked(now.Checked);
    if (FEnabled == before.Enabled)
        SetEnabled(now.Enabled);
    if (FHint == before.Hint)
        SetHint(now.Hint);
    if (FImageIndex == before.ImageIndex)
        SetImageIndex(now.ImageIndex);
    if (FShortCut == before.ShortCut)
        SetShortCut(now.ShortCut);
    if (FVisible == before.Visible)
        SetVisible(now.Visible);
}

} // namespace korvanta

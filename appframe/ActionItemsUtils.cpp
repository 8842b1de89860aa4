/*
 * Keeps the program-wide table of configurable actions and ties its rows to live actions.
 * LoadActionTable fills the table from the stored file, the additions file or the built-in rows,
 * and CreateActionOfActionItem then looks a row up by GUID, copies its values into a new action
 * and binds the two. From then on a setter of the row passes a changed value on through setPushed.
 * Both ways of adding rows here read ShortCutItems(), so the shortcut table has to be filled
 * before this one.
 */
#include "ActionItemsUtils.h"

#include "ImageListTables.h"
#include "ItemTables.h"
#include "ShortCutItemsUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"

#include <functional>

namespace korvanta {

namespace {
// constinit has the slot initialised at compile time, so it is ready before the dynamic
// initialisers of other source files run.
constinit GlobalSlot<TActionItems> g_actionItems;
} // namespace

TActionItems& ActionItems() {
    return g_actionItems.Get();
}

bool ShortCutHasText(int ShortCut, const QString& aHotKey) {
    // Without the test for empty, an empty aHotKey would match a shortcut that has no text.
    return !aHotKey.isEmpty() &&
           SameTextA(AnsiString(ShortCutToText(TShortCut(ShortCut))), AnsiString(aHotKey));
}

// ---- TActionItem ------------------------------------------------------------------------------------

template <class T, class Push> void TActionItem::setPushed(T& Field, const T& Value, Push push) {
    // An equal value ends here, with no push and no Change. This also stops a loop when the
    // action's reaction writes the same value back to the item.
    if (Field == Value)
        return;
    // Stored before the push, so code that reads the item while the action reacts already sees the
    // new value.
    Field = Value;
    // FAction is a QPointer and turns null when the action is destroyed, so an item may outlive
    // its action.
    if (FAction)
        push(*FAction);
    Change();
}

void TActionItem::SetCaption(const AnsiString& Value) {
    setPushed(FCaption, Value, [&](TAction& a) { a.SetCaption(Value.toQString()); });
}

void TActionItem::SetHint(const AnsiString& Value) {
    setPushed(FHint, Value, [&](TAction& a) { a.SetHint(Value.toQString()); });
}

void TActionItem::SetImageIndex(int Value) {
    setPushed(FImageIndex, Value, [&](TAction& a) { a.SetImageIndex(Value); });
}

void TActionItem::SetChecked(bool Value) {
    setPushed(FChecked, Value, [&](TAction& a) { a.SetChecked(Value); });
}

void TActionItem::SetEnabled(bool Value) {
    setPushed(FEnabled, Value, [&](TAction& a) { a.SetEnabled(Value); });
}

void TActionItem::SetVisible(bool Value) {
    setPushed(FVisible, Value, [&](TAction& a) { a.SetVisible(Value); });
}

void TActionItem::SetShortCut(int Value) {
    setPushed(FShortCut, Value, [&](TAction& a) { a.SetShortCut(Value); });
}

// ---- TActionItems -----------------------------------------------------------------------------------

TActionItems::TActionItems(QObject* parent) : TIDCollection(TItemClass::Of<TActionItem>(), parent) {}

TActionItem* TActionItems::Add() {
    return static_cast<TActionItem*>(TIDCollection::Add());
}

// The static_cast holds because the constructor gives the collection TActionItem as its item
// class.
TActionItem* TActionItems::Items(int Index) const {
    return static_cast<TActionItem*>(TIDCollection::Items(Index));
}

int TActionItems::IndexOfCaption(const AnsiString& aCaption) const {
    return IndexOfItemText(*this, std::mem_fn(&TActionItem::Caption), aCaption);
}

int TActionItems::IndexOfShortCut(const QString& aHotKey) const {
    for (int i = 0; i < Count(); ++i) {
        if (ShortCutHasText(Items(i)->ShortCut(), aHotKey))
            return i;
    }
    return -1;
}

TAction* TActionItems::ActionOfGUID(const AnsiString& aGUID) const {
    const int index = IndexOfGUID(aGUID);
    // Null has two meanings here: no item has the GUID, or the item has no live action at the
    // moment.
    return index < 0 ? nullptr : Items(index)->Action();
}

TAction* TActionItems::FindActionOverActionGUID(const AnsiString& aActionGUID) const {
    return aActionGUID.isEmpty() ? nullptr : ActionOfGUID(aActionGUID);
}

TActionItem* TActionItems::FindActionOverAction(const TAction* aAction) const {
    // Without this test null would equal the Action() of the first unbound item and return that
    // item.
    if (!aAction)
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Action() == aAction)
            return Items(i);
    }
    return nullptr;
}

TActionItem* TActionItems::FindActionOverShortCutGUID(const AnsiString& aShortCutGUID) const {
    const int index = IndexOfItemText(*this, std::mem_fn(&TActionItem::ShortCutGUID), aShortCutGUID);
    return index < 0 ? nullptr : Items(index);
}

bool TActionItems::ChangeShortCutFromShortCut(const QString& OldShortCut, const QString& NewShortCut) {
    const int index = IndexOfShortCut(OldShortCut);
    if (index < 0)
        return false;
    // Changes only the first item with the old shortcut; others with the same key keep theirs.
    // Going through the setter also updates the bound action, while the item's ShortCutGUID stays
    // as it was.
    Items(index)->SetShortCut(TextToShortCut(NewShortCut));
    return true;
}

bool TActionItems::AddNewItemsFromFile(const QString& FileName) {
    return ApplyAdditionsFile(*this, FileName, [this](const QStringList& Fields) {
        const AnsiString guid(AdditionsField(Fields, 0));
        // The test runs against the growing table, so a GUID repeated further down the file is
        // skipped as well and existing rows are never overwritten.
        if (IndexOfGUID(guid) >= 0)
            return;
        TActionItem* item = Add();
        item->SetGUID(guid);
        item->SetCaption(AnsiString(AdditionsField(Fields, 1)));
        item->SetHint(AnsiString(AdditionsField(Fields, 2)));
        item->SetDescription(AnsiString(AdditionsField(Fields, 3)));
        item->SetMethode(AnsiString(AdditionsField(Fields, 4)));
        item->SetImageIndex(StrToLongDef(AdditionsField(Fields, 5), 0));
        const AnsiString shortCutGUID(AdditionsField(Fields, 6));
        const TShortCutItems& shortCuts = ShortCutItems();
        const int shortCutIndex = shortCutGUID.isEmpty() ? -1 : shortCuts.IndexOfGUID(shortCutGUID);
        // A known shortcut item wins over the text in field 7, even when both are given. With
        // field 6 empty or unknown the index is -1 and field 7 is converted instead.
        const QString hotKey = shortCutIndex >= 0 ? shortCuts.Items(shortCutIndex)->HotKey().toQString()
                                                  : AdditionsField(Fields, 7);
        item->SetShortCut(TextToShortCut(hotKey));
    });
}

// ---- creating actions -------------------------------------------------------------------------------

TActionEx* CreateActionOfActionItem(TActionEx* aAction, ComponentCore* AOwner, TActionList* ActionList,
                                    TNotifyEvent aExecute, const AnsiString& aGUID) {
    // Runs the old action's OnFreeAction before the new action exists. The caller's own pointer
    // dangles from here until it stores the result.
    delete aAction;
    auto* action = new TActionEx(AOwner);
    action->SetActionList(ActionList);
    action->OnExecute = std::move(aExecute);
    TActionItems& items = ActionItems();
    const int index = items.IndexOfGUID(aGUID);
    // An unknown GUID still yields a working action, but one without caption, hint, key or picture
    // and bound to no item.
    if (index < 0)
        return action;
    TActionItem* item = items.Items(index);
    action->SetCaption(item->Caption().toQString());
    action->SetHint(item->Hint().toQString());
    action->SetShortCut(item->ShortCut());
    action->SetImageIndex(item->ImageIndex());
    // SetAction copies nothing, so the values are set by hand above. Checked, Enabled and Visible
    // are not among them and reach the action only when the item changes later. An item holds one
    // action: a second one for the same GUID takes the place of the first.
    item->SetAction(action);
    return action;
}

void LoadActionTable(const std::function<void()>& FillDefaults) {
    Logger().Write(QStringLiteral("Actions werden geladen..."));
    TActionItems& items = ActionItems();
    LoadItemTable(
        items, MyAppSystemFolder, ActionsFileName,
        [&items] { items.AddNewItemsFromFile(MyAppSystemFolder + QStringLiteral("/AddActions.Txt")); },
        FillDefaults);
}

void FillActionTable(const std::vector<TDefaultAction>& Rows) {
    TActionItems& items = ActionItems();
    // The new rows start unbound, so actions created earlier get no changes from them.
    items.Clear();
    const TImageListTable& pictures = ImageListTable16x16();
    for (const TDefaultAction& row : Rows) {
        TActionItem* item = items.Add();
        item->SetCaption(AnsiString(row.Caption));
        item->SetHint(AnsiString(row.Hint));
        item->SetGUID(AnsiString(row.GUID));
        // Looks at the first character: "" gives -1, no picture. The pointer itself must not be
        // null.
        item->SetImageIndex(*row.Picture ? pictures.IndexOf(QLatin1String(row.Picture)) : -1);
        item->SetChecked(false);
        item->SetEnabled(true);
        item->SetVisible(true);
        const AnsiString shortCutGUID(row.ShortCutGUID);
        item->SetShortCut(shortCutGUID.isEmpty() ? 0 : ShortCutItems().FindShortCutOverGUID(shortCutGUID));
        item->SetShortCutGUID(shortCutGUID);
    }
}

} // namespace korvanta

#pragma once

#include "ActionUtils.h"
#include "core/Action.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

// The table of configurable actions ("ActionsPro.Bin"): caption, hint, picture and shortcut of
// each command that a window creates at run time (CreateActionOfActionItem). An item bound to its
// live action passes every later change of those values on to it.
namespace korvanta {

// Which value of an action item changed, for the menu's and the toolbar's ChangeActionValue.
enum class TActionWatValue {
    awvCaption,
    awvHint,
    awvDescription,
    awvMethode,
    awvImageIndex,
    awvChecked,
    awvEnabled,
    awvVisible,
    awvShortCut,
};

// Entry (a menu entry or a toolbar row) takes the value Wat names from Source: awvShortCut copies
// ShortCut and ShortCutGUID, awvDescription nothing.
template <class TEntry> void CopyActionValue(TEntry& Entry, const auto& Source, TActionWatValue Wat) {
    switch (Wat) {
    case TActionWatValue::awvCaption:
        Entry.SetCaption(Source.Caption());
        break;
    case TActionWatValue::awvHint:
        Entry.SetHint(Source.Hint());
        break;
    case TActionWatValue::awvDescription:
        break;
    case TActionWatValue::awvMethode:
        Entry.SetMethode(Source.Methode());
        break;
    case TActionWatValue::awvImageIndex:
        Entry.SetImageIndex(Source.ImageIndex());
        break;
    case TActionWatValue::awvChecked:
        Entry.SetChecked(Source.Checked());
        break;
    case TActionWatValue::awvEnabled:
        Entry.SetEnabled(Source.Enabled());
        break;
    case TActionWatValue::awvVisible:
        Entry.SetVisible(Source.Visible());
        break;
    case TActionWatValue::awvShortCut:
        Entry.SetShortCut(Source.ShortCut());
        Entry.SetShortCutGUID(Source.ShortCutGUID());
        break;
    }
}

// True when aHotKey is not empty and equals the text of ShortCut (ShortCutToText) without regard
// to case.
bool ShortCutHasText(int ShortCut, const QString& aHotKey);

// Stored after the identified item's properties: Caption, Hint, Description, Methode, ImageIndex,
// Checked, Enabled, Visible, ShortCut, ShortCutGUID, (Action: nothing), UserAction. New items are
// enabled and visible.
class TActionItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::AnsiString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    // The name of the handling method; stored only.
    Q_PROPERTY(korvanta::AnsiString Methode READ Methode WRITE SetMethode)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    // The shortcut item that supplies the shortcut.
    Q_PROPERTY(korvanta::AnsiString ShortCutGUID READ ShortCutGUID WRITE SetShortCutGUID)
    // The live action; not owned, null once it died. Streams write nothing for it.
    Q_PROPERTY(korvanta::TAction* Action READ Action WRITE SetAction)
    // Made by the user; stored only.
    Q_PROPERTY(bool UserAction READ UserAction WRITE SetUserAction)

public:
    using TIDCollectionItem::TIDCollectionItem;

    // A changed Caption, Hint, ImageIndex, Checked, Enabled, Visible or ShortCut also goes to the
    // bound action.
    AnsiString Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value);
    AnsiString Hint() const { return FHint; }
    void SetHint(const AnsiString& Value);
    AnsiString Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }
    AnsiString Methode() const { return FMethode; }
    void SetMethode(const AnsiString& Value) { SetField(FMethode, Value); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int ShortCut() const { return FShortCut; }
    void SetShortCut(int Value);
    AnsiString ShortCutGUID() const { return FShortCutGUID; }
    void SetShortCutGUID(const AnsiString& Value) { SetField(FShortCutGUID, Value); }
    TAction* Action() const { return FAction; }
    void SetAction(TAction* Value) { FAction = Value; }
    bool UserAction() const { return FUserAction; }
    void SetUserAction(bool Value) { SetField(FUserAction, Value); }

private:
    // Stores a changed value, hands it to the bound action and raises Change.
    template <class T, class Push> void setPushed(T& Field, const T& Value, Push push);

    AnsiString FCaption;
    AnsiString FHint;
    AnsiString FDescription;
    AnsiString FMethode;
    int FImageIndex = 0;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    int FShortCut = 0;
    AnsiString FShortCutGUID;
    QPointer<TAction> FAction;
    bool FUserAction = false;
};

// Texts compare without regard to case (SameTextA) unless said otherwise.
class TActionItems : public TIDCollection {
    Q_OBJECT

public:
    explicit TActionItems(QObject* parent = nullptr);

    TActionItem* Add() override;
    TActionItem* Items(int Index) const;

    int IndexOfCaption(const AnsiString& aCaption) const;
    // The first item whose shortcut, written as text (ShortCutToText), equals aHotKey; -1 for an
    // empty aHotKey or none.
    int IndexOfShortCut(const QString& aHotKey) const;
    // The action of the item with that GUID; null if none.
    TAction* ActionOfGUID(const AnsiString& aGUID) const;
    TAction* FindActionOverGUID(const AnsiString& aGUID) const { return ActionOfGUID(aGUID); }
    // Null for an empty GUID, else ActionOfGUID.
    TAction* FindActionOverActionGUID(const AnsiString& aActionGUID) const;
    // The item bound to aAction; null for null.
    TActionItem* FindActionOverAction(const TAction* aAction) const;
    TActionItem* FindActionOverShortCutGUID(const AnsiString& aShortCutGUID) const;
    // The item found by IndexOfShortCut(OldShortCut) gets NewShortCut converted; false when none.
    bool ChangeShortCutFromShortCut(const QString& OldShortCut, const QString& NewShortCut);
    // Lines "GUID|Caption|Hint|Description|Methode|ImageIndex|ShortCutGUID|ShortCut": a GUID not yet
    // in the table appends a row (an unreadable ImageIndex is 0) whose shortcut is that of the
    // shortcut item named by ShortCutGUID, else the ShortCut text converted; ShortCutGUID itself is
    // not kept. See ApplyAdditionsFile (ItemTables.h) for the frame.
    bool AddNewItemsFromFile(const QString& FileName);
};

// The program-wide table; empty until its window loads it.
TActionItems& ActionItems();

// Frees aAction when given, then creates a nameless TActionEx owned by AOwner in ActionList that
// runs aExecute. When ActionItems() holds an item with GUID aGUID, the action takes its caption,
// hint, shortcut and picture and the item is bound to it. The caller keeps the result in the field
// it passed as aAction:
//
//   actSend = CreateActionOfActionItem(actSend, this, actionList, onSend, "D3A1...");
TActionEx* CreateActionOfActionItem(TActionEx* aAction, ComponentCore* AOwner, TActionList* ActionList,
                                    TNotifyEvent aExecute, const AnsiString& aGUID);

// What the client's and the viewer's view managers share.

// A built-in action row: its word captions, the shortcut item that gives its key (empty: none) and
// a picture of the 16-pixel list (empty: none).
struct TDefaultAction {
    const char* GUID;
    QString Caption;
    QString Hint;
    const char* ShortCutGUID;
    const char* Picture;
};

// Loads ActionItems() ("ActionsPro.Bin" with "AddActions.Txt") from the System folder; FillDefaults
// fills the table when no stored file is read (LoadItemTable).
void LoadActionTable(const std::function<void()>& FillDefaults);
// Empty the table and add the rows in order: actions enabled, visible and unchecked, with the keys
// of the shortcut table as it stands.
void FillActionTable(const std::vector<TDefaultAction>& Rows);

} // namespace korvanta

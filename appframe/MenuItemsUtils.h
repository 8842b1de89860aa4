#pragma once

#include "ActionItemsUtils.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QPointer>

#include <functional>

// The main menu's table ("MainMenuPro.Bin"): main entries, each with a tree of sub-menu entries
// of any depth. An entry refers to the action item it executes by ActionGUID and copies its look
// from it; a caption of "-" is a separator.
namespace korvanta {

class TSubMenuItems;

// Stored after the identified item's properties: Caption, Hint, Description, Methode, ImageIndex,
// Checked, Default, Enabled, Visible, ShortCut, ShortCutGUID, ActionGUID, UserMenu,
// ChildSubMenuItems (owned). New entries are enabled and visible, without picture (-1).
class TSubMenuItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::AnsiString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::AnsiString Methode READ Methode WRITE SetMethode)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(korvanta::AnsiString ShortCutGUID READ ShortCutGUID WRITE SetShortCutGUID)
    Q_PROPERTY(korvanta::AnsiString ActionGUID READ ActionGUID WRITE SetActionGUID)
    Q_PROPERTY(bool UserMenu READ UserMenu WRITE SetUserMenu)
    Q_PROPERTY(korvanta::TSubMenuItems* ChildSubMenuItems READ ChildSubMenuItems)

public:
    explicit TSubMenuItem(TSortableCollection* Collection = nullptr);

    AnsiString Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value) { SetField(FCaption, Value); }
    AnsiString Hint() const { return FHint; }
    void SetHint(const AnsiString& Value) { SetField(FHint, Value); }
    AnsiString Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }
    AnsiString Methode() const { return FMethode; }
    void SetMethode(const AnsiString& Value) { SetField(FMethode, Value); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { SetField(FImageIndex, Value); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { SetField(FChecked, Value); }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value) { SetField(FDefault, Value); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { SetField(FEnabled, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    int ShortCut() const { return FShortCut; }
    void SetShortCut(int Value) { SetField(FShortCut, Value); }
    AnsiString ShortCutGUID() const { return FShortCutGUID; }
    void SetShortCutGUID(const AnsiString& Value) { SetField(FShortCutGUID, Value); }
    // The action item this entry executes.
    AnsiString ActionGUID() const { return FActionGUID; }
    void SetActionGUID(const AnsiString& Value) { SetField(FActionGUID, Value); }
    bool UserMenu() const { return FUserMenu; }
    void SetUserMenu(bool Value) { SetField(FUserMenu, Value); }
    TSubMenuItems* ChildSubMenuItems() const { return FChildSubMenuItems; }

private:
    AnsiString FCaption;
    AnsiString FHint;
    AnsiString FDescription;
    AnsiString FMethode;
    int FImageIndex = -1;
    bool FChecked = false;
    bool FDefault = false;
    bool FEnabled = true;
    bool FVisible = true;
    int FShortCut = 0;
    AnsiString FShortCutGUID;
    AnsiString FActionGUID;
    bool FUserMenu = false;
    TSubMenuItems* FChildSubMenuItems;
};

// The entries of one menu level, a child of the entry that owns them. Look-ups compare without
// regard to case and see this level only.
class TSubMenuItems : public TIDCollection {
    Q_OBJECT

public:
    explicit TSubMenuItems(QObject* parent = nullptr);

    TSubMenuItem* Add() override;
    TSubMenuItem* Items(int Index) const;
    // The entry (main or sub-menu) that owns this list; null for a free list.
    TIDCollectionItem* Owner() const;

    int IndexOfActionGUID(const AnsiString& aActionGUID) const;
    int IndexOfCaption(const AnsiString& aCaption) const;
};

// Stored after the identified item's properties: Caption, Description, ImageIndex, Enabled,
// Visible, UserMenu, SubMenuItems (owned). New entries are enabled and visible, without picture.
class TMainMenuItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool UserMenu READ UserMenu WRITE SetUserMenu)
    Q_PROPERTY(korvanta::TSubMenuItems* SubMenuItems READ SubMenuItems)

public:
    explicit TMainMenuItem(TSortableCollection* Collection = nullptr);

    AnsiString Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value) { SetField(FCaption, Value); }
    AnsiString Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { SetField(FImageIndex, Value); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { SetField(FEnabled, Value); }
    bool Visible() const { return FVisible; }
    // Also shows or hides the bound menu item, changed or not.
    void SetVisible(bool Value);
    bool UserMenu() const { return FUserMenu; }
    void SetUserMenu(bool Value) { SetField(FUserMenu, Value); }
    TSubMenuItems* SubMenuItems() const { return FSubMenuItems; }

    // The live menu item built from this entry; not owned, null once it died.
    TMenuItem* MenuItem() const { return FMenuItem; }
    void SetMenuItem(TMenuItem* Value) { FMenuItem = Value; }

private:
    AnsiString FCaption;
    AnsiString FDescription;
    int FImageIndex = -1;
    bool FEnabled = true;
    bool FVisible = true;
    bool FUserMenu = false;
    TSubMenuItems* FSubMenuItems;
    QPointer<TMenuItem> FMenuItem;
};

// The main entries. Searches of the whole tree (FindSubMenuItemOver...) compare exactly and take
// the first match in the order a reader of the menu meets them: each main entry's tree depth
// first, an entry before its children, its children before its later siblings.
class TMainMenuItems : public TIDCollection {
    Q_OBJECT

public:
    explicit TMainMenuItems(QObject* parent = nullptr);

    TMainMenuItem* Add() override;
    TMainMenuItem* Items(int Index) const;

    // Without regard to case.
    int IndexOfCaption(const AnsiString& aCaption) const;
    TMainMenuItem* MainMenuItemOfGUID(const AnsiString& aGUID) const;

    TSubMenuItem* FindSubMenuItemOverGUID(const AnsiString& aGUID) const;
    TSubMenuItem* FindSubMenuItemOverActionGUID(const AnsiString& aActionItemGUID) const;
    TSubMenuItem* FindSubMenuItemOverShortCut(TShortCut aShortCut) const;
    TSubMenuItem* FindSubMenuItemOverShortCutGUID(const AnsiString& aShortCutGUID) const;

    // The entry that executes aActionItem takes the value Wat names from it (awvShortCut: ShortCut
    // and ShortCutGUID; awvDescription: nothing).
    void ChangeActionValue(const TActionItem* aActionItem, TActionWatValue Wat);
    // The entry found by FindSubMenuItemOverShortCutGUID gets NewShortCut converted; false when
    // none. OldShortCut is not used.
    bool ChangeShortOverShortCutGUID(const AnsiString& aShortCutGUID, const QString& OldShortCut,
                                     const QString& NewShortCut);
    // Lines whose first field is a yes word: "yes|Index|Caption|Description|ImageIndex" appends a
    // main entry, moved to Index when that is 0 or more. Other lines,
    // "no|MainGUID|MainCaption|SubGUID|ActionGUID", append a sub-menu entry SubGUID (unless one
    // exists anywhere in the tree) to the main entry MainGUID, made when missing; it copies the
    // look of the action item ActionGUID when there is one. Numbers that do not read are 0. See
    // ApplyAdditionsFile (ItemTables.h) for the frame.
    bool AddNewItemsFromFile(const QString& FileName);

private:
    TSubMenuItem* findSubMenuItem(const std::function<bool(const TSubMenuItem&)>& Matches) const;
};

// The program-wide table; empty until its window loads it.
TMainMenuItems& MainMenuItems();

} // namespace korvanta

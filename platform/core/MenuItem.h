#pragma once

#include "core/Action.h"
#include "core/Component.h"
#include "core/Keys.h"
#include "core/OwnerDrawState.h"
#include "runtime/Exception.h"
#include "runtime/NotifyEvent.h"

#include <QMetaObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

namespace korvanta {

class TCanvas;
class TMenu;

// Draws an item into ARect on ACanvas (odSelected while it is the menu's current item).
using TAdvancedMenuDrawItemEvent =
    std::function<void(QObject* Sender, TCanvas* ACanvas, QRect ARect, TOwnerDrawState State)>;
// Width and Height come with the size the menu gives the item and may be changed.
using TMenuMeasureItemEvent = std::function<void(QObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;

// Caption without its "&" marks; "&&" stands for one "&".
QString StripHotkey(const QString& Caption);

// A menu index outside the items, an item inserted twice or into itself, an item that is not there.
class EMenuError : public Exception {
public:
    using Exception::Exception;
};

// An entry of a menu: a caption ("-" is a separator, "&" marks the hot key), its state and its
// sub-items, which it frees with itself. The owner (naming and lifetime) is independent of the
// parent item: an item freed by its owner leaves its parent.
//
// An item linked to an action takes the action's caption, hint, picture, shortcut and state and
// follows each later change of a value it still shares with the action (one set on the item
// itself stays). Checking a RadioItem unchecks its siblings of the same GroupIndex.
//
// The menu the item tree belongs to hears of every change (TMenu::OnChange). An item with
// OnAdvancedDrawItem is drawn by that handler, measured by OnMeasureItem when it has one.
class TMenuItem : public TComponent {
    Q_OBJECT
    Q_PROPERTY(korvanta::TAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(korvanta::vcl::TMenuItemAutoFlag AutoHotkeys READ AutoHotkeys WRITE SetAutoHotkeys)
    Q_PROPERTY(
        korvanta::vcl::TMenuItemAutoFlag AutoLineReduction READ AutoLineReduction WRITE SetAutoLineReduction)
    Q_PROPERTY(korvanta::vcl::TMenuBreak Break READ Break WRITE SetBreak)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(QObject* SubMenuImages READ SubMenuImages WRITE SetSubMenuImages)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool RadioItem READ RadioItem WRITE SetRadioItem)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE SetShortCut)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int MenuIndex READ MenuIndex WRITE SetMenuIndex STORED false)
    Q_CLASSINFO("korvanta.events", "OnAdvancedDrawItem OnClick OnMeasureItem")

public:
    explicit TMenuItem(ComponentCore* Owner = nullptr);
    ~TMenuItem() override;

    int Count() const { return int(FItems.size()); }
    // Raises EMenuError for an index outside the items.
    TMenuItem* Items(int Index) const;
    int IndexOf(const TMenuItem* Item) const;
    TMenuItem* Parent() const { return FParent; }
    // The menu whose tree holds this item; null for a loose tree.
    TMenu* GetParentMenu() const;
    // The image list the item draws its picture from: the SubMenuImages of the nearest parent that
    // has them, else the menu's Images; null without either.
    QObject* GetImageList() const;
    // The first sub-item whose caption without "&" marks equals ACaption without them, ignoring
    // case; null when none does.
    TMenuItem* Find(const QString& ACaption) const;
    // Find in this item, else the same search in each sub-item in turn; the first result found.
    TMenuItem* FindNested(const QString& ACaption) const;

    void Add(TMenuItem& Item);
    // Raises EMenuError when Item already has a parent or would hold itself, or for an index
    // outside 0..Count.
    void Insert(int Index, TMenuItem& Item);
    // Takes the item out without freeing it; EMenuError when it is not a sub-item.
    void Remove(TMenuItem& Item);
    // Takes the item at Index out without freeing it; EMenuError for an index outside the items.
    void Delete(int Index);
    // Frees every sub-item.
    void Clear();

    // When enabled: the item's own OnClick, else its action's Execute.
    void Click();

    TAction* Action() const { return FAction; }
    void SetAction(TAction* Value);
    vcl::TMenuItemAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(vcl::TMenuItemAutoFlag Value);
    vcl::TMenuItemAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
    void SetAutoLineReduction(vcl::TMenuItemAutoFlag Value);
    vcl::TMenuBreak Break() const { return FBreak; }
    void SetBreak(vcl::TMenuBreak Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    // An image list for the sub-items; not owned.
    QObject* SubMenuImages() const { return FSubMenuImages; }
    void SetSubMenuImages(QObject* Value);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    // 0..255.
    void SetGroupIndex(int Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    TShortCut ShortCut() const { return FShortCut; }
    // The low 16 bits of Value.
    void SetShortCut(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // The position among its siblings, -1 without parent; a new position is clamped.
    int MenuIndex() const;
    void SetMenuIndex(int Value);

    TNotifyEvent OnClick;
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

private:
    friend class TMenu;

    // The values an action gives its items, as last taken from the action.
    struct ActionValues {
        QString Caption;
        bool Checked = false;
        bool Enabled = true;
        QString Hint;
        int ImageIndex = -1;
        TShortCut ShortCut = 0;
        bool Visible = true;
    };

    template <class T> void change(T& field, const T& value);
    bool destroying() const;
    void menuChanged(bool rebuild);
    void turnSiblingsOff();
    void actionChanged();
    ActionValues actionValues() const;

    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    // Set on the root item of a menu only.
    TMenu* FMenu = nullptr;

    QPointer<TAction> FAction;
    QMetaObject::Connection FActionConnection;
    ActionValues FLinked;

    vcl::TMenuItemAutoFlag FAutoHotkeys = vcl::TMenuItemAutoFlag::maParent;
    vcl::TMenuItemAutoFlag FAutoLineReduction = vcl::TMenuItemAutoFlag::maParent;
    vcl::TMenuBreak FBreak = vcl::TMenuBreak::mbNone;
    QString FCaption;
    bool FChecked = false;
    QPointer<QObject> FSubMenuImages;
    bool FDefault = false;
    bool FEnabled = true;
    int FGroupIndex = 0;
    QString FHint;
    int FImageIndex = -1;
    bool FRadioItem = false;
    TShortCut FShortCut = 0;
    bool FVisible = true;
};

} // namespace korvanta

#pragma once

#include "core/MainMenu.h"
#include "core/PopupMenu.h"
#include "runtime/SpeicherManager.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

// Popup and main menus built at run time, usually in a menu's OnPopup handler: the handler clears
// the menu (with the standard edit commands when the focus is in a text field) and adds its own
// items, most of them bound to actions. Every item made here is drawn and measured by the one
// owner-draw helper in the menus' flat look.
//
//   menu->OnPopup = [this](QObject*) {
//       MenuManager().ClearPopupMenuItems(this, menu, true);
//       MenuManager().CreatePopupMenuItem(this, menu, nullptr, actEdit, QString());
//   };
//
// Items belong to the owner given to the creating operation (usually the window that owns the
// menu). Main thread only.
namespace korvanta {

class TCustomImageList;
class TMenuItemOwnerDrawHelper;

// A menu item with two free object references for the menu's builder (not owned, null once the
// object died) and the extra height added when it is measured. Its owner is the component given
// to the creating operation.
class TMenuItemEx : public TMenuItem {
    Q_OBJECT

public:
    explicit TMenuItemEx(ComponentCore* Owner = nullptr) : TMenuItem(Owner) {}

    QPointer<QObject> aObject;
    QPointer<QObject> aObject2;
    int ItemHeight = 2;
};

// Supplies the image list an owner-drawn item draws its picture from (Sender: the helper).
using TOnGetImageList = std::function<void(TMenuItemOwnerDrawHelper* Sender, TMenu* Menu, TMenuItem* MenuItem,
                                           TCustomImageList*& ImageList)>;

// Draws and measures the owner-drawn items and builds the standard edit commands of text fields.
class TMenuItemOwnerDrawHelper : private TCountedObject {
public:
    // Draws item Sender: the selection in 0xD2BDB6 framed black, else the window colour with the
    // white-to-button-face gradient over the 20-pixel picture column; the caption from 24 pixels
    // in, a separator as a line at mid-height, the shortcut text right-aligned; the picture at
    // (2, 2), greyed when disabled, in a sunken edge when checked; a check mark when checked
    // without picture. Colours come from the fixed system-colour table.
    void OnMenuAdvancedDrawItem(QObject* Sender, TCanvas* ACanvas, QRect ARect, TOwnerDrawState State);
    // Height grows by the item's ItemHeight (2 for an item that is no TMenuItemEx) unless the
    // caption starts with "-".
    void OnMenuMeasureItem(QObject* Sender, TCanvas* ACanvas, int& Width, int& Height);
    // Makes Item owner-drawn by the two handlers above.
    void SetOwnerDrawn(TMenuItem& Item);

    // Adds undo, cut, copy, paste, delete and a separator to the top level of aPopupMenu for a
    // line edit, plain or rich text edit, editable combo box or tree cell editor, and remembers
    // the control for the clicks; false (nothing added) for any other control and for a combo box
    // the user cannot type into.
    bool CreateDefaultEditMenuItems(TPopupMenu* aPopupMenu, QObject* aComponent);
    // Carries out the edit command at the clicked item's position (0 undo, 1 cut, 2 copy, 3 paste,
    // 4 delete the selection) on the remembered control; nothing once that control is gone.
    void DefaultEditMenuItemsOnClick(QObject* Sender);

    // The control the edit commands were last built for.
    QPointer<QWidget> aHandle;
    // When assigned, supplies the image list in place of the item's own.
    TOnGetImageList OnGetImageList;
    // The ItemHeight that CreatePopupMenuItem gives its items.
    int PopupMenuItemHeight = 2;
};

TMenuItemOwnerDrawHelper& MenuItemOwnerDrawHelper();

// The local IPv4 addresses as "127.0.0.1;" followed by each address and ";"; the programs wire it
// to the network layer. It may raise the network layer's error.
using TLocalIpsProvider = std::function<QString()>;
void SetLocalIpsProvider(TLocalIpsProvider Provider);

// Creates and finds items of popup and main menus. Every operation that adds an item adds it under
// ParentMenuItem when one is given, else at the top level of PopupMenu; all items it makes are
// owner-drawn except those of CreateMainMenuItem.
class TMenuManager : private TCountedObject {
public:
    // Caption aCaption, then aAction bound (which supplies caption, hint, shortcut, picture and
    // state); enabled only with an enabled action. A "-" without action is a separator.
    TMenuItemEx* CreatePopupMenuItem(ComponentCore* Owner, TPopupMenu* PopupMenu, TMenuItem* ParentMenuItem,
                                     TAction* aAction, const QString& aCaption);
    TMenuItemEx* CreateDefaultPopupMenuItem(ComponentCore* Owner, TPopupMenu* PopupMenu,
                                            TMenuItem* ParentMenuItem, const QString& aCaption,
                                            TNotifyEvent OnClick, int aTag, bool aEnabled, bool aChecked,
                                            int aImageIndex);
    // An empty item, at the top level of aPopupMenu when one is given.
    TMenuItemEx* CreateManualMenuItem(TPopupMenu* aPopupMenu, ComponentCore* aOwner);
    // An empty plain item, under aMenuItem when one is given.
    TMenuItem* CreateManualMenuItemEx(TMenuItem* aMenuItem, ComponentCore* aOwner);
    // Null without ParentMenuItem; enabled exactly when aAction is given.
    TMenuItem* CreateMenuItem(ComponentCore* Owner, TMenuItem* ParentMenuItem, TAction* aAction,
                              const QString& aCaption);
    // Null without ParentMenuItem.
    TMenuItem* CreateSubMenuItem(ComponentCore* Owner, TMenuItem* ParentMenuItem, const QString& aCaption);
    // Null without MainMenu; not owner-drawn.
    TMenuItem* CreateMainMenuItem(ComponentCore* Owner, TMainMenu* MainMenu, const QString& aCaption);

    // The extras item (Library word 203, picture iiExtras) with each given action below it.
    TMenuItemEx* CreateExtraPopupMenuItems(ComponentCore* Owner, TPopupMenu* PopupMenu, int iiExtras,
                                           TAction* actShowHelpWindow, TAction* actBackground,
                                           TAction* actClipBoard, TAction* actFontTV,
                                           TAction* actSwitchRowColor, TAction* actFixedColumn);
    // The symbols item (Library word 55) with each given action below it; change and delete are
    // disabled while actShowIcons is given and unchecked.
    TMenuItemEx* CreateSymbolePopupMenuItems(ComponentCore* Owner, TPopupMenu* PopupMenu,
                                             TMenuItem* ParentMenuItem, TAction* actChangeSymbol,
                                             TAction* actDeleteSymbol, TAction* actShowIcons,
                                             TAction* actExportIcons);
    // One item per local address and a separator after them. Without a provider it raises
    // Exception "WSA not initialisize!", as the unstarted network layer does; the provider's own
    // errors pass on too.
    void CreateIPAdressenPopupMenuItems(ComponentCore* Owner, TPopupMenu* PopupMenu,
                                        TMenuItem* ParentMenuItem, TNotifyEvent OnExecute);

    // Frees every item of PopupMenu; then, when WantCutCopyPasteMenu is set and the focus is in a
    // text field, adds its edit commands.
    void ClearPopupMenuItems(ComponentCore* Owner, TPopupMenu* PopupMenu, bool WantCutCopyPasteMenu);
    // Clears and frees the menu and nulls the variable; nothing without a menu.
    void FreeAndNilPopupMenu(TPopupMenu*& PopupMenu);

    // The top-level item whose caption matches without "&" marks and regardless of case.
    TMenuItem* FindPopUpMenuItem(TPopupMenu* PopupMenu, const QString& aCaption) const;
    // The first top-level item whose caption without "&" marks equals aCaption exactly.
    TMenuItem* FindMainMenuItem(TMainMenu* MainMenu, const QString& aCaption) const;
    // Below each top-level item in turn (not the top-level items themselves): its children first,
    // then the same search in each child.
    TMenuItem* FindMenuItem(TMainMenu* MainMenu, const QString& aCaption) const;
    void EnableMenu(TMainMenu* MainMenu, const QString& aCaption, bool Value);
    void SetPopupMenuChecked(TPopupMenu* PopupMenu, const QString& aCaption, bool Checked);
    // aCaption without its "&" marks.
    QString DeleteHotkey(const QString& aCaption) const;
};

TMenuManager& MenuManager();

} // namespace korvanta

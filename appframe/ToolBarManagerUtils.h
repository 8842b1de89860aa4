#pragma once

#include "IPaintBoxItems.h"
#include "runtime/SpeicherManager.h"

#include <QPointer>

#include <memory>

namespace korvanta {

class ComponentCore;
class TCoolBar;
class TPanel;
class TPngImageList;
class TPopupMenu;

// Builds the service viewer's band of large painted buttons from the toolbar table
// (ToolBarItems) and the action table (ActionItems): one painted button per visible toolbar item,
// bound to the live action its item names, on a panel "MainPaintBoxBar" with the table's colours
// and font. The buttons themselves are the painted button bar, made by the factory the host
// program hands over (without one no buttons are built). Main thread only.
class TToolBarManager : private TCountedObject {
public:
    // A new cool bar in aCoolBar (the old one freed), owned by and placed on aForm: no edges, auto
    // size, no band borders.
    void CreateCoolbar(ComponentCore* aForm, TCoolBar*& aCoolBar);
    // A new panel in aPanel (the old one freed), owned by and placed on aForm: aligned to the top,
    // 90 high, white, flat, without bevels, border, caption or hints.
    void CreateCoolbarAlternate(ComponentCore* aForm, TPanel*& aPanel);
    // Replaces the bar panel (owned by MainForm, on aCoolBarOrAlternate, 56 high, in its parent's
    // colour and the table's font) and builds its buttons; the dividers in the panel's colour
    // darkened by 10 %.
    void CreatePaintBoxBar(ComponentCore* MainForm, ComponentCore* aCoolBarOrAlternate,
                           TNotifyEvent OnToolBarItemsClick, int aButtonWidth, bool UnvisibleButtons,
                           int PngImageListSize);
    // The buttons only, on the table's ToolBar: each visible item gets a button bound to its
    // action, showing picture ImageIndex of the PNG list of PngImageListSize pixels (16, 32 or 48;
    // none for another size); a user button's click goes to OnToolBarItemsClick with the button as
    // Sender and the item as the button's TagObject. Hidden with UnvisibleButtons. Invisible items
    // get no button and keep the one they had.
    void CreateMainPaintBoxBarPaintBoxen(ComponentCore* MainForm, TNotifyEvent OnToolBarItemsClick,
                                         bool UnvisibleButtons, int PngImageListSize);

    // Makes the painted button bar; the host program sets it at start.
    void SetPaintBoxItemsFactory(TPaintBoxItemsFactory Value) { FFactory = std::move(Value); }
    // The shared PNG image lists of 16, 32 and 48 pixels; not owned, set by the host.
    void SetPngImageLists(TPngImageList* List16, TPngImageList* List32, TPngImageList* List48);
    // Given to the bar panel and every button; not owned, may be null.
    TPopupMenu* BarPopupMenu() const { return FBarPopupMenu; }
    void SetBarPopupMenu(TPopupMenu* Value) { FBarPopupMenu = Value; }
    // The current bar panel, owned by the main window; null before the first build.
    TPanel* BarPanel() const { return FBarPanel; }

private:
    TPngImageList* pngImageList(int Size) const;

    TPaintBoxItemsFactory FFactory;
    std::unique_ptr<IPaintBoxItems> FPaintItems;
    QPointer<TPanel> FBarPanel;
    QPointer<TPopupMenu> FBarPopupMenu;
    QPointer<TPngImageList> FPngImageLists[3];
};

TToolBarManager& ToolBarManager();
// A fresh manager on next use (tests).
void ResetToolBarManager();

} // namespace korvanta

/*
 * Creates the bars at the top of a window and fills the painted one with a button for each visible
 * toolbar item. CreatePaintBoxBar empties the button list, replaces the panel, registers it with
 * ToolBarItems() and then calls CreateMainPaintBoxBarPaintBoxen, which relies on that panel and
 * the list being in place. The list comes from the host's factory once and is reused from bar to
 * bar. Factory, image lists and popup menu are read during the build, so the host has to set them
 * beforehand.
 */
#include "ToolBarManagerUtils.h"

#include "ActionItemsUtils.h"
#include "ToolBarItemsUtils.h"
#include "core/Color.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "drawing/GraficUtils.h"
#include "drawing/ImageList.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "widgets/CoolBar.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"

namespace korvanta {

namespace {
// Constant-initialised, so the slot is ready before any dynamic initialiser could ask for the
// manager.
constinit GlobalSlot<TToolBarManager> g_toolBarManager;
} // namespace

TToolBarManager& ToolBarManager() {
    return g_toolBarManager.Get();
}

void ResetToolBarManager() {
    g_toolBarManager.Reset();
}

void TToolBarManager::CreateCoolbar(ComponentCore* aForm, TCoolBar*& aCoolBar) {
    // aCoolBar must be null or point to a live bar, since whatever it holds is deleted here.
    delete aCoolBar;
    aCoolBar = new TCoolBar(aForm);
    // Without a form the bar gets neither owner nor parent, and freeing it is left to the caller.
    aCoolBar->SetParent(aForm ? AsControl(&aForm->Self()) : nullptr);
    aCoolBar->SetEdgeBorders({});
    aCoolBar->SetEdgeInner(vcl::TEdgeStyle::esNone);
    aCoolBar->SetEdgeOuter(vcl::TEdgeStyle::esNone);
    aCoolBar->SetAutoSize(true);
    aCoolBar->SetBandBorderStyle(vcl::TBorderStyle::bsNone);
}

void TToolBarManager::CreateCoolbarAlternate(ComponentCore* aForm, TPanel*& aPanel) {
    delete aPanel;
    aPanel = new TPanel(aForm);
    aPanel->SetParent(aForm ? AsControl(&aForm->Self()) : nullptr);
    aPanel->SetText(QString());
    aPanel->SetAlign(vcl::TAlign::alTop);
    aPanel->SetHeight(90);
    aPanel->SetBevelInner(vcl::TBevelCut::bvNone);
    aPanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    aPanel->SetBorderStyle(vcl::TBorderStyle::bsNone);
    aPanel->SetColor(clWhite);
    aPanel->SetCtl3D(false);
    aPanel->SetShowHint(false);
}

void TToolBarManager::CreatePaintBoxBar(ComponentCore* MainForm, ComponentCore* aCoolBarOrAlternate,
                                        TNotifyEvent OnToolBarItemsClick, int aButtonWidth,
                                        bool UnvisibleButtons, int PngImageListSize) {
    const int trace = Logger().EnterMethode(QStringLiteral("TToolBarManager.CreatePaintBoxBar..."));
    // The list starts over with every bar, also when the old bar went with its window: otherwise
    // a second main window's buttons would follow the first one's, one bar further right.
    if (FPaintItems)
        FPaintItems->Reset();
    // FBarPanel is a QPointer: if the old main window has already destroyed the panel it reads
    // null here, and deleting null does nothing.
    delete FBarPanel.data();
    auto* panel = new TPanel(MainForm);
    FBarPanel = panel;
    // Has to come before the buttons are built, because CreateMainPaintBoxBarPaintBoxen returns at
    // once when the table has no ToolBar.
    ToolBarItems().SetToolBar(panel);
    panel->SetParent(aCoolBarOrAlternate ? AsControl(&aCoolBarOrAlternate->Self()) : nullptr);
    panel->SetHeight(56);
    // Made on the first build and kept for later ones; without a factory the list stays null and
    // the panel remains empty.
    if (!FPaintItems && FFactory)
        FPaintItems = FFactory();
    panel->SetAlign(vcl::TAlign::alTop);
    // By the VCL's alignment order, the control with the larger Top goes lower among those aligned
    // to the top, so the bar lands beneath its siblings.
    panel->SetTop(1000);
    panel->SetName(QStringLiteral("MainPaintBoxBar"));
    panel->SetText(QString());
    panel->SetParentColor(true);
    panel->SetBevelInner(vcl::TBevelCut::bvNone);
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    panel->SetShowHint(true);
    TFont* font = panel->Font();
    const TToolBarItems& items = ToolBarItems();
    font->SetColor(items.ToolBarFontColor());
    font->SetSize(items.ToolBarFontSize());
    font->SetName(items.ToolBarFontName());
    // Starts from the font's present style, so flags other than bold and italic are kept.
    vcl::TFontStyles style = font->Style();
    style.setFlag(vcl::TFontStyle::fsBold, items.ToolBarFontBold());
    style.setFlag(vcl::TFontStyle::fsItalic, items.ToolBarFontItalic());
    font->SetStyle(style);
    panel->SetPopupMenu(FBarPopupMenu);
    panel->SetHeight(56);
    if (FPaintItems) {
        // Every build gets the new panel: the one the list was made with is gone.
        FPaintItems->SetPanel(panel);
        FPaintItems->SetButtonWidth(aButtonWidth);
        // From the colour the panel shows (its parent's), as RGB: a system colour's number has no
        // channels to darken.
        FPaintItems->SetButtonDividerColor(
            ChangeColorByPercent(ColorToRGB(panel->Color()), -10, false, true));
    }
    CreateMainPaintBoxBarPaintBoxen(MainForm, std::move(OnToolBarItemsClick), UnvisibleButtons,
                                    PngImageListSize);
    Logger().LeaveMethode(trace);
}

// Appends to the list without resetting it, so a second call on the same bar adds a second set of
// buttons; CreatePaintBoxBar does the reset.
void TToolBarManager::CreateMainPaintBoxBarPaintBoxen(ComponentCore* MainForm,
                                                      TNotifyEvent OnToolBarItemsClick, bool UnvisibleButtons,
                                                      int PngImageListSize) {
    Q_UNUSED(MainForm)
    TToolBarItems& items = ToolBarItems();
    if (!items.ToolBar() || !FPaintItems)
        return;
    TPngImageList* imageList = pngImageList(PngImageListSize);
    for (int i = 0; i < items.Count(); ++i) {
        // The action is bound before the visibility test, so invisible items get theirs too. When
        // no action has the item's GUID, the item keeps the action it had.
        TToolBarItem* item = items.Items(i);
        if (TAction* action = ActionItems().FindActionOverActionGUID(item->ActionGUID()))
            item->SetAction(action);
        if (!item->Visible())
            continue;
        IPaintBoxItem* entry = FPaintItems->AddItem(
            imageList, item->ImageIndex(), item->Caption().toQString(), true, item->Action(), 0, nullptr, 0);
        TPaintBox* button = entry->PaintBoxImage();
        button->SetPopupMenu(FBarPopupMenu);
        item->SetButton(button);
        if (item->UserButton()) {
            // Copied rather than moved, because several user buttons in this loop may need the
            // same handler.
            entry->SetOnClickEvent(OnToolBarItemsClick);
            button->SetTagObject(item);
        }
        // A hidden button is still created and linked to its item, so it can be shown later
        // without a rebuild.
        if (UnvisibleButtons)
            button->SetVisible(false);
    }
}

void TToolBarManager::SetPngImageLists(TPngImageList* List16, TPngImageList* List32, TPngImageList* List48) {
    // Held as QPointers, so a list the host destroys reads as null here instead of dangling.
    FPngImageLists[0] = List16;
    FPngImageLists[1] = List32;
    FPngImageLists[2] = List48;
}

TPngImageList* TToolBarManager::pngImageList(int Size) const {
    switch (Size) {
    case 16:
        return FPngImageLists[0];
    case 32:
        return FPngImageLists[1];
    case 48:
        return FPngImageLists[2];
    default:
        return nullptr;
    }
}

} // namespace korvanta

/*
 * Keeps the buttons of a bar in a row or column by means of a running position, RunLeft or RunTop.
 * AddItem creates an item, fills in its button and places it, which moves the position on for the
 * next one. ArangeButtons repeats the placing for the existing items, and Reset empties the bar
 * and rewinds. Panel is read when an item is created, so it must be set before the first Add.
 */
#include "PaintBoxItems.h"

#include "core/Action.h"

namespace korvanta {

// ---- TPaintBoxItem -------------------------------------------------------------------------------

TPaintBoxItem::TPaintBoxItem(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FPaintBoxImage(new TPaintBoxImage()) {
    FPaintBoxImage->OwnerItem = this;
    if (const TPaintBoxItems* bar = Parent(); bar && bar->Panel())
        FPaintBoxImage->SetParent(bar->Panel());
}

TPaintBoxItem::~TPaintBoxItem() {
    // The button has no component owner, so the item frees it; if the panel already did, the
    // guarded pointer is null and the delete does nothing.
    delete FPaintBoxImage.data();
}

TPaintBoxItems* TPaintBoxItem::Parent() const {
    return qobject_cast<TPaintBoxItems*>(Collection());
}

void TPaintBoxItem::SetOnClickEvent(TNotifyEvent Value) {
    FPaintBoxImage->OnClickEvent = std::move(Value);
}

void TPaintBoxItem::ChangeState(int aNewImageIndex, const AnsiString& aNewHint) {
    FPaintBoxImage->SetImageIndex(aNewImageIndex);
    // On a linked button this hint lasts until the action's own hint changes.
    if (!aNewHint.isEmpty())
        FPaintBoxImage->SetHint(aNewHint.toQString());
    FPaintBoxImage->Invalidate();
}

// ---- TPaintBoxItems ------------------------------------------------------------------------------

TPaintBoxItems::TPaintBoxItems(QObject* parent) : TIDCollection(TItemClass::Of<TPaintBoxItem>(), parent) {}

TPaintBoxItem* TPaintBoxItems::Add() {
    return static_cast<TPaintBoxItem*>(TIDCollection::Add());
}

TPaintBoxItem* TPaintBoxItems::Items(int Index) const {
    return static_cast<TPaintBoxItem*>(TIDCollection::Items(Index));
}

void TPaintBoxItems::SetItem(int Index, const TPaintBoxItem* Value) {
    TIDCollection::SetItem(Index, Value);
}

int TPaintBoxItems::itemSize(const TPaintBoxImage& Button) const {
    const int across = FToolBarDirection == tdHoricontal ? FButtonWidth : FButtonHeight;
    // With the default sizes a divider takes 84 / 3 = 28 pixels in a horizontal bar and 53 / 3 =
    // 17 in a vertical one. ButtonDividerDiv must not be 0.
    return Button.Dividor() ? across / FButtonDividerDiv : across;
}

void TPaintBoxItems::place(TPaintBoxImage& Button) {
    const int size = itemSize(Button);
    if (FToolBarDirection == tdHoricontal) {
        Button.SetBounds(RunLeft, FButtonTop, size, FButtonHeight);
        // XOffset widens the gap after this button, not before it. With the defaults a button at 1
        // puts the next at 1 + 84 + 1 = 86, or at 91 with an XOffset of 5.
        RunLeft += size + FButtonDistance + Button.XOffset();
    } else {
        Button.SetBounds(FButtonTop, RunTop, FButtonWidth, size);
        RunTop += size + FButtonDistance + Button.XOffset();
    }
}

TPaintBoxItem* TPaintBoxItems::AddItem(TPngImageList* aImageList, int aImageIndex, const QString& aCaption,
                                       bool aShowCaption, TAction* aAction, int aXOffset,
                                       TNotifyEvent OnClickEvent, int aTag) {
    TPaintBoxItem* item = Add();
    TPaintBoxImage& button = *item->PaintBoxImage();
    button.SetPNGImageList(aImageList);
    button.SetImageIndex(aImageIndex);
    button.SetAction(aAction);
    button.SetCaption(aCaption);
    button.SetShowCaption(aShowCaption);
    button.SetXOffset(aXOffset);
    button.SetTag(aTag);
    // Must come before the handler is moved away below, which could make it test as empty, and
    // before place, which needs to know whether this is a divider.
    button.SetDividor(!aAction && aCaption.isEmpty() && !OnClickEvent);
    button.OnClickEvent = std::move(OnClickEvent);
    place(button);
    return item;
}

void TPaintBoxItems::Reset() {
    // A changed FirstLeft or FirstTop takes effect only here and in ArangeButtons; the setters
    // leave the run position alone.
    RunLeft = FFirstLeft;
    RunTop = FFirstTop;
    Clear();
}

void TPaintBoxItems::ArangeButtons() {
    RunLeft = FFirstLeft;
    RunTop = FFirstTop;
    for (int i = 0; i < Count(); ++i) {
        TPaintBoxImage& button = *Items(i)->PaintBoxImage();
        if (!button.Visible()) {
            // AddItem places hidden buttons too, so their gap closes only in this pass. A button
            // shown again gets its full bounds back at the next call.
            button.SetBounds(0, 0, 0, 0);
            continue;
        }
        place(button);
        button.Invalidate();
    }
}

TPaintBoxItem* TPaintBoxItems::PaintBoxItemOfAction(const TAction* aAction) const {
    for (int i = 0; i < Count(); ++i) {
        // A null aAction matches the first button without an action, such as a divider.
        if (Items(i)->PaintBoxImage()->Action() == aAction)
            return Items(i);
    }
    return nullptr;
}

void TPaintBoxItems::RePaintPaintBoxItemOfAction(const TAction* aAction) const {
    if (TPaintBoxItem* item = PaintBoxItemOfAction(aAction))
        item->PaintBoxImage()->Invalidate();
}

} // namespace korvanta

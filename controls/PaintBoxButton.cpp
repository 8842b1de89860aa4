/*
 * Builds a button bar of one item and lets its caller steer that item's button directly. The
 * constructor makes the action, sizes the bar, adds the item linked to that action and then moves
 * the button onto the given parent. The later calls go through PaintBoxItem to the button, and the
 * enabled state goes to the action as well.
 */
#include "PaintBoxButton.h"

#include "ActionUtils.h"
#include "PaintBoxItems.h"
#include "drawing/ImageList.h"

namespace korvanta {

TPaintBoxButton::TPaintBoxButton(ComponentCore* aOwner, ControlCore* aParent, int aLeft, int aTop,
                                 int aImageIndex, const AnsiString& aCaption, const AnsiString& aHint,
                                 bool aChecked, TPngImageList* aImageList, TActionList* aActionList,
                                 TNotifyEvent OnExecute, const AnsiString& aParameter)
    : PaintBoxItems(std::make_unique<TPaintBoxItems>()), Parameter(aParameter) {
    Q_UNUSED(aChecked);
    actAction =
        ActionManager().CreateAction(aOwner, aActionList, aCaption.toQString(), aHint.toQString(), 0,
                                     aImageIndex, std::move(OnExecute), nullptr, QString(), false, false);
    // The sizes must be set before AddItem, which lays the button out with them; without an image
    // list the bar's default 84 x 53 stays.
    if (aImageList) {
        PaintBoxItems->SetButtonWidth(aImageList->Width());
        PaintBoxItems->SetButtonHeight(aImageList->Height());
    }
    PaintBoxItem = PaintBoxItems->AddItem(aImageList, aImageIndex, aCaption.toQString(), false, actAction, 0,
                                          nullptr, 0);
    TPaintBoxImage* button = PaintBoxItem->PaintBoxImage();
    // The bar has no panel, so the button gets its parent here, and its position replaces the one
    // AddItem gave it.
    button->SetParent(aParent);
    button->SetLeft(aLeft);
    button->SetTop(aTop);
    SetEnabled(true);
}

TPaintBoxButton::~TPaintBoxButton() = default;

void TPaintBoxButton::ChangeState(int aNewImageIndex, const AnsiString& aNewHint) {
    if (PaintBoxItem)
        PaintBoxItem->ChangeState(aNewImageIndex, aNewHint);
}

bool TPaintBoxButton::GetEnabled() const {
    return PaintBoxItem && PaintBoxItem->PaintBoxImage()->Enabled();
}

void TPaintBoxButton::SetEnabled(bool Value) {
    if (!PaintBoxItem)
        return;
    PaintBoxItem->PaintBoxImage()->SetEnabled(Value);
    // A linked button paints and fires by the action's state, so disabling the button alone would
    // leave it drawn as enabled.
    if (TAction* action = PaintBoxItem->PaintBoxImage()->Action())
        action->SetEnabled(Value);
}

bool TPaintBoxButton::GetVisible() const {
    return PaintBoxItem && PaintBoxItem->PaintBoxImage()->Visible();
}

void TPaintBoxButton::SetVisible(bool Value) {
    if (PaintBoxItem)
        PaintBoxItem->PaintBoxImage()->SetVisible(Value);
}

} // namespace korvanta

/*
 * Creates a popup menu next to its placeholder and passes the menu's settings through. Both get
 * the same owner, so either may be destroyed first; the QPointer FPopupMenu covers both orders.
 * The menu holds the settings, while the image list's name stays in the placeholder and is
 * resolved to an object that goes to the menu.
 */
#include "controls/NonVisiblePopupMenuComponentHelper.h"

#include "runtime/ObjectRegistry.h"

namespace korvanta {

TNonVisiblePopupMenuComponentHelper::TNonVisiblePopupMenuComponentHelper(ComponentCore* Owner)
    : TNonVisibleComponentHelper(Owner), FPopupMenu(new TPopupMenuEx(Owner)) {
    FPopupMenu->SetComponentHelper(this);
}

TNonVisiblePopupMenuComponentHelper::~TNonVisiblePopupMenuComponentHelper() {
    // If the owner has already freed the menu, the QPointer is null and the delete does nothing.
    delete FPopupMenu.data();
}

vcl::TPopupAlignment TNonVisiblePopupMenuComponentHelper::Alignment() const {
    // The fallback keeps the property readable after the menu is gone; the other getters do
    // likewise.
    return FPopupMenu ? FPopupMenu->Alignment() : vcl::TPopupAlignment::paLeft;
}

void TNonVisiblePopupMenuComponentHelper::SetAlignment(vcl::TPopupAlignment Value) {
    if (FPopupMenu)
        FPopupMenu->SetAlignment(Value);
}

vcl::TMenuItemAutoFlag TNonVisiblePopupMenuComponentHelper::AutoHotkeys() const {
    return FPopupMenu ? FPopupMenu->AutoHotkeys() : vcl::TMenuItemAutoFlag::maAutomatic;
}

void TNonVisiblePopupMenuComponentHelper::SetAutoHotkeys(vcl::TMenuItemAutoFlag Value) {
    if (FPopupMenu)
        FPopupMenu->SetAutoHotkeys(Value);
}

vcl::TMenuItemAutoFlag TNonVisiblePopupMenuComponentHelper::AutoLineReduction() const {
    return FPopupMenu ? FPopupMenu->AutoLineReduction() : vcl::TMenuItemAutoFlag::maAutomatic;
}

void TNonVisiblePopupMenuComponentHelper::SetAutoLineReduction(vcl::TMenuItemAutoFlag Value) {
    if (FPopupMenu)
        FPopupMenu->SetAutoLineReduction(Value);
}

void TNonVisiblePopupMenuComponentHelper::SetAutoPopup(bool Value) {
    if (FPopupMenu)
        FPopupMenu->SetAutoPopup(Value);
}

void TNonVisiblePopupMenuComponentHelper::SetImages(QObject* Value) {
    if (FPopupMenu)
        FPopupMenu->SetImages(Value);
}

void TNonVisiblePopupMenuComponentHelper::SetImageListName(const QString& Value) {
    // The object found for the name arrives in the callback and becomes the menu's Images. It goes
    // through SetImages, so it is dropped when the menu no longer exists.
    SetNameOverResolver(this, FImageListName, Value, OnFindImageListOverName,
                        [this](QObject* Found) { SetImages(Found); });
}

vcl::TMenuAnimation TNonVisiblePopupMenuComponentHelper::MenuAnimation() const {
    return FPopupMenu ? FPopupMenu->MenuAnimation() : vcl::TMenuAnimation();
}

void TNonVisiblePopupMenuComponentHelper::SetMenuAnimation(vcl::TMenuAnimation Value) {
    if (FPopupMenu)
        FPopupMenu->SetMenuAnimation(Value);
}

void TNonVisiblePopupMenuComponentHelper::SetOwnerDraw(bool Value) {
    if (FPopupMenu)
        FPopupMenu->SetOwnerDraw(Value);
}

vcl::TTrackButton TNonVisiblePopupMenuComponentHelper::TrackButton() const {
    return FPopupMenu ? FPopupMenu->TrackButton() : vcl::TTrackButton::tbRightButton;
}

void TNonVisiblePopupMenuComponentHelper::SetTrackButton(vcl::TTrackButton Value) {
    if (FPopupMenu)
        FPopupMenu->SetTrackButton(Value);
}

int TNonVisiblePopupMenuComponentHelper::MenuHandle() const {
    // The cast gives the registry's number the int type of the published Handle property.
    return FPopupMenu ? int(ObjectRegistry().IdOf(FPopupMenu.data())) : 0;
}

} // namespace korvanta

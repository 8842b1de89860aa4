/*
 * A popup menu owns a root item that points back to it, and leaves the display to one presenter
 * shared by the whole program. Popup runs OnPopup before the presenter, so a handler can still
 * change the items that are about to show.
 */
#include "PopupMenu.h"

namespace korvanta {

namespace {

TPopupMenuPresenter& popupMenuPresenter() {
    static TPopupMenuPresenter presenter;
    return presenter;
}

} // namespace

void SetPopupMenuPresenter(TPopupMenuPresenter Presenter) {
    popupMenuPresenter() = std::move(Presenter);
}

TPopupMenu::TPopupMenu(ComponentCore* Owner) : TComponent(Owner), FItems(std::make_unique<TMenuItem>()) {
    FItems->FMenu = this;
}

TPopupMenu::~TPopupMenu() {
    Destroying();
    // The tree goes while the menu is whole; it tells nobody.
    FItems->Destroying();
    FItems.reset();
}

void TPopupMenu::Popup(int X, int Y) {
    if (ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    // The handler may free this menu; the guard is null then, and the presenter is not given a
    // dead object.
    const QPointer<TPopupMenu> self(this);
    if (const TNotifyEvent handler = OnPopup)
        handler(this);
    if (!self)
        return;
    if (const TPopupMenuPresenter presenter = popupMenuPresenter())
        presenter(*this, QPoint(X, Y));
}

void TPopupMenu::itemsChanged(TMenuItem* Source, bool Rebuild) {
    if (ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    if (const auto handler = OnChange)
        handler(this, Source, Rebuild);
}

} // namespace korvanta

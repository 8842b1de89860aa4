/*
 * Raises the menu's event, then passes the menu to one presenter callback shared by the whole
 * process.
 */
#include "core/PopupMenu.h"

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

TPopupMenu::TPopupMenu(ComponentCore* Owner) : TMenu(Owner) {}

void TPopupMenu::Popup(int X, int Y) {
    if (ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    // Turns null if the handler deletes the menu, so no member is read afterwards.
    const QPointer<TPopupMenu> self(this);
    if (const TNotifyEvent handler = OnPopup)
        handler(this);
    if (!self)
        return;
    // Runs a copy, so installing another presenter meanwhile cannot destroy the running one.
    if (const TPopupMenuPresenter presenter = popupMenuPresenter())
        presenter(*this, QPoint(X, Y));
}

} // namespace korvanta

/*
 * Owns the root item of a menu's tree and passes change notices to OnChange first, then to the
 * Changed signal, until destruction begins.
 */
#include "core/Menu.h"

namespace korvanta {

TMenu::TMenu(ComponentCore* Owner) : TComponent(Owner), FItems(std::make_unique<TMenuItem>()) {
    FItems->FMenu = this;
}

TMenu::~TMenu() {
    Destroying();
    // The tree goes while the menu is whole; it tells nobody.
    FItems->Destroying();
    FItems.reset();
}

void TMenu::SetImages(QObject* Value) {
    if (Value == FImages)
        return;
    FImages = Value;
    itemsChanged(nullptr, false);
}

void TMenu::itemsChanged(TMenuItem* Source, bool Rebuild) {
    if (ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    // The handler may free the menu; this guard then prevents emitting from a dead object.
    const QPointer<TMenu> self(this);
    if (const auto handler = OnChange)
        handler(this, Source, Rebuild);
    if (self)
        emit Changed(Source, Rebuild);
}

} // namespace korvanta

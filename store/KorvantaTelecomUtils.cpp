#include "KorvantaTelecomUtils.h"

namespace korvanta {

TKorvantaTelecoms* TKorvantaTelecom::Parent() const {
    return qobject_cast<TKorvantaTelecoms*>(Collection());
}

TKorvantaTelecoms::TKorvantaTelecoms(QObject* AOwner)
    : TIDCollection(TItemClass::Of<TKorvantaTelecom>(), AOwner) {}

TKorvantaTelecom* TKorvantaTelecoms::Add() {
    return static_cast<TKorvantaTelecom*>(TIDCollection::Add());
}

TKorvantaTelecom* TKorvantaTelecoms::Items(int Index) const {
    return static_cast<TKorvantaTelecom*>(TIDCollection::Items(Index));
}

} // namespace korvanta

#include "KorvantaAddressUtils.h"

namespace korvanta {

TKorvantaAddress::TKorvantaAddress(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FTelecoms(new TKorvantaTelecoms(this)) {
    FTelecoms->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TKorvantaAddresses* TKorvantaAddress::Parent() const {
    return qobject_cast<TKorvantaAddresses*>(Collection());
}

TKorvantaAddresses::TKorvantaAddresses(QObject* AOwner)
    : TIDCollection(TItemClass::Of<TKorvantaAddress>(), AOwner) {}

TKorvantaAddress* TKorvantaAddresses::Add() {
    return static_cast<TKorvantaAddress*>(TSortableCollection::Add());
}

TKorvantaAddress* TKorvantaAddresses::Items(int Index) const {
    return static_cast<TKorvantaAddress*>(TIDCollection::Items(Index));
}

} // namespace korvanta

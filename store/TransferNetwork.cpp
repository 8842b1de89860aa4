/*
 * Ties the generic streamable collection to TTransferNetwork: the constructor names the item
 * class, and Add and Items rely on that when they cast without a check.
 */
#include "TransferNetwork.h"

namespace korvanta {

TTransferNetworks* TTransferNetwork::Parent() const {
    // Null when Collection() is null or is not a TTransferNetworks.
    return qobject_cast<TTransferNetworks*>(Collection());
}

TTransferNetworks::TTransferNetworks(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TTransferNetwork>(), AOwner) {}

TTransferNetwork* TTransferNetworks::Add() {
    return static_cast<TTransferNetwork*>(TStreamableCollection::Add());
}

TTransferNetwork* TTransferNetworks::Items(int Index) const {
    return static_cast<TTransferNetwork*>(TStreamableCollection::Items(Index));
}

TTransferNetwork* TTransferNetworks::TransferNetworkOfKorvantaID(const AnsiString& aKorvantaID) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->KorvantaID() == aKorvantaID)
            return Items(i);
    }
    return nullptr;
}

} // namespace korvanta

#include "TransferKarteItem.h"

namespace korvanta {

TTransferKarteItems::TTransferKarteItems(QObject* parent)
    : TIDCollection(TItemClass::Of<TTransferKarteItem>(), parent) {}

TTransferKarteItem* TTransferKarteItems::Add() {
    return static_cast<TTransferKarteItem*>(TIDCollection::Add());
}

TTransferKarteItem* TTransferKarteItems::Items(int Index) const {
    return static_cast<TTransferKarteItem*>(TIDCollection::Items(Index));
}

} // namespace korvanta

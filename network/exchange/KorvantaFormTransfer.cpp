/*
 * Gives the general streamable collection typed access to a form's sendings; the item class fixed
 * in the constructor is what makes the static casts in Add and GetItem valid.
 */
#include "exchange/KorvantaFormTransfer.h"

namespace korvanta {

TKorvantaFormTransfers::TKorvantaFormTransfers(QObject* Owner)
    : TStreamableCollection(TItemClass::Of<TKorvantaFormTransfer>(), Owner) {}

TKorvantaFormTransfer* TKorvantaFormTransfers::Add() {
    return static_cast<TKorvantaFormTransfer*>(TStreamableCollection::Add());
}

TKorvantaFormTransfer* TKorvantaFormTransfers::GetItem(int Index) const {
    return static_cast<TKorvantaFormTransfer*>(Items(Index));
}

void TKorvantaFormTransfers::SetItem(int Index, const TKorvantaFormTransfer* Value) {
    GetItem(Index)->Assign(Value);
}

} // namespace korvanta

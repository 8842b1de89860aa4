/*
 * Ties the doctor item to its typed collection: the collection gives TKorvantaDoc to its base as
 * item class, and the unchecked casts in Add and Items rely on that.
 */
#include "transfer/KorvantaDocUtils.h"

namespace korvanta {

TKorvantaDoc::TKorvantaDoc(TSortableCollection* Collection) : TKorvantaPerson(Collection) {
    SetChanged(false);
}

TKorvantaDocs* TKorvantaDoc::Parent() const {
    // Null when the doctor is in no collection or in one of another type.
    return qobject_cast<TKorvantaDocs*>(Collection());
}

TKorvantaDocs::TKorvantaDocs(QObject* AOwner) : TKorvantaPersons(TItemClass::Of<TKorvantaDoc>(), AOwner) {}

TKorvantaDoc* TKorvantaDocs::Add() {
    return static_cast<TKorvantaDoc*>(TKorvantaPersons::Add());
}

TKorvantaDoc* TKorvantaDocs::Items(int Index) const {
    return static_cast<TKorvantaDoc*>(TKorvantaPersons::Items(Index));
}

AnsiString TKorvantaDocs::GetDefaultLANR() const {
    return Count() > 0 ? Items(0)->LANR() : AnsiString();
}

} // namespace korvanta

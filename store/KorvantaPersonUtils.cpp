#include "KorvantaPersonUtils.h"

namespace korvanta {

TKorvantaPerson::TKorvantaPerson(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FAddresses(new TKorvantaAddresses(this)),
      FTelecoms(new TKorvantaTelecoms(this)) {
    FAddresses->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FTelecoms->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TKorvantaPersons* TKorvantaPerson::Parent() const {
    return qobject_cast<TKorvantaPersons*>(Collection());
}

QString TKorvantaPerson::DisplayString() const {
    QString text;
    if (!FTitle.isEmpty())
        text = FTitle.toQString() + QLatin1Char(' ');
    return text + FGivenName.toQString() + QLatin1Char(' ') + FFamilyName.toQString();
}

TKorvantaPersons::TKorvantaPersons(QObject* AParent)
    : TKorvantaPersons(TItemClass::Of<TKorvantaPerson>(), AParent) {}

TKorvantaPersons::TKorvantaPersons(TItemClass ItemClass, QObject* AParent)
    : TIDCollection(ItemClass, AParent), Parent(AParent) {}

TKorvantaPerson* TKorvantaPersons::Add() {
    return static_cast<TKorvantaPerson*>(TSortableCollection::Add());
}

TKorvantaPerson* TKorvantaPersons::Items(int Index) const {
    return static_cast<TKorvantaPerson*>(TIDCollection::Items(Index));
}

} // namespace korvanta

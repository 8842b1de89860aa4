/*
 * Gives patients their list caption and a collection typed to them; the constructor names
 * TDBPatient as the item class, which is what makes the unchecked casts in Add and Items valid.
 */
#include "DBPatient.h"

namespace korvanta {

TDBPatient::TDBPatient(TSortableCollection* Collection) : TVisibleCollectionItem(Collection) {}

QString TDBPatient::DisplayString() const {
    // Nachname "Muster" with an empty Vorname gives "Muster, ", as nothing trims the separator.
    return Nachname().toQString() + QStringLiteral(", ") + Vorname().toQString();
}

TDBPatienten::TDBPatienten(QObject* parent) : TVisibleCollection(TItemClass::Of<TDBPatient>(), parent) {}

TDBPatient* TDBPatienten::Add() {
    return static_cast<TDBPatient*>(TVisibleCollection::Add());
}

TDBPatient* TDBPatienten::Items(int Index) const {
    return static_cast<TDBPatient*>(TVisibleCollection::Items(Index));
}

int TDBPatienten::CheckedCount() const {
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += Items(i)->Checked ? 1 : 0;
    return count;
}

} // namespace korvanta

#include "DBPatient.h"

namespace korvanta {

TDBPatient::TDBPatient(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection),
      FTransferInsuranceList(TransferOwned(this, new TTransferInsuranceList(this))),
      FTransferParticipants(TransferOwned(this, new TTransferParticipants(this))),
      FTransferNetworks(TransferOwned(this, new TTransferNetworks(this))),
      FTransferKarteItems(TransferOwned(this, new TTransferKarteItems(this))),
      FTransferLaborwerte(TransferOwned(this, new TTransferLaborwerte(this))),
      FTransferMedikamente(TransferOwned(this, new TTransferMedikamente(this))),
      FTransferDiagnosen(TransferOwned(this, new TTransferDiagnosen(this))),
      FTransferZiffern(TransferOwned(this, new TTransferZiffern(this))) {}

QString TDBPatient::DisplayString() const {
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

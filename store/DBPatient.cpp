#include "DBPatient.h"

namespace korvanta {

TDBPatient::TDBPatient(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FTransferInsuranceList(TransferOwned(this, new TTransferInsuranceList(this))),
      FTransferKarteItems(TransferOwned(this, new TTransferKarteItems(this))),
      FTransferLaborwerte(TransferOwned(this, new TTransferLaborwerte(this))),
      FTransferMedikamente(TransferOwned(this, new TTransferMedikamente(this))),
      FTransferDiagnosen(TransferOwned(this, new TTransferDiagnosen(this))),
      FTransferZiffern(TransferOwned(this, new TTransferZiffern(this))) {}

TDBPatienten::TDBPatienten(QObject* parent) : TVisibleCollection(TItemClass::Of<TDBPatient>(), parent) {}

TDBPatient* TDBPatienten::Add() {
    return static_cast<TDBPatient*>(TVisibleCollection::Add());
}

TDBPatient* TDBPatienten::Items(int Index) const {
    return static_cast<TDBPatient*>(TVisibleCollection::Items(Index));
}

} // namespace korvanta

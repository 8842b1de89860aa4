#include "TransferPatient.h"

#include "DateUtils.h"

namespace korvanta {

TTransferInsuranceList::TTransferInsuranceList(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TTransferInsuranceItem>(), AOwner) {}

TTransferInsuranceItem* TTransferInsuranceList::Add() {
    return static_cast<TTransferInsuranceItem*>(TStreamableCollection::Add());
}

TTransferInsuranceItem* TTransferInsuranceList::GetItem(int Index) const {
    return static_cast<TTransferInsuranceItem*>(TStreamableCollection::Items(Index));
}

TTransferPatient::TTransferPatient(QObject* AOwner)
    : TStreamableClass(AOwner), FTransferInsuranceList(new TTransferInsuranceList(this)),
      FTransferKarteItems(new TTransferKarteItems(this)) {
    FTransferInsuranceList->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FTransferKarteItems->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

QString TTransferPatient::DisplayString() const {
    return FNachname.toQString() + QStringLiteral(", ") + FVorname.toQString() + QLatin1Char(' ') +
           DateToStr(FGeburtsdatum);
}

} // namespace korvanta

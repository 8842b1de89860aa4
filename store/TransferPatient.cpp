/*
 * Builds a patient together with its eight lists, types the insurance list and makes the short
 * display texts. Each list gets the patient as its QObject owner and also passes through
 * TransferOwned, so a list added later needs the same two steps.
 */
#include "TransferPatient.h"

#include "text/DateUtils.h"

namespace korvanta {

TTransferInsuranceList::TTransferInsuranceList(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TTransferInsuranceItem>(), AOwner) {}

TTransferInsuranceItem* TTransferInsuranceList::Add() {
    return static_cast<TTransferInsuranceItem*>(TStreamableCollection::Add());
}

TTransferInsuranceItem* TTransferInsuranceList::GetItem(int Index) const {
    return static_cast<TTransferInsuranceItem*>(TStreamableCollection::Items(Index));
}

AnsiString TTransferInsuranceList::DisplayFirstVersichertennummer() const {
    return Count() > 0 ? GetItem(0)->Versichertennummer() : AnsiString();
}

AnsiString TTransferInsuranceList::DisplayLastVersichertennummer() const {
    // The Count() test has to come first: for an empty list the index would be -1.
    return Count() > 0 ? GetItem(Count() - 1)->Versichertennummer() : AnsiString();
}

TTransferPatient::TTransferPatient(QObject* AOwner)
    : TStreamableClass(AOwner), FTransferInsuranceList(TransferOwned(this, new TTransferInsuranceList(this))),
      FTransferParticipants(TransferOwned(this, new TTransferParticipants(this))),
      FTransferNetworks(TransferOwned(this, new TTransferNetworks(this))),
      FTransferKarteItems(TransferOwned(this, new TTransferKarteItems(this))),
      FTransferLaborwerte(TransferOwned(this, new TTransferLaborwerte(this))),
      FTransferMedikamente(TransferOwned(this, new TTransferMedikamente(this))),
      FTransferDiagnosen(TransferOwned(this, new TTransferDiagnosen(this))),
      FTransferZiffern(TransferOwned(this, new TTransferZiffern(this))) {}

QString TTransferPatient::DisplayString() const {
    QString text = FNachname.toQString() + QStringLiteral(", ") + FVorname.toQString();
    // Dates count days from 30 December 1899, so an unset 0 and the value 1.0 add nothing, while
    // 2.0 adds 1 January 1900.
    if (FGeburtsdatum > 1.0)
        text += QLatin1Char(' ') + DateToStr(FGeburtsdatum);
    return text;
}

} // namespace korvanta

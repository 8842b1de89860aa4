/*
 * Gives each registration its own network list and types the registration collection, whose
 * unchecked casts in Add and Items rely on the item class named in its constructor.
 */
#include "TransferParticipant.h"

namespace korvanta {

TTransferParticipant::TTransferParticipant(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection),
      FTransferNetworks(TransferOwned(this, new TTransferNetworks(this))) {}

TTransferParticipants::TTransferParticipants(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TTransferParticipant>(), AOwner) {}

TTransferParticipant* TTransferParticipants::Add() {
    return static_cast<TTransferParticipant*>(TStreamableCollection::Add());
}

TTransferParticipant* TTransferParticipants::Items(int Index) const {
    return static_cast<TTransferParticipant*>(TStreamableCollection::Items(Index));
}

TTransferParticipant*
TTransferParticipants::TransferParticipantOfKorvantaID(const AnsiString& aKorvantaID) const {
    for (int i = 0; i < Count(); ++i) {
        // Duplicates are not ruled out here; the lowest index wins and later matches stay unseen.
        if (Items(i)->KorvantaID() == aKorvantaID)
            return Items(i);
    }
    return nullptr;
}

} // namespace korvanta

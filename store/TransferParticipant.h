#pragma once

#include "TransferFields_p.h"
#include "TransferNetwork.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>

namespace korvanta {

// A patient's registration with one participant (practice). Stored after IntegerA: KorvantaID (the
// patient's network id), ParticipantID, TransferNetworks (owned; a change there is a change of the
// registration).
class TTransferParticipant : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString ParticipantID READ ParticipantID WRITE SetParticipantID)
    Q_PROPERTY(korvanta::TTransferNetworks* TransferNetworks READ TransferNetworks)

public:
    explicit TTransferParticipant(TSortableCollection* Collection = nullptr);

    KORVANTA_STORED_FIELD(AnsiString, KorvantaID, {})
    KORVANTA_STORED_FIELD(AnsiString, ParticipantID, {})

public:
    TTransferNetworks* TransferNetworks() const { return FTransferNetworks; }

private:
    TTransferNetworks* FTransferNetworks;
};

class TTransferParticipants : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TTransferParticipants(QObject* AOwner = nullptr);

    TTransferParticipant* Add() override;
    TTransferParticipant* Items(int Index) const;

    // The first registration whose KorvantaID (not ParticipantID) equals aKorvantaID exactly, or null.
    TTransferParticipant* TransferParticipantOfKorvantaID(const AnsiString& aKorvantaID) const;
};

} // namespace korvanta

#pragma once

#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

// The sending history of an exchanged form: one entry per sending, with its receiver, the wish
// for a read confirmation and when that confirmation came.
namespace korvanta {

class TKorvantaFormTransfer : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(double Sended READ Sended WRITE SetSended)
    Q_PROPERTY(double Received READ Received WRITE SetReceived)
    Q_PROPERTY(korvanta::AnsiString SenderID READ SenderID WRITE SetSenderID)
    Q_PROPERTY(korvanta::AnsiString ReceiverID READ ReceiverID WRITE SetReceiverID)
    Q_PROPERTY(bool AutomaticSend READ AutomaticSend WRITE SetAutomaticSend)
    Q_PROPERTY(bool WantConfirmation READ WantConfirmation WRITE SetWantConfirmation)
    Q_PROPERTY(double ConfirmedAt READ ConfirmedAt WRITE SetConfirmedAt)
    Q_PROPERTY(korvanta::AnsiString ConfirmationID READ ConfirmationID WRITE SetConfirmationID)
    Q_PROPERTY(int PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)

    // Moments as date-time values; 0 for never.
    KORVANTA_STORED_FIELD(double, Sended, 0)
    KORVANTA_STORED_FIELD(double, Received, 0)
    // Korvanta ids of the sending tenant and the receiving practice.
    KORVANTA_STORED_FIELD(AnsiString, SenderID, {})
    KORVANTA_STORED_FIELD(AnsiString, ReceiverID, {})
    // Every sending path of the client writes false.
    KORVANTA_STORED_FIELD(bool, AutomaticSend, false)
    KORVANTA_STORED_FIELD(bool, WantConfirmation, false)
    // Below 1: not confirmed.
    KORVANTA_STORED_FIELD(double, ConfirmedAt, 0)
    KORVANTA_STORED_FIELD(AnsiString, ConfirmationID, {})

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    // Reserved; set without change notification.
    int PlaceHolder2() const { return FPlaceHolder2; }
    void SetPlaceHolder2(int Value) { FPlaceHolder2 = Value; }

private:
    int FPlaceHolder2 = 0;
};

class TKorvantaFormTransfers : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TKorvantaFormTransfers(QObject* Owner = nullptr);

    TKorvantaFormTransfer* Add() override;
    TKorvantaFormTransfer* GetItem(int Index) const;
    void SetItem(int Index, const TKorvantaFormTransfer* Value);
};

} // namespace korvanta

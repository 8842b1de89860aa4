#pragma once

#include "TransferFields_p.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>

namespace korvanta {

class TTransferNetworks;

// One network membership of a patient, or of a patient's registration with a participant. Stored
// after IntegerA in the order of the properties below; the two place holders are only stored and
// copied.
class TTransferNetwork : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(double EnterDateTime READ EnterDateTime WRITE SetEnterDateTime)
    Q_PROPERTY(double ExitDateTime READ ExitDateTime WRITE SetExitDateTime)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::AnsiString PlaceHolder1 READ PlaceHolder1 WRITE SetPlaceHolder1)
    Q_PROPERTY(int PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    TTransferNetworks* Parent() const;

    KORVANTA_STORED_FIELD(AnsiString, KorvantaID, {})
    KORVANTA_STORED_FIELD(double, EnterDateTime, {})
    KORVANTA_STORED_FIELD(double, ExitDateTime, {})
    KORVANTA_STORED_FIELD(bool, Active, {})
    KORVANTA_STORED_FIELD(AnsiString, PlaceHolder1, {})
    KORVANTA_STORED_FIELD(int, PlaceHolder2, {})

public:
    // Run time only: the network's name as a list shows it (filled by that list), and its check
    // state there.
    AnsiString DisplayString;
    bool Checked = false;
};

class TTransferNetworks : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TTransferNetworks(QObject* AOwner = nullptr);

    TTransferNetwork* Add() override;
    TTransferNetwork* Items(int Index) const;

    // The first network whose KorvantaID equals aKorvantaID exactly (case matters), or null.
    TTransferNetwork* TransferNetworkOfKorvantaID(const AnsiString& aKorvantaID) const;
};

} // namespace korvanta

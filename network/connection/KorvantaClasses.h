#pragma once

#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>

// Network objects: objects that carry their own identity, network id and version and can take over
// the identity of another copy of themselves. The form groups derive from them. The transfer records
// that travel with documents and messages are the store's (TransferPatient.h, TransferDocument.h,
// TransferQuartal.h).
namespace korvanta {

// Stored after IntegerA: Version (1 at first), GUID and KorvantaID (two independent new 32-digit
// identifiers). The setters compare exactly and raise Change only on a different value.
class TKorvantaCollectionItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(quint8 Version READ Version WRITE SetVersion)
    Q_PROPERTY(korvanta::AnsiString GUID READ GUID WRITE SetGUID)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)

public:
    explicit TKorvantaCollectionItem(TSortableCollection* Collection = nullptr);

    quint8 Version() const { return FVersion; }
    void SetVersion(quint8 Value) { SetField(FVersion, Value); }
    AnsiString GUID() const { return FGUID; }
    void SetGUID(const AnsiString& Value) { SetField(FGUID, Value); }
    AnsiString KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }

    // Takes over Version, GUID and KorvantaID of Other where they differ (exactly), each with one
    // trace line ("GUID: own <> other") and without change notification. Other must exist.
    void Merge(const TKorvantaCollectionItem& Other);

private:
    quint8 FVersion = 1;
    AnsiString FGUID;
    AnsiString FKorvantaID;
};

// A collection of network objects; each derived collection fixes its item class.
class TKorvantaCollection : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TKorvantaCollection(TItemClass ItemClass, QObject* AOwner = nullptr);

    TKorvantaCollectionItem* Items(int Index) const;

    // The first item whose GUID, or KorvantaID, equals the text without regard to case; -1 if none.
    int IndexOfGUID(const AnsiString& aGUID) const;
    int IndexOfKorvantaID(const AnsiString& aKorvantaID) const;
};

} // namespace korvanta

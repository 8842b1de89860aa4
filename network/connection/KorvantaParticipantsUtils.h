#pragma once

#include "KorvantaAddressUtils.h"

#include "connection/KorvantaNetworkUtils.h"
#include "connection/LocalBindingsUtils.h"
#include "stream/CollectionKeyIndex.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"
#include "transfer/KorvantaDocUtils.h"

#include <QObject>
#include <QString>

// The participants of the network (practices, clinics, laboratories ...) as the practice server
// reports them, with their addresses, doctors, network memberships and local bindings. The
// connector owns the program's list and refills it; its cache file is this list's file form.
namespace korvanta {
namespace KorvantaParticipantsUtils {
Q_NAMESPACE

// The ordinals travel in network messages and files and must never change.
enum TParticipantType : int {
    ParticipantTypeUnknown = 0,
    ParticipantTypeDoc = 1,
    ParticipantTypeAmbulance = 2,
    ParticipantTypeMVZ = 3,
    ParticipantTypeHospital = 4,
    ParticipantTypeRadiology = 5,
    ParticipantTypeLaboratory = 6,
    ParticipantTypeNursingHome = 7,
    ParticipantTypePharmacy = 8,
    ParticipantTypePatient = 9,
    ParticipantTypeInsurance = 10,
    ParticipantTypeOrganizer = 11,
    ParticipantTypeNetOffice = 12,
    ParticipantTypeBillOffice = 13,
    ParticipantTypeEDVHelper = 14,
};
Q_ENUM_NS(TParticipantType)

// The type's text ("unbekannt", "Arzt", "Derudi", ...); "unbekannt" for any other number.
AnsiString ParticipantTypeToString(TParticipantType Value);
// The first type whose text equals aText without regard to case (whole, not trimmed);
// ParticipantTypeUnknown when none does.
TParticipantType StringToParticipantType(const AnsiString& aText);
int ParticipantTypeToImageIndex(TParticipantType Value);

} // namespace KorvantaParticipantsUtils
using namespace KorvantaParticipantsUtils;

// A participant. Stored after the identified item's properties in the order below; the setters
// raise Change on a changed value (SetLocal first passes the value to every doctor). The four lists
// are owned and their changes are changes of the participant. A type number outside the enumeration
// is kept as its low byte. A new participant is unchanged.
class TKorvantaParticipant : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::KorvantaParticipantsUtils::TParticipantType ParticipantType READ ParticipantType
                   WRITE SetParticipantType)
    Q_PROPERTY(bool Local READ Local WRITE SetLocal)
    Q_PROPERTY(bool Favorite READ Favorite WRITE SetFavorite)
    Q_PROPERTY(bool Suspended READ Suspended WRITE SetSuspended)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Blocked READ Blocked WRITE SetBlocked)
    Q_PROPERTY(double Deleted READ Deleted WRITE SetDeleted)
    Q_PROPERTY(korvanta::AnsiString KorvantaServerID READ KorvantaServerID WRITE SetKorvantaServerID)
    Q_PROPERTY(korvanta::TKorvantaAddresses* Addresses READ Addresses)
    Q_PROPERTY(korvanta::TKorvantaDocs* Docs READ Docs)
    Q_PROPERTY(korvanta::TKorvantaNetworkItems* NetworkItems READ NetworkItems)
    Q_PROPERTY(korvanta::TLocalBindings* LocalBindings READ LocalBindings)

public:
    explicit TKorvantaParticipant(TSortableCollection* Collection = nullptr);

    AnsiString KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value);
    double Created() const { return FCreated; }
    void SetCreated(double Value) { SetField(FCreated, Value); }
    AnsiString BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value) { SetField(FBSNR, Value); }
    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    TParticipantType ParticipantType() const { return FParticipantType; }
    void SetParticipantType(TParticipantType Value) {
        SetField(FParticipantType, TParticipantType(int(Value) & 0xFF));
    }
    bool Local() const { return FLocal; }
    // On a changed value: stores it, sets Local of every doctor in order, then raises Change.
    void SetLocal(bool Value);
    bool Favorite() const { return FFavorite; }
    void SetFavorite(bool Value) { SetField(FFavorite, Value); }
    bool Suspended() const { return FSuspended; }
    void SetSuspended(bool Value) { SetField(FSuspended, Value); }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    bool Blocked() const { return FBlocked; }
    void SetBlocked(bool Value) { SetField(FBlocked, Value); }
    double Deleted() const { return FDeleted; }
    void SetDeleted(double Value) { SetField(FDeleted, Value); }
    AnsiString KorvantaServerID() const { return FKorvantaServerID; }
    void SetKorvantaServerID(const AnsiString& Value) { SetField(FKorvantaServerID, Value); }
    TKorvantaAddresses* Addresses() const { return FAddresses; }
    TKorvantaDocs* Docs() const { return FDocs; }
    TKorvantaNetworkItems* NetworkItems() const { return FNetworkItems; }
    TLocalBindings* LocalBindings() const { return FLocalBindings; }

    AnsiString DisplayString() const { return FName; }
    // The first address line.
    AnsiString DisplayAnschrift() const { return FAddresses->DisplayString(); }
    AnsiString DisplayTyp() const { return ParticipantTypeToString(FParticipantType); }
    int ParticipantTypeImageIndex() const { return ParticipantTypeToImageIndex(FParticipantType); }

    // Run time only: checked in the directory window (CheckedIDs reads it).
    bool Checked = false;

private:
    friend class TKorvantaParticipants;

    AnsiString FKorvantaID;
    // KorvantaID upper-cased once, since the connector looks participants up by id for every
    // document and message.
    AnsiString FKorvantaIDKey;
    // Whether the list's index by id holds this participant's key.
    mutable bool FKeyIndexed = false;
    double FCreated = 0;
    AnsiString FBSNR;
    AnsiString FName;
    TParticipantType FParticipantType = ParticipantTypeUnknown;
    bool FLocal = false;
    bool FFavorite = false;
    bool FSuspended = false;
    bool FActive = true;
    bool FBlocked = false;
    double FDeleted = 0;
    AnsiString FKorvantaServerID;
    TKorvantaAddresses* FAddresses;
    TKorvantaDocs* FDocs;
    TKorvantaNetworkItems* FNetworkItems;
    TLocalBindings* FLocalBindings;
};

// The participants. Look-ups compare ids, site numbers and doctor numbers without regard to case
// and take the first match.
class TKorvantaParticipants : public TIDCollection {
    Q_OBJECT

public:
    explicit TKorvantaParticipants(QObject* AOwner = nullptr);

    TKorvantaParticipant* Add() override;
    TKorvantaParticipant* Items(int Index) const;

    // Run time only: when the list was last refilled from the server (a date-time, 0 before).
    double Updated = 0;

    int IndexOfKorvantaID(const AnsiString& aKorvantaID) const;
    TKorvantaParticipant* ParticipantOfKorvantaID(const AnsiString& aKorvantaID) const;
    TKorvantaParticipant* ParticipantOfBSNR(const AnsiString& aBSNR) const;
    // BSNR or Name of the participant found; empty when there is none.
    AnsiString BSNROfKorvantaID(const AnsiString& aKorvantaID) const;
    AnsiString DisplayParticipantOfKorvantaID(const AnsiString& aKorvantaID) const;
    AnsiString DisplayParticipantOfBSNR(const AnsiString& aBSNR) const;
    // The display text of the first doctor with that LANR, participants and doctors in order.
    QString DisplayParticipantOfLANR(const AnsiString& aLANR) const;
    // The KorvantaIDs of the checked participants, each followed by those of its checked doctors
    // (unless OnlyFirst, which stops at the first checked participant), joined by ";".
    AnsiString CheckedIDs(bool OnlyFirst) const;
    // "Name|KorvantaID" of every participant, joined by ";".
    AnsiString ToString() const;
    // One record per participant for form scripts: KorvantaID|Created;BSNR|Name|type text|Local|
    // Favorite|Suspended|Active|Blocked|Deleted|KorvantaServerID; records joined by ";". Date-times as
    // the run time's date-time text, Booleans as "True"/"False".
    AnsiString ToStringEx() const;

private:
    friend class TKorvantaParticipant;
    // The first position of each upper-cased id: a directory of thousands of participants is
    // asked for one by id for every document and message.
    mutable TCollectionKeyIndex FIDIndex;
};

} // namespace korvanta

#pragma once

#include "KorvantaAddressUtils.h"
#include "KorvantaTelecomUtils.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// Persons of the network directory: the base of the participants' doctors and of the tenants'
// users (MandantenUtils.h). It lives in the store, below the network client, because the tenants
// derive from it.
namespace korvanta {
namespace KorvantaPersonUtils {
Q_NAMESPACE

// The ordinals travel in network messages and files and must never change.
enum TPersonType : int {
    PersonTypeUnknown = 0,
    PersonTypeDoc = 1,
    PersonTypePatient = 2,
    PersonTypeHelper = 3,
    PersonTypeAdministrator = 4,
    PersonTypeBerater = 5,
    PersonTypeSonstige = 6,
};
Q_ENUM_NS(TPersonType)

// "unbekannt", "Arzt", "Patient", "Helfer", "Administrator", "Berater", "Sonstiges"; "unbekannt"
// for any other number too, with the help picture.
QString PersonTypeToText(TPersonType Value);
int PersonTypeToImageIndex(TPersonType Value);

} // namespace KorvantaPersonUtils
using namespace KorvantaPersonUtils;

class TKorvantaPersons;

// One person. Stored after the identified item's properties: PersonType, Title, GivenName,
// FamilyName, FormOfAddress, Job (setters raise Change), Addresses and Telecoms (owned; their
// changes are changes of the person), Checked and KorvantaID (plain fields; a descendant may give
// KorvantaID a setter of its own by overriding SetKorvantaID, keeping its place in the stream). A
// type number outside the enumeration is kept as its low byte. A new person is unchanged.
class TKorvantaPerson : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::KorvantaPersonUtils::TPersonType PersonType READ PersonType WRITE SetPersonType)
    Q_PROPERTY(korvanta::AnsiString Title READ Title WRITE SetTitle)
    Q_PROPERTY(korvanta::AnsiString GivenName READ GivenName WRITE SetGivenName)
    Q_PROPERTY(korvanta::AnsiString FamilyName READ FamilyName WRITE SetFamilyName)
    Q_PROPERTY(korvanta::AnsiString FormOfAddress READ FormOfAddress WRITE SetFormOfAddress)
    Q_PROPERTY(korvanta::AnsiString Job READ Job WRITE SetJob)
    Q_PROPERTY(korvanta::TKorvantaAddresses* Addresses READ Addresses)
    Q_PROPERTY(korvanta::TKorvantaTelecoms* Telecoms READ Telecoms)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)

public:
    explicit TKorvantaPerson(TSortableCollection* Collection = nullptr);

    TKorvantaPersons* Parent() const;

    TPersonType PersonType() const { return FPersonType; }
    void SetPersonType(TPersonType Value) { SetField(FPersonType, TPersonType(int(Value) & 0xFF)); }
    AnsiString Title() const { return FTitle; }
    void SetTitle(const AnsiString& Value) { SetField(FTitle, Value); }
    AnsiString GivenName() const { return FGivenName; }
    void SetGivenName(const AnsiString& Value) { SetField(FGivenName, Value); }
    AnsiString FamilyName() const { return FFamilyName; }
    void SetFamilyName(const AnsiString& Value) { SetField(FFamilyName, Value); }
    AnsiString FormOfAddress() const { return FFormOfAddress; }
    void SetFormOfAddress(const AnsiString& Value) { SetField(FFormOfAddress, Value); }
    AnsiString Job() const { return FJob; }
    void SetJob(const AnsiString& Value) { SetField(FJob, Value); }
    TKorvantaAddresses* Addresses() const { return FAddresses; }
    TKorvantaTelecoms* Telecoms() const { return FTelecoms; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { FChecked = Value; }
    AnsiString KorvantaID() const { return FKorvantaID; }
    virtual void SetKorvantaID(const AnsiString& Value) { FKorvantaID = Value; }

    // Title and a blank when there is a title, then given name, a blank and family name.
    QString DisplayString() const;
    QString DisplayTyp() const { return PersonTypeToText(FPersonType); }
    int GetPersonTypeImageIndex() const { return PersonTypeToImageIndex(FPersonType); }

protected:
    AnsiString FKorvantaID;

private:
    TPersonType FPersonType = PersonTypeUnknown;
    AnsiString FTitle;
    AnsiString FGivenName;
    AnsiString FFamilyName;
    AnsiString FFormOfAddress;
    AnsiString FJob;
    TKorvantaAddresses* FAddresses;
    TKorvantaTelecoms* FTelecoms;
    bool FChecked = false;
};

// Persons of one object (Parent, which the list is a child of). The item class is a parameter so
// that derived lists hold derived persons. Add does not raise the list's change notification.
class TKorvantaPersons : public TIDCollection {
    Q_OBJECT

public:
    explicit TKorvantaPersons(QObject* AParent = nullptr);
    TKorvantaPersons(TItemClass ItemClass, QObject* AParent);

    QObject* const Parent;

    TKorvantaPerson* Add() override;
    TKorvantaPerson* Items(int Index) const;

    // Given name, " ", family name of every person, joined by ",".
    QString DisplayText() const;
    // One line per person: given name and family name, then ", " and the first address hint and
    // ", " and the first entry hint where the person has them; lines joined by CR LF.
    QString DisplayHint() const;
};

} // namespace korvanta

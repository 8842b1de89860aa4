#pragma once

#include "KorvantaTelecomUtils.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>

// Addresses of the network directory's persons and participants.
namespace korvanta {
namespace KorvantaAddressUtils {
Q_NAMESPACE

// The ordinals travel in network messages and files and must never change.
enum TAddressType : int {
    AddressTypeJob = 0,
    AddressTypeHome = 1,
    AddressTypeHoliday = 2,
    AddressTypeAny = 3,
};
Q_ENUM_NS(TAddressType)

// "Beruflich", "Privat", "Urlaub", "Sonstiges"; "Typ nicht erkannt" for any other number.
AnsiString AddressTypeToText(TAddressType Value);
int AddressTypeToImageIndex(TAddressType Value);

} // namespace KorvantaAddressUtils
using namespace KorvantaAddressUtils;

class TKorvantaAddresses;

// One address. Stored after the identified item's properties: AddressType, Street, ZipCode, City,
// PoBox, ZipOfPoBox, CountryCode (setters raise Change), Telecoms (owned; a change of an entry is
// a change of the address), Checked (a plain field). A type number outside the enumeration is kept
// as its low byte. A new address is unchanged.
class TKorvantaAddress : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::KorvantaAddressUtils::TAddressType AddressType READ AddressType WRITE SetAddressType)
    Q_PROPERTY(korvanta::AnsiString Street READ Street WRITE SetStreet)
    Q_PROPERTY(korvanta::AnsiString ZipCode READ ZipCode WRITE SetZipCode)
    Q_PROPERTY(korvanta::AnsiString City READ City WRITE SetCity)
    Q_PROPERTY(korvanta::AnsiString PoBox READ PoBox WRITE SetPoBox)
    Q_PROPERTY(korvanta::AnsiString ZipOfPoBox READ ZipOfPoBox WRITE SetZipOfPoBox)
    Q_PROPERTY(korvanta::AnsiString CountryCode READ CountryCode WRITE SetCountryCode)
    Q_PROPERTY(korvanta::TKorvantaTelecoms* Telecoms READ Telecoms)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    explicit TKorvantaAddress(TSortableCollection* Collection = nullptr);

    TKorvantaAddresses* Parent() const;

    TAddressType AddressType() const { return FAddressType; }
    void SetAddressType(TAddressType Value) { SetField(FAddressType, TAddressType(int(Value) & 0xFF)); }
    AnsiString Street() const { return FStreet; }
    void SetStreet(const AnsiString& Value) { SetField(FStreet, Value); }
    AnsiString ZipCode() const { return FZipCode; }
    void SetZipCode(const AnsiString& Value) { SetField(FZipCode, Value); }
    AnsiString City() const { return FCity; }
    void SetCity(const AnsiString& Value) { SetField(FCity, Value); }
    AnsiString PoBox() const { return FPoBox; }
    void SetPoBox(const AnsiString& Value) { SetField(FPoBox, Value); }
    AnsiString ZipOfPoBox() const { return FZipOfPoBox; }
    void SetZipOfPoBox(const AnsiString& Value) { SetField(FZipOfPoBox, Value); }
    AnsiString CountryCode() const { return FCountryCode; }
    void SetCountryCode(const AnsiString& Value) { SetField(FCountryCode, Value); }
    TKorvantaTelecoms* Telecoms() const { return FTelecoms; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { FChecked = Value; }

    // Street, ", ", ZipCode, " ", City, separators also between empty fields.
    AnsiString AddressLine() const;
    // The address line and, with a country code, " (" and the country's name ")".
    AnsiString DisplayAddress() const;
    AnsiString DisplayTyp() const { return AddressTypeToText(FAddressType); }
    int GetAddressTypeImageIndex() const { return AddressTypeToImageIndex(FAddressType); }

private:
    TAddressType FAddressType = AddressTypeJob;
    AnsiString FStreet;
    AnsiString FZipCode;
    AnsiString FCity;
    AnsiString FPoBox;
    AnsiString FZipOfPoBox;
    AnsiString FCountryCode;
    TKorvantaTelecoms* FTelecoms;
    bool FChecked = false;
};

// The addresses of one person or participant, a child of it. Add does not raise the list's
// change notification.
class TKorvantaAddresses : public TIDCollection {
    Q_OBJECT

public:
    explicit TKorvantaAddresses(QObject* AOwner = nullptr);

    TKorvantaAddress* Add() override;
    TKorvantaAddress* Items(int Index) const;

    // The address line of the first or the last address.
    AnsiString DisplayString() const;
    AnsiString DisplayLastKorvantaAddress() const;
    // Every address line, joined by CR LF.
    AnsiString DisplayAllHint() const;
    // The first address line and, when that address has entries, ", " and their first hint.
    AnsiString DisplayFirstHint() const;
    // Every entry of every address as its hint, joined by CR LF.
    AnsiString DisplayAllPhones() const;
    // A field of the first address; empty without one.
    AnsiString DisplayFirstStreet() const;
    AnsiString DisplayFirstZipCode() const;
    AnsiString DisplayFirstCity() const;
    // The first phone (not mobile) or e-mail entry of the first address; empty without one.
    AnsiString DisplayFirstPhone() const;
    AnsiString DisplayFirstEMail() const;
};

} // namespace korvanta

#pragma once

#include "KorvantaAddressUtils.h"
#include "KorvantaPersonUtils.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// Admins of the networks, and the program-wide list that the networks look their admins up in.
namespace korvanta {
namespace KorvantaAdminsUtils {
Q_NAMESPACE

// The ordinals travel in network messages and files and must never change.
enum TAdminType : int {
    AdminTypeNone = 0,
    AdminTypeNetOffice = 1,
    AdminTypeHelper = 2,
};
Q_ENUM_NS(TAdminType)

// "unbekannt", "Netzbüro", "Helfer"; "unbekannt" with the help picture for any other number.
QString AdminTypeToText(TAdminType Value);
int AdminTypeToImageIndex(TAdminType Value);

} // namespace KorvantaAdminsUtils
using namespace KorvantaAdminsUtils;

// An admin of networks. Stored after the identified item's properties: KorvantaID, Name, AdminType
// (setters raise Change), Addresses and Persons (owned; their changes are changes of the admin). A
// type number outside the enumeration is kept as its low byte. A new admin is unchanged.
class TKorvantaAdmin : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::KorvantaAdminsUtils::TAdminType AdminType READ AdminType WRITE SetAdminType)
    Q_PROPERTY(korvanta::TKorvantaAddresses* Addresses READ Addresses)
    Q_PROPERTY(korvanta::TKorvantaPersons* Persons READ Persons)

public:
    explicit TKorvantaAdmin(TSortableCollection* Collection = nullptr);

    AnsiString KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }
    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    TAdminType AdminType() const { return FAdminType; }
    void SetAdminType(TAdminType Value) { SetField(FAdminType, TAdminType(int(Value) & 0xFF)); }
    TKorvantaAddresses* Addresses() const { return FAddresses; }
    TKorvantaPersons* Persons() const { return FPersons; }

    QString DisplayString() const { return FName.toQString(); }
    QString DisplayTyp() const { return AdminTypeToText(FAdminType); }
    int GetAdminTypeImageIndex() const { return AdminTypeToImageIndex(FAdminType); }

private:
    AnsiString FKorvantaID;
    AnsiString FName;
    TAdminType FAdminType = AdminTypeNone;
    TKorvantaAddresses* FAddresses;
    TKorvantaPersons* FPersons;
};

class TKorvantaAdmins : public TIDCollection {
    Q_OBJECT

public:
    explicit TKorvantaAdmins(QObject* AOwner = nullptr);

    TKorvantaAdmin* Add() override;
    TKorvantaAdmin* Items(int Index) const;

    // Name of the first admin; empty without admins.
    QString DisplayText() const;
    // The first admin whose KorvantaID equals aKorvantaID without regard to case, or null.
    TKorvantaAdmin* AdminOfKorvantaID(const AnsiString& aKorvantaID) const;
};

// The program's admins, without owner; created empty on first use. Nothing fills it yet: the
// server's admin list has no answer handling.
TKorvantaAdmins& GlobalKorvantaAdmins();

} // namespace korvanta

#pragma once

#include "AnsiString.h"
#include "IDCollection.h"

#include <QObject>

// Phone, fax, e-mail and link entries of the network directory's persons and addresses. Only what
// the tenants' users (MandantenUtils.h) need so far: the stored properties and their change rules.
namespace korvanta {
namespace KorvantaTelecomUtils {
Q_NAMESPACE

// The ordinals travel in network messages and files and must never change.
enum TTelecomType : int {
    TelecomTypePhone = 0,
    TelecomTypeHandy = 1,
    TelecomTypeFax = 2,
    TelecomTypeMail = 3,
    TelecomTypeIP = 4,
    TelecomTypeLink = 5,
};
Q_ENUM_NS(TTelecomType)

} // namespace KorvantaTelecomUtils
using namespace KorvantaTelecomUtils;

class TKorvantaTelecoms;

// One entry. Stored after the identified item's properties: TelecomType, ConnectionString,
// Description; each setter raises Change on a changed value.
class TKorvantaTelecom : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::KorvantaTelecomUtils::TTelecomType TelecomType READ TelecomType WRITE SetTelecomType)
    Q_PROPERTY(korvanta::AnsiString ConnectionString READ ConnectionString WRITE SetConnectionString)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)

public:
    using TIDCollectionItem::TIDCollectionItem;

    TKorvantaTelecoms* Parent() const;

    TTelecomType TelecomType() const { return FTelecomType; }
    void SetTelecomType(TTelecomType Value) { SetField(FTelecomType, Value); }
    AnsiString ConnectionString() const { return FConnectionString; }
    void SetConnectionString(const AnsiString& Value) { SetField(FConnectionString, Value); }
    AnsiString Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }

private:
    TTelecomType FTelecomType = TelecomTypePhone;
    AnsiString FConnectionString;
    AnsiString FDescription;
};

// The entries of one address or person, a child of it. Add raises the list's change notification.
class TKorvantaTelecoms : public TIDCollection {
    Q_OBJECT

public:
    explicit TKorvantaTelecoms(QObject* AOwner = nullptr);

    TKorvantaTelecom* Add() override;
    TKorvantaTelecom* Items(int Index) const;
};

} // namespace korvanta

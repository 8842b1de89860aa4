#pragma once

#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>

// Phone, fax, e-mail and link entries of the network directory's persons and addresses.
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

// "Phone", "Handy", "Fax", "E-Mail", "IP-Adresse", "Link"; "unbekannter Typ" for any other number.
AnsiString TelecomTypeToText(TTelecomType Value);
// The picture of the type; that of the phone for any other number.
int TelecomTypeToImageIndex(TTelecomType Value);

} // namespace KorvantaTelecomUtils
using namespace KorvantaTelecomUtils;

class TKorvantaTelecoms;

// One entry. Stored after the identified item's properties: TelecomType, ConnectionString,
// Description; each setter raises Change on a changed value. A type number outside the enumeration
// is kept as its low byte.
class TKorvantaTelecom : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::KorvantaTelecomUtils::TTelecomType TelecomType READ TelecomType WRITE SetTelecomType)
    Q_PROPERTY(korvanta::AnsiString ConnectionString READ ConnectionString WRITE SetConnectionString)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)

public:
    // A new entry is unchanged.
    explicit TKorvantaTelecom(TSortableCollection* Collection = nullptr);

    TKorvantaTelecoms* Parent() const;

    TTelecomType TelecomType() const { return FTelecomType; }
    void SetTelecomType(TTelecomType Value) { SetField(FTelecomType, TTelecomType(int(Value) & 0xFF)); }
    AnsiString ConnectionString() const { return FConnectionString; }
    void SetConnectionString(const AnsiString& Value) { SetField(FConnectionString, Value); }
    AnsiString Description() const { return FDescription; }
    void SetDescription(const AnsiString& Value) { SetField(FDescription, Value); }

    AnsiString DisplayConnection() const { return FConnectionString; }
    AnsiString DisplayTyp() const { return TelecomTypeToText(FTelecomType); }
    // ConnectionString, " (", type text, ")", and ", " Description when there is one.
    AnsiString DisplayHint() const;
    int TelecomTypeImageIndex() const { return TelecomTypeToImageIndex(FTelecomType); }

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

    // Every ConnectionString followed by ",", without the last ",".
    AnsiString DisplayString() const;
    // One line per entry: ConnectionString, " (", type text, ") ", Description; lines joined by CR LF.
    AnsiString DisplayHint() const;
    // The first entry's ConnectionString, " (", type text and ")"; empty without entries.
    AnsiString DisplayFirstHint() const;
    // ConnectionString of the first phone entry (not mobile) or of the first e-mail entry; empty
    // when there is none.
    AnsiString DisplayFirstPhoneString() const;
    AnsiString DisplayFirstEMailString() const;
};

} // namespace korvanta

/*
 * Gives telecom entries their type text and picture, and renders single entries and whole lists as
 * display text. Both type look-ups share one table indexed by the type number. The list renderings
 * walk the entries in list order and answer empty text for an empty list, so callers need no count
 * check first.
 */
#include "KorvantaTelecomUtils.h"

#include "ImageManagerUtils.h"
#include "KorvantaTypeTable.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace KorvantaTelecomUtils {

// The number is the index, so the rows must follow the enumeration: 3 gives "E-Mail", 6 the
// fallback. The fallback borrows the telephone picture, so only the text shows that a type is
// unknown.
static const TKorvantaTypeEntry& telecomTypeEntry(TTelecomType Value) {
    static const TKorvantaTypeEntry entries[] = {
        {"Phone", &ImageIndexTelephone}, {"Handy", &ImageIndexHandy},        {"Fax", &ImageIndexFaxMachine},
        {"E-Mail", &ImageIndexEMail},    {"IP-Adresse", &ImageIndexPciCard}, {"Link", &ImageIndexIExplore},
    };
    static const TKorvantaTypeEntry fallback = {"unbekannter Typ", &ImageIndexTelephone};
    return KorvantaTypeEntry(entries, int(Value), fallback);
}

AnsiString TelecomTypeToText(TTelecomType Value) {
    return AnsiString(telecomTypeEntry(Value).Text);
}

int TelecomTypeToImageIndex(TTelecomType Value) {
    return *telecomTypeEntry(Value).ImageIndex;
}

} // namespace KorvantaTelecomUtils

TKorvantaTelecom::TKorvantaTelecom(TSortableCollection* Collection) : TIDCollectionItem(Collection) {
    SetChanged(false);
}

TKorvantaTelecoms* TKorvantaTelecom::Parent() const {
    return qobject_cast<TKorvantaTelecoms*>(Collection());
}

AnsiString TKorvantaTelecom::DisplayHint() const {
    AnsiString hint = FConnectionString + " (" + DisplayTyp() + ")";
    if (!FDescription.isEmpty())
        hint += ", " + FDescription;
    return hint;
}

TKorvantaTelecoms::TKorvantaTelecoms(QObject* AOwner)
    : TIDCollection(TItemClass::Of<TKorvantaTelecom>(), AOwner) {}

TKorvantaTelecom* TKorvantaTelecoms::Add() {
    return static_cast<TKorvantaTelecom*>(TIDCollection::Add());
}

TKorvantaTelecom* TKorvantaTelecoms::Items(int Index) const {
    return static_cast<TKorvantaTelecom*>(TIDCollection::Items(Index));
}

AnsiString TKorvantaTelecoms::DisplayString() const {
    AnsiString text;
    for (int i = 0; i < Count(); ++i)
        text += Items(i)->ConnectionString() + ",";
    return RemoveTrailingCharA(text, ',');
}

AnsiString TKorvantaTelecoms::DisplayHint() const {
    AnsiString text;
    for (int i = 0; i < Count(); ++i) {
        const TKorvantaTelecom* item = Items(i);
        text += item->ConnectionString() + " (" + item->DisplayTyp() + ") " + item->Description() + "\r\n";
    }
    // Each line was closed with CR LF, so the last two characters go; an empty list has no line
    // end and stays empty.
    return text.endsWith("\r\n") ? text.left(text.size() - 2) : text;
}

AnsiString TKorvantaTelecoms::DisplayFirstHint() const {
    if (Count() == 0)
        return {};
    return Items(0)->ConnectionString() + " (" + Items(0)->DisplayTyp() + ")";
}

// Compares the exact type, so a "Handy" entry does not count as a phone. The first match ends the
// search even if its ConnectionString is empty, so empty text does not prove that no such entry
// exists.
static AnsiString firstTelecomOfType(const TKorvantaTelecoms& Telecoms, TTelecomType Type) {
    for (int i = 0; i < Telecoms.Count(); ++i) {
        if (Telecoms.Items(i)->TelecomType() == Type)
            return Telecoms.Items(i)->ConnectionString();
    }
    return {};
}

AnsiString TKorvantaTelecoms::DisplayFirstPhoneString() const {
    return firstTelecomOfType(*this, TelecomTypePhone);
}

AnsiString TKorvantaTelecoms::DisplayFirstEMailString() const {
    return firstTelecomOfType(*this, TelecomTypeMail);
}

} // namespace korvanta

/*
 * Turns addresses of persons and participants into display text and picture indexes. An address
 * owns its telecom list and passes that list's changes on as its own. The collection's display
 * methods build on the items' address lines, fields or telecom entries, and give empty text for an
 * empty collection instead of touching an item. An address type's text and picture come from the
 * same table row.
 */
#include "KorvantaAddressUtils.h"

#include "CountriesManager.h"
#include "ImageManagerUtils.h"
#include "KorvantaTypeTable.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace KorvantaAddressUtils {

static const TKorvantaTypeEntry& addressTypeEntry(TAddressType Value) {
    // Rows stand in the order of TAddressType's ordinals: 2 gives "Urlaub", while a number outside
    // the table, such as 7, gets the fallback row. A new type needs its row at the matching
    // position.
    static const TKorvantaTypeEntry entries[] = {
        {"Beruflich", &ImageIndexOfficeChair},
        {"Privat", &ImageIndexZuhause},
        {"Urlaub", &ImageIndexPalme},
        {"Sonstiges", &ImageIndexHelp},
    };
    static const TKorvantaTypeEntry fallback = {"Typ nicht erkannt", &ImageIndexZuhause};
    return KorvantaTypeEntry(entries, int(Value), fallback);
}

AnsiString AddressTypeToText(TAddressType Value) {
    return AnsiString(addressTypeEntry(Value).Text);
}

int AddressTypeToImageIndex(TAddressType Value) {
    // The table holds the address of the index variable, so the value is read at each call and one
    // assigned after the table was built is still seen.
    return *addressTypeEntry(Value).ImageIndex;
}

} // namespace KorvantaAddressUtils

TKorvantaAddress::TKorvantaAddress(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FTelecoms(new TKorvantaTelecoms(this)) {
    FTelecoms->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    // Comes last, so that nothing done during construction leaves a new address marked as changed.
    SetChanged(false);
}

TKorvantaAddresses* TKorvantaAddress::Parent() const {
    // Null when the address stands alone or in a collection of another type.
    return qobject_cast<TKorvantaAddresses*>(Collection());
}

AnsiString TKorvantaAddress::AddressLine() const {
    // The post-box fields and the country code are left out; DisplayAddress adds the country.
    return AnsiString(AddressText(FStreet.toQString(), FZipCode.toQString(), FCity.toQString()));
}

AnsiString TKorvantaAddress::DisplayAddress() const {
    AnsiString text = AddressLine();
    if (!FCountryCode.isEmpty())
        text += " (" + AnsiString(CountriesManager().NameOfCode(FCountryCode.toQString(), false)) + ")";
    return text;
}

TKorvantaAddresses::TKorvantaAddresses(QObject* AOwner)
    : TIDCollection(TItemClass::Of<TKorvantaAddress>(), AOwner) {}

TKorvantaAddress* TKorvantaAddresses::Add() {
    return static_cast<TKorvantaAddress*>(TSortableCollection::Add());
}

TKorvantaAddress* TKorvantaAddresses::Items(int Index) const {
    return static_cast<TKorvantaAddress*>(TIDCollection::Items(Index));
}

AnsiString TKorvantaAddresses::DisplayString() const {
    return Count() > 0 ? Items(0)->AddressLine() : AnsiString();
}

AnsiString TKorvantaAddresses::DisplayLastKorvantaAddress() const {
    return Count() > 0 ? Items(Count() - 1)->AddressLine() : AnsiString();
}

AnsiString TKorvantaAddresses::DisplayAllHint() const {
    // An empty address adds no empty line.
    AnsiString text;
    for (int i = 0; i < Count(); ++i) {
        const AnsiString line = Items(i)->AddressLine();
        if (line.isEmpty())
            continue;
        if (!text.isEmpty())
            text += "\r\n";
        text += line;
    }
    return text;
}

AnsiString TKorvantaAddresses::DisplayFirstHint() const {
    if (Count() == 0)
        return {};
    const TKorvantaAddress* first = Items(0);
    AnsiString text = first->AddressLine();
    if (first->Telecoms()->Count() > 0) {
        const AnsiString telecom = first->Telecoms()->DisplayFirstHint();
        // The ", " appears only when both parts have text; otherwise the part that has some stands
        // alone.
        text = text.isEmpty() ? telecom : telecom.isEmpty() ? text : text + ", " + telecom;
    }
    return text;
}

AnsiString TKorvantaAddresses::DisplayAllPhones() const {
    AnsiString text;
    for (int i = 0; i < Count(); ++i) {
        const TKorvantaTelecoms* telecoms = Items(i)->Telecoms();
        for (int j = 0; j < telecoms->Count(); ++j) {
            // The break goes before an entry, not after it: two entries in the first address and
            // one in the second, each with text, give three lines and two breaks.
            if (!text.isEmpty())
                text += "\r\n";
            text += telecoms->Items(j)->DisplayHint();
        }
    }
    return text;
}

AnsiString TKorvantaAddresses::DisplayFirstStreet() const {
    return Count() > 0 ? Items(0)->Street() : AnsiString();
}

AnsiString TKorvantaAddresses::DisplayFirstZipCode() const {
    return Count() > 0 ? Items(0)->ZipCode() : AnsiString();
}

AnsiString TKorvantaAddresses::DisplayFirstCity() const {
    return Count() > 0 ? Items(0)->City() : AnsiString();
}

AnsiString TKorvantaAddresses::DisplayFirstPhone() const {
    return Count() > 0 ? Items(0)->Telecoms()->DisplayFirstPhoneString() : AnsiString();
}

AnsiString TKorvantaAddresses::DisplayFirstEMail() const {
    return Count() > 0 ? Items(0)->Telecoms()->DisplayFirstEMailString() : AnsiString();
}

} // namespace korvanta

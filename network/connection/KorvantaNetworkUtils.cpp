/*
 * Supplies the display texts and icons of networks and the searches in the two collections. A
 * network type is turned into text and icon through one shared table, so both stay in step. The
 * searches are linear and return the first match; those for networks ignore case, the one for
 * memberships does not. The admins of a network are kept as ids only and are looked up in the
 * global admin list when they are displayed.
 */
#include "connection/KorvantaNetworkUtils.h"

#include "ImageManagerUtils.h"
#include "KorvantaTypeTable.h"
#include "connection/KorvantaAdminsUtils.h"
#include "runtime/Clock.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "text/Tokenizer.h"

#include <QStringList>

namespace korvanta {

namespace KorvantaNetworkUtils {

// The position in the table is the ordinal of the type, so 2 gives "Psychologisches Arztnetz". A
// new type has to be appended in the order of the enumeration; a number beyond the table, such as
// 7, gets the fallback. Table and fallback are static because a reference to them is returned.
static const TKorvantaTypeEntry& networkTypeEntry(TKorvantaNetworkType Value) {
    static const TKorvantaTypeEntry entries[] = {
        {"nicht belegt", &ImageIndexEmpty},
        {"Arztnetz", &ImageIndexNetworks},
        {"Psychologisches Arztnetz", &ImageIndexScientist},
        {"Testnetz", &ImageIndexTestNetwork},
    };
    static const TKorvantaTypeEntry fallback = {"unbekannter Typ", &ImageIndexEmpty};
    return KorvantaTypeEntry(entries, int(Value), fallback);
}

QString KorvantaNetworkTypeToText(TKorvantaNetworkType Value) {
    return QString::fromUtf8(networkTypeEntry(Value).Text);
}

// The table holds the address of each image index, so the number is read at the time of the call
// and not when the table is built.
int KorvantaNetworkTypeToImageIndex(TKorvantaNetworkType Value) {
    return *networkTypeEntry(Value).ImageIndex;
}

} // namespace KorvantaNetworkUtils

// ---- TKorvantaNetwork ---------------------------------------------------------------------------

TKorvantaNetwork::TKorvantaNetwork(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FCreated(ToDateTime(Clock().Now())) {
    SetChanged(false);
}

QString TKorvantaNetwork::DisplayHint() const {
    return FName.toQString() + QStringLiteral(" (") + FKorvantaID.toQString() + QLatin1Char(')');
}

// Names appear in the order of the ids, and an id listed twice appears twice. From "A1;X9;B2" with
// X9 unknown come two lines, with no gap between them.
QString TKorvantaNetwork::DisplayAdmins() const {
    QStringList names;
    TTokenizer tokenizer(FAdminIds.toQString(), QStringLiteral(";"));
    while (!tokenizer.TokenEnd()) {
        const TKorvantaAdmin* admin =
            GlobalKorvantaAdmins().AdminOfKorvantaID(AnsiString(tokenizer.TokenNext()));
        if (admin)
            names.append(admin->DisplayString());
    }
    return names.join(QStringLiteral("\r\n"));
}

// ---- TKorvantaNetworks --------------------------------------------------------------------------

TKorvantaNetworks::TKorvantaNetworks(QObject* AOwner)
    : TIDCollection(TItemClass::Of<TKorvantaNetwork>(), AOwner) {}

TKorvantaNetwork* TKorvantaNetworks::Add() {
    // The cast holds because the constructor registers TKorvantaNetwork as the item class of this
    // collection.
    return static_cast<TKorvantaNetwork*>(TIDCollection::Add());
}

TKorvantaNetwork* TKorvantaNetworks::Items(int Index) const {
    return static_cast<TKorvantaNetwork*>(TIDCollection::Items(Index));
}

// Commas inside a name are not escaped, so the text is fit for display but not for splitting back
// into names.
QString TKorvantaNetworks::DisplayString() const {
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(Items(i)->DisplayString());
    return names.join(QLatin1Char(','));
}

int TKorvantaNetworks::IndexOfKorvantaNetworkName(const AnsiString& aName) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(Items(i)->Name(), aName))
            return i;
    }
    return -1;
}

TKorvantaNetwork* TKorvantaNetworks::KorvantaNetworkOfKorvantaID(const AnsiString& aKorvantaID) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(Items(i)->KorvantaID(), aKorvantaID))
            return Items(i);
    }
    return nullptr;
}

// An empty result can mean an unknown network or a known one without a server id; callers that
// must tell them apart need KorvantaNetworkOfKorvantaID.
QString TKorvantaNetworks::KorvantaNetServerIDOverKorvantaNetworkID(const AnsiString& aKorvantaID) const {
    const TKorvantaNetwork* network = KorvantaNetworkOfKorvantaID(aKorvantaID);
    return network ? network->KorvantaNetServerID().toQString() : QString();
}

// ---- TKorvantaNetworkItem(s) --------------------------------------------------------------------

TKorvantaNetworkItem::TKorvantaNetworkItem(TSortableCollection* Collection) : TIDCollectionItem(Collection) {
    SetChanged(false);
}

TKorvantaNetworkItems::TKorvantaNetworkItems(QObject* AOwner)
    : TIDCollection(TItemClass::Of<TKorvantaNetworkItem>(), AOwner) {}

TKorvantaNetworkItem* TKorvantaNetworkItems::Add() {
    return static_cast<TKorvantaNetworkItem*>(TSortableCollection::Add());
}

TKorvantaNetworkItem* TKorvantaNetworkItems::Items(int Index) const {
    return static_cast<TKorvantaNetworkItem*>(TIDCollection::Items(Index));
}

// An id that differs only in case is found by the search in TKorvantaNetworks but not here.
// Entering and exit dates are not considered, so a membership that has ended is returned like a
// current one.
int TKorvantaNetworkItems::IndexOfKorvantaNetworkID(const AnsiString& aKorvantaID) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->KorvantaID() == aKorvantaID)
            return i;
    }
    return -1;
}

} // namespace korvanta

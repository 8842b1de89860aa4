/*
 * Supplies admin records with their address and person lists, the collection holding them, one
 * program-wide instance, and the text and image for each admin type. Changes in either sublist are
 * passed up through the admin's OnChanged.
 */
#include "connection/KorvantaAdminsUtils.h"

#include "ImageManagerUtils.h"
#include "KorvantaTypeTable.h"
#include "runtime/Globals.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace KorvantaAdminsUtils {

// The enum value is the table index: 1 gives "Netzbüro". Entries point to the image index
// variables, so AdminTypeToImageIndex reads their value at each call.
static const TKorvantaTypeEntry& adminTypeEntry(TAdminType Value) {
    static const TKorvantaTypeEntry entries[] = {
        {"unbekannt", &ImageIndexWhite},
        {"Netzbüro", &ImageIndexOfficeChair},
        {"Helfer", &ImageIndexScrewdriver},
    };
    static const TKorvantaTypeEntry fallback = {"unbekannt", &ImageIndexHelp};
    return KorvantaTypeEntry(entries, int(Value), fallback);
}

QString AdminTypeToText(TAdminType Value) {
    return QString::fromUtf8(adminTypeEntry(Value).Text);
}

int AdminTypeToImageIndex(TAdminType Value) {
    return *adminTypeEntry(Value).ImageIndex;
}

} // namespace KorvantaAdminsUtils

TKorvantaAdmin::TKorvantaAdmin(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FAddresses(new TKorvantaAddresses(this)),
      FPersons(new TKorvantaPersons(this)) {
    FAddresses->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FPersons->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    // Comes last, so a new admin starts out unchanged.
    SetChanged(false);
}

TKorvantaAdmins::TKorvantaAdmins(QObject* AOwner) : TIDCollection(TItemClass::Of<TKorvantaAdmin>(), AOwner) {}

TKorvantaAdmin* TKorvantaAdmins::Add() {
    // The cast holds because the constructor registers TKorvantaAdmin as the item class.
    return static_cast<TKorvantaAdmin*>(TSortableCollection::Add());
}

TKorvantaAdmin* TKorvantaAdmins::Items(int Index) const {
    return static_cast<TKorvantaAdmin*>(TIDCollection::Items(Index));
}

QString TKorvantaAdmins::DisplayText() const {
    return Count() > 0 ? Items(0)->DisplayString() : QString();
}

// Linear search; with duplicate IDs the lowest index wins, and nullptr means no match.
TKorvantaAdmin* TKorvantaAdmins::AdminOfKorvantaID(const AnsiString& aKorvantaID) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(Items(i)->KorvantaID(), aKorvantaID))
            return Items(i);
    }
    return nullptr;
}

namespace {
constinit GlobalSlot<TKorvantaAdmins> g_globalKorvantaAdmins;
} // namespace

TKorvantaAdmins& GlobalKorvantaAdmins() {
    return g_globalKorvantaAdmins.Get();
}

} // namespace korvanta

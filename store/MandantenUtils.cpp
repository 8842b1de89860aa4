/*
 * Answers look-ups over the tenants and their users by network id, practice number or doctor
 * number. The index look-ups share one linear search; questions about a user across tenants ask
 * each tenant's user list in turn. The text getters build on these and turn a missing tenant into
 * empty text or the given key. The default tenant is settled on demand: asking for it may set a
 * flag, which is why those getters are not const.
 */
#include "MandantenUtils.h"

#include "OptionsUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace {

// constinit makes the compiler reject a slot that needs run-time initialisation, so it is ready
// even for static constructors of other source files that call Mandanten().
constinit GlobalSlot<TMandanten> g_mandanten;

// The first index in 0 .. count - 1 whose key equals aKey without regard to case; -1 if none.
template <class Key> int indexOf(int count, const AnsiString& aKey, Key key) {
    // An empty aKey gets no special treatment: it matches the first item whose own key is empty.
    for (int i = 0; i < count; ++i) {
        if (SameTextA(key(i), aKey))
            return i;
    }
    return -1;
}

// The entries "caption|key|-1", joined by ";".
template <class Entry> AnsiString pickText(int count, Entry entry) {
    AnsiString text;
    // The separator goes before each entry but the first, so no trailing ";" has to be cut: two
    // entries give "A|1|-1;B|2|-1", none gives empty text.
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ';';
        text += entry(i) + "|-1";
    }
    return text;
}

} // namespace

TMandanten& Mandanten() {
    return g_mandanten.Get();
}

// ---- users ------------------------------------------------------------------------------------------

TUsers* TUser::Parent() const {
    return qobject_cast<TUsers*>(Collection());
}

TUsers::TUsers(TMandant* AOwner) : TKorvantaPersons(TItemClass::Of<TUser>(), AOwner) {}

TUser* TUsers::Add() {
    return static_cast<TUser*>(TKorvantaPersons::Add());
}

TUser* TUsers::Items(int Index) const {
    return static_cast<TUser*>(TKorvantaPersons::Items(Index));
}

int TUsers::IndexOfKorvantaID(const AnsiString& aKorvantaID) const {
    return indexOf(Count(), aKorvantaID, [this](int i) { return Items(i)->KorvantaID(); });
}

int TUsers::IndexOfLANR(const AnsiString& aLANR) const {
    return indexOf(Count(), aLANR, [this](int i) { return Items(i)->LANR(); });
}

TUser* TUsers::UserOfKorvantaID(const AnsiString& aKorvantaID) const {
    const int index = IndexOfKorvantaID(aKorvantaID);
    return index < 0 ? nullptr : Items(index);
}

TUser* TUsers::UserOfLANR(const AnsiString& aLANR) const {
    const int index = IndexOfLANR(aLANR);
    return index < 0 ? nullptr : Items(index);
}

AnsiString TUsers::GetPickTvIDs() const {
    return pickText(Count(),
                    [this](int i) { return AnsiString(Items(i)->DisplayString()) + "|" + Items(i)->LANR(); });
}

// ---- tenants ----------------------------------------------------------------------------------------

TMandant::TMandant(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FUsers(new TUsers(this)) {
    FUsers->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TMandanten* TMandant::Parent() const {
    return qobject_cast<TMandanten*>(Collection());
}

AnsiString TMandant::DisplayAnschrift() const {
    return AnsiString(AddressText(FStrasse.toQString(), FPlz.toQString(), FOrt.toQString()));
}

TMandanten::TMandanten(QObject* AOwner) : TIDCollection(TItemClass::Of<TMandant>(), AOwner) {}

TMandant* TMandanten::Add() {
    return static_cast<TMandant*>(TIDCollection::Add());
}

TMandant* TMandanten::Items(int Index) const {
    return static_cast<TMandant*>(TIDCollection::Items(Index));
}

int TMandanten::IndexOfKorvantaID(const AnsiString& aKorvantaID) const {
    return indexOf(Count(), aKorvantaID, [this](int i) { return Items(i)->KorvantaID(); });
}

int TMandanten::IndexOfBSNR(const AnsiString& aBSNR) const {
    return indexOf(Count(), aBSNR, [this](int i) { return Items(i)->BSNR(); });
}

TMandant* TMandanten::MandantOfKorvantaID(const AnsiString& aKorvantaID) const {
    const int index = IndexOfKorvantaID(aKorvantaID);
    return index < 0 ? nullptr : Items(index);
}

TMandant* TMandanten::MandantOfBSNR(const AnsiString& aBSNR) const {
    const int index = IndexOfBSNR(aBSNR);
    return index < 0 ? nullptr : Items(index);
}

AnsiString TMandanten::BSNROfKorvantaID(const AnsiString& aKorvantaID) const {
    const TMandant* mandant = MandantOfKorvantaID(aKorvantaID);
    return mandant ? mandant->BSNR() : AnsiString();
}

AnsiString TMandanten::MandantenNummerOfBSNR(const AnsiString& aBSNR) const {
    const TMandant* mandant = MandantOfBSNR(aBSNR);
    return mandant ? mandant->MandantenNummer() : AnsiString();
}

AnsiString TMandanten::MandantenNummerOfKorvantaID(const AnsiString& aKorvantaID) const {
    const TMandant* mandant = MandantOfKorvantaID(aKorvantaID);
    return mandant ? mandant->MandantenNummer() : AnsiString();
}

// Stops at the first hit in tenant order, so a user entered under two tenants is found under the
// earlier one only; TUser::Parent leads to the list it was found in.
TUser* TMandanten::UserOfUserKorvantaID(const AnsiString& aKorvantaID) const {
    for (int i = 0; i < Count(); ++i) {
        if (TUser* user = Items(i)->Users()->UserOfKorvantaID(aKorvantaID))
            return user;
    }
    return nullptr;
}

AnsiString TMandanten::DisplayMandantOfBSNR(const AnsiString& aBSNR) const {
    const TMandant* mandant = MandantOfBSNR(aBSNR);
    // A tenant that is found but has no name gives empty text; the key stands in only when no
    // tenant matches.
    return mandant ? mandant->Institutionsname() : aBSNR;
}

AnsiString TMandanten::DisplayMandantOfKorvantaID(const AnsiString& aKorvantaID) const {
    const TMandant* mandant = MandantOfKorvantaID(aKorvantaID);
    return mandant ? mandant->Institutionsname() : aKorvantaID;
}

AnsiString TMandanten::DisplayArztOfLANR(const AnsiString& aLANR) const {
    for (int i = 0; i < Count(); ++i) {
        if (const TUser* user = Items(i)->Users()->UserOfLANR(aLANR))
            return AnsiString(user->DisplayString());
    }
    return {};
}

// If several tenants carry the flag, the earliest in the list wins. SetDefaultMandant does not
// clear the flag of the others, so call ClearDefaultMandants before flagging a new default.
TMandant* TMandanten::DefaultMandant() {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->DefaultMandant())
            return Items(i);
    }
    if (Count() == 0)
        return nullptr;
    TMandant* first = Items(0);
    // Written straight to the field, which the friend declaration allows, because
    // SetDefaultMandant would raise Change. The flag stays set, so later calls find this tenant in
    // the loop above even if the list order changes.
    first->FDefaultMandant = true;
    return first;
}

AnsiString TMandanten::DisplayDefaultMandant() {
    const TMandant* mandant = DefaultMandant();
    return mandant ? mandant->DisplayString() : AnsiString();
}

AnsiString TMandanten::DefaultBSNR() {
    const TMandant* mandant = DefaultMandant();
    return mandant ? mandant->BSNR() : AnsiString();
}

AnsiString TMandanten::DefaultLANR() {
    const TMandant* mandant = DefaultMandant();
    // Takes the number from the first user, not from the tenant's own LANR field, which is only
    // stored. The order of the conditions keeps a null tenant or an empty user list from being
    // read.
    return mandant && mandant->Users()->Count() > 0 ? mandant->Users()->Items(0)->LANR() : AnsiString();
}

AnsiString TMandanten::DefaultKorvantaID() {
    const TMandant* mandant = DefaultMandant();
    return mandant ? mandant->KorvantaID() : AnsiString();
}

// Each tenant that loses its flag raises Change; the others keep their value and stay silent.
// Until a tenant is flagged again, the next call to DefaultMandant makes the first one the
// default.
void TMandanten::ClearDefaultMandants() {
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetDefaultMandant(false);
}

void TMandanten::ValidateProperties() const {
    for (int i = 0; i < Count(); ++i) {
        const TMandant* mandant = Items(i);
        const QString name = mandant->DisplayString().toQString();
        if (mandant->BSNR().isEmpty())
            ProtocolManager().SendToMainThread(ptError, QStringLiteral("Mandant ") + name +
                                                            QStringLiteral(" besitzt keine BSNR!"));
        // Independent of the check above, so a tenant lacking both numbers gives two messages
        // while the option is set.
        if (mandant->MandantenNummer().isEmpty() && Options().ImportMandantAuswerten())
            ProtocolManager().SendToMainThread(ptError,
                                               QStringLiteral("Mandant ") + name +
                                                   QStringLiteral(" besitzt keine Mandanten-Nummer!"));
    }
}

AnsiString TMandanten::GetPickTvIDs() const {
    return pickText(Count(), [this](int i) { return Items(i)->Institutionsname() + "|" + Items(i)->BSNR(); });
}

} // namespace korvanta

/*
 * Models rights, roles and the entries that tie them together, and passes the question whether a
 * right is given on to a handler. A role does not point to TUserRight objects: its entries carry
 * the right's ID as text, and lookups go through IndexOfUserRigthID. Changes travel upwards
 * through OnChange, from a role's entry list to the role and from the two main lists to the
 * manager. The Display and image methods derive their results from this data on each call and
 * store nothing.
 */
#include "RightsUtils.h"

#include "ImageManagerUtils.h"
#include "runtime/Globals.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TRightsManager> g_rightsManager;

AnsiString activeText(bool active) {
    return active ? "aktiv" : "passiv";
}
} // namespace

TRightsManager& RightsManager() {
    return g_rightsManager.Get();
}

AnsiString RightStateToText(TRightState Value) {
    switch (Value) {
    case RightStateActive:
        return "aktiv";
    case RightStateNone:
        return "passiv";
    case RightStateAll:
        return "alle";
    }
    // Reached when the value is none of the three named states, which a cast from a number can
    // produce.
    return "unbekannte Definition";
}

int RightStateImageIndex(TRightState Value) {
    switch (Value) {
    case RightStateActive:
        return ImageIndexBulletBallGreen;
    case RightStateNone:
        return ImageIndexBulletBallRed;
    case RightStateAll:
        return ImageIndexBulletBallYellow;
    }
    return 0;
}

// ---- rights ---------------------------------------------------------------------------------------

TUserRight::TUserRight(TSortableCollection* Collection) : TDBCollectionItem(Collection) {}

// Null when the item stands in no collection or in one of another type.
TUserRights* TUserRight::Parent() const {
    return qobject_cast<TUserRights*>(Collection());
}

TUserRights::TUserRights(QObject* parent) : TDBCollection(TItemClass::Of<TUserRight>(), parent) {}

TUserRight* TUserRights::Add() {
    // The unchecked cast relies on the constructor naming TUserRight as the item class; change
    // both together. The other lists follow the same rule.
    return static_cast<TUserRight*>(TDBCollection::Add());
}

TUserRight* TUserRights::Items(int Index) const {
    return static_cast<TUserRight*>(TDBCollection::Items(Index));
}

// ---- a role's rights ------------------------------------------------------------------------------

TUserRoleRight::TUserRoleRight(TSortableCollection* Collection) : TDBCollectionItem(Collection) {
    // The role's ID is copied once, at creation. An entry made without a list, or in a list
    // without a role, starts with an empty FUserRoleID.
    if (const TUserRoleRights* rights = qobject_cast<TUserRoleRights*>(Collection); rights && rights->Parent)
        FUserRoleID = rights->Parent->ID();
}

TUserRoleRights* TUserRoleRight::Parent() const {
    return qobject_cast<TUserRoleRights*>(Collection());
}

int TUserRoleRight::GetActiveImageIndex() const {
    return ImageManager().GetBoolImageIndex(FActive ? 1 : 0);
}

TUserRoleRights::TUserRoleRights(TUserRole* aParent)
    : TDBCollection(TItemClass::Of<TUserRoleRight>(), aParent), Parent(aParent) {}

TUserRoleRight* TUserRoleRights::Add() {
    return static_cast<TUserRoleRight*>(TDBCollection::Add());
}

TUserRoleRight* TUserRoleRights::Items(int Index) const {
    return static_cast<TUserRoleRight*>(TDBCollection::Items(Index));
}

// Searches from the front, so with duplicate IDs the first entry is the one that callers read and
// switch.
int TUserRoleRights::IndexOfUserRigthID(const AnsiString& aUserRightID) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->UserRightID() == aUserRightID)
            return i;
    }
    return -1;
}

// ---- roles ----------------------------------------------------------------------------------------

TUserRole::TUserRole(TSortableCollection* Collection)
    : TDBCollectionItem(Collection), FUserRoleRights(new TUserRoleRights(this)) {
    // Passes changes in the entry list on as changes of the role; without this, switching a right
    // would go unnoticed by whoever watches the role.
    FUserRoleRights->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

AnsiString TUserRole::DisplayStatus() const {
    return activeText(FActive);
}

// Counts passive entries too: three entries with one switched off still give "3".
AnsiString TUserRole::DisplayRechte() const {
    return AnsiString(LongToStr(FUserRoleRights->Count()));
}

int TUserRole::GetActiveImageIndex() const {
    return ImageManager().GetBoolImageIndex(FActive ? 1 : 0);
}

// The common lookup of the three methods below; a null right and a right the role does not hold
// both give null.
TUserRoleRight* TUserRole::entryOf(const TUserRight* aUserRight) const {
    if (!aUserRight)
        return nullptr;
    const int index = FUserRoleRights->IndexOfUserRigthID(aUserRight->ID());
    return index < 0 ? nullptr : FUserRoleRights->Items(index);
}

int TUserRole::GetUserRoleRightActiveImageIndex(const TUserRight* aUserRight) const {
    const TUserRoleRight* entry = entryOf(aUserRight);
    return entry ? entry->GetActiveImageIndex() : ImageIndexEmpty;
}

AnsiString TUserRole::DisplayUserRoleRightActive(const TUserRight* aUserRight) const {
    const TUserRoleRight* entry = entryOf(aUserRight);
    return entry ? activeText(entry->Active()) : AnsiString();
}

void TUserRole::SetUserRoleRightActive(const TUserRight* aUserRight, bool aAtive) {
    // Only an existing entry is switched. Granting a right to a role takes a new entry in
    // UserRoleRights.
    if (TUserRoleRight* entry = entryOf(aUserRight))
        entry->SetActive(aAtive);
}

TUserRoles::TUserRoles(QObject* parent) : TDBCollection(TItemClass::Of<TUserRole>(), parent) {}

TUserRole* TUserRoles::Add() {
    return static_cast<TUserRole*>(TDBCollection::Add());
}

TUserRole* TUserRoles::Items(int Index) const {
    return static_cast<TUserRole*>(TDBCollection::Items(Index));
}

int TUserRoles::IndexOfName(const AnsiString& aName) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(Items(i)->Name(), aName))
            return i;
    }
    return -1;
}

AnsiString TUserRoles::CreateNewName(const TUserRole*) const {
    // Ends because a list of n roles can block at most n numbers. With "Benutzergruppe1" and
    // "benutzergruppe2" taken, the result is "Benutzergruppe3", since IndexOfName ignores case.
    for (qint64 n = 1;; ++n) {
        const AnsiString name = AnsiString("Benutzergruppe") + AnsiString(LongToStr(n));
        if (IndexOfName(name) < 0)
            return name;
    }
}

AnsiString TUserRoles::UserRolesToString() const {
    AnsiString result;
    for (int i = 0; i < Count(); ++i) {
        const TUserRole* role = Items(i);
        // A role "Lager" with ID "7" and image 3 gives "Lager|7|3;". The last role also ends with
        // a semicolon, and an empty list gives empty text.
        result += role->Name() + AnsiString("|") + role->ID() + AnsiString("|") +
                  AnsiString(LongToStr(role->ImageIndex())) + AnsiString(";");
    }
    return result;
}

AnsiString TUserRoles::UserRolesToStringCheckMode(const AnsiString&) const {
    return UserRolesToString();
}

// ---- the manager ----------------------------------------------------------------------------------

TRightsManager::TRightsManager(QObject* parent)
    : TStreamableClass(parent), FUserRights(new TUserRights(this)), FUserRoles(new TUserRoles(this)) {
    FUserRights->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FUserRoles->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TRightsManager::~TRightsManager() {
    delete FUserRoles;
    delete FUserRights;
}

int TRightsManager::UserRolesOfRigth(const TUserRight* aUserRight) const {
    if (!aUserRight)
        return 0;
    int count = 0;
    for (int i = 0; i < FUserRoles->Count(); ++i) {
        // Each role counts once, even with duplicate entries for the right. Neither the role's nor
        // the entry's Active flag matters, so this is not the number of roles in which the right
        // is switched on.
        if (FUserRoles->Items(i)->UserRoleRights()->IndexOfUserRigthID(aUserRight->ID()) >= 0)
            ++count;
    }
    return count;
}

AnsiString TRightsManager::DisplayUserRolesOfRigth(const TUserRight* aUserRight) const {
    return AnsiString(LongToStr(UserRolesOfRigth(aUserRight)));
}

bool TRightsManager::HasRight(QObject* Sender, const AnsiString& RightID, bool ShowError) const {
    // ShowError is only handed on: without a handler the answer is false and no message appears.
    return OnHasRight ? OnHasRight(Sender, RightID, ShowError) : false;
}

} // namespace korvanta

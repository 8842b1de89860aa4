#pragma once

#include "stream/DBCollection.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

#include <functional>

// User rights and roles ("Benutzergruppe"): a list of rights, a list of roles that grant rights
// and switch them on or off per role, and a manager that holds both and answers whether a right is
// given. The manager decides nothing itself: HasRight asks the OnHasRight event of the program that
// uses it, and answers false without one. There is no built-in table of rights or roles.
//
// Main thread only.
namespace korvanta {

namespace RightsUtils {
Q_NAMESPACE

// The ordinals are stored and must never change.
enum TRightState : int {
    RightStateActive = 0,
    RightStateNone = 1,
    RightStateAll = 2,
};
Q_ENUM_NS(TRightState)

// The area a right belongs to. Two names are spelt without umlauts, as identifiers must be.
enum TRightGroup : int {
    RightGroupApplication = 0,
    RightGroupKontakte,
    RightGroupMitarbeiter,
    RightGroupSonstiges,
    RightGroupDienstplan,
    RightGroupOptionen,
    RightGroupVeranstaltungen,
    RightGroupAuswertungen,
    RightGroupTypisierungen,
    RightGroupTabellen,
    RightGroupKalender,
    RightGroupDruckportal,
    RightGroupMandanten,
    RightGroupArtikel,
    RightGroupLieferanten,
    RightGroupLieferantenArtikel,
    RightGroupBestellungen,
    RightGroupLagerplaetze,
    RightGroupBarcodeListe,
    RightGroupEinbuchen,
    RightGroupAusbuchen,
    RightGroupEinkaeufe,
    RightGroupInventur,
};
Q_ENUM_NS(TRightGroup)

} // namespace RightsUtils

using namespace RightsUtils;

// Whether the user may use the right RightID; ShowError asks the handler to tell the user when not.
using TOnHasRight = std::function<bool(QObject* Sender, const AnsiString& RightID, bool ShowError)>;

// "aktiv", "passiv", "alle"; "unbekannte Definition" for any other value.
AnsiString RightStateToText(TRightState Value);
// The green (active), red (none) or yellow (all) bullet of the shared 16-pixel list; 0 otherwise.
int RightStateImageIndex(TRightState Value);

class TUserRights;
class TUserRoleRights;
class TUserRole;

// A right, identified by the inherited ID. Stored after the database item's properties: Name,
// Beschreibung, RightState, RightGroup.
class TUserRight : public TDBCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Beschreibung READ Beschreibung WRITE SetBeschreibung)
    Q_PROPERTY(korvanta::RightsUtils::TRightState RightState READ RightState WRITE SetRightState)
    Q_PROPERTY(korvanta::RightsUtils::TRightGroup RightGroup READ RightGroup WRITE SetRightGroup)

public:
    explicit TUserRight(TSortableCollection* Collection = nullptr);

    TUserRights* Parent() const;

    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    AnsiString Beschreibung() const { return FBeschreibung; }
    void SetBeschreibung(const AnsiString& Value) { SetField(FBeschreibung, Value); }
    TRightState RightState() const { return FRightState; }
    void SetRightState(TRightState Value) { SetField(FRightState, Value); }
    TRightGroup RightGroup() const { return FRightGroup; }
    void SetRightGroup(TRightGroup Value) { SetField(FRightGroup, Value); }

    AnsiString DisplayString() const { return FName; }
    AnsiString DisplayStatus() const { return RightStateToText(FRightState); }
    int GetRightStateImageIndex() const { return RightStateImageIndex(FRightState); }

private:
    AnsiString FName;
    AnsiString FBeschreibung;
    TRightState FRightState = RightStateActive;
    TRightGroup FRightGroup = RightGroupApplication;
};

class TUserRights : public TDBCollection {
    Q_OBJECT

public:
    explicit TUserRights(QObject* parent = nullptr);
    TUserRight* Add() override;
    TUserRight* Items(int Index) const;
};

// A right granted by a role: UserRightID is the right's ID, UserRoleID the role's. Stored after
// the database item's properties: UserRightID, UserRoleID, Active.
class TUserRoleRight : public TDBCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString UserRightID READ UserRightID WRITE SetUserRightID)
    Q_PROPERTY(korvanta::AnsiString UserRoleID READ UserRoleID WRITE SetUserRoleID)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    // Made inside a role's list, it takes the role's ID.
    explicit TUserRoleRight(TSortableCollection* Collection = nullptr);

    TUserRoleRights* Parent() const;

    AnsiString UserRightID() const { return FUserRightID; }
    void SetUserRightID(const AnsiString& Value) { SetField(FUserRightID, Value); }
    AnsiString UserRoleID() const { return FUserRoleID; }
    void SetUserRoleID(const AnsiString& Value) { SetField(FUserRoleID, Value); }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }

    AnsiString DisplayString() const { return "?"; }
    int GetActiveImageIndex() const;

private:
    AnsiString FUserRightID;
    AnsiString FUserRoleID;
    bool FActive = true;
};

// The rights of one role; the role owns it.
class TUserRoleRights : public TDBCollection {
    Q_OBJECT

public:
    explicit TUserRoleRights(TUserRole* aParent = nullptr);

    TUserRole* const Parent;

    TUserRoleRight* Add() override;
    TUserRoleRight* Items(int Index) const;
    // The first entry whose UserRightID equals aUserRightID exactly; -1 if none.
    int IndexOfUserRigthID(const AnsiString& aUserRightID) const;
};

// A role. Stored after the database item's properties: Name, Beschreibung, Active and the list of
// its rights. A change of that list is a change of the role.
class TUserRole : public TDBCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Beschreibung READ Beschreibung WRITE SetBeschreibung)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::TUserRoleRights* UserRoleRights READ UserRoleRights)

public:
    explicit TUserRole(TSortableCollection* Collection = nullptr);

    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    AnsiString Beschreibung() const { return FBeschreibung; }
    void SetBeschreibung(const AnsiString& Value) { SetField(FBeschreibung, Value); }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    TUserRoleRights* UserRoleRights() const { return FUserRoleRights; }

    AnsiString DisplayString() const { return FName; }
    // "aktiv" or "passiv".
    AnsiString DisplayStatus() const;
    // The number of rights entries, in decimal.
    AnsiString DisplayRechte() const;
    int GetActiveImageIndex() const;
    // The Boolean picture of the role's entry for the right; "Empty.bmp" when the role does not hold
    // it or no right is given.
    int GetUserRoleRightActiveImageIndex(const TUserRight* aUserRight) const;
    // "aktiv" or "passiv" for the role's entry of the right; empty when it does not hold it.
    AnsiString DisplayUserRoleRightActive(const TUserRight* aUserRight) const;
    // Switches the role's entry of the right; nothing when it does not hold it.
    void SetUserRoleRightActive(const TUserRight* aUserRight, bool aAtive);

private:
    // The role's entry for the right, null when there is none.
    TUserRoleRight* entryOf(const TUserRight* aUserRight) const;

    AnsiString FName;
    AnsiString FBeschreibung;
    bool FActive = true;
    TUserRoleRights* FUserRoleRights;
};

class TUserRoles : public TDBCollection {
    Q_OBJECT

public:
    explicit TUserRoles(QObject* parent = nullptr);
    TUserRole* Add() override;
    TUserRole* Items(int Index) const;

    // The first role whose Name equals aName without regard to case; -1 if none.
    int IndexOfName(const AnsiString& aName) const;
    // "Benutzergruppe" and the smallest number from 1 on that no role's name has yet. aUserRole is
    // not used.
    AnsiString CreateNewName(const TUserRole* aUserRole) const;
    // Name|ID|ImageIndex; for every role, in order.
    AnsiString UserRolesToString() const;
    // The same text; IDs is not used.
    AnsiString UserRolesToStringCheckMode(const AnsiString& IDs) const;
};

// Holds the rights and the roles; a change of either list is a change of the manager. Stored:
// Integer1, UserRights, UserRoles.
class TRightsManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TUserRights* UserRights READ UserRights)
    Q_PROPERTY(korvanta::TUserRoles* UserRoles READ UserRoles)
    Q_CLASSINFO("korvanta.events", "OnHasRight")

public:
    explicit TRightsManager(QObject* parent = nullptr);
    // Frees the roles first, then the rights.
    ~TRightsManager() override;

    TOnHasRight OnHasRight;

    TUserRights* UserRights() const { return FUserRights; }
    TUserRoles* UserRoles() const { return FUserRoles; }

    // The number of roles that hold the right (its ID compared exactly).
    int UserRolesOfRigth(const TUserRight* aUserRight) const;
    AnsiString DisplayUserRolesOfRigth(const TUserRight* aUserRight) const;
    // The answer of OnHasRight; false without a handler.
    bool HasRight(QObject* Sender, const AnsiString& RightID, bool ShowError) const;

private:
    TUserRights* FUserRights;
    TUserRoles* FUserRoles;
};

TRightsManager& RightsManager();

} // namespace korvanta

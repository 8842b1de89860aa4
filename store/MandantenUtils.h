#pragma once

#include "KorvantaPersonUtils.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// Tenants (Mandanten): the practices one installation serves, each with its practice number
// (BSNR), network id and doctors (users, each with a doctor number, LANR). The program-wide
// TMandanten is stored in "Mandanten.Bin" (KorvantaClientManager().GetMandantenBinFile()); the
// rest of the system asks it which tenant a practice number or network id belongs to and which
// tenant is the default one.
//
// Ids, practice and doctor numbers compare without regard to case (the locale's letter rules);
// the first match in list order wins. Main thread only.
namespace korvanta {

class TMandant;
class TMandanten;
class TUsers;

// One doctor of a tenant: the person's properties, then LANR. KorvantaID keeps the person's place
// in the stream but has a setter of its own here, so that a change marks the tenant changed.
class TUser : public TKorvantaPerson {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)

public:
    using TKorvantaPerson::TKorvantaPerson;

    TUsers* Parent() const;

    void SetKorvantaID(const AnsiString& Value) override { SetField(FKorvantaID, Value); }
    AnsiString LANR() const { return FLANR; }
    void SetLANR(const AnsiString& Value) { SetField(FLANR, Value); }

private:
    AnsiString FLANR;
};

// The doctors of one tenant, owned by it. Add does not raise the list's change notification.
class TUsers : public TKorvantaPersons {
    Q_OBJECT

public:
    explicit TUsers(TMandant* AOwner = nullptr);

    TUser* Add() override;
    TUser* Items(int Index) const;

    int IndexOfKorvantaID(const AnsiString& aKorvantaID) const;
    int IndexOfLANR(const AnsiString& aLANR) const;
    TUser* UserOfKorvantaID(const AnsiString& aKorvantaID) const;
    TUser* UserOfLANR(const AnsiString& aLANR) const;
    // "display text|LANR|-1" per user, joined by ";"; empty without users.
    AnsiString GetPickTvIDs() const;
};

// One tenant. Stored after the identified item's properties: KorvantaID, BSNR, Institutionsname,
// Strasse, Plz, Ort, Telefon, EMail, Created, Users (nested in place), MandantenNummer,
// DefaultMandant, LANR_ (stored only: the doctor numbers belong to the users). Every setter raises
// Change on a changed value, and so does every change of a user.
class TMandant : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString Institutionsname READ Institutionsname WRITE SetInstitutionsname)
    Q_PROPERTY(korvanta::AnsiString Strasse READ Strasse WRITE SetStrasse)
    Q_PROPERTY(korvanta::AnsiString Plz READ Plz WRITE SetPlz)
    Q_PROPERTY(korvanta::AnsiString Ort READ Ort WRITE SetOrt)
    Q_PROPERTY(korvanta::AnsiString Telefon READ Telefon WRITE SetTelefon)
    Q_PROPERTY(korvanta::AnsiString EMail READ EMail WRITE SetEMail)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::TUsers* Users READ Users)
    Q_PROPERTY(korvanta::AnsiString MandantenNummer READ MandantenNummer WRITE SetMandantenNummer)
    Q_PROPERTY(bool DefaultMandant READ DefaultMandant WRITE SetDefaultMandant)
    Q_PROPERTY(korvanta::AnsiString LANR_ READ LANR WRITE SetLANR)

public:
    explicit TMandant(TSortableCollection* Collection = nullptr);

    TMandanten* Parent() const;

    AnsiString KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }
    AnsiString BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value) { SetField(FBSNR, Value); }
    AnsiString Institutionsname() const { return FInstitutionsname; }
    void SetInstitutionsname(const AnsiString& Value) { SetField(FInstitutionsname, Value); }
    AnsiString Strasse() const { return FStrasse; }
    void SetStrasse(const AnsiString& Value) { SetField(FStrasse, Value); }
    AnsiString Plz() const { return FPlz; }
    void SetPlz(const AnsiString& Value) { SetField(FPlz, Value); }
    AnsiString Ort() const { return FOrt; }
    void SetOrt(const AnsiString& Value) { SetField(FOrt, Value); }
    AnsiString Telefon() const { return FTelefon; }
    void SetTelefon(const AnsiString& Value) { SetField(FTelefon, Value); }
    AnsiString EMail() const { return FEMail; }
    void SetEMail(const AnsiString& Value) { SetField(FEMail, Value); }
    double Created() const { return FCreated; }
    void SetCreated(double Value) { SetField(FCreated, Value); }
    TUsers* Users() const { return FUsers; }
    AnsiString MandantenNummer() const { return FMandantenNummer; }
    void SetMandantenNummer(const AnsiString& Value) { SetField(FMandantenNummer, Value); }
    bool DefaultMandant() const { return FDefaultMandant; }
    void SetDefaultMandant(bool Value) { SetField(FDefaultMandant, Value); }
    AnsiString LANR() const { return FLANR; }
    void SetLANR(const AnsiString& Value) { SetField(FLANR, Value); }

    // Institutionsname.
    AnsiString DisplayString() const { return FInstitutionsname; }
    // Strasse, ", ", Plz, " ", Ort.
    AnsiString DisplayAnschrift() const;

private:
    friend class TMandanten;

    AnsiString FKorvantaID;
    AnsiString FBSNR;
    AnsiString FInstitutionsname;
    AnsiString FStrasse;
    AnsiString FPlz;
    AnsiString FOrt;
    AnsiString FTelefon;
    AnsiString FEMail;
    double FCreated = 0;
    TUsers* FUsers;
    AnsiString FMandantenNummer;
    bool FDefaultMandant = false;
    AnsiString FLANR;
};

// The tenants. Look-ups never fail: they answer nil, -1, empty text or the given key.
class TMandanten : public TIDCollection {
    Q_OBJECT

public:
    explicit TMandanten(QObject* AOwner = nullptr);

    TMandant* Add() override;
    TMandant* Items(int Index) const;

    int IndexOfKorvantaID(const AnsiString& aKorvantaID) const;
    int IndexOfBSNR(const AnsiString& aBSNR) const;
    TMandant* MandantOfKorvantaID(const AnsiString& aKorvantaID) const;
    TMandant* MandantOfBSNR(const AnsiString& aBSNR) const;
    // Empty when no tenant has the key.
    AnsiString BSNROfKorvantaID(const AnsiString& aKorvantaID) const;
    AnsiString MandantenNummerOfBSNR(const AnsiString& aBSNR) const;
    AnsiString MandantenNummerOfKorvantaID(const AnsiString& aKorvantaID) const;
    // The first user, over the tenants in order, with that network id; nil if none.
    TUser* UserOfUserKorvantaID(const AnsiString& aKorvantaID) const;
    // Institutionsname of the tenant with the key; the key itself when there is none.
    AnsiString DisplayMandantOfBSNR(const AnsiString& aBSNR) const;
    AnsiString DisplayMandantOfKorvantaID(const AnsiString& aKorvantaID) const;
    // Display text of the first user, over the tenants in order, with that LANR; empty if none.
    AnsiString DisplayArztOfLANR(const AnsiString& aLANR) const;

    // The first tenant flagged as default. Without one the first tenant becomes the default: its
    // flag is set without a change notification, so the file is not rewritten for it. Nil without
    // tenants. The Default... and DisplayDefaultMandant getters go through it.
    TMandant* DefaultMandant();
    AnsiString DisplayDefaultMandant();
    AnsiString DefaultBSNR();
    // LANR of the default tenant's first user; empty without tenants or users.
    AnsiString DefaultLANR();
    AnsiString DefaultKorvantaID();
    // Clears every tenant's default flag through its setter.
    void ClearDefaultMandants();

    // Reports (ptError) each tenant without BSNR, and without tenant number while the option
    // ImportMandantAuswerten is set. Changes nothing.
    void ValidateProperties() const;
    // "Institutionsname|BSNR|-1" per tenant, joined by ";"; empty without tenants.
    AnsiString GetPickTvIDs() const;
};

// The program-wide tenants, created on first use.
TMandanten& Mandanten();

} // namespace korvanta

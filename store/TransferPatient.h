/*
 * Holds the data of a patient and of its insurances as streamable objects whose declared
 * properties, in their order, make up the stored form. A TTransferPatient has single values with
 * setters and eight lists that can be read but not replaced; callers fetch a list through its
 * getter and fill it with Add. An insurance item has a name, address and birth date of its own, so
 * these can differ from the patient's. The setters of the insurance item pass their value straight
 * to SetField, and no setter there adjusts a second field.
 */
#pragma once

#include "TransferKarteItem.h"
#include "TransferMedical.h"
#include "TransferNetwork.h"
#include "TransferParticipant.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QByteArray>

#include <QObject>

// A patient as it travels between the practice system, the store and the network, with the
// insurances read from the card or the GDT file, its registrations and its medical values. The network client
// builds on these classes; they live in the store, below it, because the store's row operations take and fill
// them.
namespace korvanta {

// One insurance of a patient. Inc is the key of its row in the store's table "Insurance" (0 for
// one that is not stored). Stored after IntegerA in the order of the properties below.
class TTransferInsuranceItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int Inc READ Inc WRITE SetInc)
    Q_PROPERTY(korvanta::AnsiString Vorname READ Vorname WRITE SetVorname)
    Q_PROPERTY(korvanta::AnsiString Nachname READ Nachname WRITE SetNachname)
    Q_PROPERTY(korvanta::AnsiString Titel READ Titel WRITE SetTitel)
    Q_PROPERTY(korvanta::AnsiString Zusatz READ Zusatz WRITE SetZusatz)
    Q_PROPERTY(double Geburtsdatum READ Geburtsdatum WRITE SetGeburtsdatum)
    Q_PROPERTY(korvanta::AnsiString Strasse READ Strasse WRITE SetStrasse)
    Q_PROPERTY(korvanta::AnsiString Plz READ Plz WRITE SetPlz)
    Q_PROPERTY(korvanta::AnsiString Ort READ Ort WRITE SetOrt)
    Q_PROPERTY(korvanta::AnsiString KassenName READ KassenName WRITE SetKassenName)
    Q_PROPERTY(korvanta::AnsiString VKNR READ VKNR WRITE SetVKNR)
    Q_PROPERTY(korvanta::AnsiString IK READ IK WRITE SetIK)
    Q_PROPERTY(korvanta::AnsiString Versichertennummer READ Versichertennummer WRITE SetVersichertennummer)
    Q_PROPERTY(korvanta::AnsiString VersichertenStatus READ VersichertenStatus WRITE SetVersichertenStatus)
    Q_PROPERTY(korvanta::AnsiString Statusergaenzung READ Statusergaenzung WRITE SetStatusergaenzung)
    Q_PROPERTY(korvanta::AnsiString BisDatumderGueltigkeit READ BisDatumderGueltigkeit WRITE
                   SetBisDatumderGueltigkeit)
    Q_PROPERTY(korvanta::AnsiString KVKEinlesedatum READ KVKEinlesedatum WRITE SetKVKEinlesedatum)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    // This key is not a position in the list: GetItem takes an index, and the two are unrelated.
    int Inc() const { return FInc; }
    // Writes through the base class's SetField, as do the other setters of this class; a direct
    // assignment to FInc would bypass it.
    void SetInc(int Value) { SetField(FInc, Value); }
    // The text getters return by value, so changing the result does not change the item; only the
    // setter does.
    AnsiString Vorname() const { return FVorname; }
    void SetVorname(const AnsiString& Value) { SetField(FVorname, Value); }
    AnsiString Nachname() const { return FNachname; }
    // Does not touch TTransferPatient::Nachname. Code that wants both names equal has to set both.
    void SetNachname(const AnsiString& Value) { SetField(FNachname, Value); }
    AnsiString Titel() const { return FTitel; }
    void SetTitel(const AnsiString& Value) { SetField(FTitel, Value); }
    AnsiString Zusatz() const { return FZusatz; }
    void SetZusatz(const AnsiString& Value) { SetField(FZusatz, Value); }
    // A double, whereas the two dates at the end of this class, BisDatumderGueltigkeit and
    // KVKEinlesedatum, are text.
    double Geburtsdatum() const { return FGeburtsdatum; }
    void SetGeburtsdatum(double Value) { SetField(FGeburtsdatum, Value); }
    AnsiString Strasse() const { return FStrasse; }
    void SetStrasse(const AnsiString& Value) { SetField(FStrasse, Value); }
    // Text rather than a number, so leading zeros survive: "01067" stays five characters and does
    // not become 1067.
    AnsiString Plz() const { return FPlz; }
    void SetPlz(const AnsiString& Value) { SetField(FPlz, Value); }
    AnsiString Ort() const { return FOrt; }
    void SetOrt(const AnsiString& Value) { SetField(FOrt, Value); }
    AnsiString KassenName() const { return FKassenName; }
    void SetKassenName(const AnsiString& Value) { SetField(FKassenName, Value); }
    AnsiString VKNR() const { return FVKNR; }
    // Kept as text like IK below, so leading zeros and the length stay as supplied, and a
    // comparison is one of characters.
    void SetVKNR(const AnsiString& Value) { SetField(FVKNR, Value); }
    AnsiString IK() const { return FIK; }
    void SetIK(const AnsiString& Value) { SetField(FIK, Value); }
    // Feeds DisplayString of this item and both display methods of TTransferInsuranceList, so a
    // change here shows in all three.
    AnsiString Versichertennummer() const { return FVersichertennummer; }
    void SetVersichertennummer(const AnsiString& Value) { SetField(FVersichertennummer, Value); }
    AnsiString VersichertenStatus() const { return FVersichertenStatus; }
    void SetVersichertenStatus(const AnsiString& Value) { SetField(FVersichertenStatus, Value); }
    AnsiString Statusergaenzung() const { return FStatusergaenzung; }
    void SetStatusergaenzung(const AnsiString& Value) { SetField(FStatusergaenzung, Value); }
    AnsiString BisDatumderGueltigkeit() const { return FBisDatumderGueltigkeit; }
    // The text is taken over without being turned into a date. Comparing two such values compares
    // characters, not days, so convert them before testing which is later.
    void SetBisDatumderGueltigkeit(const AnsiString& Value) { SetField(FBisDatumderGueltigkeit, Value); }
    AnsiString KVKEinlesedatum() const { return FKVKEinlesedatum; }
    void SetKVKEinlesedatum(const AnsiString& Value) { SetField(FKVKEinlesedatum, Value); }

    // Gives the insurance number alone, without name or insurer, and is empty as long as no number
    // is set.
    AnsiString DisplayString() const { return FVersichertennummer; }

private:
    // Starts at 0 for an insurance that is not stored, while TTransferPatient::DBInc uses -1 for
    // the same state; a test written for one does not fit the other.
    int FInc = 0;
    AnsiString FVorname;
    AnsiString FNachname;
    AnsiString FTitel;
    AnsiString FZusatz;
    // Needs its explicit 0, because a double member would otherwise start with an undefined value;
    // the AnsiString members start empty through their constructor.
    double FGeburtsdatum = 0;
    AnsiString FStrasse;
    AnsiString FPlz;
    AnsiString FOrt;
    AnsiString FKassenName;
    AnsiString FVKNR;
    AnsiString FIK;
    AnsiString FVersichertennummer;
    AnsiString FVersichertenStatus;
    AnsiString FStatusergaenzung;
    AnsiString FBisDatumderGueltigkeit;
    // A further field needs a member, a getter, a setter and a Q_PROPERTY entry; the place of that
    // entry decides where the value is stored.
    AnsiString FKVKEinlesedatum;
};

// The insurances of one patient, where order counts: the entries at both ends supply the two
// display numbers, so sorting or inserting can change what is shown.
class TTransferInsuranceList : public TStreamableCollection {
    Q_OBJECT

public:
    // TTransferPatient passes itself as AOwner; the default leaves the list without an owner.
    explicit TTransferInsuranceList(QObject* AOwner = nullptr);

    // Overrides with a narrower return type, so callers can set the fields of the new insurance
    // without a cast.
    TTransferInsuranceItem* Add() override;
    // The cast is not checked at run time; it holds because the constructor names
    // TTransferInsuranceItem as the item class.
    TTransferInsuranceItem* GetItem(int Index) const;
    // Same result as GetItem, under the name the network and participant collections use, so the
    // cast stays in one place.
    TTransferInsuranceItem* Items(int Index) const { return GetItem(Index); }

    // Versichertennummer of the first or the last insurance; empty for an empty list.
    AnsiString DisplayFirstVersichertennummer() const;
    // With the numbers "A1", "B2" and "C3" in list order this gives "C3" and the method above
    // "A1"; with a single insurance both give the same.
    AnsiString DisplayLastVersichertennummer() const;
};

// The patient. DBInc is the key of its row in the store's table "Patients" (-1 while it is not
// stored). Stored after Integer1 in the order of the properties below; the eight lists are owned,
// and their changes are changes of the patient. XMLData is carried along and interpreted by nothing.
class TTransferPatient : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString AISID READ AISID WRITE SetAISID)
    Q_PROPERTY(korvanta::AnsiString RemoteAISID READ RemoteAISID WRITE SetRemoteAISID)
    Q_PROPERTY(korvanta::AnsiString Anrede READ Anrede WRITE SetAnrede)
    Q_PROPERTY(korvanta::AnsiString Titel READ Titel WRITE SetTitel)
    Q_PROPERTY(korvanta::AnsiString Vorname READ Vorname WRITE SetVorname)
    Q_PROPERTY(korvanta::AnsiString Nachname READ Nachname WRITE SetNachname)
    Q_PROPERTY(korvanta::AnsiString Zusatz READ Zusatz WRITE SetZusatz)
    Q_PROPERTY(double Geburtsdatum READ Geburtsdatum WRITE SetGeburtsdatum)
    Q_PROPERTY(korvanta::AnsiString Geschlecht READ Geschlecht WRITE SetGeschlecht)
    Q_PROPERTY(korvanta::AnsiString Strasse READ Strasse WRITE SetStrasse)
    Q_PROPERTY(korvanta::AnsiString Plz READ Plz WRITE SetPlz)
    Q_PROPERTY(korvanta::AnsiString Ort READ Ort WRITE SetOrt)
    Q_PROPERTY(korvanta::AnsiString Land READ Land WRITE SetLand)
    Q_PROPERTY(korvanta::AnsiString Telefon READ Telefon WRITE SetTelefon)
    Q_PROPERTY(korvanta::TTransferInsuranceList* TransferInsuranceList READ TransferInsuranceList)
    Q_PROPERTY(korvanta::TTransferParticipants* TransferParticipants READ TransferParticipants)
    Q_PROPERTY(korvanta::TTransferNetworks* TransferNetworks READ TransferNetworks)
    Q_PROPERTY(korvanta::TTransferKarteItems* TransferKarteItems READ TransferKarteItems)
    Q_PROPERTY(korvanta::TTransferLaborwerte* TransferLaborwerte READ TransferLaborwerte)
    Q_PROPERTY(korvanta::TTransferMedikamente* TransferMedikamente READ TransferMedikamente)
    Q_PROPERTY(korvanta::TTransferDiagnosen* TransferDiagnosen READ TransferDiagnosen)
    Q_PROPERTY(korvanta::TTransferZiffern* TransferZiffern READ TransferZiffern)
    Q_PROPERTY(QByteArray XMLData READ XMLData WRITE SetXMLData)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)

public:
    // Creates all eight lists at once, so a new patient can be filled through the getters right
    // away, before it has a row in the store.
    explicit TTransferPatient(QObject* AOwner = nullptr);

    // The macro takes type, name and start value, and the member behind it is the name with F in
    // front, as FNachname in DisplayString shows. The start value {} means 0 for numbers and empty
    // for texts; only DBInc differs.
    KORVANTA_STORED_FIELD(int, DBInc, -1)
    KORVANTA_STORED_FIELD(AnsiString, KorvantaID, {})
    KORVANTA_STORED_FIELD(AnsiString, AISID, {})
    KORVANTA_STORED_FIELD(AnsiString, RemoteAISID, {})
    KORVANTA_STORED_FIELD(AnsiString, Anrede, {})
    KORVANTA_STORED_FIELD(AnsiString, Titel, {})
    KORVANTA_STORED_FIELD(AnsiString, Vorname, {})
    KORVANTA_STORED_FIELD(AnsiString, Nachname, {})
    KORVANTA_STORED_FIELD(AnsiString, Zusatz, {})
    KORVANTA_STORED_FIELD(double, Geburtsdatum, {})
    KORVANTA_STORED_FIELD(AnsiString, Geschlecht, {})
    KORVANTA_STORED_FIELD(AnsiString, Strasse, {})
    KORVANTA_STORED_FIELD(AnsiString, Plz, {})
    KORVANTA_STORED_FIELD(AnsiString, Ort, {})
    KORVANTA_STORED_FIELD(AnsiString, Land, {})
    KORVANTA_STORED_FIELD(AnsiString, Telefon, {})
    KORVANTA_STORED_FIELD(QByteArray, XMLData, {})
    KORVANTA_STORED_FIELD(int, UserColor, {})
    KORVANTA_STORED_FIELD(double, Modified, {})

public:
    // The lists have no setters: callers change the list behind the pointer. The patient owns it,
    // so do not delete it, and do not keep the pointer longer than the patient lives.
    TTransferInsuranceList* TransferInsuranceList() const { return FTransferInsuranceList; }
    // Each registration in this list has a network list of its own, apart from the patient's
    // TransferNetworks.
    TTransferParticipants* TransferParticipants() const { return FTransferParticipants; }
    // Memberships held by the patient itself; those of a registration are reached through
    // TransferParticipants()->Items(Index)->TransferNetworks().
    TTransferNetworks* TransferNetworks() const { return FTransferNetworks; }
    // Like the other list getters it is const yet returns a list that can be changed, so a const
    // patient does not keep its lists constant.
    TTransferKarteItems* TransferKarteItems() const { return FTransferKarteItems; }
    TTransferLaborwerte* TransferLaborwerte() const { return FTransferLaborwerte; }
    TTransferMedikamente* TransferMedikamente() const { return FTransferMedikamente; }
    TTransferDiagnosen* TransferDiagnosen() const { return FTransferDiagnosen; }
    TTransferZiffern* TransferZiffern() const { return FTransferZiffern; }

    // Nachname, ", ", Vorname; after 31 December 1899 a blank and the birth date as a short date of
    // the format settings.
    QString DisplayString() const;

private:
    // The lists are created in the order of these declarations, since C++ initializes members in
    // that order whatever the constructor's initializer list says.
    TTransferInsuranceList* FTransferInsuranceList;
    TTransferParticipants* FTransferParticipants;
    TTransferNetworks* FTransferNetworks;
    TTransferKarteItems* FTransferKarteItems;
    TTransferLaborwerte* FTransferLaborwerte;
    TTransferMedikamente* FTransferMedikamente;
    TTransferDiagnosen* FTransferDiagnosen;
    // Another list would need a member, a getter, a Q_PROPERTY and its own TransferOwned entry in
    // the constructor.
    TTransferZiffern* FTransferZiffern;
};

} // namespace korvanta

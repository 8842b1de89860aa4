#pragma once

#include "AnsiString.h"
#include "StreamableClass.h"
#include "StreamableCollection.h"
#include "TransferKarteItem.h"

#include <QObject>

// A patient as it travels between the practice system, the store and the network, with the
// insurances read from the card or the GDT file. The network client builds on these classes; they
// live in the store, below it, because the store's row operations take and fill them.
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

    int Inc() const { return FInc; }
    void SetInc(int Value) { SetField(FInc, Value); }
    AnsiString Vorname() const { return FVorname; }
    void SetVorname(const AnsiString& Value) { SetField(FVorname, Value); }
    AnsiString Nachname() const { return FNachname; }
    void SetNachname(const AnsiString& Value) { SetField(FNachname, Value); }
    AnsiString Titel() const { return FTitel; }
    void SetTitel(const AnsiString& Value) { SetField(FTitel, Value); }
    AnsiString Zusatz() const { return FZusatz; }
    void SetZusatz(const AnsiString& Value) { SetField(FZusatz, Value); }
    double Geburtsdatum() const { return FGeburtsdatum; }
    void SetGeburtsdatum(double Value) { SetField(FGeburtsdatum, Value); }
    AnsiString Strasse() const { return FStrasse; }
    void SetStrasse(const AnsiString& Value) { SetField(FStrasse, Value); }
    AnsiString Plz() const { return FPlz; }
    void SetPlz(const AnsiString& Value) { SetField(FPlz, Value); }
    AnsiString Ort() const { return FOrt; }
    void SetOrt(const AnsiString& Value) { SetField(FOrt, Value); }
    AnsiString KassenName() const { return FKassenName; }
    void SetKassenName(const AnsiString& Value) { SetField(FKassenName, Value); }
    AnsiString VKNR() const { return FVKNR; }
    void SetVKNR(const AnsiString& Value) { SetField(FVKNR, Value); }
    AnsiString IK() const { return FIK; }
    void SetIK(const AnsiString& Value) { SetField(FIK, Value); }
    AnsiString Versichertennummer() const { return FVersichertennummer; }
    void SetVersichertennummer(const AnsiString& Value) { SetField(FVersichertennummer, Value); }
    AnsiString VersichertenStatus() const { return FVersichertenStatus; }
    void SetVersichertenStatus(const AnsiString& Value) { SetField(FVersichertenStatus, Value); }
    AnsiString Statusergaenzung() const { return FStatusergaenzung; }
    void SetStatusergaenzung(const AnsiString& Value) { SetField(FStatusergaenzung, Value); }
    AnsiString BisDatumderGueltigkeit() const { return FBisDatumderGueltigkeit; }
    void SetBisDatumderGueltigkeit(const AnsiString& Value) { SetField(FBisDatumderGueltigkeit, Value); }
    AnsiString KVKEinlesedatum() const { return FKVKEinlesedatum; }
    void SetKVKEinlesedatum(const AnsiString& Value) { SetField(FKVKEinlesedatum, Value); }

private:
    int FInc = 0;
    AnsiString FVorname;
    AnsiString FNachname;
    AnsiString FTitel;
    AnsiString FZusatz;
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
    AnsiString FKVKEinlesedatum;
};

class TTransferInsuranceList : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TTransferInsuranceList(QObject* AOwner = nullptr);

    TTransferInsuranceItem* Add() override;
    TTransferInsuranceItem* GetItem(int Index) const;
    TTransferInsuranceItem* Items(int Index) const { return GetItem(Index); }
};

// The patient. DBInc is the key of its row in the store's table "Patients" (0 for one that is not
// stored). Stored after Integer1 in the order of the properties below; the insurance list and
// the record entries are owned, and their changes are changes of the patient.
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
    Q_PROPERTY(korvanta::TTransferKarteItems* TransferKarteItems READ TransferKarteItems)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)

public:
    explicit TTransferPatient(QObject* AOwner = nullptr);

    int DBInc() const { return FDBInc; }
    void SetDBInc(int Value) { SetField(FDBInc, Value); }
    AnsiString KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }
    AnsiString AISID() const { return FAISID; }
    void SetAISID(const AnsiString& Value) { SetField(FAISID, Value); }
    AnsiString RemoteAISID() const { return FRemoteAISID; }
    void SetRemoteAISID(const AnsiString& Value) { SetField(FRemoteAISID, Value); }
    AnsiString Anrede() const { return FAnrede; }
    void SetAnrede(const AnsiString& Value) { SetField(FAnrede, Value); }
    AnsiString Titel() const { return FTitel; }
    void SetTitel(const AnsiString& Value) { SetField(FTitel, Value); }
    AnsiString Vorname() const { return FVorname; }
    void SetVorname(const AnsiString& Value) { SetField(FVorname, Value); }
    AnsiString Nachname() const { return FNachname; }
    void SetNachname(const AnsiString& Value) { SetField(FNachname, Value); }
    AnsiString Zusatz() const { return FZusatz; }
    void SetZusatz(const AnsiString& Value) { SetField(FZusatz, Value); }
    double Geburtsdatum() const { return FGeburtsdatum; }
    void SetGeburtsdatum(double Value) { SetField(FGeburtsdatum, Value); }
    AnsiString Geschlecht() const { return FGeschlecht; }
    void SetGeschlecht(const AnsiString& Value) { SetField(FGeschlecht, Value); }
    AnsiString Strasse() const { return FStrasse; }
    void SetStrasse(const AnsiString& Value) { SetField(FStrasse, Value); }
    AnsiString Plz() const { return FPlz; }
    void SetPlz(const AnsiString& Value) { SetField(FPlz, Value); }
    AnsiString Ort() const { return FOrt; }
    void SetOrt(const AnsiString& Value) { SetField(FOrt, Value); }
    AnsiString Land() const { return FLand; }
    void SetLand(const AnsiString& Value) { SetField(FLand, Value); }
    AnsiString Telefon() const { return FTelefon; }
    void SetTelefon(const AnsiString& Value) { SetField(FTelefon, Value); }
    TTransferInsuranceList* TransferInsuranceList() const { return FTransferInsuranceList; }
    TTransferKarteItems* TransferKarteItems() const { return FTransferKarteItems; }
    int UserColor() const { return FUserColor; }
    void SetUserColor(int Value) { SetField(FUserColor, Value); }
    double Modified() const { return FModified; }
    void SetModified(double Value) { SetField(FModified, Value); }

    // Nachname, ", ", Vorname, " " and the birth date as a short date of the format settings.
    QString DisplayString() const;

private:
    int FDBInc = 0;
    AnsiString FKorvantaID;
    AnsiString FAISID;
    AnsiString FRemoteAISID;
    AnsiString FAnrede;
    AnsiString FTitel;
    AnsiString FVorname;
    AnsiString FNachname;
    AnsiString FZusatz;
    double FGeburtsdatum = 0;
    AnsiString FGeschlecht;
    AnsiString FStrasse;
    AnsiString FPlz;
    AnsiString FOrt;
    AnsiString FLand;
    AnsiString FTelefon;
    TTransferInsuranceList* FTransferInsuranceList;
    TTransferKarteItems* FTransferKarteItems;
    int FUserColor = 0;
    double FModified = 0;
};

} // namespace korvanta

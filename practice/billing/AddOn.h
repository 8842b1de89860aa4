#pragma once

#include "billing/Diagnose.h"
#include "billing/Ziffer.h"
#include "stream/IDCollection.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>

// The add-on contract's data: per calendar quarter (TQuartal) the participating patients
// (TPatient), each with the diagnoses and fee numbers that count for the contract in that quarter.
// One program-wide object (AddOn()), stored in "AddOn.Bin" (TKorvantaClientManager::GetAddOnBinFile):
// its users load it when they start their work and save it while Changed is set; a change anywhere
// below marks it. Dates are date-time values, 0 for not set. Main thread.
//
//   TAddOn& addOn = AddOn();
//   addOn.LoadFromFile(KorvantaClientManager().GetAddOnBinFile());
//   TPatient* eintrag = addOn.CreateNewQuartalOfPatient(patient, QuartalsBeginn);
namespace korvanta {

class TAddOn;
class TPatienten;
class TQuartal;
class TQuartale;

// One participating patient in one quarter. Stored after the visible item's properties: PatNr,
// Vorname, Nachname, Geburtsdatum, Geschlecht, eGK, BesonderePersonengruppe, DMP_Kennzeichen,
// Diagnosen, Ziffern.
class TPatient : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString PatNr READ PatNr WRITE SetPatNr)
    Q_PROPERTY(korvanta::AnsiString Vorname READ Vorname WRITE SetVorname)
    Q_PROPERTY(korvanta::AnsiString Nachname READ Nachname WRITE SetNachname)
    Q_PROPERTY(double Geburtsdatum READ Geburtsdatum WRITE SetGeburtsdatum)
    Q_PROPERTY(korvanta::AnsiString Geschlecht READ Geschlecht WRITE SetGeschlecht)
    Q_PROPERTY(korvanta::AnsiString eGK READ eGK WRITE SeteGK)
    Q_PROPERTY(korvanta::AnsiString BesonderePersonengruppe READ BesonderePersonengruppe WRITE
                   SetBesonderePersonengruppe)
    Q_PROPERTY(korvanta::AnsiString DMP_Kennzeichen READ DMP_Kennzeichen WRITE SetDMP_Kennzeichen)
    Q_PROPERTY(korvanta::TDiagnosen* Diagnosen READ Diagnosen)
    Q_PROPERTY(korvanta::TZiffern* Ziffern READ Ziffern)

public:
    explicit TPatient(TSortableCollection* Collection = nullptr);
    // Frees the fee numbers first, then the diagnoses.
    ~TPatient() override;

    TPatienten* Parent() const;
    // The selection of the quarter export; false after construction and loading. Not stored.
    bool Checked = false;
    // The patient's number in the local patient store, filled by the add-on window. Not stored.
    int DBInc = 0;

    const AnsiString& PatNr() const { return FPatNr; }
    void SetPatNr(const AnsiString& Value) { SetField(FPatNr, Value); }
    const AnsiString& Vorname() const { return FVorname; }
    void SetVorname(const AnsiString& Value) { SetField(FVorname, Value); }
    const AnsiString& Nachname() const { return FNachname; }
    void SetNachname(const AnsiString& Value) { SetField(FNachname, Value); }
    double Geburtsdatum() const { return FGeburtsdatum; }
    void SetGeburtsdatum(double Value) { SetField(FGeburtsdatum, Value); }
    const AnsiString& Geschlecht() const { return FGeschlecht; }
    void SetGeschlecht(const AnsiString& Value) { SetField(FGeschlecht, Value); }
    // The insurance number of the electronic health card.
    const AnsiString& eGK() const { return FeGK; }
    void SeteGK(const AnsiString& Value) { SetField(FeGK, Value); }
    const AnsiString& BesonderePersonengruppe() const { return FBesonderePersonengruppe; }
    void SetBesonderePersonengruppe(const AnsiString& Value) { SetField(FBesonderePersonengruppe, Value); }
    const AnsiString& DMP_Kennzeichen() const { return FDMP_Kennzeichen; }
    void SetDMP_Kennzeichen(const AnsiString& Value) { SetField(FDMP_Kennzeichen, Value); }
    // Owned; their Owner is the patient, their changes are the patient's.
    TDiagnosen* Diagnosen() const { return FDiagnosen; }
    TZiffern* Ziffern() const { return FZiffern; }

private:
    AnsiString FPatNr;
    AnsiString FVorname;
    AnsiString FNachname;
    double FGeburtsdatum = 0;
    AnsiString FGeschlecht;
    AnsiString FeGK;
    AnsiString FBesonderePersonengruppe;
    AnsiString FDMP_Kennzeichen;
    TDiagnosen* FDiagnosen;
    TZiffern* FZiffern;
};

class TPatienten : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TPatienten(TQuartal* AOwner = nullptr);

    TQuartal* Parent = nullptr;

    TPatient* Add() override;
    TPatient* Items(int Index) const;
    // The first entry whose PatNr, resp. eGK, equals the number without regard to case; null when
    // none.
    TPatient* PatientOfNr(const AnsiString& aPatNr) const;
    TPatient* PatientOfeGK(const AnsiString& aeGK) const;
    // The entries whose Checked is set.
    int CheckedCount() const;
};

// One calendar quarter. Stored after the visible item's properties: Datum, Patienten, Versendet.
class TQuartal : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(korvanta::TPatienten* Patienten READ Patienten)
    Q_PROPERTY(double Versendet READ Versendet WRITE SetVersendet)

public:
    explicit TQuartal(TSortableCollection* Collection = nullptr);

    TQuartale* Parent() const;

    // The first day of the quarter.
    double Datum() const { return FDatum; }
    void SetDatum(double Value) { SetField(FDatum, Value); }
    // Owned.
    TPatienten* Patienten() const { return FPatienten; }
    // When the quarter was last handed over for sending; up to 1 means never.
    double Versendet() const { return FVersendet; }
    void SetVersendet(double Value) { SetField(FVersendet, Value); }

private:
    double FDatum = 0;
    TPatienten* FPatienten;
    double FVersendet = 0;
};

class TQuartale : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TQuartale(TAddOn* AOwner = nullptr);

    TAddOn* Parent = nullptr;

    TQuartal* Add() override;
    TQuartal* Items(int Index) const;
    // The first quarter whose Datum, cut to whole days, is the first day of the calendar quarter
    // of aDate; null when none.
    TQuartal* QuartalOfDate(double aDate) const;
};

class TAddOn : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TQuartale* Quartale READ Quartale)
    Q_PROPERTY(double ActQuartal READ ActQuartal WRITE SetActQuartal)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)

public:
    explicit TAddOn(QObject* AOwner = nullptr);

    // Owned.
    TQuartale* Quartale() const { return FQuartale; }
    // The first day of the quarter the windows work on; below 1 means not set.
    double ActQuartal() const { return FActQuartal; }
    void SetActQuartal(double Value) { SetField(FActQuartal, Value); }
    // The sender's practice number and network id; set only in the copy the quarter export sends.
    const AnsiString& BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value) { SetField(FBSNR, Value); }
    const AnsiString& KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }

    // The entry of Patient's PatNr in the quarter of aDate, made when missing: a missing quarter
    // gets aDate as it stands (callers pass a quarter's first day), a missing entry a copy of every
    // published property of Patient, lists included.
    TPatient* CreateNewQuartalOfPatient(const TPatient* Patient, double aDate);

private:
    TQuartale* FQuartale;
    double FActQuartal = 0;
    AnsiString FBSNR;
    AnsiString FKorvantaID;
};

// The program-wide add-on contract data.
TAddOn& AddOn();

} // namespace korvanta

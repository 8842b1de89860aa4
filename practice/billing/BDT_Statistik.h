#pragma once

#include "billing/AbrechnungsEinstellungen.h"
#include "billing/BDT_ObjektSpeicher.h"
#include "billing/BDT_StatistikIndex.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"
#include "text/WStrings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory_resource>
#include <span>
#include <vector>

// The billing statistics: what one analysis of a practice's billing data found. The quarter, the
// practices (TBDT_Derudi) with their doctors (TBDT_Arzt), the patients (TBDT_Patient) with their
// diagnoses (TBDT_Diagnose) and billed fee numbers (TBDT_Ziffer), the diagnosis totals of every
// practice (TBDT_DiagnoseGesamt) and the fee-number totals of every doctor (TBDT_ZifferGesamt).
//
//   TBDTDatei datei;
//   datei.LoadBDTFile(fileName, false, ccASCII8);
//   TBDT_Statistik statistik(nullptr, &datei);
//   statistik.Einstellungen.LoadFromFile(TAbrechnungsEinstellungen::DefaultFileName());
//   if (statistik.Execute(false))
//       show(statistik.BDT_Praxen());
//
// Ownership is a tree: the statistics own their two lists (Qt children), every list its items,
// every item its own lists. Items and lists know what holds them through Parent. The objects are
// streamable (published properties in the order below), but nothing saves or loads a statistics
// object: it lives in memory for one analysis. Main thread only.
//
// Lookups keep the first-match rule of a linear scan, with the letter case as each says, but go
// through an index kept beside the list, so that a billing file of hundreds of thousands of cases
// is analysed in one pass of linear time.
namespace korvanta {

class TBDTDatei;
class TBDTSatz;
struct TBDTZeile;
class TBDT_Aerzte;
class TBDT_Derudi;
class TBDT_Diagnosen;
class TBDT_DiagnosenGesamt;
class TBDT_Patient;
class TBDT_Patienten;
class TBDT_Praxen;
class TBDT_Statistik;
class TBDT_Ziffern;
class TBDT_ZiffernGesamt;

// ---- Totals ----

// The diagnoses of one code (and permanent flag) counted in a practice.
// Made by the ten thousand in a run: from the object memory.
class TBDT_DiagnoseGesamt : public TStreamableCollectionItem, public TBDT_ImObjektSpeicher {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Code READ Code WRITE SetCode)
    Q_PROPERTY(bool DauerDiagnose READ DauerDiagnose WRITE SetDauerDiagnose)
    Q_PROPERTY(int Anzahl READ Anzahl WRITE SetAnzahl)
    Q_PROPERTY(korvanta::AnsiString PatientenIndizes READ PatientenIndizes WRITE SetPatientenIndizes)

public:
    explicit TBDT_DiagnoseGesamt(TSortableCollection* Collection = nullptr);

    TBDT_DiagnosenGesamt* Parent() const;

    const AnsiString& Code() const { return FCode; }
    void SetCode(const AnsiString& Value);
    bool DauerDiagnose() const { return FDauerDiagnose; }
    void SetDauerDiagnose(bool Value);
    int Anzahl() const { return FAnzahl; }
    void SetAnzahl(int Value) { SetField(FAnzahl, Value); }
    // The PVS numbers of the counted patients, each followed by ",".
    AnsiString PatientenIndizes() const { return FPatienten.Text(); }
    void SetPatientenIndizes(const AnsiString& Value);

    // Anzahl + 1; the patient's number joins PatientenIndizes unless it stands there already.
    void AddPatient(const AnsiString& aPVSPatientennummer);
    // The number of entries of PatientenIndizes.
    int PatientenCount() const { return FPatienten.Count(); }
    // The listed patients' DisplayString, joined by "," or one per line.
    AnsiString DisplayPatienten() const;
    AnsiString DisplayPatientenHint() const;

private:
    friend class TBDT_DiagnosenGesamt;
    // The statistics run writes its counts and patients directly, knowing which are listed already.
    friend class TBDT_Statistik;
    AnsiString FCode;
    bool FDauerDiagnose = false;
    int FAnzahl = 0;
    TBDT_PatientenIndizes FPatienten;
};

// The fee numbers of one number counted for a doctor.
// Made by the ten thousand in a run: from the object memory.
class TBDT_ZifferGesamt : public TStreamableCollectionItem, public TBDT_ImObjektSpeicher {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Ziffer READ Ziffer WRITE SetZiffer)
    Q_PROPERTY(int Anzahl READ Anzahl WRITE SetAnzahl)
    Q_PROPERTY(korvanta::AnsiString PatientenIndizes READ PatientenIndizes WRITE SetPatientenIndizes)

public:
    explicit TBDT_ZifferGesamt(TSortableCollection* Collection = nullptr);

    TBDT_ZiffernGesamt* Parent() const;

    const AnsiString& Ziffer() const { return FZiffer; }
    void SetZiffer(const AnsiString& Value);
    int Anzahl() const { return FAnzahl; }
    void SetAnzahl(int Value) { SetField(FAnzahl, Value); }
    AnsiString PatientenIndizes() const { return FPatienten.Text(); }
    void SetPatientenIndizes(const AnsiString& Value);

    void AddPatient(const AnsiString& aPVSPatientennummer);
    int PatientenCount() const { return FPatienten.Count(); }
    AnsiString DisplayPatienten() const;
    AnsiString DisplayPatientenHint() const;

private:
    friend class TBDT_ZiffernGesamt;
    friend class TBDT_Statistik;
    AnsiString FZiffer;
    int FAnzahl = 0;
    TBDT_PatientenIndizes FPatienten;
};

// The diagnosis totals of one practice.
class TBDT_DiagnosenGesamt : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBDT_DiagnosenGesamt(TBDT_Derudi* AOwner = nullptr);
    ~TBDT_DiagnosenGesamt() override;

    TBDT_Derudi* Parent = nullptr;
    // The sum of Anzahl, -1 until GesamtCount() computed it; kept afterwards.
    int FGesamtCount = -1;

    TBDT_DiagnoseGesamt* Items(int Index) const;
    TBDT_DiagnoseGesamt* Add(const AnsiString& aDiagnoseCode, bool aDauerdiagnose);
    // Code without regard to case and the same flag; -1 when none.
    int IndexOfCodeAndDauerdiagnose(const AnsiString& aCode, bool aDauerDiagnose) const;
    TBDT_DiagnoseGesamt* DiagnoseGesamtOf(const AnsiString& aCode, bool aDauerDiagnose) const;
    int GesamtCount();

private:
    friend class TBDT_DiagnoseGesamt;
    mutable TBDT_KeyIndex FIndex;
};

// The fee-number totals of one doctor.
class TBDT_ZiffernGesamt : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBDT_ZiffernGesamt(class TBDT_Arzt* AOwner = nullptr);
    ~TBDT_ZiffernGesamt() override;

    TBDT_Arzt* Parent = nullptr;
    int FGesamtCount = -1;

    TBDT_ZifferGesamt* Items(int Index) const;
    TBDT_ZifferGesamt* Add(const AnsiString& aZiffer);
    // Ziffer without regard to case; -1 when none.
    int IndexOfZiffer(const AnsiString& aZiffer) const;
    TBDT_ZifferGesamt* ZifferGesamtOf(const AnsiString& aZiffer) const;
    int GesamtCount();

private:
    friend class TBDT_ZifferGesamt;
    mutable TBDT_KeyIndex FIndex;
};

// ---- Practices and doctors ----

class TBDT_Arzt : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)
    Q_PROPERTY(korvanta::AnsiString Titel READ Titel WRITE SetTitel)
    Q_PROPERTY(korvanta::AnsiString Nachname READ Nachname WRITE SetNachname)
    Q_PROPERTY(korvanta::AnsiString Vorname READ Vorname WRITE SetVorname)
    Q_PROPERTY(korvanta::TBDT_ZiffernGesamt* BDT_ZiffernGesamt READ BDT_ZiffernGesamt)

public:
    explicit TBDT_Arzt(TSortableCollection* Collection = nullptr);

    TBDT_Aerzte* Parent() const;
    // Free for callers; nothing here sets them.
    QObject* Arzt = nullptr;
    QObject* Quartal = nullptr;

    const AnsiString& LANR() const { return FLANR; }
    void SetLANR(const AnsiString& Value);
    const AnsiString& Titel() const { return FTitel; }
    void SetTitel(const AnsiString& Value) { SetField(FTitel, Value); }
    const AnsiString& Nachname() const { return FNachname; }
    void SetNachname(const AnsiString& Value) { SetField(FNachname, Value); }
    const AnsiString& Vorname() const { return FVorname; }
    void SetVorname(const AnsiString& Value) { SetField(FVorname, Value); }
    TBDT_ZiffernGesamt* BDT_ZiffernGesamt() const { return FZiffernGesamt; }

    // Vorname and Nachname, the title in front when there is one.
    AnsiString DisplayString() const;
    AnsiString DisplayHint() const;

private:
    friend class TBDT_Aerzte;
    AnsiString FLANR;
    AnsiString FTitel;
    AnsiString FNachname;
    AnsiString FVorname;
    TBDT_ZiffernGesamt* FZiffernGesamt;
};

class TBDT_Aerzte : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBDT_Aerzte(TBDT_Derudi* AOwner = nullptr);
    ~TBDT_Aerzte() override;

    TBDT_Derudi* Parent = nullptr;

    TBDT_Arzt* Items(int Index) const;
    TBDT_Arzt* Add(const AnsiString& aLANR);
    // LANR without regard to case; -1 when none.
    int IndexOfLANR(const AnsiString& aLANR) const;
    TBDT_Arzt* ArztOfLANR(const AnsiString& aLANR) const;

private:
    friend class TBDT_Arzt;
    mutable TBDT_KeyIndex FIndex;
};

// A practice ("Derudi"), keyed by its practice number.
class TBDT_Derudi : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString Derudibezeichnung READ Derudibezeichnung WRITE SetDerudibezeichnung)
    Q_PROPERTY(korvanta::AnsiString Strasse READ Strasse WRITE SetStrasse)
    Q_PROPERTY(korvanta::AnsiString Plz READ Plz WRITE SetPlz)
    Q_PROPERTY(korvanta::AnsiString Ort READ Ort WRITE SetOrt)
    Q_PROPERTY(korvanta::AnsiString Telefon READ Telefon WRITE SetTelefon)
    Q_PROPERTY(korvanta::AnsiString Fax READ Fax WRITE SetFax)
    Q_PROPERTY(korvanta::TBDT_Aerzte* BDT_Aerzte READ BDT_Aerzte)
    Q_PROPERTY(korvanta::TBDT_DiagnosenGesamt* BDT_DiagnosenGesamt READ BDT_DiagnosenGesamt)

public:
    explicit TBDT_Derudi(TSortableCollection* Collection = nullptr);

    TBDT_Praxen* Parent() const;
    // Free for callers; nothing here sets them.
    QObject* Derudi = nullptr;
    QObject* DerudiQuartal = nullptr;

    const AnsiString& BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value);
    const AnsiString& Derudibezeichnung() const { return FDerudibezeichnung; }
    void SetDerudibezeichnung(const AnsiString& Value) { SetField(FDerudibezeichnung, Value); }
    const AnsiString& Strasse() const { return FStrasse; }
    void SetStrasse(const AnsiString& Value) { SetField(FStrasse, Value); }
    const AnsiString& Plz() const { return FPlz; }
    void SetPlz(const AnsiString& Value) { SetField(FPlz, Value); }
    const AnsiString& Ort() const { return FOrt; }
    void SetOrt(const AnsiString& Value) { SetField(FOrt, Value); }
    const AnsiString& Telefon() const { return FTelefon; }
    void SetTelefon(const AnsiString& Value) { SetField(FTelefon, Value); }
    const AnsiString& Fax() const { return FFax; }
    void SetFax(const AnsiString& Value) { SetField(FFax, Value); }
    TBDT_Aerzte* BDT_Aerzte() const { return FAerzte; }
    TBDT_DiagnosenGesamt* BDT_DiagnosenGesamt() const { return FDiagnosenGesamt; }

    AnsiString DisplayString() const { return FDerudibezeichnung; }
    AnsiString DisplayHint() const;
    AnsiString NameUndAnschrift() const;

private:
    friend class TBDT_Praxen;
    AnsiString FBSNR;
    AnsiString FDerudibezeichnung;
    AnsiString FStrasse;
    AnsiString FPlz;
    AnsiString FOrt;
    AnsiString FTelefon;
    AnsiString FFax;
    TBDT_Aerzte* FAerzte;
    TBDT_DiagnosenGesamt* FDiagnosenGesamt;
};

class TBDT_Praxen : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBDT_Praxen(TBDT_Statistik* AOwner = nullptr);
    // Empties itself first, as the practices' doctors and totals refer back into the statistics.
    ~TBDT_Praxen() override;

    TBDT_Statistik* Parent = nullptr;

    TBDT_Derudi* Items(int Index) const;
    // A new practice with that number; raises the list's change notification.
    TBDT_Derudi* Add(const AnsiString& aBSNR);
    // BSNR without regard to case; -1 when none.
    int IndexOfBSNR(const AnsiString& aBSNR) const;
    TBDT_Derudi* DerudiOfBSNR(const AnsiString& aBSNR) const;
    // The doctors of all practices.
    int AerzteCount() const;

private:
    friend class TBDT_Derudi;
    mutable TBDT_KeyIndex FIndex;
};

// ---- Patients ----

class TBDT_Diagnose : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Code READ Code WRITE SetCode)
    Q_PROPERTY(korvanta::AnsiString Sicherheit READ Sicherheit WRITE SetSicherheit)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(korvanta::AnsiString Lokalisation READ Lokalisation WRITE SetLokalisation)
    Q_PROPERTY(bool DauerDiagnose READ DauerDiagnose WRITE SetDauerDiagnose)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    TBDT_Diagnosen* Parent() const;

    const AnsiString& Code() const { return FCode; }
    void SetCode(const AnsiString& Value) { SetField(FCode, Value); }
    const AnsiString& Sicherheit() const { return FSicherheit; }
    void SetSicherheit(const AnsiString& Value) { SetField(FSicherheit, Value); }
    double Datum() const { return FDatum; }
    void SetDatum(double Value) { SetField(FDatum, Value); }
    const AnsiString& Lokalisation() const { return FLokalisation; }
    void SetLokalisation(const AnsiString& Value) { SetField(FLokalisation, Value); }
    bool DauerDiagnose() const { return FDauerDiagnose; }
    void SetDauerDiagnose(bool Value) { SetField(FDauerDiagnose, Value); }
    const AnsiString& BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value) { SetField(FBSNR, Value); }

    // Code, Sicherheit, Lokalisation and the short date, separated by blanks.
    QString DisplayString() const;

private:
    AnsiString FCode;
    AnsiString FSicherheit;
    double FDatum = 0;
    AnsiString FLokalisation;
    bool FDauerDiagnose = false;
    AnsiString FBSNR;
};

class TBDT_Diagnosen : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBDT_Diagnosen(TBDT_Patient* AOwner = nullptr);

    TBDT_Patient* Parent = nullptr;

    TBDT_Diagnose* Items(int Index) const;
    TBDT_Diagnose* Add(const AnsiString& aDiagnoseCode, const AnsiString& aBSNR);
    // Code without regard to case, permanent or not; -1 when none.
    int IndexOfCode(const AnsiString& aCode) const;
    // -1 for an empty code; else the code without regard to case and the same flag.
    int IndexOfCodeEx(const AnsiString& aCode, bool Dauerdiagnose) const;
    QString DisplayCount() const { return QString::number(Count()); }
    // One line per diagnosis: code, date, certainty, side and "Dauerdiagnose" where permanent.
    QString DisplayHint() const;
};

class TBDT_Ziffer : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Ziffer READ Ziffer WRITE SetZiffer)
    Q_PROPERTY(int Anzahl READ Anzahl WRITE SetAnzahl)
    Q_PROPERTY(double Wert READ Wert WRITE SetWert)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    TBDT_Ziffern* Parent() const;

    const AnsiString& Ziffer() const { return FZiffer; }
    void SetZiffer(const AnsiString& Value) { SetField(FZiffer, Value); }
    int Anzahl() const { return FAnzahl; }
    void SetAnzahl(int Value) { SetField(FAnzahl, Value); }
    double Wert() const { return FWert; }
    void SetWert(double Value) { SetField(FWert, Value); }
    double Datum() const { return FDatum; }
    void SetDatum(double Value) { SetField(FDatum, Value); }
    const AnsiString& BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value) { SetField(FBSNR, Value); }
    const AnsiString& LANR() const { return FLANR; }
    void SetLANR(const AnsiString& Value) { SetField(FLANR, Value); }

private:
    AnsiString FZiffer;
    int FAnzahl = 1;
    double FWert = 0;
    double FDatum = 0;
    AnsiString FBSNR;
    AnsiString FLANR;
};

class TBDT_Ziffern : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBDT_Ziffern(TBDT_Patient* AOwner = nullptr);

    TBDT_Patient* Parent = nullptr;

    TBDT_Ziffer* Items(int Index) const;
    TBDT_Ziffer* Add(const AnsiString& aZiffer);
    // Ziffer without regard to case; -1 when none.
    int IndexOfZiffer(const AnsiString& aZiffer) const;
    QString DisplayCount() const { return QString::number(Count()); }
    // One line per fee number: number, date, BSNR and LANR.
    QString DisplayHint() const;
};

// Made by the ten thousand in a run: from the object memory.
class TBDT_Patient : public TStreamableCollectionItem, public TBDT_ImObjektSpeicher {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString PVSPatientennummer READ PVSPatientennummer WRITE SetPVSPatientennummer)
    Q_PROPERTY(korvanta::AnsiString ScheinInkrement READ ScheinInkrement WRITE SetScheinInkrement)
    Q_PROPERTY(korvanta::AnsiString Vorname READ Vorname WRITE SetVorname)
    Q_PROPERTY(korvanta::AnsiString Nachname READ Nachname WRITE SetNachname)
    Q_PROPERTY(korvanta::AnsiString Geburtsdatum READ Geburtsdatum WRITE SetGeburtsdatum)
    Q_PROPERTY(korvanta::AnsiString EGKFlag READ EGKFlag WRITE SetEGKFlag)
    Q_PROPERTY(korvanta::AnsiString VersionEGKDaten READ VersionEGKDaten WRITE SetVersionEGKDaten)
    Q_PROPERTY(korvanta::AnsiString Versicherungsnummer READ Versicherungsnummer WRITE SetVersicherungsnummer)
    Q_PROPERTY(korvanta::AnsiString VersicherungsnummerEGK READ VersicherungsnummerEGK WRITE
                   SetVersicherungsnummerEGK)
    Q_PROPERTY(korvanta::AnsiString VersichertenartMFR READ VersichertenartMFR WRITE SetVersichertenartMFR)
    Q_PROPERTY(korvanta::AnsiString Versichertenstatus READ Versichertenstatus WRITE SetVersichertenstatus)
    Q_PROPERTY(korvanta::AnsiString VKNR READ VKNR WRITE SetVKNR)
    Q_PROPERTY(korvanta::AnsiString IK READ IK WRITE SetIK)
    Q_PROPERTY(korvanta::AnsiString Kostentraegeruntergruppe READ Kostentraegeruntergruppe WRITE
                   SetKostentraegeruntergruppe)
    Q_PROPERTY(korvanta::AnsiString Vertragskennzeichen READ Vertragskennzeichen WRITE SetVertragskennzeichen)
    Q_PROPERTY(korvanta::AnsiString DMPKennzeichen_ehemals_OstWestStatus READ
                   DMPKennzeichen_ehemals_OstWestStatus WRITE SetDMPKennzeichen_ehemals_OstWestStatus)
    Q_PROPERTY(korvanta::AnsiString WOB READ WOB WRITE SetWOB)
    Q_PROPERTY(korvanta::AnsiString Gebuehrenordnung READ Gebuehrenordnung WRITE SetGebuehrenordnung)
    Q_PROPERTY(korvanta::AnsiString Abrechnungsgebiet READ Abrechnungsgebiet WRITE SetAbrechnungsgebiet)
    Q_PROPERTY(korvanta::AnsiString Scheinuntergruppe READ Scheinuntergruppe WRITE SetScheinuntergruppe)
    Q_PROPERTY(korvanta::AnsiString Geschlecht READ Geschlecht WRITE SetGeschlecht)
    Q_PROPERTY(korvanta::AnsiString KVKGueltigkeit READ KVKGueltigkeit WRITE SetKVKGueltigkeit)
    Q_PROPERTY(korvanta::AnsiString LetztesEinlesedatum READ LetztesEinlesedatum WRITE SetLetztesEinlesedatum)
    Q_PROPERTY(korvanta::AnsiString ZuzahlungsStatus READ ZuzahlungsStatus WRITE SetZuzahlungsStatus)
    Q_PROPERTY(korvanta::AnsiString Strasse READ Strasse WRITE SetStrasse)
    Q_PROPERTY(korvanta::AnsiString Plz READ Plz WRITE SetPlz)
    Q_PROPERTY(korvanta::AnsiString Ort READ Ort WRITE SetOrt)
    Q_PROPERTY(korvanta::AnsiString Laenderkennung READ Laenderkennung WRITE SetLaenderkennung)
    Q_PROPERTY(korvanta::TBDT_Diagnosen* BDT_Diagnosen READ BDT_Diagnosen)
    Q_PROPERTY(korvanta::TBDT_Ziffern* BDT_Ziffern READ BDT_Ziffern)
    Q_PROPERTY(korvanta::AnsiString BesonderePersonengruppe READ BesonderePersonengruppe WRITE
                   SetBesonderePersonengruppe)
    Q_PROPERTY(korvanta::AnsiString DMP_Kennzeichen READ DMP_Kennzeichen WRITE SetDMP_Kennzeichen)

public:
    // The master-data texts, in published order, for the readers that set them by field.
    enum TText {
        txPVSPatientennummer,
        txScheinInkrement,
        txVorname,
        txNachname,
        txGeburtsdatum,
        txEGKFlag,
        txVersionEGKDaten,
        txVersicherungsnummer,
        txVersicherungsnummerEGK,
        txVersichertenartMFR,
        txVersichertenstatus,
        txVKNR,
        txIK,
        txKostentraegeruntergruppe,
        txVertragskennzeichen,
        txDMPKennzeichen_ehemals_OstWestStatus,
        txWOB,
        txGebuehrenordnung,
        txAbrechnungsgebiet,
        txScheinuntergruppe,
        txGeschlecht,
        txKVKGueltigkeit,
        txLetztesEinlesedatum,
        txZuzahlungsStatus,
        txStrasse,
        txPlz,
        txOrt,
        txLaenderkennung,
        txBesonderePersonengruppe,
        txDMP_Kennzeichen,
        txCount
    };

    explicit TBDT_Patient(TSortableCollection* Collection = nullptr);

    TBDT_Patienten* Parent() const;
    // The doctor number recorded when an import first created the patient.
    AnsiString LastLANR;
    // The run numbered a case without field 3000 itself (100001, 100002, ...): the number names no
    // patient of the practice system.
    bool PVSNummerErzeugt = false;

    const AnsiString& Text(TText Which) const { return FTexts[Which]; }
    // Stores a changed value and raises the change notification.
    void SetText(TText Which, const AnsiString& Value);

    const AnsiString& PVSPatientennummer() const { return FTexts[txPVSPatientennummer]; }
    void SetPVSPatientennummer(const AnsiString& Value);
#define KORVANTA_BDT_PATIENT_TEXT(Name)                                                                      \
    const AnsiString& Name() const {                                                                         \
        return FTexts[tx##Name];                                                                             \
    }                                                                                                        \
    void Set##Name(const AnsiString& Value) {                                                                \
        SetText(tx##Name, Value);                                                                            \
    }
    KORVANTA_BDT_PATIENT_TEXT(ScheinInkrement)
    KORVANTA_BDT_PATIENT_TEXT(Vorname)
    KORVANTA_BDT_PATIENT_TEXT(Nachname)
    KORVANTA_BDT_PATIENT_TEXT(Geburtsdatum)
    KORVANTA_BDT_PATIENT_TEXT(EGKFlag)
    KORVANTA_BDT_PATIENT_TEXT(VersionEGKDaten)
    KORVANTA_BDT_PATIENT_TEXT(Versicherungsnummer)
    KORVANTA_BDT_PATIENT_TEXT(VersicherungsnummerEGK)
    KORVANTA_BDT_PATIENT_TEXT(VersichertenartMFR)
    KORVANTA_BDT_PATIENT_TEXT(Versichertenstatus)
    KORVANTA_BDT_PATIENT_TEXT(VKNR)
    KORVANTA_BDT_PATIENT_TEXT(IK)
    KORVANTA_BDT_PATIENT_TEXT(Kostentraegeruntergruppe)
    KORVANTA_BDT_PATIENT_TEXT(Vertragskennzeichen)
    KORVANTA_BDT_PATIENT_TEXT(DMPKennzeichen_ehemals_OstWestStatus)
    KORVANTA_BDT_PATIENT_TEXT(WOB)
    KORVANTA_BDT_PATIENT_TEXT(Gebuehrenordnung)
    KORVANTA_BDT_PATIENT_TEXT(Abrechnungsgebiet)
    KORVANTA_BDT_PATIENT_TEXT(Scheinuntergruppe)
    KORVANTA_BDT_PATIENT_TEXT(Geschlecht)
    KORVANTA_BDT_PATIENT_TEXT(KVKGueltigkeit)
    KORVANTA_BDT_PATIENT_TEXT(LetztesEinlesedatum)
    KORVANTA_BDT_PATIENT_TEXT(ZuzahlungsStatus)
    KORVANTA_BDT_PATIENT_TEXT(Strasse)
    KORVANTA_BDT_PATIENT_TEXT(Plz)
    KORVANTA_BDT_PATIENT_TEXT(Ort)
    KORVANTA_BDT_PATIENT_TEXT(Laenderkennung)
    KORVANTA_BDT_PATIENT_TEXT(BesonderePersonengruppe)
    KORVANTA_BDT_PATIENT_TEXT(DMP_Kennzeichen)
#undef KORVANTA_BDT_PATIENT_TEXT
    // Made on the first call, from what the statistics run recorded.
    TBDT_Diagnosen* BDT_Diagnosen() const;
    TBDT_Ziffern* BDT_Ziffern() const;

    // Nachname, ", ", Vorname, " ", Geburtsdatum.
    AnsiString DisplayString() const;
    // VersicherungsnummerEGK when set, else Versicherungsnummer.
    AnsiString GetVersichertenNummer() const;
    // The sum of Wert over the fee numbers.
    double RechnungsSumme() const;

private:
    friend class TBDT_Patienten;
    friend class TBDT_Statistik;

    // A fee number or diagnosis as the statistics run records it: its texts by number in the
    // statistics' text pool, its date by number in its date pool.
    struct TZifferDaten {
        quint32 Ziffer;
        quint32 BSNR;
        quint32 LANR;
        quint32 Datum;
    };
    static_assert(sizeof(TZifferDaten) == 16);
    struct TDiagnoseDaten {
        quint32 Code;
        quint32 Sicherheit;
        quint32 Lokalisation;
        quint32 BSNR;
        quint32 Datum;
        bool DauerDiagnose;
    };
    static_assert(sizeof(TDiagnoseDaten) == 24);

    // The run's access to the fee numbers and diagnoses by position, in whichever form they are
    // held. Texts handed in must live in the statistics' text pool.
    int ZiffernAnzahl() const;
    int AddZifferDaten(const AnsiString& Ziffer, double Datum);
    const AnsiString& ZifferText(int Index) const;
    const AnsiString& ZifferBSNR(int Index) const;
    const AnsiString& ZifferLANR(int Index) const;
    void SetZifferBSNR(int Index, const AnsiString& Value);
    void SetZifferLANR(int Index, const AnsiString& Value);
    // The fee numbers whose BSNR and LANR equal the arguments exactly; with First at most 1.
    int ZiffernOf(const AnsiString& aBSNR, const AnsiString& aLANR, bool First) const;
    int DiagnosenAnzahl() const;
    // IndexOfCode of the diagnoses for a code from the statistics' text pool.
    int IndexOfDiagnoseCode(const TBDT_TextPool& Pool, const AnsiString& Pooled) const;
    // IndexOfCodeEx of the diagnoses.
    int IndexOfDiagnoseCodeEx(const AnsiString& Code, bool DauerDiagnose) const;
    int AddDiagnoseDaten(const AnsiString& Code, const AnsiString& BSNR, bool DauerDiagnose);
    void SetDiagnoseSicherheit(int Index, const AnsiString& Value);
    void SetDiagnoseLokalisation(int Index, const AnsiString& Value);
    void SetDiagnoseDatum(int Index, double Value);

    // The statistics that hold Collection, else null.
    static TBDT_Statistik* StatistikOf(TSortableCollection* Collection);
    // The statistics' memory pool, else the general heap.
    std::pmr::memory_resource* Speicher() const;
    const TBDT_TextPool& Texte() const;
    const AnsiString& Text(quint32 Number) const {
        return Texte().Text(Number);
    }

    AnsiString FTexts[txCount];
    // Whose pools number the recorded data. A patient outside a statistics has none and keeps its
    // fee numbers and diagnoses as items from the first.
    TBDT_Statistik* const FStatistik;
    // A billing file has a million fee numbers: an item object each would be most of the run's
    // time and memory, and a window looks at a few patients. So the run records them as plain
    // data here, and the lists are made, with their items, when first asked for; from then on
    // they hold everything and the data stay empty.
    // From the statistics' own memory pool: patients with a growing list each would otherwise
    // leave the general heap in pieces.
    mutable TBDT_BlockList<TZifferDaten, 8> FZiffernDaten;
    mutable TBDT_BlockList<TDiagnoseDaten, 8> FDiagnosenDaten;
    mutable TBDT_Diagnosen* FDiagnosen = nullptr;
    mutable TBDT_Ziffern* FZiffern = nullptr;
};

class TBDT_Patienten : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBDT_Patienten(TBDT_Statistik* AOwner = nullptr);
    ~TBDT_Patienten() override;

    TBDT_Statistik* Parent = nullptr;

    TBDT_Patient* Items(int Index) const;
    // A new patient whose Versicherungsnummer is the argument.
    TBDT_Patient* Add(const AnsiString& aVersicherungsnummer);
    // PVSPatientennummer exactly; -1 when none.
    int IndexOfPVSPatientennummer(const AnsiString& aPVSPatientennummer) const;
    TBDT_Patient* PatientOfPVSPatientennummer(const AnsiString& aPVSPatientennummer) const;
    // Versicherungsnummer, or else VersicherungsnummerEGK, without regard to case; -1 when none.
    int IndexOfVersicherungsnummer(const AnsiString& aVersicherungsnummer) const;
    // The first patient one of whose case numbers (ScheinInkrement, split at ";") equals the number
    // without regard to case.
    TBDT_Patient* PatientOfScheinnummer(const AnsiString& aScheinNummer) const;

    int DiagnosenCount() const;
    int ZiffernCount() const;
    // Fee numbers whose BSNR and LANR equal the arguments exactly, and the patients having one.
    int ZiffernCountOfBSNRAndLANR(const AnsiString& aBSNR, const AnsiString& aLANR) const;
    int PatientenCountOfBSNRAndLANR(const AnsiString& aBSNR, const AnsiString& aLANR) const;

private:
    friend class TBDT_Patient;
    mutable TBDT_KeyIndex FIndex;
};

// ---- The statistics ----

class TBDT_Statistik : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString BDT_Quartal READ BDT_Quartal WRITE SetBDT_Quartal)
    Q_PROPERTY(korvanta::TBDT_Praxen* BDT_Praxen READ BDT_Praxen)
    Q_PROPERTY(korvanta::TBDT_Patienten* BDT_Patienten READ BDT_Patienten)

public:
    // The quarter prompt: Caption and Prompt as shown, Value the preset text and, on true, the
    // entry. False cancels.
    using TOnInputQuery = std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)>;

    // aBDTDatei: the file the run reads; not owned, may be null.
    explicit TBDT_Statistik(QObject* AOwner = nullptr, TBDTDatei* aBDTDatei = nullptr);
    ~TBDT_Statistik() override;

    TBDTDatei* BDTDatei = nullptr;
    // The three configuration lists the run reads.
    TAbrechnungsEinstellungen Einstellungen;
    // Asked for the quarter when the file names none before its first service date. Without a
    // handler (the service) the prompt counts as cancelled.
    TOnInputQuery OnInputQuery;
    // Shown every record the run reads, as its lines (the head line first), before the run takes
    // it: what a caller counts beside the statistics in the same pass.
    std::function<void(std::span<const TBDTZeile> Satz)> OnSatz;

    // The billing quarter: quarter digit and four-digit year (12016), or as the file states it.
    const AnsiString& BDT_Quartal() const { return FBDT_Quartal; }
    void SetBDT_Quartal(const AnsiString& Value) { SetField(FBDT_Quartal, Value); }
    TBDT_Praxen* BDT_Praxen() const { return FPraxen; }
    TBDT_Patienten* BDT_Patienten() const { return FPatienten; }

    // Empties the practice list; the patients stay.
    void ClearProperties();
    // The first day of the quarter BDT_Quartal names; 0 when it cannot be read.
    double QuartalToDate() const;

    // Analyses the records BDTDatei holds (a whole file loaded into it). True when the file was
    // analysed to its end; false when there was nothing to analyse, the quarter prompt was
    // cancelled or the run failed.
    bool Execute(bool DiagnosenDuerfenMehrfachVorkommen);
    // The same over a file read one record at a time through BDTDatei (which must be set), so
    // that memory holds the model and one record, not the file. aCharCode: the code until a field
    // 9106 names one.
    bool ExecuteFile(const QString& aFileName, TCharCode aCharCode, bool DiagnosenDuerfenMehrfachVorkommen);

    // Fills the model from a practice system's CSV export: the file name chooses the layout
    // (Einstellungen.CSVLayouts) and names the quarter ("<key>...-<quarter>-<year>-..."). True when
    // the file was read to its end, also when no layout's key matches it (nothing is read then);
    // false for a missing, short or refused file, a quarter or year that cannot be read and any
    // failure, reported. The encoding is the file's byte-order mark, else UTF-8 when the file is
    // valid UTF-8 beyond ASCII, else Windows-1252.
    bool ExecuteCSV(const QString& FileName, bool DiagnosenDuerfenMehrfachVorkommen);
    // Fills the model from a quarter transfer file (TTransferQuartal) of another practice. False
    // for a missing or unreadable file and any failure, reported.
    bool ExecuteBIN(const QString& FileName, bool DiagnosenDuerfenMehrfachVorkommen);

private:
    class TRun;
    class TCSVRun;

    // The imports' steps: a practice or one of its doctors found or else made (Neu tells which),
    // a diagnosis and a fee number with all their values, its texts pooled.
    TBDT_Derudi* ImportDerudi(const AnsiString& BSNR);
    TBDT_Arzt* ImportArzt(TBDT_Derudi* Derudi, const AnsiString& LANR, bool* Neu = nullptr);
    void ImportDiagnose(TBDT_Patient* Patient, const AnsiString& Code, const AnsiString& BSNR,
                        bool DauerDiagnose, const AnsiString& Sicherheit, const AnsiString& Lokalisation,
                        double Datum);
    void ImportZiffer(TBDT_Patient* Patient, const AnsiString& Ziffer, double Datum, const AnsiString& BSNR,
                      const AnsiString& LANR);

    friend class TBDT_Patient;
    // Numbers and codes of the run, each text once, and the dates; the patients' recorded fee
    // numbers and diagnoses refer to them by number, so they outlive them.
    TBDT_TextPool FTexte;
    TBDT_DatePool FDaten;
    // Where the patients keep their recorded fee numbers and diagnoses; outlives them too. The
    // pool's own memory comes from the arena, which outlives the pool.
    TBDT_Arena FArena;
    std::pmr::unsynchronized_pool_resource FSpeicher{&FArena};
    AnsiString FBDT_Quartal;
    TBDT_Praxen* FPraxen;
    TBDT_Patienten* FPatienten;
};

} // namespace korvanta

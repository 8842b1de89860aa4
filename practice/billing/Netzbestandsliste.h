#pragma once

#include "stream/ColorCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The network's roster lists ("Netzbestandsliste"): per quarter the network doctors (TNBL_BSNRLANR)
// with their enrolled patients (TNBL_Patient), and per quarter with a predecessor a difference
// list (new patients, patients who left, patients who changed their doctor). Two program-wide
// collections, Netzbestandslisten() and NetzbestandsDifferenzlisten(), stored in
// "Netzbestandsliste.Bin" and "NetzbestandsDifferenzliste.Bin" in the Database folder's
// "Netzbestandslisten"; each list's doctors (its "blob") lie in a file of their own per quarter and
// are in memory only while a user holds them:
//
//   if (liste->LoadBlob(this, QStringLiteral("1"))) {
//       use(liste->NBL_BSNRLANRs());
//       liste->UnLoadBlob(this, QStringLiteral("1"));   // saves pending changes, frees the last
//   }
//
// A user is any QObject and an ID text; the list never owns it. Main thread only.
namespace korvanta {

class TNBL_BSNRLANR;
class TNBL_BSNRLANRs;
class TNBL_Patienten;
class TNetzbestandsliste;
class TNetzbestandslisten;

namespace NetzbestandTypes {
Q_NAMESPACE

// What the difference to the previous quarter made of a doctor or patient. One byte, as the
// original held it; the files store it as any enumeration, in four bytes.
enum TNBL_ChagedMode : quint8 {
    NBL_ChagedModeUnknown = 0,
    NBL_ChagedModeNone = 1,
    NBL_ChagedModeZugang = 2,
    NBL_ChagedModeAbgang = 3,
};
Q_ENUM_NS(TNBL_ChagedMode)

} // namespace NetzbestandTypes
using namespace NetzbestandTypes;

// "unbekannt", "unverändert", "Zugang", "Abgang".
QString NBL_ChagedModeToString(TNBL_ChagedMode Value);
// The mode's picture in the program's list; -1 for a value outside the four.
int ImageIndexOfNBL_ChagedMode(TNBL_ChagedMode Value);

// The quarter text of the files and displays: year, "-", quarter ("2022-2").
QString NBL_QuartalText(double Quartal);

// The lines of a roster file: a UTF-8 or UTF-16 file by its byte-order mark, else Windows-1252;
// lines end at CR LF, LF or CR, a break at the end starts no further line. A file over 256 MB or a
// line over 64 KB is refused: false, with the reason in Error. With ErkenneUTF8 (the CSV exports of
// practice systems, which come either way) a file without a mark that is valid UTF-8 and holds a
// character beyond ASCII is read as UTF-8.
bool ReadNetzbestandslisteLines(const QString& FileName, QStringList& Lines, QString& Error,
                                bool ErkenneUTF8 = false);

// One enrolled patient. Stored after IntegerB: Vorname, Nachname, Geburtsdatum, Geschlecht, IK_weg,
// VersichertenStatus, Beginn, Ende_weg, KVNRs, NBL_ChagedMode, NachDTAExportiert, CanBAA,
// Betreuerwechsel.
class TNBL_Patient : public TColorCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Vorname READ Vorname WRITE SetVorname)
    Q_PROPERTY(korvanta::AnsiString Nachname READ Nachname WRITE SetNachname)
    Q_PROPERTY(double Geburtsdatum READ Geburtsdatum WRITE SetGeburtsdatum)
    Q_PROPERTY(korvanta::AnsiString Geschlecht READ Geschlecht WRITE SetGeschlecht)
    Q_PROPERTY(korvanta::AnsiString IK_weg READ IK_weg WRITE SetIK_weg)
    Q_PROPERTY(korvanta::AnsiString VersichertenStatus READ VersichertenStatus WRITE SetVersichertenStatus)
    Q_PROPERTY(double Beginn READ Beginn WRITE SetBeginn)
    Q_PROPERTY(double Ende_weg READ Ende_weg WRITE SetEnde_weg)
    Q_PROPERTY(korvanta::AnsiString KVNRs READ KVNRs WRITE SetKVNRs)
    Q_PROPERTY(korvanta::NetzbestandTypes::TNBL_ChagedMode NBL_ChagedMode READ NBL_ChagedMode WRITE
                   SetNBL_ChagedMode)
    Q_PROPERTY(bool NachDTAExportiert READ NachDTAExportiert WRITE SetNachDTAExportiert)
    Q_PROPERTY(bool CanBAA READ CanBAA WRITE SetCanBAA)
    Q_PROPERTY(bool Betreuerwechsel READ Betreuerwechsel WRITE SetBetreuerwechsel)

public:
    using TColorCollectionItem::TColorCollectionItem;

    TNBL_Patienten* Parent() const;

#define KORVANTA_NBL_TEXT(Name)                                                                              \
    const AnsiString& Name() const {                                                                         \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const AnsiString& Value) {                                                                \
        SetField(F##Name, Value);                                                                            \
    }
    KORVANTA_NBL_TEXT(Vorname)
    KORVANTA_NBL_TEXT(Nachname)
    KORVANTA_NBL_TEXT(Geschlecht)
    KORVANTA_NBL_TEXT(IK_weg)
    KORVANTA_NBL_TEXT(VersichertenStatus)
    // The insurance numbers in their column order, joined by ",", empty ones included.
    KORVANTA_NBL_TEXT(KVNRs)
#undef KORVANTA_NBL_TEXT
    double Geburtsdatum() const {
        return FGeburtsdatum;
    }
    void SetGeburtsdatum(double Value) {
        SetField(FGeburtsdatum, Value);
    }
    double Beginn() const {
        return FBeginn;
    }
    void SetBeginn(double Value) {
        SetField(FBeginn, Value);
    }
    double Ende_weg() const {
        return FEnde_weg;
    }
    void SetEnde_weg(double Value) {
        SetField(FEnde_weg, Value);
    }
    TNBL_ChagedMode NBL_ChagedMode() const {
        return FNBL_ChagedMode;
    }
    void SetNBL_ChagedMode(TNBL_ChagedMode Value) {
        SetField(FNBL_ChagedMode, Value);
    }
    bool NachDTAExportiert() const {
        return FNachDTAExportiert;
    }
    void SetNachDTAExportiert(bool Value) {
        SetField(FNachDTAExportiert, Value);
    }
    bool CanBAA() const {
        return FCanBAA;
    }
    void SetCanBAA(bool Value) {
        SetField(FCanBAA, Value);
    }
    bool Betreuerwechsel() const {
        return FBetreuerwechsel;
    }
    void SetBetreuerwechsel(bool Value) {
        SetField(FBetreuerwechsel, Value);
    }

    // Nachname ", " Vorname.
    QString DisplayString() const;
    // Nachname "," Vorname " - " the birth date.
    QString DisplayStringBig() const;
    QString DisplayGeburtsdatum() const;
    QString DisplayBeginn() const;
    // Empty while Ende_weg is not above 1.
    QString DisplayEnde() const;
    // The entries of KVNRs split at ","; an empty entry between two commas stays, a closing comma
    // adds none.
    QStringList KVNRList() const;
    // The last entry, or the first when the last is empty; empty for empty KVNRs.
    AnsiString BestKVNR() const;
    // Whether a man is between his 65th and his 74th birthday on the last day of the quarter of
    // aQuartal. Born on 29 February, his birthdays in other years are on 1 March.
    void CalcCanBAA(double aQuartal);

private:
    friend class TNetzbestandslisten;
    AnsiString FVorname;
    AnsiString FNachname;
    double FGeburtsdatum = 0;
    AnsiString FGeschlecht;
    AnsiString FIK_weg;
    AnsiString FVersichertenStatus;
    double FBeginn = 0;
    double FEnde_weg = 0;
    AnsiString FKVNRs;
    TNBL_ChagedMode FNBL_ChagedMode = NBL_ChagedModeZugang;
    bool FNachDTAExportiert = false;
    bool FCanBAA = false;
    bool FBetreuerwechsel = false;
};

class TNBL_Patienten : public TColorCollection {
    Q_OBJECT

public:
    explicit TNBL_Patienten(TNBL_BSNRLANR* AOwner = nullptr);

    TNBL_BSNRLANR* Parent = nullptr;

    TNBL_Patient* Add() override;
    TNBL_Patient* Items(int Index) const;
    // Patients with CanBAA.
    int BAAs() const;
    // By Nachname, ASCII letters without regard to case; equal names keep their order.
    void Sort();
    // The first patient, in order, one of whose KVNRs entries equals a non-empty entry of
    // aKVNRList without regard to case; null when none. ShowError reports the hit as a warning.
    TNBL_Patient* PatientExist(const QStringList& aKVNRList, bool ShowError) const;
    // The first patient with both names equal without regard to case and the same birth date.
    bool PatientOfStammdaten(const AnsiString& aVorname, const AnsiString& aNachname, TNBL_Patient*& Patient,
                             double aGeburtsdatum) const;
    // The first patient one of whose KVNRs entries is aKVNR without regard to case (whole entries;
    // an empty number finds nothing).
    bool PatientOfeGK(const AnsiString& aKVNR, TNBL_Patient*& Patient) const;
};

// One doctor of one practice with his patients. Stored after IntegerB: BSNR, LANR, Name, Zugang,
// Abgang, NBL_ChagedMode, NBL_Patienten.
class TNBL_BSNRLANR : public TColorCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(int Zugang READ Zugang WRITE SetZugang)
    Q_PROPERTY(int Abgang READ Abgang WRITE SetAbgang)
    Q_PROPERTY(korvanta::NetzbestandTypes::TNBL_ChagedMode NBL_ChagedMode READ NBL_ChagedMode WRITE
                   SetNBL_ChagedMode)
    Q_PROPERTY(korvanta::TNBL_Patienten* NBL_Patienten READ NBL_Patienten)

public:
    explicit TNBL_BSNRLANR(TSortableCollection* Collection = nullptr);

    TNBL_BSNRLANRs* Parent() const;

    const AnsiString& BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value) { SetField(FBSNR, Value); }
    const AnsiString& LANR() const { return FLANR; }
    void SetLANR(const AnsiString& Value) { SetField(FLANR, Value); }
    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    int Zugang() const { return FZugang; }
    void SetZugang(int Value) { SetField(FZugang, Value); }
    int Abgang() const { return FAbgang; }
    void SetAbgang(int Value) { SetField(FAbgang, Value); }
    TNBL_ChagedMode NBL_ChagedMode() const { return FNBL_ChagedMode; }
    void SetNBL_ChagedMode(TNBL_ChagedMode Value) { SetField(FNBL_ChagedMode, Value); }
    // Owned; a change of a patient is a change of the doctor.
    TNBL_Patienten* NBL_Patienten() const { return FPatienten; }

    // The doctor's name from the tenants when a tenant has this BSNR and the name is not empty,
    // else BSNR "-" LANR.
    QString DisplayString() const;
    QString DisplayHint() const;
    QString DisplayNBL_ChagedMode() const { return NBL_ChagedModeToString(FNBL_ChagedMode); }

private:
    friend class TNBL_BSNRLANRs;
    friend class TNetzbestandsliste;
    friend class TNetzbestandslisten;
    AnsiString FBSNR;
    AnsiString FLANR;
    AnsiString FName;
    int FZugang = 0;
    int FAbgang = 0;
    TNBL_ChagedMode FNBL_ChagedMode = NBL_ChagedModeZugang;
    TNBL_Patienten* FPatienten;
};

class TNBL_BSNRLANRs : public TColorCollection {
    Q_OBJECT

public:
    explicit TNBL_BSNRLANRs(TNetzbestandsliste* AOwner = nullptr);

    TNetzbestandsliste* Parent = nullptr;

    TNBL_BSNRLANR* Add() override;
    TNBL_BSNRLANR* Items(int Index) const;
    // A doctor with both numbers written directly.
    TNBL_BSNRLANR* AddObject(const AnsiString& aBSNR, const AnsiString& aLANR);
    // Both numbers without regard to case; -1 / null when none.
    int IndexOfBSNRLANR(const AnsiString& aBSNR, const AnsiString& aLANR) const;
    TNBL_BSNRLANR* NBL_BSNRLANROfBSNRLANR(const AnsiString& aBSNR, const AnsiString& aLANR) const;
    TNBL_BSNRLANR* NBL_BSNRLANROfFirstBSNR(const AnsiString& aBSNR) const;
    TNBL_BSNRLANR* NBL_BSNRLANROfPatientenstammdaten(const AnsiString& aVorname, const AnsiString& aNachname,
                                                     double aGeburtsdatum) const;
    // The first doctor with a patient one of whose KVNRs entries is aKVNR (whole entries).
    TNBL_BSNRLANR* NBL_BSNRLANROfEGK(const AnsiString& aKVNR) const;
};

// One list of one quarter. Stored after IntegerC: Quartal, Created, NetzID, ImportFileName,
// IsDifferenzListe, AnzahlAerzte, AnzahlPatienten, AnzahlFireWallAerzte, AnzahlFireWallPatienten,
// Zugang, Abgang, Invalid, KorvantaID, Betreuerwechsel. Its doctors are not stored with it.
class TNetzbestandsliste : public TBlobCollectionItem {
    Q_OBJECT
    Q_PROPERTY(double Quartal READ Quartal WRITE SetQuartal)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::AnsiString NetzID READ NetzID WRITE SetNetzID)
    Q_PROPERTY(korvanta::AnsiString ImportFileName READ ImportFileName WRITE SetImportFileName)
    Q_PROPERTY(bool IsDifferenzListe READ IsDifferenzListe WRITE SetIsDifferenzListe)
    Q_PROPERTY(int AnzahlAerzte READ AnzahlAerzte WRITE SetAnzahlAerzte)
    Q_PROPERTY(int AnzahlPatienten READ AnzahlPatienten WRITE SetAnzahlPatienten)
    Q_PROPERTY(int AnzahlFireWallAerzte READ AnzahlFireWallAerzte WRITE SetAnzahlFireWallAerzte)
    Q_PROPERTY(int AnzahlFireWallPatienten READ AnzahlFireWallPatienten WRITE SetAnzahlFireWallPatienten)
    Q_PROPERTY(int Zugang READ Zugang WRITE SetZugang)
    Q_PROPERTY(int Abgang READ Abgang WRITE SetAbgang)
    Q_PROPERTY(bool Invalid READ Invalid WRITE SetInvalid)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(int Betreuerwechsel READ Betreuerwechsel WRITE SetBetreuerwechsel)

public:
    explicit TNetzbestandsliste(TSortableCollection* Collection = nullptr);

    TNetzbestandslisten* Parent() const;

    // A date inside the quarter; the import stores the first day of its last month.
    double Quartal() const { return FQuartal; }
    void SetQuartal(double Value) { SetField(FQuartal, Value); }
    double Created() const { return FCreated; }
    void SetCreated(double Value) { SetField(FCreated, Value); }
    const AnsiString& NetzID() const { return FNetzID; }
    void SetNetzID(const AnsiString& Value) { SetField(FNetzID, Value); }
    const AnsiString& ImportFileName() const { return FImportFileName; }
    void SetImportFileName(const AnsiString& Value) { SetField(FImportFileName, Value); }
    bool IsDifferenzListe() const { return FIsDifferenzListe; }
    void SetIsDifferenzListe(bool Value) { SetField(FIsDifferenzListe, Value); }
    int AnzahlAerzte() const { return FAnzahlAerzte; }
    void SetAnzahlAerzte(int Value) { SetField(FAnzahlAerzte, Value); }
    int AnzahlPatienten() const { return FAnzahlPatienten; }
    void SetAnzahlPatienten(int Value) { SetField(FAnzahlPatienten, Value); }
    int AnzahlFireWallAerzte() const { return FAnzahlFireWallAerzte; }
    void SetAnzahlFireWallAerzte(int Value) { SetField(FAnzahlFireWallAerzte, Value); }
    int AnzahlFireWallPatienten() const { return FAnzahlFireWallPatienten; }
    void SetAnzahlFireWallPatienten(int Value) { SetField(FAnzahlFireWallPatienten, Value); }
    int Zugang() const { return FZugang; }
    void SetZugang(int Value) { SetField(FZugang, Value); }
    int Abgang() const { return FAbgang; }
    void SetAbgang(int Value) { SetField(FAbgang, Value); }
    bool Invalid() const { return FInvalid; }
    void SetInvalid(bool Value) { SetField(FInvalid, Value); }
    const AnsiString& KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }
    int Betreuerwechsel() const { return FBetreuerwechsel; }
    void SetBetreuerwechsel(int Value) { SetField(FBetreuerwechsel, Value); }

    // The doctors: owned, filled only while Loaded.
    TNBL_BSNRLANRs* NBL_BSNRLANRs() const { return FAerzte; }
    bool Loaded = false;

    // The quarter's file of the doctors: quarter text + ".Bin", or + "Differenz.Bin".
    QString BlobFileName() const;
    bool LoadBlob(QObject* aUser, const QString& aID);
    bool UnLoadBlob(QObject* aUser, const QString& aID);
    void FreeBlob(bool ClearUsers);
    bool Save();

    QString DisplayString() const { return NBL_QuartalText(FQuartal); }
    QString DisplayCreated() const;
    // AnzahlAerzte and AnzahlPatienten from the doctors, written directly.
    void CalcServiceProperties();
    // The first other list of the collection whose quarter is the one before; null when none.
    TNetzbestandsliste* Vorquartal() const;

    bool NBL_BSNRLANRAndNBL_PatientOfKVNRList(const QStringList& aKVNRList, TNBL_BSNRLANR*& Arzt,
                                              TNBL_Patient*& Patient) const;
    bool NBL_PatientOfStammdaten(const AnsiString& aVorname, const AnsiString& aNachname,
                                 TNBL_Patient*& Patient, double aGeburtsdatum) const;
    bool NBL_PatientOfeGK(const AnsiString& aKVNR, TNBL_Patient*& Patient, TNBL_BSNRLANR*& Arzt) const;
    AnsiString EinschreiberLANROfNBLPatient(const QStringList& aKVNRList) const;
    int AnzahlNetzpatienten(const AnsiString& aBSNR, const AnsiString& aLANR) const;
    int AnzahlNetzpatientenProDerudi(const AnsiString& aBSNR) const;

    // Compares this roster list with the previous quarter's and writes the difference list of
    // this quarter into NetzbestandsDifferenzlisten(); null when it cannot (reported).
    TNetzbestandsliste* CreateDifferenzliste();

private:
    friend class TNetzbestandslisten;
    double FQuartal = 0;
    double FCreated = 0;
    AnsiString FNetzID;
    AnsiString FImportFileName;
    bool FIsDifferenzListe = false;
    int FAnzahlAerzte = 0;
    int FAnzahlPatienten = -1;
    int FAnzahlFireWallAerzte = 0;
    int FAnzahlFireWallPatienten = 0;
    int FZugang = -1;
    int FAbgang = -1;
    bool FInvalid = false;
    AnsiString FKorvantaID;
    int FBetreuerwechsel = 0;
    TNBL_BSNRLANRs* FAerzte;
};

class TNetzbestandslisten : public TBlobCollection {
    Q_OBJECT

public:
    explicit TNetzbestandslisten(QObject* AOwner = nullptr);

    TNetzbestandsliste* Add() override;
    TNetzbestandsliste* Items(int Index) const;

    // The first list whose Quartal lies in the calendar quarter of aDate; null when none.
    TNetzbestandsliste* NetzbestandslisteOfQuartal(double aDate) const;
    int IndexOfImportFileName(const QString& aFileName) const;
    TNetzbestandsliste* NetzbestandslisteOfKorvantaID(const AnsiString& aKorvantaID) const;
    // Quarter, "-", year ("2-2022") of the found list; empty when none.
    QString DisplayNetzbestandslisteOfQuartal(double aDate) const;
    QString DisplayNetzbestandslisteOfKorvantaID(const AnsiString& aKorvantaID) const;
    // Takes over the list of the same KorvantaID (added when missing): its values but
    // Betreuerwechsel, Marked and UserColor, and a copy of its doctors.
    TNetzbestandsliste* MergeNetzbestandsliste(TNetzbestandsliste* aListe);
    // "BSNR;LANR;quarter-year;Nachname;Vorname;birth date" per list holding one of the numbers,
    // lines joined by CR LF.
    QString GetSearchPatientList(const QStringList& aKVNRList);

    // Reads a roster file into the list of its quarter (made when missing), replacing its doctors.
    // The file is read into a fresh collection first, so a failure leaves the stored list as it
    // was. True when every line was read; Liste is set once the quarter's list is known.
    bool ImportNetzbestandsliste(const QString& aFileName, TNetzbestandsliste*& Liste);
};

// The program-wide roster lists and difference lists.
TNetzbestandslisten& Netzbestandslisten();
TNetzbestandslisten& NetzbestandsDifferenzlisten();

} // namespace korvanta

#pragma once

#include "billing/KatalogCollection.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

#include <functional>

// Diagnoses of a contract patient (an ICD-10 code with certainty, side, date, permanent flag and
// the verdict of the last validation) and the diagnosis catalogue they are validated against.
namespace korvanta {
namespace DiagnoseTypes {
Q_NAMESPACE

// The ordinals are stored in the add-on contract file.
enum TSeitenlokalisation : int {
    SeitenlokalisationKeine = 0,
    SeitenlokalisationRechts = 1,
    SeitenlokalisationLinks = 2,
    SeitenlokalisationBeide = 3,
};
Q_ENUM_NS(TSeitenlokalisation)

enum TDiagnoseFehler : int {
    DiagnoseFehlerNone = 0,
    DiagnoseFehlerFehlenderCode = 1,
    DiagnoseFehlerFehlendeSicherheit = 2,
    DiagnoseFehlerUnbekannteDiagnose = 3,
};
Q_ENUM_NS(TDiagnoseFehler)

} // namespace DiagnoseTypes
using namespace DiagnoseTypes;

class TDiagnoseKatalogItems;

// "Rechts", "Links", "Beide"; "keine" for anything else.
QString SeitenlokalisationToString(TSeitenlokalisation Value);
// "R", "L", "B" without regard to case; anything else (the empty text too) is none.
TSeitenlokalisation StringToSeitenlokalisation(const QString& Text);
// Empty for no fault.
QString DiagnoseFehlerToString(TDiagnoseFehler Value);
// The whole text without regard to case: "" 0, "A" 1, "G" 2, "V" 3, "Z" 4, anything else 5.
quint8 DiagnoseSicherheitToIndex(const AnsiString& Text);
bool IsDiagnoseSicherheitChar(char C);
bool IsSeitenlokalisationChar(char C);
// The form in which the catalogue stores and looks up a code: blanks cut at both ends, then one
// leading "*" or "+" and one trailing "*", "+", "-", "f", "F" or "!" removed. Storing and looking
// up through the same form is what makes a code the user added to the catalogue found again.
AnsiString NormalizeDiagnoseCode(const AnsiString& Code);

// One diagnosis of a contract patient. Stored after the visible item's properties: Code,
// DiagnoseSicherheit, Seitenlokalisation, Datum, DauerDiagnose, DiagnoseFehler.
class TDiagnose : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Code READ Code WRITE SetCode)
    Q_PROPERTY(korvanta::AnsiString DiagnoseSicherheit READ DiagnoseSicherheit WRITE SetDiagnoseSicherheit)
    Q_PROPERTY(korvanta::DiagnoseTypes::TSeitenlokalisation Seitenlokalisation READ Seitenlokalisation WRITE
                   SetSeitenlokalisation)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(bool DauerDiagnose READ DauerDiagnose WRITE SetDauerDiagnose)
    Q_PROPERTY(
        korvanta::DiagnoseTypes::TDiagnoseFehler DiagnoseFehler READ DiagnoseFehler WRITE SetDiagnoseFehler)

public:
    // What a validation needs besides the diagnosis: the two options and the question whether an
    // unknown code joins the catalogue (true for yes). Without a question the answer is no.
    struct TValidierung {
        bool DiagnosenValidieren = false;
        bool WantDialogByDiagnosecheck = false;
        std::function<bool(const QString& Frage)> OnFrage;
    };

    explicit TDiagnose(TSortableCollection* Collection = nullptr);

    const AnsiString& Code() const { return FCode; }
    void SetCode(const AnsiString& Value) { SetField(FCode, Value); }
    const AnsiString& DiagnoseSicherheit() const { return FDiagnoseSicherheit; }
    void SetDiagnoseSicherheit(const AnsiString& Value) { SetField(FDiagnoseSicherheit, Value); }
    TSeitenlokalisation Seitenlokalisation() const { return FSeitenlokalisation; }
    void SetSeitenlokalisation(TSeitenlokalisation Value) { SetField(FSeitenlokalisation, Value); }
    double Datum() const { return FDatum; }
    void SetDatum(double Value) { SetField(FDatum, Value); }
    bool DauerDiagnose() const { return FDauerDiagnose; }
    void SetDauerDiagnose(bool Value) { SetField(FDauerDiagnose, Value); }
    TDiagnoseFehler DiagnoseFehler() const { return FDiagnoseFehler; }
    void SetDiagnoseFehler(TDiagnoseFehler Value) { SetField(FDiagnoseFehler, Value); }

    // Code, blank, certainty; " - " and the verdict when there is one.
    QString DisplayString() const;
    // Writes the verdict against Katalog. With both options on, an unknown code is asked about
    // only when DialogErlaubt; without it the verdict stays as it was.
    void Validieren(TDiagnoseKatalogItems& Katalog, bool DialogErlaubt, const TValidierung& Optionen);

private:
    AnsiString FCode;
    AnsiString FDiagnoseSicherheit;
    TSeitenlokalisation FSeitenlokalisation = SeitenlokalisationKeine;
    double FDatum = 0;
    bool FDauerDiagnose = false;
    TDiagnoseFehler FDiagnoseFehler = DiagnoseFehlerNone;
};

// The diagnoses of one contract patient, its owner.
class TDiagnosen : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TDiagnosen(QObject* AOwner = nullptr);

    QObject* Owner = nullptr;

    TDiagnose* Add() override;
    TDiagnose* Items(int Index) const;
    // The first diagnosis with that code and certainty (without regard to case) and flag.
    TDiagnose* DiagnoseOf(const AnsiString& aCode, const AnsiString& aDiagnoseSicherheit,
                          bool aDauerDiagnose) const;
    // Diagnoses with a verdict.
    int Fehler() const;
    // Diagnoses without a verdict whose certainty is one of A, G, V, Z.
    int ValideDiagnosen() const;
    // One line per diagnosis: code, " - ", certainty, " - ", the date and " - " when there is one,
    // the verdict; lines separated by CR LF.
    QString HintText() const;
};

// An entry of the diagnosis catalogue. Stored after the visible item's properties: Code, Text.
class TDiagnoseKatalogItem : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Code READ Code WRITE SetCode)
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)

public:
    explicit TDiagnoseKatalogItem(TSortableCollection* Collection = nullptr);

    const AnsiString& Code() const { return FCode; }
    void SetCode(const AnsiString& Value) { SetField(FCode, Value); }
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value) { SetField(FText, Value); }
    AnsiString DisplayString() const { return FCode; }

private:
    AnsiString FCode;
    AnsiString FText;
};

// The diagnosis catalogue ("DiagnoseKatalogItems.Bin" in the database folder).
class TDiagnoseKatalogItems : public TKatalogCollection {
    Q_OBJECT

public:
    explicit TDiagnoseKatalogItems(QObject* AOwner = nullptr);

    TDiagnoseKatalogItem* Add() override;
    TDiagnoseKatalogItem* Items(int Index) const;
    // A new entry of the normalised code, without text.
    TDiagnoseKatalogItem* AddDiagnose(const AnsiString& aCode);
    // Whether an entry holds the normalised code (without regard to case); false for a code that
    // is empty before or after normalising.
    bool DiagnoseExist(const AnsiString& aCode) const;
    // The first entry whose code equals aCode without regard to case, as given.
    TDiagnoseKatalogItem* DiagnoseOfCode(const AnsiString& aCode) const;
    // That entry's text, "kein Text hinterlegt" for an empty one, empty without an entry.
    AnsiString DisplayDiagnoseText(const AnsiString& aCode) const;
};

// The program's diagnosis catalogue, empty until it is loaded.
TDiagnoseKatalogItems& DiagnosenKatalog();

} // namespace korvanta

#pragma once

#include "interpreter/Program.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

#include <QString>
#include <QStringView>

#include <array>

// The auto-fill setting of a user-form control: a script program that computes the control's
// content and the switch that runs it on every refresh of the form. Each property holder that has
// one owns it and stores it as its AutoFill; the form window runs a program whose source is not
// empty, when AutoCalc is set, for every control, and edits a setting through a copy made by
// Assign. A program with an empty source never runs.
//
// Programs of forms received from other practices run like the practice's own; what they may reach
// outside the form is the script core's gate's decision (ScriptHost.h).
//
// The building blocks of auto-fill programs, their captions and hints, the operator signs and the
// group captions are the tables of the auto-fill editing dialog.
namespace korvanta {

// The building blocks of auto-fill programs; the ordinals index the tables below.
enum TAutoFillFunction : int {
    affDummy,
    affNone,
    affManuell,
    affText,
    affCR,
    affBuchungsFilter,
    affBuchungsFilterManuell,
    affBuchungsFilterManuellRange,
    affBuchungsFilterManuellCount,
    affBuchungsFilterZeilen,
    affBuchungsFilterManuellZeilen,
    affKontostand,
    affKontostandChilds,
    affKontostandTotal,
    affKontostandAm,
    affKontoNamen,
    affKontenListe,
    affBudget,
    affErstellungsDatum,
    affBerichtName,
    affKassenbuchName,
    affKassenbuchNameKurz,
    affUser,
    affBildName,
    affIndex,
    affUserID,
    affMitgliedsnummer,
    affAnrede,
    affTitel,
    affZusatz,
    affVorname,
    affZweiterVorname,
    affSpitzname,
    affNachname,
    affVorUndNachname,
    affNachUndVorname,
    affBriefAnrede,
    affGeburtsname,
    affGeburtsdatum,
    affAlter,
    affVerstorben,
    affGeburtsort,
    affMuttersprache,
    affGeschlecht,
    affFamilienstand,
    affMerkmale,
    affReligion,
    affZugehoerigkeit,
    affNationalitaet,
    affSozialversicherungsnummer,
    affPersonalausweisnummer,
    affBeruf,
    affHobbys,
    affMobilitaet,
    affKoerpergewicht,
    affKoerpergroesse,
    affFirma,
    affAnsprechpartner,
    affAbteilung,
    affAnschriftenTyp,
    affPostfach,
    affPlzPostfach,
    affStrasse,
    affPlz,
    affOrt,
    affLand,
    affBundesland,
    affEtage,
    affZimmer,
    affVermerkAnschrift,
    affPhone,
    affEmail,
    affInternet,
    affFTP,
    affBankverbindung,
    affNotizen,
    affErstellt,
    affDruckanschrifteinzeilig,
    affDruckanschriftmehrzeilig,
    affDatumKurz,
    affDatumLang,
    affDatumZeit,
    affZeitKurz,
    affZeitLang,
    affControl,
    affModulFunction,
};

inline constexpr int AutoFillFunctionCount = affModulFunction + 1;
extern const std::array<QStringView, AutoFillFunctionCount> AutoFillFunctionCaptions;
// Empty, "+", "-", "*", "/".
extern const std::array<QStringView, 5> AutoFillOperatorSigns;
extern const std::array<QStringView, 10> AutoFillGroupCaptions;

class TAutoFill : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool AutoCalc READ AutoCalc WRITE SetAutoCalc)
    Q_PROPERTY(korvanta::TProgram* aProgram READ aProgram)

    KORVANTA_STORED_FIELD(bool, AutoCalc, true)

public:
    // Owner is the holder. An edit of the program marks the setting, and through it the holder, as
    // changed.
    explicit TAutoFill(QObject* Owner = nullptr);

    // Owned.
    TProgram* aProgram() const { return FProgram; }
    // The program's source.
    QString GetSourceIsNotNil() const;

    // The hint of a building block; empty for those without one.
    static QString HintText(TAutoFillFunction Function);

private:
    TProgram* FProgram;
};

} // namespace korvanta

/*
 * Declares four kinds of patient values as item classes, and for each a list that returns items of
 * its own type. An item is obtained from its list's Add, filled through its setters and read back
 * through Items. The items share no common class for their medical fields: PatientenInc, which
 * ties a value to its patient, is declared in each of them. Because the properties determine the
 * table columns, adding, moving or retyping one also affects the table.
 */
#pragma once

#include "TransferFields_p.h"
#include "stream/DBCollection.h"

#include "text/AnsiString.h"
#include <QObject>

// The network's medical values of a patient: laboratory values, medications, diagnoses and fee
// numbers. The store keeps them in the tables "Laborwerte", "Medikamente", "Diagnosen" and "Ziffern",
// whose columns are these classes' published properties (the database item's, then the ones
// below, in this order). Dates are date-time doubles. The network client builds its messages on
// them.
namespace korvanta {

// Results and limits are texts, so an entry like "<5" fits as well as a number. They must be
// converted before a numeric comparison: as text, "10" sorts before "9".
class TTransferLaborwert : public TDBCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString Testident READ Testident WRITE SetTestident)
    Q_PROPERTY(korvanta::AnsiString Testbezeichnung READ Testbezeichnung WRITE SetTestbezeichnung)
    Q_PROPERTY(korvanta::AnsiString Teststatus READ Teststatus WRITE SetTeststatus)
    Q_PROPERTY(korvanta::AnsiString Ergebniswert READ Ergebniswert WRITE SetErgebniswert)
    Q_PROPERTY(korvanta::AnsiString Ergebnistext READ Ergebnistext WRITE SetErgebnistext)
    Q_PROPERTY(korvanta::AnsiString Einheit READ Einheit WRITE SetEinheit)
    Q_PROPERTY(korvanta::AnsiString Normbereich READ Normbereich WRITE SetNormbereich)
    Q_PROPERTY(korvanta::AnsiString Grenzwertindikator READ Grenzwertindikator WRITE SetGrenzwertindikator)
    Q_PROPERTY(double Abnahmedatum READ Abnahmedatum WRITE SetAbnahmedatum)
    Q_PROPERTY(korvanta::AnsiString Normalwerttext READ Normalwerttext WRITE SetNormalwerttext)
    Q_PROPERTY(korvanta::AnsiString NormalwertUntereGrenze READ NormalwertUntereGrenze WRITE
                   SetNormalwertUntereGrenze)
    Q_PROPERTY(
        korvanta::AnsiString NormalwertObereGrenze READ NormalwertObereGrenze WRITE SetNormalwertObereGrenze)

public:
    using TDBCollectionItem::TDBCollectionItem;

    // Name and type have to match the Q_PROPERTY above, which refers to the getter and setter of
    // this field. The column order comes from the properties, so reordering these lines alone does
    // not move a column.
    KORVANTA_STORED_FIELD(int, PatientenInc, {})
    KORVANTA_STORED_FIELD(AnsiString, Testident, {})
    KORVANTA_STORED_FIELD(AnsiString, Testbezeichnung, {})
    KORVANTA_STORED_FIELD(AnsiString, Teststatus, {})
    KORVANTA_STORED_FIELD(AnsiString, Ergebniswert, {})
    KORVANTA_STORED_FIELD(AnsiString, Ergebnistext, {})
    KORVANTA_STORED_FIELD(AnsiString, Einheit, {})
    KORVANTA_STORED_FIELD(AnsiString, Normbereich, {})
    KORVANTA_STORED_FIELD(AnsiString, Grenzwertindikator, {})
    KORVANTA_STORED_FIELD(double, Abnahmedatum, {})
    KORVANTA_STORED_FIELD(AnsiString, Normalwerttext, {})
    KORVANTA_STORED_FIELD(AnsiString, NormalwertUntereGrenze, {})
    KORVANTA_STORED_FIELD(AnsiString, NormalwertObereGrenze, {})

public:
    // Check state in lists; run time only.
    bool Checked = false;
};

// The two dates are separate fields, and nothing in this class checks that Abgesetztdatum lies
// after Verordnungsdatum. PZN is text, which keeps leading zeros: "00123456" would shrink to
// 123456 as an int.
class TTransferMedikament : public TDBCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString Bezeichnung READ Bezeichnung WRITE SetBezeichnung)
    Q_PROPERTY(korvanta::AnsiString Handelsname READ Handelsname WRITE SetHandelsname)
    Q_PROPERTY(korvanta::AnsiString Wirkstoff READ Wirkstoff WRITE SetWirkstoff)
    Q_PROPERTY(korvanta::AnsiString PZN READ PZN WRITE SetPZN)
    Q_PROPERTY(korvanta::AnsiString Darreichung READ Darreichung WRITE SetDarreichung)
    Q_PROPERTY(korvanta::AnsiString Inhalt READ Inhalt WRITE SetInhalt)
    Q_PROPERTY(korvanta::AnsiString Einnahmedauer READ Einnahmedauer WRITE SetEinnahmedauer)
    Q_PROPERTY(double Verordnungsdatum READ Verordnungsdatum WRITE SetVerordnungsdatum)
    Q_PROPERTY(double Abgesetztdatum READ Abgesetztdatum WRITE SetAbgesetztdatum)
    Q_PROPERTY(korvanta::AnsiString DerudiKorvantaID READ DerudiKorvantaID WRITE SetDerudiKorvantaID)

public:
    using TDBCollectionItem::TDBCollectionItem;

    // The patient's key is a plain number, not a pointer, so an item can exist without its patient
    // being loaded; whoever fills the item must set it.
    KORVANTA_STORED_FIELD(int, PatientenInc, {})
    KORVANTA_STORED_FIELD(AnsiString, Bezeichnung, {})
    KORVANTA_STORED_FIELD(AnsiString, Handelsname, {})
    KORVANTA_STORED_FIELD(AnsiString, Wirkstoff, {})
    KORVANTA_STORED_FIELD(AnsiString, PZN, {})
    KORVANTA_STORED_FIELD(AnsiString, Darreichung, {})
    KORVANTA_STORED_FIELD(AnsiString, Inhalt, {})
    KORVANTA_STORED_FIELD(AnsiString, Einnahmedauer, {})
    KORVANTA_STORED_FIELD(double, Verordnungsdatum, {})
    KORVANTA_STORED_FIELD(double, Abgesetztdatum, {})
    KORVANTA_STORED_FIELD(AnsiString, DerudiKorvantaID, {})

public:
    // Check state in lists; run time only.
    bool Checked = false;
};

// Code, Sicherheit and Seitenlokalisation are three separate texts, so code that looks for equal
// diagnoses has to decide which of them to compare. DauerDiagnose does not replace Datum; both are
// kept.
class TTransferDiagnose : public TDBCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString Code READ Code WRITE SetCode)
    Q_PROPERTY(korvanta::AnsiString Sicherheit READ Sicherheit WRITE SetSicherheit)
    Q_PROPERTY(korvanta::AnsiString Seitenlokalisation READ Seitenlokalisation WRITE SetSeitenlokalisation)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(bool DauerDiagnose READ DauerDiagnose WRITE SetDauerDiagnose)
    Q_PROPERTY(korvanta::AnsiString DerudiKorvantaID READ DerudiKorvantaID WRITE SetDerudiKorvantaID)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)

public:
    using TDBCollectionItem::TDBCollectionItem;

    // A field added here also needs its Q_PROPERTY above; without one it would not be among the
    // published properties that form the columns.
    KORVANTA_STORED_FIELD(int, PatientenInc, {})
    KORVANTA_STORED_FIELD(AnsiString, Code, {})
    KORVANTA_STORED_FIELD(AnsiString, Sicherheit, {})
    KORVANTA_STORED_FIELD(AnsiString, Seitenlokalisation, {})
    KORVANTA_STORED_FIELD(double, Datum, {})
    KORVANTA_STORED_FIELD(bool, DauerDiagnose, {})
    KORVANTA_STORED_FIELD(AnsiString, DerudiKorvantaID, {})
    KORVANTA_STORED_FIELD(AnsiString, BSNR, {})

public:
    // Check state in lists; run time only.
    bool Checked = false;
};

// Datum may carry a time of day, so a search by day has to compare whole days: 45382.25 and
// 45382.75 are different values of the same day. Unlike a diagnosis, this item also has a LANR.
class TTransferZiffer : public TDBCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString Ziffer READ Ziffer WRITE SetZiffer)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(korvanta::AnsiString DerudiKorvantaID READ DerudiKorvantaID WRITE SetDerudiKorvantaID)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)

public:
    using TDBCollectionItem::TDBCollectionItem;

    // Ziffer is declared as text, so numeric order or arithmetic needs a conversion first.
    KORVANTA_STORED_FIELD(int, PatientenInc, {})
    KORVANTA_STORED_FIELD(AnsiString, Ziffer, {})
    KORVANTA_STORED_FIELD(double, Datum, {})
    KORVANTA_STORED_FIELD(AnsiString, DerudiKorvantaID, {})
    KORVANTA_STORED_FIELD(AnsiString, BSNR, {})
    KORVANTA_STORED_FIELD(AnsiString, LANR, {})

public:
    // Check state in lists; run time only.
    bool Checked = false;
};

// The list classes stand below the item classes because Add narrows its return type, which the
// language allows only when the item class is already complete.
class TTransferLaborwerte : public TDBCollection {
    Q_OBJECT

public:
    // Declared here rather than inherited, as the item classes do it, because the list has to tell
    // the base which item class to create.
    explicit TTransferLaborwerte(QObject* parent = nullptr);
    // A call through a TDBCollection pointer also ends up here, but then yields the base's item
    // type.
    TTransferLaborwert* Add() override;
    // The index goes to the base unchanged. The list is const here but the item is not, so the
    // values of a const list can still be changed.
    TTransferLaborwert* Items(int Index) const;
};

class TTransferMedikamente : public TDBCollection {
    Q_OBJECT

public:
    explicit TTransferMedikamente(QObject* parent = nullptr);
    TTransferMedikament* Add() override;
    // The cast is not checked at run time, so an item of another class must never get into this
    // list.
    TTransferMedikament* Items(int Index) const;
};

class TTransferDiagnosen : public TDBCollection {
    Q_OBJECT

public:
    explicit TTransferDiagnosen(QObject* parent = nullptr);
    TTransferDiagnose* Add() override;
    // Spares callers the cast from the base's item type.
    TTransferDiagnose* Items(int Index) const;
};

class TTransferZiffern : public TDBCollection {
    Q_OBJECT

public:
    explicit TTransferZiffern(QObject* parent = nullptr);
    // Returns the new item so the caller can fill it at once; PatientenInc and the other fields
    // still have to be set.
    TTransferZiffer* Add() override;
    TTransferZiffer* Items(int Index) const;
};

} // namespace korvanta

#pragma once

// Persistent classes for the tests of the object mapping: database items in the shape of the
// network's transfer items.

#include "AnsiString.h"
#include "DBCollection.h"

#include <QObject>
#include <QStringList>

namespace korvanta::test {

#define KORVANTA_MAPPING_FIELD(Type, Name, Init)                                                             \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const Type& v) {                                                                          \
        F##Name = v;                                                                                         \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name = Init;

// A laboratory value with every kind the mapping knows and some it leaves out.
class TTestLabValue : public TDBCollectionItem {
    Q_OBJECT
public:
    using TDBCollectionItem::TDBCollectionItem;

    enum TStatus : int { stOpen, stFinal, stCorrected };
    Q_ENUM(TStatus)
    enum TFlag : int { flUrgent = 1 << 0, flCalled = 1 << 1, flPrinted = 1 << 2 };
    Q_DECLARE_FLAGS(TFlags, TFlag)
    Q_FLAG(TFlags)

private:
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString Testident READ Testident WRITE SetTestident)
    Q_PROPERTY(QString Ergebnistext READ Ergebnistext WRITE SetErgebnistext)
    Q_PROPERTY(double Abnahmedatum READ Abnahmedatum WRITE SetAbnahmedatum)
    Q_PROPERTY(TStatus Status READ Status WRITE SetStatus)
    Q_PROPERTY(TFlags Flags READ Flags WRITE SetFlags)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(int Hidden READ Hidden WRITE SetHidden STORED false)
    Q_PROPERTY(int IntegerB READ IntegerB WRITE SetIntegerB)
    KORVANTA_MAPPING_FIELD(int, PatientenInc, 0)
    KORVANTA_MAPPING_FIELD(AnsiString, Testident, {})
    KORVANTA_MAPPING_FIELD(QString, Ergebnistext, {})
    KORVANTA_MAPPING_FIELD(double, Abnahmedatum, 0)
    KORVANTA_MAPPING_FIELD(TStatus, Status, stOpen)
    KORVANTA_MAPPING_FIELD(TFlags, Flags, {})
    KORVANTA_MAPPING_FIELD(qint64, Big, 0)
    KORVANTA_MAPPING_FIELD(QStringList, Lines, {})
    KORVANTA_MAPPING_FIELD(int, Hidden, 0)
    KORVANTA_MAPPING_FIELD(int, IntegerB, 0)
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TTestLabValue::TFlags)

// A table row keyed by Inc instead of DBInc.
class TTestIncRow : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Inc READ Inc WRITE SetInc)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    KORVANTA_MAPPING_FIELD(int, Inc, 0)
    KORVANTA_MAPPING_FIELD(QString, Name, {})
};

// The published properties of the network's four medical transfer items, in their order: the
// store declares its four medical tables as the mapping derives them from these.
class TTestLaborwert : public TDBCollectionItem {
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
    KORVANTA_MAPPING_FIELD(int, PatientenInc, 0)
    KORVANTA_MAPPING_FIELD(AnsiString, Testident, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Testbezeichnung, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Teststatus, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Ergebniswert, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Ergebnistext, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Einheit, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Normbereich, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Grenzwertindikator, {})
    KORVANTA_MAPPING_FIELD(double, Abnahmedatum, 0)
    KORVANTA_MAPPING_FIELD(AnsiString, Normalwerttext, {})
    KORVANTA_MAPPING_FIELD(AnsiString, NormalwertUntereGrenze, {})
    KORVANTA_MAPPING_FIELD(AnsiString, NormalwertObereGrenze, {})
};

class TTestMedikament : public TDBCollectionItem {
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
    KORVANTA_MAPPING_FIELD(int, PatientenInc, 0)
    KORVANTA_MAPPING_FIELD(AnsiString, Bezeichnung, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Handelsname, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Wirkstoff, {})
    KORVANTA_MAPPING_FIELD(AnsiString, PZN, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Darreichung, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Inhalt, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Einnahmedauer, {})
    KORVANTA_MAPPING_FIELD(double, Verordnungsdatum, 0)
    KORVANTA_MAPPING_FIELD(double, Abgesetztdatum, 0)
    KORVANTA_MAPPING_FIELD(AnsiString, DerudiKorvantaID, {})
};

class TTestDiagnose : public TDBCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString Code READ Code WRITE SetCode)
    Q_PROPERTY(korvanta::AnsiString Sicherheit READ Sicherheit WRITE SetSicherheit)
    Q_PROPERTY(korvanta::AnsiString Seitenlokalisation READ Seitenlokalisation WRITE SetSeitenlokalisation)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(bool DauerDiagnose READ DauerDiagnose WRITE SetDauerDiagnose)
    Q_PROPERTY(korvanta::AnsiString DerudiKorvantaID READ DerudiKorvantaID WRITE SetDerudiKorvantaID)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    KORVANTA_MAPPING_FIELD(int, PatientenInc, 0)
    KORVANTA_MAPPING_FIELD(AnsiString, Code, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Sicherheit, {})
    KORVANTA_MAPPING_FIELD(AnsiString, Seitenlokalisation, {})
    KORVANTA_MAPPING_FIELD(double, Datum, 0)
    KORVANTA_MAPPING_FIELD(bool, DauerDiagnose, false)
    KORVANTA_MAPPING_FIELD(AnsiString, DerudiKorvantaID, {})
    KORVANTA_MAPPING_FIELD(AnsiString, BSNR, {})
};

class TTestZiffer : public TDBCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString Ziffer READ Ziffer WRITE SetZiffer)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(korvanta::AnsiString DerudiKorvantaID READ DerudiKorvantaID WRITE SetDerudiKorvantaID)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)
    KORVANTA_MAPPING_FIELD(int, PatientenInc, 0)
    KORVANTA_MAPPING_FIELD(AnsiString, Ziffer, {})
    KORVANTA_MAPPING_FIELD(double, Datum, 0)
    KORVANTA_MAPPING_FIELD(AnsiString, DerudiKorvantaID, {})
    KORVANTA_MAPPING_FIELD(AnsiString, BSNR, {})
    KORVANTA_MAPPING_FIELD(AnsiString, LANR, {})
};

} // namespace korvanta::test

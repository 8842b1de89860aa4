#pragma once

#include "billing/KatalogCollection.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// Fee numbers billed for a contract patient and the fee catalogue with values, rule set and period
// of validity that they are validated against.
namespace korvanta {
namespace ZifferTypes {
Q_NAMESPACE

// The verdict of the last validation; the ordinals are stored in the add-on contract file. The
// validation here gives only 0, 1, 10 and 20; the others are stored and shown.
enum TZifferFehler : int {
    ZifferFehlerNone = 0,
    ZifferFehlerNichtImKatalog = 1,
    ZifferFehlerZuOft = 2,
    ZifferFehlerZuOftImJahr = 3,
    ZifferFehlerWiderspruchZuAndererZiffer = 4,
    ZifferFehlerNichtBeiVertretung = 5,
    ZifferFehlerNichtAnDiesemTag = 6,
    ZifferFehlerFalschesAlter = 7,
    ZifferFehlerFalscherZeitraumZuAndererZiffer = 8,
    ZifferFehlerWeitereZifferFehlt = 9,
    ZifferFehlerFalschesQuartal = 10,
    ZifferFehlerKeinNetzpatientMehr = 11,
    ZifferFehlerKeinVertretungsArzt = 12,
    ZifferFehlerProzentualeUeberschreitung = 13,
    ZifferFehlerNichtVomKollegenMoeglich = 14,
    ZifferFehlerKeinBAAPatient = 15,
    ZifferFehlerKollisionWegenMehrfachansatz = 16,
    ZifferFehlerNurInDenErsten12Monaten = 17,
    ZifferFehlerKeinKontaktImZweitenQuartalNachEinschreibung = 18,
    ZifferFehlerZuOftInZweiJahren = 19,
    // moc reads ASCII identifiers only: "Gültig" is spelt "Gueltig".
    ZifferFehlerInDiesemZeitraumNichtGueltig = 20,
};
Q_ENUM_NS(TZifferFehler)

} // namespace ZifferTypes
using namespace ZifferTypes;

class TZiffernKatalogItems;

// The verdict's text; "unbekannter Fehlertyp!" for a value outside the enumeration.
QString ZifferFehlerToString(TZifferFehler Value);

// One billed fee number. Stored after the visible item's properties: Ziffer, Datum, WertNetz,
// WertKasse, LANR, ZifferFehler, BSNR.
class TZiffer : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Ziffer READ Ziffer WRITE SetZiffer)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
    Q_PROPERTY(double WertNetz READ WertNetz WRITE SetWertNetz)
    Q_PROPERTY(double WertKasse READ WertKasse WRITE SetWertKasse)
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)
    Q_PROPERTY(korvanta::ZifferTypes::TZifferFehler ZifferFehler READ ZifferFehler WRITE SetZifferFehler)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)

public:
    explicit TZiffer(TSortableCollection* Collection = nullptr);

    const AnsiString& Ziffer() const { return FZiffer; }
    void SetZiffer(const AnsiString& Value) { SetField(FZiffer, Value); }
    double Datum() const { return FDatum; }
    void SetDatum(double Value) { SetField(FDatum, Value); }
    double WertNetz() const { return FWertNetz; }
    void SetWertNetz(double Value) { SetField(FWertNetz, Value); }
    double WertKasse() const { return FWertKasse; }
    void SetWertKasse(double Value) { SetField(FWertKasse, Value); }
    const AnsiString& LANR() const { return FLANR; }
    void SetLANR(const AnsiString& Value) { SetField(FLANR, Value); }
    TZifferFehler ZifferFehler() const { return FZifferFehler; }
    void SetZifferFehler(TZifferFehler Value) { SetField(FZifferFehler, Value); }
    const AnsiString& BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value) { SetField(FBSNR, Value); }

    // Writes the verdict against Katalog for the quarter that begins on QuartalsBeginn.
    void Validieren(const TZiffernKatalogItems& Katalog, double QuartalsBeginn);

private:
    AnsiString FZiffer;
    double FDatum = 0;
    double FWertNetz = 0;
    double FWertKasse = 0;
    AnsiString FLANR;
    TZifferFehler FZifferFehler = ZifferFehlerNone;
    AnsiString FBSNR;
};

// The fee numbers of one contract patient, its owner.
class TZiffern : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TZiffern(QObject* AOwner = nullptr);

    QObject* Owner = nullptr;

    TZiffer* Add() override;
    TZiffer* Items(int Index) const;
};

// An entry of the fee catalogue. Stored after the visible item's properties: Ziffer, Beschreibung,
// WertNetz, WertKasse, Regelwerk, GueltigVon, GueltigBis (the original's "GültigVon" and
// "GültigBis": moc reads ASCII names only, and the stream form stores no names).
class TZiffernKatalogItem : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Ziffer READ Ziffer WRITE SetZiffer)
    Q_PROPERTY(korvanta::AnsiString Beschreibung READ Beschreibung WRITE SetBeschreibung)
    Q_PROPERTY(double WertNetz READ WertNetz WRITE SetWertNetz)
    Q_PROPERTY(double WertKasse READ WertKasse WRITE SetWertKasse)
    Q_PROPERTY(korvanta::AnsiString Regelwerk READ Regelwerk WRITE SetRegelwerk)
    Q_PROPERTY(double GueltigVon READ GueltigVon WRITE SetGueltigVon)
    Q_PROPERTY(double GueltigBis READ GueltigBis WRITE SetGueltigBis)

public:
    explicit TZiffernKatalogItem(TSortableCollection* Collection = nullptr);

    const AnsiString& Ziffer() const { return FZiffer; }
    void SetZiffer(const AnsiString& Value) { SetField(FZiffer, Value); }
    const AnsiString& Beschreibung() const { return FBeschreibung; }
    void SetBeschreibung(const AnsiString& Value) { SetField(FBeschreibung, Value); }
    double WertNetz() const { return FWertNetz; }
    void SetWertNetz(double Value) { SetField(FWertNetz, Value); }
    double WertKasse() const { return FWertKasse; }
    void SetWertKasse(double Value) { SetField(FWertKasse, Value); }
    const AnsiString& Regelwerk() const { return FRegelwerk; }
    void SetRegelwerk(const AnsiString& Value) { SetField(FRegelwerk, Value); }
    double GueltigVon() const { return FGueltigVon; }
    void SetGueltigVon(double Value) { SetField(FGueltigVon, Value); }
    double GueltigBis() const { return FGueltigBis; }
    void SetGueltigBis(double Value) { SetField(FGueltigBis, Value); }
    AnsiString DisplayString() const { return FZiffer; }

private:
    AnsiString FZiffer;
    AnsiString FBeschreibung;
    double FWertNetz = 0;
    double FWertKasse = 0;
    AnsiString FRegelwerk;
    double FGueltigVon = 0;
    double FGueltigBis = 0;
};

// The fee catalogue ("ZiffernKatalogItems.Bin" in the database folder), in the user's order.
class TZiffernKatalogItems : public TKatalogCollection {
    Q_OBJECT

public:
    explicit TZiffernKatalogItems(QObject* AOwner = nullptr);

    TZiffernKatalogItem* Add() override;
    TZiffernKatalogItem* Items(int Index) const;
    TZiffernKatalogItem* AddZiffer(const AnsiString& aZiffer);
    // The first entry whose number equals aZiffer, blanks around it cut, without regard to case.
    // Both look-ups cut the blanks, so a number found is also the one whose dates are checked.
    TZiffernKatalogItem* ZifferOfZiffer(const AnsiString& aZiffer) const;
    // False for an empty argument; otherwise whether ZifferOfZiffer finds an entry.
    bool ZifferExist(const AnsiString& aZiffer) const;
    // Whether the fee number's entry is valid on its date: the whole days of GueltigVon, Datum and
    // GueltigBis in order, both ends included. False without an entry.
    bool ZifferInDateRange(const TZiffer& aZiffer) const;
};

// The program's fee catalogue, empty until it is loaded.
TZiffernKatalogItems& ZiffernKatalog();

} // namespace korvanta

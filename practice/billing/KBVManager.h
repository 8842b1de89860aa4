#pragma once

#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"

#include <QHash>
#include <QObject>
#include <QString>

// The KBV key tables of statutory-health billing: the specialty groups of doctors
// (TKBVFachgruppen), the doctor groups that the last two digits of a doctor number (LANR) encode
// (TKBVFacharztgruppen) and the kinds of practice (TKBVDerudiTypen), with the KV district that the
// first two digits of a practice number (BSNR) encode. The rows are fixed (data/*.txt, compiled in)
// and never read from or written to a file; each table fills itself when it is made.
//
//   KBVManager().KBVFacharztgruppen()->CodeToText(QStringLiteral("5"));   // "Augenheilkunde"
//   KBVManager().BSNRToBezirksstelle(QStringLiteral("711234500"));         // "Bayern"
//
// Codes and texts compare exactly; missing ones give an empty text. Main thread only.
namespace korvanta {

// The doctor group of a LANR's last two digits; ordinal n (1 to 99) is the group with code n.
// The names spell umlauts and ß as ae, oe, ue and ss (moc reads ASCII names only).
enum TFachgruppe : int {
    FachgruppeUnbekannt = 0,
    FachgruppeAllgemeinmediziner = 1,
    FachgruppeArzt_Praktischer_Arzt = 2,
    FachgruppeHausarzt_Internist = 3,
    FachgruppeAnaesthesiologie = 4,
    FachgruppeAugenheilkunde = 5,
    FachgruppeChirurgie = 6,
    FachgruppeGefaesschirurgie = 7,
    FachgruppeViszeralchirurgie = 8,
    FachgruppeKinderchirurgie = 9,
    FachgruppeOrthopaedie = 10,
    FachgruppeUnfallchirurgie = 11,
    FachgruppeChirurgie_Rheumathologie = 12,
    FachgruppePlastische_Chirurgie = 13,
    FachgruppeThoraxchirurgie = 14,
    FachgruppeFrauenheilkunde = 15,
    FachgruppeGynaekologische_Endokrinologie_und_Reproduktionsmedizin = 16,
    FachgruppeGynaekologische_Onkologie = 17,
    FachgruppeSpezielle_Geburtshilfe_und_Perinatalmedizin = 18,
    FachgruppeHals_Nasen_Ohrenheilkunde = 19,
    FachgruppePhoniatrie = 20,
    FachgruppeGeschlechtskrankheiten = 21,
    FachgruppeHumangenetik = 22,
    FachgruppeInternist = 23,
    FachgruppeAngiologie = 24,
    FachgruppeEndokrinologie_und_Diabetologie = 25,
    FachgruppeGastroenterologie = 26,
    FachgruppeHaematologie_und_Onkologie = 27,
    FachgruppeKardiologie = 28,
    FachgruppeNephrologie = 29,
    FachgruppePneumologie = 30,
    FachgruppeInnere_Medizin_Rheumathologie = 31,
    FachgruppeGeriatrie = 32,
    FachgruppeInfektologie = 33,
    FachgruppeKinderarzt_Hausarzt = 34,
    FachgruppeKinder_Haematologie_und_Onkologie = 35,
    FachgruppeKinder_Kardiologie = 36,
    FachgruppeNeonatologie = 37,
    FachgruppeNeuropaediatrie = 38,
    FachgruppeKinder_Pneumologie = 39,
    FachgruppeKinderarztFacharzt = 40,
    FachgruppeKinder_Haematologie_und_Onkologie_Facharzt = 41,
    FachgruppeKinder_Kardiologie_Facharzt = 42,
    FachgruppeNeonatologie_Facharzt = 43,
    FachgruppeNeuropaediatrie_Facharzt = 44,
    FachgruppeKinder_Pneumologie_Facharzt = 45,
    FachgruppeKinder_und_Jugendmedizin_mit_Schwerpunkt_und_Teilnahme_an_haus_und_fachaerztlicher_Versorgung =
        46,
    FachgruppeKinder_und_Jugendpsychiatrie_und_psychotherapie = 47,
    FachgruppeLaboratoriumsmedizin = 48,
    FachgruppeMikrobiologie = 49,
    FachgruppeMund_Kiefer_Gesichtschirurgie = 50,
    FachgruppeNervenheilkunde_Neurologie_und_Psychiatrie = 51,
    FachgruppeNeurochirurgie = 52,
    FachgruppeNeurologie = 53,
    FachgruppeNuklearmedizin = 54,
    FachgruppeNeuropathologie = 55,
    FachgruppePathologie = 56,
    FachgruppePhysikalische_und_Rehabilitative_Medizin = 57,
    FachgruppePsychiatrie_und_Psychotherapie = 58,
    FachgruppeForensische_Psychiatrie = 59,
    FachgruppePsychosomatische_Medizin_und_Psychotherapie = 60,
    FachgruppePsychotherapeutisch_taetiger_Arzt = 61,
    FachgruppeRadiologie = 62,
    FachgruppeKinderradiologie = 63,
    FachgruppeNeuroradiologie = 64,
    FachgruppeStrahlentherapie = 65,
    FachgruppeTransfusionsmedizin = 66,
    FachgruppeUrologie = 67,
    FachgruppePsychologischer_Psychotherapeut = 68,
    FachgruppeKinder_und_Jugendlichen_Psychotherapeut = 69,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen70 = 70,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen71 = 71,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen72 = 72,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen73 = 73,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen74 = 74,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen75 = 75,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen76 = 76,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen77 = 77,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen78 = 78,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen79 = 79,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen80 = 80,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen81 = 81,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen82 = 82,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen83 = 83,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen84 = 84,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen85 = 85,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen86 = 86,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen87 = 87,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen88 = 88,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen89 = 89,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen90 = 90,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen91 = 91,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen92 = 92,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen93 = 93,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen94 = 94,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen95 = 95,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen96 = 96,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen97 = 97,
    FachgruppeFreien_Verfuegung_der_Kassenaerztlichen_Vereinigungen98 = 98,
    FachgruppeFreien_Sonstige_Fachgruppen = 99,
};

class TKBVFachgruppe : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(QString ShortKey READ ShortKey WRITE SetShortKey)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    const QString& Code() const { return FCode; }
    void SetCode(const QString& Value) { SetField(FCode, Value); }
    const QString& ShortKey() const { return FShortKey; }
    void SetShortKey(const QString& Value) { SetField(FShortKey, Value); }
    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { SetField(FText, Value); }
    const QString& Version() const { return FVersion; }
    void SetVersion(const QString& Value) { SetField(FVersion, Value); }

private:
    friend class TKBVFachgruppen;
    QString FCode;
    QString FShortKey;
    QString FText;
    QString FVersion;
};

class TKBVFacharztgruppe : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(QString ShortKey READ ShortKey WRITE SetShortKey)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    const QString& Code() const { return FCode; }
    void SetCode(const QString& Value) { SetField(FCode, Value); }
    // Empty in every row.
    const QString& ShortKey() const { return FShortKey; }
    void SetShortKey(const QString& Value) { SetField(FShortKey, Value); }
    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { SetField(FText, Value); }

private:
    friend class TKBVFacharztgruppen;
    QString FCode;
    QString FShortKey;
    QString FText;
};

class TKBVDerudiTyp : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    const QString& Code() const { return FCode; }
    void SetCode(const QString& Value) { SetField(FCode, Value); }
    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { SetField(FText, Value); }

private:
    friend class TKBVDerudiTypen;
    QString FCode;
    QString FText;
};

// What the three tables share: look-ups between codes and texts, and the list as one text.
// TItem has Code() and Text().
template <class TItem> class TKBVTabelle : public TStreamableCollection {
public:
    explicit TKBVTabelle(QObject* AOwner) : TStreamableCollection(TItemClass::Of<TItem>(), AOwner) {}

    TItem* GetItem(int Index) const { return static_cast<TItem*>(Items(Index)); }
    void SetItem(int Index, const TItem* Value) { GetItem(Index)->Assign(Value); }
    // An empty item at the end; raises the table's change notification.
    TItem* Add() override { return static_cast<TItem*>(TStreamableCollection::Add()); }

    // The Text of the first item whose Code is aCode; empty when none.
    virtual QString CodeToText(const QString& aCode) const {
        for (int i = 0; i < Count(); ++i)
            if (GetItem(i)->Code() == aCode)
                return GetItem(i)->Text();
        return {};
    }
    // The Code of the first item whose Text is aText; empty when none.
    QString TextToCode(const QString& aText) const {
        for (int i = 0; i < Count(); ++i)
            if (GetItem(i)->Text() == aText)
                return GetItem(i)->Code();
        return {};
    }
    // "Text|Code" of every item, joined by ";".
    QString ItemsToString() const {
        QString result;
        for (int i = 0; i < Count(); ++i)
            result += GetItem(i)->Text() + u'|' + GetItem(i)->Code() + u';';
        if (result.size() > 1)
            result.chop(1);
        return result;
    }
};

class TKBVFachgruppen : public TKBVTabelle<TKBVFachgruppe> {
    Q_OBJECT

public:
    // Filled with the 123 rows.
    explicit TKBVFachgruppen(QObject* AOwner = nullptr);

    // Add, then the values straight into the fields (no notification of the item).
    TKBVFachgruppe* AddEx(const QString& aCode, const QString& aShortKey, const QString& aText,
                          const QString& aVersion);
    // Clears the table and appends the fixed rows.
    void InitialisizeKBVFachgruppen();
};

class TKBVFacharztgruppen : public TKBVTabelle<TKBVFacharztgruppe> {
    Q_OBJECT

public:
    // Filled with the 99 rows "01" to "99".
    explicit TKBVFacharztgruppen(QObject* AOwner = nullptr);

    TKBVFacharztgruppe* AddEx(const QString& aCode, const QString& aShortKey, const QString& aText);
    void InitialisizeKBVFacharztgruppen();
    // A one-character code is looked up with "0" in front ("5" finds "05").
    QString CodeToText(const QString& aCode) const override;
    // Characters 8 and 9 of the doctor number: its doctor group code.
    static QString LANRToFacharztgruppe(const QString& aLANR);
};

class TKBVDerudiTypen : public TKBVTabelle<TKBVDerudiTyp> {
    Q_OBJECT

public:
    // Filled with the 11 rows.
    explicit TKBVDerudiTypen(QObject* AOwner = nullptr);

    TKBVDerudiTyp* AddEx(const QString& aCode, const QString& aText);
    void InitialisizeKBVDerudiTypen();
};

// The owner of the three tables, once per program (KBVManager()).
class TKBVManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TKBVFachgruppen* KBVFachgruppen READ KBVFachgruppen)
    Q_PROPERTY(korvanta::TKBVFacharztgruppen* KBVFacharztgruppen READ KBVFacharztgruppen)
    Q_PROPERTY(korvanta::TKBVDerudiTypen* KBVDerudiTypen READ KBVDerudiTypen)

public:
    // Makes the three tables in this order, owned by the manager.
    explicit TKBVManager(QObject* AOwner = nullptr);
    // Frees them in the same order.
    ~TKBVManager() override;

    TKBVFachgruppen* KBVFachgruppen() const { return FKBVFachgruppen; }
    TKBVFacharztgruppen* KBVFacharztgruppen() const { return FKBVFacharztgruppen; }
    TKBVDerudiTypen* KBVDerudiTypen() const { return FKBVDerudiTypen; }

    // The group of the doctor number's last two characters, whatever its length; unknown for
    // anything but 1 to 99.
    static TFachgruppe LANRToFachgruppe(const QString& aLANR);
    // The KV district of the practice number's first two characters; empty when the table has none.
    QString BSNRToBezirksstelle(const QString& aBSNR) const;

private:
    TKBVFachgruppen* FKBVFachgruppen;
    TKBVFacharztgruppen* FKBVFacharztgruppen;
    TKBVDerudiTypen* FKBVDerudiTypen;
    QHash<QString, QString> FBezirksstellen;
};

TKBVManager& KBVManager();

} // namespace korvanta

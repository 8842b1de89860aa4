#pragma once

#include "stream/IDCollection.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// The regional care contract ("Fürther Vertrag"): whether it is active, the abbreviation of the
// record entry that the GDT command "VertragFürth" writes, a write-back flag and the contract's fee
// numbers. One program-wide object, loaded at start-up from "FuertherVertrag.Bin"
// (TKorvantaClientManager::GetFuertherVertragBinFile) and saved while Changed is set.
//
//   TFuertherVertrag& vertrag = FuertherVertrag();
//   vertrag.LoadAtStart(KorvantaClientManager().GetFuertherVertragBinFile());
//   if (vertrag.Active() && !vertrag.NurVorgabeZiffern())
//       book(vertrag.ZiffernText());
//
// The client has no editor for the fee numbers: a list that was never edited holds placeholders,
// and the GDT command must not book them into a patient's record (NurVorgabeZiffern). Main thread.
namespace korvanta {

class TFuertherZiffern;

// One fee number of the contract. Stored after the visible item's properties: Ziffer, Wert.
class TFuertherZiffer : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Ziffer READ Ziffer WRITE SetZiffer)
    Q_PROPERTY(double Wert READ Wert WRITE SetWert)

public:
    explicit TFuertherZiffer(TSortableCollection* Collection = nullptr);

    TFuertherZiffern* Parent() const;

    const AnsiString& Ziffer() const { return FZiffer; }
    void SetZiffer(const AnsiString& Value) { SetField(FZiffer, Value); }
    // Stored and copied; nothing reads it.
    double Wert() const { return FWert; }
    void SetWert(double Value) { SetField(FWert, Value); }

private:
    AnsiString FZiffer;
    double FWert = 0;
};

class TFuertherZiffern : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TFuertherZiffern(QObject* AOwner = nullptr);

    // Appends a fee number and raises the list's change notification.
    TFuertherZiffer* Add() override;
    TFuertherZiffer* Items(int Index) const;
};

class TFuertherVertrag : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::AnsiString KartenKuerzel READ KartenKuerzel WRITE SetKartenKuerzel)
    Q_PROPERTY(korvanta::TFuertherZiffern* FuertherZiffern READ FuertherZiffern)
    Q_PROPERTY(bool RueckeintragInKarte READ RueckeintragInKarte WRITE SetRueckeintragInKarte)

public:
    explicit TFuertherVertrag(QObject* AOwner = nullptr);

    // Switches the GDT command on.
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    // The abbreviation of the record entry the GDT command writes and looks for; "ZFV" at first.
    const AnsiString& KartenKuerzel() const { return FKartenKuerzel; }
    void SetKartenKuerzel(const AnsiString& Value) { SetField(FKartenKuerzel, Value); }
    // Owned; its changes mark the contract as changed.
    TFuertherZiffern* FuertherZiffern() const { return FZiffern; }
    // Stored and edited in the options; nothing reads it.
    bool RueckeintragInKarte() const { return FRueckeintragInKarte; }
    void SetRueckeintragInKarte(bool Value) { SetField(FRueckeintragInKarte, Value); }

    // Replaces the fee numbers by the five placeholders "Ziffer1" to "Ziffer5", each worth 10, and
    // marks the contract as changed, so that they are written at the next save.
    void InitialisizeZiffern();
    // True while the list holds exactly the five placeholders of InitialisizeZiffern.
    bool NurVorgabeZiffern() const;
    // The fee numbers in list order, each followed by ";", the last ";" removed.
    AnsiString ZiffernText() const;

    // The start-up load: the file's contract, and the placeholders when its list is empty or there
    // is no file. A file that exists but cannot be read is reported and kept: the placeholders then
    // stand in memory with Changed clear, so that the periodic save does not write over it. False
    // only in that case.
    bool LoadAtStart(const QString& FileName);

private:
    bool FActive = false;
    AnsiString FKartenKuerzel = AnsiString("ZFV");
    TFuertherZiffern* FZiffern;
    bool FRueckeintragInKarte = false;
};

// The program-wide regional contract.
TFuertherVertrag& FuertherVertrag();

} // namespace korvanta

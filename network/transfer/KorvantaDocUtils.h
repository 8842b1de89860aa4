#pragma once

#include "KorvantaPersonUtils.h"
#include "text/AnsiString.h"

#include <QObject>

namespace korvanta {

class TKorvantaDocs;

// A doctor of a participant. Stored after the person's properties: LANR, Local, Suspended, Active
// (at first True), Blocked; each setter raises Change on a changed value. A new doctor is unchanged.
class TKorvantaDoc : public TKorvantaPerson {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)
    Q_PROPERTY(bool Local READ Local WRITE SetLocal)
    Q_PROPERTY(bool Suspended READ Suspended WRITE SetSuspended)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Blocked READ Blocked WRITE SetBlocked)

public:
    explicit TKorvantaDoc(TSortableCollection* Collection = nullptr);

    TKorvantaDocs* Parent() const;

    AnsiString LANR() const { return FLANR; }
    void SetLANR(const AnsiString& Value) { SetField(FLANR, Value); }
    bool Local() const { return FLocal; }
    void SetLocal(bool Value) { SetField(FLocal, Value); }
    bool Suspended() const { return FSuspended; }
    void SetSuspended(bool Value) { SetField(FSuspended, Value); }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    bool Blocked() const { return FBlocked; }
    void SetBlocked(bool Value) { SetField(FBlocked, Value); }

private:
    AnsiString FLANR;
    bool FLocal = false;
    bool FSuspended = false;
    bool FActive = true;
    bool FBlocked = false;
};

// The doctors of one participant (Parent, its owner).
class TKorvantaDocs : public TKorvantaPersons {
    Q_OBJECT

public:
    explicit TKorvantaDocs(QObject* AOwner = nullptr);

    TKorvantaDoc* Add() override;
    TKorvantaDoc* Items(int Index) const;

    // LANR of the first doctor; empty without doctors.
    AnsiString GetDefaultLANR() const;
};

} // namespace korvanta

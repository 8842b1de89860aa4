#pragma once

#include "drawing/GraficUtils.h"
#include "objects/GraficObjEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"

namespace korvanta {

class TBaloons;
class TGraficObj;

// A callout tail of a text object: a triangle from the free tip (X, Y, in page pixels) to a base on
// the side of the object's box that RumpfFixierung fixes or (rfNone) the tip chooses.
class TBaloon : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int X READ X WRITE SetX)
    Q_PROPERTY(int Y READ Y WRITE SetY)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(bool Focused READ Focused WRITE SetFocused)
    Q_PROPERTY(
        korvanta::GraficObjEnums::TRumpfFixierung RumpfFixierung READ RumpfFixierung WRITE SetRumpfFixierung)

    KORVANTA_STORED_FIELD(int, X, 0)
    KORVANTA_STORED_FIELD(int, Y, 0)
    KORVANTA_STORED_FIELD(TRumpfFixierung, RumpfFixierung, TRumpfFixierung::rfNone)

public:
    explicit TBaloon(TSortableCollection* Collection = nullptr);

    // The balloons it belongs to; null for one made alone.
    TBaloons* Parent() const;

    bool Selected() const { return FSelected; }
    // Clearing it clears Focused too; notifies.
    void SetSelected(bool Value);
    bool Focused() const { return FFocused; }
    // Takes the focus from every balloon of the collection, then Focused and Selected become the
    // value, without notification.
    void SetFocused(bool Value);

    // The base of the tail (P1, P2) one pixel inside the side of R (the text's box in normal form)
    // that RumpfFixierung fixes or, with rfNone, the tip chooses; the choice goes to
    // memRumpfFixierung.
    void CalcRumpf(const TRect& R);
    // MouseRect becomes the tip's handle square.
    void CalcMouseRect();
    // The point lies in the tip's handle square, or in the tail (as last computed). Index stays.
    bool PtInRect(int X, int Y, int& Index) const;
    bool PtInRegn(int X, int Y, int& Index) const;
    // In the tip's handle square: the move-all cursor and true. The control takes the screen cursor.
    bool CheckMouseMoveRects(int X, int Y, QObject* aWinControl);

    // The tip's handle square, the tip a drag started from, the base of the tail and the anchor the
    // automatic mode chose, all as last drawn.
    TRect MouseRect;
    int memX = 0;
    int memY = 0;
    TPoint P1;
    TPoint P2;
    TRumpfFixierung memRumpfFixierung = TRumpfFixierung::rfNone;

private:
    friend class TBaloons;

    bool FSelected = false;
    bool FFocused = false;
};

// The balloons of one graphic object; their changes are the object's.
class TBaloons : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBaloons(TGraficObj* Parent = nullptr);

    // The owning object; null for balloons made alone.
    TGraficObj* Parent() const { return FParent; }
    TBaloon* Items(int Index) const { return static_cast<TBaloon*>(TStreamableCollection::Items(Index)); }
    TBaloon* Add() { return static_cast<TBaloon*>(TStreamableCollection::Add()); }
    // The item goes with the list's notification, and the balloons notify once more.
    void Delete(int Index) override;

    int SelectedCount() const;
    // Selected and Focused off on every balloon, without notification: selecting changes no layout.
    void ClearSelections();
    // Any balloon focused.
    bool Focused() const;
    // The first focused balloon, or none.
    TBaloon* FocusedBaloon() const;

private:
    TGraficObj* FParent;
};

} // namespace korvanta

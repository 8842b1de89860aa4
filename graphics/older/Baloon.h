#pragma once

#include "core/Color.h"
#include "drawing/GraficUtils.h"
#include "older/GR32ObjEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"

#include <QPoint>

namespace korvanta {
class ControlCore;
class TBitmap32;
} // namespace korvanta

namespace korvanta::graphics::older {

// A callout tail: a triangle from a free tip (X, Y) to a base on one side of the object's box, on
// the side and place RumpfFixierung fixes or (rfNone) the tip chooses. The base is 1/5 of the
// side long and lies one pixel inside it.
class TBaloon : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int X READ X WRITE SetX)
    Q_PROPERTY(int Y READ Y WRITE SetY)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(bool Focused READ Focused WRITE SetFocused)
    Q_PROPERTY(
        korvanta::graphics::older::TRumpfFixierung RumpfFixierung READ RumpfFixierung WRITE SetRumpfFixierung)

    KORVANTA_STORED_FIELD(int, X, 0)
    KORVANTA_STORED_FIELD(int, Y, 0)
    KORVANTA_STORED_FIELD(TRumpfFixierung, RumpfFixierung, TRumpfFixierung::rfNone)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    bool Selected() const { return FSelected; }
    // Clearing it clears Focused too; notifies.
    void SetSelected(bool Value);
    bool Focused() const { return FFocused; }
    // Takes the focus from every other balloon of the collection; Focused and Selected become the
    // value, without notification. While the balloon is read or copied only Focused is stored.
    void SetFocused(bool Value);

    // The base as the last drawing put it, and the anchor it used (the chosen one for rfNone).
    QPoint P1() const { return FP1; }
    QPoint P2() const { return FP2; }
    TRumpfFixierung EffectiveRumpfFixierung() const { return FEffective; }

    // The tail for the box R (normalized): filled and edged as asked (Alpha values are
    // transparency percentages), then a focused one edged in blue, a selected one in dark green.
    // Nothing without a bitmap.
    void Draw(TBitmap32* Bitmap, const TRect& R, bool FlaecheFuellen, bool RahmenZeichnen,
              TColor FlaecheColor, int FlaecheAlpha, TColor RahmenColor, int RahmenAlpha);
    // The 6-pixel handle square around the tip, stored and drawn stippled.
    void DrawMouseRects(TBitmap32* aBitmap);
    // The point lies in the handle square: the all-directions cursor. A given control's cursor
    // follows the screen's.
    bool CheckMouseMoveRects(int X, int Y, ControlCore* aWinControl);
    // In the handle square; Index is left as it is.
    bool PtInRect(int X, int Y, int& Index) const;
    // In the tail as last drawn (odd-even rule); Index is left as it is.
    bool PtInRegn(int X, int Y, int& Index) const;

private:
    friend class TBaloons;

    // The base for the box R by the anchor (or the tip).
    void CalcBase(const TRect& R);

    bool FSelected = false;
    bool FFocused = false;
    QPoint FP1;
    QPoint FP2;
    TRumpfFixierung FEffective = TRumpfFixierung::rfNone;
    TRect FMouseRect;
};

// The balloons of one graphic object, drawn in order.
class TBaloons : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBaloons(QObject* Owner = nullptr);

    QObject* Owner() const { return FOwner; }
    TBaloon* Items(int Index) const { return static_cast<TBaloon*>(TStreamableCollection::Items(Index)); }
    TBaloon* Add() { return static_cast<TBaloon*>(TStreamableCollection::Add()); }
    // Removes the balloon (which notifies) and notifies once more.
    void Delete(int Index) override;
    void Draw(TBitmap32* Bitmap, const TRect& R, bool FlaecheFuellen, bool RahmenZeichnen,
              TColor FlaecheColor, int FlaecheAlpha, TColor RahmenColor, int RahmenAlpha);
    int SelectedCount() const;
    // Selected and Focused of all cleared directly.
    void ClearSelections();
    // Any balloon focused.
    bool Focused() const;
    // The first focused balloon, or none.
    TBaloon* FocusedBaloon() const;

private:
    QObject* FOwner;
};

} // namespace korvanta::graphics::older

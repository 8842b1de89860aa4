/*
 * Computes, draws and hit-tests the triangular callout tails of a graphic object. Drawing comes
 * first: it derives the two base points from the box and the tip and stores them, and the later
 * test for a point in the tail uses these stored points. The handle square works the same way, as
 * DrawMouseRects sets it and the mouse tests only read it. The collection passes drawing on to
 * each balloon and answers questions about selection and focus, which every balloon keeps in two
 * flags of its own.
 */
#include "older/Baloon.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Polygon32.h"
#include "forms/Screen.h"
#include "older/CustomBox.h"
#include "older/GR32Help.h"
#include "older/GR32HelpClasses.h"

namespace korvanta::graphics::older {

namespace {

enum class TBaloonSide { Top, Right, Bottom, Left };
// Left or upper, middle, right or lower.
enum class TBaloonPlace { First, Middle, Second };

// One row of the table below: a fixed anchor and the side and place it stands for.
struct TBaloonAnchor {
    TRumpfFixierung Anchor;
    TBaloonSide Side;
    TBaloonPlace Place;
};

// Read in both directions by CalcBase: from a fixed anchor to side and place, and from a chosen
// side and place back to the anchor. Each of the twelve pairs occurs exactly once, so the way back
// finds one match. rfNone must stay out of the table, because a missing entry is what makes the
// tip decide.
constexpr TBaloonAnchor baloonAnchors[] = {
    {TRumpfFixierung::rfOL, TBaloonSide::Top, TBaloonPlace::First},
    {TRumpfFixierung::rfOM, TBaloonSide::Top, TBaloonPlace::Middle},
    {TRumpfFixierung::rfOR, TBaloonSide::Top, TBaloonPlace::Second},
    {TRumpfFixierung::rfRO, TBaloonSide::Right, TBaloonPlace::First},
    {TRumpfFixierung::rfRM, TBaloonSide::Right, TBaloonPlace::Middle},
    {TRumpfFixierung::rfRU, TBaloonSide::Right, TBaloonPlace::Second},
    {TRumpfFixierung::rfUR, TBaloonSide::Bottom, TBaloonPlace::Second},
    {TRumpfFixierung::rfUM, TBaloonSide::Bottom, TBaloonPlace::Middle},
    {TRumpfFixierung::rfUL, TBaloonSide::Bottom, TBaloonPlace::First},
    {TRumpfFixierung::rfLU, TBaloonSide::Left, TBaloonPlace::Second},
    {TRumpfFixierung::rfLM, TBaloonSide::Left, TBaloonPlace::Middle},
    {TRumpfFixierung::rfLO, TBaloonSide::Left, TBaloonPlace::First},
};

// The place along a side of half length Half from Start for a base W long, as a tip at Along
// chooses it.
TBaloonPlace baloonPlaceFor(int Along, int Start, int Half, int W) {
    // With Start 0, Half 50 and W 20, a tip up to 40 gives First, 41 to 60 Middle, and from 61 on
    // Second.
    if (Start + Half - W / 2 >= Along)
        return TBaloonPlace::First;
    if (Start + Half + W / 2 < Along)
        return TBaloonPlace::Second;
    return TBaloonPlace::Middle;
}

TPolygon32 baloonTriangle(QPoint P1, QPoint Tip, QPoint P2) {
    TPolygon32 triangle;
    triangle.SetFillMode(TPolyFillMode::pfAlternate);
    for (const QPoint& p : {P1, Tip, P2})
        triangle.Add(FixedPoint(p.x(), p.y()));
    return triangle;
}

} // namespace

void TBaloon::SetSelected(bool Value) {
    if (FSelected == Value)
        return;
    FSelected = Value;
    // Deselecting also drops the focus, while selecting leaves the focus flag as it was.
    if (!Value)
        FFocused = false;
    Change();
}

void TBaloon::SetFocused(bool Value) {
    // Read from a stream or copied: the stored value as it is, so that a balloon stored as selected
    // but not focused stays selected, and a later balloon does not take the focus of an earlier one.
    if (UpdateCount > 0) {
        FFocused = Value;
        return;
    }
    // The loop also passes over this balloon, whose own value is set afterwards. Only the focus is
    // taken away: the other balloons keep their FSelected, so several can be selected while one
    // has the focus.
    if (TSortableCollection* baloons = Collection())
        for (int i = 0; i < baloons->Count(); ++i)
            static_cast<TBaloon*>(baloons->Items(i))->FFocused = false;
    FFocused = Value;
    FSelected = Value;
}

void TBaloon::CalcBase(const TRect& R) {
    const int hw = (R.Right - R.Left) / 2;
    const int hh = (R.Bottom - R.Top) / 2;
    TBaloonSide side = TBaloonSide::Top;
    TBaloonPlace place = TBaloonPlace::Middle;
    FEffective = FRumpfFixierung;
    bool fixed = false;
    for (const TBaloonAnchor& anchor : baloonAnchors)
        if (anchor.Anchor == FRumpfFixierung) {
            side = anchor.Side;
            place = anchor.Place;
            fixed = true;
        }
    if (!fixed) {
        // A tip strictly between the top and bottom edges takes the left or right side, and its
        // height chooses the place. Otherwise the tip lies level with or beyond an edge and takes
        // the top or bottom, with its x choosing the place. A tip inside the box counts as Left.
        if (R.Top < FY && FY < R.Bottom) {
            side = FX >= R.Right ? TBaloonSide::Right : TBaloonSide::Left;
            place = baloonPlaceFor(FY, R.Top, hh, (R.Bottom - R.Top) / 5);
        } else {
            side = FY >= R.Bottom ? TBaloonSide::Bottom : TBaloonSide::Top;
            place = baloonPlaceFor(FX, R.Left, hw, (R.Right - R.Left) / 5);
        }
        // Looks up the anchor that belongs to the chosen pair, so that EffectiveRumpfFixierung
        // names a real position even for rfNone.
        for (const TBaloonAnchor& anchor : baloonAnchors)
            if (anchor.Side == side && anchor.Place == place)
                FEffective = anchor.Anchor;
    }
    const bool horizontal = side == TBaloonSide::Top || side == TBaloonSide::Bottom;
    const int w = horizontal ? (R.Right - R.Left) / 5 : (R.Bottom - R.Top) / 5;
    const int start = horizontal ? R.Left : R.Top;
    const int half = horizontal ? hw : hh;
    // For a side from 0 to 100, w is 20 and half is 50: First covers 20 to 40, Middle 40 to 60 and
    // Second 60 to 80. The three bases meet without overlapping and keep a fifth of the side free
    // at both ends.
    const int along = place == TBaloonPlace::First    ? start + w
                      : place == TBaloonPlace::Middle ? start + half - w / 2
                                                      : start + half + w / 2;
    switch (side) {
    case TBaloonSide::Top:
        FP1 = {along, R.Top + 1};
        FP2 = {along + w, R.Top + 1};
        break;
    case TBaloonSide::Bottom:
        FP1 = {along, R.Bottom - 1};
        FP2 = {along + w, R.Bottom - 1};
        break;
    case TBaloonSide::Left:
        FP1 = {R.Left + 1, along};
        FP2 = {R.Left + 1, along + w};
        break;
    case TBaloonSide::Right:
        FP1 = {R.Right - 1, along};
        FP2 = {R.Right - 1, along + w};
        break;
    }
}

void TBaloon::Draw(TBitmap32* Bitmap, const TRect& R, bool FlaecheFuellen, bool RahmenZeichnen,
                   TColor FlaecheColor, int FlaecheAlpha, TColor RahmenColor, int RahmenAlpha) {
    if (!Bitmap)
        return;
    // Has to run before the tail is drawn, since it sets FP1 and FP2 for this box; PtInRegn uses
    // them afterwards.
    CalcBase(R);
    DrawBaloonTail(*Bitmap, FP1, {FX, FY}, FP2, FlaecheFuellen, RahmenZeichnen, FlaecheColor, FlaecheAlpha,
                   RahmenColor, RahmenAlpha, FSelected, FFocused);
}

void TBaloon::DrawMouseRects(TBitmap32* aBitmap) {
    constexpr int half = MouseRectSize / 2;
    // Stored even without a bitmap, so the mouse tests work from it in either case. PointInRect
    // leaves out the right and lower edge: with a size of 6, a tip at x 50 is hit from 47 to 52.
    FMouseRect = {FX - half, FY - half, FX + half, FY + half};
    if (aBitmap)
        aBitmap->FrameRectTSP(FMouseRect.Left, FMouseRect.Top, FMouseRect.Right, FMouseRect.Bottom);
}

bool TBaloon::CheckMouseMoveRects(int X, int Y, ControlCore* aWinControl) {
    const bool hit = PointInRect(FMouseRect, X, Y);
    // On a miss the current screen cursor is set again, so a cursor chosen by an earlier test
    // survives.
    SetScreenCursor(hit ? crSizeAll : Screen().Cursor(), aWinControl);
    return hit;
}

bool TBaloon::PtInRect(int X, int Y, int&) const {
    return PointInRect(FMouseRect, X, Y);
}

bool TBaloon::PtInRegn(int X, int Y, int&) const {
    // Combines the base points of the last CalcBase with the present tip.
    return baloonTriangle(FP1, {FX, FY}, FP2).PtInPolygon(FixedPoint(X, Y));
}

TBaloons::TBaloons(QObject* Owner) : TStreamableCollection(TItemClass::Of<TBaloon>(), Owner), FOwner(Owner) {}

void TBaloons::Delete(int Index) {
    TStreamableCollection::Delete(Index);
    Change();
}

void TBaloons::Draw(TBitmap32* Bitmap, const TRect& R, bool FlaecheFuellen, bool RahmenZeichnen,
                    TColor FlaecheColor, int FlaecheAlpha, TColor RahmenColor, int RahmenAlpha) {
    for (int i = 0; i < Count(); ++i)
        Items(i)->Draw(Bitmap, R, FlaecheFuellen, RahmenZeichnen, FlaecheColor, FlaecheAlpha, RahmenColor,
                       RahmenAlpha);
}

int TBaloons::SelectedCount() const {
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += Items(i)->Selected() ? 1 : 0;
    return count;
}

void TBaloons::ClearSelections() {
    for (int i = 0; i < Count(); ++i) {
        // Written past the setters, so no Change is raised for the single balloons.
        Items(i)->FSelected = false;
        Items(i)->FFocused = false;
    }
}

bool TBaloons::Focused() const {
    return FocusedBaloon() != nullptr;
}

TBaloon* TBaloons::FocusedBaloon() const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Focused())
            return Items(i);
    return nullptr;
}

} // namespace korvanta::graphics::older

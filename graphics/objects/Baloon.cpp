/*
 * Computes where a balloon's tail meets its text box, tests points against the tail and its tip,
 * and keeps track of which balloons are selected or focused. CalcRumpf turns a fixed anchor or the
 * tip's position into the base points P1 and P2, and CalcMouseRect turns the tip into a handle
 * square. The hit tests read those stored results, so both must run again after the tip or the box
 * has moved. SetSelected reports a change to the owning object, while SetFocused and
 * ClearSelections stay silent.
 */
#include "objects/Baloon.h"

#include "objects/GraficEdit.h"
#include "objects/GraficObj.h"

#include <iterator>

namespace korvanta {

namespace {

enum class BaloonSide { Top, Right, Bottom, Left };
enum class BaloonPlace { Near, Middle, Far };

struct BaloonAnchor {
    BaloonSide Side;
    BaloonPlace Place;
};

// The side and place of each fixed anchor, in the order of TRumpfFixierung from rfOL.
constexpr BaloonAnchor baloonAnchors[] = {
    {BaloonSide::Top, BaloonPlace::Near},     {BaloonSide::Top, BaloonPlace::Middle},
    {BaloonSide::Top, BaloonPlace::Far},      {BaloonSide::Right, BaloonPlace::Near},
    {BaloonSide::Right, BaloonPlace::Middle}, {BaloonSide::Right, BaloonPlace::Far},
    {BaloonSide::Bottom, BaloonPlace::Far},   {BaloonSide::Bottom, BaloonPlace::Middle},
    {BaloonSide::Bottom, BaloonPlace::Near},  {BaloonSide::Left, BaloonPlace::Far},
    {BaloonSide::Left, BaloonPlace::Middle},  {BaloonSide::Left, BaloonPlace::Near}};

// The place along a side from Start, Length long, that the coordinate V chooses.
BaloonPlace baloonPlaceOf(int V, int Start, int Length) {
    // The middle band is a fifth of the side, around its centre. With Start 0 and Length 100, V up
    // to 40 is Near, 41 to 60 Middle and from 61 Far; a V outside the side falls into Near or Far.
    const int w = Length / 5;
    const int half = Length / 2;
    if (V <= Start + half - w / 2)
        return BaloonPlace::Near;
    if (V > Start + half + w / 2)
        return BaloonPlace::Far;
    return BaloonPlace::Middle;
}

TRumpfFixierung baloonAnchorOf(BaloonAnchor A) {
    // Reverse of the table lookup in CalcRumpf: entry i belongs to enum value i + 1, so Bottom
    // with Near, at index 8, gives 9.
    for (int i = 0; i < int(std::size(baloonAnchors)); ++i)
        if (baloonAnchors[i].Side == A.Side && baloonAnchors[i].Place == A.Place)
            return TRumpfFixierung(i + 1);
    return TRumpfFixierung::rfNone;
}

} // namespace

TBaloon::TBaloon(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {}

TBaloons* TBaloon::Parent() const {
    return qobject_cast<TBaloons*>(Collection());
}

void TBaloon::SetSelected(bool Value) {
    if (Value == FSelected)
        return;
    FSelected = Value;
    // A focused balloon is also a selected one, so losing the selection must take the focus with
    // it.
    if (!Value)
        FFocused = false;
    Change();
}

void TBaloon::SetFocused(bool Value) {
    // This balloon is cleared along with the others, so its own flag has to be set after the loop.
    // The others keep their selection.
    if (TBaloons* baloons = Parent())
        for (int i = 0; i < baloons->Count(); ++i)
            baloons->Items(i)->FFocused = false;
    FFocused = Value;
    FSelected = Value;
}

void TBaloon::CalcRumpf(const TRect& R) {
    BaloonAnchor anchor;
    const int index = int(FRumpfFixierung);
    if (index >= 1 && index <= int(std::size(baloonAnchors)))
        anchor = baloonAnchors[index - 1];
    else {
        // A tip strictly between top and bottom takes a vertical side, Left even when it lies
        // inside the box. For the box 0, 0, 100, 50 and the tip (30, 80) the side is Bottom and
        // the place Near, which gives P1 (20, 49) and P2 (40, 49).
        if (R.Top < FY && FY < R.Bottom)
            anchor = {FX < R.Right ? BaloonSide::Left : BaloonSide::Right,
                      baloonPlaceOf(FY, R.Top, R.Bottom - R.Top)};
        else
            anchor = {FY < R.Bottom ? BaloonSide::Top : BaloonSide::Bottom,
                      baloonPlaceOf(FX, R.Left, R.Right - R.Left)};
        // Written only in automatic mode; RumpfFixierung stays unset, so the next call chooses
        // afresh.
        memRumpfFixierung = baloonAnchorOf(anchor);
    }
    const bool vertical = anchor.Side == BaloonSide::Left || anchor.Side == BaloonSide::Right;
    const int start = vertical ? R.Top : R.Left;
    const int length = vertical ? R.Bottom - R.Top : R.Right - R.Left;
    const int w = length / 5;
    const int half = length / 2;
    // The base is a fifth of the side long. On a side of 100 from 0 it runs from 20 to 40 (Near),
    // 40 to 60 (Middle) or 60 to 80 (Far).
    int p1 = start + w;
    if (anchor.Place == BaloonPlace::Middle)
        p1 = start + half - w / 2;
    else if (anchor.Place == BaloonPlace::Far)
        p1 = start + half + w / 2;
    const int p2 = p1 + w;
    switch (anchor.Side) {
    case BaloonSide::Top:
        P1 = {p1, R.Top + 1}, P2 = {p2, R.Top + 1};
        break;
    case BaloonSide::Bottom:
        P1 = {p1, R.Bottom - 1}, P2 = {p2, R.Bottom - 1};
        break;
    case BaloonSide::Left:
        P1 = {R.Left + 1, p1}, P2 = {R.Left + 1, p2};
        break;
    case BaloonSide::Right:
        P1 = {R.Right - 1, p1}, P2 = {R.Right - 1, p2};
        break;
    }
}

void TBaloon::CalcMouseRect() {
    MouseRect = GraficPointSquare(FX, FY);
}

bool TBaloon::PtInRect(int X, int Y, int& Index) const {
    Q_UNUSED(Index);
    return GraficPtInRect(MouseRect, X, Y);
}

bool TBaloon::PtInRegn(int X, int Y, int& Index) const {
    Q_UNUSED(Index);
    return GraficPtInRegion({P1, {FX, FY}, P2}, X, Y);
}

bool TBaloon::CheckMouseMoveRects(int X, int Y, QObject* aWinControl) {
    const bool hit = GraficPtInRect(MouseRect, X, Y);
    if (hit)
        GraficSetCursor(crSizeAll, nullptr);
    // Runs on a miss too, when the screen cursor has been left as it was.
    GraficCopyScreenCursor(aWinControl);
    return hit;
}

TBaloons::TBaloons(TGraficObj* Parent)
    : TStreamableCollection(TItemClass::Of<TBaloon>(), Parent), FParent(Parent) {
    // The handler keeps the bare pointer, so Parent has to outlive every notification of this
    // list.
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
}

void TBaloons::Delete(int Index) {
    TStreamableCollection::Delete(Index);
    Change();
}

int TBaloons::SelectedCount() const {
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += Items(i)->Selected() ? 1 : 0;
    return count;
}

void TBaloons::ClearSelections() {
    for (int i = 0; i < Count(); ++i) {
        // The fields are written directly because SetSelected would notify for each selected
        // balloon.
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

} // namespace korvanta

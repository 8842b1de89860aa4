/*
 * Holds a box as two corner points and changes it through setters that report to the owner with
 * Change. The corner setters can refuse a value that would turn the box over, SetLeft and SetTop
 * shift both corners, and SetWidth and SetHeight place the second corner from the first. The size
 * getters and GetRect accept the corners in either order, so they also work while a drag has
 * crossed them.
 */
#include "objects/CustomBox.h"

#include "text/WMisc.h"

#include <cmath>
#include <cstdlib>

namespace korvanta {

TCustomBox::TCustomBox(QObject* Owner) : TStreamableClass(Owner), FFlaeche(new TFlaeche(this)) {
    FGUID = CreateGUIDHex();
    FFlaeche->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

void TCustomBox::SetX1(int Value) {
    if (Value == FX1)
        return;
    if (!FWantCheckInvalideValues || Value <= FX2)
        FX1 = Value;
    Change();
}

void TCustomBox::SetY1(int Value) {
    if (Value == FY1)
        return;
    if (!FWantCheckInvalideValues || Value <= FY2)
        FY1 = Value;
    Change();
}

void TCustomBox::SetX2(int Value) {
    if (Value == FX2)
        return;
    if (!FWantCheckInvalideValues || Value >= FX1)
        FX2 = Value;
    Change();
}

void TCustomBox::SetY2(int Value) {
    if (Value == FY2)
        return;
    if (!FWantCheckInvalideValues || Value >= FY1)
        FY2 = Value;
    Change();
}

void TCustomBox::SetLeft(int Value) {
    if (Value == FX1)
        return;
    // X2 must move first, while FX1 still holds the old edge: 10 to 50 with Value 30 becomes 30 to
    // 70.
    FX2 += Value - FX1;
    FX1 = Value;
    Change();
}

void TCustomBox::SetTop(int Value) {
    if (Value == FY1)
        return;
    FY2 += Value - FY1;
    FY1 = Value;
    Change();
}

int TCustomBox::GetWidth() const {
    return std::abs(FX2 - FX1);
}

int TCustomBox::GetHeight() const {
    return std::abs(FY2 - FY1);
}

void TCustomBox::SetWidth(int Value) {
    if (Value < 0)
        return;
    FX2 = FX1 + Value;
    Change();
}

void TCustomBox::SetHeight(int Value) {
    if (Value < 0)
        return;
    FY2 = FY1 + Value;
    Change();
}

void TCustomBox::SetWidthAndHeight(int aWidth, int aHeight) {
    SetWidth(aWidth);
    SetHeight(aHeight);
}

TRect TCustomBox::GetRect() const {
    return {std::min(FX1, FX2), std::min(FY1, FY2), std::max(FX1, FX2), std::max(FY1, FY2)};
}

void TCustomBox::SetAspectRatio(double Value) {
    // Zero switches the ratio off in the CheckAspectRatio methods, which also keeps it from being
    // used as a divisor.
    FAspectRatio = std::isfinite(Value) ? Value : 0.0;
}

void TProjectionRect::Clear() {
    FX1 = FY1 = FX2 = FY2 = FX3 = FY3 = FX4 = FY4 = 0;
}

} // namespace korvanta

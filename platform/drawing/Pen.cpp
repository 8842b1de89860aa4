/*
 * Hands each new pen value to Change together with its field, the width first raised to at least
 * 1; Assign copies the fields directly and calls Changed once.
 */
#include "drawing/Pen.h"

#include <algorithm>

namespace korvanta {

TPen::TPen(QObject* Parent) : TGraphicsObject(Parent) {}

void TPen::Assign(const TPen& Source) {
    FColor = Source.FColor;
    FMode = Source.FMode;
    FStyle = Source.FStyle;
    FWidth = Source.FWidth;
    Changed();
}

void TPen::SetColor(TColor Value) {
    Change(FColor, Value);
}

void TPen::SetMode(vcl::TPenMode Value) {
    Change(FMode, Value);
}

void TPen::SetStyle(vcl::TPenStyle Value) {
    Change(FStyle, Value);
}

void TPen::SetWidth(int Value) {
    Change(FWidth, std::max(1, Value));
}

} // namespace korvanta

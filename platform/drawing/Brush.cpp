/*
 * Keeps a brush's colour and style: the setters go through Change, while Assign copies both and
 * calls Changed once.
 */
#include "drawing/Brush.h"

namespace korvanta {

TBrush::TBrush(QObject* Parent) : TGraphicsObject(Parent) {}

void TBrush::Assign(const TBrush& Source) {
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    Changed();
}

void TBrush::SetColor(TColor Value) {
    Change(FColor, Value);
}

void TBrush::SetStyle(vcl::TBrushStyle Value) {
    Change(FStyle, Value);
}

} // namespace korvanta

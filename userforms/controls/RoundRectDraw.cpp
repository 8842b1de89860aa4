/*
 * Paints the frame as two filled rounded rectangles, the inner one over the outer.
 */
#include "controls/RoundRect.h"

#include "drawing/Brush.h"
#include "drawing/Canvas.h"
#include "drawing/Pen.h"

#include <QScopeGuard>

namespace korvanta {

namespace {

// One filled rounded rectangle in a fresh solid pen of width 1 and a solid brush of Color.
void fillRoundRect(TCanvas& DC, TColor Color, int X1, int Y1, int X2, int Y2, int CornerSize) {
    TPen* pen = DC.Pen();
    pen->SetStyle(vcl::TPenStyle::psSolid);
    pen->SetMode(vcl::TPenMode::pmCopy);
    pen->SetWidth(1);
    pen->SetColor(Color);
    TBrush* brush = DC.Brush();
    brush->SetStyle(vcl::TBrushStyle::bsSolid);
    brush->SetColor(Color);
    DC.RoundRect(X1, Y1, X2, Y2, CornerSize, CornerSize);
}

} // namespace

void TRoundRect::Draw(TCanvas* DC, int X1, int Y1, int X2, int Y2) const {
    if (!DC || !DrawRoundRect())
        return;
    // Both are copied before the first fill, and the guard puts them back on every way out, an
    // exception included.
    TPen oldPen;
    oldPen.Assign(*DC->Pen());
    TBrush oldBrush;
    oldBrush.Assign(*DC->Brush());
    const auto restore = qScopeGuard([&] {
        DC->Pen()->Assign(oldPen);
        DC->Brush()->Assign(oldBrush);
    });
    fillRoundRect(*DC, FrameColor(), X1, Y1, X2, Y2, CornerSize());
    const int inset = FrameSize();
    // Covers all of the outer fill but a border FrameSize wide: for (0, 0)-(100, 40) and FrameSize
    // 3 it fills (3, 3)-(97, 37).
    fillRoundRect(*DC, InnerColor(), X1 + inset, Y1 + inset, X2 - inset, Y2 - inset, CornerSize());
}

} // namespace korvanta

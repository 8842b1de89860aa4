/*
 * Holds font properties whose setters pass the field and the new value to Change. Only the height
 * is stored; Size is converted from and to it.
 */
#include "core/Font.h"

#include "core/MulDiv.h"

namespace korvanta {

TFont::TFont(QObject* Parent) : TGraphicsObject(Parent) {}

void TFont::Assign(const TFont& Source) {
    if (&Source != this) {
        FCharset = Source.FCharset;
        FColor = Source.FColor;
        FHeight = Source.FHeight;
        FName = Source.FName;
        FOrientation = Source.FOrientation;
        FPitch = Source.FPitch;
        FStyle = Source.FStyle;
    }
    // Runs once for the whole copy, and also when a font is assigned to itself.
    Changed();
}

void TFont::SetCharset(int Value) {
    Change(FCharset, Value);
}

void TFont::SetColor(TColor Value) {
    Change(FColor, Value);
}

void TFont::SetHeight(int Value) {
    Change(FHeight, Value);
}

void TFont::SetName(const QString& Value) {
    if (!Value.isEmpty())
        Change(FName, Value);
}

void TFont::SetOrientation(int Value) {
    Change(FOrientation, Value);
}

void TFont::SetPitch(vcl::TFontPitch Value) {
    Change(FPitch, Value);
}

int TFont::Size() const {
    // Size has the opposite sign of Height: size 72 is stored as -kPixelsPerInch, which reads back
    // as 72.
    return -MulDiv(FHeight, 72, kPixelsPerInch);
}

void TFont::SetSize(int Value) {
    SetHeight(-MulDiv(Value, kPixelsPerInch, 72));
}

void TFont::SetStyle(vcl::TFontStyles Value) {
    Change(FStyle, Value);
}

} // namespace korvanta

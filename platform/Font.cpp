#include "Font.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace korvanta {

namespace {

// Number * Numerator / Denominator rounded to the nearest integer, halves away from zero, as the
// original platform's MulDiv. Denominator is never 0 here.
int fontMulDiv(int Number, int Numerator, int Denominator) {
    const std::int64_t product = std::int64_t(Number) * Numerator;
    const std::int64_t half = std::llabs(Denominator) / 2;
    const bool negative = (product < 0) != (Denominator < 0);
    // Clamped, so that a script's absurd size cannot overflow, nor the caller's negation.
    const std::int64_t magnitude =
        std::min<std::int64_t>((std::llabs(product) + half) / std::llabs(Denominator), INT_MAX);
    return int(negative ? -magnitude : magnitude);
}

} // namespace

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
    return -fontMulDiv(FHeight, 72, kPixelsPerInch);
}

void TFont::SetSize(int Value) {
    SetHeight(-fontMulDiv(Value, kPixelsPerInch, 72));
}

void TFont::SetStyle(vcl::TFontStyles Value) {
    Change(FStyle, Value);
}

} // namespace korvanta

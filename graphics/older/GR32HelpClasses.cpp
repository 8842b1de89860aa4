/*
 * Gives the stored drawing attributes their behaviour beyond plain fields: default values,
 * conversion of transparency to alpha, and the passing on of changes. The constructors of TText
 * and TStift route the OnChange of their owned font or point list into their own OnChanged, so an
 * edit inside a part surfaces at its owner. Point edits that belong together are bracketed by
 * BeginUpdate and EndUpdate on the list.
 */
#include "older/GR32HelpClasses.h"

#include "core/Font.h"
#include "older/MathUtils.h"

#include <cmath>

namespace korvanta {

int TransparencyToAlpha(double Transparency) {
    // NaN is replaced first, since std::clamp would pass it through and converting NaN to int is
    // undefined. 25 gives 255 - 63.75 = 191.25, so 191.
    const double p = std::isnan(Transparency) ? 0.0 : std::clamp(Transparency, 0.0, 100.0);
    return ClampValue(0, 255, int(std::nearbyint(255.0 - p * 255.0 / 100.0)));
}

void TFontClass::FontStyleToSelf(vcl::TFontStyles FontStyle) {
    FBold = FontStyle.testFlag(vcl::TFontStyle::fsBold);
    FItalic = FontStyle.testFlag(vcl::TFontStyle::fsItalic);
    FUnderline = FontStyle.testFlag(vcl::TFontStyle::fsUnderline);
    FStrikeOut = FontStyle.testFlag(vcl::TFontStyle::fsStrikeOut);
}

TText::TText(QObject* Owner) : TStreamableClass(Owner), FFontClass(new TFontClass(this)) {
    // The size is set before OnChange is wired, so the default does not notify.
    FFontClass->SetSize(28);
    FFontClass->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TTextAlt::TTextAlt(QObject* Owner) : TStreamableClass(Owner), FFont(new TFont(this)) {
    FFont->SetColor(clBlack);
    FFont->SetName(QStringLiteral("Calibri"));
    FFont->SetSize(10);
}

void TTextAlt::SetLines(const QStringList& Value) {
    // The whole text decides (each line followed by a line break): one line holding a line break
    // equals the two lines.
    const auto text = [](const QStringList& Lines) {
        QString result;
        for (const QString& line : Lines)
            result += line + QStringLiteral("\r\n");
        return result;
    };
    if (text(FLines) == text(Value))
        return;
    FLines = Value;
    Change();
}

void TTextAlt::SetColor(const TColor& Value) {
    if (FColor == Value)
        return;
    FColor = Value;
    FFont->SetColor(Value);
    Change();
}

TPointItems::TPointItems(TStift* Owner)
    : TStreamableCollection(TItemClass::Of<TPointItem>(), Owner), FOwner(Owner) {}

TStift::TStift(QObject* Owner) : TStreamableClass(Owner), FPointItems(new TPointItems(this)) {
    FPointItems->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

void TStift::NewPoint(int X, int Y, TColor Color, int Alpha) {
    FPointItems->BeginUpdate();
    TPointItem* point = FPointItems->Add();
    point->SetX(X);
    point->SetY(Y);
    point->SetColor(Color);
    point->SetAlpha(Alpha);
    FPointItems->EndUpdate();
    // OffsetPoints ends with EndUpdate and stays silent, so the one notification for a new point
    // comes from this call.
    FPointItems->Change();
}

void TStift::OffsetPoints(int DeltaX, int DeltaY) {
    FPointItems->BeginUpdate();
    for (int i = 0; i < FPointItems->Count(); ++i) {
        TPointItem* point = FPointItems->Items(i);
        point->SetX(point->X() + DeltaX);
        point->SetY(point->Y() + DeltaY);
    }
    FPointItems->EndUpdate();
}

} // namespace korvanta

/*
 * Keeps a font description inside its ranges and converts it to style sets and to a core font. The
 * range-checked setters store through SetField, while SetStyle writes the fields directly. Bold is
 * read in two ways: at weight 600, GetStyle reports bold, but FontStyles, which ToFont uses, does
 * not.
 */
#include "FontItem.h"

#include "core/Font.h"

namespace korvanta {

TFontItem::TFontItem(QObject* AOwner)
    : TStreamableClass(AOwner), FFormat(std::make_unique<TDrawTextFormat>()) {
    FFormat->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

// Defined here because the header only forward-declares TFont, and destroying FSavedFont needs the
// complete type.
TFontItem::~TFontItem() = default;

void TFontItem::SetWeight(int Value) {
    if (Value >= 50 && Value <= 2000)
        SetField(FWeight, Value);
}

void TFontItem::SetItalic(uchar Value) {
    if (Value <= 1)
        SetField(FItalic, Value);
}

void TFontItem::SetUnderLine(uchar Value) {
    if (Value <= 1)
        SetField(FUnderLine, Value);
}

void TFontItem::SetStrikeOut(uchar Value) {
    if (Value <= 1)
        SetField(FStrikeOut, Value);
}

vcl::TFontStyles TFontItem::GetStyle() const {
    vcl::TFontStyles style;
    if (FWeight > 50)
        style |= vcl::TFontStyle::fsBold;
    if (FItalic)
        style |= vcl::TFontStyle::fsItalic;
    if (FUnderLine)
        style |= vcl::TFontStyle::fsUnderline;
    return style;
}

void TFontItem::SetStyle(vcl::TFontStyles Value) {
    FItalic = Value.testFlag(vcl::TFontStyle::fsItalic) ? 1 : 0;
    FUnderLine = Value.testFlag(vcl::TFontStyle::fsUnderline) ? 1 : 0;
    FWeight = Value.testFlag(vcl::TFontStyle::fsBold) ? 700 : 50;
}

vcl::TFontStyles TFontItem::FontStyles() const {
    vcl::TFontStyles style;
    if (FItalic)
        style |= vcl::TFontStyle::fsItalic;
    if (FUnderLine)
        style |= vcl::TFontStyle::fsUnderline;
    if (FStrikeOut)
        style |= vcl::TFontStyle::fsStrikeOut;
    if (FWeight >= 700)
        style |= vcl::TFontStyle::fsBold;
    return style;
}

void TFontItem::ToFont(TFont* aFont) const {
    if (!aFont)
        return;
    // The changes are made on a copy, so whatever the description does not set keeps the value
    // from aFont, and aFont itself receives a single Assign.
    TFont font;
    font.Assign(*aFont);
    font.SetName(FFontName.toQString());
    font.SetSize(FSize);
    font.SetColor(FForeColor);
    font.SetStyle(FontStyles());
    aFont->Assign(font);
}

AnsiString TFontItem::DisplayText() const {
    return AnsiString(FFontName.toQString() + QStringLiteral(" (%1)").arg(FSize));
}

} // namespace korvanta

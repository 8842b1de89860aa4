#include "drawing/FontConvert.h"

#include <cstdlib>

namespace korvanta {

QFont ToQFont(const TFont& Font) {
    using vcl::TFontStyle;
    QFont font(Font.Name());
    // A negative height is the em height, which is what Qt's pixel size means; a positive one (the
    // cell height) is taken as it is; 0 asks for the default size.
    if (Font.Height() != 0)
        font.setPixelSize(std::abs(Font.Height()));
    font.setBold(Font.Style().testFlag(TFontStyle::fsBold));
    font.setItalic(Font.Style().testFlag(TFontStyle::fsItalic));
    font.setUnderline(Font.Style().testFlag(TFontStyle::fsUnderline));
    font.setStrikeOut(Font.Style().testFlag(TFontStyle::fsStrikeOut));
    font.setFixedPitch(Font.Pitch() == vcl::TFontPitch::fpFixed);
    return font;
}

} // namespace korvanta

/*
 * Shows the first picture of a bitmap as the icon of a button widget. Changes to the bitmap,
 * layout or picture count end in ApplyGlyph, which builds the icon anew from the current state.
 */
#include "widgets/ButtonGlyph.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

namespace korvanta {

ButtonGlyph::ButtonGlyph(QAbstractButton& Button) : FButton(Button), FGlyph(new TBitmap(&Button)) {
    FGlyph->OnChange = [this](QObject*) { ApplyGlyph(); };
}

void ButtonGlyph::SetGlyph(TBitmap* Value) {
    if (Value != FGlyph)
        FGlyph->Assign(Value);
}

void ButtonGlyph::SetLayout(vcl::TButtonLayout Value) {
    FLayout = Value;
    ApplyGlyph();
}

void ButtonGlyph::SetNumGlyphs(int Value) {
    FNumGlyphs = std::clamp(Value, 1, 4);
    ApplyGlyph();
}

void ButtonGlyph::ApplyGlyph() {
    QIcon icon;
    if (!FGlyph->Empty()) {
        const QImage image = FGlyph->TransparentImage();
        // Cuts out the leftmost picture: a bitmap 32 pixels wide with NumGlyphs 2 gives columns 0
        // to 15.
        icon = QIcon(QPixmap::fromImage(image.copy(0, 0, image.width() / FNumGlyphs, image.height())));
    }
    // An empty glyph leaves the icon null, which removes the one shown before.
    FButton.setIcon(icon);
    FButton.setLayoutDirection(FLayout == vcl::TButtonLayout::blGlyphRight ? Qt::RightToLeft
                                                                           : Qt::LeftToRight);
}

} // namespace korvanta

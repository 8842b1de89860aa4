#pragma once

#include "core/VclEnums.h"
#include "drawing/Bitmap.h"

class QAbstractButton;

namespace korvanta {

// The picture of a bitmap or speed button, beside the button's widget (as ControlCore is): Glyph
// (owned, set by assigning) holds NumGlyphs pictures side by side, of which the first is shown;
// Layout puts it before, after, above or below the caption. Margin and Spacing are kept.
class ButtonGlyph {
public:
    explicit ButtonGlyph(QAbstractButton& Button);
    virtual ~ButtonGlyph() = default;

    TBitmap* Glyph() const { return FGlyph; }
    void SetGlyph(TBitmap* Value);
    vcl::TButtonLayout Layout() const { return FLayout; }
    void SetLayout(vcl::TButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value) { FMargin = Value; }
    int NumGlyphs() const { return FNumGlyphs; }
    // 1 to 4, as in the class library.
    void SetNumGlyphs(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value) { FSpacing = Value; }

protected:
    // Shows the glyph in the layout; a button that can place it above or below says so here.
    virtual void ApplyGlyph();

    QAbstractButton& FButton;

private:
    TBitmap* FGlyph;
    vcl::TButtonLayout FLayout = vcl::TButtonLayout::blGlyphLeft;
    int FMargin = -1;
    int FNumGlyphs = 1;
    int FSpacing = 4;
};

// The published properties of ButtonGlyph.
#define KORVANTA_PUBLISH_GLYPH                                                                               \
    Q_PROPERTY(korvanta::TBitmap* Glyph READ Glyph WRITE SetGlyph)                                           \
    Q_PROPERTY(korvanta::vcl::TButtonLayout Layout READ Layout WRITE SetLayout)                              \
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)                                                       \
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)                                              \
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)

} // namespace korvanta

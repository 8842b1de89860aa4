#pragma once

#include "Bitmap.h"
#include "Button.h"

namespace korvanta {

// A push button with a picture (the class library's TBitBtn). Glyph (owned, set by assigning)
// holds NumGlyphs pictures side by side; the first is shown before the caption, after it with
// Layout blGlyphRight (the layouts above and below are kept and shown as blGlyphLeft: a push
// button has no such place). Kind is kept for the image manager, which gives each kind its
// caption, picture and result.
class TBitBtn : public TButton {
    Q_OBJECT
    Q_PROPERTY(korvanta::TBitmap* Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(korvanta::vcl::TBitBtnKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(korvanta::vcl::TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)

public:
    explicit TBitBtn(ComponentCore* Owner = nullptr);

    TBitmap* Glyph() const { return m_Glyph; }
    void SetGlyph(TBitmap* Value);
    vcl::TBitBtnKind Kind() const { return m_Kind; }
    void SetKind(vcl::TBitBtnKind Value) { m_Kind = Value; }
    vcl::TButtonLayout Layout() const { return m_Layout; }
    void SetLayout(vcl::TButtonLayout Value);
    int Margin() const { return m_Margin; }
    void SetMargin(int Value) { m_Margin = Value; }
    int NumGlyphs() const { return m_NumGlyphs; }
    // 1 to 4, as in the class library.
    void SetNumGlyphs(int Value);
    int Spacing() const { return m_Spacing; }
    void SetSpacing(int Value) { m_Spacing = Value; }

private:
    void applyGlyph();

    TBitmap* m_Glyph;
    vcl::TBitBtnKind m_Kind = vcl::TBitBtnKind::bkCustom;
    vcl::TButtonLayout m_Layout = vcl::TButtonLayout::blGlyphLeft;
    int m_Margin = -1;
    int m_NumGlyphs = 1;
    int m_Spacing = 4;
};

} // namespace korvanta

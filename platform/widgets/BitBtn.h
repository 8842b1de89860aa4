#pragma once

#include "widgets/Button.h"
#include "widgets/ButtonGlyph.h"

namespace korvanta {

// A push button with a picture (the class library's TBitBtn; the picture as ButtonGlyph.h says,
// the layouts above and below the caption shown as blGlyphLeft: a push button has no such place).
// A Kind other than bkCustom gives the button the kind's caption, picture (from the resources
// ":/korvanta/bitbtn/BBOK.bmp" ...), modal result, and Default (OK, Yes) or Cancel (Cancel, No);
// each can be changed afterwards. Back to bkCustom keeps what the button has.
class TBitBtn : public TButton, public ButtonGlyph {
    Q_OBJECT
    KORVANTA_PUBLISH_GLYPH
    Q_PROPERTY(korvanta::vcl::TBitBtnKind Kind READ Kind WRITE SetKind)

public:
    explicit TBitBtn(ComponentCore* Owner = nullptr);

    vcl::TBitBtnKind Kind() const { return m_Kind; }
    void SetKind(vcl::TBitBtnKind Value);

    // The caption, modal result and picture of a kind (an empty picture for bkCustom).
    static QString KindCaption(vcl::TBitBtnKind Kind);
    static int KindModalResult(vcl::TBitBtnKind Kind);
    static QImage KindGlyph(vcl::TBitBtnKind Kind);

private:
    vcl::TBitBtnKind m_Kind = vcl::TBitBtnKind::bkCustom;
};

} // namespace korvanta

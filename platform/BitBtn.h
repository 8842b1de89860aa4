#pragma once

#include "Button.h"
#include "ButtonGlyph.h"

namespace korvanta {

// A push button with a picture (the class library's TBitBtn; the picture as ButtonGlyph.h says,
// the layouts above and below the caption shown as blGlyphLeft: a push button has no such place).
// Kind is kept for the image manager, which gives each kind its caption, picture and result.
class TBitBtn : public TButton, public ButtonGlyph {
    Q_OBJECT
    KORVANTA_PUBLISH_GLYPH
    Q_PROPERTY(korvanta::vcl::TBitBtnKind Kind READ Kind WRITE SetKind)

public:
    explicit TBitBtn(ComponentCore* Owner = nullptr);

    vcl::TBitBtnKind Kind() const { return m_Kind; }
    void SetKind(vcl::TBitBtnKind Value) { m_Kind = Value; }

private:
    vcl::TBitBtnKind m_Kind = vcl::TBitBtnKind::bkCustom;
};

} // namespace korvanta

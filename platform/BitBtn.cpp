#include "BitBtn.h"

#include "Bitmap.h"
#include "SpeedButton.h"

namespace korvanta {

TBitBtn::TBitBtn(ComponentCore* Owner) : TButton(Owner), m_Glyph(new TBitmap(this)) {
    m_Glyph->OnChange = [this](QObject*) { applyGlyph(); };
}

void TBitBtn::SetGlyph(TBitmap* Value) {
    if (Value != m_Glyph)
        m_Glyph->Assign(Value);
}

void TBitBtn::SetLayout(vcl::TButtonLayout Value) {
    m_Layout = Value;
    applyGlyph();
}

void TBitBtn::SetNumGlyphs(int Value) {
    m_NumGlyphs = std::clamp(Value, 1, 4);
    applyGlyph();
}

void TBitBtn::applyGlyph() {
    setIcon(GlyphIcon(*m_Glyph, m_NumGlyphs));
    setLayoutDirection(m_Layout == vcl::TButtonLayout::blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace korvanta

/*
 * Builds the button base first, then the glyph part with a reference to it.
 */
#include "BitBtn.h"

namespace korvanta {

TBitBtn::TBitBtn(ComponentCore* Owner) : TButton(Owner), ButtonGlyph(static_cast<QPushButton&>(*this)) {}

} // namespace korvanta

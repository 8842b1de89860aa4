#include "widgets/ScrollBox.h"

namespace korvanta {

TScrollBox::TScrollBox(ComponentCore* Owner) : TScrollingWinControl(Owner) {
    SetBounds(0, 0, 185, 41);
    SetAutoScroll(true);
}

} // namespace korvanta

/*
 * Shows the split cursor and reports finished drags, both only outside design mode.
 */
#include "controls/SplitterEx.h"

#include "core/Cursors.h"

namespace korvanta {

void TSplitterEx::mouseMoveEvent(QMouseEvent* Event) {
    if (!EditMode()) {
        // A top or bottom splitter lies flat and is dragged up and down.
        const bool horizontal = Align() == vcl::TAlign::alTop || Align() == vcl::TAlign::alBottom;
        SetCursor(horizontal ? crVSplit : crHSplit);
    }
    TSplitter::mouseMoveEvent(Event);
}

void TSplitterEx::mouseReleaseEvent(QMouseEvent* Event) {
    TSplitter::mouseReleaseEvent(Event);
    if (!EditMode())
        DesignMoved();
}

} // namespace korvanta

/*
 * Draws a stored image over the paint box's normal output and requests a repaint each time the
 * image is set.
 */
#include "controls/PaintBoxEx.h"

#include "drawing/Canvas.h"

namespace korvanta {

TPaintBoxEx::TPaintBoxEx(ComponentCore* Owner) : TDesignableControl(QStringLiteral("TPaintBoxEx"), Owner) {
    SetWantPrint(true);
}

void TPaintBoxEx::SetPNGObject(const QImage& Value) {
    FPNGObject = Value;
    Invalidate();
}

void TPaintBoxEx::Paint() {
    TPaintBox::Paint();
    if (!FPNGObject.isNull())
        Canvas()->Draw(0, 0, FPNGObject);
}

} // namespace korvanta

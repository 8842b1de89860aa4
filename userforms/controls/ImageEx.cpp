#include "controls/ImageEx.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace korvanta {

TImageEx::TImageEx(ComponentCore* Owner)
    : TDesignableControl(QStringLiteral("TImageEx"), Owner), FShown(new TBitmap32(this)) {
    SetWantPrint(true);
}

TImageEx::~TImageEx() = default;

void TImageEx::SetRotation(int Value) {
    if (Value == FRotation)
        return;
    FRotation = Value;
    FShownValid = false;
    ShownBitmapChanged();
}

void TImageEx::SetTransparenz(int Value) {
    if (Value == FTransparenz)
        return;
    FTransparenz = Value;
    FShownValid = false;
    ShownBitmapChanged();
}

const TBitmap32& TImageEx::ShownBitmap() const {
    const TBitmap32& bitmap = *Bitmap();
    const int degrees = (FRotation % 360 + 360) % 360;
    const int transparency = std::clamp(FTransparenz, 0, 100);
    if ((degrees == 0 && transparency == 0) || bitmap.Empty())
        return bitmap;
    if (FShownValid)
        return *FShown;
    FShownValid = true;
    // An opaque picture shows its colours whatever its alpha: it is turned and blended as shown.
    QImage picture = bitmap.DrawnImage();
    const bool quarter = degrees % 90 == 0;
    if (degrees != 0) {
        // Quarter turns move pixels exactly; other angles are smoothed on premultiplied pixels.
        if (!quarter)
            picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        picture = picture.transformed(QTransform().rotate(degrees),
                                      quarter ? Qt::FastTransformation : Qt::SmoothTransformation);
    }
    FShown->SetImage(picture);
    // The transparency as the graphic objects turn a percentage into an alpha byte.
    const int alpha = int(std::lround(255 - transparency * 255 / 100.0));
    const bool blended = alpha < 255 || !quarter || bitmap.DrawMode() == TDrawMode::dmBlend;
    FShown->SetDrawMode(blended ? TDrawMode::dmBlend : TDrawMode::dmOpaque);
    FShown->SetMasterAlpha(alpha);
    FShown->SetStretchFilter(bitmap.StretchFilter());
    return *FShown;
}

} // namespace korvanta

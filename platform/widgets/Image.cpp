/*
 * Shows an owned picture, placed by DestRect according to the centre, stretch and proportional
 * flags. Changes to the picture arrive through its OnChange callback in pictureChanged, which
 * carries over the transparency, resizes the control if AutoSize is on, and repaints.
 */
#include "widgets/Image.h"

#include <QPainter>

namespace korvanta {

TImage::TImage(ComponentCore* Owner)
    : QWidget(), ControlCore(*this, Owner, false), FPicture(new TPicture(this)) {
    FPicture->OnChange = [this](QObject*) { pictureChanged(); };
    SetBounds(0, 0, 105, 105);
}

void TImage::SetCenter(bool Value) {
    FCenter = Value;
    update();
}

void TImage::SetStretch(bool Value) {
    FStretch = Value;
    update();
}

void TImage::SetProportional(bool Value) {
    FProportional = Value;
    update();
}

void TImage::SetTransparent(bool Value) {
    FTransparent = Value;
    FPicture->Bitmap()->SetTransparent(Value);
}

QRect TImage::DestRect() const {
    int w = FPicture->Width();
    int h = FPicture->Height();
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        // An empty side would mean dividing by zero below, so such a picture takes the plain
        // stretch branch.
        if (FProportional && w > 0 && h > 0) {
            // The side that fits less decides the scale.
            if (qint64(cw) * h <= qint64(ch) * w) {
                // A 200 x 100 picture in a 100 x 100 area: 100 * 100 <= 100 * 200, so the width
                // decides and the height becomes 100 * 100 / 200 = 50.
                h = int(qint64(h) * cw / w);
                w = cw;
            } else {
                w = int(qint64(w) * ch / h);
                h = ch;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect rect(0, 0, w, h);
    // For a picture larger than the area the offsets are negative, which crops both sides.
    if (FCenter)
        rect.moveTo((cw - w) / 2, (ch - h) / 2);
    return rect;
}

// Without a picture the control keeps its present size.
QSize TImage::AutoSizeExtent() const {
    return FPicture->Empty() ? QSize(Width(), Height()) : QSize(FPicture->Width(), FPicture->Height());
}

void TImage::paintEvent(QPaintEvent*) {
    if (FPicture->Empty())
        return;
    QPainter painter(this);
    painter.drawImage(DestRect(), FPicture->Bitmap()->TransparentImage());
}

void TImage::pictureChanged() {
    // A new picture starts with the control's transparency.
    if (FPicture->Bitmap()->Transparent() != FTransparent)
        FPicture->Bitmap()->SetTransparent(FTransparent);
    if (AutoSize() && !FPicture->Empty())
        AdjustSize();
    update();
}

} // namespace korvanta

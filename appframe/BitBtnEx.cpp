/*
 * Replaces the base button's icon with a picture from the image list, redone whenever the list or
 * index is set.
 */
#include "BitBtnEx.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace korvanta {

TBitBtnEx::TBitBtnEx(ComponentCore* Owner) : TBitBtn(Owner) {}

void TBitBtnEx::SetImageList(TImageList* Value) {
    FImageList = Value;
    ApplyGlyph();
}

void TBitBtnEx::SetImageIndex(int Value) {
    FImageIndex = Value;
    ApplyGlyph();
}

void TBitBtnEx::ApplyGlyph() {
    TBitBtn::ApplyGlyph();
    const TBitmap* glyph = Glyph();
    if (!FImageList || glyph->Empty())
        return;
    // A glyph of 32 x 16 with NumGlyphs 2 gives a 16 x 16 icon; a larger list picture is cut off
    // there.
    const QSize size(glyph->Width() / NumGlyphs(), glyph->Height());
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    if (FImageIndex >= 0 && FImageIndex < FImageList->Count())
        QPainter(&picture).drawImage(0, 0, FImageList->Image(FImageIndex));
    setIconSize(size);
    setIcon(QIcon(QPixmap::fromImage(picture)));
}

} // namespace korvanta

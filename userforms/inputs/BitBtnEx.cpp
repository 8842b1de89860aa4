/*
 * Extends the bitmap button with a picture chosen by image-list name and index, or taken from an
 * action. The list and the action are found through callbacks set from outside. A found picture is
 * kept twice, as FPngImage and as the button's glyph, and after the normal painting a handler may
 * draw on top.
 */
#include "inputs/BitBtnEx.h"

#include "core/ActionList.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "runtime/ObjectRegistry.h"

namespace korvanta::userforms {

TBitBtnEx::TBitBtnEx(ComponentCore* Owner) : TDesignableControl(QStringLiteral("TBitBtnEx"), Owner) {}

void TBitBtnEx::SetImageIndex(int Value) {
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    ClearGlyph();
    lookUpImage();
}

void TBitBtnEx::SetImageListName(const QString& Value) {
    if (Value == FImageListName)
        return;
    FImageListName = Value;
    // With no index or no list name there is nothing to show, so both copies of the picture are
    // dropped.
    if (FImageIndex < 0 || Value.isEmpty()) {
        FPngImage = QImage();
        ClearGlyph();
        return;
    }
    lookUpImage();
}

void TBitBtnEx::lookUpImage() {
    // Name and index can be set in either order; the search waits until both are there and a
    // callback is set.
    if (FImageIndex >= 0 && !FImageListName.isEmpty() && OnFindImageListOverName)
        TakeImage(OnFindImageListOverName(this, FImageListName), FImageIndex);
}

void TBitBtnEx::SetActionName(const QString& Value) {
    // A found object that is not a TAction reaches SetAction as null.
    SetNameOverResolver(this, FActionName, Value, OnFindActionOverName,
                        [this](QObject* Found) { SetAction(qobject_cast<TAction*>(Found)); });
}

void TBitBtnEx::SetAction(TAction* Value) {
    TBitBtn::SetAction(Value);
    if (!Value || !Value->ActionList())
        return;
    const auto* images = qobject_cast<const TImageList*>(Value->ActionList()->Images());
    // The index must lie inside the list: with 3 images, 2 is taken and 3 leaves FPngImage as it
    // was.
    if (images && Value->ImageIndex() >= 0 && Value->ImageIndex() < images->Count())
        FPngImage = images->Image(Value->ImageIndex());
}

void TBitBtnEx::ClearGlyph() {
    Glyph()->SetSize(0, 0);
}

void TBitBtnEx::TakeImage(QObject* Found, int Index) {
    const auto* images = qobject_cast<const TImageList*>(Found);
    if (!images || Index < 0 || Index >= images->Count())
        return;
    FPngImage = images->Image(Index);
    TBitmap glyph;
    images->GetBitmap(Index, glyph);
    Glyph()->Assign(&glyph);
}

void TBitBtnEx::paintEvent(QPaintEvent* Event) {
    // The button paints first, so that the handler's drawing is not covered. The handler gets the
    // canvas as a registry id, not as a pointer.
    TBitBtn::paintEvent(Event);
    if (OnDrawItem)
        CallHandler("OnDrawItem", OnDrawItem, this, ObjectRegistry().IdOf(&WindowCanvas()));
}

} // namespace korvanta::userforms

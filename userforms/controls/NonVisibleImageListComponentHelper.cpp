/*
 * Builds the image list behind a placeholder and passes its settings through. FImageList is a
 * QPointer, which turns null when the list is destroyed elsewhere; the setters then drop the value
 * and the getters return fixed fallbacks. No copy of a setting is kept here, so a dropped write is
 * not applied later.
 */
#include "controls/NonVisibleImageListComponentHelper.h"

namespace korvanta {

TNonVisibleImageListComponentHelper::TNonVisibleImageListComponentHelper(ComponentCore* Owner)
    : TNonVisibleComponentHelper(Owner), FImageList(new TImageListEx) {
    FImageList->SetSize(16, 16);
    FImageList->SetBkColor(ImageListBackground);
    // The link back is a QPointer too, so neither side is left with a dangling pointer.
    FImageList->SetComponentHelper(this);
}

TNonVisibleImageListComponentHelper::~TNonVisibleImageListComponentHelper() {
    // Deleting is harmless if the list went first: the QPointer is null by then.
    delete FImageList.data();
}

void TNonVisibleImageListComponentHelper::SetBlendColor(TColor Value) {
    if (FImageList)
        FImageList->SetBlendColor(Value);
}

void TNonVisibleImageListComponentHelper::SetBkColor(TColor Value) {
    if (FImageList)
        FImageList->SetBkColor(Value);
}

void TNonVisibleImageListComponentHelper::SetAllocBy(int Value) {
    if (FImageList)
        FImageList->SetAllocBy(Value);
}

vcl::TDrawingStyle TNonVisibleImageListComponentHelper::DrawingStyle() const {
    return FImageList ? FImageList->DrawingStyle() : vcl::TDrawingStyle::dsNormal;
}

void TNonVisibleImageListComponentHelper::SetDrawingStyle(vcl::TDrawingStyle Value) {
    if (FImageList)
        FImageList->SetDrawingStyle(Value);
}

vcl::TImageType TNonVisibleImageListComponentHelper::ImageType() const {
    return FImageList ? FImageList->ImageType() : vcl::TImageType::itImage;
}

void TNonVisibleImageListComponentHelper::SetImageType(vcl::TImageType Value) {
    if (FImageList)
        FImageList->SetImageType(Value);
}

void TNonVisibleImageListComponentHelper::SetMasked(bool Value) {
    if (FImageList)
        FImageList->SetMasked(Value);
}

void TNonVisibleImageListComponentHelper::SetShareImages(bool Value) {
    if (FImageList)
        FImageList->SetShareImages(Value);
}

} // namespace korvanta

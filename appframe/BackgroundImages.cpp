/*
 * Keeps background pictures in memory by file name and puts them on trees, and also finds the
 * colour behind a rounded control. LoadTvBackgroundFromCache asks PictureOfFile for an entry,
 * which is reused or drawn on first use, and then hands its image to the tree. Entries sit behind
 * pointers, so a returned entry stays valid while the list grows, until Clear.
 */
#include "BackgroundImages.h"

#include "ImageManagerUtils.h"
#include "drawing/Bitmap.h"
#include "drawing/ColorConvert.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VirtualStringTree.h"
#include "widgets/GroupBox.h"
#include "widgets/Panel.h"
#include "widgets/ScrollBox.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QScrollArea>

namespace korvanta {

TBackgroundImage::TBackgroundImage() : Bitmap(std::make_unique<TBitmap>()) {}

// Defined here because the header only forward-declares TBitmap, and unique_ptr needs the full
// type to delete it.
TBackgroundImage::~TBackgroundImage() = default;

TBackgroundImage* TBackgroundImages::Add() {
    FItems.push_back(std::make_unique<TBackgroundImage>());
    return FItems.back().get();
}

TBackgroundImage* TBackgroundImages::GetItem(int Index) const {
    return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)].get() : nullptr;
}

void TBackgroundImages::SetItem(int Index, const TBackgroundImage& Value) {
    TBackgroundImage* item = GetItem(Index);
    if (!item)
        return;
    item->FileName = Value.FileName;
    item->Bitmap->Assign(Value.Bitmap.get());
}

TBackgroundImage* TBackgroundImages::BackgroundImageOfFileName(const QString& aFileName) const {
    for (const auto& item : FItems)
        if (item->FileName.toQString().compare(aFileName, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TBackgroundImage* TBackgroundImages::PictureOfFile(const QString& aFileName) {
    // Checked before the cache, so a file deleted since its first use gives null although its
    // entry remains.
    if (aFileName.isEmpty() || !QFileInfo::exists(aFileName))
        return nullptr;
    if (TBackgroundImage* cached = BackgroundImageOfFileName(aFileName))
        return cached;
    // The entry is added before drawing, so a file that yields no picture is not tried again; the
    // caller must test for a null image.
    TBackgroundImage* item = Add();
    item->FileName = AnsiString(aFileName);
    ImageManager().LoadImageAndDrawToBitmap(aFileName, item->Bitmap.get());
    return item;
}

TBackgroundImages& BackgroundImages() {
    static TBackgroundImages images;
    return images;
}

void LoadTvBackgroundFromCache(TBaseVirtualTree* Tv) {
    if (!Tv)
        return;
    const TBackgroundImage* picture = BackgroundImages().PictureOfFile(Tv->BackgroundFilename);
    if (!picture || picture->Bitmap->Image().isNull()) {
        SetTvShowBackground(Tv, false);
        return;
    }
    Tv->SetBackground(picture->Bitmap->Image());
    SetTvShowBackground(Tv, true);
}

TColor RoundedControlParentColor(const QWidget* aControl) {
    const QWidget* parent = aControl ? aControl->parentWidget() : nullptr;
    if (!parent)
        return clBtnFace;
    // These classes come first because a top-level TCustomForm also passes isWindow() below and
    // would give its palette colour. The cast result is used unchecked, so a class added here must
    // derive from ControlCore.
    if (qobject_cast<const TPanel*>(parent) || qobject_cast<const TScrollBox*>(parent) ||
        qobject_cast<const TGroupBox*>(parent) || qobject_cast<const TCustomForm*>(parent))
        return dynamic_cast<const ControlCore*>(parent)->Color();
    if (qobject_cast<const QScrollArea*>(parent) || qobject_cast<const QGroupBox*>(parent) ||
        parent->isWindow())
        return FromQColor(parent->palette().color(QPalette::Window));
    return clBtnFace;
}

} // namespace korvanta

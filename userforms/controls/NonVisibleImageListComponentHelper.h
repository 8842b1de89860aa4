#pragma once

#include "controls/NonVisibleComponentHelper.h"

#include "drawing/ImageList.h"

#include <QPointer>

namespace korvanta {

// The image list of a user form, which knows the placeholder that made it.
class TImageListEx : public TPngImageList {
    Q_OBJECT
    Q_PROPERTY(QObject* ComponentHelper READ ComponentHelper WRITE SetComponentHelper)

public:
    using TPngImageList::TPngImageList;

    QObject* ComponentHelper() const { return FComponentHelper; }
    void SetComponentHelper(QObject* Value) { FComponentHelper = Value; }

private:
    QPointer<QObject> FComponentHelper;
};

// The placeholder of an image list: it makes the list without an owner (16 x 16 pictures on
// magenta) and frees it with itself; the list's settings are read and written in the list.
class TNonVisibleImageListComponentHelper : public TNonVisibleComponentHelper {
    Q_OBJECT
    Q_PROPERTY(int BlendColor READ BlendColor WRITE SetBlendColor)
    Q_PROPERTY(int BkColor READ BkColor WRITE SetBkColor)
    Q_PROPERTY(int AllocBy READ AllocBy WRITE SetAllocBy)
    Q_PROPERTY(korvanta::vcl::TDrawingStyle DrawingStyle READ DrawingStyle WRITE SetDrawingStyle)
    Q_PROPERTY(korvanta::vcl::TImageType ImageType READ ImageType WRITE SetImageType)
    Q_PROPERTY(bool Masked READ Masked WRITE SetMasked)
    Q_PROPERTY(bool ShareImages READ ShareImages WRITE SetShareImages)

public:
    static constexpr TColor ImageListBackground = 0xFF00FF;

    explicit TNonVisibleImageListComponentHelper(ComponentCore* Owner = nullptr);
    ~TNonVisibleImageListComponentHelper() override;

    // Not published; null once it is gone.
    TImageListEx* ImageList() const { return FImageList; }
    TColor BlendColor() const { return FImageList ? FImageList->BlendColor() : clNone; }
    void SetBlendColor(TColor Value);
    TColor BkColor() const { return FImageList ? FImageList->BkColor() : clNone; }
    void SetBkColor(TColor Value);
    int AllocBy() const { return FImageList ? FImageList->AllocBy() : 0; }
    void SetAllocBy(int Value);
    vcl::TDrawingStyle DrawingStyle() const;
    void SetDrawingStyle(vcl::TDrawingStyle Value);
    vcl::TImageType ImageType() const;
    void SetImageType(vcl::TImageType Value);
    bool Masked() const { return FImageList && FImageList->Masked(); }
    void SetMasked(bool Value);
    bool ShareImages() const { return FImageList && FImageList->ShareImages(); }
    void SetShareImages(bool Value);

protected:
    ComponentCore* HelperComponent() const override { return FImageList; }
    QString HelperSuffix() const override { return QStringLiteral("_CustomImageList"); }

private:
    QPointer<TImageListEx> FImageList;
};

} // namespace korvanta

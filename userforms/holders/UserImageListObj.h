/*
 * Declares the stored settings of an image list as Qt properties and replaces the way its members
 * are listed. The pictures' text form, IconsString, is kept beside the drawing settings as a plain
 * stored field.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserImageListObjBinding;

// The property holder of image lists (otImageList).
class TUserImageListObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserImageListObjBinding;
    // Has no WRITE part, because it is not stored here: each read asks GetControl for the current
    // object.
    Q_PROPERTY(QObject* aNonVisibleImageListComponentHelper READ aNonVisibleImageListComponentHelper)
    Q_PROPERTY(int BlendColor READ BlendColor WRITE SetBlendColor)
    Q_PROPERTY(int BkColor READ BkColor WRITE SetBkColor)
    Q_PROPERTY(int AllocBy READ AllocBy WRITE SetAllocBy)
    Q_PROPERTY(korvanta::vcl::TDrawingStyle DrawingStyle READ DrawingStyle WRITE SetDrawingStyle)
    Q_PROPERTY(korvanta::vcl::TImageType ImageType READ ImageType WRITE SetImageType)
    Q_PROPERTY(bool Masked READ Masked WRITE SetMasked)
    Q_PROPERTY(bool ShareImages READ ShareImages WRITE SetShareImages)
    Q_PROPERTY(korvanta::AnsiString IconsString READ IconsString WRITE SetIconsString)
    KORVANTA_STORED_FIELD(TColor, BlendColor, 0x1FFFFFFF)
    KORVANTA_STORED_FIELD(TColor, BkColor, 0x1FFFFFFF)
    KORVANTA_STORED_FIELD(int, AllocBy, 4)
    KORVANTA_STORED_FIELD(vcl::TDrawingStyle, DrawingStyle, vcl::TDrawingStyle::dsNormal)
    KORVANTA_STORED_FIELD(vcl::TImageType, ImageType, vcl::TImageType::itImage)
    KORVANTA_STORED_FIELD(bool, Masked, true)
    KORVANTA_STORED_FIELD(bool, ShareImages, false)
    KORVANTA_STORED_FIELD(AnsiString, IconsString, {})

public:
    explicit TUserImageListObj(TUserControl* Owner = nullptr);

    // Width is not declared in this class; it comes from the base class, whose setter the
    // constructor uses for the start size.
    AnsiString DefaultProperty() const override { return AnsiString("Width"); }

    // The on-screen control; never streamed.
    QObject* aNonVisibleImageListComponentHelper() const { return GetControl(); }
    // Overridden as a whole, where the gauge, group box and image holders only add lines through
    // AppendOwnMemberLines, because the control's usual members must not appear for a list.
    void GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                         const QString& CompleteText = {}) override;
};

} // namespace korvanta

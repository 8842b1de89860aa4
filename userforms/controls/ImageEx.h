#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "bitmap/ImgView32.h"
#include "objects/ObjStreamTypes.h"
#include "runtime/ApplicationUtils.h"

namespace korvanta {

// The picture control of user forms, on the scrollable image view. FileName and BindToFile are
// kept for the holder, which loads the picture. The view shows the picture turned clockwise by
// Rotation degrees (quarter turns pixel for pixel, other angles smoothed about the centre, the
// corners left transparent) and blended by Transparenz, a percentage: 0 opaque, 100 invisible (held
// to that range), over the control's colour; prints take the picture as shown. The bitmap itself
// stays as loaded, so reading the control back stores it unturned. A script's binary file reads and
// writes its bitmap in the bitmap's own stream form.
class TImageEx : public TDesignableControl<TImgView32>, public IScriptPictureHolder {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool BindToFile READ BindToFile WRITE SetBindToFile)
    Q_PROPERTY(int Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(int Transparenz READ Transparenz WRITE SetTransparenz)
    Q_PROPERTY(korvanta::vcl::TScrollBarVisibility ScrollBarVisibility READ ScrollBarVisibility WRITE
                   SetScrollBarVisibility)
    Q_PROPERTY(korvanta::vcl::TDragKind DragKind READ DragKind WRITE SetDragKind)
    Q_CLASSINFO("korvanta.events",
                KORVANTA_WINCONTROL_EVENTS " OnPaintStage " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TImageEx(ComponentCore* Owner = nullptr);
    ~TImageEx() override;

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    bool BindToFile() const { return FBindToFile; }
    void SetBindToFile(bool Value) { FBindToFile = Value; }
    int Rotation() const { return FRotation; }
    void SetRotation(int Value);
    int Transparenz() const { return FTransparenz; }
    void SetTransparenz(int Value);

    // The picture turned and blended; the bitmap itself while neither applies.
    const TBitmap32& ShownBitmap() const override;

    void ReadScriptPicture(QIODevice& Stream) override { Bitmap()->LoadFromStream(Stream); }
    void WriteScriptPicture(QIODevice& Stream) const override { Bitmap()->SaveToStream(Stream); }

protected:
    void BitmapChanged() override { FShownValid = false; }

private:
    QString FFileName = ImagesFolder + QStringLiteral("/Bitmaps/DefaultImage.png");
    bool FBindToFile = true;
    int FRotation = 0;
    int FTransparenz = 0;
    // The shown picture, made again after a change of the bitmap or of the two settings.
    TBitmap32* FShown;
    mutable bool FShownValid = false;
};

} // namespace korvanta

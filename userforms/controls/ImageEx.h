#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "bitmap/ImgView32.h"
#include "objects/ObjStreamTypes.h"
#include "runtime/ApplicationUtils.h"

namespace korvanta {

// The picture control of user forms, on the scrollable image view. FileName, BindToFile, Rotation
// and Transparenz are kept for the holder, which loads and shows the picture. A script's binary file
// reads and writes its bitmap in the bitmap's own stream form.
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
    explicit TImageEx(ComponentCore* Owner = nullptr)
        : TDesignableControl(QStringLiteral("TImageEx"), Owner) {
        SetWantPrint(true);
    }

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    bool BindToFile() const { return FBindToFile; }
    void SetBindToFile(bool Value) { FBindToFile = Value; }
    int Rotation() const { return FRotation; }
    void SetRotation(int Value) { FRotation = Value; }
    int Transparenz() const { return FTransparenz; }
    void SetTransparenz(int Value) { FTransparenz = Value; }

    void ReadScriptPicture(QIODevice& Stream) override { Bitmap()->LoadFromStream(Stream); }
    void WriteScriptPicture(QIODevice& Stream) const override { Bitmap()->SaveToStream(Stream); }

private:
    QString FFileName = ImagesFolder + QStringLiteral("/Bitmaps/DefaultImage.png");
    bool FBindToFile = true;
    int FRotation = 0;
    int FTransparenz = 0;
};

} // namespace korvanta

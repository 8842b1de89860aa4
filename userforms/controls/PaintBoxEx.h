#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlPublishMacros.h"

#include "runtime/ApplicationUtils.h"
#include "text/AnsiString.h"
#include "widgets/PaintBox.h"

#include <QImage>

namespace korvanta {

// The paint box of user forms: the platform's painting (OnPaint), then its PNG at its natural size
// in the top-left corner. FileName and BindToFile are kept for the holder, which fills the PNG.
class TPaintBoxEx : public TDesignableControl<TPaintBox> {
    Q_OBJECT
    KORVANTA_PUBLISH_USERCONTROL_DESIGN_NO_HISTORIES
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool BindToFile READ BindToFile WRITE SetBindToFile)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS " OnPaint " KORVANTA_USERCONTROL_DESIGN_EVENTS)

public:
    explicit TPaintBoxEx(ComponentCore* Owner = nullptr);

    AnsiString FileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { FFileName = Value; }
    bool BindToFile() const { return FBindToFile; }
    void SetBindToFile(bool Value) { FBindToFile = Value; }
    // The picture drawn over the platform's painting; a null image draws nothing.
    const QImage& PNGObject() const { return FPNGObject; }
    void SetPNGObject(const QImage& Value);

protected:
    void Paint() override;

private:
    AnsiString FFileName = AnsiString(ImagesFolder + QStringLiteral("/Bitmaps/DefaultImage.png"));
    bool FBindToFile = true;
    QImage FPNGObject;
};

} // namespace korvanta

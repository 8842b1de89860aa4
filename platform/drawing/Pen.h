#pragma once

#include "core/Color.h"
#include "core/GraphicsObject.h"
#include "core/VclEnums.h"

namespace korvanta {

// The pen a canvas draws lines and outlines with: colour, width in device pixels, style and the
// raster mode. A canvas owns one; its OnChange tells the owner. A new pen is black, 1 pixel, solid,
// pmCopy.
class TPen : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(korvanta::vcl::TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(korvanta::vcl::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_CLASSINFO("korvanta.events", "OnChange")

public:
    explicit TPen(QObject* Parent = nullptr);

    // Takes every value of Source; OnChange once.
    void Assign(const TPen& Source);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    vcl::TPenMode Mode() const { return FMode; }
    void SetMode(vcl::TPenMode Value);
    vcl::TPenStyle Style() const { return FStyle; }
    void SetStyle(vcl::TPenStyle Value);
    int Width() const { return FWidth; }
    // At least 1.
    void SetWidth(int Value);

private:
    TColor FColor = clBlack;
    vcl::TPenMode FMode = vcl::TPenMode::pmCopy;
    vcl::TPenStyle FStyle = vcl::TPenStyle::psSolid;
    int FWidth = 1;
};

} // namespace korvanta

#pragma once

#include "core/Color.h"
#include "core/GraphicsObject.h"
#include "core/VclEnums.h"

namespace korvanta {

// The brush a canvas fills areas with: colour and style (bsClear fills nothing). A canvas owns one;
// its OnChange tells the owner. A new brush is white and solid.
class TBrush : public TGraphicsObject {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(korvanta::vcl::TBrushStyle Style READ Style WRITE SetStyle)
    Q_CLASSINFO("korvanta.events", "OnChange")

public:
    explicit TBrush(QObject* Parent = nullptr);

    // Takes every value of Source; OnChange once.
    void Assign(const TBrush& Source);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    vcl::TBrushStyle Style() const { return FStyle; }
    void SetStyle(vcl::TBrushStyle Value);

private:
    TColor FColor = clWhite;
    vcl::TBrushStyle FStyle = vcl::TBrushStyle::bsSolid;
};

} // namespace korvanta

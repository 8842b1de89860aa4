#pragma once

#include "objects/GraficEdit.h"

namespace korvanta {

class TImgView32;

// The image view as the page an object is edited in: the shown bitmap's size, where it lies, the
// viewport as client area, and its scroll bars, each stepped by its single step.
class TGraficImgPageView : public TGraficPageView {
public:
    explicit TGraficImgPageView(TImgView32& View) : FView(View) {}

    int BitmapWidth() const override;
    int BitmapHeight() const override;
    double OffsetHorz() const override;
    double OffsetVert() const override;
    double Scale() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    TPoint BitmapToControl(TPoint P) const override;
    int HorzScrollPosition() const override;
    int VertScrollPosition() const override;
    void ScrollStep(int Dx, int Dy) override;

private:
    TImgView32& FView;
};

} // namespace korvanta

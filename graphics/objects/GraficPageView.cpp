/*
 * Answers the editing code's questions about the page from a TImgView32, so that this code needs
 * to know only the TGraficPageView interface. Every getter asks the view at the time of the call
 * and nothing is cached. The view is held by reference and must outlive this object.
 */
#include "objects/GraficPageView.h"

#include "bitmap/ImgView32.h"

#include <QScrollBar>

namespace korvanta {

int TGraficImgPageView::BitmapWidth() const {
    return FView.Bitmap()->Width();
}

int TGraficImgPageView::BitmapHeight() const {
    return FView.Bitmap()->Height();
}

double TGraficImgPageView::OffsetHorz() const {
    return FView.OffsetHorz();
}

double TGraficImgPageView::OffsetVert() const {
    return FView.OffsetVert();
}

double TGraficImgPageView::Scale() const {
    return FView.Scale();
}

int TGraficImgPageView::ClientWidth() const {
    return FView.ViewportRect().width();
}

int TGraficImgPageView::ClientHeight() const {
    return FView.ViewportRect().height();
}

TPoint TGraficImgPageView::BitmapToControl(TPoint P) const {
    const QPoint c = FView.BitmapToControl(QPoint(P.X, P.Y));
    return {c.x(), c.y()};
}

int TGraficImgPageView::HorzScrollPosition() const {
    return FView.HScroll()->value();
}

int TGraficImgPageView::VertScrollPosition() const {
    return FView.VScroll()->value();
}

// Only the signs count: a Dx of -40 goes back one single step, just as -1 does. QScrollBar keeps
// the value within its range, so a step at either end has no effect.
void TGraficImgPageView::ScrollStep(int Dx, int Dy) {
    if (Dx != 0)
        FView.HScroll()->setValue(FView.HScroll()->value() +
                                  (Dx > 0 ? 1 : -1) * FView.HScroll()->singleStep());
    if (Dy != 0)
        FView.VScroll()->setValue(FView.VScroll()->value() +
                                  (Dy > 0 ? 1 : -1) * FView.VScroll()->singleStep());
}

} // namespace korvanta

// The display half of the drawing settings: pens and fonts on device contexts, and the background
// picture of a window control.
#include "charts/BackGroundImage.h"
#include "charts/GraficClassesUtils.h"

#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/Pen.h"
#include "drawing/Picture.h"
#include "forms/ControlCore.h"
#include "runtime/ObjectRegistry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace korvanta::graphics {

// --- TLine ---

void TLine::MakePen(std::uint32_t DC, bool ToPrinter, double XStretch, double YStretch, bool ZoomPenWidth) {
    Q_UNUSED(YStretch);
    // Further calls while one is open only count; their DC and stretch are not looked at.
    if (FMakeCount++ > 0)
        return;
    TCanvas* canvas = CanvasOfDC(DC);
    if (!canvas) {
        // Takes the count back, so that the matching DestroyPen returns at once and the next
        // MakePen tries its canvas afresh.
        FMakeCount = 0;
        return;
    }
    FDC = canvas;
    delete FOldPen;
    FOldPen = new TPen(this);
    // A copy of the values, not the pointer: the canvas keeps its pen object, and the Assign below
    // overwrites it.
    FOldPen->Assign(*canvas->Pen());
    TPen pen;
    pen.SetColor(Color());
    pen.SetStyle(Style());
    // With Width 3 and XStretch 1.5 the product 4.5 becomes 4, as nearbyint rounds halves to the
    // even number in the default rounding mode.
    pen.SetWidth(ToPrinter && ZoomPenWidth ? int(std::nearbyint(Width() * XStretch)) : Width());
    canvas->Pen()->Assign(pen);
}

void TLine::DestroyPen() {
    if (FMakeCount <= 0)
        return;
    --FMakeCount;
    // FDC is a guarded pointer and turns null when the canvas is destroyed first; there is then
    // nothing to restore, and only the saved pen is deleted.
    if (FDC && FOldPen)
        FDC->Pen()->Assign(*FOldPen);
    delete FOldPen;
    FOldPen = nullptr;
    FDC = nullptr;
}

// --- TFontAttrsEx ---

void TFontAttrsEx::MakeFont(std::uint32_t Dc, double XStretch, double YStretch, bool ToPrinter) {
    TFontItem::MakeFont(CanvasOfDC(Dc), XStretch, YStretch, ToPrinter, PrinterFontFactor);
}

// --- TBackGroundBitmap ---

namespace {

// Picture from its top-left corner to (X, Y) with an extent of Extent, cut to the picture.
void backGroundCopy(TCanvas& Canvas, const QImage& Picture, int X, int Y, QSize Extent) {
    // The extent is an upper limit, never a scale: a picture of 30 x 30 with an extent of 20 x 50
    // is drawn 20 x 30. An extent of 0 or below in either direction draws nothing.
    const int w = std::min(Extent.width(), Picture.width());
    const int h = std::min(Extent.height(), Picture.height());
    if (w <= 0 || h <= 0)
        return;
    // The uncut picture is drawn directly; only a cut one needs a copy of its part.
    if (w == Picture.width() && h == Picture.height())
        Canvas.Draw(X, Y, Picture);
    else
        Canvas.Draw(X, Y, Picture.copy(0, 0, w, h));
}

// The four placements on a surface W x H with the border's distances.
void backGroundPlace(TCanvas& Canvas, const QImage& Picture, TBitmapDrawStyle Style, const TRectEx& Border,
                     int W, int H) {
    // Both sizes must be above 0, because the tile loops step by them and would not end otherwise.
    // Both callers return early on an empty picture.
    const int bw = Picture.width();
    const int bh = Picture.height();
    const int L = Border.Left();
    const int T = Border.Top();
    const int R = Border.Right();
    const int B = Border.Bottom();
    switch (Style) {
    case TBitmapDrawStyle::bdsStretch:
        // Covers the whole surface; the border's distances are not used.
        Canvas.StretchDraw(QRect(0, 0, W, H), Picture);
        break;
    case TBitmapDrawStyle::bdsFill:
        // The tiles end at the right and bottom border.
        for (int y = T; y < H - B; y += bh)
            for (int x = L; x < W - R; x += bw)
                backGroundCopy(Canvas, Picture, x, y, QSize(W - x - R, H - y - B));
        break;
    case TBitmapDrawStyle::bdsCenter:
        // With W 100, bw 40 and L 5 the picture starts at 30 + 5 = 35. A wider one starts left of
        // the surface: bw 140 and L 0 give -20. The extent is larger than the picture on purpose
        // of the helper's limit, so nothing is cut here, and only the left and top distances
        // count.
        backGroundCopy(Canvas, Picture, (W - bw) / 2 + L, (H - bh) / 2 + T, QSize(bw + W, bh + H));
        break;
    case TBitmapDrawStyle::bdsNone:
        // Limited to the surface's full size; the right and bottom distances do not shorten it.
        backGroundCopy(Canvas, Picture, L, T, QSize(W, H));
        break;
    }
}

// Field is a reference to the owner's member, so the bitmap made on first use is stored there and
// found by the next call. It is a child of Owner, and its changes are passed on as the owner's.
TBitmap* backGroundBitmapMade(TBitmap*& Field, TBackGroundBitmap& Owner) {
    if (!Field) {
        Field = new TBitmap(&Owner);
        Field->SetPixelFormat(vcl::TPixelFormat::pf24bit);
        Field->OnChange = [&Owner](QObject* Sender) { Owner.OnChanged(Sender); };
    }
    return Field;
}

} // namespace

bool TBackGroundBitmap::Active() const {
    // Looks at FBitmap itself, as Bitmap() would make one just to find it empty.
    return Show() && FBitmap && !FBitmap->Empty();
}

TBitmap* TBackGroundBitmap::Bitmap() {
    return backGroundBitmapMade(FBitmap, *this);
}

void TBackGroundBitmap::SetBitmap(const TBitmap* Value) {
    Bitmap()->Assign(Value);
    RefreshImage();
}

TBitmap* TBackGroundBitmap::BitmapConcat() {
    return backGroundBitmapMade(FBitmapConcat, *this);
}

void TBackGroundBitmap::SetBitmapConcat(const TBitmap* Value) {
    BitmapConcat()->Assign(Value);
}

ControlCore* TBackGroundBitmap::WinControl() const {
    return AsControl(parent());
}

TBackGroundImage* TBackGroundBitmap::Image() const {
    // FImage is a guarded pointer, so this gives null both before an image is made and after the
    // window control has taken it along.
    return qobject_cast<TBackGroundImage*>(FImage.data());
}

// Image mode paints into the bitmap of the image control and does not use DC; the other mode
// paints on the canvas of DC. Both then share the same placement.
void TBackGroundBitmap::Draw(std::uint32_t DC) {
    ControlCore* control = WinControl();
    if (!Active() || !control)
        return;
    TCanvas* canvas = nullptr;
    if (ImageMode() == TImageMode::imImage) {
        // Makes the image control if it is still missing and leaves an existing one alone, so each
        // draw can call it.
        CreateImage();
        TBackGroundImage* image = Image();
        if (!image)
            return;
        // Fitted again at each draw, so image and bitmap follow a window control that has changed
        // its size.
        image->SetBounds(0, 0, control->ClientWidth(), control->ClientHeight());
        TBitmap* target = image->Picture()->Bitmap();
        target->SetSize(image->Width(), image->Height());
        canvas = target->Canvas();
        // What the picture leaves free shows the control's colour, as the control would.
        canvas->Brush()->SetColor(control->Color());
        canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        canvas->FillRect(QRect(0, 0, target->Width(), target->Height()));
    } else {
        canvas = CanvasOfDC(DC);
    }
    if (!canvas)
        return;
    backGroundPlace(*canvas, FBitmap->Image(), DrawStyle(), *Border(), control->Width(), control->Height());
}

// Needs only a picture: neither Show, the image mode nor a window control is asked for.
void TBackGroundBitmap::DrawToConcatBitmap(const QRect& ClientRect) {
    if (!FBitmap || FBitmap->Empty())
        return;
    TBitmap* target = BitmapConcat();
    target->SetSize(ClientRect.width(), ClientRect.height());
    // A ClientRect without area leaves nothing to draw on.
    if (target->Empty())
        return;
    backGroundPlace(*target->Canvas(), FBitmap->Image(), DrawStyle(), *Border(), target->Width(),
                    target->Height());
}

void TBackGroundBitmap::CreateImage() {
    ControlCore* control = WinControl();
    // The test of FImage keeps a second image from being put over the first.
    if (ImageMode() != TImageMode::imImage || FImage || !control)
        return;
    auto* image = new TBackGroundImage(*control, control);
    image->SetParent(control);
    // Comes after SetParent, since the place at the back is one among the parent's children.
    image->SendToBack();
    FImage = image;
}

void TBackGroundBitmap::DestroyImage() {
    if (TBackGroundImage* image = Image())
        image->Free();
    // Cleared here as well, so that a CreateImage right after it does not take the old image for a
    // present one.
    FImage = nullptr;
}

// In bitmap mode CreateImage makes nothing, so the call then only removes an image left from image
// mode. A hidden background is left as it is.
void TBackGroundBitmap::RefreshImage() {
    if (!Show())
        return;
    DestroyImage();
    CreateImage();
}

} // namespace korvanta::graphics

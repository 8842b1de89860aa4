// How each kind of older graphic object turns its properties into pixels.
#include "older/GraficObj.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Color32.h"
#include "bitmap/FixedPoint.h"
#include "bitmap/ImageEffects.h"
#include "bitmap/Polygon32.h"
#include "bitmap/Transformation.h"
#include "older/GR32Help.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvanta::graphics::older {

namespace {

// Zero opacity: pixels left at this value let whatever lies under the object show through when its
// bitmap is blended onto the parent.
constexpr TColor32 GraficObjDrawTransparent = 0x00FFFFFF;

TColor32 GraficObjDrawPixel(TColor Color, int Transparency) {
    return SetAlpha(Color32(Color), TransparencyToAlpha(Transparency));
}

// The Prepare methods that catch an exception end here; their caller is not told and carries on
// with whatever the bitmap holds by then.
void GraficObjDrawReport(const QString& Prefix, const std::exception& E) {
    ProtocolManager().SendToMainThread(ptException, Prefix + ExceptionMessage(E));
}

// QRect counts its right and bottom pixels as inside, TRect stops before them. Left 10 and Right
// 20 become 10 to 19, still 10 pixels wide; without the -1 a placed bitmap would be stretched by
// one pixel.
QRect GraficObjDrawQRect(const TRect& R) {
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

// Draw moves through these patterns by 0.1 entries a pixel, so this one repeats after 20 pixels
// and the eight colours of the edit pattern after 80.
const QVector<TColor32> GraficObjFocusedStipple = {0xFFFFFFFF, 0xFF0000FF};
const QVector<TColor32> GraficObjEditStipple = {0xFF007F00, 0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000,
                                                0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF000000};

} // namespace

// ---- preparation ----

void TGraficObj::Prepare(bool DoAssignBitmapFont) {
    // goMagnifier and goBrush fall to the default: the magnifier samples its parent anew at each
    // draw, and a brush keeps the bitmap it already has.
    switch (FGraficObjTyp) {
    case TGraficObjTyp::goText:
        PrepareTextBitmap(DoAssignBitmapFont);
        break;
    case TGraficObjTyp::goBitmap:
        PrepareBitmap();
        break;
    case TGraficObjTyp::goRectangle:
        PrepareRectangleBitmap();
        break;
    case TGraficObjTyp::goCircle:
        PrepareCircleBitmap();
        break;
    case TGraficObjTyp::goPfeil:
        PrepareDartBitmap();
        break;
    case TGraficObjTyp::goLinie:
        PrepareLineBitmap();
        break;
    case TGraficObjTyp::goStift:
        PrepareStift(TPrepareModus::pmNone);
        break;
    case TGraficObjTyp::goBlur:
        // An empty bitmap is the sign for DrawBlur to take a fresh sample. The sampling has to
        // wait until then because it needs the parent with the objects below already painted.
        if (FBitmap)
            FBitmap->SetSize(0, 0);
        break;
    default:
        break;
    }
}

void TGraficObj::PrepareDartBitmap() {
    if (!FDart)
        return;
    ++FRenderCount;
    FDart->CalcPoints();
    FDart->CalcGrapRects();
}

void TGraficObj::PrepareLineBitmap() {
    if (!FLine)
        return;
    ++FRenderCount;
    FLine->CalcPoints();
    FLine->CalcGrapRects();
}

// Covers the whole bitmap, so its place in the painting order matters: text and pictures get it
// after fill and border, a rectangle before its shape is drawn.
void TGraficObj::CheckFarbverlauf(TBitmap32* Bitmap) const {
    if (!Bitmap || !FFarbverlauf->Active())
        return;
    DrawGradient(Bitmap, TRect{0, 0, Bitmap->Width(), Bitmap->Height()}, FFarbverlauf->StartColor(),
                 FFarbverlauf->EndColor(), FFarbverlauf->StartAlpha(), FFarbverlauf->EndAlpha(),
                 FFarbverlauf->GradientDirection(), FAbrunden);
}

int TGraficObj::GetTextWidth(const QString& Text, const TFont& Font) {
    return korvanta::GetTextWidth(Text, Font);
}

int TGraficObj::TextWidth(const QString& Text, const TFont& Font) {
    return korvanta::TextWidth(Text, Font);
}

void TGraficObj::PrepareTextBitmap(bool DoAssignBitmapFont, bool CalcWidthAndHeight) {
    Q_UNUSED(CalcWidthAndHeight)
    if (!FBitmap || !FText)
        return;
    ++FRenderCount;
    try {
        if (DoAssignBitmapFont)
            AssignFont(FText->Font(), FBitmap->Font());
        const int R = FRaisedRahmen ? FRaisedRahmenStaerke : 0;
        QStringList Lines = FText->Lines();
        if (Lines.isEmpty())
            Lines << QStringLiteral(" ");
        // Longest by number of characters, not by pixels; it only serves to measure one line
        // height that all lines then share.
        QString Longest = Lines.first();
        for (const QString& L : Lines)
            if (L.size() > Longest.size())
                Longest = L;
        const int LineHeight = FBitmap->TextHeight(Longest);
        FBitmap->SetSize(0, 0);
        FBitmap->SetSize(FContainer->Width(), FContainer->Height());
        CalcAspectRatio(FBitmap.get());
        FBitmap->Clear(GraficObjDrawTransparent);
        const TRect Whole{0, 0, FBitmap->Width(), FBitmap->Height()};
        const bool Rounded = FAbrunden->Active();
        // Square fills are written with FillRectS beforehand, while rounded ones are left to
        // DrawBorderInBitmap, because FillRectS would also colour the corners that must stay
        // transparent. The fifth argument is true in one case only, a rounded fill without a
        // border.
        if (FFlaeche->WantFill() && FBorder->WantDraw()) {
            if (!Rounded)
                FBitmap->FillRectS(0, 0, Whole.Right, Whole.Bottom,
                                   GraficObjDrawPixel(FFlaeche->Color(), FFlaeche->Alpha()));
            DrawBorderInBitmap(FBitmap.get(), FFlaeche, FBorder, FAbrunden, false, FAntialiased);
        } else if (FFlaeche->WantFill()) {
            if (Rounded)
                DrawBorderInBitmap(FBitmap.get(), FFlaeche, FBorder, FAbrunden, true, FAntialiased);
            else
                FBitmap->FillRectS(0, 0, Whole.Right, Whole.Bottom,
                                   GraficObjDrawPixel(FFlaeche->Color(), FFlaeche->Alpha()));
        } else if (FBorder->WantDraw()) {
            DrawBorderInBitmap(FBitmap.get(), FFlaeche, FBorder, FAbrunden, false, FAntialiased);
        }
        CheckFarbverlauf(FBitmap.get());
        const int Staerke = FBorder->Staerke();
        const TColor32 TextColor = GraficObjDrawPixel(FText->Color(), FText->Alpha());
        for (int I = 0; I < Lines.size(); ++I) {
            const int Width = TextWidth(Lines[I], *FText->Font());
            // With a bitmap 200 wide, a text 60 wide and a Staerke of 2, the text starts at 12 on
            // the left (no raised frame), at 200 - 60 - 2 - 10 = 128 on the right and at (200 - 60
            // - 2) / 2 = 69 in the centre, before XOffset is added.
            int X = R + Staerke + 10;
            if (FText->Alignment() == vcl::TAlignment::taRightJustify)
                X = FBitmap->Width() - Width - Staerke - 10;
            else if (FText->Alignment() == vcl::TAlignment::taCenter)
                X = (FBitmap->Width() - Width - Staerke) / 2;
            FBitmap->RenderText(X + FText->XOffset(), R + I * LineHeight + Staerke + FText->YOffset(),
                                Lines[I], FText->RenderLevel(), TextColor);
        }
        // One contrast per step of the raised frame, falling by R down to 0: R = 4 gives 12, 8, 4,
        // 0. Without a raised frame R is 0 and the list stays empty.
        std::vector<int> Contrasts;
        for (int I = 0; I < R; ++I)
            Contrasts.push_back(R * (R - 1 - I));
        RaiseBevels(*FBitmap, Whole, Contrasts);
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("PrepareTextBitmap... "), E);
    }
}

// FBitmap stays unblurred and the blur starts from a fresh copy of it, so repeated preparation
// does not blur an already blurred picture. With FBlur off an earlier FBlurBitmap may remain;
// DrawBitmap then ignores it.
void TGraficObj::PrepareBitmap() {
    if (!FBitmap || !FBlur)
        return;
    ++FRenderCount;
    if (!FBlurBitmap)
        FBlurBitmap = std::make_unique<TBitmap32>();
    FBlurBitmap->Assign(*FBitmap);
    FastBlur(FBlurBitmap.get(), FBlurRadius, FBlurPasses);
}

void TGraficObj::PrepareRectangleBitmap() {
    if (!FBitmap)
        return;
    ++FRenderCount;
    try {
        // Dropped first so that no outline of an earlier shape survives, even when the drawing
        // below throws.
        FOutline.reset();
        FBitmap->SetSize(0, 0);
        FBitmap->SetSize(FContainer->Width(), FContainer->Height());
        CalcAspectRatio(FBitmap.get());
        FBitmap->Clear(GraficObjDrawTransparent);
        CheckFarbverlauf(FBitmap.get());
        DrawRectangleInBitmap(*FBitmap, FFlaeche, FBorder, FAbrunden, FAntialiased);
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("PrepareRectangleBitmap... "), E);
    }
}

void TGraficObj::PrepareCircleBitmap() {
    if (!FBitmap)
        return;
    ++FRenderCount;
    try {
        FOutline.reset();
        FRadius = std::max(FContainer->Width(), FContainer->Height()) / 2 - 1;
        const int W = FContainer->Width();
        const int H = FContainer->Height();
        FBitmap->SetSize(0, 0);
        FBitmap->SetSize(W, H);
        CalcAspectRatio(FBitmap.get());
        FBitmap->Clear(GraficObjDrawTransparent);
        TPolygon32 Outline;
        if (DrawEllipseInBitmap(*FBitmap, FFlaeche, FBorder, FAntialiased, TAntialiasMode::am32times,
                                Outline))
            FOutline = std::make_unique<TPolygon32>(std::move(Outline));
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("PrepareCircleBitmap... "), E);
    }
}

// With the box at (30, 20) a point at (5, 5) goes to (35, 25) for pmBeforeDrawAgainst and back to
// (5, 5) for pmAfterDraw, so the two modes must be used in pairs or the drawing drifts. pmNone
// redraws the points where they are. The bitmap is cleared but keeps its size.
void TGraficObj::PrepareStift(TPrepareModus PrepareModus) {
    if (!FBitmap || !FStift)
        return;
    ++FRenderCount;
    try {
        FBitmap->Clear(GraficObjDrawTransparent);
        if (PrepareModus == TPrepareModus::pmBeforeDrawAgainst)
            FStift->OffsetPoints(FContainer->X1(), FContainer->Y1());
        else if (PrepareModus == TPrepareModus::pmAfterDraw)
            FStift->OffsetPoints(-FContainer->X1(), -FContainer->Y1());
        FStift->Draw(*FBitmap);
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("PrepareStift... "), E);
    }
}

// Takes a blurred copy of what the parent holds under the box and also paints it back there. The
// bitmap is emptied first, so a box less than 2 pixels wide or high leaves width 0, which DrawBlur
// reads as nothing to show.
void TGraficObj::PrepareBlur(TBitmap32* ParentBitmap) {
    if (!FBitmap || !ParentBitmap)
        return;
    try {
        FBitmap->SetSize(0, 0);
        // The edges of the container itself are moved, so a box reaching over the parent's border
        // stays cut down after the call: one from -5 to 40 becomes 0 to 40.
        while (FContainer->X1() < 0)
            FContainer->SetX1(FContainer->X1() + 1);
        while (FContainer->Y1() < 0)
            FContainer->SetY1(FContainer->Y1() + 1);
        while (FContainer->X2() > ParentBitmap->Width())
            FContainer->SetX2(FContainer->X2() - 1);
        while (FContainer->Y2() > ParentBitmap->Height())
            FContainer->SetY2(FContainer->Y2() - 1);
        const TRect R = FContainer->GetRect();
        const int W = R.Right - R.Left;
        const int H = R.Bottom - R.Top;
        if (W < 2 || H < 2)
            return;
        FBitmap->SetSize(W, H);
        FBitmap->SetDrawMode(TDrawMode::dmOpaque);
        FBitmap->Draw(QRect(0, 0, W, H), QRect(R.Left, R.Top, W, H), *ParentBitmap);
        FastBlur(FBitmap.get(), FBlurRadius, FBlurPasses);
        ParentBitmap->Draw(R.Left, R.Top, *FBitmap);
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("DrawBlur... "), E);
    }
}

// ---- drawing ----

void TGraficObj::DoProjection(const TProjectionRect& Projection, TBitmap32& Src, TBitmap32& Dst) const {
    // The corners of the source go to the projected corners by index, so Corners must list them in
    // the order the transformation expects; two swapped ones would twist the picture.
    const auto C = Projection.Corners(*FContainer);
    TProjectiveTransformation T;
    T.SetSrcRect(QRect(0, 0, Src.Width(), Src.Height()));
    T.X0 = C[0].x();
    T.Y0 = C[0].y();
    T.X1 = C[1].x();
    T.Y1 = C[1].y();
    T.X2 = C[2].x();
    T.Y2 = C[2].y();
    T.X3 = C[3].x();
    T.Y3 = C[3].y();
    Transform(Dst, Src, T);
}

void TGraficObj::DoFineRotate(int Rotate, TBitmap32& Src, TBitmap32& Dst) const {
    TAffineTransformation T;
    T.SetSrcRect(QRect(0, 0, Src.Width(), Src.Height()));
    // Order matters: the bitmap is sized to the box at the origin, then moved, then turned about
    // the centre of the box in parent coordinates. A 200 by 100 bitmap in a box 100 by 50 at (40,
    // 30) is scaled by 0.5 and turned about (90, 55). Place has ruled out empty sources, so
    // nothing is divided by 0.
    T.Scale(double(FContainer->Width()) / Src.Width(), double(FContainer->Height()) / Src.Height());
    T.Translate(FContainer->X1(), FContainer->Y1());
    T.Rotate(FContainer->X1() + (FContainer->X2() - FContainer->X1()) / 2,
             FContainer->Y1() + (FContainer->Y2() - FContainer->Y1()) / 2, Rotate);
    Transform(Dst, Src, T);
}

void TGraficObj::Place(TBitmap32& Parent, TBitmap32& Source) const {
    if (Source.Width() <= 0 || Source.Height() <= 0)
        return;
    if (CanDrawProjection())
        DoProjection(*FProjectionRect, Source, Parent);
    else if (FFineRotate != 0)
        DoFineRotate(FFineRotate, Source, Parent);
    else
        Parent.Draw(GraficObjDrawQRect(FContainer->GetRect()), QRect(0, 0, Source.Width(), Source.Height()),
                    Source);
}

void TGraficObj::DrawPlaced(TBitmap32* ParentBitmap, bool IgnoreProjection) {
    if (!ParentBitmap || !FBitmap)
        return;
    try {
        // A bitmap's own master alpha and draw mode decide how it is laid onto another, so both
        // are set on the source before it is drawn.
        FBitmap->SetMasterAlpha(TransparencyToAlpha(FMasterAlpha));
        FBitmap->SetDrawMode(TDrawMode::dmBlend);
        // Goes straight onto the box, which skips the fine rotation as well as the projection.
        // DrawKind asks for this on rectangles with FIgnoreHelligkeit set.
        if (IgnoreProjection)
            ParentBitmap->Draw(GraficObjDrawQRect(FContainer->GetRect()),
                               QRect(0, 0, FBitmap->Width(), FBitmap->Height()), *FBitmap);
        else
            Place(*ParentBitmap, *FBitmap);
    } catch (const std::exception&) {
        // A broken object must not stop the drawing of the others.
    }
}

void TGraficObj::DrawText(TBitmap32* ParentBitmap) {
    if (!ParentBitmap || !FBitmap)
        return;
    try {
        FBitmap->SetMasterAlpha(TransparencyToAlpha(FMasterAlpha));
        FBitmap->SetDrawMode(TDrawMode::dmBlend);
        // Balloons belong to an unturned, unprojected text only: this path returns before they are
        // drawn.
        if (CanDrawProjection() || FFineRotate != 0) {
            Place(*ParentBitmap, *FBitmap);
            return;
        }
        FBaloons->Draw(ParentBitmap, FContainer->GetRect(), FFlaeche->WantFill(), FBorder->WantDraw(),
                       FFlaeche->Color(), FFlaeche->Alpha(), FBorder->Color(), FBorder->Alpha());
        ParentBitmap->Draw(GraficObjDrawQRect(FContainer->GetRect()),
                           QRect(0, 0, FBitmap->Width(), FBitmap->Height()), *FBitmap);
    } catch (const std::exception&) {
        // A broken object must not stop the drawing of the others.
    }
}

void TGraficObj::DrawBitmap(TBitmap32* ParentBitmap) {
    if (!ParentBitmap)
        return;
    try {
        // A blurred copy that already exists is reused as it is; PrepareBitmap is what brings it
        // up to date.
        if (FBlur && !FBlurBitmap)
            PrepareBitmap();
        TBitmap32* Source = FBlur ? FBlurBitmap.get() : FBitmap.get();
        if (!Source)
            return;
        const int Opacity = TransparencyToAlpha(FMasterAlpha);
        Source->SetMasterAlpha(Opacity);
        // A picture without transparent pixels, placed straight onto its box, is copied: blending it
        // would give the same pixels. Turned or projected it leaves corners that must stay blended.
        const bool Copied =
            !FPictureTransparent && Opacity == 255 && !CanDrawProjection() && FFineRotate == 0;
        Source->SetDrawMode(Copied ? TDrawMode::dmOpaque : TDrawMode::dmBlend);
        const bool Decorated = FFlaeche->WantFill() || FBorder->WantDraw() || FFarbverlauf->Active();
        if (!Decorated && !FAbrunden->Active()) {
            Place(*ParentBitmap, *Source);
            return;
        }
        // Fill, border and gradient go onto a copy, since painted into the source they would pile
        // up with each draw. Here the fill lies over the picture, as a tint when it is partly
        // transparent, whereas a text stands on top of its fill.
        TBitmap32 Copy;
        Copy.Assign(*Source);
        Copy.SetDrawMode(TDrawMode::dmBlend);
        Copy.SetMasterAlpha(Source->MasterAlpha());
        if (Decorated) {
            if (FFlaeche->WantFill())
                Copy.FillRectTS(0, 0, Copy.Width(), Copy.Height(),
                                GraficObjDrawPixel(FFlaeche->Color(), FFlaeche->Alpha()));
            if (FBorder->WantDraw())
                DrawBorderInBitmap(&Copy, FFlaeche, FBorder, FAbrunden, false, FAntialiased);
            CheckFarbverlauf(&Copy);
        }
        Place(*ParentBitmap, Copy);
    } catch (const std::exception&) {
        // A broken object must not stop the drawing of the others.
    }
}

// ParentBitmap must not be null; DrawDart and DrawLine check it. Polygon is a non-const reference,
// so both hand over a local copy rather than the part's own points.
void TGraficObj::DrawTwoPoint(TBitmap32* ParentBitmap, TPolygon32& Polygon) {
    FOutline.reset();
    TPolygon32 outline;
    if (DrawTwoPointShape(*ParentBitmap, Polygon, FFlaeche, FBorder, FAntialiased, outline))
        FOutline = std::make_unique<TPolygon32>(std::move(outline));
}

void TGraficObj::DrawDart(TBitmap32* ParentBitmap) {
    if (!ParentBitmap || !FDart)
        return;
    TPolygon32 Polygon = FDart->Outline();
    DrawTwoPoint(ParentBitmap, Polygon);
}

void TGraficObj::DrawLine(TBitmap32* ParentBitmap) {
    if (!ParentBitmap || !FLine)
        return;
    TPolygon32 Polygon;
    // TLine computes a band only from a Staerke of 2 on; at 1 its stored corners may be older
    // ones, so the segment is built from the two end points.
    if (FLine->Staerke() == 1) {
        Polygon.Add(FixedPoint(FLine->P1().x(), FLine->P1().y()));
        Polygon.Add(FixedPoint(FLine->P2().x(), FLine->P2().y()));
    } else if (!FAbrunden->Active()) {
        Polygon = FLine->BandPolygon();
    }
    DrawTwoPoint(ParentBitmap, Polygon);
}

void TGraficObj::DrawMagnifier(TBitmap32* ParentBitmap) {
    if (!ParentBitmap || !FBitmap)
        return;
    const TRect D = FContainer->GetRect();
    // Sampling comes first because the lens is then painted over the very pixels it was read from.
    // The bevel goes onto the parent last, so the object's master alpha does not fade it.
    MagnifierSample(*ParentBitmap, *FBitmap, D, FMagnification);
    FBitmap->SetDrawMode(TDrawMode::dmBlend);
    FBitmap->SetMasterAlpha(TransparencyToAlpha(FMasterAlpha));
    ParentBitmap->Draw(D.Left, D.Top, *FBitmap);
    RaiseBevels(*ParentBitmap, D, {35, 27, 19, 11, 3});
}

void TGraficObj::DrawBlur(TBitmap32* ParentBitmap) {
    if (!FBlur || !ParentBitmap || !FBitmap)
        return;
    // Width 0 means that Prepare has asked for a new sample or none was taken yet. Otherwise the
    // stored patch is reused, even if the objects below have changed since.
    if (FBitmap->Width() == 0)
        PrepareBlur(ParentBitmap);
    if (FBitmap->Width() == 0)
        return;
    FBitmap->SetDrawMode(TDrawMode::dmOpaque);
    ParentBitmap->Draw(GraficObjDrawQRect(FContainer->GetRect()),
                       QRect(0, 0, FBitmap->Width(), FBitmap->Height()), *FBitmap);
}

void TGraficObj::DrawKind(TBitmap32* ParentBitmap) {
    switch (FGraficObjTyp) {
    case TGraficObjTyp::goText:
        DrawText(ParentBitmap);
        break;
    case TGraficObjTyp::goBitmap:
        DrawBitmap(ParentBitmap);
        break;
    case TGraficObjTyp::goRectangle:
        DrawPlaced(ParentBitmap, FIgnoreHelligkeit);
        break;
    case TGraficObjTyp::goCircle:
    case TGraficObjTyp::goBrush:
    case TGraficObjTyp::goStift:
        DrawPlaced(ParentBitmap, false);
        break;
    case TGraficObjTyp::goPfeil:
        DrawDart(ParentBitmap);
        break;
    case TGraficObjTyp::goLinie:
        DrawLine(ParentBitmap);
        break;
    case TGraficObjTyp::goMagnifier:
        DrawMagnifier(ParentBitmap);
        break;
    case TGraficObjTyp::goBlur:
        DrawBlur(ParentBitmap);
        break;
    default:
        break;
    }
}

void TGraficObj::Draw(TBitmap32* ParentBitmap, bool DrawSelectedFrame, bool DrawSelectedFrameRects,
                      bool EditMode, bool IgnoreVisible) {
    if (!FVisible && !IgnoreVisible)
        return;
    DrawKind(ParentBitmap);
    // The drawing methods reached through DrawKind test for null themselves; from here on the
    // frame code uses the bitmap directly.
    if (!ParentBitmap)
        return;
    // A selected balloon brings the frame up even when DrawSelectedFrame is false or the object
    // itself is not selected.
    if (!(DrawSelectedFrame && FSelected) && FBaloons->SelectedCount() == 0)
        return;
    if (!FFocused)
        ParentBitmap->SetStipple(MarkBoxStipple);
    else
        ParentBitmap->SetStipple(EditMode ? GraficObjEditStipple : GraficObjFocusedStipple);
    ParentBitmap->SetStippleStep(0.1);
    const bool TwoPoint = FGraficObjTyp == TGraficObjTyp::goPfeil || FGraficObjTyp == TGraficObjTyp::goLinie;
    if (!TwoPoint)
        FContainer->DrawSelectedFrame(ParentBitmap);
    if (!DrawSelectedFrameRects)
        return;
    if (FGraficObjTyp == TGraficObjTyp::goPfeil) {
        FDart->DrawMouseRects(ParentBitmap);
    } else if (FGraficObjTyp == TGraficObjTyp::goLinie) {
        FLine->DrawMouseRects(ParentBitmap);
    } else {
        FContainer->DrawMouseRects(ParentBitmap);
        DrawProjectionMouseRects(ParentBitmap);
        // DrawText leaves the balloons out of a turned text, so their handles are left out too.
        if (FFineRotate == 0)
            DrawBaloonMouseRects(ParentBitmap);
    }
}

void TGraficObj::DrawProjectionMouseRects(TBitmap32* ParentBitmap) {
    // Recomputed even when no projection is drawn, so the rectangles keep up with the container.
    FProjectionRect->CalcMouseRects(*FContainer);
    if (CanDrawProjection())
        FProjectionRect->DrawMouseRects(*FContainer, ParentBitmap);
}

void TGraficObj::DrawBaloonMouseRects(TBitmap32* aBitmap) {
    for (int I = 0; I < FBaloons->Count(); ++I)
        FBaloons->Items(I)->DrawMouseRects(aBitmap);
}

// Moves the object near the top left corner, prepares and draws it there, then puts it back. The
// original is worked on, not a copy, so a change of position has to be undone: the container
// through Restore, the end points of a dart or line inside their own cases.
void TGraficObj::DrawToThumbNail(TBitmap32* ThumbnailBitmap) {
    if (!ThumbnailBitmap)
        return;
    TMarkBox Saved;
    Saved.SetRect({FContainer->X1(), FContainer->Y1(), FContainer->X2(), FContainer->Y2()});
    const auto Restore = [&] { FContainer->SetRect(Saved.GetRect()); };
    try {
        // Whichever loop runs, X1 ends at 9: a box from 100 to 150 goes to 9 to 59. The edge
        // leading the movement is set first, X1 to the left and X2 to the right, so the box is
        // never narrower than before along the way.
        while (FContainer->X1() > 9) {
            FContainer->SetX1(FContainer->X1() - 1);
            FContainer->SetX2(FContainer->X2() - 1);
        }
        while (FContainer->X1() < 9) {
            FContainer->SetX2(FContainer->X2() + 1);
            FContainer->SetX1(FContainer->X1() + 1);
        }
        while (FContainer->Y1() > 10) {
            FContainer->SetY1(FContainer->Y1() - 1);
            FContainer->SetY2(FContainer->Y2() - 1);
        }
        while (FContainer->Y1() < 9) {
            FContainer->SetY2(FContainer->Y2() + 1);
            FContainer->SetY1(FContainer->Y1() + 1);
        }
        // Has to follow the move: a blur is only emptied here and then samples the thumbnail at
        // the new position during Draw.
        Prepare(true);
        ThumbnailBitmap->SetDrawMode(TDrawMode::dmOpaque);
        switch (FGraficObjTyp) {
        case TGraficObjTyp::goText:
        case TGraficObjTyp::goBitmap:
        case TGraficObjTyp::goRectangle:
        case TGraficObjTyp::goCircle:
        case TGraficObjTyp::goStift:
        case TGraficObjTyp::goMagnifier:
        case TGraficObjTyp::goBlur: {
            // Prepare has just emptied a blur's bitmap, so its size comes from the box. With 20
            // added, a bitmap 50 wide at X1 = 9 has 9 pixels to its left and 11 to its right.
            const bool FromBox = FGraficObjTyp == TGraficObjTyp::goBlur || !FBitmap;
            ThumbnailBitmap->SetSize((FromBox ? FContainer->Width() : FBitmap->Width()) + 20,
                                     (FromBox ? FContainer->Height() : FBitmap->Height()) + 20);
            ThumbnailBitmap->Clear(clWhite32);
            Draw(ThumbnailBitmap, false, false, false, true);
            break;
        }
        case TGraficObjTyp::goPfeil: {
            const QPoint Tip = FDart->PfeilSpitze();
            const QPoint End = FDart->PfeilEnde();
            // Measured anew at each turn of the loop below, since moving the ends changes what it
            // returns. Both ends move by the same step, which keeps length and direction. The
            // shift stops at 11, and a dart already nearer to the edge is not moved.
            const auto Xs = [&] {
                int M = std::min(FDart->PfeilSpitze().x(), FDart->PfeilEnde().x());
                for (const QPoint& P : FDart->Points())
                    M = std::min(M, P.x());
                return M;
            };
            const auto Ys = [&] {
                int M = std::min(FDart->PfeilSpitze().y(), FDart->PfeilEnde().y());
                for (const QPoint& P : FDart->Points())
                    M = std::min(M, P.y());
                return M;
            };
            while (Xs() - 1 > 10) {
                FDart->CalcSpitze(FDart->PfeilSpitze().x() - 1, FDart->PfeilSpitze().y());
                FDart->CalcEnde(FDart->PfeilEnde().x() - 1, FDart->PfeilEnde().y());
            }
            while (Ys() - 1 > 10) {
                FDart->CalcSpitze(FDart->PfeilSpitze().x(), FDart->PfeilSpitze().y() - 1);
                FDart->CalcEnde(FDart->PfeilEnde().x(), FDart->PfeilEnde().y() - 1);
            }
            int MaxX = FDart->PfeilSpitze().x();
            int MaxY = FDart->PfeilSpitze().y();
            int MinX = MaxX;
            int MinY = MaxY;
            for (const QPoint& P : FDart->Points()) {
                MinX = std::min(MinX, P.x());
                MinY = std::min(MinY, P.y());
                MaxX = std::max(MaxX, P.x());
                MaxY = std::max(MaxY, P.y());
            }
            ThumbnailBitmap->SetSize(MaxX - MinX + 20, MaxY - MinY + 20);
            DrawCheckerboard(ThumbnailBitmap, 3);
            Draw(ThumbnailBitmap, false, false, false, true);
            FDart->CalcSpitze(Tip.x(), Tip.y());
            FDart->CalcEnde(End.x(), End.y());
            break;
        }
        case TGraficObjTyp::goLinie: {
            const QPoint P1 = FLine->P1();
            const QPoint P2 = FLine->P2();
            // A line from (50, 40) to (150, 90) moves by 39 and 29 to (11, 11) and (111, 61), and
            // the thumbnail becomes 120 by 70. min and abs allow for either end being the left or
            // upper one.
            while (std::min(FLine->P1().x(), FLine->P2().x()) - 1 > 10) {
                FLine->CalcP1(FLine->P1().x() - 1, FLine->P1().y());
                FLine->CalcP2(FLine->P2().x() - 1, FLine->P2().y());
            }
            while (std::min(FLine->P1().y(), FLine->P2().y()) - 1 > 10) {
                FLine->CalcP1(FLine->P1().x(), FLine->P1().y() - 1);
                FLine->CalcP2(FLine->P2().x(), FLine->P2().y() - 1);
            }
            ThumbnailBitmap->SetSize(std::abs(FLine->P2().x() - FLine->P1().x()) + 20,
                                     std::abs(FLine->P2().y() - FLine->P1().y()) + 20);
            DrawCheckerboard(ThumbnailBitmap, 3);
            Draw(ThumbnailBitmap, false, false, false, true);
            FLine->CalcP1(P1.x(), P1.y());
            FLine->CalcP2(P2.x(), P2.y());
            break;
        }
        // Other kinds are drawn onto the thumbnail with the size and background it came with.
        default:
            Draw(ThumbnailBitmap, false, false, false, true);
            break;
        }
    } catch (...) {
        // The container must be back in its place before the caller sees the exception.
        Restore();
        throw;
    }
    Restore();
}

} // namespace korvanta::graphics::older

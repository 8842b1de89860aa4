// Each kind of the print layout's graphic objects turns its look into its picture's pixels.
#include "objects/GraficObjDraw.h"

#include "bitmap/Color32.h"
#include "bitmap/FixedPoint.h"
#include "bitmap/ImageEffects.h"
#include "bitmap/Polygon32.h"
#include "bitmap/Transformation.h"
#include "core/Font.h"
#include "objects/GR32EventHandler.h"
#include "objects/GraficObjs.h"
#include "older/GR32Help.h"
#include "os/SafeFileWrite.h"
#include "print/ReportDraw.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvanta {

namespace {

// The alpha byte is 0 and the colour bytes are white, so a picture cleared with this adds nothing
// to the page when it is blended, until something is drawn on it.
constexpr TColor32 GraficObjDrawTransparent = 0x00FFFFFF;
// Beyond this a layout from outside would hold the drawing for minutes; the picture looks the same.
constexpr int GraficObjDrawMaxBlurPasses = 100;

// The objects store a transparency, not an alpha, so the value has to pass through
// TransparencyToAlpha before it goes into the colour's alpha byte.
TColor32 GraficObjDrawColor(TColor Color, int Transparency) {
    return SetAlpha(Color32(Color), TransparencyToAlpha(Transparency));
}

// The prepare methods end their catch blocks here, so a failed step becomes a message on the main
// thread and the exception goes no further. Prefix names the step.
void GraficObjDrawReport(const QString& Prefix, const std::exception& E) {
    ProtocolManager().SendToMainThread(ptException, Prefix + ExceptionMessage(E));
}

// A picture within the bitmap layer's allocation limit; a larger one is reported once and not
// made: a layout from outside must not take the program's memory.
bool GraficObjDrawFits(qint64 Width, qint64 Height) {
    // Qt counts the limit in megabytes, and the shift by 20 turns it into bytes. A value below 1
    // is counted as one megabyte.
    const qint64 limit = qint64(std::max(QImageReader::allocationLimit(), 1)) << 20;
    // Four bytes per pixel. With a limit of 256 the bound is 268435456 bytes, which 8192 x 8192
    // just reaches and still passes. The qint64 parameters matter: 100000 x 100000 x 4 would
    // overflow an int.
    if (Width * Height * 4 <= limit)
        return true;
    ProtocolManager().SendToMainThread(
        ptError, QStringLiteral("GraficObj: Bild %1 x %2 Pixel, zu groß").arg(Width).arg(Height));
    return false;
}

// The picture's pixels emptied and sized to the box, the box's ratio taken from them, all
// transparent white; false (the pixels left empty) for a box beyond the allocation limit.
bool GraficObjDrawResetToBox(TGraficObj& Obj, TBitmap32& Pixels) {
    Pixels.SetSize(0, 0);
    if (!GraficObjDrawFits(Obj.Container()->GetWidth(), Obj.Container()->GetHeight()))
        return false;
    Pixels.SetSize(Obj.Container()->GetWidth(), Obj.Container()->GetHeight());
    // The ratio is read from the bitmap, so this has to follow the SetSize above; before it the
    // bitmap would still be 0 x 0.
    Obj.CalcAspectRatio(Obj.Bitmap());
    Pixels.Clear(GraficObjDrawTransparent);
    return true;
}

// One report per blur that was cut down.
int GraficObjDrawBlurPasses(int Passes) {
    // A count of 100 passes unchanged, while 250 is reported and comes back as 100. Nothing is
    // raised from below, so zero and negative counts go through as they are.
    if (Passes <= GraficObjDrawMaxBlurPasses)
        return Passes;
    ProtocolManager().SendToMainThread(
        ptError,
        QStringLiteral("FastBlur: %1 Durchläufe, höchstens %2").arg(Passes).arg(GraficObjDrawMaxBlurPasses));
    return GraficObjDrawMaxBlurPasses;
}

// Shared by the layout markers for spaces, page breaks and repeaters: a transparent picture of the
// box's size with a stippled frame around it.
void GraficObjDrawMarker(TGraficObj& Obj, const QVector<TColor32>& Stipple, bool Blank) {
    TBitmap32* pixels = GraficObjPixels(Obj.Bitmap());
    if (!pixels)
        return;
    // The reset stands first in the condition, so it also runs for Blank: the picture then has the
    // box's size but stays fully transparent.
    if (!GraficObjDrawResetToBox(Obj, *pixels) || Blank)
        return;
    pixels->SetStipple(Stipple);
    pixels->SetStippleStep(0.5);
    pixels->FrameRectTSP(0, 0, pixels->Width(), pixels->Height());
}

// TRect's Right and Bottom lie just outside the area, while a QRect built from two points includes
// both of them. Left 10 and Right 30 become 10 to 29, again 20 pixels wide; without the -1 each
// drawing would be a pixel too wide and too high.
QRect GraficObjDrawQRect(const TRect& R) {
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

// Draw chooses among these three for the selection: A when the object is not focused, B when it is
// focused outside edit mode, and A and C in turn in edit mode.
const QVector<TColor32> GraficObjDrawPatternA = {0xFFFFFFFF, 0xFF007F00, 0xFFFF0000, 0xFF0000FF,
                                                 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFF00, 0xFF000000};
const QVector<TColor32> GraficObjDrawPatternB = {0xFFFFFFFF, 0xFF0000FF};
const QVector<TColor32> GraficObjDrawPatternC = {0xFF007F00, 0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000,
                                                 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF000000};

// No colour is passed: the handle appears in the stipple pattern the bitmap carries at that
// moment, so the pattern must be set before the handles are drawn.
void GraficObjDrawHandle(TBitmap32& Bitmap, const TRect& R) {
    Bitmap.FrameRectTSP(R.Left, R.Top, R.Right, R.Bottom);
}

// Src blended at the object's transparency: distorted, else turned, else stretched into the box;
// a kind may leave out distortion or turning.
void GraficObjDrawPlace(const TGraficObj& Obj, TBitmap32& Src, TBitmap32& Dst, bool MayDistort,
                        bool MayRotate) {
    // An empty picture must stop here, because DoFineRotate divides by the source's width and
    // height.
    if (Src.Width() <= 0 || Src.Height() <= 0)
        return;
    // Draw mode and master alpha are set on the source, which is often the object's own picture,
    // and they stay on it after the call.
    Src.SetDrawMode(TDrawMode::dmBlend);
    Src.SetMasterAlpha(TransparencyToAlpha(Obj.MasterAlpha()));
    if (MayDistort && TGraficObjDraw::CanDrawProjection(Obj))
        TGraficObjDraw::DoProjection(Obj, Src, Dst);
    else if (MayRotate && Obj.FineRotate() != 0)
        TGraficObjDraw::DoFineRotate(Obj, Obj.FineRotate(), Src, Dst);
    else
        Dst.Draw(GraficObjDrawQRect(Obj.Container()->GetRect()), Src.BoundsRect(), Src);
}

// A picture object's picture with its fill, frame and gradient laid on; false when it has none to
// lay on (the source is placed as it is).
bool GraficObjDrawDecorated(const TGraficObj& Obj, const TBitmap32& Source, TBitmap32& Copy) {
    const bool decorated =
        Obj.Flaeche()->WantFill() || Obj.Border()->WantDraw() || Obj.Farbverlauf()->Active();
    if (!decorated && !Obj.Abrunden()->Active())
        return false;
    // The decoration goes onto a copy. Laid on the source itself, it would become part of the
    // object's picture and grow stronger with each draw.
    Copy.Assign(Source);
    if (decorated) {
        // The fill lies over the picture, not under it, so it tints the picture according to its
        // transparency. The frame follows, and the gradient comes last, over both.
        if (Obj.Flaeche()->WantFill())
            Copy.FillRectTS(0, 0, Copy.Width(), Copy.Height(),
                            GraficObjDrawColor(Obj.Flaeche()->Color(), Obj.Flaeche()->Alpha()));
        if (Obj.Border()->WantDraw())
            DrawBorderInBitmap(&Copy, Obj.Flaeche(), Obj.Border(), Obj.Abrunden(), false, Obj.Antialiased());
        TGraficObjDraw::CheckFarbverlauf(Obj, &Copy);
    }
    return true;
}

void GraficObjDrawPicture(const TGraficObj& Obj, TBitmap32& Parent) {
    // With blur on, only the blurred copy is used. While that copy does not exist, GraficObjPixels
    // gets a null pointer and returns null, and nothing is drawn.
    TBitmap32* source = GraficObjPixels(Obj.Blur() ? Obj.FBlurBitmap.get() : Obj.Bitmap());
    if (!source)
        return;
    TBitmap32 copy;
    GraficObjDrawPlace(Obj, GraficObjDrawDecorated(Obj, *source, copy) ? copy : *source, Parent, true, true);
}

// Draws one object according to its kind. Kinds with a prepared picture have it placed into the
// box, arrows and lines are drawn from their points, and magnifier and blur take what already lies
// on Parent, so for those two the order of the objects on the page counts.
void GraficObjDrawKind(TGraficObj& Obj, TBitmap32& Parent, bool IsPrinting) {
    TBitmap32* pixels = GraficObjPixels(Obj.Bitmap());
    switch (Obj.GraficObjTyp()) {
    case TGraficObjTyp::goText:
        if (!pixels)
            break;
        // Balloons belong to the plain box; a turned or distorted text goes without them.
        if (!TGraficObjDraw::CanDrawProjection(Obj) && Obj.FineRotate() == 0)
            TGraficObjDraw::DrawBaloons(*Obj.Baloons(), &Parent, Obj.Container()->GetRect(),
                                        Obj.Flaeche()->WantFill(), Obj.Border()->WantDraw(),
                                        Obj.Flaeche()->Color(), Obj.Flaeche()->Alpha(), Obj.Border()->Color(),
                                        Obj.Border()->Alpha());
        GraficObjDrawPlace(Obj, *pixels, Parent, true, true);
        break;
    case TGraficObjTyp::goCircle:
        if (pixels)
            GraficObjDrawPlace(Obj, *pixels, Parent, true, true);
        break;
    case TGraficObjTyp::goPfeil:
        TGraficObjDraw::DrawDart(Obj, &Parent);
        break;
    case TGraficObjTyp::goLinie:
        TGraficObjDraw::DrawLine(Obj, &Parent);
        break;
    case TGraficObjTyp::goBitmap:
        // The blurred copy is made at the first draw that needs it and reused while it exists, so
        // the blur is not computed anew for each draw. With no painter installed the copy is not
        // made here.
        if (TGraficObjPainter* painter = GraficObjPainter(); painter && Obj.Blur() && !Obj.FBlurBitmap)
            painter->PrepareBitmap(Obj);
        GraficObjDrawPicture(Obj, Parent);
        break;
    case TGraficObjTyp::goRectangle:
        // With IgnoreHelligkeit set, both distortion and turning are switched off, and the picture
        // is just stretched into the box.
        if (pixels)
            GraficObjDrawPlace(Obj, *pixels, Parent, !Obj.IgnoreHelligkeit(), !Obj.IgnoreHelligkeit());
        break;
    case TGraficObjTyp::goBrush:
    case TGraficObjTyp::goStift:
        // An object with IsDrawed set is only stretched into its box, even if it has corner
        // offsets or a FineRotate value.
        if (pixels)
            GraficObjDrawPlace(Obj, *pixels, Parent, !Obj.IsDrawed, !Obj.IsDrawed);
        break;
    case TGraficObjTyp::goMagnifier:
        TGraficObjDraw::DrawMagnifier(Obj, &Parent);
        break;
    case TGraficObjTyp::goBlur:
        // An emptied bitmap blurs what now lies below; a kept one shows the blur as it was.
        if (pixels && Obj.Blur()) {
            // Width 0 is the sign that the blur must be taken again. PrepareBlur leaves that state
            // behind when it fails or finds the box too small, so the next draw tries once more.
            if (pixels->Width() == 0)
                TGraficObjDraw::PrepareBlur(Obj, &Parent);
            // The box is read again here because PrepareBlur may have pulled it inside the page.
            Parent.Draw(GraficObjDrawQRect(Obj.Container()->GetRect()), pixels->BoundsRect(), *pixels);
        }
        break;
    case TGraficObjTyp::goSpaceChar:
    case TGraficObjTyp::goSpaceLine:
    case TGraficObjTyp::goNextPage:
    case TGraficObjTyp::goRepeater:
        // These markers are aids for the screen: they are left out when printing and are neither
        // distorted nor turned.
        if (pixels && !IsPrinting)
            GraficObjDrawPlace(Obj, *pixels, Parent, false, false);
        break;
    default:
        break;
    }
}

// Goes from the tip through P1 to P6 and back to the tip, which makes eight points. Since the tip
// is repeated, the point list is closed by itself, also for TwoPointShape, which hands it on as
// plain points.
TPolygon32 GraficObjDrawDartPolygon(const TDart& Dart) {
    TPolygon32 polygon;
    const TFixedPoint tip = FixedPoint(Dart.PfeilSpitzeX(), Dart.PfeilSpitzeY());
    polygon.Add(tip);
    for (const TPoint& p : {Dart.P1, Dart.P2, Dart.P3, Dart.P4, Dart.P5, Dart.P6})
        polygon.Add(FixedPoint(p.X, p.Y));
    polygon.Add(tip);
    return polygon;
}

// Below a width of 2 the line is its two points; the band is not computed then.
TPolygon32 GraficObjDrawLinePolygon(const TLine& Line) {
    TPolygon32 polygon;
    if (Line.Staerke() < 2) {
        polygon.Add(FixedPoint(Line.P1X(), Line.P1Y()));
        polygon.Add(FixedPoint(Line.P2X(), Line.P2Y()));
        return polygon;
    }
    // The order runs along one side of the band and back along the other. With the last two points
    // swapped the outline would cross itself. The first point is not repeated, so whoever draws
    // the edge must close the shape.
    for (const TPoint& p : {Line.P1PointOben, Line.P2PointOben, Line.P2PointUnten, Line.P1PointUnten})
        polygon.Add(FixedPoint(p.X, p.Y));
    return polygon;
}

void GraficObjDrawShape(TGraficObj& Obj, TBitmap32& Parent, TPolygon32 Polygon) {
    DrawTwoPointShape(Parent, Polygon, Obj.Flaeche(), Obj.Border(), Obj.Antialiased(), Obj.Outline);
}

// Takes the polygon by value, as it sets the closing, fill mode and smoothing on it. Closed must
// be false for a line of two points, which has no area to go around.
void GraficObjDrawSelectedOutline(TBitmap32* Parent, TPolygon32 Polygon, bool Closed, bool Antialiased) {
    if (!Parent)
        return;
    Polygon.SetClosed(Closed);
    Polygon.SetFillMode(TPolyFillMode::pfAlternate);
    Polygon.SetAntialiased(Antialiased);
    Polygon.DrawEdge(*Parent, 0xFF7F7F7F);
}

// The arrow moved through its setters until its points' smallest x (then y) is 10: by the whole
// distance at once, then a pixel at a time while the rounded outline allows.
void GraficObjDrawDartToCorner(TDart& Dart) {
    // The end point is included although it is not part of the arrow's polygon, so it too stays at
    // 10 or beyond after the move.
    const auto smallest = [&Dart](bool Horizontal) {
        int least = Horizontal ? Dart.PfeilSpitzeX() : Dart.PfeilSpitzeY();
        for (const TPoint& p : {TPoint{Dart.PfeilEndeX(), Dart.PfeilEndeY()}, Dart.P1, Dart.P2, Dart.P3,
                                Dart.P4, Dart.P5, Dart.P6})
            least = std::min(least, Horizontal ? p.X : p.Y);
        return least;
    };
    // Tip and end are shifted by the same amount, which keeps the arrow's length and direction.
    // The outline is read again only after both calls, since between them the arrow is stretched.
    const auto move = [&Dart](int DX, int DY) {
        Dart.CalcSpitze(Dart.PfeilSpitzeX() + DX, Dart.PfeilSpitzeY() + DY);
        Dart.CalcEnde(Dart.PfeilEndeX() + DX, Dart.PfeilEndeY() + DY);
    };
    // A smallest x of 250 gives a move by 10 - 250 = -240. If the recomputed outline then still
    // starts at 11 or 12, the loop below takes off the rest. A smallest value of 10 or less is
    // left alone, so nothing is pushed to the right.
    if (smallest(true) >= 11)
        move(10 - smallest(true), 0);
    while (smallest(true) >= 11)
        move(-1, 0);
    if (smallest(false) >= 11)
        move(0, 10 - smallest(false));
    while (smallest(false) >= 11)
        move(0, -1);
}

// The line moved until one point's x (then y) is 10.
void GraficObjDrawLineToCorner(TLine& Line) {
    // Points (50, 5) and (30, 40) give left 30 and top 5, so dx is 20 and dy is 0; the line moves
    // to (30, 5) and (10, 40). Both ends get the same shift, which keeps length and slope.
    const int left = std::min(Line.P1X(), Line.P2X());
    const int top = std::min(Line.P1Y(), Line.P2Y());
    const int dx = left > 10 ? left - 10 : 0;
    const int dy = top > 10 ? top - 10 : 0;
    Line.CalcP1(Line.P1X() - dx, Line.P1Y() - dy);
    Line.CalcP2(Line.P2X() - dx, Line.P2Y() - dy);
}

bool GraficObjDrawAnyBaloonSelected(const TGraficObj& Obj) {
    for (int i = 0; i < Obj.Baloons()->Count(); ++i)
        if (Obj.Baloons()->Items(i)->Selected())
            return true;
    return false;
}

} // namespace

void TGraficObjBitmap32::Assign(const TGraficObjBitmap& Source) {
    // Pixels can be copied only from a bitmap of this same class. Another kind of source gives
    // just its size.
    if (const auto* source = dynamic_cast<const TGraficObjBitmap32*>(&Source)) {
        Pixels.Assign(source->Pixels);
        return;
    }
    Pixels.SetSize(0, 0);
    Pixels.SetSize(Source.Width(), Source.Height());
}

// Returns null for a null pointer as well as for a bitmap of another class, because the cast
// yields null in both cases. Callers take null as nothing to draw on. The pointer leads into the
// bitmap object and ends with it.
TBitmap32* GraficObjPixels(TGraficObjBitmap* Bitmap) {
    auto* bitmap = dynamic_cast<TGraficObjBitmap32*>(Bitmap);
    return bitmap ? &bitmap->Pixels : nullptr;
}

// GraficObjPixels recognises just this class, so a bitmap from here is one that the drawing code
// can fill.
std::unique_ptr<TGraficObjBitmap> TGraficObjDraw::NewBitmap() {
    return std::make_unique<TGraficObjBitmap32>();
}

// Renders the object's own picture anew. Arrows, lines, magnifiers and blur fields fall to the
// default, since Draw makes them from their points or from the page below. DoAssignBitmapFont and
// CalcWidthAndHeight reach only the text kind.
void TGraficObjDraw::Prepare(TGraficObj& Obj, bool DoAssignBitmapFont, bool CalcWidthAndHeight) {
    switch (Obj.GraficObjTyp()) {
    case TGraficObjTyp::goText:
        PrepareTextBitmap(Obj, DoAssignBitmapFont, CalcWidthAndHeight);
        break;
    case TGraficObjTyp::goStift:
        PrepareStift(Obj, TPrepareModus::pmNone);
        break;
    case TGraficObjTyp::goBitmap:
        PrepareBitmap(Obj);
        break;
    case TGraficObjTyp::goRectangle:
        PrepareRectangleBitmap(Obj);
        break;
    case TGraficObjTyp::goCircle:
        PrepareCircleBitmap(Obj);
        break;
    case TGraficObjTyp::goSpaceChar:
        PrepareSpaceCharBitmap(Obj);
        break;
    case TGraficObjTyp::goSpaceLine:
        PrepareSpaceLineBitmap(Obj);
        break;
    case TGraficObjTyp::goNextPage:
        PrepareNextPageBitmap(Obj);
        break;
    case TGraficObjTyp::goRepeater:
        PrepareRepeaterBitmap(Obj);
        break;
    default:
        break;
    }
}

void TGraficObjDraw::PrepareBitmap(TGraficObj& Obj) {
    if (!Obj.Bitmap())
        return;
    TGraficObjs* list = Obj.Parent();
    // A function text starting with '=' is evaluated by the list's callback, and its result is
    // taken as the name of the picture file. This must come before the blur, which would otherwise
    // be made from the previous picture.
    if (Obj.FunctionText().startsWith(QLatin1Char('=')) && list && list->OnGetFunctionText) {
        Obj.SetFileName(AnsiString(list->OnGetFunctionText(&Obj, Obj.FunctionText())));
        Obj.LoadPicture();
    }
    if (!Obj.Blur())
        return;
    if (!Obj.FBlurBitmap)
        Obj.FBlurBitmap = NewBitmap();
    // The copy is filled from the sharp picture each time. Blurring the old copy again would add
    // up with each call, and the object's own picture has to stay sharp for when blur is switched
    // off.
    Obj.FBlurBitmap->Assign(*Obj.Bitmap());
    FastBlur(GraficObjPixels(Obj.FBlurBitmap.get()), Obj.BlurRadius(),
             GraficObjDrawBlurPasses(Obj.BlurPasses()));
}

void TGraficObjDraw::LoadPictureFile(TGraficObj& Obj, const QString& FileName) {
    if (TBitmap32* pixels = GraficObjPixels(Obj.Bitmap()))
        pixels->LoadFromFile(FileName);
}

// PrepareTextBitmap measures and renders with the bitmap's font. A call there with
// DoAssignBitmapFont false relies on the font having been set, here or by an earlier call.
void TGraficObjDraw::FontToBitmapFont(TGraficObj& Obj) {
    TBitmap32* pixels = GraficObjPixels(Obj.Bitmap());
    if (pixels && Obj.Text())
        FontClassToFont(Obj.Text()->FontClass(), pixels->Font());
}

// Draws the object first, then its border, then the handles, so that the handles lie on top.
// Visible can be overruled by IgnoreVisible.
void TGraficObjDraw::Draw(TGraficObj& Obj, TBitmap32* ParentBitmap, bool DrawSelectedFrame,
                          bool DrawSelectedFrameRects, bool EditMode, bool IgnoreVisible,
                          bool ShowObjectBorders, bool IsPrinting) {
    if (!ParentBitmap || (!Obj.Visible() && !IgnoreVisible))
        return;
    try {
        GraficObjDrawKind(Obj, *ParentBitmap, IsPrinting);
    } catch (const std::exception&) {
        // One broken object must not stop the page.
    }
    // Arrows and lines are described by their two points, so they get no box frame and have their
    // own handles below.
    const TGraficObjTyp typ = Obj.GraficObjTyp();
    const bool twoPoint = typ == TGraficObjTyp::goPfeil || typ == TGraficObjTyp::goLinie;
    const TCustomBox* box = Obj.Container();
    if (ShowObjectBorders && !twoPoint)
        DrawBorderFrame(*box, ParentBitmap);
    // A selected balloon is enough to go on, even when the object itself is not selected or
    // DrawSelectedFrame is false.
    if (!(DrawSelectedFrame && Obj.Selected()) && !GraficObjDrawAnyBaloonSelected(Obj))
        return;
    // The pattern is set before DrawSelectedFrameRects is tested, so it stays on the page bitmap
    // even when no handles are drawn, and a later frame drawn without a colour uses it. In edit
    // mode an even OddCounter gives C and an odd one A.
    if (!Obj.Focused())
        ParentBitmap->SetStipple(GraficObjDrawPatternA);
    else if (!EditMode)
        ParentBitmap->SetStipple(GraficObjDrawPatternB);
    else
        ParentBitmap->SetStipple(Obj.OddCounter % 2 != 0 ? GraficObjDrawPatternA : GraficObjDrawPatternC);
    ParentBitmap->SetStippleStep(0.1);
    if (!DrawSelectedFrameRects)
        return;
    if (typ == TGraficObjTyp::goPfeil) {
        if (Obj.Dart())
            DrawMouseRects(*Obj.Dart(), ParentBitmap);
        return;
    }
    if (typ == TGraficObjTyp::goLinie) {
        if (Obj.Line())
            DrawMouseRects(*Obj.Line(), ParentBitmap);
        return;
    }
    TCustomBox* container = Obj.Container();
    DrawMouseRects(*container, ParentBitmap);
    // The distortion's handles are recomputed either way, for the hit tests.
    if (CanDrawProjection(Obj))
        DrawMouseRects(*Obj.ProjectionRect(), *container, ParentBitmap);
    else
        Obj.ProjectionRect()->CalcMouseRects(*container);
    DrawBaloonMouseRects(Obj, ParentBitmap);
}

void TGraficObjDraw::DrawMouseRects(TProjectionRect& Projection, const TCustomBox& Box, TBitmap32* Bitmap) {
    // The rectangles are computed before the bitmap is tested, so a call with a null bitmap still
    // updates them for the mouse.
    Projection.CalcMouseRects(Box);
    if (!Bitmap)
        return;
    for (const TRect& r : {Projection.memLO, Projection.memRO, Projection.memRU, Projection.memLU})
        GraficObjDrawHandle(*Bitmap, r);
}

void TGraficObjDraw::DrawBaloonMouseRects(TGraficObj& Obj, TBitmap32* Bitmap) {
    // A turned object shows no balloons, so it gets no balloon handles either, and their
    // rectangles keep their last values.
    if (Obj.FineRotate() != 0)
        return;
    for (int i = 0; i < Obj.Baloons()->Count(); ++i) {
        TBaloon* baloon = Obj.Baloons()->Items(i);
        baloon->CalcMouseRect();
        if (Bitmap)
            GraficObjDrawHandle(*Bitmap, baloon->MouseRect);
    }
}

void TGraficObjDraw::DrawDart(TGraficObj& Obj, TBitmap32* ParentBitmap) {
    // The old outline is dropped before the test, so an object that cannot be drawn does not keep
    // the outline of an earlier position.
    Obj.Outline = TPolygon32();
    if (ParentBitmap && Obj.Dart())
        GraficObjDrawShape(Obj, *ParentBitmap, GraficObjDrawDartPolygon(*Obj.Dart()));
}

void TGraficObjDraw::DrawLine(TGraficObj& Obj, TBitmap32* ParentBitmap) {
    Obj.Outline = TPolygon32();
    if (ParentBitmap && Obj.Line())
        GraficObjDrawShape(Obj, *ParentBitmap, GraficObjDrawLinePolygon(*Obj.Line()));
}

void TGraficObjDraw::DrawSelectedFrame(const TDart& Dart, TBitmap32* ParentBitmap, bool Antialiased) {
    GraficObjDrawSelectedOutline(ParentBitmap, GraficObjDrawDartPolygon(Dart), true, Antialiased);
}

void TGraficObjDraw::DrawSelectedFrame(const TLine& Line, TBitmap32* ParentBitmap, bool Antialiased) {
    // The limit of 2 matches GraficObjDrawLinePolygon: from there on it gives a band of four
    // points that must be closed, below it two points that stay open. Both places have to change
    // together.
    GraficObjDrawSelectedOutline(ParentBitmap, GraficObjDrawLinePolygon(Line), Line.Staerke() >= 2,
                                 Antialiased);
}

void TGraficObjDraw::DrawMouseRects(TDart& Dart, TBitmap32* ParentBitmap) {
    Dart.CalcGrapRects();
    if (!ParentBitmap)
        return;
    GraficObjDrawHandle(*ParentBitmap, Dart.PfeilSpitzeGrapRect);
    GraficObjDrawHandle(*ParentBitmap, Dart.PfeilEndeGrapRect);
}

void TGraficObjDraw::DrawMouseRects(TLine& Line, TBitmap32* ParentBitmap) {
    Line.CalcGrapRects();
    if (!ParentBitmap)
        return;
    GraficObjDrawHandle(*ParentBitmap, Line.P1GrapRect);
    GraficObjDrawHandle(*ParentBitmap, Line.P2GrapRect);
}

void TGraficObjDraw::DrawMouseRects(TCustomBox& Box, TBitmap32* Bitmap) {
    // Unlike the versions for arrows, lines and distortions, a null bitmap ends this before
    // CalcMouseRects runs, so the box keeps its old rectangles. A false result from CalcMouseRects
    // draws no handles at all.
    if (!Bitmap || !Box.CalcMouseRects())
        return;
    for (const TRect& r : {Box.Rlo, Box.Rmo, Box.Rro, Box.Rmr, Box.Rru, Box.Rmu, Box.Rlu, Box.Rml})
        GraficObjDrawHandle(*Bitmap, r);
}

void TGraficObjDraw::DrawSelectedFrame(const TCustomBox& Box, TBitmap32* Bitmap) {
    if (!Bitmap)
        return;
    // Only a TMarkBox brings its own pattern. For other boxes the frame below uses whatever
    // stipple the bitmap already has.
    if (dynamic_cast<const TMarkBox*>(&Box)) {
        Bitmap->SetStipple(GraficObjDrawPatternA);
        Bitmap->SetStippleStep(0.1);
    }
    const TRect r = Box.GetRect();
    if (Box.Flaeche()->WantFill())
        Bitmap->FillRectTS(r.Left, r.Top, r.Right, r.Bottom,
                           GraficObjDrawColor(Box.Flaeche()->Color(), Box.Flaeche()->Alpha()));
    Bitmap->FrameRectTSP(r.Left, r.Top, r.Right, r.Bottom);
}

void TGraficObjDraw::DrawBorderFrame(const TCustomBox& Box, TBitmap32* Bitmap) {
    if (!Bitmap)
        return;
    const TRect r = Box.GetRect();
    Bitmap->FrameRectTS(r.Left, r.Top, r.Right, r.Bottom, 0xFFC0C0C0);
}

void TGraficObjDraw::DrawBaloons(TBaloons& Baloons, TBitmap32* Bitmap, const TRect& R, bool FlaecheFuellen,
                                 bool RahmenZeichnen, TColor FlaecheColor, int FlaecheAlpha,
                                 TColor RahmenColor, int RahmenAlpha) {
    if (!Bitmap)
        return;
    for (int i = 0; i < Baloons.Count(); ++i) {
        TBaloon* baloon = Baloons.Items(i);
        // Run with the current box at each draw, before P1 and P2 are read, so the tail does not
        // keep points from an earlier position of the box.
        baloon->CalcRumpf(R);
        DrawBaloonTail(*Bitmap, QPoint(baloon->P1.X, baloon->P1.Y), QPoint(baloon->X(), baloon->Y()),
                       QPoint(baloon->P2.X, baloon->P2.Y), FlaecheFuellen, RahmenZeichnen, FlaecheColor,
                       FlaecheAlpha, RahmenColor, RahmenAlpha, baloon->Selected(), baloon->Focused());
    }
}

// The eight values are offsets from the box's corners, so all zero means an undistorted box. One
// value other than zero is enough to take the way through DoProjection, which then also replaces
// turning.
bool TGraficObjDraw::CanDrawProjection(const TGraficObj& Obj) {
    const TProjectionRect* p = Obj.ProjectionRect();
    return p->X1() != 0 || p->Y1() != 0 || p->X2() != 0 || p->Y2() != 0 || p->X3() != 0 || p->Y3() != 0 ||
           p->X4() != 0 || p->Y4() != 0;
}

void TGraficObjDraw::DoProjection(const TGraficObj& Obj, const TBitmap32& Src, TBitmap32& Dst) {
    const TCustomBox* box = Obj.Container();
    const TProjectionRect* p = Obj.ProjectionRect();
    TProjectiveTransformation t;
    // The source corners are mapped to the box's corners, each shifted by its offset, going round
    // the box: X1/Y1, X2/Y1, X2/Y2, X1/Y2. The numbering differs by one, as offset 1 belongs to
    // target 0. With the box's X2 at 300 and an offset X2 of -20, only that corner moves, to 280.
    t.SetSrcRect(Src.BoundsRect());
    t.X0 = box->X1() + p->X1();
    t.Y0 = box->Y1() + p->Y1();
    t.X1 = box->X2() + p->X2();
    t.Y1 = box->Y1() + p->Y2();
    t.X2 = box->X2() + p->X3();
    t.Y2 = box->Y2() + p->Y3();
    t.X3 = box->X1() + p->X4();
    t.Y3 = box->Y2() + p->Y4();
    Transform(Dst, Src, t);
}

void TGraficObjDraw::DoFineRotate(const TGraficObj& Obj, int Rotate, const TBitmap32& Src, TBitmap32& Dst) {
    const TCustomBox* box = Obj.Container();
    TAffineTransformation t;
    t.SetSrcRect(Src.BoundsRect());
    // The order counts: the picture is scaled to the box's size, moved to the box's corner, and
    // then turned around the box's centre in page coordinates. For X1 50, X2 450, Y1 60 and Y2 360
    // the centre is (250, 210); turning before the move would swing the picture out of its place.
    t.Scale(double(box->GetWidth()) / Src.Width(), double(box->GetHeight()) / Src.Height());
    t.Translate(box->X1(), box->Y1());
    t.Rotate(box->X1() + (box->X2() - box->X1()) / 2, box->Y1() + (box->Y2() - box->Y1()) / 2, Rotate);
    Transform(Dst, Src, t);
}

void TGraficObjDraw::PrepareBlur(TGraficObj& Obj, TBitmap32* ParentBitmap) {
    TBitmap32* pixels = GraficObjPixels(Obj.Bitmap());
    if (!Obj.Blur() || !ParentBitmap || !pixels)
        return;
    try {
        // Emptied first, so an exception before the new size is set leaves width 0 and the next
        // draw starts over.
        pixels->SetSize(0, 0);
        TCustomBox* box = Obj.Container();
        // Step by step through the setters, which refuse a corner beyond the other.
        while (box->X1() < 0)
            box->SetX1(box->X1() + 1);
        while (box->Y1() < 0)
            box->SetY1(box->Y1() + 1);
        while (box->X2() > ParentBitmap->Width())
            box->SetX2(box->X2() - 1);
        while (box->Y2() > ParentBitmap->Height())
            box->SetY2(box->Y2() - 1);
        // Read only after the corners were pulled in, so that the copy below takes its pixels from
        // inside the page bitmap. The change to the box is lasting.
        const TRect r = box->GetRect();
        pixels->SetSize(r.Right - r.Left, r.Bottom - r.Top);
        // Below two pixels in either direction there is nothing to blur. The picture goes back to
        // empty, which Draw takes as not yet prepared.
        if (pixels->Width() < 2 || pixels->Height() < 2) {
            pixels->SetSize(0, 0);
            return;
        }
        pixels->SetDrawMode(TDrawMode::dmOpaque);
        // The page is the source of this copy, so its own mode decides how the pixels are taken
        // over. Opaque copies them unchanged; the old mode is put back afterwards, because the
        // page is still being drawn on.
        const TDrawMode parentMode = ParentBitmap->DrawMode();
        ParentBitmap->SetDrawMode(TDrawMode::dmOpaque);
        pixels->Draw(pixels->BoundsRect(), GraficObjDrawQRect(r), *ParentBitmap);
        ParentBitmap->SetDrawMode(parentMode);
        FastBlur(pixels, Obj.BlurRadius(), GraficObjDrawBlurPasses(Obj.BlurPasses()));
        ParentBitmap->Draw(GraficObjDrawQRect(r), pixels->BoundsRect(), *pixels);
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("DrawBlur... "), E);
    }
}

// Moves the object itself to the thumbnail's corner, prepares and draws it there, and puts it
// back. During the call its box and points hold other values, so nothing else may read them
// meanwhile.
void TGraficObjDraw::DrawToThumbNail(TGraficObj& Obj, TBitmap32* Thumbnail) {
    if (!Thumbnail)
        return;
    TCustomBox* box = Obj.Container();
    const int left = box->X1();
    const int top = box->Y1();
    TDart* dart = Obj.GraficObjTyp() == TGraficObjTyp::goPfeil ? Obj.Dart() : nullptr;
    TLine* line = Obj.GraficObjTyp() == TGraficObjTyp::goLinie ? Obj.Line() : nullptr;
    const TPoint dartTip = dart ? TPoint{dart->PfeilSpitzeX(), dart->PfeilSpitzeY()} : TPoint{};
    const TPoint dartEnd = dart ? TPoint{dart->PfeilEndeX(), dart->PfeilEndeY()} : TPoint{};
    const TRect linePoints = line ? line->GetRect() : TRect{};
    // Needed on three ways out: after drawing, when the size is refused, and when something
    // throws. Tip and end, or both line points, go back through the setters.
    const auto restore = [&] {
        box->SetLeft(left);
        box->SetTop(top);
        if (dart) {
            dart->CalcSpitze(dartTip.X, dartTip.Y);
            dart->CalcEnde(dartEnd.X, dartEnd.Y);
        }
        if (line) {
            line->CalcP1(linePoints.Left, linePoints.Top);
            line->CalcP2(linePoints.Right, linePoints.Bottom);
        }
    };
    try {
        // The left edge goes to 9 and the top edge ends at 9 or 10. Together with the 20 pixels
        // added to the size below, a picture 200 wide gets a thumbnail of 220, with 9 pixels free
        // on the left and 11 on the right.
        box->SetLeft(9);
        if (top > 10)
            box->SetTop(10);
        else if (top < 9)
            box->SetTop(9);
        // Must run before the size is read, because preparing gives several kinds a picture of new
        // size.
        Obj.Prepare(true);
        Thumbnail->SetDrawMode(TDrawMode::dmOpaque);
        const TGraficObjTyp typ = Obj.GraficObjTyp();
        const bool sized = typ == TGraficObjTyp::goText || typ == TGraficObjTyp::goBitmap ||
                           typ == TGraficObjTyp::goRectangle || typ == TGraficObjTyp::goCircle ||
                           typ == TGraficObjTyp::goStift || typ == TGraficObjTyp::goMagnifier ||
                           typ == TGraficObjTyp::goBlur || typ == TGraficObjTyp::goSpaceChar ||
                           typ == TGraficObjTyp::goSpaceLine || typ == TGraficObjTyp::goNextPage ||
                           typ == TGraficObjTyp::goRepeater;
        // Wide enough for points from a layout from outside.
        qint64 width = -1;
        qint64 height = -1;
        if (sized) {
            // A blur field's picture can be empty until it is drawn onto a page, so its size comes
            // from the box, as it does for an object without a bitmap.
            const bool byBox = typ == TGraficObjTyp::goBlur || !Obj.Bitmap();
            width = (byBox ? box->GetWidth() : Obj.Bitmap()->Width()) + 20;
            height = (byBox ? box->GetHeight() : Obj.Bitmap()->Height()) + 20;
        } else if (dart) {
            GraficObjDrawDartToCorner(*dart);
            // Spans the tip and P1 to P6. Points from x 10 to x 110 give 110 - 10 + 20 = 120
            // pixels.
            int minX = std::min(10000, dart->PfeilSpitzeX());
            int minY = std::min(10000, dart->PfeilSpitzeY());
            int maxX = std::max(0, dart->PfeilSpitzeX());
            int maxY = std::max(0, dart->PfeilSpitzeY());
            for (const TPoint& p : {dart->P1, dart->P2, dart->P3, dart->P4, dart->P5, dart->P6}) {
                minX = std::min(minX, p.X);
                minY = std::min(minY, p.Y);
                maxX = std::max(maxX, p.X);
                maxY = std::max(maxY, p.Y);
            }
            width = qint64(maxX) - minX + 20;
            height = qint64(maxY) - minY + 20;
        } else if (line) {
            GraficObjDrawLineToCorner(*line);
            // One value is widened before the subtraction, so two points far apart on opposite
            // sides of zero cannot overflow an int.
            width = std::abs(qint64(line->P1X()) - line->P2X()) + 20;
            height = std::abs(qint64(line->P1Y()) - line->P2Y()) + 20;
        }
        // The width stays -1 for a kind that none of the branches covers, such as goBrush. The
        // thumbnail then keeps its size and content, and the object is drawn onto it.
        if (width >= 0) {
            // This return passes by the catch block, so the object has to be put back here as
            // well.
            if (!GraficObjDrawFits(width, height)) {
                restore();
                return;
            }
            Thumbnail->SetSize(int(width), int(height));
            if (sized)
                Thumbnail->Clear(0xFFFFFFFF);
            else
                DrawCheckerboard(Thumbnail, 3);
        }
        // Without selection or border, but with IgnoreVisible, so that a hidden object has a
        // thumbnail too. Printing is false, so the layout markers show up.
        Draw(Obj, Thumbnail, false, false, false, true, false, false);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TGraficObjDraw::DrawMagnifier(TGraficObj& Obj, TBitmap32* ParentBitmap) {
    TBitmap32* pixels = GraficObjPixels(Obj.Bitmap());
    if (!ParentBitmap || !pixels)
        return;
    const TRect d = Obj.Container()->GetRect();
    if (!GraficObjDrawFits(qint64(d.Right) - d.Left, qint64(d.Bottom) - d.Top)) {
        pixels->SetSize(0, 0);
        return;
    }
    // The page is sampled before the magnifier draws on it, so it enlarges what lies below and not
    // itself. The result is then blended back over the same rectangle, and the bevel is put on the
    // page last.
    MagnifierSample(*ParentBitmap, *pixels, d, Obj.Magnification());
    pixels->SetDrawMode(TDrawMode::dmBlend);
    pixels->SetMasterAlpha(TransparencyToAlpha(Obj.MasterAlpha()));
    ParentBitmap->Draw(GraficObjDrawQRect(d), pixels->BoundsRect(), *pixels);
    RaiseBevels(*ParentBitmap, d, {35, 27, 19, 11, 3});
}

void TGraficObjDraw::PrepareTextBitmap(TGraficObj& Obj, bool DoAssignBitmapFont, bool CalcWidthAndHeight) {
    Q_UNUSED(CalcWidthAndHeight);
    TBitmap32* pixels = GraficObjPixels(Obj.Bitmap());
    TText* text = Obj.Text();
    if (!pixels || !text)
        return;
    try {
        if (DoAssignBitmapFont)
            FontClassToFont(text->FontClass(), pixels->Font());
        // The raised frame's width is 0 unless that frame is switched on, and it then drops out of
        // the positions below.
        const int r = Obj.RaisedRahmen() ? Obj.RaisedRahmenStaerke() : 0;
        QStringList lines = text->Lines();
        // An empty text still counts as one line. The search for the widest line dereferences its
        // result and so needs at least one entry.
        if (lines.isEmpty())
            lines << QStringLiteral(" ");
        TGraficObjs* list = Obj.Parent();
        // The callback's result replaces the stored lines and is split at CR LF only; a lone line
        // feed stays inside its line. An empty result still gives one empty line, so the list does
        // not become empty.
        if (Obj.FunctionText().startsWith(QLatin1Char('=')) && list && list->OnGetFunctionText)
            lines = list->OnGetFunctionText(&Obj, Obj.FunctionText()).split(QStringLiteral("\r\n"));
        const QString vortext = Obj.Vortext().toQString();
        const QString nachtext = Obj.Nachtext().toQString();
        // Pre- and post-text are the same on every line: the first longest line is the longest.
        const QString widest =
            *std::max_element(lines.cbegin(), lines.cend(),
                              [](const QString& A, const QString& B) { return A.size() < B.size(); });
        // One height is used for all lines, so they are evenly spaced.
        const int h = pixels->TextHeight(vortext + widest + nachtext);
        if (!GraficObjDrawResetToBox(Obj, *pixels))
            return;
        const int width = pixels->Width();
        const int height = pixels->Height();
        const int count = int(lines.size());
        int base = 0;
        int top = r;
        // With height 200 and three lines of 20, centring gives base (200 - 60) / 2 = 70 and
        // bottom alignment 140. Both also sit 3 pixels higher. Text taller than the box makes base
        // negative: four such lines in a height of 50 give -15 when centred, so the first one
        // begins above the picture.
        if (text->VAlignment() == TVAlignment::vaCenter) {
            base = (height - h * count) / 2;
            top = r - 3;
        } else if (text->VAlignment() == TVAlignment::vaBottom) {
            base = height - h * count;
            top = r - 3;
        }
        const TColor32 fill = GraficObjDrawColor(Obj.Flaeche()->Color(), Obj.Flaeche()->Alpha());
        const bool rounded = Obj.Abrunden()->Active();
        // A rounded object must not get the plain rectangle fill, which would also colour the
        // corners outside the rounding; its fill is left to DrawBorderInBitmap. The flag there is
        // true only where a fill is wanted without a frame.
        if (Obj.Flaeche()->WantFill() && Obj.Border()->WantDraw()) {
            if (!rounded)
                pixels->FillRectS(0, 0, width, height, fill);
            DrawBorderInBitmap(pixels, Obj.Flaeche(), Obj.Border(), Obj.Abrunden(), false, Obj.Antialiased());
        } else if (Obj.Flaeche()->WantFill()) {
            if (rounded)
                DrawBorderInBitmap(pixels, Obj.Flaeche(), Obj.Border(), Obj.Abrunden(), true,
                                   Obj.Antialiased());
            else
                pixels->FillRectS(0, 0, width, height, fill);
        } else if (Obj.Border()->WantDraw()) {
            DrawBorderInBitmap(pixels, Obj.Flaeche(), Obj.Border(), Obj.Abrunden(), false, Obj.Antialiased());
        }
        // The gradient lies over fill and frame but is drawn before the lines, so the writing
        // stays on top of it.
        CheckFarbverlauf(Obj, pixels);
        const int b = Obj.Border()->Staerke();
        const TFontClass* font = text->FontClass();
        const TColor32 ink = GraficObjDrawColor(font->Color(), font->Alpha());
        for (int i = 0; i < count; ++i) {
            // With r 4 and b 1 a left-aligned line starts at 15. In a width of 300, a text 80 wide
            // starts at 300 - 80 - 1 - 10 = 209 when right-aligned and at (300 - 80 - 1) / 2 = 109
            // when centred.
            int left = r + b + 10;
            if (text->Alignment() == vcl::TAlignment::taRightJustify)
                left = width - TextWidth(vortext + lines[i] + nachtext, font) - b - 10;
            else if (text->Alignment() == vcl::TAlignment::taCenter)
                left = (width - TextWidth(vortext + lines[i] + nachtext, font) - b) / 2;
            const QString shown =
                (i == 0 ? vortext : QString()) + lines[i] + (i == count - 1 ? nachtext : QString());
            pixels->RenderText(left + text->XOffset(), top + h * i + b + text->YOffset() + base, shown,
                               text->RenderLevel(), ink);
        }
        // The contrasts fall in steps of r down to 0: a frame of 4 gives 12, 8, 4, 0. Without a
        // raised frame the list stays empty. The bevel comes last, so it lies over the text as
        // well.
        std::vector<int> contrasts;
        for (int j = 0; j < r; ++j)
            contrasts.push_back(r * (r - 1 - j));
        RaiseBevels(*pixels, TRect{0, 0, width, height}, contrasts);
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("PrepareTextBitmap... "), E);
    }
}

// Measures with a font built from the font class, independent of any bitmap's font. Empty text or
// a missing font class counts as 1, not 0.
int TGraficObjDraw::TextWidth(const QString& Text, const TFontClass* FontClass) {
    if (Text.isEmpty() || !FontClass)
        return 1;
    TFont font;
    FontClassToFont(FontClass, &font);
    // The namespace is needed: inside the class the plain name would find this method itself,
    // which expects a font class.
    return korvanta::TextWidth(Text, font);
}

int TGraficObjDraw::GetTextWidth(const QString& Text, const TFont* Font) {
    return Font ? korvanta::GetTextWidth(Text, *Font) : 0;
}

// Redraws the strokes into a picture that keeps its size; unlike the box kinds, nothing is resized
// here.
void TGraficObjDraw::PrepareStift(TGraficObj& Obj, TPrepareModus PrepareModus) {
    TBitmap32* pixels = GraficObjPixels(Obj.Bitmap());
    if (!pixels || !Obj.Stift())
        return;
    try {
        pixels->Clear(GraficObjDrawTransparent);
        const TCustomBox* box = Obj.Container();
        // The two modes are a pair. With the box at (100, 50), pmBeforeDrawAgainst moves a point
        // from (5, 5) to (105, 55), and pmAfterDraw moves it back. The points are changed for
        // good, so one call without the other, or the same one twice, leaves the strokes
        // displaced.
        if (PrepareModus == TPrepareModus::pmBeforeDrawAgainst)
            Obj.Stift()->OffsetPoints(box->X1(), box->Y1());
        else if (PrepareModus == TPrepareModus::pmAfterDraw)
            Obj.Stift()->OffsetPoints(-box->X1(), -box->Y1());
        Obj.Stift()->Draw(*pixels);
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("PrepareStift... "), E);
    }
}

void TGraficObjDraw::PrepareRectangleBitmap(TGraficObj& Obj) {
    TBitmap32* pixels = GraficObjPixels(Obj.Bitmap());
    if (!pixels)
        return;
    try {
        Obj.Outline = TPolygon32();
        if (!GraficObjDrawResetToBox(Obj, *pixels))
            return;
        // The gradient goes in first here and the rectangle's fill and frame are drawn over it,
        // the reverse of the order used for text.
        CheckFarbverlauf(Obj, pixels);
        DrawRectangleInBitmap(*pixels, Obj.Flaeche(), Obj.Border(), Obj.Abrunden(), Obj.Antialiased());
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("PrepareRectangleBitmap... "), E);
    }
}

// The radius comes from the longer side: a box of 200 x 100 gives 200 / 2 - 1 = 99. It is set
// before the size check, so it is up to date even when the picture is refused.
void TGraficObjDraw::PrepareCircleBitmap(TGraficObj& Obj) {
    TBitmap32* pixels = GraficObjPixels(Obj.Bitmap());
    if (!pixels)
        return;
    try {
        Obj.Outline = TPolygon32();
        // Set directly: the setter would prepare the object once more.
        Obj.FRadius = std::max(Obj.Container()->GetWidth(), Obj.Container()->GetHeight()) / 2 - 1;
        if (!GraficObjDrawResetToBox(Obj, *pixels))
            return;
        DrawEllipseInBitmap(*pixels, Obj.Flaeche(), Obj.Border(), Obj.Antialiased(), TAntialiasMode::am8times,
                            Obj.Outline);
    } catch (const std::exception& E) {
        GraficObjDrawReport(QStringLiteral("PrepareCircleBitmap... "), E);
    }
}

void TGraficObjDraw::PrepareSpaceCharBitmap(TGraficObj& Obj) {
    GraficObjDrawMarker(Obj, {0xFFFFFFFF, 0xFF007F00}, false);
}

void TGraficObjDraw::PrepareSpaceLineBitmap(TGraficObj& Obj) {
    // IsPrinting is passed as Blank: when printing, the marker keeps its size but has no frame.
    GraficObjDrawMarker(
        Obj, {0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF, 0xFF0000FF},
        Obj.IsPrinting);
}

void TGraficObjDraw::PrepareNextPageBitmap(TGraficObj& Obj) {
    GraficObjDrawMarker(
        Obj, {0xFFFFFFFF, 0xFF7F0000, 0xFFFFFFFF, 0xFF7F0000, 0xFFFFFFFF, 0xFF7F0000, 0xFFFFFFFF, 0xFF7F0000},
        false);
}

void TGraficObjDraw::PrepareRepeaterBitmap(TGraficObj& Obj) {
    GraficObjDrawMarker(
        Obj, {0xFFFFFFFF, 0xFF007F00, 0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF, 0xFF00FFFF, 0xFFFFFFFF, 0xFF000000},
        false);
}

// Replaces the text's lines for the automatic kinds, then renders the text anew, also for a text
// without automatic content.
void TGraficObjDraw::UpdateAutoText(TGraficObj& Obj, int PageNumber, int Pages) {
    TText* text = Obj.Text();
    if (!text)
        return;
    // The clock is read once, so date and time in one text belong to the same moment.
    const double now = ToDateTime(Clock().Now());
    switch (text->AutoText()) {
    // Page numbers count from 0 and are shown from 1, while Pages is already a count: PageNumber 0
    // of 5 pages reads "Seite 1 / 5".
    case TAutoText::AutoTextSeiteX:
        text->SetLines({QStringLiteral("Seite %1").arg(PageNumber + 1)});
        break;
    case TAutoText::AutoTextSeiteXvonY:
        text->SetLines({QStringLiteral("Seite %1 / %2").arg(PageNumber + 1).arg(Pages)});
        break;
    case TAutoText::AutoTextDate:
        text->SetLines({FormatDateTime(QStringLiteral("dd/mm/yyyy"), now)});
        break;
    case TAutoText::AutoTextTime:
        text->SetLines({FormatDateTime(QStringLiteral("hh:mm"), now)});
        break;
    case TAutoText::AutoTextDateTime:
        text->SetLines({FormatDateTime(QStringLiteral("dd/mm/yyyy hh:mm"), now)});
        break;
    default:
        break;
    }
    // The font is not assigned again, so the bitmap must already carry the text's font.
    PrepareTextBitmap(Obj, false, false);
}

void TGraficObjDraw::CheckFarbverlauf(const TGraficObj& Obj, TBitmap32* Bitmap) {
    const TFarbverlauf* gradient = Obj.Farbverlauf();
    if (!Bitmap || !gradient->Active())
        return;
    DrawGradient(Bitmap, TRect{0, 0, Bitmap->Width(), Bitmap->Height()}, gradient->StartColor(),
                 gradient->EndColor(), gradient->StartAlpha(), gradient->EndAlpha(),
                 gradient->GradientDirection(), Obj.Abrunden());
}

// Gives the picture as it is before placing: distortion, turning and the object's overall
// transparency are not in it and remain for the caller to apply. Kinds drawn directly on the page,
// and the layout markers, return a null image.
QImage TGraficObjDraw::PlacedPicture(TGraficObj& Obj) {
    switch (Obj.GraficObjTyp()) {
    case TGraficObjTyp::goText:
    case TGraficObjTyp::goCircle:
    case TGraficObjTyp::goRectangle:
    case TGraficObjTyp::goBrush:
    case TGraficObjTyp::goStift:
        if (const TBitmap32* pixels = GraficObjPixels(Obj.Bitmap()))
            return pixels->Image();
        return {};
    case TGraficObjTyp::goBitmap: {
        if (TGraficObjPainter* painter = GraficObjPainter(); painter && Obj.Blur() && !Obj.FBlurBitmap)
            painter->PrepareBitmap(Obj);
        const TBitmap32* source = GraficObjPixels(Obj.Blur() ? Obj.FBlurBitmap.get() : Obj.Bitmap());
        if (!source)
            return {};
        TBitmap32 copy;
        return GraficObjDrawDecorated(Obj, *source, copy) ? copy.Image() : source->Image();
    }
    default:
        return {};
    }
}

QPolygon TGraficObjDraw::TwoPointShape(const TGraficObj& Obj) {
    TPolygon32 shape;
    if (Obj.GraficObjTyp() == TGraficObjTyp::goPfeil && Obj.Dart())
        shape = GraficObjDrawDartPolygon(*Obj.Dart());
    else if (Obj.GraficObjTyp() == TGraficObjTyp::goLinie && Obj.Line())
        shape = GraficObjDrawLinePolygon(*Obj.Line());
    QPolygon points;
    // Rounds the fixed-point values back to whole pixels. An arrow gives eight points with the tip
    // at both ends, a thin line two, and a thicker line the four corners of its band.
    for (const TFixedPoint& p : shape.Points().front())
        points << QPoint(int(std::lround(FixedToFloat(p.X))), int(std::lround(FixedToFloat(p.Y))));
    return points;
}

QString GraficObjPictureFile(const TGraficObj& Obj, const QString& Folder) {
    static const QRegularExpression guid(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    const QString name = Obj.Container()->GUID().toQString();
    // The GUID becomes part of a path, so only 32 hex digits are accepted. A name with slashes or
    // dots gives an empty string, which both picture hooks below take as having no file.
    if (!guid.match(name).hasMatch())
        return {};
    return Folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

void InstallGraficObjDraw() {
    // Static, so the pointer handed to SetGraficObjPainter stays valid after this function
    // returns. A painter or hook that is already set is kept.
    static TGraficObjDraw drawing;
    if (!GraficObjPainter())
        SetGraficObjPainter(&drawing);
    graphics::InstallReportDraw();
    TGR32EventHandler& hub = GR32EventHandler();
    if (!hub.OnSaveGraficObjPicture)
        hub.OnSaveGraficObjPicture = [](TGraficObj* Sender, bool ClearBitmap, bool OnlyIfNotExists) {
            TBitmap32* pixels = Sender ? GraficObjPixels(Sender->Bitmap()) : nullptr;
            if (!pixels)
                return;
            const QString folder = MyAppFolder + QStringLiteral("/GraficObjPictures");
            const QString file = GraficObjPictureFile(*Sender, folder);
            if (file.isEmpty())
                return;
            // An empty picture is not written, and an existing file is kept when OnlyIfNotExists
            // is set. Both cases still go on to the clearing below.
            if (pixels->Width() > 0 && !(OnlyIfNotExists && QFileInfo::exists(file))) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                QString error;
                // The picture is encoded in memory first, so a failed encoding does not touch an
                // existing file. The three steps run in order and stop at the first failure; only
                // the file write fills the error text.
                if (!pixels->Image().save(&buffer, "PNG") || !CreateFolder(folder, true) ||
                    !WriteFileAtomic(file, png, true, &error)) {
                    // The pixels stay when they could not be kept.
                    ProtocolManager().SendToMainThread(ptError, QStringLiteral("SaveGraficObjPicture... ") +
                                                                    file + QStringLiteral(" ") + error);
                    return;
                }
            }
            // Reached only if no write has failed, so after a write the pixels are released once
            // the file holds them.
            if (ClearBitmap)
                Sender->SetBitmapSize(0, 0);
        };
    if (!hub.OnLoadGraficObjPicture)
        hub.OnLoadGraficObjPicture = [](TGraficObj* Sender) {
            TBitmap32* pixels = Sender ? GraficObjPixels(Sender->Bitmap()) : nullptr;
            if (!pixels)
                return;
            const QString file =
                GraficObjPictureFile(*Sender, MyAppFolder + QStringLiteral("/GraficObjPictures"));
            QImage image;
            // Without a usable name, file or image the function ends here, and the object keeps
            // the pixels it has.
            if (file.isEmpty() || !QFileInfo::exists(file) || !image.load(file, "PNG"))
                return;
            // ARGB32 has the same layout as the TColor32 values here, with alpha in the top byte.
            // The ratio is taken afterwards, because it is read from the new pixels.
            pixels->SetImage(image.convertToFormat(QImage::Format_ARGB32));
            Sender->CalcAspectRatio(Sender->Bitmap());
        };
}

} // namespace korvanta

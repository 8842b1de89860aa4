/*
 * Paints checkerboards, gradients, borders, fills, ellipses, callout tails and pen strokes
 * straight into 32-bit bitmaps, and loads PNG files into them. Most shapes follow one path:
 * whole-pixel or computed points become a fixed-point TPolygon32, which is filled first and edged
 * afterwards so the border stays on top. A colour and a transparency percentage are merged into
 * one pixel value before drawing. Rounded borders build only the top-left corner and mirror it to
 * the other three. Some functions also hand the outline they drew back to the caller, and nothing
 * is kept between calls apart from constant tables.
 */
#include "older/GR32Help.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Color32.h"
#include "bitmap/PngPicture.h"
#include "bitmap/Polygon32.h"
#include "core/Font.h"
#include "drawing/Picture.h"
#include "older/MathUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QPoint>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace korvanta {

namespace {

// The colour type byte of the IHDR chunk, which follows the signature as a PNG's first chunk.
constexpr qsizetype gr32PngColorTypeOffset = 25;

// Offset 25 is 8 signature bytes, 4 of chunk length, 4 of chunk type, 4 of width, 4 of height and
// 1 of bit depth. Data too short to hold the byte gives -1 and so false.
bool gr32PngHasAlphaChannel(const QByteArray& Bytes) {
    const int colorType = Bytes.size() > gr32PngColorTypeOffset ? uchar(Bytes[gr32PngColorTypeOffset]) : -1;
    return colorType == 4 || colorType == 6;
}

// A colour value at a transparency percentage, as a pixel.
TColor32 gr32HelpPixel(TColor Color, int Transparency) {
    return SetAlpha(Color32(Color), TransparencyToAlpha(Transparency));
}

// How far gradient line I of N is shortened at a rounded corner, and whether it counts as one of
// the first lines: the tests run line 1, line N, line 2, line N - 1 ..., so with fewer than ten
// lines the first that matches decides.
std::pair<int, bool> gr32HelpGradientInset(int I, int N) {
    static constexpr int insets[] = {5, 3, 2, 1, 1};
    for (int k = 0; k < 5; ++k) {
        if (I == k + 1)
            return {insets[k], true};
        if (I == N - k)
            return {insets[k], false};
    }
    return {0, true};
}

// An outline from the top-left corner's run (from its point on the left side to its point on the
// top side), the other three corners mirrored point for point and taken clockwise. Ignored corners
// are their single corner point. Q and R are the last column and row.
std::vector<QPoint> gr32HelpRoundedOutline(const std::vector<QPoint>& TopLeft, int Q, int R,
                                           const std::array<bool, 4>& Square, int Inset) {
    std::vector<QPoint> outline;
    // Mirroring on one axis turns the direction of the run round, so corners 1 and 3 read TopLeft
    // backwards to keep the outline clockwise. With Q = 99 and a run from (0,5) to (5,0), the
    // top-right corner goes from (94,0) to (99,5). Without the reversal the outline would cross
    // itself.
    const auto corner = [&](int Index, QPoint SquarePoint, auto Map, bool Reversed) {
        if (Square[Index]) {
            outline.push_back(SquarePoint);
            return;
        }
        const int n = int(TopLeft.size());
        for (int k = 0; k < n; ++k)
            outline.push_back(Map(TopLeft[Reversed ? n - 1 - k : k]));
    };
    corner(
        0, {Inset, Inset}, [](QPoint P) { return P; }, false);
    corner(
        1, {Q - Inset, Inset}, [Q](QPoint P) { return QPoint(Q - P.x(), P.y()); }, true);
    corner(
        2, {Q - Inset, R - Inset}, [Q, R](QPoint P) { return QPoint(Q - P.x(), R - P.y()); }, false);
    corner(
        3, {Inset, R - Inset}, [R](QPoint P) { return QPoint(P.x(), R - P.y()); }, true);
    return outline;
}

TPolygon32 gr32HelpPolygon(const std::vector<QPoint>& Points, bool Antialiased) {
    TPolygon32 polygon;
    // The outlines don't repeat their first point, so closing the polygon supplies the last side.
    polygon.SetClosed(true);
    polygon.SetAntialiased(Antialiased);
    polygon.SetAntialiasMode(TAntialiasMode::am32times);
    for (const QPoint& point : Points)
        polygon.Add(FixedPoint(point.x(), point.y()));
    return polygon;
}

// The top-left run of ring S's 10-pixel corner: a staircase for the outer rings, a smoother run
// for the innermost.
std::vector<QPoint> gr32HelpRingCorner(int S, bool Innermost) {
    // S is added to both coordinates, and the mirroring in gr32HelpRoundedOutline turns that into
    // the same inset at all four corners. For S = 2 the run starts at (2,12) and ends at (12,2).
    // Both tables must run from the left side to the top side, as that function expects.
    static constexpr int outer[][2] = {{0, 10}, {1, 10}, {1, 7}, {2, 7}, {2, 6}, {2, 5}, {3, 5},  {3, 4},
                                       {4, 4},  {4, 3},  {5, 3}, {5, 2}, {7, 2}, {7, 1}, {10, 1}, {10, 0}};
    static constexpr int inner[][2] = {{0, 10}, {1, 9}, {1, 7}, {2, 6}, {2, 5},
                                       {5, 2},  {6, 2}, {7, 1}, {9, 1}, {10, 0}};
    std::vector<QPoint> run;
    if (Innermost)
        for (const auto& p : inner)
            run.emplace_back(S + p[0], S + p[1]);
    else
        for (const auto& p : outer)
            run.emplace_back(S + p[0], S + p[1]);
    return run;
}

} // namespace

void DrawCheckerboard(TBitmap32* Bitmap, int Shift) {
    if (!Bitmap || Bitmap->Empty())
        return;
    const int width = Bitmap->Width();
    // A shift that is negative or as wide as int is undefined in C++, so the value is limited
    // before use.
    const int shift = std::clamp(Shift, 0, 30);
    // Only two different rows exist, so both are built once and copied. With a shift of 3, columns
    // 0 to 7 of rows[0] are grey and 8 to 15 white; rows 8 to 15 of the bitmap take rows[1], which
    // starts with white.
    std::vector<TColor32> rows[2];
    for (int parity = 0; parity < 2; ++parity) {
        rows[parity].resize(width);
        for (int c = 0; c < width; ++c)
            rows[parity][c] = ((c >> shift) & 1) == parity ? 0xFFF5F5F5u : 0xFFFFFFFFu;
    }
    for (int r = 0; r < Bitmap->Height(); ++r)
        std::copy(rows[(r >> shift) & 1].begin(), rows[(r >> shift) & 1].end(), Bitmap->ScanLine(r));
    // The pixels were written directly through ScanLine, so the change is announced once, after
    // the last row.
    Bitmap->Changed();
}

void DrawGradient(TBitmap32* Bitmap, const TRect& Rect, TColor StartColor, TColor EndColor, int StartAlpha,
                  int EndAlpha, TGradientDirection GradientDirection, const TAbrunden* Abrunden) {
    if (!Bitmap || !Abrunden)
        return;
    const int left = Rect.Left;
    // Top and Bottom may come in either order. Left and Right may not: a horizontal gradient with
    // Right below Left has a negative n and draws nothing.
    const int top = std::min(Rect.Top, Rect.Bottom);
    const int w = Rect.Right - Rect.Left;
    const int h = std::max(Rect.Top, Rect.Bottom) - top;
    int startAlpha = ClampValue(0, 100, StartAlpha);
    int endAlpha = ClampValue(0, 100, EndAlpha);
    const bool horizontal = GradientDirection == TGradientDirection::gdLeftToRight ||
                            GradientDirection == TGradientDirection::gdRightToLeft;
    const int n = horizontal ? w : h;
    if (GradientDirection == TGradientDirection::gdRightToLeft ||
        GradientDirection == TGradientDirection::gdBottomToTop) {
        std::swap(StartColor, EndColor);
        std::swap(startAlpha, endAlpha);
    }
    // n is the divisor for both the alpha step and the colour steps, so this test has to come
    // before them.
    if (n <= 0)
        return;
    const double a0 = TransparencyToAlpha(startAlpha);
    const double step = (a0 - TransparencyToAlpha(endAlpha)) / n;
    double alpha = a0;
    for (int i = 1; i <= n; ++i) {
        TColor color = 0;
        // Each colour byte is interpolated on its own, and the integer division truncates towards
        // zero in both directions. For n = 10 and i = 1, going from 0 to 255 gives 25 and going
        // from 255 to 0 gives 230. At i = n the result is exactly the end value.
        for (int shift = 0; shift <= 16; shift += 8) {
            const int from = (StartColor >> shift) & 0xFF;
            const int to = (EndColor >> shift) & 0xFF;
            color |= ((from + (i * (to - from)) / n) & 0xFF) << shift;
        }
        const TColor32 pixel = SetAlpha(Color32(color), int(std::nearbyint(alpha)));
        int from = horizontal ? top : left;
        int to = from + (horizontal ? h : w);
        if (Abrunden->Active()) {
            // A line has two ends, each belonging to one corner. For columns, first means the left
            // side, with from at the top and to at the bottom; for rows, first means the top side,
            // with from at the left and to at the right. An ignored corner keeps its end at full
            // length.
            const auto [inset, first] = gr32HelpGradientInset(i, n);
            const bool keepFrom = horizontal
                                      ? (first ? Abrunden->IgnoreLeftTop() : Abrunden->IgnoreRightTop())
                                      : (first ? Abrunden->IgnoreLeftTop() : Abrunden->IgnoreLeftBottom());
            const bool keepTo = horizontal
                                    ? (first ? Abrunden->IgnoreLeftBottom() : Abrunden->IgnoreRightBottom())
                                    : (first ? Abrunden->IgnoreRightTop() : Abrunden->IgnoreRightBottom());
            if (!keepFrom)
                from += inset;
            if (!keepTo)
                to -= inset;
        }
        if (horizontal)
            Bitmap->LineTS(left + i - 1, from, left + i - 1, to, pixel);
        else
            Bitmap->LineTS(from, top + i - 1, to, top + i - 1, pixel);
        alpha -= step;
    }
}

void DrawBorderInBitmap(TBitmap32* Bitmap, const TFlaeche* Flaeche, const TBorder* Border,
                        const TAbrunden* Abrunden, bool FillOnly, bool Antialiased, TPolygon32* Polygon) {
    if (!Bitmap || !Flaeche || !Border || !Abrunden)
        return;
    // Declared outside the try block so that the outline assigned last is still there for Polygon
    // after an exception.
    TPolygon32 last;
    try {
        const int width = Bitmap->Width();
        const int height = Bitmap->Height();
        const int staerke = Border->Staerke();
        const TColor32 fill = gr32HelpPixel(Flaeche->Color(), Flaeche->Alpha());
        const TColor32 edge = gr32HelpPixel(Border->Color(), Border->Alpha());
        // Rounding needs at least 19 pixels both ways; a smaller bitmap takes the square frame
        // below even with Abrunden active.
        if (Abrunden->Active() && width > 18 && height > 18) {
            const int q = width - 1;
            const int r = height - 1;
            if (staerke == 1 || FillOnly) {
                static const std::vector<QPoint> topLeft = {{0, 5}, {1, 4}, {1, 3}, {2, 2},
                                                            {3, 1}, {4, 1}, {5, 0}};
                // The flags must follow the corner numbering of gr32HelpRoundedOutline: top left,
                // top right, bottom right, bottom left.
                last = gr32HelpPolygon(
                    gr32HelpRoundedOutline(topLeft, q, r,
                                           {Abrunden->IgnoreLeftTop(), Abrunden->IgnoreRightTop(),
                                            Abrunden->IgnoreRightBottom(), Abrunden->IgnoreLeftBottom()},
                                           0),
                    Antialiased);
                // FillOnly fills without asking WantFill.
                if (FillOnly) {
                    last.DrawFill(*Bitmap, fill);
                } else {
                    if (Flaeche->WantFill())
                        last.DrawFill(*Bitmap, fill);
                    if (Border->WantDraw())
                        last.DrawEdge(*Bitmap, edge);
                }
            } else {
                // With a Staerke of 3, rings 0 and 1 use the staircase corner and ring 2 the
                // smoother one. Only that last ring is filled, before its own edge is drawn over
                // it. A Staerke of 0 draws no ring and leaves last empty.
                for (int p = 1; p <= staerke; ++p) {
                    const int s = p - 1;
                    const bool innermost = p == staerke;
                    // The empty braces set all four square flags to false, so the Ignore settings
                    // have no effect on nested rings.
                    last = gr32HelpPolygon(
                        gr32HelpRoundedOutline(gr32HelpRingCorner(s, innermost), q, r, {}, s), Antialiased);
                    if (innermost && Flaeche->WantFill())
                        last.DrawFill(*Bitmap, fill);
                    if (Border->WantDraw())
                        last.DrawEdge(*Bitmap, edge);
                }
            }
        } else {
            for (int i = 0; i < staerke; ++i)
                Bitmap->FrameRectTS(i, i, width - i, height - i, edge);
        }
    } catch (const std::exception& E) {
        ProtocolManager().SendToMainThread(ptInfo,
                                           QStringLiteral("DrawBorderInBitmap... ") + ExceptionMessage(E));
    }
    // Polygon is cleared even when no outline was built, so after the square frame the caller gets
    // an empty one instead of old points.
    if (Polygon) {
        Polygon->Clear();
        for (const TArrayOfFixedPoint& contour : last.Points())
            for (const TFixedPoint& point : contour)
                Polygon->Add(point);
    }
}

void AssignFont(const TFont* Source, TFont* Dest) {
    if (!Source || !Dest)
        return;
    Dest->SetColor(Source->Color());
    Dest->SetName(Source->Name());
    Dest->SetSize(Source->Size());
    Dest->SetStyle(Source->Style());
}

void FontClassToFont(const TFontClass* FontClass, TFont* Font) {
    if (!FontClass || !Font)
        return;
    Font->SetColor(FontClass->Color());
    Font->SetName(FontClass->Name().toQString());
    Font->SetSize(FontClass->Size());
    // The set starts empty and replaces the font's style as a whole, so flags that FontClass lacks
    // are removed from Font.
    vcl::TFontStyles style;
    style.setFlag(vcl::TFontStyle::fsBold, FontClass->Bold());
    style.setFlag(vcl::TFontStyle::fsItalic, FontClass->Italic());
    style.setFlag(vcl::TFontStyle::fsUnderline, FontClass->Underline());
    style.setFlag(vcl::TFontStyle::fsStrikeOut, FontClass->StrikeOut());
    Font->SetStyle(style);
}

void TStift::Draw(TBitmap32& Bitmap) const {
    // Unconnected points are painted one by one in their own colour and alpha. Connected ones form
    // a single line in the pen's Color and Alpha, and the colours of the points are not used.
    if (!PunkteVerbinden()) {
        for (int i = 0; i < FPointItems->Count(); ++i) {
            const TPointItem* point = FPointItems->Items(i);
            Bitmap.SetPixelTS(point->X(), point->Y(), gr32HelpPixel(point->Color(), point->Alpha()));
        }
        return;
    }
    try {
        TPolygon32 polyline;
        // An open line: the last point is not joined back to the first.
        polyline.SetClosed(false);
        polyline.SetFillMode(TPolyFillMode::pfAlternate);
        polyline.SetAntialiased(Antialiased());
        for (int i = 0; i < FPointItems->Count(); ++i)
            polyline.Add(FixedPoint(FPointItems->Items(i)->X(), FPointItems->Items(i)->Y()));
        polyline.DrawEdge(Bitmap, gr32HelpPixel(Color(), Alpha()));
    } catch (const std::exception& E) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TStift.Draw... ") + ExceptionMessage(E));
    }
}

bool LoadPNGIntoBitmap32(TBitmap32& Bitmap, const QString& FileName, bool& HasTransparency,
                         const QString& ReportPrefix) {
    TPngPicture png;
    QByteArray bytes;
    // Reading and decoding finish before Bitmap or HasTransparency is touched, which is what
    // leaves both unchanged on failure. Only Exception is caught here; other exception types pass
    // to the caller.
    try {
        bytes = ReadPictureFile(FileName);
        png = ReadPngPicture(bytes);
    } catch (const Exception& E) {
        ProtocolManager().SendToMainThread(ptException, ReportPrefix + E.Message());
        return false;
    }
    QImage image = png.Picture;
    const TPngTransparency& transparency = png.Transparency;
    const bool keyed = transparency.Mode == TPngTransparencyMode::ptmBit;
    // Both conditions are needed: a palette picture (colour type 3) with partial alpha fails the
    // second one, so the loop below forces its pixels opaque.
    const bool withAlpha =
        transparency.Mode == TPngTransparencyMode::ptmPartial && gr32PngHasAlphaChannel(bytes);
    // The key has its alpha byte cleared, so writing it to a pixel makes that pixel fully
    // transparent while keeping the key's colour.
    const QRgb key = Color32(transparency.TransparentColor) & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        // The scan line is read as one 32-bit value per pixel, so the decoded picture must be in a
        // 32-bit format. When withAlpha is set, neither branch below applies and the pixel stays
        // as decoded.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = line[x] & 0x00FFFFFFu;
            // The decoder has already cleared the key pixels' alpha.
            if (keyed && (rgb == key || qAlpha(line[x]) == 0))
                line[x] = key;
            else if (!withAlpha)
                line[x] = rgb | 0xFF000000u;
        }
    }
    Bitmap.SetImage(image);
    HasTransparency = keyed || withAlpha;
    return true;
}

void DrawRectangleInBitmap(TBitmap32& Bitmap, const TFlaeche* Flaeche, const TBorder* Border,
                           const TAbrunden* Abrunden, bool Antialiased) {
    // Flaeche, Border and Abrunden must not be null here, since they are used without the test
    // that DrawBorderInBitmap makes.
    if (Abrunden->Active()) {
        DrawBorderInBitmap(&Bitmap, Flaeche, Border, Abrunden, false, Antialiased);
        return;
    }
    const int w = Bitmap.Width();
    const int h = Bitmap.Height();
    const int b = Border->Staerke();
    if (Border->WantDraw())
        for (int i = 0; i < b; ++i)
            Bitmap.FrameRectTS(i, i, w - i, h - i,
                               SetAlpha(Color32(Border->Color()), TransparencyToAlpha(Border->Alpha())));
    // The fill is inset by the border width even when WantDraw is off. For 100 x 50 pixels and a
    // width of 3 it covers (3,3) to (97,47).
    if (Flaeche->WantFill())
        Bitmap.FillRectTS(b, b, w - b, h - b,
                          SetAlpha(Color32(Flaeche->Color()), TransparencyToAlpha(Flaeche->Alpha())));
}

bool DrawEllipseInBitmap(TBitmap32& Bitmap, const TFlaeche* Flaeche, const TBorder* Border, bool Antialiased,
                         TAntialiasMode AntialiasMode, TPolygon32& Outline) {
    const int w = Bitmap.Width();
    const int h = Bitmap.Height();
    const int b = Border->Staerke();
    // The halves are integer divisions made before the conversion to double. A 101 x 60 bitmap
    // with a border of 4 gets its centre at (50,30) and radii 47 and 27; growing the outline by 2
    // later brings the border out to 49 and 29.
    const double cx = w / 2;
    const double cy = h / 2;
    const double rx = (w / 2 - 1) - b / 2.0;
    const double ry = (h / 2 - 1) - b / 2.0;
    TPolygon32 polygon;
    polygon.SetClosed(true);
    polygon.SetFillMode(TPolyFillMode::pfAlternate);
    polygon.SetAntialiased(Antialiased);
    polygon.SetAntialiasMode(AntialiasMode);
    // The angle runs from 0 to 6.28, just short of a full turn, so the last point almost meets the
    // first and closing the polygon covers the gap.
    for (int k = 0; k < 90; ++k) {
        const double t = k * 6.28 / 89;
        polygon.Add(FixedPoint(cx + std::cos(t) * rx, cy + std::sin(t) * ry));
    }
    const TColor32 fill = SetAlpha(Color32(Flaeche->Color()), TransparencyToAlpha(Flaeche->Alpha()));
    const TColor32 edge = SetAlpha(Color32(Border->Color()), TransparencyToAlpha(Border->Alpha()));
    if (b == 1) {
        if (Flaeche->WantFill())
            polygon.DrawFill(Bitmap, fill);
        if (Border->WantDraw())
            polygon.DrawEdge(Bitmap, edge);
        return false;
    }
    // Every width other than 1 comes here, 0 included. The border is painted as a filled band
    // round the ellipse, after the fill, so it covers the fill's rim.
    Outline = polygon.Outline().Grow(Fixed(b * 0.5), 0);
    Outline.SetFillMode(TPolyFillMode::pfAlternate);
    Outline.SetAntialiased(Antialiased);
    if (Flaeche->WantFill())
        polygon.DrawFill(Bitmap, fill);
    if (Border->WantDraw())
        Outline.DrawFill(Bitmap, edge);
    // True even when WantDraw is off, because Outline has been set by then; DrawTwoPointShape
    // returns false in that case.
    return true;
}

void DrawBaloonTail(TBitmap32& Bitmap, QPoint P1, QPoint Tip, QPoint P2, bool FlaecheFuellen,
                    bool RahmenZeichnen, TColor FlaecheColor, int FlaecheAlpha, TColor RahmenColor,
                    int RahmenAlpha, bool Selected, bool Focused) {
    TPolygon32 triangle;
    triangle.SetFillMode(TPolyFillMode::pfAlternate);
    for (const QPoint& p : {P1, Tip, P2})
        triangle.Add(FixedPoint(p.x(), p.y()));
    if (FlaecheFuellen)
        triangle.DrawFill(Bitmap, SetAlpha(Color32(FlaecheColor), TransparencyToAlpha(FlaecheAlpha)));
    if (RahmenZeichnen)
        triangle.DrawEdge(Bitmap, SetAlpha(Color32(RahmenColor), TransparencyToAlpha(RahmenAlpha)));
    // Drawn last so that the highlight covers the frame, and also drawn when RahmenZeichnen is
    // off. Focus wins when both flags are set.
    if (Focused)
        triangle.DrawEdge(Bitmap, 0xFF0000FF);
    else if (Selected)
        triangle.DrawEdge(Bitmap, 0xFF007F00);
}

bool DrawTwoPointShape(TBitmap32& Bitmap, TPolygon32& Polygon, const TFlaeche* Flaeche, const TBorder* Border,
                       bool Antialiased, TPolygon32& Outline) {
    // These settings are made on the caller's own polygon and stay there after the return.
    Polygon.SetClosed(true);
    Polygon.SetFillMode(TPolyFillMode::pfAlternate);
    Polygon.SetAntialiased(Antialiased);
    const TColor32 fill = SetAlpha(Color32(Flaeche->Color()), TransparencyToAlpha(Flaeche->Alpha()));
    const TColor32 edge = SetAlpha(Color32(Border->Color()), TransparencyToAlpha(Border->Alpha()));
    if (Flaeche->WantFill())
        Polygon.DrawFill(Bitmap, fill);
    if (Border->Staerke() == 1) {
        if (Border->WantDraw())
            Polygon.DrawEdge(Bitmap, edge);
        return false;
    }
    // Outline keeps whatever the caller had in it on both false returns, so it may only be read
    // after true.
    if (!Border->WantDraw())
        return false;
    // TFixed carries 16 fraction bits, hence the factor 65536: a Staerke of 5 gives 1.5 pixels, or
    // 98304.
    Outline = Polygon.Outline().Grow(TFixed(std::nearbyint(Border->Staerke() * 0.3 * 65536)), 2);
    Outline.SetFillMode(TPolyFillMode::pfAlternate);
    Outline.SetAntialiased(Antialiased);
    Outline.DrawFill(Bitmap, edge);
    return true;
}

} // namespace korvanta

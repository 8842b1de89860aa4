#pragma once

#include "core/Font.h"
#include "drawing/Brush.h"
#include "drawing/Pen.h"
#include "runtime/NotifyEvent.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

class QBrush;
class QImage;
class QPainter;

namespace korvanta {

class TBitmap;

// The one-pixel frame along the inner edge of Rect.
void FillFrame(QPainter& Painter, const QRect& Rect, const QBrush& Brush);

// A drawing surface with Brush, Font and Pen, drawing calls with the pixel rules below, text
// sizes. It draws through a QPainter that its user lends for a while (SetPainter) and does not
// own, or else into a target image (SetTargetImage); without either, drawing calls do nothing
// while the tools keep their values, so code can run paint handlers only to learn the font and
// colours they choose.
//
// Pixel rules: no anti-aliasing; a QRect stands for the pixels it covers, which is a TRect (right
// and bottom the first coordinates outside) without its right and bottom edge; LineTo leaves out
// its end point; pen widths are device pixels. Colours are TColor values, resolved when drawn.
//
//   TCanvas canvas;
//   QPainter painter(&image);
//   canvas.SetPainter(&painter);
//   canvas.Pen()->SetColor(clRed);
//   canvas.MoveTo(0, 5);
//   canvas.LineTo(10, 5);        // pixels 0 .. 9 of row 5
//   canvas.SetPainter(nullptr);  // before the painter ends
class TCanvas : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::TBrush* Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(int CopyMode READ CopyMode WRITE SetCopyMode)
    Q_PROPERTY(korvanta::TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(korvanta::TPen* Pen READ Pen WRITE SetPen)

public:
    // CopyMode: the platform's raster operations, by their numbers. Any other number of the same
    // form (the operation's truth table over pattern, source and destination in bits 16 to 23)
    // works as well.
    static constexpr int cmBlackness = 0x00000042;
    static constexpr int cmDstInvert = 0x00550009;
    static constexpr int cmMergeCopy = 0x00C000CA;
    static constexpr int cmMergePaint = 0x00BB0226;
    static constexpr int cmNotSrcCopy = 0x00330008;
    static constexpr int cmNotSrcErase = 0x001100A6;
    static constexpr int cmPatCopy = 0x00F00021;
    static constexpr int cmPatInvert = 0x005A0049;
    static constexpr int cmPatPaint = 0x00FB0A09;
    static constexpr int cmSrcAnd = 0x008800C6;
    static constexpr int cmSrcCopy = 0x00CC0020;
    static constexpr int cmSrcErase = 0x00440328;
    static constexpr int cmSrcInvert = 0x00660046;
    static constexpr int cmSrcPaint = 0x00EE0086;
    static constexpr int cmWhiteness = 0x00FF0062;
    // TextFlags: the platform's text-output options.
    static constexpr int ETO_OPAQUE = 0x0002;
    static constexpr int ETO_CLIPPED = 0x0004;

    explicit TCanvas(QObject* Parent = nullptr);
    ~TCanvas() override;

    // A lent painter (not owned; the lender takes it back with nullptr before the painter ends) or,
    // without one, the canvas's own painter on its target image, opened here on demand; nullptr
    // when there is neither.
    QPainter* Painter();
    void SetPainter(QPainter* Painter);
    bool CanDraw() const { return m_Painter != nullptr || m_Target != nullptr || m_TargetSource; }
    // An image the canvas draws into by itself (not owned). Its owner calls ReleasePainter before
    // it reads, draws or resizes the image, and detaches it (nullptr) before the image goes.
    void SetTargetImage(QImage* Image);
    // The same for an image that its owner makes or prepares when the canvas opens its painter
    // (a bitmap's working copy, a control's overlay): Source gives the image, or nullptr for none.
    void SetTargetSource(std::function<QImage*()> Source);
    // Ends the canvas's own painter, so the target image holds every drawing; the next drawing
    // opens it again.
    void ReleasePainter();
    // True while any canvas is lent a painter: code runs inside a paint event.
    static bool Painting() { return s_LentPainters > 0; }

    // The tools are owned by the canvas; the setters take the values of the one given.
    TBrush* Brush() const { return m_Brush; }
    void SetBrush(TBrush* Value);
    int CopyMode() const { return m_CopyMode; }
    void SetCopyMode(int Value) { m_CopyMode = Value; }
    TFont* Font() const { return m_Font; }
    void SetFont(TFont* Value);
    TPen* Pen() const { return m_Pen; }
    void SetPen(TPen* Value);

    int TextFlags() const { return m_TextFlags; }
    void SetTextFlags(int Value) { m_TextFlags = Value; }

    // The point LineTo draws from.
    QPoint PenPos() const { return m_PenPos; }
    void SetPenPos(const QPoint& Value) { m_PenPos = Value; }
    void MoveTo(int X, int Y);
    // From PenPos to (X, Y) without that point, which becomes PenPos.
    void LineTo(int X, int Y);

    // Shapes: the pen outlines, the brush fills, both in the pen's Mode; the bounding rectangle
    // (X1, Y1) - (X2, Y2) leaves out its right and bottom edge. Arc, Chord and Pie run
    // counter-clockwise from the ray towards (X3, Y3) to the ray towards (X4, Y4) (the whole
    // ellipse when the two rays are one); Chord closes with the chord, Pie with the two radii.
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const QRect& Rect);
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    // Corners rounded by ellipses X3 wide and Y3 high.
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    // Closed and filled; Polyline draws the lines as LineTo does, leaving PenPos alone.
    void Polygon(const QVector<QPoint>& Points);
    void Polyline(const QVector<QPoint>& Points);
    // Cubic Bézier curves: the first point, then three per curve (two control points, an end).
    // PolyBezierTo starts at PenPos, takes three points per curve and moves PenPos to the last.
    void PolyBezier(const QVector<QPoint>& Points);
    void PolyBezierTo(const QVector<QPoint>& Points);
    // A dotted frame inverted onto the surface: drawn twice, it is gone.
    void DrawFocusRect(const QRect& Rect);
    // The brush fills the rectangle; no outline.
    void FillRect(const QRect& Rect);
    // A one-pixel frame along the inner edge, in the brush's colour.
    void FrameRect(const QRect& Rect);
    // The pen outlines the rectangle (X2, Y2 excluded) and the brush fills its inside.
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const QRect& Rect);
    // Text with its top-left corner at (X, Y) in the font's colour, on the brush unless bsClear;
    // PenPos moves behind it.
    void TextOut(int X, int Y, const QString& Text);
    // Fills Rect with the brush (unless bsClear) and draws the text at (X, Y), cut off at Rect.
    void TextRect(const QRect& Rect, int X, int Y, const QString& Text);
    void Draw(int X, int Y, const QImage& Image);
    // The image scaled into Rect, pixel for pixel without smoothing.
    void StretchDraw(const QRect& Rect, const QImage& Image);
    // A bitmap as it is drawn: pixels of its transparent colour left out when Transparent.
    void Draw(int X, int Y, const TBitmap& Bitmap);
    void StretchDraw(const QRect& Rect, const TBitmap& Bitmap);
    // Source of the canvas Canvas (its target image or the image its painter draws on) into Dest
    // of this one, scaled without smoothing, combined by CopyMode with what is there and with the
    // brush as pattern. Only between canvases that draw on images; nothing otherwise.
    void CopyRect(const QRect& Dest, TCanvas& Canvas, const QRect& Source);
    // Source of the bitmap into Dest with its pixels of Color in the brush's colour.
    void BrushCopy(const QRect& Dest, const TBitmap& Bitmap, const QRect& Source, TColor Color);

    // The colour of a pixel, -1 outside the surface or where the canvas cannot read it (a painter
    // on a window); setting draws that one pixel.
    TColor Pixels(int X, int Y);
    void SetPixels(int X, int Y, TColor Value);
    // Fills with the brush, from (X, Y) on, the connected pixels of Color (fsSurface) or those up
    // to a border of Color (fsBorder). Only on canvases that draw on images.
    void FloodFill(int X, int Y, TColor Color, vcl::TFillStyle FillStyle);
    // Measured with the font, with or without a painter.
    int TextWidth(const QString& Text) const;
    int TextHeight(const QString& Text) const;
    QSize TextExtent(const QString& Text) const;

    // After a drawing call that drew into the canvas's own target (not a lent painter): a
    // bitmap's picture changed, an overlay wants showing.
    TNotifyEvent OnChange;

private:
    // Counts a public drawing call and its nested ones; the outermost raises OnChange when it
    // drew into the own target.
    class DrawingScope;
    // The painter to draw with, with the pixel rules set; nullptr for none.
    QPainter* Begin();
    // The painter ready for a shape: pen and brush of the canvas, composition by the pen's Mode.
    QPainter* BeginShape(bool Filled);
    void EndShape();
    // The image the drawings land in and where the canvas's point P lies in it; nullptr when the
    // canvas draws on something else.
    const QImage* DrawnImage(QPoint* DevicePoint = nullptr, QPoint P = QPoint());
    // Paints Image over the device pixels of Area as they are, whatever the painter's mode.
    void PutPixels(const QRect& Area, const QImage& Image);
    void DrawArc(int Kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);

    QPainter* m_Painter = nullptr;
    QImage* m_Target = nullptr;
    std::function<QImage*()> m_TargetSource;
    std::unique_ptr<QPainter> m_OwnPainter;
    int m_DrawingDepth = 0;
    bool m_DrewOwn = false;
    static inline int s_LentPainters = 0;
    int m_TextFlags = 0;
    TBrush* m_Brush;
    TFont* m_Font;
    TPen* m_Pen;
    int m_CopyMode = cmSrcCopy;
    QPoint m_PenPos;
};

// Device contexts as scripts and the windows' drawing routines pass them: a canvas's number in
// ObjectRegistry() is its DC, a control's Handle its window. A number that names no live canvas
// or window gives nullptr or 0, so nothing is drawn through it.
TCanvas* CanvasOfDC(std::uint32_t DC);
// The control's canvas (ControlCore::WindowCanvas) of the window; 0 for a number that names no
// control.
std::uint32_t GetDC(std::uint32_t Window);
// S at (2, Y) of the window's canvas, on the canvas's brush colour (opaque); drawn outside painting
// it lands in the control's overlay. Nothing for a number that names no control. Returns 0.
int TextOutOnWindow(std::uint32_t Window, const QString& S, int Y);
// Nothing to give back: a DC lives as long as its canvas. 1 while DC names a canvas, else 0.
int ReleaseDC(std::uint32_t Window, std::uint32_t DC);

} // namespace korvanta

#pragma once

#include "Brush.h"
#include "Font.h"
#include "Pen.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QBrush;
class QImage;
class QPainter;

namespace korvanta {

// The one-pixel frame along the inner edge of Rect.
void FillFrame(QPainter& Painter, const QRect& Rect, const QBrush& Brush);

// A drawing surface as the original's class library offered it: Brush, Font and Pen, drawing calls
// with the platform's pixel rules, text sizes. It draws through a QPainter that its user lends for
// a while (SetPainter) and does not own; without one, drawing calls do nothing while the tools keep
// their values, so code can run paint handlers only to learn the font and colours they choose.
//
// Pixel rules: no anti-aliasing; a QRect stands for the pixels it covers, which is the original's
// rectangle without its right and bottom edge; LineTo leaves out its end point; pen widths are
// device pixels. Colours are TColor values, resolved when drawn.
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
    // The raster operation that copies the source (the only one drawn so far).
    static constexpr int cmSrcCopy = 0x00CC0020;

    explicit TCanvas(QObject* Parent = nullptr);

    // Not owned; the lender takes it back (nullptr) before the painter ends.
    QPainter* Painter() const { return m_Painter; }
    void SetPainter(QPainter* Painter) { m_Painter = Painter; }
    bool CanDraw() const { return m_Painter != nullptr; }

    // The tools are owned by the canvas; the setters take the values of the one given.
    TBrush* Brush() const { return m_Brush; }
    void SetBrush(TBrush* Value);
    int CopyMode() const { return m_CopyMode; }
    void SetCopyMode(int Value) { m_CopyMode = Value; }
    TFont* Font() const { return m_Font; }
    void SetFont(TFont* Value);
    TPen* Pen() const { return m_Pen; }
    void SetPen(TPen* Value);

    // The point LineTo draws from.
    QPoint PenPos() const { return m_PenPos; }
    void MoveTo(int X, int Y);
    // From PenPos to (X, Y) without that point, which becomes PenPos.
    void LineTo(int X, int Y);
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
    // Measured with the font, with or without a painter.
    int TextWidth(const QString& Text) const;
    int TextHeight(const QString& Text) const;
    QSize TextExtent(const QString& Text) const;

private:
    bool Begin() const;

    QPainter* m_Painter = nullptr;
    TBrush* m_Brush;
    TFont* m_Font;
    TPen* m_Pen;
    int m_CopyMode = cmSrcCopy;
    QPoint m_PenPos;
};

} // namespace korvanta

#pragma once

#include "drawing/GraficUtils.h"

#include <QBrush>
#include <QFont>
#include <QPen>

class QImage;
class QPainter;

// The drawing routines of the drawing code: pens, brushes and fonts selected into a device
// context with zoom factors and restored, zoomed lines, frames and text, and stretched bitmaps. A
// QPainter stands for the device context; "selecting" sets the new pen, brush or font on it and
// hands back the one it had, "restoring" sets that back and drops the new one. Pen and brush
// styles are the device interface's numbers; colours 0x00BBGGRR. Lines leave out their end point,
// as the device interface draws them. Main thread only.
namespace korvanta {

// Pen styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside frame (solid).
// The width is Width, or Width * ZoomX rounded with both Zoomed and ScaleWidth (ZoomY has no
// effect); 0 is one pixel. ERangeError for a negative width.
void SelectNewPen(QPainter& DC, QPen& NewPen, QPen& OldPen, int Style, int Width, qint32 Color, bool Zoomed,
                  double ZoomX, double ZoomY, bool ScaleWidth);
// Brush styles: 0 solid, 1 none, 2 hatched (horizontal lines). ERangeError for a negative style or
// colour.
void SelectNewBrush(QPainter& DC, int Style, qint32 Color, QBrush& NewBrush, QBrush& OldBrush);
// A font FontName of height Size * Zoom rounded (pixels), weight, italic and underline from the
// record; Zoom2 has no effect.
void SelectNewFont(QPainter& DC, const TFontAttrs& Attrs, QFont& NewFont, QFont& OldFont, double Zoom,
                   double Zoom2);
void RestorePen(QPainter& DC, QPen& NewPen, QPen& OldPen);
void RestoreBrush(QPainter& DC, QBrush& NewBrush, QBrush& OldBrush);
void RestoreFont(QPainter& DC, QFont& NewFont, QFont& OldFont);

// From (X1 * ZoomX, Y1 * ZoomY) to (X2 * ZoomX, Y2 * ZoomY), the end point left out.
void ZoomedLine(QPainter& DC, qint32 X1, qint32 Y1, qint32 X2, qint32 Y2, double ZoomX, double ZoomY);
// The same with ZoomX for both axes.
void ZoomedLineUniform(QPainter& DC, qint32 X1, qint32 Y1, qint32 X2, qint32 Y2, double ZoomX, double ZoomY);
// The zoomed rectangle's outline: top-left to top-right to bottom-right to bottom-left and back.
void ZoomedFrameRect(QPainter& DC, const TRect& R, double ZoomX, double ZoomY);
// R becomes its zoomed form; the first Count characters of Text are drawn in it with the text
// flags Format (horizontal: 0 left, 1 centre, 2 right; vertical with a single line: 0 top, 4
// centre, 8 bottom; 0x10 word wrap, 0x20 single line).
void ZoomedDrawText(QPainter& DC, const QString& Text, int Count, TRect& R, int Format, double ZoomX,
                    double ZoomY);
// The whole bitmap smoothly stretched into (X, Y, Width, Height); nothing for a null one.
void StretchDrawBitmap(QPainter& DC, const QImage& Bitmap, qint32 X, qint32 Y, qint32 Width, qint32 Height);
// The mouse position in screen coordinates.
void GetMouseCursorPos(TPoint& P);

} // namespace korvanta

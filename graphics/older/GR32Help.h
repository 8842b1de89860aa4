#pragma once

#include "bitmap/Polygon32.h"
#include "drawing/GraficUtils.h"
#include "older/GR32HelpClasses.h"

#include <QPoint>
#include <QString>

// Drawing with the attributes of GR32HelpClasses.h on the 32-bit bitmap layer: the checkerboard
// behind transparent pictures, gradients, rounded or square borders with their fill, fonts, and
// PNG files with their transparency. Colours go to pixels through Color32, every alpha through
// TransparencyToAlpha.
namespace korvanta {

class TBitmap32;

// The whole bitmap in squares 2^Shift pixels wide, light grey (0xFFF5F5F5) and white; the
// top-left square is grey. Nothing without a bitmap.
void DrawCheckerboard(TBitmap32* Bitmap, int Shift);

// One line per column (horizontal directions) or row (vertical ones) of Rect. Line i of n lies
// i/n of the way (truncated) from the start colour to the end colour, so line 1 is already one
// step on and line n is the end colour; its alpha falls from the start transparency's alpha in
// steps of (A0 - A1) / n. The reversed directions swap start and end. With Abrunden active the
// first and last five lines are shortened by 5, 3, 2, 1, 1 pixels at the corners that are not
// ignored. Nothing without a bitmap or an Abrunden, and nothing for a width (height) of 0.
void DrawGradient(TBitmap32* Bitmap, const TRect& Rect, TColor StartColor, TColor EndColor, int StartAlpha,
                  int EndAlpha, TGradientDirection GradientDirection, const TAbrunden* Abrunden);

// Border and fill over the whole bitmap. Rounded (Abrunden active, the bitmap wider and higher
// than 18 pixels): with Staerke 1 or FillOnly one outline with 5-pixel corners (ignored corners
// square), filled (always with FillOnly, which draws no border) and edged as Flaeche and Border
// say; with a larger Staerke that many nested rings with 10-pixel corners, all four rounded, the
// innermost filled, each edged. Otherwise the bitmap's bounds are framed Staerke times, shrinking
// by a pixel each time, whether or not WantDraw is set, and nothing is filled. Polygon, when given,
// receives the last outline built (none for the square frame). A failure is reported
// ("DrawBorderInBitmap... "); what was drawn stays.
void DrawBorderInBitmap(TBitmap32* Bitmap, const TFlaeche* Flaeche, const TBorder* Border,
                        const TAbrunden* Abrunden, bool FillOnly, bool Antialiased,
                        TPolygon32* Polygon = nullptr);

// The rectangle kind's picture over the whole bitmap, after its gradient: with Abrunden active the
// rounded border and fill; else Staerke nested frames in the border colour (with WantDraw) and the
// fill inside them.
void DrawRectangleInBitmap(TBitmap32& Bitmap, const TFlaeche* Flaeche, const TBorder* Border,
                           const TAbrunden* Abrunden, bool Antialiased);

// The circle kind's picture: an ellipse of 90 points about (width div 2, height div 2), its radii
// half the side less 1 and half the border width. With a border of 1 filled and edged; wider,
// filled, and its outline grown by half the width filled in the border colour. True when that
// grown outline was made; it then goes to Outline.
bool DrawEllipseInBitmap(TBitmap32& Bitmap, const TFlaeche* Flaeche, const TBorder* Border, bool Antialiased,
                         TAntialiasMode AntialiasMode, TPolygon32& Outline);

// A callout tail, the triangle P1, Tip, P2: filled and edged as asked, then edged once more in
// opaque blue when Focused, else in opaque dark green when Selected.
void DrawBaloonTail(TBitmap32& Bitmap, QPoint P1, QPoint Tip, QPoint P2, bool FlaecheFuellen,
                    bool RahmenZeichnen, TColor FlaecheColor, int FlaecheAlpha, TColor RahmenColor,
                    int RahmenAlpha, bool Selected, bool Focused);

// An arrow's or a line's Polygon (closed, alternate fill, antialiased as asked) straight onto
// Bitmap: with a border of width 1 filled and edged; wider, filled, and its outline grown by width
// x 0.3 (edge sharpness 2) filled in the border colour. True when that grown outline was drawn; it
// then goes to Outline.
bool DrawTwoPointShape(TBitmap32& Bitmap, TPolygon32& Polygon, const TFlaeche* Flaeche, const TBorder* Border,
                       bool Antialiased, TPolygon32& Outline);

// Colour, name, size and style of Source into Dest; nothing when either is missing.
void AssignFont(const TFont* Source, TFont* Dest);
// Colour, name, size and the four style flags of FontClass into Font; nothing when either is
// missing.
void FontClassToFont(const TFontClass* FontClass, TFont* Font);

// Reads a PNG file into Bitmap with the transparency the older graphic objects know: every pixel
// opaque, then a colour key makes the pixels of the key colour fully transparent and a grey or
// colour picture with alpha (colour types 4 and 6) takes its alpha; a palette with partial alpha
// stays opaque. HasTransparency tells whether the key or the alpha was applied. A file that cannot
// be read is reported (ReportPrefix and the message) and gives false, Bitmap and HasTransparency
// untouched.
bool LoadPNGIntoBitmap32(TBitmap32& Bitmap, const QString& FileName, bool& HasTransparency,
                         const QString& ReportPrefix = QStringLiteral("LoadPNGIntoBitmap32... "));

} // namespace korvanta

#pragma once

#include "core/Color.h"

#include <QImage>
#include <QString>

// The pictures and edit texts of the colour dialog, computed without a window. Colours are TColor
// values (red in the low byte); system colours are resolved by the caller.
namespace korvanta {

// The shade square of Color: 255 x 256 pixels, white at the top left, Color at the top right,
// darker downwards to a black bottom row. The steps are single-precision as the dialog always
// computed them, and channels round halves to even. A null image for a negative colour.
QImage MakeGradient(TColor Color);

// The hue strip: Width x 256 pixels of fully saturated hues, row y from red through magenta, blue,
// cyan, green and yellow back to red.
QImage MakeHueStrip(int Width = 19);
// Row y (0 to 255) of the hue strip.
TColor HueStripColor(int Row);

// The brightness bar of BaseColor: 255 columns, Height rows; column 128 is BaseColor, columns to
// the right step towards white, columns to the left towards black (column 0 black). Two small black
// triangles with a white outline mark MarkerColumn at the top and the bottom.
QImage MakeHelligkeitsImage(TColor BaseColor, int Height, int MarkerColumn);
// The colour of a column (0 to 254) of the bar, without the marker.
TColor HelligkeitsColumnColor(TColor BaseColor, int Column);

// The texts of the hexadecimal edits: at least six upper-case digits of the value as stored (blue
// first), and red, green, blue as two digits each (web order).
QString ColorToHexEditText(TColor Color);
QString ColorToHexWebEditText(TColor Color);
// The colour a typed hexadecimal text stands for; 0 when it does not parse. The web form reads
// characters 1-2 as red, 3-4 as green and 5-6 as blue.
TColor ColorFromHexEditText(const QString& Text);
TColor ColorFromHexWebEditText(const QString& Text);

} // namespace korvanta

#pragma once

#include <QString>

namespace korvanta {

class TBitmap32;

// Reads a PNG file into Bitmap with the transparency the older graphic objects know: every pixel
// opaque, then a colour key makes the pixels of the key colour fully transparent and a grey or
// colour picture with alpha (colour types 4 and 6) takes its alpha; a palette with partial alpha
// stays opaque. HasTransparency tells whether the key or the alpha was applied. A file that cannot
// be read is reported ("LoadPNGIntoBitmap32... ") and gives false, Bitmap and HasTransparency
// untouched.
bool LoadPNGIntoBitmap32(TBitmap32& Bitmap, const QString& FileName, bool& HasTransparency);

} // namespace korvanta

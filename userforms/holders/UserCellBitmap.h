#pragma once

#include "bitmap/Bitmap32.h"
#include "holders/UserFieldsClas.h"

#include <QRect>

#include <memory>

namespace korvanta {

class TBaseVirtualTree;
class TBitmap;
class TCanvas;
struct TVirtualNode;

// The picture of a grid cell whose Item names a picture file, and its thumbnail in the cell.
class TUserCellBitmap : public TUserCellPicture {
public:
    TUserCellBitmap();
    ~TUserCellBitmap() override;

    // Draw mode blend when the file brought transparency, opaque otherwise; empty for a file of
    // another kind or one that could not be read.
    TBitmap32 OriginalBitmap;
    // Made at the first drawing and again when the cell asks for it (RefreshThumbBitmap).
    std::unique_ptr<TBitmap> ThumbBitmap;

    // A new picture from the file Item names (its case resolved), the earlier one freed; nothing
    // when the file is missing. ".JPG", ".JPEG" and ".BMP" are read as they are, ".PNG" with its
    // transparency (LoadPNGIntoBitmap32); other kinds give an empty picture. A file that cannot be
    // read is reported and gives an empty picture too, so that painting does not try it again.
    static void LoadBitmap(TUserCell& Cell);
    // The thumbnail into CellRect on the grid's colour, the picture loaded first when none is; nothing
    // for an empty Item or picture. Node, Column and Position are not used.
    static void DrawBitmap(TUserCell& Cell, const TBaseVirtualTree& Tv, TVirtualNode* Node, int Column,
                           TCanvas& TargetCanvas, const QRect& CellRect, int Position);
};

} // namespace korvanta

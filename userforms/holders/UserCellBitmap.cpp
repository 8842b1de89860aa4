/*
 * Loads the picture file named by a grid cell and paints it into the cell. DrawBitmap is the entry
 * for painting: it calls LoadBitmap while the cell has no picture, then hands the full picture and
 * the kept thumbnail to the image manager. The cell owns the picture between paintings, so a file
 * is decoded once and not at each repaint.
 */
#include "holders/UserCellBitmap.h"

#include "ImageManagerUtils.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "older/GR32Help.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "tree/BaseVirtualTree.h"

#include <QFileInfo>

namespace korvanta {

TUserCellBitmap::TUserCellBitmap() = default;
TUserCellBitmap::~TUserCellBitmap() = default;

void TUserCellBitmap::LoadBitmap(TUserCell& Cell) {
    const QString fileName = ResolveFileNameCase(Cell.Item());
    const QFileInfo file(fileName);
    if (!file.isFile())
        return;
    // Freed only after the file was found, so a missing file leaves the earlier picture in place.
    Cell.FreeBitmap();
    auto picture = std::make_unique<TUserCellBitmap>();
    TBitmap32& bitmap = picture->OriginalBitmap;
    // Upper case makes the tests below ignore case: "photo.Jpeg" gives "JPEG".
    const QString extension = UpperCase(file.suffix());
    try {
        if (extension == QLatin1String("JPG") || extension == QLatin1String("JPEG") ||
            extension == QLatin1String("BMP")) {
            bitmap.LoadFromFile(fileName);
        } else if (extension == QLatin1String("PNG")) {
            bool hasTransparency = false;
            if (LoadPNGIntoBitmap32(bitmap, fileName, hasTransparency))
                bitmap.SetDrawMode(hasTransparency ? TDrawMode::dmBlend : TDrawMode::dmOpaque);
        }
    } catch (const Exception& E) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TUserCell.LoadBitmap... ") + E.Message());
        // Drops pixels read before the failure, so that the Empty test in DrawBitmap stops the
        // painting.
        bitmap.SetSize(0, 0);
    }
    Cell.SetPicture(std::move(picture));
}

void TUserCellBitmap::DrawBitmap(TUserCell& Cell, const TBaseVirtualTree& Tv, TVirtualNode* Node, int Column,
                                 TCanvas& TargetCanvas, const QRect& CellRect, int Position) {
    Q_UNUSED(Node)
    Q_UNUSED(Column)
    if (Cell.Item().isEmpty())
        return;
    if (!Cell.Picture())
        LoadBitmap(Cell);
    // The cast gives null both when loading set no picture and when the cell holds another kind of
    // picture.
    auto* picture = dynamic_cast<TUserCellBitmap*>(Cell.Picture());
    if (!picture || picture->OriginalBitmap.Empty())
        return;
    // The image manager draws platform bitmaps; the pixels are shared, not copied.
    TBitmap original;
    picture->OriginalBitmap.AssignTo(original);
    ImageManager().DrawBitmapToCell(Tv.Color(), TargetCanvas, CellRect, &original, picture->ThumbBitmap,
                                    Position, Cell.RefreshThumbBitmap);
    // Cleared only after a drawing; a request made while there was nothing to draw stays pending.
    Cell.RefreshThumbBitmap = false;
}

} // namespace korvanta

#pragma once

#include "bitmap/Bitmap32.h"
#include "objects/GraficObj.h"

#include <QImage>
#include <QPolygon>

// The drawing library of the print layout's graphic objects: the pictures with their pixels and
// the rebuild of each kind's picture from the object's look. Registered with the model at start-up
// (InstallGraficObjDraw); the model alone keeps only the pictures' sizes.
namespace korvanta {

// An object's picture with its pixels; its size is that of the pixels.
class TGraficObjBitmap32 : public TGraficObjBitmap {
public:
    int Width() const override { return Pixels.Width(); }
    int Height() const override { return Pixels.Height(); }
    void SetSize(int aWidth, int aHeight) override { Pixels.SetSize(aWidth, aHeight); }
    // Pixels, draw mode, master alpha and font of a picture with pixels; a size-only picture
    // gives its size, every pixel 0.
    void Assign(const TGraficObjBitmap& Source) override;

    TBitmap32 Pixels;
};

// The pixels of an object's picture; null without a picture or for a size-only one.
TBitmap32* GraficObjPixels(TGraficObjBitmap* Bitmap);

class TGraficObjDraw : public TGraficObjPainter {
public:
    std::unique_ptr<TGraficObjBitmap> NewBitmap() override;
    void Prepare(TGraficObj& Obj, bool DoAssignBitmapFont, bool CalcWidthAndHeight) override;
    void PrepareBitmap(TGraficObj& Obj) override;
    void LoadPictureFile(TGraficObj& Obj, const QString& FileName) override;
    void FontToBitmapFont(TGraficObj& Obj) override;

    // The object onto ParentBitmap: a hidden one only with IgnoreVisible, the layout markers not
    // while printing; the light-grey border frame with ShowObjectBorders; when it or one of its
    // balloons is selected, the stipple by focus and edit mode (blinking by OddCounter), and with
    // DrawSelectedFrameRects its handles. Nothing without a parent bitmap.
    static void Draw(TGraficObj& Obj, TBitmap32* ParentBitmap, bool DrawSelectedFrame,
                     bool DrawSelectedFrameRects, bool EditMode, bool IgnoreVisible, bool ShowObjectBorders,
                     bool IsPrinting);
    // The per-kind drawing of arrows and lines: the arrow's outline (tip, P1 .. P6, tip), a line's
    // two points at width 1, else its band, filled and edged straight onto ParentBitmap; a wider
    // border is the outline grown by width x 0.3, kept as the object's Outline. Nothing without a
    // parent bitmap.
    static void DrawDart(TGraficObj& Obj, TBitmap32* ParentBitmap);
    static void DrawLine(TGraficObj& Obj, TBitmap32* ParentBitmap);
    // The grey (0xFF7F7F7F) selection outline of the same shape.
    static void DrawSelectedFrame(const TDart& Dart, TBitmap32* ParentBitmap, bool Antialiased);
    static void DrawSelectedFrame(const TLine& Line, TBitmap32* ParentBitmap, bool Antialiased);
    // The two point handles, recomputed, in the bitmap's stipple.
    static void DrawMouseRects(TDart& Dart, TBitmap32* ParentBitmap);
    static void DrawMouseRects(TLine& Line, TBitmap32* ParentBitmap);
    // The four corner handles of the distortion, recomputed for the box, in the bitmap's stipple.
    static void DrawMouseRects(TProjectionRect& Projection, const TCustomBox& Box, TBitmap32* Bitmap);
    // The tip squares of the object's balloons, recomputed, while FineRotate is 0.
    static void DrawBaloonMouseRects(TGraficObj& Obj, TBitmap32* Bitmap);
    // The box's eight handles (none for a box under 8 pixels), in the bitmap's stipple.
    static void DrawMouseRects(TCustomBox& Box, TBitmap32* Bitmap);
    // The box in normal form filled when its fill is on, then framed in the bitmap's stipple; a
    // mark box takes the eight-colour stipple first.
    static void DrawSelectedFrame(const TCustomBox& Box, TBitmap32* Bitmap);
    // A light-grey one-pixel frame around the box in normal form.
    static void DrawBorderFrame(const TCustomBox& Box, TBitmap32* Bitmap);
    // Every balloon's tail from R (the text's box in normal form), filled and edged as asked, a
    // focused one edged again in blue, a selected one in dark green.
    static void DrawBaloons(TBaloons& Baloons, TBitmap32* Bitmap, const TRect& R, bool FlaecheFuellen,
                            bool RahmenZeichnen, TColor FlaecheColor, int FlaecheAlpha, TColor RahmenColor,
                            int RahmenAlpha);
    // Any of the eight projection offsets is not 0.
    static bool CanDrawProjection(const TGraficObj& Obj);
    // The whole of Src onto the box's corners plus the projection offsets.
    static void DoProjection(const TGraficObj& Obj, const TBitmap32& Src, TBitmap32& Dst);
    // The whole of Src scaled onto the box, turned by Rotate degrees about the box's centre.
    static void DoFineRotate(const TGraficObj& Obj, int Rotate, const TBitmap32& Src, TBitmap32& Dst);
    // A blur object: its box pulled into the parent, the parent's pixels under it blurred into the
    // bitmap and drawn back; a box narrower or lower than 2 leaves the bitmap empty.
    static void PrepareBlur(TGraficObj& Obj, TBitmap32* ParentBitmap);
    // The object alone into Thumbnail for lists: its box moved to (9, 9..10), prepared, the
    // thumbnail sized to the picture plus 20 (a blur area: the box plus 20), opaque white, the
    // object drawn; the box back where it was, also after an error. Arrows and lines are drawn
    // without resizing the thumbnail.
    static void DrawToThumbNail(TGraficObj& Obj, TBitmap32* Thumbnail);
    // The parent's pixels about the box's centre enlarged by the magnification into the box, five
    // bevel rings around.
    static void DrawMagnifier(TGraficObj& Obj, TBitmap32* ParentBitmap);

    // The kinds' rebuilds; each does nothing without the object's picture.
    // The box sized with fill, border and gradient, then every line in the font class (the pre-text
    // before the first, the post-text after the last), placed by alignment on the width of
    // pre-text, line and post-text; raised rings last. No lines count as one blank line.
    // CalcWidthAndHeight changes nothing.
    static void PrepareTextBitmap(TGraficObj& Obj, bool DoAssignBitmapFont, bool CalcWidthAndHeight);
    // The box sized, transparent white; the gradient; then with rounding the rounded border and
    // fill, else the border's nested frames and the fill inside them.
    static void PrepareRectangleBitmap(TGraficObj& Obj);
    // Radius the larger side div 2 - 1; an ellipse of 90 points filled and edged, a border wider
    // than 1 as the ellipse's outline grown by half the width.
    static void PrepareCircleBitmap(TGraficObj& Obj);
    // The layout markers: the box sized, transparent white, framed in the kind's stipple. The
    // empty line's stays blank while printing.
    static void PrepareSpaceCharBitmap(TGraficObj& Obj);
    static void PrepareSpaceLineBitmap(TGraficObj& Obj);
    static void PrepareNextPageBitmap(TGraficObj& Obj);
    static void PrepareRepeaterBitmap(TGraficObj& Obj);
    // Transparent white, then the pen's stroke; its points shifted first by the box's top-left
    // corner (pmBeforeDrawAgainst) or back by it (pmAfterDraw).
    static void PrepareStift(TGraficObj& Obj, TPrepareModus PrepareModus);
    // The width of Text in the font class, measured at four times the size: width div 4 + 1;
    // 1 for an empty text.
    static int TextWidth(const QString& Text, const TFontClass* FontClass);
    // The width of Text in Font as it stands.
    static int GetTextWidth(const QString& Text, const TFont* Font);
    // A text's lines by its auto text ("Seite 2", "Seite 2 / 5", today's date, the time, both, from
    // the program's clock and format settings), then its picture rebuilt; nothing without a text.
    static void UpdateAutoText(TGraficObj& Obj, int PageNumber, int Pages);
    // The object's active gradient over the whole of Bitmap, honouring its rounding.
    static void CheckFarbverlauf(const TGraficObj& Obj, TBitmap32* Bitmap);

    // For the page painter's vectors (PrintPagePainter.h). What Draw places into the box of the
    // kinds whose look is their own picture (text, rectangle, circle, picture with its fill, frame
    // and gradient, brush, pen); a null image for the other kinds or without a picture.
    static QImage PlacedPicture(TGraficObj& Obj);
    // The outline of an arrow or a line as Draw fills and edges it, in page pixels; empty for the
    // other kinds.
    static QPolygon TwoPointShape(const TGraficObj& Obj);
};

// The picture file of a picture object: Folder + "/" + its box's GUID + ".png"; empty unless the
// GUID is 32 hexadecimal digits.
QString GraficObjPictureFile(const TGraficObj& Obj, const QString& Folder);

// Registers the drawing library with the model for the program's lifetime; repeated calls keep
// the first. Unless a host assigned its own, the hub keeps picture objects' pixels as PNG files
// in the data tree's "GraficObjPictures", so that they survive saving and loading a layout.
void InstallGraficObjDraw();

} // namespace korvanta

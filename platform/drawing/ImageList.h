#pragma once

#include "core/Color.h"
#include "core/VclEnums.h"
#include "drawing/CustomImageList.h"
#include "runtime/NotifyEvent.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>

class QIODevice;

#include <vector>

namespace korvanta {

class TBitmap;

// A list of pictures of one size (the class library's TImageList): each picture an ARGB image of
// Width x Height, its transparency in its alpha, so masked bitmaps and PNGs with alpha are one kind.
// A bitmap wider than Width adds one picture per Width pixels (a strip). Width or Height changed
// empties the list. An index outside the list raises EInvalidOperation ("Invalid ImageList Index")
// in the changing calls; Draw, Image and GetBitmap leave such an index alone. Changes raise OnChange.
// Main thread only.
class TImageList : public TCustomImageList {
    Q_OBJECT
    Q_PROPERTY(int AllocBy READ AllocBy WRITE SetAllocBy)
    Q_PROPERTY(int BkColor READ BkColor WRITE SetBkColor)
    Q_PROPERTY(int BlendColor READ BlendColor WRITE SetBlendColor)
    Q_PROPERTY(korvanta::vcl::TDrawingStyle DrawingStyle READ DrawingStyle WRITE SetDrawingStyle)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(korvanta::vcl::TImageType ImageType READ ImageType WRITE SetImageType)
    Q_PROPERTY(bool Masked READ Masked WRITE SetMasked)
    Q_PROPERTY(bool ShareImages READ ShareImages WRITE SetShareImages)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_CLASSINFO("korvanta.events", "OnChange")

public:
    explicit TImageList(ComponentCore* Owner = nullptr);

    int Count() const override { return int(m_Items.size()); }
    int Width() const override { return m_Width; }
    int Height() const override { return m_Height; }
    void SetWidth(int Value) { SetSize(Value, m_Height); }
    void SetHeight(int Value) { SetSize(m_Width, Value); }
    void SetSize(int AWidth, int AHeight);

    // The pictures of Image (a strip: one per Width pixels), transparent where Mask is white; the
    // index of the first, -1 when the bitmap held none.
    int Add(const TBitmap& Image, const TBitmap* Mask = nullptr);
    // The same with the pixels of MaskColor transparent (clDefault: the bitmap's own transparent
    // colour).
    int AddMasked(const TBitmap& Image, TColor MaskColor);
    // A picture with its alpha, scaled to the list's size when it has another.
    int AddImage(const QImage& Image);
    // Picture Index becomes Image (with its alpha, fitted as AddImage does).
    void ReplaceImage(int Index, const QImage& Image);
    void Insert(int Index, const TBitmap& Image, const TBitmap* Mask = nullptr);
    void Replace(int Index, const TBitmap& Image, const TBitmap* Mask = nullptr);
    void Delete(int Index);
    void Move(int CurIndex, int NewIndex);
    void Clear();

    // Picture Index at (X, Y), greyed when not Enabled.
    void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const override;
    // The bitmap takes the list's size and picture Index on the background colour (BkColor, else
    // white), as the class library gives it.
    void GetBitmap(int Index, TBitmap& Bitmap) const;
    // Picture Index, a null image for an index outside the list.
    QImage Image(int Index) const;
    QIcon ToIcon(int Index) const;

    int AllocBy() const { return m_AllocBy; }
    void SetAllocBy(int Value) { m_AllocBy = Value; }
    TColor BkColor() const { return m_BkColor; }
    void SetBkColor(TColor Value) { m_BkColor = Value; }
    TColor BlendColor() const { return m_BlendColor; }
    void SetBlendColor(TColor Value) { m_BlendColor = Value; }
    vcl::TDrawingStyle DrawingStyle() const { return m_DrawingStyle; }
    void SetDrawingStyle(vcl::TDrawingStyle Value) { m_DrawingStyle = Value; }
    vcl::TImageType ImageType() const { return m_ImageType; }
    void SetImageType(vcl::TImageType Value) { m_ImageType = Value; }
    bool Masked() const { return m_Masked; }
    void SetMasked(bool Value) { m_Masked = Value; }
    bool ShareImages() const { return m_ShareImages; }
    void SetShareImages(bool Value) { m_ShareImages = Value; }

    TNotifyEvent OnChange;

protected:
    struct TImageItem {
        QImage Image;
        // The PNG file the picture came from, kept while the picture is unchanged.
        QByteArray Png;
    };
    // Raises EInvalidOperation for an index outside 0 .. Count() - 1 (0 .. Count() with Insertion).
    void CheckIndex(int Index, bool Insertion = false) const;
    // The pictures of a bitmap, each Width x Height.
    std::vector<QImage> Pictures(const TBitmap& Image, const TBitmap* Mask, TColor MaskColor) const;
    QImage Fitted(const QImage& Image) const;
    // Appends the pictures (each with Png); the index of the first, -1 for none.
    int Append(const std::vector<QImage>& Pictures, const QByteArray& Png = {});
    void Changed();

    std::vector<TImageItem> m_Items;

private:
    int m_Width = 16;
    int m_Height = 16;
    int m_AllocBy = 4;
    TColor m_BkColor = clNone;
    TColor m_BlendColor = clNone;
    vcl::TDrawingStyle m_DrawingStyle = vcl::TDrawingStyle::dsNormal;
    vcl::TImageType m_ImageType = vcl::TImageType::itImage;
    bool m_Masked = true;
    bool m_ShareImages = false;
};

// One whole PNG file from the stream's position: the signature and its chunks up to IEND, each
// chunk's length checked against the bytes left before anything is read. EInvalidGraphic ("PNG
// image is not valid" without the signature, "PNG image is truncated" for a cut-off file).
QByteArray ReadPngStream(QIODevice& Stream);

// The PNG kind of image list: a picture added from a PNG file keeps the file's bytes, and writes
// them unchanged until the picture is replaced.
class TPngImageList : public TImageList {
    Q_OBJECT

public:
    using TImageList::TImageList;

    // The picture of the PNG bytes; -1 (nothing added) for bytes that hold no PNG.
    int AddPng(const QByteArray& Png);
    // Picture Index becomes the PNG of the bytes, which it keeps; EInvalidGraphic ("PNG image is
    // not valid") for bytes that hold no PNG, the picture then unchanged.
    void ReplacePng(int Index, const QByteArray& Png);
    // The PNG of picture Index: the bytes it came from, or its picture encoded anew.
    QByteArray PngData(int Index) const;

    // The list file (all integers 32-bit little-endian):
    //   N, then N bytes of header text "Team Holmgrave" (8-bit), the picture count, then each
    //   picture as a whole PNG stream (signature through its IEND chunk), in list order.
    // LoadFromStream reads from position 0. Only under that header does it clear the list and
    // append the pictures; with another header it reads nothing further and changes nothing.
    // A picture that cannot be read (a damaged or cut-off file) raises EInvalidGraphic, the
    // pictures before it kept. Counts and lengths are checked against the bytes left first.
    void LoadFromStream(QIODevice& Stream);
    // False when the file does not exist or cannot be opened (the list keeps its content).
    bool LoadFromFile(const QString& FileName);
    void SaveToStream(QIODevice& Stream) const;
    // Through a temporary file beside it; true when written.
    bool SaveToFile(const QString& FileName) const;
};

} // namespace korvanta

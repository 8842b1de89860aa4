#pragma once

#include "core/Color.h"
#include "core/VclEnums.h"
#include "drawing/Canvas.h"
#include "runtime/Exception.h"
#include "runtime/NotifyEvent.h"

#include <QImage>
#include <QObject>

class QIODevice;

namespace korvanta {

// A stream or file that holds no picture the reader understands, or a cut-off one.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// An off-screen picture (the class library's TBitmap): a QImage whose storage follows PixelFormat,
// the transparency settings that drawing it honours, and Windows BMP streams.
//
// Storage per PixelFormat: pf1bit Format_Mono, pf4bit and pf8bit Format_Indexed8 with 16 or 256
// palette entries, pf15bit Format_RGB555, pf16bit Format_RGB16, pf24bit Format_RGB888, pf32bit
// Format_ARGB32 (the fourth byte kept), pfDevice Format_RGB32. A new bitmap is empty (0 x 0) and
// pfDevice.
//
// Transparency: TransparentColor is the colour set last (TransparentMode tmFixed) or, in tmAuto,
// the bottom-left pixel's. TransparentImage() is the picture as drawn: with Transparent, pixels of
// that colour are left out.
//
// BMP: SaveToStream writes a BITMAPFILEHEADER and BITMAPINFOHEADER, bottom-up rows padded to four
// bytes, in the bit depth of PixelFormat (pfDevice as 24 bits); LoadFromStream reads 1, 4, 8, 16,
// 24 and 32 bits, uncompressed, bit fields or RLE, and takes PixelFormat from the file. A stream
// that is no BMP, or a cut-off one, raises EInvalidGraphic and leaves the bitmap as it was.
//
// Canvas draws into the picture (through a 32-bit working copy that goes back into the storage of
// PixelFormat when the picture is next read); each drawing call raises OnChange. Drawing on an
// empty bitmap does nothing.
//
// Every change raises OnChange and sets Modified. Main thread only.
class TBitmap : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(korvanta::TCanvas* Canvas READ Canvas STORED false)
    Q_PROPERTY(bool Monochrome READ Monochrome WRITE SetMonochrome)
    Q_PROPERTY(korvanta::vcl::TPixelFormat PixelFormat READ PixelFormat WRITE SetPixelFormat)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int TransparentColor READ TransparentColor WRITE SetTransparentColor)
    Q_PROPERTY(korvanta::vcl::TTransparentMode TransparentMode READ TransparentMode WRITE SetTransparentMode)
    Q_PROPERTY(bool Empty READ Empty STORED false)
    Q_PROPERTY(bool Modified READ Modified WRITE SetModified STORED false)
    Q_CLASSINFO("korvanta.events", "OnChange")

public:
    explicit TBitmap(QObject* Parent = nullptr);
    ~TBitmap() override;

    // Takes picture, pixel format and transparency of Source (a null one empties the bitmap).
    void Assign(const TBitmap* Source);

    int Width() const { return FImage.isNull() ? FEmptySize.width() : FImage.width(); }
    int Height() const { return FImage.isNull() ? FEmptySize.height() : FImage.height(); }
    // Negative sizes count as 0. The picture keeps its top-left part; new pixels are white. A size
    // with one side 0 holds no picture but keeps the other side, so width and height can be set
    // one after the other.
    void SetWidth(int Value) { SetSize(Value, Height()); }
    void SetHeight(int Value) { SetSize(Width(), Value); }
    void SetSize(int AWidth, int AHeight);
    bool Empty() const { return FImage.isNull(); }
    // Owned by the bitmap.
    TCanvas* Canvas() const { return FCanvas; }

    // Converts the picture; pfCustom cannot be chosen and changes nothing.
    vcl::TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(vcl::TPixelFormat Value);
    bool Monochrome() const { return FPixelFormat == vcl::TPixelFormat::pf1bit; }
    // True: pf1bit; false turns a monochrome bitmap into pfDevice.
    void SetMonochrome(bool Value);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // In tmAuto the bottom-left pixel (clWhite for a monochrome bitmap, clDefault for an empty
    // one); setting a colour switches to tmFixed, setting clDefault back to tmAuto.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor Value);
    vcl::TTransparentMode TransparentMode() const { return FTransparentMode; }
    // tmFixed keeps the colour of the moment; tmAuto forgets the fixed one.
    void SetTransparentMode(vcl::TTransparentMode Value);

    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // The picture in the storage of PixelFormat.
    const QImage& Image() const {
        Settle();
        return FImage;
    }
    // Takes Image; PixelFormat follows its format (formats without one of their own are stored
    // as pf32bit when they have alpha, else as pfDevice).
    void SetImage(const QImage& Image);
    // The picture as it is drawn: ARGB32 without the transparent colour's pixels when Transparent,
    // else the picture itself.
    QImage TransparentImage() const;

    // Raises EInvalidGraphic as above.
    void LoadFromStream(QIODevice& Stream);
    void SaveToStream(QIODevice& Stream) const;
    // The whole file is one BMP; EFOpenError when it cannot be read, EFCreateError when it cannot
    // be written (the old file then stays).
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName) const;
    // The BMP bytes of the picture, and the picture of BMP bytes (EInvalidGraphic).
    QByteArray SaveToBytes() const;
    void LoadFromBytes(const QByteArray& Bytes);

    // Tells OnChange and sets Modified; for code that drew into the picture.
    void Changed();

    TNotifyEvent OnChange;

private:
    // The canvas's drawings go back into the picture; before the picture is read or changed.
    void Settle() const;
    // The canvas's working copy is dropped: the picture is replaced.
    void DropDrawing();

    mutable QImage FImage;
    // The size asked for while one side is 0 and FImage null.
    QSize FEmptySize{0, 0};
    // What the canvas draws on while it draws; null when the picture holds every drawing.
    mutable QImage FWork;
    TCanvas* FCanvas;
    vcl::TPixelFormat FPixelFormat = vcl::TPixelFormat::pfDevice;
    bool FTransparent = false;
    TColor FTransparentColor = clDefault;
    vcl::TTransparentMode FTransparentMode = vcl::TTransparentMode::tmAuto;
    bool FModified = false;
};

// The QImage storage of a pixel format, and the pixel format of an image's storage.
QImage::Format StorageFormatOf(vcl::TPixelFormat Format);
vcl::TPixelFormat PixelFormatOf(const QImage& Image);
// Image converted to the storage of Format (for pf4bit at most 16 colours).
QImage ConvertToPixelFormat(const QImage& Image, vcl::TPixelFormat Format);

// The BMP file of Image in the bit depth of Format; the picture of BMP bytes with the pixel
// format they were written in (EInvalidGraphic for anything else).
QByteArray EncodeBmp(const QImage& Image, vcl::TPixelFormat Format);
QImage DecodeBmp(const QByteArray& Bytes, vcl::TPixelFormat& Format);

} // namespace korvanta

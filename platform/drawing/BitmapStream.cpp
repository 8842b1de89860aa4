// The Windows BMP form of a bitmap: a BITMAPFILEHEADER, a BITMAPINFOHEADER, the palette of an
// indexed picture, then the rows bottom-up, each padded to four bytes.

#include "drawing/Bitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace korvanta {

namespace {

constexpr int BmpFileHeaderSize = 14;
constexpr int BmpInfoHeaderSize = 40;
// Only these two leave the rows uncompressed, so only for them can DecodeBmp work out how many
// bytes the rows need.
constexpr quint32 BmpRgb = 0;
constexpr quint32 BmpBitFields = 3;

// pf15bit and pf16bit both give 16; in the file the colour masks tell them apart. Formats without
// a depth of their own, such as pfDevice, are written as 24 bits.
int bmpBitsOf(vcl::TPixelFormat Format) {
    switch (Format) {
    case vcl::TPixelFormat::pf1bit:
        return 1;
    case vcl::TPixelFormat::pf4bit:
        return 4;
    case vcl::TPixelFormat::pf8bit:
        return 8;
    case vcl::TPixelFormat::pf15bit:
    case vcl::TPixelFormat::pf16bit:
        return 16;
    case vcl::TPixelFormat::pf32bit:
        return 32;
    default:
        return 24;
    }
}

// Rounds the row's bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
// = 3 words, 12 bytes. Width * Bits must fit an int.
int bmpStride(int Width, int Bits) {
    return ((Width * Bits + 31) / 32) * 4;
}

// Out must already hold the bytes at Offset; the same goes for the three accessors below.
void bmpPut16(QByteArray& Out, int Offset, quint16 Value) {
    qToLittleEndian(Value, Out.data() + Offset);
}

void bmpPut32(QByteArray& Out, int Offset, quint32 Value) {
    qToLittleEndian(Value, Out.data() + Offset);
}

quint16 bmpGet16(const QByteArray& In, int Offset) {
    return qFromLittleEndian<quint16>(In.constData() + Offset);
}

quint32 bmpGet32(const QByteArray& In, int Offset) {
    return qFromLittleEndian<quint32>(In.constData() + Offset);
}

// The pixel bytes of one row of Image (already in the storage of its format) as the file holds it.
void bmpWriteRow(const QImage& Image, int Y, int Bits, char* Row) {
    const uchar* line = Image.constScanLine(Y);
    const int width = Image.width();
    switch (Bits) {
    case 1:
        // Format_Mono has the leftmost pixel in the top bit, as the file does, so whole bytes are
        // copied. For 10 pixels that is two bytes, the second masked with 0xFF << 6, which keeps
        // its top two bits.
        std::copy_n(line, (width + 7) / 8, Row);
        // Qt leaves the bits past the last pixel undefined; the file has them 0.
        if (width % 8 != 0)
            Row[width / 8] = char(uchar(Row[width / 8]) & uchar(0xFF << (8 - width % 8)));
        break;
    // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A. The
    // values are ORed in, so Row must start out as zeros.
    case 4:
        for (int x = 0; x < width; ++x)
            Row[x / 2] = char(uchar(Row[x / 2]) | ((line[x] & 0x0F) << (x % 2 == 0 ? 4 : 0)));
        break;
    case 8:
        std::copy_n(line, width, Row);
        break;
    case 16:
        for (int x = 0; x < width; ++x)
            qToLittleEndian(reinterpret_cast<const quint16*>(line)[x], Row + 2 * x);
        break;
    case 24:
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = Image.pixel(x, Y);
            Row[3 * x] = char(qBlue(pixel));
            Row[3 * x + 1] = char(qGreen(pixel));
            Row[3 * x + 2] = char(qRed(pixel));
        }
        break;
    default:
        for (int x = 0; x < width; ++x)
            qToLittleEndian(reinterpret_cast<const quint32*>(line)[x], Row + 4 * x);
        break;
    }
}

} // namespace

// A null Source gives a file without palette or rows and with width and height 0, which DecodeBmp
// reads back as an empty picture.
QByteArray EncodeBmp(const QImage& Source, vcl::TPixelFormat Format) {
    const int bits = bmpBitsOf(Format);
    QImage image = Source.isNull() ? QImage() : ConvertToPixelFormat(Source, Format);
    if (Format == vcl::TPixelFormat::pfDevice || Format == vcl::TPixelFormat::pfCustom)
        image = image.isNull() ? image : image.convertToFormat(QImage::Format_RGB888);
    const int width = image.width();
    const int height = image.height();
    const int colors = bits <= 8 ? int(image.colorCount()) : 0;
    const bool bitFields = Format == vcl::TPixelFormat::pf16bit;
    const int stride = bmpStride(width, bits);
    // With 256 colours the rows start at 54 + 1024 = 1078; with the three masks of pf16bit at 54 +
    // 12 = 66.
    const int offBits = BmpFileHeaderSize + BmpInfoHeaderSize + 4 * colors + (bitFields ? 12 : 0);
    const int imageSize = stride * height;

    // The zero fill is relied on: row padding, the fourth palette byte and the header fields not
    // written below stay 0, and bmpWriteRow ORs 4-bit pixels into it.
    QByteArray out(offBits + imageSize, '\0');
    out[0] = 'B';
    out[1] = 'M';
    bmpPut32(out, 2, quint32(out.size()));
    bmpPut32(out, 10, quint32(offBits));
    bmpPut32(out, 14, BmpInfoHeaderSize);
    bmpPut32(out, 18, quint32(width));
    bmpPut32(out, 22, quint32(height));
    bmpPut16(out, 26, 1);
    bmpPut16(out, 28, quint16(bits));
    // Plain 16-bit rows mean 5-5-5, which suits pf15bit; the 5-6-5 of pf16bit has to be declared
    // by masks.
    bmpPut32(out, 30, bitFields ? BmpBitFields : BmpRgb);
    bmpPut32(out, 34, quint32(imageSize));
    bmpPut32(out, 46, quint32(colors));
    int at = BmpFileHeaderSize + BmpInfoHeaderSize;
    if (bitFields) {
        for (const quint32 mask : {0xF800u, 0x07E0u, 0x001Fu}) {
            bmpPut32(out, at, mask);
            at += 4;
        }
    }
    for (int i = 0; i < colors; ++i, at += 4) {
        const QRgb color = image.color(i);
        out[at] = char(qBlue(color));
        out[at + 1] = char(qGreen(color));
        out[at + 2] = char(qRed(color));
    }
    // File row 0 is the bottom row of the picture, as the positive height says.
    for (int y = 0; y < height; ++y)
        bmpWriteRow(image, height - 1 - y, bits, out.data() + offBits + y * stride);
    return out;
}

QImage DecodeBmp(const QByteArray& Bytes, vcl::TPixelFormat& Format) {
    const EInvalidGraphic invalid(QStringLiteral("Bitmap image is not valid"));
    if (Bytes.size() < BmpFileHeaderSize + 12 || !Bytes.startsWith("BM"))
        throw invalid;
    const quint32 offBits = bmpGet32(Bytes, 10);
    const quint32 headerSize = bmpGet32(Bytes, 14);
    // The 12-byte header has 16-bit sizes and no compression field, hence the separate offsets
    // below.
    const bool core = headerSize == 12;
    if (!core && (headerSize < BmpInfoHeaderSize || Bytes.size() < BmpFileHeaderSize + BmpInfoHeaderSize))
        throw invalid;
    const qint64 width = core ? bmpGet16(Bytes, 18) : qint32(bmpGet32(Bytes, 18));
    // A negative height means that the rows are stored top-down.
    const qint64 height = core ? qint16(bmpGet16(Bytes, 20)) : qint32(bmpGet32(Bytes, 22));
    const int bits = bmpGet16(Bytes, core ? 24 : 28);
    const quint32 compression = core ? BmpRgb : bmpGet32(Bytes, 30);
    if (width < 0)
        throw invalid;

    vcl::TPixelFormat format;
    switch (bits) {
    case 1:
        format = vcl::TPixelFormat::pf1bit;
        break;
    case 4:
        format = vcl::TPixelFormat::pf4bit;
        break;
    case 8:
        format = vcl::TPixelFormat::pf8bit;
        break;
    case 16: {
        // Without bit fields 16-bit pixels are 5-5-5; a green mask of six bits makes them 5-6-5.
        const bool sixBitGreen =
            compression == BmpBitFields && Bytes.size() >= 58 && bmpGet32(Bytes, 58) == 0x07E0;
        format = sixBitGreen ? vcl::TPixelFormat::pf16bit : vcl::TPixelFormat::pf15bit;
        break;
    }
    case 24:
        format = vcl::TPixelFormat::pf24bit;
        break;
    case 32:
        format = vcl::TPixelFormat::pf32bit;
        break;
    default:
        throw invalid;
    }
    if (width == 0 || height == 0) {
        Format = format;
        return {};
    }
    // Uncompressed rows must all be there: a cut-off file is refused, not shown half.
    const qint64 stride = bmpStride(int(std::min<qint64>(width, 1 << 24)), bits);
    const qint64 rows = height < 0 ? -height : height;
    const bool uncompressed = compression == BmpRgb || compression == BmpBitFields;
    // A 2 x 2 picture of 24 bits has 8-byte rows, so with offBits 54 it needs 70 bytes.
    if (uncompressed && qint64(offBits) + stride * rows > Bytes.size())
        throw invalid;

    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image = reader.read();
    if (image.isNull())
        throw invalid;
    image = ConvertToPixelFormat(image, format);
    // Qt puts a two-colour palette into its own order; the file's order is kept.
    const int paletteAt = BmpFileHeaderSize + int(headerSize);
    // The 12-byte header is left out because its palette entries take three bytes, not four.
    if (bits == 1 && !core && paletteAt + 8 <= Bytes.size()) {
        // The fourth byte of a palette entry is no alpha, so it is replaced to give an opaque
        // colour that compares equal to Qt's.
        const QRgb first = 0xFF000000u | (bmpGet32(Bytes, paletteAt) & 0x00FFFFFFu);
        const QRgb second = 0xFF000000u | (bmpGet32(Bytes, paletteAt + 4) & 0x00FFFFFFu);
        if (image.colorTable() != QList<QRgb>{first, second}) {
            QImage ordered(image.size(), QImage::Format_Mono);
            ordered.setColorTable({first, second});
            // Pixels are matched by colour, not by index, because the index may mean the other
            // colour in Qt's order. If both entries are equal, every pixel becomes 0.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ordered.setPixel(x, y, image.pixel(x, y) == second && first != second ? 1 : 0);
            image = ordered;
        }
    }
    // Qt reads 32-bit pixels without bit fields as opaque; the class library keeps their fourth
    // byte, unless it is 0 everywhere (writers that leave it unused).
    if (bits == 32 && compression == BmpRgb && headerSize == BmpInfoHeaderSize) {
        bool anyAlpha = false;
        for (qint64 y = 0; y < rows && !anyAlpha; ++y)
            for (qint64 x = 0; x < width && !anyAlpha; ++x)
                anyAlpha = Bytes[int(offBits + y * stride + 4 * x + 3)] != 0;
        if (anyAlpha) {
            for (int y = 0; y < int(rows); ++y) {
                // scanLine counts from the top, a bottom-up file from the bottom: of 3 rows,
                // picture row 0 is file row 2.
                const int fileRow = height < 0 ? y : int(rows) - 1 - y;
                // The conversion to pf32bit above made image ARGB32, so a row can be written as
                // QRgb values.
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < int(width); ++x) {
                    const uchar alpha = uchar(Bytes[int(offBits + fileRow * stride + 4 * x + 3)]);
                    line[x] = (line[x] & 0x00FFFFFFu) | (quint32(alpha) << 24);
                }
            }
        }
    }
    // Set only on success, so an exception leaves the caller's value alone.
    Format = format;
    return image;
}

} // namespace korvanta

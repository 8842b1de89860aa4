/*
 * Keeps a list of equally sized ARGB pictures and reads and writes it as a file of PNG streams.
 * Bitmaps pass through Pictures, which clears masked pixels and cuts strips; it and the calls that
 * take images or PNG bytes use Fitted to bring each picture to the list's size. Image is the
 * bounds-checked read behind Draw, GetBitmap and ToIcon. An item holds PNG bytes only while they
 * still describe its picture, and saving prefers those bytes to a new encoding.
 */
#include "drawing/ImageList.h"

#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "forms/ControlCore.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace korvanta {

TImageList::TImageList(ComponentCore* Owner) : TCustomImageList(Owner) {}

void TImageList::SetSize(int AWidth, int AHeight) {
    // Clamped before the comparison, so SetSize(0, 0) on a 1 x 1 list changes nothing. Pictures
    // divides by the width, which must therefore never be 0.
    AWidth = std::max(1, AWidth);
    AHeight = std::max(1, AHeight);
    if (AWidth == m_Width && AHeight == m_Height)
        return;
    m_Width = AWidth;
    m_Height = AHeight;
    m_Items.clear();
    Changed();
}

void TImageList::CheckIndex(int Index, bool Insertion) const {
    // With 3 pictures, 0 to 2 pass for an existing picture and 0 to 3 for an insertion, where 3
    // means after the last.
    if (Index < 0 || Index > Count() - (Insertion ? 0 : 1))
        throw EInvalidOperation(QStringLiteral("Invalid ImageList Index"));
}

QImage TImageList::Fitted(const QImage& Image) const {
    QImage image = Image.convertToFormat(QImage::Format_ARGB32);
    // The aspect ratio is not kept: in a 16 x 16 list a 32 x 16 image is squeezed to half its
    // width.
    if (image.size() != QSize(m_Width, m_Height))
        image = image.scaled(m_Width, m_Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::vector<QImage> TImageList::Pictures(const TBitmap& Image, const TBitmap* Mask, TColor MaskColor) const {
    if (Image.Empty())
        return {};
    QImage picture = Image.Image().convertToFormat(QImage::Format_ARGB32);
    const QImage mask =
        Mask && !Mask->Empty() ? Mask->Image().convertToFormat(QImage::Format_RGB32) : QImage();
    // Colours are compared by their low 24 bits, so alpha plays no part. The 0 chosen for clNone
    // is never compared, because the loop tests MaskColor again; black pixels thus stay.
    const QRgb masked = MaskColor == clNone ? 0 : (ToQColor(MaskColor).rgb() & 0x00FFFFFFu);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Only pure white in the mask makes a pixel transparent. The valid test covers a mask
            // smaller than the picture: pixels beyond its edge are kept.
            const bool byMask =
                !mask.isNull() && mask.valid(x, y) && (mask.pixel(x, y) & 0x00FFFFFFu) == 0x00FFFFFFu;
            if (byMask || (MaskColor != clNone && (line[x] & 0x00FFFFFFu) == masked))
                line[x] = 0;
        }
    }
    // A strip: one picture per Width pixels; a narrower bitmap is one picture.
    const int count = std::max(1, picture.width() / m_Width);
    // At width 16, a 40 pixel bitmap gives 40 / 16 = 2 pictures and its last 8 columns are not
    // used; a 10 pixel one gives a single picture stretched to 16. Height is never cut, only
    // scaled by Fitted.
    std::vector<QImage> pictures;
    for (int i = 0; i < count; ++i)
        pictures.push_back(Fitted(
            picture.width() >= m_Width ? picture.copy(i * m_Width, 0, m_Width, picture.height()) : picture));
    return pictures;
}

// Every picture gets the same Png bytes, so a caller that passes bytes must pass one picture, as
// AddPng does. OnChange comes once for a whole strip, and not at all for an empty vector.
int TImageList::Append(const std::vector<QImage>& Pictures, const QByteArray& Png) {
    if (Pictures.empty())
        return -1;
    const int first = Count();
    for (const QImage& picture : Pictures)
        m_Items.push_back({picture, Png});
    Changed();
    return first;
}

int TImageList::Add(const TBitmap& Image, const TBitmap* Mask) {
    return Append(Pictures(Image, Mask, clNone));
}

// clDefault is resolved before Pictures sees it, because ToQColor has no colour of its own for it.
int TImageList::AddMasked(const TBitmap& Image, TColor MaskColor) {
    return Append(Pictures(Image, nullptr, MaskColor == clDefault ? Image.TransparentColor() : MaskColor));
}

int TImageList::AddImage(const QImage& Image) {
    return Image.isNull() ? -1 : Append({Fitted(Image)});
}

void TImageList::ReplaceImage(int Index, const QImage& Image) {
    CheckIndex(Index);
    if (Image.isNull())
        return;
    // The empty Png drops the bytes of the former picture; if they stayed, PngData would go on
    // returning the old file.
    m_Items[size_t(Index)] = {Fitted(Image), {}};
    Changed();
}

void TImageList::Insert(int Index, const TBitmap& Image, const TBitmap* Mask) {
    CheckIndex(Index, true);
    const std::vector<QImage> pictures = Pictures(Image, Mask, clNone);
    std::vector<TImageItem> items;
    for (const QImage& picture : pictures)
        items.push_back({picture, {}});
    // A strip goes in whole and in order: two pictures inserted at 1 become 1 and 2, and the
    // former 1 becomes 3.
    m_Items.insert(m_Items.begin() + Index, items.begin(), items.end());
    Changed();
}

// Only the first picture of a strip is used. An empty bitmap leaves the item as it was and raises
// no OnChange.
void TImageList::Replace(int Index, const TBitmap& Image, const TBitmap* Mask) {
    CheckIndex(Index);
    const std::vector<QImage> pictures = Pictures(Image, Mask, clNone);
    if (pictures.empty())
        return;
    m_Items[size_t(Index)] = {pictures.front(), {}};
    Changed();
}

void TImageList::Delete(int Index) {
    CheckIndex(Index);
    m_Items.erase(m_Items.begin() + Index);
    Changed();
}

void TImageList::Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    if (CurIndex == NewIndex)
        return;
    // NewIndex counts after the removal, so it is the picture's final place: moving 0 to 2 in A B
    // C D gives B C A D.
    TImageItem item = std::move(m_Items[size_t(CurIndex)]);
    m_Items.erase(m_Items.begin() + CurIndex);
    m_Items.insert(m_Items.begin() + NewIndex, std::move(item));
    Changed();
}

void TImageList::Clear() {
    if (m_Items.empty())
        return;
    m_Items.clear();
    Changed();
}

QImage TImageList::Image(int Index) const {
    return Index >= 0 && Index < Count() ? m_Items[size_t(Index)].Image : QImage();
}

void TImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const {
    QImage image = Image(Index);
    if (image.isNull())
        return;
    if (!Enabled) {
        // Grey by brightness, half as opaque: the platform's look of a disabled picture.
        for (int y = 0; y < image.height(); ++y) {
            // The non-const scanLine detaches this copy from the pixels it shares with the list,
            // so the stored picture keeps its colours. Full alpha 255 becomes 127.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
            }
        }
    }
    Canvas.Draw(X, Y, image);
}

void TImageList::GetBitmap(int Index, TBitmap& Bitmap) const {
    const QImage image = Image(Index);
    if (image.isNull())
        return;
    QImage result(m_Width, m_Height, QImage::Format_RGB32);
    result.fill(ToQColor(m_BkColor == clNone ? clWhite : m_BkColor));
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // bitmap takes the result.
    QPainter(&result).drawImage(0, 0, image);
    Bitmap.SetImage(result);
}

QIcon TImageList::ToIcon(int Index) const {
    const QImage image = Image(Index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

void TImageList::Changed() {
    if (OnChange)
        OnChange(this);
}

// A 32 x 32 PNG added to a 16 x 16 list is stored scaled and without its bytes, so saving writes
// the 16 x 16 picture.
int TPngImageList::AddPng(const QByteArray& Png) {
    QImage image;
    if (!Png.startsWith("\x89PNG\r\n\x1a\n") || !image.loadFromData(Png, "PNG"))
        return -1;
    // Bytes of another size are no longer the picture's.
    return Append({Fitted(image)}, image.size() == QSize(Width(), Height()) ? Png : QByteArray());
}

void TPngImageList::ReplacePng(int Index, const QByteArray& Png) {
    CheckIndex(Index);
    QImage image;
    if (!Png.startsWith("\x89PNG\r\n\x1a\n") || !image.loadFromData(Png, "PNG"))
        throw EInvalidGraphic(QStringLiteral("PNG image is not valid"));
    m_Items[size_t(Index)] = {Fitted(image), image.size() == QSize(Width(), Height()) ? Png : QByteArray()};
    Changed();
}

QByteArray TPngImageList::PngData(int Index) const {
    if (Index < 0 || Index >= Count())
        return {};
    const TImageItem& item = m_Items[size_t(Index)];
    if (!item.Png.isEmpty())
        return item.Png;
    // The encoded bytes are not stored in the item, so each call for such a picture encodes it
    // again.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    item.Image.save(&buffer, "PNG");
    return bytes;
}

} // namespace korvanta

namespace korvanta {

namespace {

// LoadFromStream compares this text exactly; with another text here, existing list files would be
// passed over as foreign.
const QByteArray ImageListHeader = QByteArrayLiteral("Team Holmgrave");
const QByteArray imageListPngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

quint32 readUInt32LE(QIODevice& stream) {
    char bytes[4];
    if (stream.read(bytes, 4) != 4)
        throw EInvalidGraphic(QStringLiteral("Image list file is truncated"));
    return qFromLittleEndian<quint32>(bytes);
}

void writeUInt32LE(QIODevice& stream, quint32 value) {
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    stream.write(bytes, 4);
}

} // namespace

// Leaves the stream just after the IEND chunk, which lets PNGs stand back to back in a list file
// without a length before each.
QByteArray ReadPngStream(QIODevice& Stream) {
    QByteArray png = Stream.read(imageListPngSignature.size());
    if (png != imageListPngSignature)
        throw EInvalidGraphic(QStringLiteral("PNG image is not valid"));
    for (;;) {
        const QByteArray head = Stream.read(8);
        if (head.size() != 8)
            throw EInvalidGraphic(QStringLiteral("PNG image is truncated"));
        // The length counts the chunk's data alone, hence the 4 added for the CRC; an IEND chunk
        // of length 0 takes 8 + 4 = 12 bytes. The sum is made in 64 bits so that it cannot wrap.
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        // Data and CRC must lie in the bytes left: a damaged length allocates nothing.
        if (qint64(length) + 4 > Stream.bytesAvailable())
            throw EInvalidGraphic(QStringLiteral("PNG image is truncated"));
        png += head;
        png += Stream.read(qint64(length) + 4);
        if (head.mid(4, 4) == "IEND")
            return png;
    }
}

void TPngImageList::LoadFromStream(QIODevice& Stream) {
    Stream.seek(0);
    const quint32 headerLength = readUInt32LE(Stream);
    // The length is compared before the text is read, so the first four bytes of a foreign file
    // never become a read size.
    if (headerLength != quint32(ImageListHeader.size()) || Stream.read(headerLength) != ImageListHeader)
        return;
    // Widened to 64 bits before it is multiplied, as a large count times 16 would wrap in 32. A
    // count of 3 needs at least 48 bytes left.
    const quint32 count = readUInt32LE(Stream);
    // A PNG stream takes at least its signature and one chunk head.
    if (qint64(count) * 16 > Stream.bytesAvailable())
        throw EInvalidGraphic(QStringLiteral("Image list file is truncated"));
    // Cleared only after the header and count have passed, so a failure up to here keeps the old
    // pictures. From here on each AddPng raises its own OnChange.
    Clear();
    for (quint32 i = 0; i < count; ++i) {
        if (AddPng(ReadPngStream(Stream)) < 0)
            throw EInvalidGraphic(QStringLiteral("PNG image is not valid"));
    }
}

// True means the file was opened and read without an exception; a file with a foreign header also
// gives true, with the list unchanged.
bool TPngImageList::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    LoadFromStream(file);
    return true;
}

void TPngImageList::SaveToStream(QIODevice& Stream) const {
    writeUInt32LE(Stream, quint32(ImageListHeader.size()));
    Stream.write(ImageListHeader);
    writeUInt32LE(Stream, quint32(Count()));
    for (int i = 0; i < Count(); ++i)
        Stream.write(PngData(i));
}

bool TPngImageList::SaveToFile(const QString& FileName) const {
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    SaveToStream(file);
    // QSaveFile remembers a failed write and commit then returns false, leaving the old file in
    // place; that is why SaveToStream need not check its writes here.
    return file.commit();
}

} // namespace korvanta

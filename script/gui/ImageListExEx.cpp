/*
 * Reads and writes a PNG image list as one block of bytes and adds masked inserting, replacing and
 * appending to the base list. The changing methods work on m_Items directly and call Changed once
 * at the end, so a bulk operation counts as a single change.
 */
#include "ImageListExEx.h"

#include <QBuffer>
#include <QtEndian>

#include <exception>

namespace korvanta {

namespace {

const QByteArray imageListExExSignature = QByteArrayLiteral("Team Holmgrave");
// The smallest PNG stream: its signature and the IEND chunk.
constexpr qint64 imageListExExSmallestPng = 8 + 12;

// False on fewer than four bytes, with Value left as it was.
bool imageListExExReadUInt32(QIODevice& Stream, quint32& Value) {
    char bytes[4];
    if (Stream.read(bytes, 4) != 4)
        return false;
    Value = qFromLittleEndian<quint32>(bytes);
    return true;
}

} // namespace

TImageListExEx::~TImageListExEx() {
    if (OnFreeImageList)
        OnFreeImageList(this);
}

bool TImageListExEx::LoadListFile(const QByteArray& Bytes) {
    QBuffer stream;
    stream.setData(Bytes);
    stream.open(QIODevice::ReadOnly);
    quint32 length = 0;
    // The length is compared before it is used for reading, so a wrong one never sets the size of
    // a read.
    if (!imageListExExReadUInt32(stream, length) || length != quint32(imageListExExSignature.size()) ||
        stream.read(length) != imageListExExSignature)
        return false;
    quint32 count = 0;
    // Multiplied in 64 bits, as a large count would overflow 32. A count of 3 needs at least 60
    // bytes left; 0 passes and empties the list.
    if (!imageListExExReadUInt32(stream, count) ||
        qint64(count) * imageListExExSmallestPng > stream.bytesAvailable())
        return false;
    // Pictures gather in a separate list of the same size, so each early return leaves this one
    // untouched.
    TImageListExEx loaded;
    loaded.SetSize(Width(), Height());
    try {
        for (quint32 i = 0; i < count; ++i) {
            if (loaded.AddPng(ReadPngStream(stream)) < 0)
                return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    m_Items = std::move(loaded.m_Items);
    Changed();
    return true;
}

QByteArray TImageListExEx::ListFile() const {
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    SaveToStream(stream);
    return bytes;
}

void TImageListExEx::InsertMasked(int Index, const TBitmap& Image, TColor MaskColor) {
    CheckIndex(Index, true);
    const std::vector<QImage> pictures = Pictures(Image, nullptr, MaskColor);
    std::vector<TImageItem> items;
    // One bitmap can yield several pictures; they go in side by side from Index on.
    for (const QImage& picture : pictures)
        items.push_back({picture, {}});
    m_Items.insert(m_Items.begin() + Index, items.begin(), items.end());
    Changed();
}

void TImageListExEx::ReplaceMasked(int Index, const TBitmap& Image, TColor MaskColor) {
    CheckIndex(Index);
    const std::vector<QImage> pictures = Pictures(Image, nullptr, MaskColor);
    // Only the first picture is used, and without one the old entry stays.
    if (pictures.empty())
        return;
    m_Items[size_t(Index)] = {pictures.front(), {}};
    Changed();
}

void TImageListExEx::AppendFrom(const TImageListExEx& From) {
    // A copy, because From may be this list and appending to m_Items would invalidate the loop
    // over it.
    const std::vector<TImageItem> items = From.m_Items;
    if (items.empty())
        return;
    const QSize size(Width(), Height());
    for (const TImageItem& item : items) {
        if (item.Image.size() == size)
            m_Items.push_back(item);
        else
            m_Items.push_back({Fitted(item.Image), {}});
    }
    Changed();
}

} // namespace korvanta

#pragma once

#include "core/Color.h"
#include "drawing/ImageList.h"
#include "runtime/NotifyEvent.h"

#include <QByteArray>

// The PNG image list behind a script's "iimagelist" object. It tells its holder when it goes
// (OnFreeImageList, raised first thing in its destruction: an owner window may destroy it before
// the object), and it reads and writes the image-list file:
//
//   offset 0      L, the signature's length (14), 32-bit little-endian
//   offset 4      the signature, L single-byte characters: "Team Holmgrave"
//   offset 4 + L  N, the number of pictures, 32-bit little-endian
//   offset 8 + L  N PNG streams (signature through IEND), in list order
//
// Main thread only.
namespace korvanta {

class TBitmap;

class TImageListExEx : public TPngImageList {
public:
    using TPngImageList::TPngImageList;
    ~TImageListExEx() override;

    TNotifyEvent OnFreeImageList;

    // The pictures of an image-list file, replacing all pictures at once (one change). False, and
    // nothing changed, for another signature and for a file that is damaged or cut off anywhere:
    // every count and length is checked against the bytes left before anything is read.
    bool LoadListFile(const QByteArray& Bytes);
    QByteArray ListFile() const;

    // Insert and Replace with the pixels of MaskColor transparent.
    void InsertMasked(int Index, const TBitmap& Image, TColor MaskColor);
    void ReplaceMasked(int Index, const TBitmap& Image, TColor MaskColor);
    // Appends every picture of From (this list included), fitted to this list's size; one change.
    void AppendFrom(const TImageListExEx& From);
};

} // namespace korvanta

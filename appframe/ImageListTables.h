#pragma once

#include "ImageManagerUtils.h"

#include <QString>

#include <span>

// The six application picture lists, one per size, and which picture stands at which index of
// each. Every window names its pictures by list and index; the index constants (ImageIndexSave,
// ImageIndexPaletteLabel ... in the frame's headers) take their numbers from these tables when
// the loader runs, and stay -1 (no picture) until then and in the service. Both the loader and
// the tool that writes the list files ("MainImageList16x16.Bin" ...) read the tables, so a
// picture's number and its place in the file cannot drift apart.
namespace korvanta {

struct TImageListPicture {
    // The picture file the list file is made from ("Spare.png" for a place nothing shows).
    const char* FileName;
    // The constants that take this picture's index; null when nothing names it.
    int* Index = nullptr;
    int* AlsoIndex = nullptr;
};

struct TImageListTable {
    const char* Name;   // "ImageList16x16"
    int Size;           // pixels, width and height
    const char* Folder; // below the images folder; empty for the images folder itself
    const char* FileName;
    bool LoosePictures; // the size folder's PNG and BMP files follow the fixed pictures
    std::span<const TImageListPicture> Pictures;

    // The folder of the list file and loose pictures below ImagesFolder.
    QString FolderPath(const QString& ImagesFolder) const;
    // The first index of the picture file (exactly as written in the table); -1 when none.
    int IndexOf(const QString& PictureFileName) const;
};

// In loading order: 16, 8, 32, 48, 64 and 128 pixels.
std::span<const TImageListTable> ImageListTables();
const TImageListTable& ImageListTable16x16();

// Every index constant takes its picture's place: the numbers are the same on every start,
// whatever the list files hold.
void AssignImageListIndexes();

} // namespace korvanta

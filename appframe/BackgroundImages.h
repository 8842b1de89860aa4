#pragma once

#include "core/Color.h"
#include "text/AnsiString.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace korvanta {

class TBaseVirtualTree;
class TBitmap;

// One cached background picture: the file drawn into its bitmap, and the file's full path.
struct TBackgroundImage {
    TBackgroundImage();
    ~TBackgroundImage();
    std::unique_ptr<TBitmap> Bitmap;
    AnsiString FileName;
};

// The program-wide cache of trees' background pictures by file name, so that trees showing the same
// file load it once. Entries are added and never removed during the run. Main thread only.
//
//   if (TBackgroundImage* cached = BackgroundImages().BackgroundImageOfFileName(file)) ...
class TBackgroundImages {
public:
    // An empty entry (a new, empty bitmap) at the end.
    TBackgroundImage* Add();
    int Count() const { return int(FItems.size()); }
    // Null outside the entries.
    TBackgroundImage* GetItem(int Index) const;
    // Copies the file name and the picture of Value into the entry; nothing outside the entries.
    void SetItem(int Index, const TBackgroundImage& Value);
    // The first entry of that file, the names compared without regard to case; null for none.
    TBackgroundImage* BackgroundImageOfFileName(const QString& aFileName) const;
    // The cached entry of the file, drawn into a new entry on first use; null when the file does not
    // exist.
    TBackgroundImage* PictureOfFile(const QString& aFileName);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TBackgroundImage>> FItems;
};

TBackgroundImages& BackgroundImages();

// Shows the tree's BackgroundFilename from the cache when the file exists; otherwise switches the
// tree's background off.
void LoadTvBackgroundFromCache(TBaseVirtualTree* Tv);

// The colour behind a rounded control: its parent's Color for a panel, scroll box, group box or
// form of the control layer, the palette's window colour for a plain Qt parent of those kinds,
// otherwise the button face (clBtnFace), as on a tab sheet.
TColor RoundedControlParentColor(const QWidget* aControl);

} // namespace korvanta

#pragma once

#include "drawing/ImageList.h"
#include "widgets/BitBtn.h"

#include <QPointer>

namespace korvanta {

// The bitmap button of the bottom bars: a TBitBtn whose picture comes from an image list, so a PNG
// list's picture shows with its alpha. The layout still follows Glyph: where the glyph's first
// state picture (Glyph's width / NumGlyphs x its height) would go, picture ImageIndex of ImageList
// is drawn at its own size from the top-left corner; an index outside the list leaves that place
// empty, and an empty Glyph shows no picture at all. Without ImageList the glyph's picture shows.
class TBitBtnEx : public TBitBtn {
    Q_OBJECT

public:
    explicit TBitBtnEx(ComponentCore* Owner = nullptr);

    // Not owned; null once the list died. Changing either shows the picture again.
    TImageList* ImageList() const { return FImageList; }
    void SetImageList(TImageList* Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);

protected:
    void ApplyGlyph() override;

private:
    QPointer<TImageList> FImageList;
    int FImageIndex = 0;
};

} // namespace korvanta

#pragma once

// A picture list whose one sixteen-pixel picture draws nothing: for tests where only the room a
// picture takes counts.

#include "drawing/CustomImageList.h"

namespace korvanta::test {

class TBlankPictures : public TCustomImageList {
public:
    int Count() const override { return 1; }
    int Width() const override { return 16; }
    int Height() const override { return 16; }
    void Draw(TCanvas&, int, int, int, bool) const override {}
};

} // namespace korvanta::test

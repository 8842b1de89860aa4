#pragma once

#include "core/Component.h"

namespace korvanta {

class TCanvas;

// A list of pictures of one size, as the tree and the controls draw them by index. The image lists
// of the windows implement it; a tree keeps a guarded pointer to the list it is given, so a list
// that goes first leaves the tree without pictures.
class TCustomImageList : public TComponent {
    Q_OBJECT

public:
    using TComponent::TComponent;

    virtual int Count() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Picture Index with its top-left corner at (X, Y), greyed when not Enabled; nothing for an
    // index outside 0 .. Count() - 1.
    virtual void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const = 0;
};

} // namespace korvanta

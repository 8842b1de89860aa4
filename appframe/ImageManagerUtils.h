#pragma once

#include "SpeicherManager.h"

#include <QtGlobal>

namespace korvanta {

// Picture indices in the shared 16-pixel image list that the image-list loader fills at start;
// -1 until then.
inline int ImageIndexBulletBallGreen = -1;
inline int ImageIndexBulletBallRed = -1;
inline int ImageIndexBulletBallYellow = -1;
inline int ImageIndexEmpty = -1;

// The image manager. Only its part without pictures lives here so far: the services that load and
// draw pictures need a display and belong in the GUI library beside it.
class TImageManager : private TCountedObject {
public:
    // The red bullet for 0 (false), the green one for 1 (true), 0 for any other value.
    int GetBoolImageIndex(quint8 aBool) const;
};

TImageManager& ImageManager();

} // namespace korvanta

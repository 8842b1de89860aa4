#include "ImageManagerUtils.h"

#include "Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TImageManager> g_imageManager;
} // namespace

TImageManager& ImageManager() {
    return g_imageManager.Get();
}

int TImageManager::GetBoolImageIndex(quint8 aBool) const {
    switch (aBool) {
    case 0:
        return ImageIndexBulletBallRed;
    case 1:
        return ImageIndexBulletBallGreen;
    default:
        return 0;
    }
}

} // namespace korvanta

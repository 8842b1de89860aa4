#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace korvanta::gallery {

// One picture of the gallery: a window or control with sample content, made when its turn comes.
// Make gives the widget its size; the gallery shows it offscreen and saves what it paints.
struct TGalleryEntry {
    QString Name;
    std::function<std::unique_ptr<QWidget>()> Make;
};

// Each GUI library's entries, in a file of their own beside this one; main lists these functions.
std::vector<TGalleryEntry> PlatformGalleryEntries();

} // namespace korvanta::gallery

#include "Gallery.h"

namespace korvanta::gallery {

// The windows and pictures of the script objects (korvanta_script_gui); the script issues that
// add them put their scenes here.
std::vector<TGalleryEntry> ScriptGalleryEntries() {
    return {};
}

} // namespace korvanta::gallery

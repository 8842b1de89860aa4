#pragma once

#include <QIcon>
#include <QString>

// The loader of the six application picture lists (see ImageListTables.h). The 16-pixel list is
// the program list of the controls (ImageList16x16() in ProgramImageList.h); the others have
// their accessors here. All are null until the loader runs, and null again once their owner is
// gone.
namespace korvanta {

class ComponentCore;
class TPngImageList;

TPngImageList* ImageList8x8();
TPngImageList* ImageList32x32();
TPngImageList* ImageList48x48();
TPngImageList* ImageList64x64();
TPngImageList* ImageList128x128();
// The list of a table's size (16, 8, 32, 48, 64, 128); null for another size or before loading.
TPngImageList* ApplicationImageList(int Size);

// Lays out the images folder (ImagesFolder) and its size folders ("Images8x8", "Images24x24" ...,
// each created when missing), then fills each list in the order 16, 8, 32, 48, 64, 128: made
// (owned by Owner) unless it exists, sized, loaded from its list file, its index constants
// numbered through its table whether or not the file was read, and, for all but the 16-pixel
// list, the loose PNG and BMP pictures of its size folder appended. A missing list file or one
// with a foreign header leaves its list empty without a word; a damaged one is reported
// (ptError) and leaves it empty too, and the later lists still load.
void CreateOstvaleImageLists(ComponentCore* Owner);

// The program's own picture for its window and tray icon: KorvantaClient.png of the 16-pixel list
// (ImageIndexKorvantaClient counts in that list, not in the larger ones). Empty before loading.
QIcon ProgramIcon();
// The service viewer's: gear.png of the 16-pixel list, the picture of its "Dienst" menu, so that
// its tray icon is told apart from the client's. Empty before loading.
QIcon ServiceViewerIcon();

} // namespace korvanta

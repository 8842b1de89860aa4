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

inline int ImageIndexHelp = -1;
// The standard actions' pictures, named after their files ("New.bmp", "tick.png" ...); "Help.bmp"
// is ImageIndexHelp above.
inline int ImageIndexNew = -1;
inline int ImageIndexEdit = -1;
inline int ImageIndexDelete = -1;
inline int ImageIndexSave = -1;
inline int ImageIndexCancel = -1;
inline int ImageIndexTick = -1;
inline int ImageIndexRefresh = -1;
inline int ImageIndexClose = -1;
inline int ImageIndexCopy = -1;
inline int ImageIndexPaste = -1;
inline int ImageIndexFolderYellowOpen = -1;
inline int ImageIndexOptionen = -1;
inline int ImageIndexForm = -1;
inline int ImageIndexImport = -1;
inline int ImageIndexExport = -1;
inline int ImageIndexPrint = -1;
inline int ImageIndexPrintRep = -1;
inline int ImageIndexColor = -1;
inline int ImageIndexBackground = -1;
inline int ImageIndexFont = -1;
inline int ImageIndexSwitchRowColor = -1;
inline int ImageIndexFixedFirstColumn = -1;
inline int ImageIndexDocuments = -1;

// The image manager. Only its part without pictures lives here so far: the services that load and
// draw pictures need a display and belong in the GUI library beside it.
class TImageManager : private TCountedObject {
public:
    // The red bullet for 0 (false), the green one for 1 (true), 0 for any other value.
    int GetBoolImageIndex(quint8 aBool) const;
};

TImageManager& ImageManager();

} // namespace korvanta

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

// The network directory's pictures, one per image file ("fax_machine.png": ImageIndexFaxMachine).
inline int ImageIndexTelephone = -1;
inline int ImageIndexHandy = -1;
inline int ImageIndexFaxMachine = -1;
inline int ImageIndexEMail = -1;
inline int ImageIndexPciCard = -1;
inline int ImageIndexIExplore = -1;
inline int ImageIndexOfficeChair = -1;
inline int ImageIndexZuhause = -1;
inline int ImageIndexPalme = -1;
inline int ImageIndexHelp = -1;
inline int ImageIndexWhite = -1;
inline int ImageIndexDoctor = -1;
inline int ImageIndexPatient = -1;
inline int ImageIndexScrewdriver = -1;
inline int ImageIndexSecurityAgent = -1;
inline int ImageIndexNetworks = -1;
inline int ImageIndexScientist = -1;
inline int ImageIndexTestNetwork = -1;
inline int ImageIndexHouse = -1;
inline int ImageIndexHospital = -1;
inline int ImageIndexAtom = -1;
inline int ImageIndexPotionBlue = -1;
inline int ImageIndexBed = -1;
inline int ImageIndexScales = -1;
inline int ImageIndexOfficeBuilding = -1;
inline int ImageIndexOffice = -1;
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
// The menus' pictures: the edit commands, the extras item and the local addresses.
inline int ImageIndexUndo = -1;
inline int ImageIndexCut = -1;
inline int ImageIndexExtras = -1;
inline int ImageIndexMac = -1;

// The image manager. Only its part without pictures lives here so far: the services that load and
// draw pictures need a display and belong in the GUI library beside it.
class TImageManager : private TCountedObject {
public:
    // The red bullet for 0 (false), the green one for 1 (true), 0 for any other value.
    int GetBoolImageIndex(quint8 aBool) const;
};

TImageManager& ImageManager();

} // namespace korvanta

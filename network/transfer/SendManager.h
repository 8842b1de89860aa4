#pragma once

#include "runtime/SpeicherManager.h"

namespace korvanta {

// The send step of outgoing documents. Each step takes the oldest folder of the export folder that
// holds a transfer record (".Bin") and whose name does not end in "_" (a sent folder kept), builds
// the "senddocument" request (a new document id every try), writes it beside the record as ".xml",
// and hands it to the network interface. Once the connector took it, the document is filed in the
// documents folder ("export.gdt" copied as it is) and the export folder deleted, or renamed with
// a trailing "_" when the options keep sent folders. A failed send leaves the folder for the next
// step. One instance for the program (SendManager()); main thread only.
class TSendManager : private TCountedObject {
public:
    void CheckFolders();
};

TSendManager& SendManager();

} // namespace korvanta

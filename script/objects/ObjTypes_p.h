#pragma once

#include "objects/ObjTypes.h"

// The argument readers and creators of the script core's types, for the type table; each type's
// file defines its own.
namespace korvanta {

// The fillable type of that upper-cased type word or synonym, in the table's order; null for none.
const TObjType* ObjFillTypeOf(const QString& UpperWord);

// , folder — the gate asked for the folder's listing (FileInfo).
void ObjReadFolder(TInterPr& I, TObjFill& Fill);
// , folder, mask (upper-cased) — the gate asked as for ObjReadFolder.
void ObjReadFolderAndMask(TInterPr& I, TObjFill& Fill);
// No argument; the gate asked for the process list (ProcessList).
void ObjReadProcessList(TInterPr& I, TObjFill& Fill);
// , file name, mode word (upper-cased).
void ObjReadFileAndMode(TInterPr& I, TObjFill& Fill);
// An optional ", file name".
void ObjReadOptionalFile(TInterPr& I, TObjFill& Fill);
// , folder, procedure name.
void ObjReadFolderAndProcedure(TInterPr& I, TObjFill& Fill);
// , an action list object or Nothing.
void ObjReadActionList(TInterPr& I, TObjFill& Fill);

// One string member per sub-folder, file or process, sorted (InterPrCreateObject.cpp).
void ObjCreateDirectoryList(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
void ObjCreateFileList(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
void ObjCreateProcessList(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The in-memory table (MemTableObj.cpp).
void ObjCreateMemTable(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The folder monitor (FolderMonitorHelper.cpp).
void ObjCreateFolderMonitor(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The stream objects (ObjStreamTypes.cpp) and the text file (ObjTextFile.cpp).
void ObjCreateBinaryFile(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
void ObjCreateMemory(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
void ObjCreateTextFile(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);

} // namespace korvanta

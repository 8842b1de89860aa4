#pragma once

#include "MemIniFile.h"

namespace korvanta {

// The ini object of one settings file, shared by every TFileRegistry on that path. It counts the
// writes since it was last written to disk, so the sweep (TFileRegistry::SaveRegistriesList) writes
// only changed files.
class TMemIniFileEx : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;

    int FChangeCount = 0;
    void Change() { ++FChangeCount; }
};

} // namespace korvanta

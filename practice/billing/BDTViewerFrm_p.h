#pragma once

// What the two files of the xDT viewer share. Not for use outside practice/.

#include "core/Color.h"

namespace korvanta {

class TBDTFeld;
class TBDTSatz;

// A row of the viewer's grid: a record or a field, or the placeholder that stands for the fields
// of a record row until it is first expanded.
struct TBDTViewerNode {
    TBDTSatz* Satz = nullptr;
    TBDTFeld* Feld = nullptr;
    // 0: the tree's font colour.
    TColor FontColor = 0;
    // The patient test ran for this record row, and whether it confirmed the patient.
    bool PatientChecked = false;
    bool PatientExists = false;
    bool Platzhalter = false;
};

} // namespace korvanta

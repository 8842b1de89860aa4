#pragma once

// What the roster windows share. Not for use outside practice/.

#include "billing/Netzbestandsliste.h"

namespace korvanta {

class TMandant;

// Gives back the doctors that Window holds of every list of both collections (UnLoadBlob, ID "1"),
// which writes the changed ones to their quarter files.
inline void ReleaseNetzbestandslisten(QObject* Window) {
    for (TNetzbestandslisten* listen : {&Netzbestandslisten(), &NetzbestandsDifferenzlisten()})
        for (int i = 0; i < listen->Count(); ++i)
            listen->Items(i)->UnLoadBlob(Window, QStringLiteral("1"));
}

// The setting of the list tree's height, and its default.
inline constexpr const char* PanelTopHeightKey = "PanelTop.Height";
inline constexpr int DefaultPanelTopHeight = 128;

// A row of the list tree: a roster list, or below it the difference list of its quarter.
struct TNBLListenRow {
    TNetzbestandsliste* Liste = nullptr;
};

// A row of the doctor tree: a tenant's practice with the patient total of its doctors, a doctor,
// or a patient; exactly one of the three is set.
struct TNBLAerzteRow {
    TMandant* Mandant = nullptr;
    int Summe = 0;
    TNBL_BSNRLANR* Arzt = nullptr;
    TNBL_Patient* Patient = nullptr;
};

} // namespace korvanta

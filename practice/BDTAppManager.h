#pragma once

#include "runtime/SpeicherManager.h"

// The GDT exchange with the practice system. So far the switch file, with which the client asks a
// practice system that watches a folder to open a patient. One program-wide instance,
// BDTAppManager(); main thread only.
namespace korvanta {

class TTransferPatient;

class TBDTAppManager : private TCountedObject {
public:
    // Writes one record 6100 of the patient (3000 AIS id, 3101 last name, 3102 first name, 3103
    // birth date "ddmmyyyy", 3110 "1" or "2" when Geschlecht begins with "m" or "w") to
    // LocalOptions' BDTPatientenWechselVerzeichnis + "/" + BDTPatientenWechselDateiname, in the
    // options' CharCode, creating the folder. The file is replaced as a whole, so the watching
    // practice system never reads half a record. False without a patient or folder option, when the
    // folder cannot be created, and when the file cannot be written (reported).
    bool WriteBDTSwitchFile(const TTransferPatient* Patient);
};

TBDTAppManager& BDTAppManager();

} // namespace korvanta

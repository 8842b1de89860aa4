#pragma once

#include "TransferPatient.h"
#include "tree/VTTypes.h"

// The patient shown in the main window, whom form scripts read and write. One program-wide object
// (ActivePatient()); main thread.
namespace korvanta {

class TActivePatient : public TTransferPatient {
    Q_OBJECT

public:
    explicit TActivePatient(QObject* parent = nullptr);

    // The node of the main window's patient list that was focused last; the list sets and clears
    // it and owns the node. Nothing here follows it.
    PVirtualNode LastSelectedNode = nullptr;

    // Reads the patient again by its DBInc, with its insurances; false when no row has it or the
    // store fails (reported). The store is opened and closed around it, also on failure.
    bool Load();
    // Writes the master data back to its row; false when the write fails (reported). The store is
    // opened and closed around it, also on failure.
    bool Save();
};

TActivePatient& ActivePatient();

} // namespace korvanta

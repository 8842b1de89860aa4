#pragma once

#include "TransferPatient.h"

// The patient shown in the main window, whom form scripts read and write.
namespace korvanta {

class TActivePatient : public TTransferPatient {
    Q_OBJECT

public:
    explicit TActivePatient(QObject* parent = nullptr);

    // Reads the patient again by its DBInc, with its insurances; false when no row has it. The
    // store is opened and closed around it.
    bool Load();
    // Writes the master data back to its row; the store is opened and closed around it.
    bool Save();
};

TActivePatient& ActivePatient();

} // namespace korvanta

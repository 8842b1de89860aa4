#pragma once

#include "SaneScanner.h"

#include <QDialog>

#include <vector>

class QComboBox;

namespace korvanta {

// The choice before a scan with dialog: SANE has no driver dialog of its own, so this one offers
// the open source's resolution, mode and source as the source lists them. OK sets the chosen
// values and scans; Cancel scans nothing and changes nothing.
class TSaneOptionsDlg : public QDialog {
public:
    // The dialog on the scanner's choices, each at its current value.
    TSaneOptionsDlg(TSaneScanner& Scanner, QWidget* Parent);
    // Sets the values chosen that differ from the current ones; one the source refuses is reported.
    void ApplyChoices();
    // Shows the dialog modally; true, with the choices applied, when the user chose to scan.
    static bool Execute(TSaneScanner& Scanner, QWidget* Parent);

private:
    TSaneScanner& FScanner;
    std::vector<TSaneScanner::TSaneChoice> FChoices;
    std::vector<QComboBox*> FBoxes;
};

} // namespace korvanta

#pragma once

class QWidget;

namespace korvanta {

class TSaneScanner;

// The choice before a scan with dialog: SANE has no driver dialog of its own, so this one offers
// the open source's resolution, mode and source as the source lists them. OK sets the chosen
// values and scans; Cancel scans nothing and changes nothing.
class TSaneOptionsDlg {
public:
    // True when the user chose to scan.
    static bool Execute(TSaneScanner& Scanner, QWidget* Parent);
};

} // namespace korvanta

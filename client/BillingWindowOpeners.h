#pragma once

#include <functional>

class QWidget;

namespace korvanta {

// The main window's billing actions open their windows through these slots: the windows belong to
// the billing library, and tests put recording fakes in their place. Each opener creates its window
// with the given owner, shows it modally and releases it; the windows work on the program-wide
// billing objects the start-up loaded. An unset slot opens nothing.
struct TBillingWindowOpeners {
    std::function<void(QWidget* Owner)> ExportQuartal;             // TfrmExportQuartal
    std::function<void(QWidget* Owner)> AddOnVertrag;              // TfrmAddOn
    std::function<void(QWidget* Owner)> ShowNetzbestandsliste;     // TfrmNetzbestandsliste
    std::function<void(QWidget* Owner)> ImportNetzbestandslisten;  // TfrmImportNetzbestandslisten
    std::function<void(QWidget* Owner)> ImportCONDatei;            // TfrmImportCONDatei
    std::function<void(QWidget* Owner)> ShowDiagnosekatalog;       // TfrmDiagnoseKatalog
    std::function<void(QWidget* Owner)> ShowZiffernkatalog;        // TfrmZiffernKatalog
};

TBillingWindowOpeners& BillingWindowOpeners();

// Sets every slot whose window exists; the program entry calls it once before the main window.
void InstallBillingWindowOpeners();

} // namespace korvanta

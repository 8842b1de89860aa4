#include "BillingWindowOpeners.h"

#include "VCLManager.h"
#include "billing/AddOnFrm.h"
#include "billing/DiagnoseKatalogFrm.h"
#include "billing/ExportQuartalFrm.h"
#include "billing/ImportCONDateiFrm.h"
#include "billing/ImportNetzbestandslistenFrm.h"
#include "billing/NetzbestandslisteFrm.h"
#include "billing/ZiffernKatalogFrm.h"
#include "core/ComponentCore.h"
#include "runtime/ApplicationManager.h"

namespace korvanta {

namespace {

// The window, owned by Owner, shown modally and released once it closed; none while the program
// shuts down.
template <class TWindow> void showModalAndRelease(QWidget* Owner) {
    if (ApplicationManager().WantShutDown())
        return;
    TCustomForm* window = new TWindow(AsComponent(Owner));
    try {
        window->ShowModal();
    } catch (...) {
        VCLManager().ReleaseAndNil(window);
        throw;
    }
    VCLManager().ReleaseAndNil(window);
}

} // namespace

TBillingWindowOpeners& BillingWindowOpeners() {
    static TBillingWindowOpeners openers;
    return openers;
}

void InstallBillingWindowOpeners() {
    TBillingWindowOpeners& openers = BillingWindowOpeners();
    // The billing windows, each made with the owner, modal, released when it closes.
    openers.ExportQuartal = showModalAndRelease<TfrmExportQuartal>;
    openers.AddOnVertrag = showModalAndRelease<TfrmAddOn>;
    openers.ShowNetzbestandsliste = showModalAndRelease<TfrmNetzbestandsliste>;
    openers.ImportNetzbestandslisten = showModalAndRelease<TfrmImportNetzbestandslisten>;
    openers.ImportCONDatei = showModalAndRelease<TfrmImportCONDatei>;
    openers.ShowDiagnosekatalog = showModalAndRelease<TfrmDiagnoseKatalog>;
    openers.ShowZiffernkatalog = showModalAndRelease<TfrmZiffernKatalog>;
}

} // namespace korvanta

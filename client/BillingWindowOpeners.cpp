#include "BillingWindowOpeners.h"

#include "DiagnoseKatalogFrm.h"
#include "ImportNetzbestandslistenFrm.h"
#include "NetzbestandslisteFrm.h"
#include "VCLManager.h"
#include "ZiffernKatalogFrm.h"
#include "core/ComponentCore.h"

namespace korvanta {

namespace {

// The window, owned by Owner, shown modally and released once it closed.
template <class TWindow> void showModalAndRelease(QWidget* Owner) {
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
    // The roster and catalogue windows.
    openers.ShowNetzbestandsliste = showModalAndRelease<TfrmNetzbestandsliste>;
    openers.ImportNetzbestandslisten = showModalAndRelease<TfrmImportNetzbestandslisten>;
    openers.ShowDiagnosekatalog = showModalAndRelease<TfrmDiagnoseKatalog>;
    openers.ShowZiffernkatalog = showModalAndRelease<TfrmZiffernKatalog>;
}

} // namespace korvanta

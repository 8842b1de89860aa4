#include "BillingWindowOpeners.h"

#include "AddOnFrm.h"
#include "ExportQuartalFrm.h"
#include "core/ComponentCore.h"

namespace korvanta {

TBillingWindowOpeners& BillingWindowOpeners() {
    static TBillingWindowOpeners openers;
    return openers;
}

void InstallBillingWindowOpeners() {
    TBillingWindowOpeners& openers = BillingWindowOpeners();
    // The add-on contract's two windows: made with the owner, modal, freed when they close.
    openers.AddOnVertrag = [](QWidget* Owner) {
        TfrmAddOn window(AsComponent(Owner));
        window.ShowModal();
    };
    openers.ExportQuartal = [](QWidget* Owner) {
        TfrmExportQuartal window(AsComponent(Owner));
        window.ShowModal();
    };
}

} // namespace korvanta

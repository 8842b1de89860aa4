#include "BillingWindowOpeners.h"

#include "ImportCONDateiFrm.h"
#include "core/ComponentCore.h"
#include "runtime/ApplicationManager.h"

#include <QWidget>

namespace korvanta {

TBillingWindowOpeners& BillingWindowOpeners() {
    static TBillingWindowOpeners openers;
    return openers;
}

void InstallBillingWindowOpeners() {
    BillingWindowOpeners().ImportCONDatei = [](QWidget* Owner) {
        if (ApplicationManager().WantShutDown())
            return;
        TfrmImportCONDatei window(AsComponent(Owner));
        window.ShowModal();
    };
}

} // namespace korvanta

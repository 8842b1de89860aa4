#include "BillingWindowOpeners.h"

namespace korvanta {

TBillingWindowOpeners& BillingWindowOpeners() {
    static TBillingWindowOpeners openers;
    return openers;
}

void InstallBillingWindowOpeners() {}

} // namespace korvanta

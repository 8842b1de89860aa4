#pragma once

// The rows of the add-on contract window's trees. Not for use outside practice/.

#include "billing/AddOn.h"

#include <QPointer>

namespace korvanta {

// A quarter row refers to the patient's entry and its quarter, a diagnosis or fee-number row to
// its item (TDiagnose, TZiffer) alone. Guarded: an item that goes reads as none.
struct TAddOnNode {
    QPointer<QObject> Item;
    QPointer<TQuartal> Quartal;
};

} // namespace korvanta

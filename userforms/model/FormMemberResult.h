#pragma once

#include "interpreter/Variable.h"

#include <QVariant>

// The value of a form object's member (the script objects "stack", "documents") handed back to the
// interpreter with its type: an int or a double as a number, a bool as a Boolean, anything else
// as text.
namespace korvanta {

struct TInterPr;

void InterPrSetVariantResult(TInterPr& I, const QVariant& Value, TFuncTyp& R);

} // namespace korvanta

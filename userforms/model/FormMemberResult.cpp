/*
 * Chooses the interpreter's result setter by the type stored in the QVariant; other types, a
 * 64-bit integer included, go through toString(), and an invalid value becomes empty text.
 */
#include "model/FormMemberResult.h"

#include "interpreter/InterPr.h"

namespace korvanta {

void InterPrSetVariantResult(TInterPr& I, const QVariant& Value, TFuncTyp& R) {
    switch (Value.typeId()) {
    case QMetaType::Int:
        InterPrSetIntResult(I, Value.toInt(), R);
        break;
    case QMetaType::Double:
        InterPrSetDoubleResult(I, R, Value.toDouble());
        break;
    case QMetaType::Bool:
        InterPrSetBoolResult(I, Value.toBool(), R);
        break;
    default:
        InterPrSetStrResult(I, Value.toString(), R);
        break;
    }
}

} // namespace korvanta

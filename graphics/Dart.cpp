/*
 * Hands an arrow's changes to its graphic object, if it has one.
 */
#include "Dart.h"

#include "GraficObj.h"

namespace korvanta {

TDart::TDart(TGraficObj* Parent) : TStreamableClass(Parent), FParent(Parent) {
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
}

} // namespace korvanta

/*
 * Hands a line's changes to its graphic object, if it has one.
 */
#include "Line.h"

#include "GraficObj.h"

namespace korvanta {

TLine::TLine(TGraficObj* Parent) : TStreamableClass(Parent), FParent(Parent) {
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
}

} // namespace korvanta

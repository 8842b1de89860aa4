#include "InterPrBlocks.h"

#include "InterPr.h"
#include "InterPrProcedures.h"
#include "Variable.h"

namespace korvanta {

void InterPrFreeVariableList(TVariableList* List) {
    if (List)
        List->Clear();
}

void InterPrFreeCallFrames(TInterPr* I) {
    if (!I)
        return;
    // Locals hold their values themselves (object records belong to the object library), so their
    // release cannot fail part way.
    for (const auto& frame : I->StackListe)
        InterPrFreeVariableList(&frame->Locals);
    I->StackListe.clear();
}

void InterPrFreeContents(TInterPr* I) {
    if (!I)
        return;
    InterPrFreeVariableList(&I->VariablenListe);
    InterPrClearProcedures(*I);
    InterPrFreeCallFrames(I);
    InterPrClearLoops(*I);
    InterPrClearIfs(*I);
    InterPrClearCases(*I);
    InterPrClearElses(*I);
    InterPrFreeTryRecords(*I);
}

} // namespace korvanta

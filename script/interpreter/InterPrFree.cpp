#include "interpreter/InterPrBlocks.h"

#include "interpreter/InterPr.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/Variable.h"
#include "objects/ObjVariable.h"

namespace korvanta {

void InterPrFreeVariableList(TVariableList* List) {
    if (!List)
        return;
    // Run-time objects (timers, clients, monitors) go while every variable is still there; the
    // records go with their variables. A parameter's shared object is the caller's.
    for (int i = 0; i < List->Count(); ++i)
        ClearVariableValue(*List->Items(i));
    List->Clear();
}

void InterPrFreeCallFrames(TInterPr* I) {
    if (!I)
        return;
    // Locals hold their values themselves, so their release cannot fail part way.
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

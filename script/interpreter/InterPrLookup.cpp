/*
 * Finds a variable by name, first in the program itself, then in the libraries and modules around
 * it, last among the global variables of ScriptRuntime. InterPrSearchModules fixes the order of
 * the places and hands each instance to a visitor, which ends the search by returning true.
 */
#include "interpreter/InterPrEval.h"

#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"

namespace korvanta {

namespace {

bool interPrVisitProgram(TProgram* Program, const std::function<bool(TInterPr& Module)>& Visit) {
    return Program && Program->InterPr && Visit(*Program->InterPr);
}

bool interPrVisitModule(const TGetModulProgram& GetModule,
                        const std::function<bool(TInterPr& Module)>& Visit) {
    if (!GetModule)
        return false;
    // Starts as null, so a callback that sets nothing counts as no module.
    TProgram* program = nullptr;
    GetModule(program);
    return interPrVisitProgram(program, Visit);
}

} // namespace

bool InterPrSearchModules(TInterPr& I, const std::function<bool(TInterPr& Module)>& Visit) {
    // Runs backwards, so that when two libraries hold a name, the later one in the list wins.
    for (qsizetype i = I.UsesListe.size() - 1; i >= 0; --i) {
        TProgram* library = I.UsesListe.at(i).second;
        if (library && Visit(InterPrLibraryInstance(*library)))
            return true;
    }
    if (I.FOnGetFormModul) {
        int index = 0;
        do {
            TProgram* module = nullptr;
            I.FOnGetFormModul(module, index);
            // The module is visited before the index is tested, so one handed over together with a
            // negative index still counts.
            if (interPrVisitProgram(module, Visit))
                return true;
        } while (index >= 0);
    }
    return interPrVisitModule(I.FOnGetLocalModulProgram, Visit) ||
           interPrVisitModule(I.FOnGetModulProgram, Visit) || interPrVisitModule(I.FOnGetMainModul, Visit) ||
           (I.SubModul && Visit(*I.SubModul));
}

bool InterPrLookupVariable(TInterPr& I, TVariable*& Variable, const QString& Name) {
    const QString upperName = InterPrUpperCase(Name);
    Variable = I.VariablenListe.Find(upperName);
    if (Variable)
        return true;
    const auto found = [&](TInterPr& Module) {
        Variable = Module.VariablenListe.Find(upperName);
        return Variable != nullptr;
    };
    if (InterPrSearchModules(I, found))
        return true;
    Variable = ScriptRuntime().GlobalVariableList.Find(upperName);
    return Variable != nullptr;
}

} // namespace korvanta

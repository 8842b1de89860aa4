/*
 * Resolves a variable name by asking one list after another: the instance's own, the imported
 * libraries, the modules its callbacks hand out, the SubModul and last the list shared by all
 * programs. The first hit wins, so a nearer variable hides one of the same name further out.
 */
#include "InterPrEval.h"

#include "InterPrProcedures.h"
#include "InterPrReader.h"
#include "Program.h"
#include "ScriptRuntime.h"

namespace korvanta {

namespace {

bool interPrFindInProgram(TProgram* Program, TVariable*& Variable, const QString& UpperName) {
    // A program that has no interpreter instance yet counts as a miss; none is made for it here.
    if (!Program || !Program->InterPr)
        return false;
    Variable = Program->InterPr->VariablenListe.Find(UpperName);
    return Variable != nullptr;
}

bool interPrFindInModule(const TGetModulProgram& GetModule, TVariable*& Variable, const QString& UpperName) {
    if (!GetModule)
        return false;
    TProgram* program = nullptr;
    GetModule(program);
    return interPrFindInProgram(program, Variable, UpperName);
}

} // namespace

bool InterPrLookupVariable(TInterPr& I, TVariable*& Variable, const QString& Name) {
    const QString upperName = InterPrUpperCase(Name);
    Variable = I.VariablenListe.Find(upperName);
    if (Variable)
        return true;
    // Backwards, so that of two libraries with the same name the later entry wins.
    for (qsizetype i = I.UsesListe.size() - 1; i >= 0; --i) {
        TProgram* library = I.UsesListe.at(i).second;
        if (!library)
            continue;
        Variable = InterPrLibraryInstance(*library).VariablenListe.Find(upperName);
        if (Variable)
            return true;
    }
    if (I.FOnGetFormModul) {
        int index = 0;
        // Nothing here moves index: the handler must, and the search goes on until it turns
        // negative.
        do {
            TProgram* module = nullptr;
            I.FOnGetFormModul(module, index);
            if (interPrFindInProgram(module, Variable, upperName))
                return true;
        } while (index >= 0);
    }
    if (interPrFindInModule(I.FOnGetLocalModulProgram, Variable, upperName) ||
        interPrFindInModule(I.FOnGetModulProgram, Variable, upperName) ||
        interPrFindInModule(I.FOnGetMainModul, Variable, upperName))
        return true;
    if (I.SubModul) {
        Variable = I.SubModul->VariablenListe.Find(upperName);
        if (Variable)
            return true;
    }
    // The last list decides, so a miss leaves Variable null.
    Variable = ScriptRuntime().GlobalVariableList.Find(upperName);
    return Variable != nullptr;
}

} // namespace korvanta

#pragma once

#include "InterPr.h"
#include "Variable.h"

#include <QString>

#include <array>

// Procedures and functions of a script program: the record the prepare pass makes for each
// declaration, the call frames, type words and the names that cannot be declared.
namespace korvanta {

// A procedure has room for this many parameter types.
inline constexpr int MaxProcedureParameters = 20;

struct TProcedureRecord {
    // The instance that declared it.
    TInterPr* Instance = nullptr;
    // Where the statements of the body begin.
    int BodyColumn = 0;
    int BodyLine = 0;
    // Behind the end word; -1 until first needed.
    int SkipColumn = -1;
    int SkipLine = -1;
    AnsiString UpperName;
    AnsiString Name;
    // One per parameter name in declaration order, vtNone after the last.
    std::array<TVariableTyp, MaxProcedureParameters> ParameterTypes{};
    bool IsFunction = false;
    // Named like the procedure; a function's result.
    TVariable ResultVariable;
    bool FromExpression = false;
};

// One call in progress.
struct TCallFrame {
    QString Name;
    TProcedureRecord* Procedure = nullptr;
    // Parameters first, then the variables declared in the body.
    TVariableList Locals;
    int ReturnColumn = 0;
    int ReturnLine = 0;
};

// A new variable named Name (cut to 64 characters), owned by the instance's program, of no type
// and empty: added to List under UpperName, or handed to the caller.
TVariable* InterPrNewVariable(TInterPr& I, TVariableList& List, const QString& UpperName,
                              const QString& Name);
std::unique_ptr<TVariable> InterPrNewVariable(TInterPr& I, const QString& Name);
// The local variable of that name (compared without regard to case) in the call frames of the
// instance, from the innermost outwards (or from the one below it with SkipInnermost), or in the
// innermost frame only; so a procedure sees the locals of the procedures of its program that called
// it.
bool InterPrFindLocalVariable(const TInterPr& I, TVariable*& Variable, const QString& Name,
                              bool SkipInnermost, bool InnermostOnly);

// The procedure of that upper-cased name in the instance's own table, or null.
TProcedureRecord* InterPrFindOwnProcedure(const TInterPr& I, const QString& UpperName);

// The prepare pass's declaration, with the reading position right behind the name: records the
// procedure with its parameter types (and a function's result type), checks that its end word
// follows, and leaves the position behind the header so that the pass scans the body too.
// Raises InterRun 101 for more than 20 parameter names, and the end word's spelling with
// InterRun 52 (at the body position) when the source ends first.
void InterPrDeclareProcedure(TInterPr& I, const QString& UpperName, const QString& Name, bool IsFunction);

// ":" and a type word (object, string, boolean, integer, single, double, float, byte) into the
// variable's Typ and ExactTyp. InterRun 1 without ":", 47 for another word.
void InterPrReadType(TInterPr& I, TVariable& Variable);

// var, procedure, endprocedure, function, endfunction, exist, if, endif, while, wend, for, next,
// selectcase, endcase and case name nothing a program declares.
bool InterPrIsReservedWord(const QString& Word);

} // namespace korvanta

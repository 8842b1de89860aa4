#pragma once

#include "interpreter/InterPr.h"
#include "interpreter/Variable.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class QObject;

// Procedures and functions of a script program and its variables: the record the prepare pass
// makes for each declaration, calls with their frames, the var statement, type words, the names
// that cannot be declared, uses libraries and the global variables through which hosts pass values.
//
//   function Twice(n : integer) : integer        procedure Swap(var a, b : integer)
//     result = n * 2                               var t : integer = a
//   endfunction                                    a = b
//                                                  b = t
//   uses 'Tools.prg'                             endprocedure
//
// Arguments are read in the caller's scope before the callee's frame exists: by value evaluated,
// by reference found. A by-reference parameter gets its value back into the caller's variable when
// the call ends (number and Boolean array cells too; a text array only its length).
namespace korvanta {

class TProgram;

// Sent to the main window when unuses has freed a library; lParam the program's registry number.
inline constexpr int WM_SCRIPTLIBRARYFREED = 6549;

// A procedure has room for this many parameter types.
inline constexpr int MaxProcedureParameters = 20;

// One parameter as its declaration reads.
struct TProcedureParameter {
    QString UpperName;
    QString Name;
    TVariableTyp Typ = vtNone;
    TVariableTypeExact ExactTyp = vteNone;
    bool ByReference = false;
    // Declared with "[]": takes an array.
    bool HasList = false;
};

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
    // An External declaration: library (at most 20 characters), routine (64) and calling
    // convention (10).
    bool IsExternal = false;
    AnsiString LibraryName;
    AnsiString RoutineName;
    AnsiString CallingConvention;
    bool FromExpression = false;
    // Right behind the "(" of the parameter list; -1 without one.
    int ParameterColumn = -1;
    int ParameterLine = -1;
    // The parameter list, read from the declaration at the first call.
    std::optional<std::vector<TProcedureParameter>> Parameters;
};

// One call in progress.
struct TCallFrame {
    QString Name;
    TProcedureRecord* Procedure = nullptr;
    // Parameters first, then the variables declared in the body.
    TVariableList Locals;
    int ReturnColumn = 0;
    int ReturnLine = 0;
    // The for loops of the instance that ran when the call began; the call's own loops end with it.
    std::size_t LoopCount = 0;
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
// The procedure of that upper-cased name: the instance's own, then (unless OwnOnly) those of its
// uses libraries from the last to the first (a library without an instance gets one and runs
// once), the form modules of FOnGetFormModul, the local module, the module and the main module,
// and SubModul's own.
bool InterPrFindProcedure(TInterPr& I, const QString& UpperName, TProcedureRecord*& Procedure,
                          bool OwnOnly = false);

// Calls the procedure, with the caller's reading position right behind its name: reads the
// arguments, runs the body in the declaring instance (which may be a library's) and copies a
// function's result into Result when given. More than MaxCallDepth nested calls raise InterRun 102.
// An error that leaves the call takes its frame and its depth with it.
void InterPrCallFunction(TInterPr& I, const QString& Name, TProcedureRecord& Procedure, TVariable* Result,
                         bool FromExpression);
// The binding step of a call: the arguments, the frame on the declaring instance, its return
// position and the jump to the body.
void InterPrPrepareCall(TInterPr& I, const QString& Name, TProcedureRecord& Procedure, bool FromExpression);
void InterPrBindCall(TInterPr& I, const QString& Name, TProcedureRecord& Procedure);
// Back to the innermost frame's return position, then InterPrPopFrame.
void InterPrReturnFromCall(TInterPr& I);
// Removes the innermost frame: by-reference parameters give their values back; the call's for
// loops end. Nothing without a frame.
void InterPrPopFrame(TInterPr& I);
// A declaration met while running: passed over to behind its end word (InterRun 67 for a name
// the program does not know).
void InterPrSkipDeclaration(TInterPr& I);
// result = value: into the result of the innermost call (InterRun 61 outside any).
void InterPrResultStatement(TInterPr& I);

// The var statement: names (with "[n]" for arrays), ":" type, and an initial value ("= v", or
// "= (v1, v2 ...)" for arrays) that every name of the statement gets. Inside a call the names are
// locals of the innermost frame. A name declared twice in one scope raises InterRun 66.
void InterPrDeclareVariables(TInterPr& I);
// inc(name [, amount]) and dec: the amount is an integer (rounded, halves to even), 1 without one.
void InterPrIncDec(TInterPr& I, bool Increase);
// split(text, separators) into a text array, behind its "=": one cell per token, every character
// of the separators separates and runs count as one, so no cell is empty. InterRun 46 for a
// variable that is no text, 45 for one without an array.
void InterPrSplitToArray(TInterPr& I, TVariable& Variable);
// The variable the designer, the object statements and the hosts mean by a name: the program's,
// its libraries' (first to last), the first form module's, the modules', SubModul's, then the
// global ones.
bool InterPrFindVariable(TInterPr& I, TVariable*& Variable, const QString& Name);

// uses name [, name ...]: each library file is loaded once for the whole program run (a name
// without folder lies in ScriptRuntime().ScriptLibraryFolder; "\" and "/" both separate and names
// are found without regard to case) and its top-level statements run once. The gate is asked
// before a file is read (FileRead).
void InterPrUses(TInterPr& I);
// Saves every changed library (the gate asked first: FileWrite), frees it and tells the main
// window (message 6549, lParam its registry number); a library whose statements are running stays.
void InterPrUnuses(TInterPr& I);
// The library's instance, made from its source and run once when it has none yet.
TInterPr& InterPrLibraryInstance(TProgram& Library);

// The form designer's code editor asks for the uses file at its cursor: on a line of a uses
// statement, the library named where the caret stands (the first one when it stands on none), as
// the full file name the statement loads (see InterPrUses); empty elsewhere. It is offered for
// opening when it is a loaded library or an existing file. Control is the editor (a TSynEdit);
// null or any other object is no editor.
QString GetUsesFileNameAtCursor(const QObject* Control);
bool CanOpenUsesFileAtCursor(const QObject* Control);
// The library name a line of a uses statement gives at Column (from 0), as written: the quoted
// name the column lies in or just behind, else the line's first; empty for a line of any other
// statement or without a name.
QString UsesFileNameInLine(const QString& Line, int Column);

// The global variables through which hosts pass values into and out of event programs. Types:
// vtText (the initial text itself), vtZahl (read by StrToFloatDefEx, 0 by default), vtBool (read
// by StrToBoolean).
// A new variable "RegisterVar" + the smallest number from 1 that is free.
void RegisterGlobalVariable(TVariableTyp Typ, const QString& Value, QString& Name);
// InterRun 74 when the name exists.
bool AddGlobalVariable(const QString& Name, TVariableTyp Typ, const QString& Value);
// InterRun 75 when the name does not exist (also for the readers below).
bool DeleteGlobalVariable(const QString& Name);
TVariable* FindGlobalVariable(const QString& Name);
bool GetGlobalVariableBool(const QString& Name);
void GetGlobalVariableText(const QString& Name, QString& Text);
double GetGlobalVariableNumber(const QString& Name);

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

#pragma once

#include "interpreter/InterPr.h"
#include "interpreter/Variable.h"
#include "os/ERegistry.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The state that all script programs of the process share: the global variables, the call depth
// of script procedures (at most MaxCallDepth nested), the try blocks that are running, the message a try
// block caught last, the variable an expression read last, and the callbacks of the plain formula evaluators.
// Main thread only.
namespace korvanta {

struct TTryRecord;
class TObjPinScope;

// Script procedure calls nest their statement runs; this many fit the stack of any thread with room
// to spare (a test runs them under the address sanitizer).
inline constexpr int MaxCallDepth = 500;
// Runs started inside a running statement (an event program that a program's assignment fires, an
// object's event while a program waits): each nests the executor once more.
inline constexpr int MaxRunNesting = 64;
// How often a run looks at the keys that end it (Shift and Alt held together).
inline constexpr qint64 RunAbortPollNs = 100'000'000;

// What a run inside another changes of the shared state, kept for the outer run (TScriptRunScope).
struct TScriptRunState {
    QList<TTryRecord*> TryStack;
    QString LastExceptionMessage;
    TVariable* LastReadVariable = nullptr;
    int CallDepth = 0;
};

struct TScriptRuntime {
    // The variables hosts pass into and out of programs; no owner.
    TVariableList GlobalVariableList;
    // Script procedure calls in progress.
    int CallDepth = 0;
    // The try blocks that are running, innermost last. The records belong to the instances'
    // try tables, which take them off here before they free them.
    QList<TTryRecord*> TryStack;
    // What the built-in exceptionmessage gives.
    QString LastExceptionMessage;
    // The variable whose value the running evaluator read last; null when it read none. A call
    // copies its array into a parameter right after evaluating the argument.
    TVariable* LastReadVariable = nullptr;
    // Parentheses and evaluations nested inside one another right now.
    int ExpressionNesting = 0;
    // Statements a run may execute before InterRun 104 ends it; 0 for no limit (fuzzing sets one).
    qint64 StatementBudget = 0;
    // Statements executed since ResetRunState.
    qint64 StatementCount = 0;
    // The count at which the executor next looks at the budget, the clock and the keys; the
    // stride between two looks adapts so that they come every few milliseconds.
    qint64 StatementCheckAt = 1;
    qint64 StatementCheckStride = 1;
    // Monotonic nanoseconds of the last look and of the last time the keys were asked.
    qint64 LastStatementCheckNs = 0;
    qint64 LastAbortPollNs = 0;
    // Runs of the executor in progress, on any instance.
    int ExecutorsRunning = 0;
    // Run scopes in progress, and the states the nested ones keep, innermost last.
    int RunNesting = 0;
    std::vector<TScriptRunState> SavedRunStates;
    // The walks of object paths in progress, innermost first (ObjVariable.h), and how many records
    // they pin were freed meanwhile.
    TObjPinScope* ObjectPinScopes = nullptr;
    int FreedObjectPins = 0;
    // Where uses finds a library named without a folder; empty for the data tree's "System"
    // folder (MyAppSystemFolder).
    QString ScriptLibraryFolder;
    // Every instance that exists, so that one that goes can be forgotten by the others' calls.
    QList<TInterPr*> LiveInstances;
    // The number the newest object record took (ObjVariable.h); numbers are never reused.
    std::uint64_t LastObjectNumber = 0;

    // Taken by InterPrEvalStringText, InterPrEvalNumberText and InterPrEvalIntegerText; the
    // user-form window assigns them.
    TGetModulProgram FOnGetMainModul;
    TGetModulProgram FOnGetModulProgram;
    TGetFormProperty FOnGetFormProperty;
    TIfFormPropertyExist FOnIfFormPropertyExist;

    // The one registry key all scripts share (registryopen); null while none is open.
    std::unique_ptr<TERegistry> ScriptRegistry;

    // Hooks of the print templates and the form windows; nothing assigns them yet. showmodal
    // gives -1 while ShowModalHook is unassigned.
    std::function<int(TInterPr& InterPr)> ShowModalHook;
    std::function<bool(const QString& Name, const QString& Text, bool Flag1, bool Flag2)> PrintTemplateHook;
    std::function<void(int Number, const QString& Text)> PrintErrorHook;

    // Set by the print templates while one is printed (stretch 2.6, the template's zoom); the
    // built-ins read them.
    double PrinterStretch = 0;
    double PrinterXZoom = 1.0;
    double PrinterYZoom = 1.0;
    bool ScriptPrintingActive = false;

    // What a host does around a run: call depth 0, no running try block, no statement counted.
    void ResetRunState();
};

TScriptRuntime& ScriptRuntime();
// False while no runtime exists (before the first use, and while it goes at shutdown).
bool ScriptRuntimeExists();

// A host's run of one program, from its start to its end. The outermost run starts from a clean
// state (ResetRunState) and leaves no running try block behind. A run that starts inside a
// running statement (nested: another scope or any executor is in progress) keeps the outer run's
// try blocks, caught message and last read variable aside and gives them back when it ends, so
// that the outer run goes on as if nothing had run; its calls count on from the outer depth, so
// nesting never runs the stack out. A run nested more than MaxRunNesting deep raises InterRun 102.
//
//   TScriptRunScope run;       // before InterPrRun, in the block that reports the failure
class TScriptRunScope {
public:
    TScriptRunScope();
    ~TScriptRunScope();
    TScriptRunScope(const TScriptRunScope&) = delete;
    TScriptRunScope& operator=(const TScriptRunScope&) = delete;

private:
    bool m_nested;
};

// Every variable list calls this for each variable it frees, so that no marker of the runtime
// outlives its variable. Does nothing while no runtime exists (its own globals going with it).
void ScriptRuntimeForgetVariable(const TVariable& Variable);

} // namespace korvanta

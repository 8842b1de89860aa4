#pragma once

#include "interpreter/InterPr.h"
#include "interpreter/Variable.h"
#include "os/ERegistry.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The state that all script programs of the process share: the global variables, the call depth
// of script procedures (at most MaxCallDepth nested), the try blocks that are running, the message a try
// block caught last, the variable an expression read last, and the callbacks of the plain formula evaluators.
// Main thread only.
namespace korvanta {

struct TTryRecord;

// Script procedure calls nest their statement runs; this many fit the stack of any thread with room
// to spare (a test runs them under the address sanitizer).
inline constexpr int MaxCallDepth = 500;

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

// Every variable list calls this for each variable it frees, so that no marker of the runtime
// outlives its variable. Does nothing while no runtime exists (its own globals going with it).
void ScriptRuntimeForgetVariable(const TVariable& Variable);

} // namespace korvanta

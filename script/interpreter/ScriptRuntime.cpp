/*
 * Keeps the one runtime all scripts share and brackets each host run with a scope. The outermost
 * scope resets the counters; a nested one pushes the outer run's markers onto SavedRunStates and
 * its destructor pops them, so scopes must end in the reverse order of their start.
 */
#include "interpreter/ScriptRuntime.h"

#include "interpreter/EInterRun.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TScriptRuntime> g_scriptRuntime;
} // namespace

void TScriptRuntime::ResetRunState() {
    CallDepth = 0;
    TryStack.clear();
    StatementCount = 0;
    StatementCheckAt = 1;
    StatementCheckStride = 1;
}

TScriptRunScope::TScriptRunScope() {
    TScriptRuntime& runtime = ScriptRuntime();
    // An executor running without a scope counts too: its try blocks and call depth are live, and
    // a reset would wipe them.
    m_nested = runtime.RunNesting > 0 || runtime.ExecutorsRunning > 0;
    if (m_nested) {
        // Thrown before anything is saved or counted, because no destructor runs for a constructor
        // that throws.
        if (runtime.RunNesting >= MaxRunNesting)
            throw EInterRun(102, {MaxRunNesting});
        runtime.SavedRunStates.push_back({std::move(runtime.TryStack), runtime.LastExceptionMessage,
                                          runtime.LastReadVariable, runtime.CallDepth});
        runtime.TryStack.clear();
    } else {
        runtime.ResetRunState();
    }
    ++runtime.RunNesting;
}

TScriptRunScope::~TScriptRunScope() {
    TScriptRuntime& runtime = ScriptRuntime();
    --runtime.RunNesting;
    if (!m_nested) {
        runtime.TryStack.clear();
        runtime.CallDepth = 0;
        return;
    }
    TScriptRunState& saved = runtime.SavedRunStates.back();
    runtime.TryStack = std::move(saved.TryStack);
    runtime.LastExceptionMessage = std::move(saved.LastExceptionMessage);
    runtime.LastReadVariable = saved.LastReadVariable;
    runtime.CallDepth = saved.CallDepth;
    runtime.SavedRunStates.pop_back();
}

TScriptRuntime& ScriptRuntime() {
    return g_scriptRuntime.Get();
}

bool ScriptRuntimeExists() {
    return g_scriptRuntime.Exists();
}

void ScriptRuntimeForgetVariable(const TVariable& Variable) {
    if (!g_scriptRuntime.Exists())
        return;
    TScriptRuntime& runtime = g_scriptRuntime.Get();
    if (runtime.LastReadVariable == &Variable)
        runtime.LastReadVariable = nullptr;
    // Saved states come back when nested runs end, so a freed variable must vanish from them too.
    for (TScriptRunState& saved : runtime.SavedRunStates) {
        if (saved.LastReadVariable == &Variable)
            saved.LastReadVariable = nullptr;
    }
}

} // namespace korvanta

#include "interpreter/ScriptRuntime.h"

#include "runtime/Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TScriptRuntime> g_scriptRuntime;
} // namespace

void TScriptRuntime::ResetRunState() {
    CallDepth = 0;
    TryStack.clear();
    StatementCount = 0;
}

TScriptRuntime& ScriptRuntime() {
    return g_scriptRuntime.Get();
}

void ScriptRuntimeForgetVariable(const TVariable& Variable) {
    if (!g_scriptRuntime.Exists())
        return;
    TScriptRuntime& runtime = g_scriptRuntime.Get();
    if (runtime.LastReadVariable == &Variable)
        runtime.LastReadVariable = nullptr;
}

} // namespace korvanta

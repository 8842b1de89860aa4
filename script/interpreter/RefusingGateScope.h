#pragma once

#include "interpreter/ScriptHost.h"

// A text the user typed into a setting may be evaluated as a script expression; it is to compute a
// value, never to reach outside. While a scope lives, the script host's gate refuses every access
// outside the program (files, processes, registry, clipboard, mail, network), so such a built-in
// ends the evaluation with InterRun text 103 before it touches anything.
//
//   {
//       TRefusingGateScope scope;
//       InterPrEvalStringText(typed, value);   // 'a' + 'b' computes; savetexttofile(...) fails
//   }
//
// The scope lays a refusing gate over the host's gate and restores it when it ends; scopes nest.
// The form trust gate below stays reachable (FormTrustGate()), so form runs inside the scope keep
// their run stack. Main thread only.
namespace korvanta {

class TRefusingGateScope {
public:
    TRefusingGateScope();
    ~TRefusingGateScope();
    TRefusingGateScope(const TRefusingGateScope&) = delete;
    TRefusingGateScope& operator=(const TRefusingGateScope&) = delete;

private:
    const TScriptGate* FGate;
};

} // namespace korvanta

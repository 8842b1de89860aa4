#pragma once

#include "interpreter/ScriptHost.h"

// A text the user typed may be evaluated as a script expression; it is to compute a value, never to
// reach outside. While a scope lives, the script host's gate refuses every access outside the
// program (files, processes, registry, clipboard, mail, network), so such a built-in ends the
// evaluation with InterRun text 103 before it touches anything; each refusal is a warning of the
// protocol. The text evaluations (InterPrEvalStringText and its kin) lay one themselves.
//
//   {
//       TRefusingGateScope scope;
//       InterPrRun(*I);   // 'a' + 'b' computes; savetexttofile(...) fails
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

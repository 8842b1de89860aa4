#include "interpreter/RefusingGateScope.h"

#include "interpreter/FormTrustGate.h"

#include "runtime/ProtocolManager.h"

#include <memory>

namespace korvanta {

namespace {

class TRefusingGate : public TScriptGate {
public:
    explicit TRefusingGate(std::unique_ptr<TScriptGate> Inner) : FInner(std::move(Inner)) {}

    bool Allow(const TInterPr&, TScriptAccess Access, const QString& Target) override {
        Report(ptWarning, QStringLiteral("Eine Eingabe berechnet nur Werte: Zugriff verweigert (%1 %2).")
                              .arg(ScriptAccessName(Access), Target));
        return false;
    }
    TScriptGate* Inner() const override { return FInner.get(); }
    std::unique_ptr<TScriptGate> TakeInner() { return std::move(FInner); }

private:
    std::unique_ptr<TScriptGate> FInner;
};

} // namespace

TRefusingGateScope::TRefusingGateScope() {
    // Installed now, below the refusing gate: a form run inside the scope must not lay a trust gate
    // of its own over this one, which the scope's end would then take away with it.
    FormTrustGate();
    auto gate = std::make_unique<TRefusingGate>(ScriptHost().TakeGate());
    FGate = gate.get();
    ScriptHost().SetGate(std::move(gate));
}

TRefusingGateScope::~TRefusingGateScope() {
    // A host whose gate was replaced meanwhile (start-up, tests) keeps the new one.
    if (&ScriptHost().Gate() != FGate)
        return;
    std::unique_ptr<TScriptGate> gate = ScriptHost().TakeGate();
    ScriptHost().SetGate(static_cast<TRefusingGate&>(*gate).TakeInner());
}

} // namespace korvanta

/*
 * Decides whether a running script may reach outside its program, from the forms whose scripts are
 * currently on the run stack. TFormRunScope pushes and pops a form through FormTrustGate(), which
 * finds or installs the gate in the host's chain. Allow looks for an untrusted form on that stack
 * and refuses if there is one, else it passes the question on to the previous gate. The policy is
 * kept both in the gate and in a static, from which a later gate copies it.
 */
#include "interpreter/FormTrustGate.h"

#include "runtime/ProtocolManager.h"

#include <QObject>

namespace korvanta {

namespace {

// The policy outlives a gate: a host installed after start-up gets a new gate with the same policy.
struct TFormTrustGatePolicy {
    TFormTrustGate::TIsTrusted IsTrusted;
    TFormTrustGate::TSenderName SenderName;
};

TFormTrustGatePolicy& formTrustGatePolicy() {
    static TFormTrustGatePolicy policy;
    return policy;
}

} // namespace

TFormTrustGate::TFormTrustGate(std::unique_ptr<TScriptGate> Previous)
    : FPrevious(Previous ? std::move(Previous) : std::make_unique<TScriptGate>()),
      FIsTrusted(formTrustGatePolicy().IsTrusted), FSenderName(formTrustGatePolicy().SenderName) {}

// The static gets copies first and the members take the originals by move; in the other order the
// static would store emptied functions and later gates would start without a policy.
void TFormTrustGate::SetPolicy(TIsTrusted IsTrusted, TSenderName SenderName) {
    formTrustGatePolicy() = {IsTrusted, SenderName};
    FIsTrusted = std::move(IsTrusted);
    FSenderName = std::move(SenderName);
}

void TFormTrustGate::Push(const QObject* Form) {
    FRuns.emplace_back(Form);
}

void TFormTrustGate::Pop() {
    if (!FRuns.empty())
        FRuns.pop_back();
}

// Searches from the outermost run inwards: if untrusted form A calls into trusted form B, A is
// returned. Without a policy the first form still alive counts as untrusted.
const QObject* TFormTrustGate::UntrustedForm() const {
    for (const QPointer<const QObject>& form : FRuns) {
        // A form freed while its script runs is judged no more.
        if (form && !(FIsTrusted && FIsTrusted(form.data())))
            return form.data();
    }
    return nullptr;
}

QString TFormTrustGate::SenderName(const QObject* Form) const {
    if (!Form)
        return {};
    return FSenderName ? FSenderName(Form) : Form->property("ReceivedFromID").toString();
}

// Unlike IsTrusted, a missing policy or a null form answers true here.
bool TFormTrustGate::ProgramsMayRun(const QObject* Form) const {
    return !Form || !FIsTrusted || FIsTrusted(Form);
}

bool TFormTrustGate::Allow(const TInterPr& InterPr, TScriptAccess Access, const QString& Target) {
    if (const QObject* form = UntrustedForm()) {
        const QString sender = SenderName(form);
        Report(ptWarning,
               QStringLiteral("Formular \"%1\" von %2: Zugriff verweigert (%3 %4). Der Absender "
                              "ist nicht als vertrauenswürdig markiert.")
                   .arg(form->property("Name").toString(), sender, ScriptAccessName(Access), Target));
        return false;
    }
    return FPrevious->Allow(InterPr, Access, Target);
}

bool TFormTrustGate::IsTrusted(const QObject* Form) const {
    return FIsTrusted && FIsTrusted(Form);
}

TFormTrustGate& FormTrustGate() {
    for (TScriptGate* gate = &ScriptHost().Gate(); gate; gate = gate->Inner())
        if (auto* trust = dynamic_cast<TFormTrustGate*>(gate))
            return *trust;
    // TakeGate hands the host's present gate to the new one as its inner gate, so its refusals
    // still count; SetGate may follow only after that.
    auto gate = std::make_unique<TFormTrustGate>(ScriptHost().TakeGate());
    // The reference is taken before the move empties the pointer; the gate object itself stays at
    // its address.
    TFormTrustGate& result = *gate;
    ScriptHost().SetGate(std::move(gate));
    return result;
}

TFormRunScope::TFormRunScope(const QObject* Form) {
    FormTrustGate().Push(Form);
}

TFormRunScope::~TFormRunScope() {
    FormTrustGate().Pop();
}

} // namespace korvanta

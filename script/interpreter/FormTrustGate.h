#pragma once

#include "interpreter/ScriptHost.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// Scripts of forms received from other practices are code from outside. Every run of a form's
// script stands on the run stack for its duration (TFormRunScope); while any form on it is not
// trusted, the gate refuses every access outside the program, so a trusted form's script called
// from an untrusted one gains nothing. Main thread only.
namespace korvanta {

class TFormTrustGate : public TScriptGate {
public:
    // Whether the form's scripts may reach outside it.
    using TIsTrusted = std::function<bool(const QObject* Form)>;
    // The sending practice as the refusal names it.
    using TSenderName = std::function<QString(const QObject* Form)>;

    // Previous is asked after this gate's own check; none allows everything.
    explicit TFormTrustGate(std::unique_ptr<TScriptGate> Previous);

    // A refusal is reported as a warning naming form, sender, access and target.
    bool Allow(const TInterPr& InterPr, TScriptAccess Access, const QString& Target) override;
    TScriptGate* Inner() const override { return FPrevious.get(); }

    // Installed by the form exchange at start-up; gates made later (for a new host) take it over.
    // Without it no form on the stack is trusted.
    void SetPolicy(TIsTrusted IsTrusted, TSenderName SenderName);

    // The policy's answer for one form; false without a policy.
    bool IsTrusted(const QObject* Form) const;
    // The one switch for a form's programs (open check, module, events, auto fill): they run only
    // while the policy trusts the form, so a form received from a practice not marked trusted runs
    // nothing at all, an endless loop included. Without a policy (a host that shows no received
    // forms) they run, and the gate still refuses what they reach outside the form.
    bool ProgramsMayRun(const QObject* Form) const;
    // The sending practice as the policy names it; the form's "ReceivedFromID" without one.
    QString SenderName(const QObject* Form) const;

    void Push(const QObject* Form);
    void Pop();
    // The first form on the run stack that is not trusted; none when all are (or none runs).
    const QObject* UntrustedForm() const;

private:
    std::unique_ptr<TScriptGate> FPrevious;
    std::vector<QPointer<const QObject>> FRuns;
    TIsTrusted FIsTrusted;
    TSenderName FSenderName;
};

// The script host's form gate, found along the host's chain of gates; the first call installs it
// over the gate the host had.
TFormTrustGate& FormTrustGate();

// Puts the form on the run stack while it lives.
class TFormRunScope {
public:
    explicit TFormRunScope(const QObject* Form);
    ~TFormRunScope();
    TFormRunScope(const TFormRunScope&) = delete;
    TFormRunScope& operator=(const TFormRunScope&) = delete;
};

} // namespace korvanta

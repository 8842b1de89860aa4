/*
 * Evaluates a text as a formula and gives a string, a double or a whole number. The two Ex
 * functions build an interpreter instance for that one call, hand it the caller's callbacks and
 * run it while a TRefusingGateScope is alive; the short forms go through them with the script
 * runtime's callbacks and no parent window. A form whose programs may not run, and a formula that
 * throws, fall back on the text itself: unchanged as a string, converted with 0 as the default as
 * a number.
 */
#include "interpreter/InterPrEval.h"

#include "interpreter/FormTrustGate.h"
#include "interpreter/RefusingGateScope.h"
#include "interpreter/ScriptRuntime.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"

#include <cmath>

namespace korvanta {

namespace {

std::unique_ptr<TInterPr> interPrFormulaInstance(const QString& Text, QObject* ParentWindow,
                                                 const TEvalTextCallbacks& Callbacks) {
    // OnError is not handed on to the instance: the Ex functions call it themselves when the
    // evaluation throws.
    std::unique_ptr<TInterPr> I = InterPrCreate(Text, ParentWindow);
    I->FOnGetMainModul = Callbacks.FOnGetMainModul;
    I->FOnGetModulProgram = Callbacks.FOnGetModulProgram;
    I->FOnProgrammerInterface = Callbacks.FOnProgrammerInterface;
    I->FOnDebugControlExist = Callbacks.FOnDebugControlExist;
    I->FOnGetFormProperty = Callbacks.FOnGetFormProperty;
    I->FOnIfFormPropertyExist = Callbacks.FOnIfFormPropertyExist;
    I->FOnGetFormModul = Callbacks.FOnGetFormModul;
    I->FOnOfferControl = Callbacks.FOnOfferControl;
    return I;
}

TEvalTextCallbacks interPrRuntimeCallbacks() {
    const TScriptRuntime& runtime = ScriptRuntime();
    // Only four callbacks are filled in; the others, OnError among them, stay as the struct's own
    // defaults leave them.
    TEvalTextCallbacks callbacks;
    callbacks.FOnGetMainModul = runtime.FOnGetMainModul;
    callbacks.FOnGetModulProgram = runtime.FOnGetModulProgram;
    callbacks.FOnGetFormProperty = runtime.FOnGetFormProperty;
    callbacks.FOnIfFormPropertyExist = runtime.FOnIfFormPropertyExist;
    return callbacks;
}

} // namespace

void InterPrEvalStringTextEx(const QString& Text, const QObject* Form, QObject* ParentWindow, bool& Error,
                             QString& Result, const TEvalTextCallbacks& Callbacks) {
    // Text must not be the same object as Result, which is emptied before Text is read.
    Result.clear();
    Error = false;
    if (Text.isEmpty())
        return;
    // A form whose programs are off computes nothing, not even with its module's functions.
    if (!FormTrustGate().ProgramsMayRun(Form)) {
        Result = Text;
        return;
    }
    std::unique_ptr<TInterPr> I = interPrFormulaInstance(Text, ParentWindow, Callbacks);
    I->ProgrammerInterfaceUserObject = Callbacks.ProgrammerInterfaceUserObject;
    const TRefusingGateScope refusing;
    try {
        QString value;
        InterPrEvalString(*I, false, false, value);
        Result = value;
    } catch (const std::exception& e) {
        // Error tells this apart from the return for a form whose programs are off, which also
        // gives the text back but leaves Error false.
        Result = Text;
        Error = true;
        if (Callbacks.OnError)
            Callbacks.OnError(*I, ExceptionMessage(e));
    }
}

double InterPrEvalNumberTextEx(const QString& Text, const QObject* Form, QObject* ParentWindow,
                               const TEvalTextCallbacks& Callbacks) {
    if (Text.isEmpty())
        return 0;
    if (!FormTrustGate().ProgramsMayRun(Form))
        return StrToFloatDefEx(Text, 0);
    std::unique_ptr<TInterPr> I = interPrFormulaInstance(Text, ParentWindow, Callbacks);
    const TRefusingGateScope refusing;
    try {
        return InterPrEvalNumber(*I, false);
    } catch (const std::exception& e) {
        if (Callbacks.OnError)
            Callbacks.OnError(*I, ExceptionMessage(e));
        // No flag reports the failure: without OnError a fallback of 0 looks like a computed 0.
        return StrToFloatDefEx(Text, 0);
    }
}

void InterPrEvalStringText(const QString& Text, const QObject* Form, QString& Result) {
    bool error = false;
    InterPrEvalStringTextEx(Text, Form, nullptr, error, Result, interPrRuntimeCallbacks());
}

double InterPrEvalNumberText(const QString& Text, const QObject* Form) {
    return InterPrEvalNumberTextEx(Text, Form, nullptr, interPrRuntimeCallbacks());
}

qint32 InterPrEvalIntegerText(const QString& Text, const QObject* Form) {
    return InterPrNumberToInteger(InterPrEvalNumberText(Text, Form));
}

} // namespace korvanta

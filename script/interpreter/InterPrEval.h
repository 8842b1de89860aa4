#pragma once

#include "interpreter/InterPr.h"

#include <QString>

#include <functional>

// The expression evaluators. Each reads one expression straight from the source at the reading
// position of the instance and leaves the position behind it; every failure raises EInterRun.
//
//   a = 2 + b * 3          InterPrEvalNumber(I, true) behind "a"
//   s = 'x' + t            InterPrEvalString(I, true, false, text)
//   if a < 5 and b then    InterPrEvalComparison(I), once per term
//
// A word in an expression is, in this order: a local variable of the running calls, a variable
// that InterPrLookupVariable finds, or a word the host knows (FOnProgrammerInterface); otherwise
// InterRun 97 (numbers) or 71 (texts, Booleans). Numbers compute on their nine-decimal texts
// (InterPrExpression.h).
namespace korvanta {

struct TVariable;

// With ExpectEquals a "=" must come first (InterRun 78).
double InterPrEvalNumber(TInterPr& I, bool ExpectEquals);
// The number rounded to 64 bits, halves to even, then its low 32 bits; NaN, infinities and values
// beyond 64 bits give 0.
qint32 InterPrEvalInteger(TInterPr& I, bool ExpectEquals);
// Pieces joined by "+"; "-", "*" or "/" behind a piece raise "Falscher Operator!". With WordAsText
// an unknown word replaces the text built so far by itself, upper-cased.
void InterPrEvalString(TInterPr& I, bool ExpectEquals, bool WordAsText, QString& Text);
// The assignment of a text expression to Variable when the expression at the position begins with
// the variable itself and "+" (t = t + 'x'): the rest is appended in place, with room to grow, so
// a text built in a loop costs its length and not its square; true then. Otherwise false, and
// nothing is read.
bool InterPrAppendString(TInterPr& I, TVariable& Variable);
// One Boolean word: there are no Boolean operators.
bool InterPrEvalBool(TInterPr& I, bool ExpectEquals);
// The first character of a text expression; character 0 for an empty text.
QChar InterPrEvalChar(TInterPr& I, bool ExpectEquals);
// One term of a condition: its first word decides whether numbers, texts or Booleans are
// compared (InterRun 58 when nothing does); the operator is the run of "<", "=", ">" after the
// left side. A missing or unknown operator gives false, a lone Boolean term its own value.
bool InterPrEvalComparison(TInterPr& I);
// A condition list of one number comparison evaluated before at the reading position, replayed
// from what its reading kept: true, with its value in Value and the position behind it, when the
// kept parts still hold; false, with nothing read, otherwise.
bool InterPrReplayCondition(TInterPr& I, bool& Value);
// Keeps the condition list read from (S, Z) to the reading position for InterPrReplayCondition,
// when it was one number comparison whose sides and operator the evaluators kept.
void InterPrKeepCondition(TInterPr& I, int S, int Z);

// The argument readers of built-ins and statements; each skips blanks before every character it
// expects.
double InterPrNumberArgOnly(TInterPr& I);   // ( number )
double InterPrNumberArgFirst(TInterPr& I);  // ( number ,
double InterPrNumberArgNext(TInterPr& I);   // number ,
double InterPrNumberArgLast(TInterPr& I);   // number )
QString InterPrStringArgOnly(TInterPr& I);  // ( text )
QString InterPrStringArgFirst(TInterPr& I); // ( text ,
QString InterPrStringArgNext(TInterPr& I);  // text ,
QString InterPrStringArgLast(TInterPr& I);  // text )
QString InterPrStringArgOpen(TInterPr& I);  // ( text
bool InterPrBoolArgOnly(TInterPr& I);       // ( Boolean )
bool InterPrBoolArgNext(TInterPr& I);       // Boolean ,
bool InterPrBoolArgLast(TInterPr& I);       // Boolean )

// A variable's value as text, number or Boolean, with the index that follows it in the source: an
// array element "[i]" (from 0), and for texts a character "[j]" (from 1) of the text or of the
// element. An index outside raises InterRun 93 with the index and the highest index (characters:
// the length); a variable of another type InterRun 6.
void InterPrVariableText(TInterPr& I, TVariable& Variable, QString& Text);
double InterPrVariableNumber(TInterPr& I, TVariable& Variable);
bool InterPrVariableBool(TInterPr& I, TVariable& Variable);

// The variable of that name, case ignored, in the program's own variables, its uses libraries
// (last first; a library without an instance gets one and runs once), the form modules of
// FOnGetFormModul, the local module, the module and the main module, SubModul, and the global
// variables. Locals of running calls are not part of it (InterPrFindLocalVariable).
bool InterPrLookupVariable(TInterPr& I, TVariable*& Variable, const QString& Name);

// The programs beside I where the run-time look-ups of variables and procedures search a name I
// does not hold itself, in their order: the uses libraries from the last to the first (given an
// instance when they have none), every form module of FOnGetFormModul, the programs of
// FOnGetLocalModulProgram, FOnGetModulProgram and FOnGetMainModul, SubModul. True as soon as
// Visit is true for one of them.
bool InterPrSearchModules(TInterPr& I, const std::function<bool(TInterPr& Module)>& Visit);
// True when InterPrSearchModules has no program to visit: every name I reaches then lies in a
// variable list or its own procedure table, so what a look-up found (or did not) holds while
// TVariableList::Generation stays. Inline, as every replay of a kept look-up asks.
inline bool InterPrNamesStay(const TInterPr& I) {
    return I.UsesListe.isEmpty() && !I.SubModul && !I.FOnGetFormModul && !I.FOnGetLocalModulProgram &&
           !I.FOnGetModulProgram && !I.FOnGetMainModul;
}

// Text a user typed, or a form stored, where a value is computed from it (a grid cell, a document's
// name, a property typed in the designer), evaluated in an instance of its own. These are the only
// ways such text is evaluated, and they never reach outside: the evaluation runs under the refusing
// gate (RefusingGateScope.h), so a built-in that would touch a file, a process, the network, the
// registry or the clipboard ends it. Form is the user form the text belongs to (null: none); for a
// form whose programs may not run (FormTrustGate().ProgramsMayRun) nothing is evaluated and the text
// is its own value. A text that fails gives the text itself (texts, with Error set) or the text read
// by StrToFloatDefEx (numbers), and OnError receives the instance and the message.
struct TEvalTextCallbacks {
    TGetModulProgram FOnGetMainModul;
    TGetModulProgram FOnGetModulProgram;
    // Not passed to number formulas.
    QObject* ProgrammerInterfaceUserObject = nullptr;
    TProgrammerInterface FOnProgrammerInterface;
    TDebugControlExist FOnDebugControlExist;
    TGetFormProperty FOnGetFormProperty;
    TIfFormPropertyExist FOnIfFormPropertyExist;
    TGetFormModul FOnGetFormModul;
    TOfferControl FOnOfferControl;
    std::function<void(TInterPr& InterPr, const QString& Message)> OnError;
};
void InterPrEvalStringTextEx(const QString& Text, const QObject* Form, QObject* ParentWindow, bool& Error,
                             QString& Result, const TEvalTextCallbacks& Callbacks);
double InterPrEvalNumberTextEx(const QString& Text, const QObject* Form, QObject* ParentWindow,
                               const TEvalTextCallbacks& Callbacks);
// The same with no parent window and the four callbacks of ScriptRuntime().
void InterPrEvalStringText(const QString& Text, const QObject* Form, QString& Result);
double InterPrEvalNumberText(const QString& Text, const QObject* Form);
// Rounded to the nearest integer, halves to even.
qint32 InterPrEvalIntegerText(const QString& Text, const QObject* Form);

// The integer of a number as InterPrEvalInteger takes it.
qint32 InterPrNumberToInteger(double Value);

} // namespace korvanta

#include "InterPrStatements.h"

#include "EInterRun.h"
#include "InterPr.h"
#include "InterPrEval.h"
#include "InterPrProcedures.h"
#include "InterPrReader.h"
#include "Keywords.h"
#include "ObjectRegistry.h"
#include "ScriptHost.h"
#include "ScriptRuntime.h"

#include <algorithm>

namespace korvanta {

namespace {

enum class TInterPrRun { Goes, Ends };

// Statements of rows whose Parts are not built here yet: each keeps its place in the dispatch
// order (so a variable named like it stays hidden by it) and raises InterRun 70.
bool interPrIsStatementBeforeVariables(TKeyword Keyword) {
    switch (Keyword) {
    case TKeyword::kw_moveto:
    case TKeyword::kw_lineto:
    case TKeyword::kw_selectobject:
    case TKeyword::kw_deleteobject:
    case TKeyword::kw_getdc:
    case TKeyword::kw_releasedc:
    case TKeyword::kw_drawtext:
    case TKeyword::kw_textcolor:
    case TKeyword::kw_textmode:
    case TKeyword::kw_rectangle:
    case TKeyword::kw_ellipse:
    case TKeyword::kw_line:
    case TKeyword::kw_createobject:
    case TKeyword::kw_inc:
    case TKeyword::kw_dec:
    case TKeyword::kw_cursorx:
    case TKeyword::kw_cursory:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void interPrUnknownStatement(const TInterPr& I, const QString& Word) {
    throw EInterRun(70, {I.Z, I.S, Word});
}

// The try records of the blocks entered at the current call depth leave the try stack: exit and
// the end of a call leave them all.
void interPrLeaveTriesOfCallDepth() {
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.TryStack.removeIf(
        [&](const TTryRecord* record) { return record->CallDepth == runtime.CallDepth; });
}

// Returns from the innermost call of this instance, when there is one.
void interPrReturnFromCall(TInterPr& I) {
    interPrLeaveTriesOfCallDepth();
    if (I.StackListe.empty())
        return;
    I.S = I.StackListe.back()->ReturnColumn;
    I.Z = I.StackListe.back()->ReturnLine;
    I.StackListe.pop_back();
}

void interPrCountStatement() {
    TScriptRuntime& runtime = ScriptRuntime();
    if (runtime.StatementBudget > 0 && ++runtime.StatementCount > runtime.StatementBudget)
        throw EInterRun(104, {qint64(runtime.StatementBudget)});
}

TInterPrRun interPrStatement(TInterPr& I) {
    static constexpr QStringView statementDelimiters = u" ([+-*/,=<>:.^\t";
    I.BeforeWordS = I.S;
    I.BeforeWordZ = I.Z;
    const QString word = InterPrReadUpperWord(I, statementDelimiters);
    if (word.isEmpty())
        return TInterPrRun::Goes;
    interPrCountStatement();
    const std::optional<TKeyword> keyword = KeywordOf(word);
    if (keyword) {
        switch (*keyword) {
        case TKeyword::kw_try:
            InterPrSkipBlanks(I);
            InterPrTryEnter(I);
            return TInterPrRun::Goes;
        case TKeyword::kw_except:
            InterPrTryLeave(I);
            InterPrExceptStatement(I);
            return TInterPrRun::Goes;
        case TKeyword::kw_finally:
        case TKeyword::kw_endtry:
            InterPrTryLeave(I);
            return TInterPrRun::Goes;
        default:
            if (interPrIsStatementBeforeVariables(*keyword))
                interPrUnknownStatement(I, word);
            break;
        }
    }
    TVariable* variable = nullptr;
    if (InterPrFindLocalVariable(I, variable, word, false, false) ||
        InterPrLookupVariable(I, variable, word)) {
        InterPrAssignVariable(I, *variable);
        return TInterPrRun::Goes;
    }
    if (!keyword)
        interPrUnknownStatement(I, word);
    switch (*keyword) {
    case TKeyword::kw_exit:
    case TKeyword::kw_endprocedure:
    case TKeyword::kw_endfunction:
        interPrReturnFromCall(I);
        return TInterPrRun::Ends;
    case TKeyword::kw_stop:
        return TInterPrRun::Ends;
    case TKeyword::kw_if:
        InterPrIfStatement(I);
        return TInterPrRun::Goes;
    case TKeyword::kw_endif:
    case TKeyword::kw_endelse:
    case TKeyword::kw_endcase:
    case TKeyword::kw_then:
        return TInterPrRun::Goes;
    case TKeyword::kw_else:
        InterPrElseStatement(I);
        return TInterPrRun::Goes;
    case TKeyword::kw_for:
        InterPrForStatement(I);
        return TInterPrRun::Goes;
    case TKeyword::kw_next:
        InterPrNextStatement(I);
        return TInterPrRun::Goes;
    case TKeyword::kw_while:
        InterPrWhileStatement(I);
        return TInterPrRun::Goes;
    case TKeyword::kw_wend:
        InterPrWendStatement(I);
        return TInterPrRun::Goes;
    case TKeyword::kw_selectcase:
        InterPrSelectCaseStatement(I);
        return TInterPrRun::Goes;
    case TKeyword::kw_case:
        InterPrCaseStatement(I);
        return TInterPrRun::Goes;
    case TKeyword::kw_break:
        InterPrBreakStatement(I);
        return TInterPrRun::Goes;
    default:
        // Declarations, calls, uses, debug, result, var, messages, form members, the screen and
        // the simple statements arrive with their Parts.
        interPrUnknownStatement(I, word);
    }
}

} // namespace

void InterPrExecute(TInterPr& I, int S, int Z) {
    I.S = S;
    I.Z = Z;
    TScriptRuntime& runtime = ScriptRuntime();
    while (I.Z < I.T.size()) {
        if (I.S > I.T.at(I.Z).size()) {
            I.S = 1;
            ++I.Z;
            if (I.Debug)
                InterPrDebugStep(I);
            continue;
        }
        try {
            if (interPrStatement(I) == TInterPrRun::Ends)
                return;
        } catch (const Exception& e) {
            if (runtime.TryStack.isEmpty())
                throw;
            runtime.LastExceptionMessage = e.Message();
            TTryRecord* record = runtime.TryStack.last();
            // Another program's try block (a library run from a look-up) is its own run's to catch.
            const bool own = std::any_of(I.TryListe.begin(), I.TryListe.end(),
                                         [&](const auto& mine) { return mine.get() == record; });
            if (record->CallDepth < runtime.CallDepth) {
                // Raised in a procedure called inside the try block: the caller's run meets it.
                if (!I.StackListe.empty())
                    I.StackListe.pop_back();
                --runtime.CallDepth;
                throw;
            }
            if (!own)
                throw;
            runtime.TryStack.removeLast();
            I.Z = record->ExceptLine;
            I.S = record->ExceptColumn;
        }
    }
    if (I.EditorHwnd != 0)
        ScriptHost().SendMessage(I.EditorHwnd, WM_INTERPR_DEBUGMODE, 0,
                                 qintptr(ObjectRegistry().IdOf(I.DCMemo)));
}

} // namespace korvanta

#include "interpreter/InterPrStatements.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrDrawing.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/InterPrSimpleStatements.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "os/VirtualKey.h"
#include "runtime/ObjectRegistry.h"

#include <algorithm>
#include <new>

#include <time.h>

namespace korvanta {

namespace {

enum class TInterPrRun { Goes, Ends };

// The line counted from 1, as the run message around it counts it.
[[noreturn]] void interPrUnknownStatement(const TInterPr& I, const QString& Word) {
    throw EInterRun(70, {I.Z + 1, I.S, Word});
}

// A line without its line comment and without trailing blanks; a "|" inside a text literal stays.
QStringView interPrCodeOf(QStringView Line) {
    QChar quote;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'|') {
            Line = Line.left(i);
            break;
        }
    }
    while (!Line.isEmpty() && Line.back().isSpace())
        Line.chop(1);
    return Line;
}

// A fault found once the statement's last expression was read belongs to the statement: the
// reader had already skipped the line end, and blank or comment lines, behind that expression. The
// position goes back behind the last code of the statement's lines.
void interPrPlaceFault(TInterPr& I) {
    if (I.Z <= I.BeforeWordZ || I.BeforeWordZ < 0 || I.BeforeWordZ >= I.T.size())
        return;
    if (I.Z < I.T.size() && !QStringView(I.T.at(I.Z)).left(std::max(I.S - 1, 0)).trimmed().isEmpty())
        return;
    int z = std::min(I.Z, int(I.T.size())) - 1;
    while (z > I.BeforeWordZ && interPrCodeOf(I.T.at(z)).isEmpty())
        --z;
    I.Z = z;
    I.S = int(interPrCodeOf(I.T.at(z)).size()) + 1;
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
    InterPrReturnFromCall(I);
}

// var, then every following statement of the form name ":" as a declaration too.
void interPrDeclarationBlock(TInterPr& I, QStringView StatementDelimiters) {
    for (;;) {
        InterPrDeclareVariables(I);
        const int S = I.S;
        const int Z = I.Z;
        const bool declares =
            !InterPrReadWord(I, StatementDelimiters).isEmpty() && InterPrReadNextChar(I) == u':';
        I.S = S;
        I.Z = Z;
        if (!declares)
            return;
    }
}

// Counts the runs of the executor on an instance, and on all instances, while they last.
class TInterPrRunning {
public:
    TInterPrRunning(TInterPr& I, TScriptRuntime& Runtime) : m_instance(I), m_runtime(Runtime) {
        ++I.Running;
        ++Runtime.ExecutorsRunning;
    }
    ~TInterPrRunning() {
        --m_instance.Running;
        --m_runtime.ExecutorsRunning;
    }
    TInterPrRunning(const TInterPrRunning&) = delete;
    TInterPrRunning& operator=(const TInterPrRunning&) = delete;

private:
    TInterPr& m_instance;
    TScriptRuntime& m_runtime;
};

qint64 interPrNowNs() {
    // The coarse clock costs next to nothing; its few milliseconds of resolution are plenty here.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The budget, and the keys that end a run: Shift and Alt held together end any run, also one that
// loops without ever waiting, within RunAbortPollNs. The keys are asked of the host (no events are
// processed); between two looks lie as many statements as take a few milliseconds.
Q_NEVER_INLINE void interPrStatementCheck(TScriptRuntime& Runtime) {
    if (Runtime.StatementBudget > 0 && Runtime.StatementCount > Runtime.StatementBudget)
        throw EInterRun(104, {qint64(Runtime.StatementBudget)});
    const qint64 now = interPrNowNs();
    const qint64 since = now - Runtime.LastStatementCheckNs;
    Runtime.LastStatementCheckNs = now;
    constexpr qint64 millisecond = 1'000'000;
    if (since > 8 * millisecond)
        Runtime.StatementCheckStride = std::max<qint64>(Runtime.StatementCheckStride / 2, 1);
    else if (since < millisecond && Runtime.StatementCheckStride < 4096)
        Runtime.StatementCheckStride *= 2;
    Runtime.StatementCheckAt = Runtime.StatementCount + Runtime.StatementCheckStride;
    if (Runtime.StatementBudget > 0)
        Runtime.StatementCheckAt = std::min(Runtime.StatementCheckAt, Runtime.StatementBudget + 1);
    if (now - Runtime.LastAbortPollNs >= RunAbortPollNs) {
        Runtime.LastAbortPollNs = now;
        TScriptHost& host = ScriptHost();
        if (host.KeyDown(VK_SHIFT) && host.KeyDown(VK_MENU))
            throw EInterRunAbort();
    }
}

void interPrCountStatement(TScriptRuntime& Runtime) {
    if (++Runtime.StatementCount >= Runtime.StatementCheckAt)
        interPrStatementCheck(Runtime);
}

constexpr QStringView interPrStatementDelimiters = u" ([+-*/,=<>:.^\t";

// The statement word at the reading position, read or replayed from the instance's cache; Read
// holds a word that is not kept. A single step reads the source, as it pauses at the lines the
// reading enters.
TStatementWordCache::Entry* interPrStatementWord(TInterPr& I, QString& Read, const QString*& Word,
                                                 std::optional<TKeyword>& Keyword) {
    if (!I.Debug && I.StatementCache) {
        if (TStatementWordCache::Entry* entry = I.StatementCache->Find(I.T, I.Z, I.S)) {
            Word = &entry->Word;
            Keyword = entry->Keyword;
            I.S = entry->EndS;
            I.Z = entry->EndZ;
            return entry;
        }
    }
    const int S = I.S;
    const int Z = I.Z;
    Read = InterPrReadUpperWord(I, interPrStatementDelimiters);
    Word = &Read;
    Keyword = Read.isEmpty() ? std::nullopt : KeywordOf(Read);
    if (I.Debug)
        return nullptr;
    if (!I.StatementCache)
        I.StatementCache = std::make_unique<TStatementWordCache>();
    return I.StatementCache->Store(I.T, Z, S, {Read, Keyword, I.S, I.Z});
}

// The rows behind the keywords: messages, form members, the screen and the simple statements.
// Never inlined, so that the frequent statements do not pay for the stack their records take.
Q_NEVER_INLINE TInterPrRun interPrOtherStatement(TInterPr& I, const QString& Word,
                                                 std::optional<TKeyword> Keyword) {
    if (Keyword && InterPrMessageStatement(I, *Keyword))
        return TInterPrRun::Goes;
    TAppContr control;
    if (InterPrFormPropertyExists(I, Word, control)) {
        InterPrSetFormProperty(I, Word, control);
        return TInterPrRun::Goes;
    }
    TAppClass app;
    if (InterPrIsScreenObject(I, Word, app))
        InterPrSetScreenProperty(app.Prop);
    switch (InterPrSimpleStatement(I, Word, Keyword)) {
    case TInterPrSimpleStatement::Goes:
        return TInterPrRun::Goes;
    case TInterPrSimpleStatement::Ends:
        return TInterPrRun::Ends;
    case TInterPrSimpleStatement::NotOne:
        break;
    }
    interPrUnknownStatement(I, Word);
}

// The statement at the reading position read through the statement and expression caches.
// Seen tells whether the statement word came from the cache, the statement having run before.
TInterPrRun interPrReadStatement(TInterPr& I, TScriptRuntime& Runtime, bool* Seen = nullptr) {
    QString read;
    const QString* wordRead = nullptr;
    std::optional<TKeyword> keyword;
    TStatementWordCache::Entry* cached = interPrStatementWord(I, read, wordRead, keyword);
    if (Seen)
        *Seen = cached && wordRead != &read;
    const QString& word = *wordRead;
    if (word.isEmpty())
        return TInterPrRun::Goes;
    interPrCountStatement(Runtime);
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
        case TKeyword::kw_inc:
        case TKeyword::kw_dec:
            InterPrIncDec(I, *keyword == TKeyword::kw_inc);
            return TInterPrRun::Goes;
        default:
            // Which statements these are depends on the keyword alone.
            if (cached && cached->NoEarlyStatement)
                break;
            if (InterPrDrawingStatement(I, *keyword) || InterPrEarlyStatement(I, *keyword))
                return TInterPrRun::Goes;
            if (cached)
                cached->NoEarlyStatement = true;
            break;
        }
    }
    const bool declaration = keyword == TKeyword::kw_procedure || keyword == TKeyword::kw_function;
    TVariable* variable = nullptr;
    TProcedureRecord* procedure = nullptr;
    // A program the host hands over later may hide what was found.
    if (cached && cached->Resolved && cached->Generation == TVariableList::Generation &&
        InterPrNamesStay(I)) {
        variable = cached->Variable;
        procedure = cached->Procedure;
    } else {
        if (!InterPrFindLocalVariable(I, variable, word, false, false))
            InterPrLookupVariable(I, variable, word);
        if (!variable && !declaration)
            InterPrFindProcedure(I, word, procedure);
        if (cached && InterPrNamesStay(I)) {
            cached->Resolved = true;
            cached->Variable = variable;
            cached->Procedure = procedure;
            cached->Generation = TVariableList::Generation;
        }
    }
    if (variable) {
        InterPrAssignVariable(I, *variable, cached);
        return TInterPrRun::Goes;
    }
    if (declaration) {
        InterPrSkipDeclaration(I);
        return TInterPrRun::Goes;
    }
    if (procedure) {
        InterPrCallFunction(I, word, *procedure, nullptr, false);
        return TInterPrRun::Goes;
    }
    if (keyword) {
        switch (*keyword) {
        case TKeyword::kw_exit:
        case TKeyword::kw_endprocedure:
        case TKeyword::kw_endfunction:
            interPrReturnFromCall(I);
            return TInterPrRun::Ends;
        case TKeyword::kw_stop:
            return TInterPrRun::Ends;
        case TKeyword::kw_if:
            InterPrIfStatement(I, cached);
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
            InterPrWhileStatement(I, cached);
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
        case TKeyword::kw_uses:
            InterPrUses(I);
            return TInterPrRun::Goes;
        case TKeyword::kw_unuses:
            InterPrUnuses(I);
            return TInterPrRun::Goes;
        case TKeyword::kw_debug:
            InterPrDebugStatement(I);
            return TInterPrRun::Goes;
        case TKeyword::kw_result:
            InterPrResultStatement(I);
            return TInterPrRun::Goes;
        case TKeyword::kw_break:
            InterPrBreakStatement(I);
            return TInterPrRun::Goes;
        case TKeyword::kw_var:
            interPrDeclarationBlock(I, interPrStatementDelimiters);
            return TInterPrRun::Goes;
        default:
            break;
        }
    }
    return interPrOtherStatement(I, word, keyword);
}

} // namespace

inline bool TStatementPlanCache::current(const TInterPr& I) const {
    return m_source.isSharedWith(I.T) && I.NumberCache && I.NumberCache->Epoch() == m_numberEpoch &&
           I.StatementCache && I.StatementCache->Epoch() == m_statementEpoch;
}

inline TStatementPlanCache::Plan* TStatementPlanCache::Find(const TInterPr& I, int Z, int S) {
    if (current(I)) [[likely]]
        return m_plans.Find(Z, S);
    drop();
    return nullptr;
}

void TStatementPlanCache::drop() {
    m_plans.Clear();
}

TStatementPlanCache::Plan* TStatementPlanCache::Store(const TInterPr& I, int Z, int S, const Plan& Made) {
    if (!current(I)) {
        m_plans.Clear();
        if (!I.NumberCache || !I.StatementCache)
            return nullptr;
        m_source = I.T;
        m_numberEpoch = I.NumberCache->Epoch();
        m_statementEpoch = I.StatementCache->Epoch();
    }
    return m_plans.Store(Z, S, Made);
}

namespace {

// What a translated statement's run came to: it ran; its checks failed before anything was done
// (read it, and make it again); or it is to be read this time.
enum class TInterPrPlanRun { Ran, Failed, Read };

// The keyword statements that need nothing but their position: their reading would look up the
// word as a name, find nothing and run the statement.
bool interPrPlainKeyword(TKeyword Keyword) {
    switch (Keyword) {
    case TKeyword::kw_next:
    case TKeyword::kw_wend:
    case TKeyword::kw_else:
    case TKeyword::kw_endif:
    case TKeyword::kw_endelse:
    case TKeyword::kw_endcase:
    case TKeyword::kw_then:
        return true;
    default:
        return false;
    }
}

// The end of the block record at Plan's index, while that record still begins at Plan's condition.
template <typename TRecord>
bool interPrPlanRecordEnd(const std::vector<TRecord>& List, const TStatementPlanCache::Plan& Plan,
                          int TRecord::*BeginLine, int TRecord::*BeginColumn, int& EndS, int& EndZ) {
    if (std::size_t(Plan.Record) >= List.size())
        return false;
    const TRecord& record = List[std::size_t(Plan.Record)];
    if (record.*BeginLine != Plan.ConditionZ || record.*BeginColumn != Plan.ConditionS)
        return false;
    EndS = record.EndColumn;
    EndZ = record.EndLine;
    return true;
}

// Runs a translated statement whose reading would start at the reading position, or declines
// with the position unmoved and nothing changed.
TInterPrPlanRun interPrRunPlan(TInterPr& I, TScriptRuntime& Runtime, const TStatementPlanCache::Plan& Plan) {
    using Kind = TStatementPlanCache::Kind;
    if (Plan.What == Kind::None || Runtime.StatementCount + 1 >= Runtime.StatementCheckAt)
        return TInterPrPlanRun::Read;
    if (Plan.Generation != TVariableList::Generation || !InterPrNamesStay(I))
        return TInterPrPlanRun::Failed;
    const int S = I.S;
    const int Z = I.Z;
    switch (Plan.What) {
    case Kind::AssignNumber: {
        TVariable& variable = *Plan.Variable;
        if (variable.Typ != vtZahl)
            return TInterPrPlanRun::Failed;
        Runtime.LastReadVariable = nullptr;
        double value = 0;
        if (!InterPrReplayNumber(I, Runtime, *Plan.Number, value, true))
            break;
        ++Runtime.StatementCount;
        variable.Zahl = value;
        return TInterPrPlanRun::Ran;
    }
    case Kind::If:
    case Kind::While: {
        int endS = 0;
        int endZ = 0;
        const bool recordHolds =
            Plan.What == Kind::If
                ? interPrPlanRecordEnd(I.IfListe, Plan, &TIfRecord::StartLine, &TIfRecord::StartColumn, endS, endZ)
                : interPrPlanRecordEnd(I.WhileListe, Plan, &TWhileRecord::ConditionLine,
                                       &TWhileRecord::ConditionColumn, endS, endZ);
        if (!recordHolds)
            return TInterPrPlanRun::Failed;
        I.S = Plan.ConditionS;
        I.Z = Plan.ConditionZ;
        bool value = false;
        if (!InterPrReplayKeptCondition(I, Runtime, *Plan.Condition, value, true))
            break;
        ++Runtime.StatementCount;
        if (!value) {
            I.S = endS;
            I.Z = endZ;
        }
        return TInterPrPlanRun::Ran;
    }
    case Kind::Keyword:
        I.S = Plan.EndS;
        I.Z = Plan.EndZ;
        ++Runtime.StatementCount;
        switch (Plan.Keyword) {
        case TKeyword::kw_next:
            InterPrNextStatement(I);
            break;
        case TKeyword::kw_wend:
            InterPrWendStatement(I);
            break;
        case TKeyword::kw_else:
            InterPrElseStatement(I);
            break;
        default:
            break;
        }
        return TInterPrPlanRun::Ran;
    case Kind::None:
        break;
    }
    // A replay that did not hold: the reading computes the value from the source.
    I.S = S;
    I.Z = Z;
    return TInterPrPlanRun::Failed;
}

// Makes the statement read from (Z, S) into a translated one, from what its reading kept.
void interPrMakeStatement(TInterPr& I, int Z, int S) {
    using Kind = TStatementPlanCache::Kind;
    if (!I.StatementPlans)
        I.StatementPlans = std::make_unique<TStatementPlanCache>();
    TStatementPlanCache::Plan made;
    const TStatementPlanCache::Plan* before = I.StatementPlans->Find(I, Z, S);
    made.Made = std::uint8_t(before ? before->Made + 1 : 1);
    const TStatementWordCache::Entry* word = I.StatementCache ? I.StatementCache->Find(I.T, Z, S) : nullptr;
    TNumberExpressionCache* numbers = I.NumberCache.get();
    if (made.Made <= TStatementPlanCache::MaxMade && word && numbers && !word->Word.isEmpty() && word->Resolved &&
        word->Generation == TVariableList::Generation && InterPrNamesStay(I) && !word->Procedure) {
        made.EndS = word->EndS;
        made.EndZ = word->EndZ;
        made.Generation = word->Generation;
        made.Variable = word->Variable;
        if (word->Variable) {
            // A plain number assignment; a keyword is asked before the names.
            if (!word->Keyword && word->Variable->Typ == vtZahl && word->ValueTyp == vtZahl) {
                made.Number = numbers->Find(I.T, word->ValueZ, word->ValueS, false);
                if (made.Number)
                    made.What = Kind::AssignNumber;
            }
        } else if (word->Keyword && word->NoEarlyStatement) {
            made.Keyword = *word->Keyword;
            const bool isIf = made.Keyword == TKeyword::kw_if;
            if ((isIf || made.Keyword == TKeyword::kw_while) && word->Record >= 0) {
                made.ConditionS = word->ConditionS;
                made.ConditionZ = word->ConditionZ;
                made.Record = word->Record;
                made.Condition = numbers->FindCondition(I.T, word->ConditionZ, word->ConditionS);
                if (made.Condition)
                    made.What = isIf ? Kind::If : Kind::While;
            } else if (interPrPlainKeyword(made.Keyword)) {
                made.What = Kind::Keyword;
            }
        }
    }
    I.StatementPlans->Store(I, Z, S, made);
}

TInterPrRun interPrStatement(TInterPr& I, TScriptRuntime& Runtime) {
    I.BeforeWordS = I.S;
    I.BeforeWordZ = I.Z;
    if (I.Debug || !I.MakesStatements)
        return interPrReadStatement(I, Runtime);
    if (const TStatementPlanCache::Plan* plan = I.StatementPlans ? I.StatementPlans->Find(I, I.Z, I.S) : nullptr) {
        switch (interPrRunPlan(I, Runtime, *plan)) {
        case TInterPrPlanRun::Ran:
            return TInterPrRun::Goes;
        case TInterPrPlanRun::Read:
            if (plan->What != TStatementPlanCache::Kind::None || plan->Made >= TStatementPlanCache::MaxMade)
                return interPrReadStatement(I, Runtime);
            break;
        case TInterPrPlanRun::Failed:
            break;
        }
    }
    // A statement is made once it runs again, so that code that runs once pays nothing for it.
    const int S = I.S;
    const int Z = I.Z;
    bool seen = false;
    const TInterPrRun run = interPrReadStatement(I, Runtime, &seen);
    if (run == TInterPrRun::Goes && seen && !I.Debug)
        interPrMakeStatement(I, Z, S);
    return run;
}

} // namespace

void TStatementWordCache::clear() {
    m_epoch = InterPrNewCacheEpoch();
    m_entries.Clear();
    m_words.Clear();
}

TStatementWordCache::Entry* TStatementWordCache::Store(const QStringList& Source, int Z, int S, Entry Read) {
    if (!m_source.isSharedWith(Source)) {
        clear();
        m_source = Source;
    }
    return m_entries.Store(Z, S, std::move(Read));
}

void TStatementWordCache::StoreWord(const QStringList& Source, int Z, int S, WordEntry Read) {
    if (m_source.isSharedWith(Source))
        m_words.Store(Z, S, Read);
}

void InterPrExecute(TInterPr& I, int S, int Z) {
    I.S = S;
    I.Z = Z;
    TScriptRuntime& runtime = ScriptRuntime();
    const TInterPrRunning running(I, runtime);
    while (I.Z < I.T.size()) {
        if (I.S > I.T.at(I.Z).size()) {
            I.S = 1;
            ++I.Z;
            if (I.Debug)
                InterPrDebugStep(I);
            continue;
        }
        try {
            // Memory running out (a list or text grown past what the machine has) ends the
            // statement with a script error, which ends the run unless a try block takes it.
            try {
                if (interPrStatement(I, runtime) == TInterPrRun::Ends)
                    return;
            } catch (const std::bad_alloc&) {
                throw EInterRun(111);
            }
        } catch (const EInterRunAbort&) {
            // The user's end of the run: no try block takes it.
            interPrPlaceFault(I);
            throw;
        } catch (const Exception& e) {
            if (runtime.TryStack.isEmpty()) {
                interPrPlaceFault(I);
                throw;
            }
            runtime.LastExceptionMessage = e.Message();
            TTryRecord* record = runtime.TryStack.last();
            // Another program's try block (a library run from a look-up) is its own run's to catch.
            const bool own = std::any_of(I.TryListe.begin(), I.TryListe.end(),
                                         [&](const auto& mine) { return mine.get() == record; });
            // Raised in a procedure called inside the try block: the call ends (taking its frame
            // and its depth with it, InterPrCallFunction) and the caller's run meets it.
            if (record->CallDepth < runtime.CallDepth || !own) {
                interPrPlaceFault(I);
                throw;
            }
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

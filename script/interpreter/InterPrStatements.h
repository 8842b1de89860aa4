#pragma once

#include "interpreter/InterPrExpression.h"
#include "interpreter/InterPrPositionMap.h"
#include "interpreter/Keywords.h"
#include "interpreter/Variable.h"
#include "objects/ObjectPaths.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

// The statement executor and the control statements. The executor reads the first word of each
// statement from the source and lets the statement read the rest of itself; control statements
// jump by setting the reading position, finding where their block ends in the tables of the prepare
// pass (InterPrBlocks.h).
//
//   if a < 5 then ... endif else ... endelse      selectcase n case 1 ... case 2 ... endcase
//   while i < 10 ... wend                         for i = 1 to 10 step 2 ... next   break
//   try ... except ... finally ... endtry         exit   stop
//
// A statement that raises while a try block runs continues behind that block's except; the try
// stack and the call depth are program-wide (ScriptRuntime.h).
namespace korvanta {

struct TInterPr;
struct TVariable;
struct TProcedureRecord;

// What the statement word at each position of one instance read, so that a loop's body does not
// read and classify its words again: the word, where it ended, its keyword, and once looked up the
// variable or procedure it names. A look-up is kept only while no variable list changed
// (TVariableList::Generation) and only for an instance whose names all lie in variable lists
// (no libraries, modules or SubModul). Beside it, positions that the same source always reads to
// (where an assignment's value or a condition begins, the words behind a condition's terms), which
// hold whatever the variables are. The entries go when the source changes.
class TStatementWordCache {
public:
    struct Entry {
        QString Word;
        std::optional<TKeyword> Keyword;
        int EndS = 0;
        int EndZ = 0;
        bool Resolved = false;
        TVariable* Variable = nullptr;
        TProcedureRecord* Procedure = nullptr;
        std::uint64_t Generation = 0;
        // The keyword is none of the drawing and early statements, which the dispatch asks first.
        bool NoEarlyStatement = false;
        // A plain assignment (no member, no index) to a variable of this type reads its value from
        // (ValueZ, ValueS), behind the "="; vtNone until one ran.
        TVariableTyp ValueTyp = vtNone;
        int ValueS = 0;
        int ValueZ = 0;
        // A plain member assignment to an object variable (ValueTyp vtObject).
        TObjAssignment ObjectAssignment{};
        // An if or while: its condition's position and its block record's index, checked at use.
        int ConditionS = 0;
        int ConditionZ = 0;
        int Record = -1;
    };
    // A word that a statement read to see whether it goes on (a condition's and or or, a for's
    // step), as a view of its source line, and the position behind it.
    struct WordEntry {
        QStringView Word;
        int EndS = 0;
        int EndZ = 0;
    };

    Entry* Find(const QStringList& Source, int Z, int S) {
        if (m_source.isSharedWith(Source))
            return m_entries.Find(Z, S);
        clear();
        return nullptr;
    }
    Entry* Store(const QStringList& Source, int Z, int S, Entry Read);
    WordEntry* FindWord(const QStringList& Source, int Z, int S) {
        return m_source.isSharedWith(Source) ? m_words.Find(Z, S) : nullptr;
    }
    // Kept only while the statements' entries belong to Source.
    void StoreWord(const QStringList& Source, int Z, int S, WordEntry Read);
    // Changes whenever the entries go (InterPrNewCacheEpoch).
    std::uint64_t Epoch() const { return m_epoch; }

private:
    void clear();

    QStringList m_source;
    std::uint64_t m_epoch = InterPrNewCacheEpoch();
    TInterPrPositionMap<Entry> m_entries;
    TInterPrPositionMap<WordEntry> m_words;
};

// What the executor made of the statement at each position of one instance once its reading had
// kept every part of it: a number assignment with its variable and its kept value, an if or while
// with its kept condition and block record, or a statement of a keyword alone (next, wend, else,
// endif ...). A loop's body then runs without reading its statements or asking the caches for
// them again. Every run of a translated statement checks what its reading would have relied on
// (no variable list changed, no other program reachable, the variable's type, the block record at
// its place, the replays' own checks); where one fails the statement is read as before, and made
// again from what that reading kept. The statement that reaches the budget's and the keys' check
// is always read. The translations go when the source or one of the two caches they point into
// changes; a single step never uses them.
class TStatementPlanCache {
public:
    enum class Kind : std::uint8_t { None, AssignNumber, If, While, Keyword };
    struct Plan {
        Kind What = Kind::None;
        TKeyword Keyword{};
        // How often the statement was made; a statement that keeps failing its checks, or that
        // makes nothing, is read from then on.
        std::uint8_t Made = 0;
        // Behind the statement word.
        int EndS = 0;
        int EndZ = 0;
        // Where an if's or while's condition begins, and its block record's index.
        int ConditionS = 0;
        int ConditionZ = 0;
        int Record = -1;
        // The statement word's look-up (a keyword's found nothing), valid in this generation.
        TVariable* Variable = nullptr;
        std::uint64_t Generation = 0;
        TNumberExpressionCache::Entry* Number = nullptr;
        TNumberExpressionCache::ConditionEntry* Condition = nullptr;
    };
    static constexpr std::uint8_t MaxMade = 8;

    // The statement made at (Z, S) of I's source, while it and both caches are those it was made
    // from; the translations go otherwise.
    Plan* Find(const TInterPr& I, int Z, int S);
    // Stores a statement made from I's caches at (Z, S).
    Plan* Store(const TInterPr& I, int Z, int S, const Plan& Made);

private:
    bool current(const TInterPr& I) const;
    // Never inlined, so that a look-up carries only the look-up.
    Q_NEVER_INLINE void drop();

    QStringList m_source;
    std::uint64_t m_numberEpoch = 0;
    std::uint64_t m_statementEpoch = 0;
    TInterPrPositionMap<Plan> m_plans;
};

// Runs statements from (Z, S) until the source ends (then the editor gets message 6522), or exit,
// endprocedure, endfunction or stop ends this run. A word that is no statement raises InterRun 70
// with the line, the column behind the word and the word.
void InterPrExecute(TInterPr& I, int S, int Z);

// The control statements, each called with the reading position right behind its keyword. If and
// while keep where their condition begins and their record in Kept, the statement word's entry.
void InterPrIfStatement(TInterPr& I, TStatementWordCache::Entry* Kept = nullptr);
void InterPrElseStatement(TInterPr& I);
void InterPrSelectCaseStatement(TInterPr& I);
void InterPrCaseStatement(TInterPr& I);
void InterPrWhileStatement(TInterPr& I, TStatementWordCache::Entry* Kept = nullptr);
void InterPrWendStatement(TInterPr& I);
void InterPrForStatement(TInterPr& I);
void InterPrNextStatement(TInterPr& I);
void InterPrBreakStatement(TInterPr& I);
void InterPrTryEnter(TInterPr& I);
// Takes the try block of the except, finally or endtry at the reading position off the try stack
// (only that block's record, never an enclosing one's).
void InterPrTryLeave(TInterPr& I);
void InterPrExceptStatement(TInterPr& I);
// Comparison terms joined by and or or, any number and mixed, read to the list's end (see the
// rule at the definition); the word behind the list is put back.
bool InterPrConditionList(TInterPr& I);

// The assignment to a text, number or Boolean variable, the position right behind its name:
// name [.count] ['[' i ']' ['[' j ']']] = value. Kept, the statement word's cache entry, records
// where the value of a plain assignment begins, and the next assignment there starts reading it.
void InterPrAssignVariable(TInterPr& I, TVariable& Variable, TStatementWordCache::Entry* Kept = nullptr);

// The most elements one list variable may hold: a count a script computes is outside input, and
// 10^7 elements already take 400 MB.
inline constexpr int InterPrMaxListCount = 10000000;
// The list's new length (count, var a[n]): texts keep theirs and new elements are empty, numbers
// 0, Booleans false. A negative count raises InterRun 51, one above InterPrMaxListCount InterRun
// 110 with the count and the limit.
void InterPrSetListCount(TVariable& Variable, int Count);

} // namespace korvanta

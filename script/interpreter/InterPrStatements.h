#pragma once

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
        m_entries.Clear();
        m_words.Clear();
        return nullptr;
    }
    Entry* Store(const QStringList& Source, int Z, int S, Entry Read);
    WordEntry* FindWord(const QStringList& Source, int Z, int S) {
        return m_source.isSharedWith(Source) ? m_words.Find(Z, S) : nullptr;
    }
    // Kept only while the statements' entries belong to Source.
    void StoreWord(const QStringList& Source, int Z, int S, WordEntry Read);

private:
    QStringList m_source;
    TInterPrPositionMap<Entry> m_entries;
    TInterPrPositionMap<WordEntry> m_words;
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

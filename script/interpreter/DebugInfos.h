#pragma once

#include "interpreter/Variable.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// The debug entries of a program: one entry per word of its source that the program centre's
// parser recognised (a procedure name, a variable, a block word ...), with where it stands, where
// it was declared and the hint texts the editor shows for it. They live only while the program
// centre works on a program: a program's stored form never carries them.
//
//   TDebugInfo* entry = nullptr;
//   if (program->DebugInfos.Exists(word, entry, line, column)) ...
//
// Main thread only.
namespace korvanta {

// What a word is.
enum TDebugInfoType : int {
    ditNone,
    ditProcedureWort,
    ditProcedureName,
    ditProcedureAufruf,
    ditEndProcedureWort,
    ditFunctionWort,
    ditFunctionName,
    ditFunctionAufruf,
    ditEndFunctionWort,
    ditVariable,
    ditVariableUsed,
    ditClass,
    ditProperty,
    ditIfWort,
    ditEndIfWort,
    ditElseWort,
    ditEndElseWort,
    ditCaseWort,
    ditEndCaseWort,
    ditWhileWort,
    ditWendWort,
    ditForWort,
    ditNextWort,
    ditTryWort,
    ditEndTryWort,
    ditKomponente,
};

// A set of word kinds, bit n = kind n.
using TDebugInfoTypes = quint32;
constexpr TDebugInfoTypes DebugInfoTypeBit(TDebugInfoType Type) {
    return TDebugInfoTypes(1) << Type;
}

enum TDebugInfoCallType : int { dictNone, dictProcedure, dictFunction, dictProperty, dictClass };

enum TDebugInfoDataType : int {
    didtNone,
    didtChar,
    didtString,
    didtInteger,
    didtInt64,
    didtDouble,
    didtBoolean
};

class TDebugInfo;

class TDebugInfos {
public:
    TDebugInfos();
    ~TDebugInfos();
    TDebugInfos(const TDebugInfos&) = delete;
    TDebugInfos& operator=(const TDebugInfos&) = delete;

    // The program has been parsed since the last Clear.
    bool Parsed = false;

    int Count() const { return int(FItems.size()); }
    // A new entry at the end, its Parent this list.
    TDebugInfo* Add();
    // Frees every entry; Parsed becomes false.
    void Clear();
    // EListError outside the list.
    TDebugInfo* GetItem(int Index) const;
    // The entry at Index takes Value's contents (TDebugInfo::Assign).
    void SetItem(int Index, const TDebugInfo& Value);

    // The first entry on Line whose columns hold Column and whose Name is Word, case ignored.
    bool Exists(const QString& Word, TDebugInfo*& Entry, int Line, int Column) const;
    // Hint followed by Hint2 of the first entry that covers Line and Column; DefaultText when none
    // does.
    void Hint(const QString& DefaultText, int Column, QString& Text, int Line) const;
    // Whether an entry that covers Line and Column is of one of the kinds in Types. Word is not
    // looked at.
    bool IfIsType(const QString& Word, int Column, TDebugInfoTypes Types, int Line) const;

private:
    std::vector<std::unique_ptr<TDebugInfo>> FItems;
};

class TDebugInfo {
public:
    explicit TDebugInfo(TDebugInfos* Parent = nullptr);
    ~TDebugInfo();
    TDebugInfo(const TDebugInfo&) = delete;
    TDebugInfo& operator=(const TDebugInfo&) = delete;

    // Every field of Source, the entries of its parameter list copied; Parent stays.
    void Assign(const TDebugInfo& Source);
    // Stands on Line with FromColumn <= Column <= UntilColumn.
    bool Covers(int Line, int Column) const {
        return this->Line == Line && FromColumn <= Column && Column <= UntilColumn;
    }

    // The list that holds the entry.
    TDebugInfos* Parent = nullptr;
    QString Name;
    TDebugInfoType DebugInfoType = ditNone;
    TDebugInfoCallType DebugInfoCallType = dictNone;
    TDebugInfoDataType DebugInfoDataType = didtNone;
    TVariableTyp VariableType = vtNone;
    TVariableTypeExact VariableTypeExact = vteNone;
    int FromColumn = 0;
    int UntilColumn = 0;
    int Line = 0;
    QString Hint;
    QString Hint2;
    int DeclarationColumn = 0;
    int DeclarationLine = 0;
    // The entries that open and close the word's block, in the same list; not owned.
    TDebugInfo* HeaderDebugInfo = nullptr;
    TDebugInfo* FooterDebugInfo = nullptr;
    bool Pendant = false;
    TDebugInfos ParameterListe;
    bool Warning = false;
};

} // namespace korvanta

/*
 * Keeps the list of debug entries and answers the editor's questions about a source position by
 * walking it from the front, so where entries overlap the one added first wins. Entries and lists
 * nest: each entry owns a parameter list of the same type, which Assign copies recursively.
 */
#include "interpreter/DebugInfos.h"

#include "runtime/Exception.h"

namespace korvanta {

TDebugInfos::TDebugInfos() = default;
TDebugInfos::~TDebugInfos() = default;

TDebugInfo* TDebugInfos::Add() {
    // The list holds pointers, so the returned entry keeps its address while the list grows, until
    // Clear or the list's end.
    FItems.push_back(std::make_unique<TDebugInfo>(this));
    return FItems.back().get();
}

void TDebugInfos::Clear() {
    FItems.clear();
    Parsed = false;
}

TDebugInfo* TDebugInfos::GetItem(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return FItems[std::size_t(Index)].get();
}

void TDebugInfos::SetItem(int Index, const TDebugInfo& Value) {
    GetItem(Index)->Assign(Value);
}

bool TDebugInfos::Exists(const QString& Word, TDebugInfo*& Entry, int Line, int Column) const {
    for (const std::unique_ptr<TDebugInfo>& item : FItems) {
        if (item->Covers(Line, Column) && item->Name.compare(Word, Qt::CaseInsensitive) == 0) {
            Entry = item.get();
            return true;
        }
    }
    Entry = nullptr;
    return false;
}

void TDebugInfos::Hint(const QString& DefaultText, int Column, QString& Text, int Line) const {
    for (const std::unique_ptr<TDebugInfo>& item : FItems) {
        if (item->Covers(Line, Column)) {
            Text = item->Hint + item->Hint2;
            return;
        }
    }
    Text = DefaultText;
}

bool TDebugInfos::IfIsType(const QString& Word, int Column, TDebugInfoTypes Types, int Line) const {
    Q_UNUSED(Word)
    for (const std::unique_ptr<TDebugInfo>& item : FItems) {
        // A bit test: ditVariable is 9, so its bit is 512. An empty set never matches.
        if (item->Covers(Line, Column) && (Types & DebugInfoTypeBit(item->DebugInfoType)))
            return true;
    }
    return false;
}

TDebugInfo::TDebugInfo(TDebugInfos* Parent) : Parent(Parent) {}
TDebugInfo::~TDebugInfo() = default;

void TDebugInfo::Assign(const TDebugInfo& Source) {
    // Without this check, clearing ParameterListe below would empty the source as well.
    if (&Source == this)
        return;
    Name = Source.Name;
    DebugInfoType = Source.DebugInfoType;
    DebugInfoCallType = Source.DebugInfoCallType;
    DebugInfoDataType = Source.DebugInfoDataType;
    VariableType = Source.VariableType;
    VariableTypeExact = Source.VariableTypeExact;
    FromColumn = Source.FromColumn;
    UntilColumn = Source.UntilColumn;
    Line = Source.Line;
    Hint = Source.Hint;
    Hint2 = Source.Hint2;
    DeclarationColumn = Source.DeclarationColumn;
    DeclarationLine = Source.DeclarationLine;
    // Only the pointers are copied: they still lead to entries of the source's list and dangle
    // once that list is cleared.
    HeaderDebugInfo = Source.HeaderDebugInfo;
    FooterDebugInfo = Source.FooterDebugInfo;
    Pendant = Source.Pendant;
    ParameterListe.Clear();
    for (int i = 0; i < Source.ParameterListe.Count(); ++i)
        ParameterListe.Add()->Assign(*Source.ParameterListe.GetItem(i));
    // Has to follow the copying, because Clear has reset it.
    ParameterListe.Parsed = Source.ParameterListe.Parsed;
    Warning = Source.Warning;
}

} // namespace korvanta

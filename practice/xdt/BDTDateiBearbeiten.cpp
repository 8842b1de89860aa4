// What the xDT viewer edits in a file: records and fields inserted, deleted and moved, and the
// markers, colours and identifiers kept beside them.
#include "xdt/BDTDatei.h"

#include <algorithm>

namespace korvanta {

namespace {

// Moves the element at From to To in a list, the others closing up.
template <class TList> void moveInList(TList& List, int From, int To) {
    const auto from = List.begin() + From;
    const auto to = List.begin() + To;
    if (From < To)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
}

bool insideList(int Index, int Count) {
    return Index >= 0 && Index < Count;
}

// moveInList when both places lie inside the list and differ; whether it moved.
template <class TList> bool moveInsideList(TList& List, int From, int To) {
    const int count = int(List.size());
    if (!insideList(From, count) || !insideList(To, count) || From == To)
        return false;
    moveInList(List, From, To);
    return true;
}

} // namespace

// ---- Where an item belongs ----

TBDTDatei* TBDTFeld::Datei() const {
    return Parent && Parent->Parent ? Parent->Parent->Datei() : nullptr;
}

TBDTDatei* TBDTSatz::Datei() const {
    return Parent ? Parent->Parent : nullptr;
}

// ---- Fields ----

// A list that still holds a record's lines makes the objects of all of them first (newField and
// takeOverLines): edits move and drop objects.

TBDTFeld* TBDTFelder::Insert(int Index) {
    newField();
    const int at = std::clamp(Index, 0, Count() - 1);
    moveInList(FItems, Count() - 1, at);
    Change();
    return FItems[size_t(at)];
}

void TBDTFelder::retire(TBDTFeld* Feld) {
    if (TBDTDatei* datei = Feld->Datei())
        datei->vergessen(Feld);
    Feld->FKennung.clear();
    Feld->FWert.clear();
    Feld->FChanged = false;
    FSpare.push_back(Feld);
}

void TBDTFelder::Delete(int Index) {
    if (!insideList(Index, Count()))
        return;
    takeOverLines();
    TBDTFeld* feld = FItems[size_t(Index)];
    retire(feld);
    FItems.erase(FItems.begin() + Index);
    Change();
}

void TBDTFelder::Move(int CurIndex, int NewIndex) {
    if (!insideList(CurIndex, Count()) || !insideList(NewIndex, Count()) || CurIndex == NewIndex)
        return;
    takeOverLines();
    if (moveInsideList(FItems, CurIndex, NewIndex))
        Change();
}

int TBDTFelder::IndexOf(const TBDTFeld* Feld) const {
    // While the list holds lines, FItems has the made objects at their lines' places (or is
    // empty when none is made): a field not made is no object anyone could ask about.
    const auto it = std::find(FItems.begin(), FItems.end(), Feld);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// ---- Records ----

TBDTSatz* TBDTSaetze::Insert(int Index) {
    const int at = std::clamp(Index, 0, Count());
    TBDTSatz* satz = FItems.insert(FItems.begin() + at, std::make_unique<TBDTSatz>(this))->get();
    Change();
    return satz;
}

void TBDTSaetze::Delete(int Index) {
    if (!insideList(Index, Count()))
        return;
    if (Parent)
        Parent->vergessen(FItems[size_t(Index)].get());
    FItems.erase(FItems.begin() + Index);
    Change();
}

void TBDTSaetze::Move(int CurIndex, int NewIndex) {
    if (moveInsideList(FItems, CurIndex, NewIndex))
        Change();
}

int TBDTSaetze::IndexOf(const TBDTSatz* Satz) const {
    const auto it =
        std::find_if(FItems.begin(), FItems.end(), [Satz](const auto& s) { return s.get() == Satz; });
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// ---- The side table ----

const TBDTMerkmale& TBDTDatei::merkmale(const void* Item) const {
    static const TBDTMerkmale defaults;
    const auto it = FMerkmale.find(Item);
    return it == FMerkmale.end() ? defaults : it->second;
}

void TBDTDatei::setMerkmale(const void* Item, TBDTMerkmale&& Value) {
    if (Value.IsDefault())
        FMerkmale.erase(Item);
    else
        FMerkmale.insert_or_assign(Item, std::move(Value));
}

void TBDTDatei::vergessen(const TBDTSatz* Satz) {
    if (FMerkmale.empty())
        return;
    FMerkmale.erase(Satz);
    // Only made field objects can have entries: the record's lines are not made into objects for
    // this, and those without theirs are null.
    for (const TBDTFeld* feld : Satz->BDTFelder().FItems)
        if (feld)
            FMerkmale.erase(feld);
}

void TBDTDatei::vergessen(const TBDTFeld* Feld) {
    if (!FMerkmale.empty())
        FMerkmale.erase(Feld);
}

template <class TItem> const TBDTMerkmale& TBDTMerkmalTraeger<TItem>::merkmale() const {
    static const TBDTMerkmale defaults;
    const auto* item = static_cast<const TItem*>(this);
    const TBDTDatei* datei = item->Datei();
    return datei ? datei->merkmale(item) : defaults;
}

template <class TItem>
template <class TEdit>
void TBDTMerkmalTraeger<TItem>::aendern(TEdit Edit, bool Notify) {
    auto* item = static_cast<TItem*>(this);
    TBDTDatei* datei = item->Datei();
    if (!datei)
        return;
    TBDTMerkmale value = datei->merkmale(item);
    if (!Edit(value))
        return;
    datei->setMerkmale(item, std::move(value));
    if (Notify)
        item->Change();
}

template <class TItem> void TBDTMerkmalTraeger<TItem>::SetMarked(bool Value) {
    aendern([Value](TBDTMerkmale& m) { return std::exchange(m.Marked, Value) != Value; }, true);
}

template <class TItem> void TBDTMerkmalTraeger<TItem>::SetUserColor(TColor Value) {
    aendern([Value](TBDTMerkmale& m) { return std::exchange(m.UserColor, Value) != Value; }, true);
}

template <class TItem> void TBDTMerkmalTraeger<TItem>::SetGUID(const AnsiString& Value) {
    aendern([&Value](TBDTMerkmale& m) { return std::exchange(m.GUID, Value) != Value; }, false);
}

template <class TItem> void TBDTMerkmalTraeger<TItem>::SetID(const AnsiString& Value) {
    aendern([&Value](TBDTMerkmale& m) { return std::exchange(m.ID, Value) != Value; }, false);
}

template <class TItem>
void TBDTMerkmalTraeger<TItem>::DrawBackground(TColor& ItemColor, TItemEraseAction& EraseAction) const {
    const TBDTMerkmale& m = merkmale();
    DrawMarkedBackground(m.Marked, m.UserColor, ItemColor, EraseAction);
}

template class TBDTMerkmalTraeger<TBDTFeld>;
template class TBDTMerkmalTraeger<TBDTSatz>;

} // namespace korvanta

/*
 * Adds sorting to the base list over a vector of text and value pairs. While the sorted flag is
 * set, adding and searching go through the binary search in Find, so the vector must stay in
 * case-insensitive order; CheckInsert guards that by refusing writes at a chosen position.
 * Unsorted lists fall back to the base class.
 */
#include "core/StringList.h"

#include "runtime/Exception.h"

#include <algorithm>

namespace korvanta {

int TStringList::AddObject(const QString& S, const QVariant& Object) {
    if (!FSorted)
        return TStrings::AddObject(S, Object);
    int index = 0;
    if (Find(S, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EListError(QStringLiteral("String list does not allow duplicates"));
        // After the equal ones, so that equal items keep the order they came in.
        while (index < Count() && FItems[size_t(index)].Text.compare(S, Qt::CaseInsensitive) == 0)
            ++index;
    }
    // Calls the storage step directly, since InsertObject would run CheckInsert and raise on a
    // sorted list.
    InsertItem(index, S, Object);
    Changed();
    return index;
}

int TStringList::IndexOf(const QString& S) const {
    if (!FSorted)
        return TStrings::IndexOf(S);
    int index = 0;
    return Find(S, index) ? index : -1;
}

void TStringList::SetSorted(bool Value) {
    if (FSorted == Value)
        return;
    // Switching off leaves the items in their present order.
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(), [](const TStringItem& A, const TStringItem& B) {
        return A.Text.compare(B.Text, Qt::CaseInsensitive) < 0;
    });
    Changed();
}

// In A, B, c, "b" gives true with Index 1, while "D" gives false with Index 3, the end. On
// unsorted items the result means nothing.
bool TStringList::Find(const QString& S, int& Index) const {
    // The first of the equal items, so IndexOf answers as the unsorted search would.
    const auto it =
        std::lower_bound(FItems.begin(), FItems.end(), S, [](const TStringItem& Item, const QString& Text) {
            return Item.Text.compare(Text, Qt::CaseInsensitive) < 0;
        });
    Index = int(it - FItems.begin());
    return it != FItems.end() && it->Text.compare(S, Qt::CaseInsensitive) == 0;
}

void TStringList::Put(int Index, const QString& S) {
    CheckInsert();
    FItems[size_t(Index)].Text = S;
}

void TStringList::InsertItem(int Index, const QString& S, const QVariant& Object) {
    FItems.insert(FItems.begin() + Index, TStringItem{S, Object});
}

void TStringList::CheckInsert() const {
    if (FSorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
}

} // namespace korvanta

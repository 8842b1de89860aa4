#pragma once

#include "core/Strings.h"

#include <vector>

namespace korvanta {

// A string list that keeps its items itself (the class library's TStringList). Sorted keeps the
// items in order without regard to case: Add puts an item at its sorted place and Insert, Move
// and writing an item raise EListError. Duplicates decides, for a sorted list, what Add does
// with a text that is there already.
//
//   TStringList list;
//   list.SetSorted(true);
//   list.Add("c"); list.Add("A");
//   list.Add("B");                 // 1: A, B, c
class TStringList : public TStrings {
    Q_OBJECT

public:
    enum TDuplicates { dupIgnore, dupAccept, dupError };

    using TStrings::TStrings;

    int Count() const override { return int(FItems.size()); }
    int AddObject(const QString& S, const QVariant& Object) override;
    int IndexOf(const QString& S) const override;

    bool Sorted() const { return FSorted; }
    // Switching it on sorts the items.
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    // Sorts without regard to case; items that compare equal keep their order.
    void Sort();
    // In a sorted list: true when S is there, Index its place or the place it would take.
    bool Find(const QString& S, int& Index) const;

protected:
    QString Get(int Index) const override { return FItems[size_t(Index)].Text; }
    void Put(int Index, const QString& S) override;
    QVariant GetObject(int Index) const override { return FItems[size_t(Index)].Object; }
    void PutObject(int Index, const QVariant& Object) override { FItems[size_t(Index)].Object = Object; }
    void InsertItem(int Index, const QString& S, const QVariant& Object) override;
    void DeleteItem(int Index) override { FItems.erase(FItems.begin() + Index); }
    void ClearItems() override { FItems.clear(); }
    void CheckInsert() const override;

private:
    struct TStringItem {
        QString Text;
        QVariant Object;
    };

    std::vector<TStringItem> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
};

} // namespace korvanta

/*
 * Presents column 0 of a Qt item model as a string list. The model's rows are the only storage:
 * the accessors read and write them directly, so the list and the control show the same items.
 * Sorting is done here, by AddObject for new items and by SetSorted for those already present.
 */
#include "widgets/ItemModelStrings_p.h"

#include <QAbstractItemModel>

#include <algorithm>
#include <vector>

namespace korvanta {

TItemModelStrings::TItemModelStrings(QObject& Control, QAbstractItemModel& Model)
    : TStrings(&Control), FModel(Model) {}

int TItemModelStrings::Count() const {
    return FModel.rowCount();
}

int TItemModelStrings::AddObject(const QString& S, const QVariant& Object) {
    if (!FSorted)
        return TStrings::AddObject(S, Object);
    // After the items that compare equal, so that they keep the order they came in.
    int index = Count();
    // Searches back from the end: adding "b" to "a", "B", "c" passes "c", stops at the equal "B"
    // and inserts at 2.
    while (index > 0 && Get(index - 1).compare(S, Qt::CaseInsensitive) > 0)
        --index;
    InsertItem(index, S, Object);
    Changed();
    return index;
}

void TItemModelStrings::SetSorted(bool Value) {
    if (FSorted == Value)
        return;
    FSorted = Value;
    // Switching sorting off leaves the items in their present order.
    if (!Value || Count() < 2)
        return;
    struct Item {
        QString text;
        QVariant object;
    };
    std::vector<Item> items;
    // Everything is copied out first, because writing back overwrites rows whose contents are
    // still needed further down.
    for (int i = 0; i < Count(); ++i)
        items.push_back({Get(i), GetObject(i)});
    // Stable, so texts that differ only in case keep their relative order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    for (int i = 0; i < Count(); ++i) {
        Put(i, items[size_t(i)].text);
        PutObject(i, items[size_t(i)].object);
    }
    Changed();
}

QString TItemModelStrings::Get(int Index) const {
    return FModel.index(Index, 0).data(Qt::DisplayRole).toString();
}

void TItemModelStrings::Put(int Index, const QString& S) {
    FModel.setData(FModel.index(Index, 0), S, Qt::DisplayRole);
}

QVariant TItemModelStrings::GetObject(int Index) const {
    return FModel.index(Index, 0).data(Qt::UserRole);
}

void TItemModelStrings::PutObject(int Index, const QVariant& Object) {
    FModel.setData(FModel.index(Index, 0), Object, Qt::UserRole);
}

void TItemModelStrings::InsertItem(int Index, const QString& S, const QVariant& Object) {
    FModel.insertRow(Index);
    Put(Index, S);
    // A new row has no attached value yet, so an invalid one needs no write.
    if (Object.isValid())
        PutObject(Index, Object);
}

void TItemModelStrings::DeleteItem(int Index) {
    FModel.removeRow(Index);
}

void TItemModelStrings::ClearItems() {
    FModel.removeRows(0, FModel.rowCount());
}

} // namespace korvanta

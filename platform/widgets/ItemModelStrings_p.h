#pragma once

#include "core/Strings.h"

#include <functional>

class QAbstractItemModel;

namespace korvanta {

// The items of a list box or combo box as a string list: one row of the control's item model per
// item, its text the display text and its attached value the row's Qt::UserRole data. While the
// control sorts (Sorted), Add puts an item at its place without regard to case.
class TItemModelStrings : public TStrings {
    Q_OBJECT

public:
    // Model is the control's, which outlives the list (the control owns both).
    TItemModelStrings(QObject& Control, QAbstractItemModel& Model);

    int Count() const override;
    int AddObject(const QString& S, const QVariant& Object) override;
    bool Sorted() const { return FSorted; }
    // Switching it on sorts the items.
    void SetSorted(bool Value);

protected:
    QString Get(int Index) const override;
    void Put(int Index, const QString& S) override;
    QVariant GetObject(int Index) const override;
    void PutObject(int Index, const QVariant& Object) override;
    void InsertItem(int Index, const QString& S, const QVariant& Object) override;
    void DeleteItem(int Index) override;
    void ClearItems() override;

private:
    QAbstractItemModel& FModel;
    bool FSorted = false;
};

} // namespace korvanta

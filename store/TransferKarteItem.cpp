/*
 * Implements the typed list of record entries; the item class handed to the base constructor is
 * what makes the casts in Add and Items valid.
 */
#include "TransferKarteItem.h"

#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <cmath>

namespace korvanta {

TTransferKarteItems::TTransferKarteItems(QObject* parent)
    : TIDCollection(TItemClass::Of<TTransferKarteItem>(), parent) {}

TTransferKarteItem* TTransferKarteItems::Add() {
    return static_cast<TTransferKarteItem*>(TIDCollection::Add());
}

TTransferKarteItem* TTransferKarteItems::Items(int Index) const {
    return static_cast<TTransferKarteItem*>(TIDCollection::Items(Index));
}

int TTransferKarteItems::IndexOfKuerzelAndQuartal(const AnsiString& aKuerzel, double aDate) const {
    const double first = GetFirstDayOfQuartal(aDate);
    const double last = GetLastDayOfQuartal(aDate);
    for (int i = 0; i < Count(); ++i) {
        const TTransferKarteItem* item = Items(i);
        // Dropping the time of day keeps entries of the quarter's last day: 45382.75 would exceed
        // a last day of 45382, while 45382 does not.
        const double day = std::trunc(item->Datum());
        if (day >= first && day <= last && SameTextA(item->Kuerzel(), aKuerzel))
            return i;
    }
    return -1;
}

} // namespace korvanta

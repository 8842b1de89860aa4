/*
 * Keeps collection items that carry an identifier and a creation time, and finds them by that
 * identifier. The item constructor fills both, from CreateGUIDHex and from Clock(), so a new item
 * has them before any property is set. Positions are stored in the items only when
 * UpdateOrderIndizes runs.
 */
#include "stream/DBCollection.h"

#include "runtime/Clock.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"

namespace korvanta {

TDBCollectionItem::TDBCollectionItem(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FID(CreateGUIDHex()), FCreated(ToDateTime(Clock().Now())) {}

TDBCollection* TDBCollectionItem::Parent() const {
    return qobject_cast<TDBCollection*>(Collection());
}

TDBCollection::TDBCollection(QObject* parent) : TDBCollection(TItemClass::Of<TDBCollectionItem>(), parent) {}

TDBCollection::TDBCollection(TItemClass ItemClass, QObject* parent)
    : TStreamableCollection(ItemClass, parent) {}

TDBCollectionItem* TDBCollection::Add() {
    return qobject_cast<TDBCollectionItem*>(TStreamableCollection::Add());
}

TDBCollectionItem* TDBCollection::Items(int Index) const {
    return qobject_cast<TDBCollectionItem*>(TStreamableCollection::Items(Index));
}

void TDBCollection::SetItem(int Index, const TDBCollectionItem* Value) {
    TStreamableCollection::Items(Index)->Assign(Value);
}

// Scans from the front, so the lowest index wins among equal IDs. Entries that are not
// TDBCollectionItem are skipped.
int TDBCollection::IndexOfID(const AnsiString& aID) const {
    for (int i = 0; i < Count(); ++i) {
        if (const TDBCollectionItem* item = Items(i); item && SameTextA(item->ID(), aID))
            return i;
    }
    return -1;
}

// The stored indexes are a snapshot of the order at the time of the call.
void TDBCollection::UpdateOrderIndizes() {
    for (int i = 0; i < Count(); ++i) {
        if (TDBCollectionItem* item = Items(i))
            item->FOrderIndex = i;
    }
}

} // namespace korvanta

/*
 * Gives collections of marked, coloured items and of items with registered users typed access to
 * the generic streamable collection. Add and Items call the TStreamableCollection version and cast
 * its result, so a caller works with the item type of the collection it holds. SetItem leaves the
 * copying to the item's Assign. The constructors that take only a parent delegate to the one with
 * an item class, which a descendant uses to supply its own item type.
 */
#include "stream/ColorCollection.h"

#include <algorithm>

namespace korvanta {

// ---- TColorCollectionItem ---------------------------------------------------------------------------

TColorCollection* TColorCollectionItem::Parent() const {
    return qobject_cast<TColorCollection*>(Collection());
}

// Writes the fields directly because the setters go through SetField. IntegerB keeps its value.
void TColorCollectionItem::Merge(const TColorCollectionItem* Other) {
    if (!Other)
        return;
    FMarked = Other->FMarked;
    FUserColor = Other->FUserColor;
}

// ---- TColorCollection -------------------------------------------------------------------------------

TColorCollection::TColorCollection(QObject* parent)
    : TColorCollection(TItemClass::Of<TColorCollectionItem>(), parent) {}

TColorCollection::TColorCollection(TItemClass ItemClass, QObject* parent)
    : TStreamableCollection(ItemClass, parent) {}

TColorCollectionItem* TColorCollection::Add() {
    return qobject_cast<TColorCollectionItem*>(TStreamableCollection::Add());
}

TColorCollectionItem* TColorCollection::Items(int Index) const {
    return qobject_cast<TColorCollectionItem*>(TStreamableCollection::Items(Index));
}

// The item is dereferenced unchecked, so Index must name an existing item.
void TColorCollection::SetItem(int Index, const TColorCollectionItem* Value) {
    TStreamableCollection::Items(Index)->Assign(Value);
}

// ---- TBlobCollectionItem ----------------------------------------------------------------------------

TBlobCollection* TBlobCollectionItem::Parent() const {
    return qobject_cast<TBlobCollection*>(Collection());
}

// Text and user together identify an entry, so one ID registered by two users gives two entries.
void TBlobCollectionItem::RegisterUser(QObject* aUser, const QString& aID) {
    const bool registered =
        std::any_of(RegisterList.cbegin(), RegisterList.cend(),
                    [&](const TRegisteredUser& entry) { return entry.ID == aID && entry.User == aUser; });
    if (!registered)
        RegisterList.push_back({aID, aUser});
}

// Registrations are not counted: after two identical RegisterUser calls, one call here removes the
// entry. A null aUser matches an entry whose user has gone, because its QPointer then compares
// equal to null.
void TBlobCollectionItem::UnRegisterUser(QObject* aUser, const QString& aID) {
    const auto entry = std::find_if(RegisterList.begin(), RegisterList.end(),
                                    [&](const TRegisteredUser& e) { return e.ID == aID && e.User == aUser; });
    if (entry != RegisterList.end())
        RegisterList.erase(entry);
}

// ---- TBlobCollection --------------------------------------------------------------------------------

TBlobCollection::TBlobCollection(QObject* parent)
    : TBlobCollection(TItemClass::Of<TBlobCollectionItem>(), parent) {}

TBlobCollection::TBlobCollection(TItemClass ItemClass, QObject* parent)
    : TColorCollection(ItemClass, parent) {}

// Goes straight to the streamable collection, since the colour collection's Add would only add a
// cast to the base item type.
TBlobCollectionItem* TBlobCollection::Add() {
    return qobject_cast<TBlobCollectionItem*>(TStreamableCollection::Add());
}

TBlobCollectionItem* TBlobCollection::Items(int Index) const {
    return qobject_cast<TBlobCollectionItem*>(TStreamableCollection::Items(Index));
}

void TBlobCollection::SetItem(int Index, const TBlobCollectionItem* Value) {
    TStreamableCollection::Items(Index)->Assign(Value);
}

} // namespace korvanta

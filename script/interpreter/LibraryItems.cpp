/*
 * Provides typed access to a two-level table, libraries with their routines, on top of the general
 * streamable collection. Each collection passes its item class to the base constructor, and the
 * casts in Add and GetItem rely on that. Both IndexOfName methods share one search.
 */
#include "interpreter/LibraryItems.h"

#include "runtime/Globals.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TLibraryItems> g_libraryItems;

// Searches linearly from the front, so the lowest index wins among equal names. Item must be the
// class the collection was built with, as the cast is unchecked.
template <class Item, class NameOf>
int libraryItemsIndexOfName(const TStreamableCollection& Items, const QString& Name, NameOf nameOf) {
    for (int i = 0; i < Items.Count(); ++i) {
        if (nameOf(*static_cast<const Item*>(Items.Items(i))).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

TMethodeItems::TMethodeItems(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TMethodeItem>(), AOwner) {}

TMethodeItem* TMethodeItems::Add() {
    return static_cast<TMethodeItem*>(TStreamableCollection::Add());
}

TMethodeItem* TMethodeItems::GetItem(int Index) const {
    return static_cast<TMethodeItem*>(Items(Index));
}

// Goes through Assign on the item already at Index, so pointers to that item stay valid.
void TMethodeItems::SetItem(int Index, const TMethodeItem* Value) {
    GetItem(Index)->Assign(Value);
}

int TMethodeItems::IndexOfName(const QString& Name) const {
    return libraryItemsIndexOfName<TMethodeItem>(*this, Name,
                                                 [](const TMethodeItem& Item) { return Item.MethodeName(); });
}

TLibraryItem::TLibraryItem(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FMethodeItems(new TMethodeItems(this)) {
    // Passes changes in the routine list on as changes of this library entry; otherwise its holder
    // would not hear of them.
    FMethodeItems->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TLibraryItems::TLibraryItems(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TLibraryItem>(), AOwner) {}

TLibraryItem* TLibraryItems::Add() {
    return static_cast<TLibraryItem*>(TStreamableCollection::Add());
}

TLibraryItem* TLibraryItems::GetItem(int Index) const {
    return static_cast<TLibraryItem*>(Items(Index));
}

void TLibraryItems::SetItem(int Index, const TLibraryItem* Value) {
    GetItem(Index)->Assign(Value);
}

int TLibraryItems::IndexOfName(const QString& Name) const {
    return libraryItemsIndexOfName<TLibraryItem>(*this, Name,
                                                 [](const TLibraryItem& Item) { return Item.LibraryName(); });
}

TLibraryItems& LibraryItems() {
    return g_libraryItems.Get();
}

} // namespace korvanta

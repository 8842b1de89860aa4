/*
 * Holds items with generated identifiers and merges one collection into another by ID. Both
 * collection classes share mergeCollections, whose template argument decides which Items and which
 * item Merge are called, and so which fields are copied. GUID and ID are created on first read, so
 * searching or merging can fill them in on either side. The typed Add and Items narrow the base
 * collection's results with qobject_cast and give null for an item of another class.
 */
#include "stream/IDCollection.h"

#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"

namespace korvanta {

namespace {

// Adds what Other has and Self lacks (by ID) and merges the rest; the item type decides what a
// merge copies.
template <class Collection>
void mergeCollections(Collection& Self, const Collection* Other, bool& HasAdded, const QString& reportName) {
    // Set before the null test, so the caller gets a defined value in every case.
    HasAdded = false;
    if (!Other)
        return;
    try {
        for (int i = 0; i < Other->Count(); ++i) {
            const auto* source = Other->Items(i);
            if (!source)
                continue;
            // Self is searched again for each source item, so items added earlier in this loop are
            // found too: of two source items with the same new ID, the first is added and the
            // second is merged into it.
            const int index = Self.IndexOfID(source->ID());
            if (index < 0) {
                Self.Add()->Assign(source);
                HasAdded = true;
            } else {
                Self.Items(index)->Merge(source);
            }
        }
    } catch (const std::exception& e) {
        // An exception ends the merge but does not reach the caller. Items handled before it stay
        // merged, and HasAdded keeps the value it had.
        ProtocolManager().SendToMainThread(ptException,
                                           reportName + QStringLiteral("... ") + ExceptionMessage(e));
    }
    // Also reached after a caught exception; only a null Other leaves Changed as it was.
    Self.Changed = false;
}

} // namespace

// ---- TIDCollectionItem ------------------------------------------------------------------------------

TIDCollectionItem::TIDCollectionItem(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FVersion("1") {}

// Writes through the mutable fields although it is const: the first read fixes the identifier,
// later reads return the same one, and no change event is raised.
const AnsiString& TIDCollectionItem::drawn(TDrawnID& Field) const {
    if (!Field.Drawn) {
        Field.Value = CreateGUIDHex();
        Field.Drawn = true;
    }
    return Field.Value;
}

void TIDCollectionItem::setDrawn(TDrawnID& Field, const AnsiString& Value) {
    // An identifier not yet drawn differs from every value, as a drawn one would.
    if (!Field.Drawn) {
        Field.Value = Value;
        // Set for an empty Value as well, so an identifier assigned as empty stays empty and is
        // not generated later.
        Field.Drawn = true;
        Change();
        return;
    }
    SetField(Field.Value, Value);
}

TIDCollection* TIDCollectionItem::Parent() const {
    return qobject_cast<TIDCollection*>(Collection());
}

void TIDCollectionItem::Merge(const TIDCollectionItem* Other) {
    if (!Other)
        return;
    FVersion = Other->FVersion;
    // Reading through GUID() and ID() makes Other draw identifiers it does not have yet, so both
    // items end up with the same ones. Copying the fields directly could leave each item to draw
    // its own.
    FGUID = {Other->GUID(), true};
    FID = {Other->ID(), true};
}

// ---- TIDCollection ----------------------------------------------------------------------------------

TIDCollection::TIDCollection(QObject* parent) : TIDCollection(TItemClass::Of<TIDCollectionItem>(), parent) {}

TIDCollection::TIDCollection(TItemClass ItemClass, QObject* parent)
    : TStreamableCollection(ItemClass, parent) {}

TIDCollectionItem* TIDCollection::Add() {
    return qobject_cast<TIDCollectionItem*>(TStreamableCollection::Add());
}

TIDCollectionItem* TIDCollection::Items(int Index) const {
    return qobject_cast<TIDCollectionItem*>(TStreamableCollection::Items(Index));
}

void TIDCollection::SetItem(int Index, const TIDCollectionItem* Value) {
    // The item is dereferenced at once, so Index must be that of an existing item.
    TStreamableCollection::Items(Index)->Assign(Value);
}

int TIDCollection::IndexOfID(const AnsiString& aID) const {
    for (int i = 0; i < Count(); ++i) {
        if (const TIDCollectionItem* item = Items(i); item && SameTextA(item->ID(), aID))
            return i;
    }
    return -1;
}

// GUID and ID are independent, so the same text can lead to a different item here than in
// IndexOfID.
int TIDCollection::IndexOfGUID(const AnsiString& aGUID) const {
    for (int i = 0; i < Count(); ++i) {
        if (const TIDCollectionItem* item = Items(i); item && SameTextA(item->GUID(), aGUID))
            return i;
    }
    return -1;
}

void TIDCollection::Merge(const TIDCollection* Other, bool& HasAdded) {
    mergeCollections(*this, Other, HasAdded, QStringLiteral("TIDCollection.Merge"));
}

// ---- TVisibleCollectionItem -------------------------------------------------------------------------

TVisibleCollection* TVisibleCollectionItem::Parent() const {
    return qobject_cast<TVisibleCollection*>(Collection());
}

void TVisibleCollectionItem::Merge(const TVisibleCollectionItem* Other) {
    // The inherited Merge tests for null itself, but the lines after it read Other directly.
    if (!Other)
        return;
    TIDCollectionItem::Merge(Other);
    FMarked = Other->FMarked;
    FUserColor = Other->FUserColor;
}

// ---- TVisibleCollection -----------------------------------------------------------------------------

TVisibleCollection::TVisibleCollection(QObject* parent)
    : TVisibleCollection(TItemClass::Of<TVisibleCollectionItem>(), parent) {}

TVisibleCollection::TVisibleCollection(TItemClass ItemClass, QObject* parent)
    : TIDCollection(ItemClass, parent) {}

TVisibleCollectionItem* TVisibleCollection::Add() {
    return qobject_cast<TVisibleCollectionItem*>(TStreamableCollection::Add());
}

TVisibleCollectionItem* TVisibleCollection::Items(int Index) const {
    return qobject_cast<TVisibleCollectionItem*>(TStreamableCollection::Items(Index));
}

void TVisibleCollection::SetItem(int Index, const TVisibleCollectionItem* Value) {
    TStreamableCollection::Items(Index)->Assign(Value);
}

int TVisibleCollection::ImageIndexOfID(const AnsiString& aID) const {
    for (int i = 0; i < Count(); ++i) {
        // Compares exactly, unlike IndexOfID: an item with the ID "ab" is found there for "AB",
        // but not here.
        if (const TVisibleCollectionItem* item = Items(i); item && item->ID() == aID)
            return item->ImageIndex();
    }
    return -1;
}

// Hides the inherited Merge and does not override it. A call through a TIDCollection reference
// runs the base version, which leaves Marked and UserColor of items already present unchanged.
void TVisibleCollection::Merge(const TVisibleCollection* Other, bool& HasAdded) {
    mergeCollections(*this, Other, HasAdded, QStringLiteral("TVisibleCollection.Merge"));
}

} // namespace korvanta

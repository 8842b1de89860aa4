#pragma once

#include "runtime/TreeViewTypes.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

namespace korvanta {

class TIDCollection;
class TVisibleCollection;

// An item with generated identifiers and a version. Stored after IntegerA: Version, GUID, ID,
// IntegerB. A new item has Version "1" and two independent 32-digit identifiers (CreateGUIDHex).
class TIDCollectionItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Version READ Version WRITE SetVersion)
    Q_PROPERTY(korvanta::AnsiString GUID READ GUID WRITE SetGUID)
    Q_PROPERTY(korvanta::AnsiString ID READ ID WRITE SetID)
    // Reserved.
    Q_PROPERTY(int IntegerB READ IntegerB WRITE SetIntegerB)

public:
    explicit TIDCollectionItem(TSortableCollection* Collection = nullptr);

    // The collection, when it is a TIDCollection.
    TIDCollection* Parent() const;

    AnsiString Version() const { return FVersion; }
    void SetVersion(const AnsiString& Value) { SetField(FVersion, Value); }
    AnsiString GUID() const { return drawn(FGUID); }
    void SetGUID(const AnsiString& Value) { setDrawn(FGUID, Value); }
    AnsiString ID() const { return drawn(FID); }
    void SetID(const AnsiString& Value) { setDrawn(FID, Value); }
    int IntegerB() const { return FIntegerB; }
    void SetIntegerB(int Value) { FIntegerB = Value; }

    // Takes Version, GUID and ID of Other without change events; nothing for null.
    void Merge(const TIDCollectionItem* Other);

private:
    // An identifier that is drawn when first asked for: an item filled from a row or a stream
    // right after it is made would only overwrite it.
    struct TDrawnID {
        AnsiString Value;
        bool Drawn = false;
    };
    const AnsiString& drawn(TDrawnID& Field) const;
    void setDrawn(TDrawnID& Field, const AnsiString& Value);

    AnsiString FVersion;
    mutable TDrawnID FGUID;
    mutable TDrawnID FID;
    int FIntegerB = 0;
};

// Items with identifiers, merged by ID.
class TIDCollection : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TIDCollection(QObject* parent = nullptr);
    // For descendants whose items derive from TIDCollectionItem.
    explicit TIDCollection(TItemClass ItemClass, QObject* parent = nullptr);

    TIDCollectionItem* Add() override;
    TIDCollectionItem* Items(int Index) const;
    // Assigns Value onto the item at Index.
    void SetItem(int Index, const TIDCollectionItem* Value);

    // The first item whose ID equals aID without regard to case; -1 if none.
    int IndexOfID(const AnsiString& aID) const;
    // The same on GUID.
    int IndexOfGUID(const AnsiString& aGUID) const;
    // Adds a copy of every item of Other whose ID is not here (HasAdded then true) and merges the
    // others into the item of the same ID; afterwards Changed is false.
    void Merge(const TIDCollection* Other, bool& HasAdded);
};

// An identified item shown as a tree row: marker, colour and picture. Stored after IntegerB:
// Marked, UserColor, ImageIndex.
class TVisibleCollectionItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(bool Marked READ Marked WRITE SetMarked)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)

public:
    using TIDCollectionItem::TIDCollectionItem;

    // The collection, when it is a TVisibleCollection.
    TVisibleCollection* Parent() const;

    bool Marked() const { return FMarked; }
    void SetMarked(bool Value) { SetField(FMarked, Value); }
    TColor UserColor() const { return FUserColor; }
    void SetUserColor(TColor Value) { SetField(FUserColor, Value); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { SetField(FImageIndex, Value); }

    void ToggleMarker() { SetMarked(!Marked()); }
    // The row's background: red when marked, else the user colour when it is not 0.
    void DrawBackground(TColor& ItemColor, TItemEraseAction& EraseAction) const {
        DrawMarkedBackground(FMarked, FUserColor, ItemColor, EraseAction);
    }
    // The identified item's merge, then Marked and UserColor (not ImageIndex), without change events.
    void Merge(const TVisibleCollectionItem* Other);

private:
    bool FMarked = false;
    TColor FUserColor = 0;
    int FImageIndex = 0;
};

class TVisibleCollection : public TIDCollection {
    Q_OBJECT

public:
    explicit TVisibleCollection(QObject* parent = nullptr);
    // For descendants whose items derive from TVisibleCollectionItem.
    explicit TVisibleCollection(TItemClass ItemClass, QObject* parent = nullptr);

    TVisibleCollectionItem* Add() override;
    TVisibleCollectionItem* Items(int Index) const;
    void SetItem(int Index, const TVisibleCollectionItem* Value);

    // ImageIndex of the first item whose ID equals aID exactly (case matters); -1 if none.
    int ImageIndexOfID(const AnsiString& aID) const;
    // As TIDCollection::Merge, with the visible items' merge.
    void Merge(const TVisibleCollection* Other, bool& HasAdded);
};

} // namespace korvanta

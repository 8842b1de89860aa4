#pragma once

#include "runtime/TreeViewTypes.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

namespace korvanta {

class TDBCollection;

// An item mirrored from a database row. Stored after IntegerA: DBInc, ID, Created, TimeStamp,
// ImageIndex, Marked, UserColor, OrderIndex. A new item has a 32-digit ID (CreateGUIDHex) and the
// current local date and time as Created.
class TDBCollectionItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(korvanta::AnsiString ID READ ID WRITE SetID)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(double TimeStamp READ TimeStamp WRITE SetTimeStamp)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Marked READ Marked WRITE SetMarked)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(int OrderIndex READ OrderIndex WRITE SetOrderIndex)

public:
    explicit TDBCollectionItem(TSortableCollection* Collection = nullptr);

    // The collection, when it is a TDBCollection.
    TDBCollection* Parent() const;

    int DBInc() const { return FDBInc; }
    void SetDBInc(int Value) { SetField(FDBInc, Value); }
    AnsiString ID() const { return FID; }
    void SetID(const AnsiString& Value) { SetField(FID, Value); }
    // Date-time doubles (DateUtils.h).
    double Created() const { return FCreated; }
    void SetCreated(double Value) { SetField(FCreated, Value); }
    double TimeStamp() const { return FTimeStamp; }
    void SetTimeStamp(double Value) { SetField(FTimeStamp, Value); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { SetField(FImageIndex, Value); }
    bool Marked() const { return FMarked; }
    void SetMarked(bool Value) { SetField(FMarked, Value); }
    TColor UserColor() const { return FUserColor; }
    void SetUserColor(TColor Value) { SetField(FUserColor, Value); }
    int OrderIndex() const { return FOrderIndex; }
    void SetOrderIndex(int Value) { SetField(FOrderIndex, Value); }

    void ToggleMarker() { SetMarked(!Marked()); }
    // The row's background: red when marked, else the user colour when it is not 0.
    void DrawBackground(TColor& ItemColor, TItemEraseAction& EraseAction) const {
        DrawMarkedBackground(FMarked, FUserColor, ItemColor, EraseAction);
    }

private:
    friend class TDBCollection;

    int FDBInc = 0;
    AnsiString FID;
    double FCreated = 0;
    double FTimeStamp = 0;
    int FImageIndex = 0;
    bool FMarked = false;
    TColor FUserColor = 0;
    int FOrderIndex = 0;
};

// Items mirrored from database rows of the object whose key is ParentID. Copying a published
// collection of this class (AssignStreamableClass) takes the source's ParentID along.
class TDBCollection : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TDBCollection(QObject* parent = nullptr);
    // For descendants whose items derive from TDBCollectionItem.
    explicit TDBCollection(TItemClass ItemClass, QObject* parent = nullptr);

    // The database key of the object that owns the collection.
    AnsiString ParentID;

    TDBCollectionItem* Add() override;
    TDBCollectionItem* Items(int Index) const;
    // Assigns Value onto the item at Index.
    void SetItem(int Index, const TDBCollectionItem* Value);

    // The first item whose ID equals aID without regard to case; -1 if none.
    int IndexOfID(const AnsiString& aID) const;
    // Every item's OrderIndex becomes its position, without change events.
    void UpdateOrderIndizes();
};

} // namespace korvanta

#pragma once

#include "runtime/TreeViewTypes.h"
#include "stream/StreamableCollection.h"

#include <QPointer>
#include <QString>

#include <vector>

namespace korvanta {

class TColorCollection;
class TBlobCollection;

// An item with only a marker and a colour. Stored after IntegerA: Marked, UserColor, IntegerB.
class TColorCollectionItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(bool Marked READ Marked WRITE SetMarked)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    // Reserved.
    Q_PROPERTY(int IntegerB READ IntegerB WRITE SetIntegerB)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    // The collection, when it is a TColorCollection.
    TColorCollection* Parent() const;

    bool Marked() const { return FMarked; }
    void SetMarked(bool Value) { SetField(FMarked, Value); }
    TColor UserColor() const { return FUserColor; }
    void SetUserColor(TColor Value) { SetField(FUserColor, Value); }
    int IntegerB() const { return FIntegerB; }
    void SetIntegerB(int Value) { FIntegerB = Value; }

    void ToggleMarker() { SetMarked(!Marked()); }
    // The row's background: red when marked, else the user colour when it is not 0.
    void DrawBackground(TColor& ItemColor, TItemEraseAction& EraseAction) const {
        DrawMarkedBackground(FMarked, FUserColor, ItemColor, EraseAction);
    }
    // Takes Marked and UserColor of Other without change events; nothing for null.
    void Merge(const TColorCollectionItem* Other);

private:
    bool FMarked = false;
    TColor FUserColor = 0;
    int FIntegerB = 0;
};

class TColorCollection : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TColorCollection(QObject* parent = nullptr);
    // For descendants whose items derive from TColorCollectionItem.
    explicit TColorCollection(TItemClass ItemClass, QObject* parent = nullptr);

    TColorCollectionItem* Add() override;
    TColorCollectionItem* Items(int Index) const;
    // Assigns Value onto the item at Index.
    void SetItem(int Index, const TColorCollectionItem* Value);
};

// A colour item with large content that tracks which users hold it. Stored after IntegerB: IntegerC.
class TBlobCollectionItem : public TColorCollectionItem {
    Q_OBJECT
    // Reserved.
    Q_PROPERTY(int IntegerC READ IntegerC WRITE SetIntegerC)

public:
    using TColorCollectionItem::TColorCollectionItem;

    // One entry per registered user: the user's identifier and the user. The item never owns a user;
    // an entry whose user has gone holds null.
    struct TRegisteredUser {
        QString ID;
        QPointer<QObject> User;
    };
    std::vector<TRegisteredUser> RegisterList;

    // The collection, when it is a TBlobCollection.
    TBlobCollection* Parent() const;

    int IntegerC() const { return FIntegerC; }
    void SetIntegerC(int Value) { FIntegerC = Value; }

    // Adds (aID, aUser) unless an entry with the same text (case matters) and the same user exists.
    void RegisterUser(QObject* aUser, const QString& aID);
    // Removes the first entry with the same text and the same user; nothing when there is none.
    void UnRegisterUser(QObject* aUser, const QString& aID);

private:
    int FIntegerC = 0;
};

class TBlobCollection : public TColorCollection {
    Q_OBJECT

public:
    explicit TBlobCollection(QObject* parent = nullptr);
    // For descendants whose items derive from TBlobCollectionItem.
    explicit TBlobCollection(TItemClass ItemClass, QObject* parent = nullptr);

    TBlobCollectionItem* Add() override;
    TBlobCollectionItem* Items(int Index) const;
    void SetItem(int Index, const TBlobCollectionItem* Value);
};

} // namespace korvanta

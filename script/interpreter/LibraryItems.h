#pragma once

#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"

#include <QObject>
#include <QString>

// The process-wide table of outside libraries and their routines that External declarations of
// scripts name. Calls look a library and a routine up here by name and end there: nothing ever
// loads native code from a name a script chose, so the table stays empty and LibraryHandle 0.
namespace korvanta {
namespace LibraryItemsTypes {
Q_NAMESPACE

// The calling convention of an outside routine; the ordinals are stored.
enum TDLLCallType : int {
    dctstdcall = 0,
    dctregister = 1,
    dctpascal = 2,
    dctcdecl = 3,
};
Q_ENUM_NS(TDLLCallType)

} // namespace LibraryItemsTypes
using namespace LibraryItemsTypes;

// One routine of a library. Stored after IntegerA: MethodeName, ProgAdress, CallType.
class TMethodeItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString MethodeName READ MethodeName WRITE SetMethodeName)
    Q_PROPERTY(uint ProgAdress READ ProgAdress WRITE SetProgAdress)
    Q_PROPERTY(korvanta::LibraryItemsTypes::TDLLCallType CallType READ CallType WRITE SetCallType)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    KORVANTA_STORED_FIELD(QString, MethodeName, {})
    KORVANTA_STORED_FIELD(uint, ProgAdress, 0)
    KORVANTA_STORED_FIELD(TDLLCallType, CallType, dctstdcall)
};

// The routines of one library; owned by its library entry.
class TMethodeItems : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TMethodeItems(QObject* AOwner = nullptr);

    TMethodeItem* Add() override;
    TMethodeItem* GetItem(int Index) const;
    void SetItem(int Index, const TMethodeItem* Value);
    // The first routine of that name without regard to case; -1 for none.
    int IndexOfName(const QString& Name) const;
};

// One library. Stored after IntegerA: LibraryName, LibraryHandle (32 bits, as stored files hold
// it), MethodeItems.
class TLibraryItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString LibraryName READ LibraryName WRITE SetLibraryName)
    Q_PROPERTY(uint LibraryHandle READ LibraryHandle WRITE SetLibraryHandle)
    Q_PROPERTY(korvanta::TMethodeItems* MethodeItems READ MethodeItems)

public:
    explicit TLibraryItem(TSortableCollection* Collection = nullptr);

    KORVANTA_STORED_FIELD(QString, LibraryName, {})
    KORVANTA_STORED_FIELD(uint, LibraryHandle, 0)

public:
    TMethodeItems* MethodeItems() const { return FMethodeItems; }

private:
    TMethodeItems* FMethodeItems;
};

class TLibraryItems : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TLibraryItems(QObject* AOwner = nullptr);

    TLibraryItem* Add() override;
    TLibraryItem* GetItem(int Index) const;
    void SetItem(int Index, const TLibraryItem* Value);
    // The first library of that name without regard to case; -1 for none.
    int IndexOfName(const QString& Name) const;
};

// The program's table; empty.
TLibraryItems& LibraryItems();

} // namespace korvanta

#pragma once

// Small collections and items for the tests of the collection forms.

#include "stream/IDCollection.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QStringList>

namespace korvanta::test {

class TPerson : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(int Age READ Age WRITE SetAge)
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(int, Age, 0)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;
};

// The same item in a newer program version: two more trailing properties.
class TPersonV2 : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(int Age READ Age WRITE SetAge)
    Q_PROPERTY(korvanta::AnsiString Note READ Note WRITE SetNote)
    Q_PROPERTY(int Extra READ Extra WRITE SetExtra)
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(int, Age, 0)
    KORVANTA_STORED_FIELD(AnsiString, Note, {})
    KORVANTA_STORED_FIELD(int, Extra, 0)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;
};

// One property of every kind that sorting treats differently.
class TSortable : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int Number READ Number WRITE SetNumber)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(double Amount READ Amount WRITE SetAmount)
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    // Identifies an item across a sort.
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    KORVANTA_STORED_FIELD(int, Number, 0)
    KORVANTA_STORED_FIELD(bool, Flag, false)
    KORVANTA_STORED_FIELD(double, Amount, 0)
    KORVANTA_STORED_FIELD(AnsiString, Text, {})
    KORVANTA_STORED_FIELD(QString, Title, {})
    KORVANTA_STORED_FIELD(qint64, Big, 0)
    KORVANTA_STORED_FIELD(QStringList, Lines, {})
    KORVANTA_STORED_FIELD(int, Tag, 0)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;
};

// An object that holds a collection between two integers, as settings objects hold their lists.
class TRoster : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int A READ A WRITE SetA)
    Q_PROPERTY(korvanta::TStreamableCollection* People READ People)
    Q_PROPERTY(int B READ B WRITE SetB)

public:
    explicit TRoster(QObject* parent = nullptr) : TStreamableClass(parent) {
        FPeople->OnChange = [this](QObject* sender) { OnChanged(sender); };
    }
    int A() const { return FA; }
    void SetA(int v) { SetField(FA, v); }
    int B() const { return FB; }
    void SetB(int v) { SetField(FB, v); }
    TStreamableCollection* People() const { return FPeople; }

private:
    int FA = 0;
    int FB = 0;
    TStreamableCollection* FPeople = new TStreamableCollection(TItemClass::Of<TPerson>(), this);
};

// An identified item that holds identified items of its own.
class TFolderItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::TIDCollection* Children READ Children)

public:
    using TIDCollectionItem::TIDCollectionItem;
    TIDCollection* Children() const { return FChildren; }

private:
    TIDCollection* FChildren = new TIDCollection(this);
};

// An item of every kind the kept blocks of a long list know, with a nested list and a nested
// object; counts the entries made.
class TLedgerEntry : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(int Number READ Number WRITE SetNumber)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(double Amount READ Amount WRITE SetAmount)
    Q_PROPERTY(korvanta::TStreamableCollection* Children READ Children)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    Q_PROPERTY(korvanta::test::TRoster* Roster READ Roster)
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(QString, Title, {})
    KORVANTA_STORED_FIELD(int, Number, 0)
    KORVANTA_STORED_FIELD(bool, Flag, false)
    KORVANTA_STORED_FIELD(double, Amount, 0)
    KORVANTA_STORED_FIELD(qint64, Big, 0)

public:
    explicit TLedgerEntry(TSortableCollection* Collection = nullptr) : TStreamableCollectionItem(Collection) {
        ++Made;
        FChildren->OnChange = [this](QObject* sender) { OnChanged(sender); };
        FRoster->OnChange = [this](QObject* sender) { OnChanged(sender); };
    }
    TStreamableCollection* Children() const { return FChildren; }
    TRoster* Roster() const { return FRoster; }

    static inline int Made = 0;

private:
    TStreamableCollection* FChildren = new TStreamableCollection(TItemClass::Of<TPerson>(), this);
    TRoster* FRoster = new TRoster(this);
};

// The entry in a newer program (one more trailing property) and in an older one (the first two).
class TLedgerEntryV2 : public TLedgerEntry {
    Q_OBJECT
    Q_PROPERTY(int Extra READ Extra WRITE SetExtra)
    KORVANTA_STORED_FIELD(int, Extra, 0)

public:
    using TLedgerEntry::TLedgerEntry;
};

class TLedgerEntryV0 : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(QString, Title, {})

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;
};

// A list of entries or of sortable items that keeps the item blocks it reads until it is used,
// or (Keep false) reads them at once as every other list does.
class TKeptList : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TKeptList(bool Keep, TItemClass ItemClass = TItemClass::Of<TLedgerEntry>())
        : TStreamableCollection(ItemClass) {
        DeferItemsOnLoad = Keep;
    }
};

// Adds a person with name and age to a collection of TPerson items.
inline TPerson* AddPerson(TStreamableCollection& people, const char* name, int age) {
    auto* person = static_cast<TPerson*>(people.Add());
    person->SetName(name);
    person->SetAge(age);
    return person;
}

} // namespace korvanta::test

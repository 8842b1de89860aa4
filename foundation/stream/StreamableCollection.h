#pragma once

#include "runtime/SpeicherManager.h"
#include "stream/StreamableClass.h"
#include "stream/TypeInfo.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QIODevice;

namespace korvanta {

class TSortableCollection;
class TStreamableCollectionItem;

// The class of the items a collection creates: its meta-object and a constructor that puts the new
// item into the given collection.
//
//   TStreamableCollection actions(TItemClass::Of<TActionItem>());
struct TItemClass {
    const QMetaObject* MetaObject = nullptr;
    TStreamableCollectionItem* (*Create)(TSortableCollection* Collection) = nullptr;

    template <class T> static TItemClass Of() {
        return {&T::staticMetaObject, [](TSortableCollection* Collection) -> TStreamableCollectionItem* {
                    return new T(Collection);
                }};
    }
};

// Lists of like objects: participants, documents, forms, tenants, actions. A collection owns its
// items in order; an item belongs to at most one collection.
//
// Stream form: Int32 item count N, then N item blocks (StreamableClass.h) in collection order. The
// collection's own properties are not stored. The collection has no end position of its own: it is
// skipped by reading it, or by the end position of the object block that holds it.
//
// Items are created through the item class (Add), or by constructing an item with the collection
// (`new TActionItem(&actions)`); either way the collection owns it, and deleting the item takes it
// out. An item made without a collection belongs to whoever made it.
//
// Main thread (or the service thread) only, like the objects that hold collections.

// The list of items and its sorting by a named property.
class TSortableCollection : public QObject, private TCountedObject {
    Q_OBJECT

public:
    explicit TSortableCollection(TItemClass ItemClass, QObject* parent = nullptr);
    // Frees the items.
    ~TSortableCollection() override;

    // The property last sorted by, and its kind.
    QString PropName;
    TTypeKind SortTypeKind = tkUnknown;

    const TItemClass& ItemClass() const { return FItemClass; }
    int Count() const { return int(FItems.size()) + FDeferredCount; }
    // Raises EListError for an index outside the list.
    TStreamableCollectionItem* Items(int Index) const;
    // A new item of the item class at the end.
    virtual TStreamableCollectionItem* Add();
    // Removes and frees all items.
    void Clear();
    // Removes and frees the item at Index; raises EListError outside the list.
    virtual void Delete(int Index);

    // Negative, 0 or positive as Item1 sorts before, with or after Item2 by PropName. Always 0 here.
    virtual int Compare(TStreamableCollectionItem* Item1, TStreamableCollectionItem* Item2,
                        const QString& PropName);
    // Sorts stably by the published property aPropName of the items, through Compare; nothing when
    // the first item lacks it or it is of a kind that does not compare.
    void Sort(const QString& aPropName);

    // Changes whenever items leave the list or change places; appending leaves it alone. What an
    // index of the items by position (TCollectionKeyIndex) checks to know it still holds.
    quint64 OrderVersion() const { return FOrderVersion; }

protected:
    // Called by an item that joins the collection.
    virtual void InsertItem(TStreamableCollectionItem* Item);
    // Takes the items out of the list without freeing them (they keep pointing here); PutBackItems
    // or FreeItems must follow.
    QList<TStreamableCollectionItem*> TakeItems();
    void PutBackItems(QList<TStreamableCollectionItem*> Items);
    static void FreeItems(const QList<TStreamableCollectionItem*>& Items);
    // Called whenever the list changed, for what a descendant keeps beside its items: Appended is
    // the item that just joined at the end (its own constructor still to run), null when items
    // left, changed places or were replaced (by a descendant's destructor that clears the list
    // too).
    virtual void ItemListChanged(TStreamableCollectionItem* Appended);

    // Items appended as plain values whose objects are made only when someone needs one (a long
    // series read and counted needs none): a descendant keeps the values behind the made items and
    // counts them here. Count includes them; every other use of the list makes them first, through
    // MakeDeferredItems, which appends their objects in order as Add would. Clear forgets them
    // through DropDeferredItems.
    void AppendDeferredItems(int Count) { FDeferredCount += Count; }
    virtual void MakeDeferredItems();
    virtual void DropDeferredItems();

private:
    friend class TStreamableCollectionItem;
    void RemoveItem(TStreamableCollectionItem* Item);
    // OrderVersion moves on, and ItemListChanged hears of it.
    void orderChanged();
    void makeDeferredItems() const {
        if (FDeferredCount > 0)
            const_cast<TSortableCollection*>(this)->makeDeferredItemsNow();
    }
    void makeDeferredItemsNow();

    TItemClass FItemClass;
    QList<TStreamableCollectionItem*> FItems;
    int FDeferredCount = 0;
    quint64 FOrderVersion = 0;
};

// A collection with change notification, copying, and the stream and string forms.
class TStreamableCollection : public TSortableCollection {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "OnAssign OnGetCryptKey")

public:
    explicit TStreamableCollection(TItemClass ItemClass, QObject* parent = nullptr);
    ~TStreamableCollection() override;

    // Fired by Change (sender: the collection); owners wire it to their OnChanged.
    TNotifyEvent OnChange;
    // Fired by Assign and AssignWithNewID before the items are replaced.
    TNotifyEvent OnAssign;
    // Chooses the cipher of the file forms; see TOnGetCryptKey.
    TOnGetCryptKey OnGetCryptKey;
    // Set by Change; cleared by a successful stream load or save and by the file forms.
    bool Changed = false;
    // Change does nothing while above 0.
    int UpdateCount = 0;

    // Adds an item of the item class, then Change.
    TStreamableCollectionItem* Add() override;
    // Clear, then Change.
    void ClearAndChange();
    // Removes and frees the item at Index, then Change.
    void Delete(int Index) override;

    // Replaces the items by copies of Source's items (through each item's Assign); nothing unless
    // Source is a TStreamableCollection.
    virtual void Assign(const QObject* Source);
    // The same with new identifiers for the copied items and their nested collections.
    void AssignWithNewID(const QObject* Source);

    virtual void Change();
    // Every item's change event lands here.
    void OnChanged(QObject* Sender);
    void BeginUpdate();
    // Never below 0.
    void EndUpdate();

    // Replaces the items by those read from F. On failure the collection keeps the items it had
    // before the call. IgnoreClass is accepted and not passed on.
    virtual bool LoadFromStream(QIODevice& F, const QString& IgnoreClass = {});
    // False while the application-wide error flag is set (writing nothing) or when an item cannot
    // be written. IgnoreProperty names an ANSI-kind item property written as empty text.
    virtual bool SaveToStream(QIODevice& F, const QString& IgnoreProperty = {});
    // False for an empty string.
    virtual bool LoadFromString(const AnsiString& Source);
    // Empty when the save fails.
    virtual AnsiString SaveToString();
    // The XML form (StreamableXML.h): an element named after the collection's class under RootNode,
    // with the attribute "count" and the items' elements. SaveToXML is false while the
    // application-wide error flag is set (writing nothing) or when an item cannot be written.
    // LoadFromXML replaces the items by those of the first such element under RootNode (none when
    // there is no such element or it has no "count"); the count's missing item elements give items
    // with constructor values. On failure the collection keeps the items it had.
    virtual bool SaveToXML(TXMLLib* XMLLib, TXMLNode* RootNode);
    virtual bool LoadFromXML(TXMLLib* XMLLib, TXMLNode* RootNode);
    // 4 plus the size estimate of every item.
    int Size() const;

    // The file forms: the stream form, optionally enciphered as OnGetCryptKey chooses (plain, DES
    // or the AES text; never a trailer). A load that fails or is cancelled keeps the items; a save
    // writes a temporary file beside the old one and renames it, and writes nothing while the
    // application-wide error flag is set. Both clear Changed on success.
    virtual bool LoadFromFile(const QString& FileName);
    virtual bool SaveToFile(const QString& FileName, const QString& IgnoreProperty = {});

    // By the property's kind: integers and enumerations as numbers, floats as numbers, texts
    // case-insensitively for the ASCII letters only; every other kind compares equal.
    int Compare(TStreamableCollectionItem* Item1, TStreamableCollectionItem* Item2,
                const QString& PropName) override;

protected:
    // Set by a descendant whose lists grow long and are often loaded and never looked at (a form's
    // grid rows): LoadFromStream from a memory stream then checks the item blocks and keeps them
    // as bytes, and the items are read from them, as the load would have read them, when the list
    // is first used (any access but Count). Blocks the check cannot vouch for (damage, data of a
    // newer program, kinds it does not know) are read at once as before. Only for item classes
    // that can be made outside a list and whose nested objects are made by their constructor and
    // read in the common block form.
    bool DeferItemsOnLoad = false;
    void MakeDeferredItems() override;
    void DropDeferredItems() override;

private:
    void InsertItem(TStreamableCollectionItem* Item) override;
    void assignItems(const QObject* Source, bool NewID);
    bool loadDeferred(QIODevice& F);

    // The item blocks kept by loadDeferred, their end positions counted from the first block.
    QByteArray FDeferredBlocks;
    int FDeferredBlockCount = 0;
};

// An element of a collection. Descendants declare their stored fields as Q_PROPERTYs after the
// inherited IntegerA; a setter stores a changed value and calls Change (SetField does both).
//
//   class TActionItem : public TStreamableCollectionItem {
//       Q_OBJECT
//       Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
//   public:
//       using TStreamableCollectionItem::TStreamableCollectionItem;
//       ...
//   };
//
// Counted in the live-object counter.
class TStreamableCollectionItem : public QObject, private TCountedObject {
    Q_OBJECT
    // Reserved; the first stored property of every item.
    Q_PROPERTY(int IntegerA READ IntegerA WRITE SetIntegerA)

public:
    // Joins Collection (which then owns the item) unless it is null.
    explicit TStreamableCollectionItem(TSortableCollection* Collection = nullptr);
    // Leaves its collection.
    ~TStreamableCollectionItem() override;

    // Fired by Change (sender: the item); the collection wires it to its OnChanged.
    TNotifyEvent OnChange;
    // Change does nothing while above 0.
    int UpdateCount = 0;

    TSortableCollection* Collection() const { return FCollection; }
    // The position in the collection, -1 without one.
    int Index() const;
    // Moves the item to Value inside its collection.
    void SetIndex(int Value);

    int IntegerA() const { return FIntegerA; }
    void SetIntegerA(int Value) { FIntegerA = Value; }

    // The item's own changes since its last stream load or save.
    bool Changed() const { return FChanged; }
    void SetChanged(bool Value) { FChanged = Value; }
    // The last block read held data this program does not know; such an item refuses to be saved.
    bool IsReadOnly() const { return FIsReadOnly; }

    // Copies the published properties of Source onto the item (AssignStreamableClass).
    virtual void Assign(const QObject* Source);
    // The same with a new ID for the item and for the items of its nested collections.
    void AssignWithNewID(const QObject* Source);
    // The same leaving out nested objects of the class IgnoreClassName.
    void AssignAndIgnoreClass(const QObject* Source, const QString& IgnoreClassName);

    void BeginUpdate();
    // Never below 0.
    void EndUpdate();
    virtual void Change();
    // Nested objects of an item wire their change event here.
    virtual void OnChanged(QObject* Sender);

    virtual bool LoadFromStream(QIODevice& F, const QString& IgnoreClass = {});
    // False, writing nothing, while the application-wide error flag is set or the item is read-only.
    virtual bool SaveToStream(QIODevice& F, const QString& IgnoreClass = {},
                              const QString& IgnoreProperty = {});
    // The XML form: the object's (TStreamableClass::SaveToXML), and its reading inside the update
    // bracket, after which Changed is cleared.
    virtual bool SaveToXML(TXMLLib* XMLLib, TXMLNode* ParentNode);
    virtual bool LoadFromXML(TXMLLib* XMLLib, TXMLNode* Node);
    // False for an empty string.
    bool LoadFromString(const AnsiString& Source, const QString& IgnoreClass = {});
    // Empty when the save fails.
    AnsiString SaveToString(const QString& IgnoreClass = {});
    virtual int Size(const QString& IgnoreClass = {}) const;

    // The item alone as a file: the plain stream form. A load that fails leaves the item as it was;
    // a save replaces the file through a temporary file and writes nothing while the
    // application-wide error flag is set. Both clear Changed on success.
    bool LoadFromFile(const QString& FileName);
    bool SaveToFile(const QString& FileName);

protected:
    template <class T> void SetField(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        Change();
    }

    bool FIsReadOnly = false;
    bool FChanged = false;

private:
    friend class TSortableCollection;

    TSortableCollection* FCollection = nullptr;
    int FIntegerA = 0;
};

} // namespace korvanta

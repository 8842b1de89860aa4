/*
 * Implements an owning, sortable list of persistent items, with its stream, string and file forms,
 * and the items themselves. An item joins its list in its constructor and leaves it in its
 * destructor, so FItems here and FCollection in the item must be changed together. A load from a
 * memory buffer may keep the item blocks as checked raw bytes; the objects are then made when an
 * access first needs them. On either way of loading, the old items go only once the new data has
 * proved good. Changes travel from item to collection to owner through OnChange, and an update
 * count at each level mutes them.
 */
#include "stream/StreamableCollection.h"
#include "stream/StreamableCollection_p.h"

#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamUtils.h"
#include "stream/StreamableFile_p.h"

#include <QBuffer>
#include <QScopeGuard>

#include <QtEndian>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace korvanta {

namespace {

// The kinds whose values Compare cannot order; sorting by them changes nothing.
bool isUnsortableKind(TTypeKind kind) {
    // Passing this test does not mean that an order exists: tkInt64 passes, but
    // TStreamableCollection::Compare returns 0 for it, so the stable sort leaves the items as they
    // stand.
    switch (kind) {
    case tkClass:
    case tkMethod:
    case tkVariant:
    case tkArray:
    case tkRecord:
    case tkInterface:
    case tkDynArray:
    case tkClassRef:
    case tkPointer:
    case tkProcedure:
        return true;
    default:
        return false;
    }
}

// Subtracts the two truth values, not the operands, so nothing overflows: 7 and 3 give 1 - 0 = 1,
// 3 and 7 give 0 - 1 = -1. A NaN compares false both ways and so counts as equal to every number.
template <class T> int threeWay(T a, T b) {
    return (a > b) - (a < b);
}

// Case-insensitive for the ASCII letters only; every other code unit compares by value and a prefix
// sorts first, so "abc" < "ABD" and "Ä" differs from "ä".
int compareTextAscii(QStringView a, QStringView b) {
    // Folding goes up to capitals, which decides where the characters between the two letter
    // ranges land: '_' (95) sorts behind 'Z' (90) and therefore behind all ASCII letters.
    const auto fold = [](char16_t c) -> char16_t { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = fold(a[i].unicode());
        const char16_t cb = fold(b[i].unicode());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return threeWay(a.size(), b.size());
}

// A sort key of one item: the property of that name in the item's own class (items of one collection
// may be of derived classes), null when it has none.
const TPropInfo* sortProperty(const TStreamableCollectionItem* item, const QString& propName) {
    return FindPropInfo(item->metaObject(), propName);
}

// Stable merge sort by Compare: an item moves behind a later one only when it compares above it,
// as the original's bubble sort moved them, in n log n comparisons.
void stableSort(std::vector<TStreamableCollectionItem*>& items,
                const std::function<int(TStreamableCollectionItem*, TStreamableCollectionItem*)>& compare) {
    const size_t n = items.size();
    std::vector<TStreamableCollectionItem*> buffer(n);
    // Merges neighbouring runs of doubling width. Five items take three passes: width 1 gives
    // sorted runs of 2, 2 and 1, width 2 gives runs of 4 and 1, width 4 merges those two.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            // The clamps handle a short tail: with n = 5, width = 2 and lo = 4, both mid and hi
            // become 5, so the last item has no partner and is just copied across.
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = compare(items[i], items[j]) > 0 ? items[j++] : items[i++];
            while (i < mid)
                buffer[k++] = items[i++];
            while (j < hi)
                buffer[k++] = items[j++];
        }
        // Each pass fills the whole buffer, so after the swap items again holds the complete list,
        // and the next pass may overwrite the old one.
        items.swap(buffer);
    }
}

// ---- Item blocks checked without reading them ---------------------------------------------------------

// What a published property takes in a block, as LoadStreamableClassFromStream reads it.
struct TBlockSkimLayout;
// One property's share of a block. Nested is set for Collection and Block alone and does not own:
// a Block's layout belongs to the enclosing layout, a Collection's item layout to the cache in
// itemBlockSkimLayout.
struct TBlockSkimSlot {
    enum TKind : quint8 { Fixed4, Fixed8, Unicode, Ansi, Collection, Block };
    TKind Kind;
    const TBlockSkimLayout* Nested = nullptr;
};
// Slots stand in the stored order of the properties, since a block has no names to match them by.
// The nested layouts sit behind unique_ptr so that the raw pointers in the slots stay valid when
// the vector grows.
struct TBlockSkimLayout {
    std::vector<TBlockSkimSlot> Slots;
    // The layouts of its nested objects (nested lists' items have their own).
    std::vector<std::unique_ptr<TBlockSkimLayout>> Nested;
};

// Null where a property's reading could fail or depend on more than its bytes: a setter that may
// refuse a value, a kind read through conversions, a nested object that may be missing.
std::unique_ptr<TBlockSkimLayout> buildBlockSkimLayout(const QObject* prototype);

// Gives the layout of an item class, or null when its blocks cannot be checked by their bytes
// alone. Nothing is ever erased from the cache and a finished layout is not replaced, so the
// pointer may be used after the lock is released.
const TBlockSkimLayout* itemBlockSkimLayout(const TItemClass& itemClass) {
    // Recursive: an item's layout asks for those of its nested lists' items.
    static std::recursive_mutex mutex;
    // A null entry is an answer as well: a class that was refused once is not built and examined
    // again on the next load.
    static std::unordered_map<const QMetaObject*, std::unique_ptr<TBlockSkimLayout>> cache;
    std::lock_guard lock(mutex);
    if (const auto found = cache.find(itemClass.MetaObject); found != cache.end())
        return found->second.get();
    // None while it is built: an item that nests a list of its own class is read at once.
    cache.emplace(itemClass.MetaObject, nullptr);
    std::unique_ptr<TBlockSkimLayout> layout;
    if (itemClass.Create) {
        // An item made outside any list shows which nested objects its constructor makes.
        const std::unique_ptr<TStreamableCollectionItem> prototype(itemClass.Create(nullptr));
        layout = buildBlockSkimLayout(prototype.get());
    }
    // Looked up afresh, because building the layout may have added entries for nested item
    // classes, and a rehash would invalidate an iterator kept from before.
    std::unique_ptr<TBlockSkimLayout>& entry = cache[itemClass.MetaObject];
    entry = std::move(layout);
    return entry.get();
}

// Turns the published properties into slots in stored order. A property that takes no bytes is
// passed over with continue; one whose bytes cannot be judged alone gives up the whole class with
// nullptr. Mixing up the two would shift every slot behind it, so a new property kind must be put
// on the right side.
std::unique_ptr<TBlockSkimLayout> buildBlockSkimLayout(const QObject* prototype) {
    auto layout = std::make_unique<TBlockSkimLayout>();
    for (const TPropInfo& info : GetStreamableProperties(prototype->metaObject())) {
        if (!info.Published)
            continue;
        TBlockSkimSlot slot{TBlockSkimSlot::Fixed4};
        switch (info.Kind) {
        case tkInteger:
        case tkEnumeration:
        case tkSet:
            if (!info.Writable || !(info.IntOrdinal || info.IsBoolean()))
                return nullptr;
            break;
        case tkFloat:
        case tkInt64:
            // The kind alone is not enough: a tkFloat property held in another type than double is
            // read through a conversion, whose outcome the bytes do not show.
            if (!info.Writable || info.Type != (info.Kind == tkFloat ? QMetaType::fromType<double>()
                                                                    : QMetaType::fromType<qint64>()))
                return nullptr;
            slot.Kind = TBlockSkimSlot::Fixed8;
            break;
        case tkUString:
            if (!info.Writable || info.Type != QMetaType::fromType<QString>())
                return nullptr;
            slot.Kind = TBlockSkimSlot::Unicode;
            break;
        case tkClass: {
            if (info.ClassValue == TClassValue::None)
                continue;
            if (info.ClassValue != TClassValue::Object)
                return nullptr;
            // Taken from the prototype, so the class the constructor really made decides the
            // layout, not the declared one. When no object was made, held is null, both casts fail
            // and the last branch refuses the class.
            const QObject* held = GetObjectProp(prototype, info);
            if (const auto* collection = qobject_cast<const TStreamableCollection*>(held)) {
                slot.Kind = TBlockSkimSlot::Collection;
                slot.Nested = itemBlockSkimLayout(collection->ItemClass());
            } else if (qobject_cast<const TStreamableClass*>(held)) {
                slot.Kind = TBlockSkimSlot::Block;
                std::unique_ptr<TBlockSkimLayout> nested = buildBlockSkimLayout(held);
                // The raw pointer is taken before the move; moving a unique_ptr leaves the layout
                // itself where it is, so the slot stays right.
                slot.Nested = nested.get();
                if (nested)
                    layout->Nested.push_back(std::move(nested));
            } else {
                return nullptr;
            }
            if (!slot.Nested)
                return nullptr;
            break;
        }
        default:
            // What arrives here is either an ANSI kind or a kind that stores nothing, such as an
            // event, which must not get a slot.
            if (!IsAnsiStringKind(info.Kind))
                continue;
            if (!info.Writable || info.Type != QMetaType::fromType<AnsiString>())
                return nullptr;
            slot.Kind = TBlockSkimSlot::Ansi;
            break;
        }
        layout->Slots.push_back(slot);
    }
    return layout;
}

// Stream bytes from position Base on; Limit is the stream's size. Where Patch is set, each block's
// end position is rewritten as counted from Base.
struct TBlockSkimView {
    const char* Data;
    qint64 Base;
    qint64 Limit;
    char* Patch = nullptr;

    // Does no bounds check: the caller must know that 4 bytes from pos lie within the data. With
    // Base 104, position 110 is read at Data + 6.
    qint32 At(qint64 pos) const { return qFromLittleEndian<qint32>(Data + (pos - Base)); }
};

// Whether the block at pos reads back whole and exactly through its layout (every property there,
// nothing behind them); pos moves behind it.
bool skimBlock(const TBlockSkimLayout& layout, const TBlockSkimView& view, qint64& pos) {
    const qint64 start = pos;
    if (view.Limit - pos < 4)
        return false;
    const qint64 end = view.At(pos);
    pos += 4;
    // An end before the first property or behind the stream is damage. From here on, end is at
    // most Limit, so checks against end also keep reads inside the data.
    if (end < pos || end > view.Limit)
        return false;
    // Turns an absolute end into one for a buffer that starts at Base: with Base 104, an end of
    // 150 becomes 46. Data and Patch may name the same bytes, which works because the old end has
    // been read already and is not read again.
    if (view.Patch)
        qToLittleEndian<qint32>(qint32(end - view.Base), view.Patch + (start - view.Base));
    for (const TBlockSkimSlot& slot : layout.Slots) {
        switch (slot.Kind) {
        case TBlockSkimSlot::Fixed4:
            pos += 4;
            break;
        case TBlockSkimSlot::Fixed8:
            pos += 8;
            break;
        case TBlockSkimSlot::Unicode:
        case TBlockSkimSlot::Ansi:
        case TBlockSkimSlot::Collection: {
            if (end - pos < 4)
                return false;
            // A count of zero or below means an empty value that takes just these 4 bytes.
            const qint32 count = view.At(pos);
            pos += 4;
            if (count <= 0)
                break;
            if (slot.Kind == TBlockSkimSlot::Collection) {
                // A huge damaged count ends quickly: each block needs at least 4 bytes, so the
                // walk fails as soon as the data runs out.
                for (qint32 i = 0; i < count; ++i)
                    if (!skimBlock(*slot.Nested, view, pos) || pos > end)
                        return false;
            } else {
                // Widened before multiplying: 1,500,000,000 code units are 3,000,000,000 bytes,
                // more than a qint32 holds.
                pos += slot.Kind == TBlockSkimSlot::Unicode ? 2 * qint64(count) : qint64(count);
            }
            break;
        }
        case TBlockSkimSlot::Block:
            if (!skimBlock(*slot.Nested, view, pos))
                return false;
            break;
        }
        // The fixed and text slots advance without looking, so an overshoot is caught here, before
        // the next slot reads a count from beyond the block.
        if (pos > end)
            return false;
    }
    // Left-over bytes mean properties this program does not know. Refusing such a block sends it
    // through the ordinary read, which marks the item read-only; accepting it would lose that
    // mark.
    return pos == end;
}

} // namespace

// ---- TSortableCollection ----------------------------------------------------------------------------

TSortableCollection::TSortableCollection(TItemClass ItemClass, QObject* parent)
    : QObject(parent), FItemClass(ItemClass) {}

// Descendants are already gone here, so virtual calls made by Clear end in this class's own empty
// bodies. Clear also cuts each item's FCollection before deleting it, so no item destructor calls
// back into the dying list.
TSortableCollection::~TSortableCollection() {
    Clear();
}

TStreamableCollectionItem* TSortableCollection::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    // Count() takes in the deferred items, so a valid index can lie beyond FItems. The first such
    // access makes all of them, not just the one asked for.
    if (Index >= FItems.size())
        makeDeferredItems();
    return FItems[Index];
}

TStreamableCollectionItem* TSortableCollection::Add() {
    // The item's constructor puts it into the list through InsertItem; appending it here as well
    // would list it twice.
    return FItemClass.Create(this);
}

void TSortableCollection::Clear() {
    // Deferred blocks are dropped first, since TakeItems would otherwise build all their objects
    // only to have them deleted.
    if (FDeferredCount > 0) {
        FDeferredCount = 0;
        DropDeferredItems();
    }
    FreeItems(TakeItems());
}

void TSortableCollection::Delete(int Index) {
    makeDeferredItems();
    if (Index < 0 || Index >= FItems.size())
        throw EListError::OutOfBounds(Index);
    TStreamableCollectionItem* item = FItems.takeAt(Index);
    orderChanged();
    // The item is out of FItems already; without a collection its destructor does not call
    // RemoveItem for it a second time.
    item->FCollection = nullptr;
    delete item;
}

void TSortableCollection::InsertItem(TStreamableCollectionItem* Item) {
    // A new item joins behind the deferred ones.
    makeDeferredItems();
    FItems.append(Item);
    // Runs inside the item's base constructor, when the derived part does not exist yet: an
    // override must not use the item's own properties or virtual methods here.
    ItemListChanged(Item);
}

void TSortableCollection::ItemListChanged(TStreamableCollectionItem*) {}

void TSortableCollection::MakeDeferredItems() {}

void TSortableCollection::DropDeferredItems() {}

void TSortableCollection::makeDeferredItemsNow() {
    // The objects join through InsertItem, which must not come back here.
    FDeferredCount = 0;
    MakeDeferredItems();
}

// Serves removal, reordering and replacing the whole list, with null because no single new item is
// meant. An append does not come here: InsertItem passes the item itself and leaves the version as
// it was.
void TSortableCollection::orderChanged() {
    ++FOrderVersion;
    ItemListChanged(nullptr);
}

// Reached when an item is deleted directly. Only items that exist as objects can get here, so the
// deferred ones need not be made. The handler is taken off because it captures the collection,
// which the item no longer belongs to.
void TSortableCollection::RemoveItem(TStreamableCollectionItem* Item) {
    FItems.removeOne(Item);
    orderChanged();
    Item->OnChange = nullptr;
}

// Hands the items to the caller, who must pass them on to FreeItems or PutBackItems. They still
// point to this collection although it no longer lists them.
QList<TStreamableCollectionItem*> TSortableCollection::TakeItems() {
    makeDeferredItems();
    orderChanged();
    return std::exchange(FItems, {});
}

void TSortableCollection::PutBackItems(QList<TStreamableCollectionItem*> Items) {
    makeDeferredItems();
    orderChanged();
    // Overwrites the list without freeing what it held, so a caller with new items in it has to
    // call Clear first, as LoadFromStream does.
    FItems = std::move(Items);
}

void TSortableCollection::FreeItems(const QList<TStreamableCollectionItem*>& Items) {
    for (TStreamableCollectionItem* item : Items) {
        // Cutting the link first spares each destructor a search through the list, in which these
        // items no longer stand.
        item->FCollection = nullptr;
        delete item;
    }
}

int TSortableCollection::Compare(TStreamableCollectionItem*, TStreamableCollectionItem*, const QString&) {
    return 0;
}

void TSortableCollection::Sort(const QString& aPropName) {
    makeDeferredItems();
    if (FItems.size() < 2 || aPropName.isEmpty())
        return;
    PropName = aPropName;
    // The first item alone decides whether and by which kind the list is sorted: if its class
    // lacks the property, nothing happens, even when later items of derived classes have it.
    // PropName and SortTypeKind stay set for Compare to use.
    const TPropInfo* info = sortProperty(FItems.first(), aPropName);
    if (!info)
        return;
    SortTypeKind = info->Kind;
    if (isUnsortableKind(SortTypeKind))
        return;
    ShowHourglass();
    const auto cursor = qScopeGuard([] { ShowDefaultCursor(); });
    try {
        // Sorts a copy, so an exception thrown by Compare leaves FItems in its old order.
        std::vector<TStreamableCollectionItem*> sorted(FItems.cbegin(), FItems.cend());
        stableSort(sorted, [this](TStreamableCollectionItem* a, TStreamableCollectionItem* b) {
            return Compare(a, b, PropName);
        });
        FItems = QList<TStreamableCollectionItem*>(sorted.cbegin(), sorted.cend());
        orderChanged();
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TSortableCollection.Sort... ") + ExceptionMessage(e));
    }
}

// ---- TStreamableCollection --------------------------------------------------------------------------

TStreamableCollection::TStreamableCollection(TItemClass ItemClass, QObject* parent)
    : TSortableCollection(ItemClass, parent) {}

TStreamableCollection::~TStreamableCollection() = default;

TStreamableCollectionItem* TStreamableCollection::Add() {
    TStreamableCollectionItem* item = TSortableCollection::Add();
    Change();
    return item;
}

// Clear by itself does not mark the collection as changed; this variant is for an edit that the
// owner must hear of.
void TStreamableCollection::ClearAndChange() {
    Clear();
    Change();
}

void TStreamableCollection::Delete(int Index) {
    TSortableCollection::Delete(Index);
    Change();
}

void TStreamableCollection::InsertItem(TStreamableCollectionItem* Item) {
    TSortableCollection::InsertItem(Item);
    // Passes the item's changes on to the collection, whose own OnChange carries them further up.
    Item->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

void TStreamableCollection::Assign(const QObject* Source) {
    assignItems(Source, false);
}

void TStreamableCollection::AssignWithNewID(const QObject* Source) {
    assignItems(Source, true);
}

void TStreamableCollection::assignItems(const QObject* Source, bool NewID) {
    const auto* source = qobject_cast<const TStreamableCollection*>(Source);
    // Copying a collection onto itself would free the items before they are read.
    if (!source || source == this)
        return;
    // Called before Clear, so the handler still finds the old items in place.
    if (OnAssign)
        OnAssign(this);
    Clear();
    // Every Add calls Change, so copying 100 items fires OnChange 100 times unless the caller
    // holds BeginUpdate. Reading the source through Items may make its deferred objects.
    for (int i = 0; i < source->Count(); ++i) {
        TStreamableCollectionItem* item = Add();
        if (NewID)
            item->AssignWithNewID(source->Items(i));
        else
            item->Assign(source->Items(i));
    }
}

void TStreamableCollection::Change() {
    if (UpdateCount > 0)
        return;
    Changed = true;
    if (OnChange)
        OnChange(this);
}

void TStreamableCollection::OnChanged(QObject*) {
    Change();
}

void TStreamableCollection::BeginUpdate() {
    ++UpdateCount;
}

// Changes muted in the meantime are dropped, not sent on now; a caller who wants them known calls
// Change afterwards. The test keeps a surplus call from driving the count below zero, which would
// make a later BeginUpdate ineffective.
void TStreamableCollection::EndUpdate() {
    if (UpdateCount > 0)
        --UpdateCount;
}

bool TStreamableCollection::LoadFromStream(QIODevice& F, const QString&) {
    BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { EndUpdate(); });
    // loadDeferred refuses before it touches the items, so the ordinary read below can take over
    // and report any damage in its usual way.
    if (DeferItemsOnLoad && loadDeferred(F)) {
        Changed = false;
        return true;
    }
    // The items read so far replace the old ones only when the whole collection could be read.
    QList<TStreamableCollectionItem*> previous = TakeItems();
    bool result = false;
    try {
        const qint32 count = ReadIntegerFromStream(F);
        // Every item block holds at least its end position: a larger count is damage, and
        // believing it would loop billions of times.
        if (count > 0 && !F.isSequential() && qint64(count) * 4 > F.bytesAvailable())
            throw EStreamReadError(QStringLiteral("Ungültige Anzahl ") + QString::number(count));
        TCollectionProgress progress(this, count, 1, count, QStringLiteral("Daten laden..."));
        // Set before the loop, so a count of zero or below is a successful load of an empty
        // collection.
        result = true;
        for (int i = 0; i < count && result; ++i) {
            progress.Step(i);
            result = Add()->LoadFromStream(F);
        }
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".LoadFromStream... ") + ExceptionMessage(e));
        result = false;
    }
    if (!result) {
        // The order matters: Clear frees the items read so far, and only then may PutBackItems
        // overwrite the list. Changed keeps its old value, and F stays where reading stopped.
        Clear();
        PutBackItems(std::move(previous));
        return false;
    }
    FreeItems(previous);
    Changed = false;
    return true;
}

// Checks all blocks and keeps their bytes instead of making objects. Needs the raw bytes at hand,
// hence a QBuffer outside text mode, which would alter line ends. False means "read it the
// ordinary way", not that the data is bad; an empty collection takes that way too.
bool TStreamableCollection::loadDeferred(QIODevice& F) {
    auto* buffer = qobject_cast<QBuffer*>(&F);
    if (!buffer || !buffer->isReadable() || buffer->isTextModeEnabled())
        return false;
    const QByteArray& data = buffer->data();
    const qint64 countAt = buffer->pos();
    if (countAt < 0 || data.size() - countAt < 4)
        return false;
    const qint32 count = qFromLittleEndian<qint32>(data.constData() + countAt);
    const TBlockSkimLayout* layout = count > 0 ? itemBlockSkimLayout(ItemClass()) : nullptr;
    if (!layout)
        return false;
    const qint64 first = countAt + 4;
    qint64 pos = first;
    const TBlockSkimView view{data.constData(), 0, data.size()};
    // A first pass over the untouched data, so that nothing is copied or changed unless every
    // block is good.
    for (qint32 i = 0; i < count; ++i)
        if (!skimBlock(*layout, view, pos))
            return false;
    // Copies the blocks without their count. With the count at 100, the blocks begin at 104; if
    // the last one ends at 504, 400 bytes are kept and their end positions must drop by 104.
    QByteArray blocks(data.constData() + first, pos - first);
    // The new array is shared with nobody, so data() does not move it and both pointers name the
    // same bytes.
    const TBlockSkimView patch{blocks.constData(), first, pos, blocks.data()};
    // The result can be ignored, as the same bytes passed the check above; this pass is run for
    // the rewriting alone.
    for (qint64 at = first, i = 0; i < count; ++i)
        skimBlock(*layout, patch, at);
    // Leaves the stream behind the last block, where an ordinary read would have ended, so that
    // the next property of an enclosing object is found. Done before Clear, so a failed seek costs
    // no items.
    if (!buffer->seek(pos))
        return false;
    ClearStreamDamageOutsideReads();
    Clear();
    // Must follow Clear, which throws away any deferred blocks still held and would take the new
    // ones with them.
    FDeferredBlocks = std::move(blocks);
    FDeferredBlockCount = count;
    AppendDeferredItems(count);
    return true;
}

// Builds the objects from the kept bytes, in a buffer starting at 0 to match the rewritten end
// positions. The members are emptied before reading, and changes are muted, so that merely looking
// at a loaded list does not mark it as changed.
void TStreamableCollection::MakeDeferredItems() {
    const int count = std::exchange(FDeferredBlockCount, 0);
    QBuffer stream;
    stream.setData(std::exchange(FDeferredBlocks, {}));
    if (count <= 0 || !stream.open(QIODevice::ReadOnly))
        return;
    // As LoadFromStream would have read them: quietly, and with the progress of a long load.
    BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { EndUpdate(); });
    const TStreamDamageKeeper damage;
    TCollectionProgress progress(this, count, 1, count, QStringLiteral("Daten laden..."));
    for (int i = 0; i < count; ++i) {
        progress.Step(i);
        // The blocks were checked; a failure here is a fault of this program.
        if (!Add()->LoadFromStream(stream)) {
            Report(ptError, ClassNameOf(this) + QStringLiteral(".MakeDeferredItems... Block ") + QString::number(i));
            return;
        }
    }
}

void TStreamableCollection::DropDeferredItems() {
    FDeferredBlocks = {};
    FDeferredBlockCount = 0;
}

bool TStreamableCollection::SaveToStream(QIODevice& F, const QString& IgnoreProperty) {
    if (SpeicherManager().GlobalApplicationError && !detail::TakingUndoCopy())
        return false;
    try {
        const int count = Count();
        // Count includes deferred items, which Items makes below. When an item fails, the count
        // and the items written before it remain in F.
        WriteIntegerToStream(F, count);
        TCollectionProgress progress(this, count, 0, count - 1, QStringLiteral("Daten speichern..."));
        for (int i = 0; i < count; ++i) {
            progress.Step(i);
            // A collection with a missing item is no collection: the caller must not keep it.
            if (!Items(i)->SaveToStream(F, {}, IgnoreProperty))
                return false;
        }
        // An undo copy is no save: the changes are still not kept anywhere, so the flag has to
        // stay.
        if (!detail::TakingUndoCopy())
            Changed = false;
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TStreamableCollection.SaveToStream... ClassName = ") +
                                ClassNameOf(this) + QStringLiteral("... ") + ExceptionMessage(e));
        return false;
    }
}

bool TStreamableCollection::LoadFromString(const AnsiString& Source) {
    // Even an empty collection is saved as the 4 bytes of its zero count, so an empty string
    // cannot hold one.
    if (Source.isEmpty())
        return false;
    QBuffer stream;
    stream.setData(Source.bytes());
    stream.open(QIODevice::ReadOnly);
    return LoadFromStream(stream);
}

AnsiString TStreamableCollection::SaveToString() {
    if (SpeicherManager().GlobalApplicationError)
        return {};
    const int trace = Logger().EnterMethode(ClassNameOf(this) + QStringLiteral(".SaveToString..."));
    const auto leave = qScopeGuard([trace] { Logger().LeaveMethode(trace); });
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        // A successful save to a string clears Changed too, just as a save to any other stream
        // does.
        if (SaveToStream(stream))
            return AnsiString::fromBytes(stream.data());
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TStreamableCollection.SaveToString... ClassName = ") +
                                ClassNameOf(this) + QStringLiteral("... ") + ExceptionMessage(e));
    }
    return {};
}

int TStreamableCollection::Size() const {
    // The 4 bytes of the item count, which are all that an empty collection takes. Asking for the
    // size makes deferred items.
    int size = 4;
    for (int i = 0; i < Count(); ++i)
        size += Items(i)->Size();
    return size;
}

bool TStreamableCollection::LoadFromFile(const QString& FileName) {
    const detail::TFileOperation operation(this, ".LoadFromFile...", FileName);
    BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { EndUpdate(); });
    try {
        std::optional<QByteArray> content = detail::ReadStreamableFile(FileName);
        if (!content)
            return false;
        if (detail::Decipher(OnGetCryptKey, this, *content) == detail::TCipherStep::Cancelled)
            return false;
        // The buffer works on content itself, not on a copy, so content must be fully deciphered
        // by now and has to outlive the stream.
        QBuffer stream(&*content);
        stream.open(QIODevice::ReadOnly);
        if (!LoadFromStream(stream))
            return false;
        Changed = false;
        return true;
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".LoadFromFile... ") + ExceptionMessage(e));
        return false;
    }
}

bool TStreamableCollection::SaveToFile(const QString& FileName, const QString& IgnoreProperty) {
    if (SpeicherManager().GlobalApplicationError)
        return false;
    const detail::TFileOperation operation(this, ".SaveToFile...", FileName);
    BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { EndUpdate(); });
    // The stream save clears Changed; until the file is written the changes are not kept anywhere.
    const bool wasChanged = Changed;
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        if (!SaveToStream(stream, IgnoreProperty)) {
            Changed = wasChanged;
            return false;
        }
        QByteArray content = stream.data();
        // Enciphering comes after the whole stream form is built and before the file is touched,
        // so a cancel leaves the file on disk as it is.
        if (detail::Encipher(OnGetCryptKey, this, content, false) == detail::TCipherStep::Cancelled) {
            Changed = wasChanged;
            return false;
        }
        detail::WriteStreamableFile(FileName, content);
        Changed = false;
        return true;
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".SaveToFile... ") + ExceptionMessage(e));
        Changed = wasChanged;
        return false;
    }
}

// Relies on SortTypeKind, which Sort takes from the first item. An item without the property
// counts as 0 or as empty text: the values 5, none and -2 end up as -2, none, 5.
int TStreamableCollection::Compare(TStreamableCollectionItem* Item1, TStreamableCollectionItem* Item2,
                                   const QString& PropName) {
    const TPropInfo* info1 = sortProperty(Item1, PropName);
    const TPropInfo* info2 = sortProperty(Item2, PropName);
    switch (SortTypeKind) {
    case tkInteger:
    case tkEnumeration:
        // Three-way: the original's difference of the values overflows for distant values.
        return threeWay(info1 ? GetOrdProp(Item1, *info1) : 0, info2 ? GetOrdProp(Item2, *info2) : 0);
    case tkFloat:
        return threeWay(info1 ? GetFloatProp(Item1, *info1) : 0.0, info2 ? GetFloatProp(Item2, *info2) : 0.0);
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
        const auto text = [](const TStreamableCollectionItem* item, const TPropInfo* info) {
            if (!info)
                return QString();
            // Asks each item's own property for its kind, as two classes in one list may hold the
            // same name once as ANSI and once as Unicode text.
            return info->Kind == tkUString ? GetUnicodeStrProp(item, *info)
                                           : GetAnsiStrProp(item, *info).toQString();
        };
        return compareTextAscii(text(Item1, info1), text(Item2, info2));
    }
    default:
        return 0;
    }
}

// ---- TStreamableCollectionItem ----------------------------------------------------------------------

TStreamableCollectionItem::TStreamableCollectionItem(TSortableCollection* Collection)
    : FCollection(Collection) {
    // Without a collection the item stands alone; itemBlockSkimLayout makes its prototypes that
    // way.
    if (FCollection)
        FCollection->InsertItem(this);
}

TStreamableCollectionItem::~TStreamableCollectionItem() {
    // Covers a direct delete of a listed item. The collection's own deletions set FCollection to
    // null beforehand and skip this.
    if (FCollection)
        FCollection->RemoveItem(this);
}

int TStreamableCollectionItem::Index() const {
    return FCollection ? int(FCollection->FItems.indexOf(this)) : -1;
}

// Moves the item so that it ends up at Value: in A, B, C, D, setting A to 2 gives B, C, A, D. An
// item without a collection is left alone quietly, while a target outside the list throws.
void TStreamableCollectionItem::SetIndex(int Value) {
    const int current = Index();
    if (current < 0 || current == Value)
        return;
    if (Value < 0 || Value >= FCollection->Count())
        throw EListError::OutOfBounds(Value);
    // Value was checked against Count(), which includes deferred items; they must exist before
    // FItems can be moved that far. They join behind the present ones, so current stays right.
    FCollection->makeDeferredItems();
    FCollection->FItems.move(current, Value);
    FCollection->orderChanged();
}

void TStreamableCollectionItem::Assign(const QObject* Source) {
    AssignAndIgnoreClass(Source, {});
}

void TStreamableCollectionItem::AssignWithNewID(const QObject* Source) {
    // Mutes Change while the setters run, so copying does not announce itself; a caller for whom
    // the copy is an edit has to report it.
    BeginUpdate();
    AssignStreamableClass(Source, this, true);
    EndUpdate();
}

void TStreamableCollectionItem::AssignAndIgnoreClass(const QObject* Source, const QString& IgnoreClassName) {
    BeginUpdate();
    AssignStreamableClass(Source, this, false, IgnoreClassName);
    EndUpdate();
}

void TStreamableCollectionItem::BeginUpdate() {
    ++UpdateCount;
}

void TStreamableCollectionItem::EndUpdate() {
    if (UpdateCount > 0)
        --UpdateCount;
}

void TStreamableCollectionItem::Change() {
    if (UpdateCount > 0)
        return;
    FChanged = true;
    if (OnChange)
        OnChange(this);
}

void TStreamableCollectionItem::OnChanged(QObject*) {
    Change();
}

bool TStreamableCollectionItem::LoadFromStream(QIODevice& F, const QString& IgnoreClass) {
    BeginUpdate();
    // The flag describes the last block read; a fully understood block makes the item savable again.
    FIsReadOnly = false;
    // A failed read can leave the item half filled. The collection deals with that by freeing it
    // along with the other new items.
    const bool result = LoadStreamableClassFromStream(this, F, FIsReadOnly, IgnoreClass);
    EndUpdate();
    SetChanged(false);
    return result;
}

bool TStreamableCollectionItem::SaveToStream(QIODevice& F, const QString& IgnoreClass,
                                             const QString& IgnoreProperty) {
    // An undo copy passes over the error flag and the read-only state and leaves the changed flag
    // alone, since it must mirror the item as it is.
    if (detail::TakingUndoCopy())
        return SaveStreamableClassToStream(this, F, IgnoreClass, IgnoreProperty);
    if (SpeicherManager().GlobalApplicationError)
        return false;
    // One such item makes the save of its whole collection fail, because the collection stops at
    // the first item that returns false.
    if (FIsReadOnly) {
        Report(ptError,
               ClassNameOf(this) +
                   QStringLiteral(".SaveToStream... Die Daten stammen von einer neueren Programmversion "
                                  "und werden nicht gespeichert."));
        return false;
    }
    if (!SaveStreamableClassToStream(this, F, IgnoreClass, IgnoreProperty))
        return false;
    SetChanged(false);
    return true;
}

bool TStreamableCollectionItem::LoadFromString(const AnsiString& Source, const QString& IgnoreClass) {
    if (Source.isEmpty())
        return false;
    // A fresh buffer starts at 0, the offset SaveToString wrote the block at, so the absolute end
    // positions inside it fit.
    QBuffer stream;
    stream.setData(Source.bytes());
    stream.open(QIODevice::ReadOnly);
    return LoadFromStream(stream, IgnoreClass);
}

AnsiString TStreamableCollectionItem::SaveToString(const QString& IgnoreClass) {
    if (SpeicherManager().GlobalApplicationError)
        return {};
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        if (SaveToStream(stream, IgnoreClass))
            return AnsiString::fromBytes(stream.data());
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".SaveToString... ") + ExceptionMessage(e));
    }
    return {};
}

int TStreamableCollectionItem::Size(const QString& IgnoreClass) const {
    return StreamableClassSize(this, IgnoreClass);
}

bool TStreamableCollectionItem::LoadFromFile(const QString& FileName) {
    const detail::TFileOperation operation(this, ".LoadFromFile...", FileName);
    try {
        std::optional<QByteArray> content = detail::ReadStreamableFile(FileName);
        if (!content)
            return false;
        // The original reported success whatever the load gave.
        if (!detail::LoadWithUndo(*this, *content, FChanged, FIsReadOnly))
            return false;
        SetChanged(false);
        return true;
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".LoadFromFile... ") + ExceptionMessage(e));
        return false;
    }
}

bool TStreamableCollectionItem::SaveToFile(const QString& FileName) {
    if (SpeicherManager().GlobalApplicationError)
        return false;
    const detail::TFileOperation operation(this, ".SaveToFile...", FileName);
    // SaveToStream clears the changed flag before the file exists. Both a refused save and an
    // exception fall through to the end, where the old value is put back.
    const bool wasChanged = FChanged;
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        if (SaveToStream(stream)) {
            // Writes the bare block; unlike the collection's SaveToFile, this form has no
            // enciphering step.
            detail::WriteStreamableFile(FileName, stream.data());
            SetChanged(false);
            return true;
        }
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".SaveToFile... ") + ExceptionMessage(e));
    }
    FChanged = wasChanged;
    return false;
}

} // namespace korvanta

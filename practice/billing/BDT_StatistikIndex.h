#pragma once

#include "text/AnsiString.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <cstring>

#include <deque>
#include <memory_resource>
#include <type_traits>
#include <vector>

namespace korvanta {

class TSortableCollection;
class TStreamableCollectionItem;

// The letter-case-blind form of an 8-bit text, byte for byte as AnsiUpperCase maps it: two texts
// are equal without regard to case (SameTextA) exactly when their folded forms are equal.
QByteArray BDT_FoldCase(QByteArrayView Text);
// SameTextA without a copy of either text.
bool BDT_SameText(QByteArrayView A, QByteArrayView B);

// The position of the first item of a list by its key, kept beside the list of the billing
// statistics so that a look-up costs one hash probe instead of a scan. The answer is the first
// match a scan from the front would give: positions are checked against the list on every hit and
// the index is rebuilt in list order when the list changed behind its back (an item added, removed
// or moved other than through the list's own Add, a key edited). Empty keys are never indexed;
// their look-up is a scan.
class TBDT_KeyIndex {
public:
    // The key of an item as the index compares it (folded already where case does not count).
    using TKeyOf = QByteArray (*)(const TStreamableCollectionItem* Item);

    explicit TBDT_KeyIndex(TKeyOf KeyOf) : FKeyOf(KeyOf) {}

    // Position of the first item whose key is Key; -1 when none.
    int Find(const TSortableCollection& List, const QByteArray& Key);
    // The list's own Add appended an item with Key at its end.
    void Appended(const TSortableCollection& List, const QByteArray& Key);
    // Item's key changed from OldKey to NewKey. A new item at the end (a patient gets its number
    // after Add) joins the index; any other edit has it rebuilt before its next use.
    void KeyChanged(const TSortableCollection& List, const TStreamableCollectionItem* Item,
                    const QByteArray& OldKey, const QByteArray& NewKey);

private:
    void rebuild(const TSortableCollection& List);

    TKeyOf FKeyOf;
    QHash<QByteArray, int> FMap;
    // The list's count when the index was last complete; -1 when it must be rebuilt.
    int FCount = -1;
};

// The hash of a table slot's key and, for a short key, its bytes: a look-up decides a hit in the
// slot, without visiting the text the slot refers to. Numbers and codes are short.
template <qsizetype N> struct TBDT_SlotKey {
    quint32 Hash = 0;
    // The key's length when it is at most N, else N + 1.
    quint8 Length = 0;
    char Bytes[N] = {};

    void Set(QByteArrayView Key, quint32 KeyHash) {
        Hash = KeyHash;
        if (Key.size() <= N) {
            Length = quint8(Key.size());
            // An empty key's view may have no data at all, which memcpy must not be given.
            if (!Key.isEmpty())
                std::memcpy(Bytes, Key.data(), size_t(Key.size()));
        } else {
            Length = N + 1;
        }
    }
    // Whether Key with KeyHash is the slot's key; Stored() gives a long key as the slot refers to it.
    template <class TStored> bool Matches(QByteArrayView Key, quint32 KeyHash, TStored&& Stored) const {
        if (Hash != KeyHash)
            return false;
        if (Key.size() <= N)
            return Length == Key.size() &&
                   (Key.isEmpty() || std::memcmp(Bytes, Key.data(), size_t(Key.size())) == 0);
        return Length > N && Stored() == Key;
    }
};

// Texts that repeat through a billing file (practice and doctor numbers, fee numbers, codes), each
// kept once as a text of its own and numbered in the order they came, the empty text 0. A text
// handed out stays where it is while the pool lives. Numbers let a million recorded fee numbers
// refer to their texts in 4 bytes instead of 8.
class TBDT_TextPool {
public:
    TBDT_TextPool();
    TBDT_TextPool(const TBDT_TextPool&) = delete;
    TBDT_TextPool& operator=(const TBDT_TextPool&) = delete;

    const AnsiString& Intern(const AnsiString& Text);
    // The number of a text Intern handed out.
    quint32 Number(const AnsiString& Pooled) const {
        // The text is the first member of its entry.
        return reinterpret_cast<const TEntry*>(&Pooled)->Number;
    }
    const AnsiString& Text(quint32 Number) const { return FEntries[Number].Text; }
    // The number of the letter-case-blind form of a pooled text: two pooled texts are equal without
    // regard to case (SameTextA) exactly when their folded numbers are the same.
    quint32 Folded(quint32 Number) const { return FFolded[Number]; }

private:
    struct TEntry {
        AnsiString Text;
        quint32 Number;
    };
    static_assert(std::is_standard_layout_v<TEntry>);
    TEntry& find(QByteArrayView Text, size_t Hash, bool& Neu);
    void grow();

    // Open addressing over a power-of-two table, at most half full: entries with their hash and,
    // for short texts (numbers and codes are), their bytes, so that a hit is compared in the slot
    // instead of through the entry and its text.
    struct TSlot {
        TEntry* Entry = nullptr;
        TBDT_SlotKey<19> Key;
    };
    static_assert(sizeof(TSlot) == 32);
    std::vector<TSlot> FSlots;
    std::deque<TEntry> FEntries;
    // By number: the number of the text's folded form, its own when the text is folded already.
    std::vector<quint32> FFolded;
};

// The dates of the recorded fee numbers and diagnoses, each value once and numbered, 0 the date 0:
// a billing file names a few hundred distinct days for a million entries. Values are kept bit for
// bit, as a date may carry a time of day.
class TBDT_DatePool {
public:
    TBDT_DatePool();
    TBDT_DatePool(const TBDT_DatePool&) = delete;
    TBDT_DatePool& operator=(const TBDT_DatePool&) = delete;

    quint32 Number(double Value);
    double Value(quint32 Number) const { return FValues[Number]; }

private:
    void insert(quint64 Bits, quint32 Number);

    std::vector<double> FValues;
    // Open addressing over a power-of-two table, at most half full: the number plus one, 0 free.
    std::vector<quint32> FSlots;
};

// PatientenIndizes of a total: the PVS numbers of the counted patients, each followed by ",", and,
// once the text holds more than a few entries, a hash set of where its entries start, so that
// adding a patient does not search the growing text. Most totals list a handful of patients and
// the largest tens of thousands: positions in the text cost 16 bytes an entry where a set of
// texts would cost a hundred. The text stays exactly what appending to it would give.
class TBDT_PatientenIndizes {
public:
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value);
    // The entries of the text split at ",", the closing "," adding none.
    int Count() const { return FCount; }
    // Appends the number and "," unless it stands in the text as a whole entry; true when it did.
    bool Add(const AnsiString& PVSPatientennummer);
    // Appends a number the caller knows is not in the text yet (the statistics run writes a
    // patient's first join of a total only); the set of entries is rebuilt when Add next needs it.
    void AddNew(QByteArrayView PVSPatientennummer);

private:
    // Below this many entries the text is searched.
    static constexpr int SetFrom = 16;
    bool contains(QByteArrayView Number, size_t Hash) const;
    QByteArrayView entryAt(qsizetype Start) const;
    void insertEntry(qsizetype Start, size_t Hash);
    void fillEntries();

    AnsiString FText;
    // Open addressing over a power-of-two table, at most half full: the high half of the entry's
    // hash over the start of the entry plus one, 0 for a free slot. Empty until the text holds
    // SetFrom entries, and after AddNew until Add needs it again.
    std::vector<quint64> FSlots;
    int FCount = 0;
};

// A patient's recorded fee numbers or diagnoses: entries appended in blocks of BlockSize from the
// statistics' memory pool. The lists of all patients grow side by side, a few dozen entries each:
// blocks of a few cache lines leave less unused than a deque's 512-byte blocks, and unlike a growing
// array no outgrown copies behind. The first block and the last entry are reached without the block
// directory, as the run works on the last entry and most lists fit in a block or two.
template <class T, size_t BlockSize> class TBDT_BlockList {
    static_assert(std::is_trivially_copyable_v<T> && (BlockSize & (BlockSize - 1)) == 0);

public:
    explicit TBDT_BlockList(std::pmr::memory_resource* Resource) : FBlocks(Resource) {}
    TBDT_BlockList(const TBDT_BlockList&) = delete;
    TBDT_BlockList& operator=(const TBDT_BlockList&) = delete;
    ~TBDT_BlockList() { clear(); }

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    T& front() { return *FFirst; }
    T& back() { return *FLast; }
    T& operator[](size_t Index) {
        if (Index + 1 == FSize)
            return *FLast;
        if (Index < BlockSize)
            return FFirst[Index];
        return FBlocks[Index / BlockSize][Index % BlockSize];
    }
    const T& operator[](size_t Index) const { return const_cast<TBDT_BlockList&>(*this)[Index]; }

    void push_back(const T& Value) {
        if (FSize % BlockSize == 0) {
            FLast = static_cast<T*>(resource()->allocate(sizeof(T) * BlockSize, alignof(T)));
            FBlocks.push_back(FLast);
            FFirst = FBlocks.front();
        } else {
            ++FLast;
        }
        *FLast = Value;
        ++FSize;
    }
    // Gives the blocks and the directory back to the pool.
    void clear() {
        for (T* block : FBlocks)
            resource()->deallocate(block, sizeof(T) * BlockSize, alignof(T));
        FBlocks.clear();
        FBlocks.shrink_to_fit();
        FFirst = FLast = nullptr;
        FSize = 0;
    }

private:
    std::pmr::memory_resource* resource() const { return FBlocks.get_allocator().resource(); }

    std::pmr::vector<T*> FBlocks;
    T* FFirst = nullptr;
    T* FLast = nullptr;
    size_t FSize = 0;
};

// Memory for the bulk data of a statistics run (the patients' recorded fee numbers and
// diagnoses, hundreds of MB for a large file): taken from the system in 2 MiB-aligned chunks
// asked to be backed by huge pages, handed out in order and given back all at once when the arena
// goes. The data are written in the random order the file names patients in, so each 4 KiB page
// would cost a fault and a translation miss of its own. Nothing is given back before the end: the
// pool above it keeps what its users free for reuse.
class TBDT_Arena : public std::pmr::memory_resource {
public:
    TBDT_Arena() = default;
    TBDT_Arena(const TBDT_Arena&) = delete;
    TBDT_Arena& operator=(const TBDT_Arena&) = delete;
    ~TBDT_Arena() override;

private:
    void* do_allocate(size_t Bytes, size_t Alignment) override;
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override {
        return this == &Other;
    }

    struct TChunk {
        void* Base;
        size_t Size;
    };
    std::vector<TChunk> FChunks;
    char* FNext = nullptr;
    char* FEnd = nullptr;
};

} // namespace korvanta

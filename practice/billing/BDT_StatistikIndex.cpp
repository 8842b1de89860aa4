/*
 * Turns repeated searches over growing billing data into hash probes: an item's position by its
 * key, repeated texts and dates as small numbers, and the entries of a comma-separated patient
 * list. The key index sits beside a list it does not own, so it compares counts and reads the key
 * at a found position again before it answers. The text pool, the date pool and the patient list
 * share one scheme: a power-of-two table with linear probing, refilled larger before it passes
 * half full, so that a search always meets a free slot and ends. Case folding goes through one
 * 256-entry table, which the text pool uses to link a text to its folded form. The arena stands
 * apart from these and supplies raw memory that goes back to the system when it is destroyed.
 */
#include "billing/BDT_StatistikIndex.h"

#include "stream/StreamableCollection.h"
#include "text/StringUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace korvanta {

namespace {

// AnsiUpperCase maps one byte to one byte, so its table folds any text byte by byte.
const std::array<char, 256>& bdtFoldTable() {
    // Built once, on first use; the language makes the initialisation of a local static
    // thread-safe.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QByteArray upper = AnsiUpperCase(AnsiString::fromBytes(all)).bytes();
        // Should the conversion return another length, positions would no longer match bytes, so
        // each byte then maps to itself.
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = upper.size() == 256 ? upper[i] : char(i);
        return t;
    }();
    return table;
}

} // namespace

QByteArray BDT_FoldCase(QByteArrayView Text) {
    const auto& table = bdtFoldTable();
    QByteArray result(Text.size(), Qt::Uninitialized);
    char* out = result.data();
    for (qsizetype i = 0; i < Text.size(); ++i)
        out[i] = table[uchar(Text[i])];
    return result;
}

bool BDT_SameText(QByteArrayView A, QByteArrayView B) {
    // Folding keeps the length, so texts of different lengths cannot match.
    if (A.size() != B.size())
        return false;
    const auto& table = bdtFoldTable();
    for (qsizetype i = 0; i < A.size(); ++i)
        if (table[uchar(A[i])] != table[uchar(B[i])])
            return false;
    return true;
}

// ---- TBDT_KeyIndex ----

void TBDT_KeyIndex::rebuild(const TSortableCollection& List) {
    FMap.clear();
    const int count = List.Count();
    FMap.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QByteArray key = FKeyOf(List.Items(i));
        // The first position wins: keys A, B, A give A → 0 and B → 1, as a scan from the front
        // would.
        if (!key.isEmpty() && !FMap.contains(key))
            FMap.insert(key, i);
    }
    FCount = count;
}

int TBDT_KeyIndex::Find(const TSortableCollection& List, const QByteArray& Key) {
    if (Key.isEmpty()) {
        for (int i = 0; i < List.Count(); ++i)
            if (FKeyOf(List.Items(i)).isEmpty())
                return i;
        return -1;
    }
    // The second round is for a stale position. If A, B became B, A, the map still says B → 1, but
    // item 1 now has key A; the reset count forces a rebuild, and the next round finds B at 0.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (FCount != List.Count())
            rebuild(List);
        const auto it = FMap.constFind(Key);
        if (it == FMap.constEnd())
            return -1;
        if (*it < List.Count() && FKeyOf(List.Items(*it)) == Key)
            return *it;
        // The list was rearranged without a change of its count.
        FCount = -1;
    }
    return -1;
}

void TBDT_KeyIndex::Appended(const TSortableCollection& List, const QByteArray& Key) {
    // Called after the item is in the list, so a current index is exactly one behind. Any other
    // difference means the list changed elsewhere, and adding one key would hide that.
    if (FCount != List.Count() - 1) {
        FCount = -1;
        return;
    }
    if (!Key.isEmpty() && !FMap.contains(Key))
        FMap.insert(Key, List.Count() - 1);
    FCount = List.Count();
}

void TBDT_KeyIndex::KeyChanged(const TSortableCollection& List, const TStreamableCollectionItem* Item,
                               const QByteArray& OldKey, const QByteArray& NewKey) {
    const int last = List.Count() - 1;
    // An index whose count differs is rebuilt by the next Find anyway, so there is nothing to
    // maintain.
    if (FCount != List.Count() || last < 0)
        return;
    // Only the last item can join in place: a new key further forward might have to displace a
    // later duplicate's position. An old key mapped to this item would stay behind as a wrong
    // entry, so that case needs a rebuild too.
    if (List.Items(last) != Item || (!OldKey.isEmpty() && FMap.value(OldKey, -1) == last)) {
        FCount = -1;
        return;
    }
    if (!NewKey.isEmpty() && !FMap.contains(NewKey))
        FMap.insert(NewKey, last);
}

// ---- TBDT_TextPool ----

TBDT_TextPool::TBDT_TextPool() : FSlots(64) {
    // Takes number 0 for the empty text before any other text can.
    Intern(AnsiString());
}

// Returns the entry for Text, adding it when the probe reaches a free slot. It never enlarges the
// table, so the caller must have made room first.
TBDT_TextPool::TEntry& TBDT_TextPool::find(QByteArrayView Text, size_t Hash, bool& Neu) {
    const size_t mask = FSlots.size() - 1;
    const quint32 hash = quint32(Hash);
    for (size_t i = Hash & mask;; i = (i + 1) & mask) {
        TSlot& slot = FSlots[i];
        if (!slot.Entry) {
            const auto number = quint32(FEntries.size());
            // A copy of its own, so that the pool does not keep a reader's text block alive.
            slot.Entry = &FEntries.emplace_back(TEntry{AnsiString::fromBytes(Text.toByteArray()), number});
            slot.Key.Set(Text, hash);
            // A new text counts as its own folded form until Intern finds otherwise. This keeps
            // FFolded as long as FEntries.
            FFolded.push_back(number);
            Neu = true;
            return *slot.Entry;
        }
        if (slot.Key.Matches(Text, hash, [&] { return QByteArrayView(slot.Entry->Text.bytes()); })) {
            Neu = false;
            return *slot.Entry;
        }
    }
}

// Only slots move. The entries stay in the deque, whose elements keep their addresses when more
// are appended, so texts handed out and slot pointers remain valid.
void TBDT_TextPool::grow() {
    std::vector<TSlot> old(FSlots.size() * 2);
    old.swap(FSlots);
    const size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (!slot.Entry)
            continue;
        // The slot keeps the low half of the hash, which is all the mask takes.
        size_t i = slot.Key.Hash & mask;
        while (FSlots[i].Entry)
            i = (i + 1) & mask;
        FSlots[i] = slot;
    }
}

const AnsiString& TBDT_TextPool::Intern(const AnsiString& Text) {
    // Room for the text and its folded form.
    if ((FEntries.size() + 2) * 2 > FSlots.size())
        grow();
    const QByteArrayView bytes(Text.bytes());
    bool neu = false;
    TEntry& entry = find(bytes, qHash(bytes), neu);
    // With "ab" as the first text after the empty one, "ab" gets 1 and its form "AB" gets 2, and
    // both fold to 2. Interning "AB" later finds number 2 again. The reference entry survives the
    // second find, as appending to a deque moves no element.
    if (neu) {
        const QByteArray folded = BDT_FoldCase(bytes);
        if (folded != bytes) {
            const quint32 form = find(folded, qHash(QByteArrayView(folded)), neu).Number;
            FFolded[form] = form;
            FFolded[entry.Number] = form;
        }
    }
    return entry.Text;
}

// ---- TBDT_DatePool ----

namespace {
size_t bdtDateSlot(quint64 Bits, size_t Mask) {
    return size_t((Bits * 0x9E3779B97F4A7C15ull) >> 32) & Mask;
}
// Comparing bits instead of values keeps 0.0 and -0.0 apart and lets a NaN find itself again.
quint64 bdtDateBits(double Value) {
    quint64 bits;
    std::memcpy(&bits, &Value, sizeof bits);
    return bits;
}
} // namespace

TBDT_DatePool::TBDT_DatePool() : FValues{0.0}, FSlots(64) {
    insert(bdtDateBits(0.0), 0);
}

void TBDT_DatePool::insert(quint64 Bits, quint32 Number) {
    const size_t mask = FSlots.size() - 1;
    size_t i = bdtDateSlot(Bits, mask);
    while (FSlots[i] != 0)
        i = (i + 1) & mask;
    FSlots[i] = Number + 1;
}

quint32 TBDT_DatePool::Number(double Value) {
    const quint64 bits = bdtDateBits(Value);
    const size_t mask = FSlots.size() - 1;
    for (size_t i = bdtDateSlot(bits, mask); FSlots[i] != 0; i = (i + 1) & mask)
        if (bdtDateBits(FValues[FSlots[i] - 1]) == bits)
            return FSlots[i] - 1;
    const auto number = quint32(FValues.size());
    FValues.push_back(Value);
    // The 33rd value outgrows 64 slots (66 > 64). The refill to 128 covers the value just pushed,
    // so it must not be inserted a second time.
    if (FValues.size() * 2 > FSlots.size()) {
        FSlots.assign(FSlots.size() * 2, 0);
        for (quint32 n = 0; n < FValues.size(); ++n)
            insert(bdtDateBits(FValues[n]), n);
    } else {
        insert(bits, number);
    }
    return number;
}

// ---- TBDT_PatientenIndizes ----

void TBDT_PatientenIndizes::SetText(const AnsiString& Value) {
    FText = Value;
    FSlots.clear();
    const QByteArray& text = Value.bytes();
    // Split at ",": n commas give n + 1 pieces, of which a closing empty one does not count.
    FCount = text.isEmpty() ? 0 : int(text.count(',')) + (text.endsWith(',') ? 0 : 1);
    if (FCount >= SetFrom)
        fillEntries();
}

QByteArrayView TBDT_PatientenIndizes::entryAt(qsizetype Start) const {
    const QByteArray& text = FText.bytes();
    qsizetype comma = text.indexOf(',', Start);
    if (comma < 0)
        comma = text.size();
    return QByteArrayView(text).sliced(Start, comma - Start);
}

void TBDT_PatientenIndizes::insertEntry(qsizetype Start, size_t Hash) {
    const size_t mask = FSlots.size() - 1;
    size_t i = Hash & mask;
    while (FSlots[i] != 0)
        i = (i + 1) & mask;
    // The start is stored plus one because an entry at 0 must differ from a free slot; the low 32
    // bits have to hold it.
    FSlots[i] = (quint64(quint32(Hash >> 32)) << 32) | quint64(Start + 1);
}

void TBDT_PatientenIndizes::fillEntries() {
    size_t size = 64;
    // 16 to 31 entries get 64 slots, 32 get 128, which leaves room for some additions before the
    // next refill.
    while (size < size_t(FCount) * 2 + 2)
        size *= 2;
    FSlots.assign(size, 0);
    qsizetype start = 0;
    for (int i = 0; i < FCount; ++i) {
        const QByteArrayView entry = entryAt(start);
        insertEntry(start, qHash(entry));
        start += entry.size() + 1;
    }
}

// From SetFrom entries on, FSlots must be filled before this is called: the mask of an empty table
// would be useless.
bool TBDT_PatientenIndizes::contains(QByteArrayView Number, size_t Hash) const {
    if (FCount >= SetFrom) {
        const size_t mask = FSlots.size() - 1;
        const QByteArray& text = FText.bytes();
        const qsizetype n = Number.size();
        const quint32 bits = quint32(Hash >> 32);
        for (size_t i = Hash & mask; FSlots[i] != 0; i = (i + 1) & mask) {
            if (quint32(FSlots[i] >> 32) != bits)
                continue;
            // The entry at start equals Number when the text holds Number there and the entry ends
            // behind it.
            const qsizetype start = qsizetype(quint32(FSlots[i])) - 1;
            // Checking the end keeps "12" from matching the entry "123,": the byte behind the two
            // digits is "3", not a comma. The bounds are tested before the text is read.
            if (start + n <= text.size() && (start + n == text.size() || text[start + n] == ',') &&
                QByteArrayView(text).sliced(start, n) == Number)
                return true;
        }
        return false;
    }
    qsizetype start = 0;
    for (int i = 0; i < FCount; ++i) {
        const QByteArrayView entry = entryAt(start);
        if (entry == Number)
            return true;
        start += entry.size() + 1;
    }
    return false;
}

void TBDT_PatientenIndizes::AddNew(QByteArrayView PVSPatientennummer) {
    // A missing closing comma or a comma inside the number would make the plain append miscount,
    // so Add splits the text afresh.
    if ((!FText.isEmpty() && !FText.bytes().endsWith(',')) || PVSPatientennummer.contains(',')) {
        Add(AnsiString::fromBytes(PVSPatientennummer.toByteArray()));
        return;
    }
    FText.bytes().append(PVSPatientennummer).append(',');
    ++FCount;
    // The set lacks the new entry and would give false misses. Dropping it lets a run of AddNew
    // calls pay for one refill at most, in the next Add that needs it.
    if (!FSlots.empty())
        FSlots = {};
}

bool TBDT_PatientenIndizes::Add(const AnsiString& PVSPatientennummer) {
    const QByteArray& number = PVSPatientennummer.bytes();
    const size_t hash = qHash(QByteArrayView(number));
    // AddNew may have left a long text without its set, which contains relies on.
    if (FCount >= SetFrom && FSlots.empty())
        fillEntries();
    if (contains(number, hash))
        return false;
    if ((!FText.isEmpty() && !FText.bytes().endsWith(',')) || number.contains(',')) {
        // Appending to a text without its closing comma joins its last entry, and a number with
        // a comma makes two: split afresh.
        SetText(FText + PVSPatientennummer + AnsiString(","));
        return true;
    }
    const qsizetype start = FText.size();
    // Bytes, not the text: appending a text to an empty one shares it, and the next append would
    // copy the whole block a reader's text may lie in.
    FText.bytes().append(QByteArrayView(number)).append(',');
    ++FCount;
    // The entry that reaches the threshold builds the set for the whole text; later ones join
    // singly until the table would be more than half full.
    if (FCount == SetFrom)
        fillEntries();
    else if (FCount > SetFrom) {
        if (size_t(FCount) * 2 > FSlots.size())
            fillEntries();
        else
            insertEntry(start, hash);
    }
    return true;
}

// ---- TBDT_Arena ----

namespace {
constexpr size_t bdtHugePage = size_t(2) << 20;
// The largest chunk: a run's data come to hundreds of MB, and a chunk is only address space until
// it is written.
constexpr size_t bdtArenaChunkMax = size_t(64) << 20;
} // namespace

TBDT_Arena::~TBDT_Arena() {
    // Unmaps what mmap returned, with its full size, not the aligned start used for handing out.
    for (const TChunk& chunk : FChunks)
        munmap(chunk.Base, chunk.Size);
}

void* TBDT_Arena::do_allocate(size_t Bytes, size_t Alignment) {
    const auto aligned = [&](char* p) {
        return reinterpret_cast<char*>((reinterpret_cast<quintptr>(p) + Alignment - 1) &
                                       ~quintptr(Alignment - 1));
    };
    // FEnd lies on a 2 MiB boundary, so rounding up for an alignment up to that size cannot pass
    // it and make the difference negative. The unused rest of the old chunk is abandoned.
    if (!FNext || Bytes > size_t(FEnd - aligned(FNext))) {
        // Chunks grow as 2, 4, 8, 16, 32 and then 64 MiB. A larger request extends its chunk in 2
        // MiB steps, with Alignment as reserve for the rounding.
        size_t size = std::min(bdtArenaChunkMax, bdtHugePage << std::min<size_t>(FChunks.size(), 5));
        while (size < Bytes + Alignment)
            size += bdtHugePage;
        // One huge page more, so that the chunk can start on a huge-page boundary.
        const size_t mapped = size + bdtHugePage;
        void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            throw std::bad_alloc();
        FChunks.push_back({base, mapped});
        char* start = reinterpret_cast<char*>((reinterpret_cast<quintptr>(base) + bdtHugePage - 1) &
                                              ~quintptr(bdtHugePage - 1));
        // Only a request: without huge pages the chunk is ordinary memory.
        madvise(start, size, MADV_HUGEPAGE);
        FNext = start;
        FEnd = start + size;
    }
    char* result = aligned(FNext);
    FNext = result + Bytes;
    return result;
}

} // namespace korvanta

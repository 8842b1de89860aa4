/*
 * Folds and compares byte texts without regard to letter case, finds a list's items by key through
 * a hash, and keeps a comma-separated text of numbers with a membership test. The key index holds
 * positions next to the item count they were taken at; a differing count, or the mark -1, makes
 * the next search rebuild the hash from the list. Appending an item or changing the last one's key
 * can be entered directly, which spares that rebuild. The number list works on its text alone
 * while short and keeps a hash set beside it from SetFrom entries on.
 */
#include "BDT_StatistikIndex.h"

#include "StreamableCollection.h"
#include "StringUtils.h"

#include <array>

namespace korvanta {

namespace {

// AnsiUpperCase maps one byte to one byte, so its table folds any text byte by byte.
const std::array<char, 256>& bdtFoldTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        // Converts the 256 byte values in one call; were the result of another length, positions
        // would no longer match and the table maps a byte to itself instead.
        const QByteArray upper = AnsiUpperCase(AnsiString::fromBytes(all)).bytes();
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

// Folding maps byte to byte and keeps the length, so texts of unequal size cannot match.
bool BDT_SameText(QByteArrayView A, QByteArrayView B) {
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
        // Of items with equal keys the first keeps its place, as a scan from the front would find
        // it. Empty keys stay out of the map; Find scans the list for them.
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
    // A hit is checked against the item itself, because sorting moves items without changing the
    // count. If it fails, FCount = -1 forces a rebuild in the second pass. A miss is believed
    // while the count matches, so changed keys have to be reported through KeyChanged.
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
    // Expects the item to be in the list already: with 5 items now, the index must stand at 4, and
    // the key gets position 4. At any other count it is marked stale.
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
    if (FCount != List.Count() || last < 0)
        return;
    // Only a new key for the last item can be patched in. An old key mapped to that item would
    // have to go, so this marks the index stale; an old key mapped to an earlier item stays
    // correct, as the last one was merely its duplicate.
    if (List.Items(last) != Item || (!OldKey.isEmpty() && FMap.value(OldKey, -1) == last)) {
        FCount = -1;
        return;
    }
    if (!NewKey.isEmpty() && !FMap.contains(NewKey))
        FMap.insert(NewKey, last);
}

// ---- TBDT_PatientenIndizes ----

void TBDT_PatientenIndizes::SetText(const AnsiString& Value) {
    FText = Value;
    FEntries.clear();
    // "12,34" has one comma and no closing one, "12,34," has two and a closing one: both count 2
    // entries.
    const QByteArray& text = Value.bytes();
    // Split at ",": n commas give n + 1 pieces, of which a closing empty one does not count.
    FCount = text.isEmpty() ? 0 : int(text.count(',')) + (text.endsWith(',') ? 0 : 1);
    if (FCount >= SetFrom)
        fillEntries();
}

void TBDT_PatientenIndizes::fillEntries() {
    const QByteArray& text = FText.bytes();
    // Room for twice the entries lets Add insert for a while before the hash has to grow.
    FEntries.reserve(FCount * 2);
    qsizetype start = 0;
    for (int i = 0; i < FCount; ++i) {
        qsizetype comma = text.indexOf(',', start);
        if (comma < 0)
            comma = text.size();
        FEntries.insert(text.mid(start, comma - start));
        start = comma + 1;
    }
}

bool TBDT_PatientenIndizes::contains(const QByteArray& Number) const {
    // Below SetFrom the set is empty and the text is the only source, so the pieces are compared
    // in place.
    if (FCount >= SetFrom)
        return FEntries.contains(Number);
    const QByteArray& text = FText.bytes();
    qsizetype start = 0;
    for (int i = 0; i < FCount; ++i) {
        qsizetype comma = text.indexOf(',', start);
        if (comma < 0)
            comma = text.size();
        if (QByteArrayView(text).sliced(start, comma - start) == Number)
            return true;
        start = comma + 1;
    }
    return false;
}

bool TBDT_PatientenIndizes::Add(const AnsiString& PVSPatientennummer) {
    const QByteArray& number = PVSPatientennummer.bytes();
    if (contains(number))
        return false;
    // For example "12" plus "34" gives "1234,", one entry where there was one before; counting up
    // would be wrong here.
    if ((!FText.isEmpty() && !FText.bytes().endsWith(',')) || number.contains(',')) {
        // Appending to a text without its closing comma joins its last entry, and a number with
        // a comma makes two: split afresh.
        SetText(FText + PVSPatientennummer + AnsiString(","));
        return true;
    }
    FText.bytes().append(number).append(',');
    ++FCount;
    // On reaching SetFrom the whole text goes into the set, the new number included; beyond it the
    // single number is enough.
    if (FCount == SetFrom)
        fillEntries();
    else if (FCount > SetFrom)
        FEntries.insert(number);
    return true;
}

} // namespace korvanta

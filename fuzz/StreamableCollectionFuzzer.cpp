// Reads arbitrary bytes as the content of a collection file and as cipher input, as a ".Bin" file or
// a transfer document from an export folder would arrive. Everything must either load or fail with
// a report or ECryptError: never crash, hang or allocate without bound, and a failed load keeps the
// items the collection held before.
#include "runtime/ProtocolManager.h"
#include "stream/CryptUtils.h"
#include "stream/IDCollection.h"
#include "stream/StreamableCollection.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace korvanta::fuzz {

// An identified item with a list of its own, so that nested collections are read too.
class TFuzzItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER FTitle)
    Q_PROPERTY(korvanta::TIDCollection* Children READ Children)
    Q_PROPERTY(double Amount MEMBER FAmount)

public:
    using TIDCollectionItem::TIDCollectionItem;
    TIDCollection* Children() const { return FChildren; }

private:
    QString FTitle;
    TIDCollection* FChildren = new TIDCollection(this);
    double FAmount = 0;
};

// The same list keeping the item blocks it reads until it is used.
class TFuzzKeptList : public TIDCollection {
    Q_OBJECT

public:
    TFuzzKeptList() : TIDCollection(TItemClass::Of<TFuzzItem>()) { DeferItemsOnLoad = true; }
};

bool anyReadOnly(const TIDCollection& list) {
    for (int i = 0; i < list.Count(); ++i) {
        const auto* item = static_cast<const TFuzzItem*>(list.Items(i));
        if (item->IsReadOnly())
            return true;
        for (int j = 0; j < item->Children()->Count(); ++j) {
            if (item->Children()->Items(j)->IsReadOnly())
                return true;
        }
    }
    return false;
}

// Items alike but for identifiers (new items and items stored without them draw fresh ones).
bool sameItems(const TIDCollection& a, const TIDCollection& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const auto* x = static_cast<const TFuzzItem*>(a.Items(i));
        const auto* y = static_cast<const TFuzzItem*>(b.Items(i));
        if (x->IsReadOnly() != y->IsReadOnly() || x->IntegerA() != y->IntegerA() ||
            x->Version() != y->Version() || x->property("Title") != y->property("Title") ||
            x->property("Amount") != y->property("Amount") || x->Children()->Count() != y->Children()->Count())
            return false;
    }
    return true;
}

} // namespace korvanta::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    // Reports of damaged input would pile up in the report channel's store.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    TIDCollection list(TItemClass::Of<fuzz::TFuzzItem>());
    TIDCollectionItem* kept = list.Add();
    const bool loaded = list.LoadFromString(AnsiString::fromBytes(bytes));
    if (!loaded) {
        if (list.Count() != 1 || list.Items(0) != kept)
            __builtin_trap();
    } else if (!fuzz::anyReadOnly(list) && list.SaveToString().isEmpty()) {
        // What loaded in full must save again.
        __builtin_trap();
    }

    // Kept blocks load as reading at once does: the same outcome, items and bytes.
    fuzz::TFuzzKeptList keptList;
    keptList.Add();
    if (keptList.LoadFromString(AnsiString::fromBytes(bytes)) != loaded || !fuzz::sameItems(keptList, list) ||
        fuzz::anyReadOnly(keptList) != fuzz::anyReadOnly(list))
        __builtin_trap();

    try {
        (void)DecryptStringDES(AnsiString::fromBytes(bytes), "Schluessel");
    } catch (const ECryptError&) {
    }
    try {
        (void)DecryptAES128String(AnsiString::fromBytes(bytes), "Schluessel");
    } catch (const ECryptError&) {
    }
    return 0;
}

#include "StreamableCollectionFuzzer.moc"

#pragma once

#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QHash>

namespace korvanta {

// The position of the first item of a collection whose key equals a text, found by hash instead of
// by a scan. The caller makes its keys comparable (upper-cased, say) and tells when an indexed
// item's key changed (Forget); items appended since the last look-up are taken in at the next, and
// after items left the list or changed places (OrderVersion) the index is built again. "First match
// wins" as for the scan: of equal keys the lowest position is kept.
//
//   int TParticipants::IndexOfID(const AnsiString& ID) const {
//       return FIndex.IndexOf(*this, AnsiUpperCase(ID), [](const TStreamableCollectionItem* Item) {
//           return static_cast<const TParticipant*>(Item)->IDKey();
//       });
//   }
class TCollectionKeyIndex {
public:
    // -1 when no item has Key. KeyOf gives an item's key; it is asked once per item and build.
    template <class TKeyOf>
    int IndexOf(const TSortableCollection& Collection, const AnsiString& Key, const TKeyOf& KeyOf) {
        if (!FBuilt || FOrderVersion != Collection.OrderVersion() || FIndexed > Collection.Count()) {
            FFirst.clear();
            FIndexed = 0;
            FOrderVersion = Collection.OrderVersion();
            FBuilt = true;
        }
        for (const int count = Collection.Count(); FIndexed < count; ++FIndexed) {
            const AnsiString key = KeyOf(Collection.Items(FIndexed));
            if (!FFirst.contains(key))
                FFirst.insert(key, FIndexed);
        }
        return FFirst.value(Key, -1);
    }
    // An indexed item's key changed: the next look-up builds the index again.
    void Forget() { FBuilt = false; }

private:
    QHash<AnsiString, int> FFirst;
    int FIndexed = 0;
    quint64 FOrderVersion = 0;
    bool FBuilt = false;
};

} // namespace korvanta

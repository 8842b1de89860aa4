/*
 * Gives stored collection items a version and two identifiers, and lets a collection find an item
 * by either identifier. A new item draws both identifiers itself. Merge can later replace them
 * with those of another copy, and the searches walk the items in index order, so the lowest index
 * wins among duplicates.
 */
#include "connection/KorvantaClasses.h"

#include "runtime/Logger.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"

namespace korvanta {

TKorvantaCollectionItem::TKorvantaCollectionItem(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FGUID(CreateGUIDHex()), FKorvantaID(CreateGUIDHex()) {}

// Assigns the fields directly, because the setters would raise Change. "ab12" and "AB12" count as
// different here and are replaced, although the searches below treat them as equal.
void TKorvantaCollectionItem::Merge(const TKorvantaCollectionItem& Other) {
    if (FVersion != Other.FVersion) {
        Logger().WriteWithLevel(QStringLiteral("Version: %1 <> %2").arg(FVersion).arg(Other.FVersion));
        FVersion = Other.FVersion;
    }
    if (FGUID != Other.FGUID) {
        Logger().WriteWithLevel(QStringLiteral("GUID: ") + FGUID.toQString() + QStringLiteral(" <> ") +
                                Other.FGUID.toQString());
        FGUID = Other.FGUID;
    }
    if (FKorvantaID != Other.FKorvantaID) {
        Logger().WriteWithLevel(QStringLiteral("KorvantaID: ") + FKorvantaID.toQString() +
                                QStringLiteral(" <> ") + Other.FKorvantaID.toQString());
        FKorvantaID = Other.FKorvantaID;
    }
}

TKorvantaCollection::TKorvantaCollection(TItemClass ItemClass, QObject* AOwner)
    : TStreamableCollection(ItemClass, AOwner) {}

// The cast is unchecked, so the item class given to the constructor has to derive from
// TKorvantaCollectionItem.
TKorvantaCollectionItem* TKorvantaCollection::Items(int Index) const {
    return static_cast<TKorvantaCollectionItem*>(TStreamableCollection::Items(Index));
}

int TKorvantaCollection::IndexOfGUID(const AnsiString& aGUID) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(Items(i)->GUID(), aGUID))
            return i;
    }
    return -1;
}

int TKorvantaCollection::IndexOfKorvantaID(const AnsiString& aKorvantaID) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(Items(i)->KorvantaID(), aKorvantaID))
            return i;
    }
    return -1;
}

} // namespace korvanta

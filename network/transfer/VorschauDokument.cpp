/*
 * Gives typed access to the list of previewed findings: the collection is built for
 * TVorschauDokument items, which is what the unchecked casts in Add and GetItem rely on, and
 * callers of VorschauDokumente share one list.
 */
#include "transfer/VorschauDokument.h"

#include "runtime/Globals.h"

namespace korvanta {

TVorschauDokumente::TVorschauDokumente(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TVorschauDokument>(), AOwner) {}

TVorschauDokument* TVorschauDokumente::Add() {
    return static_cast<TVorschauDokument*>(TStreamableCollection::Add());
}

TVorschauDokument* TVorschauDokumente::GetItem(int Index) const {
    return static_cast<TVorschauDokument*>(TStreamableCollection::Items(Index));
}

void TVorschauDokumente::SetItem(int Index, const TVorschauDokument* Value) {
    // Copies into the item already in the list instead of exchanging it, so pointers to that item
    // stay valid.
    GetItem(Index)->Assign(Value);
}

namespace {
constinit GlobalSlot<TVorschauDokumente> g_vorschauDokumente;
} // namespace

TVorschauDokumente& VorschauDokumente() {
    return g_vorschauDokumente.Get();
}

QString GetKarteKuerzelList() {
    return QStringLiteral("A;B;D;DD;L;M;Z");
}

} // namespace korvanta

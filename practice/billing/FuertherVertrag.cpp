/*
 * Keeps the program-wide contract object and fills its list of fee numbers, either from a file or
 * with five fixed placeholders. LoadAtStart chooses between the two and also decides whether the
 * contract ends up marked as changed, which matters for the later save. NurVorgabeZiffern compares
 * the list with the same constants that InitialisizeZiffern writes, so the two have to stay in
 * step. Changes inside the list reach the contract through the OnChange handler set in its
 * constructor.
 */
#include "billing/FuertherVertrag.h"

#include "os/FilesAndFoldersUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QFileInfo>

namespace korvanta {

namespace {
constinit GlobalSlot<TFuertherVertrag> g_fuertherVertrag;

// The third placeholder follows the pattern of the other four.
const char* const FuertherVorgabeZiffern[] = {"Ziffer1", "Ziffer2", "Ziffer3", "Ziffer4", "Ziffer5"};
constexpr double FuertherVorgabeWert = 10.0;
} // namespace

TFuertherVertrag& FuertherVertrag() {
    return g_fuertherVertrag.Get();
}

// ---- TFuertherZiffer, TFuertherZiffern ----

TFuertherZiffer::TFuertherZiffer(TSortableCollection* Collection) : TVisibleCollectionItem(Collection) {
    FChanged = false;
}

TFuertherZiffern* TFuertherZiffer::Parent() const {
    // Null when the item has no collection or its collection is of another class.
    return qobject_cast<TFuertherZiffern*>(Collection());
}

// The item class named here is what the unchecked casts in Add and Items rely on.
TFuertherZiffern::TFuertherZiffern(QObject* AOwner)
    : TVisibleCollection(TItemClass::Of<TFuertherZiffer>(), AOwner) {}

TFuertherZiffer* TFuertherZiffern::Add() {
    return static_cast<TFuertherZiffer*>(TVisibleCollection::Add());
}

TFuertherZiffer* TFuertherZiffern::Items(int Index) const {
    return static_cast<TFuertherZiffer*>(TVisibleCollection::Items(Index));
}

// ---- TFuertherVertrag ----

TFuertherVertrag::TFuertherVertrag(QObject* AOwner)
    : TStreamableClass(AOwner), FZiffern(new TFuertherZiffern(this)) {
    FZiffern->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

void TFuertherVertrag::InitialisizeZiffern() {
    FZiffern->BeginUpdate();
    FZiffern->Clear();
    for (const char* ziffer : FuertherVorgabeZiffern) {
        TFuertherZiffer* item = FZiffern->Add();
        item->SetZiffer(AnsiString(ziffer));
        item->SetWert(FuertherVorgabeWert);
    }
    FZiffern->EndUpdate();
    Change();
}

bool TFuertherVertrag::NurVorgabeZiffern() const {
    // Equal counts also keep the index below within the placeholder array.
    if (FZiffern->Count() != int(std::size(FuertherVorgabeZiffern)))
        return false;
    // Order matters and the comparison is exact: swapping "Ziffer1" and "Ziffer2", or changing one
    // value from 10 to 12, makes the result false.
    for (int i = 0; i < FZiffern->Count(); ++i)
        if (FZiffern->Items(i)->Ziffer() != AnsiString(FuertherVorgabeZiffern[i]) ||
            FZiffern->Items(i)->Wert() != FuertherVorgabeWert)
            return false;
    return true;
}

AnsiString TFuertherVertrag::ZiffernText() const {
    QByteArray text;
    for (int i = 0; i < FZiffern->Count(); ++i) {
        // The separator goes in front of every entry but the first: "A", "B" gives "A;B", an empty
        // list gives an empty text, and an entry without a number still takes its place, as in
        // "A;;B".
        if (i > 0)
            text += ';';
        text += FZiffern->Items(i)->Ziffer().bytes();
    }
    return AnsiString::fromBytes(text);
}

bool TFuertherVertrag::LoadAtStart(const QString& FileName) {
    if (!QFileInfo::exists(ResolveFileNameCase(FileName))) {
        InitialisizeZiffern();
        return true;
    }
    if (!LoadFromFile(FileName)) {
        Report(ptError,
               QStringLiteral("TFuertherVertrag.LoadAtStart... %1 kann nicht gelesen werden und wird "
                              "nicht überschrieben!")
                   .arg(FileName));
        if (FZiffern->Count() == 0)
            InitialisizeZiffern();
        // Has to follow InitialisizeZiffern, which marks the contract as changed; in the other
        // order the placeholders would be saved over the unreadable file.
        Changed = false;
        return false;
    }
    // A readable file with an empty list counts as success, but the contract is then marked as
    // changed.
    if (FZiffern->Count() == 0)
        InitialisizeZiffern();
    return true;
}

} // namespace korvanta

/*
 * Builds and searches the two folder trees of the forms panel. The manager owns one top-level list
 * per tree, each group owns a nested list of the same kind, and a change in a list is handed to
 * its owner through OnChange. Looking up an ID walks down these lists, while building a path walks
 * up through their QObject parents, so a list must be constructed with its real owner as parent.
 */
#include "exchange/KorvantaFormGroups.h"

#include "runtime/Globals.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TKorvantaFormGroupManager> g_korvantaFormGroupManager;

// A group gets its nested list in the constructor, so the recursion ends at an empty list and
// needs no null test.
TKorvantaFormGroup* korvantaFormGroupOfID(const TKorvantaFormGroups* Groups, const AnsiString& KorvantaID) {
    for (int i = 0; i < Groups->Count(); ++i) {
        TKorvantaFormGroup* group = Groups->GetItem(i);
        if (group->KorvantaID() == KorvantaID)
            return group;
        if (TKorvantaFormGroup* found = korvantaFormGroupOfID(group->KorvantaFormGroups(), KorvantaID))
            return found;
    }
    return nullptr;
}

} // namespace

TKorvantaFormGroup::TKorvantaFormGroup(TSortableCollection* Collection)
    : TKorvantaCollectionItem(Collection), FKorvantaFormGroups(new TKorvantaFormGroups(this)) {
    FKorvantaFormGroups->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TKorvantaFormGroup::~TKorvantaFormGroup() {
    // The list is also a QObject child; deleting it here takes it out of the parent's children, so
    // it is not deleted twice.
    delete FKorvantaFormGroups;
}

QString TKorvantaFormGroup::GetFullPath() const {
    QString path = Name().toQString();
    // A nested list is owned by its group; the top-level lists by the manager.
    for (QObject* list = Collection(); list;) {
        auto* outer = qobject_cast<TKorvantaFormGroup*>(list->parent());
        if (!outer)
            break;
        // Outer names go in front: "Blutbild" inside "Labor" becomes "Labor.Blutbild".
        path = outer->Name().toQString() + u'.' + path;
        list = outer->Collection();
    }
    return path;
}

TKorvantaFormGroups::TKorvantaFormGroups(QObject* Owner)
    : TKorvantaCollection(TItemClass::Of<TKorvantaFormGroup>(), Owner) {}

TKorvantaFormGroup* TKorvantaFormGroups::Add() {
    return static_cast<TKorvantaFormGroup*>(TKorvantaCollection::Add());
}

TKorvantaFormGroup* TKorvantaFormGroups::AddComplete(const AnsiString& Name) {
    TKorvantaFormGroup* group = Add();
    group->SetName(Name);
    return group;
}

TKorvantaFormGroup* TKorvantaFormGroups::GetItem(int Index) const {
    return static_cast<TKorvantaFormGroup*>(Items(Index));
}

void TKorvantaFormGroups::SetItem(int Index, const TKorvantaFormGroup* Value) {
    // The group at Index stays the same object and takes over the content, so pointers to it
    // remain valid.
    GetItem(Index)->Assign(Value);
}

TKorvantaFormGroupManager::TKorvantaFormGroupManager(QObject* Parent)
    : TStreamableClass(Parent), FKorvantaFormGroups(new TKorvantaFormGroups(this)),
      FUserFormGroups(new TKorvantaFormGroups(this)) {
    FKorvantaFormGroups->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FUserFormGroups->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TKorvantaFormGroupManager::~TKorvantaFormGroupManager() {
    delete FUserFormGroups;
    delete FKorvantaFormGroups;
}

void TKorvantaFormGroupManager::Initialisize() {
    for (TKorvantaFormGroups* groups : {FKorvantaFormGroups, FUserFormGroups}) {
        // The lists are judged separately, and a second call adds nothing to a list that has a
        // group.
        if (groups->Count() > 0)
            continue;
        TKorvantaFormGroup* group = groups->Add();
        group->FName = AnsiString("Standardordner");
        group->FDescription = AnsiString("Automatisch erzeugter Ordner");
        group->FImageIndex = ImageIndexFolder;
        group->FExpanded = true;
    }
}

TKorvantaFormGroup* TKorvantaFormGroupManager::KorvantaFormGroupOfID(const AnsiString& KorvantaID) const {
    return korvantaFormGroupOfID(FKorvantaFormGroups, KorvantaID);
}

TKorvantaFormGroupManager& KorvantaFormGroupManager() {
    return g_korvantaFormGroupManager.Get();
}

} // namespace korvanta

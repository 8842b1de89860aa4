/*
 * Holds the bookmarks as three levels of ownership: the manager owns the list of groups, each
 * group owns the list of its bookmarks. New items come from the typed Add methods, while changes
 * travel the other way, from a bookmark list through OnChange to its group and from the list of
 * groups to the manager, where a host learns that there is something to store. The way back up
 * goes through Collection() and parent(), so a list has to be built with its real owner. A group's
 * AddMemoryObject looks for a matching bookmark first and reports an update in place as one
 * change.
 */
#include "window/MemoryManager.h"

#include "ImageManagerUtils.h"
#include "runtime/Clock.h"
#include "runtime/Globals.h"
#include "text/DateUtils.h"

#include <QTimer>

#include <utility>

namespace korvanta {

namespace {

// constinit has the slot itself initialised at compile time, so it does not depend on the order in
// which the program's sources initialise their globals.
constinit GlobalSlot<TMemoryManager> g_memoryManager;

double memoryNow() {
    return ToDateTime(Clock().Now());
}

// With the name "Brief" and the text "offen" the hint has three lines; with an empty text it has
// two, not a blank one in between.
QString memoryHint(const AnsiString& Name, const AnsiString& Text, double Created) {
    QString hint = Name.toQString();
    if (!Text.isEmpty())
        hint += QStringLiteral("\r\n") + Text.toQString();
    return hint + QStringLiteral("\r\n") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Created);
}

// The base's ImageIndex of Source onto Target's: the copy by name reaches only the class's own.
void assignBaseImageIndex(const TVisibleCollectionItem* Source, TVisibleCollectionItem* Target) {
    // Both pointers have the base type for a reason: called through the derived class, the same
    // names would reach that class's own picture.
    Target->SetImageIndex(Source->ImageIndex());
}

} // namespace

// --- TMemoryObject ---

TMemoryObject::TMemoryObject(TSortableCollection* Collection) : TVisibleCollectionItem(Collection) {
    // Written to the field and not through the setter, so that a fresh bookmark does not count as
    // changed.
    FCreated = memoryNow();
}

// Null without a collection or in a collection of another class, so callers have to check.
TMemoryObjects* TMemoryObject::Parent() const {
    return qobject_cast<TMemoryObjects*>(Collection());
}

TMemoryObjectGroup* TMemoryObject::Group() const {
    const TMemoryObjects* list = Parent();
    return list ? list->Group() : nullptr;
}

// A source of another class gets no further than the base's Assign; the two pictures need the
// bookmark type on both sides.
void TMemoryObject::Assign(const QObject* Source) {
    TVisibleCollectionItem::Assign(Source);
    if (const auto* object = qobject_cast<const TMemoryObject*>(Source)) {
        assignBaseImageIndex(object, this);
        SetImageIndex(object->ImageIndex());
    }
}

QString TMemoryObject::DisplayString() const {
    return FName.toQString();
}

QString TMemoryObject::DisplayHint() const {
    return memoryHint(FName, FVermerk, FCreated);
}

// --- TMemoryObjects ---

TMemoryObjects::TMemoryObjects(QObject* Owner) : TVisibleCollection(TItemClass::Of<TMemoryObject>(), Owner) {}

TMemoryObject* TMemoryObjects::Add() {
    // The unchecked cast holds because the constructor names TMemoryObject as the item class of
    // this list.
    return static_cast<TMemoryObject*>(TVisibleCollection::Add());
}

TMemoryObject* TMemoryObjects::GetItem(int Index) const {
    return static_cast<TMemoryObject*>(Items(Index));
}

TMemoryObjectGroup* TMemoryObjects::Group() const {
    return qobject_cast<TMemoryObjectGroup*>(parent());
}

// --- TMemoryObjectGroup ---

TMemoryObjectGroup::TMemoryObjectGroup(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FImageIndex(ImageIndexGroups),
      FMemoryObjects(new TMemoryObjects(this)) {
    FCreated = memoryNow();
    // Without this link a change to a bookmark would stop at the list and never reach the manager.
    FMemoryObjects->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TMemoryObjectGroup::~TMemoryObjectGroup() {
    // Deleted here and not left to the QObject parent, whose clean-up runs when the group part
    // that OnChange captures is already gone.
    delete FMemoryObjects;
}

TMemoryObjectGroups* TMemoryObjectGroup::Parent() const {
    return qobject_cast<TMemoryObjectGroups*>(Collection());
}

void TMemoryObjectGroup::Assign(const QObject* Source) {
    TVisibleCollectionItem::Assign(Source);
    if (const auto* group = qobject_cast<const TMemoryObjectGroup*>(Source)) {
        assignBaseImageIndex(group, this);
        SetImageIndex(group->ImageIndex());
    }
}

TMemoryObject* TMemoryObjectGroup::AddMemoryObject(const AnsiString& aName, const AnsiString& aVermerk,
                                                   const AnsiString& aObjectID,
                                                   const AnsiString& aSubObjectID, int aObjectType,
                                                   int aImageIndex, bool IsFile) {
    TMemoryObject* object = nullptr;
    // The first match wins. With the ID "17" a new name updates the old entry; with an empty ID,
    // "/a.txt" and "/b.txt" stay two entries.
    for (int i = 0; i < FMemoryObjects->Count() && !object; ++i) {
        TMemoryObject* candidate = FMemoryObjects->GetItem(i);
        // Files and free notes have no identifier: their name is what tells them apart, or a
        // second file would replace the first.
        if (candidate->FObjectType == aObjectType && candidate->FObjectID == aObjectID &&
            candidate->FSubObjectID == aSubObjectID &&
            (!aObjectID.isEmpty() || (candidate->FName == aName && candidate->FIsFile == IsFile)))
            object = candidate;
    }
    // Noted before Add fills the pointer, which afterwards no longer tells an update from a new
    // entry.
    const bool updated = object != nullptr;
    if (!object)
        object = FMemoryObjects->Add();
    // Has to be compared before the writes below. The type and both identifiers are left out, as
    // the match already made them equal.
    const bool differs = object->FName != aName || object->FVermerk != aVermerk ||
                         object->FImageIndex != aImageIndex || object->FIsFile != IsFile;
    object->FName = aName;
    object->FVermerk = aVermerk;
    object->FObjectID = aObjectID;
    object->FObjectType = aObjectType;
    object->FImageIndex = aImageIndex;
    object->FIsFile = IsFile;
    object->FSubObjectID = aSubObjectID;
    // An update in place would otherwise leave the manager unchanged, and the host would not store it.
    if (updated && differs)
        FMemoryObjects->Change();
    return object;
}

QString TMemoryObjectGroup::DisplayString() const {
    return FName.toQString();
}

QString TMemoryObjectGroup::DisplayHint() const {
    return memoryHint(FName, FBeschreibung, FCreated);
}

// --- TMemoryObjectGroups ---

TMemoryObjectGroups::TMemoryObjectGroups(QObject* Owner)
    : TVisibleCollection(TItemClass::Of<TMemoryObjectGroup>(), Owner) {}

TMemoryObjectGroup* TMemoryObjectGroups::Add() {
    return static_cast<TMemoryObjectGroup*>(TVisibleCollection::Add());
}

TMemoryObjectGroup* TMemoryObjectGroups::GetItem(int Index) const {
    return static_cast<TMemoryObjectGroup*>(Items(Index));
}

TMemoryManager* TMemoryObjectGroups::Manager() const {
    return qobject_cast<TMemoryManager*>(parent());
}

// --- TMemoryManager ---

TMemoryManager::TMemoryManager(QObject* Parent)
    : TStreamableClass(Parent), FMemoryObjectGroups(new TMemoryObjectGroups(this)) {
    // The last link of the chain: what the groups report becomes the manager's own change.
    FMemoryObjectGroups->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TMemoryManager::~TMemoryManager() {
    // The tree's handlers reach the manager: they go first.
    if (const std::function<void()> release = std::exchange(FReleaseTv, nullptr))
        release();
    delete TimerSelect;
    // Last, because the tree's handlers and the timer read the groups.
    delete FMemoryObjectGroups;
}

QObject* TMemoryManager::TvObject() const {
    return FTvWidget.data();
}

TMemoryObjectGroup* TMemoryManager::CreateDefaultGroup() {
    // Adds a group on each call, even when one named "Gruppe1" is already there.
    TMemoryObjectGroup* group = FMemoryObjectGroups->Add();
    group->SetName(AnsiString("Gruppe1"));
    group->SetBeschreibung(AnsiString("Automatisch erstellt"));
    group->SetImageIndex(ImageIndexGroups);
    return group;
}

void TMemoryManager::ResetFileImageIndexes() {
    for (int i = 0; i < FMemoryObjectGroups->Count(); ++i) {
        const TMemoryObjects* objects = FMemoryObjectGroups->GetItem(i)->MemoryObjects();
        for (int j = 0; j < objects->Count(); ++j) {
            TMemoryObject* object = objects->GetItem(j);
            // Other bookmarks keep their index, which does not point into the icon list fetched
            // per run.
            if (object->IsFile())
                object->SetImageIndex(-1);
        }
    }
}

void TMemoryManager::EnterMenuItem(QObject* Sender, TMemoryObjectGroup* MemoryObjectGroup) {
    if (OnEnterMenuItem)
        OnEnterMenuItem(this, Sender, MemoryObjectGroup);
}

TMemoryManager& MemoryManager() {
    return g_memoryManager.Get();
}

} // namespace korvanta

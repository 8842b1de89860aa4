/*
 * Keeps an ownership tree in which a component sits in its owner's list and, when named, in the
 * owner's index of case-folded names. InsertComponent and RemoveComponent change the list, the
 * index and the owner pointer together, and SetName moves the index entry to the new name.
 * Teardown marks the subtree with csDestroying, then detaches and deletes the owned components
 * from the end of the list. Two static counters record name changes and joins for callers that
 * cache.
 */
#include "core/ComponentCore.h"

#include "runtime/ObjectRegistry.h"

#include <QObject>

#include <algorithm>

namespace korvanta {

bool IsValidIdent(QStringView Name) {
    if (Name.isEmpty())
        return false;
    bool first = true;
    // Goes by whole code points, so a letter stored as a surrogate pair is judged once. "_1"
    // passes; "1a" fails on its first character.
    for (const char32_t c : Name.toUcs4()) {
        const bool allowed = c == U'_' || QChar::isLetter(c) || (!first && QChar::isDigit(c));
        if (!allowed)
            return false;
        first = false;
    }
    return true;
}

ComponentCore::ComponentCore(QObject& Self, ComponentCore* Owner) : FSelf(Self) {
    if (Owner) {
        // Needs no name check or indexing: FName is still empty here, and SetName adds the index
        // entry later.
        Owner->FComponents.push_back(this);
        FOwner = Owner;
    }
}

ComponentCore::~ComponentCore() {
    Destroying();
    if (FOwner)
        FOwner->RemoveComponent(*this);
    // After a derived destructor that has already done this, the list is empty and the loop does
    // not run.
    DestroyComponents();
}

ComponentCore* ComponentCore::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FComponents[std::size_t(Index)];
}

int ComponentCore::ComponentIndex() const {
    if (!FOwner)
        return -1;
    const auto& list = FOwner->FComponents;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

bool ComponentCore::ownsIndirectly(const ComponentCore& Component) const {
    for (const ComponentCore* owner = Component.FOwner; owner; owner = owner->FOwner)
        if (owner == this)
            return true;
    return false;
}

void ComponentCore::InsertComponent(ComponentCore& Component) {
    if (Component.FOwner == this)
        return;
    // An owner inside its own ownership tree would never be freed, or be freed twice.
    if (&Component == this || Component.ownsIndirectly(*this))
        throw EComponentError(QStringLiteral("A component cannot own itself or its owner"));
    // Every refusal comes before the old owner lets go, so a throw leaves Component where it was.
    if (!Component.FName.isEmpty() && FindComponent(Component.FName))
        throw EComponentError(QStringLiteral("A component named %1 already exists").arg(Component.FName));
    if (Component.FOwner)
        Component.FOwner->RemoveComponent(Component);
    FComponents.push_back(&Component);
    Component.FOwner = this;
    indexName(Component);
    ++FJoinsGeneration;
}

void ComponentCore::RemoveComponent(ComponentCore& Component) {
    const auto found = std::find(FComponents.begin(), FComponents.end(), &Component);
    if (found == FComponents.end())
        return;
    FComponents.erase(found);
    unindexName(Component);
    Component.FOwner = nullptr;
}

ComponentCore* ComponentCore::FindComponent(QStringView Name) const {
    if (Name.isEmpty())
        return nullptr;
    // Names are unique without regard to case among the owned components, and equal without case
    // exactly when their case-folded forms are equal.
    return FNameIndex.value(Name.toString().toCaseFolded(), nullptr);
}

void ComponentCore::indexName(ComponentCore& Component) {
    if (Component.FName.isEmpty())
        return;
    FNameIndex.insert(Component.FName.toCaseFolded(), &Component);
    ++FNamesGeneration;
}

void ComponentCore::unindexName(ComponentCore& Component) {
    if (Component.FName.isEmpty())
        return;
    const auto found = FNameIndex.constFind(Component.FName.toCaseFolded());
    // Erases the entry only if it points to this component; one that another component holds under
    // the same key stays.
    if (found != FNameIndex.cend() && found.value() == &Component)
        FNameIndex.erase(found);
    ++FNamesGeneration;
}

void ComponentCore::DestroyComponents() {
    while (!FComponents.empty()) {
        ComponentCore* component = FComponents.back();
        // Off the list and without an owner before the delete, so its destructor does not call
        // RemoveComponent here. With A, B and C owned, C goes first; if that also deletes B, B
        // takes itself off the list and the loop goes on with A.
        FComponents.pop_back();
        unindexName(*component);
        component->FOwner = nullptr;
        component->Destroying();
        delete &component->Self();
    }
}

void ComponentCore::Destroying() {
    if (FComponentState.testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    FComponentState |= vcl::TComponentStateFlag::csDestroying;
    for (ComponentCore* component : FComponents)
        component->Destroying();
}

void ComponentCore::SetDesigning(bool Value) {
    FComponentState.setFlag(vcl::TComponentStateFlag::csDesigning, Value);
    for (ComponentCore* component : FComponents)
        component->SetDesigning(Value);
}

void ComponentCore::SetName(const QString& Name) {
    if (Name == FName)
        return;
    if (!Name.isEmpty() && !IsValidIdent(Name))
        throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(Name));
    // A change of case only, such as "edit1" to "Edit1", skips the lookup, which would find this
    // component itself.
    if (FOwner && !Name.isEmpty() && Name.compare(FName, Qt::CaseInsensitive) != 0 &&
        FOwner->FindComponent(Name))
        throw EComponentError(QStringLiteral("A component named %1 already exists").arg(Name));
    const QString oldName = FName;
    // The index key is derived from FName, so the old entry must go before FName changes.
    if (FOwner)
        FOwner->unindexName(*this);
    FName = Name;
    if (FOwner)
        FOwner->indexName(*this);
    FSelf.setObjectName(Name);
    NameChanged(oldName);
}

void ComponentCore::SetTagObject(QObject* Object) {
    FTag = int(ObjectRegistry().IdOf(Object));
}

QObject* ComponentCore::TagObject() const {
    // Zero and negative tags name no object, so the registry is not asked.
    return FTag > 0 ? ObjectRegistry().ObjectOf(std::uint32_t(FTag)) : nullptr;
}

ComponentCore* AsComponent(QObject* Object) {
    return dynamic_cast<ComponentCore*>(Object);
}

} // namespace korvanta

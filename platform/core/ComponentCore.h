#pragma once

#include "core/VclEnums.h"
#include "runtime/Exception.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

class QObject;

namespace korvanta {

// A component name refused: not an identifier, or taken in its owner.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// A component name: a letter or "_", then letters, digits and "_". Letters beyond ASCII count, so
// that no stored form is refused for its names.
bool IsValidIdent(QStringView Name);

// The component state of the original's class library, shared by TComponent (a QObject) and the
// controls (a QWidget and this mixin): an owner, the components it owns, a name unique among its
// owner's components, a tag and the component state.
//
// The owner is the naming scope and the lifetime owner, independent of the QObject parent: an owner
// deletes what it owns, last to first, when it is destroyed. A component with an owner therefore
// lives on the heap and is deleted only by its owner or by a plain delete; one deleted elsewhere
// (directly, or as the QObject child of a freed widget) leaves its owner's list first.
//
// csDestroying is set on a component and everything it owns before their destructors run when the
// owner frees them; a class whose destructor may raise events calls Destroying() first itself, for
// the plain delete. No component raises events while csDestroying is set.
//
// Main thread only.
class ComponentCore {
public:
    // Self is the object this mixin belongs to; Owner may be null.
    ComponentCore(QObject& Self, ComponentCore* Owner);
    virtual ~ComponentCore();
    ComponentCore(const ComponentCore&) = delete;
    ComponentCore& operator=(const ComponentCore&) = delete;

    QObject& Self() const { return FSelf; }

    ComponentCore* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    // Raises EListError for an index outside the list.
    ComponentCore* Components(int Index) const;
    // The position in the owner's list; -1 without owner.
    int ComponentIndex() const;
    // Takes Component from its old owner; raises EComponentError when its name is taken here or
    // when this component is Component itself or one of its owned descendants.
    void InsertComponent(ComponentCore& Component);
    // Nothing when Component is not owned here.
    void RemoveComponent(ComponentCore& Component);
    // The owned component (not nested deeper) of that name, compared without case; null for an
    // empty name.
    ComponentCore* FindComponent(QStringView Name) const;
    // Deletes every owned component, last to first; re-reads the list after each, since deleting
    // one may delete others.
    void DestroyComponents();
    // Sets csDestroying here and on everything owned.
    void Destroying();
    // Sets or clears csDesigning here and on everything owned: the component sits in a designer,
    // where a setting that cannot take effect is shown rather than raised.
    void SetDesigning(bool Value);

    QString Name() const { return FName; }
    // Raises EComponentError for a non-empty name that is no identifier or that another component
    // of the owner carries (case ignored) and keeps the old name. Empty names may repeat.
    void SetName(const QString& Name);

    // A plain 32-bit value, free for the component's user.
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // An object kept in the tag: its number in the object registry. TagObject is null once the
    // object died, and for a tag that names no live object.
    void SetTagObject(QObject* Object);
    QObject* TagObject() const;

    vcl::TComponentState ComponentState() const { return FComponentState; }

    // What a cache of a window's names or of its components' states checks to know it still
    // holds. NamesGeneration changes whenever an owned component anywhere takes, changes or drops
    // a name (joining or leaving its owner with one included); JoinsGeneration whenever a
    // component made elsewhere joins an owner (InsertComponent).
    static quint64 NamesGeneration() { return FNamesGeneration; }
    static quint64 JoinsGeneration() { return FJoinsGeneration; }

protected:
    // After SetName took a new name (controls whose caption follows the name).
    virtual void NameChanged(const QString& OldName) { Q_UNUSED(OldName); }

private:
    bool ownsIndirectly(const ComponentCore& Component) const;
    void indexName(ComponentCore& Component);
    void unindexName(ComponentCore& Component);

    QObject& FSelf;
    ComponentCore* FOwner = nullptr;
    std::vector<ComponentCore*> FComponents;
    // The owned components by case-folded name (the named ones): a window of thousands of
    // controls looks names up for every new one.
    QHash<QString, ComponentCore*> FNameIndex;
    static inline quint64 FNamesGeneration = 0;
    static inline quint64 FJoinsGeneration = 0;
    QString FName;
    int FTag = 0;
    vcl::TComponentState FComponentState;
};

// The component part of an object; null for an object that is not a component.
ComponentCore* AsComponent(QObject* Object);

} // namespace korvanta

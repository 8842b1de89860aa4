#pragma once

#include "runtime/SpeicherManager.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QBuffer;
class QFile;

// The record behind a script object variable: named, typed members (properties and methods),
// named child objects and, for the built-in types, the run-time object that does the work. Every
// object receives its members from an object description (ObjDescription.h): generated for a
// built-in type when a script fills it (ObjTypes.h), loaded from a file or the registry, or
// supplied by the host.
//
//   o.fillobject('imemory')        ObjectTyp "IMEMORY", MemoryStream a new QBuffer, its 22 members
//
// Ownership is in the types: a variable owns its record (TObjHandle, Variable.h); a record owns
// its member lists, its member records, its children and its run-time object; a child belongs to
// its parent's ChildObjects. Every walk over the children (emptying, freeing) is iterative, so no
// depth of nesting runs the stack out. Main thread only.
namespace korvanta {

class ComponentCore;
class TStringList;
struct TInterPr;
struct TScriptRuntime;
struct TVariable;

// The value of a member. The kinds stay apart as the descriptions make them: a method's integer
// placeholder is a one-byte integer, a kind-9 result currency, a date property a date-time.
class TObjValue {
public:
    enum TKind : std::uint8_t {
        ovEmpty,
        ovInteger,
        ovByte,
        ovDouble,
        ovCurrency,
        ovDateTime,
        ovBoolean,
        ovString,
    };

    TObjValue() = default;
    static TObjValue Integer(qint32 Value) { return TObjValue(ovInteger, Value); }
    static TObjValue OneByte(qint8 Value) { return TObjValue(ovByte, Value); }
    static TObjValue Float(double Value) { return TObjValue(ovDouble, Value); }
    static TObjValue Currency(double Value) { return TObjValue(ovCurrency, Value); }
    static TObjValue DateTime(double Value) { return TObjValue(ovDateTime, Value); }
    static TObjValue Boolean(bool Value) { return TObjValue(ovBoolean, Value ? 1 : 0); }
    static TObjValue String(QString Value) {
        TObjValue value(ovString, 0);
        value.m_text = std::move(Value);
        return value;
    }

    TKind Kind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == ovEmpty; }
    // The number of the numeric kinds (integer, byte, double, currency, date-time), else 0.
    double Number() const { return m_kind == ovBoolean ? 0 : m_number; }
    // The Boolean's value, else false.
    bool Bool() const { return m_kind == ovBoolean && m_number != 0; }
    // The string's text, else empty.
    const QString& Text() const { return m_text; }
    void Clear() { *this = TObjValue(); }

    bool operator==(const TObjValue& Other) const = default;

private:
    TObjValue(TKind Kind, double Number) : m_kind(Kind), m_number(Number) {}

    TKind m_kind = ovEmpty;
    double m_number = 0;
    QString m_text;
};

// One member: a property, a method or an object-valued member.
struct TObjProperty {
    // The value the description gave.
    TObjValue OldValue;
    // The current value, which readers and assignments use.
    TObjValue ActValue;
    bool ReadOnly = false;
    // Made from a description (false for members a script adds).
    bool IsFilled = false;
    // Nothing sets it yet; kept for the stored form.
    bool IsChanged = false;
    // An object-valued member of a built-in type (kind 17).
    bool IsClass = false;
};

// The upper-cased key by which member and child names are found.
QString ObjNameKey(const QString& Name);

// Names with the records they own, in insertion order. Names may repeat; a search ignores letter
// case and finds the first. Lists of 16 names and more keep an index of their keys, so the 188
// members of an FTP object are found with one look-up.
template <class T> class TObjNamedList {
public:
    int Count() const { return int(m_items.size()); }
    const QString& Names(int Index) const { return m_items[std::size_t(Index)].Name; }
    T& Items(int Index) const { return *m_items[std::size_t(Index)].Item; }

    // The first entry of that name; -1 for none.
    int IndexOf(const QString& Name) const { return IndexOfKey(ObjNameKey(Name)); }
    // The same for a name upper-cased already (ObjNameKey).
    int IndexOfKey(const QString& key) const {
        if (m_items.size() < IndexFrom) {
            for (std::size_t i = 0; i < m_items.size(); ++i) {
                if (m_items[i].Key == key)
                    return int(i);
            }
            return -1;
        }
        if (m_index.isEmpty()) {
            for (std::size_t i = m_items.size(); i-- > 0;)
                m_index.insert(m_items[i].Key, int(i));
        }
        return m_index.value(key, -1);
    }
    T* Find(const QString& Name) const {
        const int index = IndexOf(Name);
        return index < 0 ? nullptr : &Items(index);
    }
    T* FindKey(const QString& Key) const {
        const int index = IndexOfKey(Key);
        return index < 0 ? nullptr : &Items(index);
    }

    T& Add(const QString& Name, std::unique_ptr<T> Item) {
        T& added = *Item;
        m_items.push_back({Name, ObjNameKey(Name), std::move(Item)});
        if (!m_index.isEmpty() && !m_index.contains(m_items.back().Key))
            m_index.insert(m_items.back().Key, int(m_items.size()) - 1);
        return added;
    }
    // Takes the entry out of the list and hands its record to the caller.
    std::unique_ptr<T> Take(int Index) {
        std::unique_ptr<T> item = std::move(m_items[std::size_t(Index)].Item);
        m_items.erase(m_items.begin() + Index);
        m_index.clear();
        return item;
    }
    // Every record, the list left empty.
    std::vector<std::unique_ptr<T>> TakeAll() {
        std::vector<std::unique_ptr<T>> items;
        items.reserve(m_items.size());
        for (auto& entry : m_items)
            items.push_back(std::move(entry.Item));
        m_items.clear();
        m_index.clear();
        return items;
    }
    void Clear() { TakeAll(); }

private:
    static constexpr std::size_t IndexFrom = 16;

    struct Entry {
        QString Name;
        QString Key;
        std::unique_ptr<T> Item;
    };
    std::vector<Entry> m_items;
    // Key to the first index, made when a list this long is first searched.
    mutable QHash<QString, int> m_index;
};

struct TObjVariable;
using TObjPropertyList = TObjNamedList<TObjProperty>;
using TObjChildList = TObjNamedList<TObjVariable>;

// The members and children of a record. A fresh object has neither list; a description or the
// first statement path on the object makes both.
struct TObjPropAndChilds {
    std::unique_ptr<TObjPropertyList> Properties;
    std::unique_ptr<TObjChildList> ChildObjects;
};

// The run-time object of a built-in type kept in MultiPointer: the memory table, the bitmap, or
// the helper that wraps a component (timer, menu, internet client ...). Each type derives its own.
class TObjRuntime {
public:
    virtual ~TObjRuntime();
    // The wrapped component, named after the variable when the object is filled; null for holders
    // without one and once its owner destroyed it.
    virtual ComponentCore* Component() const { return nullptr; }
    // False once the wrapped object is gone (its owner destroyed the component): the members then
    // raise InterRun 106.
    virtual bool Alive() const { return true; }
};

// Counted (SpeicherManager), so that a record never freed shows.
struct TObjVariable : private TCountedObject {
    TObjVariable();
    // Frees the members, the children (iteratively) and the run-time object: the record's
    // disposal.
    ~TObjVariable();
    TObjVariable(const TObjVariable&) = delete;
    TObjVariable& operator=(const TObjVariable&) = delete;

    // The instance; declared variables leave it empty, a child takes its parent's. Not owned.
    TInterPr* Owner = nullptr;
    // The parent of a child the description loader made; null for roots and for children a
    // script adds.
    TObjVariable* ParentObj = nullptr;
    // The last fill or load, in the short date and the long time format.
    QString Datum;
    QString Zeit;
    // The upper-cased variable name of a declared variable; the child name of a child.
    QString ObjectName;
    // The variable name as written in its declaration.
    QString CaseSentitiveName;
    // "User" for a user object; for a built-in type the value of its type keyword ("ITIMER");
    // for a loaded description the name on its first object line.
    QString ObjectTyp;
    QString Tag;
    // The run-time objects; which one a type uses, and that it is released by the type, the type
    // table says (ObjTypes.h).
    std::unique_ptr<TObjRuntime> MultiPointer;
    std::unique_ptr<QFile> BinFile;
    std::unique_ptr<QBuffer> MemoryStream;
    std::unique_ptr<TStringList> StringList;
    // Always 1: every record has exactly one element, which carries all members and children.
    int ArrayCount = 1;
    std::vector<TObjPropAndChilds> A = std::vector<TObjPropAndChilds>(1);
    // The record's number in ScriptRuntime(), never reused; 0 is no object.
    std::uint64_t Number = 0;
};

// A new empty user object: ObjectName the upper-cased name, CaseSentitiveName the name as written,
// ObjectTyp "User", its element without lists.
std::unique_ptr<TObjVariable> NewUserObject(const QString& UpperName, const QString& Name);
// The object's name for messages: the name as written, else (a child) its ObjectName.
QString ObjDisplayName(const TObjVariable& Obj);

// Datum and Zeit: the date and time of Clock() in the short date and long time format of
// FormatSettings().
void StampObjVariable(TObjVariable& Obj);
// Empties the object: the member records of each element go (the lists stay), every child is
// emptied the same way (the children stay), and each object's run-time object is released by its
// type. Names, type and lists stay, ready for a new fill. Nothing for null.
void FreeObjVariable(TObjVariable* Obj);
// Releases an object completely, the record included: its members, its children (iteratively, so
// no depth of nesting runs the stack out) and its run-time object. The caller takes the record from
// its owner first (a child from its parent's ChildObjects, a variable's record from its handle).
// Nothing for null.
void DisposeObjVariable(std::unique_ptr<TObjVariable> Obj);
// Releases the run-time object by ObjectTyp (compared without regard to case with the type
// keywords' values): the field its type keeps it in is emptied; a user object, the application
// object, the listing types and unknown types hold nothing and keep every field as it is.
void FreeObjVariableObject(TObjVariable& Obj);
// FreeObjVariable of the variable's record (the caller's record for a parameter's shared one).
void FreeObjVariableOf(TVariable& Variable);
// Releases the value a variable holds: its text, its list, and, for an object variable that owns
// its record, the record's content. A parameter's shared object is the caller's and stays as it is.
void ClearVariableValue(TVariable& Variable);
// Copies Value into ActValue of the member Name of element 1; nothing when there is no such member.
// Executors mirror what they stored on the run-time object with it.
void SetObjPropertyValue(TObjVariable& Obj, const QString& Name, const TObjValue& Value);

// Gives the wrapped component the variable's name; a name the component refuses (no identifier,
// taken by a sibling) leaves it unnamed.
void ObjNameComponent(ComponentCore& Component, const TObjVariable& Obj);

// The records a statement walks (a member assignment, a method with arguments, a member read),
// pinned for the scope's life. A script function, or an event run, that the walk's evaluations
// call may free or empty such a record (o.z = f(), f ending with o.nothing): the evaluation then
// ends with InterRun 112 naming the object as it returns to the walk (InterPrCheckObjectPins),
// before the walk touches the record, its members or its run-time object again. Scopes nest.
//
//   TObjPinScope pins;
//   pins.Pin(*current);                // the root, then every child the walk steps into
class TObjPinScope {
public:
    TObjPinScope();
    ~TObjPinScope() {
        if (!m_freedName.isNull())
            released();
        *m_top = m_outer;
    }
    TObjPinScope(const TObjPinScope&) = delete;
    TObjPinScope& operator=(const TObjPinScope&) = delete;

    void Pin(const TObjVariable& Obj) {
        if (m_count < InlinePins)
            m_pins[m_count++] = &Obj;
        else
            pinMore(Obj);
    }
    // While the walk's own fill or load empties its record on purpose; freeing it still counts.
    void AllowEmptying(bool Allow) { m_allowEmptying = Allow; }

    // Marks the scopes' pins of Obj: emptied (Disposed false) or at the record's end (true).
    static void RecordGone(const TObjVariable& Obj, bool Disposed);
    // InterRun 112 naming the object, when a scope of the current run and call depth lost one.
    static void RaiseWhenFreed();

private:
    // Paths are short: a few records in place, more in m_more.
    static constexpr int InlinePins = 6;

    void released();
    void pinMore(const TObjVariable& Obj);

    // The runtime's innermost scope, which this one is while it lives.
    TObjPinScope** m_top;
    TObjPinScope* m_outer;
    // The walk's run and call depth: only its own evaluations raise.
    int m_runNesting;
    int m_callDepth;
    int m_count = 0;
    bool m_allowEmptying = false;
    // The name of the first pinned record that went, taken while it still was; null while none.
    QString m_freedName;
    const TObjVariable* m_pins[InlinePins];
    std::unique_ptr<std::vector<const TObjVariable*>> m_more;
};

// Called for every record emptied (Disposed false) and at every record's end (true).
void ObjPinsRecordGone(const TObjVariable& Obj, bool Disposed);
// Raises InterRun 112 when a record pinned by a walk of the current run and call depth was freed
// or emptied (ScriptRuntime's FreedObjectPins is not 0 then; the evaluators call this on return
// while it is not 0).
void InterPrRaiseFreedObjectPin();

} // namespace korvanta

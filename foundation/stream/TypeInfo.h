#pragma once

#include "runtime/Exception.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QMetaProperty>
#include <QStringList>

#include <vector>

class QObject;
struct QMetaObject;

namespace korvanta {

// Published properties on the meta-object system: the one walk that the stream, XML and database
// forms and the property managers share.
//
// The published properties of a class are the Q_PROPERTYs from the first class of its chain that
// is ours (namespace korvanta) down to the class itself, ancestors first, each class in declaration
// order; Qt's own (objectName, the widget properties) are never seen. A Q_PROPERTY with
// STORED false is public but not published. Events are not properties: a class names its published
// events in Q_CLASSINFO("korvanta.events", "OnClick OnChange"); they join the list as tkMethod
// after the class's own properties. docs/DESIGN.md has the table from C++ types to type kinds.

// The ordinals are stored and compared by other parts; never reorder.
enum TTypeKind : int {
    tkUnknown = 0,
    tkInteger = 1,
    tkChar = 2,
    tkEnumeration = 3,
    tkFloat = 4,
    tkString = 5,
    tkSet = 6,
    tkClass = 7,
    tkMethod = 8,
    tkWChar = 9,
    tkLString = 10,
    tkWString = 11,
    tkVariant = 12,
    tkArray = 13,
    tkRecord = 14,
    tkInterface = 15,
    tkInt64 = 16,
    tkDynArray = 17,
    tkUString = 18,
    tkClassRef = 19,
    tkPointer = 20,
    tkProcedure = 21,
};

// A set of type kinds, bit n = kind n.
using TTypeKinds = quint32;
constexpr TTypeKinds TypeKindBit(TTypeKind k) {
    return TTypeKinds(1) << k;
}
inline constexpr TTypeKinds tkAny = (TTypeKinds(1) << (tkProcedure + 1)) - 1;

// The five kinds that are stored as ANSI strings.
constexpr bool IsAnsiStringKind(TTypeKind k) {
    return k == tkChar || k == tkString || k == tkWChar || k == tkLString || k == tkWString;
}
constexpr bool IsStringKind(TTypeKind k) {
    return IsAnsiStringKind(k) || k == tkUString;
}

// What a class-typed property holds.
enum class TClassValue {
    None,
    StringList, // QStringList
    ByteStream, // TByteStream
    Object,     // a pointer to a QObject (nil allowed)
};

struct TPropInfo {
    QByteArray Name;
    TTypeKind Kind = tkUnknown;
    TClassValue ClassValue = TClassValue::None;
    // False for public-only properties (STORED false).
    bool Published = false;
    // Invalid for events.
    QMetaProperty Property;
    // Property's type, index and whether it has a setter, taken once: the stream forms ask for
    // them for every value.
    QMetaType Type;
    int Index = -1;
    bool Writable = false;
    // The declaring class's generated accessor and the property's index there: getter and setter
    // are called through it directly, as QMetaProperty does, instead of down the chain of every
    // class's qt_metacall. Null where the class has none.
    QMetaObject::Data::StaticMetacallFunction StaticMetacall = nullptr;
    int LocalIndex = -1;
    // An integer, or an enumeration or set held in an int: read and written as an int.
    bool IntOrdinal = false;

    bool IsBoolean() const { return Type.id() == QMetaType::Bool; }
};

using TPropList = std::vector<TPropInfo>;

// Every property of the class, published or not, in the order above. Built once per class; the
// reference stays valid for the program's life. Safe from any thread.
const TPropList& GetStreamableProperties(const QMetaObject* Class);

// The most derived property whose name equals Name ignoring case (a class may publish a name
// its ancestor publishes too); only published ones unless PublishedOnly is false, else null.
const TPropInfo* FindPropInfo(const QMetaObject* Class, QStringView Name, bool PublishedOnly = true);

// The class name without namespaces ("TStreamableClass"), as reports and XML elements name it.
QString ClassNameOf(const QMetaObject* Class);
QString ClassNameOf(const QObject* Obj);

// A property that cannot be set, or a value its setter refuses.
class EPropertyError : public Exception {
public:
    using Exception::Exception;
};

// Typed access through the property's own getter and setter, as the original's type-information
// routines offered it. A getter of the wrong kind gives the value converted where Qt can (else 0 or
// empty); a setter raises EPropertyError when the property has no setter or refuses the value.
//
// Ordinal: integers, enumerations (Booleans 0/1), sets (the bit image), characters (the code).
int GetOrdProp(const QObject* Obj, const TPropInfo& Info);
void SetOrdProp(QObject* Obj, const TPropInfo& Info, int Value);
qint64 GetInt64Prop(const QObject* Obj, const TPropInfo& Info);
void SetInt64Prop(QObject* Obj, const TPropInfo& Info, qint64 Value);
double GetFloatProp(const QObject* Obj, const TPropInfo& Info);
void SetFloatProp(QObject* Obj, const TPropInfo& Info, double Value);
// Any text kind, converted through the ANSI code page where the property holds Unicode text.
AnsiString GetAnsiStrProp(const QObject* Obj, const TPropInfo& Info);
void SetAnsiStrProp(QObject* Obj, const TPropInfo& Info, const AnsiString& Value);
QString GetUnicodeStrProp(const QObject* Obj, const TPropInfo& Info);
void SetUnicodeStrProp(QObject* Obj, const TPropInfo& Info, const QString& Value);
// The held object of an object-valued class property; null for every other property.
QObject* GetObjectProp(const QObject* Obj, const TPropInfo& Info);
// Raises EPropertyError also when Value is not of the property's class.
void SetObjectProp(QObject* Obj, const TPropInfo& Info, QObject* Value);
QStringList GetStringListProp(const QObject* Obj, const TPropInfo& Info);
void SetStringListProp(QObject* Obj, const TPropInfo& Info, const QStringList& Value);
QByteArray GetByteStreamProp(const QObject* Obj, const TPropInfo& Info);
void SetByteStreamProp(QObject* Obj, const TPropInfo& Info, const QByteArray& Value);

} // namespace korvanta

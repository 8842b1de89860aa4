/*
 * Turns a class's Qt meta-object into a flat list of property descriptions, and reads or writes
 * property values through those descriptions. The list is built on first request, ancestors first,
 * and kept in a process-wide cache behind a mutex, with a per-thread shortcut for the class asked
 * for last. Lookups by name scan that list and return pointers into it. The typed getters and
 * setters call the generated accessor directly when the property has exactly their type, and
 * otherwise go through QVariant with Qt's conversions. A missing setter or a failed conversion
 * ends in EPropertyError.
 */
#include "stream/TypeInfo.h"
#include "stream/TypeInfo_p.h"

#include "stream/ByteStream.h"

#include <QMetaClassInfo>
#include <QObject>
#include <QVariant>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace korvanta {

namespace {

constexpr char OurNamespace[] = "korvanta::";
constexpr char EventsClassInfo[] = "korvanta.events";

bool isOurClass(const QMetaObject* mo) {
    return QByteArrayView(mo->className()).startsWith(OurNamespace);
}

// classValue is written just for the three class-like results and otherwise keeps the caller's
// default, None. A bool comes out as tkEnumeration although Qt does not flag its type as an
// enumeration, so the ordinal routines have to test IsBoolean separately.
TTypeKind kindOf(const QMetaProperty& p, TClassValue& classValue) {
    // Must come before the enumeration test: Qt's isEnumType is true for flag types as well, so a
    // set would be taken for an enumeration.
    if (p.isFlagType())
        return tkSet;
    if (p.isEnumType())
        return tkEnumeration;
    const QMetaType t = p.metaType();
    if (t.flags() & QMetaType::PointerToQObject) {
        classValue = TClassValue::Object;
        return tkClass;
    }
    // Catches enumerations that the property's meta-object does not know as an enumerator; their
    // type flag still tells.
    if (t.flags() & QMetaType::IsEnumeration)
        return tkEnumeration;
    // AnsiString and TByteStream get their type ids at run time, so they are compared here and
    // cannot be cases of the switch below.
    if (t == QMetaType::fromType<AnsiString>())
        return tkLString;
    if (t == QMetaType::fromType<TByteStream>()) {
        classValue = TClassValue::ByteStream;
        return tkClass;
    }
    switch (t.id()) {
    case QMetaType::Bool:
        return tkEnumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return tkInteger;
    // long counts as 64-bit whatever its width, so the kind does not change with the platform.
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return tkInt64;
    case QMetaType::Double:
    case QMetaType::Float:
        return tkFloat;
    case QMetaType::Char:
        return tkChar;
    case QMetaType::QChar:
    case QMetaType::Char16:
        return tkWChar;
    case QMetaType::QString:
        return tkUString;
    case QMetaType::QByteArray:
        return tkLString;
    case QMetaType::QStringList:
        classValue = TClassValue::StringList;
        return tkClass;
    default:
        return tkUnknown;
    }
}

bool holds(const TPropInfo& Info, QMetaType type) {
    return Info.Type == type;
}

// Enumerations and sets stored in an int (the generated code passes flags as int as well).
bool isIntOrdinal(const TPropInfo& Info) {
    // The size test matters because metaRead and metaWrite pass the accessor the address of an
    // int. An enumeration based on a one-byte type fails it and takes the QVariant path.
    return holds(Info, QMetaType::fromType<int>()) ||
           ((Info.Kind == tkEnumeration || Info.Kind == tkSet) && Info.Type.sizeOf() == sizeof(int) &&
            (Info.Type.flags() & QMetaType::IsEnumeration));
}

// Starts at propertyOffset, so it adds just what mo itself declares; buildList calls it once per
// class of the chain, and starting at 0 would repeat the inherited properties.
void appendClass(const QMetaObject* mo, TPropList& list) {
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        TPropInfo info;
        info.Property = mo->property(i);
        info.Name = info.Property.name();
        info.Kind = kindOf(info.Property, info.ClassValue);
        info.Published = info.Property.isStored();
        info.Type = info.Property.metaType();
        info.Index = info.Property.propertyIndex();
        info.Writable = info.Property.isWritable();
        // This accessor belongs to mo alone and counts from mo's first property, so it goes with
        // LocalIndex. Index counts over the whole chain and goes with QMetaObject::metacall;
        // mixing the two would reach another property.
        info.StaticMetacall = mo->d.static_metacall;
        info.LocalIndex = info.Property.relativePropertyIndex();
        // Reads Kind and Type, so it has to follow their assignments.
        info.IntOrdinal = isIntOrdinal(info);
        list.push_back(std::move(info));
    }
    // Again the class's own entries only, since an ancestor's events were added when the ancestor
    // was walked.
    for (int i = mo->classInfoOffset(); i < mo->classInfoCount(); ++i) {
        const QMetaClassInfo classInfo = mo->classInfo(i);
        if (qstrcmp(classInfo.name(), EventsClassInfo) != 0)
            continue;
        // simplified() turns line breaks and runs of blanks into single spaces, so the names may
        // be spread over several lines.
        for (const QByteArray& name : QByteArray(classInfo.value()).simplified().split(' ')) {
            if (name.isEmpty())
                continue;
            // An event entry keeps the defaults for the rest: an invalid Property, no type and
            // Writable false. Getters therefore give 0, empty or null for it, and setters raise
            // EPropertyError.
            TPropInfo info;
            info.Name = name;
            info.Kind = tkMethod;
            info.Published = true;
            list.push_back(std::move(info));
        }
    }
}

// A class's walk, and per entry how many entries of its name and Published flag come before it.
struct TClassProps {
    TPropList List;
    std::vector<int> Occurrence;
};

std::unique_ptr<TClassProps> buildList(const QMetaObject* Class) {
    // Collected from the class upwards and walked in reverse below, which gives the
    // ancestors-first order. A null Class leaves the chain, and so the list, empty.
    std::vector<const QMetaObject*> chain;
    for (const QMetaObject* mo = Class; mo; mo = mo->superClass())
        chain.push_back(mo);
    auto props = std::make_unique<TClassProps>();
    TPropList& list = props->List;
    bool ours = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Once one class of the chain is ours, the flag stays set, so a class derived from it
        // outside the namespace is listed too.
        ours = ours || isOurClass(*it);
        if (ours)
            appendClass(*it, list);
    }
    props->Occurrence.assign(list.size(), 0);
    // Compares each entry with those before it, ignoring case. If an ancestor and its descendant
    // both publish Name, they get 0 and 1; a Name with STORED false is counted apart and starts at
    // 0 again. The cost is quadratic but paid once per class.
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t before = 0; before < i; ++before) {
            if (list[before].Published == list[i].Published &&
                QByteArrayView(list[before].Name).compare(list[i].Name, Qt::CaseInsensitive) == 0)
                ++props->Occurrence[i];
        }
    }
    return props;
}

const TClassProps& classProps(const QMetaObject* Class) {
    // The walk of the class asked for last, per thread: a collection's items are of one class, and
    // finding it again takes no lock. Walks are never freed, so the pointer stays good.
    [[gnu::tls_model("initial-exec")]] thread_local const QMetaObject* lastClass = nullptr;
    // Set together with lastClass. The initial-exec model reaches both at a fixed offset from the
    // thread pointer, without a lookup call.
    [[gnu::tls_model("initial-exec")]] thread_local const TClassProps* lastProps = nullptr;
    // The test of lastProps is needed for a null Class: it equals the initial lastClass while no
    // walk is stored yet.
    if (Class == lastClass && lastProps)
        return *lastProps;
    static std::mutex mutex;
    static std::unordered_map<const QMetaObject*, std::unique_ptr<TClassProps>> cache;
    // Held while the list is built, so two threads asking for a new class do not build it twice.
    // buildList must not call back into classProps, as this mutex is not recursive.
    std::lock_guard lock(mutex);
    // The map owns the walk through a pointer, so a rehash moves no TClassProps and references
    // handed out earlier stay valid.
    std::unique_ptr<TClassProps>& entry = cache[Class];
    if (!entry)
        entry = buildList(Class);
    lastClass = Class;
    lastProps = entry.get();
    return *entry;
}

[[noreturn]] void throwNotSettable(const QObject* Obj, const TPropInfo& Info) {
    throw EPropertyError(QStringLiteral("Property ") + QString::fromLatin1(Info.Name) +
                         QStringLiteral(" kann in Klasse ") + ClassNameOf(Obj) +
                         QStringLiteral(" nicht gesetzt werden!"));
}

// Through QMetaProperty, with Qt's conversions, for the types without a direct path below.
QVariant readValue(const QObject* Obj, const TPropInfo& Info) {
    // An event has no valid Property and gives an empty QVariant, which the callers convert to 0,
    // empty or null.
    return Info.Property.isValid() ? Info.Property.read(Obj) : QVariant();
}

void writeValue(QObject* Obj, const TPropInfo& Info, const QVariant& value) {
    // Three refusals share one exception: no property behind the entry, no setter, and a value
    // that write() cannot convert.
    if (!Info.Property.isValid() || !Info.Property.isWritable() || !Info.Property.write(Obj, value))
        throwNotSettable(Obj, Info);
}

// The getter and setter called through the generated meta-call with a value of exactly the
// property's type, without a QVariant: the hot path of the stream forms. Callers check the type.
template <class T> T metaRead(const QObject* Obj, const TPropInfo& Info) {
    // The generated code stores the getter's result at argv[0] as the property's own type, so a T
    // of another size or layout would corrupt memory. Value-initialised, so that an accessor that
    // stores nothing yields 0 or empty.
    T value{};
    int status = -1;
    void* argv[] = {&value, nullptr, &status};
    if (Info.StaticMetacall)
        Info.StaticMetacall(const_cast<QObject*>(Obj), QMetaObject::ReadProperty, Info.LocalIndex, argv);
    else
        QMetaObject::metacall(const_cast<QObject*>(Obj), QMetaObject::ReadProperty, Info.Index, argv);
    return value;
}

template <class T> void metaWrite(QObject* Obj, const TPropInfo& Info, T value) {
    // Checked here because the generated code silently ignores a write to a property without a
    // setter.
    if (!Info.Writable)
        throwNotSettable(Obj, Info);
    QVariant unused;
    int status = -1;
    int flags = 0;
    // The argument layout QMetaProperty::write uses: value, variant, status, flags. The setter
    // takes its value from argv[0], here the function's own copy.
    void* argv[] = {&value, &unused, &status, &flags};
    if (Info.StaticMetacall)
        Info.StaticMetacall(Obj, QMetaObject::WriteProperty, Info.LocalIndex, argv);
    else
        QMetaObject::metacall(Obj, QMetaObject::WriteProperty, Info.Index, argv);
}

} // namespace

const TPropList& GetStreamableProperties(const QMetaObject* Class) {
    return classProps(Class).List;
}

// Events are in the list too, so the result may be a tkMethod entry without a valid Property.
const TPropInfo* FindPropInfo(const QMetaObject* Class, QStringView Name, bool PublishedOnly) {
    if (!Class || Name.isEmpty())
        return nullptr;
    // The list runs ancestors first: the last match is the most derived.
    const TPropInfo* found = nullptr;
    for (const TPropInfo& info : GetStreamableProperties(Class)) {
        if ((info.Published || !PublishedOnly) &&
            QLatin1StringView(info.Name).compare(Name, Qt::CaseInsensitive) == 0)
            found = &info;
    }
    return found;
}

const std::vector<int>& PropOccurrences(const QMetaObject* Class) {
    return classProps(Class).Occurrence;
}

// Name, flag and occurrence together fit at most one entry, so the first hit is the answer. With
// Name published by an ancestor and again by its descendant, N = 0 gives the ancestor's, 1 the
// descendant's and 2 null.
const TPropInfo* FindPropInfoOccurrence(const QMetaObject* Class, QByteArrayView Name, bool Published,
                                        int N) {
    if (!Class)
        return nullptr;
    const TClassProps& props = classProps(Class);
    for (size_t i = 0; i < props.List.size(); ++i) {
        const TPropInfo& info = props.List[i];
        if (info.Published == Published && props.Occurrence[i] == N &&
            QByteArrayView(info.Name).compare(Name, Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

QString ClassNameOf(const QMetaObject* Class) {
    if (!Class)
        return {};
    const QByteArrayView name(Class->className());
    // For "korvanta::test::TInner" the last "::" is at 14, and slicing from 16 leaves "TInner".
    // Without a namespace the result is -1 and the whole name is kept.
    const qsizetype colon = name.lastIndexOf("::");
    return QString::fromLatin1(colon < 0 ? name : name.sliced(colon + 2));
}

QString ClassNameOf(const QObject* Obj) {
    return Obj ? ClassNameOf(Obj->metaObject()) : QString();
}

int GetOrdProp(const QObject* Obj, const TPropInfo& Info) {
    if (Info.IntOrdinal)
        return metaRead<int>(Obj, Info);
    // A bool getter stores a bool, not an int, so it needs its own instantiation. Short, unsigned
    // and character types fall through to the conversion by QVariant.
    if (Info.IsBoolean())
        return metaRead<bool>(Obj, Info) ? 1 : 0;
    return readValue(Obj, Info).toInt();
}

void SetOrdProp(QObject* Obj, const TPropInfo& Info, int Value) {
    // Same order of cases as GetOrdProp. For a Boolean, a nonzero Value such as 2 is stored as
    // true.
    if (Info.IntOrdinal)
        metaWrite<int>(Obj, Info, Value);
    else if (Info.IsBoolean())
        metaWrite<bool>(Obj, Info, Value != 0);
    else
        writeValue(Obj, Info, QVariant(Value));
}

qint64 GetInt64Prop(const QObject* Obj, const TPropInfo& Info) {
    // Compares the exact type: a long property is a different type even where it has 64 bits, and
    // goes through QVariant.
    if (holds(Info, QMetaType::fromType<qint64>()))
        return metaRead<qint64>(Obj, Info);
    return readValue(Obj, Info).toLongLong();
}

void SetInt64Prop(QObject* Obj, const TPropInfo& Info, qint64 Value) {
    if (holds(Info, QMetaType::fromType<qint64>()))
        metaWrite<qint64>(Obj, Info, Value);
    else
        writeValue(Obj, Info, QVariant(Value));
}

double GetFloatProp(const QObject* Obj, const TPropInfo& Info) {
    // A float property is not a double to the accessor, so it is converted through QVariant.
    if (holds(Info, QMetaType::fromType<double>()))
        return metaRead<double>(Obj, Info);
    return readValue(Obj, Info).toDouble();
}

void SetFloatProp(QObject* Obj, const TPropInfo& Info, double Value) {
    if (holds(Info, QMetaType::fromType<double>()))
        metaWrite<double>(Obj, Info, Value);
    else
        writeValue(Obj, Info, QVariant(Value));
}

AnsiString GetAnsiStrProp(const QObject* Obj, const TPropInfo& Info) {
    if (holds(Info, QMetaType::fromType<AnsiString>()))
        return metaRead<AnsiString>(Obj, Info);
    const QVariant value = readValue(Obj, Info);
    // Takes the bytes as they are; toString() would decode them as UTF-8 and change bytes above
    // 127.
    if (value.metaType().id() == QMetaType::QByteArray)
        return AnsiString::fromBytes(value.toByteArray());
    if (value.metaType().id() == QMetaType::Char)
        return AnsiString::fromBytes(QByteArray(1, value.value<char>()));
    return AnsiString(value.toString());
}

// A char property takes the first character, so "Ja" stores J, and empty text stores code 0.
// SetUnicodeStrProp hands AnsiString, QByteArray and char back to this routine, so those three
// must stay handled here or the two would call each other without end.
void SetAnsiStrProp(QObject* Obj, const TPropInfo& Info, const AnsiString& Value) {
    if (holds(Info, QMetaType::fromType<AnsiString>()))
        metaWrite<AnsiString>(Obj, Info, Value);
    else if (holds(Info, QMetaType::fromType<QByteArray>()))
        writeValue(Obj, Info, QVariant(Value.bytes()));
    else if (holds(Info, QMetaType::fromType<char>()))
        writeValue(Obj, Info, QVariant::fromValue(Value.isEmpty() ? char(0) : Value.at(0)));
    else
        SetUnicodeStrProp(Obj, Info, Value.toQString());
}

QString GetUnicodeStrProp(const QObject* Obj, const TPropInfo& Info) {
    if (holds(Info, QMetaType::fromType<QString>()))
        return metaRead<QString>(Obj, Info);
    return GetAnsiStrProp(Obj, Info).toQString();
}

void SetUnicodeStrProp(QObject* Obj, const TPropInfo& Info, const QString& Value) {
    // Text for a QString property is stored without passing through the ANSI code page. A QChar or
    // char16_t property takes the first UTF-16 unit, or a null character for empty text.
    if (holds(Info, QMetaType::fromType<QString>()))
        metaWrite<QString>(Obj, Info, Value);
    else if (holds(Info, QMetaType::fromType<AnsiString>()) ||
             holds(Info, QMetaType::fromType<QByteArray>()) || holds(Info, QMetaType::fromType<char>()))
        SetAnsiStrProp(Obj, Info, AnsiString(Value));
    else if (holds(Info, QMetaType::fromType<QChar>()) || holds(Info, QMetaType::fromType<char16_t>()))
        writeValue(Obj, Info, QVariant::fromValue(Value.isEmpty() ? QChar() : Value.at(0)));
    else
        writeValue(Obj, Info, QVariant(Value));
}

QObject* GetObjectProp(const QObject* Obj, const TPropInfo& Info) {
    if (Info.ClassValue != TClassValue::Object)
        return nullptr;
    return qvariant_cast<QObject*>(readValue(Obj, Info));
}

// A null Value skips the class check, so a held pointer can be cleared. The class is compared
// before the write, with subclasses accepted.
void SetObjectProp(QObject* Obj, const TPropInfo& Info, QObject* Value) {
    const QMetaObject* pointee = Info.Property.metaType().metaObject();
    if (Info.ClassValue != TClassValue::Object ||
        (Value && pointee && !Value->metaObject()->inherits(pointee)))
        throwNotSettable(Obj, Info);
    writeValue(Obj, Info, QVariant::fromValue(Value));
}

QStringList GetStringListProp(const QObject* Obj, const TPropInfo& Info) {
    return readValue(Obj, Info).toStringList();
}

void SetStringListProp(QObject* Obj, const TPropInfo& Info, const QStringList& Value) {
    writeValue(Obj, Info, QVariant(Value));
}

QByteArray GetByteStreamProp(const QObject* Obj, const TPropInfo& Info) {
    // A property of another type gives a default TByteStream, and so its default Data.
    return readValue(Obj, Info).value<TByteStream>().Data;
}

void SetByteStreamProp(QObject* Obj, const TPropInfo& Info, const QByteArray& Value) {
    writeValue(Obj, Info, QVariant::fromValue(TByteStream{Value}));
}

} // namespace korvanta

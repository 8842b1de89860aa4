/*
 * Reads and writes published properties of a QObject by name, converting between the property's
 * kind and text or numbers. Each access looks the name up with published(), and the kind found
 * there selects the accessor. The setters, except SetPropertyBool, first follow a dotted path with
 * resolvePath; the getters take a plain name. GetProperty, GetPropertyText and SetProperty swallow
 * exceptions, while the other methods let them through. Object values travel as ObjectRegistry
 * numbers.
 */
#include "stream/PropManager.h"

#include "runtime/Globals.h"
#include "runtime/ObjectRegistry.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/StringUtils.h"

#include <QMetaEnum>
#include <QObject>
#include <QStringList>

#include <cmath>
#include <optional>

namespace korvanta {

namespace {

// constinit guarantees initialisation before any dynamic initialiser runs, so the slot does not
// depend on the order in which source files are initialised.
constinit GlobalSlot<TPropManager> g_propManager;

// Gives null both for a null object and for an unknown name, so callers need a single test.
const TPropInfo* published(const QObject* O, QStringView name) {
    return O ? FindPropInfo(O->metaObject(), name) : nullptr;
}

// Follows a dotted path to the object that holds its last name. Null when a step does not name an
// object-valued property or the property holds nothing.
std::pair<QObject*, QString> resolvePath(QObject* O, QString name) {
    qsizetype dot;
    // For "A.B.Width" the loop reads the object in A, then the object in B of that one, and
    // returns it with "Width". If a property on the way holds null, the loop stops with a null
    // object, which published() then turns into "not found".
    while (O && (dot = name.indexOf(u'.')) >= 0) {
        const TPropInfo* info = published(O, QStringView(name).left(dot));
        if (!info || info->ClassValue != TClassValue::Object)
            return {nullptr, {}};
        O = GetObjectProp(O, *info);
        name = name.mid(dot + 1);
    }
    return {O, name};
}

// A 32-bit integer in the run time's syntax (decimal, or hexadecimal after "$"/"0x"); nothing for
// any other text. StrToLongDef gives its default only for text it cannot read, so two different
// defaults tell "0" apart from a failure.
std::optional<int> parseInteger(const AnsiString& text) {
    const QString s = text.toQString();
    const qint32 value = StrToLongDef(s, 0);
    // "$1F" gives 31 on the first call and needs no second one. "0" gives 0 both times and is
    // accepted, while "abc" gives 0 and then 1 and is rejected.
    if (value == 0 && StrToLongDef(s, 1) != 0)
        return std::nullopt;
    return value;
}

// The general number format: up to 15 significant digits, fixed notation unless the value needs
// more than 15 digits before the point or lies below 0.00001, no trailing zeros.
QString floatToStrGeneral(double x) {
    // NaN, infinity and zero are settled first, because the code below expects a finite number
    // with a nonzero leading digit.
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (x == 0)
        return QStringLiteral("0");
    // One digit before the point and 14 after it make the 15 significant digits. 1234.5 becomes
    // "1.23450000000000e+03", hence exponent 3 and, once the zeros are cut, digits "12345".
    const QString e = QString::number(x, 'e', 14); // "-d.ddddddddddddddde+XX"
    const qsizetype ePos = e.indexOf(u'e');
    const int exponent = e.mid(ePos + 1).toInt();
    const bool negative = e.startsWith(u'-');
    QString digits = e.left(ePos).remove(u'-').remove(u'.');
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const QString decimal = FormatSettings().DecimalSeparator;
    QString out;
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            // 0.00012 has exponent -4 and digits "12", so three zeros follow the separator.
            out = QStringLiteral("0") + decimal + QString(-exponent - 1, u'0') + digits;
        } else if (digits.size() <= exponent + 1) {
            // The digits end before the decimal point, so zeros fill the gap: 1200 has digits "12"
            // and exponent 3 and gets two zeros.
            out = digits + QString(exponent + 1 - digits.size(), u'0');
        } else {
            // The point falls inside the digits: "12345" with exponent 3 splits into "1234" and
            // "5".
            out = digits.left(exponent + 1) + decimal + digits.mid(exponent + 1);
        }
    } else {
        // Scientific form without a plus sign or padding in the exponent: 1.5e20 becomes "1.5E20"
        // with a point as separator, and 2e-7 becomes "2E-7".
        out = digits.left(1);
        if (digits.size() > 1)
            out += decimal + digits.mid(1);
        out += u'E' + QString::number(exponent);
    }
    return negative ? u'-' + out : out;
}

// Tries the text as a yes/no word for Booleans, then as a key name, then as a number, and raises
// EPropertyError when none fits.
void setOrdinalFromText(QObject* O, const TPropInfo& info, const AnsiString& Value,
                        const QString& className) {
    const QString text = Value.toQString();
    // A Boolean never reaches the error below: text that IsJaText does not accept sets it to 0.
    if (info.IsBoolean()) {
        SetOrdProp(O, info, IsJaText(text) ? 1 : 0);
        return;
    }
    if (info.Property.isEnumType()) {
        const QMetaEnum e = info.Property.enumerator();
        for (int i = 0; i < e.keyCount(); ++i) {
            if (QLatin1StringView(e.key(i)).compare(text, Qt::CaseInsensitive) == 0) {
                SetOrdProp(O, info, e.value(i));
                return;
            }
        }
    }
    // Tested first because StrToLongDef would turn unreadable text into 0, a valid ordinal.
    if (IsNumericStr(text)) {
        SetOrdProp(O, info, StrToLongDef(text, 0));
        return;
    }
    throw EPropertyError(QStringLiteral("TPropManager.SetOldEnumerationMethode...\r\nProperty ") +
                         QString::fromLatin1(info.Name) + QStringLiteral(" kann in Klasse ") + className +
                         QStringLiteral(" nicht gesetzt werden!"));
}

} // namespace

TPropManager& PropManager() {
    return g_propManager.Get();
}

TPropInfoList::TPropInfoList(const QObject* AObject, TTypeKinds Filter) {
    if (AObject)
        GetPropListUnSort(AObject->metaObject(), Filter, &FList);
}

// Returns the number of matching properties; with a null Target it only counts. The pointers
// stored refer to the entries of GetStreamableProperties, so Target does not own them.
int TPropInfoList::GetPropListUnSort(const QMetaObject* Class, TTypeKinds Kinds,
                                     std::vector<const TPropInfo*>* Target) {
    int count = 0;
    if (!Class)
        return count;
    for (const TPropInfo& info : GetStreamableProperties(Class)) {
        if (!info.Published || !(Kinds & TypeKindBit(info.Kind)))
            continue;
        ++count;
        if (Target)
            Target->push_back(&info);
    }
    return count;
}

// An empty result can mean an unknown property, an unsupported kind, an exception or a property
// that is really empty.
AnsiString TPropManager::GetProperty(const QObject* O, const QString& aProperty) const {
    try {
        const TPropInfo* info = published(O, aProperty);
        if (!info)
            return {};
        switch (info->Kind) {
        case tkInteger:
        case tkEnumeration:
        case tkSet:
            // Enumerations and sets come out as numbers here, not names: a set with the bits 1 and
            // 4 gives "5". GetPropertyText gives the names.
            return AnsiString(QString::number(GetOrdProp(O, *info)));
        case tkInt64:
            return AnsiString(QString::number(GetInt64Prop(O, *info)));
        case tkFloat:
            return AnsiString(floatToStrGeneral(GetFloatProp(O, *info)));
        case tkClass:
            if (info->ClassValue != TClassValue::Object)
                return {};
            // This is the number SetProperty expects as IntegerValue to assign the same object
            // again.
            return AnsiString(QString::number(ObjectRegistry().IdOf(GetObjectProp(O, *info))));
        default:
            return IsStringKind(info->Kind) ? GetAnsiStrProp(O, *info) : AnsiString();
        }
    } catch (...) {
        return {};
    }
}

AnsiString TPropManager::GetPropertyText(const QObject* O, const QString& aProperty) const {
    try {
        const TPropInfo* info = published(O, aProperty);
        if (!info || (info->Kind != tkEnumeration && info->Kind != tkSet))
            return GetProperty(O, aProperty);
        const int ordinal = GetOrdProp(O, *info);
        // Handled before the isEnumType test, since a bool has no QMetaEnum to take names from.
        if (info->IsBoolean())
            return AnsiString(ordinal ? "True" : "False");
        if (!info->Property.isEnumType())
            return AnsiString(QString::number(ordinal));
        const QMetaEnum e = info->Property.enumerator();
        if (info->Kind == tkEnumeration) {
            // valueToKey returns null for a value without a key, in which case the number is
            // shown.
            const char* key = e.valueToKey(ordinal);
            return AnsiString(key ? QString::fromLatin1(key) : QString::number(ordinal));
        }
        QStringList names;
        for (int i = 0; i < e.keyCount(); ++i) {
            // A key of value 0 would match every ordinal, so it is left out. A key covering
            // several bits is listed only when all of them are set. With keys of value 1, 2 and 4,
            // ordinal 5 lists the first and the third.
            if (e.value(i) != 0 && (ordinal & e.value(i)) == e.value(i))
                names.append(QString::fromLatin1(e.key(i)));
        }
        return AnsiString(names.join(u','));
    } catch (...) {
        return {};
    }
}

AnsiString TPropManager::GetPropertyStr(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = published(O, aProperty);
    return info && IsStringKind(info->Kind) ? GetAnsiStrProp(O, *info) : AnsiString();
}

int TPropManager::GetPropertyInt(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = published(O, aProperty);
    // Sets and 64-bit integers are not read here and give 0, as an unknown property does.
    return info && (info->Kind == tkInteger || info->Kind == tkEnumeration) ? GetOrdProp(O, *info) : 0;
}

double TPropManager::GetPropertyFloat(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = published(O, aProperty);
    return info && info->Kind == tkFloat ? GetFloatProp(O, *info) : 0;
}

bool TPropManager::GetPropertyBool(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = published(O, aProperty);
    // Not limited to Booleans: any enumeration with a nonzero ordinal counts as true.
    return info && info->Kind == tkEnumeration && GetOrdProp(O, *info) != 0;
}

TTypeKind TPropManager::GetPropertyTypeKind(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = published(O, aProperty);
    return info ? info->Kind : tkUnknown;
}

QObject* TPropManager::GetClass(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = published(O, aProperty);
    return info ? GetObjectProp(O, *info) : nullptr;
}

bool TPropManager::PropertyExists(const QObject* C, const QString& PropName) const {
    return published(C, PropName) != nullptr;
}

// The property's kind decides which of the three values is used. Numbers and enumerations take
// StringValue when it is not empty, otherwise IntegerValue or DoubleValue. An unknown property is
// ignored, and exceptions end in the empty handler below, so the caller learns of no failure.
void TPropManager::SetProperty(QObject* O, const QString& aProperty, const AnsiString& StringValue,
                               int IntegerValue, double DoubleValue) const {
    try {
        const auto [target, name] = resolvePath(O, aProperty);
        const TPropInfo* info = published(target, name);
        if (!info)
            return;
        const bool fromText = !StringValue.isEmpty();
        switch (info->Kind) {
        case tkInteger:
        case tkSet:
        case tkInt64:
            if (!fromText)
                SetOrdProp(target, *info, IntegerValue);
            else if (const std::optional<int> value = parseInteger(StringValue))
                SetOrdProp(target, *info, *value);
            return;
        case tkEnumeration:
            // An unknown name raises EPropertyError, which is swallowed below, so the property
            // keeps its value.
            if (fromText)
                setOrdinalFromText(target, *info, StringValue, ClassNameOf(target));
            else
                SetOrdProp(target, *info, IntegerValue);
            return;
        case tkFloat:
            SetFloatProp(target, *info, fromText ? StrToFloatDefEx(StringValue.toQString(), 0) : DoubleValue);
            return;
        case tkClass:
            // IntegerValue is a registry number here. Zero, a negative number or one without a
            // registered object changes nothing, so a reference cannot be cleared this way.
            if (info->ClassValue != TClassValue::Object || IntegerValue <= 0)
                return;
            if (QObject* value = ObjectRegistry().ObjectOf(std::uint32_t(IntegerValue)))
                SetObjectProp(target, *info, value);
            return;
        default:
            // Strings are written even when StringValue is empty, which is how they are cleared.
            if (IsStringKind(info->Kind))
                SetAnsiStrProp(target, *info, StringValue);
            return;
        }
    } catch (...) {
    }
}

void TPropManager::SetPropertyStr(QObject* O, const QString& aProperty, const AnsiString& Value) const {
    const auto [target, name] = resolvePath(O, aProperty);
    const TPropInfo* info = published(target, name);
    if (info && IsStringKind(info->Kind))
        SetAnsiStrProp(target, *info, Value);
}

void TPropManager::SetPropertyInt(QObject* O, const QString& aProperty, int Value) const {
    const auto [target, name] = resolvePath(O, aProperty);
    const TPropInfo* info = published(target, name);
    if (info && (info->Kind == tkInteger || info->Kind == tkEnumeration))
        SetOrdProp(target, *info, Value);
}

void TPropManager::SetPropertyFloat(QObject* O, const QString& aProperty, double Value) const {
    const auto [target, name] = resolvePath(O, aProperty);
    const TPropInfo* info = published(target, name);
    if (info && info->Kind == tkFloat)
        SetFloatProp(target, *info, Value);
}

// The name is looked up on O itself, without following a path. Any enumeration is accepted and
// receives ordinal 1 or 0.
void TPropManager::SetPropertyBool(QObject* O, const QString& aProperty, bool Value) const {
    const TPropInfo* info = published(O, aProperty);
    if (info && info->Kind == tkEnumeration)
        SetOrdProp(O, *info, Value ? 1 : 0);
}

void TPropManager::SetPropertySet(QObject* O, const QString& aProperty, const AnsiString& Item,
                                  const AnsiString& Value) const {
    const auto [target, name] = resolvePath(O, aProperty);
    const TPropInfo* info = published(target, name);
    if (!info || info->Kind != tkSet)
        return;
    // Starts from the current value, so the other elements of the set are preserved. From 5,
    // switching on the element of value 2 gives 7, and switching off the element of value 4 gives
    // 1.
    int image = GetOrdProp(target, *info);
    const QMetaEnum e = info->Property.enumerator();
    const QString item = Item.toQString();
    for (int i = 0; i < e.keyCount(); ++i) {
        if (QLatin1StringView(e.key(i)).compare(item, Qt::CaseInsensitive) != 0)
            continue;
        // The flag enumeration's values are the elements' bits (1 << ordinal).
        if (IsJaText(Value.toQString()))
            image |= e.value(i);
        else
            image &= ~e.value(i);
        break;
    }
    // For an unknown Item the loop changes nothing and the old value is written back.
    SetOrdProp(target, *info, image);
}

// Unlike SetProperty, lets the EPropertyError for unreadable text reach the caller. A missing
// property or one of another kind is ignored without an error.
void TPropManager::SetOldEnumerationMethode(QObject* O, const QString& aProperty,
                                            const AnsiString& Value) const {
    const auto [target, name] = resolvePath(O, aProperty);
    const TPropInfo* info = published(target, name);
    if (info && info->Kind == tkEnumeration)
        setOrdinalFromText(target, *info, Value, ClassNameOf(target));
}

} // namespace korvanta

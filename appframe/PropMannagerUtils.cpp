/*
 * Reads and writes a QObject's properties by name, turning values into text, numbers or Booleans
 * and back. Apart from PropertyExists and the empty SetPropertySet, the methods look the name up
 * through controlPropInfo and then compare the property's kind before they touch the value. A kind
 * that does not fit therefore ends like a missing name: nothing is written, or an empty value
 * comes back. The class keeps no state between calls, and ControlPropManager gives access to the
 * instance in the global slot.
 */
#include "PropMannagerUtils.h"

#include "runtime/Globals.h"
#include "runtime/ObjectRegistry.h"
#include "stream/TypeInfo.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"

namespace korvanta::appframe {

namespace {

constinit GlobalSlot<TPropManager> g_controlPropManager;

// A null object gives the same null result as an unknown name, so callers need only one test.
const TPropInfo* controlPropInfo(const QObject* O, const QString& Name) {
    return O ? FindPropInfo(O->metaObject(), Name) : nullptr;
}

// Sets are left out: GetProperty prints a set's number, but GetPropertyInt gives 0 for it and
// SetPropertyInt leaves it unchanged.
bool controlPropIsOrdinal(const TPropInfo& Info) {
    return Info.Kind == tkInteger || Info.Kind == tkEnumeration;
}

} // namespace

bool TPropManager::PropertyExists(const QObject* O, const QString& PropName) const {
    // Passing false widens the search beyond published properties. controlPropInfo keeps the
    // default, so a name can exist here and still read as empty.
    return O && FindPropInfo(O->metaObject(), PropName, false) != nullptr;
}

QObject* TPropManager::GetClass(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = controlPropInfo(O, aProperty);
    return info && info->Kind == tkClass ? GetObjectProp(O, *info) : nullptr;
}

QString TPropManager::GetProperty(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = controlPropInfo(O, aProperty);
    if (!info)
        return {};
    switch (info->Kind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
        return QString::number(GetOrdProp(O, *info));
    case tkFloat:
        return FloatToStr(GetFloatProp(O, *info), FormatSettings());
    case tkClass:
        // Only a property that holds a real object has a registry number; other class values give
        // empty text.
        return info->ClassValue == TClassValue::Object
                   ? QString::number(ObjectRegistry().IdOf(GetObjectProp(O, *info)))
                   : QString();
    default:
        return IsStringKind(info->Kind) ? GetUnicodeStrProp(O, *info) : QString();
    }
}

QString TPropManager::GetPropertyStr(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = controlPropInfo(O, aProperty);
    return info && IsStringKind(info->Kind) ? GetUnicodeStrProp(O, *info) : QString();
}

int TPropManager::GetPropertyInt(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = controlPropInfo(O, aProperty);
    return info && controlPropIsOrdinal(*info) ? GetOrdProp(O, *info) : 0;
}

bool TPropManager::GetPropertyBool(const QObject* O, const QString& aProperty) const {
    const TPropInfo* info = controlPropInfo(O, aProperty);
    // Any ordinal but 0 counts as true, so an enumeration standing at 2 reads as true as well.
    return info && info->Kind == tkEnumeration && GetOrdProp(O, *info) != 0;
}

void TPropManager::SetProperty(QObject* O, const QString& aProperty, const QString& StringValue,
                               int IntegerValue, double DoubleValue) const {
    const TPropInfo* info = controlPropInfo(O, aProperty);
    if (!info)
        return;
    switch (info->Kind) {
    case tkInteger:
        // Text wins over the number: "12" with 7 writes 12, while "" with 7 writes 7.
        SetOrdProp(O, *info, StringValue.isEmpty() ? IntegerValue : StrToInt(StringValue));
        return;
    case tkEnumeration:
        SetOrdProp(O, *info, IntegerValue);
        return;
    case tkFloat: {
        // Stays DoubleValue when the text is empty, because the test below then skips the parsing.
        double value = DoubleValue;
        if (!StringValue.isEmpty() && !TryStrToFloat(StringValue, value, FormatSettings()))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(StringValue));
        SetFloatProp(O, *info, value);
        return;
    }
    default:
        // Empty text is written too and clears the property; IntegerValue and DoubleValue play no
        // part here.
        if (IsStringKind(info->Kind))
            SetUnicodeStrProp(O, *info, StringValue);
    }
}

void TPropManager::SetPropertyStr(QObject* O, const QString& aProperty, const QString& Value) const {
    const TPropInfo* info = controlPropInfo(O, aProperty);
    if (info && IsStringKind(info->Kind))
        SetUnicodeStrProp(O, *info, Value);
}

void TPropManager::SetPropertyInt(QObject* O, const QString& aProperty, int Value) const {
    const TPropInfo* info = controlPropInfo(O, aProperty);
    if (info && controlPropIsOrdinal(*info))
        SetOrdProp(O, *info, Value);
}

void TPropManager::SetPropertyBool(QObject* O, const QString& aProperty, bool Value) const {
    const TPropInfo* info = controlPropInfo(O, aProperty);
    if (info && info->Kind == tkEnumeration)
        SetOrdProp(O, *info, Value ? 1 : 0);
}

void TPropManager::SetPropertySet(QObject*, const QString&, const QString&, bool) const {}

TPropManager& ControlPropManager() {
    return g_controlPropManager.Get();
}

} // namespace korvanta::appframe

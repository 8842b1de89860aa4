/*
 * Turns the values, properties and children of script objects into short texts, so that tests can
 * compare whole objects as string lists, and builds the objects to be read. ObjMembers formats
 * each property value through ObjValueText; like ObjChildNames it reads only the first element of
 * the object. FillTestObject goes through the interpreter itself, with the argument list as the
 * source of a short-lived instance, so what it did is seen in the object passed in.
 */
#include "ObjTestSupport.h"

#include "objects/ObjTypes.h"

namespace korvanta::test {

QString ObjValueText(const TObjValue& Value) {
    switch (Value.Kind()) {
    case TObjValue::ovEmpty:
        return QStringLiteral("-");
    case TObjValue::ovInteger:
        return QStringLiteral("i:") + QString::number(Value.Number());
    case TObjValue::ovByte:
        return QStringLiteral("b1:") + QString::number(Value.Number());
    case TObjValue::ovDouble:
        return QStringLiteral("d:") + QString::number(Value.Number());
    case TObjValue::ovCurrency:
        return QStringLiteral("c:") + QString::number(Value.Number());
    case TObjValue::ovDateTime:
        // Twelve significant digits keep the time of day: the default of six used for the other
        // kinds would turn 45000.75 into 45000.8.
        return QStringLiteral("t:") + QString::number(Value.Number(), 'g', 12);
    case TObjValue::ovBoolean:
        return Value.Bool() ? QStringLiteral("B:true") : QStringLiteral("B:false");
    case TObjValue::ovString:
        return QStringLiteral("s:") + Value.Text();
    }
    // Reached only by a kind the switch does not name; an empty value has its own text "-".
    return {};
}

QStringList ObjMembers(const TObjVariable& Obj) {
    // The object must have at least one element, because front() on an empty container is
    // undefined. A missing list gets its own text so that it differs from a list without entries.
    const TObjPropertyList* properties = Obj.A.front().Properties.get();
    if (!properties)
        return {QStringLiteral("<no list>")};
    QStringList members;
    for (int i = 0; i < properties->Count(); ++i) {
        const TObjProperty& property = properties->Items(i);
        QString text = properties->Names(i) + u'=' + ObjValueText(property.ActValue);
        // The marks are appended in a fixed order, so a property with both ends in " ro class".
        if (property.ReadOnly)
            text += QStringLiteral(" ro");
        if (property.IsClass)
            text += QStringLiteral(" class");
        members << text;
    }
    return members;
}

QStringList ObjChildNames(const TObjVariable& Obj) {
    QStringList names;
    if (const TObjChildList* children = Obj.A.front().ChildObjects.get()) {
        for (int i = 0; i < children->Count(); ++i)
            names << children->Names(i);
    }
    return names;
}

std::unique_ptr<TObjVariable> NewTestObject() {
    return NewUserObject(QStringLiteral("O"), QStringLiteral("o"));
}

void FillTestObject(TObjVariable& Obj, const QString& Arguments,
                    const std::function<void(TInterPr&)>& Setup) {
    auto I = InterPrCreate(Arguments, nullptr);
    // The default Setup is an empty function, and calling that would throw std::bad_function_call.
    // It runs before the object is filled, so what it prepares is already in place.
    if (Setup)
        Setup(*I);
    InterPrCreateObject(*I, Obj, TObjCreateMode::FillObject);
}

} // namespace korvanta::test

/*
 * Lets tests go through the streamable properties of a class without naming them, so a property
 * added later is covered without a new test. The functions take the property list from the type
 * information, skip kinds they cannot set, and read or write through the generic accessors.
 * ChangeEveryProperty and ExpectSameProperties form a pair around a copy or a round trip;
 * ExpectSettersMarkOnlyChanges checks the Changed flag.
 */
#include "PropertyWalk.h"

#include "stream/StreamableClass.h"
#include "stream/TypeInfo.h"

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

bool walked(const TPropInfo& info) {
    return info.Published && info.Property.isValid() &&
           (info.Kind == tkInteger || info.Kind == tkEnumeration || info.Kind == tkFloat ||
            info.Kind == tkLString);
}

// A value other than the current one.
void changeOne(QObject& obj, const TPropInfo& info, int seed) {
    // A boolean flips, and another enumeration moves on by one. The other kinds add to the current
    // value: with seed 7 an integer 0 becomes 1007 and a float 0 becomes 45007.25. The text has an
    // umlaut, so losing non-ASCII letters shows.
    switch (info.Kind) {
    case tkEnumeration:
        SetOrdProp(&obj, info, info.IsBoolean() ? 1 - GetOrdProp(&obj, info) : GetOrdProp(&obj, info) + 1);
        break;
    case tkInteger:
        SetOrdProp(&obj, info, GetOrdProp(&obj, info) + 1000 + seed);
        break;
    case tkFloat:
        SetFloatProp(&obj, info, GetFloatProp(&obj, info) + 45000.25 + seed);
        break;
    default:
        SetAnsiStrProp(&obj, info,
                       GetAnsiStrProp(&obj, info) + AnsiString(QStringLiteral("Wert %1 Ä").arg(seed)));
        break;
    }
}

QString valueText(const QObject& obj, const TPropInfo& info) {
    switch (info.Kind) {
    case tkEnumeration:
    case tkInteger:
        return QString::number(GetOrdProp(&obj, info));
    case tkFloat:
        // 17 significant digits tell any two different doubles apart; fewer could hide a small
        // loss.
        return QString::number(GetFloatProp(&obj, info), 'g', 17);
    default:
        return GetAnsiStrProp(&obj, info).toQString();
    }
}

} // namespace

// Wider than the set the other functions visit: kinds that cannot be changed here are listed too,
// and only methods are left out.
QStringList StoredPropertyNames(const QMetaObject* Class) {
    QStringList names;
    for (const TPropInfo& info : GetStreamableProperties(Class)) {
        if (info.Published && info.Kind != tkMethod)
            names << QString::fromLatin1(info.Name);
    }
    return names;
}

void ChangeEveryProperty(QObject& Obj, int Seed) {
    int position = 0;
    for (const TPropInfo& info : GetStreamableProperties(Obj.metaObject())) {
        // The position grows only with properties that are changed, so neighbours get different
        // values and two mixed-up fields of the same kind are noticed. Enumerations ignore the
        // seed.
        if (walked(info))
            changeOne(Obj, info, Seed + position++);
    }
}

// The list comes from A alone, so B should be of the same class.
void ExpectSameProperties(const QObject& A, const QObject& B) {
    for (const TPropInfo& info : GetStreamableProperties(A.metaObject())) {
        if (walked(info)) {
            EXPECT_EQ(valueText(A, info), valueText(B, info)) << info.Name.constData();
        }
    }
}

void ExpectSettersMarkOnlyChanges(const std::function<std::unique_ptr<TStreamableClass>()>& Make) {
    // Serves only to get the list of properties and is never changed.
    const std::unique_ptr<TStreamableClass> probe = Make();
    for (const TPropInfo& info : GetStreamableProperties(probe->metaObject())) {
        if (!walked(info))
            continue;
        // A new object for each property, since Changed would otherwise still be set from the one
        // before.
        const std::unique_ptr<TStreamableClass> object = Make();
        const QString before = valueText(*object, info);
        switch (info.Kind) {
        case tkEnumeration:
        case tkInteger:
            SetOrdProp(object.get(), info, GetOrdProp(object.get(), info));
            break;
        case tkFloat:
            SetFloatProp(object.get(), info, GetFloatProp(object.get(), info));
            break;
        default:
            SetAnsiStrProp(object.get(), info, GetAnsiStrProp(object.get(), info));
            break;
        }
        // Assigning the value it already has must not count as a change.
        EXPECT_FALSE(object->Changed) << info.Name.constData() << " marked changed by its own value";
        changeOne(*object, info, 7);
        EXPECT_TRUE(object->Changed) << info.Name.constData() << " not marked changed";
        // Guards against a setter that raises the flag but drops the value.
        EXPECT_NE(valueText(*object, info), before) << info.Name.constData() << " did not store the value";
    }
}

} // namespace korvanta::test

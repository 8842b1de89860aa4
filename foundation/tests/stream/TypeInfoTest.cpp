/*
 * Checks how a class's meta-object is turned into an ordered list of streamable properties and how
 * values are read and written through one entry of it. The tests take a TPropInfo from
 * GetStreamableProperties or FindPropInfo, check its name, kind and Published flag, then hand it
 * with an object to the typed getters and setters. A failed lookup gives a null pointer, so each
 * test that dereferences the result asserts it first.
 */
#include "stream/TypeInfo.h"
#include "StreamableTestClasses.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Keeps the walk's order, so one list comparison covers both which properties are found and their
// sequence. With publishedOnly set, entries whose Published is false are dropped.
QStringList names(const QMetaObject* mo, bool publishedOnly) {
    QStringList out;
    for (const TPropInfo& info : GetStreamableProperties(mo)) {
        if (info.Published || !publishedOnly)
            out << QString::fromLatin1(info.Name);
    }
    return out;
}

} // namespace

TEST(PropertyWalk, AncestorsFirstThenDeclarationOrderWithEventsAfterTheirClass) {
    EXPECT_EQ(names(&TControlLike::staticMetaObject, false),
              (QStringList{"Integer1", "Count", "Active", "Align", "Style", "Ratio", "Big", "Caption", "Font",
                           "Handle", "Accel", "OnClick", "OnChange"}));
}

TEST(PropertyWalk, StoredFalseIsPublicButNotPublished) {
    EXPECT_FALSE(names(&TControlLike::staticMetaObject, true).contains("Handle"));
    // The third argument, false, admits unpublished properties. The same lookup without it finds
    // nothing, as the last check shows.
    const TPropInfo* handle = FindPropInfo(&TControlLike::staticMetaObject, u"handle", false);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->Published);
    EXPECT_EQ(FindPropInfo(&TControlLike::staticMetaObject, u"Handle"), nullptr);
}

TEST(PropertyWalk, QtsOwnPropertiesAreNeverSeen) {
    EXPECT_EQ(names(&TTimerEx::staticMetaObject, false), QStringList{"Extra"});
    EXPECT_FALSE(names(&TStreamableClass::staticMetaObject, false).contains("objectName"));
    // QObject is the root here, so the walk has nothing to list, not even objectName.
    EXPECT_TRUE(GetStreamableProperties(&QObject::staticMetaObject).empty());
}

TEST(PropertyWalk, LookupIgnoresCase) {
    const TPropInfo* info = FindPropInfo(&TControlLike::staticMetaObject, u"caption");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Name, "Caption");
}

struct KindCase {
    const char* property;
    TTypeKind kind;
    TClassValue classValue;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.property;
}

class TypeKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(TypeKinds, FollowTheMetaType) {
    // The table names no class: the first one in this order that has the property supplies the
    // info, so a name found in two classes is tested on the earlier one.
    const QMetaObject* classes[] = {&TControlLike::staticMetaObject, &TNamed::staticMetaObject,
                                    &TListAndStream::staticMetaObject, &TNested::staticMetaObject};
    const TPropInfo* info = nullptr;
    for (const QMetaObject* mo : classes) {
        if ((info = FindPropInfo(mo, QString::fromLatin1(GetParam().property))))
            break;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Kind, GetParam().kind);
    EXPECT_EQ(info->ClassValue, GetParam().classValue);
}

// The property name becomes the test's suffix, so it must be unique in the table and a valid
// identifier part.
INSTANTIATE_TEST_SUITE_P(
    Table, TypeKinds,
    ::testing::Values(
        KindCase{"Count", tkInteger, TClassValue::None}, KindCase{"Active", tkEnumeration, TClassValue::None},
        KindCase{"Align", tkEnumeration, TClassValue::None}, KindCase{"Style", tkSet, TClassValue::None},
        KindCase{"Ratio", tkFloat, TClassValue::None}, KindCase{"Big", tkInt64, TClassValue::None},
        KindCase{"Caption", tkUString, TClassValue::None}, KindCase{"Name", tkLString, TClassValue::None},
        KindCase{"Accel", tkWChar, TClassValue::None}, KindCase{"Font", tkClass, TClassValue::Object},
        KindCase{"Child", tkClass, TClassValue::Object}, KindCase{"Lines", tkClass, TClassValue::StringList},
        KindCase{"Data", tkClass, TClassValue::ByteStream}, KindCase{"OnClick", tkMethod, TClassValue::None}),
    [](const auto& info) { return std::string(info.param.property); });

TEST(ClassNames, LeaveOutTheNamespaces) {
    EXPECT_EQ(ClassNameOf(&TNamed::staticMetaObject), QStringLiteral("TNamed"));
    EXPECT_EQ(ClassNameOf(&TStreamableClass::staticMetaObject), QStringLiteral("TStreamableClass"));
    // The cast picks the overload for objects; a null object gives an empty name.
    EXPECT_EQ(ClassNameOf(static_cast<const QObject*>(nullptr)), QString());
}

TEST(TypedAccess, SettersRaiseWhenThePropertyCannotBeSet) {
    TNoSetter object;
    const TPropInfo* fixed = FindPropInfo(object.metaObject(), u"Fixed");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GetOrdProp(&object, *fixed), 5);
    EXPECT_THROW(SetOrdProp(&object, *fixed, 1), EPropertyError);
}

TEST(TypedAccess, AnObjectOfAnotherClassIsRefused) {
    TReferrer referrer;
    TNamed wrong;
    TFontLike right;
    const TPropInfo* target = FindPropInfo(referrer.metaObject(), u"Target");
    ASSERT_NE(target, nullptr);
    // TNamed is refused where the TFontLike below is accepted and read back as the same pointer.
    EXPECT_THROW(SetObjectProp(&referrer, *target, &wrong), EPropertyError);
    SetObjectProp(&referrer, *target, &right);
    EXPECT_EQ(referrer.Target(), &right);
}

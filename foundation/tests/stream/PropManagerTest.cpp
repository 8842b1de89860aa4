/*
 * Exercises TPropManager, which reads and sets published properties by name, and TPropInfoList,
 * which lists them by kind. The fixture gives a control known values of several kinds, so a
 * refused change shows as the old value. Two tables drive reading and setting by text as
 * parameterised tests; the others cover typed access, dotted paths, set elements and object
 * properties. Floats follow the current format settings, which use a decimal comma until a test
 * switches them.
 */
#include "stream/PropManager.h"
#include "StreamableTestClasses.h"
#include "runtime/ObjectRegistry.h"
#include "text/FormatSettings.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

class PropManagerTest : public ::testing::Test {
protected:
    PropManagerTest() {
        control.SetCount(-2);
        control.SetActive(true);
        control.SetAlign(TScalars::alClient);
        // Read as a number these two elements give 5, the value the table below expects for Style.
        control.SetStyle(TScalars::fsBold | TScalars::fsUnderline);
        control.SetRatio(1.5);
        control.SetBig(qint64(1) << 40);
        control.SetCaption(QString::fromUtf8("Größe"));
        control.Font()->SetName("Arial");
    }
    const TPropManager& pm = PropManager();
    // Built anew for each test, so a value set in one does not reach the next.
    TControlLike control;
};

struct GetCase {
    // Also becomes the name of the test, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* property;
    const char* text;
};

// googletest finds this overload through the namespace of GetCase and prints the property instead
// of the raw bytes of the struct.
void PrintTo(const GetCase& c, std::ostream* os) {
    *os << c.property;
}

class GetPropertyText : public PropManagerTest, public ::testing::WithParamInterface<GetCase> {};

} // namespace

TEST_P(GetPropertyText, GivesNumbersForOrdinalsAndTextForStrings) {
    EXPECT_EQ(pm.GetProperty(&control, QString::fromLatin1(GetParam().property)),
              AnsiString(GetParam().text));
}

// Ordinals come out as numbers: true as 1, alClient as 5, and 1 << 40 as 1099511627776. "caption"
// is found without regard to case. An unknown name gives empty text, and so do Handle and OnClick.
INSTANTIATE_TEST_SUITE_P(Table, GetPropertyText,
                         ::testing::Values(GetCase{"Count", "-2"}, GetCase{"Active", "1"},
                                           GetCase{"Align", "5"}, GetCase{"Style", "5"},
                                           GetCase{"Ratio", "1,5"}, GetCase{"Big", "1099511627776"},
                                           GetCase{"caption", "Größe"}, GetCase{"Missing", ""},
                                           GetCase{"Handle", ""}, GetCase{"OnClick", ""}),
                         [](const auto& info) { return std::string(info.param.property); });

// Align 17 has no name and falls back to its number. Names of set elements are joined by a comma
// without a space, and an empty set gives empty text.
TEST_F(PropManagerTest, GetPropertyTextNamesEnumerationValuesAndSetElements) {
    const struct {
        TScalars::TAlign align;
        TScalars::TFontStyles style;
        bool active;
        const char* property;
        const char* text;
    } cases[] = {
        {TScalars::alClient, {}, true, "Align", "alClient"},
        {TScalars::alNone, {}, true, "align", "alNone"},
        {TScalars::TAlign(17), {}, true, "Align", "17"},
        {TScalars::alNone, TScalars::fsBold | TScalars::fsUnderline, true, "Style", "fsBold,fsUnderline"},
        {TScalars::alNone, TScalars::fsStrikeOut, true, "Style", "fsStrikeOut"},
        {TScalars::alNone, {}, true, "Style", ""},
        {TScalars::alNone, {}, true, "Active", "True"},
        {TScalars::alNone, {}, false, "Active", "False"},
        // Other kinds read as GetProperty reads them.
        {TScalars::alNone, {}, true, "Count", "-2"},
        {TScalars::alNone, {}, true, "Missing", ""},
    };
    // All three properties are set in each round, so no row depends on the one before it.
    for (const auto& c : cases) {
        control.SetAlign(c.align);
        control.SetStyle(c.style);
        control.SetActive(c.active);
        EXPECT_EQ(pm.GetPropertyText(&control, QString::fromLatin1(c.property)), AnsiString(c.text))
            << c.property << " " << c.text;
    }
    EXPECT_EQ(pm.GetPropertyText(nullptr, "Align"), AnsiString());
    // GetProperty keeps giving numbers.
    control.SetAlign(TScalars::alClient);
    EXPECT_EQ(pm.GetProperty(&control, "Align"), AnsiString("5"));
}

// At most fifteen significant digits are written: 1/3 stops after fifteen threes, and
// 123456789012345678 with its eighteen digits is rounded and gets an exponent. Among small values
// 0.00001 stays in plain notation, while 1.5e-7 takes the exponent.
TEST_F(PropManagerTest, FloatsUseTheGeneralFormatAndTheCurrentSeparator) {
    const struct {
        double value;
        const char* german;
    } cases[] = {{0, "0"},
                 {-2.5, "-2,5"},
                 {1e20, "1E20"},
                 {0.00001, "0,00001"},
                 {1.5e-7, "1,5E-7"},
                 {1.0 / 3, "0,333333333333333"},
                 {123456789012345678.0, "1,23456789012346E17"},
                 {100, "100"}};
    for (const auto& c : cases) {
        control.SetRatio(c.value);
        EXPECT_EQ(pm.GetProperty(&control, "Ratio"), AnsiString(c.german)) << c.value;
    }
    // The separator is looked up at the time of the call: 1.5 reads as "1,5" in the table above
    // and as "1.5" under these settings.
    ScopedFormatSettings english(TFormatSettings::English());
    control.SetRatio(1.5);
    EXPECT_EQ(pm.GetProperty(&control, "Ratio"), AnsiString("1.5"));
}

TEST_F(PropManagerTest, ABooleanReadsAsOneOrZero) {
    control.SetActive(false);
    EXPECT_EQ(pm.GetProperty(&control, "Active"), AnsiString("0"));
}

TEST_F(PropManagerTest, AHeldObjectReadsAsItsRegistryNumber) {
    // The text is the number under which ObjectRegistry knows the font, and it leads back to the
    // same object. A property that holds no object reads as 0.
    const AnsiString text = pm.GetProperty(&control, "Font");
    EXPECT_EQ(ObjectRegistry().ObjectOf(text.toQString().toUInt()), control.Font());
    TReferrer empty;
    EXPECT_EQ(pm.GetProperty(&empty, "Target"), AnsiString("0"));
}

TEST_F(PropManagerTest, TypedGettersGiveZeroForOtherKinds) {
    // Ratio is 1.5, but the integer getter does not convert between kinds and gives 0, not 1.
    EXPECT_EQ(pm.GetPropertyInt(&control, "Ratio"), 0);
    EXPECT_EQ(pm.GetPropertyFloat(&control, "Count"), 0);
    // An enumeration does count as an integer, unlike a float.
    EXPECT_EQ(pm.GetPropertyInt(&control, "Align"), 5);
    EXPECT_TRUE(pm.GetPropertyBool(&control, "Active"));
    EXPECT_EQ(pm.GetPropertyStr(&control, "Count"), AnsiString());
    EXPECT_EQ(pm.GetPropertyStr(&control, "Caption"), AnsiString("Größe"));
    EXPECT_EQ(pm.GetPropertyTypeKind(&control, "Style"), tkSet);
    EXPECT_EQ(pm.GetPropertyTypeKind(nullptr, "Style"), tkUnknown);
    EXPECT_EQ(pm.GetClass(&control, "FONT"), control.Font());
    EXPECT_EQ(pm.GetClass(&control, "Count"), nullptr);
}

TEST_F(PropManagerTest, PropertyExistsSeesOnlyPublishedNames) {
    EXPECT_TRUE(pm.PropertyExists(&control, "caption"));
    EXPECT_FALSE(pm.PropertyExists(&control, "Handle"));
    // QObject itself declares objectName as a property, yet it does not count as published here.
    EXPECT_FALSE(pm.PropertyExists(&control, "objectName"));
    EXPECT_FALSE(pm.PropertyExists(nullptr, "Caption"));
}

TEST_F(PropManagerTest, GettersTakeNoPaths) {
    // The getter takes the whole text as one name and finds no such property. Dotted paths are
    // followed by the setters, as tested further down.
    EXPECT_EQ(pm.GetProperty(&control, "Font.Name"), AnsiString());
}

struct SetCase {
    const char* name;
    const char* property;
    const char* text;
    // Counts when text is empty, as does doubleValue: Count with "" and 7 becomes 7. With a text
    // present, both numbers are left aside.
    int integerValue;
    double doubleValue;
    // Compared with what GetProperty returns, so enumerations appear as numbers and floats with a
    // comma. Where the text is refused, this is the fixture's value, such as 5 for Align or -2 for
    // Count.
    const char* expected;
};

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

class SetPropertyCases : public PropManagerTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetPropertyCases, SetsByKindOrLeavesTheValue) {
    const SetCase& c = GetParam();
    pm.SetProperty(&control, QString::fromLatin1(c.property), AnsiString(c.text), c.integerValue,
                   c.doubleValue);
    EXPECT_EQ(pm.GetProperty(&control, QString::fromLatin1(c.property)), AnsiString(c.expected));
}

// "$1F" is hex, 16 + 15 = 31, while "12a" is refused as a whole and not read as 12. In "1.234,56"
// the point separates thousands and is dropped. For Align, "ALTOP" is matched as a name without
// regard to case and "2" is taken as the number. For a boolean "Ja" is true and "Nein" is false.
INSTANTIATE_TEST_SUITE_P(
    Table, SetPropertyCases,
    ::testing::Values(SetCase{"EnumerationByName", "Align", "ALTOP", 0, 0, "1"},
                      SetCase{"EnumerationByNumber", "Align", "2", 0, 0, "2"},
                      SetCase{"EnumerationUnknownNameLeavesIt", "Align", "xyz", 0, 0, "5"},
                      SetCase{"EnumerationFromIntegerValue", "Align", "", 3, 0, "3"},
                      SetCase{"IntegerFromText", "Count", "42", 0, 0, "42"},
                      SetCase{"IntegerFromHexText", "Count", "$1F", 0, 0, "31"},
                      SetCase{"IntegerNotANumberLeavesIt", "Count", "12a", 0, 0, "-2"},
                      SetCase{"IntegerFromIntegerValue", "Count", "", 7, 0, "7"},
                      SetCase{"FloatReadLeniently", "Ratio", "1.234,56", 0, 0, "1234,56"},
                      SetCase{"FloatFromDoubleValue", "Ratio", "", 0, 0.25, "0,25"},
                      SetCase{"SetFromBitImage", "Style", "10", 0, 0, "10"},
                      SetCase{"Int64As32Bits", "Big", "-5", 0, 0, "-5"},
                      SetCase{"BooleanByName", "Active", "false", 0, 0, "0"},
                      SetCase{"BooleanFromYesWord", "Active", "Ja", 0, 0, "1"},
                      SetCase{"BooleanFromOtherText", "Active", "Nein", 0, 0, "0"},
                      SetCase{"UnicodeText", "Caption", "Neu", 0, 0, "Neu"},
                      SetCase{"NameIgnoresCase", "cOuNt", "9", 0, 0, "9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropManagerTest, SetOldEnumerationMethodeRaisesForUnknownNames) {
    // Caught by hand so that the message can be compared; FAIL covers the case that nothing is
    // raised. SetProperty leaves the value silently for the same unknown name, whereas this setter
    // raises and still leaves Align alone.
    try {
        pm.SetOldEnumerationMethode(&control, "Align", "xyz");
        FAIL() << "no exception";
    } catch (const EPropertyError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TPropManager.SetOldEnumerationMethode...\r\nProperty Align kann in "
                                 "Klasse TControlLike nicht gesetzt werden!"));
    }
    EXPECT_EQ(control.Align(), TScalars::alClient);
}

TEST_F(PropManagerTest, DottedPathsReachNestedObjects) {
    // The steps before the last dot name held objects, and the last step is the property to set on
    // the object reached. Case is ignored in each step.
    pm.SetPropertyStr(&control, "Font.Name", "Courier");
    EXPECT_EQ(control.Font()->Name(), AnsiString("Courier"));
    pm.SetProperty(&control, "font.size", "14");
    EXPECT_EQ(control.Font()->Size(), 14);
    pm.SetPropertySet(&control, "Font.Style", "fsItalic", "True");
    EXPECT_EQ(control.Font()->Style(), TScalars::fsItalic);
    // A step that names no object changes nothing.
    pm.SetPropertyStr(&control, "Caption.Name", "x");
    pm.SetPropertyStr(&control, "Missing.Name", "x");
    EXPECT_EQ(control.Caption(), QString::fromUtf8("Größe"));
}

TEST_F(PropManagerTest, SetElementsAreSwitchedByName) {
    // Style starts as bold and underline. A call switches the named element and keeps the others;
    // "1" switches on just as "true" does, and an unknown element leaves the set as it is.
    pm.SetPropertySet(&control, "Style", "FSITALIC", "true");
    EXPECT_EQ(control.Style(), TScalars::fsBold | TScalars::fsItalic | TScalars::fsUnderline);
    pm.SetPropertySet(&control, "Style", "fsBold", "false");
    EXPECT_EQ(control.Style(), TScalars::fsItalic | TScalars::fsUnderline);
    pm.SetPropertySet(&control, "Style", "fsBold", "1");
    EXPECT_EQ(control.Style(), TScalars::fsBold | TScalars::fsItalic | TScalars::fsUnderline);
    pm.SetPropertySet(&control, "Style", "fsNothing", "true");
    EXPECT_EQ(control.Style(), TScalars::fsBold | TScalars::fsItalic | TScalars::fsUnderline);
}

TEST_F(PropManagerTest, TypedSettersLeaveOtherKindsAlone) {
    pm.SetPropertyStr(&control, "Count", "5");
    // Refused although 5 would fit into a double: the typed setters do not convert between kinds.
    pm.SetPropertyInt(&control, "Ratio", 5);
    pm.SetPropertyFloat(&control, "Count", 5);
    EXPECT_EQ(control.Count(), -2);
    EXPECT_EQ(control.Ratio(), 1.5);
    // Enumerations do take an integer, here 1 for alTop.
    pm.SetPropertyInt(&control, "Align", 1);
    EXPECT_EQ(control.Align(), TScalars::alTop);
    pm.SetPropertyBool(&control, "Active", false);
    EXPECT_FALSE(control.Active());
}

TEST_F(PropManagerTest, TypedSettersLetARefusalReachTheCaller) {
    // Fixed cannot be set. The typed setter passes the exception on, while SetProperty holds it
    // back, so its caller does not learn of the refusal.
    TNoSetter object;
    EXPECT_THROW(pm.SetPropertyInt(&object, "Fixed", 1), EPropertyError);
    EXPECT_NO_THROW(pm.SetProperty(&object, "Fixed", "1"));
}

TEST_F(PropManagerTest, ClassPropertyTakesALiveObjectByItsNumber) {
    TReferrer referrer;
    TFontLike font;
    TNamed wrongClass;
    // The text is empty, so the integer is used as a registry number. A registered object of
    // another class is refused, and so is a number with no object behind it.
    pm.SetProperty(&referrer, "Target", {}, int(ObjectRegistry().IdOf(&wrongClass)));
    EXPECT_EQ(referrer.Target(), nullptr);
    pm.SetProperty(&referrer, "Target", {}, 999999);
    EXPECT_EQ(referrer.Target(), nullptr);
    pm.SetProperty(&referrer, "Target", {}, int(ObjectRegistry().IdOf(&font)));
    EXPECT_EQ(referrer.Target(), &font);
    // The object dies at the end of the inner block, so its number no longer leads to a live
    // object. Target must then keep font, neither turning null nor pointing at the dead object.
    int goneId = 0;
    {
        TFontLike gone;
        goneId = int(ObjectRegistry().IdOf(&gone));
    }
    pm.SetProperty(&referrer, "Target", {}, goneId);
    EXPECT_EQ(referrer.Target(), &font);
}

TEST_F(PropManagerTest, NothingHappensForMissingObjectsOrNames) {
    EXPECT_NO_THROW(pm.SetProperty(nullptr, "Count", "1"));
    // An empty property name is passed over like a null object.
    EXPECT_NO_THROW(pm.SetPropertyStr(&control, {}, "1"));
    EXPECT_EQ(pm.GetProperty(nullptr, "Count"), AnsiString());
}

TEST(PropInfoList, KeepsThePublishedPropertiesOfTheFilteredKinds) {
    TControlLike control;
    // Comparing whole lists also fixes the order in which the properties are returned.
    TPropInfoList list(&control, TypeKindBit(tkInteger) | TypeKindBit(tkMethod) | TypeKindBit(tkClass));
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << QString::fromLatin1(list.Get(i)->Name);
    EXPECT_EQ(names, (QStringList{"Integer1", "Count", "Font", "OnClick", "OnChange"}));
    EXPECT_EQ(TPropInfoList(nullptr, tkAny).Count(), 0);
    // With no list to fill, the call just returns the count. The control has one property that is
    // a set, Style.
    EXPECT_EQ(TPropInfoList::GetPropListUnSort(control.metaObject(), TypeKindBit(tkSet), nullptr), 1);
}

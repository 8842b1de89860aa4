// Typed XML values (integers, Booleans, floats, date-times, binary data) and the V-attribute
// access of the protocol's messages.
#include "TestHelpers.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "xml/XMLLib.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>

using namespace korvanta;
using korvanta::test::D;
using korvanta::test::Ms;

namespace {

// A document whose root "korvanta" holds the elements of a test.
class XmlDocument : public ::testing::Test {
protected:
    // The root has to exist before a test body runs, because root() dereferences xml.Root()
    // without a check.
    XmlDocument() { xml.SetRoot(std::make_unique<TXMLNode>("korvanta")); }
    TXMLNode& root() { return *xml.Root(); }
    TXMLNodeList& nodes() { return root().Nodes(); }
    // The value of a fresh attribute, configured by the document.
    TXMLValue& value(const AnsiString& text = AnsiString()) {
        // Each call appends a further "x" element with its own V attribute, so a reference taken
        // earlier in a test keeps its own element when value() is called again.
        TXMLNode* node = TXMLNode::Create(root(), "x");
        TXMLAttribute* attribute = node->Attributes().Add("V");
        attribute->Value().SetAsString(text);
        return attribute->Value();
    }

    // GoogleTest builds a new fixture object for each test, so options changed on this document do
    // not reach the next test. Within one test they stay changed until they are set again.
    TXMLLib xml;
};

// ---- V-attribute access ----

TEST_F(XmlDocument, VAttributeReadsUpperThenLowerCase) {
    TXMLNode::Create(root(), "a", "12");
    TXMLNode::Create(root(), "b")->Attributes().Add("v")->Value().SetAsString("7");
    TXMLNode::Create(root(), "c", "x");
    // The lower-case attribute is added first, so reading 2 shows that "V" wins by its spelling
    // and not by its position.
    TXMLNode* both = TXMLNode::Create(root(), "d");
    both->Attributes().Add("v")->Value().SetAsString("1");
    both->Attributes().Add("V")->Value().SetAsString("2");
    TXMLNode::Create(root(), "e");

    struct Case {
        const char* name;
        bool found;
        qint32 value;
    };
    // "c" holds the text "x": the getter reports found, yet the value is 0. The result therefore
    // tells whether the attribute exists, not whether its text is a number.
    const Case cases[] = {{"a", true, 12}, {"b", true, 7},  {"c", true, 0},
                          {"d", true, 2},  {"e", false, 0}, {"missing", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -1, so a getter that left its output untouched on a missing element
        // would fail here.
        qint32 v = -1;
        EXPECT_EQ(nodes().TryGetNodeVAttrInteger(c.name, v), c.found);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(nodes().TryGetNodeVAttrIntegerEx(c.name), c.value);
    }
    // A failed string lookup clears the output too; the old text must not survive it.
    AnsiString text = "old";
    EXPECT_FALSE(nodes().TryGetNodeVAttrString("missing", text));
    EXPECT_EQ(text, AnsiString());
    EXPECT_EQ(nodes().TryGetNodeVAttrStringEx("missing"), AnsiString());
    EXPECT_EQ(nodes().TryGetNodeVAttrStringEx("c"), AnsiString("x"));
}

TEST_F(XmlDocument, TypedVAttributeGettersAndTheirMissingDefaults) {
    TXMLNode::Create(root(), "flag", "YES");
    TXMLNode::Create(root(), "amount", "2,5");
    TXMLNode::Create(root(), "when", "2021-03-04T05:06:07");
    // "AP8Q" is Base64 for the bytes 00 FF 10: the four characters stand for 0, 15, 60 and 16, and
    // their 24 bits regroup into 00000000 11111111 00010000.
    TXMLNode::Create(root(), "blob", "AP8Q");
    // This element has no V attribute; its text is the element's own value, which TryGetNodeString
    // reads further down.
    TXMLNode::Create(root(), "text")->Value().SetAsString("inner");

    bool flag = false;
    EXPECT_TRUE(nodes().TryGetNodeVAttrBool("flag", flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(nodes().TryGetNodeVAttrDoubleEx("amount"), 2.5);
    EXPECT_EQ(Ms(nodes().TryGetNodeVAttrDateTimeEx("when")), Ms(D(2021, 3, 4, 5, 6, 7)));
    // The explicit length is needed because the literal starts with a zero byte, at which a length
    // taken from the string would stop.
    EXPECT_EQ(nodes().TryGetNodeVAttrBinaryEx("blob"), QByteArray("\x00\xFF\x10", 3));

    EXPECT_FALSE(nodes().TryGetNodeVAttrBoolEx("none"));
    EXPECT_EQ(nodes().TryGetNodeVAttrDoubleEx("none"), 0.0);
    EXPECT_EQ(nodes().TryGetNodeVAttrDateTimeEx("none"), 0.0);
    EXPECT_EQ(nodes().TryGetNodeVAttrBinaryEx("none"), QByteArray());
    // Starts at a value other than the default, so that the reset to 0 can be seen.
    double when = 5;
    EXPECT_FALSE(nodes().TryGetNodeVAttrDateTime("none", when));
    EXPECT_EQ(when, 0.0);

    AnsiString inner;
    EXPECT_TRUE(nodes().TryGetNodeString("text", inner));
    EXPECT_EQ(inner, AnsiString("inner"));
    EXPECT_FALSE(nodes().TryGetNodeString("none", inner));
    EXPECT_EQ(inner, AnsiString());
}

// The index in brackets counts from zero among elements of the same name: "item" is the first,
// "item[1]" the second, and "item[2]" lies past the end and reads like a missing element.
TEST_F(XmlDocument, SubIndexSelectsAnOccurrence) {
    TXMLNode::Create(root(), "item", qint32(1));
    TXMLNode::Create(root(), "item", qint32(2));
    EXPECT_EQ(nodes().TryGetNodeVAttrIntegerEx("item"), 1);
    EXPECT_EQ(nodes().TryGetNodeVAttrIntegerEx("item[1]"), 2);
    EXPECT_EQ(nodes().TryGetNodeVAttrIntegerEx("item[2]"), 0);
}

TEST_F(XmlDocument, NamedAttributesAndCounts) {
    TXMLNode* a = TXMLNode::Create(root(), "a");
    a->Attributes().Add("count")->Value().SetAsString("3");
    a->Attributes().Add("name")->Value().SetAsString("Anna");
    // The capital C is deliberate: the count lookup has to find "Count" as well as "count".
    TXMLNode::Create(root(), "b")->Attributes().Add("Count")->Value().SetAsString("4");
    TXMLNode* c = TXMLNode::Create(root(), "c");

    TXMLNode* node = nullptr;
    qint32 count = -1;
    EXPECT_TRUE(nodes().FindNodeAndCountAttribute("a", node, count));
    EXPECT_EQ(node, a);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(nodes().FindNodeAndCountAttribute("b", node, count));
    EXPECT_EQ(count, 4);
    // Element "c" exists but has no count. The result is false and the count falls back from 4 to
    // 0, but the node is still handed out.
    EXPECT_FALSE(nodes().FindNodeAndCountAttribute("c", node, count));
    EXPECT_EQ(node, c);
    EXPECT_EQ(count, 0);

    AnsiString name;
    EXPECT_TRUE(nodes().TryGetNodeAnyAttrString("a", "name", name));
    EXPECT_EQ(name, AnsiString("Anna"));
    qint32 number = -1;
    EXPECT_TRUE(nodes().TryGetNodeAnyAttrInteger("a", "count", number));
    EXPECT_EQ(number, 3);
    // The output still holds 3 from the call before, so the 0 proves that the failed lookup resets
    // it.
    EXPECT_FALSE(nodes().TryGetNodeAnyAttrInteger("a", "other", number));
    EXPECT_EQ(number, 0);

    TXMLAttribute* attribute = nullptr;
    EXPECT_TRUE(nodes().FindNodeAttribute("a", "name", attribute));
    EXPECT_EQ(attribute->Value().AsString(), AnsiString("Anna"));
    EXPECT_FALSE(nodes().FindNodeAttribute("c", "name", attribute));
    EXPECT_EQ(attribute, nullptr);
    // A false result has two forms: with the element present only the attribute is null, while
    // with the element missing the node is null as well. Callers can tell them apart by the node.
    EXPECT_FALSE(nodes().FindNodeAndAttribute("c", "name", node, attribute));
    EXPECT_EQ(node, c);
    EXPECT_EQ(attribute, nullptr);
    EXPECT_FALSE(nodes().FindNodeAndAttribute("none", "name", node, attribute));
    EXPECT_EQ(node, nullptr);
}

TEST_F(XmlDocument, SettersFindOrAppendElementAndVAttribute) {
    nodes().SetNodeVAttrInteger("a", 5);
    ASSERT_EQ(nodes().Count(), 1);
    EXPECT_EQ(nodes().Nodes(0)->Name(), AnsiString("a"));
    EXPECT_EQ(nodes().Nodes(0)->Attributes().GetAsString("V"), AnsiString("5"));
    // Setting the same name again must reuse both the element and its attribute; a second element
    // or a second V would show in the counts.
    nodes().SetNodeVAttrInteger("a", 6);
    ASSERT_EQ(nodes().Count(), 1);
    EXPECT_EQ(nodes().Nodes(0)->Attributes().Count(), 1);
    EXPECT_EQ(nodes().TryGetNodeVAttrIntegerEx("a"), 6);

    nodes().SetNodeVAttrString("s", "Text");
    nodes().SetNodeVAttrBool("b", true);
    nodes().SetNodeVAttrDateTime("d", D(2021, 3, 4, 12));
    // The comparison covers the whole text, so it also fixes the two blanks before each child, the
    // absence of line breaks and the order in which the elements were first set.
    EXPECT_EQ(QString::fromLatin1(xml.ToString()),
              QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><korvanta>  <a V=\"6\" />  <s V=\"Text\" />  "
                  "<b V=\"1\" />  <d V=\"2021-03-04T12:00:00\" /></korvanta>"));

    TXMLAttribute* attribute = nullptr;
    TXMLNode* node = nullptr;
    // The output order here is attribute, then node, the reverse of FindNodeAndAttribute. "s"
    // already has its V, so adding "lang" brings the count to 2.
    EXPECT_TRUE(nodes().FindOrAddNodeAndAttribute("s", "lang", attribute, node));
    EXPECT_EQ(node->Attributes().Count(), 2);
    // An attribute that already exists is returned with its text intact.
    EXPECT_TRUE(nodes().FindOrAddVAttribute("s", attribute));
    EXPECT_EQ(attribute->Value().AsString(), AnsiString("Text"));
}

TEST_F(XmlDocument, ElementConstructorsWriteTypedVValues) {
    TXMLNode::Create(root(), "s", "Text");
    // The cast selects the integer constructor, as the literal's type decides which Create
    // overload writes the value.
    TXMLNode::Create(root(), "i", qint32(-3));
    TXMLNode::Create(root(), "b", false);
    TXMLNode::Create(root(), "f", 1.5);
    // Date-times are handled as doubles, so they need a function of their own; through Create the
    // number would be written as a float, like the 1.5 above.
    TXMLNode::CreateDateTime(root(), "d", D(2021, 3, 4));
    EXPECT_EQ(QString::fromLatin1(xml.ToString()),
              QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><korvanta>  <s V=\"Text\" />  <i V=\"-3\" />  "
                  "<b V=\"0\" />  <f V=\"1,5\" />  <d V=\"2021-03-04\" /></korvanta>"));
}

TEST_F(XmlDocument, AttributeListTypedAccess) {
    TXMLAttributeList& attributes = TXMLNode::Create(root(), "e")->Attributes();
    EXPECT_EQ(attributes.GetAsInteger("n"), 0);
    EXPECT_EQ(attributes.GetAsDateTime("d"), 0);
    // The last argument decides whether a missing attribute may be added. With false, nothing is
    // stored and no error is raised; once "n" exists, false is enough to change it to 43.
    attributes.SetAsInteger("n", 42, false);
    EXPECT_EQ(attributes.Count(), 0);
    attributes.SetAsInteger("n", 42, true);
    attributes.SetAsDateTime("d", D(2020, 5, 17, 8, 30), true);
    EXPECT_EQ(attributes.GetAsInteger("n"), 42);
    EXPECT_EQ(Ms(attributes.GetAsDateTime("d")), Ms(D(2020, 5, 17, 8, 30)));
    attributes.SetAsInteger("n", 43, false);
    EXPECT_EQ(attributes.GetAsInteger("n"), 43);
    EXPECT_EQ(attributes.GetAsString("d"), AnsiString("2020-05-17T08:30:00"));
}

// ---- Integers ----

TEST_F(XmlDocument, IntegersReadLikeTheRunTime) {
    EXPECT_EQ(value(" -12").AsInteger(), -12);
    EXPECT_EQ(value("$1F").AsInteger(), 31);
    EXPECT_EQ(value("0x10").AsInteger(), 16);
    // A fraction is not cut to 1: text that is not entirely an integer gives the default, which is
    // 0 unless the caller passes one.
    EXPECT_EQ(value("1.5").AsInteger(), 0);
    EXPECT_EQ(value("").AsIntegerDefault(9), 9);
    // 1099511627776 is 2 to the power of 40, too large for 32 bits, so a detour through a 32-bit
    // integer would show.
    EXPECT_EQ(value("1099511627776").AsInt64(), qint64(1) << 40);
    EXPECT_EQ(value("x").AsInt64Default(-1), -1);
    EXPECT_EQ(value("4294967295").AsLongWord(), 4294967295u);
    // 4294967297 is 2^32 + 1; only the low 32 bits are kept, which leaves 1.
    EXPECT_EQ(value("4294967297").AsLongWord(), 1u);
    TXMLValue& v = value();
    v.SetAsLongWord(4294967295u);
    EXPECT_EQ(v.AsString(), AnsiString("4294967295"));
    v.SetAsInt64(-(qint64(1) << 40));
    EXPECT_EQ(v.AsString(), AnsiString("-1099511627776"));
}

// ---- Booleans ----

TEST_F(XmlDocument, BooleansReadTheEvaluationPairsThenNumbers) {
    // The word pairs match in different letter cases. Other text is read as a number, where
    // anything but zero is true, so "-5" and "2" are true, while "abc" and "ja" are neither and
    // give false.
    const std::pair<const char*, bool> cases[] = {
        {"true", true},   {"YES", true}, {"Yes", true}, {"1", true},    {"-5", true}, {"2", true},
        {"false", false}, {"no", false}, {"0", false},  {"abc", false}, {"", false},  {"ja", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(value(text).AsBoolean(), expected);
    }
}

TEST_F(XmlDocument, BooleansWriteTheChosenPairOrDigits) {
    TXMLValue& v = value();
    v.SetAsBoolean(true);
    EXPECT_EQ(v.AsString(), AnsiString("1"));
    v.SetAsBoolean(false);
    EXPECT_EQ(v.AsString(), AnsiString("0"));
    // The value was created before this change and still follows it, so the options are looked up
    // at the time of writing.
    xml.Options().BooleanEvaluationStringIndex = 0;
    v.SetAsBoolean(true);
    EXPECT_EQ(v.AsString(), AnsiString("true"));
    xml.Options().BooleanEvaluationStringIndex = 1;
    v.SetAsBoolean(true);
    EXPECT_EQ(v.AsString(), AnsiString("yes"));
    v.SetAsBoolean(false);
    EXPECT_EQ(v.AsString(), AnsiString("no"));
    xml.Options().BooleanEvaluationStringIndex = 2;
    v.SetAsBoolean(false);
    EXPECT_EQ(v.AsString(), AnsiString("0"));
}

// ---- Floats ----

TEST_F(XmlDocument, FloatsReadEitherSeparator) {
    for (const TFormatSettings& settings : {TFormatSettings::German(), TFormatSettings::English()}) {
        SCOPED_TRACE(settings.DecimalSeparator.toLatin1());
        // Must be set before the values are read, since the reading depends on the document's
        // current settings.
        xml.Options().FormatSettings = settings;
        EXPECT_EQ(value("1.5").AsDouble(), 1.5);
        EXPECT_EQ(value("1,5").AsDouble(), 1.5);
        EXPECT_EQ(value("-2.5E3").AsDouble(), -2500);
        // A text with both separators is not taken as a grouped number; it gives 0 under either
        // setting.
        EXPECT_EQ(value("1.234,5").AsDouble(), 0);
        EXPECT_EQ(value("abc").AsDouble(), 0);
        EXPECT_EQ(value("").AsDouble(), 0);
    }
    // The loop ends with the English settings, so German has to be restored before the strict
    // check. In strict mode only the configured comma is accepted, and "1.5" no longer reads as a
    // number.
    xml.Options().FormatSettings = TFormatSettings::German();
    xml.Options().UseStrictFormatSettings = true;
    EXPECT_EQ(value("1,5").AsDouble(), 1.5);
    EXPECT_EQ(value("1.5").AsDouble(), 0);
}

TEST_F(XmlDocument, FloatsWriteTheGeneralFormOfTheConfiguration) {
    TXMLValue& v = value();
    v.SetAsDouble(1.5);
    EXPECT_EQ(v.AsString(), AnsiString("1,5"));
    v.SetAsDouble(0.1);
    EXPECT_EQ(v.AsString(), AnsiString("0,1"));
    // More than fifteen digits only where fifteen would change the value.
    v.SetAsDouble(1.0 / 3);
    // Sixteen digits are written because 0,333333333333333 with fifteen would read back as a
    // different double; 0.1 above survives with fewer.
    EXPECT_EQ(v.AsString(), AnsiString("0,3333333333333333"));
    EXPECT_EQ(v.AsDouble(), 1.0 / 3);
    xml.Options().FormatSettings = TFormatSettings::English();
    v.SetAsDouble(-1e20);
    // The exponent has a capital E, no plus sign and no padding zeros.
    EXPECT_EQ(v.AsString(), AnsiString("-1E20"));
}

// ---- Date-times ----

struct DateTextCase {
    // Shown through SCOPED_TRACE, so a failure names its row in the table.
    const char* name;
    const char* text;
    double expected;
};

TEST_F(XmlDocument, DateTimesReadEveryForm) {
    // Eight digits are tried in both orders: 20210304 has the year first, 17052020 the day. Of the
    // two-digit years, 21 becomes 2021 and 50 becomes 1950. A zero day or month counts as 1, but a
    // zero year gives 0. Fraction and zone are dropped without shifting the time. Digits out of
    // range, such as day 32 in 321321, give 0 and do not throw.
    const DateTextCase cases[] = {
        {"IsoWithSeconds", "2021-03-04T05:06:07", D(2021, 3, 4, 5, 6, 7)},
        {"IsoWithMinutes", "2021-03-04T05:06", D(2021, 3, 4, 5, 6)},
        {"IsoFractionAndZoneIgnored", "2021-03-04T05:06:07.250+01:00", D(2021, 3, 4, 5, 6, 7)},
        {"DotBeforeSeconds", "2021-03-04T05:06.07", D(2021, 3, 4, 5, 6, 7)},
        {"IsoDateOnly", " 2021-03-04 ", D(2021, 3, 4)},
        {"BlanksAroundTime", "2021-03-04  T 05:06 ", D(2021, 3, 4, 5, 6)},
        {"GermanDate", "04.03.2021", D(2021, 3, 4)},
        {"SixDigits", "040321", D(2021, 3, 4)},
        {"SixDigitsLastCentury", "040350", D(1950, 3, 4)},
        {"EightDigitsYearFirst", "20210304", D(2021, 3, 4)},
        {"EightDigitsDayFirst", "17052020", D(2020, 5, 17)},
        {"MonthAndDayZero", "00.00.2021", D(2021, 1, 1)},
        {"YearZeroIsNoDate", "00.00.0000", 0},
        {"SixDigitsBeyondLimits", "321321", 0},
        {"EightDigitsBeyondLimits", "99999999", 0},
        {"SixNonDigits", "ab0321", 0},
        {"OtherText", "heute", 0},
        {"Empty", "", 0},
        {"TimeWithoutDateReadsZero", "06:00:00", 0},
    };
    for (const DateTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ms(value(c.text).AsDateTime()), Ms(c.expected));
    }
}

TEST_F(XmlDocument, DateTimesRaiseTheirTwoMessages) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The two messages differ only in "Zeit-Format" and "Zeitformat". The first appears when no T
    // follows the date, and quotes the rest as it stands, including a wrong letter such as X. The
    // second appears when the text after the T is not a valid time, and quotes it without the T.
    const Case cases[] = {
        {"2021-03-04 05:06", "'05:06' ist kein gültiges XML-Zeit-Format"},
        {"2021-03-04X05:06", "'X05:06' ist kein gültiges XML-Zeit-Format"},
        {"2021-03-04T5:06", "'5:06' ist kein gültiges XML-Zeitformat"},
        {"2021-03-04T25:00", "'25:00' ist kein gültiges XML-Zeitformat"},
        {"2021-03-04T05:61:00", "'05:61:00' ist kein gültiges XML-Zeitformat"},
        {"2021-03-04T", "'' ist kein gültiges XML-Zeitformat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            value(c.text).AsDateTime();
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError&) {
            // This handler comes before the general one so that a conversion error is not mistaken
            // for the format message.
            ADD_FAILURE() << "conversion error instead of the format message";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    // Separated dates that are not in the calendar throw, unlike the undivided digit groups in
    // DateTimesReadEveryForm, which read as 0.
    EXPECT_THROW(value("31.02.2020").AsDateTime(), EConvertError);
    EXPECT_THROW(value("2020-13-01").AsDateTime(), EConvertError);
    // The getters let them through.
    TXMLNode::Create(root(), "bad", "2021-03-04 05:06");
    double v = 0;
    // Although it is a Try getter, it returns false only for a missing attribute; a malformed time
    // reaches the caller as an exception.
    EXPECT_THROW(nodes().TryGetNodeVAttrDateTime("bad", v), Exception);
}

TEST_F(XmlDocument, DateTimesWriteDateTimeOrBoth) {
    TXMLValue& v = value("unchanged");
    // Zero stands for no date, so writing it leaves the existing text alone and does not clear it.
    v.SetAsDateTime(0);
    EXPECT_EQ(v.AsString(), AnsiString("unchanged"));
    v.SetAsDateTime(D(2021, 3, 4));
    EXPECT_EQ(v.AsString(), AnsiString("2021-03-04"));
    v.SetAsDateTime(D(2021, 3, 4, 12));
    EXPECT_EQ(v.AsString(), AnsiString("2021-03-04T12:00:00"));
    // A quarter of a day is six hours. With no whole days only the time is written, and that text
    // reads back as 0, not as 0.25.
    v.SetAsDateTime(0.25);
    EXPECT_EQ(v.AsString(), AnsiString("06:00:00"));
    const double stamp = D(1999, 12, 31, 23, 59, 59);
    v.SetAsDateTime(stamp);
    EXPECT_EQ(Ms(v.AsDateTime()), Ms(stamp));
}

// ---- Binary values ----

TEST_F(XmlDocument, BinaryValuesInHexAndBase64) {
    const QByteArray bytes("\x00\xFF\x10", 3);
    TXMLValue& v = value();
    ASSERT_EQ(v.BinaryMode(), bvmHex);

    QBuffer in;
    in.setData(QByteArray("skip") + bytes);
    in.open(QIODevice::ReadOnly);
    // Skips the four bytes of "skip": SetBinaryValue has to read from the device's current
    // position, not from its start.
    in.seek(4);
    EXPECT_TRUE(v.SetBinaryValue(&in));
    EXPECT_EQ(v.AsString(), AnsiString("00FF10"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(v.GetBinaryValue(&out));
    EXPECT_EQ(out.data(), bytes);

    v.SetBinaryMode(bvmBASE64);
    // The first read left the device at its end, so it has to be moved back to offset 4 before the
    // same bytes can be read again.
    in.seek(4);
    EXPECT_TRUE(v.SetBinaryValue(&in));
    EXPECT_EQ(v.AsString(), AnsiString("AP8Q"));
    // A fresh buffer is used because the first one already holds the bytes written from hex.
    QBuffer out64;
    out64.open(QIODevice::WriteOnly);
    EXPECT_TRUE(v.GetBinaryValue(&out64));
    EXPECT_EQ(out64.data(), bytes);

    EXPECT_FALSE(v.SetBinaryValue(nullptr));
    EXPECT_FALSE(v.GetBinaryValue(nullptr));
}

TEST_F(XmlDocument, BinaryValueEdges) {
    TXMLValue& v = value("stale");
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    // An empty source counts as success and replaces the old text with an empty one.
    EXPECT_TRUE(v.SetBinaryValue(&empty));
    EXPECT_EQ(v.AsString(), AnsiString());

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(v.GetBinaryValue(&out));
    EXPECT_EQ(out.data(), QByteArray());

    // Hex pairs are read up to the first character that is none.
    v.SetAsString("00ff1G22");
    // "00" and "ff" are decoded, "1G" is not a hex pair and ends the reading, and "22" is not
    // reached. The call still returns true. The buffer can be reused because the empty value above
    // wrote nothing to it.
    EXPECT_TRUE(v.GetBinaryValue(&out));
    EXPECT_EQ(out.data(), QByteArray("\x00\xFF", 2));

    // AsBinary is Base64 whatever the mode.
    v.SetAsBinary(QByteArray("\x00\xFF\x10", 3));
    // The value is still in its initial hex mode here, yet the text is Base64.
    EXPECT_EQ(v.AsString(), AnsiString("AP8Q"));
    EXPECT_EQ(v.AsBinary(), QByteArray("\x00\xFF\x10", 3));
    v.SetAsString("not base64!");
    // Text that is not valid Base64 gives an empty array, so the result alone does not tell it
    // from an empty value.
    EXPECT_EQ(v.AsBinary(), QByteArray());
}

TEST(XmlValueWithoutDocument, UsesTheDefaultConfiguration) {
    // Built without a node or document, so there are no document options to consult; reading still
    // accepts "yes" and a point, and writing uses the comma.
    TXMLValue v("yes");
    EXPECT_TRUE(v.AsBoolean());
    v.SetAsString("1.5");
    EXPECT_EQ(v.AsDouble(), 1.5);
    v.SetAsDouble(2.5);
    EXPECT_EQ(v.AsString(), AnsiString("2,5"));
}

} // namespace

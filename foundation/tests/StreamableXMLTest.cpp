// The XML form of streamable objects: the elements written per property kind, reading by name,
// nested objects, failures, and the round trip against the stream form.
#include "StreamableXML.h"
#include "DateUtils.h"
#include "ReportRecorder.h"
#include "SpeicherManager.h"
#include "StreamableTestClasses.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QScopeGuard>

using namespace korvanta;
using namespace korvanta::test;

namespace korvanta::test {

// Integer1 of the base, a text and a Boolean.
class TPatient : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    KORVANTA_TEST_FIELD(AnsiString, Name, {})
    KORVANTA_TEST_FIELD(bool, Active, false)
};

// The class TOuter holds twice. The inherited constructors let it be created with its holder as
// the QObject parent.
class TInner : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)
    Q_PROPERTY(double When READ When WRITE SetWhen)
    KORVANTA_TEST_FIELD(AnsiString, Text, {})
    KORVANTA_TEST_FIELD(double, When, 0)

public:
    using TStreamableClass::TStreamableClass;
};

// Inner follows the naming rule (class "T" + property), so it comes back from XML; Other holds the
// same class under another name and does not; Lines is not represented.
class TOuter : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int IntegerA READ IntegerA WRITE SetIntegerA)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(korvanta::test::TInner* Inner READ Inner)
    Q_PROPERTY(korvanta::test::TInner* Other READ Other)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    KORVANTA_TEST_FIELD(int, IntegerA, 0)
    KORVANTA_TEST_FIELD(QString, Title, {})
    KORVANTA_TEST_FIELD(QStringList, Lines, {})
    KORVANTA_TEST_FIELD(qint64, Big, 0)

public:
    TInner* Inner() const { return FInner; }
    TInner* Other() const { return FOther; }

private:
    // Both are children of the TOuter and are deleted with it. Their properties have no setter, so
    // reading has to fill these existing objects in place.
    TInner* FInner = new TInner(this);
    TInner* FOther = new TInner(this);
};

// A published property without setter: reading it fails, the others are read.
class TFixed : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int First READ First WRITE SetFirst)
    Q_PROPERTY(int Fixed READ Fixed)
    Q_PROPERTY(int Last READ Last WRITE SetLast)
    KORVANTA_TEST_FIELD(int, First, 0)
    KORVANTA_TEST_FIELD(int, Last, 0)

public:
    int Fixed() const { return 7; }
};

} // namespace korvanta::test

namespace {

// A document with a root to write under; written with line breaks for readable expectations.
class XmlForm : public ::testing::Test {
protected:
    // The tests save under this root, so it has to exist before their first call. Without the XML
    // header the expected texts can begin at the root element.
    XmlForm() {
        xml.SetRoot(std::make_unique<TXMLNode>("root"));
        xml.Options().WriteEOL = true;
        xml.Options().WriteXMLHeader = false;
    }
    QString text() { return QString::fromUtf8(xml.ToString()); }
    // The child of the root at index; after a single save, index 0 is the element of the saved
    // object, which is what the load routines expect.
    TXMLNode* element(int index = 0) { return xml.Root()->Nodes().Nodes(index); }

    TXMLLibEx xml{"XmlForm"};
    // Google Test makes a new fixture per test, so a test sees just the reports of its own calls.
    TReportRecorder reports;
};

// Comparing stream bytes covers the streamed properties at once, so a value lost on the way
// through XML shows without a check of its own.
QByteArray streamForm(TStreamableClass& obj) {
    return obj.SaveToString().bytes();
}

TEST_F(XmlForm, ObjectElementHasOneChildPerPropertyWithoutReservedIntegers) {
    TPatient person;
    // Set to a value other than 0, so that its absence from the text shows the reserved name being
    // left out and not a default being skipped.
    person.SetInteger1(5);
    person.SetName("Müller");
    person.SetActive(true);
    ASSERT_TRUE(person.SaveToXML(&xml, xml.Root()));
    // The u umlaut is written as a character reference with its code, 252.
    EXPECT_EQ(text(), QStringLiteral("<root>\r\n"
                                     "  <TPatient>\r\n"
                                     "    <Name TypeKind=\"string\" V=\"M&#252;ller\" />\r\n"
                                     "    <Active TypeKind=\"enum\" V=\"1\" />\r\n"
                                     "  </TPatient>\r\n"
                                     "</root>\r\n"));
}

TEST_F(XmlForm, EveryScalarKindWithItsTypeKind) {
    TScalars scalars;
    scalars.SetCount(-3);
    scalars.SetAlign(TScalars::alRight);
    // A set is written as its bit image; these two flags combine to V="5".
    scalars.SetStyle(TScalars::fsBold | TScalars::fsUnderline);
    scalars.SetRatio(1.5);
    // 2 to the power of 40 is 1099511627776, which an int cannot hold, so a detour through 32 bits
    // would show in the text and after reading.
    scalars.SetBig(qint64(1) << 40);
    ASSERT_TRUE(SaveStreamableClassToXML(&scalars, &xml, xml.Root()));
    // Active was not touched and still gets its element with V="0": default values are written
    // like others. Ratio is written with a decimal comma.
    EXPECT_EQ(text(), QStringLiteral("<root>\r\n"
                                     "  <TScalars>\r\n"
                                     "    <Count TypeKind=\"integer\" V=\"-3\" />\r\n"
                                     "    <Active TypeKind=\"enum\" V=\"0\" />\r\n"
                                     "    <Align TypeKind=\"enum\" V=\"4\" />\r\n"
                                     "    <Style TypeKind=\"set\" V=\"5\" />\r\n"
                                     "    <Ratio TypeKind=\"float\" V=\"1,5\" />\r\n"
                                     "    <Big TypeKind=\"int64\" V=\"1099511627776\" />\r\n"
                                     "  </TScalars>\r\n"
                                     "</root>\r\n"));

    TScalars back;
    // element() is the TScalars element itself, not the root; the children of the node passed in
    // are matched to properties.
    ASSERT_TRUE(LoadStreamableClassFromXML(&back, &xml, element()));
    EXPECT_EQ(back.Count(), -3);
    EXPECT_EQ(back.Align(), TScalars::alRight);
    EXPECT_EQ(back.Style(), TScalars::fsBold | TScalars::fsUnderline);
    EXPECT_EQ(back.Ratio(), 1.5);
    EXPECT_EQ(back.Big(), qint64(1) << 40);
    EXPECT_EQ(streamForm(back), streamForm(scalars));
}

TEST_F(XmlForm, NestedObjectsFollowTheirEmptyPropertyElement) {
    TOuter outer;
    // IntegerA is a reserved name: the 9 must not show up in the text below.
    outer.SetIntegerA(9);
    outer.SetTitle(QStringLiteral("Befund"));
    outer.Inner()->SetText("innen");
    outer.Other()->SetText("anders");
    outer.SetLines({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(outer.SaveToXML(&xml, xml.Root()));
    // A held object gives two siblings, an empty element with the property's name and then one
    // with the class name. The two TInner elements have the same name and differ just in position
    // and content.
    EXPECT_EQ(text(), QStringLiteral("<root>\r\n"
                                     "  <TOuter>\r\n"
                                     "    <Title TypeKind=\"string\" V=\"Befund\" />\r\n"
                                     "    <Inner />\r\n"
                                     "    <TInner>\r\n"
                                     "      <Text TypeKind=\"string\" V=\"innen\" />\r\n"
                                     "      <When TypeKind=\"float\" V=\"0\" />\r\n"
                                     "    </TInner>\r\n"
                                     "    <Other />\r\n"
                                     "    <TInner>\r\n"
                                     "      <Text TypeKind=\"string\" V=\"anders\" />\r\n"
                                     "      <When TypeKind=\"float\" V=\"0\" />\r\n"
                                     "    </TInner>\r\n"
                                     "    <Lines />\r\n"
                                     "    <Big TypeKind=\"int64\" V=\"0\" />\r\n"
                                     "  </TOuter>\r\n"
                                     "</root>\r\n"));

    // Inner comes back from the element named "T" + its property; Other finds no "TOther".
    TOuter back;
    back.Other()->SetText("kept");
    ASSERT_TRUE(back.LoadFromXML(&xml, element()));
    EXPECT_EQ(back.Title(), QStringLiteral("Befund"));
    EXPECT_EQ(back.Inner()->Text(), AnsiString("innen"));
    EXPECT_EQ(back.Other()->Text(), AnsiString("kept"));
    EXPECT_TRUE(back.Lines().isEmpty());
    // The 9 of outer was not written, so the new object keeps its initial 0.
    EXPECT_EQ(back.IntegerA(), 0);
}

TEST_F(XmlForm, ReadBackEqualsTheStreamFormByteForByte) {
    TOuter outer;
    // Holds the characters that XML has to escape in an attribute value (&, <, > and the quotation
    // mark) beside umlauts, so wrong escaping would change the text read back.
    outer.SetTitle(QStringLiteral("Grüße & <Zeichen> \"zitiert\""));
    // Negative and beyond 32 bits, to test the sign and the full width together.
    outer.SetBig(-(qint64(1) << 40));
    // The euro sign is part of Windows-1252, so it survives as ANSI text.
    outer.Inner()->SetText("Text mit Umlauten: äöü ß €");
    // A date-time with milliseconds and a float that fifteen digits would not hold.
    outer.Inner()->SetWhen(ToDateTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123))));
    ASSERT_TRUE(outer.SaveToXML(&xml, xml.Root()));

    TOuter back;
    ASSERT_TRUE(back.LoadFromXML(&xml, element()));
    // IntegerA stays at its default in outer, because the XML form leaves it out and a set value
    // could not come back.
    EXPECT_EQ(streamForm(back), streamForm(outer));
    // Needed beside the return value: loading returns true even when a property failed and was
    // reported.
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(XmlForm, ReadingFindsPropertiesByName) {
    TPatient person;
    // Both start with values that differ from the defaults, so a property that was kept can be
    // told from one that was reset.
    person.SetName("vorher");
    person.SetActive(true);
    TXMLNode* element = TXMLNode::Create(*xml.Root(), "TPatient");
    // Reordered, with an unknown property, a lower-case value attribute, and no Name.
    TXMLNode::Create(*element, "Unknown", "x");
    // The attribute is named "v" while the writer uses "V"; reading has to find it regardless of
    // case.
    TXMLNode::Create(*element, "Active")->Attributes().Add("v")->Value().SetAsString("0");
    ASSERT_TRUE(person.LoadFromXML(&xml, element));
    EXPECT_EQ(person.Name(), AnsiString("vorher"));
    EXPECT_FALSE(person.Active());

    // An element without a value attribute reads as 0 or empty.
    TXMLNode::Create(*element, "Name");
    // Set to true again, so the false expected at the end can come just from reading the new
    // element.
    person.SetActive(true);
    // The children are now Unknown, Active and Name at 0, 1 and 2. Index 1 removes the Active that
    // carries a value, so the empty one added next is the sole match.
    element->Nodes().Delete(1);
    TXMLNode::Create(*element, "Active");
    ASSERT_TRUE(person.LoadFromXML(&xml, element));
    // Differs from the first load: a missing child keeps the value, while a child without a value
    // attribute clears it.
    EXPECT_EQ(person.Name(), AnsiString());
    EXPECT_FALSE(person.Active());
}

TEST_F(XmlForm, AFailingPropertyIsReportedAndTheNextOneRead) {
    TXMLNode* element = TXMLNode::Create(*xml.Root(), "TFixed");
    TXMLNode::Create(*element, "First", qint32(1));
    // Fixed has just a getter, so this value cannot be stored. It stands between two properties
    // that can be set, to show that reading goes on after the failure.
    TXMLNode::Create(*element, "Fixed", qint32(2));
    TXMLNode::Create(*element, "Last", qint32(3));
    TFixed fixed;
    // The result is still true; the failure is seen in the report alone.
    ASSERT_TRUE(fixed.LoadFromXML(&xml, element));
    EXPECT_EQ(fixed.First(), 1);
    EXPECT_EQ(fixed.Last(), 3);
    // Asserted as exactly one, so First and Last are known to have caused no report.
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_TRUE(reports.Contains(
        ptException,
        QStringLiteral("LoadStreamableClassFromXML... (ClassName = TFixed, Property = Fixed) ")));
}

TEST_F(XmlForm, FailuresAndRefusals) {
    TPatient person;
    EXPECT_FALSE(person.SaveToXML(nullptr, xml.Root()));
    EXPECT_FALSE(person.LoadFromXML(nullptr, xml.Root()));
    EXPECT_FALSE(person.LoadFromXML(&xml, nullptr));
    // The three refusals above, for a null document or a null node to read from, return false
    // without a report.
    EXPECT_TRUE(reports.Reports().empty());

    // With a document but no parent node, saving fails too, but this time it is reported under the
    // class name. The list was empty just before, so the report comes from this call.
    EXPECT_FALSE(person.SaveToXML(&xml, nullptr));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("SaveStreamableClassToXML... (TPatient) ")));

    // Program-wide state: while it is set, saving and loading are refused.
    SpeicherManager().GlobalApplicationError = true;
    // Clears the flag however the test is left; otherwise the tests that run later in the same
    // process would be refused as well.
    const auto restore = qScopeGuard([] { SpeicherManager().GlobalApplicationError = false; });
    EXPECT_FALSE(person.SaveToXML(&xml, xml.Root()));
    // The refused save must not leave a partial element behind.
    EXPECT_EQ(xml.Root()->Nodes().Count(), 0);
    TXMLNode* element = TXMLNode::Create(*xml.Root(), "TPatient", "");
    // A value that could be read normally, so the Name still empty below shows that the load was
    // refused before it touched the object.
    TXMLNode::Create(*element, "Name", "neu");
    EXPECT_FALSE(person.LoadFromXML(&xml, element));
    EXPECT_EQ(person.Name(), AnsiString());
}

} // namespace

#include "StreamableXMLTest.moc"

// The XML form of streamable objects: the elements written per property kind, reading by name,
// nested objects, failures, and the round trip against the stream form.
#include "stream/StreamableXML.h"
#include "CollectionTestClasses.h"
#include "ReportRecorder.h"
#include "StreamableTestClasses.h"
#include "runtime/ProgressManager.h"
#include "runtime/SpeicherManager.h"
#include "stream/IDCollection.h"
#include "text/DateUtils.h"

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
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(bool, Active, false)
};

// Nested type for the tests below. It inherits the base constructors because its owners create it
// with themselves as parent, and it combines a text with a double so that both kinds are checked
// one level down.
class TInner : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)
    Q_PROPERTY(double When READ When WRITE SetWhen)
    KORVANTA_STORED_FIELD(AnsiString, Text, {})
    KORVANTA_STORED_FIELD(double, When, 0)

public:
    using TStreamableClass::TStreamableClass;
};

// Inner follows the naming rule (class "T" + property), so it comes back from XML; Other holds the
// same class under another name and does not.
class TOuter : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int IntegerA READ IntegerA WRITE SetIntegerA)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(korvanta::test::TInner* Inner READ Inner)
    Q_PROPERTY(korvanta::test::TInner* Other READ Other)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    KORVANTA_STORED_FIELD(int, IntegerA, 0)
    KORVANTA_STORED_FIELD(QString, Title, {})
    KORVANTA_STORED_FIELD(QStringList, Lines, {})
    KORVANTA_STORED_FIELD(qint64, Big, 0)

public:
    // Has no setter, so a load cannot replace the object. It fills the existing TInner in place,
    // and pointers to it stay valid.
    TInner* Inner() const { return FInner; }
    // Same class as Inner, so its XML element carries the same name. The two are told apart only
    // by order: Inner reads the first TInner element, Other the second.
    TInner* Other() const { return FOther; }

private:
    // Both are created with this object as parent, which makes them its QObject children and
    // deletes them with it. They exist before a load starts, which matters because the properties
    // have no setters.
    TInner* FInner = new TInner(this);
    TInner* FOther = new TInner(this);
};

// A published property without setter: reading it fails, the others are read.
class TFixed : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int First READ First WRITE SetFirst)
    Q_PROPERTY(int Fixed READ Fixed)
    Q_PROPERTY(int Last READ Last WRITE SetLast)
    KORVANTA_STORED_FIELD(int, First, 0)
    KORVANTA_STORED_FIELD(int, Last, 0)

public:
    // Constant and without a setter. The test offers the value 2 for it, which has nowhere to go,
    // while the neighbours First and Last must still receive theirs.
    int Fixed() const { return 7; }
};

// A character property, as the password character of an edit.
class TMasked : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(char PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(QByteArray Binary READ Binary WRITE SetBinary)
    KORVANTA_STORED_FIELD(char, PasswordChar, 0)
    KORVANTA_STORED_FIELD(QByteArray, Binary, {})
};

// An object with a nested object, a collection and identified items that hold collections of their
// own, as settings and transfer objects are built.
class TPractice : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::test::TInner* Inner READ Inner)
    Q_PROPERTY(korvanta::TStreamableCollection* People READ People)
    Q_PROPERTY(korvanta::TIDCollection* Folders READ Folders)
    Q_PROPERTY(double Since READ Since WRITE SetSince)
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(double, Since, 0)

public:
    TInner* Inner() const { return FInner; }
    TStreamableCollection* People() const { return FPeople; }
    TIDCollection* Folders() const { return FFolders; }

private:
    // The nested object and both collections are children of this object and exist from
    // construction on. A load only fills them, since none of the three properties has a setter.
    TInner* FInner = new TInner(this);
    // The item class is fixed here, so a load can create TPerson items by itself without the
    // caller naming the type.
    TStreamableCollection* FPeople = new TStreamableCollection(TItemClass::Of<TPerson>(), this);
    TIDCollection* FFolders = new TIDCollection(TItemClass::Of<TFolderItem>(), this);
};

// Two collections of the same class.
class TTwoLists : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TStreamableCollection* First READ First)
    Q_PROPERTY(korvanta::TStreamableCollection* Second READ Second)

public:
    TStreamableCollection* First() const { return FFirst; }
    TStreamableCollection* Second() const { return FSecond; }

private:
    // Both lists have the same collection class, and the XML element is named after that class,
    // not after the property. Two TStreamableCollection elements therefore end up side by side
    // under the owner.
    TStreamableCollection* FFirst = new TStreamableCollection(TItemClass::Of<TPerson>(), this);
    TStreamableCollection* FSecond = new TStreamableCollection(TItemClass::Of<TPerson>(), this);
};

} // namespace korvanta::test

namespace {

// A document with a root to write under; written with line breaks for readable expectations.
class XmlForm : public ::testing::Test {
protected:
    // Runs for each test, as gtest builds a new fixture every time. The root must exist first
    // because the saves append below it; leaving out the header keeps the expected texts down to
    // the elements under test.
    XmlForm() {
        xml.SetRoot(std::make_unique<TXMLNode>("root"));
        xml.Options().WriteEOL = true;
        xml.Options().WriteXMLHeader = false;
    }
    // Serialises the whole document, root included, so an expectation also catches elements
    // written in the wrong place.
    QString text() { return QString::fromUtf8(xml.ToString()); }
    // Child of the root at the given index. With the default 0 this is the object element the
    // preceding save wrote, which is what LoadFromXML of an object expects.
    TXMLNode* element(int index = 0) { return xml.Root()->Nodes().Nodes(index); }

    TXMLLibEx xml{"XmlForm"};
    TReportRecorder reports;
};

// Binary stream form of an object, used as a second opinion on the XML. Comparing two of these
// covers the streamed properties at once, including those a test does not check one by one.
QByteArray streamForm(TStreamableClass& obj) {
    return obj.SaveToString().bytes();
}

// Pins the basic layout: one element per object, named after its class, with one child per
// property. Integer1 is set to 5 precisely to show that it does not appear. The letter ü is code
// point 252, hence the numeric reference in the expected text, and a bool is written as an enum
// with 0 or 1.
TEST_F(XmlForm, ObjectElementHasOneChildPerPropertyWithoutReservedIntegers) {
    TPatient person;
    person.SetInteger1(5);
    person.SetName("Müller");
    person.SetActive(true);
    ASSERT_TRUE(person.SaveToXML(&xml, xml.Root()));
    EXPECT_EQ(text(), QStringLiteral("<root>\r\n"
                                     "  <TPatient>\r\n"
                                     "    <Name TypeKind=\"string\" V=\"M&#252;ller\" />\r\n"
                                     "    <Active TypeKind=\"enum\" V=\"1\" />\r\n"
                                     "  </TPatient>\r\n"
                                     "</root>\r\n"));
}

// Enums and flags are written as their numbers: alRight is the fifth enumerator and gives 4, bold
// (1) plus underline (4) gives 5. The float uses a decimal comma, so 1.5 appears as 1,5. Active is
// left unset to show that a default value is written too.
TEST_F(XmlForm, EveryScalarKindWithItsTypeKind) {
    TScalars scalars;
    scalars.SetCount(-3);
    scalars.SetAlign(TScalars::alRight);
    scalars.SetStyle(TScalars::fsBold | TScalars::fsUnderline);
    scalars.SetRatio(1.5);
    // The cast comes before the shift because a 32-bit int cannot hold the result, 1099511627776.
    // The value also proves that the reader does not cut it to 32 bits.
    scalars.SetBig(qint64(1) << 40);
    ASSERT_TRUE(SaveStreamableClassToXML(&scalars, &xml, xml.Root()));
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
    ASSERT_TRUE(LoadStreamableClassFromXML(&back, &xml, element()));
    EXPECT_EQ(back.Count(), -3);
    EXPECT_EQ(back.Align(), TScalars::alRight);
    EXPECT_EQ(back.Style(), TScalars::fsBold | TScalars::fsUnderline);
    EXPECT_EQ(back.Ratio(), 1.5);
    EXPECT_EQ(back.Big(), qint64(1) << 40);
    // Also covers Active, which has no check of its own above.
    EXPECT_EQ(streamForm(back), streamForm(scalars));
}

TEST_F(XmlForm, BytesAndANoneCharacterStayWellFormed) {
    // The length 10 is given because the data contains a zero byte; without it the constructor
    // would stop after the four characters before that byte. The remaining bytes are ones XML text
    // cannot carry as they are, or only escaped.
    const QByteArray bytes("%PDF\0\x01\xff<&>", 10);
    for (const char c : {'\0', '*'}) {
        // A new root for each round. Otherwise element() would still find the object of the first
        // round at index 0.
        xml.SetRoot(std::make_unique<TXMLNode>("root"));
        TMasked masked;
        masked.SetPasswordChar(c);
        masked.SetBinary(bytes);
        ASSERT_TRUE(SaveStreamableClassToXML(&masked, &xml, xml.Root()));
        // A zero byte is not allowed in XML in any form, so a character property holding 0 must
        // not reach the text as a raw byte.
        EXPECT_FALSE(xml.ToString().contains('\0'));
        TMasked back;
        // Starts from a value that is neither of the two tested ones. With the default 0 the first
        // round would pass even if the property were never read.
        back.SetPasswordChar('#');
        ASSERT_TRUE(LoadStreamableClassFromXML(&back, &xml, element()));
        EXPECT_EQ(back.PasswordChar(), c);
        EXPECT_EQ(back.Binary(), bytes);
    }
    // Looks at the document of the last round. The value is Base64: ten bytes make three groups of
    // three and one single byte, so sixteen characters with two padding signs.
    EXPECT_TRUE(text().contains(QStringLiteral("<Binary TypeKind=\"bytes\" V=\"JVBERgAB/zwmPg==\" />")))
        << text().toStdString();
}

// A nested object takes two sibling elements: an empty one named after the property, then one
// named after the class with the content. IntegerA is set to 9 but does not show up, like the
// integers of the base. Lines are Base64 of the text with CR LF after each line, so a and b give
// six bytes and eight characters.
TEST_F(XmlForm, NestedObjectsFollowTheirEmptyPropertyElement) {
    TOuter outer;
    outer.SetIntegerA(9);
    outer.SetTitle(QStringLiteral("Befund"));
    outer.Inner()->SetText("innen");
    outer.Other()->SetText("anders");
    outer.SetLines({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(outer.SaveToXML(&xml, xml.Root()));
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
                                     "    <Lines TypeKind=\"strings\" V=\"YQ0KYg0K\" />\r\n"
                                     "    <Big TypeKind=\"int64\" V=\"0\" />\r\n"
                                     "  </TOuter>\r\n"
                                     "</root>\r\n"));

    // Each comes back from the element its writer named after the class: the second property
    // holding a TInner reads the second such element.
    TOuter back;
    // Preset so that a load which skips Other would leave this text and fail the check for the
    // written one below.
    back.Other()->SetText("kept");
    ASSERT_TRUE(back.LoadFromXML(&xml, element()));
    EXPECT_EQ(back.Title(), QStringLiteral("Befund"));
    EXPECT_EQ(back.Inner()->Text(), AnsiString("innen"));
    EXPECT_EQ(back.Other()->Text(), AnsiString("anders"));
    EXPECT_EQ(back.Lines(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // Follows from the writing side: the 9 never got into the XML, so the new object keeps its
    // default.
    EXPECT_EQ(back.IntegerA(), 0);
}

// Uses the values most likely to suffer on the way: umlauts, markup characters, quotes, a negative
// 64-bit number, an empty line and a leading tab. IntegerA keeps its default here because XML
// leaves it out and a value would not come back.
TEST_F(XmlForm, ReadBackEqualsTheStreamFormByteForByte) {
    TOuter outer;
    outer.SetTitle(QStringLiteral("Grüße & <Zeichen> \"zitiert\""));
    outer.SetBig(-(qint64(1) << 40));
    outer.Inner()->SetText("Text mit Umlauten: äöü ß €");
    // Lines as the print layout's texts have them: blank ones, markup, a tab.
    outer.SetLines({QStringLiteral("Größe <1,68 m> & \"mehr\""), QString(), QStringLiteral("\tEnde")});
    // A date-time with milliseconds and a float that fifteen digits would not hold.
    outer.Inner()->SetWhen(ToDateTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123))));
    ASSERT_TRUE(outer.SaveToXML(&xml, xml.Root()));

    TOuter back;
    ASSERT_TRUE(back.LoadFromXML(&xml, element()));
    // Byte equality is stricter than comparing values: a double that lost its last digits in the
    // XML text would show here.
    EXPECT_EQ(streamForm(back), streamForm(outer));
    EXPECT_TRUE(reports.Reports().empty());
}

// TSwitchTimer publishes Enabled itself and inherits another Enabled with its own storage. The two
// get opposite values, each the reverse of its default, so neither a skipped property nor a swap
// goes unnoticed. If both read the first element, TimerEnabled would come back false.
TEST_F(XmlForm, ANamePublishedTwiceComesBackFromItsOwnElement) {
    TSwitchTimer timer;
    timer.SetEnabled(false);
    timer.SetTimerEnabled(true);
    ASSERT_TRUE(timer.SaveToXML(&xml, xml.Root()));
    EXPECT_EQ(element()->Nodes().SubNodeCount("Enabled"), 2);

    TSwitchTimer back;
    ASSERT_TRUE(back.LoadFromXML(&xml, element()));
    EXPECT_FALSE(back.Enabled());
    EXPECT_TRUE(back.TimerEnabled());
}

// The reader goes through the properties of the object and looks for the matching element, so
// order and unknown elements do not matter. A property without an element keeps its value, which
// is why Name is still the old text after the first load.
TEST_F(XmlForm, ReadingFindsPropertiesByName) {
    TPatient person;
    person.SetName("vorher");
    person.SetActive(true);
    TXMLNode* element = TXMLNode::Create(*xml.Root(), "TPatient");
    // Reordered, with an unknown property, a lower-case value attribute, and no Name.
    TXMLNode::Create(*element, "Unknown", "x");
    // The writer uses an upper-case V; the lower-case one here must be found as well. Since Active
    // was true before, the false below can only come from this attribute.
    TXMLNode::Create(*element, "Active")->Attributes().Add("v")->Value().SetAsString("0");
    ASSERT_TRUE(person.LoadFromXML(&xml, element));
    EXPECT_EQ(person.Name(), AnsiString("vorher"));
    EXPECT_FALSE(person.Active());

    // An element without a value attribute reads as 0 or empty.
    TXMLNode::Create(*element, "Name");
    // Back to true, so that the false expected after the second load proves the empty element was
    // read.
    person.SetActive(true);
    // The children are now Unknown, Active and Name, so index 1 is the Active element with the 0.
    // It has to go, or it would deliver the false instead of the new element without a value.
    element->Nodes().Delete(1);
    TXMLNode::Create(*element, "Active");
    ASSERT_TRUE(person.LoadFromXML(&xml, element));
    EXPECT_EQ(person.Name(), AnsiString());
    EXPECT_FALSE(person.Active());
}

// One property that cannot be set does not end the load. The call still returns true, so a caller
// learns of the failure only through the report, which names class and property.
TEST_F(XmlForm, AFailingPropertyIsReportedAndTheNextOneRead) {
    TXMLNode* element = TXMLNode::Create(*xml.Root(), "TFixed");
    TXMLNode::Create(*element, "First", qint32(1));
    TXMLNode::Create(*element, "Fixed", qint32(2));
    TXMLNode::Create(*element, "Last", qint32(3));
    TFixed fixed;
    ASSERT_TRUE(fixed.LoadFromXML(&xml, element));
    EXPECT_EQ(fixed.First(), 1);
    EXPECT_EQ(fixed.Last(), 3);
    // Exactly one report: First and Last, before and after the failing property, must not add
    // their own.
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_TRUE(reports.Contains(
        ptException,
        QStringLiteral("LoadStreamableClassFromXML... (ClassName = TFixed, Property = Fixed) ")));
}

// Separates silent refusals from reported failures. A missing document, or a missing element when
// loading, just returns false; a missing parent when saving is also reported.
TEST_F(XmlForm, FailuresAndRefusals) {
    TPatient person;
    EXPECT_FALSE(person.SaveToXML(nullptr, xml.Root()));
    EXPECT_FALSE(person.LoadFromXML(nullptr, xml.Root()));
    EXPECT_FALSE(person.LoadFromXML(&xml, nullptr));
    // Must stand before the next save, which adds a report to the same recorder.
    EXPECT_TRUE(reports.Reports().empty());

    EXPECT_FALSE(person.SaveToXML(&xml, nullptr));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("SaveStreamableClassToXML... (TPatient) ")));

    SpeicherManager().GlobalApplicationError = true;
    // The flag is global and outlives the test. The guard resets it on every way out, as later
    // tests could otherwise neither save nor load.
    const auto restore = qScopeGuard([] { SpeicherManager().GlobalApplicationError = false; });
    EXPECT_FALSE(person.SaveToXML(&xml, xml.Root()));
    // The refusal comes before any node is created, so no empty TPatient element is left behind.
    EXPECT_EQ(xml.Root()->Nodes().Count(), 0);
    TXMLNode* element = TXMLNode::Create(*xml.Root(), "TPatient", "");
    TXMLNode::Create(*element, "Name", "neu");
    EXPECT_FALSE(person.LoadFromXML(&xml, element));
    // The element holds a new name, but the load is refused before any property is touched.
    EXPECT_EQ(person.Name(), AnsiString());
}

// ---- Collections ----

TEST_F(XmlForm, CollectionElementCarriesCountAndItems) {
    // A collection is laid out like a nested object, an empty property element followed by one
    // named after the class, with the item count as an attribute. Items are named after their own
    // class. A and B around it show that the position of the neighbours is kept.
    TRoster roster;
    roster.SetA(1);
    AddPerson(*roster.People(), "Anna", 41);
    AddPerson(*roster.People(), "Ben", 7);
    roster.SetB(2);
    ASSERT_TRUE(roster.SaveToXML(&xml, xml.Root()));
    EXPECT_EQ(text(), QStringLiteral("<root>\r\n"
                                     "  <TRoster>\r\n"
                                     "    <A TypeKind=\"integer\" V=\"1\" />\r\n"
                                     "    <People />\r\n"
                                     "    <TStreamableCollection count=\"2\">\r\n"
                                     "      <TPerson>\r\n"
                                     "        <Name TypeKind=\"string\" V=\"Anna\" />\r\n"
                                     "        <Age TypeKind=\"integer\" V=\"41\" />\r\n"
                                     "      </TPerson>\r\n"
                                     "      <TPerson>\r\n"
                                     "        <Name TypeKind=\"string\" V=\"Ben\" />\r\n"
                                     "        <Age TypeKind=\"integer\" V=\"7\" />\r\n"
                                     "      </TPerson>\r\n"
                                     "    </TStreamableCollection>\r\n"
                                     "    <B TypeKind=\"integer\" V=\"2\" />\r\n"
                                     "  </TRoster>\r\n"
                                     "</root>\r\n"));

    TRoster back;
    // An item that must disappear: loading replaces the content. Appending would give three items
    // instead of two.
    AddPerson(*back.People(), "replaced", 1);
    ASSERT_TRUE(back.LoadFromXML(&xml, element()));
    ASSERT_EQ(back.People()->Count(), 2);
    EXPECT_EQ(static_cast<TPerson*>(back.People()->Items(1))->Name(), AnsiString("Ben"));
    // Filling the collection adds items and sets properties, yet afterwards neither the collection
    // nor its items may count as changed.
    EXPECT_FALSE(back.People()->Changed);
    EXPECT_FALSE(back.People()->Items(0)->Changed());
}

// Goes three levels deep: the object, its folders, and the children inside each folder. The counts
// are checked first because they say more on failure than a difference between two byte strings.
TEST_F(XmlForm, ObjectWithNestedObjectsAndCollectionsReadsBackToTheSameStreamForm) {
    TPractice practice;
    practice.SetName("Praxis Dr. Weber");
    practice.SetSince(ToDateTime(QDateTime(QDate(2019, 10, 1), QTime(8, 15, 30, 250))));
    practice.Inner()->SetText("Hausarztpraxis");
    AddPerson(*practice.People(), "Anna", 41);
    AddPerson(*practice.People(), "Jürgen", 63);
    for (const char* version : {"1", "2"}) {
        auto* folder = static_cast<TFolderItem*>(practice.Folders()->Add());
        folder->SetVersion(version);
        folder->Children()->Add();
        folder->Children()->Add();
    }
    ASSERT_TRUE(practice.SaveToXML(&xml, xml.Root()));

    TPractice back;
    ASSERT_TRUE(back.LoadFromXML(&xml, element()));
    EXPECT_EQ(back.Folders()->Count(), 2);
    EXPECT_EQ(static_cast<TFolderItem*>(back.Folders()->Items(1))->Children()->Count(), 2);
    EXPECT_EQ(streamForm(back), streamForm(practice));
    EXPECT_TRUE(reports.Reports().empty());
}

// Unlike nested objects of one class, collections are not matched by position: each reads the
// first element named after its class. Both therefore end up with the single item of the first
// list, and the two items of the second are not read back, although both elements are written.
TEST_F(XmlForm, TwoCollectionsOfOneClassReadTheFirstElement) {
    TTwoLists lists;
    AddPerson(*lists.First(), "erste", 1);
    AddPerson(*lists.Second(), "zweite", 2);
    AddPerson(*lists.Second(), "dritte", 3);
    ASSERT_TRUE(lists.SaveToXML(&xml, xml.Root()));
    QList<TXMLNode*> written;
    EXPECT_EQ(element()->Nodes().GetNodes("TStreamableCollection", &written), 2);

    TTwoLists back;
    ASSERT_TRUE(back.LoadFromXML(&xml, element()));
    ASSERT_EQ(back.First()->Count(), 1);
    ASSERT_EQ(back.Second()->Count(), 1);
    EXPECT_EQ(static_cast<TPerson*>(back.Second()->Items(0))->Name(), AnsiString("erste"));
}

// The count attribute decides how many items are created, and the elements only fill them. With a
// count of 3 and one TPerson element, the first item gets its name and the last keeps the
// constructor's values.
TEST_F(XmlForm, CountBeyondTheItemElementsGivesConstructorValues) {
    TXMLNode* list = TXMLNode::Create(*xml.Root(), "TStreamableCollection");
    list->Attributes().Add("count")->Value().SetAsInteger(3);
    TXMLNode::Create(*TXMLNode::Create(*list, "TPerson"), "Name", "Anna");
    TXMLNode::Create(*list, "Other");
    TStreamableCollection people(TItemClass::Of<TPerson>());
    // A collection is given the parent and looks for its own element below it, whereas an object
    // or item is given its own element directly.
    ASSERT_TRUE(people.LoadFromXML(&xml, xml.Root()));
    ASSERT_EQ(people.Count(), 3);
    EXPECT_EQ(static_cast<TPerson*>(people.Items(0))->Name(), AnsiString("Anna"));
    EXPECT_EQ(static_cast<TPerson*>(people.Items(2))->Name(), AnsiString());

    // A count far beyond the elements is damage: reported, and the items stay as they were.
    list->Attributes().SetAsInteger("count", 2000000000, false);
    // The number still fits a 32-bit int, so it is the comparison with the two existing elements
    // that refuses it. This has to happen before the old items are cleared, or they would be lost.
    EXPECT_FALSE(people.LoadFromXML(&xml, xml.Root()));
    EXPECT_EQ(people.Count(), 3);
    EXPECT_TRUE(reports.Contains(ptException,
                                 QStringLiteral("TStreamableCollection.LoadFromXML... Ungültige Anzahl")));
}

// Both cases count as a successful load of nothing: the call returns true and earlier items are
// removed. Callers must not expect old content to survive a missing element.
TEST_F(XmlForm, CollectionWithoutElementOrCountIsEmpty) {
    TStreamableCollection people(TItemClass::Of<TPerson>());
    AddPerson(people, "Anna", 41);
    ASSERT_TRUE(people.LoadFromXML(&xml, xml.Root()));
    EXPECT_EQ(people.Count(), 0);

    // Filled again, since the first load emptied the collection and the second case would
    // otherwise prove nothing.
    AddPerson(people, "Anna", 41);
    TXMLNode::Create(*xml.Root(), "TStreamableCollection");
    ASSERT_TRUE(people.LoadFromXML(&xml, xml.Root()));
    EXPECT_EQ(people.Count(), 0);
}

// With no document or no parent the load gives up without clearing, in contrast to a parent that
// merely lacks the element.
TEST_F(XmlForm, CollectionWithoutParentKeepsItsItemsAndItsEvents) {
    TStreamableCollection people(TItemClass::Of<TPerson>());
    AddPerson(people, "Anna", 41);
    int changes = 0;
    people.OnChange = [&](QObject*) { ++changes; };
    EXPECT_FALSE(people.LoadFromXML(&xml, nullptr));
    EXPECT_FALSE(people.LoadFromXML(nullptr, xml.Root()));
    EXPECT_EQ(people.Count(), 1);
    // An update bracket left open by the early return would keep the count above 0 and hold back
    // change events. The Add below checks the same from outside: its event must arrive, exactly
    // once.
    EXPECT_EQ(people.UpdateCount, 0);
    people.Add();
    EXPECT_EQ(changes, 1);
}

// As for plain objects, a missing document is refused and a missing parent is reported. The global
// error flag stops the collection as well as a single item saved on its own.
TEST_F(XmlForm, CollectionRefusalsAndFailures) {
    TStreamableCollection people(TItemClass::Of<TPerson>());
    AddPerson(people, "Anna", 41);
    EXPECT_FALSE(people.SaveToXML(nullptr, xml.Root()));
    EXPECT_FALSE(people.SaveToXML(&xml, nullptr));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TStreamableCollection.SaveToXML... ")));

    SpeicherManager().GlobalApplicationError = true;
    const auto restore = qScopeGuard([] { SpeicherManager().GlobalApplicationError = false; });
    EXPECT_FALSE(people.SaveToXML(&xml, xml.Root()));
    EXPECT_FALSE(people.Items(0)->SaveToXML(&xml, xml.Root()));
    EXPECT_EQ(xml.Root()->Nodes().Count(), 0);
}

// Setting Name and Age would normally signal changes. During a load these are held back, the item
// ends up unchanged, and the bracket is closed again, so the count returns to 0.
TEST_F(XmlForm, ItemReadsInsideItsUpdateBracket) {
    TStreamableCollection people(TItemClass::Of<TPerson>());
    TPerson* person = AddPerson(people, "Anna", 41);
    int changes = 0;
    person->OnChange = [&](QObject*) { ++changes; };
    TXMLNode* element = TXMLNode::Create(*xml.Root(), "TPerson");
    TXMLNode::Create(*element, "Name", "Berta");
    TXMLNode::Create(*element, "Age", qint32(50));
    ASSERT_TRUE(person->LoadFromXML(&xml, element));
    EXPECT_EQ(person->Name(), AnsiString("Berta"));
    EXPECT_EQ(person->Age(), 50);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(person->Changed());
    EXPECT_EQ(person->UpdateCount, 0);
}

// Records the ranges and hints the progress manager shows.
class RangeBar : public IProgressBar {
public:
    void SetVisible(bool) override {}
    // Records each range as text in call order and keeps the lower bound, which Minimum hands
    // back.
    void SetRange(int min, int max) override {
        minimum = min;
        events << QStringLiteral("range %1 %2").arg(min).arg(max);
    }
    int Minimum() const override { return minimum; }
    void SetPosition(int) override {}
    // Empty hints are left out, so the list holds only texts a user would see.
    void SetHint(const QString& hint) override {
        if (!hint.isEmpty())
            events << hint;
    }
    void SetBounds(int, int, int, int) override {}
    void SetWidth(int) override {}

    QStringList events;
    int minimum = 0;
};

// With 1001 items, saving counts by index from 0 to 1000 and loading counts items from 1 to 1001,
// hence the two different ranges.
TEST_F(XmlForm, LargeCollectionsShowTheirProgress) {
    RangeBar bar;
    ProgressManager().Initialisize(&bar, 0, nullptr, 0);
    // The progress manager is global and keeps working with the bar it was given. The guard is
    // declared after the bar and so runs before the bar is destroyed.
    const auto detach = qScopeGuard([] { ProgressManager().Initialisize(nullptr, 0, nullptr, 0); });
    TStreamableCollection people(TItemClass::Of<TPerson>());
    for (int i = 0; i < 1001; ++i)
        people.Add();
    ASSERT_TRUE(people.SaveToXML(&xml, xml.Root()));
    EXPECT_TRUE(bar.events.contains(QStringLiteral("Daten speichern...")));
    EXPECT_TRUE(bar.events.contains(QStringLiteral("range 0 1000")));
    // Cleared so that the checks after loading cannot be met by entries from saving.
    bar.events.clear();
    ASSERT_TRUE(people.LoadFromXML(&xml, xml.Root()));
    EXPECT_EQ(people.Count(), 1001);
    EXPECT_TRUE(bar.events.contains(QStringLiteral("Daten laden...")));
    EXPECT_TRUE(bar.events.contains(QStringLiteral("range 1 1001")));
}

} // namespace

#include "StreamableXMLTest.moc"

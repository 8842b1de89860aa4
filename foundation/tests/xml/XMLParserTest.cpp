/*
 * Checks what the XML parser builds from given bytes, what it refuses, and whether documents
 * survive being written and read again. Three tables drive most of it: a row sets the options, the
 * test loads the data, and then the model, the exception or the bytes written back are compared.
 * Options must be set before loading, since they steer the parser as well as the writer. The tests
 * after the tables cover what a single load cannot show: the nesting limit, the state after a
 * failure, nodes that outlive their document, and reading from streams and files. The global
 * ParserLineNumber runs through all of this and has to be back at 0 once a load ends, by success
 * or by exception.
 */
#include "TestHelpers.h"
#include "os/UnicodeFileUtils.h"
#include "runtime/Exception.h"
#include "stream/EnhancedStreams.h"
#include "xml/XMLLib.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace korvanta;
using korvanta::test::WriteFileBytes;

namespace {

// Takes the length from the literal, so zero bytes inside it survive. "\0\0\xFE\xFF"_b has four
// bytes, while a construction from the bare pointer would stop at the first zero and give empty
// data.
QByteArray operator""_b(const char* text, size_t size) {
    return QByteArray(text, qsizetype(size));
}

TXMLNode* Child(TXMLNode* node, int index) {
    return node->Nodes().Nodes(index);
}

// Reads through the unchecked list so that it also works on a root, whose attributes are otherwise
// reported as absent.
QString Attr(TXMLNode* node, const char* name) {
    return node->AttributesUnchecked().GetAsString(name).toQString();
}

// What a parse must give: loaded or not, then checks on the document.
struct ParseCase {
    // Becomes the last part of the gtest name, so it must be unique within the table and made of
    // letters, digits and underscores.
    const char* name;
    QByteArray data;
    // False means that LoadFromString returns false without throwing, as for data without a root
    // element. Malformed data throws and belongs in the Refuses table.
    bool loads;
    // Runs also when nothing was loaded: a declaration without a root still leaves its version in
    // the document.
    std::function<void(TXMLLib&)> check = {};
    std::function<void(TXMLLibConfig&)> configure = {};
};

// Without this gtest would dump the bytes of the whole struct in its messages. It stands in the
// same unnamed namespace as the type, where the lookup finds it.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class Parses : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parses, IntoTheModel) {
    const ParseCase& c = GetParam();
    TXMLLib xml;
    // Has to come before the load, because the parser takes quote characters, limits and the
    // treatment of line breaks from these options.
    if (c.configure)
        c.configure(xml.Options());
    // Stops the test when the result differs, so the checks below can use Root() without testing
    // it for null in the rows that load.
    ASSERT_EQ(xml.LoadFromString(c.data), c.loads);
    EXPECT_EQ(xml.Root() != nullptr, c.loads);
    // The counter is shared by all documents. If it stayed set, a name error raised later outside
    // a parse would carry a stale line number.
    EXPECT_EQ(ParserLineNumber.load(), 0);
    if (c.check)
        c.check(xml);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Parses,
    ::testing::Values(
        ParseCase{"BomMeansUtf8", "\xEF\xBB\xBF<a/>"_b, true,
                  [](TXMLLib& x) {
                      EXPECT_EQ(x.Root()->Name(), "a");
                      // The data declares no encoding, so the mark alone has to set it.
                      EXPECT_EQ(x.EncodingID(), "UTF-8");
                  }},
        ParseCase{"EmptyDataHasNoRoot", ""_b, false},
        ParseCase{"BlanksOnlyHaveNoRoot", " \r\n\t"_b, false},
        ParseCase{"DeclarationAloneHasNoRoot", "<?xml version=\"1.0\"?>"_b, false,
                  [](TXMLLib& x) { EXPECT_EQ(x.ProcessingInstructions().Version, "1.0"); }},
        ParseCase{"EncodingInAnyCase", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xC3\xBC</a>"_b, true,
                  [](TXMLLib& x) {
                      // Compared in upper case, so the row does not fix which spelling of the
                      // declared name the document keeps.
                      EXPECT_EQ(x.EncodingID().toUpper(), "UTF-8");
                      EXPECT_EQ(x.Root()->Value().AsString(), "ü");
                  }},
        ParseCase{"DeclarationValues",
                  "<?xml version='1.1' standalone=\"YES\"?>\n<a/>"_b, true,
                  [](TXMLLib& x) {
                      // The declaration accepts apostrophes without any option, unlike element
                      // attributes, and reads "YES" regardless of case.
                      EXPECT_EQ(x.ProcessingInstructions().Version, "1.1");
                      EXPECT_EQ(x.ProcessingInstructions().Standalone, pisYes);
                  }},
        ParseCase{"OnlyTheFirstTextIsTheValue", "<a>x<b/>y</a>"_b, true,
                  [](TXMLLib& x) {
                      // The "y" after the child is dropped. The model has one value per element,
                      // so mixed content cannot be rebuilt from it.
                      EXPECT_EQ(x.Root()->Value().AsString(), "x");
                      ASSERT_EQ(x.Root()->Nodes().Count(), 1);
                      EXPECT_EQ(Child(x.Root(), 0)->Name(), "b");
                  }},
        ParseCase{"LineBreaksLeaveTheValue", "<a>\r\n  text</a>"_b, true,
                  [](TXMLLib& x) { EXPECT_EQ(x.Root()->Value().AsString(), "  text"); }},
        ParseCase{"LineBreaksKeptOnRequest", "<a>\r\n  text</a>"_b, true,
                  [](TXMLLib& x) { EXPECT_EQ(x.Root()->Value().AsString(), "\r\n  text"); },
                  [](TXMLLibConfig& o) { o.KeepCRLFInNodeValues = true; }},
        ParseCase{"BlankTextIsNoValue", "<a>  \r\n <b/></a>"_b, true,
                  [](TXMLLib& x) { EXPECT_TRUE(x.Root()->Value().IsNull()); }},
        ParseCase{"CdataKeepsReferencesAndRestoresItsEnd", "<a><![CDATA[1 < 2 &amp; ]]&gt; x]]></a>"_b, true,
                  [](TXMLLib& x) {
                      // References are not resolved in a CDATA section, so "&amp;" stays as
                      // written. The one exception is "]]&gt;", which is turned back into the
                      // "]]>" that would have ended the section.
                      EXPECT_EQ(x.Root()->Value().AsString(), "1 < 2 &amp; ]]> x");
                      EXPECT_TRUE(x.Root()->Value().UseCDATA());
                  }},
        ParseCase{"CdataKeepsLineBreaks", "<a>\n <![CDATA[l1\r\nl2]]></a>"_b, true,
                  [](TXMLLib& x) { EXPECT_EQ(x.Root()->Value().AsString(), "l1\r\nl2"); }},
        ParseCase{"LaterCdataIsSkippedLikeText", "<a><b/><![CDATA[x>y]]><c/></a>"_b, true,
                  [](TXMLLib& x) { EXPECT_EQ(x.Root()->Nodes().Count(), 2); }},
        ParseCase{"ReferencesDecoded", "<r><a b=\"&lt;&#65;&#x42;&quot;\">&amp;&apos;&#x4a;!</a></r>"_b, true,
                  [](TXMLLib& x) {
                      TXMLNode* a = Child(x.Root(), 0);
                      // Named, decimal and hexadecimal references in one value: 65 is "A" and
                      // hexadecimal 42 is 66, "B". In the text hexadecimal 4a is 74, "J".
                      EXPECT_EQ(Attr(a, "b"), "<AB\"");
                      EXPECT_EQ(a->Value().AsString(), "&'J!");
                  }},
        ParseCase{"DoubleQuotesOnlyByDefault", "<r><a b=\"1\" c='2' d=\"3\"/></r>"_b, true,
                  [](TXMLLib& x) {
                      TXMLNode* a = Child(x.Root(), 0);
                      // Reading stops at the first attribute it cannot take. The value in
                      // apostrophes ends the list, so d is gone too, although it stands in double
                      // quotes.
                      ASSERT_EQ(a->Attributes().Count(), 1);
                      EXPECT_EQ(Attr(a, "b"), "1");
                  }},
        ParseCase{"ApostrophesWhenConfigured", "<r><a b=\"1\" c='2' d=\"3\"/></r>"_b, true,
                  [](TXMLLib& x) {
                      TXMLNode* a = Child(x.Root(), 0);
                      // With the apostrophe added to the quote characters the same bytes give all
                      // three attributes; the double quote stays valid beside it.
                      ASSERT_EQ(a->Attributes().Count(), 3);
                      EXPECT_EQ(Attr(a, "c"), "2");
                      EXPECT_EQ(Attr(a, "d"), "3");
                  },
                  [](TXMLLibConfig& o) { o.AttributeQuoteChars.set('\''); }},
        ParseCase{"GreaterThanInsideAQuotedValue", "<r><a b=\"x>y\" c=\"/>\">t</a></r>"_b, true,
                  [](TXMLLib& x) {
                      TXMLNode* a = Child(x.Root(), 0);
                      // The end of a tag is searched with quotes in mind. Stopping at the first
                      // ">" would cut the tag inside b, and the "/>" in c would close the element
                      // and lose its text.
                      EXPECT_EQ(Attr(a, "b"), "x>y");
                      EXPECT_EQ(Attr(a, "c"), "/>");
                      EXPECT_EQ(a->Value().AsString(), "t");
                  }},
        ParseCase{"TabsAndLineBreaksSeparateAttributes", "<r><a\tb=\"1\"\r\n\tc = \"2\"\n/></r>"_b, true,
                  [](TXMLLib& x) {
                      TXMLNode* a = Child(x.Root(), 0);
                      EXPECT_EQ(a->Name(), "a");
                      EXPECT_EQ(Attr(a, "b"), "1");
                      EXPECT_EQ(Attr(a, "c"), "2");
                  }},
        ParseCase{"LineBreaksAndTabsStayInAttributeValues", "<r><a b=\"x\r\n\ty\"\r\n/></r>"_b, true,
                  [](TXMLLib& x) { EXPECT_EQ(Attr(Child(x.Root(), 0), "b"), "x\r\n\ty"); }},
        ParseCase{"UnreadableAttributeTextIsIgnored", "<r><a b=\"1\" c d=\"2\"/></r>"_b, true,
                  [](TXMLLib& x) { EXPECT_EQ(Child(x.Root(), 0)->Attributes().Count(), 1); }},
        ParseCase{"RootKeepsItsAttributesOutOfSight", "<r v=\"1\"/>"_b, true,
                  [](TXMLLib& x) {
                      // The attribute is stored but hidden from the ordinary query. Code that
                      // needs it has to go through AttributesUnchecked().
                      EXPECT_FALSE(x.Root()->HasAttributes());
                      EXPECT_EQ(Attr(x.Root(), "v"), "1");
                  }},
        ParseCase{"EndTagWithBlanks", "<r><a>x</a\r\n ></r >"_b, true,
                  [](TXMLLib& x) { EXPECT_EQ(Child(x.Root(), 0)->Value().AsString(), "x"); }},
        ParseCase{"EndTagWithoutCaseWhenConfigured", "<r><A>x</a></R>"_b, true, nullptr,
                  [](TXMLLibConfig& o) { o.NodeNameCaseInsensitive = true; }},
        ParseCase{"CommentInsideAnEmptyElement", "<a><!-- c --></a>"_b, true,
                  [](TXMLLib& x) {
                      // The comment does not count as content: the element has no value, and the
                      // comment belongs to the element itself, marked as lying inside it.
                      EXPECT_TRUE(x.Root()->Value().IsNull());
                      ASSERT_EQ(x.Root()->Comments().Count(), 1);
                      EXPECT_EQ(x.Root()->Comments().Comments(0)->Lines(), QStringList{" c "});
                      EXPECT_EQ(x.Root()->Comments().Comments(0)->Position(), cpInsideNode);
                  }},
        ParseCase{"CommentsBeforeAfterAndAroundChildren",
                  "<!--pre--><r><!--b1--><b/><!--after b--></r><!--post-->"_b, true,
                  [](TXMLLib& x) {
                      TXMLNode* b = Child(x.Root(), 0);
                      // Inside the root, comments attach to the child beside them. "b1" stands
                      // before b and "after b" behind it, so b holds both and the position tells
                      // them apart.
                      ASSERT_EQ(b->Comments().Count(), 2);
                      EXPECT_EQ(b->Comments().Comments(0)->Lines(), QStringList{"b1"});
                      EXPECT_EQ(b->Comments().Comments(0)->Position(), cpPreNode);
                      EXPECT_EQ(b->Comments().Comments(1)->Lines(), QStringList{"after b"});
                      EXPECT_EQ(b->Comments().Comments(1)->Position(), cpPostNode);
                      // Comments outside the root belong to the root, in document order. The one
                      // after the root carries cpPreNode as well, so the position does not
                      // separate the two.
                      ASSERT_EQ(x.Root()->Comments().Count(), 2);
                      EXPECT_EQ(x.Root()->Comments().Comments(1)->Lines(), QStringList{"post"});
                      EXPECT_EQ(x.Root()->Comments().Comments(1)->Position(), cpPreNode);
                  }},
        ParseCase{"UnknownInstructionKeptWhenAllowed", "<?pi x?><a/><?post k=\"1\" l='&lt;'?>"_b, true,
                  [](TXMLLib& x) {
                      const TXMLUnknownPIList& list = x.ProcessingInstructions().Unknown();
                      ASSERT_EQ(list.Count(), 2);
                      // The root divides the list: an instruction before it is a prefix, one after
                      // it a suffix. Both are kept in one list in the order read.
                      EXPECT_EQ(list.Items(0)->Identifier, "pi");
                      EXPECT_EQ(list.Items(0)->Position, uppPrefix);
                      // The content decides the type. A bare "x" is no name with a value and stays
                      // raw text, while k="1" l='&lt;' reads as pairs, with the reference decoded
                      // and apostrophes accepted.
                      EXPECT_EQ(list.Items(0)->ValueType, uvtRawValue);
                      EXPECT_EQ(list.Items(0)->RawValue, "x");
                      EXPECT_EQ(list.Items(1)->Position, uppSuffix);
                      EXPECT_EQ(list.Items(1)->ValueType, uvtValueList);
                      EXPECT_EQ(list.Items(1)->Values().GetAsString("l"), "<");
                  },
                  [](TXMLLibConfig& o) { o.AllowUnknownProcessingInstructions = true; }},
        ParseCase{"StyleSheet",
                  "<?xml-stylesheet href=\"s.css\" type=\"text/css\" title=\"a &quot;b&quot;\" alternate=\"Yes\"?><a/>"_b,
                  true,
                  [](TXMLLib& x) {
                      ASSERT_EQ(x.ProcessingInstructions().StyleSheets().Count(), 1);
                      const TXMLStyleSheet* s = x.ProcessingInstructions().StyleSheets().Items(0);
                      EXPECT_EQ(s->HREF, "s.css");
                      EXPECT_EQ(s->DataType, "text/css");
                      EXPECT_EQ(s->Title, "a \"b\"");
                      // The value is compared without regard to case, as "Yes" counts as yes.
                      EXPECT_TRUE(s->Alternate);
                  }},
        ParseCase{"InstructionInsideTheRootAfterItsLastChild",
                  "<a><b/><?xml-stylesheet href=\"a\" type=\"b\"?><!--c--></a>"_b, true,
                  [](TXMLLib& x) { EXPECT_EQ(x.ProcessingInstructions().StyleSheets().Count(), 1); }},
        ParseCase{"DoctypeSystemResolvesNoReferences", "<!DOCTYPE note SYSTEM \"note.dtd?a=1&amp;b\">\n<note/>"_b, true,
                  [](TXMLLib& x) {
                      EXPECT_EQ(x.DTD().Location, delSystem);
                      // A URI is taken over as written. Decoding "&amp;" here would change the
                      // text that is written back.
                      EXPECT_EQ(x.DTD().URI, "note.dtd?a=1&amp;b");
                  }},
        ParseCase{"DoctypePublic", "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0//EN\" 'x.dtd'><html/>"_b, true,
                  [](TXMLLib& x) {
                      EXPECT_EQ(x.DTD().Location, delPublic);
                      EXPECT_EQ(x.DTD().PublicLiteral, "-//W3C//DTD XHTML 1.0//EN");
                      EXPECT_EQ(x.DTD().URI, "x.dtd");
                  }},
        ParseCase{"DoctypeInternalSubset",
                  "<!DOCTYPE note [ <!ELEMENT note (#PCDATA)> <!ATTLIST note a CDATA \"]\"> ]><note/>"_b, true,
                  [](TXMLLib& x) {
                      EXPECT_EQ(x.DTD().Location, delInternal);
                      // The "]" inside the quoted default value must not end the subset, so quotes
                      // are respected in this search too. The blanks next to the brackets are
                      // trimmed.
                      EXPECT_EQ(x.DTD().Content, "<!ELEMENT note (#PCDATA)> <!ATTLIST note a CDATA \"]\">");
                  }},
        ParseCase{"DoctypeWithNameOnly", "<!DOCTYPE note><note>x</note>"_b, true,
                  [](TXMLLib& x) {
                      // A name without an identifier or a subset counts as no DTD, and the
                      // document after it loads as usual.
                      EXPECT_EQ(x.DTD().Location, delNoDTD);
                      EXPECT_EQ(x.Root()->Value().AsString(), "x");
                  }},
        ParseCase{"NonAsciiTextBetweenElementsWithoutLimit", "<r><a/>" + QByteArray(10, '\x80') + "<b/></r>", true,
                  [](TXMLLib& x) { EXPECT_EQ(x.Root()->Nodes().Count(), 2); },
                  [](TXMLLibConfig& o) { o.ParserIllegalCharCounter = -1; }},
        ParseCase{"TextAfterTheRootIsNotRead", "<a/>trailing <b>unclosed"_b, true}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// A malformed document: the exception's type and text, and no root afterwards.
struct ErrorCase {
    // Serves as the test's name, with the same limits as in ParseCase.
    const char* name;
    QByteArray data;
    std::function<void()> raise; // rethrows the exception the case expects, for its type
    // The full text, compared character by character as UTF-8. For errors raised with a position
    // it includes the " (Line: n)" suffix, so a change in line counting shows up here.
    const char* message;
    std::function<void(TXMLLibConfig&)> configure = {};
};

// The empty message does not matter, since only the type of the thrown object is looked at.
// Keeping the throw in a function lets rows with different exception types share one struct.
template <class E> std::function<void()> Raises() {
    return [] { throw E(QString()); };
}

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class Refuses : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Refuses, WithTheExceptionAndItsText) {
    const ErrorCase& c = GetParam();
    TXMLLib xml;
    if (c.configure)
        c.configure(xml.Options());
    QString message;
    bool sameType = false;
    try {
        xml.LoadFromString(c.data);
        // FAIL returns from the test, so a document that loads by mistake is reported once and the
        // checks below do not run on unset results.
        FAIL() << "loaded";
    } catch (const Exception& e) {
        message = e.Message();
        // The expected type, checked by rethrowing the actual exception against it.
        try {
            // The rethrow happens inside the outer handler, and its exception is caught right
            // there, so e stays valid for the comparison.
            c.raise();
        } catch (const Exception& expected) {
            // Both are caught by reference, so typeid gives the real type. The match is exact: a
            // class derived from the expected one fails.
            sameType = typeid(expected) == typeid(e);
        }
    }
    EXPECT_TRUE(sameType) << message.toStdString();
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    // A failed load must not leave a half-built tree behind.
    EXPECT_EQ(xml.Root(), nullptr);
    EXPECT_EQ(ParserLineNumber.load(), 0);
}

std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<n>";
    for (int i = 0; i < depth; ++i)
        s += "</n>";
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refuses,
    ::testing::Values(
        ErrorCase{"Utf16LittleEndian", "\xFF\xFE<\0a\0/\0>\0"_b, Raises<ESAWrongEncodingException>(),
                  "UTF-16/UTF-32 are not supported by this library"},
        ErrorCase{"Utf16BigEndian", "\xFE\xFF\0<"_b, Raises<ESAWrongEncodingException>(),
                  "UTF-16/UTF-32 are not supported by this library"},
        ErrorCase{"Utf32", "\0\0\xFE\xFF"_b, Raises<ESAWrongEncodingException>(),
                  "UTF-16/UTF-32 are not supported by this library"},
        ErrorCase{"Latin1Declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"_b,
                  Raises<ESAWrongEncodingException>(),
                  "Requested encoding type is unknown/unsupported (ISO-8859-1)!"},
        ErrorCase{"IllegalUtf8",
                  "<a>A\x80"
                  "B</a>"_b,
                  Raises<ESAIllegalCharacterException>(), "illegal character \"€\" found!"},
        ErrorCase{"TenNonAsciiBytesOutsideElements", "<r><a/>" + QByteArray(10, '\x80') + "<b/></r>",
                  Raises<EXMLInvalidFile>(), "invalid file!"},
        ErrorCase{"FirstNonAsciiByteWithLimitZero", "\xC3\xBC<a/>"_b, Raises<EXMLInvalidFile>(),
                  "invalid file!", [](TXMLLibConfig& o) { o.ParserIllegalCharCounter = 0; }},
        ErrorCase{"CommentWithTwoHyphens", "<!-- a--b --><a/>"_b, Raises<EXMLInvalidComment>(),
                  "Comment illegal due containing \"--\"!"},
        ErrorCase{"CommentEndingInAHyphen", "<a><!--a---></a>"_b, Raises<EXMLInvalidComment>(),
                  "Comment illegal due ending with \"-\" character!"},
        ErrorCase{"InstructionBelowTheRoot", "<a><b><?pi x?></b></a>"_b,
                  Raises<EXMLInvalidProcessingInstructions>(), "invalid processing instructions position"},
        ErrorCase{"InstructionInsideTheRootBeforeAChild",
                  "<a><b/><?xml-stylesheet href=\"a\" type=\"b\"?><c/></a>"_b,
                  Raises<EXMLInvalidProcessingInstructions>(), "invalid processing instructions position"},
        ErrorCase{"DoctypeInsideTheRootBeforeAChild", "<a><!DOCTYPE a><c/></a>"_b, Raises<EXMLInvalidDTD>(),
                  "invalid document type description"},
        ErrorCase{"UnknownInstruction", "<?pi x?><a/>"_b, Raises<EXMLInvalidProcessingInstructions>(),
                  "unknown processing instruction \"pi\""},
        ErrorCase{"UnknownInstructionNamedUpToEquals", "<a/><?pi=x y?>"_b,
                  Raises<EXMLInvalidProcessingInstructions>(), "unknown processing instruction \"pi\""},
        ErrorCase{"HeaderVersion", "<?xml version?><a/>"_b, Raises<EXMLInvalidProcessingInstructions>(),
                  "xml header: invalid version tag"},
        ErrorCase{"HeaderVersionThatCouldNotBeWrittenBack", "<?xml version=\"1.0&amp;\xC3\xBC\"?><a/>"_b,
                  Raises<EXMLInvalidProcessingInstructions>(), "xml header: invalid version tag"},
        ErrorCase{"HeaderEncoding", "<?xml encoding=?><a/>"_b, Raises<EXMLInvalidProcessingInstructions>(),
                  "xml header: invalid encoding tag"},
        ErrorCase{"HeaderStandalone", "<?xml standalone \"yes\"?><a/>"_b,
                  Raises<EXMLInvalidProcessingInstructions>(), "xml header: invalid standalone tag"},
        ErrorCase{"HeaderStandaloneValue", "<?xml standalone=\"maybe\"?><a/>"_b,
                  Raises<EXMLInvalidProcessingInstructions>(),
                  "xml header: invalid standalone tag value \"maybe\""},
        ErrorCase{"HeaderUnknownIdentifier", "<?xml version=\"1.0\" lang=\"de\"?><a/>"_b,
                  Raises<EXMLInvalidProcessingInstructions>(), "xml header: unknown identifier \"lang\""},
        ErrorCase{"StyleSheetUnknownIdentifier", "<?xml-stylesheet href=\"a\" type=\"b\" rel=\"c\"?><a/>"_b,
                  Raises<EXMLInvalidProcessingInstructions>(), "xml stylesheet: unknown identifier \"rel\""},
        ErrorCase{"StyleSheetWithoutType", "<?xml-stylesheet href=\"a.css\"?><a/>"_b,
                  Raises<EXMLInvalidProcessingInstructions>(),
                  "xml stylesheet: missing required href and/or type tag"},
        ErrorCase{"DoctypeBelowTheRoot", "<a><b><!DOCTYPE a></b></a>"_b, Raises<EXMLInvalidDTD>(),
                  "invalid document type description"},
        ErrorCase{"DoctypePublicWithoutLiteral", "<!DOCTYPE a PUBLIC><a/>"_b, Raises<EXMLInvalidDTD>(),
                  "DOCTYPE: invalid public id literal"},
        ErrorCase{"DoctypePublicWithoutUri", "<!DOCTYPE a PUBLIC \"x\"><a/>"_b, Raises<EXMLInvalidDTD>(),
                  "DOCTYPE: invalid uri literal"},
        ErrorCase{"DoctypeSystemWithoutUri", "<!DOCTYPE a SYSTEM><a/>"_b, Raises<EXMLInvalidDTD>(),
                  "DOCTYPE: invalid uri literal"},
        ErrorCase{"NameRefusedByTheCheck", "<r>\n<1a/></r>"_b, Raises<EXMLNodeNameInvalid>(),
                  "node name \"1a\" is invalid! (Line: 2)",
                  [](TXMLLibConfig& o) { o.EnableNodeNameValidityCheck = true; }},
        ErrorCase{"RepeatedAttribute", "<r>\n\n<a b=\"1\" b=\"2\"/></r>"_b, Raises<EXMLNodeAttrNameExists>(),
                  "TXMLAttribute.SetName(): Attribute with the name (\"b\") already exist! (Line: 3)"},
        ErrorCase{"EmptyAttributeName", "<r><a =\"1\"/></r>"_b, Raises<EXMLNodeAttrNameInvalid>(),
                  "TXMLAttribute.SetName(): Attribute name can not be empty! (Line: 1)"},
        ErrorCase{"LineNumbersCountEveryLineFeed",
                  "<r a=\"\n\">\n<x>l1\nl2\n</x><!--\n-->\n<a b=\"1\" b=\"\"/></r>"_b,
                  Raises<EXMLNodeAttrNameExists>(),
                  "TXMLAttribute.SetName(): Attribute with the name (\"b\") already exist! (Line: 7)"},
        ErrorCase{"ReferenceBeyond32Bits", "<a>&#99999999999;</a>"_b, Raises<EConvertError>(),
                  "'99999999999' is not a valid integer value"},
        ErrorCase{"MissingEndTags", "<a><b>text"_b, Raises<EXMLInvalidFile>(),
                  "invalid file! element \"b\" is not closed (Line: 1)"},
        ErrorCase{"MissingEndTagOfTheRoot", "<a><b/>\n"_b, Raises<EXMLInvalidFile>(),
                  "invalid file! element \"a\" is not closed (Line: 2)"},
        ErrorCase{"WrongEndTag", "<a><b></c></a>"_b, Raises<EXMLInvalidFile>(),
                  "invalid file! end tag \"</c>\" does not close \"b\" (Line: 1)"},
        ErrorCase{"EndTagFirst", "</a>"_b, Raises<EXMLNodeNameInvalid>(),
                  "node name \"/a\" is invalid! (Line: 1)"},
        ErrorCase{"EmptyTag", "<r><></></r>"_b, Raises<EXMLNodeNameInvalid>(),
                  "node name \"\" is invalid! (Line: 1)"},
        ErrorCase{"QuoteInAnElementName", "<r><a\"b\"/></r>"_b, Raises<EXMLNodeNameInvalid>(),
                  "node name \"a\"b\"\" is invalid! (Line: 1)"},
        ErrorCase{"SlashEndingAnElementName", "<r><a/ b=\"1\">x</a/></r>"_b, Raises<EXMLNodeNameInvalid>(),
                  "node name \"a/\" is invalid! (Line: 1)"},
        ErrorCase{"ElementNamedLikeAnInstruction", "<r>< ?xml/></r>"_b, Raises<EXMLNodeNameInvalid>(),
                  "node name \"?xml\" is invalid! (Line: 1)"},
        ErrorCase{"ControlByteInAnElementName", "<r><a\x01b/></r>"_b, Raises<EXMLNodeNameInvalid>(),
                  "node name \"a\x01b\" is invalid! (Line: 1)"},
        ErrorCase{"BracketInAnElementName", "<a[1]/>"_b, Raises<EXMLNodeNameInvalid>(),
                  "node name \"a[1]\" is invalid! (Line: 1)"},
        ErrorCase{"QuoteInAnAttributeName", "<r><a b'c'=\"1\"/></r>"_b, Raises<EXMLNodeAttrNameInvalid>(),
                  "TXMLAttribute.SetName(): Attribute name (\"b'c'\") is invalid! (Line: 1)"},
        ErrorCase{"UnterminatedTag", "<a><b c=\"1\""_b, Raises<EXMLInvalidFile>(),
                  "invalid file! unexpected end of data in tag (Line: 1)"},
        ErrorCase{"UnterminatedQuote", "<a><b c=\"1/></a>"_b, Raises<EXMLInvalidFile>(),
                  "invalid file! unexpected end of data in tag (Line: 1)"},
        ErrorCase{"UnterminatedComment", "<a><!-- x"_b, Raises<EXMLInvalidFile>(),
                  "invalid file! unexpected end of data in comment (Line: 1)"},
        ErrorCase{"UnterminatedCdata", "<a><![CDATA[x"_b, Raises<EXMLInvalidFile>(),
                  "invalid file! unexpected end of data in CDATA section (Line: 1)"},
        ErrorCase{"UnterminatedInstruction", "<?xml version=\"1.0\""_b, Raises<EXMLInvalidFile>(),
                  "invalid file! unexpected end of data in processing instruction (Line: 1)"},
        ErrorCase{"UnterminatedDoctype", "<!DOCTYPE a [ <!ELEMENT a ANY>"_b, Raises<EXMLInvalidFile>(),
                  "invalid file! unexpected end of data in DOCTYPE (Line: 1)"},
        ErrorCase{"CommentAfterTheRootCutOff", "<a/><!-- x"_b, Raises<EXMLInvalidFile>(),
                  "invalid file! unexpected end of data in comment (Line: 1)"},
        ErrorCase{"NestedTooDeep", QByteArray::fromStdString(Nested(XMLMaxNestingDepth + 1)),
                  Raises<EXMLInvalidFile>(),
                  "invalid file! elements nested deeper than 256 levels (Line: 1)"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Documents as the writer makes them: written, read back and written again, the bytes stay.
struct RoundTripCase {
    const char* name;
    // Fills an empty document. It runs after configure, so the options already apply while nodes
    // are being added.
    std::function<void(TXMLLib&)> build;
    std::function<void(TXMLLibConfig&)> configure = {};
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, WriteParseWriteKeepsTheBytes) {
    const RoundTripCase& c = GetParam();
    TXMLLib written;
    TXMLLib read;
    // Both documents get the same options. The reader needs them to accept what was written, such
    // as unknown instructions, and its second write needs the same line ends and reference style
    // to reach equal bytes.
    if (c.configure) {
        c.configure(written.Options());
        c.configure(read.Options());
    }
    c.build(written);
    const QByteArray first = written.ToString();
    // An empty result would otherwise turn up as a failed load, which points at the parser instead
    // of the writer.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(read.LoadFromString(first)) << first.toStdString();
    // Compares two writes, not two trees, so a row shows that reading loses nothing the writer
    // puts out. The conversion to std::string makes gtest print the difference as text.
    EXPECT_EQ(read.ToString().toStdString(), first.toStdString());
}

void Message(TXMLLib& x) {
    // The document takes ownership of the root. Create() then hangs the new node into its parent,
    // so the returned pointer can be ignored.
    x.SetRoot(std::make_unique<TXMLNode>("korvanta"));
    TXMLNode::Create(*x.Root(), "messageid", "ABC");
    TXMLNode::Create(*x.Root(), "messagemode", "request");
}

void RichDocument(TXMLLib& x) {
    x.ProcessingInstructions().Standalone = pisYes;
    auto sheet = std::make_unique<TXMLStyleSheet>();
    sheet->HREF = "befund.css";
    sheet->DataType = "text/css";
    // Quotes, "&" and "<" have to be written as references inside the quoted value and decoded
    // again on reading.
    sheet->Title = "Befund \"A\" & <B>";
    x.ProcessingInstructions().StyleSheets().Add(std::move(sheet));
    // Any row that uses this document must set AllowUnknownProcessingInstructions, or the reader
    // refuses the two instructions added here.
    auto before = std::make_unique<TXMLUnknownPI>("korvanta-pre", uppPrefix);
    before->ValueType = uvtValueList;
    before->Values().SetAsString("status", "ok & <gut>", true);
    x.ProcessingInstructions().Unknown().Add(std::move(before));
    auto after = std::make_unique<TXMLUnknownPI>("korvanta-post", uppSuffix);
    // Raw text with angle brackets: it has to come back as raw text and must not be taken for
    // pairs of names and values.
    after->RawValue = "raw text <here>";
    x.ProcessingInstructions().Unknown().Add(std::move(after));
    x.DTD().Location = delInternal;
    x.DTD().Content = "<!ELEMENT befund ANY>";

    // The root must be set before the next line dereferences it.
    x.SetRoot(std::make_unique<TXMLNode>("befund"));
    TXMLNode& root = *x.Root();
    // A comment of two lines. The break inside it has to survive reading, where comments are held
    // as a list of lines.
    root.Comments().Add(QStringLiteral("Kopf\r\nzweite Zeile"));
    TXMLNode* head = TXMLNode::Create(root, "kopf");
    // Holds both quote kinds, so neither delimiter can be used without a reference, together with
    // umlauts, "&" and angle brackets.
    head->Attributes().SetAsString("patient", "Müller & Söhne <GmbH> \"x\" 'y'", true);
    head->Value().SetAsString("Blutbild  12,50");
    TXMLNode* empty = TXMLNode::Create(root, "leer");
    // The comment sits in an element without a value or children, so the element cannot be written
    // as an empty tag without losing it.
    empty->Comments().Add(TXMLComment(QStringLiteral("innen"), cpInsideNode));
    TXMLNode* note = TXMLNode::Create(root, "notiz");
    // The parser drops line breaks from element text but keeps them in CDATA sections and
    // attribute values, so this value tests that the writer picks a form that keeps them. It also
    // holds the "]]>" that would end a section.
    note->Value().SetAsString("Zeile 1\r\nZeile 2 mit ]]> und <Klammern>");
    note->Comments().Add(TXMLComment(QStringLiteral("davor"), cpPreNode));
    TXMLNode* list = TXMLNode::Create(root, "werte");
    for (int i = 0; i < 3; ++i) {
        TXMLNode* value = TXMLNode::Create(*list, "wert", AnsiString(QString::number(i)));
        // Replaces the number given to Create(). Three equal siblings with blanks at both ends
        // show that neither order nor outer blanks get lost.
        value->Value().SetAsString("  mit Leerzeichen  ");
    }
    TXMLNode::Create(*list, "flag")->Value().SetAsString("x");
    // Last() is the "flag" node created in the line before. The flag is set by hand to test a
    // section that was asked for and not forced by the content.
    list->Nodes().Last()->Value().SetUseCDATA(true);
}

// The RichDocument rows differ in how the same content is written: on one line, with a byte order
// mark and full empty elements, or with decimal references and bare apostrophes. An option that
// changes the output is worth a row here, as the reader has to understand that form too.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundTrip,
    ::testing::Values(RoundTripCase{"MessageOnOneLine", Message},
                      RoundTripCase{"MessageWithLineBreaks", Message,
                                    [](TXMLLibConfig& o) { o.WriteEOL = true; }},
                      RoundTripCase{"MessageWithLineFeeds", Message,
                                    [](TXMLLibConfig& o) {
                                        // WriteEOL turns line breaks on and WriteStandardEOL
                                        // chooses a bare LF for them, so the second has to be
                                        // combined with the first.
                                        o.WriteEOL = true;
                                        o.WriteStandardEOL = true;
                                    }},
                      RoundTripCase{"RichOnOneLine", RichDocument,
                                    [](TXMLLibConfig& o) { o.AllowUnknownProcessingInstructions = true; }},
                      RoundTripCase{"RichWithBomAndLineBreaks", RichDocument,
                                    [](TXMLLibConfig& o) {
                                        o.AllowUnknownProcessingInstructions = true;
                                        o.WriteUnicodeBOM = true;
                                        o.WriteEOL = true;
                                        o.WriteEmptyNodesInFullForm = true;
                                    }},
                      RoundTripCase{"RichWithDecimalReferencesAndApostrophes", RichDocument,
                                    [](TXMLLibConfig& o) {
                                        o.AllowUnknownProcessingInstructions = true;
                                        o.StringAdapter->EntityCoding = saecDecimal;
                                        o.StringAdapter->ExcludeApostroph = true;
                                        o.WriteEOL = true;
                                    }},
                      RoundTripCase{"DoctypeSystem",
                                    [](TXMLLib& x) {
                                        // Reuses the plain message and changes the DTD alone, so a
                                        // failure in this row points to the DOCTYPE.
                                        Message(x);
                                        x.DTD().Location = delSystem;
                                        x.DTD().URI = "korvanta.dtd";
                                    }},
                      RoundTripCase{"DoctypePublic",
                                    [](TXMLLib& x) {
                                        Message(x);
                                        x.DTD().Location = delPublic;
                                        x.DTD().PublicLiteral = "-//Korvanta//DTD Message//DE";
                                        x.DTD().URI = "http://example.invalid/m.dtd";
                                    }}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// The writer's golden documents, read with the options they were written with, are written back
// byte for byte.
TEST(XMLParser, WritersGoldenDocumentsReadAndWriteBack) {
    // Pairs a stored file with the options that reproduce it. Unlike the round trips, which
    // compare the writer with itself, this compares it with fixed bytes, so a change of format
    // that stays consistent is noticed as well.
    struct Golden {
        const char* file;
        std::function<void(TXMLLibConfig&)> configure;
    } goldens[] = {
        {"protocol-one-line.xml", [](TXMLLibConfig&) {}},
        {"protocol-crlf.xml", [](TXMLLibConfig& o) { o.WriteEOL = true; }},
        {"protocol-lf.xml",
         [](TXMLLibConfig& o) {
             o.WriteEOL = true;
             o.WriteStandardEOL = true;
         }},
        {"full-document-crlf.xml",
         [](TXMLLibConfig& o) {
             o.WriteEOL = true;
             o.AllowUnknownProcessingInstructions = true;
         }},
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.file);
        const QByteArray golden = korvanta::test::ReadFileBytes(korvanta::test::TestDataPath(
            KORVANTA_TEST_DATA_DIR, QStringLiteral("xml/") + QLatin1String(g.file)));
        // Tells a file that could not be read from one the parser turned down.
        ASSERT_FALSE(golden.isEmpty());
        TXMLLib xml;
        g.configure(xml.Options());
        ASSERT_TRUE(xml.LoadFromString(golden));
        EXPECT_EQ(xml.ToString().toStdString(), golden.toStdString());
    }
}

TEST(XMLParser, NestingUpToTheLimitLoads) {
    TXMLLib xml;
    // Exactly the limit loads; one level more is the NestedTooDeep row above.
    ASSERT_TRUE(xml.LoadFromString(QByteArray::fromStdString(Nested(XMLMaxNestingDepth))));
    TXMLNode* node = xml.Root();
    // The root counts as the first level, so the loop adds one for each step down and ends at the
    // innermost element.
    int depth = 1;
    while (node->HasChildren()) {
        node = Child(node, 0);
        ++depth;
    }
    EXPECT_EQ(depth, XMLMaxNestingDepth);
    // Level() counts from 0 at the root, hence one less than the depth: 255 for a limit of 256.
    EXPECT_EQ(node->Level(), XMLMaxNestingDepth - 1);
}

TEST(XMLParser, AFailedParseLeavesNoRootAndNoLineNumbers) {
    TXMLLib xml;
    // Gives the document a root first, so that the null below shows that the failed load removed
    // the old tree and did not merely add nothing.
    ASSERT_TRUE(xml.LoadFromString("<a><b/></a>"));
    EXPECT_THROW(xml.LoadFromString("<x><y>"), EXMLInvalidFile);
    EXPECT_EQ(xml.Root(), nullptr);
    // Outside parsing, a name error carries no line number.
    xml.Options().EnableNodeNameValidityCheck = true;
    // Loads again after the failure, with the name check on. The document stays usable, and
    // neither load may leave a line number for the error provoked below.
    ASSERT_TRUE(xml.LoadFromString("<a/>"));
    try {
        TXMLNode::Create(*xml.Root(), "1a");
        FAIL();
    } catch (const EXMLNodeNameInvalid& e) {
        EXPECT_EQ(e.Message(), "node name \"1a\" is invalid!");
    }
}

// A parsed tree lies in blocks of its document; a node taken out of it keeps them.
TEST(XMLParser, NodesTakenFromAParsedDocumentOutliveIt) {
    // Declared outside the block, so it still exists when the document it came from has been
    // destroyed.
    std::unique_ptr<TXMLNode> kept;
    {
        TXMLLib xml;
        ASSERT_TRUE(xml.LoadFromString("<r><a x=\"1\">Gr&#252;&#223;e<b y=\"2\"/></a><c/></r>"));
        // Detach() passes ownership of the child and all below it to the caller.
        kept = xml.Root()->Nodes().First()->Detach();
        // The second load replaces the tree the node was taken from while the node is still held,
        // and the end of the block then destroys the document itself.
        ASSERT_TRUE(xml.LoadFromString("<s><t/></s>"));
        EXPECT_EQ(xml.Root()->Nodes().First()->Name(), AnsiString("t"));
    }
    // Name, attribute, decoded text and the nested child are read after the document is gone; they
    // are valid only if the node keeps its blocks alive. 252 and 223 are the codes of "ü" and "ß".
    EXPECT_EQ(kept->Name(), AnsiString("a"));
    EXPECT_EQ(Attr(kept.get(), "x"), QStringLiteral("1"));
    EXPECT_EQ(kept->Value().AsString(), AnsiString("Grüße"));
    EXPECT_EQ(Attr(Child(kept.get(), 0), "y"), QStringLiteral("2"));
    // Changing, deleting and adding mixes parsed parts with newly allocated ones in one tree,
    // which must work without the document.
    kept->SetName("renamed");
    Child(kept.get(), 0)->Attributes().Delete("y");
    TXMLNode::Create(*kept, "new", "3");
    TXMLLib other;
    // The node becomes a root and still has the attribute x, which is written for a root only with
    // this option.
    other.Options().AllowAttrOnRootNode = true;
    other.SetRoot(std::move(kept));
    // Shows the changes together: the new name, b without its y, and the added node with its value
    // as attribute V. The text "Grüße" is not written beside the children.
    EXPECT_EQ(
        other.ToString(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><renamed x=\"1\">  <b />  <new V=\"3\" /></renamed>"_b);
}

TEST(XMLParser, ReadsStreamsAndFiles) {
    TXMLLib xml;
    // A null stream is answered with false and not with an exception.
    EXPECT_FALSE(xml.LoadFromStream(nullptr));

    QByteArray data = "junk<a>x</a>";
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Reading begins at the current position, here at the "<" after "junk". The position
    // afterwards is still 4, so the caller's place in the buffer is not moved.
    ASSERT_TRUE(buffer.seek(4));
    ASSERT_TRUE(xml.LoadFromStream(&buffer));
    EXPECT_EQ(xml.Root()->Value().AsString(), "x");
    EXPECT_EQ(buffer.pos(), 4);

    QTemporaryDir dir;
    const QString file = dir.filePath("Message.xml");
    WriteFileBytes(file,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><korvanta><messageid V=\"ABC\" /></korvanta>");
    ASSERT_TRUE(xml.LoadFromFile(file));
    EXPECT_EQ(Attr(Child(xml.Root(), 0), "V"), "ABC");
    // Found without regard to case, as on the original's file system.
    ASSERT_TRUE(xml.LoadFromFile(dir.filePath("message.XML")));
    // A missing file leaves the document as it was.
    EXPECT_FALSE(xml.LoadFromFile(dir.filePath("missing.xml")));
    // Unlike a malformed document, which clears the root, a file that cannot be found must not
    // touch the tree loaded before.
    EXPECT_NE(xml.Root(), nullptr);

    {
        TMemoryMappedFileStream mapped(file, fmOpenRead | fmShareDenyWrite, QString(), true);
        // The declaration is 39 bytes long, so offset 38 is its closing ">". The parser passes
        // over this stray character before the root, and the position stays at 38 as with the
        // buffer.
        ASSERT_TRUE(mapped.seek(38));
        ASSERT_TRUE(xml.LoadFromStream(&mapped));
        EXPECT_EQ(xml.Root()->Name(), "korvanta");
        EXPECT_EQ(mapped.pos(), 38);
    }

    // Any other stream is read to its end first.
    QFile plain(file);
    // The same file through an ordinary QFile, which ends up at its end, in contrast to the two
    // streams above that keep their position.
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    ASSERT_TRUE(xml.LoadFromStream(&plain));
    EXPECT_TRUE(plain.atEnd());

    WriteFileBytes(dir.filePath("empty.xml"), QByteArray());
    // An empty file gives false without an exception, like the row with empty data in the first
    // table.
    EXPECT_FALSE(xml.LoadFromFile(dir.filePath("empty.xml")));
}

} // namespace

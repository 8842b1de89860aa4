/*
 * Builds small XML documents through TXMLLib and its nodes and compares the bytes the writer gives
 * with expected bytes. Whole documents are held against golden files, while two tables of cases
 * vary one option or one piece of content at a time: Fragment supplies the tree for element
 * content, and the header cases start from a bare root. Options are set before or after the tree
 * is filled, since they take effect when the document is written. The single tests after the
 * tables cover refused names, pruning, saving to files and streams, very deep and very wide trees,
 * and random values checked against a second, plain calculation.
 */
#include "TestHelpers.h"
#include "xml/XMLLib.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <random>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::MessageOf;
using korvanta::test::ReadFileBytes;
using korvanta::test::TestDataPath;
using korvanta::test::WriteFileBytes;

namespace {

// Reads the expected bytes from the xml folder of the test data. The comparison is byte for byte,
// so a line-end or encoding conversion of those files by an editor or a checkout breaks the tests
// that use them.
QByteArray golden(const char* name) {
    return ReadFileBytes(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("xml/") + QLatin1String(name)));
}

// The protocol message of the practice server: korvanta with messageid and messagemode.
void buildProtocolMessage(TXMLLib& xml) {
    // The root has to be set first, because Create hangs the two children under the node that
    // Root() returns.
    xml.SetRoot(std::make_unique<TXMLNode>("korvanta"));
    TXMLNode::Create(*xml.Root(), "messageid", "ABC");
    TXMLNode::Create(*xml.Root(), "messagemode", "request");
}

// A document with one root "r" whose single child "a" is returned; written without declaration.
struct Fragment {
    // Switches the declaration off so that expected texts begin at the root element. With nothing
    // added the result is "<r>  <a /></r>".
    Fragment() {
        xml.Options().WriteXMLHeader = false;
        xml.SetRoot(std::make_unique<TXMLNode>("r"));
        a = TXMLNode::Create(*xml.Root(), "a");
    }
    // Writes the document anew on each call. With RemoveEmptyBranches this also changes the tree,
    // so a may no longer be part of it afterwards.
    QByteArray text() { return xml.ToString(); }
    TXMLLib xml;
    // Points into the tree of xml and is not deleted here; it is usable as long as the node stays
    // in that tree.
    TXMLNode* a;
};

} // namespace

TEST(XMLWriter, ProtocolMessageOnOneLine) {
    TXMLLib xml;
    buildProtocolMessage(xml);
    EXPECT_EQ(xml.ToString(), golden("protocol-one-line.xml"));
}

// WriteEOL turns line breaks on as CR LF, and WriteStandardEOL then changes them to LF. The same
// document is written twice, which shows that the options are read at writing time and not stored
// in the nodes.
TEST(XMLWriter, ProtocolMessageWithCrLfAndLf) {
    TXMLLib xml;
    buildProtocolMessage(xml);
    xml.Options().WriteEOL = true;
    EXPECT_EQ(xml.ToString(), golden("protocol-crlf.xml"));
    xml.Options().WriteStandardEOL = true;
    EXPECT_EQ(xml.ToString(), golden("protocol-lf.xml"));
}

TEST(XMLWriter, FullDocument) {
    TXMLLib xml;
    TXMLLibConfig& o = xml.Options();
    o.WriteEOL = true;
    // Without this option both instructions added below would be left out silently, as the case
    // OtherInstructionsOnlyWhenAllowed shows.
    o.AllowUnknownProcessingInstructions = true;
    // The reference is taken before SetRoot and used after it, so the instructions have to belong
    // to the document and survive the change of root.
    TXMLProcessingInstructions& pi = xml.ProcessingInstructions();
    xml.SetRoot(std::make_unique<TXMLNode>("note"));
    TXMLNode* note = xml.Root();
    pi.Standalone = pisYes;
    auto sheet = std::make_unique<TXMLStyleSheet>();
    sheet->HREF = "style.xsl";
    sheet->DataType = "text/xsl";
    sheet->Title = "Haupt & Neben";
    pi.StyleSheets().Add(std::move(sheet));
    // The two instructions cover both ways to give content: a raw text, and name and value pairs,
    // which need ValueType set to uvtValueList.
    auto raw = std::make_unique<TXMLUnknownPI>("pi", uppPrefix);
    raw->RawValue = "  a=1";
    pi.Unknown().Add(std::move(raw));
    auto list = std::make_unique<TXMLUnknownPI>("pi2", uppSuffix);
    list->ValueType = uvtValueList;
    list->Values().SimpleAdd("k", "v&");
    pi.Unknown().Add(std::move(list));
    xml.DTD().Location = delSystem;
    xml.DTD().URI = "note.dtd";

    note->Comments().Add(QStringLiteral("Kopf"));
    TXMLNode::Create(*note, "to", "Müller & Söhne <GmbH>");
    // CR LF in a value makes the writer choose a CDATA section although the flag is not set; the
    // table case TwoLineValueBecomesCdataKeepingCrLf isolates this.
    TXMLNode::Create(*note, "text")->Value().SetAsString("Grüße\r\nZeile 2");
    TXMLNode::Create(*note, "sum")->Value().SetAsString("1 < 2 €");
    TXMLNode* empty = TXMLNode::Create(*note, "empty");
    empty->Comments().Add(TXMLComment(QStringLiteral("leer"), cpInsideNode));
    TXMLNode* cdata = TXMLNode::Create(*note, "cdata");
    cdata->Value().SetAsString("x]]>y €");
    cdata->Value().SetUseCDATA(true);

    const QByteArray expected = golden("full-document-crlf.xml");
    EXPECT_EQ(xml.ToString(), expected);
    // Writing leaves the document as it was: a second write gives the same bytes.
    EXPECT_EQ(xml.ToString(), expected);
}

// One row of the table: build changes a fresh Fragment and expected is the complete output. The
// name becomes part of the test name, so it must be unique and made of letters and digits.
struct FragmentCase {
    const char* name;
    std::function<void(Fragment&)> build;
    QByteArray expected;
};

// GoogleTest finds this overload through the namespace of the type and prints the case name
// instead of a dump of the object's bytes.
void PrintTo(const FragmentCase& c, std::ostream* os) {
    *os << c.name;
}

class Fragments : public ::testing::TestWithParam<FragmentCase> {};

// Writing comes after build has finished, so the order in which a case sets options and content
// does not matter.
TEST_P(Fragments, AreWrittenAsThePartSays) {
    Fragment f;
    GetParam().build(f);
    EXPECT_EQ(f.text(), GetParam().expected);
}

// Line breaks are off by default but indentation is not: two blanks per level stand before start
// tags, and before the end tag of an element with children. Thus a child b of a gives "<r>  <a>
// <b />  </a></r>", with two, four and two blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, Fragments,
    ::testing::Values(
        FragmentCase{"EmptyElementClosedWithBlankSlash", [](Fragment&) {}, "<r>  <a /></r>"},
        FragmentCase{"EmptyElementInFullForm",
                     [](Fragment& f) { f.xml.Options().WriteEmptyNodesInFullForm = true; },
                     "<r>  <a></a></r>"},
        FragmentCase{"AttributeValueEscaped",
                     [](Fragment& f) { f.a->Attributes().SimpleAdd("n", "Müller & Söhne <GmbH>"); },
                     "<r>  <a n=\"M&#252;ller &amp; S&#246;hne &lt;GmbH&gt;\" /></r>"},
        FragmentCase{"AttributesInOrderSeparatedByOneBlank",
                     [](Fragment& f) {
                         // Added as z, then b, and written in that order: attributes are not
                         // sorted by name.
                         f.a->Attributes().SimpleAdd("z", "\"1\"");
                         f.a->Attributes().SimpleAdd("b", "'2'");
                     },
                     "<r>  <a z=\"&quot;1&quot;\" b=\"&apos;2&apos;\" /></r>"},
        FragmentCase{"ExcludedApostrophStaysLiteral",
                     [](Fragment& f) {
                         // The node exists already when the option changes and still obeys it, so
                         // its text is escaped with the settings in force at writing time.
                         f.xml.Options().StringAdapter->ExcludeApostroph = true;
                         f.a->Attributes().SimpleAdd("b", "'2'");
                     },
                     "<r>  <a b=\"'2'\" /></r>"},
        FragmentCase{"ValueLessThanEscaped", [](Fragment& f) { f.a->Value().SetAsString("a<b"); },
                     "<r>  <a>a&lt;b</a></r>"},
        FragmentCase{"TwoLineValueBecomesCdataKeepingCrLf",
                     [](Fragment& f) { f.a->Value().SetAsString("x\r\ny"); },
                     "<r>  <a><![CDATA[x\r\ny]]></a></r>"},
        FragmentCase{"TabValueBecomesCdata", [](Fragment& f) { f.a->Value().SetAsString("x\ty&"); },
                     "<r>  <a><![CDATA[x\ty&]]></a></r>"},
        FragmentCase{"CdataEndInsideCdataIsWrittenAsGt",
                     [](Fragment& f) {
                         // A literal "]]>" would end the section early, so its last character is
                         // written as "&gt;". A parser resolves no references inside CDATA, so
                         // these three characters read back as six.
                         f.a->Value().SetAsString("]]>");
                         f.a->Value().SetUseCDATA(true);
                     },
                     "<r>  <a><![CDATA[]]&gt;]]></a></r>"},
        FragmentCase{"CdataHoldsUtf8Bytes",
                     [](Fragment& f) {
                         // References have no meaning inside CDATA, so the euro sign goes out as
                         // its three UTF-8 bytes E2 82 AC and not as a number.
                         f.a->Value().SetAsString("€");
                         f.a->Value().SetUseCDATA(true);
                     },
                     "<r>  <a><![CDATA[\xE2\x82\xAC]]></a></r>"},
        FragmentCase{"DisabledEntitiesGiveUtf8Bytes",
                     [](Fragment& f) {
                         f.xml.Options().StringAdapter->EntityCoding = saecDisabled;
                         f.a->Value().SetAsString("€ü");
                     },
                     "<r>  <a>\xE2\x82\xAC\xC3\xBC</a></r>"},
        FragmentCase{"HexadecimalReferences",
                     [](Fragment& f) {
                         // In this coding even a plain letter becomes a reference: A is 0x41 and ü
                         // is 0xFC.
                         f.xml.Options().StringAdapter->EntityCoding = saecHexadecimal;
                         f.a->Value().SetAsString("Aü");
                     },
                     "<r>  <a>&#x41;&#xFC;</a></r>"},
        FragmentCase{"WithoutCdataLineBreaksVanishWithoutEol",
                     [](Fragment& f) {
                         // CR LF and LF are replaced by the line break of the document, which is
                         // empty while WriteEOL is off. From "x\r\ny\nz\r" both breaks vanish, but
                         // the last CR has no LF behind it and stays, giving "xyz\r".
                         f.xml.Options().WriteCDATA = false;
                         f.a->Value().SetAsString("x\r\ny\nz\r");
                     },
                     "<r>  <a>xyz\r</a></r>"},
        FragmentCase{"LoneLineFeedIsNoCdataAndVanishesWithoutEol",
                     [](Fragment& f) { f.a->Value().SetAsString("x\ny"); }, "<r>  <a>xy</a></r>"},
        FragmentCase{"LineFeedsBecomeTheLineBreak",
                     [](Fragment& f) {
                         // The CR LF in the value becomes the LF of the document. No indentation
                         // is put before y, since that would change the value. WriteCDATA has to
                         // be off, or the CR LF would lead to a CDATA section that keeps it.
                         f.xml.Options().WriteEOL = true;
                         f.xml.Options().WriteStandardEOL = true;
                         f.a->Value().SetAsString("x\r\ny");
                         f.xml.Options().WriteCDATA = false;
                     },
                     "<r>\n  <a>x\ny</a>\n</r>\n"},
        FragmentCase{"BrTagsBeforeLineBreaks",
                     [](Fragment& f) {
                         // The br option rules out CDATA: this value holds CR LF and would
                         // otherwise get a section. Markup inside CDATA would be plain text, so
                         // the value is escaped and the tag is put before the line break.
                         f.xml.Options().WriteEOL = true;
                         f.xml.Options().WriteAdditionalBRTagOnValueLF = true;
                         f.a->Value().SetAsString("x\r\ny]]>&");
                     },
                     "<r>\r\n  <a>x<br />\r\ny]]&gt;&amp;</a>\r\n</r>\r\n"},
        FragmentCase{"ElementWithValueAndChildrenWritesOnlyChildren",
                     [](Fragment& f) {
                         // An element is written either with its value or with its children. Once
                         // b exists the value is left out of the output.
                         f.a->Value().SetAsString("lost");
                         TXMLNode::Create(*f.a, "b");
                     },
                     "<r>  <a>    <b />  </a></r>"},
        FragmentCase{"CommentBeforeElementOnItsOwnLine",
                     [](Fragment& f) {
                         // A comment added without a position goes before the element, at the same
                         // indentation.
                         f.xml.Options().WriteEOL = true;
                         f.a->Comments().Add(QStringLiteral("note"));
                     },
                     "<r>\r\n  <!--note-->\r\n  <a />\r\n</r>\r\n"},
        FragmentCase{"CommentTextIsEscapedAndItsLinesJoined",
                     [](Fragment& f) {
                         f.xml.Options().WriteEOL = true;
                         f.xml.Options().WriteStandardEOL = true;
                         // The text goes through the same steps as a value: "<" is escaped, CR LF
                         // becomes the LF of the document and ü becomes a reference. The Greek
                         // capital omega has no place in the ANSI code page and comes out as a
                         // plain O.
                         f.a->Comments().Add(TXMLComment(QStringLiteral("a<b\r\nü\u03A9"), cpPostNode));
                     },
                     "<r>\n  <a />\n  <!--a&lt;b\n&#252;O-->\n</r>\n"},
        FragmentCase{"CommentsLeftOutWhenSwitchedOff",
                     [](Fragment& f) {
                         f.xml.Options().WriteComments = false;
                         f.a->Comments().Add(TXMLComment(QStringLiteral("x"), cpInsideNode));
                         f.a->Comments().Add(QStringLiteral("y"));
                     },
                     "<r>  <a /></r>"},
        FragmentCase{"InsideCommentOfAValueMovesBehindTheElement",
                     [](Fragment& f) {
                         // An element with a value has no room for an inner comment, so the
                         // comment follows the end tag at the level of the element.
                         f.a->Value().SetAsString("v");
                         f.a->Comments().Add(TXMLComment(QStringLiteral("c"), cpInsideNode));
                     },
                     "<r>  <a>v</a>  <!--c--></r>"},
        FragmentCase{"InsideCommentsOfAParentMoveBehindItsFirstChild",
                     [](Fragment& f) {
                         // Each inner comment is put directly behind the first child b. Comment 1
                         // goes there first, then 2 is put between b and 1, so the output order is
                         // b, 2, 1, c.
                         TXMLNode::Create(*f.a, "b");
                         TXMLNode::Create(*f.a, "c");
                         f.a->Comments().Add(TXMLComment(QStringLiteral("1"), cpInsideNode));
                         f.a->Comments().Add(TXMLComment(QStringLiteral("2"), cpInsideNode));
                     },
                     "<r>  <a>    <b />    <!--2-->    <!--1-->    <c />  </a></r>"},
        FragmentCase{"RemoveEmptyBranches",
                     [](Fragment& f) {
                         // The node named empty has no content and goes, which leaves a without
                         // content, so a goes too. Attributes with an empty value are dropped as
                         // well: kept loses gone and stays because of V.
                         f.xml.Options().RemoveEmptyBranches = true;
                         TXMLNode::Create(*f.a, "empty");
                         TXMLNode* kept = TXMLNode::Create(*f.xml.Root(), "kept");
                         kept->Attributes().SimpleAdd("gone", "");
                         kept->Attributes().SimpleAdd("V", "1");
                     },
                     "<r>  <kept V=\"1\" /></r>"},
        FragmentCase{"IndentationWidth",
                     [](Fragment& f) {
                         // Indentation is level times width: a stands at 1 x 3 = 3 blanks, b at 2
                         // x 3 = 6, and the end tag of a at 3 again.
                         f.xml.Options().OutputLevelCharIndent = 3;
                         TXMLNode::Create(*f.a, "b");
                     },
                     "<r>   <a>      <b />   </a></r>"},
        FragmentCase{"NamesAreWrittenAsHeld", [](Fragment& f) { f.a->SetName("Größe"); },
                     "<r>  <Gr\xF6\xDF"
                     "e /></r>"},
        FragmentCase{"RootCommentsAroundTheRoot",
                     [](Fragment& f) {
                         // Comments of the root stand outside the root element, before its start
                         // tag and behind its end tag, without indentation as the root is at level
                         // 0.
                         f.xml.Root()->Comments().Add(QStringLiteral("before"));
                         f.xml.Root()->Comments().Add(TXMLComment(QStringLiteral("after"), cpPostNode));
                     },
                     "<!--before--><r>  <a /></r><!--after-->"}),
    [](const auto& info) { return std::string(info.param.name); });

// Like FragmentCase, but build gets the whole document with a bare root, and the declaration stays
// on.
struct HeaderCase {
    const char* name;
    std::function<void(TXMLLib&)> build;
    QByteArray expected;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class Headers : public ::testing::TestWithParam<HeaderCase> {};

// The root is set before build runs, because cases reach through Root() for the string adapter and
// for adding children.
TEST_P(Headers, AreWrittenAsThePartSays) {
    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    GetParam().build(xml);
    EXPECT_EQ(xml.ToString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Headers,
    ::testing::Values(
        HeaderCase{"Defaults", [](TXMLLib&) {}, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r />"},
        HeaderCase{"StandaloneNoAndVersion",
                   [](TXMLLib& x) {
                       // The standalone attribute appears once a value is set; the Defaults case
                       // shows that it is left out otherwise.
                       x.ProcessingInstructions().Standalone = pisNo;
                       x.ProcessingInstructions().Version = "1.1";
                   },
                   "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"no\" ?><r />"},
        HeaderCase{"ByteOrderMark", [](TXMLLib& x) { x.Options().WriteUnicodeBOM = true; },
                   "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r />"},
        HeaderCase{"NoHeader", [](TXMLLib& x) { x.Options().WriteXMLHeader = false; }, "<r />"},
        HeaderCase{"EncodingAsSpelled", [](TXMLLib& x) { x.SetEncodingID(QStringLiteral("utf-8")); },
                   "<?xml version=\"1.0\" encoding=\"utf-8\" ?><r />"},
        HeaderCase{"AnsiDocumentWithoutEncoding",
                   [](TXMLLib& x) {
                       // With an empty encoding the declaration names none and text is written in
                       // the ANSI code page: ü is the byte FC and the euro sign 80, where a UTF-8
                       // document would hold C3 BC and E2 82 AC.
                       x.Root()->StringAdapter()->SetEncodingID(QString());
                       TXMLNode* c = TXMLNode::Create(*x.Root(), "c");
                       c->Value().SetAsString("ü€");
                       c->Value().SetUseCDATA(true);
                   },
                   "<?xml version=\"1.0\" ?><r>  <c><![CDATA[\xFC\x80]]></c></r>"},
        HeaderCase{"TwoStyleSheetsSayAlternate",
                   [](TXMLLib& x) {
                       // Title is not set and does not appear, so empty fields are skipped, while
                       // alternate is written for both sheets, as no and as yes.
                       for (bool alternate : {false, true}) {
                           auto s = std::make_unique<TXMLStyleSheet>();
                           s->HREF = "a.css";
                           s->DataType = "text/css";
                           s->Media = "print";
                           s->Charset = "UTF-8";
                           s->Alternate = alternate;
                           x.ProcessingInstructions().StyleSheets().Add(std::move(s));
                       }
                   },
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
                   "<?xml-stylesheet href=\"a.css\" type=\"text/css\" media=\"print\" charset=\"UTF-8\" "
                   "alternate=\"no\" ?>"
                   "<?xml-stylesheet href=\"a.css\" type=\"text/css\" media=\"print\" charset=\"UTF-8\" "
                   "alternate=\"yes\" ?><r />"},
        HeaderCase{"StyleSheetsSwitchedOff",
                   [](TXMLLib& x) {
                       x.Options().WriteXMLStyleSheets = false;
                       x.ProcessingInstructions().StyleSheets().Add(std::make_unique<TXMLStyleSheet>());
                   },
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r />"},
        HeaderCase{"OtherInstructionsOnlyWhenAllowed",
                   [](TXMLLib& x) {
                       // The instruction is left out without an error, because
                       // AllowUnknownProcessingInstructions is off by default.
                       x.ProcessingInstructions().Unknown().Add(
                           std::make_unique<TXMLUnknownPI>("pi", uppPrefix));
                   },
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r />"},
        HeaderCase{"InternalDoctype",
                   [](TXMLLib& x) {
                       // The content is copied without escaping, as it is markup itself, but its
                       // CR LF is turned into the line break of the document. WriteStandardEOL is
                       // set last and still decides, because this happens at writing time.
                       x.Options().WriteEOL = true;
                       x.DTD().Location = delInternal;
                       x.DTD().Content = "<!ELEMENT r EMPTY>\r\n<!ATTLIST r a CDATA #IMPLIED>";
                       x.Options().WriteStandardEOL = true;
                   },
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE r [\n<!ELEMENT r EMPTY>\n"
                   "<!ATTLIST r a CDATA #IMPLIED>\n]>\n<r />\n"},
        HeaderCase{"PublicDoctype",
                   [](TXMLLib& x) {
                       // The URI contains a double quote, so it is enclosed in single quotes. Such
                       // a literal knows no references, hence "&" stays as it is and ü is written
                       // as its UTF-8 bytes C3 BC.
                       x.DTD().Location = delPublic;
                       x.DTD().PublicLiteral = "-//K//DTD R//DE";
                       x.DTD().URI = "r&ü\".dtd";
                   },
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
                   "<!DOCTYPE r PUBLIC \"-//K//DTD R//DE\" 'r&\xC3\xBC\".dtd'><r />"},
        HeaderCase{"DoctypeSwitchedOff",
                   [](TXMLLib& x) {
                       x.Options().WriteDTD = false;
                       x.DTD().Location = delSystem;
                   },
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r />"}),
    [](const auto& info) { return std::string(info.param.name); });

// Names are checked in a pass over the tree before output starts, so a refused document leaves
// nothing in the stream. A name made of blanks counts as empty.
TEST(XMLWriter, BlankNamesAreRefusedBeforeAnythingIsWritten) {
    TXMLLib xml;
    xml.SetRoot(std::make_unique<TXMLNode>("  "));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(MessageOf<EXMLNodeNameInvalid>([&] { xml.SaveToStream(&buffer); }),
              QStringLiteral("Node name can not be empty!"));
    EXPECT_TRUE(buffer.data().isEmpty());

    xml.Root()->SetName("r");
    TXMLNode* a = TXMLNode::Create(*xml.Root(), "a");
    a->Attributes().SimpleAdd("ok", "1");
    // Adds an attribute without a name. The message counts from 0, so this second attribute is
    // number 1.
    a->Attributes().Add();
    EXPECT_EQ(MessageOf<EXMLNodeAttrNameInvalid>([&] { xml.ToString(); }),
              QStringLiteral("Attribute name can not be empty! (node a, attribute number 1)"));

    // A list outside a node has no node name to report, so the message carries a placeholder.
    // PrepareForWrite is called directly because no document writes this list.
    TXMLAttributeList loose;
    loose.Add();
    EXPECT_EQ(MessageOf<EXMLNodeAttrNameInvalid>([&] { loose.PrepareForWrite(); }),
              QStringLiteral("Attribute name can not be empty! (node <unkown>, attribute number 0)"));
}

// Pruning has to work from the leaves upwards. The attribute x is empty, so c goes; then b has no
// child left and goes, and then a. Looking at a first would find a child and keep it.
TEST(XMLWriter, EmptyBranchesGoAsAWholeBottomUp) {
    TXMLLib xml;
    xml.Options().RemoveEmptyBranches = true;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    TXMLNode* a = TXMLNode::Create(*xml.Root(), "a");
    TXMLNode::Create(*TXMLNode::Create(*a, "b"), "c")->Attributes().SimpleAdd("x", "");
    TXMLNode::Create(*xml.Root(), "d")->Value().SetAsString("v");
    // The root has two children, a and d, so the new count adds two null entries. Of the four, d
    // alone is left.
    xml.Root()->Nodes().SetCount(4); // a null entry is dropped too
    EXPECT_EQ(xml.ToString(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r>  <d>v</d></r>"));
    // Pruning changes the tree itself and not just the output; a caller loses the empty nodes by
    // writing.
    EXPECT_EQ(xml.Root()->Nodes().Count(), 1);
}

// Without a root even the declaration is left out. Saving still counts as a success and creates an
// empty file.
TEST(XMLWriter, DocumentWithoutRootWritesNothing) {
    TXMLLib xml;
    EXPECT_TRUE(xml.ToString().isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empty.xml"));
    EXPECT_TRUE(xml.SaveToFile(file));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(ReadFileBytes(file).isEmpty());
}

TEST(XMLWriter, SaveToFileReplacesAndReportsFailureAsFalse) {
    QTemporaryDir dir;
    TXMLLib xml;
    buildProtocolMessage(xml);
    const QString file = dir.filePath(QStringLiteral("message.xml"));
    // The old content is longer than the new document, so an overwrite that did not shorten the
    // file would leave a visible tail.
    WriteFileBytes(file, "old content that is longer than the document itself, by quite a bit, really");
    EXPECT_TRUE(xml.SaveToFile(file));
    EXPECT_EQ(ReadFileBytes(file), golden("protocol-one-line.xml"));
    // The folder does not exist; SaveToFile does not create it and answers false instead of
    // throwing.
    EXPECT_FALSE(xml.SaveToFile(dir.filePath(QStringLiteral("missing/message.xml"))));

    // A write that fails at the disk, even only in the last buffered bytes, leaves the old file.
    {
        // The text of 5000 bytes cannot fit under the limit of 1024. The surrounding block ends
        // the life of the limit before the file is read again.
        TXMLLib big;
        big.SetRoot(std::make_unique<TXMLNode>("root"));
        TXMLNode::Create(*big.Root(), "text", AnsiString::fromBytes(QByteArray(5000, 'x')));
        test::ScopedFileSizeLimit limit(1024);
        EXPECT_FALSE(big.SaveToFile(file));
    }
    EXPECT_EQ(ReadFileBytes(file), golden("protocol-one-line.xml"));
    // Neither the successful nor the failed save may leave a second file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"message.xml"});

    // A write that raises leaves the old file untouched.
    TXMLNode::Create(*xml.Root(), "bad")->Attributes().Add();
    // The attribute without a name makes the writer throw. SaveToStream lets that exception
    // through, while SaveToFile turns it into false.
    EXPECT_FALSE(xml.SaveToFile(file));
    EXPECT_EQ(ReadFileBytes(file), golden("protocol-one-line.xml"));
}

TEST(XMLWriter, StreamsStringsAndWideStrings) {
    TXMLLib xml;
    buildProtocolMessage(xml);
    TXMLNode::Create(*xml.Root(), "n")->Value().SetAsString("ü");
    // Without entity coding ü goes out as two UTF-8 bytes instead of a reference, which the check
    // of the wide string at the end depends on.
    xml.Options().StringAdapter->EntityCoding = saecDisabled;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Moves the position of the stream, to show that SaveToStream writes from there and neither
    // rewinds nor clears what is already present.
    buffer.write("prefix:");
    xml.SaveToStream(&buffer);
    EXPECT_EQ(buffer.data(), "prefix:" + xml.ToString());
    // A null stream is accepted; the test asks no more than that the call returns.
    xml.SaveToStream(nullptr);

    // The stale content shows that SaveToString replaces the array and does not append to it.
    QByteArray bytes = "stale";
    xml.SaveToString(bytes);
    EXPECT_EQ(bytes, xml.ToString());
    QString wide;
    xml.SaveToStringW(wide);
    // The UTF-8 bytes of ü read as ANSI text.
    EXPECT_TRUE(wide.endsWith(QString::fromUtf8("<n>Ã¼</n></korvanta>")));
}

// Indentation grows with depth, so a deep document is written without it: with it the output
// itself would grow with the square of the depth.
TEST(XMLWriter, DeepNestingNeedsNoCallStack) {
    // At two blanks per level the start tags alone would need 2 x (0 + 1 + ... + 99999), about 10
    // 000 million bytes of indentation.
    constexpr int depth = 100000;
    QByteArray written;
    // Starts at -1, so that 0 at the end proves that the worker reached its last step.
    int leftAfterCopy = -1;
    // A small stack proves that building, copying, preparing, writing and destroying walk the tree
    // without recursion.
    QThread* worker = QThread::create([&] {
        // The documents live inside the worker, so their destructors run on its small stack too.
        TXMLLib xml;
        xml.Options().OutputLevelCharIndent = 0;
        xml.Options().WriteXMLHeader = false;
        xml.SetRoot(std::make_unique<TXMLNode>("a"));
        TXMLNode* node = xml.Root();
        for (int i = 1; i < depth; ++i)
            node = TXMLNode::Create(*node, "a");
        // The comment gives the innermost element content, so it is written as a start and an end
        // tag and not as "<a />".
        node->Comments().Add(TXMLComment(QStringLiteral("deepest"), cpInsideNode));
        written = xml.ToString();

        TXMLNode copy(nullptr, *xml.Root());
        TXMLLib other;
        other.Options().RemoveEmptyBranches = true;
        other.Options().WriteXMLHeader = false;
        EXPECT_TRUE(other.LoadFromNode(&copy));
        // Called for its pruning; the text is not needed. The comment on the deepest node does not
        // save it, so the chain disappears from the bottom up to the root.
        other.ToString();
        leftAfterCopy = other.Root()->Nodes().Count();
    });
    // Takes effect only if set before start. 262144 bytes for 100000 levels are under 3 bytes a
    // level, so one call frame per level would overflow the stack.
    worker->setStackSize(256 * 1024);
    worker->start();
    ASSERT_TRUE(worker->wait(240000));
    delete worker;

    // The innermost element holds the comment, so depth - 1 pairs of tags surround it. That makes
    // 100000 x 7 + 14 = 700014 bytes.
    const QByteArray expected = QByteArray("<a>").repeated(depth - 1) + "<a>" + QByteArray("<!--deepest-->") +
                                "</a>" + QByteArray("</a>").repeated(depth - 1);
    EXPECT_EQ(written.size(), expected.size());
    // Compared as a truth value, so a failure does not print both long texts.
    EXPECT_TRUE(written == expected);
    EXPECT_EQ(leftAfterCopy, 0) << "the whole empty chain is one empty branch";
}

TEST(XMLWriter, AMillionAttributes) {
    constexpr int count = 1000000;
    TXMLLib xml;
    xml.Options().WriteXMLHeader = false;
    xml.SetRoot(std::make_unique<TXMLNode>("r"));
    TXMLNode* a = TXMLNode::Create(*xml.Root(), "a");
    TXMLAttributeList& attributes = a->Attributes();
    // Even numbers get an empty value and odd ones "<", so pruning later removes every second
    // attribute.
    for (int i = 0; i < count; ++i)
        attributes.Add(AnsiString::fromBytes("n" + QByteArray::number(i)))
            ->Value()
            .SetAsString(i % 2 ? "<" : "");
    // The name is taken, so SimpleAdd refuses it and the old value stays: the output below still
    // ends with n999999="&lt;".
    EXPECT_FALSE(attributes.SimpleAdd("n999999", "again"));

    const QByteArray written = xml.ToString();
    EXPECT_TRUE(written.startsWith("<r>  <a n0=\"\" n1=\"&lt;\" n2=\"\" "));
    EXPECT_TRUE(written.endsWith(" n999998=\"\" n999999=\"&lt;\" /></r>"));

    xml.Options().RemoveEmptyBranches = true;
    const QByteArray pruned = xml.ToString();
    EXPECT_EQ(attributes.Count(), count / 2);
    EXPECT_TRUE(pruned.startsWith("<r>  <a n1=\"&lt;\" n3=\"&lt;\" "));
    // n0 went with the pruning, so its name must be free again. This fails if the check for
    // duplicates still knows removed attributes.
    EXPECT_TRUE(attributes.SimpleAdd("n0", "back"));
}

// The writer looks once per value for a tab or a line feed and, without one, neither asks whether
// the value needs a CDATA section nor looks for line feeds in what it wrote. Each value must come
// out as the writer wrote it before: a CDATA section when the flag or the text asks for one, else
// escaped text with its line breaks in the document's form. 1 000 random values with tabs, CR
// and LF at every place of a 16-byte block, markup characters and "]]>", under every combination
// of the CDATA and line-break options.
TEST(XMLWriter, ValuesComeOutAsBeforeOnRandomTexts) {
    // The fixed seed gives the same 1000 cases on each run, so a reported case number can be
    // reproduced.
    std::mt19937 random(193);
    // Read as single characters, about one in four of the text; a complete "]]>" or CR LF arises
    // when the picks happen to follow one another. The size counts the closing zero byte, hence
    // the - 1 below.
    const char pieces[] = "abcdefghijklmnop<&>\"'\t\r\n]]>\xE4\xFC\xDF";
    for (int n = 0; n < 1000; ++n) {
        QByteArray text;
        // An empty value is an empty element, no value at all.
        const int length = 1 + int(random() % (n < 900 ? 40 : 300));
        for (int i = 0; i < length; ++i)
            text += random() % 4 == 0 ? pieces[random() % (sizeof pieces - 1)] : char('a' + random() % 26);
        Fragment f;
        f.xml.Options().WriteEOL = random() % 2 == 0;
        f.xml.Options().WriteStandardEOL = random() % 2 == 0;
        f.xml.Options().WriteCDATA = random() % 3 != 0;
        f.xml.Options().WriteAdditionalBRTagOnValueLF = random() % 4 == 0;
        TXMLValue& value = f.a->Value();
        value.SetAsString(AnsiString::fromBytes(text));
        value.SetUseCDATA(random() % 5 == 0);

        // The value as the writer wrote it before, step by step.
        const TXMLLibConfig& o = f.xml.Options();
        // The expectation uses the node's own adapter, so this test checks the choice of form and
        // the line breaks, not the encoding of characters.
        const TStringAdapter& adapter = *f.a->StringAdapter();
        const QByteArray eol = !o.WriteEOL ? QByteArray() : QByteArray(o.WriteStandardEOL ? "\n" : "\r\n");
        QByteArray expected;
        // UseCDATA() has to answer true also for texts that ask for a section themselves, such as
        // "x\ty", even after SetUseCDATA(false); otherwise the expectation would miss those cases.
        if (value.UseCDATA() && o.WriteCDATA && !o.WriteAdditionalBRTagOnValueLF) {
            adapter.AppendEncoded(expected, value.AsString(), sdtCDATA);
            expected = "<![CDATA[" + expected.replace("]]>", "]]&gt;") + "]]>";
        } else {
            adapter.AppendEncoded(expected, value.AsString(), sdtNodeValue);
            // CR LF is reduced to LF first, so that the second step meets one LF per break. With
            // CR LF output "x\r\ny\nz" becomes "x\ny\nz" and then "x\r\ny\r\nz"; without the first
            // step a stray CR would remain in front of the first break.
            if (expected.contains('\n'))
                expected.replace("\r\n", "\n")
                    .replace("\n", o.WriteAdditionalBRTagOnValueLF ? QByteArray("<br />" + eol) : eol);
        }
        const QByteArray written = f.text();
        // Both tags are part of the search, so extra or lost characters at the ends of the value
        // are noticed. The text is reported in hexadecimal because it holds control characters.
        ASSERT_TRUE(written.contains("<a>" + expected + "</a>"))
            << "case " << n << ": " << text.toHex().constData() << " gave " << written.constData();
    }
}

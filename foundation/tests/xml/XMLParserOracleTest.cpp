// The parser against libxml2 as an independent reader: on valid documents of the kind the system
// exchanges (an element holds text or child elements, not both), both must see the same tree.
// libxml2's tree is mapped onto the model's rules: an element's value is its first text (or a
// CDATA section after blanks), without line breaks, converted to the ANSI code page; blank text is
// no value.

#include "text/AnsiCodePage.h"
#include "TestHelpers.h"
#include "xml/XMLLib.h"

#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>

using namespace korvanta;

// Stands in the global namespace because gtest finds PrintTo by argument-dependent lookup, which
// for QString searches that namespace and does not look into the unnamed one below.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// libxml2 hands out UTF-8 and may use a null pointer for absent content. fromUtf8 turns null into
// an empty string, so callers pass the pointer on without a check.
QString FromXml(const xmlChar* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// Names are taken over byte for byte; here the bytes are UTF-8.
QString OurName(const AnsiString& name) {
    return QString::fromUtf8(name.bytes());
}

// libxml2 splits a declared prefix off the name, so it is joined on again: prefix "p" and name
// "item" give "p:item". With an undeclared prefix ns is null and the name already reads "p:item".
QString QualifiedName(const xmlNode* node) {
    const QString name = FromXml(node->name);
    return node->ns && node->ns->prefix ? FromXml(node->ns->prefix) + u':' + name : name;
}

QString QualifiedName(const xmlAttr* attr) {
    const QString name = FromXml(attr->name);
    return attr->ns && attr->ns->prefix ? FromXml(attr->ns->prefix) + u':' + name : name;
}

struct Value {
    QString text;
    bool cdata = false;
};

// The model's value of an element, read from libxml2's children.
Value ExpectedValue(const xmlNode* element) {
    // The first child decides alone. If it is a comment or an element, the value stays empty, even
    // when text follows later.
    const xmlNode* first = element->children;
    if (!first)
        return {};
    Value value;
    if (first->type == XML_TEXT_NODE) {
        const QString text = FromXml(first->content);
        // The parse options neither merge CDATA sections into text nor drop blank text, so blanks
        // before a section are a node of their own and have to be stepped over here.
        if (text.trimmed().isEmpty() && first->next && first->next->type == XML_CDATA_SECTION_NODE)
            value = {FromXml(first->next->content), true};
        else
            value = {text, false};
    } else if (first->type == XML_CDATA_SECTION_NODE) {
        value = {FromXml(first->content), true};
    }
    // Text loses its line breaks before the comparison, so "\r\n  line" becomes "  line"; a CDATA
    // section keeps them.
    if (!value.cdata)
        value.text.remove(u'\r').remove(u'\n');
    // In text libxml2 has already decoded the reference. Inside a CDATA section "]]&gt;" arrives
    // literally and stands for the end mark that cannot be written there.
    value.text.replace(QStringLiteral("]]&gt;"), QStringLiteral("]]>"), Qt::CaseInsensitive);
    bool blank = true;
    // Blank means codes up to 0x20, tested after the line breaks are gone. A CDATA section of
    // blanks also ends as no value and loses its flag.
    for (const QChar c : value.text)
        blank = blank && c.unicode() <= ' ';
    return blank ? Value{} : value;
}

// Walks the siblings and descends into elements, so a start at the document's children also finds
// comments beside the root. Blank comments are left out on this side.
void CollectComments(const xmlNode* node, QStringList& out) {
    for (; node; node = node->next) {
        if (node->type == XML_COMMENT_NODE && !FromXml(node->content).trimmed().isEmpty())
            out.append(FromXml(node->content));
        if (node->type == XML_ELEMENT_NODE)
            CollectComments(node->children, out);
    }
}

// The model hangs comments on nodes, those around the root on the root itself, so visiting the
// nodes finds them. The lines are joined with LF to match libxml2's form.
void CollectComments(const TXMLNode* node, QStringList& out) {
    for (int i = 0; i < node->Comments().Count(); ++i)
        out.append(node->Comments().Comments(i)->Lines().join(QStringLiteral("\n")));
    for (const TXMLNode* child : *node)
        CollectComments(child, out);
}

// Element by element: names, attributes, values and children.
void CompareTrees(const TXMLNode* ours, const xmlNode* theirs, const QString& where) {
    const QString path = where + u'/' + QualifiedName(theirs);
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(OurName(ours->Name()), QualifiedName(theirs));

    QStringList ourAttributes;
    // The unchecked list is used because the root's attributes are kept but not reported by
    // HasAttributes().
    for (const TXMLAttribute* a : ours->AttributesUnchecked())
        ourAttributes.append(OurName(a->Name()) + u'=' + a->Value().AsString().toQString());
    QStringList theirAttributes;
    // Declarations go in first, which is why ours are partitioned to the front below. A default
    // namespace has no prefix and is listed as plain "xmlns".
    for (const xmlNs* ns = theirs->nsDef; ns; ns = ns->next)
        theirAttributes.append(
            (ns->prefix ? QStringLiteral("xmlns:") + FromXml(ns->prefix) : QStringLiteral("xmlns")) + u'=' +
            Windows1252ToUnicode(AnsiString(FromXml(ns->href)).bytes()));
    for (const xmlAttr* a = theirs->properties; a; a = a->next) {
        // The call joins the text and entity nodes of the attribute into a newly allocated string,
        // which must go back through xmlFree once FromXml has copied it.
        xmlChar* value = xmlNodeListGetString(theirs->doc, a->children, 1);
        theirAttributes.append(QualifiedName(a) + u'=' + Windows1252ToUnicode(AnsiString(FromXml(value)).bytes()));
        xmlFree(value);
    }
    // libxml2 keeps namespace declarations apart from the attributes; the order within each is kept.
    std::stable_partition(ourAttributes.begin(), ourAttributes.end(),
                          [](const QString& a) { return a.startsWith(QStringLiteral("xmlns")); });
    EXPECT_EQ(ourAttributes, theirAttributes);

    const Value expected = ExpectedValue(theirs);
    QString value = ours->Value().AsString().toQString();
    // libxml2 turns the line breaks of a CDATA section into LF; the model keeps them.
    if (expected.cdata)
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The model holds 8-bit text: what libxml2 reads, in its 8-bit form.
    EXPECT_EQ(value, Windows1252ToUnicode(AnsiString(expected.text).bytes()));
    // A CDATA section must set the flag. Plain text must carry it exactly when NeedsCDATA() says
    // the content requires it. Without a value the flag is not compared.
    if (!expected.text.isEmpty()) {
        EXPECT_EQ(ours->Value().UseCDATA(), expected.cdata || ours->Value().NeedsCDATA());
    }

    std::vector<const xmlNode*> children;
    for (const xmlNode* c = theirs->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            children.push_back(c);
    // Guards the index in the loop below. A failure leaves this call only; the callers go on with
    // the remaining siblings.
    ASSERT_EQ(size_t(ours->Nodes().Count()), children.size());
    for (size_t i = 0; i < children.size(); ++i)
        CompareTrees(ours->Nodes().Nodes(int(i)), children[i], path);
}

void CompareWithLibxml2(const QByteArray& document, const std::string& name) {
    SCOPED_TRACE(name);
    // The deleter is xmlFreeDoc, which unique_ptr does not call for a null result. The options
    // forbid network access and keep libxml2's messages off the console.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> theirs(
        xmlReadMemory(document.constData(), int(document.size()), name.c_str(), nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    ASSERT_TRUE(theirs) << "libxml2 refuses the document";
    TXMLLib ours;
    // By default the parser reads attributes in double quotes only and refuses unknown
    // instructions. Valid documents may hold both, so both options are opened before loading.
    ours.Options().AttributeQuoteChars.set('\'');
    ours.Options().AllowUnknownProcessingInstructions = true;
    ASSERT_TRUE(ours.LoadFromString(document));
    CompareTrees(ours.Root(), xmlDocGetRootElement(theirs.get()), QString());

    QStringList ourComments;
    CollectComments(ours.Root(), ourComments);
    QStringList theirComments;
    CollectComments(theirs->children, theirComments);
    for (QString& c : theirComments)
        c.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // The two walks meet comments in different orders, as the model attaches a comment to a
    // neighbouring node. Sorting compares texts and their number, not positions.
    ourComments.sort();
    theirComments.sort();
    EXPECT_EQ(ourComments, theirComments);
}

TEST(XMLParserOracle, SameTreeAsLibxml2OnTheCorpus) {
    const QDir corpus(korvanta::test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("xml/valid")));
    const QStringList files = corpus.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // A wrong or empty directory would otherwise pass without comparing anything.
    ASSERT_GE(files.size(), 5);
    for (const QString& file : files)
        CompareWithLibxml2(korvanta::test::ReadFileBytes(corpus.filePath(file)), file.toStdString());
}

// Random valid documents within the system's conventions, written with every liberty XML allows
// there: both quote kinds, white space inside tags, references of every kind, CDATA, comments,
// non-ASCII text and names with prefixes.
class DocumentGenerator {
public:
    // The seed fixes the sequence of random numbers, so a reported seed can be run again. Adding
    // or removing a draw shifts the later ones and changes the documents behind the seeds.
    explicit DocumentGenerator(quint32 seed) : m_random(seed) {}

    QByteArray Document() {
        QByteArray out;
        if (chance(3))
            out += "\xEF\xBB\xBF";
        if (chance(2))
            out += "<?xml version=\"1.0\" encoding=\"UTF-8\"" +
                   QByteArray(chance(2) ? " standalone='yes'" : "") + "?>\n";
        comments(out);
        element(out, 0);
        comments(out);
        return out;
    }

private:
    bool chance(int oneIn) { return m_random.bounded(oneIn) == 0; }
    // bounded() excludes its upper end, hence the plus one: upTo(3) gives 0 to 3.
    int upTo(int n) { return int(m_random.bounded(n + 1)); }

    QByteArray space() {
        static const char* const spaces[] = {" ", "  ", "\n", "\r\n\t", "\t"};
        return spaces[m_random.bounded(5)];
    }

    QByteArray name() {
        // The bound in the draw must equal the length of this list. The prefix "p" is never
        // declared; libxml2 still returns the tree then.
        static const char* const names[] = {"a",   "korvanta", "messageid", "Befund",     "x_1",
                                            "n-2", "p:item",   "V",         "data.field", "\xC3\xA4nderung"};
        return names[m_random.bounded(10)];
    }

    // Text made of plain characters, references and non-ASCII characters; never "<" or a lone "&".
    QByteArray text(bool forAttribute, char quote) {
        static const char* const pieces[] = {"x",
                                             "Text",
                                             " ",
                                             "123",
                                             "&amp;",
                                             "&lt;",
                                             "&gt;",
                                             "&quot;",
                                             "&apos;",
                                             "&#65;",
                                             "&#x4a;",
                                             "&#228;",
                                             "&#8364;",
                                             "\xC3\xBC",
                                             "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80",
                                             "&#128512;",
                                             "]]&gt;",
                                             "a>b",
                                             "'",
                                             "\""};
        QByteArray out;
        const int n = upTo(6);
        for (int i = 0; i < n; ++i) {
            QByteArray piece = pieces[m_random.bounded(21)];
            // A bare quote equal to the delimiter would end the value early, so it becomes a
            // reference; the other quote kind stays as it is.
            if (forAttribute && piece.size() == 1 && piece[0] == quote)
                piece = quote == '"' ? "&quot;" : "&apos;";
            out += piece;
        }
        // Kept out of attributes because libxml2 turns line breaks there into spaces while the
        // model keeps them.
        if (!forAttribute && chance(4))
            out += "\r\n  line";
        return out;
    }

    void comments(QByteArray& out) {
        // With one chance in three per round this gives half a comment on average. Neither text
        // holds "--" or ends in a hyphen, which the parser refuses.
        while (chance(3))
            out +=
                "<!--" + QByteArray(chance(2) ? " note \xC3\xA4 " : "c") + "-->" + (chance(2) ? space() : "");
    }

    void element(QByteArray& out, int depth) {
        const QByteArray tag = name();
        out += "<" + tag;
        QList<QByteArray> used;
        const int attributes = upTo(3);
        for (int i = 0; i < attributes; ++i) {
            QByteArray attribute = name();
            // A repeated attribute would make the document malformed, so the draw is dropped and
            // the element gets fewer attributes.
            if (used.contains(attribute))
                continue;
            used.append(attribute);
            const char quote = chance(2) ? '"' : '\'';
            out += space() + attribute + (chance(3) ? " = " : "=") + quote + text(true, quote) + quote;
        }
        if (chance(3)) {
            out += QByteArray(chance(2) ? " " : "") + "/>";
            return;
        }
        out += chance(4) ? space() + ">" : QByteArray(">");
        // 0 leaves the element empty, 1 gives text, 2 gives children, so text and children never
        // mix. From depth 4 on there are no children, which limits a document to five levels.
        const int kind = depth >= 4 ? upTo(1) : upTo(2);
        if (kind == 1) {
            out += text(false, 0);
        } else if (kind == 2) {
            // The section comes before any child or comment, where both readers take it as the
            // value even after blanks.
            if (chance(3))
                out += space() + "<![CDATA[" + QByteArray(chance(2) ? "1 < 2 && x\r\ny" : "]]&gt;") + "]]>";
            const int children = upTo(3);
            for (int i = 0; i < children; ++i) {
                out += chance(2) ? space() : QByteArray();
                comments(out);
                element(out, depth + 1);
            }
            comments(out);
            out += chance(2) ? space() : QByteArray();
        }
        out += "</" + tag + (chance(4) ? space() : QByteArray()) + ">";
    }

    QRandomGenerator m_random;
};

TEST(XMLParserOracle, SameTreeAsLibxml2OnGeneratedDocuments) {
    for (quint32 seed = 1; seed <= 500; ++seed) {
        const QByteArray document = DocumentGenerator(seed).Document();
        CompareWithLibxml2(document, "seed " + std::to_string(seed));
        // A fatal assertion in the helper ends only the helper, so the result is asked for here.
        // The first failing seed prints its document and stops the run.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << document.toStdString();
            return;
        }
    }
}

} // namespace

// Every document the writer produces must be well-formed XML. libxml2 serves as an independent
// checker: it parses generated documents and must see the same elements, attributes and texts.

#include "xml/XMLLib.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace korvanta;

namespace {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Builds random documents from every character an XML 1.0 document can carry (C0 controls other
// than TAB, CR and LF cannot appear in XML 1.0 at all, not even as references) and random output
// settings.
class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool chance(int percent) { return pick(100) < percent; }

    AnsiString name() {
        static const char first[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
        static const char rest[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789-.";
        QByteArray n;
        do {
            n = QByteArray(1, first[pick(sizeof(first) - 1)]);
            for (int i = pick(8); i > 0; --i)
                n += rest[pick(sizeof(rest) - 1)];
        } while (n.toLower().startsWith("xml"));
        return AnsiString::fromBytes(n);
    }

    // Text of the ANSI code page: markup characters, blanks and line breaks, letters of the upper
    // half and the C1 range that Windows-1252 leaves undefined.
    AnsiString text(int maxLength) {
        static const QByteArray specials = "&<>\"' ]]>\t\r\n\r\n";
        QByteArray t;
        for (int i = pick(maxLength + 1); i > 0; --i) {
            const int kind = pick(10);
            if (kind < 4)
                t += char(0x20 + pick(0x5F));
            else if (kind < 7)
                t += specials[pick(specials.size())];
            else
                t += char(0x80 + pick(0x80));
            // The five bytes Windows-1252 leaves undefined have no character in an ANSI document.
            if (m_ansi && QByteArrayView("\x81\x8D\x8F\x90\x9D").contains(t.back()))
                t.back() = 'x';
        }
        return AnsiString::fromBytes(t);
    }

    // Comments are UTF-16 and may hold characters the ANSI page lacks.
    QString comment() {
        QString c = text(20).toQString() + (chance(30) ? QStringLiteral("\u03A9\u4E2D") : QString());
        c.replace(QStringLiteral("-"), QStringLiteral("="));
        return c.trimmed().isEmpty() ? QStringLiteral("c") : c;
    }

    void configure(TXMLLib& xml) {
        TXMLLibConfig& o = xml.Options();
        o.WriteEOL = chance(60);
        o.WriteStandardEOL = chance(50);
        o.OutputLevelCharIndent = pick(4);
        o.WriteEmptyNodesInFullForm = chance(30);
        o.WriteUnicodeBOM = chance(20);
        o.WriteCDATA = chance(70);
        o.WriteAdditionalBRTagOnValueLF = chance(15);
        o.RemoveEmptyBranches = chance(30);
        o.WriteComments = chance(80);
        o.AllowUnknownProcessingInstructions = chance(30);
        o.StringAdapter->EntityCoding = TSAEntityCoding(pick(3)); // named, decimal, hexadecimal
        o.StringAdapter->ExcludeApostroph = chance(30);
        // The ANSI encoder: a UTF-8 byte order mark would contradict it.
        m_ansi = chance(20);
        if (m_ansi)
            o.WriteUnicodeBOM = false;
    }

    void fill(TXMLLib& xml) {
        xml.SetRoot(std::make_unique<TXMLNode>(name()));
        if (m_ansi)
            xml.Root()->StringAdapter()->SetEncodingID(QString());
        if (chance(30))
            xml.ProcessingInstructions().Standalone = chance(50) ? pisYes : pisNo;
        if (chance(30)) {
            auto sheet = std::make_unique<TXMLStyleSheet>();
            sheet->HREF = text(10);
            sheet->DataType = "text/xsl";
            sheet->Title = text(10);
            sheet->Alternate = chance(50);
            xml.ProcessingInstructions().StyleSheets().Add(std::move(sheet));
        }
        if (chance(30)) {
            auto pi = std::make_unique<TXMLUnknownPI>(name(), chance(50) ? uppPrefix : uppSuffix);
            if (chance(50)) {
                pi->RawValue = text(10);
            } else {
                pi->ValueType = uvtValueList;
                for (int i = pick(3); i >= 0; --i)
                    pi->Values().SimpleAdd(name(), text(10));
            }
            xml.ProcessingInstructions().Unknown().Add(std::move(pi));
        }
        if (chance(20)) {
            xml.DTD().Location = chance(50) ? delSystem : delPublic;
            // A literal holding both quote characters cannot be written as XML.
            xml.DTD().URI = AnsiString::fromBytes(text(10).bytes().replace('"', 'q'));
            xml.DTD().PublicLiteral = "-//K//DTD X//DE";
        }
        std::vector<TXMLNode*> open{xml.Root()};
        for (int count = 1 + pick(40); count > 0; --count) {
            TXMLNode* parent = open[pick(int(open.size()))];
            TXMLNode* node = TXMLNode::Create(*parent, name());
            open.push_back(node);
            for (int i = pick(4); i > 0; --i)
                node->Attributes().SimpleAdd(name(), text(12));
            if (chance(60)) {
                node->Value().SetAsString(text(30));
                node->Value().SetUseCDATA(chance(20));
            }
            for (int i = pick(3); i > 0; --i)
                node->Comments().Add(TXMLComment(comment(), TXMLCommentPosition(pick(3))));
        }
        if (chance(30))
            xml.Root()->Comments().Add(TXMLComment(comment(), chance(50) ? cpPreNode : cpPostNode));
    }

private:
    std::mt19937 m_random;
    bool m_ansi = false;
};

// What a conforming parser reports for text: CR LF and lone CR become LF.
QString normalizedLineEnds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Numeric references (the decimal and hexadecimal codings write every character as one) are not
// normalised.
bool everyCharacterReferenced(const TXMLLibConfig& o) {
    return o.StringAdapter->EntityCoding != saecNamed;
}

// Attribute values are normalised further: TAB and LF become blanks.
QString normalizedAttribute(const AnsiString& value, const TXMLLibConfig& o) {
    if (everyCharacterReferenced(o))
        return value.toQString();
    QString text = normalizedLineEnds(value.toQString());
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The text the writer gives a value: CDATA keeps the line breaks (and writes "]]>" as "]]&gt;",
// which reads back literally); escaped text has its line breaks replaced by the line break of the
// output, which disappears when line breaks are off.
QString expectedText(const TXMLNode& node, const TXMLLibConfig& o) {
    QString text = node.Value().AsString().toQString();
    if (node.Value().UseCDATA() && o.WriteCDATA)
        return normalizedLineEnds(text.replace(QStringLiteral("]]>"), QStringLiteral("]]&gt;")));
    if (everyCharacterReferenced(o))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!o.WriteEOL)
        text.remove(QLatin1Char('\n'));
    return normalizedLineEnds(text);
}

QString fromXml(const xmlChar* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

QString textOf(const xmlNode* element) {
    QString text;
    for (const xmlNode* c = element->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            text += fromXml(c->content);
    }
    return text;
}

void compare(const TXMLNode& node, const xmlNode* element, const TXMLLibConfig& o) {
    ASSERT_EQ(fromXml(element->name), node.Name().toQString());
    if (node.HasAttributes()) {
        int i = 0;
        for (const xmlAttr* a = element->properties; a; a = a->next, ++i) {
            ASSERT_LT(i, node.AttributesUnchecked().Count());
            const TXMLAttribute& attribute = *node.AttributesUnchecked().Attributes(i);
            EXPECT_EQ(fromXml(a->name), attribute.Name().toQString());
            xmlChar* value = xmlNodeListGetString(element->doc, a->children, 1);
            EXPECT_EQ(fromXml(value), normalizedAttribute(attribute.Value().AsString(), o));
            xmlFree(value);
        }
        EXPECT_EQ(i, node.AttributesUnchecked().Count());
    }
    if (node.HasValue() && !o.WriteAdditionalBRTagOnValueLF) {
        EXPECT_EQ(textOf(element), expectedText(node, o)) << node.Name().toQString().toStdString();
    }
    std::vector<const xmlNode*> children;
    for (const xmlNode* c = element->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            children.push_back(c);
    }
    if (o.WriteAdditionalBRTagOnValueLF && node.HasValue())
        return;
    ASSERT_EQ(int(children.size()), node.Nodes().Count());
    for (int i = 0; i < node.Nodes().Count(); ++i)
        compare(*node.Nodes().Nodes(i), children[i], o);
}

} // namespace

TEST(XMLWellFormed, GeneratedDocumentsParseWithLibxml2AndReadBackTheSame) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        Generator generator(seed);
        TXMLLib xml;
        generator.configure(xml);
        generator.fill(xml);
        const QByteArray bytes = xml.ToString();
        // A document in the ANSI code page names no encoding; the checker is told it.
        const char* encoding = xml.EncodingID().isEmpty() ? "windows-1252" : nullptr;
        XmlDocPtr doc(xmlReadMemory(bytes.constData(), int(bytes.size()), "generated.xml", encoding,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        if (!doc) {
            const xmlError* error = xmlGetLastError();
            FAIL() << (error ? error->message : "no error") << "\n" << bytes.toStdString();
        }
        compare(*xml.Root(), xmlDocGetRootElement(doc.get()), xml.Options());
        if (HasFatalFailure() || HasFailure()) {
            ADD_FAILURE() << bytes.toStdString();
            return;
        }
    }
}

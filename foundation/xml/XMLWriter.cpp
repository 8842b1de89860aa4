// The XML writer: the preparation pass over the tree and the byte output of a document.

#include "xml/XMLLib.h"

#include "os/SafeFileWrite.h"
#include "text/AnsiCodePage.h"
#include "xml/XMLLib_p.h"

#include <QIODevice>
#include <QSaveFile>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvanta {

using namespace xml_detail;

namespace {

// Output is collected in memory and handed to the device in pieces of about this size.
constexpr qsizetype kFlushSize = qsizetype(1) << 18;

QByteArray lineBreak(const TXMLLibConfig& config) {
    if (!config.WriteEOL)
        return QByteArray();
    return config.WriteStandardEOL ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n");
}

// name="value" pairs joined by blanks, values escaped and encoded.
void appendAttributes(QByteArray& out, const TXMLAttributeList& attributes, const TStringAdapter& adapter) {
    bool first = true;
    for (const TXMLAttribute* attribute : attributes) {
        if (!first)
            out += ' ';
        first = false;
        out += attribute->Name().bytes();
        out += "=\"";
        adapter.AppendEncoded(out, attribute->Value().AsString(), sdtAttributeValue);
        out += '"';
    }
}

// Whether Text holds a tab or a line feed, the only bytes that make a value need a CDATA section
// or its line breaks rewritten: one pass over the value (values can be megabytes of Base64)
// instead of a search for each and one more over the written text.
bool holdsTabOrLineFeed(const AnsiString& Text) {
    const char* s = Text.constData();
    const qsizetype n = Text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lf = _mm_set1_epi8('\n');
    const auto hits = [&](qsizetype At) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + At));
        return _mm_or_si128(_mm_cmpeq_epi8(chunk, tab), _mm_cmpeq_epi8(chunk, lf));
    };
    // Four blocks a step, one test for all four.
    for (; n - i >= 64; i += 64)
        if (_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(hits(i), hits(i + 16)), _mm_or_si128(hits(i + 32), hits(i + 48)))))
            return true;
    for (; n - i >= 16; i += 16)
        if (_mm_movemask_epi8(hits(i)))
            return true;
#endif
    for (; i < n; ++i)
        if (s[i] == '\t' || s[i] == '\n')
            return true;
    return false;
}

// Whether a name is empty or blanks only (what TrimA would make empty), without a trimmed copy.
bool blankName(const AnsiString& Name) {
    return std::all_of(Name.bytes().cbegin(), Name.bytes().cend(), [](char c) { return uchar(c) <= ' '; });
}

// Replaces in out, from start on, every before by after.
void replaceFrom(QByteArray& out, qsizetype start, QByteArrayView before, QByteArrayView after) {
    if (QByteArrayView(out).sliced(start).indexOf(before) < 0)
        return;
    QByteArray tail = out.sliced(start);
    out.truncate(start);
    out += tail.replace(before, after);
}

class DocumentWriter {
public:
    DocumentWriter(const TXMLLibConfig& config, QIODevice* device, QByteArray& out)
        : m_config(config), m_device(device), m_out(out), m_eol(lineBreak(config)),
          m_indentWidth(std::max(0, config.OutputLevelCharIndent)) {}

    void writeDocument(TXMLLib& document) {
        TXMLNode* root = document.Root();
        if (!root)
            return;
        root->PrepareForWrite();
        const TStringAdapter& adapter = *root->StringAdapter();
        const TXMLProcessingInstructions& pi = document.ProcessingInstructions();

        if (m_config.WriteUnicodeBOM)
            m_out += QByteArrayLiteral("\xEF\xBB\xBF");
        if (m_config.WriteXMLHeader) {
            m_out += "<?xml version=\"" + pi.Version.bytes() + "\" ";
            const QString encoding = document.EncodingID();
            if (!encoding.isEmpty())
                m_out += "encoding=\"" + UnicodeToWindows1252(encoding) + "\" ";
            if (pi.Standalone == pisYes)
                m_out += "standalone=\"yes\" ";
            else if (pi.Standalone == pisNo)
                m_out += "standalone=\"no\" ";
            m_out += "?>" + m_eol;
        }
        if (m_config.WriteXMLStyleSheets)
            writeStyleSheets(pi.StyleSheets(), adapter);
        if (m_config.AllowUnknownProcessingInstructions)
            writeInstructions(pi.Unknown(), uppPrefix, adapter);
        if (m_config.WriteDTD)
            writeDocumentType(document.DTD(), *root, adapter);
        writeTree(*root);
        if (m_config.AllowUnknownProcessingInstructions)
            writeInstructions(pi.Unknown(), uppSuffix, adapter);
        flush();
    }

private:
    void flush() {
        if (!m_device || m_out.isEmpty())
            return;
        if (m_device->write(m_out) != m_out.size())
            throw Exception(QStringLiteral("Stream write error: %1").arg(m_device->errorString()));
        m_out.clear();
    }

    void flushIfFull() {
        if (m_out.size() >= kFlushSize)
            flush();
    }

    void indent(int level) { m_out.append(qsizetype(m_indentWidth) * std::max(0, level), ' '); }

    void writeStyleSheets(const TXMLStyleSheetList& sheets, const TStringAdapter& adapter) {
        for (int i = 0; i < sheets.Count(); ++i) {
            const TXMLStyleSheet& sheet = *sheets.Items(i);
            m_out += "<?xml-stylesheet href=\"";
            adapter.AppendEncoded(m_out, sheet.HREF, sdtPIValues);
            m_out += "\" type=\"";
            adapter.AppendEncoded(m_out, sheet.DataType, sdtPIValues);
            m_out += "\" ";
            const std::pair<const char*, const AnsiString*> optional[] = {
                {"title", &sheet.Title}, {"media", &sheet.Media}, {"charset", &sheet.Charset}};
            for (const auto& [name, value] : optional) {
                if (value->isEmpty())
                    continue;
                m_out += QByteArray(name) + "=\"";
                adapter.AppendEncoded(m_out, *value, sdtPIValues);
                m_out += "\" ";
            }
            if (sheet.Alternate || sheets.Count() > 1)
                m_out += sheet.Alternate ? "alternate=\"yes\" " : "alternate=\"no\" ";
            m_out += "?>" + m_eol;
        }
    }

    void writeInstructions(const TXMLUnknownPIList& list, TXMLUnknownPIPosition position,
                           const TStringAdapter& adapter) {
        for (int i = 0; i < list.Count(); ++i) {
            const TXMLUnknownPI& pi = *list.Items(i);
            if (pi.Position != position)
                continue;
            // The target and the pseudo-attribute names are names: written as held, like element
            // names. A numeric reference there (which the decimal and hexadecimal codings would
            // make of every letter) is not XML.
            m_out += "<?";
            m_out += pi.Identifier.bytes();
            if (pi.ValueType == uvtRawValue) {
                QByteArray raw = pi.RawValue.bytes();
                qsizetype blanks = 0;
                while (blanks < raw.size() && uchar(raw[blanks]) <= ' ')
                    ++blanks;
                m_out += ' ';
                adapter.AppendEncoded(m_out, AnsiString::fromBytes(raw.mid(blanks)), sdtPIValues);
            } else {
                for (const TXMLAttribute* value : pi.Values()) {
                    m_out += ' ';
                    m_out += value->Name().bytes();
                    m_out += "='";
                    adapter.AppendEncoded(m_out, value->Value().AsString(), sdtPIValues);
                    m_out += '\'';
                }
            }
            m_out += "?>" + m_eol;
        }
    }

    void writeDocumentType(const TXMLDocumentTypeDescription& dtd, const TXMLNode& root,
                           const TStringAdapter& adapter) {
        const QByteArray& name = root.Name().bytes();
        switch (dtd.Location) {
        case delNoDTD:
            return;
        case delInternal: {
            QByteArray content = dtd.Content.bytes();
            m_out += "<!DOCTYPE " + name + " [" + m_eol + content.replace("\r\n", m_eol) + m_eol + "]>";
            break;
        }
        case delSystem:
            m_out += "<!DOCTYPE " + name + " SYSTEM ";
            writeLiteral(dtd.URI, adapter);
            m_out += '>';
            break;
        case delPublic:
            m_out += "<!DOCTYPE " + name + " PUBLIC ";
            writeLiteral(dtd.PublicLiteral, adapter);
            m_out += ' ';
            writeLiteral(dtd.URI, adapter);
            m_out += '>';
            break;
        }
        m_out += m_eol;
    }

    // A DOCTYPE literal: XML resolves no references there, so it is converted but not escaped (a
    // reference would change the identifier for every other reader, and is no public-id character
    // at all); it is quoted with apostrophes when it holds a double quote.
    void writeLiteral(const AnsiString& literal, const TStringAdapter& adapter) {
        const char quote = literal.indexOf('"') >= 0 ? '\'' : '"';
        m_out += quote;
        adapter.AppendEncoded(m_out, literal, sdtCDATA);
        m_out += quote;
    }

    void writeComment(const TXMLComment& comment, int level, const TStringAdapter& adapter) {
        QString text = comment.Lines().join(QStringLiteral("\r\n"));
        if (m_eol != "\r\n")
            text.replace(QStringLiteral("\r\n"), QString::fromLatin1(m_eol));
        indent(level);
        m_out += "<!--";
        // Comments are held as UTF-16 lines but pass through the ANSI code page.
        adapter.AppendEncoded(m_out, AnsiString(text), sdtComment);
        m_out += "-->" + m_eol;
    }

    void writeComments(const TXMLNode& node, TXMLCommentPosition position, int level) {
        const TXMLCommentList& comments = node.Comments();
        for (int i = 0; i < comments.Count(); ++i) {
            const TXMLComment& comment = *comments.Comments(i);
            if (comment.Position() == position)
                writeComment(comment, level, *node.StringAdapter());
        }
    }

    bool hasComments(const TXMLNode& node, TXMLCommentPosition position) const {
        const TXMLCommentList& comments = node.Comments();
        for (int i = 0; i < comments.Count(); ++i) {
            if (comments.Comments(i)->Position() == position)
                return true;
        }
        return false;
    }

    void writeStartText(const TXMLNode& node) {
        indent(node.Level());
        m_out += '<';
        m_out += node.Name().bytes();
        if (node.HasAttributes()) {
            m_out += ' ';
            appendAttributes(m_out, node.AttributesUnchecked(), *node.StringAdapter());
        }
    }

    void writeEndTag(const TXMLNode& node) {
        m_out += "</";
        m_out += node.Name().bytes();
        m_out += '>';
    }

    // The value text: CDATA section (converted, not escaped) or escaped text, and the line
    // breaks of the value as the options say.
    void writeValue(const TXMLNode& node) {
        const TXMLValue& value = node.Value();
        const TStringAdapter& adapter = *node.StringAdapter();
        const bool brTags = m_config.WriteAdditionalBRTagOnValueLF;
        // Without a tab or line feed in the value, no CDATA section is needed (unless asked for)
        // and the written text holds no line feed: escaping never makes one.
        const bool breaks = holdsTabOrLineFeed(value.AsString());
        if ((breaks ? value.UseCDATA() : value.UseCDATAFlag()) && m_config.WriteCDATA && !brTags) {
            m_out += "<![CDATA[";
            const qsizetype content = m_out.size();
            adapter.AppendEncoded(m_out, value.AsString(), sdtCDATA);
            replaceFrom(m_out, content, "]]>", "]]&gt;");
            m_out += "]]>";
            return;
        }
        // Text outside a CDATA section is escaped, also where line-break tags stand in for the
        // section: unescaped "<" or "&" there would break the document.
        const qsizetype start = m_out.size();
        adapter.AppendEncoded(m_out, value.AsString(), sdtNodeValue);
        if (!breaks || QByteArrayView(m_out).sliced(start).indexOf('\n') < 0)
            return;
        replaceFrom(m_out, start, "\r\n", "\n");
        replaceFrom(m_out, start, "\n", brTags ? QByteArray("<br />" + m_eol) : m_eol);
    }

    void writeLeaf(const TXMLNode& node) {
        writeStartText(node);
        if (node.Value().IsNull()) {
            const bool inside = m_config.WriteComments && hasComments(node, cpInsideNode);
            if (m_config.WriteEmptyNodesInFullForm || inside) {
                m_out += '>';
                if (inside) {
                    m_out += m_eol;
                    const TXMLCommentList& comments = node.Comments();
                    for (int i = 0; i < comments.Count(); ++i) {
                        if (comments.Comments(i)->Position() == cpInsideNode)
                            writeComment(*comments.Comments(i), node.Level() + 1, *node.StringAdapter());
                    }
                    indent(node.Level());
                }
                writeEndTag(node);
            } else {
                m_out += " />";
            }
        } else {
            m_out += '>';
            writeValue(node);
            writeEndTag(node);
        }
        m_out += m_eol;
    }

    // Depth-first with an explicit stack, so nesting depth costs heap, not call stack.
    void writeTree(TXMLNode& root) {
        struct Frame {
            const TXMLNode* node;
            int nextChild; // -1: not opened yet
        };
        std::vector<Frame> stack{{&root, -1}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const TXMLNode& node = *frame.node;
            if (frame.nextChild < 0) {
                if (m_config.WriteComments)
                    writeComments(node, cpPreNode, node.Level());
                if (!node.HasChildren()) {
                    writeLeaf(node);
                    if (m_config.WriteComments)
                        writeComments(node, cpPostNode, node.Level());
                    stack.pop_back();
                    flushIfFull();
                    continue;
                }
                writeStartText(node);
                m_out += '>';
                m_out += m_eol;
                frame.nextChild = 0;
            }
            const TXMLNodeList& children = node.Nodes();
            while (frame.nextChild < children.Count() && !children.Nodes(frame.nextChild))
                ++frame.nextChild;
            if (frame.nextChild < children.Count()) {
                const TXMLNode* child = children.Nodes(frame.nextChild++);
                stack.push_back({child, -1});
                continue;
            }
            indent(node.Level());
            writeEndTag(node);
            m_out += m_eol;
            if (m_config.WriteComments)
                writeComments(node, cpPostNode, node.Level());
            stack.pop_back();
            flushIfFull();
        }
    }

    const TXMLLibConfig& m_config;
    QIODevice* m_device;
    QByteArray& m_out;
    const QByteArray m_eol;
    const int m_indentWidth;
};

} // namespace

// --- Preparation ---

void TXMLAttributeList::PrepareForWrite() {
    const TXMLLibConfig* o = Options();
    const bool removeEmpty = o && o->RemoveEmptyBranches;
    const qsizetype count = qsizetype(m_attributes.size());
    std::vector<bool> drop(count, false);
    bool anyDropped = false;
    // One compaction pass instead of one erase per attribute: a million empty attributes stay linear.
    auto compact = [&] {
        if (!anyDropped)
            return;
        qsizetype kept = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (drop[i]) {
                keyRemoved(m_attributes[i]->Name());
                m_attributes[i]->m_list = nullptr;
                m_attributes[i].reset();
            } else {
                m_attributes[kept++] = std::move(m_attributes[i]);
            }
        }
        m_attributes.resize(kept);
    };
    for (qsizetype i = count - 1; i >= 0; --i) {
        const TXMLAttribute& attribute = *m_attributes[i];
        if (removeEmpty && attribute.Value().IsNull()) {
            drop[i] = true;
            anyDropped = true;
            continue;
        }
        if (blankName(attribute.Name())) {
            compact();
            throw EXMLNodeAttrNameInvalid(
                QStringLiteral("Attribute name can not be empty! (node %1, attribute number %2)")
                    .arg(m_node ? m_node->Name().toQString() : QStringLiteral("<unkown>"))
                    .arg(i));
        }
    }
    compact();
}

QByteArray TXMLAttributeList::GetAttributesAsString(const TStringAdapter& AStringAdapter) const {
    QByteArray out;
    appendAttributes(out, *this, AStringAdapter);
    return out;
}

void TXMLNode::finishPrepare() {
    if (HasValue() || HasChildren()) {
        auto& comments = m_comments.m_comments;
        for (qsizetype i = qsizetype(comments.size()) - 1; i >= 0; --i) {
            if (comments[i]->Position() != cpInsideNode)
                continue;
            if (HasValue()) {
                comments[i]->SetPosition(cpPostNode);
                continue;
            }
            TXMLComment moved;
            moved.Assign(*comments[i]);
            moved.SetPosition(cpPostNode);
            m_nodes.First()->m_comments.appendUnchecked(moved);
            comments.erase(comments.begin() + i);
        }
    }
    if (blankName(Name()))
        throw EXMLNodeNameInvalid(QStringLiteral("Node name can not be empty!"));
}

void TXMLNode::PrepareForWrite() {
    // Bottom-up with an explicit stack. A child removed as an empty branch leaves a null entry
    // that its parent's list drops when the parent is finished (one pass, not one erase each).
    struct Frame {
        TXMLNode* node;
        qsizetype child; // the child being prepared, counting down
    };
    std::vector<Frame> stack;
    auto enter = [&stack](TXMLNode* node) {
        node->m_attributes->PrepareForWrite();
        stack.push_back({node, qsizetype(node->m_nodes.m_nodes.size()) - 1});
    };
    try {
        enter(this);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.child >= 0) {
                TXMLNode* child = frame.node->m_nodes.m_nodes[frame.child].get();
                if (child)
                    enter(child);
                else
                    --frame.child;
                continue;
            }
            TXMLNode* node = frame.node;
            stack.pop_back();
            node->m_nodes.Pack();
            node->finishPrepare();
            if (stack.empty())
                break;
            Frame& parent = stack.back();
            const TXMLLibConfig* o = parent.node->Options();
            if (o && o->RemoveEmptyBranches && !node->HasChildren() && node->m_attributes->Count() == 0 &&
                node->m_value.IsNull()) {
                node->m_parent = nullptr;
                parent.node->m_nodes.m_nodes[parent.child].reset();
            }
            --parent.child;
        }
    } catch (...) {
        for (Frame& frame : stack)
            frame.node->m_nodes.Pack();
        throw;
    }
}

// --- Output ---

void TXMLLib::write(QIODevice* device, QByteArray& out) {
    DocumentWriter(*m_options, device, out).writeDocument(*this);
}

void TXMLLib::SaveToStream(QIODevice* AStream) {
    if (!AStream)
        return;
    QByteArray buffer;
    write(AStream, buffer);
}

void TXMLLib::SaveToString(QByteArray& AString) {
    // Keeps the string's memory: writing again into the same string allocates nothing.
    AString.truncate(0);
    write(nullptr, AString);
}

QByteArray TXMLLib::ToString() {
    QByteArray bytes;
    SaveToString(bytes);
    return bytes;
}

void TXMLLib::SaveToStringW(QString& AString) {
    QByteArray bytes;
    SaveToString(bytes);
    AString = Windows1252ToUnicode(bytes);
}

bool TXMLLib::SaveToFile(const QString& AFileName) {
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    try {
        QByteArray buffer;
        write(&file, buffer);
    } catch (const std::exception&) {
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}

} // namespace korvanta

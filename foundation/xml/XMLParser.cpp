// The XML parser: the bytes of a document into the model of XMLLib.h.
//
// A single pass over the bytes in place, without recursion: open elements are kept on a stack of
// bounded depth. The reader is lenient where the system's own documents need it (an element keeps
// only its first text, text outside elements is skipped, attribute text it cannot read is
// ignored) and strict where hostile input would otherwise pass: a ">" inside a quoted attribute
// value does not end a tag, and data that ends inside an element, a tag, a comment, an
// instruction, a CDATA section or a DOCTYPE is an error. No entity is defined by a DOCTYPE and
// nothing is ever fetched: only the five named references and numeric references are decoded,
// by the tree's adapter, which never makes text longer.

#include "xml/XMLLib.h"

#include "os/UnicodeFileUtils.h"
#include "stream/EnhancedStreams.h"
#include "text/TextBlocks.h"
#include "xml/XMLLib_p.h"

#include <QBuffer>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvanta {

using namespace xml_detail;

namespace {

using Bytes = std::string_view;

// Blanks and control bytes, as the original's trims take them.
bool isLow(char c) {
    return uchar(c) <= ' ';
}

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isLineBreakOrTab(char c) {
    return c == '\t' || c == '\r' || c == '\n';
}

Bytes trimmed(Bytes b) {
    while (!b.empty() && isLow(b.front()))
        b.remove_prefix(1);
    while (!b.empty() && isLow(b.back()))
        b.remove_suffix(1);
    return b;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Keywords compare without case over their own length.
bool startsWithNoCase(Bytes text, Bytes keyword) {
    if (text.size() < keyword.size())
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (lowerAscii(text[i]) != lowerAscii(keyword[i]))
            return false;
    }
    return true;
}

bool equalsNoCase(Bytes a, Bytes b) {
    return a.size() == b.size() && startsWithNoCase(a, b);
}

// The short markers searched ("-->", "]]>", "?>") by their first byte, which is rare in text.
const char* find(const char* from, const char* end, Bytes what) {
    while (from < end) {
        const char* p = static_cast<const char*>(std::memchr(from, what.front(), size_t(end - from)));
        if (!p || size_t(end - p) < what.size())
            return nullptr;
        if (std::memcmp(p, what.data(), what.size()) == 0)
            return p;
        from = p + 1;
    }
    return nullptr;
}

// What ends a stretch of a tag outside quotes: its end, a quote, or a TAB, CR or LF that
// separates like a blank.
constexpr std::array<bool, 256> xmlTagStops = [] {
    std::array<bool, 256> stops{};
    for (const char c : {'>', '"', '\'', '\t', '\r', '\n'})
        stops[uchar(c)] = true;
    return stops;
}();

// The first byte at or after q (before end) that ends a stretch of a tag outside quotes.
const char* nextTagStop(const char* q, const char* end) {
#if defined(__SSE2__)
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i apostrophe = _mm_set1_epi8('\'');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - q >= 16; q += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, gt), _mm_cmpeq_epi8(chunk, quote)),
                         _mm_or_si128(_mm_cmpeq_epi8(chunk, apostrophe), _mm_cmpeq_epi8(chunk, tab))),
            _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (const int mask = _mm_movemask_epi8(hits))
            return q + std::countr_zero(unsigned(mask));
    }
#endif
    while (q < end && !xmlTagStops[uchar(*q)])
        ++q;
    return q;
}

// What a value holds that its reading must look at, found in one pass.
struct TValueBytes {
    bool LineBreaks = false;
    bool CloseBracket = false;
    bool Ampersand = false;
    bool HighBytes = false;
};

// The bits of classifyValue per byte: 1 line break, 2 "]", 4 "&", 8 upper half.
constexpr std::array<uchar, 256> xmlValueBytes = [] {
    std::array<uchar, 256> bits{};
    bits['\r'] = bits['\n'] = 1;
    bits[']'] = 2;
    bits['&'] = 4;
    for (int b = 0x80; b < 256; ++b)
        bits[size_t(b)] = 8;
    return bits;
}();

TValueBytes classifyValue(Bytes b) {
    const char* p = b.data();
    const char* const end = p + b.size();
    int lineBreaks = 0;
    int brackets = 0;
    int ampersands = 0;
    int high = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i bracket = _mm_set1_epi8(']');
    const __m128i ampersand = _mm_set1_epi8('&');
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        lineBreaks |= _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        brackets |= _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, bracket));
        ampersands |= _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, ampersand));
        high |= _mm_movemask_epi8(chunk);
    }
#endif
    uchar tail = 0;
    for (; p < end; ++p)
        tail |= xmlValueBytes[uchar(*p)];
    return {lineBreaks != 0 || (tail & 1), brackets != 0 || (tail & 2), ampersands != 0 || (tail & 4),
            high != 0 || (tail & 8)};
}

QByteArray toBytes(Bytes b) {
    return QByteArray(b.data(), qsizetype(b.size()));
}

// The bytes where they lie, for a conversion that only reads them.
QByteArray viewOf(Bytes b) {
    return QByteArray::fromRawData(b.data(), qsizetype(b.size()));
}

AnsiString toAnsi(Bytes b) {
    return AnsiString::fromBytes(toBytes(b));
}

// A name the writer can put back where the reader finds it again: no quote (which would open a
// value in the written tag), no control byte (which ends the name in a DOCTYPE), no "/" at its end
// (which would make the tag an empty element) and no "?" or "!" at its start (which would make it
// an instruction, a comment or a declaration).
bool isWritableName(Bytes name) {
    return !name.empty() && name.back() != '/' && name.front() != '?' && name.front() != '!' &&
           std::none_of(name.begin(), name.end(), [](char c) { return isLow(c) || c == '"' || c == '\''; });
}

QString quoted(Bytes b) {
    return QString::fromLatin1(b.data(), qsizetype(b.size()));
}

// Reads a quoted value at text[i]: white space, then "=" when required, then the first quote
// found further on (other bytes passed over), up to the same quote or the end.
bool readQuotedValue(Bytes text, size_t& i, bool requireEquals, bool allowApostrophe, Bytes& value) {
    while (i < text.size() && isWhite(text[i]))
        ++i;
    if (requireEquals) {
        if (i >= text.size() || text[i] != '=')
            return false;
        ++i;
    }
    while (i < text.size() && text[i] != '"' && !(allowApostrophe && text[i] == '\''))
        ++i;
    if (i >= text.size())
        return false;
    const char quote = text[i++];
    const size_t close = text.find(quote, i);
    const size_t stop = close == Bytes::npos ? text.size() : close;
    value = text.substr(i, stop - i);
    i = close == Bytes::npos ? text.size() : close + 1;
    return true;
}

class Parser {
public:
    Parser(TXMLLib& document, TXMLArena& arena, const char* begin, const char* end)
        : m_document(document), m_options(document.Options()), m_arena(arena), m_begin(begin), m_p(begin),
          m_end(end), m_texts(std::clamp<qsizetype>(end - begin, 256, 64 * 1024)) {}

    bool Run();

private:
    // Where a tag is looked for: instructions and DOCTYPE are read at the document's level and
    // directly inside the root, where no child element may follow them (as the original accepted
    // them there only after the root's last child).
    enum class Place { BeforeRoot, InRoot, Deeper, AfterRoot };

    TStringAdapter& adapter() const { return *m_document.Root()->StringAdapter(); }
    // Moves forward; messages count the line feeds passed when they need them.
    void moveTo(const char* to);
    [[noreturn]] void truncated(const char* where);

    bool readTag(TXMLCommentList& comments, Place place, Bytes& tag);
    void skipText(int& illegalChars);
    Bytes scanTag();
    void readComment(TXMLCommentList& comments);
    void readInstruction(Place place);
    void readDeclaration(Bytes text);
    void readStyleSheet(Bytes text);
    void readUnknownInstruction(Bytes text, Place place);
    void readDoctype();
    bool readLiteral(const char*& q, Bytes& literal);

    // Name and attributes of a start tag; true when the element has content to read.
    bool startElement(TXMLNode& node, Bytes tag, bool isRoot, TXMLNode* parent, TXMLNode** created);
    void readAttributes(TXMLAttributeList& attributes, Bytes text);
    void readValue(TXMLNode& node);
    void storeValue(TXMLNode& node, Bytes raw, bool cdata);
    bool isEndTagOf(Bytes tag, const TXMLNode& node) const;
    void placeClosingComments(TXMLNode& node, const TXMLCommentList& comments);

    AnsiString decode(Bytes raw, TStringDataType type);
    AnsiString decode(Bytes raw, TStringDataType type, const TValueBytes& kinds);
    // A DOCTYPE literal: converted, but no reference is resolved there (as XML has it, and as the
    // writer leaves them unescaped).
    AnsiString decodeLiteral(Bytes raw) { return decode(raw, sdtCDATA); }
    // Element and attribute names repeat: each distinct name is made once per document.
    const AnsiString& name(Bytes raw) { return m_arena.Name(raw); }
    QString decodeText(Bytes raw, TStringDataType type) const;

    TXMLLib& m_document;
    const TXMLLibConfig& m_options;
    TXMLArena& m_arena;
    const char* const m_begin;
    const char* m_p;
    const char* const m_end;
    std::string m_tagBuffer;
    // Names and values of the tree are made here, a few allocations for all of them.
    TTextBlocks m_texts;
    TXMLCommentList m_pending;
    // An instruction or a DOCTYPE was read inside the root: no further child of the root may come.
    bool m_instructionInRoot = false;
    bool m_doctypeInRoot = false;
    // The line where the last element ends, counted on from where it was counted last.
    const char* m_lineCounted = nullptr;
    int m_line = 1;
};

void Parser::moveTo(const char* to) {
    m_p = to;
}

void Parser::truncated(const char* where) {
    moveTo(m_end);
    throw EXMLInvalidFile(
        WithLine(QStringLiteral("invalid file! unexpected end of data in %1").arg(QLatin1String(where))));
}

AnsiString Parser::decode(Bytes raw, TStringDataType type) {
    return decode(raw, type, classifyValue(raw));
}

AnsiString Parser::decode(Bytes raw, TStringDataType type, const TValueBytes& kinds) {
    // Plain ASCII without references is the same text in every encoding: taken over as it is.
    const bool plain = (type == sdtCDATA || !kinds.Ampersand) && !kinds.HighBytes;
    if (plain)
        return AnsiString::fromBytes(m_texts.Copy(QByteArrayView(raw.data(), qsizetype(raw.size()))));
    return adapter().DecodeToAnsi(QByteArrayView(raw.data(), qsizetype(raw.size())), type, m_texts);
}

QString Parser::decodeText(Bytes raw, TStringDataType type) const {
    return adapter().StringDecode(viewOf(raw), type);
}

bool Parser::Run() {
    const TParsePosition position(m_begin, &m_p);
    TXMLNode& root = *m_document.Root();
    Bytes tag;
    if (!readTag(root.Comments(), Place::BeforeRoot, tag))
        return false;
    std::vector<TXMLNode*> open;
    if (startElement(root, tag, true, nullptr, nullptr))
        open.push_back(&root);
    while (!open.empty()) {
        TXMLNode& top = *open.back();
        if (m_pending.Count() > 0)
            m_pending.Clear();
        if (!readTag(m_pending, &top == &root ? Place::InRoot : Place::Deeper, tag))
            throw EXMLInvalidFile(WithLine(
                QStringLiteral("invalid file! element \"%1\" is not closed").arg(top.Name().toQString())));
        if (!tag.empty() && tag.front() == '/') {
            if (!isEndTagOf(tag, top))
                throw EXMLInvalidFile(
                    WithLine(QStringLiteral("invalid file! end tag \"<%1>\" does not close \"%2\"")
                                 .arg(quoted(tag), top.Name().toQString())));
            placeClosingComments(top, m_pending);
            open.pop_back();
            continue;
        }
        if (&top == &root && m_instructionInRoot)
            throw EXMLInvalidProcessingInstructions(
                QStringLiteral("invalid processing instructions position"));
        if (&top == &root && m_doctypeInRoot)
            throw EXMLInvalidDTD(QStringLiteral("invalid document type description"));
        if (int(open.size()) >= XMLMaxNestingDepth)
            throw EXMLInvalidFile(
                WithLine(QStringLiteral("invalid file! elements nested deeper than %1 levels")
                             .arg(XMLMaxNestingDepth)));
        TXMLNode* child = nullptr;
        const bool hasContent = startElement(top, tag, false, &top, &child);
        if (m_pending.Count() > 0)
            child->Comments().Assign(m_pending);
        if (hasContent)
            open.push_back(child);
    }
    // After the root element only comments, instructions and a DOCTYPE are read; the next tag and
    // everything behind it are left alone.
    readTag(root.Comments(), Place::AfterRoot, tag);
    return true;
}

bool Parser::readTag(TXMLCommentList& comments, Place place, Bytes& tag) {
    int illegalChars = 0;
    for (;;) {
        skipText(illegalChars);
        if (m_p >= m_end)
            return false;
        const Bytes rest(m_p, size_t(m_end - m_p));
        // Most tags are elements: the keywords below all begin with "<!" or "<?".
        if (rest.size() < 2 || (rest[1] != '!' && rest[1] != '?')) {
            tag = scanTag();
            return true;
        }
        if (startsWithNoCase(rest, "<!--")) {
            readComment(comments);
        } else if (startsWithNoCase(rest, "<?")) {
            readInstruction(place);
        } else if (startsWithNoCase(rest, "<!DOCTYPE")) {
            if (place == Place::Deeper)
                throw EXMLInvalidDTD(QStringLiteral("invalid document type description"));
            m_doctypeInRoot = m_doctypeInRoot || place == Place::InRoot;
            readDoctype();
        } else if (startsWithNoCase(rest, "<![CDATA[")) {
            // Text that is not an element's first content: skipped like any other such text.
            const char* close = find(m_p + 9, m_end, "]]>");
            if (!close)
                truncated("CDATA section");
            moveTo(close + 3);
        } else {
            tag = scanTag();
            return true;
        }
    }
}

void Parser::skipText(int& illegalChars) {
    const char* lt = static_cast<const char*>(std::memchr(m_p, '<', size_t(m_end - m_p)));
    const char* stop = lt ? lt : m_end;
    const int limit = m_options.ParserIllegalCharCounter;
    if (limit >= 0) {
        for (const char* q = m_p; q < stop; ++q) {
            if (uchar(*q) >= 0x80 && ++illegalChars >= limit) {
                moveTo(q);
                throw EXMLInvalidFile(QStringLiteral("invalid file!"));
            }
        }
    }
    moveTo(stop);
}

Bytes Parser::scanTag() {
    // Quotes are followed, so a ">" inside an attribute value does not end the tag.
    const char* q = m_p + 1;
    bool normalize = false;
    for (;;) {
        q = nextTagStop(q, m_end);
        if (q >= m_end || *q == '>')
            break;
        if (*q == '"' || *q == '\'') {
            const void* close = std::memchr(q + 1, *q, size_t(m_end - q - 1));
            q = close ? static_cast<const char*>(close) + 1 : m_end;
            continue;
        }
        // TAB, CR or LF outside quotes.
        normalize = true;
        ++q;
    }
    if (q >= m_end)
        truncated("tag");
    const Bytes raw(m_p + 1, size_t(q - m_p - 1));
    moveTo(q + 1);
    if (!normalize)
        return trimmed(raw);
    // TAB, CR and LF separate like blanks between names and attributes. Inside a quoted value they
    // stay: the writer puts them there literally, and they are part of the value.
    m_tagBuffer.clear();
    char quote = 0;
    for (const char c : raw) {
        if (quote) {
            if (c == quote)
                quote = 0;
            m_tagBuffer += c;
        } else {
            if (c == '"' || c == '\'')
                quote = c;
            m_tagBuffer += isLineBreakOrTab(c) ? ' ' : c;
        }
    }
    return trimmed(m_tagBuffer);
}

void Parser::readComment(TXMLCommentList& comments) {
    const char* close = find(m_p + 4, m_end, "-->");
    if (!close)
        truncated("comment");
    const Bytes text(m_p + 4, size_t(close - m_p - 4));
    moveTo(close + 3);
    comments.Add(decodeText(text, sdtComment));
}

void Parser::readInstruction(Place place) {
    if (place == Place::Deeper)
        throw EXMLInvalidProcessingInstructions(QStringLiteral("invalid processing instructions position"));
    m_instructionInRoot = m_instructionInRoot || place == Place::InRoot;
    const char* close = find(m_p + 2, m_end, "?>");
    if (!close)
        truncated("processing instruction");
    const Bytes text = trimmed(Bytes(m_p + 2, size_t(close - m_p - 2)));
    moveTo(close + 2);
    // Values are decoded one by one after the instruction is split, so that a quote written as a
    // reference stays inside its value.
    if (startsWithNoCase(text, "xml") && text.size() > 3 && isWhite(text[3]))
        readDeclaration(text.substr(3));
    else if (startsWithNoCase(text, "xml-stylesheet") && (text.size() == 14 || isWhite(text[14])))
        readStyleSheet(text.substr(14));
    else
        readUnknownInstruction(text, place);
}

void Parser::readDeclaration(Bytes text) {
    TXMLProcessingInstructions& pi = m_document.ProcessingInstructions();
    size_t i = 0;
    for (;;) {
        while (i < text.size() && isWhite(text[i]))
            ++i;
        if (i >= text.size())
            return;
        const Bytes rest = text.substr(i);
        Bytes value;
        if (startsWithNoCase(rest, "version")) {
            i += 7;
            // The writer puts the version back as it stands, so only plain ASCII text passes.
            const auto plain = [](char c) {
                return c > ' ' && c < 0x7F && c != '"' && c != '\'' && c != '&' && c != '<';
            };
            if (!readQuotedValue(text, i, true, true, value) ||
                !std::all_of(value.begin(), value.end(), plain))
                throw EXMLInvalidProcessingInstructions(QStringLiteral("xml header: invalid version tag"));
            pi.Version = toAnsi(value);
        } else if (startsWithNoCase(rest, "encoding")) {
            i += 8;
            if (!readQuotedValue(text, i, true, true, value))
                throw EXMLInvalidProcessingInstructions(QStringLiteral("xml header: invalid encoding tag"));
            // An encoding that is not registered raises ESAWrongEncodingException here.
            m_document.SetEncodingID(decodeText(value, sdtPIValues));
        } else if (startsWithNoCase(rest, "standalone")) {
            i += 10;
            if (!readQuotedValue(text, i, true, true, value))
                throw EXMLInvalidProcessingInstructions(QStringLiteral("xml header: invalid standalone tag"));
            if (equalsNoCase(value, "yes"))
                pi.Standalone = pisYes;
            else if (equalsNoCase(value, "no"))
                pi.Standalone = pisNo;
            else
                throw EXMLInvalidProcessingInstructions(
                    QStringLiteral("xml header: invalid standalone tag value \"%1\"")
                        .arg(decodeText(value, sdtPIValues)));
        } else {
            size_t stop = 0;
            while (stop < rest.size() && !isWhite(rest[stop]) && rest[stop] != '=')
                ++stop;
            throw EXMLInvalidProcessingInstructions(QStringLiteral("xml header: unknown identifier \"%1\"")
                                                        .arg(decodeText(rest.substr(0, stop), sdtPIValues)));
        }
    }
}

void Parser::readStyleSheet(Bytes text) {
    static const Bytes keywords[] = {"href", "type", "title", "media", "charset", "alternate"};
    auto sheet = std::make_unique<TXMLStyleSheet>();
    AnsiString* fields[] = {&sheet->HREF,  &sheet->DataType, &sheet->Title,
                            &sheet->Media, &sheet->Charset,  nullptr};
    size_t i = 0;
    for (;;) {
        while (i < text.size() && isWhite(text[i]))
            ++i;
        if (i >= text.size())
            break;
        const Bytes rest = text.substr(i);
        int k = 0;
        while (k < 6 && !startsWithNoCase(rest, keywords[k]))
            ++k;
        if (k == 6) {
            size_t stop = 0;
            while (stop < rest.size() && rest[stop] != ' ' && rest[stop] != '=')
                ++stop;
            throw EXMLInvalidProcessingInstructions(
                QStringLiteral("xml stylesheet: unknown identifier \"%1\"")
                    .arg(decodeText(rest.substr(0, stop), sdtPIValues)));
        }
        i += keywords[k].size();
        // A missing "=" or quote leaves the value empty.
        Bytes value;
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && text[i] == ' ')
                ++i;
            if (i < text.size() && text[i] == '"') {
                const size_t close = text.find('"', i + 1);
                const size_t stop = close == Bytes::npos ? text.size() : close;
                value = text.substr(i + 1, stop - i - 1);
                i = close == Bytes::npos ? text.size() : close + 1;
            }
        }
        if (fields[k])
            *fields[k] = decode(value, sdtPIValues);
        else
            sheet->Alternate = equalsNoCase(value, "yes");
    }
    if (sheet->HREF.isEmpty() || sheet->DataType.isEmpty())
        throw EXMLInvalidProcessingInstructions(
            QStringLiteral("xml stylesheet: missing required href and/or type tag"));
    m_document.ProcessingInstructions().StyleSheets().Add(std::move(sheet));
}

void Parser::readUnknownInstruction(Bytes text, Place place) {
    if (!m_options.AllowUnknownProcessingInstructions) {
        size_t stop = 0;
        while (stop < text.size() && text[stop] != ' ' && text[stop] != '=')
            ++stop;
        throw EXMLInvalidProcessingInstructions(QStringLiteral("unknown processing instruction \"%1\"")
                                                    .arg(decodeText(text.substr(0, stop), sdtPIValues)));
    }
    size_t i = 0;
    while (i < text.size() && !isWhite(text[i]))
        ++i;
    // Target and names are taken as they stand, as the writer writes them; values are decoded.
    auto pi = std::make_unique<TXMLUnknownPI>(toAnsi(text.substr(0, i)),
                                              place == Place::BeforeRoot ? uppPrefix : uppSuffix);
    while (i < text.size() && isWhite(text[i]))
        ++i;
    const Bytes raw = text.substr(i);
    pi->RawValue = decode(raw, sdtPIValues);
    // Pseudo-attributes name="value" or name='value'; any other text keeps the raw form only.
    bool valueList = true;
    size_t j = 0;
    while (valueList) {
        while (j < raw.size() && isWhite(raw[j]))
            ++j;
        if (j >= raw.size())
            break;
        const size_t start = j;
        while (j < raw.size() && !isWhite(raw[j]) && raw[j] != '=')
            ++j;
        const AnsiString name = toAnsi(raw.substr(start, j - start));
        Bytes value;
        valueList = readQuotedValue(raw, j, true, true, value);
        if (valueList && !pi->Values().Exists(name)) {
            try {
                pi->Values().Add(name)->Value().SetAsString(decode(value, sdtPIValues));
            } catch (const EXMLLibException&) {
                valueList = false;
            }
        }
    }
    if (!valueList)
        pi->Values().Clear();
    pi->ValueType = valueList ? uvtValueList : uvtRawValue;
    m_document.ProcessingInstructions().Unknown().Add(std::move(pi));
}

bool Parser::readLiteral(const char*& q, Bytes& literal) {
    // The opening quote is searched up to the end of the declaration.
    while (q < m_end && *q != '"' && *q != '\'' && *q != '>')
        ++q;
    if (q >= m_end)
        truncated("DOCTYPE");
    if (*q == '>')
        return false;
    const char quote = *q;
    const char* close = static_cast<const char*>(std::memchr(q + 1, quote, size_t(m_end - q - 1)));
    if (!close)
        truncated("DOCTYPE");
    literal = Bytes(q + 1, size_t(close - q - 1));
    q = close + 1;
    return true;
}

void Parser::readDoctype() {
    TXMLDocumentTypeDescription& dtd = m_document.DTD();
    const char* q = m_p + 9;
    while (q < m_end && isLow(*q))
        ++q;
    const char* nameStart = q;
    while (q < m_end && !isLow(*q) && *q != '>' && *q != '[')
        ++q;
    if (q >= m_end)
        truncated("DOCTYPE");
    dtd.RootNodeName = toAnsi(Bytes(nameStart, size_t(q - nameStart)));
    while (q < m_end && isLow(*q))
        ++q;
    const Bytes rest(q, size_t(m_end - q));
    Bytes literal;
    if (rest.starts_with('[')) {
        // The internal subset up to its matching "]"; brackets inside quotes do not count.
        int depth = 0;
        char quote = 0;
        const char* close = nullptr;
        for (const char* s = q; s < m_end && !close; ++s) {
            if (quote) {
                if (*s == quote)
                    quote = 0;
            } else if (*s == '"' || *s == '\'') {
                quote = *s;
            } else if (*s == '[') {
                ++depth;
            } else if (*s == ']' && --depth == 0) {
                close = s;
            }
        }
        if (!close)
            truncated("DOCTYPE");
        dtd.Location = delInternal;
        dtd.Content = toAnsi(trimmed(Bytes(q + 1, size_t(close - q - 1))));
        q = close + 1;
    } else if (startsWithNoCase(rest, "PUBLIC")) {
        q += 6;
        dtd.Location = delPublic;
        if (!readLiteral(q, literal))
            throw EXMLInvalidDTD(QStringLiteral("DOCTYPE: invalid public id literal"));
        dtd.PublicLiteral = decodeLiteral(literal);
        if (!readLiteral(q, literal))
            throw EXMLInvalidDTD(QStringLiteral("DOCTYPE: invalid uri literal"));
        dtd.URI = decodeLiteral(literal);
    } else if (startsWithNoCase(rest, "SYSTEM") || !rest.starts_with('>')) {
        if (startsWithNoCase(rest, "SYSTEM")) {
            q += 6;
            dtd.Location = delSystem;
        }
        if (!readLiteral(q, literal))
            throw EXMLInvalidDTD(QStringLiteral("DOCTYPE: invalid uri literal"));
        dtd.URI = decodeLiteral(literal);
    }
    const char* gt = static_cast<const char*>(std::memchr(q, '>', size_t(m_end - q)));
    if (!gt)
        truncated("DOCTYPE");
    moveTo(gt + 1);
}

bool Parser::startElement(TXMLNode& node, Bytes tag, bool isRoot, TXMLNode* parent, TXMLNode** created) {
    const bool empty = tag.ends_with('/');
    if (empty)
        tag.remove_suffix(1);
    const size_t blank = tag.find(' ');
    const Bytes name = tag.substr(0, blank);
    const Bytes attributes = blank == Bytes::npos ? Bytes() : tag.substr(blank);
    // A name beginning with "/" is an end tag where none belongs; a "[" would end the name where
    // the writer repeats it in a DOCTYPE.
    if (!isWritableName(name) || name.front() == '/' || name.find('[') != Bytes::npos)
        throw EXMLNodeNameInvalid(WithLine(QStringLiteral("node name \"%1\" is invalid!").arg(quoted(name))));
    TXMLNode* element = &node;
    if (isRoot)
        node.SetName(this->name(name));
    else
        element = *created = TXMLNode::CreateParsed(*parent, m_arena, this->name(name));
    // Each byte is counted once over the whole parse.
    if (!m_lineCounted)
        m_lineCounted = m_begin;
    if (m_p > m_lineCounted) {
        m_line += int(std::count(m_lineCounted, m_p, '\n'));
        m_lineCounted = m_p;
    }
    element->SetSourceLine(m_line);
    // The root keeps its attributes also where it may not show them.
    readAttributes(element->AttributesUnchecked(), attributes);
    if (empty)
        return false;
    readValue(*element);
    return true;
}

void Parser::readAttributes(TXMLAttributeList& attributes, Bytes text) {
    attributes.Clear();
    size_t i = 0;
    for (;;) {
        while (i < text.size() && isWhite(text[i]))
            ++i;
        if (i >= text.size())
            return;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\r' && text[i] != '\n' && text[i] != '=')
            ++i;
        if (i >= text.size())
            return;
        const Bytes name = trimmed(text.substr(start, i - start));
        while (i < text.size() && isWhite(text[i]))
            ++i;
        if (i >= text.size() || text[i] != '=')
            return;
        ++i;
        while (i < text.size() && isWhite(text[i]))
            ++i;
        if (i >= text.size() || !m_options.AttributeQuoteChars.test(uchar(text[i])))
            return;
        const char quote = text[i++];
        const size_t close = text.find(quote, i);
        if (close == Bytes::npos)
            return;
        if (!name.empty() && !isWritableName(name))
            throw EXMLNodeAttrNameInvalid(
                WithLine(QStringLiteral("TXMLAttribute.SetName(): Attribute name (\"%1\") is invalid!")
                             .arg(quoted(name))));
        // Empty and repeated names raise here, with the line.
        attributes.AddParsed(m_arena, this->name(name))
            ->Value()
            .SetAsString(decode(text.substr(i, close - i), sdtAttributeValue));
        i = close + 1;
    }
}

void Parser::readValue(TXMLNode& node) {
    const char* q = m_p;
    while (q < m_end && isLow(*q))
        ++q;
    if (startsWithNoCase(Bytes(q, size_t(m_end - q)), "<![CDATA[")) {
        const char* close = find(q + 9, m_end, "]]>");
        if (!close)
            truncated("CDATA section");
        const Bytes value(q + 9, size_t(close - q - 9));
        moveTo(close + 3);
        storeValue(node, value, true);
        return;
    }
    const char* lt = static_cast<const char*>(std::memchr(m_p, '<', size_t(m_end - m_p)));
    if (!lt) {
        moveTo(m_end);
        throw EXMLInvalidFile(WithLine(
            QStringLiteral("invalid file! element \"%1\" is not closed").arg(node.Name().toQString())));
    }
    const Bytes value(m_p, size_t(lt - m_p));
    moveTo(lt);
    storeValue(node, value, false);
}

void Parser::storeValue(TXMLNode& node, Bytes raw, bool cdata) {
    const bool dropLineBreaks = !cdata && !m_options.KeepCRLFInNodeValues;
    TValueBytes kinds = classifyValue(raw);
    const bool hasLineBreaks = dropLineBreaks && kinds.LineBreaks;
    const bool hasEscapedEnd = kinds.CloseBracket && raw.find("]]&") != Bytes::npos;
    std::string text;
    if (hasLineBreaks || hasEscapedEnd) {
        text.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            if (dropLineBreaks && (c == '\r' || c == '\n'))
                continue;
            // "]]&gt;" (in any case) stands for the "]]>" that a CDATA section cannot hold.
            if (c == ']' && startsWithNoCase(raw.substr(i), "]]&gt;")) {
                text += "]]>";
                i += 5;
                continue;
            }
            text += c;
        }
        raw = text;
        kinds = classifyValue(raw);
    }
    if (trimmed(raw).empty())
        return;
    node.Value().SetAsString(decode(raw, cdata ? sdtCDATA : sdtNodeValue, kinds));
    if (cdata)
        node.Value().SetUseCDATA(true);
}

bool Parser::isEndTagOf(Bytes tag, const TXMLNode& node) const {
    const Bytes name = tag.substr(1);
    const QByteArray& own = node.Name().bytes();
    if (!m_options.NodeNameCaseInsensitive)
        return name == Bytes(own.constData(), size_t(own.size()));
    return toAnsi(name).toQString().compare(node.Name().toQString(), Qt::CaseInsensitive) == 0;
}

void Parser::placeClosingComments(TXMLNode& node, const TXMLCommentList& comments) {
    if (comments.Count() == 0)
        return;
    TXMLNode* last = node.Nodes().Last();
    TXMLCommentList& target = last ? last->Comments() : node.Comments();
    for (int i = 0; i < comments.Count(); ++i) {
        TXMLComment comment;
        comment.Assign(*comments.Comments(i));
        comment.SetPosition(last ? cpPostNode : cpInsideNode);
        target.Add(comment);
    }
}

} // namespace

bool TXMLLib::parseBuffer(const char* begin, const char* end) {
    ParserLineNumber.store(1, std::memory_order_relaxed);
    struct LineCountEnd {
        ~LineCountEnd() { ParserLineNumber.store(0, std::memory_order_relaxed); }
    } lineCountEnd;
    // The blocks of the tree read last are used again when none of its nodes lives on.
    dropRoot();
    TXMLArena* arena = std::exchange(m_arena, nullptr);
    if (arena && !arena->Unused()) {
        arena->Release();
        arena = nullptr;
    }
    SetRoot(std::make_unique<TXMLNode>());
    const size_t size = size_t(end - begin);
    if (arena)
        arena->Reset(size);
    else
        arena = new TXMLArena(size);
    m_arena = arena;
    const TXMLArenaBulk bulk(arena);
    m_encodingIDPreselection.clear();
    m_dtd->Clear();
    m_pi->Clear();
    bool result = false;
    try {
        const qsizetype size = end - begin;
        if (size >= 3 && uchar(begin[0]) == 0xEF && uchar(begin[1]) == 0xBB && uchar(begin[2]) == 0xBF) {
            begin += 3;
            m_root->SetEncodingID(QStringLiteral("UTF-8"));
        } else if (size >= 1 &&
                   (begin[0] == 0 || (size >= 2 && ((uchar(begin[0]) == 0xFE && uchar(begin[1]) == 0xFF) ||
                                                    (uchar(begin[0]) == 0xFF && uchar(begin[1]) == 0xFE))))) {
            throw ESAWrongEncodingException(
                QStringLiteral("UTF-16/UTF-32 are not supported by this library"));
        }
        result = size > 0 && Parser(*this, *arena, begin, end).Run();
    } catch (...) {
        m_root->m_document = nullptr;
        m_root.reset();
        throw;
    }
    if (!result) {
        m_root->m_document = nullptr;
        m_root.reset();
    }
    return result;
}

bool TXMLLib::LoadFromString(const QByteArray& AString) {
    return parseBuffer(AString.constData(), AString.constData() + AString.size());
}

bool TXMLLib::LoadFromStream(QIODevice* AStream) {
    if (!AStream)
        return false;
    if (auto* buffer = qobject_cast<QBuffer*>(AStream)) {
        const QByteArray& data = buffer->data();
        const qsizetype from = std::clamp<qsizetype>(buffer->pos(), 0, data.size());
        return parseBuffer(data.constData() + from, data.constData() + data.size());
    }
    if (auto* mapped = dynamic_cast<TMemoryMappedFileStream*>(AStream)) {
        const qint64 from = std::clamp<qint64>(mapped->pos(), 0, mapped->size());
        return parseBuffer(mapped->Memory() + from, mapped->Memory() + mapped->size());
    }
    return LoadFromString(AStream->readAll());
}

bool TXMLLib::LoadFromFile(const QString& AFileName) {
    if (!FileExistsW(AFileName))
        return false;
    // Copy-on-write: the document is read where it lies, and nothing can reach the file.
    TMemoryMappedFileStream stream(AFileName, fmOpenRead | fmShareDenyWrite, QString(), true);
    return parseBuffer(stream.Memory(), stream.Memory() + stream.size());
}

} // namespace korvanta

/*
 * Extracts the plain text of an RTF document in one forward pass over its bytes. Each byte opens
 * or closes a group, starts a control sequence or is text. A stack of groups carries the state
 * that nested groups inherit, so closing a group restores what held before it. Two more pieces of
 * state link neighbouring tokens: how many fallback characters are still to be dropped after a
 * Unicode character, and whether a group has just been opened. Malformed or cut-off input raises
 * nothing; the text collected so far is returned.
 */
#include "text/RtfText.h"

#include "text/AnsiCodePage.h"

#include <array>
#include <utility>
#include <vector>

namespace korvanta {

namespace {

// Deeper nesting than any real document has is read flat, so input cannot grow the stack.
constexpr int RtfTextMaxDepth = 256;

// Copied from the parent when a group opens and discarded when it closes, so a change lasts until
// the end of its group.
struct RtfTextGroup {
    bool skip = false;
    int unicodeSkip = 1;
};

bool RtfTextIsSkippedDestination(const QByteArray& Word) {
    static constexpr std::array<const char*, 9> skipped{"fonttbl", "colortbl", "stylesheet", "info",  "pict",
                                                        "header",  "footer",   "listtable",  "object"};
    for (const char* name : skipped)
        if (Word == name)
            return true;
    return false;
}

// Gives -1 for anything else, which lets the caller reject an incomplete pair.
int RtfTextHexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool RtfTextIsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class RtfTextReader {
public:
    // The bottom entry stands for the text outside all groups; it is never popped, so current()
    // always has an element.
    explicit RtfTextReader(const QByteArray& Rtf) : m_in(Rtf) { m_groups.push_back({}); }

    QString Read() {
        while (m_pos < m_in.size()) {
            // The position moves on before the dispatch, so the handlers start behind the byte.
            // Bare line breaks only wrap the file and are no text.
            const char c = m_in[m_pos++];
            if (c == '{')
                openGroup();
            else if (c == '}')
                closeGroup();
            else if (c == '\\')
                controlSymbolOrWord();
            else if (c != '\r' && c != '\n')
                putByte(static_cast<unsigned char>(c));
        }
        return m_out;
    }

private:
    RtfTextGroup& current() { return m_groups.back(); }

    void openGroup() {
        // Groups beyond the limit are only counted, and their text is read with the state of the
        // deepest stored group.
        if (int(m_groups.size()) >= RtfTextMaxDepth) {
            ++m_flattened;
            return;
        }
        m_groups.push_back(current());
        m_groupStart = true;
    }

    // Counted groups are the innermost, so they close first. A surplus "}" changes nothing on the
    // stack.
    void closeGroup() {
        if (m_flattened > 0)
            --m_flattened;
        else if (m_groups.size() > 1)
            m_groups.pop_back();
        m_pendingSkip = 0;
    }

    // Characters of a "\uN" fallback are dropped one by one; a control symbol counts as one.
    bool consumeFallback() {
        if (m_pendingSkip <= 0)
            return false;
        --m_pendingSkip;
        return true;
    }

    void putByte(unsigned char Byte) {
        m_groupStart = false;
        // The fallback is counted down first, so the count stays right inside skipped groups too.
        if (consumeFallback() || current().skip)
            return;
        m_out += QChar(Windows1252ByteToUnicode(Byte));
    }

    // Does not look at the pending fallback; callers whose character may belong to one must call
    // consumeFallback first.
    void put(QChar Character) {
        if (!current().skip)
            m_out += Character;
    }

    void controlSymbolOrWord() {
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        if (!RtfTextIsLetter(c)) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        // A word ends after 32 letters at the latest; letters beyond that are read as text.
        while (m_pos < m_in.size() && RtfTextIsLetter(m_in[m_pos]) && m_pos - start < 32)
            ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
            // Ten digits at most enter the value, which keeps it far inside 64 bits; further
            // digits are consumed without effect.
            if (digits++ < 10)
                param = param * 10 + (m_in[m_pos] - '0');
            hasParam = true;
            ++m_pos;
        }
        if (negative)
            param = -param;
        // One blank after a control word belongs to it.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        controlWord(word, hasParam, param);
    }

    void controlSymbol(char c) {
        // Read and cleared in one step, so only the first token of a group can turn it into a
        // skipped one.
        const bool atGroupStart = std::exchange(m_groupStart, false);
        if (c == '*') {
            if (atGroupStart)
                current().skip = true;
            return;
        }
        // "\'e4" gives 14 * 16 + 4 = 228. The byte goes through putByte, which counts it against a
        // fallback, so this branch must return before the check below. Without two hexadecimal
        // digits nothing is written and the next characters are read normally.
        if (c == '\'') {
            int value = -1;
            if (m_pos + 1 < m_in.size()) {
                const int high = RtfTextHexDigit(m_in[m_pos]);
                const int low = RtfTextHexDigit(m_in[m_pos + 1]);
                if (high >= 0 && low >= 0) {
                    value = high * 16 + low;
                    m_pos += 2;
                }
            }
            if (value >= 0)
                putByte(static_cast<unsigned char>(value));
            return;
        }
        if (consumeFallback())
            return;
        if (c == '\\' || c == '{' || c == '}')
            put(QLatin1Char(c));
        else if (c == '~')
            put(QChar(0x00A0));
        else if (c == '\r' || c == '\n')
            put(QLatin1Char('\n'));
    }

    void controlWord(const QByteArray& Word, bool HasParam, long long Param) {
        const bool atGroupStart = std::exchange(m_groupStart, false);
        // Skipping lasts until the group closes and passes to the groups inside it. The same word
        // later in a group is no destination here.
        if (atGroupStart && RtfTextIsSkippedDestination(Word)) {
            current().skip = true;
            return;
        }
        if (Word == "uc") {
            current().unicodeSkip = HasParam && Param >= 0 && Param < 16 ? int(Param) : 1;
            return;
        }
        if (Word == "u" && HasParam) {
            // Values above 32767 are written negative.
            const long long unit = Param < 0 ? Param + 65536 : Param;
            if (unit >= 0 && unit <= 0xFFFF)
                put(QChar(char16_t(unit)));
            m_pendingSkip = current().unicodeSkip;
            return;
        }
        // Any other control word counts as one fallback character, whatever it would have written.
        if (consumeFallback())
            return;
        if (Word == "par" || Word == "line" || Word == "sect" || Word == "page")
            put(QLatin1Char('\n'));
        else if (Word == "tab")
            put(QLatin1Char('\t'));
        else if (Word == "emdash")
            put(QChar(0x2014));
        else if (Word == "endash")
            put(QChar(0x2013));
        else if (Word == "bullet")
            put(QChar(0x2022));
        else if (Word == "lquote")
            put(QChar(0x2018));
        else if (Word == "rquote")
            put(QChar(0x2019));
        else if (Word == "ldblquote")
            put(QChar(0x201C));
        else if (Word == "rdblquote")
            put(QChar(0x201D));
    }

    // Only a reference is held, so the bytes must outlive the reader.
    const QByteArray& m_in;
    qsizetype m_pos = 0;
    std::vector<RtfTextGroup> m_groups;
    int m_flattened = 0;
    int m_pendingSkip = 0;
    bool m_groupStart = false;
    QString m_out;
};

} // namespace

// The reader serves a single pass, as its position and groups are never reset.
QString RtfToText(const QByteArray& Rtf) {
    return RtfTextReader(Rtf).Read();
}

} // namespace korvanta

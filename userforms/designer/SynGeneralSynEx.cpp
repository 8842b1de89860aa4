/*
 * Colours script text line by line with Qt's syntax highlighter, in one pass from left to right
 * that recognises comments, quoted texts, numbers and listed words. A comment left open is passed
 * to the next line through the block state. Colours and the enabled switch highlight the document
 * again when they change, while edits to the keyword list do not, so the list is best filled
 * before the document is set.
 */
#include "designer/SynGeneralSynEx.h"

#include "drawing/ColorConvert.h"

namespace korvanta::userforms {

namespace {

// What a line's end leaves open for the next one.
enum TSynGeneralSynExState { synStateNone = -1, synStateBraceComment = 1, synStateParenComment = 2 };

bool synIsWordChar(QChar C) {
    return C.isLetterOrNumber() || C == u'_';
}

} // namespace

TSynGeneralSynEx::TSynGeneralSynEx(QObject* Parent) : QSyntaxHighlighter(Parent) {
    m_Formats[CommentAttri].setFontItalic(true);
    m_Formats[KeyAttri].setFontWeight(QFont::Bold);
}

// Highlighting again while disabled applies no formats, which is how the existing colours
// disappear.
void TSynGeneralSynEx::SetEnabled(bool Value) {
    if (Value == m_Enabled)
        return;
    m_Enabled = Value;
    rehighlight();
}

void TSynGeneralSynEx::SetForeground(TAttri Attri, int Color) {
    const QColor color = ToQColor(Color, Qt::black);
    // Each change highlights the whole text again; options applied anew mostly change nothing.
    if (m_Formats[Attri].hasProperty(QTextFormat::ForegroundBrush) && m_Formats[Attri].foreground() == QBrush(color))
        return;
    m_Formats[Attri].setForeground(color);
    rehighlight();
}

void TSynGeneralSynEx::AddKeyword(const QString& Word) {
    // The lower-case word is the key and the trimmed spelling the value, so " EndIf " is stored as
    // endif with EndIf. Blank input is ignored.
    if (!Word.trimmed().isEmpty())
        m_Keywords.insert(Word.trimmed().toLower(), Word.trimmed());
}

void TSynGeneralSynEx::ClearKeywords() {
    m_Keywords.clear();
}

QString TSynGeneralSynEx::KeywordOf(const QString& Word) const {
    return m_Keywords.value(Word.toLower());
}

bool TSynGeneralSynEx::isKeyword(QStringView Word) {
    // Most words are plain ASCII: folded into one reused buffer, without a new text per word.
    m_Folded.resize(Word.size());
    QChar* folded = m_Folded.data();
    for (qsizetype k = 0; k < Word.size(); ++k) {
        const char16_t c = Word[k].unicode();
        // Folding by 32 is right for A to Z alone, so a word with any other letter takes the
        // slower Unicode path.
        if (c >= 0x80)
            return m_Keywords.contains(Word.toString().toLower());
        folded[k] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return m_Keywords.contains(m_Folded);
}

void TSynGeneralSynEx::highlightBlock(const QString& Text) {
    // Set before the early return, so a disabled highlighter leaves no comment state behind for
    // the following lines.
    setCurrentBlockState(synStateNone);
    if (!m_Enabled)
        return;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    int open = previousBlockState();
    while (i < n) {
        // A comment open from the line before, or one that starts here.
        if (open == synStateNone) {
            if (Text[i] == u'{')
                open = synStateBraceComment;
            else if (Text[i] == u'(' && i + 1 < n && Text[i + 1] == u'*')
                open = synStateParenComment;
            if (open != synStateNone)
                i += open == synStateBraceComment ? 1 : 2;
        }
        if (open != synStateNone) {
            // An index of 0 means the comment came from the line before; otherwise the index
            // already stands behind the opening mark and the colour must reach back over it.
            const qsizetype start = i == 0 ? 0 : i - (open == synStateBraceComment ? 1 : 2);
            // Searching behind the opening mark means that (*) does not close itself, since its
            // star belongs to the opening.
            const qsizetype end = open == synStateBraceComment ? Text.indexOf(u'}', i)
                                                               : Text.indexOf(QStringLiteral("*)"), i);
            if (end < 0) {
                setFormat(int(start), int(n - start), m_Formats[CommentAttri]);
                setCurrentBlockState(open);
                return;
            }
            const qsizetype stop = end + (open == synStateBraceComment ? 1 : 2);
            setFormat(int(start), int(stop - start), m_Formats[CommentAttri]);
            i = stop;
            open = synStateNone;
            continue;
        }
        const QChar c = Text[i];
        // A text without a closing quote runs to the end of its line and leaves nothing open for
        // the next.
        if (c == u'"' || c == u'\'') {
            qsizetype end = Text.indexOf(c, i + 1);
            end = end < 0 ? n : end + 1;
            setFormat(int(i), int(end - i), m_Formats[StringAttri]);
            // Continues behind the closing quote, so braces inside a text never start a comment.
            i = end;
        } else if (c.isDigit()) {
            // Tested before words, because digits are word characters too: 12ab gives the number
            // 12 and then the word ab, while a12 is one word.
            qsizetype end = i;
            while (end < n && (Text[end].isDigit() || Text[end] == u'.' || Text[end] == u','))
                ++end;
            setFormat(int(i), int(end - i), m_Formats[NumberAttri]);
            i = end;
        } else if (synIsWordChar(c)) {
            qsizetype end = i;
            while (end < n && synIsWordChar(Text[end]))
                ++end;
            if (isKeyword(QStringView(Text).mid(i, end - i)))
                setFormat(int(i), int(end - i), m_Formats[KeyAttri]);
            i = end;
        } else {
            ++i;
        }
    }
}

} // namespace korvanta::userforms

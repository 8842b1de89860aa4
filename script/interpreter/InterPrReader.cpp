/*
 * Reads script source at the position (Z, S) and turns numeric tokens into values. Single
 * characters come from InterPrPeekChar, which checks the position against the text;
 * InterPrSkipBlanks moves over blanks, comments and line ends. Words come from one template that
 * takes the delimiter test as a parameter, so the word and number-token readers share the same
 * rules for comments and progress. Line changes that the debugger should see go through
 * nextScriptLine; a move behind a "|" comment bypasses it.
 */
#include "interpreter/InterPrReader.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "text/StringUtils.h"

#include <algorithm>

namespace korvanta {

namespace {

bool isScriptDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isScriptBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Skips blanks and consumes one character: was it Expected?
bool scriptCharFollows(TInterPr& I, char16_t Expected) {
    // At the end of the program the character read is 0, so a missing bracket there raises like a
    // wrong one.
    InterPrSkipBlanks(I);
    return InterPrReadChar(I) == QChar(Expected);
}

void nextScriptLine(TInterPr& I) {
    // The position is complete before the debug step, which therefore sees the start of the new
    // line.
    I.S = 1;
    ++I.Z;
    if (I.Debug)
        InterPrDebugStep(I);
}

} // namespace

int InterPrLineLength(const TInterPr& I) {
    if (I.Z < 0 || I.Z >= I.T.size())
        return -1;
    return int(I.T.at(I.Z).size());
}

QChar InterPrPeekChar(const TInterPr& I) {
    if (I.Z < 0 || I.Z >= I.T.size())
        return QChar();
    const QString& line = I.T.at(I.Z);
    // S counts from 1, the string from 0: in "ab" S = 2 gives "b", and S = 3, the line end, gives
    // 0.
    if (I.S < 1 || I.S > line.size())
        return QChar();
    return line.at(I.S - 1);
}

QChar InterPrReadChar(TInterPr& I) {
    const QChar c = InterPrPeekChar(I);
    // Only S moves, so a line end reads as 0 repeatedly until InterPrSkipBlanks goes to the next
    // line.
    ++I.S;
    return c;
}

void InterPrSkipBlanks(TInterPr& I) {
    const int count = int(I.T.size());
    for (;;) {
        if (I.Z < 0 || I.Z >= count)
            return;
        const QString& line = I.T.at(I.Z);
        const int length = int(line.size());
        while (I.S <= length && isScriptBlank(line.at(I.S - 1)))
            ++I.S;
        if (I.S <= length && line.at(I.S - 1) == u'|') {
            // The rest of the line is a comment; no pause for this move.
            I.S = 1;
            ++I.Z;
            continue;
        }
        // On the last line the position stays past the end instead, and the skip returns.
        if (I.S > length && I.Z < count - 1) {
            nextScriptLine(I);
            continue;
        }
        // The scan starts on the "{" itself and steps over it. An unclosed comment runs to the end
        // of the last line.
        if (I.S <= length && line.at(I.S - 1) == u'{') {
            for (;;) {
                const QString& current = I.T.at(I.Z);
                if (I.S <= current.size()) {
                    if (current.at(I.S - 1) == u'}')
                        break;
                    ++I.S;
                } else if (I.Z < count - 1) {
                    nextScriptLine(I);
                } else {
                    break;
                }
            }
            // Steps behind the "}". Blanks or a second comment after it stay unread, since the
            // function returns here.
            ++I.S;
        }
        return;
    }
}

QChar InterPrReadNextChar(TInterPr& I) {
    InterPrSkipBlanks(I);
    return InterPrPeekChar(I);
}

namespace {

// InterPrReadWord with a delimiter test that may look at the word read so far; the word is a view
// of its source line.
template <typename IsDelimiter> QStringView readScriptWord(TInterPr& I, IsDelimiter isDelimiter) {
    const int startS = I.S;
    const int startZ = I.Z;
    for (;;) {
        InterPrSkipBlanks(I);
        const int count = int(I.T.size());
        if (I.Z < 0 || I.Z >= count)
            return {};
        // A block comment that closes at the end of an earlier line also leaves S here; the loop
        // then goes on with the next line.
        if (I.S > I.T.at(I.Z).size()) {
            // Only the last line ends here after a skip.
            nextScriptLine(I);
            if (I.Z >= count)
                return {};
            continue;
        }
        const QString& line = I.T.at(I.Z);
        const int begin = I.S - 1;
        int end = begin;
        // "|" is tested before the delimiters, so it ends the scan even when the caller does not
        // name it. A "{" inside a word is an ordinary character unless it is a delimiter.
        while (end < line.size() && line.at(end) != u'|' &&
               !isDelimiter(line.at(end), QStringView(line).mid(begin, end - begin)))
            ++end;
        // With blank as a delimiter, "abc|x" is dropped but "abc |x" gives "abc", because the scan
        // stops at the blank first.
        if (end < line.size() && line.at(end) == u'|') {
            // A word that runs into a comment is dropped.
            I.S = 1;
            ++I.Z;
            continue;
        }
        I.S = end + 1;
        // An unchanged position means the read began right on a delimiter. Moving on keeps a
        // caller that reads words in a loop from standing still; one that needs the delimiter must
        // consume it first.
        if (end == begin && I.S == startS && I.Z == startZ) {
            I.S = 1;
            ++I.Z;
        }
        return QStringView(line).mid(begin, end - begin);
    }
}

} // namespace

QString InterPrReadWord(TInterPr& I, QStringView Delimiters) {
    return InterPrReadWordView(I, Delimiters).toString();
}

QString InterPrReadNumberToken(TInterPr& I) {
    // Past the first character the token is a word once it holds anything but digits and "-".
    auto isDelimiter = [wordLike = false](QChar c, QStringView token) mutable {
        // A word dropped at "|" starts again empty within the same read, so the state is reset
        // then. Looking at the last character is enough, as earlier calls saw the ones before it.
        if (token.isEmpty())
            wordLike = false;
        else if (!isScriptDigit(token.back()) && token.back() != u'-')
            wordLike = true;
        switch (c.unicode()) {
        case u' ':
        case u'\t':
        case u',':
        case u'(':
        case u')':
        case u'[':
        case u']':
        case u'+':
        case u'/':
        case u'*':
        case u':':
        case u';':
        case u'>':
        case u'^':
            return true;
        // "5-3" ends at the "-" and gives "5", while "-5-3" is read whole.
        case u'-':
            return !token.isEmpty() && token.front() != u'-';
        // "1.5.2" gives "1.5": the first "." follows digits only and stays, and its presence in
        // the token makes the second one a delimiter.
        case u'.':
            return wordLike;
        default:
            return false;
        }
    };
    return readScriptWord(I, isDelimiter).toString();
}

QString InterPrReadUpperWord(TInterPr& I, QStringView Delimiters) {
    return InterPrUpperCase(InterPrReadWord(I, Delimiters));
}

QStringView InterPrReadWordView(TInterPr& I, QStringView Delimiters) {
    // A plain loop: the sets are a few characters, asked once per character read.
    return readScriptWord(I, [Delimiters](QChar c, QStringView) {
        return std::find(Delimiters.begin(), Delimiters.end(), c) != Delimiters.end();
    });
}

bool InterPrUpperCaseIs(QStringView Word, const QString& UpperWord) {
    if (Word.size() != UpperWord.size())
        return false;
    for (qsizetype i = 0; i < Word.size(); ++i) {
        const char16_t c = Word.at(i).unicode();
        // One character outside ASCII hands the whole word to InterPrUpperCase, so both ways of
        // comparing agree.
        if (c >= 0x80)
            return InterPrUpperCase(Word.toString()) == UpperWord;
        if ((c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c) != UpperWord.at(i).unicode())
            return false;
    }
    return true;
}

QString InterPrUpperCase(const QString& Text) {
    // Most words are plain ASCII, and many are capitals already: those need no case mapping.
    qsizetype firstLower = -1;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text.at(i).unicode();
        if (c >= 0x80)
            return AnsiUpperCase(Text);
        if (firstLower < 0 && c >= u'a' && c <= u'z')
            firstLower = i;
    }
    if (firstLower < 0)
        return Text;
    QString upper = Text;
    for (qsizetype i = firstLower; i < upper.size(); ++i) {
        const char16_t c = upper.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            upper[i] = QChar(char16_t(c - u'a' + u'A'));
    }
    return upper;
}

void InterPrExpectOpenParen(TInterPr& I) {
    if (!scriptCharFollows(I, u'('))
        throw EInterRun(77);
}

void InterPrExpectEquals(TInterPr& I) {
    if (!scriptCharFollows(I, u'='))
        throw EInterRun(78);
}

void InterPrExpectCloseParen(TInterPr& I) {
    if (!scriptCharFollows(I, u')'))
        throw EInterRun(80);
}

void InterPrExpectOpenBracket(TInterPr& I) {
    if (!scriptCharFollows(I, u'['))
        throw EInterRun(81);
}

void InterPrExpectCloseBracket(TInterPr& I) {
    if (!scriptCharFollows(I, u']'))
        throw EInterRun(82);
}

void InterPrExpectComma(TInterPr& I) {
    if (!scriptCharFollows(I, u','))
        throw EInterRun(83);
}

void InterPrExpectDot(TInterPr& I) {
    if (!scriptCharFollows(I, u'.'))
        throw EInterRun(10);
}

double InterPrParseNumber(const QString& Text) {
    // Foreign characters are looked for first, so "1-2x" names the "x" and not the "-" where the
    // second pass would stop.
    for (QChar c : Text) {
        if (!isScriptDigit(c) && c != u'+' && c != u'-' && c != u'.')
            throw EInterRun(85, {Text, QString(c)});
    }
    if (Text.isEmpty())
        return 0;
    // Sign, digits, and a decimal point with more digits: the first character beyond that form
    // is the one that does not fit.
    qsizetype i = 0;
    if (Text.at(i) == u'+' || Text.at(i) == u'-')
        ++i;
    bool digits = false;
    while (i < Text.size() && isScriptDigit(Text.at(i))) {
        ++i;
        digits = true;
    }
    if (i < Text.size() && Text.at(i) == u'.') {
        ++i;
        while (i < Text.size() && isScriptDigit(Text.at(i))) {
            ++i;
            digits = true;
        }
    }
    // A text without digits can leave i at its end, as "-" does with i = 1; qMin then names the
    // last character.
    if (i < Text.size() || !digits)
        throw EInterRun(85, {Text, QString(Text.at(qMin(i, Text.size() - 1)))});
    return Text.toLatin1().toDouble();
}

// Operand comes before Running in the parameters: "-" with Operand 3 and Running 10 gives 7.
double InterPrApplyOperator(QChar Operator, double Operand, double Running) {
    switch (Operator.unicode()) {
    case u'+':
        return Running + Operand;
    case u'-':
        return Running - Operand;
    case u'*':
        return Running * Operand;
    case u'/':
        return Operand == 0 ? Running : Running / Operand;
    default:
        return Running;
    }
}

// An empty array raises for every index and passes -1 as the highest one.
void InterPrCheckIndex(const TVariable& Variable, int Index) {
    if (Index < 0 || Index >= Variable.List.size())
        RaiseIndexOutOfRange(Index, int(Variable.List.size()) - 1);
}

} // namespace korvanta

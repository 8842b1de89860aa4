// The source reader: words, blanks, comments and the reading position.

#include "interpreter/InterPrReader.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/EInterRun.h"

#include <functional>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Row two relies on '=' being in this set: reading "x=1" has to end at the '=' without a blank in
// between.
const QString StatementDelimiters = QStringLiteral(" ([+-*/,=<>:.^\t");

// One case: a source text, a start position, a read and the position it must leave. Columns count
// from 1 and lines from 0, so in "  x=1" the '=' stands at s 4, z 0.
struct TReaderRow {
    const char* name;
    const char* source;
    int s;
    int z;
    // Reads from the position and returns what it read, "/" between the pieces.
    std::function<QString(TInterPr&)> read;
    // An empty word leaves nothing between the slashes: "/c" is an empty word followed by c, and
    // "//-1" is two empty words followed by the number -1.
    QString expected;
    // One past the last character read, so "next" read from column 1 ends at 5. When a read runs
    // past the last line, this is 1 and expectedZ is the number of lines.
    int expectedS;
    int expectedZ;
};

// Reads count words one after another from the current position. Empty words are kept, so the
// result shows how many reads gave nothing.
QString Words(TInterPr& I, QStringView delimiters, int count) {
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(InterPrReadWord(I, delimiters));
    return words.join(u'/');
}

class SourceReader : public TScriptTest {};

// Each row is checked for its result and for the position it leaves, because the next read of a
// script starts from there. A change in how blanks, comments or line ends are skipped can keep the
// word and still move the position.
TEST_F(SourceReader, Rows) {
    const TReaderRow rows[] = {
        {"blanks, a statement and a line comment: the comment goes with the line end",
         "  x = 1 | Kommentar\ny", 1, 0, [](TInterPr& I) { return Words(I, u" ", 4); }, "x/=/1/y", 2, 1},
        {"statement delimiters stop before the delimiter", "  x=1", 1, 0,
         [](TInterPr& I) {
             // The word is read in a statement of its own because C++ does not fix the order in
             // which the operands of + are evaluated, and the peek has to come second.
             const QString word = InterPrReadWord(I, StatementDelimiters);
             return word + u'/' + InterPrPeekChar(I);
         },
         "x/=", 4, 0},
        {"a word that runs into | is dropped; reading goes on on the next line", "abc|mehr\nnext", 1, 0,
         [](TInterPr& I) { return InterPrReadWord(I, u" "); }, "next", 5, 1},
        {"a block comment over two lines is skipped as a whole; the blank behind it ends a first word",
         "{ a\n b } c", 1, 0, [](TInterPr& I) { return Words(I, u" ", 2); }, "/c", 7, 1},
        {"two block comments back to back need two skips", "{a}{b} c", 1, 0,
         [](TInterPr& I) {
             InterPrSkipBlanks(I);
             // After "{a}" the skip stops at column 4, on the next '{'. The second one stops at 7,
             // on the blank behind "{b}", not on the c.
             const QString first = QString::number(I.S);
             InterPrSkipBlanks(I);
             return first + u'/' + QString::number(I.S);
         },
         "4/7", 7, 0},
        {"at a delimiter without a blank before it: empty, and on to the next line", "(x)\ny", 1, 0,
         [](TInterPr& I) { return InterPrReadWord(I, u" ("); }, "", 1, 1},
        {"at a delimiter after blanks: empty, and the position stays at the delimiter", "  (x)", 1, 0,
         [](TInterPr& I) { return InterPrReadWord(I, u" ("); }, "", 3, 0},
        {"at the end of the last line a skip stays past the end", "ab", 3, 0,
         [](TInterPr& I) {
             // A skip alone does not leave the line here, whereas the word read in the next row
             // starts from the same position and moves on to S 1, Z 1.
             InterPrSkipBlanks(I);
             return QString::number(I.S);
         },
         "3", 3, 0},
        {"a word read at the end of the last line is empty and Z becomes the line count", "ab", 3, 0,
         [](TInterPr& I) { return InterPrReadWord(I, u" "); }, "", 1, 1},
        {"after the last line words stay empty and Z stays at the line count", "ab", 1, 1,
         [](TInterPr& I) { return Words(I, u" ", 2) + u'/' + QString::number(InterPrLineLength(I)); }, "//-1",
         1, 1},
        {"line ends and blank lines are skipped", "a\n\n  \t\n b", 2, 0,
         [](TInterPr& I) { return InterPrReadWord(I, u" "); }, "b", 3, 3},
        {"an unclosed block comment runs to the end", "x { bis zum\nEnde", 2, 0,
         [](TInterPr& I) {
             // With no closing brace both lines are used up, so the word is empty and Z ends at 2,
             // the line count.
             const QString word = InterPrReadWord(I, u" ");
             return word + u'/' + QString::number(I.Z);
         },
         "/2", 1, 2},
        {"peek and read outside the text give 0; read still advances", "a", 2, 0,
         [](TInterPr& I) {
             // The peek leaves S at 2, and only the read moves it to 3, although there is no
             // character at either place.
             const QString peeked = QString::number(InterPrPeekChar(I).unicode());
             return peeked + u'/' + QString::number(InterPrReadChar(I).unicode());
         },
         "0/0", 3, 0},
        {"next char skips, does not consume", " \t( x", 1, 0,
         [](TInterPr& I) { return QString(InterPrReadNextChar(I)); }, "(", 3, 0},
        {"an upper word is upper-cased one for one", "straße", 1, 0,
         [](TInterPr& I) { return InterPrReadUpperWord(I, u" "); }, "STRAßE", 7, 0},
        {"a lone comment line", "| nur Kommentar", 1, 0, [](TInterPr& I) { return InterPrReadWord(I, u" "); },
         "", 1, 1},
    };
    for (const TReaderRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Decoding as UTF-8 makes ß a single character, so "straße" has six and the position
        // behind it is 7. Counted in bytes it would be 8.
        auto I = InterPrCreate(QString::fromUtf8(row.source), nullptr);
        I->S = row.s;
        I->Z = row.z;
        // The read has to come before the two position checks, since it is what moves S and Z.
        EXPECT_EQ(row.read(*I), row.expected);
        EXPECT_EQ(I->S, row.expectedS);
        EXPECT_EQ(I->Z, row.expectedZ);
    }
}

// Two blanks put the character in question at column 3, so S is 4 once it has been consumed. The
// same value is required after an error: the wrong character is used up before the exception
// leaves the function.
TEST_F(SourceReader, ExpectedCharactersAreConsumedEvenWhenWrong) {
    const struct {
        void (*expect)(TInterPr&);
        char good;
        int number;
    } rows[] = {
        {InterPrExpectOpenParen, '(', 77},    {InterPrExpectEquals, '=', 78},
        {InterPrExpectCloseParen, ')', 80},   {InterPrExpectOpenBracket, '[', 81},
        {InterPrExpectCloseBracket, ']', 82}, {InterPrExpectComma, ',', 83},
        {InterPrExpectDot, '.', 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        auto good = InterPrCreate(QStringLiteral("  ") + QChar(row.good) + QStringLiteral("x"), nullptr);
        EXPECT_NO_THROW(row.expect(*good));
        EXPECT_EQ(good->S, 4);
        auto bad = InterPrCreate(QStringLiteral("  ?x"), nullptr);
        try {
            row.expect(*bad);
            // Reached only if nothing was thrown. It records a failure without leaving the test,
            // so the position is still checked and the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), row.number);
            EXPECT_FALSE(e.Message().startsWith(QStringLiteral("Language-Error")));
        }
        EXPECT_EQ(bad->S, 4);
    }
}

// A sign may stand in front, and the digits on one side of the point may be missing. An empty text
// counts as 0 and is no error.
TEST_F(SourceReader, NumericLiterals) {
    EXPECT_EQ(InterPrParseNumber(QString()), 0);
    EXPECT_EQ(InterPrParseNumber(QStringLiteral("1.5")), 1.5);
    EXPECT_EQ(InterPrParseNumber(QStringLiteral("-12")), -12);
    EXPECT_EQ(InterPrParseNumber(QStringLiteral("+.5")), 0.5);
    EXPECT_EQ(InterPrParseNumber(QStringLiteral("7.")), 7);
    // The character named is the first that does not fit, so "1.2.3" names the second point. Where
    // there are no digits, as in "+" and "-.", it is the last character. The last row is a digit
    // outside ASCII, which is refused too.
    const struct {
        const char* text;
        const char* offending;
    } bad[] = {
        {"12a", "a"}, {"1,5", ","}, {"1-2", "-"}, {"1.2.3", "."}, {"+", "+"}, {"-.", "."}, {"١", "١"},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.text);
        try {
            InterPrParseNumber(QString::fromUtf8(row.text));
            ADD_FAILURE() << "no error";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), 85);
            // This has to be an ASSERT because the next lines index into the arguments, and it
            // ends the test before they can reach past the end.
            ASSERT_EQ(e.Args().size(), 2u);
            EXPECT_EQ(std::get<QString>(e.Args()[0].Value()), QString::fromUtf8(row.text));
            EXPECT_EQ(std::get<QString>(e.Args()[1].Value()), QString::fromUtf8(row.offending));
        }
    }
    EXPECT_EQ(MessageOf<EInterRun>([] { InterPrParseNumber(QStringLiteral("12a")); }),
              QStringLiteral("Die Zahl 12a enthält ein ungültiges Zeichen (a)!"));
}

// The running value is the last argument and the left operand: '-' with 2 and 5 gives 5 - 2 = 3,
// and '/' gives 5 / 2 = 2.5. Division by zero and an unknown operator both return the 5 unchanged.
TEST_F(SourceReader, OperatorsKeepTheRunningValueWhereTheyCannotApply) {
    EXPECT_EQ(InterPrApplyOperator(u'+', 2, 5), 7);
    EXPECT_EQ(InterPrApplyOperator(u'-', 2, 5), 3);
    EXPECT_EQ(InterPrApplyOperator(u'*', 2, 5), 10);
    EXPECT_EQ(InterPrApplyOperator(u'/', 2, 5), 2.5);
    EXPECT_EQ(InterPrApplyOperator(u'/', 0, 5), 5);
    EXPECT_EQ(InterPrApplyOperator(u'%', 2, 5), 5);
}

TEST_F(SourceReader, AnIndexOutsideTheArrayNamesTheHighestIndex) {
    TVariable array;
    array.List.resize(3);
    EXPECT_NO_THROW(InterPrCheckIndex(array, 0));
    EXPECT_NO_THROW(InterPrCheckIndex(array, 2));
    // One below and one above the valid range 0 to 2. The message names the highest index, 2, and
    // not the size, 3.
    for (int index : {-1, 3}) {
        try {
            InterPrCheckIndex(array, index);
            ADD_FAILURE() << index;
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), 93);
            EXPECT_EQ(
                e.Message(),
                QStringLiteral("Der Index %1 liegt außerhalb des Feldes (höchster Index 2)!").arg(index));
        }
    }
}

} // namespace

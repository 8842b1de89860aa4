/*
 * Checks how tokenizers split a text at any character of a separator set, and how the skip width
 * folds neighbouring separators. A table fixes the results for short texts; two random tests then
 * run tokenizers in step over the same text, so that copies and views, or one separator and a set,
 * must give the same tokens. The rest covers the cursor, which counting leaves alone and Reset
 * takes to the start, and access to tokens by number.
 */
#include "text/Tokenizer.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Reads from the cursor to the end, so the tokenizer must be fresh or reset to give the whole
// list.
QStringList allTokens(TTokenizer& t) {
    QStringList tokens;
    while (!t.TokenEnd())
        tokens << t.TokenNext();
    return tokens;
}

struct SplitCase {
    const char* name;
    const char* source;
    const char* separators;
    // 0 folds a run of any length into one separator, 1 lets each separator count, 2 folds at most
    // two: in "a,,,b" the first two commas make one separator and the third another, with an empty
    // token between them.
    int skipWidth;
    QStringList expected;
};
// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class TokenizerSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TokenizerSplit, YieldsTheTokens) {
    const SplitCase& c = GetParam();
    TTokenizer t(QString::fromUtf8(c.source), QString::fromUtf8(c.separators), c.skipWidth);
    EXPECT_EQ(allTokens(t), c.expected);
    // The cursor is at the end by now; the count must still cover the whole text.
    EXPECT_EQ(t.TokenCount(), c.expected.size());
}

// The case names become part of the test names, so they must be unique and hold no blanks or
// punctuation. A separator ends the token before it: "a,b," is over after "b", while the second
// comma in "a,," ends an empty token.
INSTANTIATE_TEST_SUITE_P(
    Table, TokenizerSplit,
    ::testing::Values(SplitCase{"NeighboursGiveEmptyTokenWithWidthOne", "a,,b", ",", 1, {"a", "", "b"}},
                      SplitCase{"NeighboursFoldWithUnlimitedWidth", "a,,b", ",", 0, {"a", "b"}},
                      SplitCase{"LeadingSeparatorGivesEmptyFirstToken", ",a", ",", 1, {"", "a"}},
                      SplitCase{"LeadingSeparatorSkippedWithUnlimitedWidth", ",a", ",", 0, {"a"}},
                      SplitCase{"FinalSeparatorGivesNoEmptyToken", "a,b,", ",", 1, {"a", "b"}},
                      SplitCase{"TwoFinalSeparatorsGiveOneEmptyToken", "a,,", ",", 1, {"a", ""}},
                      SplitCase{"EmptySource", "", ",", 1, {}},
                      SplitCase{"WidthTwoFoldsPairs", "a,,,b", ",", 2, {"a", "", "b"}},
                      SplitCase{"EverySeparatorCharacterCounts", "a;b|c", ";|", 1, {"a", "b", "c"}},
                      SplitCase{
                          "DefaultSet", "Hallo Welt,(Test)-1*2", "", 0, {"Hallo", "Welt", "Test", "1", "2"}},
                      SplitCase{"WideSeparator", "a€b€€c", "€", 0, {"a", "b", "c"}},
                      SplitCase{"UmlautsAreNoSeparators", "Müller Straße", "", 0, {"Müller", "Straße"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The view of each token is the token, for the plain tokenizer and for one that keeps the
// separators around its tokens (which it still does when read through views).
TEST(Tokenizer, TokenViewsAreTheTokens) {
    const QString alphabet = QStringLiteral("ab;;,  1.5€");
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(17);
    for (int n = 0; n < 2000; ++n) {
        QString source;
        for (int i = random.bounded(20); i > 0; --i)
            source += alphabet.at(random.bounded(int(alphabet.size())));
        const QString separators = n % 2 ? QStringLiteral(";") : QString();
        const int width = random.bounded(3);
        // Each tokenizer has its own cursor; the loop takes one token from all four per round to
        // keep them in step.
        TTokenizer copies(source, separators, width);
        TTokenizer views(source, separators, width);
        TETokenizer copiesE(source, separators, width);
        TETokenizer viewsE(source, separators, width);
        while (!copies.TokenEnd()) {
            ASSERT_FALSE(views.TokenEnd());
            const QString token = copies.TokenNext();
            EXPECT_EQ(views.TokenNextView().toString(), token) << source.toStdString();
            EXPECT_EQ(views.TokenAt(), copies.TokenAt());
            EXPECT_EQ(viewsE.TokenNextView().toString(), copiesE.TokenNext());
            EXPECT_EQ(viewsE.TokenSep(false), copiesE.TokenSep(false));
            EXPECT_EQ(viewsE.TokenSep(true), copiesE.TokenSep(true));
        }
        EXPECT_TRUE(views.TokenEnd());
        EXPECT_TRUE(views.TokenNextView().isEmpty());
    }
}

// One separator is searched for by the library; the same separator written twice goes through the
// test of every character. Both must split random texts alike, at every width.
TEST(Tokenizer, OneSeparatorSplitsAsTheCharacterByCharacterScan) {
    const QString alphabet = QStringLiteral("a;;9 .€\u00FC");
    QRandomGenerator random(29);
    for (int n = 0; n < 3000; ++n) {
        QString source;
        for (int i = random.bounded(n % 10 == 0 ? 200 : 24); i > 0; --i)
            source += alphabet.at(random.bounded(int(alphabet.size())));
        const QString separator = n % 3 == 0 ? QStringLiteral("€") : QStringLiteral(";");
        const int width = random.bounded(3);
        TTokenizer searched(source, separator, width);
        TTokenizer scanned(source, separator + separator, width);
        while (!scanned.TokenEnd()) {
            ASSERT_FALSE(searched.TokenEnd()) << source.toStdString();
            ASSERT_EQ(searched.TokenNextView().toString(), scanned.TokenNext()) << source.toStdString();
            ASSERT_EQ(searched.TokenAt(), scanned.TokenAt()) << source.toStdString();
        }
        EXPECT_TRUE(searched.TokenEnd()) << source.toStdString();
        // Only this one is reset: the count must be the same from the start and from the end of
        // the text.
        searched.Reset();
        EXPECT_EQ(searched.TokenCount(), scanned.TokenCount()) << source.toStdString();
    }
}

TEST(Tokenizer, DefaultSetHoldsControlCharacters) {
    const QString source =
        QStringLiteral("a") + QChar(0) + u'b' + QChar(0x1A) + u'c' + QChar(0x8D) + u'd' + u'\t' + u'e';
    TTokenizer t(source);
    EXPECT_EQ(allTokens(t), (QStringList{"a", "b", "c", "d", "e"}));
}

TEST(Tokenizer, CountPutsTheCursorBackAndResetRestarts) {
    TTokenizer t(QStringLiteral("a b c"));
    EXPECT_EQ(t.TokenNext(), QStringLiteral("a"));
    // Counting in mid-run gives all three tokens, and the next read still yields "b".
    EXPECT_EQ(t.TokenCount(), 3);
    EXPECT_EQ(t.TokenNext(), QStringLiteral("b"));
    EXPECT_EQ(t.TokenAt(), 3);
    t.Reset();
    EXPECT_EQ(t.TokenNext(), QStringLiteral("a"));
    // The plain tokenizer keeps no separators, though a blank follows "a" here.
    EXPECT_EQ(t.TokenSep(true), QString());
}

// The opening bracket is reported twice, after "x" and then before "y"; at the start of the text
// there is nothing before the token.
TEST(ETokenizer, RemembersTheSeparatorsAroundTheToken) {
    TETokenizer t(QStringLiteral("x(y)"));
    EXPECT_EQ(t.TokenNext(), QStringLiteral("x"));
    EXPECT_EQ(t.TokenSep(false), QString());
    EXPECT_EQ(t.TokenSep(true), QStringLiteral("("));
    EXPECT_EQ(t.TokenNext(), QStringLiteral("y"));
    EXPECT_EQ(t.TokenSep(false), QStringLiteral("("));
    EXPECT_EQ(t.TokenSep(true), QStringLiteral(")"));
}

TEST(Token, NumbersCountFromOneAndZeroOrLessMeansTheLast) {
    TToken t(QStringLiteral("eins,zwei,drei"), QStringLiteral(","), 1);
    EXPECT_EQ(t.Token(1), QStringLiteral("eins"));
    EXPECT_EQ(t.Token(3), QStringLiteral("drei"));
    EXPECT_EQ(t.Token(0), QStringLiteral("drei"));
    EXPECT_EQ(t.Token(-5), QStringLiteral("drei"));
    // Past the last token the result is empty; only zero and negative numbers are turned into the
    // last one.
    EXPECT_EQ(t.Token(4), QString());
    EXPECT_EQ(t.TokenCount(), 3);
    EXPECT_TRUE(t.TokenEnd());
}

TEST(Token, AtTokenGivesStartPositions) {
    TToken t(QStringLiteral("ab cd"));
    EXPECT_EQ(t.AtToken(1), 1);
    EXPECT_EQ(t.AtToken(2), 4);
    EXPECT_EQ(t.AtToken(0), 4);
    // Positions count from 1, and a number past the last token gives the length plus one: 5 + 1.
    EXPECT_EQ(t.AtToken(4), 6);
}

TEST(Token, EmptySourceHasNoTokens) {
    TToken t(QString(), QStringLiteral(","), 1);
    EXPECT_TRUE(t.TokenEnd());
    EXPECT_EQ(t.TokenCount(), 0);
    EXPECT_EQ(t.Token(1), QString());
    EXPECT_EQ(t.Token(0), QString());
    EXPECT_EQ(t.AtToken(0), 1);
}

TEST(GetToken, ReadsOneFieldOfASeparatedLine) {
    // Width 1 keeps the empty third field; folding the two semicolons would move the name to field
    // 3.
    EXPECT_EQ(GetToken(QStringLiteral("8000;6301;;Müller"), QStringLiteral(";"), 4, 1),
              QStringLiteral("Müller"));
    EXPECT_EQ(GetToken(QStringLiteral("8000;6301;;Müller"), QStringLiteral(";"), 3, 1), QString());
}

} // namespace

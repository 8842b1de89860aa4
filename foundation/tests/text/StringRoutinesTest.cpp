// WStrings and StringUtils: substring routines, translation, padding, casing, tests, number words,
// wildcard matching, escaping of control characters.
#include "text/FormatSettings.h"
#include "text/StringUtils.h"
#include "text/WStrings.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Lengths out of range are no error: a negative count gives an empty text, and a part longer than
// the text gives the whole text. FixLength cuts at the right or fills at the right, so the result
// has the asked length.
TEST(WStrings, FixedAndRepeatedText) {
    EXPECT_EQ(SpaceString(3), QStringLiteral("   "));
    EXPECT_EQ(SpaceString(-1), QString());
    EXPECT_EQ(RepeatStr(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(LeftPart(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    EXPECT_EQ(LeftPart(QStringLiteral("abc"), 9), QStringLiteral("abc"));
    EXPECT_EQ(RightPart(QStringLiteral("abc"), 2), QStringLiteral("bc"));
    EXPECT_EQ(FixLength(QStringLiteral("abcdef"), 3, u'.'), QStringLiteral("abc"));
    EXPECT_EQ(FixLength(QStringLiteral("ab"), 4, u'.'), QStringLiteral("ab.."));
}

// Mind the order of arguments: KeepChars and DropChars take the set first and the text second,
// RemoveChars takes the text first. As both are strings, the compiler does not notice a swap.
TEST(WStrings, CharacterSets) {
    EXPECT_TRUE(IsCharInStr(u'b', QStringLiteral("abc")));
    EXPECT_FALSE(IsCharInStr(u'b', QString()));
    EXPECT_EQ(KeepChars(QStringLiteral("0123456789"), QStringLiteral("Tel. 0221/123")),
              QStringLiteral("0221123"));
    EXPECT_EQ(DropChars(QStringLiteral(" ./"), QStringLiteral("Tel. 0221/123")),
              QStringLiteral("Tel0221123"));
    EXPECT_EQ(RemoveChars(QStringLiteral("Tel. 0221/123"), QStringLiteral(" ./")),
              QStringLiteral("Tel0221123"));
}

TEST(StringUtils, ControlCharactersOfOutsideTextAreWrittenAsHexEscapes) {
    // The literal with U+009B is split because a hex escape takes all hex digits that follow, and
    // the "2" would become part of it. U+00A0, just above the C1 range, stays as it is. So does a
    // backslash already in the text, so an escaped text cannot be turned back with certainty.
    const struct {
        const char16_t* Text;
        const char* Shown;
    } cases[] = {
        {u"\x1b[31mRot", "\\x1b[31mRot"},
        {u"a\r\nb\tc\x7f", "a\\x0d\\x0ab\\x09c\\x7f"},
        // C1: a terminal may take U+009B for the escape sequence's start.
        {u"\x9b"
         "2J\x85",
         "\\x9b2J\\x85"},
        {u"Grüße \u00a0\\x1b", "Grüße \u00a0\\x1b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControlCharacters(QString::fromUtf16(c.Text)), QString::fromUtf8(c.Shown))
            << QString::fromUtf8(c.Shown).toStdString();
}

// Positions count from 1, and 0 means not found. A match at 2 with length 1 moves pos to 3, ready
// for the next call, so repeated calls walk through the text. Without a further match pos stays
// where it was.
TEST(WStrings, FindSubStrFromMovesThePosition) {
    qint32 pos = 1;
    EXPECT_EQ(FindSubStrFrom(QStringLiteral("aXbXc"), QStringLiteral("X"), pos), 2);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(FindSubStrFrom(QStringLiteral("aXbXc"), QStringLiteral("X"), pos), 4);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(FindSubStrFrom(QStringLiteral("aXbXc"), QStringLiteral("X"), pos), 0);
    EXPECT_EQ(pos, 5);
    // The first attempt at position 1 fails only at its third character. The search must go on at
    // position 2 and not behind the characters already compared.
    pos = 1;
    EXPECT_EQ(FindSubStrFrom(QStringLiteral("aaab"), QStringLiteral("aab"), pos), 2);
}

// Matches do not overlap, so "aa" is found twice in "aaaaa". The last argument is the number of
// characters skipped: after 2 of them only one dash of "a-b-c" is left, and a negative number
// counts as 0. For PosNthSubStr, occurrence 0 means the last one, and the position returned still
// counts from the start of the whole text.
TEST(WStrings, CountAndNthOccurrence) {
    EXPECT_EQ(CountSubStr(QStringLiteral("aa"), QStringLiteral("aaaaa"), 0), 2);
    EXPECT_EQ(CountSubStr(QStringLiteral("-"), QStringLiteral("a-b-c"), 2), 1);
    EXPECT_EQ(CountSubStr(QStringLiteral("-"), QStringLiteral("a-b-c"), -4), 2);
    EXPECT_EQ(CountSubStr(QString(), QStringLiteral("abc"), 0), 0);
    EXPECT_EQ(PosNthSubStr(QStringLiteral("-"), QStringLiteral("a-b-c-d"), 2, 0), 4);
    EXPECT_EQ(PosNthSubStr(QStringLiteral("-"), QStringLiteral("a-b-c-d"), 0, 0), 6);
    EXPECT_EQ(PosNthSubStr(QStringLiteral("-"), QStringLiteral("a-b-c-d"), 4, 0), 0);
    EXPECT_EQ(PosNthSubStr(QStringLiteral("-"), QStringLiteral("a-b-c-d"), 1, 2), 4);
}

// The last two arguments are the first occurrence to replace and how many. With 2 and 1 only the
// second dash changes; a count of 0 means all from there on, and occurrence 0 works like the
// first. An empty search text leaves the text as it is.
TEST(WStrings, ReplaceSubStrExFromAnOccurrenceAndUpToACount) {
    EXPECT_EQ(ReplaceSubStrEx(QStringLiteral("a-b-c-d"), QStringLiteral("-"), QStringLiteral("+"), 2, 1),
              QStringLiteral("a-b+c-d"));
    EXPECT_EQ(ReplaceSubStrEx(QStringLiteral("a-b-c-d"), QStringLiteral("-"), QStringLiteral("<>"), 0, 0),
              QStringLiteral("a<>b<>c<>d"));
    EXPECT_EQ(ReplaceSubStrEx(QStringLiteral("a-b-c-d"), QStringLiteral("-"), QString(), 2, 0),
              QStringLiteral("a-bcd"));
    EXPECT_EQ(ReplaceSubStrEx(QStringLiteral("abc"), QString(), QStringLiteral("x"), 1, 0),
              QStringLiteral("abc"));
    EXPECT_EQ(ReplaceSubStrEx(QString(), QStringLiteral("a"), QStringLiteral("x"), 1, 0), QString());
}

// The arguments are the characters to replace, the text and the replacements. A replacement list
// that is too short is filled up, so with "ab" and "b" both letters become b. Without the last
// argument the pairs are applied one after the other: "a" becomes b by the first pair and then c
// by the second. With it a character is replaced once. If either list is empty, nothing changes.
TEST(TranslateChars, FillsTheTargetAndChainsUnlessFirstMatchOnly) {
    EXPECT_EQ(TranslateChars("ab", "abc", "b", false), AnsiString("bbc"));
    EXPECT_EQ(TranslateChars("ab", "a", "bc", false), AnsiString("c"));
    EXPECT_EQ(TranslateChars("ab", "a", "bc", true), AnsiString("b"));
    EXPECT_EQ(TranslateChars("", "abc", "x", false), AnsiString("abc"));
    EXPECT_EQ(TranslateChars("a", "abc", "", false), AnsiString("abc"));
}

// The upper bound is passed first on purpose. No seed is given, so only the length and the range
// of the characters can be checked, not the text itself.
TEST(RandomString, StaysWithinTheBoundsAndSwapsThem) {
    const QString text = RandomString(500, u'Z', u'A');
    ASSERT_EQ(text.size(), 500);
    for (QChar c : text)
        EXPECT_TRUE(c >= u'A' && c <= u'Z') << int(c.unicode());
    EXPECT_EQ(RandomString(0, u'A', u'Z'), QString());
    // Only the low bytes of the bounds count.
    EXPECT_EQ(RandomString(3, QChar(0x0141), QChar(0x0141)), QStringLiteral("AAA"));
}

// One character must stay one character, so ß is kept instead of becoming SS. UpperCase and
// LowerCase change ASCII letters only and leave umlauts alone, while the Ansi forms change them
// too. In the AnsiString form µ stays although Unicode has a capital for it, and ÿ becomes Ÿ.
// SameTextA ignores case but does not treat ü and ue as equal.
TEST(Casing, KeepsOneCharacterForOne) {
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("straße")), QStringLiteral("STRAßE"));
    EXPECT_EQ(AnsiLowerCase(QStringLiteral("ÄÖÜ")), QStringLiteral("äöü"));
    EXPECT_EQ(UpperCase(QStringLiteral("müller")), QStringLiteral("MüLLER"));
    EXPECT_EQ(LowerCase(QStringLiteral("MÜLLER")), QStringLiteral("mÜller"));
    EXPECT_EQ(AnsiUpperCase(AnsiString("äµÿ")), AnsiString("ÄµŸ"));
    EXPECT_TRUE(SameTextA("Müller", "MÜLLER"));
    EXPECT_FALSE(SameTextA("Müller", "Mueller"));
}

// Control characters such as U+0001 are cut like blanks, but only at the ends; the blank between a
// and b stays.
TEST(Trim, CutsBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(Trim(QStringLiteral(" \x01 ")), QString());
}

// A text that is too long loses its right end even when padding on the left: "12345" cut to 2 is
// "12", not "45". An umlaut counts as one character in an AnsiString too.
TEST(Padding, CutsThenFills) {
    EXPECT_EQ(PadLeftChar(u'0', 5, QStringLiteral("42")), QStringLiteral("00042"));
    EXPECT_EQ(PadRightChar(u'.', 5, QStringLiteral("42")), QStringLiteral("42..."));
    EXPECT_EQ(PadLeftChar(u'0', 2, QStringLiteral("12345")), QStringLiteral("12"));
    EXPECT_EQ(PadLeftChar('0', 4, AnsiString("7")), AnsiString("0007"));
    EXPECT_EQ(PadRightChar(' ', 3, AnsiString("äöüß")), AnsiString("äöü"));
}

// With 0 as its first argument BoolToJaNein gives an empty text even for true. CountWithNoun uses
// the plural for 0. ApostropheQuoted only puts quotes around the text and leaves an inner
// apostrophe single. In ShiftStateToStr the third place shows bit 2, so the places do not follow
// the order of the bits.
TEST(StringUtils, UmlautsAndSmallTexts) {
    EXPECT_EQ(ReplaceUmlauts(QStringLiteral("Größe Übel")), QStringLiteral("Groesse Uebel"));
    EXPECT_TRUE(HasAlphaChar(QStringLiteral("12ä")));
    EXPECT_FALSE(HasAlphaChar(QStringLiteral("12-3")));
    EXPECT_EQ(BoolToJaNein(1, true), QStringLiteral("Ja"));
    EXPECT_EQ(BoolToJaNein(2, false), QStringLiteral("Nein"));
    EXPECT_EQ(BoolToJaNein(0, true), QString());
    EXPECT_EQ(CountWithNoun(1, QStringLiteral("Befund"), QStringLiteral("Befunde")),
              QStringLiteral("1 Befund"));
    EXPECT_EQ(CountWithNoun(0, QStringLiteral("Befund"), QStringLiteral("Befunde")),
              QStringLiteral("0 Befunde"));
    EXPECT_EQ(ApostropheQuoted(QStringLiteral("O'Neil")), QStringLiteral("'O'Neil'"));
    EXPECT_EQ(ShiftStateToStr(1 | 4), QStringLiteral("True,True,False"));
    EXPECT_EQ(ShiftStateToStr(2), QStringLiteral("False,False,True"));
}

// An address leaves out what is missing: no "," for an empty address, no lone separator.
TEST(StringUtils, AddressTextLeavesOutTheEmptyParts) {
    // The comma appears only between a street and something after it, the blank only between zip
    // and city. The last row shows that a street of blanks counts as empty.
    const struct {
        const char* street;
        const char* zip;
        const char* city;
        const char* text;
    } cases[] = {{"Hafenstraße 3", "24103", "Lübeck", "Hafenstraße 3, 24103 Lübeck"},
                 {"", "", "", ""},
                 {"", "24103", "Lübeck", "24103 Lübeck"},
                 {"Hafenstraße 3", "", "", "Hafenstraße 3"},
                 {"Hafenstraße 3", "", "Lübeck", "Hafenstraße 3, Lübeck"},
                 {" ", "24103", "", "24103"}};
    for (const auto& c : cases)
        EXPECT_EQ(AddressText(QString::fromUtf8(c.street), QString::fromUtf8(c.zip), QString::fromUtf8(c.city)),
                  QString::fromUtf8(c.text))
            << c.text;
}

// Case does not matter, but the text is compared whole and untrimmed: a blank before or after "ja"
// makes it a no. Callers with typed input have to trim it first.
TEST(StringUtils, YesWords) {
    for (const char* yes : {"vonmiraus", "Ja", "j", "TRUE", "aktiv", "1", "wahr", "jau", "Yes"})
        EXPECT_TRUE(IsJaText(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"nein", "", " ja", "0", "false", "ja "})
        EXPECT_FALSE(IsJaText(QString::fromUtf8(no))) << no;
}

// These tests look at the characters, not at the form of a number. An empty text therefore counts
// as numeric, and under English settings an amount with a currency sign on both sides still
// passes. Which separators are allowed depends on the current settings.
TEST(StringUtils, CharacterClassTests) {
    ScopedFormatSettings german(TFormatSettings::German());
    EXPECT_TRUE(IsNumericStr(QStringLiteral("-1.234,5")));
    EXPECT_TRUE(IsNumericStr(QString()));
    EXPECT_FALSE(IsNumericStr(QStringLiteral("1e3")));
    EXPECT_TRUE(IsDigitsOnly(QStringLiteral("0815")));
    EXPECT_FALSE(IsDigitsOnly(QStringLiteral("08 15")));
    EXPECT_TRUE(IsMoneyStr(QStringLiteral("1.234,50 €")));
    EXPECT_FALSE(IsMoneyStr(QStringLiteral("12 EUR")));
    // Takes effect on top of the German settings for the rest of the test. The two objects are
    // destroyed in reverse order, so this one ends before the German one.
    ScopedFormatSettings english(TFormatSettings::English());
    EXPECT_TRUE(IsMoneyStr(QStringLiteral("$12.50 €")));
}

// A text that consists of just the character keeps it, so "x" stays and "xx" loses one. The line
// break is removed only as the pair CR LF; a lone LF at the end stays.
TEST(StringUtils, TrailingCharacters) {
    EXPECT_EQ(RemoveTrailingChar(QStringLiteral("x"), u'x'), QStringLiteral("x"));
    EXPECT_EQ(RemoveTrailingChar(QStringLiteral("xx"), u'x'), QStringLiteral("x"));
    EXPECT_EQ(RemoveTrailingChar(QStringLiteral("ab"), u'x'), QStringLiteral("ab"));
    EXPECT_EQ(RemoveTrailingCRLF(QStringLiteral("a\r\n")), QStringLiteral("a"));
    EXPECT_EQ(RemoveTrailingCRLF(QStringLiteral("a\n")), QStringLiteral("a\n"));
    EXPECT_EQ(RemoveTrailingCRLFA(AnsiString("a\r\n")), AnsiString("a"));
    EXPECT_EQ(RemoveTrailingCharA(AnsiString("C:\\"), '\\'), AnsiString("C:"));
    EXPECT_EQ(StripTrailingCharA(AnsiString("\\"), '\\'), AnsiString("\\"));
}

// LinesToText ends the last line with a break as well. TextToLines must not start a new line after
// that final break, or the round trip would gain an empty line.
TEST(StringUtils, ListTextAndLines) {
    const QStringList lines{QStringLiteral("a"), QString(), QStringLiteral("b")};
    EXPECT_EQ(LinesToText(lines), QStringLiteral("a\r\n\r\nb\r\n"));
    EXPECT_EQ(TextToLines(LinesToText(lines)), lines);
    // Every line break form splits; one at the end starts no further line.
    EXPECT_EQ(TextToLines(QStringLiteral("a\rb\nc\n\rd")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(),
                           QStringLiteral("d")}));
    // The first break ends "a" and the second ends an empty line, which is kept. An empty text
    // gives no line at all, not one empty line.
    EXPECT_EQ(TextToLines(QStringLiteral("a\r\n\r\n")), (QStringList{QStringLiteral("a"), QString()}));
    EXPECT_TRUE(TextToLines(QString()).isEmpty());
}

// Has no name field; the test name is derived from the number by the function at the end of the
// table.
struct WordsCase {
    const char* number;
    const char* words;
};
void PrintTo(const WordsCase& c, std::ostream* os) {
    *os << c.number;
}

class NumberToGermanWordsCases : public ::testing::TestWithParam<WordsCase> {};

TEST_P(NumberToGermanWordsCases, WritesTheWords) {
    ScopedFormatSettings german(TFormatSettings::German());
    EXPECT_EQ(NumberToGermanWords(QString::fromUtf8(GetParam().number)), QString::fromUtf8(GetParam().words));
}

// The blanks at the end belong to the result: one after Tausend, Millionen or Milliarde, two after
// the last three digits. A group of zeros writes nothing, so 1000 ends after "Tausend ", and only
// 0 itself gives "null". A fraction is cut off, not rounded: "1,9" is "eins". Negative numbers and
// those above 2147483647 give an empty text, whereas a text that is no number is taken as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberToGermanWordsCases,
    ::testing::Values(
        WordsCase{"0", "null  "}, WordsCase{"1", "eins  "}, WordsCase{"1,9", "eins  "},
        WordsCase{"10", "zehn  "}, WordsCase{"11", "elf  "}, WordsCase{"12", "zwölf  "},
        WordsCase{"13", "dreizehn  "}, WordsCase{"16", "sechzehn  "}, WordsCase{"17", "siebzehn  "},
        WordsCase{"21", "einundzwanzig  "}, WordsCase{"30", "dreißig  "}, WordsCase{"80", "achtzig  "},
        WordsCase{"99", "neunundneunzig  "}, WordsCase{"100", "hundert  "}, WordsCase{"101", "hunderteins  "},
        WordsCase{"123", "hundertdreiundzwanzig  "}, WordsCase{"716", "siebenhundertsechzehn  "},
        WordsCase{"1000", "ein Tausend "}, WordsCase{"2000", "zwei Tausend "},
        WordsCase{"1001", "ein Tausend eins  "}, WordsCase{"21000", "einundzwanzig Tausend "},
        WordsCase{"2000000", "zwei Millionen "}, WordsCase{"1001000", "eine Million ein Tausend "},
        WordsCase{"1000000000", "eine Milliarde "},
        WordsCase{"2147483647", "zwei Milliarden hundertsiebenundvierzig Millionen "
                                "vierhundertdreiundachtzig Tausend sechshundertsiebenundvierzig  "},
        WordsCase{"-5", ""}, WordsCase{"2147483648", ""}, WordsCase{"5000000000", ""},
        WordsCase{"abc", "null  "}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores here, so "1,9" becomes N1_9 and
        // "-5" becomes N_5. Names must be unique, so a further row "1.9" would clash with "1,9".
        // The cast is needed because isalnum is undefined for negative char values.
        std::string name = std::string("N") + info.param.number;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

struct WildcardCase {
    const char* text;
    const char* mask;
    bool matches;
};
// This table has no name function, so its tests are only numbered. Text and mask printed together
// show which row failed.
void PrintTo(const WildcardCase& c, std::ostream* os) {
    *os << c.text << " ~ " << c.mask;
}

class MatchesWildcardCases : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(MatchesWildcardCases, Matches) {
    EXPECT_EQ(MatchesWildcard(QString::fromUtf8(GetParam().text), QString::fromUtf8(GetParam().mask)),
              GetParam().matches);
}

// The mask must cover the whole text, hence "ab" does not match "abc", and case counts. For "*abd"
// on "abcabd" the star has to try again: the first "ab" is followed by c, and only the second
// attempt fits. A mask of just "?" does not stand for one character: it is expected to match
// "was?" but not "a".
INSTANTIATE_TEST_SUITE_P(Table, MatchesWildcardCases,
                         ::testing::Values(WildcardCase{"abc", "a?c", true}, WildcardCase{"ac", "a?c", false},
                                           WildcardCase{"abc", "*", true}, WildcardCase{"", "*", true},
                                           WildcardCase{"", "", true}, WildcardCase{"a", "", false},
                                           WildcardCase{"abcabd", "*abd", true},
                                           WildcardCase{"abcabd", "a**d", true},
                                           WildcardCase{"abc", "ABC", false},
                                           WildcardCase{"abc", "ab", false},
                                           WildcardCase{"abc", "abc*", true}, WildcardCase{"was?", "?", true},
                                           WildcardCase{"a", "?", false}, WildcardCase{"a?b", "a?b", true}));

// Text and mask are both folded, so "Müller" and "MUE*" meet as MUELLER and MUE*. ß is not written
// out as SS, so "*SSE" finds nothing in "Straße". An empty mask matches every text here, while
// MatchesWildcard lets it match only an empty one.
TEST(MatchesMaskUmlaut, FoldsCaseAndUmlauts) {
    EXPECT_TRUE(MatchesMaskUmlaut(QStringLiteral("Müller"), QStringLiteral("MUE*")));
    EXPECT_TRUE(MatchesMaskUmlaut(QStringLiteral("Mueller"), QStringLiteral("mü*")));
    EXPECT_TRUE(MatchesMaskUmlaut(QStringLiteral("anything"), QString()));
    EXPECT_FALSE(MatchesMaskUmlaut(QStringLiteral("Straße"), QStringLiteral("*SSE")));
    EXPECT_TRUE(MatchesMaskUmlaut(QStringLiteral("Straße"), QStringLiteral("*ßE")));
}

// The search folding goes in one pass into a kept buffer; it must give what upper-casing and then
// writing out the umlauts gave: 1 000 random texts of ASCII, umlauts in both cases, ß, other
// letters, characters beyond the BMP and lone surrogates, the buffer used again each time.
TEST(StringRoutines, UmlautUpperCaseEqualsUpperCaseThenUmlautsOnRandomTexts) {
    // Upper-casing has to come first: only then are ä, ö and ü capitals that the three
    // replacements find.
    const auto reference = [](const QString& S) {
        QString upper = AnsiUpperCase(S);
        upper.replace(u'Ä', QLatin1String("AE"))
            .replace(u'Ö', QLatin1String("OE"))
            .replace(u'Ü', QLatin1String("UE"));
        return upper;
    };
    // The last two pieces are the halves of the surrogate pair for U+10428, the first of the added
    // characters. Drawn next to each other they form that letter, which has a capital; drawn alone
    // they must pass through unharmed. The piece "AE" puts the written-out form beside real
    // umlauts.
    const QStringList pieces = QStringLiteral("a|Z|-|ä|Ä|ö|Ü|ü|ß|é|ÿ|µ|ǆ|ω|ﬀ|AE").split(u'|') +
                               QStringList{QString::fromUcs4(U"\U00010428"), QString::fromUcs4(U"\U0001F600"),
                                           QString(QChar(0xD801)), QString(QChar(0xDC28))};
    QRandomGenerator random(193);
    // Declared outside the loop so that each text meets the content of the one before. Characters
    // left over from a longer text would show up in the comparison.
    QString folded;
    for (int n = 0; n < 1000; ++n) {
        QString text;
        // The first 900 texts have up to 15 pieces, the last 100 up to 299.
        const int count = random.bounded(0, n < 900 ? 16 : 300);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(int(pieces.size())));
        UmlautUpperCaseInto(text, folded);
        ASSERT_EQ(folded, reference(text)) << "case " << n;
        ASSERT_EQ(UmlautUpperCase(text), reference(text)) << "case " << n;
    }
}

} // namespace

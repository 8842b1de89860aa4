// Identifiers, wildcard masks, sorting and the date reading that sorting needs.
#include "FakeClock.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/SortUtils.h"
#include "text/WMisc.h"
#include "xml/StrMasks.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/wait.h>
#include <unistd.h>

using namespace korvanta;

namespace {

// The full form has 32 digits and the short form 12. A separator goes between pairs of digits,
// which gives six pairs with five separators in the short form. The set would hold fewer than 100
// entries if an identifier came twice.
TEST(CreateGUIDHex, FullAndShortForms) {
    const QRegularExpression hex32(QStringLiteral("^[0-9A-F]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString id = CreateGUIDHex().toQString();
        EXPECT_TRUE(hex32.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{12}$"))
                    .match(CreateGUIDHex(AnsiString(), true).toQString())
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$"))
                    .match(CreateGUIDHex("-", true).toQString())
                    .hasMatch());
}

TEST(CreateGUIDHex, VersionNibbleSitsWhereWindowsStoresIt) {
    // The third field (version 4 in its high nibble) is stored low byte first: digits 13 to 16 are
    // "xx4x".
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CreateGUIDHex().bytes().at(14), '4');
}

TEST(CreateGUIDHex, VariantBitsAndRandomDigitsElsewhere) {
    // The fourth field's first byte (digits 17 and 18) carries the variant: 8, 9, A or B first.
    QSet<QChar> variants;
    QSet<QString> seen;
    // With 2000 draws the chance that one of the four variant digits never turns up is negligible.
    // A much smaller number would let the test fail now and then by chance.
    for (int i = 0; i < 2000; ++i) {
        const QString id = CreateGUIDHex().toQString();
        variants.insert(id.at(16));
        seen.insert(id);
    }
    EXPECT_EQ(variants, (QSet<QChar>{u'8', u'9', u'A', u'B'}));
    EXPECT_EQ(seen.size(), 2000);
}

// The identifiers come from a block of random bytes: a forked child draws other ones than its
// parent, though both hold the same block.
TEST(CreateGUIDHex, AForkedChildDrawsOtherIdentifiersThanItsParent) {
    // This call fills the block of random bytes before the fork. Without it parent and child would
    // each fetch their own block afterwards, and the test would pass without showing anything.
    CreateGUIDHex();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const QByteArray id = CreateGUIDHex().bytes();
        const ssize_t written = write(fds[1], id.constData(), size_t(id.size()));
        // The child leaves through _exit, so it neither runs the exit handlers of the test program
        // nor flushes output buffers copied from the parent.
        _exit(written == id.size() ? 0 : 1);
    }
    // The parent has to give up its own writing end first. Otherwise read would wait for ever if
    // the child ended without writing all 32 bytes.
    close(fds[1]);
    char buffer[32] = {};
    qsizetype got = 0;
    // A pipe may deliver the text in pieces, so reading goes on until 32 bytes are there or read
    // reports the end or an error.
    for (ssize_t n; got < 32 && (n = read(fds[0], buffer + got, size_t(32 - got))) > 0;)
        got += n;
    close(fds[0]);
    int status = 0;
    // Collects the ended child, which would otherwise remain as a zombie process.
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 32);
    EXPECT_NE(QByteArray(buffer, 32), CreateGUIDHex().bytes());
}

TEST(SeparateHexPairs, JoinsPairs) {
    EXPECT_EQ(SeparateHexPairs("AABBCC", ":"), AnsiString("AA:BB:CC"));
    EXPECT_EQ(SeparateHexPairs("AABBCC", ""), AnsiString("AABBCC"));
    EXPECT_EQ(SeparateHexPairs("", "-"), AnsiString());
    // With an odd number of digits the last group is a single digit, still set off by the
    // separator.
    EXPECT_EQ(SeparateHexPairs("AABBC", "-"), AnsiString("AA-BB-C"));
}

TEST(GetMACAddress, TwelveHexDigitsOnceFound) {
    const QString first = GetMACAddress(QStringLiteral("-"));
    if (first.isEmpty())
        GTEST_SKIP() << "no network adapter with a hardware address";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$")).match(first).hasMatch());
    // The address is kept after the first successful call together with its separator. A later
    // call gets the same text whatever separator it passes, so the first caller in the process
    // decides the form.
    EXPECT_EQ(GetMACAddress(QString()), first);
}

TEST(Choosers, PickAndSwap) {
    EXPECT_EQ(IfThenStr(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(IfThenInt(true, 1, 2), 1);
    EXPECT_EQ(MaxOf(-3, -7), -3);
    double a = 1, b = 2;
    SwapDoubles(a, b);
    EXPECT_EQ(a, 2);
    QChar x = u'x', y = u'y';
    SwapChars(x, y);
    EXPECT_EQ(x, u'y');
}

struct StrMaskCase {
    const char* mask;
    QString text;
    bool matches;
};
// Some texts are 300 characters long, so the failure output is cut to 20.
void PrintTo(const StrMaskCase& c, std::ostream* os) {
    *os << c.mask << " ~ " << c.text.left(20).toStdString();
}

class StrMatchesMaskCases : public ::testing::TestWithParam<StrMaskCase> {};

TEST_P(StrMatchesMaskCases, Matches) {
    EXPECT_EQ(StrMatchesMask(QString::fromUtf8(GetParam().mask), GetParam().text), GetParam().matches);
}

// Letters match regardless of case within ASCII, but Ä and ä stay different. The mask has to cover
// the whole text, and "*?" needs at least one character. A lone "*" accepts 150 characters but is
// expected to refuse 300, whereas "x*" accepts 300. Masks contain characters that test names may
// not have, so the cases are named by their index.
INSTANTIATE_TEST_SUITE_P(
    Table, StrMatchesMaskCases,
    ::testing::Values(StrMaskCase{"*.xml", "Data.XML", true}, StrMaskCase{"a?c", "abc", true},
                      StrMaskCase{"a?c", "ac", false}, StrMaskCase{"*", QString(300, u'x'), false},
                      StrMaskCase{"*", QString(150, u'x'), true}, StrMaskCase{"*", QString(), true},
                      StrMaskCase{"", QString(), true}, StrMaskCase{"", "a", false},
                      StrMaskCase{"a*?", "abcd", true}, StrMaskCase{"a*?", "a", false},
                      StrMaskCase{"*?", "ab", true}, StrMaskCase{"ÄB*", "äb", false},
                      StrMaskCase{"*b*d", "abcd", true}, StrMaskCase{"a*b", "axxbxxc", false},
                      StrMaskCase{"x*", QString(300, u'x'), true}, StrMaskCase{"?", "", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Kind 1 compares numbers, so 9 comes before 10, which text order would reverse. The unreadable
// "x" counts as 0 and lands between -1 and 9 without an error.
TEST(SortStringList, IntegerKindReadsBadEntriesAsZero) {
    QStringList list{"10", "9", "x", "-1"};
    SortStringList(0, 3, 1, list);
    EXPECT_EQ(list, (QStringList{"-1", "x", "9", "10"}));
}

TEST(SortStringList, ObjectsMoveWithTheirEntries) {
    QStringList list{"3", "1", "2", "$10"};
    QList<int> objects{30, 10, 20, 160};
    // The callback receives the two indexes of each swap, which lets a parallel list follow its
    // entries. The entry "$10" is hexadecimal, 16, and therefore sorts last.
    SortStringList(0, 3, 1, list, [&](int a, int b) { objects.swapItemsAt(a, b); });
    EXPECT_EQ(list, (QStringList{"1", "2", "3", "$10"}));
    EXPECT_EQ(objects, (QList<int>{10, 20, 30, 160}));
}

TEST(SortStringList, OnlyTheRangeIsSorted) {
    // Both bounds are inclusive and start at 0: indexes 1 and 2 change places, while the 9 in
    // front and the 1 at the end stay put.
    QStringList list{"9", "3", "2", "1"};
    SortStringList(1, 2, 1, list);
    EXPECT_EQ(list, (QStringList{"9", "2", "3", "1"}));
}

TEST(SortStringList, FloatDateTimeAndTextKinds) {
    ScopedFormatSettings german(TFormatSettings::German());
    // Point and comma are both accepted as the decimal separator, even under German settings. Were
    // "2.5" unreadable and taken as 0, it would come before "1,5".
    QStringList floats{"2.5", "-1.25", "10", "1,5"};
    SortStringList(0, 3, 2, floats);
    EXPECT_EQ(floats, (QStringList{"-1.25", "1,5", "2.5", "10"}));

    QStringList dates{"01.02.2024", "31.12.2023", "15.01.2024"};
    SortStringList(0, 2, 3, dates);
    EXPECT_EQ(dates, (QStringList{"31.12.2023", "15.01.2024", "01.02.2024"}));

    // The hour may lack its leading zero: "8:30" is 08:30:00 and comes first, where text order
    // would put it last.
    QStringList times{"12:00", "08:30:15", "8:30"};
    SortStringList(0, 2, 4, times);
    EXPECT_EQ(times, (QStringList{"8:30", "08:30:15", "12:00"}));

    // A stamp without a time counts as midnight of its day.
    QStringList stamps{"01.01.2024 12:00", "01.01.2024 08:00", "31.12.2023"};
    SortStringList(0, 2, 6, stamps);
    EXPECT_EQ(stamps, (QStringList{"31.12.2023", "01.01.2024 08:00", "01.01.2024 12:00"}));

    QStringList words{"banane", "Äpfel", "apfel", "Birne"};
    // The range given is 2 to 3, yet the whole list is expected in order: the text kind works on
    // all entries. Case does not decide the order, and Ä sorts next to a.
    SortStringList(2, 3, 5, words);
    EXPECT_EQ(words, (QStringList{"apfel", "Äpfel", "banane", "Birne"}));
    QStringList empty;
    SortStringList(0, -1, 1, empty);
    EXPECT_TRUE(empty.isEmpty());
}

// The pinned clock makes the results independent of the day the test runs. In 2024 the years of
// two digits fall into the hundred years from 1974 to 2073, so 74 is 1974 and 73 is 2073. A
// missing year is taken from the clock, and blanks around the text are ignored.
TEST(TryStrToDate, ShortDateFormatAndCenturyWindow) {
    ScopedFormatSettings german(TFormatSettings::German());
    test::TFakeClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    ScopedClock scoped(clock);
    double value = -1;
    ASSERT_TRUE(TryStrToDate(QStringLiteral("1.2.2024"), value));
    EXPECT_EQ(FromDateTime(value).date(), QDate(2024, 2, 1));
    ASSERT_TRUE(TryStrToDate(QStringLiteral(" 3.4 "), value));
    EXPECT_EQ(FromDateTime(value).date(), QDate(2024, 4, 3));
    ASSERT_TRUE(TryStrToDate(QStringLiteral("1.1.74"), value));
    EXPECT_EQ(FromDateTime(value).date(), QDate(1974, 1, 1));
    ASSERT_TRUE(TryStrToDate(QStringLiteral("1.1.73"), value));
    EXPECT_EQ(FromDateTime(value).date(), QDate(2073, 1, 1));
    for (const char* bad : {"31.02.2024", "1.2.2024x", "", "12", "1/2/2024", "0.1.2024"})
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(bad), value)) << bad;
}

// A time is a fraction of a day, so "7" alone means seven o'clock, 7/24. Milliseconds follow the
// German decimal comma. With a marker the hour may not exceed 12, hence "13:00 PM" is refused, as
// is a text that ends in a separator.
TEST(TryStrToTime, HoursMinutesSecondsAndMarkers) {
    ScopedFormatSettings german(TFormatSettings::German());
    double value = -1;
    ASSERT_TRUE(TryStrToTime(QStringLiteral("13:45:30,250"), value));
    EXPECT_NEAR(value, (13 * 3600 + 45 * 60 + 30.25) / 86400.0, 1e-12);
    ASSERT_TRUE(TryStrToTime(QStringLiteral("7"), value));
    EXPECT_NEAR(value, 7 / 24.0, 1e-12);
    ASSERT_TRUE(TryStrToTime(QStringLiteral("12:30 PM"), value));
    EXPECT_NEAR(value, 12.5 / 24.0, 1e-12);
    for (const char* bad : {"24:00", "12:60", "13:00 PM", "12:", "abc"})
        EXPECT_FALSE(TryStrToTime(QString::fromUtf8(bad), value)) << bad;
    // January 2, 1900 is day 3 and 06:00 a quarter of a day, together 3.25. A time without a date
    // leaves the day part at 0.
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("02.01.1900 06:00"), value));
    EXPECT_NEAR(value, 3.25, 1e-12);
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("06:00"), value));
    EXPECT_NEAR(value, 0.25, 1e-12);
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("02.01.1900 x"), value));
}

} // namespace

/*
 * Pins down the decisions of the Validation functions without any control involved, along with the
 * texts for TGeschlecht and the streaming of TValidationRule. Most checks run from tables whose
 * rows carry a text and the expected answer. Some functions return more than their verdict:
 * IPAddress hands back the text to show, Date2 and Quarter the day they read, and the tests look
 * at these values directly after the call. The streaming test writes one rule into a buffer and
 * compares a second one read from it.
 */
#include "ValidationRule.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;

namespace {

// One decision per row: the check, the text, the expected answer.
struct ValidationCase {
    // Printed when the row fails, since the loop cannot otherwise tell which one it was.
    const char* what;
    // Takes only the text; limits and flags are already bound inside, which lets checks with
    // different parameters share one table.
    std::function<bool(const QString&)> check;
    const char* text;
    bool valid;
};

TEST(ValidationDecisions, EachCheckDecidesAsItsRuleSays) {
    using namespace Validation;
    // Builds a check with its parameters fixed. The inner lambda must capture by value, because
    // the parameters are gone once the factory returns; the captured pointer stays good because
    // the rows pass string literals.
    const auto normal = [](const char* bad, int min) {
        return [=](const QString& t) { return NormalEdit(t, false, QString::fromUtf8(bad), min); };
    };
    // Limits of 0 and 0 mean no range at all: 12,5 passes with them. With 1 and 10 the ends belong
    // to the range, so 10 passes and 0 fails.
    const auto numeric = [](double lo, double hi, bool empty) {
        return [=](const QString& t) { return Numeric(t, lo, hi, empty); };
    };
    // 80 fails for its length although it is a real port number, and 99999 fails because ports end
    // at 65535. A 0 passes when an empty value is allowed.
    const auto port = [](bool empty) { return [=](const QString& t) { return Port(t, empty); }; };
    // Accepted lengths are not one unbroken range: 7, 9 and 10 digits pass, 8 do not.
    const auto ik = [](const QString& t) { return IK(t, false); };
    // The text is not trimmed here, so five digits after a blank fail, unlike the normal check,
    // which trims first.
    const auto plz = [](const QString& t) { return Plz(t, false); };
    const auto email = [](const QString& t) { return EMail(t, false); };
    // The normal check trims before it counts: " ab " leaves 2 characters, fewer than 3. In the
    // user rows the list holds pairs of name and number. User 2 asking for "anna" is refused,
    // because Anna belongs to 1 and case is ignored, while "Bernd" is the user's own name and
    // passes. A blank Land fails even with empty values allowed, and file or folder paths need to
    // exist only when the last flag says so.
    const ValidationCase rows[] = {
        {"normal: two characters below the default three", normal("", 3), "ab", false},
        {"normal: three characters", normal("", 3), "abc", true},
        {"normal: trimmed before counting", normal("", 3), " ab ", false},
        {"normal: a bad character", normal(";", 3), "a;bc", false},
        {"normal: bad characters compared upper-case", normal("x", 3), "aXbc", false},
        {"numeric: comma decimal", numeric(0, 0, false), "12,5", true},
        {"numeric: a letter", numeric(0, 0, false), "12a", false},
        {"numeric: empty not allowed", numeric(0, 0, false), "", false},
        {"numeric: empty allowed", numeric(0, 0, true), "  ", true},
        {"numeric: below the range", numeric(1, 10, false), "0", false},
        {"numeric: the range's end", numeric(1, 10, false), "10", true},
        {"currency: money text", [](const QString& t) { return Currency(t, 0, 0, false); }, "1.234,50 €",
         true},
        {"plz: five digits", plz, "12345", true},
        {"plz: a leading blank", plz, " 12345", false},
        {"plz: four digits", plz, "1234", false},
        {"ik: 7 digits", ik, "1234567", true},
        {"ik: 8 digits", ik, "12345678", false},
        {"ik: 9 digits", ik, "123456789", true},
        {"ik: 10 digits", ik, "1234567890", true},
        {"bsnr: 9 digits", [](const QString& t) { return BSNR(t, false); }, "123456789", true},
        {"vknr: 5 digits", [](const QString& t) { return VKNR(t, false); }, "1234x", false},
        {"port: 0 with empty allowed", port(true), "0", true},
        {"port: 80 too short", port(false), "80", false},
        {"port: 8080", port(false), "8080", true},
        {"port: 99999 beyond the last port", port(false), "99999", false},
        {"email: two letters before and after", email, "ab@cd.ef", true},
        {"email: one letter before the at sign", email, "a@cd.ef", false},
        {"email: one letter between at sign and dot", email, "ab@c.ef", false},
        {"email: case-blind, digits", email, "Max.Muster9@Praxis-1.DE", true},
        {"email: empty", email, "", false},
        {"guid: 32 characters", [](const QString& t) { return GUID(t, false); },
         "D27E58B0C91A4F36E8D5047BA3C6E19F", true},
        {"velmora id: 9 characters", [](const QString& t) { return VelmoraID(t, false); }, "12345678", false},
        {"geschlecht: w with blanks", [](const QString& t) { return Geschlecht(t, false); }, " w ", true},
        {"geschlecht: x", [](const QString& t) { return Geschlecht(t, false); }, "x", false},
        {"telefon: six characters", [](const QString& t) { return Telefon(t, false); }, "123456", true},
        {"land: empty even when allowed", [](const QString& t) { return Land(t, true); }, " ", false},
        {"object id: six numbers", [](const QString& t) { return ObjectID(t, false); }, "1.2.3.4.5.6", true},
        {"object id: seven numbers", [](const QString& t) { return ObjectID(t, false); }, "1.2.3.4.5.6.7",
         false},
        {"password: at least 8", [](const QString& t) { return Password(t, false, 8); }, "1234567", false},
        {"user: the name of another user",
         [](const QString& t) { return UserName(t, 2, "Anna,1,Bernd,2", false); }, "anna", false},
        {"user: the own name", [](const QString& t) { return UserName(t, 2, "Anna,1,Bernd,2", false); },
         "Bernd", true},
        {"user: two characters", [](const QString& t) { return UserName(t, 2, "", false); }, "Bo", false},
        {"file: need not exist", [](const QString& t) { return File(t, false, false); }, "/gibt/es/nicht",
         true},
        {"file: must exist", [](const QString& t) { return File(t, false, true); }, "/gibt/es/nicht", false},
        {"folder: a forbidden character", [](const QString& t) { return Folder(t, false, false); }, "a?b",
         false},
        {"folder: must exist", [](const QString& t) { return Folder(t, false, true); }, "/gibt/es/nicht",
         false},
    };
    for (const ValidationCase& row : rows)
        EXPECT_EQ(row.check(QString::fromUtf8(row.text)), row.valid) << row.what;
}

TEST(ValidationDecisions, AddressesAreShownRebuiltFromTheirNumbers) {
    QString shown;
    // Each part is read as a decimal number and written back, so 001 becomes 1 and 010 becomes 10,
    // not the 8 an octal reading would give.
    EXPECT_TRUE(Validation::IPAddress(QStringLiteral("192.168.001.010"), false, shown));
    EXPECT_EQ(shown, QStringLiteral("192.168.1.10"));
    EXPECT_FALSE(Validation::IPAddress(QStringLiteral("192.168.1.256"), false, shown));
    // A refused address comes back unchanged, so the user's input is not lost.
    EXPECT_EQ(shown, QStringLiteral("192.168.1.256"));
    EXPECT_FALSE(Validation::IPAddress(QString(), false, shown));
    EXPECT_TRUE(Validation::IPAddress(QString(), true, shown));
}

TEST(ValidationDecisions, DatesAndQuartersGiveTheirDayAndKeepTheRange) {
    double day = -1;
    // Days count from 30.12.1899 as day 0, which makes this date day 1. A MaxDate of 0 is a real
    // limit here, unlike the pair of zeros in Numeric, so 1 is too late; the day is still handed
    // back.
    EXPECT_FALSE(Validation::Date2(QStringLiteral("31.12.1899"), 0, 0, day, false)) << "MaxDate 0";
    EXPECT_EQ(day, 1);
    // Day 0 equals both limits, and both belong to the range.
    EXPECT_TRUE(Validation::Date2(QStringLiteral("30.12.1899"), 0, 0, day, false));
    EXPECT_FALSE(Validation::Date2(QStringLiteral("kein Datum"), 0, 100000, day, false));
    // Unreadable text gives day 0, the same number as 30.12.1899, so only the return value tells
    // the two apart.
    EXPECT_EQ(day, 0);
    EXPECT_TRUE(Validation::Date2(QString(), 0, 0, day, true));

    // A quarter stands for its first day: the second quarter of 2024 is 1 April, and that day is
    // what the range is compared with.
    const double q2 = EncodeDate(2024, 4, 1);
    EXPECT_TRUE(Validation::Quarter(QStringLiteral("2-2024"), 0, q2, day, false));
    EXPECT_EQ(day, q2);
    // Year and quarter may come in either order.
    EXPECT_TRUE(Validation::Quarter(QStringLiteral("2024-2"), q2, q2 + 0.5, day, false));
    // The third quarter starts on 1 July, after the limit; the first, below, starts on 1 January,
    // before it.
    EXPECT_FALSE(Validation::Quarter(QStringLiteral("3-2024"), 0, q2, day, false)) << "after MaxDate";
    EXPECT_FALSE(Validation::Quarter(QStringLiteral("1-2024"), q2, q2, day, false)) << "before MinDate";
    EXPECT_FALSE(Validation::Quarter(QStringLiteral("xx"), 0, q2, day, false)) << "a text that is no quarter";
    EXPECT_EQ(day, 0);
    EXPECT_TRUE(Validation::Quarter(QString(), 0, q2, day, true));

    // As plain numbers 0.75 lies beyond 0.25, but both fall on the same day once the fraction is
    // dropped. A full day more, as in the next check, is out of range.
    EXPECT_TRUE(Validation::DateInRange(q2 + 0.75, q2, q2 + 0.25)) << "whole days are compared";
    EXPECT_FALSE(Validation::DateInRange(q2 + 1, q2, q2));
}

TEST(ValidationDecisions, AnExistingFolderAndFilePass) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    // Opening for writing creates the empty file; its content plays no part in the check.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(Validation::Folder(dir.path(), false, true));
    EXPECT_TRUE(Validation::File(file.fileName(), false, true));
    // The path exists, so existence alone is not enough for File.
    EXPECT_FALSE(Validation::File(dir.path(), false, true)) << "a folder is no file";
}

TEST(Geschlecht, TextsBothWays) {
    struct Row {
        const char* text;
        TGeschlecht value;
    };
    // Digits, single letters and whole words are accepted, case is ignored and blanks around the
    // text are dropped. An empty or unknown text gives GeschlechtError and not
    // GeschlechtUnbekannt, which needs an explicit entry.
    const Row fromText[] = {
        {"0", GeschlechtUnbekannt},
        {"u", GeschlechtUnbekannt},
        {"UNBEKANNT", GeschlechtUnbekannt},
        {"1", GeschlechtMaennlich},
        {"M", GeschlechtMaennlich},
        {"Männlich", GeschlechtMaennlich},
        {"2", GeschlechtWeiblich},
        {"w", GeschlechtWeiblich},
        {"f", GeschlechtWeiblich},
        {" weiblich ", GeschlechtWeiblich},
        {"x", GeschlechtError},
        {"", GeschlechtError},
        {"3", GeschlechtError},
    };
    for (const Row& row : fromText)
        EXPECT_EQ(StringToGeschlecht(QString::fromUtf8(row.text)), row.value) << row.text;

    struct TextRow {
        TGeschlecht value;
        const char* shortText;
        const char* longText;
    };
    // The error value has texts of its own too, so each value listed here can be displayed.
    const TextRow toText[] = {
        {GeschlechtUnbekannt, "u", "unbekannt"},
        {GeschlechtMaennlich, "m", "männlich"},
        {GeschlechtWeiblich, "w", "weiblich"},
        {GeschlechtError, "?", "Definition unbekannt!"},
    };
    for (const TextRow& row : toText) {
        // True asks for the short form, false for the long one.
        EXPECT_EQ(GeschlechtToString(row.value, true), QString::fromUtf8(row.shortText));
        EXPECT_EQ(GeschlechtToString(row.value, false), QString::fromUtf8(row.longText));
    }
}

TEST(ValidationRule, StreamsBackEqual) {
    TValidationRule rule;
    rule.SetValidationType(ValidationTypeQuarter);
    // The values include negatives, fractions and a large number, so a field stored as a plain
    // unsigned or whole number would show up. 45292.25 is 1 January 2024 at six in the morning,
    // and the quarter of a day must survive.
    rule.SetMinChars(-1);
    rule.SetBadChars(AnsiString(";|"));
    rule.SetCanEmptyValue(true);
    rule.SetMinValue(-2.5);
    rule.SetMaxValue(1e6);
    rule.SetMinDate(45292.25);
    rule.SetMaxDate(45657);
    rule.SetMustExist(true);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(rule.SaveToStream(buffer));
    // Writing leaves the position at the end of the buffer; without going back to the start the
    // read would find nothing.
    buffer.seek(0);
    // A fresh rule, so the values compared below can only have come from the stream or its
    // defaults.
    TValidationRule read;
    ASSERT_TRUE(read.LoadFromStream(buffer));
    EXPECT_EQ(read.ValidationType(), ValidationTypeQuarter);
    EXPECT_EQ(read.MinChars(), -1);
    EXPECT_EQ(read.BadChars(), AnsiString(";|"));
    EXPECT_TRUE(read.CanEmptyValue());
    // Exact comparison is fine, because the numbers used here have exact binary forms.
    EXPECT_EQ(read.MinValue(), -2.5);
    EXPECT_EQ(read.MaxValue(), 1e6);
    EXPECT_EQ(read.MinDate(), 45292.25);
    EXPECT_EQ(read.MaxDate(), 45657);
    EXPECT_TRUE(read.MustExist());
    // Fixes the numbering of the kinds: inserting one ahead of this entry would shift it and fail
    // here.
    EXPECT_EQ(int(ValidationTypeVelmoraID), 21);
}

} // namespace

// Letters an 8-bit target lacks, transliterated into each target; letters it carries kept.
#include "text/AnsiCodePage.h"
#include "text/AnsiString.h"
#include "text/WStrings.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;

namespace {

struct TTarget {
    const char* Name;
    std::function<QString(const QString&)> Fit;
};

const TTarget targets[] = {
    // The 8-bit form of a text: its bytes (the text itself keeps every letter).
    {"Windows-1252", [](const QString& s) { return Windows1252ToUnicode(AnsiString(s).bytes()); }},
    {"DIN 66003", [](const QString& s) { return ReplaceCharsMissingInCharCode(s, ccASCII7); }},
    {"CP437", [](const QString& s) { return ReplaceCharsMissingInCharCode(s, ccASCII8); }},
    {"ISO 8859-1", [](const QString& s) { return ReplaceCharsMissingInCharCode(s, ccISO8859); }},
    {"ISO 8859-15", [](const QString& s) { return ReplaceCharsMissingInCharCode(s, ccISO8859_15); }},
};

} // namespace

// None of these letters is in any of the targets; each becomes its Latin base letter.
TEST(Transliteration, LettersNoTargetCarriesBecomeTheirBaseLetter) {
    const struct {
        const char* Letter;
        const char* Latin;
    } rows[] = {{"Ł", "L"}, {"ś", "s"}, {"ş", "s"}, {"ğ", "g"}, {"ı", "i"},
                {"İ", "I"}, {"č", "c"}, {"ř", "r"}, {"ő", "o"}};
    for (const TTarget& target : targets)
        for (const auto& row : rows)
            EXPECT_EQ(target.Fit(QString::fromUtf8(row.Letter)), QString::fromUtf8(row.Latin))
                << row.Letter << " into " << target.Name;
    for (const TTarget& target : targets) {
        EXPECT_EQ(target.Fit(QString::fromUtf8("Łukasz Wiśniewski")), QStringLiteral("Lukasz Wisniewski"))
            << target.Name;
        EXPECT_EQ(target.Fit(QString::fromUtf8("Şahin Yılmaz")), QStringLiteral("Sahin Yilmaz"))
            << target.Name;
    }
}

// A name of Windows-1252 letters is stored unchanged; the xDT targets keep what they carry (the
// umlauts and ß in all of them) and lose only accents they lack.
TEST(Transliteration, LettersATargetCarriesStay) {
    const QString name = QString::fromUtf8("Jürgen Ömer-Straße, François Müller");
    EXPECT_EQ(targets[0].Fit(name), name);
    EXPECT_EQ(targets[1].Fit(name), QString::fromUtf8("Jürgen Ömer-Straße, Francois Müller"));
    EXPECT_EQ(targets[2].Fit(name), name);
    EXPECT_EQ(targets[3].Fit(name), name);
    EXPECT_EQ(targets[4].Fit(name), name);
}

// Characters that no transliteration brings into a target become one "?" each; a decomposed
// letter counts as the composed one.
TEST(Transliteration, WhatNoTransliterationFitsBecomesAQuestionMark) {
    EXPECT_EQ(targets[0].Fit(QString::fromUtf8("a😀b")), QStringLiteral("a?b"));
    EXPECT_EQ(targets[2].Fit(QString::fromUtf8("12 €")), QStringLiteral("12 ?"));
    EXPECT_EQ(targets[0].Fit(QStringLiteral("Jose") + QChar(0x0301)), QString::fromUtf8("José"));
}

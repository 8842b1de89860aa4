/*
 * Compares the plain text that RtfToText takes from small RTF documents with the text expected. A
 * table covers control words, encoded characters, destinations that are skipped and damaged input.
 * Its rows are independent and run in one test, so a failure shows the row's name. A second test
 * checks that extreme nesting does not upset the reading of what follows.
 */
#include "text/RtfText.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

struct RtfTextCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

} // namespace

TEST(RtfText, ReadsTheTextOfTheDocument) {
    const RtfTextCase cases[] = {
        {"paragraphs and tabs", "{\\rtf1\\ansi Befund\\par Wert:\\tab 12\\line Ende}",
         QStringLiteral("Befund\nWert:\t12\nEnde")},
        {"nested groups keep their text", "{\\rtf1 a{\\b fett{\\i kursiv}}b}",
         QStringLiteral("afettkursivb")},
        {"hex byte as Windows-1252", "{\\rtf1 K\\'e4se \\'80 \\'9f}", QString::fromUtf8("Käse € Ÿ")},
        {"unicode with its fallback skipped", "{\\rtf1 \\u8364?5 \\u-3913?x}",
         QString::fromUtf8("€5 ") + QChar(char16_t(65536 - 3913)) + QStringLiteral("x")},
        {"fallback counted by uc", "{\\rtf1\\uc2 \\u228\\'61\\'65!}", QString::fromUtf8("ä!")},
        {"fallback as a hex byte", "{\\rtf1 \\u252\\'fc.}", QString::fromUtf8("ü.")},
        {"tables, info and pictures skipped",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
         "{\\info{\\title Geheim}}Text{\\pict\\pngblip 89504e47}}",
         QStringLiteral("Text")},
        {"starred destinations skipped", "{\\rtf1{\\*\\generator Writer;}A{\\*\\unbekannt {x}y}B}",
         QStringLiteral("AB")},
        {"escaped braces and backslash", "{\\rtf1 \\{a\\}\\\\b}", QStringLiteral("{a}\\b")},
        {"one blank after a control word belongs to it", "{\\rtf1\\b  zwei}", QStringLiteral(" zwei")},
        {"line breaks of the source are no text", "{\\rtf1 a\r\nb}", QStringLiteral("ab")},
        {"missing closing brace ends the text", "{\\rtf1 offen{\\b x", QStringLiteral("offenx")},
        {"too many closing braces", "{\\rtf1 a}}}b", QStringLiteral("ab")},
        {"plain text stays", "kein RTF", QStringLiteral("kein RTF")},
        {"broken hex and lone backslash", "{\\rtf1 a\\'zz b\\", QStringLiteral("azz b")},
        {"empty", "", QString()},
    };
    for (const RtfTextCase& c : cases)
        EXPECT_EQ(RtfToText(c.rtf), c.text) << c.name;
}

TEST(RtfText, DeepNestingIsReadFlat) {
    QByteArray rtf = "{\\rtf1 ";
    // A reader that called itself for every brace would be 100 000 calls deep here. The font table
    // after the closing braces must still be skipped.
    rtf += QByteArray(100000, '{') + "tief" + QByteArray(100000, '}') + "{\\fonttbl x}Ende}";
    EXPECT_EQ(RtfToText(rtf), QStringLiteral("tiefEnde"));
}

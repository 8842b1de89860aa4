#include "Defines.h"

#include <gtest/gtest.h>

using namespace korvanta;

TEST(Defines, PracticeSystemNamesJoinedBySeparator) {
    const AnsiString all = "unbekannt;Albis;Turbomed;MediStar;IndaMed;Isynet;DocConcept;DocComfort;Nephro7;"
                           "Quincy;Duria;Kiwi;M1;Profimed";
    EXPECT_EQ(PVSSystemNames(";"), all);
    // CR LF: fourteen lines without a final line break.
    QByteArray lines = all.bytes();
    lines.replace(';', "\r\n");
    EXPECT_EQ(PVSSystemNames("\r\n"), AnsiString::fromBytes(lines));
    // A separator whose last character is not its first keeps its tail.
    QByteArray commas = all.bytes();
    commas.replace(";", ", ");
    EXPECT_EQ(PVSSystemNames(", "), AnsiString::fromBytes(commas + ", "));
}

TEST(Defines, PracticeSystemDisplayNames) {
    EXPECT_EQ(PVSSystemToString(psTurbumed_), AnsiString("Turbomed"));
    EXPECT_EQ(PVSSystemToString(psNone), AnsiString("unbekannt"));
    EXPECT_EQ(PVSSystemToString(psProfimed), AnsiString("Profimed"));
    // A value from a newer options file.
    EXPECT_EQ(PVSSystemToString(TPVSSystem(14)), AnsiString("unbekannt"));
    EXPECT_EQ(PVSSystemToString(TPVSSystem(-1)), AnsiString("unbekannt"));
}

/*
 * Checks how font settings and their text formats turn into flag words, platform fonts and stored
 * bytes. A text format keeps alignment, line style and ellipsis as fields beside a DrawText flag
 * word, and the tests set one side and read the other. A font item owns such a format and passes
 * its changes on through its own OnChange, while the font set holds the items for labels, edits,
 * bars, trees and buttons. The last test works on the shared set behind ApplicationFonts(), which
 * LoadApplicationFonts fills from a file or with defaults.
 */
#include "ApplicationFonts.h"

#include "core/Font.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

// Each row gives the word to set, the fields it must produce and the word read back. In 0x30 both
// line bits are set and word break wins, so 0x10 comes back. In 0x4000B the right bit beats the
// centre bit, and 0x4001A returns with the word-break bit added.
TEST(DrawTextFormatTest, FlagWordAndFieldsFollowEachOther) {
    TDrawTextFormat format;
    // A new format has the ellipsis bit 0x40000 and the single-line bit 0x20.
    EXPECT_EQ(format.GetFormat(), 0x40020u);
    struct Row {
        uint word;
        TDrawTextFormat::TDrawTextHAllign h;
        TDrawTextFormat::TDrawTextVAllign v;
        TDrawTextFormat::TDrawTextLineStyle line;
        bool ellipsis;
        uint back;
    } rows[] = {
        {0x25, TDrawTextFormat::dtHCenter, TDrawTextFormat::dtVCenter, TDrawTextFormat::dtSingleLine, false,
         0x25},
        {0x30, TDrawTextFormat::dtLeft, TDrawTextFormat::dtTop, TDrawTextFormat::dtWordBreak, false, 0x10},
        {0x4000B, TDrawTextFormat::dtRight, TDrawTextFormat::dtBottom, TDrawTextFormat::dtWordBreak, true,
         0x4001A},
        {0x1C0, TDrawTextFormat::dtLeft, TDrawTextFormat::dtTop, TDrawTextFormat::dtWordBreak, false, 0x1D0},
    };
    // The rows share one format object, so their order matters: the last two words carry no line
    // bit and keep the word break set by the second row. That is why 0x1C0 reads back as 0x1D0.
    for (const Row& row : rows) {
        int changes = 0;
        format.OnChange = [&](QObject*) { ++changes; };
        format.SetFormat(row.word);
        EXPECT_EQ(format.HAllign(), row.h) << row.word;
        EXPECT_EQ(format.VAllign(), row.v) << row.word;
        EXPECT_EQ(format.LineStyle(), row.line) << row.word << ": neither line bit keeps the style";
        EXPECT_EQ(format.WordEllipsis(), row.ellipsis) << row.word;
        EXPECT_EQ(format.GetFormat(), row.back) << row.word;
        EXPECT_EQ(changes, 0) << "setting the word raises no change";
    }
}

TEST(DrawTextFormatTest, AStoredValueOutsideItsEnumerationReadsTheSameOnEveryLoad) {
    // Line style 5 and alignments 7 and -1 stored, with a flag word that names no line style.
    TDrawTextFormat written;
    // Without a line bit the default single-line style remains, so the stored word is 0x40020, the
    // value searched for further down.
    written.SetFormat(0x40000);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(written.SaveToStream(stream));
    QByteArray bytes = stream.data();
    // The block's end, Integer1, then HAllign, VAllign and LineStyle.
    ASSERT_EQ(bytes.mid(4, 16), QByteArray(16, '\0'));
    // Offsets follow the block layout: bytes 0 to 3 hold the end, 4 to 7 Integer1, then four bytes
    // for each of the three fields from offset 8 on.
    qToLittleEndian(qint32(7), bytes.data() + 8);
    qToLittleEndian(qint32(-1), bytes.data() + 12);
    qToLittleEndian(qint32(5), bytes.data() + 16);
    // Looks for 0x40020 in little-endian order. The explicit length is needed because the pattern
    // contains zero bytes.
    const qsizetype word = bytes.lastIndexOf(QByteArray("\x20\0\x04\0", 4));
    // A match at or before offset 16 would be one of the fields just patched and not the flag
    // word.
    ASSERT_GT(word, 16);
    // Clears the line bit in the stored word, so the word cannot supply a valid style in place of
    // the stored 5.
    qToLittleEndian(quint32(0x40000), bytes.data() + word);

    TDrawTextFormat first;
    ASSERT_TRUE(first.LoadFromString(AnsiString::fromBytes(bytes)));
    EXPECT_EQ(first.LineStyle(), TDrawTextFormat::dtSingleLine);
    EXPECT_EQ(first.HAllign(), TDrawTextFormat::dtLeft);
    EXPECT_EQ(first.VAllign(), TDrawTextFormat::dtTop);
    // Saving after the load must write the corrected values; a second load then agrees in its
    // fields and in every byte.
    const AnsiString saved = first.SaveToString();
    TDrawTextFormat second;
    ASSERT_TRUE(second.LoadFromString(saved));
    EXPECT_EQ(second.LineStyle(), first.LineStyle());
    EXPECT_EQ(second.SaveToString(), saved);
}

// 40 and 2500 lie outside the accepted weights, while 2000 is still taken. Size 8 is already the
// default, so setting it raises nothing either.
TEST(FontItemTest, SettersIgnoreValuesOutsideTheirRange) {
    TFontItem item;
    int changes = 0;
    item.OnChange = [&](QObject*) { ++changes; };
    item.SetWeight(40);
    item.SetWeight(2500);
    item.SetItalic(2);
    item.SetSize(8);
    EXPECT_EQ(item.Weight(), 50);
    EXPECT_EQ(item.Italic(), 0);
    EXPECT_EQ(changes, 0) << "nothing changed, nothing raised";
    item.SetWeight(2000);
    item.Format()->SetNoClip(true);
    EXPECT_EQ(changes, 2) << "the owned text format reports through the item";
}

// The style set and the platform font use different limits for bold: 600 is enough for GetStyle,
// but ToFont stays regular there and turns bold at 700. GetStyle also leaves out strike-out, which
// ToFont does carry over.
TEST(FontItemTest, Weight600IsBoldForTheStyleButNotForThePlatformFont) {
    TFontItem item;
    item.SetWeight(600);
    item.SetItalic(1);
    item.SetStrikeOut(1);
    EXPECT_EQ(item.GetStyle(), vcl::TFontStyle::fsBold | vcl::TFontStyle::fsItalic);
    TFont font;
    item.ToFont(&font);
    EXPECT_EQ(font.Style(), vcl::TFontStyle::fsItalic | vcl::TFontStyle::fsStrikeOut);
    EXPECT_EQ(font.Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(font.Size(), 8);
    item.SetWeight(700);
    item.ToFont(&font);
    EXPECT_TRUE(font.Style().testFlag(vcl::TFontStyle::fsBold));
    // A null target is accepted and the call simply does nothing that could crash.
    item.ToFont(nullptr);
}

TEST(FontItemTest, DisplayTextAndStyleSet) {
    TFontItem item;
    EXPECT_EQ(item.DisplayText(), AnsiString("Times New Roman (8)"));
    // Bold given as a style is stored as weight 700, and the style read back is the sum of its
    // bits, 1 for bold and 4 for underline.
    item.SetStyle(vcl::TFontStyle::fsBold | vcl::TFontStyle::fsUnderline);
    EXPECT_EQ(item.Weight(), 700);
    EXPECT_EQ(item.UnderLine(), 1);
    EXPECT_EQ(item.GetStyle().toInt(), 1 | 4);
}

// The size of -11 becomes 8, and the zero passed for the weight leaves the earlier 700 in place.
// The closing call shows that a null item is tolerated.
TEST(ApplicationFontsTest, SetFontTakesNegativeSizesAsEightAndKeepsTheWeightForZero) {
    TApplicationFonts fonts;
    TFontItem& item = *fonts.ButtonFont();
    item.SetWeight(700);
    fonts.SetFont(&item, 0x123456, 0xFFFFFF, -11, 0, 0, 0, 0, 0, "Arial");
    EXPECT_EQ(item.Size(), 8);
    EXPECT_EQ(item.Weight(), 700);
    EXPECT_EQ(item.ForeColor(), 0x123456);
    EXPECT_EQ(item.FontName(), AnsiString("Arial"));
    fonts.SetFont(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, "x");
}

TEST(ApplicationFontsTest, DefaultsOfTheSet) {
    TApplicationFonts fonts;
    // Of the eight fonts checked, only the label font shows the family passed in here; the others
    // have names of their own.
    fonts.Initialisize(AnsiString(), 0, AnsiString("MS Sans Serif"), 8, QString(), 0);
    struct Row {
        TFontItem* item;
        const char* name;
        int size;
        int weight;
    } rows[] = {
        {fonts.FormularLabelControlsFont(), "MS Sans Serif", 8, 50},
        {fonts.FormularEditControlsFont(), "Verdana", 10, 50},
        {fonts.ToolBarFont(), "Tahoma", 8, 50},
        {fonts.MultiBarButtonFont(), "Tahoma", 8, 50},
        {fonts.MultiBarCaptionFont(), "Tahoma", 8, 700},
        {fonts.TvHeaderFont(), "Calibri", 13, 50},
        {fonts.TvRowFont(), "Calibri", 13, 50},
        {fonts.ButtonFont(), "Tahoma", 8, 50},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.item->FontName(), AnsiString(row.name)) << row.name;
        EXPECT_EQ(row.item->Size(), row.size) << row.name;
        EXPECT_EQ(row.item->Weight(), row.weight) << row.name;
        EXPECT_EQ(row.item->BackColor(), 0xFFFFFF);
    }
    // Brings both tree fonts from 13 down to 12 and keeps their family.
    fonts.OverwriteWithNewDesign();
    EXPECT_EQ(fonts.TvRowFont()->DisplayText(), AnsiString("Calibri (12)"));
    EXPECT_EQ(fonts.TvHeaderFont()->DisplayText(), AnsiString("Calibri (12)"));
}

// The first load returns false although it leaves a usable file behind, so false means that
// defaults were taken. These defaults are not those of Initialisize: the tree row font is Tahoma 8
// here and Calibri 13 there.
TEST(ApplicationFontsTest, AMissingFileGetsTheDefaultsWhichAreThenRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath("ApplicationFonts.Bin");
    EXPECT_FALSE(LoadApplicationFonts(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(ApplicationFonts().TvRowFont()->DisplayText(), AnsiString("Tahoma (8)"));
    ApplicationFonts().TvRowFont()->SetSize(11);
    ApplicationFonts().TvRowFont()->Format()->SetHAllign(TDrawTextFormat::dtRight);
    ASSERT_TRUE(ApplicationFonts().SaveToFile(file));
    EXPECT_TRUE(LoadApplicationFonts(file));
    EXPECT_EQ(ApplicationFonts().TvRowFont()->Size(), 11);
    EXPECT_EQ(ApplicationFonts().TvRowFont()->Format()->HAllign(), TDrawTextFormat::dtRight);
}

/*
 * Tests that fill a one-sheet workbook through TXlsxWriter and check it from outside. Two of them
 * save to a temporary file and compare what XlsxReadBack reports, and skip themselves when
 * openpyxl is missing; the other two look at the format conversion and the saved bytes directly,
 * so they run everywhere. The writer takes a zero-based row and then a column, while the read-back
 * uses cell names: (1, 0) is A2 and (2, 1) is B3.
 */
#include "XlsxWriter.h"
#include "XlsxReadBack.h"

#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

TEST(XlsxWriter, ASpreadsheetReadsBackWithItsValuesFormatsAndWidths) {
    if (!XlsxOpenpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TXlsxWriter writer(QStringLiteral("Export"));
    TXlsxCellFormat header;
    header.Bold = true;
    header.FontSize = 8;
    header.Border = true;
    header.Alignment = TXlsxHorizontal::Center;
    // The text holds markup and something that already looks like an entity. It must come back
    // literally, so the writer has to escape "&" as well as "<"; otherwise "&amp;" would be read
    // as a plain "&".
    writer.SetText(0, 0, QStringLiteral("Name <b>&amp;"), header);
    writer.SetText(0, 1, QStringLiteral("Betrag"), header);
    writer.SetColumnWidth(0, 12);
    writer.SetColumnWidth(1, 9);
    TXlsxCellFormat money;
    money.NumberFormat = ExcelNumberFormatOf(QStringLiteral("#.##0,00"));
    money.Alignment = TXlsxHorizontal::Right;
    money.FillColor = 0x0000FFFF; // yellow: red and green
    TXlsxCellFormat text;
    text.NumberFormat = QStringLiteral("@");
    // Leading blanks, quotes, umlauts and U+0001 in one string. XML 1.0 cannot carry U+0001, so it
    // has to go, while the blank before it must survive as the last character.
    writer.SetText(1, 0, QStringLiteral("  Müller \"Ä\" \x01"), text);
    writer.SetNumber(1, 1, 12.5, money);
    TXlsxCellFormat integer;
    integer.NumberFormat = QStringLiteral("0");
    writer.SetNumber(2, 1, 12, integer);
    writer.SetLandscape(true);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("t.xlsx"));
    QSaveFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(writer.Save());
    // QSaveFile puts the content under its final name only on commit, so the read-back has to come
    // after this.
    ASSERT_TRUE(out.commit());

    const QJsonObject book = XlsxReadBack(file);
    EXPECT_EQ(book[QStringLiteral("sheet")].toString(), "Export");
    EXPECT_EQ(book[QStringLiteral("orientation")].toString(), "landscape");
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    const QJsonObject a1 = cells[QStringLiteral("A1")].toObject();
    EXPECT_EQ(a1[QStringLiteral("value")].toString(), "Name <b>&amp;");
    EXPECT_TRUE(a1[QStringLiteral("bold")].toBool());
    EXPECT_EQ(a1[QStringLiteral("size")].toDouble(), 8);
    EXPECT_EQ(a1[QStringLiteral("align")].toString(), "center");
    EXPECT_EQ(a1[QStringLiteral("border")].toString(), "thin");
    const QJsonObject a2 = cells[QStringLiteral("A2")].toObject();
    EXPECT_EQ(a2[QStringLiteral("value")].toString(), QStringLiteral("  Müller \"Ä\" "))
        << "a control character is left out";
    EXPECT_EQ(a2[QStringLiteral("format")].toString(), "@");
    EXPECT_EQ(a2[QStringLiteral("font")].toString(), "Calibri");
    const QJsonObject b2 = cells[QStringLiteral("B2")].toObject();
    EXPECT_EQ(b2[QStringLiteral("value")].toDouble(), 12.5);
    EXPECT_EQ(b2[QStringLiteral("format")].toString(), "#,##0.00");
    EXPECT_EQ(b2[QStringLiteral("align")].toString(), "right");
    // Read back as alpha, red, green, blue. The colour set above has red in its low byte, so
    // 0x0000FFFF becomes an opaque FF, then FF, FF and 00.
    EXPECT_EQ(b2[QStringLiteral("fill")].toString(), "FFFFFF00");
    const QJsonObject b3 = cells[QStringLiteral("B3")].toObject();
    EXPECT_EQ(b3[QStringLiteral("value")].toDouble(), 12);
    EXPECT_EQ(b3[QStringLiteral("format")].toString(), "0");
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    EXPECT_EQ(widths[QStringLiteral("A")].toDouble(), 12);
    EXPECT_EQ(widths[QStringLiteral("B")].toDouble(), 9);
}

TEST(XlsxWriter, GermanNumberFormatsBecomeTheFilesNotation) {
    // Group and decimal signs swap, but quoted text is copied as it is: the comma in "a,b" stays
    // while the one in 0,0 becomes a point.
    const struct {
        const char* German;
        const char* File;
    } cases[] = {
        {"0,00", "0.00"}, {"0", "0"}, {"#.##0,00 \"€\"", "#,##0.00 \"€\""}, {"\"a,b\" 0,0", "\"a,b\" 0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(ExcelNumberFormatOf(QString::fromUtf8(c.German)), QString::fromUtf8(c.File)) << c.German;
}

TEST(XlsxWriter, TheSameSheetGivesTheSameBytes) {
    // Each call builds a fresh writer, so equal results show that nothing like the time of saving
    // gets into the file. Column 27 is AB, which also covers two-letter column names.
    const auto bytes = [] {
        TXlsxWriter writer(QStringLiteral("Export"));
        writer.SetText(0, 0, QStringLiteral("x"));
        writer.SetNumber(3, 27, 1.25);
        return writer.Save();
    };
    const QByteArray first = bytes();
    EXPECT_EQ(first, bytes());
    // The signature of a ZIP local file header, with which an xlsx package begins.
    EXPECT_TRUE(first.startsWith("PK\x03\x04"));
}

} // namespace

TEST(XlsxWriter, PicturesSitOverTheirCellsOffsetByTwoPoints) {
    if (!XlsxOpenpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // A red square of 16 x 16 pixels.
    const QByteArray png =
        QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/"
                               "9hAAAAHUlEQVR4nGP8z8Dwn4ECwESJ5lEDRg0YNWAwGQAAWG0CHvXMz6IAAAAASUVORK5CYII=");
    TXlsxWriter writer(QStringLiteral("Export"));
    writer.SetText(1, 1, QStringLiteral("      Symbol"));
    writer.AddPicture(1, 1, png, 16, 16, 2.0);
    // This picture's cell never gets a value, so a picture must not depend on its cell having been
    // written.
    writer.AddPicture(4, 0, png, 16, 16, 2.0);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("p.xlsx"));
    QSaveFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(writer.Save());
    ASSERT_TRUE(out.commit());
    const QJsonObject book = XlsxReadBack(file);
    // Each entry is the cell, the two offsets in EMU and the size in pixels. A point is 12700 EMU,
    // so 2.0 points give 25400. The order of the AddPicture calls is checked too.
    EXPECT_EQ(book[QStringLiteral("pictures")].toVariant().toStringList(),
              QStringList({QStringLiteral("B2+25400+25400 16x16"), QStringLiteral("A5+25400+25400 16x16")}));
    EXPECT_EQ(book[QStringLiteral("cells")][QStringLiteral("B2")][QStringLiteral("value")].toString(),
              "      Symbol");
}

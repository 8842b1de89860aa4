#include "XlsxWriter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Debian's Python, where the distribution's openpyxl lives, before any other on the path.
QString XlsxTestPython() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// What openpyxl reads back from the file: per cell its value (numbers as numbers), number format,
// boldness, size, alignment, fill and border; per column its width; the sheet's name and
// orientation.
QJsonObject XlsxReadBack(const QString& FileName) {
    const char* script = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = {}
for row in sheet.iter_rows():
    for c in row:
        if c.value is None: continue
        fill = c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else ''
        cells[c.coordinate] = {'value': c.value, 'format': c.number_format, 'bold': bool(c.font.b),
                               'size': c.font.sz, 'align': c.alignment.horizontal or 'general', 'fill': fill,
                               'border': c.border.left.style or '', 'font': c.font.name}
widths = {k: v.width for k, v in sheet.column_dimensions.items() if v.customWidth}
print(json.dumps({'sheet': sheet.title, 'cells': cells, 'widths': widths,
                  'orientation': sheet.page_setup.orientation or ''}))
)";
    QProcess python;
    python.start(XlsxTestPython(), {QStringLiteral("-c"), QString::fromUtf8(script), FileName});
    python.waitForFinished(30000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

bool XlsxOpenpyxlAvailable() {
    QProcess python;
    python.start(XlsxTestPython(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

TEST(XlsxWriter, ASpreadsheetReadsBackWithItsValuesFormatsAndWidths) {
    if (!XlsxOpenpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TXlsxWriter writer(QStringLiteral("Export"));
    TXlsxCellFormat header;
    header.Bold = true;
    header.FontSize = 8;
    header.Border = true;
    header.Alignment = TXlsxHorizontal::Center;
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
    EXPECT_EQ(b2[QStringLiteral("fill")].toString(), "FFFFFF00");
    const QJsonObject b3 = cells[QStringLiteral("B3")].toObject();
    EXPECT_EQ(b3[QStringLiteral("value")].toDouble(), 12);
    EXPECT_EQ(b3[QStringLiteral("format")].toString(), "0");
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    EXPECT_EQ(widths[QStringLiteral("A")].toDouble(), 12);
    EXPECT_EQ(widths[QStringLiteral("B")].toDouble(), 9);
}

TEST(XlsxWriter, GermanNumberFormatsBecomeTheFilesNotation) {
    const struct {
        const char* German;
        const char* File;
    } cases[] = {
        {"0,00", "0.00"}, {"0", "0"}, {"#.##0,00 \"€\"", "#,##0.00 \"€\""}, {"\"a,b\" 0,0", "\"a,b\" 0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(ExcelNumberFormatOf(QString::fromUtf8(c.German)), QString::fromUtf8(c.File)) << c.German;
}

TEST(XlsxWriter, TheSameSheetGivesTheSameBytes) {
    const auto bytes = [] {
        TXlsxWriter writer(QStringLiteral("Export"));
        writer.SetText(0, 0, QStringLiteral("x"));
        writer.SetNumber(3, 27, 1.25);
        return writer.Save();
    };
    const QByteArray first = bytes();
    EXPECT_EQ(first, bytes());
    EXPECT_TRUE(first.startsWith("PK\x03\x04"));
}

} // namespace

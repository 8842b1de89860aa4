#pragma once

// Spreadsheet files read back with openpyxl (Debian's python3-openpyxl), for the tests of the
// writer and of the tree export.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace korvanta::test {

// Debian's Python, where the distribution's openpyxl lives, before any other on the path.
inline QString XlsxTestPython() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// What openpyxl reads back from the file: per cell its value (numbers as numbers), number format,
// boldness, size, alignment, fill and border; per column its width; the sheet's name and
// orientation; the pictures as "<cell>+<x offset>+<y offset>" (offsets in EMU) with their sizes.
inline QJsonObject XlsxReadBack(const QString& FileName) {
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
                               'border': c.border.left.style or '', 'font': c.font.name,
                               'color': c.font.color.rgb if c.font.color is not None else ''}
widths = {k: v.width for k, v in sheet.column_dimensions.items() if v.customWidth}
pictures = []
for image in sheet._images:
    a = image.anchor._from
    pictures.append('%s%d+%d+%d %dx%d' % (openpyxl.utils.get_column_letter(a.col + 1), a.row + 1,
                                          a.colOff, a.rowOff, image.width, image.height))
print(json.dumps({'sheet': sheet.title, 'cells': cells, 'widths': widths, 'pictures': pictures,
                  'rows': sheet.max_row, 'orientation': sheet.page_setup.orientation or ''}))
)";
    QProcess python;
    python.start(XlsxTestPython(), {QStringLiteral("-c"), QString::fromUtf8(script), FileName});
    python.waitForFinished(30000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

inline bool XlsxOpenpyxlAvailable() {
    QProcess python;
    python.start(XlsxTestPython(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

} // namespace korvanta::test

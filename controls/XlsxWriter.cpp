/*
 * Collects cells, column widths, pictures and formats in memory and turns them into the XML parts
 * of a workbook, which a small zip writer packs into one byte array. The setters resolve each
 * format to its index in m_Styles at once, and Save writes the styles in that same order, so the
 * index kept in a cell is the style number in the sheet. The cells lie in a map sorted by row and
 * then column, the order in which the sheet lists them. Save changes none of the collected content
 * and can be called again after further additions.
 */
#include "XlsxWriter.h"

#include "ExcelHlp.h"

#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace korvanta {

namespace {

// The few zip records a spreadsheet file needs: each part deflated, with a fixed time stamp so that
// the same content gives the same bytes.
class TXlsxZip {
public:
    // Each part is written twice: its header, name and packed bytes go to m_Data, and a directory
    // record for it to m_Central. Finish joins the two buffers, so both must grow together.
    void Add(const QString& Name, const QByteArray& Content) {
        // The headers count the name in bytes, so its length is taken after the conversion to
        // UTF-8.
        const QByteArray name = Name.toUtf8();
        const QByteArray packed = Deflate(Content);
        // Zip wants the checksum of the unpacked content, not of the deflated bytes.
        const quint32 crc =
            crc32(0, reinterpret_cast<const Bytef*>(Content.constData()), uInt(Content.size()));
        // Must be taken before anything is appended: it is where this part's local header begins.
        // It holds for the finished file too, because m_Data stands at its very start; the first
        // part has offset 0.
        const quint32 offset = quint32(m_Data.size());
        Put32(m_Data, 0x04034b50);
        PutEntry(m_Data, crc, packed.size(), Content.size(), name.size());
        m_Data += name;
        m_Data += packed;
        Put32(m_Central, 0x02014b50);
        // The directory record names the version that made the entry ahead of the fields it shares
        // with the local header.
        Put16(m_Central, 20);
        PutEntry(m_Central, crc, packed.size(), Content.size(), name.size());
        // After the shared fields follow comment length, disk number and internal attributes with
        // two bytes each, then four bytes of external attributes and the offset of the local
        // header.
        Put16(m_Central, 0);
        Put16(m_Central, 0);
        Put16(m_Central, 0);
        Put32(m_Central, 0);
        Put32(m_Central, offset);
        m_Central += name;
        ++m_Count;
    }
    // Appends the directory and the end record to the parts. The directory starts where m_Data
    // ends, so the size of m_Data is its offset. The part count has 16 bits and the sizes and
    // offsets 32, which bounds what one archive can hold.
    QByteArray Finish() const {
        QByteArray file = m_Data + m_Central;
        Put32(file, 0x06054b50);
        Put16(file, 0);
        Put16(file, 0);
        Put16(file, quint16(m_Count));
        Put16(file, quint16(m_Count));
        Put32(file, quint32(m_Central.size()));
        Put32(file, quint32(m_Data.size()));
        Put16(file, 0);
        return file;
    }

private:
    // The fields local and central headers share: version 2.0, flags (UTF-8 names), deflate,
    // 1980-01-01 00:00, checksum, sizes, name length, no extra field.
    static void PutEntry(QByteArray& Into, quint32 Crc, qsizetype Packed, qsizetype Size,
                         qsizetype NameSize) {
        Put16(Into, 20);
        Put16(Into, 0x0800);
        Put16(Into, 8);
        Put16(Into, 0);
        // A zip date packs years since 1980, month and day: 0 * 512 + 1 * 32 + 1 = 0x21.
        Put16(Into, 0x21);
        Put32(Into, Crc);
        Put32(Into, quint32(Packed));
        Put32(Into, quint32(Size));
        Put16(Into, quint16(NameSize));
        Put16(Into, 0);
    }
    // Zip numbers are little-endian, so the bytes are put in that order whatever the machine's own
    // is.
    static void Put16(QByteArray& Into, quint16 Value) {
        const quint16 le = qToLittleEndian(Value);
        Into.append(reinterpret_cast<const char*>(&le), 2);
    }
    static void Put32(QByteArray& Into, quint32 Value) {
        const quint32 le = qToLittleEndian(Value);
        Into.append(reinterpret_cast<const char*>(&le), 4);
    }
    // Raw deflate, as zip stores it.
    static QByteArray Deflate(const QByteArray& Content) {
        z_stream stream{};
        // The negative window size makes zlib leave out its own header and trailer, which a zip
        // entry must not contain; the checksum stands in the entry's header instead.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives the largest size the result can have, so one call with Z_FINISH is
        // enough and no loop has to enlarge the buffer. It needs the initialised stream, hence the
        // order.
        QByteArray packed(int(deflateBound(&stream, uLong(Content.size()))), Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Content.constData()));
        stream.avail_in = uInt(Content.size());
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = uInt(packed.size());
        deflate(&stream, Z_FINISH);
        // Cuts the buffer from the estimated bound to the bytes really written.
        packed.resize(int(stream.total_out));
        deflateEnd(&stream);
        return packed;
    }

    QByteArray m_Data;
    QByteArray m_Central;
    int m_Count = 0;
};

// Text for an XML element or attribute: markup characters escaped, characters XML cannot hold
// left out.
QString XlsxEscaped(const QString& Text) {
    QString result;
    result.reserve(Text.size());
    // Works on UTF-16 units. The two halves of a character beyond the basic plane pass through one
    // after the other and stay together.
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
        // allows.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        switch (u) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// A TColor holds red in its lowest byte, while the file wants alpha, red, green and blue from left
// to right. 0x123456 therefore becomes FF563412, with FF for fully opaque; bits above the lower 24
// are dropped.
QString XlsxArgb(TColor Color) {
    const quint32 rgb = quint32(Color) & 0xFFFFFF;
    const quint32 r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    return QStringLiteral("FF%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Both indexes count from 0 but cell names from 1, so Row 4 gives the number 5.
QString XlsxCellName(int Row, int Column) {
    // Beyond ZZ the column letters would repeat; the export has no more columns than that.
    return GetExcelColString(Column + 1) + QString::number(Row + 1);
}

} // namespace

// Swaps both signs in a single pass, because replacing one after the other would turn the first
// result back. The text #.##0,00 "ca." becomes #,##0.00 "ca.", its quoted point untouched. After a
// quote that is not closed the rest stays as it is.
QString ExcelNumberFormatOf(const QString& GermanFormat) {
    QString result = GermanFormat;
    bool quoted = false;
    for (QChar& c : result) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char(','))
            c = QLatin1Char('.');
        else if (!quoted && c == QLatin1Char('.'))
            c = QLatin1Char(',');
    }
    return result;
}

// The default format is there from the start as style 0, so Save writes at least one font and one
// cell format, and the base style can refer to font 0.
TXlsxWriter::TXlsxWriter(const QString& SheetName) : m_SheetName(SheetName), m_Styles{TXlsxCellFormat{}} {}

// Gives the index of an equal format or appends a new one. Formats are not removed or reordered,
// so indexes already stored in cells stay valid.
int TXlsxWriter::StyleOf(const TXlsxCellFormat& Format) {
    for (size_t i = 0; i < m_Styles.size(); ++i)
        if (m_Styles[i] == Format)
            return int(i);
    m_Styles.push_back(Format);
    return int(m_Styles.size() - 1);
}

void TXlsxWriter::SetText(int Row, int Column, const QString& Text, const TXlsxCellFormat& Format) {
    // A second call for the same place, with text or number, replaces the earlier cell; the format
    // it used stays in m_Styles.
    m_Cells[{Row, Column}] = {false, Text, 0, StyleOf(Format)};
}

void TXlsxWriter::SetNumber(int Row, int Column, double Value, const TXlsxCellFormat& Format) {
    m_Cells[{Row, Column}] = {true, QString(), Value, StyleOf(Format)};
}

void TXlsxWriter::AddPicture(int Row, int Column, const QByteArray& Png, int Width, int Height,
                             double Offset) {
    // Pictures are compared by their bytes. A picture keeps the index and not an iterator, since
    // m_Media may move its elements when it grows.
    auto media = std::find(m_Media.begin(), m_Media.end(), Png);
    if (media == m_Media.end())
        media = m_Media.insert(m_Media.end(), Png);
    m_Pictures.push_back({Row, Column, int(media - m_Media.begin()), Width, Height, Offset});
}

void TXlsxWriter::SetColumnWidth(int Column, double Width) {
    m_Widths[Column] = Width;
}

// The parts refer to each other by path and by rId numbers that are local to each .rels part.
// Renaming a part or renumbering a relation means changing its content type entry, its
// relationship and the place that uses the id together.
QByteArray TXlsxWriter::Save() const {
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    const QString main = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    TXlsxZip zip;
    // Every part needs a content type, by extension or by name. The entries for PNG files and the
    // drawing are added only with pictures, since the drawing part is not written otherwise.
    zip.Add(
        QStringLiteral("[Content_Types].xml"),
        (head +
         QStringLiteral(
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>") +
         (m_Pictures.empty()
              ? QString()
              : QStringLiteral(
                    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                    "<Override PartName=\"/xl/drawings/drawing1.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>")) +
         QStringLiteral("</Types>"))
            .toUtf8());
    zip.Add(
        QStringLiteral("_rels/.rels"),
        (head + QStringLiteral(
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/>"
                    "</Relationships>")
                    .arg(rel))
            .toUtf8());
    // The arg call with several strings replaces all markers in one pass, so a sheet name that
    // contains %1 is not taken for a marker.
    zip.Add(QStringLiteral("xl/workbook.xml"),
            (head +
             QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"%3\" sheetId=\"1\" "
                            "r:id=\"rId1\"/></sheets></workbook>")
                 .arg(main, rel, XlsxEscaped(m_SheetName)))
                .toUtf8());
    zip.Add(
        QStringLiteral("xl/_rels/workbook.xml.rels"),
        (head + QStringLiteral(
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"%1/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                    "<Relationship Id=\"rId2\" Type=\"%1/styles\" Target=\"styles.xml\"/>"
                    "</Relationships>")
                    .arg(rel))
            .toUtf8());

    // Styles: every distinct format is one cell format with its own font, fill and border.
    QStringList numFmts, fonts, fills, borders, xfs;
    // Spreadsheet programs reserve the first two fills for none and gray125, so a format's own
    // fills begin at index 2.
    fills << QStringLiteral("<fill><patternFill patternType=\"none\"/></fill>")
          << QStringLiteral("<fill><patternFill patternType=\"gray125\"/></fill>");
    // Index 0 is no border and 1 the thin black one; the choice is made by Border below.
    borders
        << QStringLiteral("<border><left/><right/><top/><bottom/><diagonal/></border>")
        << QStringLiteral(
               "<border><left style=\"thin\"><color rgb=\"FF000000\"/></left><right style=\"thin\"><color "
               "rgb=\"FF000000\"/></right><top style=\"thin\"><color rgb=\"FF000000\"/></top><bottom "
               "style=\"thin\"><color rgb=\"FF000000\"/></bottom><diagonal/></border>");
    // Writes one font and one xf for each format, so both have the format's own index. Skipping a
    // format here would shift the style numbers the cells hold.
    for (const TXlsxCellFormat& format : m_Styles) {
        int numFmt = 0;
        // The text format @ is built in as number 49. Ids below 164 are kept for built-in formats,
        // so the first own format gets 164 and the next 165; an empty one stays at 0, General.
        if (format.NumberFormat == QLatin1String("@"))
            numFmt = 49;
        else if (!format.NumberFormat.isEmpty()) {
            numFmt = 164 + int(numFmts.size());
            numFmts << QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>")
                           .arg(numFmt)
                           .arg(XlsxEscaped(format.NumberFormat));
        }
        fonts << QStringLiteral("<font>%1<sz val=\"%2\"/>%3<name val=\"%4\"/></font>")
                     .arg(format.Bold ? QStringLiteral("<b/>") : QString())
                     .arg(format.FontSize > 0 ? format.FontSize : 11)
                     .arg(format.FontColor != clNone
                              ? QStringLiteral("<color rgb=\"%1\"/>").arg(XlsxArgb(format.FontColor))
                              : QString())
                     .arg(XlsxEscaped(format.FontName.isEmpty() ? QStringLiteral("Calibri")
                                                                : format.FontName));
        int fill = 0;
        if (format.FillColor != clNone) {
            // Taken before the append, so it is the index the new fill will get.
            fill = int(fills.size());
            fills << QStringLiteral("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"%1\"/><bgColor "
                                    "indexed=\"64\"/></patternFill></fill>")
                         .arg(XlsxArgb(format.FillColor));
        }
        // Indexed by the value of TXlsxHorizontal, so the names must stay in the order of that
        // enum.
        static const char* const horizontal[] = {"general", "left", "center", "right"};
        xfs << QStringLiteral("<xf numFmtId=\"%1\" fontId=\"%2\" fillId=\"%3\" borderId=\"%4\" xfId=\"0\" "
                              "applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" "
                              "applyAlignment=\"1\"><alignment horizontal=\"%5\"/></xf>")
                   .arg(numFmt)
                   .arg(fonts.size() - 1)
                   .arg(fill)
                   .arg(format.Border ? 1 : 0)
                   .arg(QLatin1String(horizontal[int(format.Alignment)]));
    }
    // The schema fixes the order of the style sheet's children: number formats, fonts, fills,
    // borders, base formats, cell formats, named styles.
    QString styles = head + QStringLiteral("<styleSheet xmlns=\"%1\">").arg(main);
    if (!numFmts.isEmpty())
        styles += QStringLiteral("<numFmts count=\"%1\">%2</numFmts>")
                      .arg(numFmts.size())
                      .arg(numFmts.join(QString()));
    styles += QStringLiteral("<fonts count=\"%1\">%2</fonts>").arg(fonts.size()).arg(fonts.join(QString()));
    styles += QStringLiteral("<fills count=\"%1\">%2</fills>").arg(fills.size()).arg(fills.join(QString()));
    styles +=
        QStringLiteral("<borders count=\"%1\">%2</borders>").arg(borders.size()).arg(borders.join(QString()));
    // The one base format that xfId 0 of each cell format and the style Normal refer to.
    styles += QStringLiteral("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                             "borderId=\"0\"/></cellStyleXfs>");
    styles += QStringLiteral("<cellXfs count=\"%1\">%2</cellXfs>").arg(xfs.size()).arg(xfs.join(QString()));
    styles += QStringLiteral("<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                             "</cellStyles></styleSheet>");
    zip.Add(QStringLiteral("xl/styles.xml"), styles.toUtf8());

    QString sheet = head + QStringLiteral("<worksheet xmlns=\"%1\" xmlns:r=\"%2\">").arg(main, rel);
    // The widths must stand before the sheet data, and an empty cols element is not allowed.
    // Columns count from 1 in the file; min and max are equal because each entry covers one
    // column.
    if (!m_Widths.empty()) {
        sheet += QStringLiteral("<cols>");
        for (const auto& [column, width] : m_Widths)
            sheet += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                         .arg(column + 1)
                         .arg(width);
        sheet += QStringLiteral("</cols>");
    }
    sheet += QStringLiteral("<sheetData>");
    // -1 means that no row element is open yet. Since the map keeps the cells of a row together, a
    // change of the row number closes one element and opens the next. Cells in rows 0, 0 and 2
    // give the elements 1 and 3, and none for the empty row between.
    int row = -1;
    for (const auto& [place, cell] : m_Cells) {
        if (place.first != row) {
            if (row >= 0)
                sheet += QStringLiteral("</row>");
            row = place.first;
            sheet += QStringLiteral("<row r=\"%1\">").arg(row + 1);
        }
        const QString name = XlsxCellName(place.first, place.second);
        // Texts stand in the cell itself, so no shared string table is needed, and xml:space keeps
        // blanks at their ends. The text goes in with the last arg call; a later one would take a
        // %1 inside it for a marker.
        if (cell.IsNumber)
            sheet += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>")
                         .arg(name)
                         .arg(cell.Style)
                         .arg(QString::number(cell.Number, 'g', 17));
        else
            sheet += QStringLiteral(
                         "<c r=\"%1\" s=\"%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>")
                         .arg(name)
                         .arg(cell.Style)
                         .arg(XlsxEscaped(cell.Text));
    }
    // Closes the last row; without cells none was opened and the sheet data stays empty.
    if (row >= 0)
        sheet += QStringLiteral("</row>");
    sheet += QStringLiteral("</sheetData>");
    if (m_Landscape)
        sheet += QStringLiteral("<pageSetup orientation=\"landscape\"/>");
    // Follows the page setup, as the schema wants. Its rId1 is resolved by the sheet's own .rels
    // part, which is written below for the same condition.
    if (!m_Pictures.empty())
        sheet += QStringLiteral("<drawing r:id=\"rId1\"/>");
    sheet += QStringLiteral("</worksheet>");
    zip.Add(QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8());
    if (m_Pictures.empty())
        return zip.Finish();

    // The pictures: one drawing anchored at their cells, each picture file once.
    const QString drawingRels =
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                       "2006/relationships\">");
    zip.Add(
        QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
        (head + drawingRels +
         QStringLiteral("<Relationship Id=\"rId1\" Type=\"%1/drawing\" Target=\"../drawings/drawing1.xml\"/>"
                        "</Relationships>")
             .arg(rel))
            .toUtf8());
    // Relation ids and file names count from 1, so m_Media[0] is rId1 and image1.png. The drawing
    // below finds it again as Media + 1.
    QString media = head + drawingRels;
    for (size_t i = 0; i < m_Media.size(); ++i) {
        media +=
            QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/image\" Target=\"../media/image%1.png\"/>")
                .arg(i + 1)
                .arg(rel);
        zip.Add(QStringLiteral("xl/media/image%1.png").arg(i + 1), m_Media[i]);
    }
    zip.Add(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"),
            (media + QStringLiteral("</Relationships>")).toUtf8());
    // Lengths in EMU: 12700 per point, 9525 per pixel at 96 dpi.
    QString drawing =
        head +
        QStringLiteral("<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
                       "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
                       "main\" xmlns:r=\"%1\">")
            .arg(rel);
    // Raised before its use, so the first picture has the id 2 and the name Picture 1; each
    // picture gets an id of its own even when several share one image.
    int id = 1;
    for (const TPicture& picture : m_Pictures) {
        // One offset serves both directions: 2.5 points are 31750 EMU. Width and height are
        // widened to 64 bits before the multiplication, which would overflow an int above 225458
        // pixels.
        const qint64 offset = qRound64(picture.Offset * 12700);
        const qint64 cx = qint64(picture.Width) * 9525;
        const qint64 cy = qint64(picture.Height) * 9525;
        ++id;
        // Anchors only the top-left corner to a cell and gives the size itself, so changed column
        // widths do not stretch the picture. Each arg call fills the lowest marker left, so the
        // calls must follow the marker numbers.
        drawing +=
            QStringLiteral("<xdr:oneCellAnchor><xdr:from><xdr:col>%1</xdr:col><xdr:colOff>%3</xdr:colOff>"
                           "<xdr:row>%2</xdr:row><xdr:rowOff>%3</xdr:rowOff></xdr:from>"
                           "<xdr:ext cx=\"%4\" cy=\"%5\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"%6\" "
                           "name=\"Picture %7\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
                           "</xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId%8\"/>"
                           "<a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm>"
                           "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"%4\" cy=\"%5\"/></a:xfrm>"
                           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
                           "<xdr:clientData/></xdr:oneCellAnchor>")
                .arg(picture.Column)
                .arg(picture.Row)
                .arg(offset)
                .arg(cx)
                .arg(cy)
                .arg(id)
                .arg(id - 1)
                .arg(picture.Media + 1);
    }
    drawing += QStringLiteral("</xdr:wsDr>");
    zip.Add(QStringLiteral("xl/drawings/drawing1.xml"), drawing.toUtf8());
    return zip.Finish();
}

} // namespace korvanta

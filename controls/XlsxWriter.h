#pragma once

#include "core/Color.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace korvanta {

enum class TXlsxHorizontal { General, Left, Center, Right };

// How a cell of a spreadsheet file looks.
struct TXlsxCellFormat {
    // Excel's notation ("0.00", "@"); empty: General.
    QString NumberFormat;
    bool Bold = false;
    // Points; 0: the default 11.
    int FontSize = 0;
    // Empty: the default Calibri.
    QString FontName;
    // clNone: the default black text, no fill.
    TColor FontColor = clNone;
    TColor FillColor = clNone;
    // A thin black line on all four sides.
    bool Border = false;
    TXlsxHorizontal Alignment = TXlsxHorizontal::General;
    friend bool operator==(const TXlsxCellFormat&, const TXlsxCellFormat&) = default;
};

// One worksheet written as a spreadsheet file (.xlsx: Office Open XML in a zip archive, deflated
// with zlib): texts and numbers in cells with their number format, font, fill, border and
// alignment, column widths, pictures over cells and the page orientation. Rows and columns count from 0. What
// Save gives is the whole file; writing it is the caller's (WriteFileAtomic).
class TXlsxWriter {
public:
    explicit TXlsxWriter(const QString& SheetName);

    void SetText(int Row, int Column, const QString& Text, const TXlsxCellFormat& Format = {});
    void SetNumber(int Row, int Column, double Value, const TXlsxCellFormat& Format = {});
    // In characters of the default font, as the spreadsheet counts them.
    void SetColumnWidth(int Column, double Width);
    void SetLandscape(bool Landscape) { m_Landscape = Landscape; }
    // A PNG picture of Width x Height pixels over the cell, its top-left corner Offset points
    // right of and below the cell's; equal pictures are stored once.
    void AddPicture(int Row, int Column, const QByteArray& Png, int Width, int Height, double Offset);

    QByteArray Save() const;

private:
    struct TCell {
        bool IsNumber = false;
        QString Text;
        double Number = 0;
        int Style = 0;
    };
    int StyleOf(const TXlsxCellFormat& Format);

    QString m_SheetName;
    std::map<std::pair<int, int>, TCell> m_Cells;
    std::map<int, double> m_Widths;
    std::vector<TXlsxCellFormat> m_Styles;
    struct TPicture {
        int Row = 0;
        int Column = 0;
        int Media = 0;
        int Width = 0;
        int Height = 0;
        double Offset = 0;
    };
    std::vector<TPicture> m_Pictures;
    std::vector<QByteArray> m_Media;
    bool m_Landscape = false;
};

// A number format as typed in German ("#.##0,00") in the file's notation ("#,##0.00"): decimal
// comma and grouping point trade places outside quoted texts.
QString ExcelNumberFormatOf(const QString& GermanFormat);

} // namespace korvanta

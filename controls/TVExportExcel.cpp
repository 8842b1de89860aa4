// TfrmTVExport: the tree as a spreadsheet file.
#include "TVExport.h"

#include "ExcelHlp.h"
#include "WordLists.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/UniqueFileWrite.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/CustomEdit.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <map>
#include <utility>

#include <xlsxwriter.h>

namespace korvanta {

namespace {

// How a cell looks; equal looks share one format of the workbook.
struct TVExportCellLook {
    // The file's notation ("0.00", "@"); empty: General.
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
    lxw_format_alignments Alignment = LXW_ALIGN_NONE;
    friend bool operator==(const TVExportCellLook&, const TVExportCellLook&) = default;
};

// A colour of ours (red in the low byte) as libxlsxwriter's RGB, where 0 stands for "unset".
lxw_color_t TVExportExcelColor(TColor Color) {
    const quint32 bgr = quint32(Color) & 0xFFFFFF;
    const quint32 rgb = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16);
    return rgb == 0 ? LXW_COLOR_BLACK : rgb;
}

// Text a cell can hold: the control characters XML cannot carry are left out.
QByteArray TVExportExcelText(const QString& Text) {
    const auto unfit = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF;
    };
    // Nearly every cell holds none: it goes to UTF-8 as it is.
    if (std::none_of(Text.cbegin(), Text.cend(), unfit))
        return Text.toUtf8();
    QString result;
    result.reserve(Text.size());
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            continue;
        result += c;
    }
    return result.toUtf8();
}

// One worksheet "Export" written by libxlsxwriter into a file of the caller's. Every call that
// fails raises Exception with libxlsxwriter's reason.
class TVExportWorkbook {
public:
    explicit TVExportWorkbook(const QString& FileName) : m_TempFolder(QFile::encodeName(QDir::tempPath())) {
        lxw_workbook_options options{};
        options.tmpdir = m_TempFolder.data();
        // Rows go to the file as they are written (the export writes them in order) with their
        // texts in the cells: no table of all texts in memory, looked up for every cell.
        options.constant_memory = LXW_TRUE;
        m_Book = workbook_new_opt(QFile::encodeName(FileName).constData(), &options);
        if (m_Book)
            m_Sheet = workbook_add_worksheet(m_Book, "Export");
        if (!m_Sheet) {
            if (m_Book)
                workbook_close(m_Book);
            throw Exception(QStringLiteral("Die Arbeitsmappe kann nicht angelegt werden"));
        }
    }
    ~TVExportWorkbook() {
        // After a failure the file is written all the same and thrown away by the caller.
        if (m_Book)
            workbook_close(m_Book);
    }
    TVExportWorkbook(const TVExportWorkbook&) = delete;
    TVExportWorkbook& operator=(const TVExportWorkbook&) = delete;

    void Text(int Row, int Column, const QString& Value, const TVExportCellLook& Look) {
        check(worksheet_write_string(m_Sheet, Row, lxw_col_t(Column), TVExportExcelText(Value).constData(),
                                     formatOf(Look)));
    }
    void Number(int Row, int Column, double Value, const TVExportCellLook& Look) {
        check(worksheet_write_number(m_Sheet, Row, lxw_col_t(Column), Value, formatOf(Look)));
    }
    // In characters of the default font; whole characters are 7 pixels each, so the file holds the
    // width itself.
    void ColumnWidth(int Column, int Width) {
        check(worksheet_set_column_pixels(m_Sheet, lxw_col_t(Column), lxw_col_t(Column),
                                          uint32_t(qMax(0, Width) * 7), nullptr));
    }
    // A PNG picture over the cell, its top-left corner Offset pixels right of and below the cell's,
    // at its own size whatever resolution the PNG names. Equal pictures are stored once.
    void Picture(int Row, int Column, const QByteArray& Png, double DotsPerMeter, int Offset) {
        lxw_image_options options{};
        options.x_offset = Offset;
        options.y_offset = Offset;
        // libxlsxwriter shrinks a picture of more than 96 dpi by that ratio.
        options.x_scale = options.y_scale = DotsPerMeter > 0 ? DotsPerMeter * 0.0254 / 96 : 1.0;
        check(worksheet_insert_image_buffer_opt(m_Sheet, Row, lxw_col_t(Column),
                                                reinterpret_cast<const unsigned char*>(Png.constData()),
                                                size_t(Png.size()), &options));
    }
    void SetLandscape() { worksheet_set_landscape(m_Sheet); }
    // Writes the file.
    void Close() {
        lxw_workbook* book = std::exchange(m_Book, nullptr);
        check(workbook_close(book));
    }

private:
    lxw_format* formatOf(const TVExportCellLook& Look) {
        // Cells in a row mostly look like the cell before them in their column's last row.
        if (m_Last && m_Last->first == Look)
            return m_Last->second;
        for (const auto& entry : m_Formats)
            if (entry.first == Look) {
                m_Last = &entry;
                return entry.second;
            }
        lxw_format* format = workbook_add_format(m_Book);
        if (!Look.NumberFormat.isEmpty())
            format_set_num_format(format, Look.NumberFormat.toUtf8().constData());
        if (Look.Bold)
            format_set_bold(format);
        if (Look.FontSize > 0)
            format_set_font_size(format, Look.FontSize);
        if (!Look.FontName.isEmpty())
            format_set_font_name(format, Look.FontName.toUtf8().constData());
        // Black by default as an explicit colour, not the theme's text colour libxlsxwriter would
        // name, which readers without the theme cannot resolve.
        format_set_font_color(format, Look.FontColor != clNone ? TVExportExcelColor(Look.FontColor)
                                                               : LXW_COLOR_BLACK);
        if (Look.FillColor != clNone)
            format_set_bg_color(format, TVExportExcelColor(Look.FillColor));
        if (Look.Border) {
            format_set_border(format, LXW_BORDER_THIN);
            format_set_border_color(format, LXW_COLOR_BLACK);
        }
        if (Look.Alignment != LXW_ALIGN_NONE)
            format_set_align(format, uint8_t(Look.Alignment));
        m_Formats.emplace_back(Look, format);
        m_Last = nullptr;
        return format;
    }
    static void check(lxw_error Error) {
        if (Error != LXW_NO_ERROR)
            throw Exception(QString::fromUtf8(lxw_strerror(Error)));
    }

    QByteArray m_TempFolder;
    lxw_workbook* m_Book = nullptr;
    lxw_worksheet* m_Sheet = nullptr;
    std::vector<std::pair<TVExportCellLook, lxw_format*>> m_Formats;
    const std::pair<TVExportCellLook, lxw_format*>* m_Last = nullptr;
};

lxw_format_alignments TVExportExcelAlignment(vcl::TAlignment Alignment) {
    switch (Alignment) {
    case vcl::TAlignment::taRightJustify:
        return LXW_ALIGN_RIGHT;
    case vcl::TAlignment::taCenter:
        return LXW_ALIGN_CENTER;
    case vcl::TAlignment::taLeftJustify:
        break;
    }
    return LXW_ALIGN_LEFT;
}

// The picture of an image list as PNG bytes with its resolution in dots per meter; empty for an
// index the list does not have.
struct TVExportPicture {
    QByteArray Png;
    double DotsPerMeter = 0;
};
TVExportPicture TVExportExcelPicture(const TCustomImageList& List, int Index) {
    if (Index < 0 || Index >= List.Count())
        return {};
    QImage image(List.Width(), List.Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        List.Draw(canvas, 0, 0, Index);
        canvas.SetPainter(nullptr);
    }
    TVExportPicture picture;
    QBuffer buffer(&picture.Png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.DotsPerMeter = image.dotsPerMeterX();
    return picture;
}

// Text the spreadsheet program reads as a whole number when it is typed into a cell: "12", "-3".
bool TVExportExcelWholeNumber(const QString& Text, double& Value) {
    bool ok = false;
    const qlonglong number = Text.trimmed().toLongLong(&ok);
    Value = double(number);
    return ok;
}

} // namespace

bool TfrmTVExport::ConvertToExcel(const QString& FileName) {
    const int trace =
        Logger().EnterMethode(QStringLiteral("TfrmTVExport.ConvertToExcel... Filename = ") + FileName);
    struct TLeave {
        int Index;
        ~TLeave() { Logger().LeaveMethode(Index); }
    } leave{trace};
    if (!Tv)
        return false;

    const bool formatText = chkZelltextFormatieren->Checked();
    const bool borders = chkZellenUmranden->Checked();
    const bool onlyFirstLevel = chkOnlyFirstLevel->Checked();
    const QString currencyFormat = ExcelNumberFormatOf(EditWaehrungsformat->Text());
    const QString integerFormat = ExcelNumberFormatOf(EditGanzzahlformat->Text());
    const QString decimalFormat = ExcelNumberFormatOf(EditDezimalformat->Text());
    const TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    const TColumnIndex mainColumn = Tv->Header()->MainColumn();
    const QChar decimalSeparator = FormatSettings().DecimalSeparator;
    const QString progressCaption = Gw(LibraryLanguages(), 443);
    QString outputName;

    try {
        // The workbook goes to a private temporary file first and from there, whole, in place.
        QTemporaryFile written(QDir::tempPath() + QStringLiteral("/TVExport-XXXXXX.xlsx"));
        if (!written.open())
            throw Exception(QStringLiteral("Die temporäre Datei kann nicht angelegt werden: ") +
                            written.errorString());
        TVExportWorkbook sheet(written.fileName());
        for (int p = 0; p < columns.Count(); ++p) {
            const TVirtualTreeColumn* column = columns.Items(columns.ColumnFromPosition(p));
            TVExportCellLook format;
            format.Bold = formatText;
            format.FontSize = formatText ? 8 : 0;
            format.Border = borders;
            format.Alignment = LXW_ALIGN_CENTER;
            sheet.Text(0, p, column->Text(), format);
            sheet.ColumnWidth(p, column->Width() / 8);
        }

        // What each position shows, found once instead of for every cell: its column, how its
        // cells are written as the column's format says, and whether its cells are asked for
        // their looks.
        struct TExportColumn {
            TColumnIndex Index = NoColumn;
            const TVirtualTreeColumn* Column = nullptr;
            bool Formatted = false;
            TColumnFormat Format = TColumnFormat::cfString;
        };
        std::vector<TExportColumn> positions;
        for (int p = 0; p < columns.Count(); ++p) {
            TExportColumn& position = positions.emplace_back();
            position.Index = columns.ColumnFromPosition(p);
            position.Column = columns.Items(position.Index);
            position.Formatted = position.Index >= 0 && position.Index < ColumnsFormat.size();
            if (position.Formatted)
                position.Format = ColumnsFormat[position.Index];
        }
        // Without the handlers that change a cell's look, its look is the tree's own and only its
        // text is read: asking the tree for the whole look of each of a million cells took most of
        // the export's time.
        const bool looks = Tv->OnBeforeItemErase || Tv->OnBeforeCellPaint || Tv->OnPaintText ||
                           Tv->OnGetImageIndex || Tv->OnGetImageIndexEx;
        TCellAppearance cell;

        ProgressManager().Run(this, 0, Tv->TotalCount(), progressCaption);
        int row = 1;
        // Each symbol is drawn once; libxlsxwriter stores equal pictures once.
        std::map<std::pair<const TCustomImageList*, int>, TVExportPicture> pictures;
        const bool selectedOnly = Tv->SelectedCount() >= 2;
        for (PVirtualNode node = Tv->GetFirstVisible(); node; node = Tv->GetNext(node)) {
            if (selectedOnly && !Tv->Selected(node))
                continue;
            const int level = Tv->GetNodeLevel(node);
            if (onlyFirstLevel && level > 0)
                continue;
            for (int p = 0; p < int(positions.size()); ++p) {
                const TColumnIndex c = positions[size_t(p)].Index;
                const TVirtualTreeColumn* column = positions[size_t(p)].Column;
                if (looks)
                    Tv->GetCellAppearance(node, c, cell, vt::TVSTTextType::ttStatic);
                else
                    cell.Text = Tv->Text(node, c, vt::TVSTTextType::ttStatic);
                QString text = Tv->OnGetText ? cell.Text : QStringLiteral("Not Assigned(TV.OnGetText)!");
                if (c == mainColumn)
                    text = QString(5 * level, QLatin1Char(' ')) + text;
                if (WantImages && Tv->OnGetImageIndex && cell.ImageList && cell.ImageIndex >= 0) {
                    auto [picture, drawn] = pictures.try_emplace({cell.ImageList, cell.ImageIndex});
                    if (drawn)
                        picture->second = TVExportExcelPicture(*cell.ImageList, cell.ImageIndex);
                    if (!picture->second.Png.isEmpty()) {
                        // Two points right of and below the cell's corner, in whole pixels.
                        sheet.Picture(row, p, picture->second.Png, picture->second.DotsPerMeter, 3);
                        text = QString(6, QLatin1Char(' ')) + text;
                    }
                }

                TVExportCellLook format;
                if (formatText) {
                    format.FontSize = 8;
                    if (Tv->OnPaintText) {
                        format.FontColor = ColorToRGB(cell.Font.Color());
                        format.FontSize = cell.Font.Size();
                        format.FontName = cell.Font.Name();
                        format.Bold = cell.Font.Style().testFlag(vcl::TFontStyle::fsBold);
                    }
                    if (Tv->OnBeforeItemErase)
                        format.FillColor = cell.RowErase != eaDefault ? ColorToRGB(cell.RowColor) : 0xFFFFFF;
                }
                format.Border = borders;
                format.Alignment = TVExportExcelAlignment(column->Alignment());
                if (Tv->OnExportCellProperties) {
                    // Each cell asks afresh: a colour kept from the cell before would colour every
                    // later cell the handler leaves alone.
                    int backColor = 0;
                    Tv->OnExportCellProperties(Tv, node, c, backColor);
                    if (backColor != 0)
                        format.FillColor = ColorToRGB(backColor);
                }

                // The value, and its number format while formatting is on.
                enum class TKind { Text, Integer, Float, Typed } kind = TKind::Text;
                QString numberFormat = QStringLiteral("@");
                if (positions[size_t(p)].Formatted) {
                    switch (positions[size_t(p)].Format) {
                    case TColumnFormat::cfString:
                        break;
                    case TColumnFormat::cfInteger:
                        kind = TKind::Integer;
                        numberFormat = integerFormat;
                        break;
                    case TColumnFormat::cfFloat:
                        kind = TKind::Float;
                        numberFormat = decimalFormat;
                        break;
                    case TColumnFormat::cfCurrency:
                        kind = TKind::Float;
                        numberFormat = currencyFormat;
                        break;
                    case TColumnFormat::cfDate:
                    case TColumnFormat::cfBoolean:
                        numberFormat.clear();
                        break;
                    }
                } else if (column->Alignment() == vcl::TAlignment::taRightJustify && IsMoneyStr(text)) {
                    kind = text.contains(decimalSeparator) ? TKind::Float : TKind::Typed;
                    numberFormat = kind == TKind::Float ? currencyFormat : integerFormat;
                }
                if (formatText)
                    format.NumberFormat = numberFormat;
                double typed = 0;
                switch (kind) {
                case TKind::Integer:
                    sheet.Number(row, p, StrToLongDef(text, 0), format);
                    break;
                case TKind::Float:
                    sheet.Number(row, p, StrToFloatDefEx(text, 0), format);
                    break;
                case TKind::Typed:
                    // What the spreadsheet program makes of a typed text: a number where it reads one.
                    if (TVExportExcelWholeNumber(text, typed))
                        sheet.Number(row, p, typed, format);
                    else
                        sheet.Text(row, p, text, format);
                    break;
                case TKind::Text:
                    sheet.Text(row, p, text, format);
                    break;
                }
            }
            ++row;
            ProgressManager().Change(this, 0, Tv->TotalCount(), row, progressCaption);
        }
        ProgressManager().Stop(this);
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            sheet.SetLandscape();
        sheet.Close();
        const QByteArray bytes = written.readAll();
        if (bytes.isEmpty())
            throw Exception(QStringLiteral("Die temporäre Datei kann nicht gelesen werden: ") +
                            written.errorString());

        const QString folder = QDir::cleanPath(MyFileFolder + QStringLiteral("/Export"));
        const QString base = QStringLiteral("TVExport-") +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        outputName = folder + QLatin1Char('/') + base + QStringLiteral(".xlsx");
        QString error;
        if (!ForceFolder(folder)) {
            error = QStringLiteral("Das Verzeichnis kann nicht angelegt werden");
        } else {
            // The sheet holds what the list showed, patient data included: private to the user.
            // Two exports of one second keep a file each.
            const QString name = WriteUniqueFile(folder, base, QStringLiteral(".xlsx"), bytes, true, false, &error);
            if (!name.isEmpty())
                outputName = folder + QLatin1Char('/') + name;
            else if (error.isEmpty())
                error = QStringLiteral("Die Datei kann nicht geschrieben werden");
        }
        if (!error.isEmpty())
            throw Exception(QStringLiteral("\"%1\": %2").arg(outputName, error));
    } catch (const std::exception& e) {
        ProgressManager().Stop(this);
        const QString message = QStringLiteral("TfrmTVExport.ConvertToExcel... ") + ExceptionMessage(e);
        Logger().WriteException(trace, message);
        Report(ptException, message);
        ShellManager().ShowMessage(message);
        return false;
    }
    FLastExcelFileName = outputName;
    OpenExportedFile(outputName);
    return true;
}

} // namespace korvanta

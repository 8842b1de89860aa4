// TfrmTVExport: the tree as a spreadsheet file.
#include "TVExport.h"

#include "WordLists.h"
#include "XlsxWriter.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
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
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>

namespace korvanta {

namespace {

TXlsxHorizontal TVExportExcelAlignment(vcl::TAlignment Alignment) {
    switch (Alignment) {
    case vcl::TAlignment::taRightJustify:
        return TXlsxHorizontal::Right;
    case vcl::TAlignment::taCenter:
        return TXlsxHorizontal::Center;
    case vcl::TAlignment::taLeftJustify:
        break;
    }
    return TXlsxHorizontal::Left;
}

// The picture of an image list as PNG bytes; empty for an index the list does not have.
QByteArray TVExportExcelPicture(const TCustomImageList& List, int Index) {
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
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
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
        TXlsxWriter sheet(QStringLiteral("Export"));
        for (int p = 0; p < columns.Count(); ++p) {
            const TVirtualTreeColumn* column = columns.Items(columns.ColumnFromPosition(p));
            TXlsxCellFormat format;
            format.Bold = formatText;
            format.FontSize = formatText ? 8 : 0;
            format.Border = borders;
            format.Alignment = TXlsxHorizontal::Center;
            sheet.SetText(0, p, column->Text(), format);
            sheet.SetColumnWidth(p, column->Width() / 8);
        }

        ProgressManager().Run(this, 0, Tv->TotalCount(), progressCaption);
        int row = 1;
        const bool selectedOnly = Tv->SelectedCount() >= 2;
        for (PVirtualNode node = Tv->GetFirstVisible(); node; node = Tv->GetNext(node)) {
            if (selectedOnly && !Tv->Selected(node))
                continue;
            const int level = Tv->GetNodeLevel(node);
            if (onlyFirstLevel && level > 0)
                continue;
            for (int p = 0; p < columns.Count(); ++p) {
                const TColumnIndex c = columns.ColumnFromPosition(p);
                const TVirtualTreeColumn* column = columns.Items(c);
                TCellAppearance cell;
                Tv->GetCellAppearance(node, c, cell, vt::TVSTTextType::ttStatic);
                QString text = Tv->OnGetText ? cell.Text : QStringLiteral("Not Assigned(TV.OnGetText)!");
                if (c == mainColumn)
                    text = QString(5 * level, QLatin1Char(' ')) + text;
                if (WantImages && Tv->OnGetImageIndex && cell.ImageList && cell.ImageIndex >= 0) {
                    const QByteArray png = TVExportExcelPicture(*cell.ImageList, cell.ImageIndex);
                    if (!png.isEmpty()) {
                        sheet.AddPicture(row, p, png, cell.ImageList->Width(), cell.ImageList->Height(), 2.0);
                        text = QString(6, QLatin1Char(' ')) + text;
                    }
                }

                TXlsxCellFormat format;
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
                if (c >= 0 && c < ColumnsFormat.size()) {
                    switch (ColumnsFormat[c]) {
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
                    sheet.SetNumber(row, p, StrToLongDef(text, 0), format);
                    break;
                case TKind::Float:
                    sheet.SetNumber(row, p, StrToFloatDefEx(text, 0), format);
                    break;
                case TKind::Typed:
                    // What the spreadsheet program makes of a typed text: a number where it reads one.
                    if (TVExportExcelWholeNumber(text, typed))
                        sheet.SetNumber(row, p, typed, format);
                    else
                        sheet.SetText(row, p, text, format);
                    break;
                case TKind::Text:
                    sheet.SetText(row, p, text, format);
                    break;
                }
            }
            ++row;
            ProgressManager().Change(this, 0, Tv->TotalCount(), row, progressCaption);
        }
        ProgressManager().Stop(this);
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            sheet.SetLandscape(true);

        outputName =
            QDir::cleanPath(MyFileFolder + QStringLiteral("/Export/TVExport-") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                            QStringLiteral(".xlsx"));
        QString error;
        if (!ForceFolder(QFileInfo(outputName).absolutePath()))
            error = QStringLiteral("Das Verzeichnis kann nicht angelegt werden");
        // The sheet holds what the list showed, patient data included: private to the user.
        else if (!WriteFileAtomic(outputName, sheet.Save(), true, &error) && error.isEmpty())
            error = QStringLiteral("Die Datei kann nicht geschrieben werden");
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

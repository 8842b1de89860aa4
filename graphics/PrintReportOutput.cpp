// The print layout's output: the pages drawn with the format template, the views turned and
// mirrored, printing on a print target.
#include "PrintReport.h"

#include "Bitmap32.h"
#include "ImgView32.h"
#include "PrintManager.h"
#include "PrintTarget.h"

#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace korvanta {

namespace {

constexpr TColor32 PrintReportOutputFrameColor = 0xFFC0C0C0;

// A template named in a form: "\" as separator, each part matched without regard to case.
QString PrintReportOutputResolve(const QString& Name) {
    QString path = Name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A name that exists as written is used without searching the directories.
    if (QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    // The walk starts at the root or the working directory and goes down one part at a time:
    // "Forms\A4.frm" finds "./forms/a4.frm" when the entries are spelled so.
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString& part : parts) {
        // A leading or doubled separator gives empty parts, which name no directory.
        if (part.isEmpty())
            continue;
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const auto it = std::find_if(entries.begin(), entries.end(), [&part](const QString& Entry) {
            return Entry.compare(part, Qt::CaseInsensitive) == 0;
        });
        // One part without a match ends the search; the empty result makes Draw go on without a
        // template.
        if (it == entries.end())
            return {};
        current = QDir(current).filePath(*it);
    }
    return QFileInfo(current).isFile() ? current : QString();
}

} // namespace

void TPrintPage::RedrawBitmat() {
    const TPrintReport* report = Parent() ? Parent()->Parent() : nullptr;
    if (!report || !ImgView || !ImgView->Bitmap())
        return;
    // Works on a copy of the page's image, so turning and mirroring affect the view while Print
    // still takes the unturned page.
    QImage image = OriginalPrintPage()->Image();
    // A rotation set for the whole report replaces the page's own; the two are not added.
    const TSimpleRotate rotate =
        report->SimpleRotateAll() != TSimpleRotate::rotNone ? report->SimpleRotateAll() : SimpleRotate();
    // Indexed by the enumerator's number, so the order of TSimpleRotate must match this table.
    static const int degrees[] = {0, 90, 180, 270};
    if (rotate != TSimpleRotate::rotNone)
        image = image.transformed(QTransform().rotate(degrees[static_cast<int>(rotate)]));
    // Either flag is enough: a page cannot undo the report's mirroring, and both together do not
    // cancel out. Mirroring follows the turn, so its axes are those of the turned picture.
    const bool horz = report->FlipHorzAll() || FlipHorz();
    const bool vert = report->FlipVertAll() || FlipVert();
    if (horz || vert)
        image = image.mirrored(horz, vert);
    TBitmap32* view = ImgView->Bitmap();
    // A quarter turn swaps the sides, so the view takes its size from the turned image: a 2100 x
    // 2970 page becomes 2970 x 2100.
    view->SetSize(image.width(), image.height());
    view->Clear(clWhite32);
    view->SetImage(image);
}

void TPrintReport::DrawPageFrame(int PageIndex) {
    if (IsPrinting || PageIndex < 0 || PageIndex >= FPrintPages->Count())
        return;
    TPrintPage* page = FPrintPages->Items(PageIndex);
    const bool landscape = FOrientationAll == TPrinterOrientation::poLandscape ||
                           page->Orientation() == TPrinterOrientation::poLandscape;
    // Landscape swaps the page's sides but not its borders. With 2100 x 2970 and borders of 100,
    // the right and bottom edges are 2000 and 2870 in portrait, 2870 and 2000 in landscape.
    const int right = (landscape ? FPageHeight : FPageWidth) - FPrinterBorderRight;
    const int bottom = (landscape ? FPageWidth : FPageHeight) - FPrinterBorderBottom;
    page->OriginalPrintPage()->FrameRectTS(FPrinterBorderLeft, FPrinterBorderTop, right, bottom,
                                           PrintReportOutputFrameColor);
}

// Runs in a fixed order: blank the pages, load the template if needed, draw the template's
// objects, then this layout's, and last copy the finished pages to their views.
void TPrintReport::Draw(bool aDesignMode, TImgView32* OnlyPageFromImgView) {
    DesignMode = aDesignMode;
    if (FScaleAll <= 0)
        FScaleAll = 1.0;
    // A negative number stands for all pages here and in the final loop.
    const int onlyPage = OnlyPageFromImgView ? PageNumberOfImgView(OnlyPageFromImgView) : -1;
    for (int i = 0; i < FPrintPages->Count(); ++i) {
        if (onlyPage >= 0 && i != onlyPage)
            continue;
        TPrintPage* page = FPrintPages->Items(i);
        // A page can turn itself to landscape, but its portrait setting does not override
        // landscape for all.
        const TPrinterOrientation orientation =
            page->Orientation() == TPrinterOrientation::poLandscape ? page->Orientation() : FOrientationAll;
        // A page scale of exactly 1.0 counts as not set and gives way to FScaleAll. The zoom goes
        // to the view only; the page bitmap keeps its full size.
        const double zoom = page->Scale() != 1.0 ? page->Scale() : FScaleAll;
        const int width = GetPageWidth(orientation);
        const int height = GetPageHeight(orientation);
        if (page->ImgView) {
            page->ImgView->Bitmap()->SetSize(width, height);
            page->ImgView->Bitmap()->Clear(clWhite32);
            page->ImgView->SetScale(zoom);
        }
        TBitmap32* bitmap = page->OriginalPrintPage();
        bitmap->SetSize(width, height);
        bitmap->Clear(clWhite32);
        DrawPageFrame(i);
    }
    // A loaded template is kept for later calls. When the file is missing or does not load, the
    // pointer stays null and the next Draw tries again.
    if (!FFormatVorlage.isEmpty() && !FormatVorlagePrintReport) {
        const QString file = PrintReportOutputResolve(FFormatVorlage);
        if (!file.isEmpty()) {
            auto vorlage = std::make_unique<TPrintReport>();
            if (vorlage->LoadFromFile(file)) {
                vorlage->ForeignObj = ForeignObj;
                vorlage->ForeignObj2 = ForeignObj2;
                FormatVorlagePrintReport = std::move(vorlage);
                // Called once per load, before the template's rows, borders and objects are used.
                if (OnFillFormatvorlage)
                    OnFillFormatvorlage(FormatVorlagePrintReport.get());
            }
        }
    }
    if (TPrintReport* vorlage = FormatVorlagePrintReport.get()) {
        // The template's visible rows and its borders overwrite this layout's own values and stay
        // in it afterwards; a hidden row leaves this layout's row alone.
        if (vorlage->HeadRow()->Visible())
            FHeadRow->Assign(vorlage->HeadRow());
        if (vorlage->FeedRow()->Visible())
            FFeedRow->Assign(vorlage->FeedRow());
        SetPrinterBorderLeft(vorlage->PrinterBorderLeft());
        SetPrinterBorderTop(vorlage->PrinterBorderTop());
        SetPrinterBorderRight(vorlage->PrinterBorderRight());
        SetPrinterBorderBottom(vorlage->PrinterBorderBottom());
        vorlage->GraficObjs()->ClearSelections();
        // The template's pass must not use up this layout's first drawing.
        const bool firstDraw = FirstDraw;
        DrawObjects(vorlage, vorlage->GraficObjs(), OnlyPageFromImgView);
        FirstDraw = firstDraw;
    }
    DrawObjects(this, FGraficObjs, OnlyPageFromImgView);
    // Comes last because RedrawBitmat copies the page as it stands; anything drawn later would not
    // appear in the view.
    for (int i = 0; i < FPrintPages->Count(); ++i)
        if (onlyPage < 0 || i == onlyPage)
            FPrintPages->Items(i)->RedrawBitmat();
}

void TPrintReport::Print(TPrintTarget& Target, int Copies, int FromPage, int ToPage) {
    bool jobRunning = false;
    try {
        // Must be set before Draw, since DrawPageFrame checks it to keep the grey border frame off
        // the printed pages.
        IsPrinting = true;
        Draw(DesignMode, nullptr);
        // Each copy is a job of its own. With zero copies the pages are drawn but no job begins.
        for (int copy = 0; copy < Copies; ++copy) {
            Target.SetOrientation(FOrientationAll == TPrinterOrientation::poLandscape
                                      ? TPrinterOrientation::poLandscape
                                      : TPrinterOrientation::poPortrait);
            Target.BeginJob(FName);
            jobRunning = true;
            bool first = true;
            for (int i = 0; i < FPrintPages->Count(); ++i) {
                const int number = i + 1;
                // Page numbers count from 1 and both limits are included: 2 to 3 prints the pages
                // at indexes 1 and 2.
                if (number < FromPage || number > ToPage)
                    continue;
                // A new sheet is asked for before every printed page but the first, so no blank
                // sheet leads or trails the job.
                if (!first)
                    Target.NewSheet();
                first = false;
                Target.DrawPage(FPrintPages->Items(i)->OriginalPrintPage()->Image());
            }
            // Cleared before EndJob, so an exception from EndJob itself does not lead to Abort as
            // well.
            jobRunning = false;
            Target.EndJob();
        }
    } catch (const std::exception& E) {
        if (jobRunning)
            Target.Abort();
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TPrintReport.Print... ") + ExceptionMessage(E));
    }
    // Also reached after a caught exception, so later draws show the frames again.
    IsPrinting = false;
}

void TPrintReport::Print(int Copies, int FromPage, int ToPage) {
    QString name = PrintManager().BackEnd().CurrentPrinterName();
    if (name.isEmpty())
        name = PrintManager().DefaultPrinterName();
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    // The target uses the printer declared above it, which is destroyed after it.
    TPrinterPrintTarget target(printer);
    Print(target, Copies, FromPage, ToPage);
}

void TPrintReport::CheckPrinterName() {
    if (FUseDefaultPrinter)
        SetPrinterName(PrintManager().DefaultPrinterName());
    CheckPrinterDeviceCaps();
}

void TPrintReport::CheckPrinterDeviceCaps() {
    if (FUseDefaultPrinter || FPrinterName.isEmpty())
        SetPrinterName(PrintManager().DefaultPrinterName());
    // The page goes back to 2100 x 2970 only when the query succeeds; otherwise its size stays.
    if (PrintManager().GetPrinterDeviceCaps(FPrinterName)) {
        SetPageWidth(2100);
        SetPageHeight(2970);
    }
}

void TPrintReport::FreeAndNilFormatVorlage() {
    // Both must go: with the name kept the next Draw would load the template again, and with the
    // object kept it would still be drawn.
    FormatVorlagePrintReport.reset();
    SetFormatVorlage({});
}

} // namespace korvanta

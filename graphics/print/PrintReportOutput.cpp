// The print layout's output: the pages drawn with the format template, the views turned and
// mirrored, printing on a print target.
#include "print/PrintReport.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/ImgView32.h"
#include "print/PrintManager.h"
#include "print/PrintPagePainter.h"
#include "print/PrintTarget.h"

#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QUrl>

namespace korvanta {

namespace {

constexpr TColor32 PrintReportOutputFrameColor = 0xFFC0C0C0;

// A template named in a form: "\" as separator, each part matched without regard to case.
QString PrintReportOutputResolve(const QString& Name) {
    // A path that exists as spelled is returned at once. Otherwise each part is looked up in the
    // folder found so far: "Forms\Brief.rep" can match "forms/BRIEF.REP". The result is empty when
    // a part has no match, and also for an empty name.
    QString path = Name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const auto it = std::find_if(entries.begin(), entries.end(), [&part](const QString& Entry) {
            return Entry.compare(part, Qt::CaseInsensitive) == 0;
        });
        if (it == entries.end())
            return {};
        current = QDir(current).filePath(*it);
    }
    return QFileInfo(current).isFile() ? current : QString();
}

const QString PrintReportOutputMaker = QStringLiteral("Fa. Holmgrave GmbH");

QString PrintReportOutputXmlEscaped(const QString& Text) {
    // Title and maker go into XML, where a bare "&" or "<" would make the packet unreadable to a
    // parser.
    return Text.toHtmlEscaped();
}

// Qt's writer has no author field: the author goes into the document's XMP packet.
QByteArray PrintReportOutputXmp(const QString& Title, const QDateTime& Created) {
    // One arg call with three values replaces in a single pass, so a "%2" inside the title stays
    // as it is; chained calls would fill it in.
    const QString xmp =
        QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                       "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                       "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                       "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
                       " xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>"
                       "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
                       "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
                       "<xmp:CreatorTool>%2</xmp:CreatorTool>"
                       "<xmp:CreateDate>%3</xmp:CreateDate>"
                       "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
            .arg(PrintReportOutputXmlEscaped(Title), PrintReportOutputXmlEscaped(PrintReportOutputMaker),
                 Created.toString(Qt::ISODate));
    return xmp.toUtf8();
}

} // namespace

// PrintToPDF opens its results through this variable. It must not be set to an empty function, as
// calling one throws.
std::function<void(const QString& Path)> TPrintReport::OpenPath = [](const QString& Path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(Path));
};

// Gives the view a turned and mirrored copy and leaves the original picture as drawn, so repeated
// calls do not add up. The report's rotation, when set, replaces the page's own, while the flips
// are joined with "or", so the report cannot undo a page's flip.
void TPrintPage::RedrawBitmat() {
    const TPrintReport* report = Parent() ? Parent()->Parent() : nullptr;
    if (!report || !ImgView || !ImgView->Bitmap())
        return;
    QImage image = OriginalPrintPage()->Image();
    const TSimpleRotate rotate =
        report->SimpleRotateAll() != TSimpleRotate::rotNone ? report->SimpleRotateAll() : SimpleRotate();
    // The enum's numeric value is the index, so TSimpleRotate must stay within 0 to 3 in this
    // order. The turn has to come before the mirroring: a horizontal flip after a quarter turn
    // equals a vertical flip before it. A quarter turn also makes 2970 x 2100 out of 2100 x 2970.
    static const int degrees[] = {0, 90, 180, 270};
    if (rotate != TSimpleRotate::rotNone)
        image = image.transformed(QTransform().rotate(degrees[static_cast<int>(rotate)]));
    const bool horz = report->FlipHorzAll() || FlipHorz();
    const bool vert = report->FlipVertAll() || FlipVert();
    if (horz || vert)
        image = image.mirrored(horz, vert);
    ImgView->Bitmap()->SetImage(image);
}

// The margin frame is left out while printing. For landscape, width and height change places
// before the margins are taken off: with 2100 x 2970 and margins of 100 the frame ends at 2870 and
// 2000.
void TPrintReport::DrawPageFrame(int PageIndex) {
    if (IsPrinting || PageIndex < 0 || PageIndex >= FPrintPages->Count())
        return;
    TPrintPage* page = FPrintPages->Items(PageIndex);
    const bool landscape = FOrientationAll == TPrinterOrientation::poLandscape ||
                           page->Orientation() == TPrinterOrientation::poLandscape;
    const int right = (landscape ? FPageHeight : FPageWidth) - FPrinterBorderRight;
    const int bottom = (landscape ? FPageWidth : FPageHeight) - FPrinterBorderBottom;
    page->OriginalPrintPage()->FrameRectTS(FPrinterBorderLeft, FPrinterBorderTop, right, bottom,
                                           PrintReportOutputFrameColor);
}

// A page can only turn itself to landscape; in a landscape layout a page set to portrait, like an
// index outside the list, gets the layout's orientation.
QSize TPrintReport::pageSize(int Index) const {
    const TPrinterOrientation orientation =
        Index >= 0 && Index < FPrintPages->Count() &&
                FPrintPages->Items(Index)->Orientation() == TPrinterOrientation::poLandscape
            ? TPrinterOrientation::poLandscape
            : FOrientationAll;
    return QSize(GetPageWidth(orientation), GetPageHeight(orientation));
}

// Loads the template at the first call and reuses it afterwards. A failed load gives null and is
// not remembered, so the next call tries again. Each successful call also copies the template's
// margins and visible head and feed rows over this layout's own, so drawing changes this object.
TPrintReport* TPrintReport::prepareFormatVorlage() {
    if (!FFormatVorlage.isEmpty() && !FormatVorlagePrintReport) {
        const QString file = PrintReportOutputResolve(FFormatVorlage);
        if (!file.isEmpty()) {
            auto vorlage = std::make_unique<TPrintReport>();
            if (vorlage->LoadFromFile(file)) {
                vorlage->ForeignObj = ForeignObj;
                vorlage->ForeignObj2 = ForeignObj2;
                FormatVorlagePrintReport = std::move(vorlage);
                if (OnFillFormatvorlage)
                    OnFillFormatvorlage(FormatVorlagePrintReport.get());
            }
        }
    }
    TPrintReport* vorlage = FormatVorlagePrintReport.get();
    if (!vorlage)
        return nullptr;
    if (vorlage->HeadRow()->Visible())
        FHeadRow->Assign(vorlage->HeadRow());
    if (vorlage->FeedRow()->Visible())
        FFeedRow->Assign(vorlage->FeedRow());
    SetPrinterBorderLeft(vorlage->PrinterBorderLeft());
    SetPrinterBorderTop(vorlage->PrinterBorderTop());
    SetPrinterBorderRight(vorlage->PrinterBorderRight());
    SetPrinterBorderBottom(vorlage->PrinterBorderBottom());
    vorlage->GraficObjs()->ClearSelections();
    return vorlage;
}

// The pages are cleared and framed first, then the template's objects are drawn, then the layout's
// own over them, and last the views get their pictures; a view refreshed earlier would miss
// objects. A negative page number, as without a view, means all pages.
void TPrintReport::Draw(bool aDesignMode, TImgView32* OnlyPageFromImgView) {
    DesignMode = aDesignMode;
    if (FScaleAll <= 0)
        FScaleAll = 1.0;
    const int onlyPage = OnlyPageFromImgView ? PageNumberOfImgView(OnlyPageFromImgView) : -1;
    for (int i = 0; i < FPrintPages->Count(); ++i) {
        if (onlyPage >= 0 && i != onlyPage)
            continue;
        TPrintPage* page = FPrintPages->Items(i);
        // A page scale of exactly 1.0 counts as not set: with FScaleAll at 0.5 such a page is
        // shown at 0.5, while a page scale of 2.0 wins.
        const double zoom = page->Scale() != 1.0 ? page->Scale() : FScaleAll;
        // The view's picture is the page's, set by RedrawBitmat at the end.
        if (page->ImgView)
            page->ImgView->SetScale(zoom);
        const QSize size = pageSize(i);
        TBitmap32* bitmap = page->OriginalPrintPage();
        bitmap->SetSize(size.width(), size.height());
        bitmap->Clear(clWhite32);
        DrawPageFrame(i);
    }
    if (TPrintReport* vorlage = prepareFormatVorlage()) {
        // The template's pass must not use up this layout's first drawing.
        const bool firstDraw = FirstDraw;
        DrawObjects(vorlage, vorlage->GraficObjs(), OnlyPageFromImgView);
        FirstDraw = firstDraw;
    }
    DrawObjects(this, FGraficObjs, OnlyPageFromImgView);
    for (int i = 0; i < FPrintPages->Count(); ++i)
        if (onlyPage < 0 || i == onlyPage)
            FPrintPages->Items(i)->RedrawBitmat();
}

// The same two passes as in Draw, template first, with List as their target. Print and PrintToPDF
// then paint from it page by page.
void TPrintReport::LayOut(TPrintPageList& List) {
    if (FScaleAll <= 0)
        FScaleAll = 1.0;
    if (TPrintReport* vorlage = prepareFormatVorlage()) {
        const bool firstDraw = FirstDraw;
        layOut(vorlage, vorlage->GraficObjs(), nullptr, &List);
        FirstDraw = firstDraw;
    }
    layOut(this, FGraficObjs, nullptr, &List);
    List.Reserve(FPrintPages->Count());
}

// Each copy is a job of its own, painted anew from the one layout. FromPage and ToPage count from
// 1 and are both included: 2 to 3 prints the indexes 1 and 2. A failure ends the run, later copies
// included, and goes to the protocol, not to the caller.
void TPrintReport::Print(TPrintTarget& Target, int Copies, int FromPage, int ToPage) {
    bool jobRunning = false;
    try {
        IsPrinting = true;
        // Laid out once; each printed page is made, handed over and let go on its own.
        TPrintPageList list;
        LayOut(list);
        TPrintPagePainter painter(*this, list);
        for (int copy = 0; copy < Copies; ++copy) {
            Target.SetOrientation(FOrientationAll == TPrinterOrientation::poLandscape
                                      ? TPrinterOrientation::poLandscape
                                      : TPrinterOrientation::poPortrait);
            Target.BeginJob(FName);
            // Set only after BeginJob has returned, so a job that never started is not aborted. It
            // is cleared before EndJob, so a target whose EndJob throws has to clean up itself.
            jobRunning = true;
            bool first = true;
            for (int i = 0; i < FPrintPages->Count(); ++i) {
                const int number = i + 1;
                if (number < FromPage || number > ToPage)
                    continue;
                // BeginJob already supplies the first sheet. The flag follows the printed pages,
                // not the index, so a range from page 3 does not begin with a blank sheet.
                if (!first)
                    Target.NewSheet();
                first = false;
                const QSize size = pageSize(i);
                TBitmap32 page;
                page.SetSize(size.width(), size.height());
                page.Clear(clWhite32);
                painter.PaintBitmap(i, page);
                Target.DrawPage(page.Image());
            }
            jobRunning = false;
            Target.EndJob();
        }
    } catch (const std::exception& E) {
        if (jobRunning)
            Target.Abort();
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TPrintReport.Print... ") + ExceptionMessage(E));
    }
    IsPrinting = false;
}

void TPrintReport::Print(int Copies, int FromPage, int ToPage) {
    QString name = PrintManager().BackEnd().CurrentPrinterName();
    if (name.isEmpty())
        name = PrintManager().DefaultPrinterName();
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    TPrinterPrintTarget target(printer);
    Print(target, Copies, FromPage, ToPage);
}

void TPrintReport::PrintToPDF(const QString& PDFFileName, bool ShowInBrowser, bool ShowAfterPrint, int, int,
                              int) {
    if (PDFFileName.isEmpty())
        return;
    // The old file is replaced only by a complete new one.
    QSaveFile file(PDFFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        ShellManager().ShowMessage(QStringLiteral("Die Datei ") + PDFFileName +
                                   QStringLiteral(" kann nicht erstellt werden!"));
        return;
    }
    IsPrinting = true;
    try {
        QPdfWriter writer(&file);
        const QDateTime now = QDateTime::currentDateTime();
        writer.setCreator(PrintReportOutputMaker);
        writer.setTitle(FName);
        writer.setDocumentXmpMetadata(PrintReportOutputXmp(FName, now));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Zero margins make the viewport the whole sheet, which the scaling below needs to fill
        // it. The page layout is set before the painter begins the first page.
        writer.setPageMargins({});
        writer.setPageOrientation(FOrientationAll == TPrinterOrientation::poLandscape
                                      ? QPageLayout::Landscape
                                      : QPageLayout::Portrait);
        TPrintPageList list;
        LayOut(list);
        TPrintPagePainter pages(*this, list);
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("PDF-Ausgabe kann nicht beginnen");
        for (int i = 0; i < FPrintPages->Count(); ++i) {
            if (i > 0 && !writer.newPage())
                throw std::runtime_error("Neue PDF-Seite nicht möglich");
            // The page, in its pixels, fills the PDF page.
            const QSize size = pageSize(i);
            // Each axis has its own factor, so the page fills the sheet: a viewport 4200 wide
            // gives 2 for a page of 2100. Without save and restore the factors of successive pages
            // would multiply.
            const QRect device = painter.viewport();
            painter.save();
            painter.scale(double(device.width()) / size.width(), double(device.height()) / size.height());
            if (pages.VectorPage(i)) {
                pages.PaintVectors(i, painter);
            } else {
                // A page with an object that needs the pixels under it goes as its picture.
                TBitmap32 page;
                page.SetSize(size.width(), size.height());
                page.Clear(clWhite32);
                pages.PaintBitmap(i, page);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRect(QPoint(0, 0), size), page.Image());
            }
            painter.restore();
        }
        // Ending the painter lets the writer finish the document; a commit before that would put
        // an incomplete PDF in place.
        painter.end();
        if (!file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        if (ShowInBrowser)
            OpenPath(QFileInfo(PDFFileName).absolutePath());
        if (ShowAfterPrint)
            OpenPath(QFileInfo(PDFFileName).absoluteFilePath());
    } catch (const std::exception& E) {
        // The file is declared outside the try block and still exists here, while writer and
        // painter are already destroyed. Discarding the new data leaves an older PDF of this name
        // as it was.
        file.cancelWriting();
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TPrintReport.PrintToPDF... ") +
                                                            ExceptionMessage(E));
    }
    IsPrinting = false;
}

void TPrintReport::CheckPrinterName() {
    // Takes the default printer itself when it is used.
    CheckPrinterDeviceCaps();
}

// Falls back to the default printer when that is asked for or no name is set. If the device lookup
// succeeds, the page becomes A4 in tenths of a millimetre, 210 x 297 mm; otherwise the size stays.
void TPrintReport::CheckPrinterDeviceCaps() {
    if (FUseDefaultPrinter || FPrinterName.isEmpty())
        SetPrinterName(PrintManager().DefaultPrinterName());
    if (PrintManager().GetPrinterDeviceCaps(FPrinterName)) {
        SetPageWidth(2100);
        SetPageHeight(2970);
    }
}

void TPrintReport::FreeAndNilFormatVorlage() {
    // Both must go: with the name kept, the next drawing would load the template again, and with
    // the report kept, it would still be used without a name.
    FormatVorlagePrintReport.reset();
    SetFormatVorlage({});
}

} // namespace korvanta

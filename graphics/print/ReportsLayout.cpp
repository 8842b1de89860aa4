// The layout pass of a print template: page-fixed objects at their own place, the others flowing
// like words from the margins' top-left corner, head and feed rows on every page, repeaters once
// per record. The same pass prints, draws one preview page, or draws every page of a multi-page
// preview.

#include "interpreter/ScriptRuntime.h"
#include "print/PrintingState.h"
#include "print/ReportControlPrint.h"
#include "print/ReportObj.h"
#include "print/ReportPrintJob.h"
#include "print/Reports.h"

#include "drawing/Canvas.h"
#include "drawing/GraficUtilsDraw.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

namespace korvanta::graphics {

namespace {

// A static inside the function is made on first use, so the drawing function can be registered
// even while other files initialise their own statics.
TReportSelectionFrameDraw& ReportsLayoutFrameDraw() {
    static TReportSelectionFrameDraw draw;
    return draw;
}

// Silver, as the preview outlines margins and objects.
constexpr qint32 ReportsLayoutSilver = 0x00C0C0C0;
// Blocks of all repeaters of one pass, whatever the host answers: a pass over objects without
// height would otherwise never end.
constexpr int ReportsLayoutMaxBlocks = 100000;

// An object without the property gives an invalid QVariant, which reads as false, so it counts as
// visible.
bool ReportsLayoutHidden(const TCustomReportObj* Obj) {
    return Obj->property("Ausblenden").toBool();
}

// Takes a rectangle measured from the margins' corner to page coordinates, as Left and Top of the
// objects are stored relative to the margins.
TRect ReportsLayoutMoved(const TRect& R, int X, int Y) {
    return {R.Left + X, R.Top + Y, R.Right + X, R.Bottom + Y};
}

QPainter* ReportsLayoutPainter(std::uint32_t Dc) {
    TCanvas* canvas = CanvasOfDC(Dc);
    return canvas ? canvas->Painter() : nullptr;
}

// A frame of width 1 in Color around R (template coordinates) on the context's painter.
void ReportsLayoutOutline(QPainter& Painter, TRect R, qint32 Color, int Style, double ZoomX, double ZoomY) {
    // The mapping counts y upwards and the template downwards, hence the negation. R is a copy, so
    // the caller's rectangle keeps its template coordinates.
    NegateRectY(R);
    QPen pen, oldPen;
    SelectNewPen(Painter, pen, oldPen, Style, 1, Color, false, 1, 1, false);
    const QBrush oldBrush = Painter.brush();
    // Without this, the painter's current brush could fill the frame and cover what lies inside
    // it. Pen and brush are both put back below.
    Painter.setBrush(Qt::NoBrush);
    ZoomedFrameRect(Painter, R, ZoomX, ZoomY);
    Painter.setBrush(oldBrush);
    RestorePen(Painter, pen, oldPen);
}

// One counter for all repeaters of a pass, nested ones included. PrintReport sets it to 0,
// PrintRepeaterList counts it up.
int& ReportsLayoutBlocks() {
    static int blocks = 0;
    return blocks;
}

} // namespace

// Replaces the function drawn with so far. While none is set, DrawDesignFrame gives a selected
// object at most the silver outline.
void SetReportSelectionFrameDraw(TReportSelectionFrameDraw Draw) {
    ReportsLayoutFrameDraw() = std::move(Draw);
}

bool HasReportSelectionFrameDraw() {
    return bool(ReportsLayoutFrameDraw());
}

// A preview of a single page still lays out all pages to find where things fall, but draws just
// the active one. The printer and the multi-page preview draw each page.
bool TReport::PageDrawn() const {
    return ToPrinter || MultiPages || PageNumber == ActiveShowPage;
}

void TReport::DrawPageFrame() {
    DrawBorder(FPrinterBorder->Rect(), FBorder, 0);
}

void TReport::LoadFormatVorlage() {
    const QString name = FFormatVorlage.toQString();
    // A format template already loaded is kept, so later passes neither read the file again nor
    // overwrite the head row and margins taken from it.
    if (name.isEmpty() || name == QLatin1String("(keine)") || FormatVorlageReport)
        return;
    TReports* reports = Reports();
    // The name is joined to a folder that the host chooses. Separators and ".." would lead out of
    // that folder, so such a name is reported and no file is looked for.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String(".."))) {
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TReport.PrintReport... Die Formatvorlage %1 ist kein einfacher Dateiname.")
                         .arg(name));
        return;
    }
    AnsiString folder = reports ? reports->FormatVorlagePath() : AnsiString();
    // The host may change the folder, and the answer is stored in the list, so it is also the
    // starting value for the next report.
    if (reports && reports->OnFormatvorlagePath) {
        reports->OnFormatvorlagePath(this, folder);
        reports->SetFormatVorlagePath(folder);
    }
    QString file = ReportsFindFile(folder.toQString(), name);
    // The second hook is asked only when the first folder does not hold the file; it starts from
    // that folder and its answer is stored in the same way.
    if (file.isEmpty() && reports && reports->OnAlternateFormatvorlagePath) {
        reports->OnAlternateFormatvorlagePath(this, folder);
        reports->SetFormatVorlagePath(folder);
        file = ReportsFindFile(folder.toQString(), name);
    }
    if (file.isEmpty())
        return;
    auto format = std::make_unique<TReport>(nullptr);
    // Set before loading, so that the format template knows the report it serves while it is being
    // read.
    format->FormatVorlageParent = this;
    if (!format->LoadFromFile(file))
        return;
    // Head row, margins, border, orientation and paper slots of the report are overwritten by
    // those of the format template. The feed row stays the report's own.
    HeadRow->Assign(format->HeadRow);
    FPrinterBorder->SetRect(format->PrinterBorder()->Rect());
    FBorder->Assign(format->Border());
    SetOrientation(format->Orientation());
    SetFirstPageSlot(format->FirstPageSlot());
    SetNextPagesSlot(format->NextPagesSlot());
    // Stored last: after a failed load the member stays empty, the report keeps its own settings,
    // and the next pass tries again.
    FormatVorlageReport = std::move(format);
}

void TReport::PrintReport(quintptr aHandle, std::uint32_t aDc) {
    // The pass writes positions, sizes and more into the template's objects. Both changed flags
    // are noted here and put back at the end, so that a preview or a print does not count as an
    // edit.
    const bool wasChanged = Changed();
    TReports* reports = Reports();
    const bool reportsWereChanged = reports && reports->Changed;
    TScriptRuntime& runtime = ScriptRuntime();
    PanelHandle = aHandle;
    Dc = aDc;
    // PassExhausted ends all loops of a pass once the page or block limit is reached. It and the
    // block counter belong to one pass and have to start afresh.
    PassExhausted = false;
    ReportsLayoutBlocks() = 0;
    QPainter* savedPainter = nullptr;
    IsReportPrinting = true;
    runtime.ScriptPrintingActive = true;
    try {
        PageNumber = 1;
        MaxShowPage = 1;
        // 1. The printer's first page begins its job (which sets the mapping); a preview's context
        // keeps its state for afterwards.
        if (ToPrinter && PrintJob) {
            PrintJob->PageStarts(1);
        } else if (QPainter* painter = ReportsLayoutPainter(Dc)) {
            // The painter is remembered together with its saved state, since Dc may lead to
            // another page's painter by the end of the pass.
            painter->save();
            savedPainter = painter;
            SetMetricMapping();
        }
        // 2. Zoom, with the printer's correction file named by a plain identifier only.
        if (ToPrinter) {
            ZoomX = 1.0;
            ZoomY = 1.0;
            static const QRegularExpression hexGuid(QStringLiteral("^[0-9A-Fa-f]{32}$"));
            const QString file = RegistryFolder + QStringLiteral("/Report") + FGUID.toQString() + QStringLiteral(".txt");
            QFile zoomFile(file);
            // FGUID becomes part of a file name, so it must be exactly 32 hexadecimal digits
            // before the file is opened. Otherwise the zoom stays at 1.0.
            if (hexGuid.match(FGUID.toQString()).hasMatch() && zoomFile.open(QIODevice::ReadOnly)) {
                const QStringList parts = QString::fromLatin1(zoomFile.read(4096)).split(QLatin1Char(';'));
                // The file holds two corrections separated by a semicolon, which are added to 1.0:
                // a first part read as 0.01 gives ZoomX 1.01. A missing part is empty and falls
                // back to 0.
                LocalXZoom = StrToFloatDefEx(parts.value(0).trimmed(), 0);
                LocalYZoom = StrToFloatDefEx(parts.value(1).trimmed(), 0);
                ZoomX += LocalXZoom;
                ZoomY += LocalYZoom;
            }
        } else {
            ZoomX = ZoomFactorX;
            ZoomY = ZoomFactorY;
        }
        // Zoom and context are published here for code that draws during the pass without being
        // handed the report; this has to precede the first drawing.
        PrintingDc = Dc;
        PrintingZoomX = ZoomX;
        PrintingZoomY = ZoomY;
        PrinterFontFactor = 2.6;
        runtime.PrinterStretch = 2.6;
        runtime.PrinterXZoom = ZoomX;
        runtime.PrinterYZoom = ZoomY;
        SetZoomPenWidth(true);
        // 3. A preview outlines the margins.
        if (!ToPrinter)
            if (QPainter* painter = ReportsLayoutPainter(Dc))
                ReportsLayoutOutline(*painter, FPrinterBorder->Rect(), ReportsLayoutSilver, 0, ZoomX, ZoomY);
        // 4. Format template.
        LoadFormatVorlage();
        // 5. Page frame and the start of the flow.
        const TRect margins = FPrinterBorder->Rect();
        DrawPageFrame();
        RunX = margins.Left;
        RunY = margins.Top;
        // 6. Head row.
        HeadHeight = 0;
        FeedHeight = 0;
        const int marginsWidth = margins.Right - margins.Left;
        if (HeadRow->Show()) {
            // The indent is the gap between the row and the flow. A height of 200 and an indent of
            // 20 give 220, the amount by which PrintHeadRow moves RunY down.
            HeadHeight = HeadRow->Height() + HeadRow->Indent();
            HeadRow->SetLeft(0);
            HeadRow->SetTop(0);
            HeadRow->SetWidth(marginsWidth);
            // Left and Top of the row are relative to the margins, while MouseRect is in page
            // coordinates, as DrawDesignFrame expects it.
            HeadRow->MouseRect = ReportsLayoutMoved(HeadRow->Rect(), margins.Left, margins.Top);
            if (ActiveShowPage == 1 && PageDrawn())
                DrawBorder(HeadRow->MouseRect, HeadRow->Border(), 0);
            PrintHeadRow(this);
        }
        // 7. Feed row.
        if (FeedRow->Show()) {
            FeedHeight = FeedRow->Height() + FeedRow->Indent();
            FeedRow->SetLeft(0);
            FeedRow->SetWidth(marginsWidth);
            // Puts the row on the bottom margin. Margins from 100 to 2800 and a height of 150 give
            // a Top of 2550, which is 2650 on the page. FeedHeight then keeps the flow above it.
            FeedRow->SetTop(margins.Bottom - margins.Top - FeedRow->Height());
            FeedRow->MouseRect = ReportsLayoutMoved(FeedRow->Rect(), margins.Left, margins.Top);
            PrintFeedRow(this);
        }
        // 8. - 9. The objects, a format template's first.
        LastY = 0;
        LastMaxHeight = 0;
        R.Left = 0;
        // The format template's objects go first, so the report's own are drawn over them. Its
        // flowing objects also move RunX and RunY, from where the report's own flow continues.
        if (FormatVorlageReport)
            PrintObjectList(FormatVorlageReport.get());
        PrintObjectList(this);
        // 10. A selected row gets its frame when no object is selected.
        bool anySelected = false;
        for (int i = 0; i < FReportObjItems->Count() && !anySelected; ++i)
            if (const TCustomReportObj* obj = FReportObjItems->Items(i)->CustomReportObj())
                anySelected = obj->Selected;
        if (!anySelected) {
            if (HeadRow->Selected && HeadRow->Show())
                DrawDesignFrame(HeadRow, this);
            else if (FeedRow->Selected && FeedRow->Show())
                DrawDesignFrame(FeedRow, this);
        }
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TReport.PrintReport... ") + ExceptionMessage(e));
    }
    // 11. End, also after an error.
    if (savedPainter && ReportsLayoutPainter(Dc) == savedPainter)
        savedPainter->restore();
    if (!ToPrinter)
        ReleaseDC(std::uint32_t(PanelHandle), Dc);
    IsReportPrinting = false;
    PrintingDc = 0;
    runtime.ScriptPrintingActive = false;
    // Put back after the drawing, when nothing in the pass writes to the template any more.
    SetChanged(wasChanged);
    if (reports)
        reports->Changed = reportsWereChanged;
}

// T is this report or its format template, but margins, flow and page state are always those of
// this report. Objects with a RepeaterID are left to PlaceRepeaterChildren.
void TReport::PrintObjectList(TReport* T) {
    const TRect margins = FPrinterBorder->Rect();
    const int marginsWidth = margins.Right - margins.Left;
    TReportObjItems* items = T->ReportObjItems();
    for (int i = 0; i < items->Count() && !PassExhausted; ++i) {
        TCustomReportObj* obj = items->Items(i)->CustomReportObj();
        if (!obj || !obj->RepeaterID().isEmpty() || ReportsLayoutHidden(obj))
            continue;
        // The handler sits inside the loop, so an object that fails is reported and the ones after
        // it are still laid out.
        try {
            // 1. Kind preparations.
            if (qobject_cast<TSpaceLine*>(obj)) {
                obj->SetLeft(0);
                // The line starts at the left margin at the current RunY and leaves 4 units free
                // at the right. What follows and is wider than 4 wraps below it, so the space line
                // ends the current line.
                obj->SetWidth(marginsWidth - 4);
                RunX = margins.Left;
            } else if (qobject_cast<TSpaceChar*>(obj)) {
                obj->SetLeft(R.Left);
            } else if (qobject_cast<TNextPage*>(obj)) {
                obj->SetLeft(0);
                obj->SetTop(0);
                obj->SetWidth(marginsWidth - 4);
                // Fills the rest of the page below the previous object, so that the next flowing
                // object no longer fits. With a bottom margin of 2800, R.Bottom at 1000 and a
                // FeedHeight of 200, the height is 1600.
                int height = margins.Bottom - R.Bottom - FeedHeight;
                if (height <= 0)
                    height = margins.Bottom - margins.Top - FeedHeight - HeadHeight;
                obj->SetHeight(height);
            }
            // 2. - 3.
            R = ReportsLayoutMoved(obj->Rect(), margins.Left, margins.Top);
            if (auto* line = qobject_cast<TSpaceLine*>(obj); line && line->HoeheBisSeitenEndeMinusX() > 0 && !line->PageFix())
                R.Bottom = margins.Bottom - RunY - line->HoeheBisSeitenEndeMinusX();
            // 4. - 6.
            if (!obj->PageFix() && !PlaceFlowing(T))
                return;
            // Makes the preview jump to the page where the selected object landed. The request is
            // cleared at once, so the first selected object decides, and ActiveShowPage is set
            // before DrawObject asks whether this page is drawn.
            if (FSetShowPage && obj->Selected && T == this) {
                SetSetShowPage(false);
                ActiveShowPage = PageNumber;
            }
            // Place and page are kept in the object after the pass; DrawDesignFrame uses both to
            // find the frame and its context.
            obj->MouseRect = R;
            obj->CalcPage = PageNumber;
            // 7.
            DrawObject(obj, T, -1);
        } catch (const std::exception& e) {
            ProtocolManager().SendToMainThread(ptException, QStringLiteral("PrintList... ") + ExceptionMessage(e));
        }
    }
}

// Puts the rectangle in R at the flow position, wraps it like a word, starts a new page when
// needed, and moves the flow on. Only the size of R is used, its old place is lost. False means
// that no further page is allowed.
bool TReport::PlaceFlowing(TReport* T) {
    const TRect margins = FPrinterBorder->Rect();
    // Kept in members because DoNextPage rebuilds R from them on the new page.
    aWidth = R.Right - R.Left;
    aHeight = R.Bottom - R.Top;
    R = {RunX, RunY, RunX + aWidth, RunY + aHeight};
    bool wrapped = false;
    // With margins from 100 to 1900, a width of 300 at RunX 1700 would end at 2000 and wraps to
    // 100, LastY. An object already at the left margin stays there even when it is too wide, since
    // a new line would give it no more room.
    if (R.Right > margins.Right && R.Left > margins.Left) {
        R = {margins.Left, LastY, margins.Left + aWidth, LastY + aHeight};
        wrapped = true;
    }
    // The feed row's height is kept free. Objects of a format template never start a page; they go
    // to the left margin and stay on the current one.
    if (R.Bottom > margins.Bottom - FeedHeight) {
        if (T == this && !DoNextPage(true, this))
            return false;
        R.Left = margins.Left;
        R.Right = margins.Left + aWidth;
    }
    RunX = R.Right;
    RunY = R.Top;
    if (wrapped)
        LastMaxHeight = 0;
    // The tallest object of a line decides where the next begins: heights of 36 and 50 at RunY 400
    // give a LastY of 450. After a wrap the count starts with the new line's first object.
    LastMaxHeight = std::max(LastMaxHeight, aHeight);
    LastY = RunY + LastMaxHeight;
    return true;
}

// Level -1: an object of the list pass; else a child of a repeater at that level.
void TReport::DrawObject(TCustomReportObj* Obj, TReport* T, int Level) {
    const bool drawn = PageDrawn();
    auto* repeater = qobject_cast<TRepeaterObj*>(Obj);
    // A repeater lays out its records on pages not drawn as well, so that the pages after it
    // stand where a full print puts them.
    if (repeater) {
        if (drawn)
            PrintRepeater(repeater, R);
        // PlaceFlowing left RunX at the right edge of the repeater. The children flow from its top
        // left corner, so the position goes back there first.
        RunX = R.Left;
        RunY = R.Top;
        if (drawn)
            DrawDesignFrame(repeater, T);
        // A repeater from the list comes with level -1, so its own children get level 0 and each
        // nested repeater one more.
        PrintRepeaterList(T, repeater, Level + 1);
        return;
    }
    // A flowing grid takes its pages also where they are not drawn, as a repeater does.
    if (auto* control = qobject_cast<TReportControlObj*>(Obj)) {
        PrintControl(control, R, T);
        if (drawn && T == this)
            DrawDesignFrame(Obj, T);
        return;
    }
    // Repeaters and controls were dealt with above because they can take up pages. The kinds below
    // leave the flow alone and need no work on a page that is not shown.
    if (!drawn)
        return;
    if (qobject_cast<TSpaceLine*>(Obj)) {
        Obj->SetTop(0);
    } else if (qobject_cast<TSpaceChar*>(Obj)) {
    } else if (qobject_cast<TNextPage*>(Obj)) {
        // The page feed is visible as a coloured frame, drawn 5 units inside its area, in a
        // preview and not on the printer.
        if (Level < 0 && !ToPrinter)
            if (QPainter* painter = ReportsLayoutPainter(Dc))
                ReportsLayoutOutline(*painter, {R.Left + 5, R.Top + 5, R.Right - 5, R.Bottom - 5}, 0x000000FF, 2,
                                     ZoomX, ZoomY);
    } else if (auto* label = qobject_cast<TLabelObj*>(Obj)) {
        PrintText(label, R);
    } else if (auto* line = qobject_cast<TLineObj*>(Obj)) {
        PrintLine(line, R);
    } else if (auto* picture = qobject_cast<TPictureObj*>(Obj)) {
        PrintPicture(picture, R);
    } else if (auto* rectangle = qobject_cast<TRectangleObj*>(Obj)) {
        PrintRectangle(rectangle, R);
    } else if (auto* circle = qobject_cast<TCircleObj*>(Obj)) {
        PrintCircle(circle, R);
    } else if (auto* variable = qobject_cast<TReportVariableObj*>(Obj)) {
        PrintVariable(variable, R);
    }
    if (T == this)
        DrawDesignFrame(Obj, T);
}

void TReport::PrintRepeaterList(TReport* T, TRepeaterObj* P, int Level) {
    // Stops the recursion when repeaters refer to each other through their IDs, which would
    // otherwise never come to an end.
    if (Level >= MaxRepeaterDepth) {
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("PrintRepeaterList... %1 liegt tiefer als %2 Wiederholungen.")
                         .arg(P->Name().toQString())
                         .arg(MaxRepeaterDepth));
        return;
    }
    const TRect margins = FPrinterBorder->Rect();
    TReports* reports = Reports();
    // Every block, and what follows the repeater, begins on a line of its own below the block
    // before; at the same place the blocks would cover each other.
    const auto nextLine = [this, &margins] {
        // LastY already lies below the tallest object of the block's last line, so the next block
        // cannot overlap it.
        RunX = margins.Left;
        RunY = LastY;
        LastMaxHeight = 0;
    };
    // 1. Block 0.
    LastY = RunY;
    LastMaxHeight = 0;
    // Block 0 is laid out without asking the host, so each repeater shows its children at least
    // once.
    PlaceRepeaterChildren(T, P, 0, Level);
    nextLine();
    // 2.
    const bool hook = reports && reports->OnCanNextRepeaterContainer;
    // Without a hook and without test blocks, block 0 is the whole repeater.
    if (!hook && P->TestBlocks() < 1)
        return;
    if (P->TestBlocks() > MaxTestBlocks)
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("PrintRepeaterList... %1 zeigt höchstens %2 Testblöcke.")
                                                        .arg(P->Name().toQString())
                                                        .arg(MaxTestBlocks));
    const int testBlocks = std::min(P->TestBlocks(), MaxTestBlocks);
    // 3. - 4.
    int n = 1;
    bool canNext = false;
    // n is the number of the block that would come next, so the host is asked about block 1 before
    // it is laid out. canNext starts as false, so a host that leaves it alone ends the repeater.
    if (hook)
        reports->OnCanNextRepeaterContainer(this, P, n, Level, canNext);
    // Test blocks come on top of block 0: a value of 3 gives blocks 0 to 3, even when the host
    // refuses. The host can go on beyond them for as long as it sets canNext.
    for (int blocks = 1; !PassExhausted && (canNext || testBlocks >= blocks); ++blocks) {
        // Setting PassExhausted also ends the outer repeaters and the object list, so the message
        // appears once for the pass.
        if (++ReportsLayoutBlocks() > ReportsLayoutMaxBlocks) {
            PassExhausted = true;
            ProtocolManager().SendToMainThread(ptError, QStringLiteral("PrintRepeaterList... Die Druckvorlage endet nach %1 Blöcken.")
                                                            .arg(ReportsLayoutMaxBlocks));
            return;
        }
        PlaceRepeaterChildren(T, P, n, Level);
        nextLine();
        ++n;
        canNext = false;
        if (hook)
            reports->OnCanNextRepeaterContainer(this, P, n, Level, canNext);
        // Below the head row of the new page, not over it.
        if (RunY + P->Height() > margins.Bottom - FeedHeight) {
            // A format template starts no pages, so its blocks begin again at the top margin of
            // the same page.
            if (T != this)
                RunY = margins.Top;
            else if (!DoNextPage(true, this))
                return;
        }
    }
    // 5.
    RunX = margins.Left;
}

// Lays out one record: the host fills each child with the value for RecNo, then the child flows
// and is drawn like an object of the list. The same objects serve every record, so MouseRect and
// CalcPage end up holding the last one.
void TReport::PlaceRepeaterChildren(TReport* T, TRepeaterObj* P, int RecNo, int Level) {
    const TRect margins = FPrinterBorder->Rect();
    TReports* reports = Reports();
    TReportObjItems* items = T->ReportObjItems();
    for (int i = 0; i < items->Count() && !PassExhausted; ++i) {
        TCustomReportObj* obj = items->Items(i)->CustomReportObj();
        if (!obj || obj->RepeaterID() != P->ID() || ReportsLayoutHidden(obj))
            continue;
        try {
            // 1. - 2.
            obj->SetPageFix(false);
            if (reports && reports->OnGetRepeaterChildValue) {
                auto* label = qobject_cast<TLabelObj*>(obj);
                auto* picture = qobject_cast<TPictureObj*>(obj);
                auto* control = qobject_cast<TReportControlObj*>(obj);
                QObject* controlOf = control ? GetControlOverFormList(control) : nullptr;
                // The host receives the current text, file name or display text and may leave it
                // as it is. For other kinds the value is empty and the answer is not used, but the
                // hook is still called, with the object in hand.
                AnsiString value = label     ? label->Caption()
                                   : picture ? picture->FileName()
                                   : control ? GetDisplayText(controlOf)
                                             : AnsiString();
                reports->OnGetRepeaterChildValue(this, P, obj, obj->Name(), RecNo, Level, value);
                if (label) {
                    label->SetCaption(value);
                } else if (control) {
                    SetDisplayText(controlOf, value);
                } else if (picture) {
                    picture->SetFileName(value);
                    // A new file name alone does not change the picture; it is loaded for each
                    // record before the child is drawn.
                    picture->LoadPictureFromFile();
                }
            }
            // 3.
            if (qobject_cast<TSpaceLine*>(obj)) {
                obj->SetLeft(0);
                obj->SetWidth(margins.Right - margins.Left - 4);
            } else if (qobject_cast<TSpaceChar*>(obj)) {
                obj->SetLeft(R.Left);
            }
            // 4.
            R = ReportsLayoutMoved(obj->Rect(), margins.Left, margins.Top);
            // False comes with PassExhausted set, so the calling loops end as well.
            if (!PlaceFlowing(T))
                return;
            if (FSetShowPage && obj->Selected && T == this) {
                SetSetShowPage(false);
                ActiveShowPage = PageNumber;
            }
            obj->MouseRect = R;
            obj->CalcPage = PageNumber;
            // 5.
            DrawObject(obj, T, Level);
        } catch (const std::exception& e) {
            ProtocolManager().SendToMainThread(ptException,
                                               QStringLiteral("PrintRepeaterList... ") + ExceptionMessage(e));
        }
    }
}

// Moves the pass to the next page: counters, context, frame, head row, feed row. MoveRect also
// takes R along, using the aWidth and aHeight that PlaceFlowing set. At the page limit it returns
// false and leaves the position unchanged.
bool TReport::DoNextPage(bool MoveRect, TReport* Report) {
    if (PageNumber >= MaxPages) {
        // Callers further out may ask again while the pass is ending; the check keeps the message
        // to one.
        if (!PassExhausted)
            ProtocolManager().SendToMainThread(
                ptError, QStringLiteral("PrintList... Die Druckvorlage endet nach %1 Seiten.").arg(MaxPages));
        PassExhausted = true;
        return false;
    }
    const TRect margins = FPrinterBorder->Rect();
    // 1. - 2.
    if (MoveRect) {
        R.Left = margins.Left;
        R.Right = R.Left + aWidth;
    }
    // Back to the top margin; PrintHeadRow below adds the head row's height to it.
    RunY = margins.Top;
    PageNumber = PageNumber + 1;
    // Counts along with the layout, so after the pass it holds the number of pages, including
    // those that were not drawn.
    MaxShowPage = PageNumber;
    // 3. The new page's context.
    bool newContext = false;
    if (ToPrinter && PrintJob) {
        PrintJob->PageStarts(PageNumber);
        newContext = true;
    } else if (MultiPages) {
        if (TReports* reports = Reports(); reports && reports->OnGetNewPageDC) {
            reports->OnGetNewPageDC(this, PanelHandle, Dc, PageNumber);
            // The new page's context has no mapping from this pass yet, so it is set before
            // anything is drawn there.
            SetMetricMapping();
        }
        newContext = true;
    }
    // A preview of a single page keeps one context for the whole pass, where PrintReport has
    // already drawn the frame.
    if (newContext)
        DrawPageFrame();
    // 4.
    PrintHeadRow(Report);
    if (MoveRect) {
        // After the head row, since that has moved RunY: a top margin of 100 and a row taking 220
        // put the object at 320.
        R.Top = RunY;
        R.Bottom = RunY + aHeight;
    }
    PrintFeedRow(Report);
    return true;
}

// Draws the row's border and filling and then the page-fixed objects of T that belong to it. T's
// list has no link to the row; what counts is where an object lies.
void TReport::PrintRowObjects(TCustomHeadFeedObj* Row, TReport* T) {
    if (!PageDrawn())
        return;
    const TRect margins = FPrinterBorder->Rect();
    const TRect rowRect = ReportsLayoutMoved(Row->Rect(), margins.Left, margins.Top);
    DrawBorder(rowRect, Row->Border(), Row->FillColor());
    // DrawObject works on the member R, which still holds the object being placed when a page
    // break brings the row. Without saving it, that object would lose its position.
    const TRect savedR = R;
    TReportObjItems* items = T->ReportObjItems();
    for (int i = 0; i < items->Count(); ++i) {
        TCustomReportObj* obj = items->Items(i)->CustomReportObj();
        // Repeaters are left out because they move the flow and could start pages while the row is
        // still being drawn.
        if (!obj || !obj->PageFix() || !obj->RepeaterID().isEmpty() || qobject_cast<TRepeaterObj*>(obj))
            continue;
        TRect r = ReportsLayoutMoved(obj->Rect(), margins.Left, margins.Top);
        // The top left corner decides, with the right and bottom edge excluded. In a row from 100
        // to 300, an object at 299 belongs to it even if it reaches further down, one at 300 does
        // not.
        if (r.Left < rowRect.Left || r.Left >= rowRect.Right || r.Top < rowRect.Top || r.Top >= rowRect.Bottom)
            continue;
        R = r;
        DrawObject(obj, T, 0);
    }
    R = savedR;
}

void TReport::PrintHeadRow(TReport* Report) {
    if (!HeadRow->Show())
        return;
    // The format template's row is drawn first and lies beneath the report's own. It gets the
    // report's width, and RunY is put back so that the height is added once.
    if (FormatVorlageReport && Report == this) {
        const int savedRunY = RunY;
        FormatVorlageReport->HeadRow->SetWidth(HeadRow->Width());
        PrintRowObjects(FormatVorlageReport->HeadRow, FormatVorlageReport.get());
        RunY = savedRunY;
    }
    // A row that is not meant for all pages appears on page 1; later pages then start their flow
    // at the top margin.
    if (!HeadRow->AllSides() && PageNumber != 1)
        return;
    PrintRowObjects(HeadRow, Report);
    // Moves the flow below the row even on a page that is not drawn, so the page breaks fall in
    // the same places as in a full print.
    RunY += HeadRow->Height() + HeadRow->Indent();
}

// Does not move RunY: the space at the bottom is kept free through FeedHeight, which PlaceFlowing
// and PrintRepeaterList subtract.
void TReport::PrintFeedRow(TReport* Report) {
    if (!FeedRow->Show() || (!FeedRow->AllSides() && PageNumber != 1))
        return;
    PrintRowObjects(FeedRow, Report);
}

// Frames an object in the preview of the report itself, on the page noted in CalcPage, so that
// page has to be set before the call. Nothing is framed on the printer, for a format template's
// objects, or without a host that provides page contexts.
void TReport::DrawDesignFrame(TCustomReportObj* Obj, TReport* T) {
    TReports* reports = Reports();
    if (ToPrinter || T != this || !reports || !reports->OnGetPageDC)
        return;
    // The host gets copies, so that fetching another page's context does not redirect the running
    // pass.
    quintptr handle = PanelHandle;
    std::uint32_t dc = Dc;
    reports->OnGetPageDC(this, handle, dc, Obj->CalcPage);
    TCanvas* canvas = CanvasOfDC(dc);
    QPainter* painter = canvas ? canvas->Painter() : nullptr;
    if (painter) {
        const std::uint32_t ownDc = Dc;
        painter->save();
        // The mapping is set once on the pass's own context; another page's context gets it here.
        if (dc != ownDc) {
            // SetMetricMapping works on the member Dc, so the other context is put there for the
            // call and the pass's own is put back straight after.
            Dc = dc;
            SetMetricMapping();
            Dc = ownDc;
        }
        TRect frame = Obj->MouseRect;
        NegateRectY(frame);
        // The selection frame is drawn on the active page alone and receives zoomed coordinates;
        // FrameRects goes to the drawing function along with them. In other cases the silver
        // outline follows if object borders are switched on.
        if (Obj->Selected && Obj->CalcPage == ActiveShowPage && ReportsLayoutFrameDraw()) {
            TRect zoomed;
            ZoomRect(frame, zoomed, ZoomX, ZoomY);
            ReportsLayoutFrameDraw()(*canvas, zoomed, Obj->FrameRects, ZoomCoordinate(ZoomX * 15));
        } else if (FShowObjectBorders) {
            ReportsLayoutOutline(*painter, Obj->MouseRect, ReportsLayoutSilver, 0, ZoomX, ZoomY);
        }
        painter->restore();
    }
    // The context is given back even when it had no painter, since OnGetPageDC was called for it.
    ReleaseDC(std::uint32_t(handle), dc);
}

} // namespace korvanta::graphics

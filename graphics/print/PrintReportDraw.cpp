// The print layout's drawing half: the page bitmaps and the three passes that lay out and draw the
// objects onto them (fixed objects, the flow with the records of repeaters, head and feed bands).
#include "print/PrintPagePainter.h"
#include "print/PrintReport.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/ImgView32.h"
#include "objects/GraficObjDraw.h"

#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QImage>

#include <algorithm>

namespace korvanta {

namespace {

// Separators are set, not blended.
constexpr TColor32 PrintReportSeparatorColor = 0x00DCDCDC;

// Fixed objects of the page passes: no flow markers, no repeater children.
bool PrintReportIsFixed(const TGraficObj& Obj) {
    const TGraficObjTyp kind = Obj.GraficObjTyp();
    return Obj.Visible() && Obj.PageFix() && Obj.RepeaterID().isEmpty() &&
           kind != TGraficObjTyp::goSpaceLine && kind != TGraficObjTyp::goNextPage &&
           kind != TGraficObjTyp::goRepeater;
}

// One DrawObjects run: the cursor, the current page and the bounds.
// Drawn onto the page bitmaps, or, with Record, recorded page by page for the page painter.
class TPrintReportLayout {
public:
    TPrintReportLayout(TPrintReport& Self, TPrintReport& Source, TGraficObjs& Objs, int OnlyPage,
                       TPrintPageList* Record)
        : Self(Self), Source(Source), Objs(Objs), OnlyPage(OnlyPage), Recorded(Record) {}

    void FixedPass();
    void FlowPass();
    void BandPass();

private:
    void Reset();
    void TakePageSize(int aPage);
    int HeadHeight(int aPage) const {
        return Self.HeadRow()->AppliesTo(aPage) ? Self.HeadRow()->Height() : 0;
    }
    int FeedHeight(int aPage) const {
        return Self.FeedRow()->AppliesTo(aPage) ? Self.FeedRow()->Height() : 0;
    }
    bool EditView() const { return Self.DesignMode && !Self.IsPrinting; }
    bool Excluded(int aPage) const { return OnlyPage >= 0 && aPage != OnlyPage; }
    TBitmap32* PageBitmap(int aPage) const;
    void DrawSeparators(int aPage);
    // False at the page limit, which is reported once and ends the flow.
    bool NextPage();
    // Page aPage, appended with its event when missing; false at the page limit.
    bool MakePage(int aPage);
    // Puts the object at the cursor, wrapping and breaking; false when no page was left. Inside a
    // row that no page holds, nothing breaks: the row is cut at the page's end instead.
    bool Place(TGraficObj& Obj, bool InRecord, bool& Broke);
    void Draw(TGraficObj& Obj, int aPage, bool IsPrinting, const QRect& Clip = {});
    // A child of a cut row on its page, and the rest of it on the following pages.
    void DrawCut(TGraficObj& Obj, bool IsPrinting);
    // The bottom of the printable area of page aPage, and the top of a record's row on it.
    int Limit(int aPage) const {
        int width = Self.PageWidth();
        int height = Self.PageHeight();
        Self.CheckPageWidthAndHeight(aPage, width, height);
        return height - Self.PrinterBorderBottom() - FeedHeight(aPage);
    }
    int RecordTop(int aPage) const { return HeadHeight(aPage) + Self.PrinterBorderTop(); }
    // At the start of each row of a record: a row that does not fit the rest of the page starts a
    // new one; a row that no page holds starts a new page and is cut (RowCut).
    void StartRow(TGraficObj& Repeater, int From, TGraficObj& First);
    // After a cut row: the cursor goes on below its last piece.
    void EndCut();
    // A text's auto text and control value; true when they changed the text, whose picture the
    // new lines have then rebuilt.
    bool ControlValue(TGraficObj& Obj);
    void Records(TGraficObj& Repeater, int Rekursion);
    void Record(TGraficObj& Repeater, int RecNo, int Rekursion, int RecordCount);
    void ChildValue(TGraficObj& Repeater, TGraficObj& Child, int RecNo, int Rekursion);
    void Fail(const char* Where, const std::exception& e) const {
        Report(ptException, QString::fromLatin1(Where) + ExceptionMessage(e));
    }

    TPrintReport& Self;
    TPrintReport& Source;
    TGraficObjs& Objs;
    const int OnlyPage;

    int Page = 0;
    int W = 0;
    int H = 0;
    int RunX = 0;
    int RunY = 0;
    int NextRowY = 0;
    int RowMaxH = 0;
    bool Exhausted = false;
    // The picture handed to repeater children, kept across children and records.
    QImage PictureSlot;
    TPrintPageList* const Recorded;
    // How the record event set the child being drawn's picture, for the recording.
    TPrintPagePicture ChildPicture;
    // The row being placed is cut at the page's end; where its longest piece ends.
    bool RowCut = false;
    int CutEndPage = 0;
    int CutEndY = 0;
};

void TPrintReportLayout::Reset() {
    Page = 0;
    W = Self.PageWidth();
    H = Self.PageHeight();
    RunX = Self.PrinterBorderLeft();
    RunY = HeadHeight(0) + Self.PrinterBorderTop() + Self.StartRunY();
    NextRowY = 0;
    RowMaxH = 0;
    Exhausted = false;
}

void TPrintReportLayout::TakePageSize(int aPage) {
    Self.CheckPageWidthAndHeight(aPage, W, H);
}

TBitmap32* TPrintReportLayout::PageBitmap(int aPage) const {
    if (Recorded || aPage < 0 || aPage >= Self.PrintPages()->Count())
        return nullptr;
    return Self.PrintPages()->Items(aPage)->OriginalPrintPage();
}

void TPrintReportLayout::DrawSeparators(int aPage) {
    if (!EditView())
        return;
    TBitmap32* bitmap = PageBitmap(aPage);
    if (!bitmap)
        return;
    const auto line = [bitmap](const TRect& R, int Y) {
        for (int x = R.Left; x < R.Right; ++x)
            bitmap->SetPixelS(x, Y, PrintReportSeparatorColor);
    };
    if (Self.HeadRow()->AppliesTo(aPage)) {
        Self.HeadRow()->CalcRect(aPage);
        line(Self.HeadRow()->R, Self.HeadRow()->R.Bottom);
    }
    if (Self.FeedRow()->AppliesTo(aPage)) {
        Self.FeedRow()->CalcRect(aPage);
        line(Self.FeedRow()->R, Self.FeedRow()->R.Top);
    }
}

bool TPrintReportLayout::MakePage(int aPage) {
    if (Exhausted)
        return false;
    if (aPage >= Self.MaxPages) {
        Exhausted = true;
        Report(ptError, QStringLiteral("PrintList... Das Layout endet nach %1 Seiten.").arg(Self.MaxPages));
        return false;
    }
    while (aPage >= Self.PrintPages()->Count()) {
        TPrintPage* page = Self.PrintPages()->Add();
        if (Self.OnNewPrintPage)
            Self.OnNewPrintPage(&Self, page);
        DrawSeparators(Self.PrintPages()->Count() - 1);
    }
    return true;
}

bool TPrintReportLayout::NextPage() {
    const bool appended = Page + 1 >= Self.PrintPages()->Count();
    if (!MakePage(Page + 1))
        return false;
    ++Page;
    TakePageSize(Page);
    // A page appended just now has its separators.
    if (!appended)
        DrawSeparators(Page);
    return true;
}

bool TPrintReportLayout::Place(TGraficObj& Obj, bool InRecord, bool& Broke) {
    const TRect own = PrintReportRectWM(Obj);
    const int objW = own.Right - own.Left;
    const int objH = own.Bottom - own.Top;
    const int left = Self.PrinterBorderLeft();
    TRect r{RunX, RunY, RunX + objW, RunY + objH};
    bool wrapped = false;
    if (r.Right > W - Self.PrinterBorderRight() && r.Left > left) {
        r = {left, NextRowY, left + objW, NextRowY + objH};
        wrapped = true;
    }
    Broke = false;
    const int pageHeight = InRecord ? H : Self.PageHeight();
    if (!(InRecord && RowCut) && r.Bottom > pageHeight - Self.PrinterBorderBottom() - FeedHeight(Page)) {
        if (!NextPage())
            return false;
        const int top = HeadHeight(Page) + Self.PrinterBorderTop() + (InRecord ? 0 : Self.StartRunY());
        r = {left, top, left + objW, top + objH};
        if (!InRecord)
            RowMaxH = 0;
        Broke = true;
    }
    RunX = r.Right;
    RunY = r.Top;
    if (wrapped)
        RowMaxH = 0;
    RowMaxH = std::max(RowMaxH, objH);
    NextRowY = RunY + RowMaxH;
    PrintReportSetRectWM(Obj, r);
    Obj.SetPageNumber(Page);
    return true;
}

void TPrintReportLayout::Draw(TGraficObj& Obj, int aPage, bool IsPrinting, const QRect& Clip) {
    if (Recorded) {
        if (aPage >= 0 && aPage < Self.PrintPages()->Count())
            Recorded->Add(aPage, Obj, Clip, ChildPicture);
        return;
    }
    TBitmap32* bitmap = PageBitmap(aPage);
    if (!bitmap)
        return;
    if (!Clip.isEmpty()) {
        PrintPageDrawClipped(Obj, *bitmap, Clip);
        return;
    }
    const bool edit = Self.DesignMode && !IsPrinting;
    TGraficObjDraw::Draw(Obj, bitmap, edit, edit, edit, false, Self.ShowObjectBorders() && !IsPrinting,
                         IsPrinting);
}

void TPrintReportLayout::DrawCut(TGraficObj& Obj, bool IsPrinting) {
    const TRect r = PrintReportRectWM(Obj);
    const int limit = Limit(Page);
    if (r.Bottom <= limit) {
        if (!Excluded(Page))
            Draw(Obj, Page, IsPrinting);
        return;
    }
    // A text is cut between its lines, so that each line is whole on one page: at the top of the
    // line that the page's end would cut, unless that line begins the piece (it is taller than a
    // page's room) and is cut where the page ends.
    const std::vector<std::pair<int, int>> lines = PrintPageTextLines(Obj);
    const auto cutAt = [&lines](int From, int Want) {
        for (const auto& [top, bottom] : lines)
            if (top < Want && bottom > Want)
                return top > From ? top : Want;
        return Want;
    };
    // The piece above the page's end here, and the rest from the top of each following page: the
    // object is drawn shifted up by what the pages before showed.
    int shown = cutAt(r.Top, limit) - r.Top;
    if (!Excluded(Page))
        Draw(Obj, Page, IsPrinting, QRect(0, 0, W, r.Top + shown));
    int page = Page;
    while (r.Top + shown < r.Bottom) {
        if (!MakePage(++page))
            break;
        const int top = RecordTop(page);
        const int room = std::max(1, Limit(page) - top);
        const int from = r.Top + shown;
        const int piece = from + room >= r.Bottom ? r.Bottom - from : cutAt(from, from + room) - from;
        const int shift = top - from;
        PrintReportSetRectWM(Obj, {r.Left, r.Top + shift, r.Right, r.Bottom + shift});
        if (!Excluded(page))
            Draw(Obj, page, IsPrinting, QRect(0, top, W, piece));
        shown += piece;
        if (page > CutEndPage || (page == CutEndPage && top + piece > CutEndY)) {
            CutEndPage = page;
            CutEndY = top + piece;
        }
    }
    PrintReportSetRectWM(Obj, r);
}

void TPrintReportLayout::StartRow(TGraficObj& Repeater, int From, TGraficObj& First) {
    const int left = Self.PrinterBorderLeft();
    const int width = PrintReportRectWM(First).Right - PrintReportRectWM(First).Left;
    const auto wraps = [&] { return RunX + width > W - Self.PrinterBorderRight() && RunX > left; };
    // A child beside the previous one goes on in its row, also in a row being cut: all cells of a
    // row begin on one page and continue together.
    if (!wraps() && RunX != left)
        return;
    EndCut();
    // Where the row begins: the child at the cursor, or at the next row when it wraps.
    const bool wrapped = wraps();
    const int startX = wrapped ? left : RunX;
    const int startY = wrapped ? NextRowY : RunY;
    if (startX != left)
        return;
    // The row's height: the children that share it, as they would be placed.
    const AnsiString guid = Repeater.Container()->GUID();
    int x = startX;
    int height = 0;
    for (int i = From; i < Objs.Count(); ++i) {
        const TGraficObj& child = *Objs.Items(i);
        // A caption cell is placed once a run: it counts where it is being placed now.
        if (child.RepeaterID() != guid || !child.Visible() ||
            (i != From && child.IsTableColumn() && child.HasDraw))
            continue;
        const TGraficObjTyp kind = child.GraficObjTyp();
        if (kind == TGraficObjTyp::goNextPage)
            continue;
        if (kind == TGraficObjTyp::goSpaceLine || kind == TGraficObjTyp::goRepeater)
            break;
        const TRect r = PrintReportRectWM(child);
        const int w = r.Right - r.Left;
        if (x + w > W - Self.PrinterBorderRight() && x > left)
            break;
        x += w;
        height = std::max(height, r.Bottom - r.Top);
    }
    if (startY + height <= Limit(Page))
        return;
    const int top = RecordTop(Page);
    // A row the rest of the page cannot hold goes to a new page; one that no page holds as well,
    // and is cut there at the page's end.
    if (startY > top) {
        if (!NextPage())
            return;
        RunX = left;
        RunY = RecordTop(Page);
        NextRowY = RunY;
        RowMaxH = 0;
    }
    if (height > Limit(Page) - RecordTop(Page)) {
        RowCut = true;
        CutEndPage = Page;
        CutEndY = Limit(Page);
    }
}

void TPrintReportLayout::EndCut() {
    if (!RowCut)
        return;
    RowCut = false;
    while (Page < CutEndPage)
        if (!NextPage())
            return;
    RunX = Self.PrinterBorderLeft();
    RunY = CutEndY;
    NextRowY = CutEndY;
    RowMaxH = 0;
}

bool TPrintReportLayout::ControlValue(TGraficObj& Obj) {
    const QString remembered = PrintReportTextOf(Obj);
    TGraficObjDraw::UpdateAutoText(Obj, Page, Source.PrintPages()->Count());
    if (Self.OnControlValue) {
        QString value = PrintReportTextOf(Obj);
        QImage picture;
        Self.OnControlValue(&Source, &Obj, value, picture);
        // New lines rebuild the text's picture themselves.
        if (value != PrintReportTextOf(Obj))
            Obj.Text()->SetLines(PrintReportLinesOf(value));
    }
    return PrintReportTextOf(Obj) != remembered;
}

void TPrintReportLayout::FixedPass() {
    Reset();
    TakePageSize(0);
    DrawSeparators(0);
    for (int i = 0; i < Source.GraficObjs()->Count(); ++i) {
        TGraficObj& obj = *Source.GraficObjs()->Items(i);
        if (!PrintReportIsFixed(obj))
            continue;
        try {
            if (obj.PageNumber() >= Self.MaxPages) {
                Report(ptError,
                       QStringLiteral("PrintList... %1 steht auf Seite %2, nach der Grenze von %3 Seiten.")
                           .arg(obj.Container()->Name().toQString())
                           .arg(obj.PageNumber() + 1)
                           .arg(Self.MaxPages));
                continue;
            }
            const TRect r = PrintReportRectWM(obj);
            while (obj.PageNumber() >= Self.PrintPages()->Count() && !Self.HeadRow()->IsInArea(Page, r) &&
                   !Self.FeedRow()->IsInArea(Page, r))
                if (!NextPage())
                    break;
            if (Self.HeadRow()->IsInArea(-1, r) || Self.FeedRow()->IsInArea(-1, r))
                continue;
            if (Excluded(obj.PageNumber()))
                continue;
            if (PrintReportIsText(obj)) {
                if (!ControlValue(obj) && Self.FirstDraw)
                    obj.Prepare(true);
            } else if (PrintReportIsPicture(obj) && Self.FirstDraw) {
                obj.Prepare(false);
            }
            Draw(obj, obj.PageNumber(), Self.IsPrinting);
        } catch (const std::exception& e) {
            Fail("PrintList... ", e);
        }
    }
}

void TPrintReportLayout::FlowPass() {
    Reset();
    const int left = Self.PrinterBorderLeft();
    for (int i = 0; i < Source.GraficObjs()->Count(); ++i) {
        TGraficObj& obj = *Source.GraficObjs()->Items(i);
        TakePageSize(Page);
        if (!obj.RepeaterID().isEmpty() || !obj.Visible())
            continue;
        try {
            const TGraficObjTyp kind = obj.GraficObjTyp();
            if (kind == TGraficObjTyp::goSpaceLine || kind == TGraficObjTyp::goNextPage) {
                obj.SetPageFix(false);
                obj.Container()->SetLeft(left);
                obj.Container()->SetWidth(W - Self.PrinterBorderRight() - left);
                obj.Container()->ClearMargins();
                if (kind == TGraficObjTyp::goNextPage)
                    obj.Container()->SetHeight(20);
            }
            if (obj.PageFix() || Exhausted)
                continue;
            bool broke = false;
            if (!Place(obj, false, broke))
                continue;
            if (Excluded(Page))
                continue;
            if (kind == TGraficObjTyp::goRepeater) {
                Draw(obj, Page, Self.IsPrinting || !Self.DesignMode);
                const TRect r = PrintReportRectWM(obj);
                RunX = r.Left;
                RunY = r.Top;
                Records(obj, 0);
                RunX = left;
            } else {
                if (PrintReportIsText(obj)) {
                    if (!ControlValue(obj) && Self.OnControlValue && Self.FirstDraw)
                        obj.Prepare(true);
                } else if (PrintReportIsPicture(obj) && Self.FirstDraw)
                    obj.Prepare(false);
                Draw(obj, Page, Self.IsPrinting);
            }
            // After a page break the flow goes on at the top of the new page, as after an overflow.
            if (kind == TGraficObjTyp::goNextPage && !broke && NextPage()) {
                RowMaxH = 0;
                RunX = left;
                RunY = HeadHeight(Page) + Self.PrinterBorderTop() + Self.StartRunY();
                NextRowY = RunY;
            }
        } catch (const std::exception& e) {
            Fail("PrintList... ", e);
        }
    }
}

void TPrintReportLayout::Records(TGraficObj& Repeater, int Rekursion) {
    if (Rekursion >= TPrintReport::MaxRepeaterDepth) {
        Report(ptError, QStringLiteral("LocalPrintList... %1 liegt tiefer als %2 Wiederholungen.")
                            .arg(Repeater.Container()->Name().toQString())
                            .arg(TPrintReport::MaxRepeaterDepth));
        return;
    }
    NextRowY = RunY;
    RowMaxH = 0;
    int recordCount = 0;
    PictureSlot = QImage();
    Objs.ClearHasDraw();
    bool canNext = false;
    if (Self.OnCanNextRepeaterContainer)
        Self.OnCanNextRepeaterContainer(&Source, &Repeater, 0, Rekursion, canNext, recordCount);
    Record(Repeater, 0, Rekursion, recordCount);
    int count = 1;
    const int testRecords = std::min(Repeater.TestRecords(), TPrintReport::MaxTestRecords);
    if (!Self.OnCanNextRepeaterContainer && testRecords < count)
        return;
    for (int recNo = 1; !Exhausted; ++recNo) {
        if (count >= Self.MaxRecords) {
            Report(ptError, QStringLiteral("LocalPrintList... %1 endet nach %2 Datensätzen.")
                                .arg(Repeater.Container()->Name().toQString())
                                .arg(Self.MaxRecords));
            break;
        }
        canNext = false;
        if (Self.OnCanNextRepeaterContainer)
            Self.OnCanNextRepeaterContainer(&Source, &Repeater, recNo, Rekursion, canNext, recordCount);
        if (!canNext && testRecords < count)
            break;
        RowMaxH = 0;
        RunX = Self.PrinterBorderLeft();
        Record(Repeater, recNo, Rekursion, recordCount);
        ++count;
    }
}

void TPrintReportLayout::ChildValue(TGraficObj& Repeater, TGraficObj& Child, int RecNo, int Rekursion) {
    QString value;
    if (PrintReportIsText(Child))
        value = PrintReportTextOf(Child);
    else if (PrintReportIsPicture(Child))
        value = Child.FileName().toQString();
    Self.OnGetRepeaterChildValue(&Source, &Repeater, &Child, Child.Container()->Name().toQString(), RecNo,
                                 Rekursion, value, PictureSlot);
    if (PrintReportIsText(Child)) {
        Child.Text()->SetLines(PrintReportLinesOf(value));
        Child.Prepare(true);
    } else if (PrintReportIsPicture(Child)) {
        TBitmap32* pixels = GraficObjPixels(Child.Bitmap());
        ChildPicture.Set = true;
        if (!value.isEmpty()) {
            ChildPicture.File = value;
            Child.SetFileName(AnsiString(value));
            Child.LoadPictureFromFile(value);
            Child.Prepare(false);
        } else if (!PictureSlot.isNull() && pixels) {
            ChildPicture.Picture = PictureSlot;
            pixels->SetImage(PictureSlot);
            Child.Prepare(false);
        } else if (pixels) {
            pixels->Clear(clWhite32);
        }
    }
}

void TPrintReportLayout::Record(TGraficObj& Repeater, int RecNo, int Rekursion, int RecordCount) {
    TakePageSize(Page);
    const AnsiString guid = Repeater.Container()->GUID();
    const int left = Self.PrinterBorderLeft();
    for (int i = 0; i < Objs.Count() && !Exhausted; ++i) {
        TGraficObj& child = *Objs.Items(i);
        if (child.RepeaterID() != guid)
            continue;
        try {
            if (child.IsTableColumn()) {
                if (child.HasDraw)
                    continue;
                child.HasDraw = true;
            }
            if (child.IsTableSumUp() && RecNo < RecordCount - 1)
                continue;
            const TGraficObjTyp kind = child.GraficObjTyp();
            if (!child.Visible() || kind == TGraficObjTyp::goNextPage)
                continue;
            child.SetPageFix(false);
            ChildPicture = {};
            if (Self.OnGetRepeaterChildValue)
                ChildValue(Repeater, child, RecNo, Rekursion);
            if (kind == TGraficObjTyp::goSpaceLine) {
                child.Container()->SetLeft(left);
                child.Container()->SetWidth(W - Self.PrinterBorderRight() - left);
                child.Container()->ClearMargins();
            }
            if (kind == TGraficObjTyp::goSpaceLine || kind == TGraficObjTyp::goRepeater)
                EndCut();
            else
                StartRow(Repeater, i, child);
            bool broke = false;
            if (!Place(child, true, broke))
                break;
            if (kind == TGraficObjTyp::goSpaceLine)
                RunY += child.Container()->GetHeight();
            if (Page >= Self.PrintPages()->Count())
                continue;
            // A cut child is laid out over its pages whichever page is shown: the rows after it
            // begin below its longest rest.
            if (RowCut && kind != TGraficObjTyp::goRepeater) {
                if (PrintReportIsText(child))
                    TGraficObjDraw::UpdateAutoText(child, Page, Self.PrintPages()->Count());
                DrawCut(child, Self.IsPrinting);
                continue;
            }
            if (Excluded(Page))
                continue;
            if (kind == TGraficObjTyp::goRepeater) {
                if (EditView())
                    Draw(child, Page, false);
                const TRect r = PrintReportRectWM(child);
                RunX = r.Left;
                RunY = r.Top;
                Records(child, Rekursion + 1);
            } else {
                if (PrintReportIsText(child))
                    TGraficObjDraw::UpdateAutoText(child, Page, Self.PrintPages()->Count());
                Draw(child, Page, Self.IsPrinting);
            }
        } catch (const std::exception& e) {
            Fail("LocalPrintList... ", e);
        }
    }
    ChildPicture = {};
    EndCut();
}

void TPrintReportLayout::BandPass() {
    if (!Self.HeadRow()->Visible() && !Self.FeedRow()->Visible())
        return;
    for (int page = 0; page < Self.PrintPages()->Count(); ++page) {
        if (Excluded(page))
            continue;
        TakePageSize(page);
        DrawSeparators(page);
        for (int i = 0; i < Source.GraficObjs()->Count(); ++i) {
            TGraficObj& obj = *Source.GraficObjs()->Items(i);
            if (!PrintReportIsFixed(obj))
                continue;
            try {
                const TRect r = PrintReportRectWM(obj);
                if (!Self.HeadRow()->IsInArea(page, r) && !Self.FeedRow()->IsInArea(page, r))
                    continue;
                if (PrintReportIsText(obj)) {
                    TGraficObjDraw::UpdateAutoText(obj, page, Self.PrintPages()->Count());
                    obj.Prepare(true);
                }
                Draw(obj, page, Self.IsPrinting);
            } catch (const std::exception& e) {
                Fail("PrintList... ", e);
            }
        }
    }
}

} // namespace

TBitmap32* TPrintPage::OriginalPrintPage() {
    if (!FOriginalPrintPage) {
        FOriginalPrintPage = {new TBitmap32, [](TBitmap32* Bitmap) { delete Bitmap; }};
        FOriginalPrintPage->SetSize(Width(), Height());
        FOriginalPrintPage->Clear(clWhite32);
    }
    return FOriginalPrintPage.get();
}

void TPrintPage::PrepareImgView() {
    const TPrintReport* report = Parent() ? Parent()->Parent() : nullptr;
    if (!report)
        return;
    TBitmap32* page = OriginalPrintPage();
    page->SetSize(report->PageWidth(), report->PageHeight());
    page->Clear(clWhite32);
    page->SetDrawMode(TDrawMode::dmOpaque);
    if (!ImgView)
        return;
    ImgView->SetScale(report->ScaleAll());
    ImgView->Bitmap()->SetSize(report->PageWidth(), report->PageHeight());
    ImgView->Bitmap()->Clear(clWhite32);
    ImgView->Bitmap()->SetDrawMode(TDrawMode::dmOpaque);
}

void TPrintReport::DrawObjects(TPrintReport* PrintReport, TGraficObjs* GraficObjs,
                               TImgView32* OnlyPageFromImgView) {
    layOut(PrintReport, GraficObjs, OnlyPageFromImgView, nullptr);
}

void TPrintReport::layOut(TPrintReport* PrintReport, TGraficObjs* GraficObjs, TImgView32* OnlyPageFromImgView,
                          TPrintPageList* Record) {
    if (!PrintReport || !GraficObjs || FPrintPages->Count() == 0)
        return;
    int onlyPage = -1;
    if (OnlyPageFromImgView)
        if (const TPrintPage* page = PrintPageOfImgView(OnlyPageFromImgView))
            onlyPage = page->Index();
    TPrintReportLayout layout(*this, *PrintReport, *GraficObjs, onlyPage, Record);
    layout.FixedPass();
    layout.FlowPass();
    layout.BandPass();
    FirstDraw = false;
    if (Record)
        Record->Reserve(FPrintPages->Count());
}

void TPrintReport::DrawMarkBoc(bool DrawSelectedFrameRects) {
    TImgView32* view = ActiveImgView();
    if (!view || !view->Bitmap())
        return;
    TGraficObjDraw::DrawSelectedFrame(*FMarkBox, view->Bitmap());
    if (DrawSelectedFrameRects)
        TGraficObjDraw::DrawMouseRects(*FMarkBox, view->Bitmap());
}

} // namespace korvanta

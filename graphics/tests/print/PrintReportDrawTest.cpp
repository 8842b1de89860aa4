// The print layout's passes on page bitmaps: flow, wrapping and page breaks, fixed objects and
// bands, the records of repeaters, and the bounds for layouts from other practices.
#include "print/PrintReport.h"

#include "ReportRecorder.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/ImgView32.h"
#include "objects/GraficObjDraw.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using korvanta::TGraficObj;
using korvanta::TGraficObjTyp;
using korvanta::TPrintReport;

// Lays out and paints small layouts on real page bitmaps, then checks where the objects ended up
// and what colour the pixels have. The fixture starts with one page, FirstDraw set and a counter
// for appended pages; a test adds objects with the helpers and calls Draw. Drawing writes
// positions, page numbers and texts back into the objects, so the checks read the same objects the
// test built. The order of repeater records is seen through a logging event, and limits that are
// hit through the report recorder.
constexpr korvanta::TColor32 PrintReportDrawRed = 0xFFFF0000;

class PrintReportDraw : public ::testing::Test {
protected:
    void SetUp() override {
        korvanta::InstallGraficObjDraw();
        // Added before the handler is set, so newPages cannot count this page, only later ones.
        report.PrintPages()->Add();
        report.OnNewPrintPage = [this](TPrintReport*, korvanta::TPrintPage*) { ++newPages; };
        report.FirstDraw = true;
    }

    // The rectangle starts at 0, 0 because a flowing object gets its place from the layout. An
    // object that does not flow is fixed to its page and needs its real rectangle from the caller.
    TGraficObj* Add(TGraficObjTyp Kind, int Width, int Height, bool Flow = true) {
        TGraficObj* obj = report.GraficObjs()->AddObject(Kind, false);
        obj->Container()->SetRect({0, 0, Width, Height});
        obj->SetPageFix(!Flow);
        return obj;
    }
    // A red rectangle fixed at its place on page PageNumber.
    TGraficObj* AddFixedRed(int PageNumber, const korvanta::TRect& R) {
        TGraficObj* obj = Add(TGraficObjTyp::goRectangle, 0, 0, false);
        obj->Container()->SetRect(R);
        obj->SetPageNumber(PageNumber);
        obj->Flaeche()->SetWantFill(true);
        // Fill colours carry red in the low byte, while the page bitmap holds ARGB, so 0x0000FF
        // reads back as 0xFFFF0000.
        obj->Flaeche()->SetColor(0x0000FF);
        return obj;
    }
    // A child is tied to its repeater by GUID alone, and the GUID is read at the time of this
    // call. A test that sets its own GUID on the repeater must do so before adding children.
    TGraficObj* AddChild(TGraficObj* Repeater, const char* Name, int Height = 40) {
        TGraficObj* obj = Add(TGraficObjTyp::goText, 300, Height);
        obj->Container()->SetName(Name);
        obj->SetRepeaterID(Repeater->Container()->GUID());
        return obj;
    }
    // Page counts from 0. The pixel comes from the page's own bitmap, not from a view.
    korvanta::TColor32 Pixel(int Page, int X, int Y) {
        return report.PrintPages()->Items(Page)->OriginalPrintPage()->PixelS(X, Y);
    }
    // Without a view the pages are all painted; with one, only the page whose ImgView it is.
    void Draw(korvanta::TImgView32* OnlyPage = nullptr) {
        report.DrawObjects(&report, report.GraficObjs(), OnlyPage);
    }
    // ChildName:RecNo of every child placed.
    void RecordChildren() {
        // The handler leaves the value and the picture alone and just logs, so placed shows the
        // order in which the layout asks for the children, record by record.
        report.OnGetRepeaterChildValue = [this](TPrintReport*, TGraficObj*, TGraficObj*,
                                                const QString& ChildName, int RecNo, int, QString&, QImage&) {
            placed << ChildName + QLatin1Char(':') + QString::number(RecNo);
        };
    }

    TPrintReport report;
    int newPages = 0;
    QStringList placed;
    korvanta::test::TReportRecorder reports;
};

TEST_F(PrintReportDraw, ALayoutWithoutPagesDrawsNothing) {
    TPrintReport empty;
    empty.FirstDraw = true;
    empty.GraficObjs()->AddObject(TGraficObjTyp::goText, false);
    empty.DrawObjects(&empty, empty.GraficObjs(), nullptr);
    // Still set: a draw without pages does not use up the first draw, and it does not append a
    // page either.
    EXPECT_TRUE(empty.FirstDraw);
    EXPECT_EQ(empty.PrintPages()->Count(), 0);
}

TEST_F(PrintReportDraw, FlowingObjectsFillRowsAndWrap) {
    TGraficObj* objs[3];
    for (TGraficObj*& obj : objs) {
        obj = Add(TGraficObjTyp::goRectangle, 900, 100);
        obj->Flaeche()->SetWantFill(true);
        obj->Flaeche()->SetColor(0x0000FF);
    }
    Draw();
    // Two objects fit side by side from the left border, 100 + 900 + 900 = 1900. A third would end
    // at 2800, beyond the page width of 2100, so it wraps to the left border one object height
    // lower, at 200.
    const int expected[3][2] = {{100, 100}, {1000, 100}, {100, 200}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(objs[i]->Container()->X1(), expected[i][0]) << i;
        EXPECT_EQ(objs[i]->Container()->Y1(), expected[i][1]) << i;
        EXPECT_EQ(objs[i]->Container()->GetWidth(), 900) << i;
        EXPECT_EQ(objs[i]->PageNumber(), 0) << i;
    }
    // The first pixel lies in the wrapped object, which covers 100 to 1000 and 200 to 300. The
    // second lies beside it, where the row stays empty.
    EXPECT_EQ(Pixel(0, 500, 250), PrintReportDrawRed);
    EXPECT_EQ(Pixel(0, 1500, 250), korvanta::clWhite32);
    EXPECT_FALSE(report.FirstDraw);
}

TEST_F(PrintReportDraw, AnOverflowAppendsAPageAndStartsBelowTheHead) {
    report.SetStartRunY(10);
    report.HeadRow()->SetVisible(true);
    TGraficObj* big = Add(TGraficObjTyp::goRectangle, 1900, 2600);
    TGraficObj* next = Add(TGraficObjTyp::goRectangle, 100, 100);
    Draw();
    // The flow starts below the border, the head band and the start offset: 100 + 70 + 10 = 180.
    EXPECT_EQ(big->Container()->Y1(), 180);
    EXPECT_EQ(report.PrintPages()->Count(), 2);
    EXPECT_EQ(newPages, 1);
    // The big object ends at 180 + 2600 = 2780 and leaves no room beside it, 100 + 1900 being
    // 2000. Another 100 below would reach 2880, past the lower page edge at 2870, so the next
    // object opens page 1, again below the head.
    EXPECT_EQ(next->PageNumber(), 1);
    EXPECT_EQ(next->Container()->X1(), 100);
    EXPECT_EQ(next->Container()->Y1(), 180);
}

TEST_F(PrintReportDraw, AfterAPageBreakTheFlowStartsAtTheNewPagesTop) {
    Add(TGraficObjTyp::goRectangle, 300, 100);
    Add(TGraficObjTyp::goNextPage, 0, 0);
    // Without the break this object would stand beside the first one, at 400, 100. The break has
    // to reset the column as well as the row.
    TGraficObj* after = Add(TGraficObjTyp::goRectangle, 300, 100);
    Draw();
    EXPECT_EQ(report.PrintPages()->Count(), 2);
    EXPECT_EQ(after->PageNumber(), 1);
    EXPECT_EQ(after->Container()->X1(), 100);
    EXPECT_EQ(after->Container()->Y1(), 100);
}

TEST_F(PrintReportDraw, HeadObjectsAndSeparatorsRepeatFromAbSeite) {
    report.DesignMode = true;
    report.PrintPages()->Add();
    report.PrintPages()->Add();
    report.HeadRow()->SetVisible(true);
    // AbSeite counts from 1, while page indexes count from 0: a value of 2 leaves out page 0 and
    // covers pages 1 and 2.
    report.HeadRow()->SetAbSeite(2);
    // Assigned to page 0 but lying inside the head band. Its place in the band decides, so it
    // appears on the pages that show the band and not on page 0.
    AddFixedRed(0, {500, 110, 600, 160});
    Draw();
    // The band runs from 100 to 170; its separator along the bottom edge.
    EXPECT_EQ(Pixel(0, 550, 130), korvanta::clWhite32);
    EXPECT_EQ(Pixel(0, 300, 170), korvanta::clWhite32);
    for (int page = 1; page < 3; ++page) {
        EXPECT_EQ(Pixel(page, 550, 130), PrintReportDrawRed) << page;
        // The separator's pixel has alpha 0, unlike the opaque colours checked elsewhere.
        EXPECT_EQ(Pixel(page, 300, 170), 0x00DCDCDCu) << page;
    }
}

TEST_F(PrintReportDraw, AFixedObjectAppendsPagesUpToItsOwn) {
    AddFixedRed(3, {500, 500, 600, 600});
    Draw();
    // Page numbers count from 0, so page 3 needs four pages. One exists, three are appended, and
    // the event fires for each of them.
    EXPECT_EQ(report.PrintPages()->Count(), 4);
    EXPECT_EQ(newPages, 3);
    EXPECT_EQ(Pixel(3, 550, 550), PrintReportDrawRed);
    EXPECT_EQ(Pixel(0, 550, 550), korvanta::clWhite32);
}

TEST_F(PrintReportDraw, TheFeedBandCountsItsPages) {
    report.PrintPages()->Add();
    report.PrintPages()->Add();
    report.FeedRow()->SetVisible(true);
    TGraficObj* number = Add(TGraficObjTyp::goText, 400, 50, false);
    // Placed just above the lower page edge at 2870, inside the feed band, so that it is drawn
    // again on each page.
    number->Container()->SetRect({100, 2810, 500, 2860});
    number->Text()->SetAutoText(korvanta::GR32HelpEnums::TAutoText::AutoTextSeiteXvonY);
    Draw();
    // A single object serves all the pages and its text is rewritten for each, so after a full
    // draw it holds the text of the last page. Drawing for one view, as below, leaves the text of
    // that view's page.
    EXPECT_EQ(number->Text()->Lines(), QStringList({"Seite 3 / 3"}));
    for (int page = 0; page < 3; ++page) {
        korvanta::TImgView32 view;
        report.PrintPages()->Items(page)->ImgView = &view;
        Draw(&view);
        // The view lives for one turn of the loop, so the page must let go of it before the next
        // draw.
        report.PrintPages()->Items(page)->ImgView = nullptr;
        EXPECT_EQ(number->Text()->Lines(), QStringList({QStringLiteral("Seite %1 / 3").arg(page + 1)}));
    }
}

TEST_F(PrintReportDraw, OnlyTheViewsPageIsDrawnButAllAreLaidOut) {
    report.PrintPages()->Add();
    AddFixedRed(0, {500, 500, 600, 600});
    AddFixedRed(1, {500, 500, 600, 600});
    // Ends at 100 + 2700 = 2800. The next object would reach 2900, past the edge at 2870, and so
    // belongs on page 1 even though page 0 is not painted.
    TGraficObj* big = Add(TGraficObjTyp::goRectangle, 1900, 2700);
    TGraficObj* flowing = Add(TGraficObjTyp::goRectangle, 100, 100);
    korvanta::TImgView32 view;
    // The page to paint is recognised by its ImgView, so this has to be set before the draw.
    report.PrintPages()->Items(1)->ImgView = &view;
    Draw(&view);
    EXPECT_EQ(Pixel(0, 550, 550), korvanta::clWhite32);
    EXPECT_EQ(Pixel(1, 550, 550), PrintReportDrawRed);
    EXPECT_EQ(big->PageNumber(), 0);
    EXPECT_EQ(flowing->PageNumber(), 1);
}

// Counts the rebuilds of texts.
class PrintReportCountingPainter : public korvanta::TGraficObjDraw {
public:
    // Counts first and then hands on to the real painter, so the layout behaves as usual while it
    // is being watched.
    void Prepare(TGraficObj& Obj, bool DoAssignBitmapFont, bool CalcWidthAndHeight) override {
        Texts += Obj.GraficObjTyp() == TGraficObjTyp::goText;
        TGraficObjDraw::Prepare(Obj, DoAssignBitmapFont, CalcWidthAndHeight);
    }
    int Texts = 0;
};

TEST_F(PrintReportDraw, AControlValueChangesTheTextAndRebuildsItOnce) {
    TGraficObj* text = Add(TGraficObjTyp::goText, 300, 50);
    text->Text()->SetLines({"alt"});
    report.FirstDraw = false;
    PrintReportCountingPainter counting;
    // The painter is global. The old one is put back right after the draw, because the counting
    // one lives on this test's stack.
    korvanta::TGraficObjPainter* before = korvanta::GraficObjPainter();
    korvanta::SetGraficObjPainter(&counting);
    int calls = 0;
    report.OnControlValue = [&](TPrintReport*, TGraficObj*, QString& Value, QImage&) {
        ++calls;
        // The CRLF splits the value into two lines of the text.
        Value = QStringLiteral("neu\r\nzwei");
    };
    Draw();
    korvanta::SetGraficObjPainter(before);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(counting.Texts, 1);
    EXPECT_EQ(text->Text()->Lines(), QStringList({"neu", "zwei"}));
}

TEST_F(PrintReportDraw, ARepeaterWithoutTheEventShowsTestRecordsPlusOne) {
    TGraficObj* repeater = Add(TGraficObjTyp::goRepeater, 1900, 40);
    repeater->SetTestRecords(2);
    AddChild(repeater, "Kopf")->SetIsTableColumn(true);
    TGraficObj* field = AddChild(repeater, "Feld");
    AddChild(repeater, "Summe")->SetIsTableSumUp(true);
    RecordChildren();
    Draw();
    // Two test records give the records 0, 1 and 2. The table column appears with record 0 only.
    // The sum comes with each record here, whereas in the next test, where the event gives a
    // record count, it comes with the last one alone.
    EXPECT_EQ(placed, QStringList({"Kopf:0", "Feld:0", "Summe:0", "Feld:1", "Summe:1", "Feld:2", "Summe:2"}));
    // Each record begins at the left border; without a space line on the same row.
    EXPECT_EQ(field->Container()->GetLeftWM(), 100);
    EXPECT_EQ(field->Container()->Y1(), repeater->Container()->Y1());
}

TEST_F(PrintReportDraw, TheRecordEventDecidesAndTheSumWaitsForTheLastRecord) {
    TGraficObj* repeater = Add(TGraficObjTyp::goRepeater, 1900, 40);
    AddChild(repeater, "Feld");
    AddChild(repeater, "Summe")->SetIsTableSumUp(true);
    RecordChildren();
    // Record 0 is placed although the answer for 0 would be false: the event decides about the
    // records after it. Record 3 is refused and ends the run. With a RecordCount of 3 the last
    // record is number 2, where the sum appears.
    report.OnCanNextRepeaterContainer = [](TPrintReport*, TGraficObj*, int RecNo, int, bool& CanNextRecord,
                                           int& RecordCount) {
        CanNextRecord = RecNo == 1 || RecNo == 2;
        RecordCount = 3;
    };
    Draw();
    EXPECT_EQ(placed, QStringList({"Feld:0", "Feld:1", "Feld:2", "Summe:2"}));
}

TEST_F(PrintReportDraw, LayoutsFromOtherPracticesAreBounded) {
    report.MaxPages = 3;
    TGraficObj* far = AddFixedRed(100000, {500, 500, 600, 600});
    EXPECT_NO_FATAL_FAILURE(Draw());
    // Reaching page 100000 would take far more than three pages. The object is refused outright;
    // the layout does not first fill up to the limit.
    EXPECT_EQ(report.PrintPages()->Count(), 1);
    EXPECT_TRUE(reports.Contains(korvanta::ptError, QStringLiteral("PrintList...")));
    // Hidden so that it cannot raise the same report again in the draws below.
    far->SetVisible(false);

    // A record event that never ends stops at the page limit, or, on one row, at the record limit.
    reports.Clear();
    TGraficObj* repeater = Add(TGraficObjTyp::goRepeater, 1900, 40);
    AddChild(repeater, "Feld");
    // The space line moves each record 200 further down, so an endless run has to reach the page
    // limit.
    TGraficObj* space = Add(TGraficObjTyp::goSpaceLine, 0, 200);
    space->SetRepeaterID(repeater->Container()->GUID());
    report.OnCanNextRepeaterContainer = [](TPrintReport*, TGraficObj*, int, int, bool& CanNextRecord, int&) {
        CanNextRecord = true;
    };
    Draw();
    EXPECT_EQ(report.PrintPages()->Count(), 3);
    EXPECT_TRUE(reports.Contains(korvanta::ptError, QStringLiteral("PrintList...")));

    reports.Clear();
    space->SetVisible(false);
    // Without the space line the records stay on one row and never fill a page, so only the record
    // limit can end the run.
    report.MaxRecords = 50;
    Draw();
    EXPECT_TRUE(reports.Contains(korvanta::ptError, QStringLiteral("LocalPrintList...")));
}

TEST_F(PrintReportDraw, RepeatersNamingEachOtherStopAtTheDepthLimit) {
    // The top repeater's GUID turns up again on a repeater inside its own records.
    TGraficObj* top = Add(TGraficObjTyp::goRepeater, 1900, 10);
    top->Container()->SetGUID("A");
    TGraficObj* inner = AddChild(top, "Innen");
    TGraficObj* innerRepeater = Add(TGraficObjTyp::goRepeater, 1900, 10);
    innerRepeater->Container()->SetGUID("B");
    innerRepeater->SetRepeaterID("A");
    TGraficObj* back = Add(TGraficObjTyp::goRepeater, 1900, 10);
    // Closes the circle: A holds the repeater B, B holds this one, and its GUID is A again, so its
    // records would start over with the children of A. Duplicate GUIDs are possible in a loaded
    // layout, and the nesting must end with a report.
    back->Container()->SetGUID("A");
    back->SetRepeaterID("B");
    Q_UNUSED(inner);
    Draw();
    EXPECT_TRUE(reports.Contains(korvanta::ptError, QStringLiteral("LocalPrintList...")));
}

} // namespace

// Drawing, layout and printing of print templates: objects drawn into images at one pixel per
// 0.1 mm (pixel probes), the flow of a template's objects over its pages, and the jobs a printer
// gets.
#include "bitmap/Bitmap32.h"
#include "interpreter/ScriptRuntime.h"
#include "objects/GraficObjDraw.h"
#include "print/PrintTarget.h"
#include "print/PrintingState.h"
#include "print/ReportPrintJob.h"
#include "print/Reports.h"

#include "Languages.h"
#include "MetricImage.h"
#include "PdfPages.h"
#include "ReportRecorder.h"
#include "WordLists.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ObjectRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace g = korvanta::graphics;
using korvanta::AnsiString;
using korvanta::TRect;

// One A4 printer, measured in tenths of a millimetre like the templates. The fixture installs it
// globally before it makes its template, because a new template takes its printer name and margins
// from the installed printers.
class ReportsPrintPrinters : public g::TReportPrinters {
public:
    // Public so that a test can empty it: without names the current printer is an empty string and
    // the selection of an empty name yields an empty string too.
    QStringList Names{QStringLiteral("Testdrucker")};
    QStringList PrinterNames() const override { return Names; }
    QString CurrentPrinterName() const override { return Names.value(0); }
    QSize PrintableSize() override { return {2100, 2970}; }
    // An empty name stands for the first printer. Other names come back as given, without a look
    // into Names.
    QString SelectPrinter(const QString& Name, g::TPrinterOrientation) override {
        return Name.isEmpty() ? Names.value(0) : Name;
    }
};

// Records the jobs and sheets a template's printing starts, each with the page the pass stands on.
class ReportsPrintRecorder : public korvanta::TPrintTarget {
public:
    // Report is held as a reference to the fixture's pointer, so the page number is read from
    // whatever template that pointer names when a call arrives. The fill is needed because a new
    // QImage holds undefined pixels.
    ReportsPrintRecorder(g::TReport*& Report, QStringList& Calls) : Calls(Calls), FReport(Report) {
        FImage.fill(Qt::white);
    }
    QStringList& Calls;
    void SetOrientation(korvanta::TPrinterOrientation) override {}
    // The slot is only remembered here and appears in the job's entry, so a tray counts for a job
    // when it is set before BeginJob. Without a call the entry says tray 0.
    void SetPaperSource(int Slot) override { FSlot = Slot; }
    // The page number in the entry shows at which page of the pass the job was opened, for
    // instance "job Befund tray 1 p2" when the range starts at page 2.
    void BeginJob(const QString& Title) override {
        Calls << QStringLiteral("job %1 tray %2 p%3").arg(Title).arg(FSlot).arg(FReport->PageNumber);
        FPainter.begin(&FImage);
    }
    // The image is neither changed nor cleared, so the sheets of a job are painted over one
    // another. Tests judge the order of the calls and the texts drawn, not this picture.
    void NewSheet() override { Calls << QStringLiteral("sheet p%1").arg(FReport->PageNumber); }
    void DrawPage(const QImage&) override {}
    void EndJob() override {
        Calls << QStringLiteral("end");
        FPainter.end();
    }
    // Leaves no entry, so an aborted job shows in Calls as a job without its "end".
    void Abort() override { FPainter.end(); }
    // Gives a painter only between BeginJob and EndJob or Abort; outside a job the caller gets
    // null.
    QPainter* Painter() override { return FPainter.isActive() ? &FPainter : nullptr; }

private:
    g::TReport*& FReport;
    int FSlot = 0;
    // Has to stay declared before FPainter: members are destroyed in reverse order, and a painter
    // must not outlive the image it paints on.
    QImage FImage{210, 297, QImage::Format_RGB32};
    QPainter FPainter;
};

// Sets up one template named "Befund" and replaces the global printers and print target factory
// for the length of a test. The base TMetricImage brings the image and canvas that Begin, At and
// DarkNear work on; printing through the recorder fills calls instead.
class ReportsPrint : public ::testing::Test, protected korvanta::test::TMetricImage {
protected:
    void SetUp() override {
        korvanta::InstallGraficObjDraw();
        savedPrinters = g::ReportPrinters();
        // Must come before reports.Add(), which already reads the printers for the new template's
        // name and margins.
        g::SetReportPrinters(&printers);
        report = reports.Add();
        report->SetName("Befund");
        savedFactory = g::ReportPrintTargetFactory();
        // Captures this rather than the template, so a target made later uses the values report
        // and calls have by then.
        g::ReportPrintTargetFactory() = [this](const QString&) {
            return std::make_unique<ReportsPrintRecorder>(report, calls);
        };
    }
    void TearDown() override {
        // Ends a picture the test left open before the globals go back. They must go back here
        // because they hold the address of printers and a lambda on this fixture, both of which
        // die with it.
        End();
        g::ReportPrintTargetFactory() = savedFactory;
        g::SetReportPrinters(savedPrinters);
        // Message hooks set by tests capture their local variables, which are gone by now.
        korvanta::ShellManager().OnShowMessage = nullptr;
    }

    // A picture of W x H pixels at one pixel per 0.1 mm, drawn on through the report's context.
    void Begin(int W = 600, int H = 400) {
        BeginImage(W, H);
        // The template knows its drawing surface by a registry id, not by a pointer, so the canvas
        // is entered as such an id.
        report->Dc = korvanta::ObjectRegistry().IdOf(&canvas);
        // With zoom 1 in both directions a template unit falls on one pixel, so tests can probe at
        // the coordinates of the rectangles they passed in.
        report->ZoomX = 1.0;
        report->ZoomY = 1.0;
        report->SetMetricMapping();
    }
    // Ends the drawing first so that the pixels are complete. Several probes in a row are fine,
    // but to draw again a test has to call Begin, which starts a new picture.
    QColor At(int X, int Y) {
        End();
        return image.pixelColor(X, Y);
    }
    // A dark pixel within one of (X, Y): thin lines may land a pixel aside.
    bool DarkNear(int X, int Y) {
        End();
        // Probes nine pixels, so (X, Y) must lie at least one pixel inside the picture. A grey
        // value below 60 of 255 counts as dark.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (qGray(image.pixel(X + dx, Y + dy)) < 60)
                    return true;
        return false;
    }

    // Adds an object of type T to the template. Setting the kind is what makes the item create its
    // object, so it must come before CustomReportObj. With PageFix false the object flows, and
    // Left and Top are not its place on the page.
    template <class T> T* Add(int Left, int Top, int Width, int Height, bool PageFix = false) {
        g::TReportObjItem* item = report->ReportObjItems()->Add();
        item->SetReportObjType(KindOf<T>());
        // Unchecked cast: it is right only as long as KindOf returns the kind whose object really
        // is a T.
        auto* obj = static_cast<T*>(item->CustomReportObj());
        obj->SetLeft(Left);
        obj->SetTop(Top);
        obj->SetWidth(Width);
        obj->SetHeight(Height);
        obj->SetPageFix(PageFix);
        return obj;
    }
    // The last branch takes whatever type has not been named before it as a space line. A further
    // type used with Add needs its own branch here, or the cast in Add would be applied to an
    // object of another class.
    template <class T> static g::TReportObjType KindOf() {
        using K = g::TReportObjType;
        if constexpr (std::is_same_v<T, g::TLabelObj>)
            return K::ReportObjTypeLabel;
        else if constexpr (std::is_same_v<T, g::TNextPage>)
            return K::ReportObjTypeNextPage;
        else if constexpr (std::is_same_v<T, g::TRepeaterObj>)
            return K::ReportObjTypeRepeater;
        else if constexpr (std::is_same_v<T, g::TReportVariableObj>)
            return K::ReportObjTypeVariable;
        else
            return K::ReportObjTypeSpaceLine;
    }

    // The texts drawn, with the page each was drawn on.
    QStringList DrawnTexts() {
        QStringList drawn;
        // The hook sees the final text of an object and the page the pass stands on, giving
        // entries such as "3@2" for the label "3" on page 2.
        reports.OnDrawControl = [&drawn](g::TReport* R, g::TCustomReportObj*, AnsiString& Value, std::uint32_t,
                                         QRect&, g::TFontAttrsEx*, bool&) {
            drawn << QStringLiteral("%1@%2").arg(Value.toQString()).arg(R->PageNumber);
        };
        report->PrintReport(0, 0);
        // The hook refers to the local list, so it must be gone before the list is returned.
        reports.OnDrawControl = nullptr;
        return drawn;
    }
    // Ten labels 1900 x 1000 in margins 100 .. 2000 x 100 .. 2870: two to a page, five pages.
    void FivePages(int Count = 10) {
        // Captions count from 1. Two labels end at 100 + 2000 = 2100; a third would reach 3100,
        // past the margin at 2870, and opens the next page. So 3 labels make two pages and 6 make
        // three.
        for (int i = 0; i < Count; ++i)
            Add<g::TLabelObj>(0, 0, 1900, 1000)->SetCaption(AnsiString::fromQString(QString::number(i + 1)));
    }

    ReportsPrintPrinters printers;
    g::TReportPrinters* savedPrinters = nullptr;
    std::function<std::unique_ptr<korvanta::TPrintTarget>(const QString&)> savedFactory;
    g::TReports reports;
    // Owned by reports. A test that clears the collection has to fetch a new template into this
    // pointer before it goes on.
    g::TReport* report = nullptr;
    QStringList calls;
};

// --- Drawing ---

TEST_F(ReportsPrint, EqualsTextsGoThroughTheInterpreterHook) {
    // A text before the caption that starts with "=" goes to the hook without that sign, and the
    // hook's answer is printed ahead of the caption. Without a hook it prints as it stands, sign
    // included; without the sign the hook is left out.
    struct Case {
        bool Hook;
        const char* Before;
        const char* Printed;
    } cases[] = {{true, "=1+1", "[1+1]Wert"}, {false, "=1+1", "=1+1Wert"}, {true, "1+1", "1+1Wert"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Before);
        // The collection lives across the cases, so the hook of the case before has to be removed.
        reports.OnCallInterpreterString = nullptr;
        if (c.Hook)
            reports.OnCallInterpreterString = [](g::TReport*, AnsiString& Text) {
                // The brackets mark what passed through the hook and show its exact input: "1+1",
                // not "=1+1".
                Text = AnsiString::fromQString(QStringLiteral("[%1]").arg(Text.toQString()));
            };
        g::TLabelObj label;
        label.SetBeforeCaption(c.Before);
        label.SetCaption("Wert");
        QString drawn;
        reports.OnDrawControl = [&drawn](g::TReport*, g::TCustomReportObj*, AnsiString& Value, std::uint32_t, QRect&,
                                         g::TFontAttrsEx*, bool&) { drawn = Value.toQString(); };
        Begin();
        report->PrintText(&label, {10, 10, 300, 100});
        End();
        EXPECT_EQ(drawn, QString::fromUtf8(c.Printed));
    }
}

TEST_F(ReportsPrint, LabelFillFrameAndText) {
    g::TLabelObj label;
    label.SetCaption("Befund");
    // Colours keep red in the lowest byte (0x00BBGGRR), so this is pure red. The probe at (300,
    // 130) lies in the fill but clear of the short text, the one at x = 360 right of the
    // rectangle's edge at 350.
    label.SetFillColor(0x000000FF);
    Begin();
    report->PrintText(&label, {50, 50, 350, 150});
    EXPECT_EQ(At(300, 130), QColor(Qt::red));
    EXPECT_EQ(At(360, 130), QColor(Qt::white));
    // The text stands upright at the top-left, in the font's colour over the fill.
    int dark = 0;
    // Pure red has a grey value of 255 * 11 / 32 = 87, above the limit of 60, so the fill itself
    // is not counted and just the text's dark pixels are. The preceding probes have already ended
    // the drawing, so the image can be read directly.
    for (int y = 50; y < 90; ++y)
        for (int x = 50; x < 200; ++x)
            dark += qGray(image.pixel(x, y)) < 60;
    EXPECT_GT(dark, 20);

    // Colour 0 means no fill here, not a black one: the same probe now finds the white ground.
    label.SetFillColor(0);
    Begin();
    report->PrintText(&label, {50, 50, 350, 150});
    EXPECT_EQ(At(300, 130), QColor(Qt::white));
}

TEST_F(ReportsPrint, FrameLiesHalfItsWidthAndItsOffsetInside) {
    g::TLabelObj label;
    label.Border()->SetActive(true);
    label.Border()->Line()->SetWidth(10);
    Begin();
    report->PrintText(&label, {50, 50, 350, 150});
    EXPECT_EQ(At(52, 100), QColor(Qt::black));
    EXPECT_EQ(At(58, 100), QColor(Qt::black));
    EXPECT_EQ(At(47, 100), QColor(Qt::white));
    EXPECT_EQ(At(63, 100), QColor(Qt::white));
    EXPECT_EQ(At(347, 100), QColor(Qt::black));

    // The offset moves the whole frame inwards: with 20 the left and top sides run from 70 to 80,
    // so 55 is white while x = 75 and y = 72 are black.
    label.Border()->SetOffset(20);
    Begin();
    report->PrintText(&label, {50, 50, 350, 150});
    EXPECT_EQ(At(55, 100), QColor(Qt::white));
    EXPECT_EQ(At(75, 100), QColor(Qt::black));
    EXPECT_EQ(At(200, 72), QColor(Qt::black));
}

TEST_F(ReportsPrint, ShapesAndLines) {
    g::TRectangleObj rectangle;
    rectangle.SetBackColor(0x0000FF00);
    g::TCircleObj circle;
    circle.SetBackColor(0x00FF0000);
    g::TLineObj line;
    Begin();
    report->PrintRectangle(&rectangle, {10, 10, 110, 110});
    report->PrintCircle(&circle, {200, 10, 300, 110});
    report->PrintLine(&line, {400, 10, 500, 110});
    EXPECT_EQ(At(60, 60), QColor(Qt::green));
    EXPECT_EQ(At(250, 60), QColor(Qt::blue));
    // In the corner of the circle's rectangle but outside the circle: (203, 13) is about 66 from
    // the centre (250, 60), and the radius is 50.
    EXPECT_EQ(At(203, 13), QColor(Qt::white));
    // The line passes through the middle of its rectangle and leaves the place 20 below it white.
    // A default line is thin, so the probe allows a pixel of play.
    EXPECT_TRUE(DarkNear(450, 60));
    EXPECT_FALSE(DarkNear(450, 80));
}

TEST_F(ReportsPrint, PictureWithoutStretchTakesTheBitmapsSize) {
    QImage source(120, 80, QImage::Format_ARGB32);
    source.fill(QColor(0, 0, 200));
    korvanta::TBitmap32 bitmap;
    bitmap.SetImage(source);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    bitmap.SaveToStream(stream);
    g::TPictureObj picture;
    // The picture object keeps its bitmap as the bytes of the saved stream, so the image takes the
    // way through TBitmap32 first.
    picture.SetBitmapString(AnsiString::fromBytes(stream.data()));
    picture.SetWidth(300);
    picture.SetHeight(300);
    TRect r{20, 30, 320, 330};
    Begin();
    // The rectangle is passed by reference and shrunk from its top-left corner: 20 + 120 = 140 and
    // 30 + 80 = 110. The object's own width and height change as well.
    report->PrintPicture(&picture, r);
    EXPECT_EQ(picture.Width(), 120);
    EXPECT_EQ(picture.Height(), 80);
    EXPECT_EQ(r, (TRect{20, 30, 140, 110}));
    EXPECT_EQ(At(70, 60), QColor(0, 0, 200));
    // This probe and the next lie in the 300 x 300 rectangle first asked for but outside the
    // bitmap, so they show that nothing was stretched.
    EXPECT_EQ(At(150, 60), QColor(Qt::white));
    EXPECT_EQ(At(70, 120), QColor(Qt::white));
}

TEST_F(ReportsPrint, TextVariableWithHeldDataAsksNoHost) {
    int asked = 0;
    reports.OnGetVariableText = [&asked](QObject*, const AnsiString&, const AnsiString&, const AnsiString&) {
        ++asked;
        return AnsiString("neu");
    };
    g::TReportVariableObj variable;
    // With refreshing off the held text is printed and the host is not called; with it on, the
    // host is called once per drawing and its answer is printed instead.
    variable.SetRefreshData(false);
    variable.SetData("gehalten");
    QString drawn;
    reports.OnDrawControl = [&drawn](g::TReport*, g::TCustomReportObj*, AnsiString& Value, std::uint32_t, QRect&,
                                     g::TFontAttrsEx*, bool&) { drawn = Value.toQString(); };
    Begin();
    TRect r{10, 10, 300, 100};
    report->PrintVariable(&variable, r);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(drawn, QStringLiteral("gehalten"));

    variable.SetRefreshData(true);
    report->PrintVariable(&variable, r);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(drawn, QStringLiteral("neu"));
}

// --- Layout ---

class ReportsLayout : public ReportsPrint {
protected:
    void SetUp() override {
        ReportsPrint::SetUp();
        // Leaves 1900 units across and 2770 down, the numbers the layouts below are reckoned with.
        // The base SetUp has to run first because it creates the template.
        report->PrinterBorder()->SetRect({100, 100, 2000, 2870});
    }
};

TEST_F(ReportsLayout, FlowingLabelsShareALineAndWrapBelowTheTaller) {
    g::TLabelObj* a = Add<g::TLabelObj>(0, 0, 800, 100);
    g::TLabelObj* b = Add<g::TLabelObj>(0, 0, 800, 150);
    g::TLabelObj* c = Add<g::TLabelObj>(0, 0, 800, 100);
    g::TLabelObj* fix = Add<g::TLabelObj>(500, 700, 100, 100, true);
    // a and b fill 1600 of the 1900 units; c would end at 2500, so it wraps, and its line starts
    // at 250 below b, the taller one. The fixed label takes no part in the flow and stands at its
    // own Left and Top counted from the margins: 100 + 500 and 100 + 700.
    report->PrintReport(0, 0);
    EXPECT_EQ(a->MouseRect, (TRect{100, 100, 900, 200}));
    EXPECT_EQ(b->MouseRect, (TRect{900, 100, 1700, 250}));
    EXPECT_EQ(c->MouseRect, (TRect{100, 250, 900, 350}));
    EXPECT_EQ(fix->MouseRect, (TRect{600, 800, 700, 900}));
    EXPECT_EQ(report->MaxShowPage, 1);
}

TEST_F(ReportsLayout, OverflowStartsANewPageBelowTheHeadRow) {
    report->HeadRow->SetShow(true);
    FivePages(3);
    std::vector<g::TCustomReportObj*> objs;
    for (int i = 0; i < 3; ++i)
        objs.push_back(report->ReportObjItems()->Items(i)->CustomReportObj());
    // The head row takes 70 units from the top of both pages, so labels start at 170. The second
    // ends at 2170; the third would end at 3170, past 2870, and goes to page 2 at the same height
    // as the first.
    report->PrintReport(0, 0);
    EXPECT_EQ(objs[0]->MouseRect, (TRect{100, 170, 2000, 1170}));
    EXPECT_EQ(objs[1]->MouseRect, (TRect{100, 1170, 2000, 2170}));
    EXPECT_EQ(objs[2]->MouseRect, (TRect{100, 170, 2000, 1170}));
    EXPECT_EQ(objs[2]->CalcPage, 2);
    EXPECT_EQ(report->MaxShowPage, 2);
}

TEST_F(ReportsLayout, PageFeedFillsTheRestOfItsPage) {
    Add<g::TLabelObj>(0, 0, 800, 500);
    auto* feed = Add<g::TNextPage>(0, 0, 0, 0);
    g::TLabelObj* next = Add<g::TLabelObj>(0, 0, 800, 100);
    report->PrintReport(0, 0);
    // The feed was added without a size; the layout stretches it from below the label (100 + 500)
    // down to the bottom margin. Its right side stops at 1996, 4 short of the margin.
    EXPECT_EQ(feed->MouseRect, (TRect{100, 600, 1996, 2870}));
    EXPECT_EQ(next->CalcPage, 2);
    EXPECT_EQ(next->MouseRect, (TRect{100, 100, 900, 200}));
}

TEST_F(ReportsLayout, RepeaterBlocksByTestBlocksOrByTheHook) {
    // TestBlocks counts the blocks after the first, so 2 gives the records 0, 1 and 2. The hook is
    // asked before each further block and a refusal ends the repeater: with the limit 2 it is
    // asked for 1, 2 and 3. With neither there is one block.
    struct Case {
        int TestBlocks;
        int HookTrue; // -1: no hook
        QList<int> Records;
        QList<int> Asked;
    } cases[] = {{2, -1, {0, 1, 2}, {}}, {0, 2, {0, 1, 2}, {1, 2, 3}}, {0, -1, {0}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.TestBlocks * 10 + c.HookTrue);
        // Frees the template that report points to, so the pointer and the margins set in SetUp
        // have to be renewed for each case.
        reports.Clear();
        report = reports.Add();
        report->PrinterBorder()->SetRect({100, 100, 2000, 2870});
        auto* repeater = Add<g::TRepeaterObj>(0, 0, 1900, 100);
        repeater->SetTestBlocks(c.TestBlocks);
        g::TLabelObj* child = Add<g::TLabelObj>(0, 0, 500, 100);
        // The repeater's id makes the label its child. Without it the label would flow as an
        // object of its own.
        child->SetRepeaterID(repeater->ID());
        g::TLabelObj* after = Add<g::TLabelObj>(0, 0, 500, 100);
        QList<int> records;
        QList<int> asked;
        reports.OnGetRepeaterChildValue = [&records](g::TReport*, g::TRepeaterObj*, g::TCustomReportObj*,
                                                     const AnsiString&, int RecNo, int, AnsiString& Value) {
            records << RecNo;
            Value = AnsiString::fromQString(QString::number(RecNo));
        };
        reports.OnCanNextRepeaterContainer = nullptr;
        if (c.HookTrue >= 0)
            reports.OnCanNextRepeaterContainer = [&asked, &c](g::TReport*, g::TRepeaterObj*, int RecNo, int,
                                                              bool& CanNext) {
                asked << RecNo;
                CanNext = RecNo <= c.HookTrue;
            };
        const QStringList drawn = DrawnTexts();
        EXPECT_EQ(records, c.Records);
        EXPECT_EQ(asked, c.Asked);
        // One text per block and one for the label after the repeater; the repeater itself draws
        // no text.
        EXPECT_EQ(drawn.size(), c.Records.size() + 1);
        // Each block on a line of its own below the one before, the next object below the last.
        const int last = 100 + 100 * int(c.Records.size() - 1);
        // The child keeps the rectangle of its last block: with three records last is 100 + 100 *
        // 2 = 300, so the child stands at 300 to 400 and the next label at 400 to 500.
        EXPECT_EQ(child->MouseRect, (TRect{100, last, 600, last + 100}));
        EXPECT_EQ(after->MouseRect, (TRect{100, last + 100, 600, last + 200}));
    }
}

TEST_F(ReportsLayout, PreviewOfPageTwoLaysOutPageOneUndrawn) {
    FivePages(6);
    report->ActiveShowPage = 2;
    // The draw hook is called for the shown page alone, yet the pass goes over the whole template:
    // the pages of the labels and the page count are right for page 3 too.
    EXPECT_EQ(DrawnTexts(), (QStringList{"3@2", "4@2"}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(report->ReportObjItems()->Items(i)->CustomReportObj()->CalcPage, i / 2 + 1);
    EXPECT_EQ(report->MaxShowPage, 3);
}

TEST_F(ReportsLayout, SetShowPageJumpsOnceToTheSelectedObject) {
    FivePages(6);
    // The fifth label stands on page 3. The pass that finds it sets the shown page and takes back
    // the request, so the later choice of page 1 stays although the label is still selected.
    report->ReportObjItems()->Items(4)->CustomReportObj()->Selected = true;
    report->SetSetShowPage(true);
    report->PrintReport(0, 0);
    EXPECT_EQ(report->ActiveShowPage, 3);
    EXPECT_FALSE(report->SetShowPage());
    report->ActiveShowPage = 1;
    report->PrintReport(0, 0);
    EXPECT_EQ(report->ActiveShowPage, 1);
}

TEST_F(ReportsLayout, PassLeavesTheTemplateUnchangedAndPublishesItsState) {
    reports.Changed = false;
    report->SetChanged(false);
    g::TLabelObj* label = Add<g::TLabelObj>(0, 0, 500, 100);
    label->SetFunc(g::TLabelFunc::lfPageNumber);
    // Cleared again after the label has been set up, so that a flag found set later can come from
    // the pass alone.
    reports.Changed = false;
    report->SetChanged(false);
    bool activeInside = false;
    reports.OnDrawControl = [&activeInside](g::TReport*, g::TCustomReportObj*, AnsiString&, std::uint32_t, QRect&,
                                            g::TFontAttrsEx*, bool&) {
        // Both flags hold just during the pass, so they have to be read from inside a hook.
        activeInside = korvanta::ScriptRuntime().ScriptPrintingActive && g::IsReportPrinting;
    };
    report->PrintReport(0, 0);
    EXPECT_TRUE(activeInside);
    // The pass writes the page number into the caption and still does not mark the template or the
    // collection as changed.
    EXPECT_EQ(label->Caption(), AnsiString("1"));
    EXPECT_FALSE(report->Changed());
    EXPECT_FALSE(reports.Changed);
    EXPECT_FALSE(g::IsReportPrinting);
    EXPECT_FALSE(korvanta::ScriptRuntime().ScriptPrintingActive);
    // Unlike the two flags, these values stay behind after the pass.
    EXPECT_DOUBLE_EQ(korvanta::ScriptRuntime().PrinterStretch, 2.6);
    EXPECT_DOUBLE_EQ(g::PrinterFontFactor, 2.6);
}

TEST_F(ReportsLayout, FailingObjectIsReportedAndThePassGoesOn) {
    // Has to exist before the pass to receive its report.
    korvanta::test::TReportRecorder recorder;
    g::TReportVariableObj* variable = Add<g::TReportVariableObj>(0, 0, 500, 100);
    Q_UNUSED(variable)
    g::TLabelObj* after = Add<g::TLabelObj>(0, 0, 500, 100);
    bool activeInside = false;
    reports.OnGetVariableText = [&activeInside](QObject*, const AnsiString&, const AnsiString&,
                                                const AnsiString&) -> AnsiString {
        activeInside = korvanta::ScriptRuntime().ScriptPrintingActive;
        // The exception leaves the host's hook in the middle of the pass. It is caught for that
        // object, reported with the prefix "PrintList... ", and the objects after it are still
        // laid out.
        throw korvanta::Exception(QStringLiteral("Variable fehlt"));
    };
    report->PrintReport(0, 0);
    EXPECT_TRUE(activeInside);
    EXPECT_TRUE(recorder.Contains(korvanta::ptException, QStringLiteral("PrintList... Variable fehlt")));
    // The failing variable keeps its place of 500 units, so the next label starts at 100 + 500 =
    // 600.
    EXPECT_EQ(after->MouseRect, (TRect{600, 100, 1100, 200}));
    EXPECT_FALSE(korvanta::ScriptRuntime().ScriptPrintingActive);
}

// --- Printing ---

TEST_F(ReportsLayout, PrintingARangeStartsSheetsOnlyForIt) {
    // The job opens at the first page of the range, not at page 1, and further pages add a sheet.
    // A range behind the last page, 5 to 9 of two pages, opens no job at all.
    struct Case {
        int Pages, From, To;
        QStringList Calls;
        QStringList Drawn;
    } cases[] = {
        {5, 2, 3, {"job Befund tray 1 p2", "sheet p3", "end"}, {"3@2", "4@2", "5@3", "6@3"}},
        {3, 2, 2, {"job Befund tray 1 p2", "end"}, {"3@2", "4@2"}},
        {2, 5, 9, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From * 10 + c.To);
        report->ReportObjItems()->Clear();
        FivePages(c.Pages * 2);
        QStringList drawn;
        reports.OnDrawControl = [&drawn](g::TReport* R, g::TCustomReportObj*, AnsiString& Value, std::uint32_t,
                                         QRect&, g::TFontAttrsEx*, bool&) {
            drawn << QStringLiteral("%1@%2").arg(Value.toQString()).arg(R->PageNumber);
        };
        // Pages outside the range are laid out as well. Even in the last case, which prints
        // nothing, the fourth label gets its place as the second one on page 2, at 100 + 1000.
        reports.PrintReportToPrinter(0, nullptr, c.From, c.To, "");
        EXPECT_EQ(calls, c.Calls);
        // The fixture's list would otherwise carry the calls over into the next case.
        calls.clear();
        EXPECT_EQ(drawn, c.Drawn);
        // The mark for printing has to be taken back, also when the range matched no page.
        EXPECT_FALSE(report->ToPrinter);
        // Positions as in a full print.
        EXPECT_EQ(report->ReportObjItems()->Items(3)->CustomReportObj()->MouseRect, (TRect{100, 1100, 2000, 2100}));
    }
}

TEST_F(ReportsLayout, DifferingTraysMakeAJobOfEveryPageInTheRange) {
    FivePages(6);
    report->SetFirstPageSlot(1);
    report->SetNextPagesSlot(2);
    // The tray is set per job, so with two different trays the pages cannot share one: page 1 is a
    // job from tray 1, page 2 a job from tray 2, and page 3 lies outside the range.
    reports.PrintReportToPrinter(0, nullptr, 1, 2, "");
    EXPECT_EQ(calls, (QStringList{"job Befund tray 1 p1", "end", "job Befund tray 2 p2", "end"}));
}

TEST_F(ReportsLayout, DialogCopiesTimesTemplateCopies) {
    FivePages(1);
    report->SetCopies(3);
    const auto savedDialog = g::ReportPrintDialog();
    // Answers at once in place of a dialog window. The hook is global, so the earlier one is put
    // back right after the call.
    g::ReportPrintDialog() = [] {
        g::TReportPrintDialogResult result;
        result.Accepted = true;
        result.Copies = 2;
        result.PrinterName = QStringLiteral("Testdrucker");
        return result;
    };
    int jobs = 0;
    // The template has one label, so each printed copy counts once: 3 copies of the template times
    // 2 from the dialog make 6.
    reports.OnDrawControl = [&jobs](g::TReport*, g::TCustomReportObj*, AnsiString&, std::uint32_t, QRect&,
                                    g::TFontAttrsEx*, bool&) { ++jobs; };
    // The name is found although its case differs from "Befund". Afterwards the collection has its
    // dialog setting on and the template has taken the printer chosen in the dialog.
    EXPECT_TRUE(reports.PrintToPrinter(false, "befund", "", true));
    g::ReportPrintDialog() = savedDialog;
    EXPECT_EQ(jobs, 6);
    EXPECT_TRUE(reports.GetPrinterDialog());
    EXPECT_EQ(report->PrinterName(), AnsiString("Testdrucker"));
}

TEST_F(ReportsLayout, PrintToPrinterWithoutTemplateOrPrinter) {
    QStringList messages;
    korvanta::ShellManager().OnShowMessage = [&messages](const QString& Text) { messages << Text; };
    g::TReports empty;
    EXPECT_FALSE(empty.PrintToPrinter(true, "", "", false));
    EXPECT_FALSE(empty.PrintToPrinter(false, "", "", false));
    // An unknown template name is refused without a message, so four refused calls give three
    // messages: two for the empty collection and one for the missing printer.
    EXPECT_FALSE(reports.PrintToPrinter(true, "Anderer", "", false));
    printers.Names.clear();
    EXPECT_FALSE(reports.PrintToPrinter(true, "", "", false));
    const QString none = QStringLiteral("Hinweis!\r\nBisher wurde kein Druckreport erstellt!");
    EXPECT_EQ(messages, (QStringList{none, none, korvanta::Gw(korvanta::PrinterLanguages(), 107)}));
}

TEST_F(ReportsLayout, ZoomCorrectionFileOfAPlainIdentifier) {
    QTemporaryDir dir;
    const QString savedFolder = korvanta::RegistryFolder;
    korvanta::RegistryFolder = dir.path();
    FivePages(1);
    const auto write = [&dir](const QString& Name, const QByteArray& Text) {
        // The second name, "Report../x.txt", contains a folder "Report..", which has to exist
        // before the file can be written.
        QDir().mkpath(QFileInfo(dir.filePath(Name)).absolutePath());
        QFile file(dir.filePath(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
    };
    report->SetGUID("0123456789ABCDEF0123456789ABCDEF");
    // The file holds two corrections with decimal commas that are added to a zoom of 1: 1 + 0.5 =
    // 1.5 across and 1 - 0.25 = 0.75 down.
    write("Report0123456789ABCDEF0123456789ABCDEF.txt", "0,5;-0,25");
    reports.PrintReportToPrinter(0, nullptr, 1, 1, "");
    EXPECT_DOUBLE_EQ(report->ZoomX, 1.5);
    EXPECT_DOUBLE_EQ(report->ZoomY, 0.75);

    // The file is really there under this name, so a zoom of 1.0 shows that an identifier with
    // path characters is not used to look for one. It also shows that the zoom of the print before
    // does not remain.
    report->SetGUID("../x");
    write("Report../x.txt", "0,5;-0,25");
    reports.PrintReportToPrinter(0, nullptr, 1, 1, "");
    korvanta::RegistryFolder = savedFolder;
    EXPECT_DOUBLE_EQ(report->ZoomX, 1.0);
    EXPECT_DOUBLE_EQ(report->ZoomY, 1.0);
}

// A two-page template printed through a QPrinter in PDF mode, each page like its golden picture at
// 50 dpi. KORVANTA_WRITE_GOLDENS names a folder to which the rendered pages are copied, for making
// new goldens after a look at them.
TEST_F(ReportsLayout, PdfThroughThePrinter) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("Vorlage.pdf");
    g::ReportPrintTargetFactory() = [&file](const QString&) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageSize(QPageSize(QPageSize::A4));
        // Full page puts the origin at the sheet's corner instead of the printable area, which
        // fits margins that the template counts from the edge itself.
        printer->setFullPage(true);
        return std::make_unique<korvanta::TPrinterPrintTarget>(std::move(printer));
    };
    report->HeadRow->SetShow(true);
    report->HeadRow->SetFillColor(0x00E0E0E0);
    g::TLabelObj* title = Add<g::TLabelObj>(0, 0, 1200, 150);
    title->SetCaption("Befundbericht");
    title->Font()->SetSize(80);
    title->SetFillColor(0x0000FFFF);
    title->Border()->SetActive(true);
    title->Border()->Line()->SetWidth(10);
    for (const auto kind : {g::TReportObjType::ReportObjTypeRectangle, g::TReportObjType::ReportObjTypeCircle,
                            g::TReportObjType::ReportObjTypeLine}) {
        g::TReportObjItem* item = report->ReportObjItems()->Add();
        item->SetReportObjType(kind);
        g::TCustomReportObj* obj = item->CustomReportObj();
        // Makes the shapes flow after the title instead of standing at their own Left and Top.
        obj->SetPageFix(false);
        obj->SetWidth(600);
        obj->SetHeight(400);
        if (auto* region = qobject_cast<g::TCustomRegnObj*>(obj)) {
            region->SetBackColor(0x00FF8000);
            region->Line()->SetWidth(8);
        }
    }
    Add<g::TNextPage>(0, 0, 0, 0);
    Add<g::TLabelObj>(0, 0, 1900, 100)->SetCaption("Seite zwei");
    // The large upper end stands for "to the last page"; no more pages come out than the template
    // has, which the check for a third picture confirms.
    reports.PrintReportToPrinter(0, nullptr, 1, 99999, "");
    // Starts as a failure, so a result that was not filled in cannot pass for success.
    int exitCode = -1;
    korvanta::test::RunTool("pdftoppm", {"-r", "50", "-png", file, dir.filePath("seite")}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    const QString goldens = qEnvironmentVariable("KORVANTA_WRITE_GOLDENS");
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        // With fewer than ten pages pdftoppm numbers its files without leading zeros: seite-1.png
        // and seite-2.png.
        const QString rendered = dir.filePath(QStringLiteral("seite-%1.png").arg(page));
        const QString golden = QStringLiteral(KORVANTA_TEST_DATA_DIR "/printtemplate-page%1.png").arg(page);
        if (!goldens.isEmpty())
            QFile::copy(rendered, QDir(goldens).filePath(QFileInfo(golden).fileName()));
        // Comes after the copying, so a page that differs still reaches the goldens folder.
        // QFile::copy does not overwrite, so a picture already there under that name stays.
        EXPECT_LT(korvanta::test::ImageDifference(QImage(rendered), QImage(golden)), 0.005);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("seite-3.png")));
}

} // namespace

// Form-control objects of print templates: the controls' values as text, the look and place an
// object takes from its control, and what each kind of control prints (texts recorded through the
// drawing hook, check boxes probed in an image at one pixel per 0.1 mm).
#include "print/ReportControlPrint.h"
#include "charts/Chart.h"
#include "objects/GraficObjDraw.h"
#include "print/Reports.h"

#include "DrawTextFormat.h"
#include "MetricImage.h"
#include "core/Font.h"
#include "forms/CustomForm.h"
#include "os/ShellManager.h"
#include "runtime/ObjectRegistry.h"
#include "text/DateUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/Image.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/Memo.h"
#include "widgets/Panel.h"
#include "widgets/ScrollBox.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

namespace g = korvanta::graphics;
namespace k = korvanta;
using korvanta::AnsiString;
using korvanta::TRect;

// The fixture ties a template object to a form control by name: obj carries the control name
// "Feld", and Make puts a control of that name on the form for PrintControl to print. Texts reach
// drawn through the OnDrawControl hook, with or without an image. A test that looks at pixels
// calls Begin first and then counts them with DarkPixels, which ends the drawing.
class ReportControlPrint : public ::testing::Test, protected korvanta::test::TMetricImage {
public:
    void SetUp() override {
        k::InstallGraficObjDraw();
        report = reports.Add();
        // Margins of 10 mm on an A4 sheet, in units of 0.1 mm: 2100 - 100 = 2000 and 2970 - 100 =
        // 2870. They are set by hand so that no expected place depends on a printer; an object
        // made without a control starts at this corner (100, 100).
        report->PrinterBorder()->SetRect({100, 100, 2000, 2870});
        reports.ReferenceForm = &form;
        // The page that a preview shows.
        report->PageNumber = 1;
        // The hook leaves its last argument untouched, and the object is still drawn after its
        // text is recorded. The check box test needs both the text and the pixels.
        reports.OnDrawControl = [this](g::TReport*, g::TCustomReportObj*, AnsiString& Value, std::uint32_t, QRect&,
                                       g::TFontAttrsEx*, bool&) { drawn << Value.toQString(); };
        obj = static_cast<g::TReportControlObj*>(AddItem()->CustomReportObj());
        obj->SetControlName("Feld");
    }
    // End also runs here for tests that never began an image or already ended it through
    // DarkPixels. The message handler is cleared because the shell manager is shared and outlives
    // the fixture.
    void TearDown() override {
        End();
        k::ShellManager().OnShowMessage = nullptr;
    }
    g::TReportObjItem* AddItem() {
        g::TReportObjItem* item = report->ReportObjItems()->Add();
        // The type has to be set before CustomReportObj is read: callers cast the result to
        // TReportControlObj without a check.
        item->SetReportObjType(g::TReportObjType::ReportObjTypeControl);
        return item;
    }
    // The form is both owner and parent, so a control left over goes with the form. A test that
    // needs a second control under the same name deletes the first one before calling Make again.
    template <class T> T* Make(const char* Name = "Feld") {
        auto* control = new T(&form);
        control->SetName(QString::fromLatin1(Name));
        control->SetParent(&form);
        return control;
    }
    // An image at one pixel per 0.1 mm that the template draws on.
    void Begin(int W = 600, int H = 300) {
        BeginImage(W, H);
        // The template takes its canvas as a registry id, not as a pointer. The image comes first,
        // then the id, and the metric mapping last, because it applies to the canvas just set.
        report->Dc = k::ObjectRegistry().IdOf(&canvas);
        report->SetMetricMapping();
    }
    // Counts pixels darker than mid grey; X2 and Y2 lie outside the area. Drawing is ended first
    // so that the image is complete, which means another print needs a new Begin.
    int DarkPixels(int X1, int Y1, int X2, int Y2) {
        End();
        int dark = 0;
        for (int y = Y1; y < Y2; ++y)
            for (int x = X1; x < X2; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    }
    // Clears the list first, so the result holds the texts of this one print and an empty list
    // means that nothing was printed.
    QStringList Printed() {
        drawn.clear();
        TRect r{10, 10, 400, 100};
        report->PrintControl(obj, r, report);
        return drawn;
    }

    // Declared before reports, so it is destroyed after the templates that refer to it through
    // ReferenceForm and through their objects' controls.
    k::TForm form;
    g::TReports reports;
    g::TReport* report = nullptr;
    g::TReportControlObj* obj = nullptr;
    QStringList drawn;
};

// --- Values as text ---

struct ReportControlValue {
    const char* Name;
    std::function<QObject*(ReportControlPrint&)> Make;
    QString Read;
    QString Write;
    // The value read back after the write.
    QString ReadAfterWrite;
};

// Each row reads a control's text, writes another and reads again. List and combo boxes give all
// their entries, each closed by a line break, so "x\r\ny" comes back as "x\r\ny\r\n". A check box
// reads as True or False but is written with Ja or Nein; its two rows start from opposite states
// so that each write has to change something. A picture has no text and ignores the write.
TEST_F(ReportControlPrint, ValueOfEachControlClassAsText) {
    const ReportControlValue table[] = {
        {"edit", [](ReportControlPrint& T) { auto* c = T.Make<k::TEdit>(); c->SetText("Hallo"); return c; },
         "Hallo", "Neu", "Neu"},
        {"memo",
         [](ReportControlPrint& T) { auto* c = T.Make<k::TMemo>(); c->SetText("a\r\nb"); return c; },
         "a\r\nb", "c", "c"},
        {"label", [](ReportControlPrint& T) { auto* c = T.Make<k::TLabel>(); c->SetText("Titel"); return c; },
         "Titel", "Kopf", "Kopf"},
        {"panel", [](ReportControlPrint& T) { auto* c = T.Make<k::TPanel>(); c->SetText("Tafel"); return c; },
         "Tafel", "Brett", "Brett"},
        {"list box",
         [](ReportControlPrint& T) { auto* c = T.Make<k::TListBox>(); c->Items()->SetText("x\r\ny"); return c; },
         "x\r\ny\r\n", "u\r\nv\r\nw", "u\r\nv\r\nw\r\n"},
        {"combo box",
         [](ReportControlPrint& T) { auto* c = T.Make<k::TComboBox>(); c->Items()->SetText("eins"); return c; },
         "eins\r\n", "zwei\r\ndrei", "zwei\r\ndrei\r\n"},
        {"date picker",
         [](ReportControlPrint& T) {
             auto* c = T.Make<k::TDateTimePicker>();
             c->SetDate(k::EncodeDate(2026, 3, 5));
             return c;
         },
         "05.03.2026", "01.02.2025", "01.02.2025"},
        {"check box",
         [](ReportControlPrint& T) { auto* c = T.Make<k::TCheckBox>(); c->SetChecked(true); return c; }, "True",
         "Nein", "False"},
        {"check box yes", [](ReportControlPrint& T) { return T.Make<k::TCheckBox>(); }, "False", "Ja", "True"},
        {"picture", [](ReportControlPrint& T) { return T.Make<k::TImage>(); }, "", "x", ""},
    };
    for (const ReportControlValue& row : table) {
        SCOPED_TRACE(row.Name);
        QObject* control = row.Make(*this);
        EXPECT_EQ(g::GetDisplayText(control).toQString(), row.Read);
        g::SetDisplayText(control, AnsiString::fromQString(row.Write));
        EXPECT_EQ(g::GetDisplayText(control).toQString(), row.ReadAfterWrite);
        // Frees the name "Feld" for the control of the next row.
        delete control;
    }
    // Without a control the text is empty and a write does nothing.
    EXPECT_EQ(g::GetDisplayText(nullptr), AnsiString());
    g::SetDisplayText(nullptr, "x");
}

// --- Look and place ---

TEST_F(ReportControlPrint, BindTakesTheControlsFontAndAlignment) {
    auto* label = Make<k::TLabel>();
    label->Font()->SetSize(8);
    label->Font()->SetStyle(k::vcl::TFontStyle::fsBold | k::vcl::TFontStyle::fsUnderline);
    label->Font()->SetColor(0x000000FF);
    label->Font()->SetName("Tahoma");
    label->SetAlignment(k::vcl::TAlignment::taRightJustify);
    // With false as third argument the face, size and style come from the control.
    g::BindControlObj(obj, &form, false, label);
    const g::TFontAttrsEx* font = obj->Font();
    // Font sizes in a template are heights in 0.1 mm, not points: the 8 point label becomes 36,
    // that is 3.6 mm.
    EXPECT_EQ(font->Size(), 36);
    EXPECT_EQ(font->Weight(), 700);
    EXPECT_EQ(font->UnderLine(), 1);
    EXPECT_EQ(font->Italic(), 0);
    // Colours hold red in the lowest byte, so 0x000000FF is pure red.
    EXPECT_EQ(font->ForeColor(), 0x000000FF);
    EXPECT_EQ(font->BackColor(), 0x00FFFFFF);
    EXPECT_TRUE(font->Transparent());
    EXPECT_EQ(font->FontName(), AnsiString("Tahoma"));
    EXPECT_EQ(font->Format()->GetFormat(), k::TDrawTextFormat::DT_WORDBREAK | k::TDrawTextFormat::DT_RIGHT);

    // Needs a name of its own, since the label called "Feld" is still on the form.
    auto* edit = Make<k::TEdit>("Mitte");
    edit->SetAlignment(k::vcl::TAlignment::taCenter);
    // With true the object gets Times New Roman at weight 50, although it was bound to a bold
    // Tahoma label just before. The alignment still follows the control.
    g::BindControlObj(obj, &form, true, edit);
    EXPECT_EQ(obj->Font()->FontName(), AnsiString("Times New Roman"));
    EXPECT_EQ(obj->Font()->Weight(), 50);
    EXPECT_EQ(obj->Font()->Format()->GetFormat(), k::TDrawTextFormat::DT_WORDBREAK | k::TDrawTextFormat::DT_CENTER);
}

TEST_F(ReportControlPrint, PlaceAddsParentsAndScrollPositions) {
    form.SetBounds(0, 0, 800, 600);
    auto* box = Make<k::TScrollBox>("Box");
    box->SetBounds(20, 40, 300, 200);
    // Automatic scrolling would work out the ranges from the children; the test sets them by hand.
    // They must exceed the 300 x 200 view, or the positions 30 and 10 could not be reached.
    box->SetAutoScroll(false);
    box->HorzScrollBar()->SetRange(2000);
    box->VertScrollBar()->SetRange(2000);
    box->HorzScrollBar()->SetPosition(30);
    box->VertScrollBar()->SetPosition(10);
    auto* panel = Make<k::TPanel>("Tafel");
    panel->SetParent(box);
    panel->SetBounds(5, 7, 250, 150);
    auto* edit = Make<k::TEdit>();
    edit->SetParent(panel);
    edit->SetBounds(11, 13, 100, 21);
    // The expected places below add these offsets, so the test stops here if the box did not take
    // them.
    ASSERT_EQ(box->ScrollOffset(), QPoint(30, 10));
    // Left of a child in a scrolled box is its place less the scroll position.
    const int x = 30 + 20 + panel->Left();
    const int y = 10 + 40 + panel->Top();
    const TRect r = g::ReportControlRect(edit);
    // Screen pixels become 0.1 mm by the factor 2.6, applied to the whole sum of offsets and not
    // to each part, so rounding happens once. The width gives 100 * 2.6 = 260, the height 21 * 2.6
    // = 54.6 before rounding.
    EXPECT_EQ(r.Left, k::ZoomCoordinate((x + 11) * 2.6));
    EXPECT_EQ(r.Top, k::ZoomCoordinate((y + 13) * 2.6));
    EXPECT_EQ(r.Right - r.Left, 260);
    EXPECT_EQ(r.Bottom - r.Top, k::ZoomCoordinate(21 * 2.6));

    // A grid is no control of the layer: its place in the panel counts the same way.
    k::TVirtualStringTree grid(&panel->ClientWidget());
    grid.setGeometry(3, 4, 120, 80);
    const TRect placed = g::ReportControlRect(&grid);
    EXPECT_EQ(placed.Left, k::ZoomCoordinate((x + 3) * 2.6));
    EXPECT_EQ(placed.Top, k::ZoomCoordinate((y + 4) * 2.6));
    EXPECT_EQ(placed.Right - placed.Left, 312);
}

TEST_F(ReportControlPrint, CreateControlObjWithAndWithoutForm) {
    int changes = 0;
    report->OnChange = [&changes](QObject*) { ++changes; };
    g::TReportControlObj* loose = report->CreateControlObj(nullptr, nullptr, false, "Feld");
    EXPECT_FALSE(loose->Selected);
    EXPECT_FALSE(loose->IsInit);
    EXPECT_EQ(loose->FormName, AnsiString());
    // Without a control the object gets a default size of 300 x 68 at the corner of the margins.
    EXPECT_EQ(loose->Rect(), (TRect{100, 100, 400, 168}));
    // Remembered so that the last check proves a change reported by the second call, not by the
    // first.
    const int changesBefore = changes;

    reports.OnGetFormName = [](QObject*, QObject*, AnsiString& Name) { Name = "Befund"; };
    auto* edit = Make<k::TEdit>();
    edit->SetBounds(10, 20, 100, 30);
    g::TReportControlObj* bound = report->CreateControlObj(&form, edit, true, "Feld");
    EXPECT_TRUE(bound->Selected);
    EXPECT_FALSE(loose->Selected);
    EXPECT_TRUE(bound->IsInit);
    EXPECT_EQ(bound->FormName, AnsiString("Befund"));
    EXPECT_EQ(bound->ControlName(), AnsiString("Feld"));
    EXPECT_EQ(bound->Name(), AnsiString("Formularobjekt2"));
    // The edit's bounds times 2.6: 10 and 20 give 26 and 52, and the size 100 x 30 gives 260 x 78,
    // so the far corner is 286, 130.
    EXPECT_EQ(bound->Rect(), (TRect{26, 52, 286, 130}));
    EXPECT_EQ(bound->Font()->FontName(), AnsiString("Times New Roman"));
    EXPECT_GT(changes, changesBefore);
}

// --- Printing ---

TEST_F(ReportControlPrint, PrintedTextOfEachKind) {
    Begin();
    auto* combo = Make<k::TComboBox>();
    combo->Items()->SetText("eins\r\nzwei");
    // A combo box prints its chosen entry, here "zwei", between the two captions, whereas
    // GetDisplayText returns the whole list.
    combo->SetItemIndex(1);
    obj->SetBeforeCaption("[");
    obj->SetAfterCaption("]");
    EXPECT_EQ(Printed(), QStringList({"[zwei]"}));
    delete combo;
    obj->SetBeforeCaption("");
    obj->SetAfterCaption("");

    auto* picker = Make<k::TDateTimePicker>();
    // The time is added as a fraction of a day: 425 of 1440 minutes is 7:05. The picker prints its
    // date until its kind is set to time, and the hour then has no leading zero.
    picker->SetDateTime(k::EncodeDate(2026, 3, 5) + (7 * 60 + 5) / 1440.0);
    EXPECT_EQ(Printed(), QStringList({"05.03.2026"}));
    picker->SetKind(k::vcl::TDateTimeKind::dtkTime);
    EXPECT_EQ(Printed(), QStringList({"7:05"}));
    delete picker;

    auto* list = Make<k::TListBox>();
    list->Items()->SetText("a\r\nb");
    EXPECT_EQ(Printed(), QStringList({"a\r\nb\r\n"}));
    // A hidden control prints nothing, not even an empty text.
    list->SetVisible(false);
    EXPECT_EQ(Printed(), QStringList());
    delete list;
}

TEST_F(ReportControlPrint, MissingControlAsksTheHostOnceToLoadItsForm) {
    // No control called "Feld" exists in this test, so printing has to ask for the form. The
    // handler only notes the request, the control stays missing, and InitError is set; the second
    // print does not ask again.
    obj->FormName = "Befund";
    QStringList loads;
    reports.OnLoadFormWhilePrint = [&loads](QObject*, const AnsiString& FormName) { loads << FormName.toQString(); };
    EXPECT_EQ(Printed(), QStringList());
    EXPECT_EQ(Printed(), QStringList());
    EXPECT_EQ(loads, QStringList({"Befund"}));
    EXPECT_TRUE(obj->InitError);

    // A control the host makes while loading is printed at once; one freed later prints nothing.
    g::TReportControlObj* second = static_cast<g::TReportControlObj*>(AddItem()->CustomReportObj());
    second->SetControlName("Spaet");
    reports.OnLoadFormWhilePrint = [this](QObject*, const AnsiString&) { Make<k::TEdit>("Spaet")->SetText("da"); };
    drawn.clear();
    TRect r{10, 10, 400, 100};
    report->PrintControl(second, r, report);
    EXPECT_EQ(drawn, QStringList({"da"}));
    // Control is a guarded pointer: it turns null by itself when the control is destroyed.
    delete second->Control.data();
    EXPECT_EQ(second->Control, nullptr);
}

TEST_F(ReportControlPrint, CheckBoxWithoutCaptionPrintsOnlyItsBoxAndTick) {
    auto* check = Make<k::TCheckBox>();
    check->SetText("WWWWWWWW");
    check->SetChecked(true);
    // At 6 mm the eight wide letters reach far beyond x = 200, so a printed caption would show up
    // in the right-hand area.
    obj->Font()->SetSize(60);
    obj->SetShowCaption(false);
    Begin();
    TRect r{10, 10, 500, 110};
    report->PrintControl(obj, r, report);
    // The box stands near the left edge (caption right of the box); nothing right of it.
    EXPECT_EQ(drawn, QStringList({"WWWWWWWW"}));
    const int box = DarkPixels(10, 10, 200, 110);
    EXPECT_GT(box, 50);
    EXPECT_EQ(DarkPixels(200, 10, 500, 110), 0);

    obj->SetShowCaption(true);
    // DarkPixels ended the last drawing, and the next count must not include its pixels, so each
    // print begins a new image.
    Begin();
    report->PrintControl(obj, r, report);
    EXPECT_GT(DarkPixels(200, 10, 500, 110), 100);
    EXPECT_EQ(obj->Font()->Format()->GetFormat() & k::TDrawTextFormat::DT_RIGHT, k::TDrawTextFormat::DT_RIGHT);

    check->SetChecked(false);
    obj->SetShowCaption(false);
    Begin();
    report->PrintControl(obj, r, report);
    // Without the tick the same area has fewer dark pixels than the ticked box counted above.
    EXPECT_LT(DarkPixels(10, 10, 200, 110), box);
}

TEST_F(ReportControlPrint, ChartIsPaintedStretchedIntoItsRectangle) {
    auto* chart = Make<g::TChart>();
    chart->SetBounds(0, 0, 100, 50);
    chart->SetColor(0x0000FF00);
    chart->SetBackColor(0x0000FF00);
    Begin();
    // The rectangle is 400 x 200 for a chart of 100 x 50, a stretch by four in both directions.
    TRect r{50, 60, 450, 260};
    report->PrintControl(obj, r, report);
    End();
    EXPECT_TRUE(drawn.isEmpty());
    // The middle of the rectangle must be green. The two white points lie 20 outside its left edge
    // at 50 and its right edge at 450, so the chart must not spill over.
    const QColor inside = image.pixelColor(250, 160);
    EXPECT_GT(inside.green(), 200);
    EXPECT_LT(inside.red(), 100);
    EXPECT_EQ(image.pixelColor(30, 160), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(470, 160), QColor(Qt::white));
}

} // namespace

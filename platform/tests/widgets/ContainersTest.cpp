/*
 * Checks the container widgets in two ways. A parameterised suite runs one shared check over a
 * table of published properties, one row per property of a freshly made widget. The tests after it
 * build small widget trees on the stack and drive them through setters, simulated clicks and
 * grabbed images, then compare indexes, rectangles, pixels and logged events with exact values.
 * Much of this pins down which changes raise an event: handlers write to a local counter or log,
 * and the order of the steps matters, because later expectations build on the state earlier ones
 * left.
 */
#include "BlankPictures.h"
#include "SurfaceCase.h"
#include "core/EventDetachScope.h"
#include "drawing/ColorConvert.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "stream/PropManager.h"
#include "stream/TypeInfo.h"
#include "widgets/CoolBar.h"
#include "widgets/Gauge.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/RadioGroup.h"
#include "widgets/ScrollBox.h"
#include "widgets/Splitter.h"
#include "widgets/StatusBar.h"
#include "widgets/TabSheet.h"
#include "widgets/ToolBar.h"

#include <QImage>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace korvanta;
using vcl::TAlign;

namespace {

using test::make;
using test::SurfaceCase;

// An empty fixture: it only ties the suite name to SurfaceCase as the parameter type, so a new
// property is covered by adding a row to the table, not a test.
class ContainerSurface : public ::testing::TestWithParam<SurfaceCase> {};

} // namespace

// Runs once per table row. Where the last two strings of a row differ in value, the widget adjusts
// what is written: the GaugeProgress row writes 150 and expects 100, and RadioGroupItemIndex
// writes 3 to a group without items and expects -1.
TEST_P(ContainerSurface, PublishesTheNameWithItsKindAndDefaultAndRoundTripsIt) {
    test::ExpectSurface(GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Classes, ContainerSurface, ::testing::Values(
    SurfaceCase{"PanelCaption", make<TPanel>(), "Caption", tkUString, "", "Praxis", "Praxis"},
    SurfaceCase{"PanelAlignment", make<TPanel>(), "Alignment", tkEnumeration, "2", "taLeftJustify", "0"},
    SurfaceCase{"PanelAutoSize", make<TPanel>(), "AutoSize", tkEnumeration, "0", nullptr, nullptr},
    SurfaceCase{"PanelBevelInner", make<TPanel>(), "BevelInner", tkEnumeration, "0", "bvLowered", "1"},
    SurfaceCase{"PanelBevelOuter", make<TPanel>(), "BevelOuter", tkEnumeration, "2", "bvNone", "0"},
    SurfaceCase{"PanelBevelWidth", make<TPanel>(), "BevelWidth", tkInteger, "1", "0", "1"},
    SurfaceCase{"PanelBorderStyle", make<TPanel>(), "BorderStyle", tkEnumeration, "0", "bsSingle", "1"},
    SurfaceCase{"PanelBorderWidth", make<TPanel>(), "BorderWidth", tkInteger, "0", "3", "3"},
    SurfaceCase{"PanelParentBackground", make<TPanel>(), "ParentBackground", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"PanelCtl3D", make<TPanel>(), "Ctl3D", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"PanelSize", make<TPanel>(), "Height", tkInteger, "41", nullptr, nullptr},
    SurfaceCase{"GroupBoxCaption", make<TGroupBox>(), "Caption", tkUString, "", "Adresse", "Adresse"},
    SurfaceCase{"GroupBoxSize", make<TGroupBox>(), "Width", tkInteger, "185", nullptr, nullptr},
    SurfaceCase{"RadioGroupItems", make<TRadioGroup>(), "Items", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"RadioGroupItemIndex", make<TRadioGroup>(), "ItemIndex", tkInteger, "-1", "3", "-1"},
    SurfaceCase{"RadioGroupColumns", make<TRadioGroup>(), "Columns", tkInteger, "1", "0", "1"},
    SurfaceCase{"ScrollBoxAutoScroll", make<TScrollBox>(), "AutoScroll", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"ScrollBoxHorzScrollBar", make<TScrollBox>(), "HorzScrollBar", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"PageControlActivePageIndex", make<TPageControl>(), "ActivePageIndex", tkInteger, "-1", "4", "-1"},
    SurfaceCase{"PageControlStyle", make<TPageControl>(), "Style", tkEnumeration, "0", "tsButtons", "1"},
    SurfaceCase{"PageControlTabPosition", make<TPageControl>(), "TabPosition", tkEnumeration, "0", "tpBottom", "1"},
    SurfaceCase{"PageControlHotTrack", make<TPageControl>(), "HotTrack", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"PageControlMultiLine", make<TPageControl>(), "MultiLine", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"PageControlTabHeight", make<TPageControl>(), "TabHeight", tkInteger, "0", "20", "20"},
    SurfaceCase{"PageControlTabWidth", make<TPageControl>(), "TabWidth", tkInteger, "0", "60", "60"},
    SurfaceCase{"PageControlPageCount", make<TPageControl>(), "PageCount", tkInteger, "0", nullptr, nullptr},
    SurfaceCase{"PageControlImages", make<TPageControl>(), "Images", tkClass, "0", nullptr, nullptr},
    SurfaceCase{"TabSheetTabVisible", make<TTabSheet>(), "TabVisible", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"TabSheetPageIndex", make<TTabSheet>(), "PageIndex", tkInteger, "-1", "2", "-1"},
    SurfaceCase{"TabSheetImageIndex", make<TTabSheet>(), "ImageIndex", tkInteger, "-1", "2", "2"},
    SurfaceCase{"TabSheetHighlighted", make<TTabSheet>(), "Highlighted", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"TabSheetPageControl", make<TTabSheet>(), "PageControl", tkClass, "0", nullptr, nullptr},
    SurfaceCase{"StatusBarAlign", make<TStatusBar>(), "Align", tkEnumeration, "2", "alTop", "1"},
    SurfaceCase{"StatusBarSimpleText", make<TStatusBar>(), "SimpleText", tkUString, "", "Bereit", "Bereit"},
    SurfaceCase{"StatusBarSimplePanel", make<TStatusBar>(), "SimplePanel", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"StatusBarAutoHint", make<TStatusBar>(), "AutoHint", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"StatusBarBorderWidth", make<TStatusBar>(), "BorderWidth", tkInteger, "0", "2", "2"},
    SurfaceCase{"StatusBarPanels", make<TStatusBar>(), "Panels", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"ToolBarAlign", make<TToolBar>(), "Align", tkEnumeration, "1", nullptr, nullptr},
    SurfaceCase{"ToolBarWrapable", make<TToolBar>(), "WrapAble", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"ToolBarButtonHeight", make<TToolBar>(), "ButtonHeight", tkInteger, "22", "30", "30"},
    SurfaceCase{"ToolBarButtonWidth", make<TToolBar>(), "ButtonWidth", tkInteger, "23", "40", "40"},
    SurfaceCase{"ToolBarEdgeBorders", make<TToolBar>(), "EdgeBorders", tkSet, "2", nullptr, nullptr},
    SurfaceCase{"ToolBarEdgeInner", make<TToolBar>(), "EdgeInner", tkEnumeration, "1", "esNone", "0"},
    SurfaceCase{"ToolBarEdgeOuter", make<TToolBar>(), "EdgeOuter", tkEnumeration, "2", "esRaised", "1"},
    SurfaceCase{"ToolBarFlat", make<TToolBar>(), "Flat", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ToolBarList", make<TToolBar>(), "List", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ToolBarShowCaptions", make<TToolBar>(), "ShowCaptions", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ToolBarTransparent", make<TToolBar>(), "Transparent", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ToolBarCaption", make<TToolBar>(), "Caption", tkUString, "", "Werkzeuge", "Werkzeuge"},
    SurfaceCase{"ToolButtonStyle", make<TToolButton>(), "Style", tkEnumeration, "0", "tbsDivider", "4"},
    SurfaceCase{"ToolButtonDown", make<TToolButton>(), "Down", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ToolButtonGrouped", make<TToolButton>(), "Grouped", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ToolButtonAllowAllUp", make<TToolButton>(), "AllowAllUp", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ToolButtonIndeterminate", make<TToolButton>(), "Indeterminate", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ToolButtonMarked", make<TToolButton>(), "Marked", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ToolButtonImageIndex", make<TToolButton>(), "ImageIndex", tkInteger, "-1", "3", "3"},
    SurfaceCase{"ToolButtonDropdownMenu", make<TToolButton>(), "DropdownMenu", tkClass, "0", nullptr, nullptr},
    SurfaceCase{"ToolButtonParentToolBar", make<TToolButton>(), "ParentToolBar", tkClass, "0", nullptr, nullptr},
    SurfaceCase{"CoolBarBands", make<TCoolBar>(), "Bands", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"CoolBarBitmap", make<TCoolBar>(), "Bitmap", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"CoolBarBandBorderStyle", make<TCoolBar>(), "BandBorderStyle", tkEnumeration, "1", "bsNone", "0"},
    SurfaceCase{"CoolBarBandMaximize", make<TCoolBar>(), "BandMaximize", tkEnumeration, "1", "bmDblClick", "2"},
    SurfaceCase{"CoolBarEdgeBorders", make<TCoolBar>(), "EdgeBorders", tkSet, "15", nullptr, nullptr},
    SurfaceCase{"CoolBarFixedOrder", make<TCoolBar>(), "FixedOrder", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"CoolBarFixedSize", make<TCoolBar>(), "FixedSize", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"CoolBarShowText", make<TCoolBar>(), "ShowText", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"CoolBarVertical", make<TCoolBar>(), "Vertical", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"CoolBarAlign", make<TCoolBar>(), "Align", tkEnumeration, "1", nullptr, nullptr},
    SurfaceCase{"GaugeKind", make<TGauge>(), "Kind", tkEnumeration, "1", "gkPie", "3"},
    SurfaceCase{"GaugeMinValue", make<TGauge>(), "MinValue", tkInteger, "0", "10", "10"},
    SurfaceCase{"GaugeMaxValue", make<TGauge>(), "MaxValue", tkInteger, "100", "200", "200"},
    SurfaceCase{"GaugeProgress", make<TGauge>(), "Progress", tkInteger, "0", "150", "100"},
    SurfaceCase{"GaugeForeColor", make<TGauge>(), "ForeColor", tkInteger, "0", "255", "255"},
    SurfaceCase{"GaugeBackColor", make<TGauge>(), "BackColor", tkInteger, "16777215", nullptr, nullptr},
    SurfaceCase{"GaugeShowText", make<TGauge>(), "ShowText", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"GaugeBorderStyle", make<TGauge>(), "BorderStyle", tkEnumeration, "1", "bsNone", "0"},
    SurfaceCase{"SplitterAlign", make<TSplitter>(), "Align", tkEnumeration, "3", nullptr, nullptr},
    SurfaceCase{"SplitterBeveled", make<TSplitter>(), "Beveled", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"SplitterResizeStyle", make<TSplitter>(), "ResizeStyle", tkEnumeration, "3", "rsUpdate", "2"},
    SurfaceCase{"SplitterMinSize", make<TSplitter>(), "MinSize", tkInteger, "30", "10", "10"},
    SurfaceCase{"SplitterAutoSnap", make<TSplitter>(), "AutoSnap", tkEnumeration, "1", "0", "0"}));
// clang-format on

TEST(ScrollBox, ScrollsByAPathToItsBarsPosition) {
    // The box is declared before its child, so the child is destroyed first, while its parent
    // still exists. The other tests here keep the same order for parents and children on the
    // stack.
    TScrollBox box;
    box.SetBounds(0, 0, 100, 100);
    TPanel child;
    child.SetParent(&box);
    // The child reaches to 10 + 300 = 310 in a box 100 wide, so there is enough hidden width for a
    // scroll position of 30 to be accepted.
    child.SetBounds(10, 10, 300, 50);
    // The dotted name leads from the box to its scroll bar object and sets Position there, with
    // the text converted to a number. Scrolling moves the child itself: its Left goes from 10 to
    // 10 - 30 = -20.
    PropManager().SetProperty(&box, "HorzScrollBar.Position", AnsiString("30"));
    EXPECT_EQ(box.HorzScrollBar()->Position(), 30);
    EXPECT_EQ(child.Left(), -20);
    // Reading through the same path yields an empty string rather than an error, so a caller can't
    // tell it from a property whose value is empty.
    EXPECT_EQ(PropManager().GetProperty(&box, "HorzScrollBar.Position"), AnsiString(""))
        << "getters take no paths";
}

// One long scenario on three sheets. Each block relies on the page order and active page left by
// the block before, so a step inserted in the middle can change what later lines expect.
TEST(PageControl, KeepsTheClassLibrarysTabRules) {
    TPageControl pages;
    TTabSheet first, second, third;
    TPanel elsewhere;
    // A sheet accepts no parent but a page control: a plain panel is refused with an exception,
    // and the sheet is left without a parent rather than half attached.
    EXPECT_THROW(first.SetParent(&elsewhere), EInvalidOperation);
    EXPECT_EQ(first.Parent(), nullptr);
    // Pages are numbered in the order they are attached, so first, second and third get the
    // indexes 0, 1 and 2.
    for (TTabSheet* sheet : {&first, &second, &third})
        sheet->SetPageControl(&pages);
    // The captions are set after the sheets are attached, so the tab texts have to follow a later
    // change of the sheet's text.
    first.SetText("Eins");
    second.SetText("Zwei");
    third.SetText("Drei");
    EXPECT_EQ(pages.PageCount(), 3);
    EXPECT_EQ(pages.ActivePage(), &first) << "the first page becomes active";
    EXPECT_TRUE(first.Visible());
    EXPECT_FALSE(second.Visible());

    // An index past the end is ignored, not clamped. The sheet is already last here, so the result
    // is 2 either way; the move that is really carried out is the one to 0 below.
    third.SetPageIndex(7);
    EXPECT_EQ(third.PageIndex(), 2) << "a page index beyond the pages is not taken";
    // The order is now third, first, second. The tab bar has to move its tab along with the page,
    // which the tab text shows.
    third.SetPageIndex(0);
    EXPECT_EQ(pages.Pages(0), &third);
    EXPECT_EQ(pages.TabBar().tabText(0), "Drei");

    int changes = 0;
    pages.OnChange = [&](QObject*) { ++changes; };
    // Index 2 means second after the move above.
    pages.SetActivePageIndex(2);
    EXPECT_EQ(pages.ActivePage(), &second);
    // Unlike SetPageIndex, an active page index out of range is not ignored: it clears the active
    // page, and the sheet that was showing is hidden.
    pages.SetActivePageIndex(9);
    EXPECT_EQ(pages.ActivePage(), nullptr) << "outside the pages: no page";
    EXPECT_FALSE(second.Visible());
    // Gives the control an active page again, so that SelectNextPage below has a known starting
    // point, index 1.
    pages.SetActivePage(&first);
    EXPECT_EQ(changes, 0) << "code raises no OnChange";

    // Page indexes and tab indexes part here: the pages are still third, first, second, but the
    // tabs are only third and first. A page without a tab reports the tab index -1.
    second.SetTabVisible(false);
    EXPECT_EQ(pages.PageCount(), 3) << "a hidden tab keeps its page";
    EXPECT_EQ(pages.TabBar().count(), 2);
    EXPECT_EQ(second.TabIndex(), -1);
    // From first at page 1 the next page is second at 2, which is skipped for its hidden tab, and
    // the search wraps round to third at 0. SelectNextPage raises OnChange, although it is called
    // from code, while the setters above did not.
    pages.SelectNextPage(true);
    EXPECT_EQ(pages.ActivePage(), &third) << "round the end, past the hidden tab";
    EXPECT_EQ(pages.TabIndex(), 0);
    EXPECT_EQ(changes, 1);

    // OnChanging can refuse the move through its reference argument. The page then stays and
    // OnChange is not raised, so the count remains 1.
    pages.OnChanging = [](QObject*, bool& allow) { allow = false; };
    pages.SelectNextPage(true);
    EXPECT_EQ(pages.ActivePage(), &third);
    EXPECT_EQ(changes, 1);
    // Sheets are aligned to the client area by the page control; the test never sets an alignment
    // on them.
    EXPECT_EQ(pages.Pages(0)->Align(), TAlign::alClient);
}

// Covers the path from a real mouse click on the tab bar to the page control's events, once
// refused and once allowed.
TEST(PageControl, AClickedTabAsksOnChangingAndTellsOnChange) {
    TPageControl pages;
    pages.SetBounds(0, 0, 300, 200);
    TTabSheet first, second;
    first.SetPageControl(&pages);
    second.SetPageControl(&pages);
    first.SetText("Eins");
    second.SetText("Zwei");
    pages.show();
    std::vector<std::string> log;
    pages.OnChanging = [&](QObject*, bool& allow) {
        log.push_back("changing");
        // The entry is pushed before the size is read, so the first click sees size 1 and is
        // refused, and the second sees 2 and is allowed.
        allow = log.size() > 1;
    };
    pages.OnChange = [&](QObject*) { log.push_back("change"); };
    // The point is in the tab bar's own coordinates, which is what mouseClick needs when the tab
    // bar is the target.
    const QPoint tab = pages.TabBar().tabRect(1).center();
    QTest::mouseClick(&pages.TabBar(), Qt::LeftButton, {}, tab);
    EXPECT_EQ(pages.ActivePage(), &first);
    // A refusal has to reach the tab bar too; otherwise the highlighted tab and the visible page
    // would disagree.
    EXPECT_EQ(pages.TabBar().currentIndex(), 0);
    QTest::mouseClick(&pages.TabBar(), Qt::LeftButton, {}, tab);
    EXPECT_EQ(pages.ActivePage(), &second);
    // The refused click leaves only "changing". The accepted one adds "changing" and then
    // "change", so the question always comes before the report.
    EXPECT_EQ(log, (std::vector<std::string>{"changing", "changing", "change"}));
    EXPECT_TRUE(pages.DisplayRect().top() > pages.TabBar().geometry().bottom());
    EXPECT_EQ(second.BoundsRect(), pages.DisplayRect()) << "the sheet fills the page area";
}

// A button's Left at the moment it gets its parent decides its place in the bar; the bar then
// overwrites Left with the position it lays out.
TEST(ToolBar, PlacesItsButtonsInTheOrderOfLeft) {
    TToolBar bar;
    bar.SetBounds(0, 0, 200, 29);
    TToolButton a, b, c, divider;
    a.SetText("a");
    b.SetText("b");
    c.SetText("c");
    a.SetParent(&bar);
    b.SetLeft(10000);
    b.SetParent(&bar);
    // Both c and a are at Left 0 by now, and the newcomer goes in front on a tie. With the default
    // button width of 23 the order c, a, b gives 0, 23 and 46.
    c.SetParent(&bar);
    EXPECT_EQ(bar.Buttons(0), &c) << "Left 0 lands first";
    EXPECT_EQ(bar.Buttons(1), &a);
    EXPECT_EQ(bar.Buttons(2), &b) << "Left 10000 lands last";
    EXPECT_EQ(QList<int>({c.Left(), a.Left(), b.Left()}), QList<int>({0, 23, 46}));
    EXPECT_EQ(a.Top(), 2) << "below the top edge";
    divider.SetStyle(vcl::TToolButtonStyle::tbsDivider);
    // 30 lies between a at 23 and b at 46, so the divider becomes button 2. It is 8 wide, which
    // moves b to 46 + 8 = 54.
    divider.SetLeft(30);
    divider.SetParent(&bar);
    EXPECT_EQ(bar.Buttons(2), &divider);
    EXPECT_EQ(divider.Width(), 8);
    EXPECT_EQ(b.Left(), 54);
    bar.SetWrapable(true);
    // In a width of 50, c and a fill 0 to 46 and the divider would end at 54, so it starts the
    // second row and b follows it at 8. That row's top is 2 plus the button height of 22, which is
    // 24.
    bar.SetWidth(50);
    EXPECT_EQ(QPoint(b.Left(), b.Top()), QPoint(8, 24)) << "what does not fit wraps";
}

// A bar without captions sizes its buttons to their pictures; one without a picture shows its
// caption, whole, however long.
TEST(ToolBar, AButtonWithoutAPictureIsAsWideAsItsCaption) {
    // Declared before the bar, so the image list is still alive when the bar that was given its
    // address is destroyed.
    test::TBlankPictures picture;
    TToolBar bar;
    bar.SetImages(&picture);
    bar.SetBounds(0, 0, 400, 29);
    TToolButton pictured, runs, shortCaption;
    pictured.SetText(QStringLiteral("Suchen und Ersetzen"));
    pictured.SetImageIndex(0);
    runs.SetText(QStringLiteral("Ausführen"));
    shortCaption.SetText(QStringLiteral("a"));
    for (TToolButton* button : {&pictured, &runs, &shortCaption}) {
        // A Left beyond everything laid out so far puts each button at the end, so the bar keeps
        // the order of this loop.
        button->SetLeft(1000);
        button->SetParent(&bar);
    }
    // The caption is far wider than 23, but with a valid picture and no captions shown it doesn't
    // count towards the width.
    EXPECT_EQ(pictured.Width(), 23);
    EXPECT_GE(runs.Width(), runs.fontMetrics().horizontalAdvance(runs.text()) + 4);
    EXPECT_EQ(runs.Left(), 23);
    // The bar's button width is also the lower limit: a one-letter caption does not make the
    // button narrower than 23.
    EXPECT_EQ(shortCaption.Width(), 23);
    EXPECT_EQ(shortCaption.Left(), runs.Left() + runs.Width());
    // Given a picture later, it takes the bar's width again.
    runs.SetImageIndex(0);
    // The width is worked out again when the image index changes, not only when the button is
    // added.
    EXPECT_EQ(runs.Width(), 23);
}

// Follows the Down state of three grouped check buttons next to each other, through code and
// through clicks.
TEST(ToolBar, GroupedCheckButtonsLetOneBeDown) {
    TToolBar bar;
    std::vector<std::unique_ptr<TToolButton>> buttons;
    int clicks = 0;
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_unique<TToolButton>();
        button->SetStyle(vcl::TToolButtonStyle::tbsCheck);
        button->SetGrouped(true);
        // Left values of 0, 100 and 200 keep the buttons in the order of the vector, since each
        // new one lies to the right of those already placed.
        button->SetLeft(100 * i);
        button->SetParent(&bar);
        button->OnClick = [&](QObject*) { ++clicks; };
        buttons.push_back(std::move(button));
    }
    buttons[0]->SetDown(true);
    EXPECT_EQ(clicks, 0) << "Down from code raises nothing";
    // Pressing one button releases the one that was down, so button 0 comes up without being
    // touched.
    buttons[2]->click();
    EXPECT_EQ(QList<bool>({buttons[0]->Down(), buttons[1]->Down(), buttons[2]->Down()}),
              QList<bool>({false, false, true}));
    buttons[2]->click();
    EXPECT_TRUE(buttons[2]->Down()) << "the group may not be all up";
    // Set on the pressed button itself; the next click on it may then leave the whole group up.
    buttons[2]->SetAllowAllUp(true);
    buttons[2]->click();
    EXPECT_FALSE(buttons[2]->Down());
    // Three calls of click() give three events, including the one that left the button down.
    // OnClick reports the click, not a change of state.
    EXPECT_EQ(clicks, 3);
}

// Checks panel geometry, reordering and owner drawing on one bar. The third panel is given no
// width, because the last one is stretched to the edge.
TEST(StatusBar, PanelsStartOnePixelAfterThoseBeforeThemAndTheLastReachesTheEdge) {
    TStatusBar bar;
    bar.SetBounds(0, 0, 400, 19);
    bar.Panels()->Add()->SetWidth(100);
    bar.Panels()->Add()->SetWidth(50);
    TStatusPanel* third = bar.Panels()->Add();
    // The first panel covers 0 to 99 and the second 101 to 150, with one pixel between neighbours:
    // 100 + 1 + 50 + 1 = 152. QRect's right() is the last pixel inside, so a bar 400 wide ends at
    // 399.
    EXPECT_EQ(bar.PanelRect(2).left(), 152);
    EXPECT_EQ(bar.PanelRect(2).right(), 399);
    EXPECT_EQ(bar.PanelRect(1).width(), 50);
    // Moving the panel to the front shifts the others up by one, so the panel 100 wide is now item
    // 1. The pointer stays valid across the move.
    third->SetIndex(0);
    EXPECT_EQ(third->Index(), 0);
    EXPECT_EQ(bar.Panels()->Items(1)->Width(), 100);
    EXPECT_THROW(bar.Panels()->Items(3), EListError);

    third->SetStyle(TStatusPanel::TStatusPanelStyle::psOwnerDraw);
    std::vector<QRect> drawn;
    bar.OnDrawPanel = [&](TStatusBar* Sender, TStatusPanel* Panel, const QRect& Rect) {
        EXPECT_EQ(Sender, &bar);
        EXPECT_EQ(Panel, third);
        EXPECT_TRUE(Sender->Canvas()->CanDraw());
        drawn.push_back(Rect);
    };
    // grab() paints the widget at once without showing it, so the handler has already run when the
    // next line compares.
    bar.grab();
    // Exactly one entry: panels that are not owner-drawn don't reach the handler. The rectangle
    // passed on is the panel's own, less one pixel on each side.
    EXPECT_EQ(drawn, std::vector<QRect>{bar.PanelRect(0).adjusted(1, 1, -1, -1)});
}

// Here, unlike with the page control, setting the index from code does raise the event, as long as
// the index changes.
TEST(RadioGroup, ItemIndexChecksOneButtonOrNoneAndClicks) {
    TRadioGroup group;
    group.SetBounds(0, 0, 200, 120);
    std::vector<int> clicks;
    // Logs the index as read inside the handler, which proves that the new value is already in
    // place when the event is raised.
    group.OnClick = [&](QObject*) { clicks.push_back(group.ItemIndex()); };
    group.Items()->SetText("Kasse\r\nPrivat\r\nBG\r\n");
    const auto checked = [&] {
        QList<bool> states;
        for (int i = 0; i < 3; ++i)
            states.append(group.Button(i)->isChecked());
        return states;
    };
    EXPECT_EQ(checked(), QList<bool>({false, false, false}));
    group.SetItemIndex(1);
    EXPECT_EQ(checked(), QList<bool>({false, true, false}));
    group.SetItemIndex(-1);
    EXPECT_EQ(checked(), QList<bool>({false, false, false})) << "ItemIndex -1 checks no radio";
    group.show();
    // The point is near the left edge at mid height because a QRadioButton reacts only over its
    // indicator and label, not over its whole width; the centre of a wide button could miss.
    QTest::mouseClick(group.Button(2), Qt::LeftButton, {}, QPoint(5, group.Button(2)->height() / 2));
    EXPECT_EQ(group.ItemIndex(), 2);
    QTest::mouseClick(group.Button(2), Qt::LeftButton, {}, QPoint(5, group.Button(2)->height() / 2));
    EXPECT_EQ(checked(), QList<bool>({false, false, true})) << "a click on the checked one keeps it";
    // The two writes from code log 1 and -1 and the first mouse click logs 2. The second click on
    // the same button changes nothing and logs nothing.
    EXPECT_EQ(clicks, (std::vector<int>{1, -1, 2}));
    EXPECT_LT(group.Button(0)->y(), group.Button(1)->y());
    // With three items, three columns put every button into one row; the default single column
    // stacks them.
    group.SetColumns(3);
    EXPECT_EQ(group.Button(0)->y(), group.Button(1)->y());
}

// The percentage is (Progress - Min) / (Max - Min), cut off and not rounded: 2 of 3 is 66.7 and
// gives 66%. For -50 to 50, progress 0 is 50 of 100. An empty range, 10 to 10, gives 0% instead of
// dividing by zero.
TEST(Gauge, WritesThePercentageDone) {
    const struct {
        int Min, Max, Progress;
        const char* Text;
    } cases[] = {
        {0, 100, 50, "50%"}, {0, 99, 33, "33%"}, {10, 10, 10, "0%"}, {-50, 50, 0, "50%"}, {0, 3, 2, "66%"}};
    for (const auto& c : cases) {
        TGauge gauge;
        gauge.SetMaxValue(c.Max);
        gauge.SetMinValue(c.Min);
        // Progress is set last because it is limited to the range in force at that moment; set
        // earlier, it would be held to the default 0 to 100.
        gauge.SetProgress(c.Progress);
        EXPECT_EQ(gauge.PercentText(), c.Text) << c.Min << ".." << c.Max << " at " << c.Progress;
    }
}

// Compares single pixels of a panel 20 by 10, whose last pixel is at (19, 9). The red fill shows
// where the bevels end.
TEST(Panel, DrawsItsBevelsWithTheClassLibrarysCorners) {
    TPanel panel;
    panel.SetBounds(0, 0, 20, 10);
    panel.SetColor(clRed);
    const QImage raised = panel.grab().toImage();
    EXPECT_EQ(raised.pixelColor(0, 0), ToQColor(clBtnHighlight));
    EXPECT_EQ(raised.pixelColor(19, 9), ToQColor(clBtnShadow));
    EXPECT_EQ(raised.pixelColor(19, 0), ToQColor(clBtnShadow)) << "top-right belongs to the dark edge";
    EXPECT_EQ(raised.pixelColor(0, 9), ToQColor(clBtnShadow));
    // The default panel has one outer bevel one pixel thick, so the fill starts at (1, 1).
    EXPECT_EQ(raised.pixelColor(1, 1), QColor(Qt::red));
    panel.SetBevelOuter(vcl::TBevelCut::bvLowered);
    panel.SetBevelInner(vcl::TBevelCut::bvRaised);
    // With two bevels the edge is two pixels deep: the lowered outer one is dark at the top left,
    // the raised inner one is light at (1, 1), and the fill starts only at (2, 2).
    const QImage lowered = panel.grab().toImage();
    EXPECT_EQ(lowered.pixelColor(0, 0), ToQColor(clBtnShadow));
    EXPECT_EQ(lowered.pixelColor(1, 1), ToQColor(clBtnHighlight));
    EXPECT_EQ(lowered.pixelColor(2, 2), QColor(Qt::red));
}

TEST(Containers, AlignedChildrenSitInsideBevelsBordersAndTheCaption) {
    TPanel panel;
    panel.SetBounds(0, 0, 100, 60);
    panel.SetBorderWidth(2);
    panel.SetBevelInner(vcl::TBevelCut::bvLowered);
    TPanel inPanel;
    inPanel.SetParent(&panel);
    inPanel.SetAlign(TAlign::alClient);
    // Each side loses 1 for the outer bevel, 2 for the border and 1 for the inner bevel, 4 in all:
    // 100 - 8 = 92 and 60 - 8 = 52.
    EXPECT_EQ(inPanel.BoundsRect(), QRect(4, 4, 92, 52));

    TGroupBox group;
    group.SetBounds(0, 0, 100, 80);
    group.SetText("Adresse");
    TPanel inGroup;
    inGroup.SetParent(&group);
    inGroup.SetAlign(TAlign::alClient);
    EXPECT_GT(inGroup.Top(), QFontMetrics(group.font()).height()) << "below the caption";
    EXPECT_EQ(inGroup.Left(), 2);
    // The group box keeps 2 pixels free at the bottom as at the left, 80 - 2 = 78; only the top
    // depends on the font.
    EXPECT_EQ(inGroup.Top() + inGroup.Height(), 78);
    // The alignment has to go first, since an aligned child gets its bounds from the parent and
    // not from SetBounds.
    inGroup.SetAlign(TAlign::alNone);
    inGroup.SetBounds(0, 0, 10, 10);
    EXPECT_EQ(inGroup.BoundsRect(), QRect(0, 0, 10, 10)) << "Left and Top count from the outer corner";
}

// Bands come and go with the children: parenting a windowed control adds one, and taking it away
// removes it. The label is there as the counterexample, so three children give two bands.
TEST(CoolBar, GivesEachWindowedChildABand) {
    TCoolBar bar;
    bar.SetBounds(0, 0, 300, 60);
    TPanel first, second;
    TLabel label;
    first.SetParent(&bar);
    second.SetParent(&bar);
    label.SetParent(&bar);
    ASSERT_EQ(bar.Bands()->Count(), 2);
    EXPECT_EQ(bar.Bands()->Items(0)->Control(), &first);
    bar.Bands()->Items(0)->SetWidth(120);
    // Without a break the second band shares the row with the first, which makes their edges meet.
    bar.Bands()->Items(1)->SetBreak(false);
    EXPECT_EQ(bar.BandRect(1).left(), bar.BandRect(0).right() + 1);
    // The bar's last pixel is 299 and its edge takes 2 more, which leaves 297.
    EXPECT_EQ(bar.BandRect(1).right(), 297) << "the last band of a row takes the rest";
    EXPECT_GT(first.Left(), bar.BandRect(0).left()) << "after the grip";
    bar.Bands()->Items(1)->SetBreak(true);
    EXPECT_EQ(bar.BandRect(1).top(), bar.BandRect(0).bottom() + 1);
    second.SetParent(nullptr);
    EXPECT_EQ(bar.Bands()->Count(), 1) << "a child that leaves takes its band";
}

// The cursor follows the alignment only until one is set explicitly; after that, changing the
// alignment leaves it alone.
TEST(Splitter, TakesTheSplitCursorOfItsAlignment) {
    TSplitter splitter;
    EXPECT_EQ(splitter.Cursor(), crHSplit);
    splitter.SetAlign(TAlign::alTop);
    EXPECT_EQ(splitter.Cursor(), crVSplit);
    splitter.SetCursor(crHandPoint);
    splitter.SetAlign(TAlign::alLeft);
    EXPECT_EQ(splitter.Cursor(), crHandPoint) << "a cursor of one's own stays";
}

// Puts side by side which setters raise events, then checks that a detach scope silences one
// handler and gives it back, even when an exception ends the scope.
TEST(Containers, CodeRaisesEventsAsTheClassLibraryAndNoneUnderADetachScope) {
    TRadioGroup radio;
    radio.Items()->SetText("A\r\nB\r\n");
    TPageControl pages;
    TTabSheet first, second;
    first.SetPageControl(&pages);
    second.SetPageControl(&pages);
    TToolButton button;
    button.SetStyle(vcl::TToolButtonStyle::tbsCheck);
    std::vector<std::string> log;
    radio.OnClick = [&](QObject*) { log.push_back("radio OnClick"); };
    pages.OnChange = [&](QObject*) { log.push_back("pages OnChange"); };
    button.OnClick = [&](QObject*) { log.push_back("button OnClick"); };
    // The rows run in order on the same widgets. The second repeats the first write on purpose, to
    // show that an unchanged index is silent. The page row is a real change, from page 0 to page
    // 1, and still logs nothing.
    const struct {
        const char* Write;
        std::function<void()> Run;
        std::vector<std::string> Log;
    } cases[] = {
        {"radio ItemIndex", [&] { radio.SetItemIndex(1); }, {"radio OnClick"}},
        {"radio ItemIndex unchanged", [&] { radio.SetItemIndex(1); }, {}},
        {"pages ActivePageIndex", [&] { pages.SetActivePageIndex(1); }, {}},
        {"tool button Down", [&] { button.SetDown(true); }, {}},
    };
    for (const auto& c : cases) {
        log.clear();
        c.Run();
        EXPECT_EQ(log, c.Log) << c.Write;
    }

    log.clear();
    {
        // Only the handler is taken away for the scope; the write itself takes effect, and the
        // index goes from 1 to 0.
        EventDetachScope silent(radio.OnClick);
        radio.SetItemIndex(0);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(radio.ItemIndex(), 0);
    // Leaves the scope by a throw, so the handler can only come back through the destructor during
    // unwinding. The index stays at 1, because the write came before the throw.
    try {
        EventDetachScope silent(radio.OnClick);
        radio.SetItemIndex(1);
        throw std::runtime_error("from the setter's caller");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(log.empty());
    // Must be a change from 1 to 0: writing the current index would log nothing, and the check
    // could not tell a restored handler from a lost one.
    radio.SetItemIndex(0);
    EXPECT_EQ(log, std::vector<std::string>{"radio OnClick"}) << "the handler is back";
}

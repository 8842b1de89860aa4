// The bindings of container and bar holders: what CreateControl sets per kind, the tab sheet's
// place and its refusal of a wrong parent, tool buttons landing last, status panel lines, the
// image lists of page control and tool bar, and the values of radio group and gauge.
#include "holders/ContainerHolderBindings.h"
#include "ProbeHolder.h"
#include "ScriptTestSupport.h"
#include "controls/GaugeEx.h"
#include "controls/PageControlEx.h"
#include "controls/RadioGroupEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/StatusBarEx.h"
#include "controls/TabSheetEx.h"
#include "controls/ToolBarEx.h"
#include "controls/ToolButtonEx.h"
#include "holders/HolderClasses.h"
#include "holders/UserGaugeObj.h"
#include "holders/UserPageObj.h"
#include "holders/UserRadioObj.h"
#include "holders/UserScrollBoxExObj.h"
#include "holders/UserStatusObj.h"
#include "holders/UserTabObj.h"
#include "holders/UserToolButtonObj.h"
#include "holders/UserToolbarObj.h"

#include "drawing/Bitmap.h"
#include "drawing/ColorConvert.h"
#include "drawing/ImageList.h"
#include "drawing/Picture.h"
#include "forms/CustomForm.h"
#include "widgets/Image.h"
#include "widgets/Panel.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Builds a holder of a given kind, lets it create its control, and compares the two after copying
// in either direction. The holder keeps the stored values: CopySelfToControl writes them into the
// control and CopyControlToSelf reads them back, so a control can be deleted and built anew from
// its holder. Creation depends on the bindings registered in SetUp. holder() makes the holder and
// show() makes the control and does the first copy; the control's parent is the form unless a test
// names another.
class ContainerHolderBindings : public test::TScriptTest {
protected:
    void SetUp() override {
        test::TScriptTest::SetUp();
        RegisterContainerHolderBindings();
    }
    // Undoes SetUp in reverse: the bindings are cleared while the script test's own surroundings
    // still stand.
    void TearDown() override {
        HolderBindings().Clear();
        test::TScriptTest::TearDown();
    }
    // The cast is not checked, so THolder has to be the class the factory makes for Kind. With the
    // default the holder is seen only through its base.
    template <class THolder = TUserBaseObj> std::unique_ptr<THolder> holder(TObjType Kind) {
        return std::unique_ptr<THolder>(static_cast<THolder*>(HolderClassFactories()[Kind](nullptr)));
    }
    // Creates the control and fills it from the holder. If the control is not a TControl the
    // result is null and nothing is copied, which is why the callers check the pointer first.
    template <class TControl> TControl* show(TUserBaseObj& Holder, QObject* Parent = nullptr) {
        auto* control = qobject_cast<TControl*>(Holder.CreateControl(&form, Parent ? Parent : &form));
        if (control)
            Holder.CopySelfToControl();
        return control;
    }

    // Owner of the controls and, by default, their parent. As a member it outlives the holders,
    // which are locals of the tests.
    TForm form;
};

TEST_F(ContainerHolderBindings, CreateControlSetsEachKindsStart) {
    struct Case {
        TObjType Kind;
        const char* Class;
        bool ParentColor;
    } cases[] = {
        {otSplitter, "TSplitterEx", false},      {otRadioGroup, "TRadioGroupEx", false},
        {otGroupBox, "TGroupBoxEx", false},      {otStatusBar, "TStatusBarEx", false},
        {otPageControl, "TPageControlEx", true}, {otGauge, "TGaugeEx", false},
        {otToolBar, "TToolBarEx", false},        {otScrollBoxEx, "TScrollBoxEx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Class);
        auto h = holder(c.Kind);
        // CreateControl is called directly and not through show(), so the values checked are those
        // of creation alone, before any copy from the holder.
        QObject* control = h->CreateControl(&form, &form);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassNameOf(control), QLatin1String(c.Class));
        ControlCore* core = AsControl(control);
        EXPECT_EQ(core->Parent(), AsControl(&form));
        EXPECT_TRUE(core->ShowHint());
        // Only the page control is expected to take its parent's colour.
        EXPECT_EQ(core->ParentColor(), c.ParentColor);
        EXPECT_EQ(h->ParentControl.data(), &form);
        if (c.Kind == otScrollBoxEx) {
            EXPECT_FALSE(core->AutoSize());
        }
        if (c.Kind == otToolBar) { // a tool bar takes the top of its parent by default
            EXPECT_EQ(core->Align(), vcl::TAlign::alNone);
        }
        // After deletion the holder must not keep a stale pointer: the control reads as null, and
        // the value becomes the text "Error".
        h->DeleteControl();
        EXPECT_EQ(h->GetControl(), nullptr);
        EXPECT_EQ(h->GetValue().toQString(), QStringLiteral("Error"));
    }
}

TEST_F(ContainerHolderBindings, ATabSheetKeepsItsPlaceBeyondThePagesAndRefusesAWrongParent) {
    auto pageHolder = holder<TUserPageObj>(otPageControl);
    auto* pages = show<TPageControlEx>(*pageHolder);
    ASSERT_NE(pages, nullptr);
    // Holds the sheet holders until the end of the test, since each goes on standing for its page
    // after the loop round that made it.
    std::vector<std::unique_ptr<TUserTabObj>> sheets;
    for (int i = 0; i < 3; ++i) {
        sheets.push_back(holder<TUserTabObj>(otTabSheet));
        sheets.back()->SetPageIndex(i);
        ASSERT_NE(show<TTabSheetEx>(*sheets.back(), pages), nullptr);
    }
    auto stray = holder<TUserTabObj>(otTabSheet);
    // Index 5 lies beyond the three pages 0 to 2. The sheet is placed last, at 3, and the holder's
    // own index is corrected to 3 as well, so it no longer carries the 5.
    stray->SetPageIndex(5);
    auto* sheet = show<TTabSheetEx>(*stray, pages);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(pages->PageCount(), 4);
    EXPECT_EQ(sheet->PageIndex(), 3);
    EXPECT_EQ(stray->PageIndex(), 3);
    // The common Visible of later sheets does not lay them over the active page.
    for (int i = 0; i < pages->PageCount(); ++i)
        EXPECT_EQ(pages->Pages(i)->Visible(), pages->Pages(i) == pages->ActivePage()) << i;

    // A stored index inside the pages moves the sheet there.
    stray->SetPageIndex(0);
    stray->CopySelfToControl();
    EXPECT_EQ(pages->Pages(0), sheet);

    // Collects the messages from here on, so the list compared below holds only the one from the
    // wrong parent.
    test::TShownMessages shown;
    TPanel panel(AsComponent(&form));
    auto wrong = holder<TUserTabObj>(otTabSheet);
    // Declared outside the macro because the result is needed after it. The refusal is a message
    // and not an exception: the sheet is still created, but it has neither a page control nor a
    // parent.
    TTabSheetEx* refused = nullptr;
    EXPECT_NO_THROW(refused = show<TTabSheetEx>(*wrong, &panel));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(
        shown.Texts,
        QStringList{QStringLiteral(
            "Zuweisungsfehler in Function TUserTabObj.CreateControl \"aParentControl is TPageControl\"")});
    EXPECT_EQ(refused->PageControl(), nullptr);
    EXPECT_EQ(refused->Parent(), nullptr);
    wrong->DeleteControl();
}

TEST_F(ContainerHolderBindings, RebuiltToolButtonsLandAfterTheOthers) {
    auto barHolder = holder<TUserToolbarObj>(otToolBar);
    barHolder->SetWidth(400);
    auto* bar = show<TToolBarEx>(*barHolder);
    ASSERT_NE(bar, nullptr);
    std::vector<std::unique_ptr<TUserToolButtonObj>> buttons;
    for (const char* caption : {"Eins", "Zwei", "Drei"}) {
        buttons.push_back(holder<TUserToolButtonObj>(otToolButton));
        buttons.back()->SetCaption(AnsiString(caption));
        // All three have the same stored Left, so the place on the bar can only come from the
        // order in which they are added.
        buttons.back()->SetLeft(0);
        ASSERT_NE(show<TToolButtonEx>(*buttons.back(), bar), nullptr);
    }
    ASSERT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(bar->Buttons(2)->Text(), QStringLiteral("Drei"));

    // Eins is deleted and built again: the bar goes from Eins, Zwei, Drei to Zwei, Drei, Eins. Its
    // caption comes back from the holder.
    buttons[0]->DeleteControl();
    auto* rebuilt = show<TToolButtonEx>(*buttons[0], bar);
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(bar->Buttons(2), rebuilt);
    EXPECT_EQ(buttons[0]->GetValue().toQString(), QStringLiteral("Eins"));
    // Copying into an existing button sends it to the end as well: from Zwei, Drei, Eins the bar
    // becomes Drei, Eins, Zwei.
    buttons[1]->CopySelfToControl();
    EXPECT_EQ(bar->Buttons(2), buttons[1]->GetControl());
}

TEST_F(ContainerHolderBindings, StatusPanelLinesBecomePanelsAndComeBack) {
    // A line holds text, width and alignment, split by bars, with 0 for left, 1 for right and 2
    // for centred. A field that is missing or is not a number counts as 0, so "Fall|x|1" gets
    // width 0. Reading back writes all three fields, which turns "Nur Text" into "Nur Text|0|0".
    struct Case {
        const char* Line;
        const char* Text;
        int Width;
        vcl::TAlignment Alignment;
        const char* ReadBack;
    } cases[] = {
        {"Patient|120|2", "Patient", 120, vcl::TAlignment::taCenter, "Patient|120|2"},
        {"Fall|x|1", "Fall", 0, vcl::TAlignment::taRightJustify, "Fall|0|1"},
        {"Nur Text", "Nur Text", 0, vcl::TAlignment::taLeftJustify, "Nur Text|0|0"},
        {"||y", "", 0, vcl::TAlignment::taLeftJustify, "|0|0"},
    };
    auto status = holder<TUserStatusObj>(otStatusBar);
    for (const Case& c : cases)
        status->aPanelList << QString::fromUtf8(c.Line);
    auto* bar = show<TStatusBarEx>(*status);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->Panels()->Count(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Line);
        EXPECT_EQ(bar->Panels()->Items(i)->Text(), QString::fromUtf8(cases[i].Text));
        EXPECT_EQ(bar->Panels()->Items(i)->Width(), cases[i].Width);
        EXPECT_EQ(bar->Panels()->Items(i)->Alignment(), cases[i].Alignment);
    }
    // A second copy into the same control replaces the panels.
    status->CopySelfToControl();
    EXPECT_EQ(bar->Panels()->Count(), int(std::size(cases)));

    // Emptied first, so the lines found afterwards can only have come from the panels.
    status->aPanelList.clear();
    status->CopyControlToSelf();
    QStringList back;
    for (const Case& c : cases)
        back << QString::fromUtf8(c.ReadBack);
    EXPECT_EQ(status->aPanelList, back);
}

TEST_F(ContainerHolderBindings, PageControlAndToolBarTakeTheSharedListAndReadTheirNamesBack) {
    // Declared before the holders and so destroyed after them. The host only borrows it, and its
    // pointer is set back to null at the end of the test, before the list goes.
    TImageList shared;
    host->AppImageList = &shared;
    auto page = holder<TUserPageObj>(otPageControl);
    page->SetUsesImageList(true); // before any control: nothing to touch
    auto* pages = show<TPageControlEx>(*page);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->Images(), nullptr); // the copies leave it alone
    auto bar = holder<TUserToolbarObj>(otToolBar);
    auto* toolBar = show<TToolBarEx>(*bar);
    ASSERT_NE(toolBar, nullptr);

    bar->SetUsesImageList(true);
    EXPECT_EQ(toolBar->Images(), &shared);
    bar->SetUsesImageList(false);
    EXPECT_EQ(toolBar->Images(), nullptr);
    // The flag has been on since before the control existed, yet the control has no list so far.
    // Switching it off and on again with the control present is what brings the list in.
    page->SetUsesImageList(false);
    page->SetUsesImageList(true);
    EXPECT_EQ(pages->Images(), &shared);

    // The names are set on the controls alone, so finding them in the holders shows that they were
    // read back.
    pages->SetImageListName(QStringLiteral("ilSeiten"));
    toolBar->SetImageListName(QStringLiteral("ilLeiste"));
    page->CopyControlToSelf();
    bar->CopyControlToSelf();
    EXPECT_EQ(page->ImageListName().toQString(), QStringLiteral("ilSeiten"));
    EXPECT_EQ(bar->ImageListName().toQString(), QStringLiteral("ilLeiste"));
    host->AppImageList = nullptr;
}

TEST_F(ContainerHolderBindings, ToolBarEdgeFlagsEachSetTheirOwnEdge) {
    auto bar = holder<TUserToolbarObj>(otToolBar);
    bar->SetEdgeBordersTop(true);
    bar->SetEdgeBordersBottom(true);
    auto* toolBar = show<TToolBarEx>(*bar);
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->EdgeBorders(),
              vcl::TEdgeBorders(vcl::TEdgeBorder::ebTop | vcl::TEdgeBorder::ebBottom));
    // Replaces the whole set on the control. The holder still has top and bottom from before, so
    // the copy has to clear those two as well as set the left one.
    toolBar->SetEdgeBorders(vcl::TEdgeBorder::ebLeft);
    bar->CopyControlToSelf();
    EXPECT_TRUE(bar->EdgeBordersLeft());
    EXPECT_FALSE(bar->EdgeBordersTop() || bar->EdgeBordersRight() || bar->EdgeBordersBottom());
}

TEST_F(ContainerHolderBindings, RadioGroupAndGaugeGiveTheirValues) {
    auto radio = holder<TUserRadioObj>(otRadioGroup);
    // Two lines make two entries; the line break at the end adds no choice the test relies on.
    // With no entry chosen the index is -1 and the value is empty.
    radio->SetItems(AnsiString("ja\r\nnein\r\n"));
    auto* group = show<TRadioGroupEx>(*radio);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(radio->ItemIndex(), -1);
    EXPECT_EQ(radio->GetValue().toQString(), QString());
    // Set on the control only: GetValue gives the new entry before any copy, while the holder's
    // ItemIndex is checked after one.
    group->SetItemIndex(1);
    EXPECT_EQ(radio->GetValue().toQString(), QStringLiteral("nein"));
    radio->CopyControlToSelf();
    EXPECT_EQ(radio->ItemIndex(), 1);

    auto gauge = holder<TUserGaugeObj>(otGauge);
    gauge->SetMaxValue(100);
    gauge->SetProgress(42);
    auto* control = show<TGaugeEx>(*gauge);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(gauge->GetValue().toQString(), QStringLiteral("42"));
    // As with the radio group, the value follows the control: 7 is given without a copy, although
    // 42 was stored in the holder.
    control->SetProgress(7);
    EXPECT_EQ(gauge->GetValue().toQString(), QStringLiteral("7"));
}

// The frame: none, a sunken 3D edge of two pixels, or a one-pixel line; the client area inside it.
TEST_F(ContainerHolderBindings, TheScrollBoxShowsItsBorderStyle) {
    // Frame is the edge's width in pixels and Outer the colour of its outermost line. For "none"
    // Outer is an invalid colour, which no grabbed pixel equals, so the last colour check holds
    // there by itself.
    struct Case {
        const char* Name;
        vcl::TBorderStyle Style;
        bool Ctl3D;
        int Frame;
        QColor Outer;
    };
    const Case cases[] = {
        {"none", vcl::TBorderStyle::bsNone, true, 0, QColor()},
        {"single, 3D", vcl::TBorderStyle::bsSingle, true, 2, ToQColor(clBtnShadow)},
        {"single, flat", vcl::TBorderStyle::bsSingle, false, 1, ToQColor(clWindowFrame)},
    };
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto box = holder<TUserScrollBoxExObj>(otScrollBoxEx);
        box->SetLeft(10);
        box->SetTop(10);
        box->SetWidth(120);
        box->SetHeight(80);
        box->SetBorderStyle(c.Style);
        box->SetCtl3D(c.Ctl3D);
        auto* control = show<TScrollBoxEx>(*box);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->BorderStyle(), c.Style);
        // The frame is taken off on both sides: from 120 by 80, two pixels leave 116 by 76 at 2,2,
        // one pixel leaves 118 by 78 at 1,1, and no frame leaves the full size.
        EXPECT_EQ(control->ClientWidget().geometry(),
                  QRect(c.Frame, c.Frame, 120 - 2 * c.Frame, 80 - 2 * c.Frame));
        const QImage shown = control->grab().toImage();
        if (c.Frame > 0) {
            // One point on the top edge and one on the left, both well away from the corners.
            EXPECT_EQ(shown.pixelColor(40, 0), c.Outer);
            EXPECT_EQ(shown.pixelColor(0, 40), c.Outer);
        }
        // Inside the frame the client area's own background.
        EXPECT_EQ(shown.pixelColor(40, c.Frame), shown.pixelColor(40, 40));
        EXPECT_NE(shown.pixelColor(40, c.Frame), c.Outer);
        // Read back as the control shows it.
        control->SetBorderStyle(c.Style == vcl::TBorderStyle::bsNone ? vcl::TBorderStyle::bsSingle
                                                                     : vcl::TBorderStyle::bsNone);
        // The control was just switched to the style the holder does not have, so the comparison
        // cannot pass on the old stored value.
        box->CopyControlToSelf();
        EXPECT_EQ(box->BorderStyle(), control->BorderStyle());
        box->DeleteControl();
    }
}

TEST_F(ContainerHolderBindings, TheScrollBoxPictureSurvivesARebuildAndAnEmptyOneLeavesTheControls) {
    auto box = holder<TUserScrollBoxExObj>(otScrollBoxEx);
    auto* control = show<TScrollBoxEx>(*box);
    ASSERT_NE(control, nullptr);
    box->CopyControlToSelf();
    // A picture that was never set has to come back as a null image, not as some empty bitmap with
    // a size.
    EXPECT_TRUE(box->Image.value<QImage>().isNull());

    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    control->Image()->Picture()->Bitmap()->SetImage(picture);
    // Must come before the deletion, because the picture was set on the control alone; without
    // this copy the holder would have nothing to give the rebuilt one.
    box->CopyControlToSelf();
    box->DeleteControl();
    auto* rebuilt = show<TScrollBoxEx>(*box);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->Image()->Picture()->Bitmap()->Image().size(), QSize(12, 8));
    EXPECT_EQ(rebuilt->Image()->Picture()->Bitmap()->Image().pixel(3, 3), picture.pixel(3, 3));

    // An empty value in the holder means that there is nothing to copy, not that the picture is to
    // be cleared: the control keeps its 12 by 8 image.
    box->Image = QVariant();
    box->CopySelfToControl();
    EXPECT_EQ(rebuilt->Image()->Picture()->Bitmap()->Image().size(), QSize(12, 8));
}

} // namespace

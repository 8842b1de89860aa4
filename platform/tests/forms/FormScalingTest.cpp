#include "forms/FormScaling.h"
#include "core/Font.h"
#include "core/SizeConstraints.h"
#include "forms/CustomControl.h"
#include "forms/CustomForm.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Panel.h"
#include "widgets/StatusBar.h"

#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;

// How much wider and taller the installed faces draw than the designed 8-point dialog face
// (average width 6, height 13 at 96 dpi): 8 points are 11 pixels, 10 points 13.
TEST(FormScaling, TheFactorIsTheRunningFontsCharacterSizeOverTheDesignedFaces) {
    struct Row {
        const char* family;
        int pixels;
        double x;
        double y;
    };
    const Row rows[] = {
        // 6.41 x 12.28: wider, lower; never scaled below the design.
        {"Liberation Sans", 11, 1.07, 1.0},
        // 6.79 x 12.80.
        {"DejaVu Sans", 11, 1.13, 1.0},
        // 7.58 x 14.52.
        {"Liberation Sans", 13, 1.26, 1.12},
        // 8.02 x 15.13.
        {"DejaVu Sans", 13, 1.34, 1.16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.family) + " " + std::to_string(row.pixels));
        QFont font{QString::fromLatin1(row.family)};
        font.setPixelSize(row.pixels);
        if (QFontInfo(font).family() != QLatin1String(row.family))
            GTEST_SKIP() << row.family << " is not installed";
        const TFormScale scale = FontScale(font);
        EXPECT_NEAR(scale.X, row.x, 0.011);
        EXPECT_NEAR(scale.Y, row.y, 0.011);
    }
}

namespace {

struct ScaledWindow {
    TCustomForm form;
    TPanel* panel = new TPanel(&form);
    TButton* inner = new TButton(&form);
    TButton* rightAnchored = new TButton(&form);
    TVirtualStringTree* list = new TVirtualStringTree;

    ScaledWindow() {
        form.SetClientWidth(400);
        form.SetClientHeight(300);
        panel->SetParent(&form);
        panel->SetBounds(10, 20, 200, 100);
        panel->Constraints()->SetMinWidth(150);
        inner->SetParent(panel);
        inner->SetBounds(5, 6, 75, 25);
        rightAnchored->SetParent(&form);
        rightAnchored->SetBounds(300, 260, 90, 30);
        rightAnchored->SetAnchors(vcl::TAnchorKind::akRight | vcl::TAnchorKind::akBottom);
        list->setParent(&form.ClientWidget());
        list->setGeometry(10, 130, 300, 120);
        for (const int width : {40, 100}) {
            TVirtualTreeColumn* column = list->Header()->Columns()->Add();
            column->SetWidth(width);
        }
        list->SetDefaultNodeHeight(18);
    }
};

} // namespace

TEST(FormScaling, AWindowScalesItsDesignedGeometryOnceWhenItIsShown) {
    ScaledWindow w;
    SetFormScale(w.form, {1.5, 2.0});
    EXPECT_FALSE(FormScaledToFont(w.form));
    w.form.Show();
    ASSERT_TRUE(FormScaledToFont(w.form));
    EXPECT_EQ(AppliedFormScale(w.form).X, 1.5);

    EXPECT_EQ(w.form.ClientWidth(), 600);
    EXPECT_EQ(w.form.ClientHeight(), 600);
    EXPECT_EQ(w.panel->BoundsRect(), QRect(15, 40, 300, 200));
    EXPECT_EQ(w.panel->Constraints()->MinWidth(), 225);
    EXPECT_EQ(w.inner->BoundsRect(), QRect(8, 12, 113, 50)) << "75 * 1.5 = 112.5 rounds away from zero";
    EXPECT_EQ(w.rightAnchored->BoundsRect(), QRect(450, 520, 135, 60));
    EXPECT_EQ(w.list->geometry(), QRect(15, 260, 450, 240));
    EXPECT_EQ(w.list->Header()->Columns()->Items(1)->Width(), 150);
    EXPECT_EQ(w.list->DefaultNodeHeight(), 36);
    // The first column is the main one: it takes what the second leaves, never less than designed.
    EXPECT_TRUE(w.list->Header()->Options().testFlag(vt::TVTHeaderOption::hoAutoResize));
    EXPECT_EQ(w.list->Header()->AutoSizeIndex(), 0);
    EXPECT_EQ(w.list->Header()->Columns()->Items(0)->MinWidth(), 60);

    // The anchors hold at the scaled place; nothing scales twice.
    w.form.SetClientWidth(700);
    EXPECT_EQ(w.rightAnchored->Left(), 550);
    w.form.Hide();
    w.form.Show();
    ScaleFormToFont(w.form);
    EXPECT_EQ(w.panel->BoundsRect(), QRect(15, 40, 300, 200));
}

// A status bar's panels are designed pixels like the controls: at a wider font their texts
// (counters, sizes) were cut. Once, like the rest.
TEST(FormScaling, AStatusBarsPanelsScaleWithTheWindow) {
    TCustomForm form;
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    auto* bar = new TStatusBar(&form);
    bar->SetParent(&form);
    bar->SetAlign(vcl::TAlign::alBottom);
    for (const int width : {60, 100})
        bar->Panels()->Add()->SetWidth(width);
    SetFormScale(form, {1.5, 1.0});
    form.Show();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(bar->Panels()->Items(0)->Width(), 90) << round;
        EXPECT_EQ(bar->Panels()->Items(1)->Width(), 150) << round;
        form.Hide();
        form.Show();
        ScaleFormToFont(form);
    }
}

// What a window must show whole is measured after its scaling: the inside grows by what is
// missing then, or keeps its size with room to spare, and never becomes lower later.
TEST(FormScaling, AWindowGrowsAfterItsScalingUntilWhatItMustShowFits) {
    struct Case {
        const char* name;
        int below;  // room needed below the scaled panel (its bottom is at 240)
        int inside; // the inside then
    };
    const Case cases[] = {{"missing 140", 500, 740}, {"60 to spare", 300, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScaledWindow w;
        SetFormScale(w.form, {1.5, 2.0});
        GrowFormToShow(w.form,
                       [&] { return w.panel->Top() + w.panel->Height() + c.below - w.form.ClientHeight(); });
        w.form.Show();
        EXPECT_EQ(w.form.ClientHeight(), c.inside);
        w.form.SetClientHeight(100);
        EXPECT_EQ(w.form.ClientHeight(), 240 + c.below) << "a lower size given later";
    }
    // Asked once the window is scaled, it grows at once.
    ScaledWindow w;
    w.form.Show();
    GrowFormToShow(w.form, [] { return 25; });
    EXPECT_EQ(w.form.ClientHeight(), 325);
}

TEST(FormScaling, AUserFormKeepsItsStoredPixels) {
    ScaledWindow w;
    SetFormScale(w.form, {1.5, 2.0});
    KeepDesignedPixels(w.form);
    w.form.Show();
    EXPECT_TRUE(AppliedFormScale(w.form).IsIdentity());
    EXPECT_EQ(w.form.ClientWidth(), 400);
    EXPECT_EQ(w.panel->BoundsRect(), QRect(10, 20, 200, 100));
    EXPECT_EQ(w.list->Header()->Columns()->Items(1)->Width(), 100);
    EXPECT_FALSE(w.list->Header()->Options().testFlag(vt::TVTHeaderOption::hoAutoResize));
}

TEST(FormScaling, DisabledTextShowsGreyWhateverTheFontsColour) {
    TCustomForm form;
    TButton enabled(&form);
    TButton disabled(&form);
    TCheckBox box(&form);
    for (ControlCore* control : std::initializer_list<ControlCore*>{&enabled, &disabled, &box})
        control->SetParent(&form);
    disabled.Font()->SetColor(clNavy);
    disabled.SetEnabled(false);
    box.SetEnabled(false);
    const QColor enabledText = enabled.palette().color(QPalette::Active, QPalette::ButtonText);
    // What Qt draws a disabled control's caption with.
    const QColor disabledText = disabled.palette().color(QPalette::Disabled, QPalette::ButtonText);
    EXPECT_NE(disabledText, enabledText);
    EXPECT_NE(disabledText, disabled.palette().color(QPalette::Active, QPalette::ButtonText));
    EXPECT_NE(box.palette().color(QPalette::Disabled, QPalette::WindowText),
              box.palette().color(QPalette::Active, QPalette::WindowText));
}

namespace {

// A panel that paints its own background, as the program's rounded panels do.
class PaintedPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override { Canvas()->Painter()->fillRect(ClientRect(), Qt::green); }
};

} // namespace

TEST(FormScaling, ACheckBoxAndAGroupBoxShowThePanelBehindThem) {
    PaintedPanel panel;
    panel.SetBounds(0, 0, 300, 120);
    TCheckBox box(&panel);
    box.SetParent(&panel);
    box.SetBounds(10, 10, 200, 17);
    box.SetText(QStringLiteral("Pflichtfeld"));
    TGroupBox group(&panel);
    group.SetParent(&panel);
    group.SetBounds(10, 40, 200, 70);
    group.SetText(QStringLiteral("Rand"));
    panel.show();
    const QImage picture = panel.grab().toImage();
    // Right of the caption, and inside the frame.
    EXPECT_EQ(picture.pixelColor(190, 18), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(100, 80), QColor(Qt::green));

    box.SetColor(clRed);
    EXPECT_EQ(box.grab().toImage().pixelColor(190, 8), QColor(Qt::red)) << "a colour of its own fills";
}

TEST(FormScaling, AScaleSetAfterTheWindowWasBuiltChangesNothing) {
    ScaledWindow w;
    w.form.Show();
    SetFormScale(w.form, {1.5, 2.0});
    w.form.Hide();
    w.form.Show();
    EXPECT_EQ(w.form.ClientWidth(), 400);
    EXPECT_EQ(w.panel->BoundsRect(), QRect(10, 20, 200, 100));
}

TEST(FormScaling, StoredSizesStayAndTheControlsFollowThem) {
    ScaledWindow w;
    SetFormScale(w.form, {1.5, 2.0});
    // What the settings store does before it puts the stored window and column widths back.
    KeepStoredSize(w.form);
    w.form.SetClientWidth(500);
    KeepStoredSize(*w.list);
    w.list->Header()->Columns()->Items(1)->SetWidth(120);
    w.form.Show();

    EXPECT_EQ(w.form.ClientWidth(), 500);
    EXPECT_EQ(w.form.ClientHeight(), 300);
    EXPECT_EQ(w.panel->BoundsRect(), QRect(15, 40, 300, 200));
    // Scaled for the designed 600 x 600, then anchored to the stored 500 x 300.
    EXPECT_EQ(w.rightAnchored->BoundsRect(), QRect(350, 220, 135, 60));
    EXPECT_EQ(w.list->Header()->Columns()->Items(1)->Width(), 120);
}

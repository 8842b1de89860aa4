// The designer's tool windows: the component palette (its buttons, the create mode they arm, the
// drag of a button onto a form, fitting) and the alignment window (its commands to the active
// user-form window, fitting), and how both close.
#include "DesignerToolsFixture.h"

#include "designer/UserFormsAppManager.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"

#include "ActionUtils.h"
#include "Languages.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Timer.h"
#include "forms/DragManager.h"
#include "runtime/WindowMessages.h"
#include "widgets/CoolBar.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace korvanta::test {

namespace {

using userforms::TfrmAusrichten;
using userforms::TfrmKomponenten;

// Operates the two tool windows with synthetic mouse and drag events and checks what they leave
// behind: the global create mode, new nodes on a form, moved controls, and messages to the main
// window. Palette buttons are found by their tag, which holds the create mode. Dragging goes
// through a replaced drag loop, which counts the drags and lets a test play enter, move and drop
// while the drag is running. Fitting is triggered by calling the resize timer's handler directly,
// after pending resize events have been processed.
class DesignerTools : public TDesignerToolsFixture {
protected:
    // Waits until the window is on screen, so that layout and mouse events act on a real window.
    // The check is an EXPECT because an ASSERT would need a function returning void.
    TfrmKomponenten* showPalette() {
        auto* palette = new TfrmKomponenten;
        palette->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette));
        return palette;
    }
    static std::vector<TToolButton*> buttons(const TToolBar* Bar) {
        std::vector<TToolButton*> list;
        for (int i = 0; i < Bar->ButtonCount(); ++i)
            list.push_back(Bar->Buttons(i));
        return list;
    }
    // Searches all three bars and returns null for a mode without a button, so callers pass modes
    // they know to be on the palette.
    static TToolButton* button(const TfrmKomponenten* Palette, TCreateObjectMode Mode) {
        for (const TToolBar* bar : {Palette->ToolBarDefaultComponents, Palette->ToolBarParentsComponents,
                                    Palette->ToolBarNonVisibleComponents})
            for (TToolButton* b : buttons(bar))
                if (b->Tag() == int(Mode))
                    return b;
        return nullptr;
    }
    // Counts over all three bars, because a button left down on one bar would not show on another.
    static int downCount(const TfrmKomponenten* Palette) {
        int count = 0;
        for (const TToolBar* bar : {Palette->ToolBarDefaultComponents, Palette->ToolBarParentsComponents,
                                    Palette->ToolBarNonVisibleComponents})
            for (const TToolButton* b : buttons(bar))
                count += b->Down() ? 1 : 0;
        return count;
    }
    // The drag loop: counts the drags and runs Steps with the running drag's data.
    void loop(std::function<void(const QMimeData&)> Steps = {}) {
        // The replacement keeps the test from entering a real system drag, which would wait for
        // the user. Steps is captured by value, as the loop runs long after this function has
        // returned.
        DragManager().SetDragLoop([this, Steps](QMimeData* Mime, ControlCore&) {
            ++drags;
            if (Steps)
                Steps(*Mime);
        });
    }
    // A press at (9, 9) with Button, a move by Offset with it held, and the release there.
    static void pressMoveRelease(QWidget* Widget, Qt::MouseButton Button, QPoint Offset) {
        const QPoint at(9, 9);
        mouse(Widget, QEvent::MouseButtonPress, Button, Button, at);
        // A move has no button of its own that changed, so it carries NoButton there and the held
        // one in the button state, as Qt does for real moves.
        mouse(Widget, QEvent::MouseMove, Qt::NoButton, Button, at + Offset);
        mouse(Widget, QEvent::MouseButtonRelease, Button, Qt::NoButton, at + Offset);
    }

    // Counts across the whole test, so a test with several cases sets it back to 0 before each.
    int drags = 0;
};

// --- the palette ---

TEST_F(DesignerTools, ThePaletteHasThreeBarsOfButtonsInTableOrderEachTaggedWithItsMode) {
    TfrmKomponenten* palette = showPalette();
    // Reads the tags in bar order, which checks the order of the buttons and their modes in one
    // comparison.
    const auto tags = [](const TToolBar* Bar) {
        std::vector<int> list;
        for (const TToolButton* b : buttons(Bar))
            list.push_back(b->Tag());
        return list;
    };
    EXPECT_EQ(tags(palette->ToolBarDefaultComponents),
              (std::vector<int>{0, 11, 7, 8, 9, 2, 4, 10, 13, 5, 6, 12, 15, 17, 19, 27, 26, 23, 34}));
    EXPECT_EQ(tags(palette->ToolBarParentsComponents), (std::vector<int>{1, 3, 18, 20, 29, 16}));
    EXPECT_EQ(tags(palette->ToolBarNonVisibleComponents), (std::vector<int>{30, 31, 32, 33}));
    EXPECT_EQ(palette->CoolBar->Bands()->Count(), 3);
    EXPECT_EQ(palette->Text(), Gw(ApplicationLanguages(), 1292));
    // Hints: the kind and the word "add", the chart its own text, cancel the shared word.
    const QString add = QLatin1Char(' ') + Gw(ApplicationLanguages(), 1293);
    EXPECT_EQ(button(palette, TCreateObjectMode::cmLabel)->toolTip(),
              GetObjTypeText(otLabel).toQString() + add);
    EXPECT_EQ(button(palette, TCreateObjectMode::cmPanel)->toolTip(),
              GetObjTypeText(otPanel).toQString() + add);
    EXPECT_EQ(button(palette, TCreateObjectMode::cmChart)->toolTip(), Gw(ApplicationLanguages(), 1295));
    EXPECT_EQ(button(palette, TCreateObjectMode::cmNone)->toolTip(), Gw(LibraryLanguages(), 1015));
    // 31 kinds with cancel, F9 and close; paint box, tab sheet and tool button have no button.
    EXPECT_EQ(palette->Actions.size(), 34);
    EXPECT_EQ(palette->ActionList1->ActionCount(), 34);
}

TEST_F(DesignerTools, AClickArmsItsModeAndReleasesTheButtons) {
    TfrmKomponenten* palette = showPalette();
    const struct {
        TCreateObjectMode Clicked;
        TCreateObjectMode Armed;
    } cases[] = {{TCreateObjectMode::cmLabel, TCreateObjectMode::cmLabel},
                 {TCreateObjectMode::cmTimer, TCreateObjectMode::cmTimer},
                 {TCreateObjectMode::cmPageControl, TCreateObjectMode::cmPageControl},
                 {TCreateObjectMode::cmNone, TCreateObjectMode::cmNone}};
    for (const auto& c : cases) {
        // Every round starts with another tool armed and its button down, so the new mode and the
        // released button can only come from the click.
        CreateObjectMode() = TCreateObjectMode::cmEdit;
        button(palette, TCreateObjectMode::cmEdit)->SetDown(true);
        QTest::mouseClick(button(palette, c.Clicked), Qt::LeftButton);
        EXPECT_EQ(CreateObjectMode(), c.Armed) << int(c.Clicked);
        EXPECT_EQ(downCount(palette), 0) << int(c.Clicked);
    }
}

TEST_F(DesignerTools, AButtonDragStartsOnlyBeyondTenPixelsOnOneAxisWithTheLeftButton) {
    TfrmKomponenten* palette = showPalette();
    loop();
    // The limit is checked on each axis by itself: 10 left and 10 up is about 14 pixels away in a
    // straight line and still starts nothing, while 11 on one axis does.
    const struct {
        const char* Name;
        TCreateObjectMode Button;
        Qt::MouseButton Mouse;
        QPoint Offset;
        int Drags;
    } cases[] = {
        {"11 left", TCreateObjectMode::cmEdit, Qt::LeftButton, {-11, 0}, 1},
        {"11 down", TCreateObjectMode::cmPanel, Qt::LeftButton, {0, 11}, 1},
        {"10 left and 10 up", TCreateObjectMode::cmEdit, Qt::LeftButton, {-10, -10}, 0},
        {"right button 11 left", TCreateObjectMode::cmEdit, Qt::RightButton, {-11, 0}, 0},
        {"middle button 11 left", TCreateObjectMode::cmEdit, Qt::MiddleButton, {-11, 0}, 0},
        {"cancel 11 left", TCreateObjectMode::cmNone, Qt::LeftButton, {-11, 0}, 0},
    };
    for (const auto& c : cases) {
        drags = 0;
        pressMoveRelease(button(palette, c.Button), c.Mouse, c.Offset);
        EXPECT_EQ(drags, c.Drags) << c.Name;
        // The press must be forgotten after the release whether or not a drag came of it, or a
        // later move could start one.
        EXPECT_FALSE(palette->ButtonPress) << c.Name;
    }
}

TEST_F(DesignerTools, ADraggedButtonDisarmsTheToolWhetherOrNotAFormTookIt) {
    TfrmKomponenten* palette = showPalette();
    loop();
    // Arms a different tool from the one dragged. Afterwards cmLabel would mean that the drag
    // disarmed nothing, and cmEdit that the release was taken for a click.
    QTest::mouseClick(button(palette, TCreateObjectMode::cmLabel), Qt::LeftButton);
    ASSERT_EQ(CreateObjectMode(), TCreateObjectMode::cmLabel);
    // No form under the drag: the release after it counts as no click either.
    pressMoveRelease(button(palette, TCreateObjectMode::cmEdit), Qt::LeftButton, {-11, 0});
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(CreateObjectMode(), TCreateObjectMode::cmNone);
    EXPECT_FALSE(palette->ButtonDragMode);
}

TEST_F(DesignerTools, ADropOnAPaletteButtonIsRefused) {
    TfrmKomponenten* palette = showPalette();
    QWidget* target = button(palette, TCreateObjectMode::cmLabel);
    // Both start as true, so a false can only come from the event's answer.
    bool entered = true, moved = true;
    loop([&](const QMimeData& Mime) {
        entered = dragEvent(target, QEvent::DragEnter, {5, 5}, Mime);
        moved = dragEvent(target, QEvent::DragMove, {6, 6}, Mime);
        // The drop is sent in spite of the refused move, to show that it has no effect.
        dragEvent(target, QEvent::Drop, {6, 6}, Mime);
    });
    pressMoveRelease(button(palette, TCreateObjectMode::cmEdit), Qt::LeftButton, {-11, 0});
    EXPECT_EQ(drags, 1);
    EXPECT_FALSE(moved);
    Q_UNUSED(entered);
    EXPECT_TRUE(messages.isEmpty()) << "the refused drop never reaches the button";
}

TEST_F(DesignerTools, ASecondShowKeepsThePlaceAndTheButtons) {
    TfrmKomponenten* palette = showPalette();
    // With no place stored the palette opens at its fixed starting point.
    EXPECT_EQ(QPoint(palette->Left(), palette->Top()), QPoint(0, 460)) << "no stored place";
    // 19 buttons of 18 pixels and 5 more for the bar make 347; with 13 for the band that is 360.
    EXPECT_GE(palette->ClientWidth(), 19 * 18 + 5 + 13) << "the longest bar shows whole";
    // Bounds unlike the starting ones, so a second Show that placed the window anew would be
    // noticed.
    palette->SetBounds(30, 40, 250, 120);
    palette->Hide();
    palette->Show();
    EXPECT_EQ(QPoint(palette->Left(), palette->Top()), QPoint(30, 40));
    EXPECT_EQ(palette->FormShowCouner, 2);
    // The bars are filled on the first show; filling them again would double these counts.
    EXPECT_EQ(palette->ToolBarDefaultComponents->ButtonCount(), 19);
    EXPECT_EQ(palette->ToolBarParentsComponents->ButtonCount(), 6);
    EXPECT_EQ(palette->ToolBarNonVisibleComponents->ButtonCount(), 4);
}

TEST_F(DesignerTools, AResizeFitsTheBarsToTheirButtonsOnce) {
    TfrmKomponenten* palette = showPalette();
    palette->SetClientWidth(180);
    // Delivers the pending resize event, which is what starts the timer.
    QCoreApplication::processEvents();
    ASSERT_TRUE(palette->TimerResize->Enabled());
    EXPECT_EQ(palette->TimerResize->Interval(), 500);
    // Runs the fitting at once instead of waiting the 500 milliseconds.
    palette->TimerResizeTimer();
    EXPECT_FALSE(palette->TimerResize->Enabled()) << "the fitting does not repeat";
    const TCoolBands* bands = palette->CoolBar->Bands();
    // The widths are the number of buttons times 18 plus 5: 19 give 347, 6 give 113 and 4 give 77.
    // Each band is 13 wider than its bar.
    const struct {
        const TToolBar* Bar;
        int Width;
    } cases[] = {{palette->ToolBarDefaultComponents, 347},
                 {palette->ToolBarParentsComponents, 113},
                 {palette->ToolBarNonVisibleComponents, 77}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bands->Items(i)->Control(), cases[i].Bar);
        EXPECT_EQ(bands->Items(i)->Width(), cases[i].Width + 13) << i;
    }
    EXPECT_EQ(palette->ToolBarDefaultComponents->Width(), 347);
    // The window's height follows the bars once their rows are known.
    EXPECT_EQ(palette->ClientHeight(), palette->CoolBar->Height());
}

TEST_F(DesignerTools, APaletteButtonDroppedOnTheFormMakesItsKindAtTheDropPoint) {
    openWindow();
    TfrmKomponenten* palette = showPalette();
    const struct {
        const char* Name;
        TUserBaseObj* Target; // null: the window itself
        QPoint At;
    } cases[] = {{"on the window", nullptr, {300, 220}}, {"on a panel", panel1, {40, 30}}};
    for (const auto& c : cases) {
        // A drop on the window goes to its client widget, one on a panel to the panel's own
        // widget, and the drop point counts from that widget's corner.
        QWidget* target = c.Target ? qobject_cast<QWidget*>(c.Target->GetControl()) : &window->ClientWidget();
        TUserControls* level = c.Target ? userForm.UserControls()
                                              ->FindUserControlOverName(QStringLiteral("Panel1"))
                                              ->ChildUserControls()
                                        : userForm.UserControls();
        // Nodes are appended, so this count is also the index of the node the drop will add.
        const int before = level->Count();
        // Capturing by reference is fine here, because the loop runs inside pressMoveRelease,
        // within the same round.
        loop([&](const QMimeData& Mime) {
            dragEvent(target, QEvent::DragEnter, c.At, Mime);
            dragEvent(target, QEvent::DragMove, c.At, Mime);
            dragEvent(target, QEvent::Drop, c.At, Mime);
        });
        pressMoveRelease(button(palette, TCreateObjectMode::cmCheckBox), Qt::LeftButton, {0, 11});
        ASSERT_EQ(level->Count(), before + 1) << c.Name;
        const TUserBaseObj* made = level->Items(before)->O();
        EXPECT_EQ(level->Items(before)->ObjType(), otCheckBox) << c.Name;
        EXPECT_EQ(bounds(made).topLeft(), c.At) << c.Name;
        // The drop uses up the tool, so a later click on the form does not make a second check
        // box.
        EXPECT_EQ(CreateObjectMode(), TCreateObjectMode::cmNone) << c.Name;
    }
}

// --- the alignment window ---

TEST_F(DesignerTools, TheAlignmentButtonsSendTheirCommandsToTheActiveWindowInTableOrder) {
    openWindow();
    auto* align = new TfrmAusrichten;
    align->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(align));
    EXPECT_EQ(QPoint(align->Left(), align->Top()), QPoint(0, 560)) << "no stored place";
    EXPECT_EQ(align->Text(), Gw(LibraryLanguages(), 225));
    ASSERT_EQ(align->ToolBar->ButtonCount(), 10);
    // Three selected controls; each command leaves the middle one somewhere of its own.
    const QRect a(10, 10, 20, 20), b(50, 30, 30, 40), c(80, 50, 40, 50);
    // The right edges meet at 120, so x is 120 - 30 = 90. For equal horizontal gaps the span from
    // 10 to 120 less the widths 20 + 30 + 40 leaves 20, two gaps of 10, hence x = 10 + 20 + 10 =
    // 40. Vertically the span of 90 is shorter than the heights, 110 together, so the gaps become
    // -10, the controls overlap and y = 10 + 20 - 10 = 20.
    const QRect expected[] = {
        {10, 30, 30, 40}, // left edges
        {90, 30, 30, 40}, // right edges
        {50, 10, 30, 40}, // top edges
        {50, 60, 30, 40}, // bottom edges
        {40, 30, 30, 40}, // equal horizontal gaps
        {50, 20, 30, 40}, // equal vertical gaps
        {50, 30, 40, 40}, // width of the widest
        {50, 30, 20, 40}, // width of the narrowest
        {50, 30, 30, 50}, // height of the highest
        {50, 30, 30, 20}, // height of the lowest
    };
    for (int i = 0; i < 10; ++i) {
        // Each command moves or resizes the controls, so places and selection are restored before
        // the next one.
        const std::pair<TUserBaseObj*, QRect> places[] = {{edit1, a}, {edit2, b}, {edit3, c}};
        for (const auto& [holder, place] : places) {
            AsControl(holder->GetControl())->SetBoundsRect(place);
            userforms::SetExControlState(holder->GetControl(), stSelect, AnsiString("True"));
        }
        TToolButton* b = align->ToolBar->Buttons(i);
        // Button and action are matched by index, which the loop relies on to pair each button
        // with its expected rectangle.
        EXPECT_EQ(b->toolTip(), align->AlignActions.at(i)->Hint()) << i;
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(bounds(edit2), expected[i]) << i;
    }
    // Without a user-form window nothing moves (and nothing fails).
    delete window.data();
    // Makes sure that the click below really finds no window to send its command to.
    ASSERT_EQ(ActiveUserFormWindow(), nullptr);
    QTest::mouseClick(align->ToolBar->Buttons(0), Qt::LeftButton);
}

TEST_F(DesignerTools, AnAlignmentWindowTooNarrowForOneRowGrowsToTwo) {
    auto* align = new TfrmAusrichten;
    align->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(align));
    // Wide enough for all ten buttons in one row; this fitted height is the measure for the steps
    // that follow.
    align->SetClientWidth(300);
    QCoreApplication::processEvents();
    align->TimerResizeTimer();
    const int oneRow = align->ClientHeight();
    EXPECT_EQ(oneRow, align->CoolBar->Height());
    // Ten buttons of 18 pixels need 180, so at 110 they have to wrap.
    align->SetClientWidth(110);
    QCoreApplication::processEvents();
    ASSERT_TRUE(align->TimerResize->Enabled());
    align->TimerResizeTimer();
    EXPECT_FALSE(align->TimerResize->Enabled());
    EXPECT_GE(align->ToolBar->Height(), 2 * 18) << "a second row of buttons";
    EXPECT_GT(align->ClientHeight(), oneRow);
    EXPECT_EQ(align->ClientHeight(), align->CoolBar->Height());
    // Widening must undo the second row, so the height may not merely grow.
    align->SetClientWidth(300);
    QCoreApplication::processEvents();
    align->TimerResizeTimer();
    EXPECT_EQ(align->ClientHeight(), oneRow);
}

// --- closing ---

TEST_F(DesignerTools, ClosingAToolWindowFreesItAndTellsTheMainWindow) {
    // Make builds the window and Global reads the pointer through which the program finds it;
    // Param is the number by which the main window tells the two apart.
    const struct {
        const char* Name;
        std::function<TCustomForm*()> Make;
        std::function<TCustomForm*()> Global;
        int Param;
    } cases[] = {
        {"palette", [] { return new TfrmKomponenten; }, [] { return userforms::frmKomponenten(); }, 12},
        {"alignment window", [] { return new TfrmAusrichten; }, [] { return userforms::frmAusrichten(); },
         14},
    };
    for (const auto& c : cases) {
        mainWindow.Messages.clear();
        TCustomForm* tool = c.Make();
        tool->Show();
        ASSERT_EQ(c.Global(), tool) << c.Name;
        // The global is gone by the time the notice arrives.
        bool goneAtNotice = false;
        // Records the state at the moment the message arrives, since a check after Close could not
        // tell which came first.
        mainWindow.OnMessage = [&](int, qintptr) { goneAtNotice = c.Global() == nullptr; };
        tool->Close();
        // A deferred deletion waits for the event loop; sending it here frees the window before
        // the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(c.Global(), nullptr) << c.Name;
        // Comparing the whole list also shows that the notice is sent exactly once.
        EXPECT_EQ(mainWindow.Messages, (QList<std::pair<int, qintptr>>{{WM_TOOLWINDOWCLOSED, c.Param}}))
            << c.Name;
        EXPECT_TRUE(goneAtNotice) << c.Name;
        // The handler refers to a local of this round, so it has to go before that local does.
        mainWindow.OnMessage = nullptr;
    }
}

} // namespace

} // namespace korvanta::test

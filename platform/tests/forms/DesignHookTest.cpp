/*
 * Checks design mode, in which a hook set on a control receives its input and decides whether the
 * control reacts. The recording hook logs events, moves and sizes; it has the platform raise the
 * control's own events for presses and releases, and runs the widget's native reaction only while
 * its flag is set. The tests place controls on an active form, attach the hook, send input and
 * compare the log and the control's state. The hook must be taken off again before it is
 * destroyed, which the tests do at their end.
 */
#include "forms/DesignHook.h"
#include "core/Strings.h"
#include "drawing/Canvas.h"
#include "forms/CustomForm.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// What the designer does: it logs every event and lets the platform raise the control's events
// for presses and releases; the widget's own reaction runs only when Native says so.
class RecordingHook : public IDesignHook {
public:
    // The names are looked up by the number of the event kind, so their order must match the enum,
    // and the MouseMove entry has to stay although moves are not logged.
    void HandleEvent(DesignEvent& Event) override {
        static const char* const names[] = {"MouseDown",  "MouseMove",    "MouseUp",    "DblClick",
                                            "MouseWheel", "KeyDown",      "KeyUp",      "Enter",
                                            "Exit",       "ContextPopup", "CaptureLost"};
        const TDesignEventKind kind = Event.Kind();
        // Moves are left out because their number would make the log hard to predict.
        if (kind != TDesignEventKind::MouseMove)
            Log << QStringLiteral("%1 %2,%3").arg(names[int(kind)]).arg(Event.Pos().x()).arg(Event.Pos().y());
        if (kind == TDesignEventKind::MouseDown || kind == TDesignEventKind::MouseUp) {
            // Run twice on purpose: the second call must not raise the control's event again. The
            // edit test counts on this when it expects one OnMouseDown for one press.
            Event.RunPlatformHandling();
            Event.RunPlatformHandling();
        }
        if (Native)
            Event.RunNativeHandling();
    }
    // The rectangle is far larger than the panel it is tested on, so every pixel that is not red
    // afterwards was painted later than this.
    void PaintOver(ControlCore&, TCanvas& Canvas) override {
        Canvas.Brush()->SetColor(clRed);
        Canvas.FillRect(QRect(0, 0, 1000, 1000));
    }
    void Moved(ControlCore&) override { Log << QStringLiteral("Moved"); }
    void Sized(ControlCore&) override { Log << QStringLiteral("Sized"); }

    QStringList Log;
    bool Native = false;
};

class DesignHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 400, 300);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // The control is owned by the form, which frees it, so tests keep plain pointers. Parent is
    // the visual parent and falls back to the form when none is given.
    template <class T> T* add(int Left, int Top, int Width, int Height, ControlCore* Parent = nullptr) {
        auto* control = new T(&form);
        control->SetBounds(Left, Top, Width, Height);
        control->SetParent(Parent ? Parent : &form);
        return control;
    }

    TForm form;
    // Declared after the form and therefore destroyed before it. A control still holding the hook
    // at that time would point at a dead object, so each test detaches it.
    RecordingHook hook;
};

// A design-mode click on an edit reaches the hook in client coordinates and raises OnMouseDown
// once; caret, text and selection stay; typing types nothing until the hook is gone.
TEST_F(DesignHookTest, AnEditInDesignModeKeepsItsTextCaretAndSelection) {
    auto* edit = add<TEdit>(10, 10, 120, 24);
    edit->SetText(QStringLiteral("Hallo"));
    // Starts at index 1 with length 2, which selects "al" in "Hallo".
    edit->setSelection(1, 2);
    int downs = 0;
    edit->OnMouseDown = [&](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++downs; };
    edit->SetDesignHook(&hook);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(60, 8));
    // Cuts off whatever was logged before the press, such as the edit getting the focus, and
    // compares only the click itself.
    EXPECT_EQ(hook.Log.mid(hook.Log.indexOf(QStringLiteral("MouseDown 60,8"))),
              QStringList({"MouseDown 60,8", "MouseUp 60,8"}));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(edit->selectionStart(), 1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("al"));

    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("xy"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Hallo"));
    // A key event has no mouse position, so it is logged at 0,0.
    EXPECT_TRUE(hook.Log.contains(QStringLiteral("KeyDown 0,0")));

    edit->SetDesignHook(nullptr);
    // Puts the caret behind the last of the five letters and drops the selection, which the typed
    // text would otherwise replace.
    edit->setCursorPosition(5);
    QTest::keyClicks(edit, QStringLiteral("xy"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Halloxy"));
}

// Clicks that would toggle, drop down, pick or change the page change nothing in design mode;
// with the hook handing them on, they do.
TEST_F(DesignHookTest, ClicksLeaveTheControlsStateUnlessTheHookHandsThemOn) {
    auto* check = add<TCheckBox>(10, 10, 120, 20);
    auto* combo = add<TComboBox>(10, 40, 120, 24);
    // In this style there is no inner line edit, so a click on the box itself opens the list.
    combo->SetStyle(vcl::TComboBoxStyle::csDropDownList);
    combo->Items()->SetText(QStringLiteral("a\nb"));
    combo->SetItemIndex(0);
    auto* list = add<TListBox>(10, 80, 120, 60);
    list->Items()->SetText(QStringLiteral("a\nb\nc"));
    list->SetItemIndex(0);
    auto* pages = add<TPageControl>(150, 10, 200, 150);
    for (int i = 0; i < 2; ++i) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetText(QStringLiteral("Seite %1").arg(i + 1));
        sheet->SetPageControl(pages);
    }
    // The click goes to the second tab, so the first page must be the active one at the start.
    pages->SetActivePageIndex(0);
    auto* tabs = pages->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // Lets pending layout work finish before the item and tab rectangles below are read.
    QCoreApplication::processEvents();

    // Each row gives the widget that is clicked, the point on it, and a function that reads the
    // control's state as a number. The clicked widget can be an inner part such as a viewport or a
    // tab bar.
    const struct {
        const char* Name;
        QWidget* Widget;
        QPoint Point;
        std::function<int()> State;
    } cases[] = {
        {"check box", check, QPoint(8, 10), [&] { return int(check->Checked()); }},
        {"combo box", combo, QPoint(60, 12), [&] { return int(combo->view()->isVisible()); }},
        {"list box", list->viewport(), list->visualItemRect(list->item(1)).center(),
         [&] { return list->ItemIndex(); }},
        {"page control", tabs, tabs->tabRect(1).center(), [&] { return pages->ActivePageIndex(); }},
    };
    for (const auto& c : cases) {
        // The hook belongs on the control and not on the inner widget that is clicked, so the
        // widget is tried first, then its parent; the list is the last resort.
        ControlCore* control = AsControl(c.Widget) ? AsControl(c.Widget) : AsControl(c.Widget->parent());
        if (!control)
            control = list;
        const int before = c.State();
        control->SetDesignHook(&hook);
        QTest::mouseClick(c.Widget, Qt::LeftButton, {}, c.Point);
        // Compared with the state before the click, so the rows need no expected values of their
        // own.
        EXPECT_EQ(c.State(), before) << c.Name;
        hook.Native = true;
        QTest::mouseClick(c.Widget, Qt::LeftButton, {}, c.Point);
        // The same click must have an effect now; without this check, a point that misses its
        // target would pass the first one unnoticed.
        EXPECT_NE(c.State(), before) << c.Name << " through RunNativeHandling";
        hook.Native = false;
        control->SetDesignHook(nullptr);
        // Closes a list opened by the native click, so that the next row starts without a popup.
        if (combo->view()->isVisible())
            combo->hidePopup();
    }
}

// The line edit inside an editable combo box reports combo coordinates.
TEST_F(DesignHookTest, AComboBoxsInnerEditReportsComboCoordinates) {
    auto* combo = add<TComboBox>(10, 40, 120, 24);
    combo->SetStyle(vcl::TComboBoxStyle::csDropDown);
    QLineEdit* inner = combo->lineEdit();
    ASSERT_NE(inner, nullptr);
    combo->SetDesignHook(&hook);
    QTest::mousePress(inner, Qt::LeftButton, {}, QPoint(5, 5));
    // Calculated instead of written as a number, because the place of the inner edit depends on
    // the widget style.
    const QPoint expected = inner->mapTo(combo, QPoint(5, 5));
    EXPECT_TRUE(hook.Log.contains(QStringLiteral("MouseDown %1,%2").arg(expected.x()).arg(expected.y())))
        << hook.Log.join(QLatin1Char('|')).toStdString();
    QTest::mouseRelease(inner, Qt::LeftButton, {}, QPoint(5, 5));
    combo->SetDesignHook(nullptr);
}

// PaintOver draws over the control's painting and under its child controls.
TEST_F(DesignHookTest, TheFrameLiesOverTheControlAndUnderItsChildren) {
    auto* panel = add<TPanel>(10, 10, 200, 100);
    panel->SetColor(clBlue);
    auto* label = add<TLabel>(20, 20, 60, 20, panel);
    label->SetTransparent(false);
    label->SetColor(clLime);
    label->SetText(QString());
    label->SetAutoSize(false);
    // Set again after auto-size is off, since the empty text may have changed the size while it
    // was on.
    label->SetBounds(20, 20, 60, 20);
    panel->SetDesignHook(&hook);
    const QImage image = panel->grab().toImage();
    // The label covers x 20 to 79 and y 20 to 39. The point (150, 80) lies beside it and shows the
    // hook's red over the blue panel, while (30, 30) shows the label's own colour, painted after
    // the hook.
    EXPECT_EQ(image.pixelColor(150, 80), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::green));
    panel->SetDesignHook(nullptr);
    EXPECT_EQ(panel->grab().toImage().pixelColor(150, 80), QColor(Qt::blue));
}

// A control that counts the moves and sizes the platform made, with or without a hook.
class MovedProbe : public TPanel {
public:
    using TPanel::TPanel;
    int Moves = 0;
    int Sizes = 0;

protected:
    // Counts first and then calls the inherited method, so the panel's own handling still takes
    // place.
    void Moved() override {
        ++Moves;
        TPanel::Moved();
    }
    void Sized() override {
        ++Sizes;
        TPanel::Sized();
    }
};

TEST_F(DesignHookTest, BoundsChangesTellMovedAndSizedInBothModes) {
    auto* probe = add<MovedProbe>(10, 10, 50, 50);
    QCoreApplication::processEvents();
    // Creating and placing the probe already caused moves and sizes, so counting starts afresh
    // here.
    probe->Moves = probe->Sizes = 0;
    probe->SetBounds(20, 10, 50, 50);
    EXPECT_EQ(probe->Moves, 1);
    EXPECT_EQ(probe->Sizes, 0);
    probe->SetDesignHook(&hook);
    probe->SetBounds(20, 10, 60, 50);
    // Changes place and width in one call, which gives one Moved and one Sized, in that order.
    probe->SetBounds(30, 20, 70, 50);
    // The first SetBounds is missing because no hook was attached then. The probe's counters
    // include it: moves 1 + 1, sizes 1 + 1.
    EXPECT_EQ(hook.Log, QStringList({"Sized", "Moved", "Sized"}));
    EXPECT_EQ(probe->Moves, 2);
    EXPECT_EQ(probe->Sizes, 2);
    probe->SetDesignHook(nullptr);
}

// A press whose release never comes: the control freed, or its window deactivated.
TEST_F(DesignHookTest, APressWithoutReleaseEndsInCaptureLost) {
    auto* edit = add<TEdit>(10, 10, 120, 24);
    edit->SetDesignHook(&hook);
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(5, 5));
    // Deleted between press and release. The hook must hear of it here, since no release can reach
    // this control any more.
    delete edit;
    EXPECT_EQ(hook.Log.last(), QStringLiteral("CaptureLost 0,0"));
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(300, 250));

    auto* panel = add<TPanel>(10, 50, 120, 24);
    panel->SetDesignHook(&hook);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    // A made-up deactivation sent to the form, so the test does not need a second window to take
    // over.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&form, &deactivate);
    EXPECT_EQ(hook.Log.last(), QStringLiteral("CaptureLost 0,0"));
    const int count = int(hook.Log.size());
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::sendEvent(&form, &deactivate);
    // The loss ended the press, so the late release is logged as an ordinary event, and another
    // deactivation finds no press to end.
    EXPECT_EQ(hook.Log.size(), count + 1) << "the release, and no second loss";
    panel->SetDesignHook(nullptr);
}

} // namespace

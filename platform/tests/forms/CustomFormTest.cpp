/*
 * Checks the behaviour of forms: the order of life cycle events, closing and modal loops, MDI
 * children, the screen's list of forms, cursors, key hooks, painting and bounds. Many tests attach
 * handlers that append to a local list, drive the form through its public calls and compare the
 * list. Application and Screen are shared by the tests, so a test that sets a main form or a
 * cursor has to put it back. Where a result depends on the window system or on posted events, the
 * test waits or delivers those events itself before it looks.
 */
#include "forms/CustomForm.h"
#include "drawing/Canvas.h"
#include "forms/Application.h"
#include "forms/Screen.h"
#include "runtime/ApplicationUtils.h"
#include "widgets/Panel.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using vcl::TCloseAction;
using vcl::TFormStyle;

namespace {

// The handlers hold the log by reference and OnDestroy is raised while the form is being
// destroyed, so the log has to outlive the form. OnCloseQuery and OnClose leave their arguments
// alone, which keeps the form's default answers.
void logFormEvents(TCustomForm& form, QStringList& log) {
    form.OnCreate = [&](QObject*) { log << "create"; };
    form.OnShow = [&](QObject*) { log << "show"; };
    form.OnActivate = [&](QObject*) { log << "activate"; };
    form.OnCloseQuery = [&](QObject*, bool&) { log << "closequery"; };
    form.OnClose = [&](QObject*, TCloseAction&) { log << "close"; };
    form.OnHide = [&](QObject*) { log << "hide"; };
    form.OnDestroy = [&](QObject*) { log << "destroy"; };
}

} // namespace

TEST(CustomForm, TheLifeCycleRunsInTheClassLibrarysOrder) {
    QStringList log;
    // Held by pointer so that the test can destroy the form itself and still read the log
    // afterwards.
    auto form = std::make_unique<TForm>();
    logFormEvents(*form, log);
    // Called by hand because plain C++ construction does not do it; this is the step that has to
    // come before Show for "create" to lead the list.
    form->AfterConstruction();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // From here on, a further activation can no longer add a line, so the list has exactly one
    // "activate".
    form->OnActivate = nullptr;
    form->Close();
    EXPECT_FALSE(form->Visible());
    form.reset();
    EXPECT_EQ(log, QStringList({"create", "show", "activate", "closequery", "close", "hide", "destroy"}));
}

namespace {
// A form that logs its first showing beside OnShow.
class TFirstShownForm : public TForm {
public:
    // Has to be set before the form is shown, since FirstShown uses it without a null check.
    QStringList* Log = nullptr;

protected:
    void FirstShown() override { *Log << "first"; }
};
} // namespace

TEST(CustomForm, FirstShownFollowsTheFirstOnShowOnly) {
    QStringList log;
    TFirstShownForm form;
    form.Log = &log;
    form.OnShow = [&](QObject*) { log << "show"; };
    form.Show();
    form.Hide();
    form.Show();
    // "first" comes after the OnShow of the first showing; hiding and showing again raises only
    // OnShow.
    EXPECT_EQ(log, QStringList({"show", "first", "show"}));
}

namespace {

// One row of the close test: what the two handlers answer, and what should be true right after
// Close and again once deferred deletes have run.
struct CloseCase {
    const char* name;
    bool canClose;
    TCloseAction action;
    // Checked as soon as Close returns, before deferred deletes are delivered, so it is true for
    // caFree too.
    bool visibleAfter;
    bool aliveAfterEvents;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// message instead of its raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseAction : public ::testing::TestWithParam<CloseCase> {};

} // namespace

TEST_P(CloseAction, DecidesWhatBecomesOfTheForm) {
    const CloseCase& c = GetParam();
    // The QPointer turns null when the form is deleted, which lets the test ask whether it is
    // still alive without touching freed memory.
    QPointer<TForm> form = new TForm;
    // A second handle that owns the form: it frees the form in the rows where it survives, and
    // also when a fatal check leaves the test early.
    std::unique_ptr<TForm> guard(form);
    bool closeRaised = false;
    form->OnCloseQuery = [&](QObject*, bool& canClose) { canClose = c.canClose; };
    form->OnClose = [&](QObject*, TCloseAction& action) {
        closeRaised = true;
        EXPECT_EQ(action, TCloseAction::caHide) << "the default of a plain form";
        action = c.action;
    };
    form->Show();
    form->Close();
    // A refusal in OnCloseQuery ends the matter there, and OnClose is not raised.
    EXPECT_EQ(closeRaised, c.canClose);
    ASSERT_FALSE(form.isNull()) << "a freed form waits for the event loop";
    EXPECT_EQ(form->Visible(), c.visibleAfter);
    // canClose is part of the condition because a refused close does not carry out the action.
    if (c.action == TCloseAction::caMinimize && c.canClose) {
        EXPECT_EQ(form->WindowState(), vcl::TWindowState::wsMinimized);
    }
    // The deferred delete will free the form in this row, so the guard has to let go first;
    // otherwise the form would be deleted twice.
    if (!c.aliveAfterEvents)
        guard.release();
    // A deferred delete normally waits for an event loop. Asking for just this event type delivers
    // it now and leaves other posted events alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(!form.isNull(), c.aliveAfterEvents);
}

// caFree leaves the form visible at first and gone after the events. The last row also names
// caFree but refuses the close, so the action is not used and the form stays visible and alive.
INSTANTIATE_TEST_SUITE_P(
    Actions, CloseAction,
    ::testing::Values(CloseCase{"caHide", true, TCloseAction::caHide, false, true},
                      CloseCase{"caFree", true, TCloseAction::caFree, true, false},
                      CloseCase{"caNone", true, TCloseAction::caNone, true, true},
                      CloseCase{"caMinimize", true, TCloseAction::caMinimize, true, true},
                      CloseCase{"refusedByCloseQuery", false, TCloseAction::caFree, true, true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST(CustomForm, ShowModalAnswersTheModalResultATimerSets) {
    TForm form;
    QStringList log;
    form.OnClose = [&](QObject*, TCloseAction& action) {
        log << QStringLiteral("close %1").arg(int(action));
    };
    // ShowModal blocks, so whatever is to happen during it must be queued beforehand. The zero
    // timer fires once the modal event loop runs.
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(form.IsModal());
        EXPECT_TRUE(form.isVisible());
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.IsModal());
    // The modal result took the form through OnClose exactly once.
    EXPECT_EQ(log, QStringList({"close 1"}));

    // Closing a modal form is a cancel; a refused close keeps it open for the next result.
    int queries = 0;
    // The first query gives 1 > 1, a refusal; the second gives 2 > 1 and lets the form close.
    form.OnCloseQuery = [&](QObject*, bool& canClose) { canClose = ++queries > 1; };
    QTimer::singleShot(0, &form, [&] {
        form.Close();
        // Queued from inside the first timer, so it runs in a later round of the same modal loop,
        // after the refused Close has returned.
        QTimer::singleShot(0, &form, [&] { form.SetModalResult(mrYes); });
    });
    EXPECT_EQ(form.ShowModal(), mrYes);
    // One query came from Close and one from the modal result, so setting a result asks
    // OnCloseQuery as well.
    EXPECT_EQ(queries, 2);

    form.Show();
    // A form that is already visible cannot be shown modally.
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST(CustomForm, AFormFreedInsideShowModalEndsTheLoop) {
    QPointer<TForm> form = new TForm;
    // The timer has no context object, and the form is captured by reference as a QPointer. That
    // is sound here because ShowModal runs the loop while this function's variables still exist.
    QTimer::singleShot(0, [&] { delete form.data(); });
    // ShowModal has to return normally even though its own form is gone, and the result is then
    // mrCancel.
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_TRUE(form.isNull());
}

// The main window with an MDI area under a tool bar, and the forms inside it.
class MDI : public ::testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<TForm>();
        main->SetFormStyle(TFormStyle::fsMDIForm);
        main->SetClientWidth(800);
        main->SetClientHeight(600);
        auto* bar = new TPanel(main.get());
        bar->SetParent(main.get());
        bar->SetHeight(30);
        bar->SetAlign(vcl::TAlign::alTop);
        // Children look for their MDI area through the application's main form, so this must be
        // set before a test makes a form an MDI child.
        Application().SetMainForm(main.get());
        main->Show();
    }
    // Runs before the fixture's members are destroyed, so the application does not keep a pointer
    // to the deleted main form.
    void TearDown() override { Application().SetMainForm(nullptr); }

    std::unique_ptr<TForm> main;
};

TEST_F(MDI, ChildBoundsAreRelativeToTheMDIArea) {
    // The tool bar takes the top 30 of the 600 pixels of client height, leaving 570 for the area.
    EXPECT_EQ(main->MDIArea()->geometry(), QRect(0, 30, 800, 570));
    TForm child;
    child.SetFormStyle(TFormStyle::fsMDIChild);
    child.SetBounds(10, 20, 300, 200);
    child.Show();
    EXPECT_EQ(child.BoundsRect(), QRect(10, 20, 300, 200));
    // The child is not placed in the area directly: Qt wraps it in a sub-window, and that wrapper
    // carries the same bounds as the child reports.
    auto* window = qobject_cast<QMdiSubWindow*>(child.parentWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(child.window(), main.get()) << "Qt's window is the main window";
    EXPECT_EQ(child.ParentForm(), &child) << "ours is the child itself";
    EXPECT_EQ(main->MDIChildCount(), 1);
    EXPECT_EQ(main->MDIChildren(0), &child);

    // Closing an MDI child minimises it.
    child.Close();
    EXPECT_EQ(child.WindowState(), vcl::TWindowState::wsMinimized);
}

TEST_F(MDI, SwitchingBetweenMDIChildAndStayOnTopKeepsTheBounds) {
    TForm child;
    child.SetFormStyle(TFormStyle::fsMDIChild);
    child.SetBounds(40, 50, 320, 240);
    child.Show();
    child.SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    child.SetFormStyle(TFormStyle::fsStayOnTop);
    EXPECT_TRUE(child.isWindow());
    EXPECT_TRUE(child.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The same numbers are kept although they are now screen coordinates of a top-level window and
    // were relative to the MDI area before.
    EXPECT_EQ(child.BoundsRect(), QRect(40, 50, 320, 240));
    EXPECT_TRUE(child.isVisible());
    // As a stay-on-top window the form no longer counts as a child; switching back below registers
    // it again, with no new call to Show.
    EXPECT_EQ(main->MDIChildCount(), 0);
    child.SetFormStyle(TFormStyle::fsMDIChild);
    EXPECT_EQ(child.BoundsRect(), QRect(40, 50, 320, 240));
    EXPECT_EQ(main->MDIChildCount(), 1);
    EXPECT_TRUE(child.isVisible());
}

TEST_F(MDI, ScreenKnowsTheFormsAndTheActiveMDIChild) {
    // The main form and perhaps others are already in the list, so the counts are compared with
    // this starting value.
    const int before = Screen().FormCount();
    auto first = std::make_unique<TForm>();
    auto second = std::make_unique<TForm>();
    EXPECT_EQ(Screen().FormCount(), before + 2);
    // Forms are listed in the order they were created, so the second new form has the index before
    // + 1.
    EXPECT_EQ(Screen().Forms(before + 1), second.get());
    for (TForm* child : {first.get(), second.get()}) {
        child->SetFormStyle(TFormStyle::fsMDIChild);
        child->Show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // Within the main window the active form is the MDI child, here the one shown last, and not
    // the main form.
    EXPECT_EQ(Screen().ActiveForm(), second.get());
    // Calling Show on a child that is already visible makes it the active one.
    first->Show();
    EXPECT_EQ(Screen().ActiveForm(), first.get());
    // Destroying a form takes it out of the screen's list and out of the main form's children.
    first.reset();
    EXPECT_EQ(Screen().FormCount(), before + 1);
    EXPECT_EQ(main->MDIChildCount(), 1);
}

TEST(CustomForm, AnMDIChildNeedsAnMDIMainForm) {
    TForm form;
    EXPECT_THROW(form.SetFormStyle(TFormStyle::fsMDIChild), EInvalidOperation);
    // The failed call must leave the old style in place and not a half-made switch.
    EXPECT_EQ(form.FormStyle(), TFormStyle::fsNormal);
}

TEST(CustomForm, TheActiveFormIsTheActiveWindow) {
    TForm first;
    TForm second;
    second.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    EXPECT_EQ(Screen().ActiveForm(), &second);
    first.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
    EXPECT_EQ(Screen().ActiveForm(), &first);
}

TEST(CustomForm, HourglassCallsNeverUnbalanceTheCursorStack) {
    Screen();
    // An entry made with Qt's own call, as other code in the program might do. It has to survive
    // everything the screen does with the cursor.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    // Three calls to show against two to reset: if each call pushed an entry of its own, one
    // hourglass would be left on top of the cross.
    for (int i = 0; i < 3; ++i)
        ShowHourglass();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(Screen().Cursor(), crHourGlass);
    ShowDefaultCursor();
    ShowDefaultCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor) << "the outside entry stays";
    Screen().SetCursor(crSizeAll);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    Screen().SetCursor(crDefault);
    QGuiApplication::restoreOverrideCursor();
    // One restore empties the stack, which shows that the screen left no entry of its own behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {

// The parameter tells which hook is removed first: true for A, false for B.
class KeyDownHooks : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(KeyDownHooks, RemovedInEitherOrderLeaveOnKeyDownAndTheOtherHook) {
    const bool aFirst = GetParam();
    TForm form;
    QStringList log;
    form.OnKeyDown = [&](QObject*, std::uint16_t& key, vcl::TShiftState) {
        log << QStringLiteral("form %1").arg(key);
    };
    const THookId a = form.AddKeyDownHook([&](QObject*, std::uint16_t&, vcl::TShiftState) { log << "A"; });
    const THookId b = form.AddKeyDownHook([&](QObject*, std::uint16_t&, vcl::TShiftState) { log << "B"; });
    // Clears the log, presses the Down key (code 40) and returns a copy of the lines, so each call
    // shows one key press by itself.
    const auto press = [&] {
        log.clear();
        QTest::keyClick(&form, Qt::Key_Down);
        return log;
    };
    // OnKeyDown runs before the hooks, and the hooks run in the order they were added.
    EXPECT_EQ(press(), QStringList({"form 40", "A", "B"}));
    form.RemoveHook(aFirst ? a : b);
    EXPECT_EQ(press(), QStringList({"form 40", aFirst ? "B" : "A"}));
    form.RemoveHook(aFirst ? b : a);
    EXPECT_EQ(press(), QStringList({"form 40"}));
}

INSTANTIATE_TEST_SUITE_P(Orders, KeyDownHooks, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AThenB" : "BThenA");
                         });

TEST(CustomForm, AKeyDownHookGoesWithItsContextAndMayTakeTheKey) {
    TForm form;
    QStringList log;
    auto context = std::make_unique<QObject>();
    // The context object limits the hook's life: once it is destroyed the hook no longer runs,
    // with no call to RemoveHook.
    form.AddKeyDownHook([&](QObject*, std::uint16_t&, vcl::TShiftState) { log << "picker"; }, context.get());
    form.AddKeyDownHook([&](QObject*, std::uint16_t& key, vcl::TShiftState) {
        log << "taker";
        key = 0;
    });
    // Comes after the hook that sets the key to 0, so it is not reached.
    form.AddKeyDownHook([&](QObject*, std::uint16_t&, vcl::TShiftState) { log << "never"; });
    QTest::keyClick(&form, Qt::Key_F2);
    EXPECT_EQ(log, QStringList({"picker", "taker"}));
    log.clear();
    context.reset();
    QTest::keyClick(&form, Qt::Key_F2);
    EXPECT_EQ(log, QStringList({"taker"}));
}

TEST(CustomForm, OnPaintDrawsOnTheFormsCanvas) {
    TForm form;
    form.SetBounds(0, 0, 120, 80);
    form.SetColor(clWhite);
    form.OnPaint = [&](QObject*) {
        form.Canvas()->Brush()->SetColor(clRed);
        form.Canvas()->FillRect(QRect(10, 10, 20, 20));
    };
    form.Show();
    // grab renders the form into a pixmap right away, so OnPaint runs without waiting for the
    // window system.
    const QImage image = form.grab().toImage();
    // The red square covers 10 to 29 in both directions, so (15, 15) lies inside it and (50, 50)
    // shows the form's own colour.
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    // The paint event's painter is lent only while OnPaint runs; afterwards the canvas draws on
    // the form's overlay image.
    const QPainter* outside = form.Canvas()->Painter();
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->device()->devType(), QInternal::Image);
}

TEST(CustomForm, BoundsAreTheFrameAndClientSizesTheInside) {
    TForm form;
    form.SetClientWidth(200);
    form.SetClientHeight(150);
    EXPECT_EQ(form.ClientWidth(), 200);
    EXPECT_EQ(form.ClientHeight(), 150);
    // The client rectangle starts at (0, 0) whatever the frame around it measures.
    EXPECT_EQ(form.ClientRect(), QRect(0, 0, 200, 150));
}

// A window the program moves with Qt's own call (as the cell pickers drop down under their cell)
// before the window manager framed it: its bounds are where it went, and framing it does not put
// it back where it was sized.
TEST(CustomForm, AWindowMovedBeforeItIsFramedKeepsTheNewPlace) {
    TForm form;
    form.SetBounds(0, 0, 300, 170);
    // This bypasses SetBounds, so the form has to learn its new place from Qt.
    form.move(200, 120);
    form.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.BoundsRect().topLeft(), QPoint(200, 120));
    EXPECT_EQ(form.BoundsRect().size(), QSize(300, 170));
    // The same once the window is shown: bounds follow a move that did not come through SetBounds.
    form.move(240, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.BoundsRect().topLeft(), QPoint(240, 60));
}

/*
 * Checks a cool bar holding a tool bar and an edit, first under size changes and then under
 * design-mode drags. The fixture builds both bands on an active form before each test. Mouse
 * events are made by hand and delivered synchronously, so results can be read right after each
 * call.
 */
#include "controls/CoolBarEx.h"

#include "forms/CustomForm.h"
#include "widgets/CustomEdit.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Pos is local to the widget, and the global position is derived from it. Buttons are those still
// held after the event, which is why a release passes none.
void coolBarMouse(QWidget* Widget, QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                  QPoint Pos, Qt::KeyboardModifiers Modifiers = {}) {
    QMouseEvent event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons, Modifiers);
    QApplication::sendEvent(Widget, &event);
}

class CoolBarExTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 400, 200);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        bar = new TCoolBarEx(&form);
        bar->SetParent(&form);
        // Without an alignment the bar keeps the bounds and widths the tests give it.
        bar->SetAlign(vcl::TAlign::alNone);
        bar->SetBounds(8, 8, 300, 60);
        toolBar = new TToolBar(&form);
        toolBar->SetParent(bar);
        toolBar->SetButtonWidth(23);
        for (int i = 0; i < 4; ++i)
            (new TToolButton(&form))->SetParent(toolBar);
        edit = new TEdit(&form);
        edit->SetParent(bar);
        // Giving the two controls their parent made the bands, in that order: 0 for the tool bar,
        // 1 for the edit.
        ASSERT_EQ(bar->Bands()->Count(), 2);
        // Both bands in one row: the last band of a row takes the rest of it.
        bar->Bands()->Items(1)->SetBreak(false);
        bar->Bands()->Items(1)->SetWidth(150);
    }

    TForm form;
    TCoolBarEx* bar = nullptr;
    TToolBar* toolBar = nullptr;
    TEdit* edit = nullptr;
};

// Every size change fits the tool bar's band to its buttons; the edit's band keeps its width.
TEST_F(CoolBarExTest, EverySizeChangeFitsTheToolBarBand) {
    int sizes = 0;
    bar->OnSize = [&](QObject*) { ++sizes; };
    // Each width differs from the one before, starting from 300, so the three steps give exactly
    // three OnSize calls.
    for (const int width : {320, 260, 380}) {
        bar->SetWidth(width);
        EXPECT_EQ(toolBar->Width(), 97) << width;
        EXPECT_EQ(bar->Bands()->Items(0)->Width(), 110) << width;
        EXPECT_EQ(bar->Bands()->Items(1)->Width(), 150) << width;
    }
    EXPECT_EQ(sizes, 3);
    bar->SetFileName(QStringLiteral("Leiste.png"));
    EXPECT_EQ(bar->property("FileName").toString(), QStringLiteral("Leiste.png"));
}

// In design mode a left drag moves the bar and ends in AfterMoveControl; with Ctrl at the release
// the bar stays where it was.
TEST_F(CoolBarExTest, ADesignDragMovesAndACtrlReleaseLeavesTheBar) {
    int afterMoves = 0;
    bar->AfterMoveControl = [&](QObject*) { ++afterMoves; };
    bar->SetEditMode(true);
    const QRect before = bar->BoundsRect();
    coolBarMouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(150, 30));
    coolBarMouse(bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(170, 40));
    // Ctrl is held at the release alone; the press and the move are those of an ordinary drag.
    coolBarMouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(170, 40),
                 Qt::ControlModifier);
    EXPECT_EQ(bar->BoundsRect(), before);
    EXPECT_EQ(afterMoves, 0);
    EXPECT_FALSE(bar->MousePressed);

    coolBarMouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(150, 30));
    coolBarMouse(bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(170, 40));
    coolBarMouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(170, 40));
    // From (150, 30) to (170, 40) is 20 across and 10 down.
    EXPECT_EQ(bar->BoundsRect(), before.translated(20, 10));
    EXPECT_EQ(afterMoves, 1);
    EXPECT_TRUE(bar->EditorSelect());
}

} // namespace

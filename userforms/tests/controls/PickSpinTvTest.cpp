// Spin buttons in a grid's focused cell (offscreen): the steps with and without bounds, decimal and
// unreadable cells, greyed buttons, the repetition speeding up and stopping at a refused step, and
// a dead picker leaving the tree at once.
#include "controls/PickSpinTv.h"
#include "CellPickerHostTest.h"

#include <QTest>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Column 1 of the first row spins; the host keeps what it is handed unless refuse is set.
class PickSpinTvTest : public test::CellPickerHostTest {
protected:
    // The handlers go onto the tree before Initialisize passes the tree to the picker.
    // windowClicks therefore counts calls of a handler that was there before the picker, which
    // lets the dead-picker test see that it still runs.
    void SetUp() override {
        CellPickerHostTest::SetUp();
        tree->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, const QString& Text) {
            written << Text;
            // A refused text is still logged in written; only the cell keeps its old text. An
            // empty written therefore proves that no step was even tried.
            if (!refuse)
                texts[Node] = Text;
        };
        tree->OnClick = [this](QObject*) { ++windowClicks; };
        picker = new TPickSpinTv(&form);
        // This handler and the next exclude each other through decimalStep, so column 1 belongs to
        // one of them at a time. Only this one passes enabled on, so greying has to be tested with
        // decimalStep at 0.
        picker->OnCanVisible = [this](TPickSpinTv*, TVirtualStringTree*, PVirtualNode, TColumnIndex Column,
                                      TPickSpinCanVisibleAnswer& Answer) {
            Answer.CanVisible = Column == 1 && decimalStep == 0;
            Answer.CanEnabled = enabled;
        };
        picker->OnCanVisibleFloat = [this](TPickSpinTv*, TVirtualStringTree*, PVirtualNode,
                                           TColumnIndex Column, TPickSpinCanVisibleAnswer& Answer,
                                           double& DecimalIncrement) {
            Answer.CanVisible = Column == 1 && decimalStep > 0;
            DecimalIncrement = decimalStep;
        };
        picker->Initialisize(tree);
        focusCell();
    }

    // Paints the focused cell (where the buttons find their place) and clicks the up or down one.
    void press(bool Up) {
        tree->viewport()->repaint();
        const QRect cell = tree->GetDisplayRect(first, 1, false);
        // The up button is hit a quarter of the height below the top, the down button a quarter
        // above the bottom. In a cell 20 high with top 0 that is y 5 and y 14, as QRect's bottom
        // is 19.
        const QPoint at(cell.left() + 8,
                        Up ? cell.top() + cell.height() / 4 : cell.bottom() - cell.height() / 4);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // The release lands near the cell's top left for both directions. The step already came with
    // the press, so a down click released over the upper half still counts down.
    void click(bool Up) {
        press(Up);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {},
                            tree->GetDisplayRect(first, 1, false).topLeft() + QPoint(8, 2));
    }

    TPickSpinTv* picker = nullptr;
    // 0 steps by whole numbers through OnCanVisible; a value above 0 goes through
    // OnCanVisibleFloat and is the step itself.
    double decimalStep = 0;
    bool enabled = true;
    bool refuse = false;
    int windowClicks = 0;
};

} // namespace

TEST_F(PickSpinTvTest, OneClickStepsTheCell) {
    struct Case {
        const char* Name;
        // Equal bounds of 0 and 0 stand for no bounds, which is why 0 may step down to -1 in such
        // a row.
        qint32 Min, Max;
        double Step;
        const char* Text;
        bool Up;
        const char* Expected;
    };
    const Case cases[] = {
        {"at the upper bound", 0, 10, 0, "10", true, "10"},
        {"at the lower bound", 0, 10, 0, "0", false, "0"},
        {"within the bounds", 0, 10, 0, "4", true, "5"},
        {"no bounds go negative", 0, 0, 0, "0", false, "-1"},
        {"decimal step on a comma text", 0, 0, 0.1, "1,2", true, "1,3"},
        {"decimal step down", 0, 0, 0.5, "0", false, "-0,5"},
        {"unreadable text steps from 0", 0, 0, 0, "x", true, "1"},
        {"unreadable decimal text", 0, 0, 0.25, "abc", true, "0,25"},
    };
    show();
    // The same picker and cell serve all rows, so each row sets both bounds, the step and the text
    // again. The text goes straight into texts, past OnNewText.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        picker->MinValue = c.Min;
        picker->MaxValue = c.Max;
        decimalStep = c.Step;
        texts[first] = QString::fromUtf8(c.Text);
        click(c.Up);
        EXPECT_EQ(texts[first], QString::fromUtf8(c.Expected));
        // Runs the event loop so that events still queued from this click are handled before the
        // next row changes the bounds.
        QTest::qWait(1);
    }
}

TEST_F(PickSpinTvTest, GreyedButtonsChangeNothing) {
    show();
    enabled = false;
    texts[first] = QStringLiteral("3");
    click(true);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(picker->StartTimer().isActive());
}

// The timer handlers are called by hand, so no real time has to pass. The press steps 0 to 1, and
// the repetition then runs at 100 ms up to repeat 10, at 50 ms from 11 to 40 and at 1 ms from 41.
TEST_F(PickSpinTvTest, HoldingRepeatsFasterAndARefusedStepStopsAtTheNextTick) {
    show();
    texts[first] = QStringLiteral("0");
    press(true);
    ASSERT_EQ(texts[first], QStringLiteral("1"));
    ASSERT_TRUE(picker->StartTimer().isActive());
    EXPECT_EQ(picker->StartTimer().interval(), 700);
    picker->StartTimerClick();
    ASSERT_TRUE(picker->RunTimer().isActive());
    const std::pair<int, int> intervals[] = {{10, 100}, {11, 50}, {40, 50}, {41, 1}};
    int repeats = 0;
    for (const auto& [after, interval] : intervals) {
        // repeats carries on from row to row, so the second row adds a single tick to the ten
        // before it.
        while (repeats < after) {
            picker->RunTimerClick();
            ++repeats;
        }
        EXPECT_EQ(picker->RunTimer().interval(), interval) << "after repeat " << after;
    }
    // 41 repeats and the press make 42. StartTimerClick thus only starts the run timer and adds no
    // step of its own.
    EXPECT_EQ(texts[first], QString::number(1 + repeats));
    // From here the handler drops the text, so the tick finds its step refused and has to stop
    // both timers.
    refuse = true;
    picker->RunTimerClick();
    EXPECT_FALSE(picker->RunTimer().isActive());
    EXPECT_FALSE(picker->StartTimer().isActive());
}

TEST_F(PickSpinTvTest, ReleasingStopsTheRepetition) {
    show();
    texts[first] = QStringLiteral("0");
    press(false);
    EXPECT_EQ(picker->DownState(), TPickSpinTv::TButtonState::btPush);
    // The step came with the press; the final -1 shows that the release adds no second one.
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, tree->GetDisplayRect(first, 1, false).center());
    EXPECT_FALSE(picker->StartTimer().isActive());
    EXPECT_EQ(picker->DownState(), TPickSpinTv::TButtonState::btNormal);
    EXPECT_EQ(texts[first], QStringLiteral("-1"));
}

TEST_F(PickSpinTvTest, ADeadPickerLeavesTheTreeAtOnceWhileTheWindowsClickRuns) {
    show();
    texts[first] = QStringLiteral("0");
    click(true);
    ASSERT_EQ(texts[first], QStringLiteral("1"));
    // The first click proved that the picker steps, so the unchanged text after SetIsDead comes
    // from the dead mark. The count is only compared as greater, leaving open how often one click
    // calls the handler.
    const int clicksBefore = windowClicks;
    picker->SetIsDead(true);
    click(true);
    EXPECT_EQ(texts[first], QStringLiteral("1"));
    EXPECT_GT(windowClicks, clicksBefore);
    EXPECT_EQ(picker->aTV(), nullptr);
}

TEST_F(PickSpinTvTest, AStepThatThrowsCountsAsRefusedAndStopsTheRepetition) {
    show();
    texts[first] = QStringLiteral("0");
    press(true);
    picker->StartTimerClick();
    ASSERT_TRUE(picker->RunTimer().isActive());
    // Replaced only once the repetition runs, so that the first step succeeds and the failure
    // falls into a tick. The exception must end inside RunTimerClick; one that got out would fail
    // the test.
    tree->OnNewText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, const QString&) {
        throw std::runtime_error("cell store failed");
    };
    picker->RunTimerClick();
    EXPECT_FALSE(picker->RunTimer().isActive());
    EXPECT_FALSE(picker->ChangeNodeValue());
}

TEST_F(PickSpinTvTest, APressBesideTheButtonsOnlyReturnsThemToNormal) {
    show();
    texts[first] = QStringLiteral("5");
    tree->viewport()->repaint();
    const QRect cell = tree->GetDisplayRect(first, 1, false);
    // Hovering first makes the up button hot, so that the later btNormal is a real change. The
    // press 40 pixels in lies beside the buttons, which were hit 8 pixels in.
    QTest::mouseMove(tree->viewport(), QPoint(cell.left() + 8, cell.top() + 2));
    EXPECT_EQ(picker->UpState(), TPickSpinTv::TButtonState::btHot);
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 40, cell.center().y()));
    EXPECT_EQ(picker->UpState(), TPickSpinTv::TButtonState::btNormal);
    EXPECT_EQ(texts[first], QStringLiteral("5"));
    EXPECT_FALSE(picker->StartTimer().isActive());
}

/*
 * Drives the tree's header as a user and a program would, and checks that the column objects, Qt's
 * header view and the tree's events agree. The fixture shows a small tree and connects handlers
 * that turn events into text lines in a shared log, so a test compares a whole sequence of events
 * with one list. Synthetic mouse events go to the view's viewport and come back through those
 * handlers. Direct calls on the columns are checked through widths, positions and the view's
 * sections. Tests that make changes beforehand clear the log first if those changes would add
 * lines.
 */
#include "tree/VTHeader.h"
#include "drawing/FontConvert.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMetaEnum>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace korvanta;
using vt::TVTColumnOption;
using vt::TVTHeaderOption;

namespace {

// A tree with three columns of 100 pixels, "A", "B" and "C", its header shown, no frame, so that
// its client width is its width.
class VTHeaderTest : public ::testing::Test {
protected:
    // The handlers are connected last, so adding the columns, sizing them and showing the tree
    // leave no lines for the tests to allow for.
    void SetUp() override {
        tree = std::make_unique<TVirtualStringTree>();
        tree->setFrameShape(QFrame::NoFrame);
        // Columns wider than the tree, such as the one dragged to 10 000 pixels, then bring no
        // scroll bar into the layout.
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        header = tree->Header();
        // A new header starts hidden, as HeightFontAndVisibility checks, and the mouse tests need
        // a view with a real height to aim at.
        header->SetOptions(header->Options() | TVTHeaderOption::hoVisible);
        for (const char* text : {"A", "B", "C"}) {
            TVirtualTreeColumn* column = header->Columns()->Add();
            column->SetText(QString::fromLatin1(text));
            column->SetWidth(100);
        }
        // 400 pixels leave 100 free to the right of the three columns. The click at x = 350 and
        // the sums of the auto-size test depend on that gap.
        tree->resize(400, 200);
        tree->show();
        view = tree->header();
        log.clear();
        tree->OnHeaderClick = [this](TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo) {
            EXPECT_EQ(Sender, header);
            log << QStringLiteral("Click %1 %2 %3")
                       .arg(HitInfo.Column)
                       .arg(button(HitInfo.Button), shift(HitInfo.Shift));
        };
        tree->OnHeaderMouseDown = [this](TVTHeader*, vcl::TMouseButton Button, vcl::TShiftState Shift, int,
                                         int) {
            log << QStringLiteral("Down %1 %2").arg(button(Button), shift(Shift));
        };
        tree->OnHeaderMouseUp = [this](TVTHeader*, vcl::TMouseButton Button, vcl::TShiftState Shift, int,
                                       int) {
            log << QStringLiteral("Up %1 %2").arg(button(Button), shift(Shift));
        };
        tree->OnColumnResize = [this](TVTHeader*, TColumnIndex Column) {
            log << QStringLiteral("Resize %1").arg(Column);
        };
        tree->OnHeaderDragged = [this](TVTHeader*, TColumnIndex Column, int OldPosition) {
            log << QStringLiteral("Dragged %1 from %2").arg(Column).arg(OldPosition);
        };
    }
    static QString button(vcl::TMouseButton Button) {
        // The enum's own key names appear in the log, so renaming a key changes the expected
        // lines.
        return QString::fromLatin1(QMetaEnum::fromType<vcl::TMouseButton>().valueToKey(int(Button)));
    }
    static QString shift(vcl::TShiftState Shift) {
        // valueToKeys joins the set flags with "|", as in "ssShift|ssLeft". An empty set is
        // written as "[]" so that it stays visible in a log line.
        return Shift ? QString::fromLatin1(QMetaEnum::fromType<vcl::TShiftState>().valueToKeys(int(Shift)))
                     : "[]";
    }
    TVirtualTreeColumn* column(TColumnIndex Index) const { return header->Columns()->Items(Index); }
    // Copies the current options and clears one flag, so the column's other options stay as they
    // were.
    void switchOff(TColumnIndex Index, TVTColumnOption Option) {
        column(Index)->SetOptions(column(Index)->Options().setFlag(Option, false));
    }
    // In viewport coordinates, so it follows moved and resized sections. Column 1 starts at 100
    // and is 100 wide, which gives x = 150.
    QPoint middleOf(TColumnIndex Column) const {
        return QPoint(view->sectionViewportPosition(Column) + view->sectionSize(Column) / 2,
                      view->height() / 2);
    }
    // The last pixel that still belongs to the section, 99 for column 0 at its first width. It
    // lies close enough to the edge for the header to take a press there as a grab of the divider.
    QPoint dividerOf(TColumnIndex Column) const {
        return QPoint(view->sectionViewportPosition(Column) + view->sectionSize(Column) - 1,
                      view->height() / 2);
    }
    // Mouse events straight to the header, as the window system sends them: the buttons held after
    // the event, the changing button, the keys.
    void mouse(QEvent::Type Type, QPoint Point, Qt::MouseButton Button = Qt::LeftButton,
               Qt::KeyboardModifiers Modifiers = {}) {
        // A move leaves buttonsHeld alone, so the button of the last press still counts as held
        // during a drag. A press must therefore come before the moves.
        if (Type != QEvent::MouseMove)
            buttonsHeld = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
        // Qt's convention for moves is NoButton as the changing button, with the held ones passed
        // separately.
        QMouseEvent event(Type, Point, view->viewport()->mapToGlobal(Point),
                          Type == QEvent::MouseMove ? Qt::NoButton : Button, buttonsHeld, Modifiers);
        // The header view is a scroll area and takes its mouse input through the viewport.
        // sendEvent delivers at once, so the log is complete when this returns.
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
    void drag(QPoint From, QPoint To) {
        mouse(QEvent::MouseButtonPress, From);
        // A first step of 20 pixels towards the target takes the pointer past Qt's start-drag
        // distance, so that the section move has begun before the move to the target arrives.
        mouse(QEvent::MouseMove, From + QPoint(From.x() < To.x() ? 20 : -20, 0));
        mouse(QEvent::MouseMove, To);
        mouse(QEvent::MouseButtonRelease, To);
    }
    // One string instead of a list, so that a failed comparison prints readable lines.
    static std::string lines(const QStringList& Lines) { return Lines.join(QLatin1Char('\n')).toStdString(); }
    // Gives the position of each column in index order: {2, 0, 1} means that column 0 is shown
    // last. On the way it checks that the view's visual order is the same, so tests that call it
    // check both sides.
    QVector<int> positions() const {
        QVector<int> result;
        for (int i = 0; i < header->Columns()->Count(); ++i) {
            result << column(i)->Position();
            EXPECT_EQ(view->visualIndex(i), column(i)->Position()) << "the view follows the columns";
        }
        return result;
    }

    // Declared before log and so destroyed after it. The handlers write to log, which is why the
    // tree's destruction must not call them; TheTreesEndReportsNoColumnChanges checks this.
    std::unique_ptr<TVirtualStringTree> tree;
    // This pointer and view point into the tree, which owns both objects. They dangle once tree is
    // reset.
    TVTHeader* header = nullptr;
    QHeaderView* view = nullptr;
    QStringList log;
    Qt::MouseButtons buttonsHeld;
};

// One click scenario on column 1 with the log it must produce. Name becomes part of the test's
// name, so it may hold just letters, digits and underscores and must be unique.
struct HeaderClickCase {
    const char* Name;
    Qt::MouseButton Button;
    Qt::KeyboardModifiers Modifiers;
    bool Double;
    QStringList Log;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HeaderClickCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const HeaderClickCase& c, std::ostream* os) {
    *os << c.Name;
}

// Adds the parameter to the existing fixture, so SetUp and the mouse helpers are shared with the
// plain tests.
class VTHeaderClicks : public VTHeaderTest, public ::testing::WithParamInterface<HeaderClickCase> {};

} // namespace

// ---- clicks: our own handling with the click's button, keys and place ----------------------------

TEST_P(VTHeaderClicks, ReachTheTreeWithButtonAndShiftState) {
    const HeaderClickCase& c = GetParam();
    mouse(QEvent::MouseButtonPress, middleOf(1), c.Button, c.Modifiers);
    mouse(QEvent::MouseButtonRelease, middleOf(1), c.Button, c.Modifiers);
    // Qt sends the second press of a double click as MouseButtonDblClick in place of a normal
    // press, so the full sequence is press, release, double click, release.
    if (c.Double) {
        mouse(QEvent::MouseButtonDblClick, middleOf(1), c.Button, c.Modifiers);
        mouse(QEvent::MouseButtonRelease, middleOf(1), c.Button, c.Modifiers);
    }
    EXPECT_EQ(lines(log), lines(c.Log));
}

// The pressed button is part of the shift state for Down but gone from it at Up, where it is no
// longer held. A single click is reported with the state of the release; the second click of a
// double click carries ssLeft|ssDouble, the same state as its Down.
INSTANTIATE_TEST_SUITE_P(
    Cases, VTHeaderClicks,
    ::testing::Values(
        HeaderClickCase{
            "Plain", Qt::LeftButton, {}, false, {"Down mbLeft ssLeft", "Click 1 mbLeft []", "Up mbLeft []"}},
        HeaderClickCase{"Shift",
                        Qt::LeftButton,
                        Qt::ShiftModifier,
                        false,
                        {"Down mbLeft ssShift|ssLeft", "Click 1 mbLeft ssShift", "Up mbLeft ssShift"}},
        HeaderClickCase{"Ctrl",
                        Qt::LeftButton,
                        Qt::ControlModifier,
                        false,
                        {"Down mbLeft ssCtrl|ssLeft", "Click 1 mbLeft ssCtrl", "Up mbLeft ssCtrl"}},
        HeaderClickCase{"ShiftCtrl",
                        Qt::LeftButton,
                        Qt::ShiftModifier | Qt::ControlModifier,
                        false,
                        {"Down mbLeft ssShift|ssCtrl|ssLeft", "Click 1 mbLeft ssShift|ssCtrl",
                         "Up mbLeft ssShift|ssCtrl"}},
        HeaderClickCase{"Right",
                        Qt::RightButton,
                        {},
                        false,
                        {"Down mbRight ssRight", "Click 1 mbRight []", "Up mbRight []"}},
        HeaderClickCase{"Double",
                        Qt::LeftButton,
                        {},
                        true,
                        {"Down mbLeft ssLeft", "Click 1 mbLeft []", "Up mbLeft []",
                         "Down mbLeft ssLeft|ssDouble", "Click 1 mbLeft ssLeft|ssDouble", "Up mbLeft []"}}),
    [](const ::testing::TestParamInfo<HeaderClickCase>& info) { return std::string(info.param.Name); });

TEST_F(VTHeaderTest, ClicksBesideTheColumnsAreForNoColumnAndLockedColumnsGetNone) {
    // The three points are worked out before the first click: 350 lies beyond the last column's
    // end at 300, and the others are the middles 50 and 250.
    for (QPoint point : {QPoint(350, view->height() / 2), middleOf(0), middleOf(2)}) {
        mouse(QEvent::MouseButtonPress, point);
        mouse(QEvent::MouseButtonRelease, point);
        // Runs once, after the click beside the columns. From then on column 0 takes no clicks and
        // column 2 is disabled, so their presses still give Down and Up but no Click line.
        if (point.x() == 350) {
            switchOff(0, TVTColumnOption::coAllowClick);
            switchOff(2, TVTColumnOption::coEnabled);
        }
    }
    EXPECT_EQ(lines(log),
              lines({"Down mbLeft ssLeft", "Click -1 mbLeft []", "Up mbLeft []", "Down mbLeft ssLeft",
                     "Up mbLeft []", "Down mbLeft ssLeft", "Up mbLeft []"}));
}

// ---- widths ---------------------------------------------------------------------------------------

TEST_F(VTHeaderTest, ADividerDragKeepsTheLimitsAndReportsOnce) {
    // Qt's header takes no positions left of its start: the left edge is as far as it goes.
    drag(dividerOf(0), QPoint(0, view->height() / 2));
    // The pointer goes from 99 to 0, which would leave a width of 1; the column stops at 10. The
    // drag consists of two moves, yet one Resize line is expected.
    EXPECT_EQ(column(0)->Width(), 10);
    EXPECT_EQ(view->sectionSize(0), 10);
    EXPECT_EQ(lines(log), lines({"Down mbLeft ssLeft", "Resize 0", "Up mbLeft []"}));

    log.clear();
    // dividerOf is asked again, since the divider now stands at 9 instead of 99.
    drag(dividerOf(0), QPoint(20000, view->height() / 2));
    EXPECT_EQ(column(0)->Width(), 10000);
    EXPECT_EQ(lines(log), lines({"Down mbLeft ssLeft", "Resize 0", "Up mbLeft []"}));
}

TEST_F(VTHeaderTest, SetWidthKeepsTheLimitsAndReports) {
    column(1)->SetMinWidth(30);
    // 5 is raised to the minimum of 30, which changes the width from 100 and gives the one Resize
    // line. Setting 30 again changes nothing and must stay silent.
    column(1)->SetWidth(5);
    EXPECT_EQ(column(1)->Width(), 30);
    column(1)->SetWidth(30);
    // The maximum of 20 is itself raised to 30. The width already fits, so this adds no line
    // either.
    column(1)->SetMaxWidth(20); // never below the minimum
    EXPECT_EQ(column(1)->MaxWidth(), 30);
    EXPECT_EQ(view->sectionSize(1), 30);
    EXPECT_EQ(lines(log), lines({"Resize 1"}));
}

TEST_F(VTHeaderTest, PercentWidthsFollowTheClientWidthOnlyWhenSwitchedOn) {
    column(0)->WidthPercent = 25;
    column(1)->WidthPercent = 75;
    // With the third column hidden, the shares of 25 and 75 fill the whole client width.
    switchOff(2, TVTColumnOption::coVisible);
    tree->resize(800, 200);
    EXPECT_EQ(column(0)->Width(), 100); // off: WidthPercent is only kept

    tree->ColumnWidthsInPercent = true;
    // The tree stood at 800, so this is a real change of size from which the widths are worked
    // out: 25 % of 400 is 100 and 75 % is 300.
    tree->resize(400, 200);
    EXPECT_EQ(tree->ClientWidth(), 400);
    EXPECT_EQ(column(0)->Width(), 100);
    EXPECT_EQ(column(1)->Width(), 300);
    tree->resize(800, 200);
    EXPECT_EQ(column(0)->Width(), 200);
    EXPECT_EQ(column(1)->Width(), 600);
    EXPECT_EQ(view->sectionSize(1), 600);
    // A width set by hand becomes the column's share.
    column(0)->SetWidth(400);
    // 400 of the 800 client pixels is half. The next two sizes rely on this new share and no
    // longer on the 25 set at the start.
    EXPECT_DOUBLE_EQ(column(0)->WidthPercent, 50.0);
    tree->resize(402, 200); // 201 for 50 %: the half goes to the even neighbour
    EXPECT_EQ(column(0)->Width(), 201);
    // Rounding halves upwards would give 201 here, so this size tells the two ways of rounding
    // apart.
    tree->resize(401, 200); // 200.5
    EXPECT_EQ(column(0)->Width(), 200);
}

TEST_F(VTHeaderTest, TheAutoSizeColumnTakesTheFreeWidth) {
    header->SetAutoSizeIndex(1);
    EXPECT_EQ(column(1)->Width(), 100); // not without hoAutoResize
    header->SetOptions(header->Options() | TVTHeaderOption::hoAutoResize);
    // The free width is the client width less the other visible columns: 400 - 100 - 100 = 200.
    // The same sum gives 300 at 500 pixels, 250 once column 0 has 150, and 350 when column 2 no
    // longer counts.
    EXPECT_EQ(column(1)->Width(), 200);
    tree->resize(500, 200);
    EXPECT_EQ(column(1)->Width(), 300);
    column(0)->SetWidth(150);
    EXPECT_EQ(column(1)->Width(), 250);
    switchOff(2, TVTColumnOption::coVisible);
    EXPECT_EQ(column(1)->Width(), 350);
    EXPECT_EQ(view->sectionSize(1), 350);
}

// ---- places ---------------------------------------------------------------------------------------

TEST_F(VTHeaderTest, DraggingASectionRenumbersAndReportsTheOldPosition) {
    // From x = 50 to x = 280, past the middle of the last section, so that column 0 lands behind
    // C. A press that turns into a drag gives no Click line.
    drag(middleOf(0), middleOf(2) + QPoint(30, 0));
    EXPECT_EQ(positions(), QVector<int>({2, 0, 1}));
    EXPECT_EQ(lines(log), lines({"Down mbLeft ssLeft", "Dragged 0 from 0", "Up mbLeft []"}));
    EXPECT_EQ(header->Columns()->ColumnFromPosition(0), 1);
}

TEST_F(VTHeaderTest, AColumnThatMayNotBeDraggedStays) {
    switchOff(0, TVTColumnOption::coDraggable);
    drag(middleOf(0), middleOf(2) + QPoint(30, 0));
    EXPECT_EQ(positions(), QVector<int>({0, 1, 2}));
    // The refusal concerns this one column; the header as a whole must still let sections move
    // afterwards.
    EXPECT_TRUE(view->sectionsMovable());
}

TEST_F(VTHeaderTest, StoredPositionsBecomeAPermutation) {
    // Column by column, as a stored layout is read: each takes its place, the others make room.
    column(0)->SetPosition(2);
    // After the first call the order is B, C, A. Moving B to place 2 pushes A back to 1 and gives
    // C, A, B, so the last call finds C already at 0.
    column(1)->SetPosition(2);
    column(2)->SetPosition(0);
    EXPECT_EQ(positions(), QVector<int>({1, 2, 0}));

    // Within an update the stored values are put in order at its end.
    header->Columns()->BeginUpdate();
    column(0)->SetPosition(2);
    // Columns 0 and 1 now both hold 2. The tie is settled by column index, which puts column 0 at
    // 1 and column 1 at 2.
    column(1)->SetPosition(2);
    column(2)->SetPosition(0);
    header->Columns()->EndUpdate();
    EXPECT_EQ(positions(), QVector<int>({1, 2, 0}));

    header->Columns()->BeginUpdate();
    // Values outside the range count just for their order: -3 comes first, then the two sevens by
    // index, giving places 1, 0 and 2.
    column(0)->SetPosition(7);
    column(1)->SetPosition(-3);
    column(2)->SetPosition(7);
    header->Columns()->EndUpdate();
    EXPECT_EQ(positions(), QVector<int>({1, 0, 2}));
    EXPECT_EQ(lines(log), ""); // no user drag
}

TEST_F(VTHeaderTest, HiddenColumnsAreSkippedByWalksAndPoints) {
    TVirtualTreeColumns& columns = *header->Columns();
    columns.Add()->SetWidth(100); // D
    switchOff(1, TVTColumnOption::coVisible);
    // The new column had place 3. Taking place 0 moves A, B and C one place on, so index order and
    // screen order differ in the checks below.
    column(3)->SetPosition(0);
    // Screen order: D, A, (B), C.
    EXPECT_EQ(columns.GetVisibleColumns(), QVector<TColumnIndex>({3, 0, 2}));
    EXPECT_EQ(columns.GetFirstVisibleColumn(), 3);
    EXPECT_EQ(columns.GetLastVisibleColumn(), 2);
    EXPECT_EQ(columns.GetNextVisibleColumn(0), 2);
    EXPECT_EQ(columns.GetPreviousVisibleColumn(2), 0);
    EXPECT_EQ(columns.GetNextVisibleColumn(2), InvalidColumn);
    EXPECT_EQ(columns.GetPreviousVisibleColumn(3), InvalidColumn);
    EXPECT_EQ(columns.TotalWidth(), 300);
    EXPECT_EQ(columns.ColumnFromPosition(QPoint(50, 1)), 3);
    EXPECT_EQ(columns.ColumnFromPosition(QPoint(150, 1)), 0);
    EXPECT_EQ(columns.ColumnFromPosition(QPoint(250, 1)), 2);
    // The visible widths end at 300. A point beyond them gives NoColumn, while a walk that runs
    // out of columns gives InvalidColumn.
    EXPECT_EQ(columns.ColumnFromPosition(QPoint(350, 1)), NoColumn);
    EXPECT_EQ(columns.ColumnFromPosition(2), 1); // places count hidden columns
    for (int i = 0; i < 4; ++i)
        switchOff(i, TVTColumnOption::coVisible);
    EXPECT_EQ(columns.GetFirstVisibleColumn(), InvalidColumn);
}

// The walks find the first, last, next and previous visible column by one look at each column; they
// must answer as the visible columns in position order do, also inside an update where stored
// positions may tie or lie outside: 1 000 random layouts.
TEST_F(VTHeaderTest, WalksAnswerAsTheVisibleColumnsInPositionOrderOnRandomLayouts) {
    TVirtualTreeColumns& columns = *header->Columns();
    // A fixed seed repeats the same layouts in each run, so the case number in a failure message
    // leads back to its layout.
    std::mt19937 random(193);
    for (int n = 0; n < 1000; ++n) {
        columns.Clear();
        const int count = int(random() % 9);
        for (int i = 0; i < count; ++i)
            columns.Add()->SetWidth(40);
        // One layout in three is checked with the update still open, before EndUpdate puts the
        // stored positions in order.
        const bool inUpdate = n % 3 == 0;
        if (inUpdate)
            columns.BeginUpdate();
        for (int i = 0; i < count; ++i) {
            if (random() % 3 == 0)
                switchOff(i, TVTColumnOption::coVisible);
            // Values run from -2 to 9 for at most eight columns, which produces ties as well as
            // places outside the range.
            if (random() % 2 == 0)
                column(i)->SetPosition(int(random() % 12) - 2);
        }
        // The reference for the checks below. The expected neighbours are found by plain searches
        // through this list.
        const QVector<TColumnIndex> visible = columns.GetVisibleColumns();
        EXPECT_EQ(columns.GetFirstVisibleColumn(), visible.isEmpty() ? InvalidColumn : visible.first())
            << "case " << n;
        EXPECT_EQ(columns.GetLastVisibleColumn(), visible.isEmpty() ? InvalidColumn : visible.last())
            << "case " << n;
        for (int i = 0; i < count; ++i) {
            const int position = column(i)->Position();
            TColumnIndex next = InvalidColumn;
            for (TColumnIndex c : visible)
                if (column(c)->Position() > position) {
                    next = c;
                    break;
                }
            TColumnIndex previous = InvalidColumn;
            for (auto c = visible.crbegin(); c != visible.crend(); ++c)
                if (column(*c)->Position() < position) {
                    previous = *c;
                    break;
                }
            ASSERT_EQ(columns.GetNextVisibleColumn(i), next) << "case " << n << ", column " << i;
            ASSERT_EQ(columns.GetPreviousVisibleColumn(i), previous) << "case " << n << ", column " << i;
        }
        if (inUpdate)
            columns.EndUpdate();
    }
}

// ---- columns come and go ------------------------------------------------------------------------

TEST_F(VTHeaderTest, WithoutColumnsTheTreeShowsColumnNoColumn) {
    // Attached before the columns are cleared, so it watches the model through the removal and the
    // later insertion and reports inconsistencies as Qt warnings.
    QAbstractItemModelTester tester(tree->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QList<TColumnIndex> asked;
    tree->OnGetText = [&](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, vt::TVSTTextType, QString&) {
        asked << Column;
    };
    tree->AddChild(nullptr);
    header->Columns()->Clear();
    EXPECT_EQ(header->MainColumn(), NoColumn);
    // The model keeps one column even when the header has none, so that nodes can still be shown.
    EXPECT_EQ(tree->model()->columnCount(), 1);
    // The returned text is not needed; reading it makes the tree call OnGetText, which notes the
    // column it was asked for.
    tree->model()->index(0, 0).data();
    EXPECT_EQ(asked.last(), NoColumn);
    TVirtualTreeColumn* only = header->Columns()->Add();
    EXPECT_EQ(header->MainColumn(), 0);
    tree->model()->index(0, 0).data();
    EXPECT_EQ(asked.last(), 0);
    EXPECT_EQ(only->Index(), 0);
}

TEST_F(VTHeaderTest, InsertedAndDeletedColumnsKeepTheMainAndAutoSizeColumn) {
    header->SetMainColumn(1);
    header->SetAutoSizeIndex(2);
    // A, B and C move on to the indexes 1, 2 and 3, and the main and auto-size indexes must move
    // with them. The places on screen stay, with the new column behind them.
    TVirtualTreeColumn* inserted = header->Columns()->Insert(0);
    EXPECT_EQ(inserted->Index(), 0);
    EXPECT_EQ(inserted->Position(), 3); // shown last
    EXPECT_EQ(column(1)->Text(), "A");
    EXPECT_EQ(header->MainColumn(), 2);
    EXPECT_EQ(header->AutoSizeIndex(), 3);
    EXPECT_EQ(tree->treePosition(), 2);
    header->Columns()->Delete(2); // the main column goes
    // The main column falls back to index 0, the inserted column, although that one is shown last.
    // The auto-size column C slides from 3 to 2.
    EXPECT_EQ(header->MainColumn(), 0);
    EXPECT_EQ(header->AutoSizeIndex(), 2);
    header->Columns()->Delete(2);
    EXPECT_EQ(header->AutoSizeIndex(), NoColumn);
    EXPECT_EQ(positions(), QVector<int>({1, 0}));
    EXPECT_EQ(tree->model()->columnCount(), 2);
    EXPECT_EQ(tree->model()->headerData(1, Qt::Horizontal).toString(), "A");
}

// ---- look -----------------------------------------------------------------------------------------

TEST_F(VTHeaderTest, HeightFontAndVisibility) {
    EXPECT_EQ(view->height(), 19);
    header->SetHeight(30);
    EXPECT_EQ(view->height(), 30);
    header->Font()->SetName(QStringLiteral("DejaVu Sans"));
    header->Font()->SetSize(12);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels.
    EXPECT_EQ(view->font().pixelSize(), 16);
    EXPECT_EQ(view->font().family(), "DejaVu Sans");
    header->SetOptions(header->Options().setFlag(TVTHeaderOption::hoVisible, false));
    EXPECT_TRUE(tree->isHeaderHidden());
    TVirtualStringTree fresh;
    EXPECT_TRUE(fresh.isHeaderHidden()); // a new header is hidden
    EXPECT_EQ(fresh.Header()->MainColumn(), NoColumn);
    EXPECT_EQ(fresh.Header()->AutoSizeIndex(), NoColumn);
}

TEST_F(VTHeaderTest, TheTreesEndReportsNoColumnChanges) {
    // The handlers are still connected here, so a resize or drag reported while the columns are
    // torn down would show in the log.
    tree.reset();
    EXPECT_EQ(lines(log), "");
}

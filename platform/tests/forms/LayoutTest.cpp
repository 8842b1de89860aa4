/*
 * Pins how forms lay out their children: docking, anchors, splitters, scrolling, label sizing and
 * children that join late. The Layout fixture builds one docked window on a form that counts its
 * alignment passes, so its tests can check both where the controls end and how many passes that
 * took. Bottom and right panes, scrolled containers and labels get small windows of their own. The
 * last test drives two windows through the same random steps and compares them after each, one
 * left to its short way of aligning a new child, the other aligned in full.
 */
#include "forms/CustomForm.h"
#include "widgets/Button.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScrollBox.h"
#include "widgets/Splitter.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace korvanta;
using vcl::TAlign;
using vcl::TAnchorKind;

namespace {

// A form that counts its alignment passes.
class TCountingForm : public TForm {
public:
    using TForm::TForm;
    int Passes = 0;

protected:
    // Counts passes over the form's own children only; a pass inside a docked panel runs that
    // panel's AlignControls. The base call does the real layout, so the form behaves as a plain
    // TForm would.
    void AlignControls(ControlCore* Trigger, QRect& Rect) override {
        ++Passes;
        TForm::AlignControls(Trigger, Rect);
    }
};

// Form goes to the constructor and Parent is where the control sits; they differ for a control
// inside a panel or scroll box. The alignment comes last, so the size across the docked edge is
// already there for it to keep: {0, 0, 10, 40} with alTop ends as 600 x 40, its width of 10
// replaced by the form's.
template <class T>
T* layoutPlace(TCustomForm& Form, ControlCore& Parent, QRect Bounds, TAlign Align = TAlign::alNone) {
    auto* control = new T(&Form);
    control->SetParent(&Parent);
    control->SetBounds(Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height());
    control->SetAlign(Align);
    return control;
}

// The window of the gallery's "layout" scene: top bar, left pane, splitter, client panel, and OK
// and Cancel anchored to the bottom right.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetClientWidth(600);
        form.SetClientHeight(400);
        top = layoutPlace<TPanel>(form, form, {0, 0, 10, 40}, TAlign::alTop);
        left = layoutPlace<TPanel>(form, form, {0, 0, 150, 10}, TAlign::alLeft);
        splitter = layoutPlace<TSplitter>(form, form, {150, 0, 3, 10}, TAlign::alLeft);
        // Gets what the docked controls leave: 600 - 150 - 3 = 447 wide and 400 - 40 = 360 high.
        // Its empty bounds play no part.
        client = layoutPlace<TPanel>(form, form, {}, TAlign::alClient);
        // Placed last, when the client panel has its 447 x 360. That fixes the margins the anchors
        // hold: 447 - 280 = 167 to the right and 360 - 335 = 25 to the bottom.
        ok = layoutPlace<TPanel>(form, *client, {200, 310, 80, 25});
        ok->SetAnchors(TAnchorKind::akRight | TAnchorKind::akBottom);
        // Building the window costs passes too; from here a test counts only its own.
        form.Passes = 0;
    }

    // GoogleTest makes a new fixture object for each test, so no test sees a window another has
    // resized.
    TCountingForm form;
    TPanel* top = nullptr;
    TPanel* left = nullptr;
    TSplitter* splitter = nullptr;
    TPanel* client = nullptr;
    TPanel* ok = nullptr;
};

} // namespace

TEST_F(Layout, AResizeAlignsOnceAndAnchorsFollow) {
    EXPECT_EQ(top->BoundsRect(), QRect(0, 0, 600, 40));
    EXPECT_EQ(left->BoundsRect(), QRect(0, 40, 150, 360));
    EXPECT_EQ(splitter->BoundsRect(), QRect(150, 40, 3, 360));
    EXPECT_EQ(client->BoundsRect(), QRect(153, 40, 447, 360));

    // Each setter changes one dimension and costs one pass. The client panel takes the whole gain
    // of 300, then of 200, and ok moves by the same amounts without growing.
    form.SetClientWidth(900);
    EXPECT_EQ(form.Passes, 1);
    form.SetClientHeight(600);
    EXPECT_EQ(form.Passes, 2);
    EXPECT_EQ(client->BoundsRect(), QRect(153, 40, 747, 560));
    EXPECT_EQ(ok->BoundsRect(), QRect(200 + 300, 310 + 200, 80, 25));

    // From the window system: one pass too.
    form.Show();
    // Width and height change together here, so the count goes from 2 to 3, where the two setters
    // above took a pass each. Showing the form must not add one.
    form.resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Passes, 3);
    EXPECT_EQ(client->BoundsRect(), QRect(153, 40, 547, 460));
}

// While alignment is disabled a written height is there at once, but nobody moves the neighbours.
// The single pass at EnableAlign then takes in all four changes: three bars of 20 and the top at
// 60 leave 400 - 60 - 60 = 280 for the client panel.
TEST_F(Layout, DisableAlignGathersChangesIntoOnePass) {
    form.DisableAlign();
    for (int i = 0; i < 3; ++i)
        layoutPlace<TPanel>(form, form, {0, 0, 10, 20}, TAlign::alBottom);
    top->SetHeight(60);
    EXPECT_EQ(form.Passes, 0);
    EXPECT_EQ(top->Height(), 60);
    form.EnableAlign();
    EXPECT_EQ(form.Passes, 1);
    EXPECT_EQ(client->BoundsRect(), QRect(153, 60, 447, 280));
}

TEST_F(Layout, TheSplitterKeepsMinSizeOnBothSides) {
    // With AutoSnap on, the drag by -1000 would close the pane instead of stopping at MinSize,
    // which is 30 here without being set.
    splitter->SetAutoSnap(false);
    ASSERT_EQ(splitter->ResizedControl(), left);
    splitter->MoveBy(40);
    EXPECT_EQ(left->Width(), 190);
    EXPECT_EQ(splitter->Left(), 190);
    splitter->MoveBy(-1000);
    EXPECT_EQ(left->Width(), 30);
    // The other limit comes from the client panel: the left pane may take 600 less the splitter's
    // 3 and the 30 the client keeps, which is 567.
    splitter->MoveBy(1000);
    EXPECT_EQ(client->Width(), 30) << "the rest keeps MinSize";
    EXPECT_EQ(left->Width(), 600 - 3 - 30);

    splitter->SetAutoSnap(true);
    splitter->MoveBy(-1000);
    EXPECT_EQ(left->Width(), 0) << "AutoSnap closes the pane";

    // The handler is asked before anything is resized. Its refusal leaves the pane closed at 0,
    // and one move asks only once.
    int refused = 0;
    splitter->OnCanResize = [&](QObject*, int&, bool& accept) {
        ++refused;
        accept = false;
    };
    splitter->MoveBy(100);
    EXPECT_EQ(left->Width(), 0);
    EXPECT_EQ(refused, 1);
}

// A bottom pane grows upwards: the bars docked below it (a status bar) stay at the bottom edge, in
// their order, whichever way the splitter is dragged; the same for a pane at the right.
TEST(LayoutBottomPane, GrowsTowardsTheSplitterAndTheBarsBelowItStayBelow) {
    for (const TAlign align : {TAlign::alBottom, TAlign::alRight}) {
        SCOPED_TRACE(int(align));
        const bool vertical = align == TAlign::alBottom;
        TForm form;
        form.SetClientWidth(600);
        form.SetClientHeight(400);
        layoutPlace<TPanel>(form, form, {}, TAlign::alClient);
        auto* splitter = layoutPlace<TSplitter>(form, form, {}, align);
        // The splitter was placed with empty bounds, so it needs its thickness in the direction it
        // is dragged: height for a bottom pane, width for a right one.
        vertical ? splitter->SetHeight(5) : splitter->SetWidth(5);
        auto* pane = layoutPlace<TPanel>(form, form, {0, 0, 100, 100}, align);
        auto* bar = layoutPlace<TPanel>(form, form, {0, 0, 20, 20}, align);
        // Docked in this order towards the edge: splitter, pane, bar.
        if (vertical) {
            // Among controls with the same alignment the position decides who docks nearer the
            // edge. Both values lie far outside the window and the bar's is the larger, so the bar
            // ends outermost; the pass then brings both back inside.
            pane->SetTop(2000);
            bar->SetTop(3000);
        } else {
            pane->SetLeft(2000);
            bar->SetLeft(3000);
        }
        const auto farEdge = [&](const ControlCore* Control) {
            return vertical ? Control->Top() + Control->Height() : Control->Left() + Control->Width();
        };
        const int edge = vertical ? form.ClientHeight() : form.ClientWidth();
        ASSERT_EQ(farEdge(bar), edge);
        ASSERT_EQ(splitter->ResizedControl(), pane);
        // A negative delta moves the splitter away from the edge and so enlarges the pane, hence
        // before - delta. The pane goes 100, 150, 120, 320; in the bottom case the last still
        // leaves the client panel 400 - 320 - 20 - 5 = 55, so MinSize does not cut the drag short.
        for (const int delta : {-50, 30, -200}) {
            const int before = vertical ? pane->Height() : pane->Width();
            splitter->MoveBy(delta);
            EXPECT_EQ(vertical ? pane->Height() : pane->Width(), before - delta) << delta;
            EXPECT_EQ(farEdge(bar), edge) << delta;
            EXPECT_EQ(farEdge(pane), vertical ? bar->Top() : bar->Left()) << delta;
        }
    }
}

// A drag that would leave the pane below MinSize closes it with AutoSnap, and stops at MinSize
// without.
TEST_F(Layout, ThePaneSnapsShutBelowMinSize) {
    // Each row starts from a width of 200 with MinSize 30. A drag by -170 leaves exactly 30 and
    // the pane stays open; -171 would leave 29, which closes it with AutoSnap and is held at 30
    // without.
    const struct {
        bool AutoSnap;
        int Delta;
        int Width;
    } drags[] = {{true, -150, 50}, {true, -170, 30},  {true, -171, 0},  {true, -185, 0},
                 {true, -1000, 0}, {false, -171, 30}, {false, -185, 30}};
    for (const auto& drag : drags) {
        // Set again for every row, since the row before may have closed the pane.
        left->SetWidth(200);
        splitter->SetMinSize(30);
        splitter->SetAutoSnap(drag.AutoSnap);
        splitter->MoveBy(drag.Delta);
        EXPECT_EQ(left->Width(), drag.Width) << "AutoSnap " << drag.AutoSnap << ", by " << drag.Delta;
    }
}

TEST_F(Layout, DraggingTheSplitterResizesItsNeighbourAndTellsOnMoved) {
    int moved = 0;
    splitter->OnMoved = [&](QObject*) { ++moved; };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 50));
    // Built by hand so that it carries the left button as held down; a move has no button of its
    // own, hence NoButton before it. From x 1 to x 26 is 25 pixels, and 150 + 25 = 175.
    QMouseEvent drag(QEvent::MouseMove, QPointF(26, 50), splitter->mapToGlobal(QPointF(26, 50)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(splitter, &drag);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(26, 50));
    EXPECT_EQ(left->Width(), 175);
    // Press, move and release are one drag and report once.
    EXPECT_EQ(moved, 1);
}

namespace {

// The parameter chooses the container: true for a scroll box inside a form, false for a form that
// scrolls itself. Both must give the same numbers.
class Scrolling : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(Scrolling, MovesTheChildrenAndBack) {
    TForm form;
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    TScrollingWinControl* container = nullptr;
    if (GetParam()) {
        auto* box = layoutPlace<TScrollBox>(form, form, {0, 0, 100, 100});
        container = box;
    } else {
        form.SetAutoScroll(true);
        container = &form;
    }
    auto* near = layoutPlace<TPanel>(form, *container, {10, 5, 20, 20});
    auto* far = layoutPlace<TPanel>(form, *container, {350, 10, 50, 20});
    // The range follows from the children: the far panel's right edge, 350 + 50.
    EXPECT_EQ(container->HorzScrollBar()->Range(), 400);
    container->HorzScrollBar()->SetPosition(30);
    // Scrolling shifts the children's own Left, so 10 becomes -20 and 350 becomes 320; code that
    // reads Left in a scrolled container must add ScrollOffset to get the place in the content.
    EXPECT_EQ(near->Left(), -20);
    EXPECT_EQ(far->Left(), 320);
    EXPECT_EQ(container->ScrollOffset(), QPoint(30, 0));
    container->HorzScrollBar()->SetPosition(0);
    EXPECT_EQ(near->Left(), 10);
    EXPECT_EQ(far->Left(), 350);

    // Beyond the range the position stops at its end.
    container->HorzScrollBar()->SetPosition(100000);
    EXPECT_EQ(container->HorzScrollBar()->Position(), 400 - container->ClientWidth());
}

INSTANTIATE_TEST_SUITE_P(Containers, Scrolling, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ScrollBox" : "AutoScrollForm");
                         });

TEST(ScrolledLayout, AnAnchoredChildOfAScrolledBoxKeepsItsPlaceInTheContent) {
    TForm form;
    auto* box = layoutPlace<TScrollBox>(form, form, {0, 0, 200, 100});
    auto* far = layoutPlace<TPanel>(form, *box, {300, 10, 40, 20});
    box->HorzScrollBar()->SetPosition(50);
    // The new height makes the box align its children while it is scrolled by 50. The panel must
    // stay at 300 - 50 = 250; a pass that took its place in the content for its Left would put it
    // back at 300.
    box->SetHeight(150);
    EXPECT_EQ(far->Left(), 250) << "an alignment pass leaves the scrolled child where it is";
}

TEST(LabelAutoSize, AnAutoSizedLabelKeepsAWrittenWidthUntilItsTextChanges) {
    TLabel label;
    label.SetText(QStringLiteral("Kurz"));
    const int shortWidth = label.Width();
    label.SetText(QStringLiteral("Ein viel längerer Text"));
    EXPECT_GT(label.Width(), shortWidth);
    // A written width holds, also through a move; only the next change of text measures the label
    // again.
    label.SetWidth(300);
    label.SetLeft(5);
    EXPECT_EQ(label.Width(), 300);
    label.SetText(QStringLiteral("Kurz"));
    EXPECT_LT(label.Width(), 300);
}

// A control that joins its parent without alignment is aligned alone, and only its own pair of the
// tab order is chained; the window must end up as a full pass over every child and a full chain
// would leave it. Random steps (joins of panels, edits, buttons and labels with anchors and minimum
// widths, resizes, moves, and in the second half re-alignments and aligned panels) on two windows,
// the second aligned and chained in full after every join: 1 000 steps, bounds and the focus chain
// compared after each.
TEST(LayoutJoin, AJoiningChildLeavesTheWindowAsAFullPassWouldOnRandomSteps) {
    // A fixed seed, so a failing step comes back when the same build runs again.
    std::mt19937 random(193);
    const auto pick = [&](int N) { return int(random() % unsigned(N)); };
    // Half of the entries are alNone, so unaligned joins stay frequent in the second half too.
    const TAlign aligns[] = {TAlign::alNone, TAlign::alNone, TAlign::alNone,   TAlign::alNone,
                             TAlign::alTop,  TAlign::alLeft, TAlign::alBottom, TAlign::alClient};
    for (const bool withAligned : {false, true}) {
        TForm windows[2];
        std::vector<ControlCore*> controls[2];
        for (TForm& window : windows) {
            window.SetClientWidth(500);
            window.SetClientHeight(400);
        }
        // Follows Qt's ring of focus widgets from the window until it comes round. The widgets of
        // the two windows are different objects, so they are turned into their index in controls
        // to be comparable; widgets not in that list are left out.
        const auto focusChain = [&](int W) {
            std::vector<int> order;
            QWidget* start = &windows[W];
            for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
                for (size_t i = 0; i < controls[W].size(); ++i)
                    if (&controls[W][i]->Widget() == w)
                        order.push_back(int(i));
            return order;
        };
        for (int step = 0; step < 500; ++step) {
            // Without controls the only possible step is a join, as moves and re-alignments need a
            // target. The first half draws from 0 to 4 and so never reaches the re-alignment in
            // the default case.
            const int action = controls[0].empty() ? 0 : pick(withAligned ? 6 : 5);
            const int kind = pick(4);
            // -1 stands for the window itself. Everything random is drawn before the loop over the
            // windows, so that both get the same step.
            const int parent = controls[0].empty() || pick(3) == 0 ? -1 : pick(int(controls[0].size()));
            const QRect bounds(pick(300), pick(300), 5 + pick(150), 5 + pick(100));
            const TAlign align = withAligned ? aligns[pick(std::size(aligns))] : TAlign::alNone;
            const vcl::TAnchors anchors = pick(3) == 0
                                              ? vcl::TAnchors(TAnchorKind::akRight | TAnchorKind::akBottom)
                                              : vcl::TAnchors(TAnchorKind::akLeft | TAnchorKind::akTop);
            const int target = controls[0].empty() ? 0 : pick(int(controls[0].size()));
            const int minWidth = pick(4) == 0 ? 40 : 0;
            for (int w = 0; w < 2; ++w) {
                TForm& window = windows[w];
                switch (action) {
                case 0:
                case 1: {
                    ControlCore* control = nullptr;
                    if (kind == 0)
                        control = new TEdit(&window);
                    else if (kind == 1)
                        control = new TButton(&window);
                    else if (kind == 2)
                        control = new TLabel(&window);
                    else
                        control = new TPanel(&window);
                    // Bounds, anchors and minimum width are set before the control has a parent,
                    // so that SetParent is the moment at which it joins and gets aligned.
                    control->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
                    control->SetAnchors(anchors);
                    control->Constraints()->SetMinWidth(minWidth);
                    if (kind == 3)
                        control->SetAlign(align);
                    // Only panels take children; a drawn edit, button or label falls back to the
                    // window. The index means the same kind of control in both windows, as both
                    // lists grow in step.
                    ControlCore* into =
                        parent < 0 || !qobject_cast<TPanel*>(&controls[w][size_t(parent)]->Self())
                            ? &window
                            : controls[w][size_t(parent)];
                    control->SetParent(into);
                    controls[w].push_back(control);
                    // The second window is the yardstick: it aligns every child of the parent
                    // again and writes the tab order back unchanged to have it chained in full.
                    // The first window must match without either.
                    if (w == 1) {
                        into->Realign();
                        control->SetTabOrder(control->TabOrder());
                    }
                    break;
                }
                case 2:
                    window.SetClientWidth(300 + (step % 7) * 40);
                    break;
                case 3:
                    controls[w][size_t(target)]->SetBounds(bounds.left(), bounds.top(), bounds.width(),
                                                           bounds.height());
                    break;
                case 4:
                    window.SetClientHeight(250 + (step % 5) * 50);
                    break;
                default:
                    controls[w][size_t(target)]->SetAlign(align);
                    break;
                }
            }
            // The assertions end the test at the first difference, as later steps would only build
            // on it and hide the step that caused it.
            for (size_t i = 0; i < controls[0].size(); ++i)
                ASSERT_EQ(controls[0][i]->BoundsRect(), controls[1][i]->BoundsRect())
                    << (withAligned ? "with" : "without") << " aligned controls, step " << step
                    << ", control " << i;
            ASSERT_EQ(focusChain(0), focusChain(1)) << "step " << step;
        }
    }
}

// The editing geometry of the print layout's graphic objects: box handles, drags and keys with the
// grid, aspect ratio and page limits; balloon tails; arrow and line outlines, handles, drags and
// keys; the list's hit tests.
#include "objects/GR32EventHandler.h"
#include "objects/GraficObjs.h"

#include "os/VirtualKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

using namespace korvanta;

namespace {

using M = TMouseMoveMode;
using vcl::TShiftFlag;

// Rectangles and points as arrays, which the test framework prints.
std::array<int, 4> graficEditQuad(const TRect& R) {
    return {R.Left, R.Top, R.Right, R.Bottom};
}

// The list's rectangles and points have no printer of their own for a failed expectation, so
// comparisons go through arrays; both sides of a comparison need the same helper.
std::array<int, 2> graficEditPt(const TPoint& P) {
    return {P.X, P.Y};
}

const vcl::TShiftState graficEditNone;
// Ctrl together with the left button, and nothing else, is the state that puts a drag on the grid;
// the other states serve as near misses or as key modifiers.
const vcl::TShiftState graficEditCtrlLeft = TShiftFlag::ssCtrl | TShiftFlag::ssLeft;
// With this exact state the handle searches report nothing, even for a point in the middle of a
// handle.
const vcl::TShiftState graficEditAltLeft = TShiftFlag::ssAlt | TShiftFlag::ssLeft;
const vcl::TShiftState graficEditCtrl = TShiftFlag::ssCtrl;
const vcl::TShiftState graficEditShift = TShiftFlag::ssShift;

// The editor's cursors as the operations leave them.
class GraficEditCursors : public TGraficCursorSink {
public:
    TCursor ScreenCursor() const override { return Screen; }
    void SetScreenCursor(TCursor Cursor) override { Screen = Cursor; }
    // Keeps the last call only. The optional value tells a control whose cursor was never touched
    // from one that was set to crDefault.
    void SetControlCursor(QObject* Control, TCursor Cursor) override {
        LastControl = Control;
        ControlCursor = Cursor;
    }
    // Starts as the hourglass, which none of the tests expects, so a crDefault or sizing cursor
    // found later has been set by a call or by the test itself.
    TCursor Screen = crHourGlass;
    QObject* LastControl = nullptr;
    std::optional<TCursor> ControlCursor;
};

// A page view scrolled by whole pixels at scale 1: the bitmap's origin lies at minus the scroll
// positions.
class GraficEditPageView : public TGraficPageView {
public:
    int BitmapWidth() const override { return Width; }
    int BitmapHeight() const override { return Height; }
    // The sign is opposite to the scroll position: scrolled 50 pixels to the right, the bitmap
    // starts at -50, and BitmapToControl turns bitmap x 350 into control x 300.
    double OffsetHorz() const override { return -HorzPos; }
    double OffsetVert() const override { return -VertPos; }
    double Scale() const override { return 1.0; }
    // The visible area is 300 by 200, smaller than the 800 by 600 bitmap. The page limits in the
    // key tests come from the bitmap, the scrolling in the drag test from this area.
    int ClientWidth() const override { return 300; }
    int ClientHeight() const override { return 200; }
    TPoint BitmapToControl(TPoint P) const override { return {P.X - HorzPos, P.Y - VertPos}; }
    int HorzScrollPosition() const override { return HorzPos; }
    int VertScrollPosition() const override { return VertPos; }
    // The call is counted before the position is clamped, so a step that can no longer move the
    // view still adds one to Steps. The drag test relies on this to see the one useless step that
    // ends the loop.
    void ScrollStep(int Dx, int Dy) override {
        ++Steps;
        HorzPos = std::clamp(HorzPos + Dx, 0, MaxPos);
        VertPos = std::clamp(VertPos + Dy, 0, MaxPos);
    }
    int Width = 800;
    int Height = 600;
    int HorzPos = 0;
    int VertPos = 0;
    // Lowering this makes the view stop early, as a scroll bar at its end would.
    int MaxPos = 1000;
    int Steps = 0;
};

// Registers the cursors and counts the undo snapshots; leaves both as it found them.
class GraficObjEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink and the callback below are global and point into this fixture, so both must be
        // taken out again in TearDown before the fixture is destroyed.
        SetGraficCursorSink(&Cursors);
        // Checks each snapshot's owner and description on the spot and counts it; the tests
        // compare the count, and those which loop over cases reset it first.
        GR32EventHandler().OnUndoListAddScreenShot = [this](QObject* ScreenShot,
                                                            const AnsiString& Description) {
            EXPECT_EQ(Description, AnsiString("Position"));
            EXPECT_EQ(ScreenShot, &Owner);
            ++Snapshots;
        };
    }
    void TearDown() override {
        SetGraficCursorSink(nullptr);
        GR32EventHandler().OnUndoListAddScreenShot = nullptr;
    }

    // Takes the corners as stored, without ordering them, so that a box running right to left or
    // bottom to top can be compared exactly.
    static TRect Corners(const TCustomBox& Box) { return {Box.X1(), Box.Y1(), Box.X2(), Box.Y2()}; }

    GraficEditCursors Cursors;
    QObject Owner;
    QObject Control;
    int Snapshots = 0;
};

// --- Boxes -------------------------------------------------------------------------------------

struct GraficEditHandleCase {
    const char* Name;
    TRect Box;
    int X, Y;
    vcl::TShiftState Shift;
    M Mode;
    TCursor Cursor;
    // Whether the control's cursor was set at all. It is false only for the Alt drag, which leaves
    // the control alone.
    bool ControlTouched;
};

// The handles are squares of 6 pixels that include their left and top edge and exclude the right
// and bottom one. On a box from 0 to 100 the top-middle square runs from 47 to 53, so x 47 hits
// and 53 misses; the right one starts at 94, so 94 and 99 both hit. A box 7 pixels wide, or one
// whose corners are reversed, gets no handles.
TEST_F(GraficObjEditTest, BoxHandlesAreFoundByTheWindowsRuleWithTheirCursors) {
    const GraficEditHandleCase cases[] = {
        {"top-left", {0, 0, 100, 50}, 0, 0, graficEditNone, M::mmmLo, crSizeNWSE, true},
        {"top-middle", {0, 0, 100, 50}, 47, 5, graficEditNone, M::mmmMo, crSizeNS, true},
        {"right of top-middle", {0, 0, 100, 50}, 53, 0, graficEditNone, M::mmmNone, crDefault, true},
        {"top-right", {0, 0, 100, 50}, 99, 0, graficEditNone, M::mmmRo, crSizeNESW, true},
        {"right-middle", {0, 0, 100, 50}, 94, 22, graficEditNone, M::mmmMr, crSizeWE, true},
        {"below right-middle", {0, 0, 100, 50}, 94, 28, graficEditNone, M::mmmNone, crDefault, true},
        {"bottom-right", {0, 0, 100, 50}, 99, 49, graficEditNone, M::mmmRu, crSizeNWSE, true},
        {"bottom-middle", {0, 0, 100, 50}, 50, 44, graficEditNone, M::mmmMu, crSizeNS, true},
        {"bottom-left", {0, 0, 100, 50}, 0, 49, graficEditNone, M::mmmLu, crSizeNESW, true},
        {"left-middle", {0, 0, 100, 50}, 5, 27, graficEditNone, M::mmmMl, crSizeWE, true},
        {"x = left + 6 misses", {0, 0, 100, 50}, 6, 0, graficEditNone, M::mmmNone, crDefault, true},
        {"Alt and left button", {0, 0, 100, 50}, 0, 0, graficEditAltLeft, M::mmmNone, crDefault, false},
        {"Alt, Ctrl and left button is not exactly Alt drag",
         {0, 0, 100, 50},
         0,
         0,
         graficEditAltLeft | TShiftFlag::ssCtrl,
         M::mmmLo,
         crSizeNWSE,
         true},
        {"7 pixels wide: no handles", {10, 10, 17, 40}, 10, 10, graficEditNone, M::mmmNone, crDefault, true},
        {"un-normalized: no handles", {100, 50, 0, 0}, 94, 0, graficEditNone, M::mmmNone, crDefault, true},
    };
    for (const GraficEditHandleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new box for each case, because a box that is too small keeps the squares computed
        // before and would report handles from the previous case.
        TCustomBox box;
        box.SetRect(c.Box);
        box.CalcMouseRects();
        // Without the reset the value of the previous case would remain, and the Alt case could
        // not show that the control was left untouched.
        Cursors.ControlCursor.reset();
        EXPECT_EQ(box.CheckMouseMoveRects(c.X, c.Y, &Control, c.Shift), c.Mode);
        EXPECT_EQ(Cursors.Screen, c.Cursor);
        EXPECT_EQ(Cursors.ControlCursor.has_value(), c.ControlTouched);
    }

    TCustomBox box;
    box.SetRect({0, 0, 100, 50});
    ASSERT_TRUE(box.CalcMouseRects());
    // The middle squares are centred on the side: 50 minus 3 gives 47, and 25 minus 3 gives 22.
    // The square is pushed inside the box on the other axis, so it starts at the edge instead of
    // straddling it.
    EXPECT_EQ(graficEditQuad(box.Rmo), graficEditQuad(TRect{47, 0, 53, 6}));
    EXPECT_EQ(graficEditQuad(box.Rmr), graficEditQuad(TRect{94, 22, 100, 28}));
    // A box too small keeps the squares of its earlier drawing.
    box.SetRect({10, 10, 17, 40});
    EXPECT_FALSE(box.CalcMouseRects());
    // The point lies far outside the present box of 10 to 17; it hits the right-middle square left
    // over from the box 0 to 100. The search reads the stored squares and not the corners.
    EXPECT_EQ(box.CheckMouseMoveRects(94, 22, nullptr, graficEditNone), M::mmmMr);
    // Before any drawing nothing is found.
    TCustomBox fresh;
    fresh.SetRect({0, 0, 100, 50});
    EXPECT_EQ(fresh.CheckMouseMoveRects(1, 1, nullptr, graficEditNone), M::mmmNone);
}

struct GraficEditCornerCase {
    const char* Name;
    M Mode;
    int DivX, DivY;
    vcl::TShiftState Shift;
    // Height divided by width; 0 stands for a box without a fixed ratio, and the loop then leaves
    // the resize fix off.
    double AspectRatio;
    TRect Expected;
};

// The grid rounds the moved corner up to the next ten: 100 + 13 = 113 becomes 120, and 193 becomes
// 200. With ratio 0.5 the width 200 - 120 = 80 then gives the height 40, so Y2 moves to 110 + 40 =
// 150 although the top-left handle is dragged. Moving the top or bottom middle works the other
// way: Y1 at 80 gives the height 120 and the width 240, so X2 becomes 340.
TEST_F(GraficObjEditTest, DragsMoveTheHandleFromTheFrozenCornersWithGridAndAspectRatio) {
    const GraficEditCornerCase cases[] = {
        {"top-left on the grid", M::mmmLo, 13, 7, graficEditCtrlLeft, 0, {120, 110, 200, 200}},
        {"top-left, aspect ratio 0.5", M::mmmLo, 13, 7, graficEditCtrlLeft, 0.5, {120, 110, 200, 150}},
        {"a half rounds to even", M::mmmLo, 19, 0, graficEditNone, 0.5, {119, 100, 200, 140}},
        {"grid only with exactly Ctrl and left",
         M::mmmLo,
         13,
         7,
         graficEditCtrlLeft | TShiftFlag::ssShift,
         0,
         {113, 107, 200, 200}},
        {"Ctrl alone: no grid", M::mmmLo, 13, 7, graficEditCtrl, 0, {113, 107, 200, 200}},
        {"top-middle moves Y1, width follows", M::mmmMo, 5, -20, graficEditNone, 0.5, {100, 80, 340, 200}},
        {"top-right", M::mmmRo, -7, 3, graficEditNone, 0, {100, 103, 193, 200}},
        {"right-middle", M::mmmMr, 15, 99, graficEditNone, 0, {100, 100, 215, 200}},
        {"bottom-right", M::mmmRu, -7, -5, graficEditCtrlLeft, 0, {100, 100, 200, 200}},
        {"bottom-middle, width follows", M::mmmMu, 8, 50, graficEditNone, 2, {100, 100, 175, 250}},
        {"bottom-left", M::mmmLu, 4, 4, graficEditNone, 0, {104, 100, 200, 204}},
        {"middle-left past the right side", M::mmmMl, 150, 0, graficEditNone, 0, {250, 100, 200, 200}},
        {"projection mode: nothing", M::mmmProjectionLO, 10, 10, graficEditNone, 0, {100, 100, 200, 200}},
    };
    // In the rounding case X1 becomes 119, the width 81 and the height 40.5, which rounds to 40
    // and not 41. The case past the right side keeps X1 at 250 with X2 at 200: a drag does not
    // swap the corners.
    for (const GraficEditCornerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomBox box;
        box.SetRect({100, 100, 200, 200});
        box.SetResizeFix(c.AspectRatio != 0);
        box.SetAspectRatio(c.AspectRatio);
        // Freezes the corners that MoveCorner measures from, so this has to follow the last change
        // made to the rectangle.
        box.FrostMarkRect();
        int changes = 0;
        box.OnChange = [&changes](QObject*) { ++changes; };
        // A first move is recomputed from the frozen corners, never added up.
        box.MoveCorner(c.Mode, 1, 1, graficEditNone);
        // Drops the notification of the first move, so that the count below belongs to the second
        // one: one for a whole drag step, even if it changes several corners, and none for a
        // projection handle, which the box does not know.
        changes = 0;
        box.MoveCorner(c.Mode, c.DivX, c.DivY, c.Shift);
        EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(c.Expected));
        EXPECT_EQ(changes, c.Mode == M::mmmProjectionLO ? 0 : 1);
    }

    TCustomBox box;
    box.SetRect({100, 100, 200, 200});
    box.FrostMarkRect();
    // Starts as true so that the expectation fails if MovePoints leaves it unwritten.
    bool doBreak = true;
    // Both corners shift by the same amount, so the size of 100 by 100 is kept while X1 goes to
    // -50.
    box.MovePoints(-150, 30, true, nullptr, doBreak);
    EXPECT_FALSE(doBreak);
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{-50, 130, 50, 230}))
        << "no page limit while dragging";
}

struct GraficEditKeyCase {
    const char* Name;
    TRect Box;
    int Key;
    vcl::TShiftState Shift;
    bool InPage;
    bool WithView;
    // The return value says that the key was handled, which is not the same as HasMoved: a box
    // pushed flush against the page edge gives true here and false there.
    bool Result;
    bool HasMoved;
    // A refused shrink still counts one snapshot, because the snapshot is taken before the size is
    // checked; a move cut short at the page edge takes none.
    int Snapshots;
    TRect Expected;
};

// An arrow key steps by 1 pixel, with Ctrl by 10, and Shift moves the lower right corner instead
// of the whole box. At the page edge the box is set flush rather than refused: X2 at 798 plus 10
// would pass 800, so the box shifts by 2 to 702 and 800. Shift+Right there also shifts it instead
// of growing it.
TEST_F(GraficObjEditTest, KeysMoveOrResizeInsideThePage) {
    // The right limit needs a view, the limits at 0 do not: Up at Y1 4 goes to 0 without one. Left
    // can pull both axes flush, as from (3, 5) to (0, 0), while Y1 at 9 stays. In the case with
    // negative corners X2 is first raised from -1 to 0 and then stepped by 10 to -10. Shift+Right
    // on corners stored as 50 and 40 adds to the stored X2, giving 41, without looking at which
    // side is right.
    const GraficEditKeyCase cases[] = {
        {"Ctrl+Right",
         {10, 10, 50, 50},
         VK_RIGHT,
         graficEditCtrl,
         true,
         true,
         true,
         true,
         1,
         {20, 10, 60, 50}},
        {"Down", {10, 10, 50, 50}, VK_DOWN, graficEditNone, true, true, true, true, 1, {10, 11, 50, 51}},
        {"Shift+Up resizes",
         {10, 10, 50, 50},
         VK_UP,
         graficEditShift,
         true,
         true,
         true,
         true,
         1,
         {10, 10, 50, 49}},
        {"Shift+Left on 2 pixels is refused",
         {10, 10, 12, 50},
         VK_LEFT,
         graficEditShift,
         true,
         true,
         false,
         false,
         1,
         {10, 10, 12, 50}},
        {"Shift+Right grows a box stored right to left",
         {50, 10, 40, 50},
         VK_RIGHT,
         graficEditShift,
         false,
         false,
         true,
         true,
         1,
         {50, 10, 41, 50}},
        {"Shift+Up on 2 pixels is refused",
         {10, 10, 50, 12},
         VK_UP,
         graficEditShift,
         true,
         true,
         false,
         false,
         1,
         {10, 10, 50, 12}},
        {"Right against the page edge",
         {700, 10, 798, 50},
         VK_RIGHT,
         graficEditCtrl,
         true,
         true,
         true,
         false,
         0,
         {702, 10, 800, 50}},
        {"Down against the page bottom",
         {10, 500, 50, 595},
         VK_DOWN,
         graficEditCtrl,
         true,
         true,
         true,
         false,
         0,
         {10, 505, 50, 600}},
        {"Shift+Right against the page edge",
         {700, 10, 798, 50},
         VK_RIGHT,
         graficEditCtrl | TShiftFlag::ssShift,
         true,
         true,
         true,
         false,
         0,
         {702, 10, 800, 50}},
        {"no page limit when not asked",
         {700, 10, 798, 50},
         VK_RIGHT,
         graficEditCtrl,
         false,
         true,
         true,
         true,
         1,
         {710, 10, 808, 50}},
        {"no view: no right limit",
         {700, 10, 798, 50},
         VK_RIGHT,
         graficEditCtrl,
         true,
         false,
         true,
         true,
         1,
         {710, 10, 808, 50}},
        {"Shift+Left, no view: the clamp at 0 comes before the step",
         {-20, 0, -1, 50},
         VK_LEFT,
         graficEditShift | TShiftFlag::ssCtrl,
         true,
         false,
         true,
         true,
         1,
         {-20, 0, -10, 50}},
        {"Left at X1 3, Y1 5: flush to both",
         {3, 5, 43, 45},
         VK_LEFT,
         graficEditCtrl,
         true,
         true,
         true,
         false,
         0,
         {0, 0, 40, 40}},
        {"Left at X1 3, Y1 9: flush left only",
         {3, 9, 43, 45},
         VK_LEFT,
         graficEditCtrl,
         true,
         true,
         true,
         false,
         0,
         {0, 9, 40, 45}},
        {"Up at Y1 4", {30, 4, 70, 45}, VK_UP, graficEditCtrl, true, false, true, false, 0, {30, 0, 70, 41}},
        {"Escape without emptying",
         {10, 10, 50, 50},
         VK_ESCAPE,
         graficEditNone,
         true,
         true,
         true,
         true,
         0,
         {10, 10, 50, 50}},
        {"another key",
         {10, 10, 50, 50},
         VK_RETURN,
         graficEditNone,
         true,
         true,
         false,
         false,
         0,
         {10, 10, 50, 50}},
    };
    for (const GraficEditKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomBox box;
        box.SetRect(c.Box);
        // A fresh view on its default bitmap of 800 by 600, which sets the right and bottom limits
        // of the table.
        GraficEditPageView view;
        Snapshots = 0;
        int changes = 0;
        box.OnChange = [&changes](QObject*) { ++changes; };
        int key = c.Key;
        // Starts as the opposite of the expected value, so that CheckKeyDown has to write it in
        // each case, also for a key it does not handle.
        bool hasMoved = !c.HasMoved;
        EXPECT_EQ(
            box.CheckKeyDown(&Owner, key, c.Shift, c.InPage, c.WithView ? &view : nullptr, hasMoved, false),
            c.Result);
        EXPECT_EQ(hasMoved, c.HasMoved);
        EXPECT_EQ(Snapshots, c.Snapshots);
        EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(c.Expected));
        // Whatever changed the box told it.
        EXPECT_EQ(changes > 0, !(Corners(box) == c.Box) || c.Key == VK_ESCAPE);
    }

    TCustomBox box;
    box.SetRect({10, 10, 50, 50});
    int key = VK_ESCAPE;
    bool hasMoved = false;
    // The last argument decides what Escape does: here it empties the box, while with false in the
    // table the corners stay and only the notification is sent. No snapshot is asked for in either
    // case.
    EXPECT_TRUE(box.CheckKeyDown(&Owner, key, graficEditNone, true, nullptr, hasMoved, true));
    EXPECT_TRUE(hasMoved);
    EXPECT_TRUE(box.Empty());
}

// The side that the key moves leads and the other follows: X2 at 110 gives the height 110 * 0.5 =
// 55. Down then takes Y2 from 55 to 65, and the width becomes 65 / 0.5 = 130.
TEST_F(GraficObjEditTest, AspectRatioFollowsKeyedResizes) {
    TCustomBox box;
    box.SetRect({0, 0, 100, 50});
    box.SetResizeFix(true);
    box.SetAspectRatio(0.5);
    int key = VK_RIGHT;
    bool hasMoved = false;
    box.CheckKeyDown(&Owner, key, graficEditShift | TShiftFlag::ssCtrl, false, nullptr, hasMoved, false);
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{0, 0, 110, 55}));
    key = VK_DOWN;
    box.CheckKeyDown(&Owner, key, graficEditShift | TShiftFlag::ssCtrl, false, nullptr, hasMoved, false);
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{0, 0, 130, 65}));
}

TEST_F(GraficObjEditTest, BoxGeometryMarginsSettersAndHitTests) {
    TCustomBox box;
    int x = -15, y = 3;
    box.SetRect({-5, 3, 21, 30});
    // Rounds the four corners and the two coordinates up to tens, towards the larger number also
    // below zero: -5 becomes 0, -15 becomes -10 and 3 becomes 10, while 30 stays.
    box.Mod10(x, y);
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{0, 10, 30, 30}));
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, 10);
    // The next ten above the largest int does not fit, so the result is the highest multiple of
    // ten that does.
    EXPECT_EQ(GraficRoundUp10(std::numeric_limits<int>::max()), 2147483640);

    box.SetRect({10, 20, 50, 60});
    box.SetMarginLeft(3);
    box.SetMarginTop(-2);
    box.SetMarginRight(5);
    box.SetMarginBottom(7);
    // The margins extend the box outwards: 10 - 3 = 7 and 50 + 5 = 55. A negative margin pulls the
    // edge in, so the top goes from 20 to 22. The totals are measured on this rectangle, 55 - 7 =
    // 48 and 67 - 22 = 45.
    EXPECT_EQ(graficEditQuad(box.GetRectWM()), graficEditQuad(TRect{7, 22, 55, 67}));
    EXPECT_EQ(box.WidthTotal(), 48);
    EXPECT_EQ(box.HeightTotal(), 45);
    int changes = 0;
    box.OnChange = [&changes](QObject*) { ++changes; };
    // The reverse of GetRectWM: the margins are taken off the given rectangle, so X1 is 0 + 3 and
    // X2 is 100 - 5.
    box.SetRectWM({0, 0, 100, 100});
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{3, -2, 95, 93}));
    box.SetLeftWM(0);
    EXPECT_EQ(changes, 0) << "an unchanged left edge does nothing";
    // Moves the whole box and keeps its width of 92: X1 is 10 + 3 = 13, and X2 goes from 95 to
    // 105.
    box.SetLeftWM(10);
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{13, -2, 105, 93}));
    // Unlike SetLeftWM, this call leaves Y1 where it was and sends no notification; the count of 1
    // is still that of the left edge.
    box.SetTopWM(50);
    EXPECT_EQ(box.Y1(), -2);
    EXPECT_EQ(changes, 1);

    // Corners refused beyond the other one, but the box notifies all the same.
    box.SetRect({10, 10, 50, 50});
    // Switched on after SetRect and applied by the single setters: X1 at 60 would pass X2 at 50,
    // and Y2 at 5 would fall below Y1 at 10.
    box.SetWantCheckInvalideValues(true);
    changes = 0;
    box.SetX1(60);
    box.SetY2(5);
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{10, 10, 50, 50}));
    EXPECT_EQ(changes, 2);

    // The check is still switched on, yet SetRect takes reversed corners as they are. Only the
    // swap below puts them in order, and until then hit tests on the box fail.
    box.SetRect({50, 60, 10, 20});
    EXPECT_FALSE(box.PtInRect(20, 30)) << "out of normal form: no point";
    box.TestSwapIntOriginalKoordinaten();
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{10, 20, 50, 60}));
    // The box includes its left and top edge and excludes the right and bottom one, so x 10 is
    // inside and x 50 is not.
    EXPECT_TRUE(box.PtInRect(10, 20));
    EXPECT_FALSE(box.PtInRect(50, 30));
    // The last four arguments shrink the tested area, with the left first and the right third: a
    // left inset of 2 moves the first hit from 10 to 12, and a right inset of 5 moves the end from
    // 50 to 45, which itself no longer hits.
    EXPECT_TRUE(box.PtInClientRect(12, 30, 2, 0, 0, 0));
    EXPECT_FALSE(box.PtInClientRect(11, 30, 2, 0, 0, 0));
    EXPECT_FALSE(box.PtInClientRect(45, 30, 0, 0, 5, 0));

    // RestoreRect brings back the corners stored here, even after the box has been emptied in
    // between.
    box.SaveRect();
    box.Initialisize(7, 7);
    EXPECT_TRUE(box.Empty());
    box.RestoreRect();
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{10, 20, 50, 60}));

    TCustomBox other;
    other.SetName("Anders");
    other.SetRect({1, 2, 3, 4});
    // Read before the assignment, as the point is that the name and corners are taken over while
    // the box keeps its own identity.
    const AnsiString guid = box.GUID();
    box.AssignOhneGUID(&other);
    EXPECT_EQ(box.Name(), AnsiString("Anders"));
    EXPECT_EQ(graficEditQuad(Corners(box)), graficEditQuad(TRect{1, 2, 3, 4}));
    EXPECT_EQ(box.GUID(), guid);
}

// The projection values are offsets from the matching corner of the box, positive to the right and
// down. X1 10 and Y1 5 put the top-left corner at (110, 105); X3 -20 and Y3 -10 put the
// bottom-right one at (180, 170).
TEST_F(GraficObjEditTest, ProjectionHandlesAndRegion) {
    TGraficObj obj;
    obj.Container()->SetRect({100, 100, 200, 180});
    TProjectionRect& p = *obj.ProjectionRect();
    p.SetX1(10);
    p.SetY1(5);
    p.SetX3(-20);
    p.SetY3(-10);
    Cursors.Screen = crSizeAll;
    EXPECT_EQ(obj.CheckProjectionMouseMoveRects(110, 105, &Control), M::mmmProjectionLO);
    EXPECT_EQ(Cursors.ControlCursor, crSizeAll);
    // An undistorted corner has its square pushed inside the box, here 194 to 200, in the same way
    // as the box's own handles.
    EXPECT_EQ(graficEditQuad(p.memRO), graficEditQuad(TRect{194, 100, 200, 106}));
    EXPECT_EQ(obj.CheckProjectionMouseMoveRects(179, 169, nullptr), M::mmmProjectionRU);
    EXPECT_EQ(obj.CheckProjectionMouseMoveRects(100, 175, nullptr), M::mmmProjectionLU);
    EXPECT_EQ(obj.CheckProjectionMouseMoveRects(150, 140, nullptr), M::mmmNone);

    // The quadrilateral (110, 105), (200, 100), (180, 170), (100, 180).
    EXPECT_TRUE(p.PtInRegn(*obj.Container(), 150, 140));
    // This point and the next lie inside the box of 100 to 200 by 100 to 180, but outside the
    // distorted outline, so a test against the box alone would accept them.
    EXPECT_FALSE(p.PtInRegn(*obj.Container(), 105, 101));
    EXPECT_FALSE(p.PtInRegn(*obj.Container(), 190, 175));

    // An undistorted region holds the pixels of the box by the device rule.
    TGraficObj plain;
    plain.Container()->SetRect({0, 0, 10, 10});
    const TCustomBox& square = *plain.Container();
    const struct {
        int X, Y;
        bool In;
    } edges[] = {{0, 0, true}, {9, 9, true}, {10, 5, false}, {5, 10, false}, {-1, 5, false}, {5, -1, false}};
    for (const auto& e : edges)
        EXPECT_EQ(plain.ProjectionRect()->PtInRegn(square, e.X, e.Y), e.In) << e.X << ", " << e.Y;

    // Like the box, the projection is dragged from frozen values: X3 goes from -20 to -20 + 7 =
    // -13 and Y3 from -10 to -13. Ctrl and the left button are passed to show that the offsets are
    // not rounded to -10.
    obj.FrostProjectionMarkRect();
    obj.ProjectionMoveCorner(M::mmmProjectionRU, 7, -3, graficEditCtrlLeft);
    EXPECT_EQ(p.X3(), -13) << "projection corners take no grid";
    EXPECT_EQ(p.Y3(), -13);
}

// --- Balloons, arrows and lines ------------------------------------------------------------------

struct GraficEditTailCase {
    const char* Name;
    int X, Y;
    TRumpfFixierung Fixed;
    // The two points where the tail leaves the box; the tip at X, Y completes the triangle.
    TPoint P1, P2;
    // The side picked from the position of the tip. It stays rfNone if the balloon is fixed to a
    // side, since nothing is chosen then.
    TRumpfFixierung Chosen;
};

// The foot of the tail covers a fifth of its side and lies one pixel inside the box: on a width of
// 100 the three places are 20 to 40, 40 to 60 and 60 to 80, on a height of 50 they are 10 to 20,
// 20 to 30 and 30 to 40. A fixed side wins over the tip: with rfOM the tail sits on top although
// the tip is to the right. A tip inside the box still gets a side.
TEST_F(GraficObjEditTest, BalloonTailsSitOnTheSideTheTipOrTheAnchorChooses) {
    using R = TRumpfFixierung;
    const GraficEditTailCase cases[] = {
        {"right middle", 150, 25, R::rfNone, {99, 20}, {99, 30}, R::rfRM},
        {"bottom, left end", 10, 200, R::rfNone, {20, 49}, {40, 49}, R::rfUL},
        {"bottom middle", 50, 200, R::rfNone, {40, 49}, {60, 49}, R::rfUM},
        {"top, right end", 90, -30, R::rfNone, {60, 1}, {80, 1}, R::rfOR},
        {"left, top end", -40, 5, R::rfNone, {1, 10}, {1, 20}, R::rfLO},
        {"left, bottom end", 40, 45, R::rfNone, {1, 30}, {1, 40}, R::rfLU},
        {"on the top edge goes above", 50, 0, R::rfNone, {40, 1}, {60, 1}, R::rfOM},
        {"fixed top middle", 150, 25, R::rfOM, {40, 1}, {60, 1}, R::rfNone},
        {"fixed right bottom", 10, 10, R::rfRU, {99, 30}, {99, 40}, R::rfNone},
        {"fixed left middle", 10, 10, R::rfLM, {1, 20}, {1, 30}, R::rfNone},
    };
    for (const GraficEditTailCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBaloon b;
        b.SetX(c.X);
        b.SetY(c.Y);
        b.SetRumpfFixierung(c.Fixed);
        b.CalcRumpf({0, 0, 100, 50});
        EXPECT_EQ(graficEditPt(b.P1), graficEditPt(c.P1));
        EXPECT_EQ(graficEditPt(b.P2), graficEditPt(c.P2));
        EXPECT_EQ(b.memRumpfFixierung, c.Chosen);
    }
}

TEST_F(GraficObjEditTest, BalloonTipsAreHitDraggedAndSelected) {
    TGraficObj obj;
    obj.Container()->SetRect({0, 0, 100, 50});
    TBaloon* b = obj.Baloons()->Add();
    b->SetX(150);
    b->SetY(25);
    int index = 7;
    // The tail test reads the points left by CalcRumpf, so a tip set with SetX and SetY is not
    // enough for a hit.
    EXPECT_FALSE(b->PtInRegn(120, 25, index)) << "no tail before its first computation";
    b->CalcRumpf(obj.Container()->GetRect());
    b->CalcMouseRect();
    EXPECT_EQ(graficEditQuad(b->MouseRect), graficEditQuad(TRect{147, 22, 153, 28}));
    // The tail is the triangle from (99, 20) and (99, 30) to the tip at (150, 25); at x 120 it is
    // about 6 pixels high, so y 25 is inside and y 15 is not.
    EXPECT_TRUE(b->PtInRegn(120, 25, index));
    EXPECT_FALSE(b->PtInRegn(120, 15, index));
    EXPECT_TRUE(b->PtInRect(152, 27, index));
    EXPECT_FALSE(b->PtInRect(153, 27, index));
    // Neither hits nor misses write the index here; the caller's value survives, and the list has
    // to supply the balloon's number itself.
    EXPECT_EQ(index, 7);

    Cursors.Screen = crDefault;
    EXPECT_FALSE(obj.CheckBallonMouseMoveRects(10, 10, &Control));
    EXPECT_EQ(Cursors.Screen, crDefault);
    EXPECT_EQ(Cursors.ControlCursor, crDefault);
    EXPECT_TRUE(obj.CheckBallonMouseMoveRects(150, 25, &Control));
    EXPECT_EQ(Cursors.Screen, crSizeAll);
    EXPECT_EQ(Cursors.ControlCursor, crSizeAll);

    // Freezes the tips; the two drags below both start from (150, 25) and not from each other's
    // result.
    obj.FrostBaloonMarkRect();
    int changes = 0;
    obj.OnChange = [&changes](QObject*) { ++changes; };
    // With the grid, 163 becomes 170 and 18 becomes 20. The object notifies once for the drag, not
    // once for each coordinate.
    obj.BallonMoveCorner(0, 13, -7, graficEditCtrlLeft);
    EXPECT_EQ(b->X(), 170);
    EXPECT_EQ(b->Y(), 20);
    EXPECT_EQ(changes, 1);
    obj.BallonMoveCorner(0, 13, -7, graficEditNone);
    // 150 + 13 without the grid. Measured from the previous result it would have been 183.
    EXPECT_EQ(b->X(), 163);
    // There is a single balloon, so index 5 names none; the call has to return without touching
    // anything outside the list.
    obj.BallonMoveCorner(5, 1, 1, graficEditNone);

    b->SetSelected(true);
    b->SetFocused(true);
    // Focus cannot outlast the selection: clearing the selection clears it too.
    b->SetSelected(false);
    EXPECT_FALSE(b->Focused());
    changes = 0;
    obj.Baloons()->Add();
    // Deletes the balloon just added, at index 1, so the first one remains.
    obj.Baloons()->Delete(1);
    EXPECT_EQ(obj.Baloons()->Count(), 1);
    EXPECT_GE(changes, 3) << "the add, the delete and the balloons' own notification";
}

struct GraficEditArrowCase {
    const char* Name;
    TPoint Tip, End;
    int Staerke;
    // In degrees, from 0 up to 360: 0 with the tip to the left of the end, 90 below it, 180 to the
    // right and 270 above.
    double Angle;
    double Laenge;
    // The outline in order: barb, neck, the two corners of the shaft at the end point, neck, barb.
    // The tip itself is not among the six.
    TPoint P[6];
};

// At angle 0 and a width of 3 the barbs lie 14 behind the tip and 12 to each side, the necks 10
// behind and 3 to each side. A width of 1 shrinks the head to 10, 8 and 6. The outline turns with
// the angle, so with the tip above the end the barb is at (200 + 12, 0 + 14). An arrow without
// length keeps its full head at angle 0.
TEST_F(GraficObjEditTest, ArrowOutlinesTurnWithTheTip) {
    const GraficEditArrowCase cases[] = {
        {"new arrow",
         {100, 100},
         {200, 100},
         3,
         0,
         100,
         {{114, 88}, {110, 97}, {200, 97}, {200, 103}, {110, 103}, {114, 112}}},
        {"tip straight above",
         {200, 0},
         {200, 100},
         3,
         270,
         100,
         {{212, 14}, {203, 10}, {203, 100}, {197, 100}, {197, 10}, {188, 14}}},
        {"tip straight below",
         {200, 200},
         {200, 100},
         1,
         90,
         100,
         {{192, 190}, {199, 194}, {199, 100}, {201, 100}, {201, 194}, {208, 190}}},
        {"tip to the right",
         {300, 100},
         {200, 100},
         3,
         180,
         100,
         {{286, 112}, {290, 103}, {200, 103}, {200, 97}, {290, 97}, {286, 88}}},
        {"tip up and left",
         {100, 0},
         {200, 100},
         3,
         315,
         141.42135623730951,
         {{119, 2}, {109, 5}, {202, 98}, {198, 102}, {105, 9}, {102, 19}}},
        {"no length",
         {50, 50},
         {50, 50},
         3,
         0,
         0,
         {{64, 38}, {60, 47}, {50, 47}, {50, 53}, {60, 53}, {64, 62}}},
    };
    for (const GraficEditArrowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDart dart;
        dart.SetStaerke(c.Staerke);
        // The tip is first combined with the default end of a new arrow; the angle, length and
        // outline are final once CalcEnde has supplied the other point.
        dart.CalcSpitze(c.Tip.X, c.Tip.Y);
        dart.CalcEnde(c.End.X, c.End.Y);
        EXPECT_DOUBLE_EQ(dart.Angle, c.Angle);
        EXPECT_DOUBLE_EQ(dart.Laenge, c.Laenge);
        const TPoint got[] = {dart.P1, dart.P2, dart.P3, dart.P4, dart.P5, dart.P6};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(graficEditPt(got[i]), graficEditPt(c.P[i])) << "P" << i + 1;
    }
}

TEST_F(GraficObjEditTest, ArrowHandlesRegionsAndDrags) {
    TGraficObj obj;
    obj.SetGraficObjTyp(TGraficObjTyp::goPfeil);
    TDart& dart = *obj.Dart();
    EXPECT_EQ(graficEditQuad(obj.Container()->GetRect()), graficEditQuad(TRect{100, 100, 200, 100}))
        << "a new arrow places its box";
    EXPECT_EQ(graficEditQuad(dart.PfeilSpitzeGrapRect), graficEditQuad(TRect{97, 97, 103, 103}));

    // The search reaches 2 pixels beyond the drawn squares. The tip square runs from 97 to 103, so
    // 95 to 104 hit and 94 misses; for the end at 200 the last hit is 204.
    const struct {
        int X, Y;
        vcl::TShiftState Shift;
        M Mode;
        TCursor Cursor;
    } handles[] = {
        {95, 100, graficEditNone, M::mmmDartSpitze, crSizeAll},  // 2 pixels outside the tip square
        {104, 104, graficEditNone, M::mmmDartSpitze, crSizeAll}, // 2 outside on the far side
        {94, 100, graficEditNone, M::mmmNone, crDefault},        // 3 outside
        {205, 96, graficEditNone, M::mmmNone, crDefault},
        {204, 96, graficEditNone, M::mmmDartEnde, crSizeAll},
        {100, 100, graficEditAltLeft, M::mmmNone, crDefault},
    };
    for (const auto& h : handles) {
        SCOPED_TRACE(testing::Message() << h.X << ", " << h.Y);
        EXPECT_EQ(dart.CheckMouseMoveRects(h.X, h.Y, nullptr, h.Shift), h.Mode);
        EXPECT_EQ(Cursors.Screen, h.Cursor);
    }

    EXPECT_TRUE(dart.PtInRegn(150, 102)) << "the shaft";
    // Above the shaft, which begins at 97, but within the head between the tip at (100, 100) and
    // the barb at (114, 88).
    EXPECT_TRUE(dart.PtInRegn(108, 94)) << "a barb";
    EXPECT_FALSE(dart.PtInRegn(150, 104));
    EXPECT_FALSE(dart.PtInRegn(150, 95));
    // Both end points must lie inside, and the right and bottom edges do not count: with the end
    // at x 200 the rectangle has to reach 201.
    EXPECT_TRUE(dart.DartInRect({100, 100, 201, 101}));
    EXPECT_FALSE(dart.DartInRect({100, 100, 200, 101}));

    dart.FrostMarkRect();
    int changes = 0;
    obj.OnChange = [&changes](QObject*) { ++changes; };
    // The tip goes from 100 + 13 to 120 and from 100 - 7 = 93 back up to 100, so the grid cancels
    // the vertical move.
    dart.MoveCorner(M::mmmDartSpitze, 13, -7, graficEditCtrlLeft);
    EXPECT_EQ(dart.PfeilSpitzeX(), 120);
    EXPECT_EQ(dart.PfeilSpitzeY(), 100);
    EXPECT_GT(changes, 0);
    // The end goes to (200, 0) while the tip stays where the previous drag left it, at (120, 100).
    // That is 80 across and 100 down, and the arc tangent of 100 / 80 is 51.34 degrees.
    dart.MoveCorner(M::mmmDartEnde, 0, -100, graficEditNone);
    EXPECT_NEAR(dart.Angle, 51.34, 0.01);
    EXPECT_EQ(dart.PfeilEndeY(), 0);
    EXPECT_EQ(graficEditQuad(dart.PfeilEndeGrapRect), graficEditQuad(TRect{197, -3, 203, 3}));
    // A box handle means nothing to an arrow, so the end stays at 200.
    dart.MoveCorner(M::mmmLo, 50, 50, graficEditNone);
    EXPECT_EQ(dart.PfeilEndeX(), 200);
    // An arrow accepts the shift by -1000 although the page limit is asked for; only boxes are
    // held inside the page.
    EXPECT_TRUE(dart.CheckRectInParentRect(-1000, 0, true, nullptr, false));
}

// Saves and reloads the objects, then runs hit tests straight away, with nothing drawn in between.
// Loading must therefore rebuild the outlines, bands and squares from the stored points and
// widths.
TEST_F(GraficObjEditTest, ALoadedArrowOrLineIsHitWithoutTheDrawingLibrary) {
    TGraficObjs stored;
    TDart* dart = stored.AddObject(TGraficObjTyp::goPfeil, false)->Dart();
    dart->SetPfeilSpitzeX(300);
    dart->SetPfeilEndeX(400);
    korvanta::TLine* line = stored.AddObject(TGraficObjTyp::goLinie, false)->Line();
    line->SetStaerke(5);
    line->SetP1Y(500);
    line->SetP2Y(500);
    // From elsewhere: a width and points at the ends of the range, on another page.
    TGraficObj* wild = stored.AddObject(TGraficObjTyp::goPfeil, false);
    // On page 1 these two cannot be hit by the tests on page 0, whatever area their extreme values
    // cover.
    wild->SetPageNumber(1);
    wild->Dart()->SetStaerke(std::numeric_limits<int>::max());
    wild->Dart()->SetPfeilSpitzeX(std::numeric_limits<int>::min());
    wild->Dart()->SetPfeilEndeY(std::numeric_limits<int>::max());
    korvanta::TLine* wildLine = stored.AddObject(TGraficObjTyp::goLinie, false)->Line();
    wildLine->SetStaerke(std::numeric_limits<int>::max());
    wildLine->SetP1Y(std::numeric_limits<int>::max());
    stored.Items(3)->SetPageNumber(1);
    TGraficObjs loaded;
    ASSERT_TRUE(loaded.LoadFromString(stored.SaveToString()));
    ASSERT_EQ(loaded.Count(), 4);
    int index = -1, baloonIndex = -1;
    EXPECT_TRUE(loaded.PtInRect(350, 102, index, baloonIndex, 0));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(loaded.PtInRect(150, 503, index, baloonIndex, 0));
    EXPECT_EQ(index, 1);
    // This is where an arrow and a line lie by default. A miss shows that the loaded geometry
    // follows the stored points and not the defaults.
    EXPECT_FALSE(loaded.PtInRect(150, 102, index, baloonIndex, 0));
    // The square would start 3 pixels before the smallest int; the calculation stops at the limit
    // instead of wrapping round to a large positive number. The line's lower edge below does the
    // same at the other end.
    EXPECT_EQ(loaded.Items(2)->Dart()->PfeilSpitzeGrapRect.Left, std::numeric_limits<int>::min());
    EXPECT_EQ(loaded.Items(3)->Line()->P2PointUnten.Y, std::numeric_limits<int>::max());
    (void)loaded.PtInRect(0, 0, index, baloonIndex, 1);
}

// A drag steps the view by single pixels until the moved arrow is visible again. The positions are
// measured from the frozen points, the tip at (100, 100) and the end at (200, 100), so the
// successive drags do not add up.
TEST_F(GraficObjEditTest, ArrowDragScrollsTheViewOneStepAtATime) {
    TDart dart;
    GraficEditPageView view;
    dart.FrostMarkRect();
    bool doBreak = true;
    // The end at 350 lies 50 beyond the client width of 300.
    dart.MovePoints(150, 0, false, &view, doBreak);
    EXPECT_FALSE(doBreak);
    EXPECT_EQ(view.HorzPos, 50);
    EXPECT_EQ(view.Steps, 50);
    EXPECT_EQ(graficEditPt(dart.P3), graficEditPt(TPoint{350, 97})) << "recomputed";
    // Back left: the tip at 20 lies before the visible origin 50.
    view.Steps = 0;
    // The tip goes to 100 - 80 = 20, so the view scrolls back from 50 to 20, which takes 30 steps.
    dart.MovePoints(-80, 0, false, &view, doBreak);
    EXPECT_EQ(view.HorzPos, 20);
    EXPECT_EQ(view.Steps, 30);
    // Down against a view that stops scrolling: the loop ends.
    view.MaxPos = 40;
    view.Steps = 0;
    dart.MovePoints(0, 300, false, &view, doBreak);
    EXPECT_EQ(view.VertPos, 40);
    EXPECT_EQ(view.Steps, 41);
    // A move inside the visible area scrolls nothing.
    view.Steps = 0;
    dart.MovePoints(0, 0, false, &view, doBreak);
    // Without a view the arrow is moved and nothing is scrolled.
    dart.MovePoints(10, 10, false, nullptr, doBreak);
    EXPECT_EQ(view.Steps, 0);
}

struct GraficEditBandCase {
    const char* Name;
    TLineHoldMode Mode;
    int Staerke;
    TPoint From, To;
    // The corners in order: upper P1, upper P2, lower P2, lower P1.
    TPoint Band[4];
};

// A held line takes its position from P1 and grows one way: with a width of 4 the horizontal band
// covers y 20 to 23, and the 35 of P2 is ignored. A free line extends by its width to both sides,
// so 2 gives 18 to 22. Its upper edge is the one to the left when looking from P1 to P2, which is
// why it lies at x 48 when P2 is straight above.
TEST_F(GraficObjEditTest, LineBandsFollowTheHoldMode) {
    using H = TLineHoldMode;
    const GraficEditBandCase cases[] = {
        {"horizontal",
         H::LineHoldModeHorizontal,
         4,
         {10, 20},
         {90, 35},
         {{10, 20}, {90, 20}, {90, 23}, {10, 23}}},
        {"vertical",
         H::LineHoldModeVertikal,
         3,
         {10, 20},
         {90, 35},
         {{10, 20}, {12, 20}, {12, 35}, {10, 35}}},
        {"free, level", H::LineHoldModeNone, 2, {10, 20}, {90, 20}, {{10, 18}, {90, 18}, {90, 22}, {10, 22}}},
        {"free, P1 straight below",
         H::LineHoldModeNone,
         2,
         {50, 100},
         {50, 20},
         {{48, 100}, {48, 20}, {52, 20}, {52, 100}}},
    };
    for (const GraficEditBandCase& c : cases) {
        SCOPED_TRACE(c.Name);
        korvanta::TLine line;
        line.SetLineHoldMode(c.Mode);
        line.SetStaerke(c.Staerke);
        line.CalcP1(c.From.X, c.From.Y);
        line.CalcP2(c.To.X, c.To.Y);
        const TPoint got[] = {line.P1PointOben, line.P2PointOben, line.P2PointUnten, line.P1PointUnten};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(graficEditPt(got[i]), graficEditPt(c.Band[i])) << "corner " << i;
    }

    korvanta::TLine thin;
    // Keeps the default width of 1 and the default P1 at (100, 100).
    thin.CalcP2(300, 100);
    EXPECT_EQ(graficEditPt(thin.P2PointUnten), graficEditPt(TPoint{})) << "a width of 1 has no band";
    EXPECT_FALSE(thin.PtInRegn(250, 100));
    // The square around P2 starts at 297; 296 still hits because of the margin around the point
    // squares.
    EXPECT_TRUE(thin.PtInRegn(296, 101)) << "but its point squares";
}

// The dragged point leads and the other follows on the axis being held. Horizontal, P2 goes to
// (95, 65) and P1 takes over the y of 65; vertical, P1 goes to (17, 21) and P2 takes over the x of
// 17. The grid is applied to the dragged point before that: 23 becomes 30 for both ends.
TEST_F(GraficObjEditTest, LineDragsHoldTheirDirection) {
    using H = TLineHoldMode;
    const struct {
        const char* Name;
        H Mode;
        M Handle;
        int DivX, DivY;
        vcl::TShiftState Shift;
        TRect Expected; // P1, P2
    } cases[] = {
        {"horizontal, P2 down",
         H::LineHoldModeHorizontal,
         M::mmmDartEnde,
         5,
         30,
         graficEditNone,
         {10, 65, 95, 65}},
        {"horizontal, P1 on the grid",
         H::LineHoldModeHorizontal,
         M::mmmDartSpitze,
         3,
         3,
         graficEditCtrlLeft,
         {20, 30, 90, 30}},
        {"vertical, P1 right",
         H::LineHoldModeVertikal,
         M::mmmDartSpitze,
         7,
         1,
         graficEditNone,
         {17, 21, 17, 35}},
        {"free", H::LineHoldModeNone, M::mmmDartEnde, -5, -5, graficEditNone, {10, 20, 85, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TGraficObj obj;
        obj.SetGraficObjTyp(TGraficObjTyp::goLinie);
        korvanta::TLine& line = *obj.Line();
        line.SetLineHoldMode(c.Mode);
        line.SetStaerke(4);
        line.CalcP1(10, 20);
        line.CalcP2(90, 35);
        // Has to come after both points are set, as MoveCorner starts from what is frozen here.
        line.FrostMarkRect();
        line.MoveCorner(c.Handle, c.DivX, c.DivY, c.Shift);
        EXPECT_EQ(graficEditQuad(line.GetRect()), graficEditQuad(c.Expected));
    }

    TGraficObj obj;
    obj.SetGraficObjTyp(TGraficObjTyp::goLinie);
    korvanta::TLine& line = *obj.Line();
    // The squares have the same reach of 2 pixels as those of the arrow: around P1 at 100 the last
    // hit is 104, around P2 at 200 it is 204, so 205 misses.
    EXPECT_EQ(line.CheckMouseMoveRects(96, 104, &Control, graficEditNone), M::mmmDartSpitze);
    EXPECT_EQ(Cursors.ControlCursor, crSizeAll);
    EXPECT_EQ(line.CheckMouseMoveRects(205, 100, &Control, graficEditNone), M::mmmNone);
    EXPECT_EQ(Cursors.ControlCursor, crDefault);
    EXPECT_EQ(line.CheckMouseMoveRects(200, 100, nullptr, graficEditAltLeft), M::mmmNone);
    // The line has no margins of its own in this test; it uses those of the object's box.
    obj.Container()->SetMarginLeft(2);
    obj.Container()->SetMarginBottom(3);
    line.SetRect({50, 40, 10, 20});
    EXPECT_EQ(graficEditQuad(line.GetRect()), graficEditQuad(TRect{50, 40, 10, 20}));
    // The margins are applied to the stored points first and the result is put in order
    // afterwards: P1 x 50 - 2 = 48 becomes the right side, and P2 y 20 + 3 = 23 becomes the top.
    // Ordering first would give 8 and 43.
    EXPECT_EQ(graficEditQuad(line.GetRectWM()), graficEditQuad(TRect{10, 23, 48, 40}));
    line.SetRectWM({0, 0, 100, 100});
    EXPECT_EQ(graficEditQuad(line.GetRect()), graficEditQuad(TRect{2, 0, 100, 97}));
    // As with the arrow, the point at (100, 97) needs a rectangle that reaches 101 and 98.
    EXPECT_TRUE(line.LineInRect({2, 0, 101, 98}));
    EXPECT_FALSE(line.LineInRect({2, 0, 100, 98}));
    line.FrostMarkRect();
    bool doBreak = true;
    // Both points move by 5, and the squares move with them: P2 at (105, 102) has its square from
    // 102 to 108 and from 99 to 105.
    line.MovePoints(5, 5, true, nullptr, doBreak);
    EXPECT_EQ(graficEditQuad(line.GetRect()), graficEditQuad(TRect{7, 5, 105, 102}));
    EXPECT_EQ(graficEditQuad(line.P2GrapRect), graficEditQuad(TRect{102, 99, 108, 105}));
    // Sets the points to zero and recomputes the squares at once, so no stale handle remains at
    // the old place.
    line.Clear();
    EXPECT_EQ(graficEditQuad(line.GetRect()), graficEditQuad(TRect{}));
    EXPECT_EQ(graficEditQuad(line.P2GrapRect), graficEditQuad(TRect{-3, -3, 3, 3}));
    TDart dart;
    dart.Clear();
    EXPECT_EQ(graficEditQuad(dart.PfeilEndeGrapRect), graficEditQuad(TRect{-3, -3, 3, 3}));
    EXPECT_EQ(dart.Laenge, 0);
}

struct GraficEditPointKeyCase {
    const char* Name;
    int Key;
    vcl::TShiftState Shift;
    int Staerke;
    bool Result;
    // Counted for one object; the loop sends the key to an arrow and a line and expects twice as
    // many.
    int Snapshots;
    TRect Expected; // first point, second point
    int ExpectedStaerke;
};

// The same keys go to a new arrow and a new line, which must react alike. Shift with Left or Right
// moves the first point alone, and Shift with Up or Down changes the width within 1 to 100. At
// those limits the key still counts as handled and takes a snapshot, unlike a box that is too
// small to shrink.
TEST_F(GraficObjEditTest, ArrowAndLineKeys) {
    const GraficEditPointKeyCase cases[] = {
        {"Ctrl+Right", VK_RIGHT, graficEditCtrl, 3, true, 1, {110, 100, 210, 100}, 3},
        {"Up", VK_UP, graficEditNone, 3, true, 1, {100, 99, 200, 99}, 3},
        {"Shift+Left moves the first point", VK_LEFT, graficEditShift, 3, true, 1, {99, 100, 200, 100}, 3},
        {"Shift+Down thickens", VK_DOWN, graficEditShift, 3, true, 1, {100, 100, 200, 100}, 4},
        {"Shift+Down at 100 stays", VK_DOWN, graficEditShift, 100, true, 1, {100, 100, 200, 100}, 100},
        {"Shift+Up at 1 stays", VK_UP, graficEditShift, 1, true, 1, {100, 100, 200, 100}, 1},
        {"Escape clears nothing", VK_ESCAPE, graficEditNone, 3, true, 0, {100, 100, 200, 100}, 3},
        {"another key", VK_HOME, graficEditNone, 3, false, 0, {100, 100, 200, 100}, 3},
    };
    for (const GraficEditPointKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDart dart;
        korvanta::TLine line;
        dart.SetStaerke(c.Staerke);
        line.SetStaerke(c.Staerke);
        Snapshots = 0;
        bool hasMoved = false;
        int key = c.Key;
        // The last argument asks for emptying on Escape, which a box obeys; the arrow and the line
        // report the key as handled and keep their points.
        EXPECT_EQ(dart.CheckKeyDown(&Owner, key, c.Shift, true, nullptr, hasMoved, true), c.Result);
        EXPECT_EQ(hasMoved, c.Result);
        EXPECT_EQ(graficEditQuad(
                      TRect{dart.PfeilSpitzeX(), dart.PfeilSpitzeY(), dart.PfeilEndeX(), dart.PfeilEndeY()}),
                  graficEditQuad(c.Expected));
        EXPECT_EQ(dart.Staerke(), c.ExpectedStaerke);
        EXPECT_EQ(dart.PfeilSpitzeGrapRect.Left, dart.PfeilSpitzeX() - 3) << "recomputed";
        hasMoved = false;
        // Uses the same key variable as the arrow, so the line would miss its key if the arrow's
        // call had changed it.
        EXPECT_EQ(line.CheckKeyDown(&Owner, key, c.Shift, true, nullptr, hasMoved, true), c.Result);
        EXPECT_EQ(hasMoved, c.Result);
        EXPECT_EQ(graficEditQuad(line.GetRect()), graficEditQuad(c.Expected));
        EXPECT_EQ(line.Staerke(), c.ExpectedStaerke);
        EXPECT_EQ(Snapshots, 2 * c.Snapshots);
    }
}

// --- The list ------------------------------------------------------------------------------------

TEST_F(GraficObjEditTest, ListHitTestsRunFromTheTopmostObject) {
    // Five objects in list order, the later ones on top: 0 the text with a tail, 1 a box covering
    // its right half, 2 a hidden box, 3 a box on page 1, 4 an arrow from (100, 100) to (200, 100).
    TGraficObjs objs;
    TGraficObj* below = objs.AddObject(TGraficObjTyp::goText, false);
    below->Container()->SetRect({0, 0, 100, 50});
    TBaloon* tail = below->Baloons()->Add();
    // A second balloon without a computed tail; it must not be hit. The pointer to the first one
    // is still used afterwards, so Add may not move existing balloons.
    below->Baloons()->Add();
    tail->SetX(150);
    tail->SetY(25);
    // Done by hand because nothing is drawn here, and the hit tests read the stored tail and tip
    // square.
    tail->CalcRumpf(below->Container()->GetRect());
    tail->CalcMouseRect();
    TGraficObj* above = objs.AddObject(TGraficObjTyp::goRectangle, false);
    above->Container()->SetRect({50, 0, 150, 50});
    TGraficObj* hidden = objs.AddObject(TGraficObjTyp::goRectangle, false);
    hidden->Container()->SetRect({0, 0, 200, 200});
    hidden->SetVisible(false);
    TGraficObj* otherPage = objs.AddObject(TGraficObjTyp::goRectangle, false);
    otherPage->Container()->SetRect({0, 0, 200, 200});
    otherPage->SetPageNumber(1);
    TGraficObj* arrow = objs.AddObject(TGraficObjTyp::goPfeil, false);
    Q_UNUSED(arrow);

    // The upper box ends before x 150, so at (152, 27) the tip square of 147 to 153 is free and
    // yields object 0 with balloon 0. A hit on a body, or on an arrow, gives the balloon index -1.
    const struct {
        int X, Y;
        bool Hit;
        int Index, BaloonIndex;
    } cases[] = {
        {60, 10, true, 1, -1},    // both boxes: the later one
        {10, 10, true, 0, -1},    // only the text
        {120, 60, false, -1, -1}, // only the hidden and the other page's boxes
        {120, 25, true, 1, -1},   // the upper box covers the tail
        {152, 27, true, 0, 0},    // the tip square
        {150, 101, true, 4, -1},  // the arrow's shaft, not its box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        // Neither value is a possible result, so a miss has to write -1 into both.
        int index = 9, baloonIndex = 9;
        EXPECT_EQ(objs.PtInRect(c.X, c.Y, index, baloonIndex, 0), c.Hit);
        EXPECT_EQ(index, c.Index);
        EXPECT_EQ(baloonIndex, c.BaloonIndex);
    }
    // Pulls the upper box back from 150 to 100. The point (120, 25), covered before, now reaches
    // the tail of the text below.
    above->Container()->SetRect({50, 0, 100, 50});
    int index = 9, baloonIndex = 9;
    EXPECT_TRUE(objs.PtInRect(120, 25, index, baloonIndex, 0)) << "the tail";
    EXPECT_EQ(baloonIndex, 0);
    EXPECT_TRUE(objs.PtInRect(150, 150, index, baloonIndex, 1));
    EXPECT_EQ(index, 3);

    EXPECT_TRUE(objs.PtInRect2(150, 150, index, 0, 0, 0, 0)) << "any page";
    EXPECT_EQ(index, 3);
    // The insets of 10 on the right and bottom move the edge from 200 to 190, so 195 misses, and
    // the index goes back to -1.
    EXPECT_FALSE(objs.PtInRect2(195, 195, index, 0, 0, 10, 10));
    EXPECT_EQ(index, -1);
}

TEST_F(GraficObjEditTest, ListHandleChecks) {
    TGraficObjs objs;
    TGraficObj* box = objs.AddObject(TGraficObjTyp::goRectangle, false);
    box->Container()->SetRect({300, 300, 400, 400});
    // The squares have to exist before the search; without this call the selected box would offer
    // no handle either.
    box->Container()->CalcMouseRects();
    TGraficObj* arrow = objs.AddObject(TGraficObjTyp::goPfeil, false);
    Q_UNUSED(arrow);

    EXPECT_EQ(objs.CheckMouseMoveRects(300, 300, nullptr), M::mmmNone) << "an unselected box offers nothing";
    EXPECT_EQ(objs.CheckMouseMoveRects(100, 100, nullptr), M::mmmDartSpitze) << "an unselected arrow does";
    box->SetSelected(true);
    // The same point as above: the selection alone makes the difference.
    EXPECT_EQ(objs.CheckMouseMoveRects(300, 300, &Control), M::mmmLo);
    EXPECT_EQ(Cursors.ControlCursor, crSizeNWSE);

    Cursors.Screen = crDefault;
    // The point is far from the box, so no handle is found, yet both cursors are set.
    EXPECT_EQ(objs.CheckProjectionMouseMoveRects(10, 10, &Control), M::mmmNone);
    EXPECT_EQ(Cursors.Screen, crSizeAll) << "whatever the result";
    EXPECT_EQ(Cursors.ControlCursor, crSizeAll);
    // The bottom-right square runs from 394 to 400 on both axes as long as the projection has no
    // offsets.
    EXPECT_EQ(objs.CheckProjectionMouseMoveRects(395, 395, nullptr), M::mmmProjectionRU);

    TBaloon* b = box->Baloons()->Add();
    b->SetX(500);
    b->SetY(500);
    b->CalcMouseRect();
    // The box is selected at this point but the balloon is not; the balloon's own selection is
    // what counts.
    EXPECT_FALSE(objs.CheckBallonMouseMoveRects(500, 500, nullptr)) << "only selected balloons";
    b->SetSelected(true);
    EXPECT_TRUE(objs.CheckBallonMouseMoveRects(500, 500, nullptr));
    EXPECT_FALSE(objs.CheckBallonMouseMoveRects(510, 500, nullptr));
}

} // namespace

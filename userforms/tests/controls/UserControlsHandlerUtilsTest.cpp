/*
 * Checks the pure geometry behind the selection frame and design moves: handle size, the eight
 * handle rectangles, hit testing, grid snapping, the rubber rectangle and the final bounds. No
 * widget is needed; numbers go in and rectangles, cursors or flags come out. SelectionFrameRects
 * supplies the rectangles that HandlePictureRect and HitTestHandles then read, so a mistake there
 * shows in several tests. Most tests run a table of cases and name the failing row in the message.
 */
#include "controls/UserControlsHandlerUtils.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

using F = TFangObject;

// The edges in the order left, top, right, bottom; comparing texts makes a failed check print all
// four numbers of both sides.
std::string frameText(const TRect& R) {
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
           std::to_string(R.Bottom);
}

// The order is part of the check: the four corners clockwise from the top left, then the middles
// of the left, top, right and bottom edge. The index in the message counts in that order.
void expectFrameRects(const TFrameRects& Actual, const std::array<TRect, 8>& Expected, const char* Name) {
    // InOrder gives pointers, not copies. A temporary passed as Actual is fine, since it lives
    // until the call has ended.
    const auto actual = Actual.InOrder();
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(frameText(*actual[i]), frameText(Expected[i])) << Name << ", handle " << i;
}

} // namespace

// 5 only for a frame at least 10 wide and 20 high, measured less the last row and column.
TEST(SelectionFrame, HandleSizeFollowsTheRectangle) {
    // Given 0 asks for a computed size, another value is taken as it is. The 11 x 21 rectangle
    // measures 10 x 20 without its last column and row and gets 5; being one pixel short in either
    // direction is enough for 3. The last case would compute 3 but keeps the given 7.
    const struct {
        TRect Rect;
        int Given;
        int Size;
    } cases[] = {
        {{0, 0, 10, 20}, 0, 3}, {{0, 0, 11, 21}, 0, 5}, {{0, 0, 11, 20}, 0, 3},
        {{0, 0, 10, 21}, 0, 3}, {{0, 0, 10, 20}, 7, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionHandleSize(c.Rect, c.Given), c.Size) << frameText(c.Rect) << " given " << c.Given;
}

// Inside and outside variants, and the outside one of an upward drawing (the print templates).
TEST(SelectionFrame, HandleRectanglesOfEachVariant) {
    // Right 11 and Bottom 21 make column 10 and row 20 the far edges. The handles are 5 wide, so
    // the middle ones start 2 before the half: 20 / 2 - 2 = 8 downwards and 10 / 2 - 2 = 3 across.
    expectFrameRects(SelectionFrameRects({0, 0, 11, 21}, false, 0, false),
                     {TRect{0, 0, 5, 5},
                      {5, 0, 10, 5},
                      {5, 15, 10, 20},
                      {0, 15, 5, 20},
                      {0, 8, 5, 13},
                      {3, 0, 8, 5},
                      {5, 8, 10, 13},
                      {3, 15, 8, 20}},
                     "inside");
    // The far edges are 40 and 30. The corner handles touch the frame from outside: the top-left
    // one ends at 10, 10 where the frame begins, and the bottom-right one starts at 40, 30. The
    // middle ones follow the same rule as inside: 10 + 20 / 2 - 2 = 18 and 10 + 30 / 2 - 2 = 23.
    expectFrameRects(SelectionFrameRects({10, 10, 41, 31}, true, 0, false),
                     {TRect{5, 5, 10, 10},
                      {40, 5, 45, 10},
                      {40, 30, 45, 35},
                      {5, 30, 10, 35},
                      {5, 18, 10, 23},
                      {23, 5, 28, 10},
                      {40, 18, 45, 23},
                      {23, 30, 28, 35}},
                     "outside");
    // Upward: the middle handles of the left and right edge hang from T - |(B - T) div 2| + h.
    expectFrameRects(SelectionFrameRects({100, -100, 161, -200}, true, 0, true),
                     {TRect{95, -95, 100, -100},
                      {160, -95, 165, -100},
                      {160, -201, 165, -206},
                      {95, -201, 100, -206},
                      {95, -148, 100, -153},
                      {128, -95, 133, -100},
                      {160, -148, 165, -153},
                      {128, -201, 133, -206}},
                     "outside upward");
}

// Handles on the left edge are drawn one pixel to the right and those on the top edge one pixel
// down, so the top-left corner shifts both ways: 0,0,5,5 becomes 1,1,6,6. Right and bottom handles
// stay where they were computed. The size never changes in these cases.
TEST(SelectionFrame, HandlePicturesAreDrawnWithTheirOffsets) {
    const TFrameRects rects = SelectionFrameRects({0, 0, 11, 21}, false, 0, false);
    const struct {
        F Handle;
        TRect Drawn;
    } cases[] = {
        {F::fTopLeft, {1, 1, 6, 6}},       {F::fTopRight, {5, 1, 10, 6}},
        {F::fTopMiddle, {3, 1, 8, 6}},     {F::fBottomLeft, {1, 15, 6, 20}},
        {F::fLeftMiddle, {1, 8, 6, 13}},   {F::fBottomRight, {5, 15, 10, 20}},
        {F::fRightMiddle, {5, 8, 10, 13}}, {F::fBottomMiddle, {3, 15, 8, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameText(HandlePictureRect(rects, c.Handle)), frameText(c.Drawn)) << int(c.Handle);
}

// Corners are tried before edge middles; the rest of the control moves it.
TEST(SelectionFrame, HitTestFindsTheHandleAndItsCursor) {
    // The far edges are 40 and the handles 5 wide. The top-left one covers columns 0 to 4, so x =
    // 5 in the table already belongs to the body: the right edge of a handle is exclusive.
    const TFrameRects big = SelectionFrameRects({0, 0, 41, 41}, false, 0, false);
    // On an 8 x 8 control the top-left corner (rows 0-2) and the left middle (rows 2-4) overlap.
    const TFrameRects small = SelectionFrameRects({0, 0, 8, 8}, false, 0, false);
    // Top is greater than Bottom here. The left middle handle reaches from -148 down to -153, so
    // the hit test must accept y = -150 although the rectangle is upside down in the usual sense.
    const TFrameRects upward = SelectionFrameRects({100, -100, 161, -200}, true, 0, true);
    const struct {
        const TFrameRects* Rects;
        int X, Y;
        F Handle;
        TCursor Cursor;
    } cases[] = {
        {&big, 1, 1, F::fTopLeft, crSizeNWSE},         {&big, 37, 1, F::fTopRight, crSizeNESW},
        {&big, 37, 37, F::fBottomRight, crSizeNWSE},   {&big, 1, 37, F::fBottomLeft, crSizeNESW},
        {&big, 1, 19, F::fLeftMiddle, crSizeWE},       {&big, 19, 1, F::fTopMiddle, crSizeNS},
        {&big, 37, 19, F::fRightMiddle, crSizeWE},     {&big, 19, 37, F::fBottomMiddle, crSizeNS},
        {&big, 20, 20, F::fMiddle, crDefault},         {&big, 5, 1, F::fMiddle, crDefault},
        {&small, 1, 2, F::fTopLeft, crSizeNWSE},       {&small, 1, 3, F::fLeftMiddle, crSizeWE},
        {&upward, 97, -150, F::fLeftMiddle, crSizeWE},
    };
    for (const auto& c : cases) {
        // Starts as fNone so that the check also proves the out parameter is written when no
        // handle is hit and the result is fMiddle.
        F handle = F::fNone;
        EXPECT_EQ(HitTestHandles(c.X, c.Y, *c.Rects, handle), c.Cursor) << c.X << "," << c.Y;
        EXPECT_EQ(handle, c.Handle) << c.X << "," << c.Y;
    }
}

// A control at Left 13: the pointer goes to the grid line at or before it in the parent, so a
// 5-pixel drag inside a grid cell moves nothing and crossing a line moves by exactly 8.
TEST(DesignGrid, SnapsToTheParentsGridLines) {
    EXPECT_EQ(DesignGridSize, 8);
    // 4 + 13 = 17 lies in the cell from 16, and 16 - 13 = 3 leads back to the control's own
    // coordinates. A drag distance is the difference of two snapped values, never of raw ones,
    // which is why it is a multiple of 8.
    const int press = SnapToDesignGrid(4, 13);
    EXPECT_EQ(press, 3);
    EXPECT_EQ(SnapToDesignGrid(9, 13) - press, 0);
    EXPECT_EQ(SnapToDesignGrid(12, 13) - press, 8);
    EXPECT_EQ(SnapToDesignGrid(20, 13) - press, 16);
    // Truncation towards zero: left of the parent's origin the line is the one towards zero.
    EXPECT_EQ(SnapToDesignGrid(-20, 13), -13);
}

TEST(MoveSize, TheRubberRectangleFollowsTheHandle) {
    // Each case drags by 10 across and 20 down. A corner moves its two edges, an edge middle its
    // one edge and ignores the other distance, fMiddle moves all four edges and fNone moves none.
    const TRect start{100, 100, 150, 130};
    const struct {
        F Handle;
        TRect Rubber;
    } cases[] = {
        {F::fTopLeft, {110, 120, 150, 130}},     {F::fTopRight, {100, 120, 160, 130}},
        {F::fBottomRight, {100, 100, 160, 150}}, {F::fBottomLeft, {110, 100, 150, 150}},
        {F::fLeftMiddle, {110, 100, 150, 130}},  {F::fTopMiddle, {100, 120, 150, 130}},
        {F::fRightMiddle, {100, 100, 160, 130}}, {F::fBottomMiddle, {100, 100, 150, 150}},
        {F::fMiddle, {110, 120, 160, 150}},      {F::fNone, {100, 100, 150, 130}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameText(TrackedRubberRect(start, c.Handle, 10, 20)), frameText(c.Rubber))
            << int(c.Handle);
}

TEST(MoveSize, TheEndLeavesTheBoundsOfTheHandle) {
    // Bounds and results are x, y, width and height, unlike the edge form of the rubber
    // rectangles. Dragging a left or top edge changes position and size against each other: with
    // DX 8 the left goes from 40 to 48 and the width from 50 to 42.
    const struct {
        const char* Name;
        QRect Bounds;
        F Handle;
        int DX, DY;
        // Empty means that there are no new bounds to apply. The two cases with a side of 7 expect
        // this even where the drag would enlarge the control or just move it.
        std::optional<QRect> Result;
    } cases[] = {
        {"top-left", {40, 40, 50, 30}, F::fTopLeft, 8, 16, QRect(48, 56, 42, 14)},
        {"top-right", {40, 40, 50, 30}, F::fTopRight, 8, 16, QRect(40, 56, 58, 14)},
        {"bottom-right", {40, 40, 50, 30}, F::fBottomRight, 8, 16, QRect(40, 40, 58, 46)},
        {"bottom-left", {40, 40, 50, 30}, F::fBottomLeft, 8, 16, QRect(48, 40, 42, 46)},
        {"left middle", {40, 40, 50, 30}, F::fLeftMiddle, 8, 16, QRect(48, 40, 42, 30)},
        {"top middle", {40, 40, 50, 30}, F::fTopMiddle, 8, 16, QRect(40, 56, 50, 14)},
        {"right middle", {40, 40, 50, 30}, F::fRightMiddle, 8, 16, QRect(40, 40, 58, 30)},
        {"bottom middle", {40, 40, 50, 30}, F::fBottomMiddle, 8, 16, QRect(40, 40, 50, 46)},
        {"move", {40, 40, 50, 30}, F::fMiddle, 8, 16, QRect(48, 56, 50, 30)},
        // The left edge moves by 30; the width stops at 10.
        {"top-left past the right edge", {0, 0, 25, 40}, F::fTopLeft, 30, 0, QRect(30, 0, 10, 40)},
        {"bottom-middle past the top", {0, 0, 25, 40}, F::fBottomMiddle, 0, -45, QRect(0, 0, 25, 10)},
        {"7 wide", {0, 0, 7, 40}, F::fRightMiddle, 30, 0, std::nullopt},
        {"7 high", {0, 0, 40, 7}, F::fMiddle, 8, 8, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveSizeBounds(c.Bounds, c.Handle, c.DX, c.DY), c.Result) << c.Name;
}

TEST(MouseKeys, BecomeAShiftStateWithoutAltOrTheMiddleButton) {
    using vcl::TShiftFlag;
    // The keys are bit flags in one number. The middle button alone gives an empty state, and in
    // the last case, with all five flags set, it drops out without disturbing the other four.
    const struct {
        std::uint32_t Keys;
        vcl::TShiftState Shift;
    } cases[] = {
        {0, {}},
        {MK_SHIFT, TShiftFlag::ssShift},
        {MK_CONTROL, TShiftFlag::ssCtrl},
        {MK_LBUTTON, TShiftFlag::ssLeft},
        {MK_RBUTTON, TShiftFlag::ssRight},
        {MK_MBUTTON, {}},
        {MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON,
         vcl::TShiftState(TShiftFlag::ssShift) | TShiftFlag::ssCtrl | TShiftFlag::ssLeft |
             TShiftFlag::ssRight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MouseKeysToShiftState(c.Keys), c.Shift) << c.Keys;
}

// Balloon tails, arrows and lines: where their outlines lie, their hit tests, drags and keyboard
// steps.
#include "bitmap/Bitmap32.h"
#include "forms/Screen.h"
#include "older/Baloon.h"
#include "older/Dart.h"
#include "older/GR32EventHandler.h"
#include "older/Line.h"
#include "os/VirtualKey.h"

#include <gtest/gtest.h>

using namespace korvanta;

// Inside the namespace, so that its TLine is found before the pen settings of the same name.
namespace korvanta::graphics::older {
namespace {

// Pins down the geometry of balloon tails, arrows and lines, and how mouse and keyboard change it.
// Balloons live in a collection that keeps the focus to one of them; their base points and hit
// region are read after a Draw into a bitmap. Arrows and lines have two end points and a strength,
// from which the outline follows. A drag starts with FrostMarkRect, which holds the positions that
// later offsets are added to. Keyboard steps ask for undo snapshots through a shared event hub,
// which the fixture sets and clears.
const TRect baloonBox = {100, 100, 200, 200};

// Draws the balloon on a transparent 300 x 300 bitmap, as its owner would, and returns it.
TBaloon& baloonDrawn(TBaloons& Baloons, int X, int Y, TRumpfFixierung Anchor, TBitmap32& Bitmap) {
    // The balloon belongs to the collection, so the returned reference is good only as long as
    // Baloons lives and keeps this entry.
    TBaloon* baloon = Baloons.Add();
    baloon->SetX(X);
    baloon->SetY(Y);
    baloon->SetRumpfFixierung(Anchor);
    Bitmap.SetSize(300, 300);
    Bitmap.Clear(0);
    baloon->Draw(&Bitmap, baloonBox, true, false, 0x0000FF, 0, 0, 0);
    return *baloon;
}

// The box runs from 100 to 200 both ways. A base is 20 pixels long and lies one pixel inside its
// side, at 101 or 199, starting at 120, 140 or 160 for the three places along it. The rows with a
// fixed anchor put the tip at (10, 10), which does not sway the result.
TEST(Baloon, TheBaseSitsWhereTheAnchorOrTheTipPutsIt) {
    const struct {
        const char* name;
        int x, y;
        TRumpfFixierung anchor;
        QPoint p1, p2;
        TRumpfFixierung effective;
    } rows[] = {
        {"a tip inside, left of the right edge: the left side",
         150,
         150,
         TRumpfFixierung::rfNone,
         {101, 140},
         {101, 160},
         TRumpfFixierung::rfLM},
        {"a tip right of the box, high up: the right side's upper place",
         250,
         105,
         TRumpfFixierung::rfNone,
         {199, 120},
         {199, 140},
         TRumpfFixierung::rfRO},
        {"a tip on the bottom edge: the bottom side",
         150,
         200,
         TRumpfFixierung::rfNone,
         {140, 199},
         {160, 199},
         TRumpfFixierung::rfUM},
        {"a tip above, far right: the top side's right place",
         190,
         20,
         TRumpfFixierung::rfNone,
         {160, 101},
         {180, 101},
         TRumpfFixierung::rfOR},
        {"fixed bottom middle", 10, 10, TRumpfFixierung::rfUM, {140, 199}, {160, 199}, TRumpfFixierung::rfUM},
        {"fixed top right", 10, 10, TRumpfFixierung::rfOR, {160, 101}, {180, 101}, TRumpfFixierung::rfOR},
        {"fixed left lower", 10, 10, TRumpfFixierung::rfLU, {101, 160}, {101, 180}, TRumpfFixierung::rfLU},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TBaloons baloons;
        TBitmap32 bitmap;
        const TBaloon& baloon = baloonDrawn(baloons, row.x, row.y, row.anchor, bitmap);
        EXPECT_EQ(baloon.P1(), row.p1);
        EXPECT_EQ(baloon.P2(), row.p2);
        EXPECT_EQ(baloon.EffectiveRumpfFixierung(), row.effective);
    }
}

TEST(Baloon, TheTailIsFilledAndHitBetweenItsBaseAndItsTip) {
    TBaloons baloons;
    TBitmap32 bitmap;
    TBaloon& baloon = baloonDrawn(baloons, 150, 260, TRumpfFixierung::rfNone, bitmap);
    int index = 7;
    // The tail narrows from 20 pixels at y = 199 to a point at y = 260. At 220 it reaches from
    // about 143 to 157, so 150 is in and 120 is out.
    EXPECT_TRUE(baloon.PtInRegn(150, 220, index));
    EXPECT_FALSE(baloon.PtInRegn(120, 220, index));
    EXPECT_EQ(index, 7);
    // The colour given to Draw has red in its lowest byte, 0x0000FF, and arrives in the bitmap as
    // opaque ARGB red.
    EXPECT_EQ(bitmap.PixelS(150, 220), 0xFFFF0000u);
    EXPECT_EQ(bitmap.PixelS(120, 220), 0u);

    // Called even without a bitmap, because it lays the handle round the tip: 147 is in, 153 is
    // already out.
    baloon.DrawMouseRects(nullptr);
    EXPECT_TRUE(baloon.PtInRect(147, 257, index));
    EXPECT_FALSE(baloon.PtInRect(153, 260, index));
    EXPECT_TRUE(baloon.CheckMouseMoveRects(150, 260, nullptr));
    EXPECT_EQ(Screen().Cursor(), crSizeAll);
    // The cursor is shared and would otherwise stay changed for later tests.
    Screen().SetCursor(crDefault);
}

TEST(Baloon, FocusIsOneBalloonsAndSelectionClearsIt) {
    TBaloons baloons;
    TBaloon* first = baloons.Add();
    TBaloon* second = baloons.Add();
    int notifications = 0;
    baloons.OnChange = [&notifications](QObject*) { ++notifications; };
    first->SetFocused(true);
    second->SetFocused(true);
    EXPECT_FALSE(first->Focused());
    EXPECT_TRUE(first->Selected()) << "losing the focus to another keeps the selection";
    EXPECT_TRUE(second->Selected());
    EXPECT_EQ(baloons.FocusedBaloon(), second);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(baloons.SelectedCount(), 2);

    // The focus cannot outlive the selection, and this change is told, unlike the focus changes
    // before it.
    second->SetSelected(false);
    EXPECT_FALSE(second->Focused());
    EXPECT_FALSE(baloons.Focused());
    EXPECT_EQ(notifications, 1);

    // Read back, the states stay as stored: the selected but unfocused first balloon stays
    // selected, and the second does not take the first one's focus.
    first->SetFocused(true);
    // Selecting leaves the focus with the first balloon, which is the state the stored text has to
    // carry.
    second->SetSelected(true);
    TBaloons back;
    ASSERT_TRUE(back.LoadFromString(baloons.SaveToString()));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_TRUE(back.Items(0)->Focused());
    EXPECT_TRUE(back.Items(0)->Selected());
    EXPECT_FALSE(back.Items(1)->Focused());
    EXPECT_TRUE(back.Items(1)->Selected());

    notifications = 0;
    // Silent here: both notifications counted below come from Delete.
    baloons.ClearSelections();
    EXPECT_EQ(baloons.SelectedCount(), 0);
    baloons.Delete(0);
    EXPECT_EQ(notifications, 2) << "removing notifies, and Delete once more";
}

// Counts the undo snapshots that keyboard steps ask for.
class DartLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        GR32EventHandler().OnUndoListAddScreenShot = [this](QObject*, const AnsiString&) { ++Snapshots; };
    }
    // The handler holds a pointer to this fixture, which is gone after the test, so it must not
    // stay in the shared hub.
    void TearDown() override {
        GR32EventHandler().OnUndoListAddScreenShot = nullptr;
        Screen().SetCursor(crDefault);
    }

    // Sends a key with the part as its own sender and checks that the moved flag agrees with the
    // result, for Escape and an unhandled key too.
    bool Key(TTwoPointPart& Part, std::uint16_t KeyCode, vcl::TShiftState Shift) {
        bool hasMoved = false;
        const bool result = Part.CheckKeyDown(&Part, KeyCode, Shift, true, nullptr, hasMoved, true);
        EXPECT_EQ(hasMoved, result);
        return result;
    }

    int Snapshots = 0;
};

TEST_F(DartLineTest, AnArrowsOutlineTurnsWithItsDirection) {
    TDart dart;
    EXPECT_EQ(dart.PfeilEnde(), QPoint(200, 100));
    EXPECT_EQ(dart.PfeilSpitze(), QPoint(100, 100));
    EXPECT_EQ(dart.Staerke(), 3);
    // The head's corners lie 14 pixels behind the tip and 12 to each side; the shaft's edges lie
    // Staerke, here 3, to each side of the axis.
    EXPECT_EQ(dart.Points()[0], QPoint(114, 88));
    EXPECT_EQ(dart.Points()[2], QPoint(200, 97));
    EXPECT_EQ(dart.Points()[5], QPoint(114, 112));

    // Pointing up: the end below the tip, the angle from tip to end 270.
    dart.CalcSpitze(200, 0);
    EXPECT_DOUBLE_EQ(dart.Angle(), 270);
    // Turned, the corner 14 behind and 12 above the tip comes to lie 14 below and 12 right of it:
    // (200 + 12, 0 + 14).
    EXPECT_EQ(dart.Points()[0], QPoint(212, 14));
    EXPECT_EQ(dart.Points()[2], QPoint(203, 100));
    EXPECT_EQ(dart.Points()[5], QPoint(188, 14));

    EXPECT_TRUE(dart.PtInRegn(200, 50)) << "on the shaft";
    EXPECT_FALSE(dart.PtInRegn(210, 50));
    // The head's corners at x 188 and 212 stick out of this rectangle, so the tip and the end
    // decide, not the outline.
    EXPECT_TRUE(dart.DartInRect({190, 0, 210, 101}));
    EXPECT_FALSE(dart.DartInRect({190, 0, 210, 100})) << "the end on the bottom edge is outside";
}

TEST_F(DartLineTest, DraggingTheTipWithCtrlSnapsItAndLeavesTheEnd) {
    TDart dart;
    dart.FrostMarkRect();
    int notifications = 0;
    dart.OnChange = [&notifications](QObject*) { ++notifications; };
    // From the held tip (100, 100) the offset gives (123, 104), and Ctrl with the left button
    // rounds both up to the next ten.
    dart.MoveCorner(TMouseMoveMode::mmmDartSpitze, 23, 4, vcl::TShiftFlag::ssCtrl | vcl::TShiftFlag::ssLeft);
    EXPECT_EQ(dart.PfeilSpitze(), QPoint(130, 110));
    EXPECT_EQ(dart.PfeilEnde(), QPoint(200, 100));
    EXPECT_EQ(notifications, 1);
    EXPECT_NE(dart.Points()[0], QPoint(114, 88)) << "the outline follows";

    dart.CalcGrapRects();
    EXPECT_EQ(dart.CheckMouseMoveRects(198, 102, nullptr, {}), TMouseMoveMode::mmmDartEnde);
    EXPECT_EQ(Screen().Cursor(), crSizeAll);
    EXPECT_EQ(dart.CheckMouseMoveRects(198, 102, nullptr, vcl::TShiftFlag::ssAlt | vcl::TShiftFlag::ssLeft),
              TMouseMoveMode::mmmNone);

    // The positions are held anew, so the next offset counts from the snapped tip: (130 - 30, 110
    // + 5).
    dart.FrostMarkRect();
    bool doBreak = true;
    dart.MovePoints(-30, 5, false, nullptr, doBreak);
    EXPECT_EQ(dart.PfeilSpitze(), QPoint(100, 115));
    EXPECT_EQ(dart.PfeilEnde(), QPoint(170, 105));
    EXPECT_EQ(notifications, 1) << "moving the whole arrow does not notify";
}

TEST_F(DartLineTest, KeyboardStepsMoveThePointsOrChangeTheStrength) {
    TDart dart;
    int notifications = 0;
    dart.OnChange = [&notifications](QObject*) { ++notifications; };
    // A step with Ctrl is 10 pixels and takes both points along.
    EXPECT_TRUE(Key(dart, VK_RIGHT, vcl::TShiftFlag::ssCtrl));
    EXPECT_EQ(dart.PfeilSpitze(), QPoint(110, 100));
    EXPECT_EQ(dart.PfeilEnde(), QPoint(210, 100));
    EXPECT_TRUE(Key(dart, VK_LEFT, vcl::TShiftFlag::ssShift));
    EXPECT_EQ(dart.PfeilSpitze(), QPoint(109, 100)) << "Shift moves the tip alone";
    EXPECT_EQ(dart.PfeilEnde(), QPoint(210, 100));
    EXPECT_TRUE(Key(dart, VK_DOWN, vcl::TShiftFlag::ssShift));
    EXPECT_EQ(dart.Staerke(), 4);
    EXPECT_EQ(dart.Points()[2], QPoint(210, 96)) << "the outline follows the strength";

    dart.SetStaerke(1);
    notifications = 0;
    Snapshots = 0;
    // The strength does not fall below 1, yet the snapshot and the notification come all the same.
    EXPECT_TRUE(Key(dart, VK_UP, vcl::TShiftFlag::ssShift));
    EXPECT_EQ(dart.Staerke(), 1);
    EXPECT_EQ(Snapshots, 1);
    EXPECT_EQ(notifications, 1);

    // Escape counts as handled but asks for no snapshot.
    EXPECT_TRUE(Key(dart, VK_ESCAPE, {}));
    EXPECT_EQ(Snapshots, 1);
    EXPECT_FALSE(Key(dart, 'X', {}));
}

TEST_F(DartLineTest, AThinLineIsHitOnlyAtItsHandles) {
    TLine line;
    EXPECT_EQ(line.Staerke(), 1);
    // At strength 1 even a point on the line misses. The handles answer instead, and 203 is
    // already beyond the one at (200, 100).
    EXPECT_FALSE(line.PtInRegn(150, 100));
    EXPECT_TRUE(line.PtInRegn(100, 100));
    EXPECT_TRUE(line.PtInRegn(202, 102));
    EXPECT_FALSE(line.PtInRegn(203, 100));

    line.SetStaerke(3);
    EXPECT_TRUE(line.PtInRegn(150, 101)) << "a band 3 pixels on each side";
    EXPECT_FALSE(line.PtInRegn(150, 104));
    const std::array<QPoint, 4> band = {QPoint(100, 97), QPoint(200, 97), QPoint(200, 103), QPoint(100, 103)};
    EXPECT_EQ(line.Band(), band);

    // Vertical, from bottom to top: the band turns with it.
    line.CalcP1(100, 200);
    line.CalcP2(100, 100);
    EXPECT_TRUE(line.PtInRegn(102, 150));
    EXPECT_FALSE(line.PtInRegn(150, 150));
    EXPECT_TRUE(line.LineInRect({90, 90, 110, 201}));

    line.Clear();
    EXPECT_EQ(line.P1(), QPoint(0, 0));
    EXPECT_TRUE(line.PtInRegn(1, 1)) << "the handles moved with the points";
}

TEST_F(DartLineTest, SelectedFramesAreGrey) {
    TBitmap32 bitmap;
    bitmap.SetSize(300, 200);
    bitmap.Clear(0);
    TLine line;
    line.DrawSelectedFrame(&bitmap, false);
    EXPECT_EQ(bitmap.PixelS(150, 100), 0xFF7F7F7Fu);
    TDart dart;
    dart.DrawSelectedFrame(&bitmap, false);
    EXPECT_EQ(bitmap.PixelS(150, 97), 0xFF7F7F7Fu) << "the shaft's upper edge";
    // Row 99 is probed because row 100 already carries the grey line drawn before the arrow.
    EXPECT_EQ(bitmap.PixelS(150, 99), 0u) << "no fill";
}

} // namespace
} // namespace korvanta::graphics::older

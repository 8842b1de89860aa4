// The older objects' container box: its setters, handles, drags, keyboard steps and limits, and
// the projection frame.
#include "older/CustomBox.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/ImgView32.h"
#include "forms/Screen.h"
#include "older/GR32EventHandler.h"
#include "os/VirtualKey.h"

#include <QScrollBar>

#include "StoredBytes.h"

#include <gtest/gtest.h>

using namespace korvanta;

// Inside the namespace, so that its TLine is found before the pen settings of the same name.
namespace korvanta::graphics::older {
namespace {

// Drives the container box through setters, mouse drags, keyboard steps and storage. Its corners
// X1, Y1, X2 and Y2 move together or alone depending on the setter or key used. A drag adds its
// offset to the rectangle held by the last FrostMarkRect, so several MoveCorner calls in a row do
// not add up. The projection frame shifts the box's four corners and is compared with an
// independent odd-even count. The undo hub and the cursor are shared, so the fixture resets both.
const vcl::TShiftState customBoxCtrlLeft = vcl::TShiftFlag::ssCtrl | vcl::TShiftFlag::ssLeft;

// Counts the undo snapshots the keyboard steps ask for, and leaves the hub as it found it.
class CustomBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        GR32EventHandler().OnUndoListAddScreenShot = [this](QObject* ScreenShot,
                                                            const AnsiString& Description) {
            ++Snapshots;
            EXPECT_EQ(Description, AnsiString("Position"));
            EXPECT_EQ(ScreenShot, &Owner);
        };
    }
    // The handler refers to this fixture, so it has to leave the hub before the fixture is
    // destroyed.
    void TearDown() override {
        GR32EventHandler().OnUndoListAddScreenShot = nullptr;
        Screen().SetCursor(crDefault);
    }

    // The return value and the moved flag are kept apart, because a step stopped at the picture's
    // edge counts as handled without having moved.
    bool Key(TCustomBox& Box, std::uint16_t KeyCode, vcl::TShiftState Shift,
             bool MoveOnlyInParentRect = false, TImgView32* View = nullptr) {
        bool hasMoved = false;
        const bool result =
            Box.CheckKeyDown(&Owner, KeyCode, Shift, MoveOnlyInParentRect, View, hasMoved, false);
        HasMoved = hasMoved;
        return result;
    }

    QObject Owner;
    int Snapshots = 0;
    bool HasMoved = false;
};

TEST_F(CustomBoxTest, IsStoredWithItsCornersTwice) {
    TCustomBox box;
    box.SetGUID("0123456789ABCDEF0123456789ABCDEF");
    box.SetRect({10, 20, 110, 70});
    // Lengths count from the start of the whole block: the fields up to the fill take 4 + 4 + 4 +
    // 32 + 8 = 52 bytes and the fill 20, hence its end at 72. Border 8, corners 16, position and
    // size 16, and 16 zero bytes bring it to 128, the first field.
    const QByteArray expected =
        test::Int32LE(128) + test::Int32LE(0) + test::Int32LE(32) + "0123456789ABCDEF0123456789ABCDEF" +
        test::Int32LE(0) + test::Int32LE(0) +
        // the fill: its own block ending at 72
        test::Int32LE(72) + test::Int32LE(0) + test::Int32LE(0x008000) + test::Int32LE(0) + test::Int32LE(0) +
        // border colour and its alpha value, the corners, then Left, Top, Width, Height
        test::Int32LE(0x7FFF0000) + test::Int32LE(80) + test::Int32LE(10) + test::Int32LE(20) +
        test::Int32LE(110) + test::Int32LE(70) + test::Int32LE(10) + test::Int32LE(20) + test::Int32LE(100) +
        test::Int32LE(50) + test::Int32LE(0) + test::Int32LE(0) + QByteArray(8, '\0');
    EXPECT_EQ(box.SaveToString().bytes().toHex(' '), expected.toHex(' '));

    TCustomBox back;
    // Reads the bytes spelled out above, not the box's own output, so that a mistake made alike in
    // saving and loading cannot cancel out.
    ASSERT_TRUE(back.LoadFromString(AnsiString::fromBytes(expected)));
    EXPECT_EQ(back.GetRect(), (TRect{10, 20, 110, 70}));
    EXPECT_EQ(back.GUID(), box.GUID());
}

TEST_F(CustomBoxTest, ANewBoxHasItsOwnGUID) {
    TCustomBox a;
    TCustomBox b;
    EXPECT_EQ(a.GUID().size(), 32);
    EXPECT_NE(a.GUID(), b.GUID());
    b.SetName("Logo");
    // Copies the name but leaves the GUID, so the two boxes can still be told apart.
    a.AssignOhneGUID(&b);
    EXPECT_EQ(a.Name(), AnsiString("Logo"));
    EXPECT_NE(a.GUID(), b.GUID());
}

TEST_F(CustomBoxTest, SettersKeepTheirRules) {
    TCustomBox box;
    int notifications = 0;
    box.OnChange = [&notifications](QObject*) { ++notifications; };
    box.SetRect({10, 10, 30, 40});
    // A negative width is dropped without a notification, while 0 is taken and puts X2 on X1.
    box.SetWidth(-5);
    EXPECT_EQ(box.X2(), 30);
    EXPECT_EQ(notifications, 0);
    box.SetWidth(0);
    EXPECT_EQ(box.X2(), 10);
    box.SetLeft(50);
    EXPECT_EQ(box.GetRect(), (TRect{50, 10, 50, 40})) << "Left moves the box";
    box.SetHeight(5);
    EXPECT_EQ(box.Y2(), 15);

    box.SetRect({0, 0, 10, 10});
    box.SetWantCheckInvalideValues(true);
    notifications = 0;
    box.SetX1(20);
    EXPECT_EQ(box.X1(), 0) << "it would invert the box";
    EXPECT_EQ(notifications, 1) << "the attempt is still told";
    box.SetX1(10);
    EXPECT_EQ(box.X1(), 10) << "an empty width is allowed";

    TCustomBox empty;
    empty.SetRect({5, 5, 5, 5});
    EXPECT_TRUE(empty.Empty());
    // One side of length 0 is not enough: width and height both have to be 0.
    empty.SetRect({5, 5, 5, 9});
    EXPECT_FALSE(empty.Empty());
}

TEST_F(CustomBoxTest, APointOnTheRightOrBottomEdgeIsOutside) {
    TCustomBox box;
    box.SetRect({0, 0, 10, 10});
    EXPECT_TRUE(box.PtInRect(9, 9));
    EXPECT_FALSE(box.PtInRect(10, 5));
    EXPECT_FALSE(box.PtInRect(5, 10));
    // Margins of 2 shrink the box to 2..8 with the far edge outside, so 3 is in and 8 is out.
    EXPECT_TRUE(box.PtInClientRect(3, 3, 2, 2, 2, 2));
    EXPECT_FALSE(box.PtInClientRect(8, 8, 2, 2, 2, 2));
    box.SetRect({10, 10, 0, 0});
    EXPECT_FALSE(box.PtInRect(5, 5)) << "nothing lies in an un-normalized box";
}

TEST_F(CustomBoxTest, HandlesAreDrawnOnlyOnBoxesOfEightPixelsAndMore) {
    TCustomBox box;
    TBitmap32 bitmap;
    bitmap.SetSize(60, 60);
    bitmap.Clear(0);
    // A pattern of one colour makes the handle's pixels predictable.
    bitmap.SetStipple({clBlack32});
    box.SetRect({0, 0, 50, 50});
    box.DrawMouseRects(&bitmap);
    EXPECT_EQ(bitmap.PixelS(44, 44), clBlack32) << "the right-bottom handle";
    // The hit test answers from the squares that DrawMouseRects has just laid out, so drawing
    // comes first.
    EXPECT_EQ(box.CheckMouseMoveRects(47, 47, nullptr, {}), TMouseMoveMode::mmmRu);
    EXPECT_EQ(Screen().Cursor(), crSizeNWSE);
    EXPECT_EQ(box.CheckMouseMoveRects(24, 2, nullptr, {}), TMouseMoveMode::mmmMo);
    EXPECT_EQ(Screen().Cursor(), crSizeNS);

    // 7 wide: no handles drawn, the old squares still answer.
    bitmap.Clear(0);
    box.SetRect({0, 0, 7, 50});
    box.DrawMouseRects(&bitmap);
    EXPECT_EQ(bitmap.PixelS(0, 0), 0u);
    EXPECT_EQ(box.CheckMouseMoveRects(47, 47, nullptr, {}), TMouseMoveMode::mmmRu);

    // Alt with the left button offers no handle.
    EXPECT_EQ(box.CheckMouseMoveRects(47, 47, nullptr, vcl::TShiftFlag::ssAlt | vcl::TShiftFlag::ssLeft),
              TMouseMoveMode::mmmNone);
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

TEST_F(CustomBoxTest, DraggingAHandleWithCtrlSnapsUpToTheGrid) {
    TCustomBox box;
    box.SetRect({0, 0, 100, 100});
    box.FrostMarkRect();
    int notifications = 0;
    box.OnChange = [&notifications](QObject*) { ++notifications; };
    // 0 + 23 rises to 30, while 40 is already on the grid and stays. Two coordinates change, yet
    // one notification comes.
    box.MoveCorner(TMouseMoveMode::mmmLo, 23, 40, customBoxCtrlLeft);
    EXPECT_EQ(box.X1(), 30);
    EXPECT_EQ(box.Y1(), 40);
    EXPECT_EQ(notifications, 1);
    // Counted from the held corner (0, 0), not from (30, 40): -7 rises to 0 and -17 to -10.
    box.MoveCorner(TMouseMoveMode::mmmLo, -7, -17, customBoxCtrlLeft);
    EXPECT_EQ(box.X1(), 0) << "negative values rise towards 0";
    EXPECT_EQ(box.Y1(), -10);
    box.MoveCorner(TMouseMoveMode::mmmLo, 23, 0,
                   vcl::TShiftFlag::ssCtrl | vcl::TShiftFlag::ssLeft | vcl::TShiftFlag::ssShift);
    EXPECT_EQ(box.X1(), 23) << "only exactly Ctrl and the left button snap";

    int x = 12;
    int y = 20;
    box.SetRect({3, 3, 47, 51});
    // Rounds both its arguments and the box itself: 12 rises to 20, and the corners 3, 3, 47, 51
    // to 10, 10, 50, 60.
    box.Mod10(x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(box.GetRect(), (TRect{10, 10, 50, 60}));
}

TEST_F(CustomBoxTest, AFixedAspectRatioFollowsTheDraggedSide) {
    TCustomBox box;
    box.SetRect({0, 0, 100, 50});
    box.SetResizeFix(true);
    // The ratio is height over width, so a width of 200 gives a height of 100.
    box.SetAspectRatio(0.5);
    box.FrostMarkRect();
    box.MoveCorner(TMouseMoveMode::mmmMr, 100, 0, {});
    EXPECT_EQ(box.GetRect(), (TRect{0, 0, 200, 100}));
    // The held rectangle is still 100 by 50, so the height becomes 50 + 25 = 75 and the width 75 /
    // 0.5 = 150.
    box.MoveCorner(TMouseMoveMode::mmmMu, 0, 25, {});
    EXPECT_EQ(box.GetRect(), (TRect{0, 0, 150, 75})) << "the bottom handle: the width follows the height";
}

TEST_F(CustomBoxTest, KeyboardStepsMoveAndSizeTheBox) {
    TCustomBox box;
    box.SetRect({10, 10, 20, 20});
    // Shift turns a step into a resize: X2 goes from 20 to 19 and X1 stays.
    EXPECT_TRUE(Key(box, VK_LEFT, vcl::TShiftFlag::ssShift));
    EXPECT_EQ(box.Width(), 9);
    EXPECT_TRUE(HasMoved);
    EXPECT_EQ(Snapshots, 1);
    EXPECT_TRUE(Key(box, VK_RIGHT, vcl::TShiftFlag::ssCtrl));
    EXPECT_EQ(box.GetRect(), (TRect{20, 10, 29, 20}));
    EXPECT_TRUE(Key(box, VK_UP, {}));
    EXPECT_EQ(box.GetRect(), (TRect{20, 9, 29, 19}));

    box.SetRect({10, 10, 12, 20});
    Snapshots = 0;
    EXPECT_FALSE(Key(box, VK_LEFT, vcl::TShiftFlag::ssShift)) << "not below 2 wide";
    EXPECT_EQ(box.Width(), 2);
    EXPECT_EQ(Snapshots, 1) << "the snapshot was already taken";

    EXPECT_FALSE(Key(box, 'A', {}));
    bool hasMoved = false;
    std::uint16_t escape = VK_ESCAPE;
    // Called directly because Key passes false as the last argument; with true, Escape empties the
    // box.
    EXPECT_TRUE(box.CheckKeyDown(&Owner, escape, {}, false, nullptr, hasMoved, true));
    EXPECT_TRUE(box.Empty());
}

TEST_F(CustomBoxTest, AStepOutOfThePictureStopsAtItsEdge) {
    TCustomBox box;
    box.SetRect({0, 20, 10, 30});
    EXPECT_TRUE(Key(box, VK_LEFT, {}, true));
    EXPECT_EQ(box.X1(), 0);
    EXPECT_FALSE(HasMoved);
    EXPECT_EQ(Snapshots, 0) << "a refused step takes no snapshot";

    TImgView32 view;
    view.Bitmap()->SetSize(100, 80);
    box.SetRect({85, 20, 95, 30});
    // A full step would put the box at 95 to 105 in a picture 100 wide, so it is placed at 90 to
    // 100.
    EXPECT_TRUE(Key(box, VK_RIGHT, vcl::TShiftFlag::ssCtrl, true, &view));
    EXPECT_EQ(box.GetRect(), (TRect{90, 20, 100, 30})) << "moved to the right edge instead";
    EXPECT_EQ(Snapshots, 0);
    EXPECT_TRUE(Key(box, VK_LEFT, vcl::TShiftFlag::ssCtrl, true, &view));
    EXPECT_EQ(box.X1(), 80);
    EXPECT_EQ(Snapshots, 1);
}

TEST_F(CustomBoxTest, MovingScrollsTheViewToFollow) {
    TImgView32 view;
    view.resize(100, 100);
    view.Bitmap()->SetSize(400, 400);
    TCustomBox box;
    box.SetRect({40, 40, 80, 80});
    box.FrostMarkRect();
    bool doBreak = true;
    // The right edge lands at 140, beyond a view 100 wide, so the view has to scroll to keep the
    // box in sight.
    box.MovePoints(60, 0, false, &view, doBreak);
    EXPECT_FALSE(doBreak);
    EXPECT_EQ(box.GetRect(), (TRect{100, 40, 140, 80}));
    EXPECT_GT(view.HScroll()->value(), 0);
    EXPECT_LE(view.BitmapToControl({140, 80}).x(), view.ViewportRect().width());
    EXPECT_EQ(view.VScroll()->value(), 0);

    // Held again, so that -100 starts from the box's new place at 100 and ends at 0.
    box.FrostMarkRect();
    box.MovePoints(-100, 0, false, &view, doBreak);
    EXPECT_EQ(view.HScroll()->value(), 0) << "back to the left edge";
}

TEST(GR32EventHandler, CallsAnEventOnlyWhenOneIsAssigned) {
    TGR32EventHandler hub;
    QObject sender;
    // Nothing assigned: every call does nothing.
    hub.UndoListAddScreenShot(&sender, "Position");
    hub.DeleteGraficObjFiles(&sender);
    hub.LoadGraficObjPicture(&sender);
    hub.SaveGraficObjPicture(&sender, true, false);
    hub.GraficObjAdjustRect(&sender);
    hub.AfterAddObject(&sender);

    QStringList calls;
    // Builds a handler that notes its name and checks that the sender is passed on. Name is kept
    // as a pointer, so the text has to outlive the handler, as a string literal does.
    const auto record = [&calls, &sender](const char* Name) {
        return [&calls, &sender, Name](QObject* Sender) {
            EXPECT_EQ(Sender, &sender);
            calls << QString::fromLatin1(Name);
        };
    };
    hub.OnDeleteGraficObjFiles = record("delete");
    hub.OnLoadGraficObjPicture = record("load");
    hub.OnGraficObjAdjustRect = record("adjust");
    hub.OnAfterAddObject = record("added");
    hub.OnSaveGraficObjPicture = [&calls](QObject*, bool ClearBitmap, bool OnlyIfNotExists) {
        // The flags appear as 1 and 0. As they are passed with different values, a swap would
        // show.
        calls << QStringLiteral("save %1 %2").arg(ClearBitmap).arg(OnlyIfNotExists);
    };
    hub.OnUndoListAddScreenShot = [&calls](QObject*, const AnsiString& Description) {
        calls << Description.toQString();
    };
    hub.UndoListAddScreenShot(&sender, "Position");
    hub.DeleteGraficObjFiles(&sender);
    hub.LoadGraficObjPicture(&sender);
    hub.SaveGraficObjPicture(&sender, true, false);
    hub.GraficObjAdjustRect(&sender);
    hub.AfterAddObject(&sender);
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("Position"), QStringLiteral("delete"), QStringLiteral("load"),
                           QStringLiteral("save 1 0"), QStringLiteral("adjust"), QStringLiteral("added")}));
}

TEST(CustomBox, ARubberBandFramesInEightColours) {
    TMarkBox band;
    band.SetRect({0, 0, 10, 10});
    TBitmap32 bitmap;
    bitmap.SetSize(12, 12);
    bitmap.Clear(0);
    band.DrawSelectedFrame(&bitmap);
    // Drawing replaces the bitmap's pattern and leaves it set afterwards.
    EXPECT_EQ(bitmap.Stipple(), MarkBoxStipple);
    EXPECT_EQ(bitmap.PixelS(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.PixelS(5, 5), 0u);
}

TEST(ProjectionRect, ACrossedQuadrilateralFollowsTheOddEvenRule) {
    TCustomBox box;
    box.SetRect({0, 0, 100, 100});
    TProjectionRect projection;
    // The bottom corners swap places: a bow tie crossing at (50, 50).
    projection.SetX3(-100);
    // The values are offsets to the box's corners: 0 + 100 puts the fourth corner at (100, 100),
    // as 100 - 100 put the third at (0, 100).
    projection.SetX4(100);
    const std::array<QPoint, 4> corners = projection.Corners(box);
    // Counts the crossings of a ray to the right.
    const auto oddEven = [&corners](double X, double Y) {
        bool inside = false;
        // j trails i by one and starts at 3, so the closing edge from the last corner to the first
        // is covered too.
        for (int i = 0, j = 3; i < 4; j = i++) {
            const QPointF a = corners[i];
            const QPointF b = corners[j];
            // An edge counts when its ends lie on different sides of Y. That drops the level top
            // and bottom edges, so the division never has b.y() equal to a.y().
            if ((a.y() > Y) != (b.y() > Y) && X < a.x() + (Y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
                inside = !inside;
        }
        return inside;
    };
    int insideCount = 0;
    // Odd x and y = 2 mod 4 lie on no edge.
    for (int y = 2; y < 100; y += 4)
        for (int x = -9; x < 110; x += 2) {
            EXPECT_EQ(projection.PtInRegn(box, x, y), oddEven(x, y)) << x << "," << y;
            insideCount += oddEven(x, y);
        }
    // Without a point inside, agreement over the grid would prove little.
    EXPECT_GT(insideCount, 0);
    // At y = 10 the upper triangle spans x from 10 to 90; at y = 50 the two diagonals meet, which
    // leaves 11 outside.
    EXPECT_TRUE(projection.PtInRegn(box, 51, 10));
    EXPECT_FALSE(projection.PtInRegn(box, 11, 50));

    // The squares have to be laid out at the shifted corners before they are asked.
    projection.CalcMouseRects(box);
    EXPECT_EQ(projection.CheckMouseMoveRects(box, 1, 1), TMouseMoveMode::mmmProjectionLO);
    EXPECT_EQ(projection.CheckMouseMoveRects(box, 98, 1), TMouseMoveMode::mmmProjectionRO);
    // The right-bottom corner now lies at the left, its square still to the left of and above it.
    EXPECT_EQ(projection.CheckMouseMoveRects(box, -3, 97), TMouseMoveMode::mmmProjectionRU);
    EXPECT_EQ(projection.CheckMouseMoveRects(box, 103, 97), TMouseMoveMode::mmmProjectionLU);
    EXPECT_EQ(projection.CheckMouseMoveRects(box, 50, 50), TMouseMoveMode::mmmNone);
}

} // namespace
} // namespace korvanta::graphics::older

#pragma once

#include "bitmap/Color32.h"
#include "core/Cursors.h"
#include "core/VclEnums.h"
#include "drawing/GraficUtils.h"
#include "older/GR32HelpClasses.h"
#include "older/GR32ObjEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

#include <QPoint>
#include <QVector>

#include <array>
#include <cstdint>

namespace korvanta {
class ControlCore;
class TBitmap32;
class TImgView32;
} // namespace korvanta

// The place, size and identity of an older graphic object, with the editing of a rectangle: eight
// handles, the stippled selection frame, dragging and keyboard steps with a 10-pixel grid, a kept
// aspect ratio and the limits of the picture being edited. An editor host drives the drags: it
// tests the handles on mouse down, freezes the corners (FrostMarkRect) and hands the total
// displacement since then to MoveCorner or MovePoints on every mouse move.
namespace korvanta::graphics::older {

inline constexpr int MouseRectSize = 6;
// Boxes narrower or lower than this have no handles.
inline constexpr int MinMouseRectsBoxSize = 8;
inline constexpr int GridSize = 10;

// Value raised to the next multiple of the grid (a multiple stays; negative values rise towards 0).
int SnapToGrid(int Value);
// Exactly Ctrl and the left button: the drag snaps to the grid.
bool IsSnapShift(vcl::TShiftState Shift);
// Exactly Alt and the left button: the handles are not offered.
bool IsAltDragShift(vcl::TShiftState Shift);
// The point lies in R, left and top edges inside, right and bottom outside.
bool PointInRect(const TRect& R, int X, int Y);
// The screen cursor becomes Cursor; a given control's cursor follows it.
void SetScreenCursor(TCursor Cursor, ControlCore* aWinControl);
// Scrolls View a pixel at a time so that a dragged area stays in sight: left (up) while its
// left-top corner lies before the view's visible origin and the scroll position is above 0, right
// (down) while its right-bottom corner lies beyond the view's client area and the position still
// moves. Only in the directions of the drag. Nothing without a view.
void ScrollToFollow(TImgView32* View, int DivX, int DivY, QPoint LeftTop, QPoint RightBottom);

// The box: corners X1/Y1 and X2/Y2, normally left-top and right-bottom but un-normalized while
// dragged. Stored twice: the corners, then Left, Top, Width and Height, which reproduce them.
class TCustomBox : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString GUID READ GUID WRITE SetGUID)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)
    Q_PROPERTY(korvanta::TFlaeche* Flaeche READ Flaeche)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(int BorderColorAlphaValue READ BorderColorAlphaValue WRITE SetBorderColorAlphaValue)
    Q_PROPERTY(int X1 READ X1 WRITE SetX1)
    Q_PROPERTY(int Y1 READ Y1 WRITE SetY1)
    Q_PROPERTY(int X2 READ X2 WRITE SetX2)
    Q_PROPERTY(int Y2 READ Y2 WRITE SetY2)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool WantCheckInvalideValues READ WantCheckInvalideValues WRITE SetWantCheckInvalideValues)
    Q_PROPERTY(bool ResizeFix READ ResizeFix WRITE SetResizeFix)
    Q_PROPERTY(double AspectRatio READ AspectRatio WRITE SetAspectRatio)

    KORVANTA_STORED_FIELD(AnsiString, GUID, {})
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(AnsiString, Description, {})
    // Stored; nothing draws with them.
    KORVANTA_STORED_FIELD(int, BorderColor, 0x7FFF0000)
    KORVANTA_STORED_FIELD(int, BorderColorAlphaValue, 80)
    KORVANTA_STORED_FIELD(bool, WantCheckInvalideValues, false)
    KORVANTA_STORED_FIELD(bool, ResizeFix, false)

public:
    // A new GUID (32 upper-case hexadecimal digits).
    explicit TCustomBox(QObject* Owner = nullptr);

    // Owned: the fill of the selection frame; its changes are the box's.
    TFlaeche* Flaeche() const { return FFlaeche; }

    int X1() const { return FX1; }
    int Y1() const { return FY1; }
    int X2() const { return FX2; }
    int Y2() const { return FY2; }
    // With WantCheckInvalideValues a value that would invert the box is not stored; the change is
    // told whenever the value differed.
    void SetX1(int Value);
    void SetY1(int Value);
    void SetX2(int Value);
    void SetY2(int Value);
    int Left() const { return FX1; }
    int Top() const { return FY1; }
    // The box moves; its size stays.
    void SetLeft(int Value);
    void SetTop(int Value);
    int Width() const;
    int Height() const;
    // X2 (Y2) becomes X1 (Y1) plus the value; a negative value is ignored.
    void SetWidth(int Value);
    void SetHeight(int Value);
    double AspectRatio() const { return FAspectRatio; }
    // Height divided by width kept while sizing with ResizeFix; stored without notification.
    void SetAspectRatio(double Value) { FAspectRatio = Value; }

    // Normalized.
    TRect GetRect() const;
    // X1, Y1, X2, Y2 as they are.
    std::array<double, 4> GetFloatRect() const;
    // The corners written directly, without notification: SetRect, MoveRect, Initialisize (all four
    // corners to X, Y), Clear (all 0), TestSwapIntOriginalKoordinaten (normalizes), SaveRect and
    // RestoreRect (a copy of the corners), FrostMarkRect (the corners a drag starts from).
    void SetRect(const TRect& R);
    void MoveRect(int MoveX, int MoveY);
    void Initialisize(int X, int Y);
    void Clear();
    void TestSwapIntOriginalKoordinaten();
    void SaveRect();
    void RestoreRect();
    void FrostMarkRect();
    void SetWidthAndHeight(int aWidth, int aHeight);
    // All corners 0, or a point (X1 = X2 and Y1 = Y2).
    bool Empty() const;
    // Snaps X and Y, and the four corners, to the grid.
    void Mod10(int& X, int& Y);
    // With ResizeFix and an AspectRatio: Y2 from the width, X2 from the height (rounded, halves to
    // even); written directly.
    void CheckAspectRatioY2();
    void CheckAspectRatioX2();

    // Left and top edges inside, right and bottom outside; nothing lies in an un-normalized box.
    bool PtInRect(int X, int Y) const;
    // The same on the box shrunk by ClL, CLT, CLR and CLB.
    bool PtInClientRect(int X, int Y, int ClL, int CLT, int CLR, int CLB) const;

    // Every stored value of Source but the GUID.
    void AssignOhneGUID(const TCustomBox* Source);

    // The fill (when wanted), then the frame in the bitmap's stipple. Nothing without a bitmap.
    virtual void DrawSelectedFrame(TBitmap32* Bitmap);
    // Computes and draws the eight handles; a box narrower or lower than 8 keeps its last ones.
    virtual void DrawMouseRects(TBitmap32* Bitmap);

    // The handle under the point (as last drawn) and its sizing cursor on the screen; mmmNone with
    // the default cursor for none, for an empty box or with exactly Alt and the left button.
    TMouseMoveMode CheckMouseMoveRects(int X, int Y, ControlCore* aWinControl, vcl::TShiftState Shift);
    // Drags a handle from the frozen corners by the total displacement; snaps with exactly Ctrl and
    // the left button, keeps the aspect ratio, notifies once.
    void MoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift);
    // Moves the box from the frozen corners by the displacement and scrolls the view to follow.
    void MovePoints(int DivX, int DivY, bool MoveOnlyInParentRect, TImgView32* ParentImgView,
                    bool& DoBreakMouseMove);
    // Whether a keyboard step by (DivX, DivY) may go ahead; a step that would leave the picture
    // (the view's bitmap) moves the box to its edge instead and refuses. OnlyXY2: the step sizes.
    bool CheckRectInParentRect(int DivX, int DivY, bool MoveOnlyInParentRect, TImgView32* ParentImgView,
                               bool OnlyXY2);
    // The arrow keys move the box by 1 (10 with Ctrl), with Shift they size it; each step first
    // fires the undo event with Owner and "Position". Escape empties the box with WantESCDoEmpty.
    // False for other keys and for a size step that would leave the box narrower than 2.
    bool CheckKeyDown(QObject* Owner, std::uint16_t& Key, vcl::TShiftState Shift, bool MoveOnlyInParentRect,
                      TImgView32* ParentImgView, bool& HasMoved, bool WantESCDoEmpty);

protected:
    // The eight handle squares in the order of the mouse modes mmmLo .. mmmMl.
    void CalcMouseRects();
    void DrawHandles(TBitmap32& Bitmap) const;

private:
    // With WantCheckInvalideValues: a value that would put Low above High is refused.
    void SetCorner(int& Field, int Value, bool Refused);

    TFlaeche* FFlaeche;
    int FX1 = 0;
    int FY1 = 0;
    int FX2 = 0;
    int FY2 = 0;
    double FAspectRatio = 0;
    TRect FFrozen;
    TRect FSaved;
    std::array<TRect, 8> FMouseRects{};
};

// A rubber band for selecting: its frame always in the eight-colour stipple.
class TMarkBox : public TCustomBox {
    Q_OBJECT
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)

    KORVANTA_STORED_FIELD(bool, Selected, false)

public:
    using TCustomBox::TCustomBox;

    void DrawSelectedFrame(TBitmap32* Bitmap) override;
    // The handles whatever the size.
    void DrawMouseRects(TBitmap32* Bitmap) override;
};

// The eight colours of a rubber band's and an unfocused object's selection frame.
extern const QVector<TColor32> MarkBoxStipple;

// Offsets of the four corners of a projected quadrilateral from the box's corners: left-top (box
// X1 + X1, box Y1 + Y1), right-top (X2 + X2, Y1 + Y2), right-bottom (X2 + X3, Y2 + Y3),
// left-bottom (X1 + X4, Y2 + Y4). All 0: no projection.
class TProjectionRect : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int X1 READ X1 WRITE SetX1)
    Q_PROPERTY(int Y1 READ Y1 WRITE SetY1)
    Q_PROPERTY(int X2 READ X2 WRITE SetX2)
    Q_PROPERTY(int Y2 READ Y2 WRITE SetY2)
    Q_PROPERTY(int X3 READ X3 WRITE SetX3)
    Q_PROPERTY(int Y3 READ Y3 WRITE SetY3)
    Q_PROPERTY(int X4 READ X4 WRITE SetX4)
    Q_PROPERTY(int Y4 READ Y4 WRITE SetY4)

    KORVANTA_STORED_FIELD(int, X1, 0)
    KORVANTA_STORED_FIELD(int, Y1, 0)
    KORVANTA_STORED_FIELD(int, X2, 0)
    KORVANTA_STORED_FIELD(int, Y2, 0)
    KORVANTA_STORED_FIELD(int, X3, 0)
    KORVANTA_STORED_FIELD(int, Y3, 0)
    KORVANTA_STORED_FIELD(int, X4, 0)
    KORVANTA_STORED_FIELD(int, Y4, 0)

public:
    using TStreamableClass::TStreamableClass;

    // All offsets 0, without notification.
    void Clear();
    // The quadrilateral's corners on aCustomBox: left-top, right-top, right-bottom, left-bottom.
    std::array<QPoint, 4> Corners(const TCustomBox& aCustomBox) const;
    // The four 6-pixel handle squares, each inside its corner.
    void CalcMouseRects(const TCustomBox& aCustomBox);
    void DrawMouseRects(const TCustomBox& aCustomBox, TBitmap32* aBitmap);
    // Inside the quadrilateral by the odd-even rule.
    bool PtInRegn(const TCustomBox& aCustomBox, int X, int Y) const;
    // The corner handle under the point, as last computed; the cursor stays.
    TMouseMoveMode CheckMouseMoveRects(const TCustomBox& aCustomBox, int X, int Y) const;

private:
    std::array<TRect, 4> FMouseRects{};
};

} // namespace korvanta::graphics::older

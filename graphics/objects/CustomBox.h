#pragma once

#include "drawing/GraficUtils.h"
#include "objects/GraficEdit.h"
#include "objects/GraficObjEnums.h"
#include "older/GR32HelpClasses.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

// The place of a print layout's graphic object: its box with identity, corners, margins and the
// aspect ratio kept while sizing; the selection frame; the four-corner distortion of a picture.
// The handles, drags and keys work on integer page pixels; their drawing is the drawing library's.
namespace korvanta {

// Corners X1/Y1 and X2/Y2, normally left-top and right-bottom but un-normalized while dragged.
// Margins are the space the layout adds around the box and may be negative.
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
    Q_PROPERTY(bool WantCheckInvalideValues READ WantCheckInvalideValues WRITE SetWantCheckInvalideValues)
    Q_PROPERTY(bool ResizeFix READ ResizeFix WRITE SetResizeFix)
    Q_PROPERTY(double AspectRatio READ AspectRatio WRITE SetAspectRatio)
    Q_PROPERTY(int MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(int MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(int MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(int MarginBottom READ MarginBottom WRITE SetMarginBottom)

    KORVANTA_STORED_FIELD(AnsiString, GUID, {})
    KORVANTA_STORED_FIELD(AnsiString, Name, {})
    KORVANTA_STORED_FIELD(AnsiString, Description, {})
    // Stored; nothing draws with them.
    KORVANTA_STORED_FIELD(int, BorderColor, int(0x7FFF0000))
    KORVANTA_STORED_FIELD(int, BorderColorAlphaValue, 80)
    KORVANTA_STORED_FIELD(bool, WantCheckInvalideValues, false)
    KORVANTA_STORED_FIELD(bool, ResizeFix, false)
    KORVANTA_STORED_FIELD(int, MarginLeft, 0)
    KORVANTA_STORED_FIELD(int, MarginTop, 0)
    KORVANTA_STORED_FIELD(int, MarginRight, 0)
    KORVANTA_STORED_FIELD(int, MarginBottom, 0)

public:
    // A new GUID (32 upper-case hexadecimal digits).
    explicit TCustomBox(QObject* Owner = nullptr);

    // Owned: the fill of the selection frame; its changes are the box's.
    TFlaeche* Flaeche() const { return FFlaeche; }

    int X1() const { return FX1; }
    int Y1() const { return FY1; }
    int X2() const { return FX2; }
    int Y2() const { return FY2; }
    // With WantCheckInvalideValues a value that would put the first corner beyond the second is
    // not stored; the box notifies whenever the value differed.
    void SetX1(int Value);
    void SetY1(int Value);
    void SetX2(int Value);
    void SetY2(int Value);
    // The box moves; its size stays.
    void SetLeft(int Value);
    void SetTop(int Value);
    // |X2 - X1|, |Y2 - Y1|.
    int GetWidth() const;
    int GetHeight() const;
    // X2 (Y2) becomes X1 (Y1) plus the value and the box notifies; a negative value is ignored.
    void SetWidth(int Value);
    void SetHeight(int Value);
    void SetWidthAndHeight(int aWidth, int aHeight);
    // Normalized: the smaller coordinates left and top.
    TRect GetRect() const;
    TFloatRect GetFloatRect() const;
    bool Empty() const;

    // With the margins ("WM"): the corners less the left and top margins, plus the right and
    // bottom ones. SetRectWM stores without notification.
    TRect GetRectWM() const;
    void SetRectWM(const TRect& R);
    int GetLeftWM() const { return FX1 - FMarginLeft; }
    int GetTopWM() const { return FY1 - FMarginTop; }
    // Moves the box so that its left edge with the margin is Value, and notifies.
    void SetLeftWM(int Value);
    // Does nothing: only the left edge is placed with its margin.
    void SetTopWM(int Value) { Q_UNUSED(Value); }
    int WidthTotal() const { return GetWidth() + FMarginLeft + FMarginRight; }
    int HeightTotal() const { return GetHeight() + FMarginTop + FMarginBottom; }

    // None of these notifies.
    void SetRect(const TRect& R);
    void MoveRect(int MoveX, int MoveY);
    // Both corners on the point.
    void Initialisize(int X, int Y);
    void Clear();
    void ClearMargins();
    // The stored corners put into normal form.
    void TestSwapIntOriginalKoordinaten();
    void SaveRect();
    void RestoreRect();
    // X, Y and the four corners up to the next multiple of 10 (negative values towards 0).
    void Mod10(int& X, int& Y);
    // With ResizeFix and an AspectRatio, X2 (Y2) follows the other side; no notification.
    void CheckAspectRatioX2();
    void CheckAspectRatioY2();
    // Every published property of a box, keeping the own GUID.
    void AssignOhneGUID(const QObject* Source);

    // The point lies in the corners as stored, right and bottom edges outside (a box out of
    // normal form holds none); the client test first shrinks the box by the four amounts.
    bool PtInRect(int X, int Y) const;
    bool PtInClientRect(int X, int Y, int ClL, int CLT, int CLR, int CLB) const;

    // Stores the eight handle squares when the box is at least MinMouseRectsBoxSize wide and high
    // (signed); false and the old squares kept otherwise.
    bool CalcMouseRects();
    // The handle under the point among those last stored, with its size cursor; none (and the
    // default cursor) with the shift state exactly Alt and left button or an empty box.
    TMouseMoveMode CheckMouseMoveRects(int X, int Y, QObject* aWinControl, vcl::TShiftState Shift);
    // The corners a drag starts from.
    void FrostMarkRect();
    // The handle moved by the drag distance from the frozen corners, snapped to the grid with the
    // shift state exactly Ctrl and left button, the aspect ratio kept; notifies once.
    void MoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift);
    // The whole box moved by the drag distance through the setters. No page limit while dragging.
    void MovePoints(int DivX, int DivY, bool MoveOnlyInParentRect, TGraficPageView* ParentImgView,
                    bool& DoBreakMouseMove);
    // Arrow keys move (with Shift: resize) by 1, with Ctrl by 10, after an undo snapshot
    // "Position" for Owner; Escape empties the box when WantESCDoEmpty. False for other keys and a
    // resize below 2 pixels. HasMoved tells whether the box changed by the step.
    bool CheckKeyDown(QObject* Owner, int& Key, vcl::TShiftState Shift, bool MoveOnlyInParentRect,
                      TGraficPageView* ParentImgView, bool& HasMoved, bool WantESCDoEmpty);
    // Keeps a step of (DivX, DivY) inside the page bitmap: false when the box had to be put
    // against an edge instead (the step is then not to be applied). OnlyXY2 for a resize.
    bool CheckRectInParentRect(int DivX, int DivY, bool MoveOnlyInParentRect, TGraficPageView* ParentImgView,
                               bool OnlyXY2);

    // Height divided by width, kept while sizing with ResizeFix; 0 means none. Stored without
    // notification; a value that is not finite counts as 0.
    double AspectRatio() const { return FAspectRatio; }
    void SetAspectRatio(double Value);

    // As last drawn: the eight handle squares, left-top clockwise to middle-left.
    TRect Rlo, Rmo, Rro, Rmr, Rru, Rmu, Rlu, Rml;
    // The corners a running drag started from.
    int memX1 = 0, memY1 = 0, memX2 = 0, memY2 = 0;
    // The corners put aside by SaveRect.
    int saveX1 = 0, saveY1 = 0, saveX2 = 0, saveY2 = 0;

private:
    TFlaeche* FFlaeche;
    int FX1 = 0;
    int FY1 = 0;
    int FX2 = 0;
    int FY2 = 0;
    double FAspectRatio = 0;
};

// The box of the selection frame.
class TMarkBox : public TCustomBox {
    Q_OBJECT
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)

    KORVANTA_STORED_FIELD(bool, Selected, false)

public:
    using TCustomBox::TCustomBox;

    int ActivePageNumber = 0;
};

// The offsets of a distorted picture's four corners from the box corners: 1 top-left (from X1,
// Y1 of the box), 2 top-right (X2, Y1), 3 bottom-right (X2, Y2), 4 bottom-left (X1, Y2).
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

    // All eight offsets 0, without notification.
    void Clear();

    // The four corner handles for the box.
    void CalcMouseRects(const TCustomBox& aCustomBox);
    // The corner handle under the point, the handles computed for the box; sets no cursor.
    TMouseMoveMode CheckMouseMoveRects(const TCustomBox& aCustomBox, int X, int Y);
    // The point lies in the distorted quadrilateral.
    bool PtInRegn(const TCustomBox& aCustomBox, int X, int Y) const;

    // As last drawn: the corner handles, and the offsets a running drag started from.
    TRect memLO, memRO, memRU, memLU;
    int memX1 = 0, memY1 = 0, memX2 = 0, memY2 = 0, memX3 = 0, memY3 = 0, memX4 = 0, memY4 = 0;
};

} // namespace korvanta

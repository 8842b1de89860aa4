/*
 * Draws the selection frame and runs a move or resize, whose state is one static shared by the
 * functions below. BeginMoveSize comes first, then TrackMoveSize for the pointer's moves, then
 * EndMoveSize or CancelMoveSize; tracking or ending a control other than the one begun does
 * nothing. Until EndMoveSize sets the bounds, only the rubber band changes. The caller passes the
 * handle again at the end, so it must be the one it tracked with.
 */
#include "controls/UserControlsHandlerUtilsGui.h"

#include "print/Reports.h"

#include "drawing/Canvas.h"
#include "drawing/GraficUtilsDraw.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "forms/RubberBand.h"
#include "runtime/ApplicationUtils.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace korvanta {

namespace {

// Empty until the picture is first asked for, and again after a reset.
std::optional<QImage>& markPicture() {
    static std::optional<QImage> picture;
    return picture;
}

// The one move or resize of the program. The control is watched: when it goes, the move is over.
struct TMoveSizeState {
    QPointer<QWidget> Control;
    // The press point, in the control's client coordinates (snapped when snapping).
    QPoint Press;
    // The control's client rectangle on the screen at the press, and the band's rectangle.
    TRect StartRect;
    TRect RubberRect;
    // The last raw pointer position seen; (-1, -1) when none.
    QPoint Last{-1, -1};
    TFangObject Handle = TFangObject::fNone;
    std::unique_ptr<TRubberBand> Band;
};

TMoveSizeState& moveSizeState() {
    static TMoveSizeState state;
    return state;
}

// Built from corner and size, because a QRect made of two points counts the second as inside: 0 to
// 40 has to be 40 wide, not 41.
QRect moveSizeQRect(const TRect& R) {
    return QRect(QPoint(R.Left, R.Top), QSize(R.Right - R.Left, R.Bottom - R.Top));
}

// Press and pointer are snapped with the same Left and Top, which cancel out in the difference and
// leave a multiple of 8. At Left 13 a press at 10 becomes 3 and the pointer at 20 becomes 19, a
// shift of 16, so a control off the grid keeps its remainder.
QPoint moveSizeSnapped(const ControlCore& Control, int X, int Y, bool Snap) {
    if (!Snap)
        return {X, Y};
    return {SnapToDesignGrid(X, Control.Left()), SnapToDesignGrid(Y, Control.Top())};
}

bool moveSizeRunsFor(const ControlCore& Control) {
    const TMoveSizeState& state = moveSizeState();
    return state.Control && state.Control == &Control.Widget();
}

} // namespace

// The reference points into the stored picture and is valid only until ResetMarkPicture.
const QImage& MarkPicture() {
    std::optional<QImage>& picture = markPicture();
    if (!picture) {
        QImage image;
        const QString path = GetProgramFolder() + QStringLiteral("/Images/Bitmaps/MarkBox.bmp");
        if (!QFile::exists(path) || !image.load(path)) {
            image = QImage(10, 10, QImage::Format_RGB32);
            image.fill(Qt::red);
        }
        picture = image;
    }
    return *picture;
}

void ResetMarkPicture() {
    markPicture().reset();
}

void DrawSelectionFrame(TCanvas& DC, const TRect& Rect, TFrameRects& FrameRects, bool Outside,
                        int HandleSize) {
    QPainter* painter = DC.Painter();
    // m22 is the vertical scale of the world transform; a negative one means that y grows upwards.
    const bool upwardY = painter && painter->worldTransform().m22() < 0;
    FrameRects = SelectionFrameRects(Rect, Outside, HandleSize, upwardY);
    if (!painter)
        return;
    QPen pen;
    QPen oldPen;
    SelectNewPen(*painter, pen, oldPen, 0, 1, 0x000000, false, 1, 1, false);
    ZoomedFrameRect(*painter, TRect{Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1}, 1, 1);
    RestorePen(*painter, pen, oldPen);
    const QImage& mark = MarkPicture();
    // The first eight TFangObject values are the handles; fMiddle, the ninth, has no picture.
    for (int i = 0; i < 8; ++i) {
        const TRect r = HandlePictureRect(FrameRects, TFangObject(i));
        StretchDrawBitmap(*painter, mark, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
}

void InstallReportSelectionFrame() {
    graphics::SetReportSelectionFrameDraw(
        [](TCanvas& DC, const TRect& Rect, std::array<TRect, 8>& FrameRects, int HandleSize) {
            TFrameRects rects;
            DrawSelectionFrame(DC, Rect, rects, true, HandleSize);
            // Index i of the plain array is the rectangle of TFangObject(i), as in the hit test.
            for (int i = 0; i < 8; ++i)
                FrameRects[i] = *rects.InOrder()[i];
        });
}

// Walks from Control up to the root, so with nested page controls the inner sheet is activated
// before the outer one. Null does nothing, and a sheet without a page control is passed over.
void ActivateParentTabSheets(ControlCore* Control) {
    for (ControlCore* c = Control; c; c = c->Parent())
        if (auto* sheet = dynamic_cast<TTabSheet*>(c))
            if (TPageControl* pages = sheet->PageControl())
                pages->SetActivePage(sheet);
}

void BeginMoveSize(ControlCore& Control, int X, int Y, bool Snap) {
    // Also sets Last back to (-1, -1), so that the first pointer position is not taken for a
    // repeat from the previous move.
    CancelMoveSize();
    TMoveSizeState& state = moveSizeState();
    state.Control = &Control.Widget();
    state.Press = moveSizeSnapped(Control, X, Y, Snap);
    const QPoint origin = Control.ClientToScreen(QPoint(0, 0));
    // The band starts from the client area in screen coordinates, while EndMoveSize works on
    // BoundsRect. Only the distance moved is common to both.
    state.StartRect = {origin.x(), origin.y(), origin.x() + Control.ClientWidth(),
                       origin.y() + Control.ClientHeight()};
    state.RubberRect = state.StartRect;
    Control.Widget().update();
    // A control without a parent form gets the band on its top-level window.
    QWidget* container = Control.ParentForm();
    if (!container)
        container = Control.Widget().window();
    state.Band = std::make_unique<TRubberBand>(*container);
    state.Band->Begin(moveSizeQRect(state.RubberRect));
}

void TrackMoveSize(ControlCore& Control, TFangObject Handle, int X, int Y, bool Snap) {
    if (!moveSizeRunsFor(Control))
        return;
    TMoveSizeState& state = moveSizeState();
    state.Handle = Handle;
    // Raw positions are compared, before snapping.
    if (state.Last == QPoint(X, Y))
        return;
    state.Last = QPoint(X, Y);
    const QPoint p = moveSizeSnapped(Control, X, Y, Snap);
    // Computed from the start rectangle and the whole distance each time, so steps do not add up
    // rounding.
    state.RubberRect =
        TrackedRubberRect(state.StartRect, Handle, p.x() - state.Press.x(), p.y() - state.Press.y());
    state.Band->Track(moveSizeQRect(state.RubberRect));
}

bool EndMoveSize(ControlCore& Control, TFangObject Handle, int X, int Y, bool Snap) {
    if (!moveSizeRunsFor(Control))
        return false;
    // The move ends before the bounds change, so whatever SetBoundsRect sets off finds no move
    // running and no band. It is over as well when MoveSizeBounds gives none and the answer is
    // false.
    const QPoint press = moveSizeState().Press;
    CancelMoveSize();
    const QPoint p = moveSizeSnapped(Control, X, Y, Snap);
    const std::optional<QRect> bounds =
        MoveSizeBounds(Control.BoundsRect(), Handle, p.x() - press.x(), p.y() - press.y());
    if (!bounds)
        return false;
    Control.SetBoundsRect(*bounds);
    return true;
}

// Can be called when nothing runs. Press and the two rectangles keep old values, which are not
// read until BeginMoveSize sets them anew.
void CancelMoveSize() {
    TMoveSizeState& state = moveSizeState();
    state.Band.reset();
    state.Control = nullptr;
    state.Last = QPoint(-1, -1);
    state.Handle = TFangObject::fNone;
}

bool MoveSizeRuns(const ControlCore& Control) {
    return moveSizeRunsFor(Control);
}

// Snap must be the same as at BeginMoveSize: at Left 0 a press at 10 is kept as 8, and an
// unsnapped pointer still at 10 would give a shift of 2.
std::optional<QPoint> MoveSizeOffset(const ControlCore& Control, int X, int Y, bool Snap) {
    if (!moveSizeRunsFor(Control))
        return std::nullopt;
    return moveSizeSnapped(Control, X, Y, Snap) - moveSizeState().Press;
}

} // namespace korvanta

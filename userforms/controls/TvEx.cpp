/*
 * Handles the mouse, paint and selection of a tree grid that can be moved and resized in a form
 * designer. A press picks the handle under the pointer and stores the start point and geometry,
 * moves only change the cursor, and the release works out the new bounds in one step. FangObject,
 * FMoveStart and FMoveBounds carry this state from press to release, and FMoveRuns tells whether
 * it counts. The base tree gets every event first, so rows and header react as usual in design
 * mode too.
 */
#include "controls/TvEx.h"

#include "TVJobs.h"
#include "controls/UserControlsHandlerUtilsGui.h"

#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"
#include "forms/ControlCore.h"
#include "forms/CursorConvert.h"
#include "tree/VTHeader.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvanta {

TTvEx::TTvEx(QWidget* Parent) : TVirtualStringTree(Parent) {
    Header()->SetOptions(Header()->Options() | vt::TVTHeaderOption::hoDblClickResize);
    TVGlobalEventHandler().SetDefaultEvents(this, nullptr, nullptr, /*AdvancedHeaderDraw*/ false,
                                            /*BeforeItemErase*/ false, /*DblClick*/ false,
                                            /*FocusChanged*/ false, /*HeaderClick*/ true,
                                            /*HeaderDrawQueryElements*/ true, /*HeaderMouseDown*/ true,
                                            /*IncrementalSearch*/ false, /*KeyAction*/ true,
                                            /*KeyDown*/ false, /*KeyPress*/ false, /*KeyUp*/ true,
                                            /*MouseUp*/ true, nullptr);
}

void TTvEx::SetEditorSelect(bool Value) {
    if (Value == FEditorSelect)
        return;
    FEditorSelect = Value;
    if (Value)
        TUserControlDesign::NoteSelected();
    // The nearest ControlCore above the grid is enough: the walk stops there and leaves the tab
    // sheets further out to ActivateParentTabSheets.
    if (Value)
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* control = dynamic_cast<ControlCore*>(w)) {
                ActivateParentTabSheets(control);
                break;
            }
    viewport()->update();
}

void TTvEx::SetEditMode(bool Value) {
    if (Value == FEditMode)
        return;
    FEditMode = Value;
    // The "or" can switch tracking on but not off, so leaving design mode keeps whatever tracking
    // was set.
    setMouseTracking(Value || hasMouseTracking());
    if (!Value) {
        unsetCursor();
        viewport()->unsetCursor();
        // No geometry has to be restored, since bounds are set only at the release; with FMoveRuns
        // cleared, that release skips endMoveSize.
        FMoveRuns = false;
        FangObject = TFangObject::fNone;
    }
}

void TTvEx::SetImageListName(const QString& Value) {
    // An object of another class comes out of the cast as null and counts as no list.
    SetNameOverResolver(this, FImageListName, Value, OnFindImageListOverName,
                        [this](QObject* Found) { SetImages(qobject_cast<TCustomImageList*>(Found)); });
}

void TTvEx::SetPopupMenuName(const QString& Value) {
    SetNameOverResolver(this, FPopupMenuName, Value, OnFindPopupMenuOverName,
                        [this](QObject* Found) { SetTvPopupMenu(this, qobject_cast<TPopupMenu*>(Found)); });
}

void TTvEx::showDesignCursor(TCursor Cursor) {
    viewport()->setCursor(CursorShapeOf(Cursor).value_or(Qt::ArrowCursor));
}

void TTvEx::mousePressEvent(QMouseEvent* Event) {
    MousePressed = true;
    TVirtualStringTree::mousePressEvent(Event);
    if (!FEditMode)
        return;
    // The flag is set directly, without SetEditorSelect, so no tab sheets are activated;
    // NoteSelected runs only when the grid was not selected before.
    if (!FEditorSelect)
        TUserControlDesign::NoteSelected();
    FEditorSelect = true;
    const QPoint p = Event->position().toPoint();
    showDesignCursor(HitTestHandles(p.x(), p.y(), FrameRects, FangObject));
    if (Event->button() == Qt::LeftButton) {
        FMoveRuns = true;
        FMoveStart = Event->globalPosition().toPoint();
        FMoveBounds = geometry();
    }
    viewport()->update();
}

void TTvEx::mouseMoveEvent(QMouseEvent* Event) {
    TVirtualStringTree::mouseMoveEvent(Event);
    const QPoint p = Event->position().toPoint();
    if (!MousePressed)
        GlobalMouseMoveColumn = Header()->Columns()->ColumnFromPosition(p);
    if (!FEditMode || !FEditorSelect)
        return;
    if (!MousePressed) {
        // A local takes the hovered handle, so FangObject keeps the one picked by the last press.
        TFangObject hover = TFangObject::fNone;
        showDesignCursor(HitTestHandles(p.x(), p.y(), FrameRects, hover));
    }
}

void TTvEx::mouseReleaseEvent(QMouseEvent* Event) {
    TVirtualStringTree::mouseReleaseEvent(Event);
    // On a release, buttons() no longer holds the released button, so NoButton means that no other
    // one is still down.
    const bool apply = FEditMode && FEditorSelect && MousePressed && Event->button() == Qt::LeftButton &&
                       Event->modifiers() == Qt::NoModifier && Event->buttons() == Qt::NoButton;
    if (FMoveRuns)
        endMoveSize(apply, Event->globalPosition().toPoint());
    // Comes after endMoveSize, so the handler sees the final geometry. A plain click without
    // movement raises it too, with the bounds unchanged.
    if (apply && AfterMoveControl)
        AfterMoveControl(this);
    MousePressed = false;
}

void TTvEx::endMoveSize(bool Apply, const QPoint& GlobalPos) {
    FMoveRuns = false;
    if (!Apply)
        return;
    QPoint end = GlobalPos;
    // The distance travelled is snapped, not the final position; if both distances snap to 0, the
    // geometry stays as it was.
    if (FGutterMode) {
        end.setX(FMoveStart.x() + SnapToDesignGrid(GlobalPos.x() - FMoveStart.x(), 0));
        end.setY(FMoveStart.y() + SnapToDesignGrid(GlobalPos.y() - FMoveStart.y(), 0));
    }
    const QPoint delta = end - FMoveStart;
    if (delta.isNull())
        return;
    if (const std::optional<QRect> bounds = MoveSizeBounds(FMoveBounds, FangObject, delta.x(), delta.y()))
        setGeometry(*bounds);
}

void TTvEx::paintEvent(QPaintEvent* Event) {
    TVirtualStringTree::paintEvent(Event);
    if (!FEditorSelect)
        return;
    QPainter painter(viewport());
    TCanvas canvas;
    canvas.SetPainter(&painter);
    // QRect::right() is the last pixel inside, so 1 is added for an exclusive edge: a viewport 200
    // wide has right() 199 and gives a frame from 0 to 200.
    const QRect r = viewport()->rect();
    DrawSelectionFrame(canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, FrameRects, false, 0);
    canvas.ReleasePainter();
}

void TTvEx::scrollContentsBy(int DX, int DY) {
    TVirtualStringTree::scrollContentsBy(DX, DY);
    // The frame stays at the visible edges.
    if (FEditorSelect)
        viewport()->update();
}

void TTvEx::moveEvent(QMoveEvent* Event) {
    TVirtualStringTree::moveEvent(Event);
    if (OnMove)
        OnMove(this);
}

void TTvEx::resizeEvent(QResizeEvent* Event) {
    TVirtualStringTree::resizeEvent(Event);
    if (OnSize)
        OnSize(this);
}

} // namespace korvanta

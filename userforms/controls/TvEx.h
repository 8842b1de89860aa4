#pragma once

#include "controls/UserControlDesign.h"
#include "controls/UserControlsHandlerUtils.h"
#include "print/ReportGridRows.h"

#include "runtime/NotifyEvent.h"
#include "tree/VirtualStringTree.h"

#include <QPointer>
#include <QRect>
#include <QString>

namespace korvanta {

// The grid of user forms: a string tree with the shared tree events of the hub and the design mode
// of user-form controls. In design mode a left press selects the grid and begins a move or resize
// by the handle under it; the release with the left button and no key applies the new bounds
// (snapped to the design grid with GutterMode) and raises AfterMoveControl, any other release
// leaves the grid where it was. While selected the selection frame is drawn over the rows and
// follows scrolling. The grid never writes to its holder; the holder finds it through Referenz.
// Print templates read its user rows through IReportGridRows (TvExReportRows.cpp).
// Main thread only.
class TTvEx : public TVirtualStringTree, public graphics::IReportGridRows {
    Q_OBJECT
    Q_PROPERTY(bool EditorSelect READ EditorSelect WRITE SetEditorSelect)
    Q_PROPERTY(bool EditMode READ EditMode WRITE SetEditMode)
    Q_PROPERTY(QObject* Referenz READ Referenz WRITE SetReferenz)
    Q_PROPERTY(bool WantPrint READ WantPrint WRITE SetWantPrint)
    Q_PROPERTY(int FocusedColumn READ FocusedColumn WRITE SetFocusedColumn)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QString ImageListName READ ImageListName WRITE SetImageListName)
    Q_PROPERTY(QString PopupMenuName READ PopupMenuName WRITE SetPopupMenuName)
    Q_PROPERTY(bool GutterMode READ GutterMode WRITE SetGutterMode)

public:
    explicit TTvEx(QWidget* Parent = nullptr);

    bool EditorSelect() const { return FEditorSelect; }
    // Selecting shows the tab sheets that hold the grid; the frame follows at the next paint.
    void SetEditorSelect(bool Value);
    bool EditMode() const { return FEditMode; }
    // Leaving design mode sets the default cursor and ends a running move unchanged.
    void SetEditMode(bool Value);
    // The holder that made the grid; not owned.
    QObject* Referenz() const { return FReferenz; }
    void SetReferenz(QObject* Value) { FReferenz = Value; }
    bool WantPrint() const { return FWantPrint; }
    void SetWantPrint(bool Value) { FWantPrint = Value; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    // The same name again asks no resolver; a new one takes the resolver's image list (none clears).
    QString ImageListName() const { return FImageListName; }
    void SetImageListName(const QString& Value);
    QString PopupMenuName() const { return FPopupMenuName; }
    void SetPopupMenuName(const QString& Value);
    bool GutterMode() const { return FGutterMode; }
    void SetGutterMode(bool Value) { FGutterMode = Value; }

    // Raised when a design-mode move or resize ends with the new bounds.
    TNotifyEvent AfterMoveControl;
    // After every change of position, of size.
    TNotifyEvent OnMove;
    TNotifyEvent OnSize;
    TFindOverNameEvent OnFindPopupMenuOverName;
    TFindOverNameEvent OnFindImageListOverName;

    // A press is in progress (any mode).
    bool MousePressed = false;
    TFrameRects FrameRects;
    TFangObject FangObject = TFangObject::fNone;
    // The header column under the pointer, kept while no button is pressed.
    TColumnIndex GlobalMouseMoveColumn = NoColumn;
    // The column focused when a drag out of the grid began; the form window keeps it.
    TColumnIndex GlobalOldFocusedColumn = NoColumn;

    bool ReportUserCell(PVirtualNode Node, int Column, graphics::TReportUserCell& Cell) const override;
    bool ReportRowExcluded(PVirtualNode Node) const override;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void scrollContentsBy(int DX, int DY) override;
    void moveEvent(QMoveEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void showDesignCursor(TCursor Cursor);
    void endMoveSize(bool Apply, const QPoint& GlobalPos);

    bool FEditorSelect = false;
    bool FEditMode = false;
    QPointer<QObject> FReferenz;
    bool FWantPrint = false;
    QString FDescription;
    QString FImageListName;
    QString FPopupMenuName;
    bool FGutterMode = false;
    // The running design move: where it began and the grid's bounds then.
    bool FMoveRuns = false;
    QPoint FMoveStart;
    QRect FMoveBounds;
};

} // namespace korvanta

#pragma once

#include "bitmap/ImgView32.h"
#include "controls/PanelEx.h"
#include "controls/ScrollBoxEx.h"

#include "charts/Chart.h"
#include "core/ControlEvents.h"
#include "runtime/NotifyEvent.h"
#include "tree/VTTypes.h"

#include <QObject>
#include <QPoint>

#include <functional>

namespace korvanta::userforms {

// Accept false keeps the splitter where it is.
using TSplitterCanResizeEvent = std::function<void(QObject* Sender, int& NewSize, bool& Accept)>;
// The window runs an event program for a grid (Aufruf names the call, S is the source).
using TOnBerichteRunInterpreter = std::function<bool(QObject* Sender, const QString& Aufruf, QString& S,
                                                     const QString& Anhang, QObject* FremdBericht)>;

// The chart's callbacks, as the chart engine raises them.
using TOnChartAllowScroll = graphics::TChartAllowScrollEvent;
using TOnChartClickAxis = graphics::TChartClickAxisEvent;
using TOnChartClickBackground = graphics::TChartClickBackgroundEvent;
using TOnChartClickLegend = graphics::TChartClickBackgroundEvent;
using TOnChartClickSeries = graphics::TChartClickSeriesEvent;
using TOnChartGetAxisLabel = graphics::TChartAxisLabelEvent;
using TOnChartGetLegendText = graphics::TChartLegendTextEvent;
using TOnChartGetNextAxisLabel = graphics::TChartNextAxisLabelEvent;
using TOnChartMouseWheel = graphics::TChartMouseWheelEvent;

// The event callbacks of one user-form window, which the factory copies into every control it
// wires (ControlHandler.h). Copies are values: a slot changed later does not reach controls wired
// before. A handler the window puts here holds the window by QPointer (GuardedHandler), as a control
// may outlive it. A new table has every slot empty. Main thread only.
class TControlEventHandler : public QObject {
    Q_OBJECT
    Q_CLASSINFO(
        "korvanta.events",
        "OnClick OnDBLClick OnChange OnMouseDown OnMouseMove OnMouseUp OnMouseWheelDown OnMouseWheelUp "
        "OnAfterMoveControl OnKeyDown OnKeyPress OnKeyUp OnEnter OnExit OnResize OnCanResize OnSize "
        "OnMove OnDragOver OnDragDrop OnMousePress OnAfterDraw OnCloseUp OnChartAfterDraw "
        "OnChartAllowScroll OnChartBeforeDrawAxes OnChartBeforeDrawSeries OnChartClickAxis "
        "OnChartClickBackground OnChartClickLegend OnChartClickSeries OnChartGetAxisLabel "
        "OnChartGetLegendText OnChartGetNextAxisLabel OnChartMouseWheel OnPopup OnMenuItemClick "
        "OnExecute OnTimer OnTvAfterCellPaint OnTvAfterItemPaint OnTvBeforeCellPaint "
        "OnTvBeforeItemErase OnTvChecked OnTvColumnResize OnTvCompareNodes OnTvDragAllowed "
        "OnTvDragOver OnTvDragDrop OnTvEditCancelled OnTvEdited OnTvEditing OnTvFocusChanged "
        "OnTvFocusChanging OnTvGetImageIndex OnTvGetHint OnTvGetText OnTvHeaderClick "
        "OnTvHeaderDragged OnTvHeaderMouseDown OnTvIncrementalSearch OnTvKeyAction OnTvNewText "
        "OnTvResize OnTvPaintText OnFillTv OnImgViewMouseDown OnImgViewMouseMove OnImgViewMouseUp "
        "OnImgViewPaintStage OnBerichteRunInterpreter OnUpdateBerichtePointer")

public:
    // Owner is not used: the window keeps the table as a member.
    explicit TControlEventHandler(QObject* Owner = nullptr);

    TNotifyEvent OnClick;
    TNotifyEvent OnDBLClick;
    TNotifyEvent OnChange;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TNotifyEvent OnAfterMoveControl;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TSplitterCanResizeEvent OnCanResize;
    TNotifyEvent OnSize;
    TNotifyEvent OnMove;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TMouseEvent OnMousePress;
    TPaintPanelEvent OnAfterDraw;
    TNotifyEvent OnCloseUp;
    graphics::TChartNotifyEvent OnChartAfterDraw;
    TOnChartAllowScroll OnChartAllowScroll;
    graphics::TChartNotifyEvent OnChartBeforeDrawAxes;
    graphics::TChartNotifyEvent OnChartBeforeDrawSeries;
    TOnChartClickAxis OnChartClickAxis;
    TOnChartClickBackground OnChartClickBackground;
    TOnChartClickLegend OnChartClickLegend;
    TOnChartClickSeries OnChartClickSeries;
    TOnChartGetAxisLabel OnChartGetAxisLabel;
    TOnChartGetLegendText OnChartGetLegendText;
    TOnChartGetNextAxisLabel OnChartGetNextAxisLabel;
    TOnChartMouseWheel OnChartMouseWheel;
    TNotifyEvent OnPopup;
    TNotifyEvent OnMenuItemClick;
    TNotifyEvent OnExecute;
    TNotifyEvent OnTimer;
    TVTAfterCellPaintEvent OnTvAfterCellPaint;
    TVTAfterItemPaintEvent OnTvAfterItemPaint;
    TVTBeforeCellPaintEvent OnTvBeforeCellPaint;
    TVTBeforeItemEraseEvent OnTvBeforeItemErase;
    TVTChangeEvent OnTvChecked;
    TVTHeaderNotifyEvent OnTvColumnResize;
    TVTCompareEvent OnTvCompareNodes;
    TVTDragAllowedEvent OnTvDragAllowed;
    TVTDragOverEvent OnTvDragOver;
    TVTDragDropEvent OnTvDragDrop;
    TVTEditCancelEvent OnTvEditCancelled;
    TVTEditChangeEvent OnTvEdited;
    TVTEditChangingEvent OnTvEditing;
    TVTFocusChangeEvent OnTvFocusChanged;
    TVTFocusChangingEvent OnTvFocusChanging;
    TVTGetImageEvent OnTvGetImageIndex;
    TVSTGetHintEvent OnTvGetHint;
    TVSTGetTextEvent OnTvGetText;
    TVTHeaderClickEvent OnTvHeaderClick;
    TVTHeaderDraggedEvent OnTvHeaderDragged;
    TVTHeaderMouseEvent OnTvHeaderMouseDown;
    TVTIncrementalSearchEvent OnTvIncrementalSearch;
    TVTKeyActionEvent OnTvKeyAction;
    TVSTNewTextEvent OnTvNewText;
    TNotifyEvent OnTvResize;
    TVTPaintText OnTvPaintText;
    TOnFillTv OnFillTv;
    TImgMouseEvent OnImgViewMouseDown;
    TImgMouseMoveEvent OnImgViewMouseMove;
    TImgMouseEvent OnImgViewMouseUp;
    TPaintStageEvent OnImgViewPaintStage;
    TOnBerichteRunInterpreter OnBerichteRunInterpreter;
    TNotifyEvent OnUpdateBerichtePointer;
};

} // namespace korvanta::userforms

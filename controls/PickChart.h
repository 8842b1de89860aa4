#pragma once

#include "CellPicker.h"
#include "ScreenManager.h"
#include "charts/Chart.h"
#include "forms/CustomForm.h"
#include "tree/VirtualNode.h"

#include <QVector>

#include <functional>

class QPrinter;

namespace korvanta {

class TActionEx;
class TActionList;
class TBaseVirtualTree;
class TPopupMenu;
class TVirtualStringTree;
class TfrmPickChart;

// One bar of a cell's series. Legende is shown with its first 16 characters.
struct TChartSeriesValue {
    double Value = 0;
    double LegendeDate = 0;
    QString Legende;
};
using TChartSeriesValues = QVector<TChartSeriesValue>;

// The owner's answer for a cell: whether it shows a chart, its values and the axis limits the
// chart takes where its own limits are automatic.
struct TPickChartCanVisibleAnswer {
    bool CanVisible = true;
    bool CanEnabled = true;
    TChartSeriesValues Values;
    double MinValue = 0;
    double MaxValue = 100;
};
using TfrmPickChartCanVisible =
    std::function<void(TfrmPickChart* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                       TColumnIndex aColumn, TPickChartCanVisibleAnswer& Answer)>;
// Whether the cell may drop the chart down; aCaption becomes the window's caption, aTitel (the
// current title on entry) the chart's title.
using TfrmPickChartCanDropped =
    std::function<void(TfrmPickChart* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                       TColumnIndex aColumn, bool& CanDropped, QString& aCaption, QString& aTitel)>;

// The quick chart of a tree's cells. Every cell for which OnCanVisible answers yes gets a small bar
// chart of its values, the focused one the drop-down picture at its right edge. A click on that
// picture, a double click on a cell or Alt+Down/Alt+Up on the form (where OnCanDropped allows)
// drops down a sizeable stay-on-top tool window under the cell (above it near the screen's bottom)
// with a larger, labelled and titled chart of the same values; its menu edits the axis limits and
// the colour (TfrmPickChartEdit), prints the chart or closes it. Losing the focus stores the
// settings (per computer, in "<host form name>PickDiagramm") and collapses it; for 200 ms after
// that it does not drop down again. The picker joins the tree's and the form's events as hooks
// (CellPickerHooks.h); SetIsDead(true) leaves them all and turns every handler into a no-op.
class TfrmPickChart : public TForm, public TCellPicker {
    Q_OBJECT
    Q_PROPERTY(QObject* ParentForm READ ParentFormObject STORED false)
    Q_PROPERTY(QObject* TV READ TVObject STORED false)
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(double MinAxisValue READ MinAxisValue WRITE SetMinAxisValue)
    Q_PROPERTY(double MaxAxisValue READ MaxAxisValue WRITE SetMaxAxisValue)
    Q_PROPERTY(bool MinAxisAutomatic READ MinAxisAutomatic WRITE SetMinAxisAutomatic)
    Q_PROPERTY(bool MaxAxisAutomatic READ MaxAxisAutomatic WRITE SetMaxAxisAutomatic)
    Q_PROPERTY(int SeriesColor READ SeriesColor WRITE SetSeriesColor)
    Q_PROPERTY(bool IsDead READ IsDead WRITE SetIsDead)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnCreate OnShow OnHide OnActivate OnDeactivate OnCloseQuery OnClose OnDestroy OnPaint"
                " OnCanVisible OnCanDropped")

public:
    explicit TfrmPickChart(ComponentCore* Owner = nullptr);
    ~TfrmPickChart() override;
    // The host form the picker joined, not the window the picker sits in.
    using TCellPicker::ParentForm;

    // aTv must be given; aForm may be null (no keys then).
    void Initialisize(TCustomForm* aForm, TVirtualStringTree* aTv);

    double MinAxisValue() const { return FMinAxisValue; }
    void SetMinAxisValue(double Value) { FMinAxisValue = Value; }
    double MaxAxisValue() const { return FMaxAxisValue; }
    void SetMaxAxisValue(double Value) { FMaxAxisValue = Value; }
    bool MinAxisAutomatic() const { return FMinAxisAutomatic; }
    void SetMinAxisAutomatic(bool Value) { FMinAxisAutomatic = Value; }
    bool MaxAxisAutomatic() const { return FMaxAxisAutomatic; }
    void SetMaxAxisAutomatic(bool Value) { FMaxAxisAutomatic = Value; }
    // A Windows colour (0x00BBGGRR).
    int SeriesColor() const { return FSeriesColor; }
    void SetSeriesColor(int Value) { FSeriesColor = Value; }

    void DropDown() override;
    void Collapsed() override;
    void RefreshCharts();
    void DrawChart(const QRect& CellRect, QPainter& TargetCanvas, const TChartSeriesValues& Values);
    void CopyValuesToLocalValues(const TChartSeriesValues& Values) { FLocalValues = Values; }
    // The drop-down chart on the printer's page, as large as the page allows.
    void PrintChart(QPrinter& Printer);

    // The chart last drawn into a cell (never shown itself) and the drop-down chart, each with its
    // one bar series.
    graphics::TChart* CellChart() const { return Chart1; }
    graphics::TChart* DropDownChart() const { return Chart2; }
    graphics::TBarSeries* CellBars() const { return FCellBars; }
    graphics::TBarSeries* DropDownBars() const { return FDropDownBars; }
    QWidget* DropDownChartView() const { return Chart2; }
    QString Titel() const { return FTitel; }
    TActionEx* EditAction() const { return actEdit; }
    TActionEx* PrintAction() const { return actPrint; }
    TActionEx* CloseAction() const { return actClose; }

    TfrmPickChartCanVisible OnCanVisible;
    TfrmPickChartCanDropped OnCanDropped;

protected:
    void FirstShown() override { readSettingsOnce(); }

private:
    TPickChartCanVisibleAnswer canVisible(PVirtualNode Node, TColumnIndex Column);
    bool canDropped(PVirtualNode Node, TColumnIndex Column);
    bool hostAllowsDrop(PVirtualNode Node, TColumnIndex Column) override;
    void takeAutomaticLimits(const TPickChartCanVisibleAnswer& Answer);
    void placeWindow();
    QString settingsName() const;
    void readSettingsOnce();
    void readSettings();
    void writeSettings();
    void FormDeactivate();
    void actEditExecute();
    void actPrintExecute();
    void TVAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                          const QRect& CellRect) override;
    void TVClick() override;
    void ParentFormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;

    // Fills Chart's series with Values (labels when Labelled) in the series colour and takes the
    // axis limits; a minimum above the maximum leaves the axis as it was.
    void fillChart(graphics::TChart& Chart, graphics::TBarSeries& Bars, const TChartSeriesValues& Values,
                   bool Labelled);

    graphics::TChart* Chart1;
    graphics::TChart* Chart2;
    graphics::TBarSeries* FCellBars;
    graphics::TBarSeries* FDropDownBars;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actEdit = nullptr;
    TActionEx* actPrint = nullptr;
    TActionEx* actClose = nullptr;
    TChartSeriesValues FLocalValues;
    QString FTitel;
    double FMinAxisValue = 0;
    double FMaxAxisValue = 0;
    bool FMinAxisAutomatic = true;
    bool FMaxAxisAutomatic = true;
    int FSeriesColor = 14399487;
    bool PositionHasReaded = false;
    bool NoCollapsed = false;
};

// Where the drop-down window (Size, frame included) goes for a cell whose screen rectangle is Cell:
// below it, or above it when it would end within 24 pixels of the screen's bottom; moved left in
// steps of 4 until it ends within 2 pixels of the screen's right edge.
QPoint PickChartPlacement(const QRect& Cell, const QSize& Size, const QRect& Screen);

} // namespace korvanta

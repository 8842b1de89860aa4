/*
 * Draws a small bar chart into tree cells and drops down a larger, labelled one in a tool window.
 * Painting runs from TVAfterCellPaint through canVisible, takeAutomaticLimits and DrawChart to
 * fillChart. A click runs from TVClick through canDropped and DropDown to RefreshCharts, which
 * fills the second chart from the focused cell. Both paths share the axis limits and the series
 * colour in the fields, and with automatic limits an answer that shows a chart overwrites them.
 * Initialisize has to attach a tree first, as painting and refreshing return at once without one.
 */
#include "PickChart.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "PickChartEdit.h"
#include "ProgramImageList.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "forms/FormScaling.h"
#include "older/MathUtils.h"
#include "os/ShellManager.h"
#include "os/VirtualKey.h"
#include "runtime/Exception.h"
#include "tree/VirtualStringTree.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

namespace korvanta {

namespace {

// Width in pixels that DrawChart keeps free at the cell's right edge for the drop-down button.
constexpr int pickChartGlyph = 16;
constexpr int pickChartLegendeLength = 16;

// Without a primary screen a 1024 x 768 rectangle stands in, so that placement still has bounds to
// work with.
QRect primaryScreenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// The look both charts share: white, flat, no legend, zoom or panning, gradient bars from the
// axis minimum. With Axes the title, the left axis with its grid in four steps, the bar labels and
// the walls; without, the bars fill the whole rectangle, as in a grid cell.
graphics::TBarSeries* SetUpPickChart(graphics::TChart& Chart, ComponentCore& Owner, bool Axes) {
    using namespace graphics;
    Chart.SetColor(clWhite);
    Chart.SetView3D(false);
    Chart.Legend()->SetVisible(false);
    Chart.SetAllowZoom(false);
    Chart.SetAllowPanning(TPanningMode::pmNone);
    Chart.Title()->SetText({});
    Chart.Title()->Font()->SetColor(clBlack);
    Chart.Title()->Font()->SetStyle(vcl::TFontStyles(vcl::TFontStyle::fsBold));
    Chart.SetAxisVisible(Axes);
    Chart.SetView3DWalls(Axes);
    // With Axes the margins are 6 at the sides, 3 at the top and 2 at the bottom; without, all
    // four are 0.
    const int margin = Axes ? 6 : 0;
    Chart.SetMarginLeft(margin);
    Chart.SetMarginRight(margin);
    Chart.SetMarginTop(margin / 2);
    Chart.SetMarginBottom(margin / 3);
    Chart.BackWall()->Pen()->SetVisible(false);
    Chart.LeftWall()->SetColor(12967166);
    Chart.LeftWall()->SetSize(4);
    Chart.LeftWall()->Pen()->SetVisible(false);
    Chart.BottomWall()->SetColor(15924661);
    Chart.BottomWall()->SetSize(4);
    Chart.BottomWall()->Pen()->SetVisible(false);
    TChartAxis& left = *Chart.LeftAxis();
    left.SetAxisValuesFormat(QStringLiteral(",0.##"));
    left.SetRoundFirstLabel(false);
    left.Grid()->SetStyle(vcl::TPenStyle::psSolid);
    left.Grid()->SetColor(0xDCDCDC);
    left.Ticks()->SetVisible(false);
    left.SetTickLength(2);
    left.Axis()->SetWidth(1);
    TChartAxis& bottom = *Chart.BottomAxis();
    bottom.Axis()->SetVisible(false);
    bottom.Ticks()->SetVisible(false);
    bottom.SetTickLength(0);
    // The series is created with the form as its owner; the chart gets it through AddSeries, and
    // the returned pointer is kept for refilling.
    auto* bars = new TBarSeries(&Owner);
    bars->SetBarStyle(TBarStyle::bsRectGradient);
    bars->SetUseYOrigin(false);
    bars->Marks()->SetVisible(false);
    bars->BarPen()->SetVisible(Axes);
    Chart.AddSeries(bars);
    return bars;
}

} // namespace

// Example on a 1024 x 768 screen: a window 300 wide for a cell at x 900 may end at 1022 at most,
// so 45 steps of 4 bring it to 720. With a height of 170 and a cell from y 600 to 619 it would end
// at 790, beyond 744, so it goes above the cell, at 430.
QPoint PickChartPlacement(const QRect& Cell, const QSize& Size, const QRect& Screen) {
    int left = Cell.left();
    while (left + Size.width() > Screen.width() - 2)
        left -= 4;
    // QRect's bottom() is the last row inside the cell, so the row below the cell is bottom() + 1.
    const int top = Cell.bottom() + 1 + Size.height() > Screen.height() - 24 ? Cell.top() - Size.height()
                                                                             : Cell.bottom() + 1;
    return {left, top};
}

// The series are set up from the chart pointers in the initialiser list, so Chart1 and Chart2 must
// stay declared before FCellBars and FDropDownBars in the class.
TfrmPickChart::TfrmPickChart(ComponentCore* Owner)
    : TForm(Owner), TCellPicker(this), Chart1(new graphics::TChart(this)), Chart2(new graphics::TChart(this)),
      FCellBars(SetUpPickChart(*Chart1, *this, false)), FDropDownBars(SetUpPickChart(*Chart2, *this, true)),
      ActionList1(new TActionList(this)), PopupMenu1(new TPopupMenu(this)) {
    SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    SetClientWidth(452);
    SetClientHeight(209);

    // The cell chart stays hidden: DrawChart only has it paint itself into the tree's painter.
    Chart1->hide();
    Chart2->SetParent(this);
    Chart2->hide();
    Chart2->setGeometry(ClientWidget().rect());
    OnResize = [this](QObject*) { Chart2->setGeometry(ClientWidget().rect()); };

    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actEdit = ActionManager().CreateEditAction(
        this, ActionList1, [this](QObject*) { actEditExecute(); }, QString(), false, -1);
    actPrint = ActionManager().CreatePrintAction(this, ActionList1, [this](QObject*) { actPrintExecute(); });
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { Collapsed(); });
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actEdit, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actPrint, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
    SetPopupMenu(PopupMenu1);
    FormManager().SetDefaultFormDesign(this);
    OnDeactivate = [this](QObject*) { FormDeactivate(); };
}

TfrmPickChart::~TfrmPickChart() = default;

// Without a tree nothing changes, and an earlier attachment stays as it is. The window is hidden
// before the picker joins the new host.
void TfrmPickChart::Initialisize(TCustomForm* aForm, TVirtualStringTree* aTv) {
    if (!aTv)
        return;
    Hide();
    attachHost(aForm, *aTv);
}

// The answer starts from the struct's defaults, visible with limits 0 to 100, and the handler
// changes it in place; what it leaves alone keeps its default.
TPickChartCanVisibleAnswer TfrmPickChart::canVisible(PVirtualNode Node, TColumnIndex Column) {
    TPickChartCanVisibleAnswer answer;
    CallHandler("OnCanVisible", OnCanVisible, this, TV(), Node, Column, answer);
    return answer;
}

// Asking has a side effect: on a yes the window's caption and the stored title are replaced, and
// RefreshCharts later shows that title. On a no both stay as they were.
bool TfrmPickChart::canDropped(PVirtualNode Node, TColumnIndex Column) {
    bool can = true;
    QString caption;
    QString titel = FTitel;
    CallHandler("OnCanDropped", OnCanDropped, this, TV(), Node, Column, can, caption, titel);
    if (can) {
        SetText(caption);
        FTitel = titel;
    }
    return can;
}

// Without a handler the answer is no, and canDropped with its side effect is not reached.
bool TfrmPickChart::hostAllowsDrop(PVirtualNode Node, TColumnIndex Column) {
    return OnCanDropped && canDropped(Node, Column);
}

// The two limits are independent: with only the maximum automatic, an answer of 0 to 80 sets the
// maximum to 80 and leaves the minimum the user entered.
void TfrmPickChart::takeAutomaticLimits(const TPickChartCanVisibleAnswer& Answer) {
    if (FMinAxisAutomatic)
        FMinAxisValue = Answer.MinValue;
    if (FMaxAxisAutomatic)
        FMaxAxisValue = Answer.MaxValue;
}

void TfrmPickChart::TVAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node,
                                     TColumnIndex Column, const QRect& CellRect) {
    if (FIsDead || !TV())
        return;
    const TPickChartCanVisibleAnswer answer = canVisible(Node, Column);
    if (!answer.CanVisible)
        return;
    QPainter* painter = Canvas.Painter();
    if (!painter)
        return;
    // The limits must be taken before drawing, since DrawChart reads them from the fields, which
    // may still hold those of the cell painted before.
    takeAutomaticLimits(answer);
    painter->fillRect(CellRect, Qt::white);
    DrawChart(CellRect, *painter, answer.Values);
    if (Node != Sender->FocusedNode() || Column != Sender->FocusedColumn())
        return;
    // Drawn last, so that neither the white fill nor the chart covers the button.
    DrawCellPickerButton(*painter, *Sender, CellPickerButtonAt(CellRect));
}

void TfrmPickChart::fillChart(graphics::TChart& Chart, graphics::TBarSeries& Bars,
                              const TChartSeriesValues& Values, bool Labelled) {
    Bars.Clear();
    for (const TChartSeriesValue& value : Values)
        Bars.Add(value.Value, Labelled ? value.Legende.left(pickChartLegendeLength) : QString());
    Bars.SetSeriesColor(FSeriesColor);
    // In Qt a factor of 160 divides the colour's brightness by 1.6, which sets the bars' outline
    // off from their fill.
    Bars.BarPen()->SetColor(FromQColor(ToQColor(FSeriesColor).darker(160)));
    graphics::TChartAxis& left = *Chart.LeftAxis();
    try {
        left.SetMinMax(FMinAxisValue, FMaxAxisValue);
        // A quarter of the range gives four grid steps: limits 0 and 100 give an increment of 25.
        // If SetMinMax throws, this line is skipped too, so the old increment stays with the old
        // limits.
        left.SetIncrement((FMaxAxisValue - FMinAxisValue) / 4);
    } catch (const graphics::EChartError&) {
        // The axis keeps its last limits, as the chart errors were ignored.
    }
}

void TfrmPickChart::DrawChart(const QRect& CellRect, QPainter& TargetCanvas,
                              const TChartSeriesValues& Values) {
    CopyValuesToLocalValues(Values);
    // The lowered minimum goes back into the field: limits 50 and 20 become 20 and 20, and later
    // readers see 20.
    if (FMinAxisValue > FMaxAxisValue)
        FMinAxisValue = FMaxAxisValue;
    fillChart(*Chart1, *FCellBars, Values, false);
    // A cell of 120 x 18 leaves 104 x 17 for the chart: the button's width at the right and one
    // row at the bottom stay free. Cells up to 16 pixels wide get no chart.
    const QRect area(CellRect.topLeft(), QSize(CellRect.width() - pickChartGlyph, CellRect.height() - 1));
    if (area.width() > 0 && area.height() > 0)
        Chart1->Draw(TargetCanvas, area);
}

// Brings changed limits, colour or title to both charts: the tree's viewport is scheduled for
// repainting, and the drop-down chart is refilled from the focused cell. If that cell shows no
// chart, the drop-down chart keeps its last contents.
void TfrmPickChart::RefreshCharts() {
    TVirtualStringTree* tree = TV();
    if (FIsDead || !tree)
        return;
    tree->viewport()->update();
    const TPickChartCanVisibleAnswer answer = canVisible(tree->FocusedNode(), tree->FocusedColumn());
    if (answer.CanVisible) {
        CopyValuesToLocalValues(answer.Values);
        takeAutomaticLimits(answer);
        // A minimum above the maximum is refused here: the axis keeps its last limits.
        fillChart(*Chart2, *FDropDownBars, answer.Values, true);
        Chart2->Title()->SetText(FTitel.isEmpty() ? QStringList() : QStringList{FTitel});
        Chart2->setGeometry(ClientWidget().rect());
    }
    Chart2->update();
}

void TfrmPickChart::TVClick() {
    TVirtualStringTree* tree = TV();
    if (FIsDead || !tree)
        return;
    // A click while the window is down only closes it, whichever cell was hit.
    if (FDroppedDown) {
        Collapsed();
        return;
    }
    PVirtualNode node = nodeAtMouse(*tree);
    if (!node)
        return;
    const TColumnIndex column = tree->FocusedColumn();
    // canDropped comes first, so the caption and title are taken even when the click then misses
    // the button.
    if (canDropped(node, column) && mouseOnButton(*tree, node, column))
        DropDown();
}

void TfrmPickChart::ParentFormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    openOnDropKey(Key, Shift);
}

// Settings have to be read before RefreshCharts, which uses the stored limits and colour and lets
// the cell's answer replace those limits that are automatic.
void TfrmPickChart::DropDown() {
    if (!mayDropDown())
        return;
    TVirtualStringTree* tree = TV();
    FDroppedDown = true;
    tree->CancelDrag();
    // The first chart already shows the stored limits and colour.
    readSettingsOnce();
    RefreshCharts();
    Chart2->show();
    placeWindow();
    Show();
    // Placed again because Qt knows the frame's size only once the window is shown, and the
    // placement counts the frame; the first call keeps the window from appearing elsewhere.
    placeWindow();
    activateWindow();
    Chart2->setFocus();
}

void TfrmPickChart::placeWindow() {
    TVirtualStringTree* tree = TV();
    if (!tree)
        return;
    const QRect cell = tree->GetDisplayRect(tree->FocusedNode(), tree->FocusedColumn(), false);
    // The cell's rectangle is relative to the tree's viewport, while the window moves in screen
    // coordinates.
    const QRect screenCell(tree->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    move(PickChartPlacement(screenCell, frameGeometry().size(), primaryScreenRect()));
}

void TfrmPickChart::Collapsed() {
    if (FIsDead)
        return;
    Hide();
    FDroppedDown = false;
    noteCollapsed();
    Chart2->hide();
}

void TfrmPickChart::readSettingsOnce() {
    if (PositionHasReaded)
        return;
    // Set before reading, so a failed read is not repeated. DropDown and FirstShown both come
    // here, and whichever is first does the reading.
    PositionHasReaded = true;
    readSettings();
}

// A host form named frmMain gives frmMainPickDiagramm; without a host form the name is just
// PickDiagramm.
QString TfrmPickChart::settingsName() const {
    const TCustomForm* form = ParentForm();
    return (form ? form->Name() : QString()) + QStringLiteral("PickDiagramm");
}

// The fields are assigned one by one, so after an exception those already read keep their new
// values and the rest their old ones.
void TfrmPickChart::readSettings() {
    try {
        TFileRegistry registry(this, true, true, settingsName());
        FMinAxisValue = registry.ReadFloat(QStringLiteral("MinAxisValue"), 0);
        FMaxAxisValue = registry.ReadFloat(QStringLiteral("MaxAxisValue"), 0);
        FMinAxisAutomatic = registry.ReadBool(QStringLiteral("MinAxisAutomatic"), true);
        FMaxAxisAutomatic = registry.ReadBool(QStringLiteral("MaxAxisAutomatic"), true);
        FSeriesColor = registry.ReadInteger(QStringLiteral("SeriesColor"), 14399487);
        const int width = registry.ReadInteger(QStringLiteral("Width"), -1);
        const int height = registry.ReadInteger(QStringLiteral("Height"), -1);
        // A stored size is at the running font's scale already.
        if (width >= 0 || height >= 0)
            KeepStoredSize(*this);
        // The default of -1 marks a size that was not stored: it becomes 300 x 170. A stored width
        // of 1200 is cut to 1000.
        SetWidth(ClampValue(30, 1000, width >= 0 ? width : 300));
        SetHeight(ClampValue(30, 700, height >= 0 ? height : 170));
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// Automatic limits are written with their current numbers as well; after the next read their flags
// let the first answer replace them.
void TfrmPickChart::writeSettings() {
    try {
        TFileRegistry registry(this, true, false, settingsName());
        registry.SaveWindow();
        registry.WriteFloat(QStringLiteral("MinAxisValue"), FMinAxisValue);
        registry.WriteFloat(QStringLiteral("MaxAxisValue"), FMaxAxisValue);
        registry.WriteBool(QStringLiteral("MinAxisAutomatic"), FMinAxisAutomatic);
        registry.WriteBool(QStringLiteral("MaxAxisAutomatic"), FMaxAxisAutomatic);
        registry.WriteInteger(QStringLiteral("SeriesColor"), FSeriesColor);
        registry.WriteInteger(QStringLiteral("Width"), Width());
        registry.WriteInteger(QStringLiteral("Height"), Height());
    } catch (const std::exception&) {
        // The chart's layout is a convenience; a store that cannot be written changes nothing.
    }
}

void TfrmPickChart::FormDeactivate() {
    // While the edit dialog is open NoCollapsed is set, as the dialog takes the focus and would
    // otherwise close the chart it edits.
    if (FIsDead || NoCollapsed)
        return;
    writeSettings();
    Collapsed();
}

void TfrmPickChart::actEditExecute() {
    NoCollapsed = true;
    {
        TfrmPickChartEdit dialog(this);
        dialog.ShowModal();
    }
    // Cleared only after the inner block has destroyed the dialog, so focus changes during its
    // closing do not collapse the window.
    NoCollapsed = false;
    // Needed for the colour, which the dialog stores in the picker without redrawing.
    RefreshCharts();
}

void TfrmPickChart::actPrintExecute() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintChart(printer);
}

// Prints what RefreshCharts last put into the drop-down chart. If the painter cannot start on the
// printer, nothing is printed.
void TfrmPickChart::PrintChart(QPrinter& Printer) {
    QPainter painter;
    if (!painter.begin(&Printer))
        return;
    const QRect page = painter.viewport();
    // The chart keeps the window's proportions, widened to the page.
    const QSize view = Chart2->size().isEmpty() ? QSize(452, 209) : Chart2->size();
    const QSize size = view.scaled(page.size(), Qt::KeepAspectRatio);
    // The chart draws in window pixels and the painter scales them up: a view of 452 x 209 on a
    // page 4520 wide and 6000 high is printed at 4520 x 2090, ten times larger.
    painter.setWindow(QRect(QPoint(0, 0), view));
    painter.setViewport(QRect(page.topLeft(), size));
    Chart2->Draw(painter, QRect(QPoint(0, 0), view));
    painter.end();
}

} // namespace korvanta

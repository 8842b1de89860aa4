/*
 * Paints a chart onto its panel and turns mouse input into clicks, zooming and panning. Paint
 * hands the inner rectangle to Draw, which has CalcLayout divide it between title, legend, axes
 * and plot and then draws the parts. The rectangles and the projection that CalcLayout stores also
 * serve the mouse handlers, so hit tests refer to the last layout. Zooming and panning change the
 * axes' limits and ask for a repaint. Chart and series point at each other, and AddSeries,
 * RemoveSeries and the destructor keep both sides in step.
 */
#include "charts/Chart.h"

#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace korvanta::graphics {

namespace {

// Pixels between the chart's parts.
constexpr int kGap = 4;
// A press and release closer than this is a click, not a drag.
constexpr int kDragThreshold = 3;
// The legend's colour box.
constexpr int kLegendBox = 12;

} // namespace

TChart::TChart(ComponentCore* Owner)
    : TPanel(Owner), FTitle(part(new TChartTitle(this))), FLegend(part(new TChartLegend(this))),
      FLeftWall(part(new TChartWall(this))), FBottomWall(part(new TChartWall(this))),
      FBackWall(part(new TChartWall(this))), FLeftAxis(part(new TChartAxis(this, false, false))),
      FTopAxis(part(new TChartAxis(this, true, true))), FRightAxis(part(new TChartAxis(this, false, true))),
      FBottomAxis(part(new TChartAxis(this, true, false))),
      FDepthAxis(part(new TChartAxis(this, true, false))), FView3DOptions(part(new TView3DOptions(this))),
      FGradient(part(new TChartGradient(this))) {
    FDepthAxis->SetVisible(false);
    FTitle->SetText({QStringLiteral("TChart")});
    SetBevelOuter(vcl::TBevelCut::bvNone);
    SetColor(clBtnFace);
    SetBounds(0, 0, 400, 250);
}

// A series that outlives the chart must not keep a pointer to it. The series themselves are not
// deleted here.
TChart::~TChart() {
    for (TChartSeries* series : FSeries)
        series->FChart = nullptr;
}

// Asks Qt for a later repaint. Until that comes, the stored rectangles and the axes' pixel ranges
// are still those of the last CalcLayout.
void TChart::Invalidate() {
    update();
}

void TChart::SetBackImage(const QImage& Value) {
    FBackImage = Value;
    Invalidate();
}

TChartSeries* TChart::Series(int Index) const {
    if (Index < 0 || Index >= SeriesCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FSeries[std::size_t(Index)];
}

// A series belongs to at most one chart, so it leaves its former chart first. Null and a series
// already in this chart change nothing, which keeps FSeries free of nulls and duplicates.
void TChart::AddSeries(TChartSeries* Series) {
    if (!Series || Series->FChart == this)
        return;
    if (Series->FChart)
        Series->FChart->RemoveSeries(Series);
    FSeries.push_back(Series);
    Series->FChart = this;
    Invalidate();
}

// Takes the series out without deleting it. A series that is not in this chart is left as it is,
// its FChart included.
void TChart::RemoveSeries(TChartSeries* Series) {
    const auto found = std::find(FSeries.begin(), FSeries.end(), Series);
    if (found == FSeries.end())
        return;
    FSeries.erase(found);
    Series->FChart = nullptr;
    Invalidate();
}

// The loop ends only if deleting a series takes it out of FSeries, so destroying a series must
// remove it from its chart.
void TChart::FreeAllSeries() {
    while (!FSeries.empty())
        delete FSeries.back();
}

int TChart::SeriesIndexOf(const TChartSeries* Series) const {
    const auto found = std::find(FSeries.begin(), FSeries.end(), Series);
    return found == FSeries.end() ? -1 : int(found - FSeries.begin());
}

QStringList TChart::LegendItems() const {
    return legendEntries(nullptr);
}

// Builds the legend's rows from the points of one series or from the titles of the shown ones.
// Colors, when given, gets one colour per row at the same index, which drawLegend relies on.
// LegendItems passes null and still runs OnGetLegendText.
QStringList TChart::legendEntries(std::vector<QColor>* Colors) const {
    QStringList items;
    std::vector<const TChartSeries*> shown;
    for (const TChartSeries* series : FSeries) {
        if (series->ShowInLegend())
            shown.push_back(series);
    }
    // In the automatic style a single shown series is listed point by point, two or more by title.
    // With lsValues and three shown series, the points of the first are listed and the other two
    // are left out.
    const bool byValues = FLegend->LegendStyle() == TLegendStyle::lsValues ||
                          (FLegend->LegendStyle() == TLegendStyle::lsAuto && shown.size() == 1);
    if (byValues && !shown.empty()) {
        const TChartSeries* series = shown.front();
        // With FirstValue 2 and five points the rows are the points 2, 3 and 4. A negative
        // FirstValue counts as 0, and one past the end gives no rows.
        for (int i = std::max(0, FLegend->FirstValue()); i < series->Count(); ++i) {
            const QString label = series->XLabel(i);
            const QString value = series->ValueToText(series->YValues()->Value(i));
            switch (FLegend->TextStyle()) {
            case TLegendTextStyle::ltsPlain:
                items.append(label);
                break;
            case TLegendTextStyle::ltsRightValue:
                items.append(label.isEmpty() ? value : label + QLatin1Char(' ') + value);
                break;
            case TLegendTextStyle::ltsValue:
                items.append(value);
                break;
            default:
                items.append(label.isEmpty() ? value : value + QLatin1Char(' ') + label);
                break;
            }
            if (Colors)
                Colors->push_back(series->PointColor(i));
        }
    } else {
        for (const TChartSeries* series : shown) {
            items.append(series->Title());
            if (Colors)
                Colors->push_back(ToQColor(series->SeriesColor()));
        }
    }
    // Both lists are turned round together, or the colour boxes would stand beside the wrong
    // texts.
    if (FLegend->Inverted()) {
        std::reverse(items.begin(), items.end());
        if (Colors)
            std::reverse(Colors->begin(), Colors->end());
    }
    // The index passed is the row as displayed, after an inversion. CalcLayout measures the texts
    // after this, so the handler's wording counts for the legend's width.
    if (OnGetLegendText) {
        for (int i = 0; i < items.size(); ++i)
            OnGetLegendText(const_cast<TChart*>(this), i, items[i]);
    }
    return items;
}

// Cuts Rect up from the outside in: margins, title, legend, axis room, then depth. Each step works
// on what the former ones left, so a change of order changes the sizes. The axes get their pixel
// ranges last, when the plot is final.
void TChart::CalcLayout(const QRect& Rect) {
    FRect = Rect;
    QRect area = Rect.adjusted(FMarginLeft, FMarginTop, -FMarginRight, -FMarginBottom);

    FTitleRect = {};
    if (FTitle->Visible() && !FTitle->Text().join(QString()).isEmpty()) {
        const QFontMetrics metrics(ToQFont(*FTitle->Font()));
        FTitleRect =
            QRect(area.left(), area.top(), area.width(), metrics.height() * int(FTitle->Text().size()) + 2);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a title on rows 0
        // to 19 puts the area's top at 24, with kGap free rows between.
        area.setTop(FTitleRect.bottom() + 1 + kGap);
    }

    FLegendRect = {};
    FLegendColors.clear();
    // The texts are stored for drawLegend, so the ones drawn are the ones measured here and
    // OnGetLegendText is not asked a second time for the same drawing.
    FLegendTexts = FLegend->Visible() ? legendEntries(&FLegendColors) : QStringList();
    const QStringList& items = FLegendTexts;
    if (!items.isEmpty()) {
        const QFontMetrics metrics(ToQFont(*FLegend->Font()));
        const int line = std::max(metrics.height(), kLegendBox) + 2;
        int textWidth = 0;
        for (const QString& item : items)
            textWidth = std::max(textWidth, metrics.horizontalAdvance(item));
        // A widest text of 60 pixels and no margin give 4 + 12 + 4 + 60 + 4 = 84.
        const int width = kGap + kLegendBox + kGap + textWidth + kGap + FLegend->HorizMargin();
        const int height = line * int(items.size()) + kGap;
        switch (FLegend->Alignment()) {
        case TLegendAlignment::laLeft:
            FLegendRect =
                QRect(area.left(), area.top() + area.height() * FLegend->TopPos() / 100, width, height);
            if (FLegend->ResizeChart())
                area.setLeft(FLegendRect.right() + 1 + kGap);
            break;
        case TLegendAlignment::laTop:
        case TLegendAlignment::laBottom: {
            const int rowWidth = std::min(area.width(), width * int(items.size()));
            const int top = FLegend->Alignment() == TLegendAlignment::laTop ? area.top()
                                                                            : area.bottom() + 1 - line - kGap;
            FLegendRect = QRect(area.center().x() - rowWidth / 2, top, rowWidth, line + kGap);
            if (FLegend->ResizeChart()) {
                if (FLegend->Alignment() == TLegendAlignment::laTop)
                    area.setTop(FLegendRect.bottom() + 1 + kGap);
                else
                    area.setBottom(FLegendRect.top() - 1 - kGap);
            }
            break;
        }
        case TLegendAlignment::laRight:
            FLegendRect = QRect(area.right() + 1 - width,
                                area.top() + area.height() * FLegend->TopPos() / 100, width, height);
            if (FLegend->ResizeChart())
                area.setRight(FLegendRect.left() - 1 - kGap);
            break;
        }
    }

    // Comes before the ticks are asked for below, since the room beside the plot is measured from
    // their label texts.
    for (TChartAxis* axis : {FLeftAxis, FRightAxis, FTopAxis, FBottomAxis})
        axis->AdjustRange();

    // FPieOnly ends up true when at least one series is active and no active one uses axes. A pie
    // beside a line series therefore counts as a chart with axes, and so does a chart without
    // active series.
    FPieOnly = false;
    for (const TChartSeries* series : FSeries)
        FPieOnly = FPieOnly || series->Active();
    bool used[4] = {false, false, false, false}; // left, right, top, bottom
    for (const TChartSeries* series : FSeries) {
        if (!series->Active() || !series->UsesAxes())
            continue;
        FPieOnly = false;
        used[series->GetVertAxis() == FRightAxis ? 1 : 0] = true;
        used[series->GetHorizAxis() == FTopAxis ? 2 : 3] = true;
    }
    // An empty chart still shows its left and bottom axes. drawAxis applies the same rule, and the
    // two must agree or those axes would be drawn without room for them.
    if (FSeries.empty())
        used[0] = used[3] = true;
    QRectF plot(area);
    if (FAxisVisible && !FPieOnly) {
        const TChartAxis* axes[4] = {FLeftAxis, FRightAxis, FTopAxis, FBottomAxis};
        for (int side = 0; side < 4; ++side) {
            const TChartAxis& axis = *axes[side];
            if (!used[side] || !axis.Visible())
                continue;
            const QFontMetrics metrics(ToQFont(*axis.LabelsFont()));
            // For a left axis with ticks of 4 pixels, labels 30 wide and a title 15 high the sum
            // is 4 + 4 + 30 + 15 + 4 = 57.
            int room = axis.TickLength() + kGap;
            if (axis.Labels()) {
                if (axis.Horizontal()) {
                    room += metrics.height();
                } else {
                    int widest = 0;
                    for (const double value : axis.TickValues())
                        widest = std::max(widest, metrics.horizontalAdvance(axis.LabelText(value)));
                    room += widest;
                }
            }
            if (!axis.Title()->Caption().isEmpty())
                room += QFontMetrics(ToQFont(*axis.Title()->Font())).height() + kGap;
            // LabelsSize is a least room, not an addition: 40 raises a measured 38 to 40 and
            // leaves 57 as it is.
            room = std::max(room, axis.LabelsSize());
            switch (side) {
            case 0:
                plot.setLeft(plot.left() + room);
                break;
            case 1:
                plot.setRight(plot.right() - room);
                break;
            case 2:
                plot.setTop(plot.top() + room);
                break;
            default:
                plot.setBottom(plot.bottom() - room);
                break;
            }
        }
        // Room for the top label's upper half.
        if (used[0] && !used[2] && FLeftAxis->Labels() && FLeftAxis->Visible())
            plot.setTop(std::max(
                plot.top(), area.top() + QFontMetrics(ToQFont(*FLeftAxis->LabelsFont())).height() / 2.0));
        // Room for the last bottom label's right half.
        if (used[3] && !used[1] && FBottomAxis->Labels() && FBottomAxis->Visible()) {
            const QList<double> ticks = FBottomAxis->TickValues();
            if (!ticks.isEmpty()) {
                const QFontMetrics metrics(ToQFont(*FBottomAxis->LabelsFont()));
                // With the area ending at 395 and a label 40 wide, the plot ends at 375 or further
                // left. The min keeps room taken earlier from being given back.
                plot.setRight(std::min(
                    plot.right(),
                    area.right() - metrics.horizontalAdvance(FBottomAxis->LabelText(ticks.last())) / 2.0));
            }
        }
    }
    FDepth = {};
    const TView3DOptions& view = *FView3DOptions;
    const QPointF offset(view.HorizOffset(), view.VertOffset());
    // A pie-only chart is not turned: with FView3D set it takes the orthogonal branch even when
    // Orthogonal() is false.
    const bool turned = FView3D && !view.Orthogonal() && !FPieOnly;
    double depth = 0;
    if (FView3D && !turned) {
        // The orthogonal view: the back face half a depth right and up, the plot shrunk to make room.
        depth = plot.width() * FChart3DPercent / 100.0 * view.Zoom() / 100.0;
        // A plot 400 wide at 15 percent and zoom 100 has depth 60 and FDepth (60, -60). The front
        // face gives up 60 pixels at the top and at the right, where the back face then reaches.
        FDepth = {depth, -depth};
        plot.adjust(0, -FDepth.y(), -FDepth.x(), 0);
        plot.translate(offset);
    } else if (turned) {
        depth = plot.width() * FChart3DPercent / 100.0;
    }
    // In a small control the other parts can take more than there is. One pixel is kept so that
    // the plot's sides do not change places.
    if (plot.width() < 1)
        plot.setWidth(1);
    if (plot.height() < 1)
        plot.setHeight(1);
    FChartRect = plot;
    if (turned) {
        // The box turned in space and fitted into the plot's room; the axes still place values on
        // its front face.
        FProjection.SetTurned(plot, depth, view.Rotation(), view.Elevation(), view.Tilt(), view.Perspective(),
                              view.Zoom(), plot, offset);
        // In a turned box the shift from front to back can differ from point to point, so the
        // plot's centre stands for the whole face.
        FDepth = FProjection.Map(plot.center(), depth) - FProjection.Map(plot.center(), 0);
    } else if (FView3D) {
        FProjection.SetOblique(plot, depth, FDepth);
    } else {
        FProjection.SetFlat(plot);
    }
    // Pointers that inflate the margins keep whole inside the plot.
    int inflateX = 0;
    int inflateY = 0;
    for (const TChartSeries* series : FSeries) {
        const auto* line = qobject_cast<const TLineSeries*>(series);
        if (line && line->Active() && line->Pointer()->Visible() && line->Pointer()->InflateMargins()) {
            // A pointer size of 4 keeps 5 pixels free at both ends. The largest size among the
            // active line series counts, and it applies to the axes of that direction whichever
            // series uses them.
            inflateX = std::max(inflateX, line->Pointer()->HorizSize() + 1);
            inflateY = std::max(inflateY, line->Pointer()->VertSize() + 1);
        }
    }
    for (TChartAxis* axis : {FTopAxis, FBottomAxis, FDepthAxis})
        axis->SetPixelRange(plot.left() + inflateX, plot.right() - inflateX);
    // Runs from bottom to top because y grows downwards and larger values are to stand higher.
    for (TChartAxis* axis : {FLeftAxis, FRightAxis})
        axis->SetPixelRange(plot.bottom() - inflateY, plot.top() + inflateY);
}

// CalcLayout comes first because the later steps and the handlers rely on its results. The
// painter's state is restored before OnAfterDraw, so that handler works without the chart's clip.
// A call with another rectangle also replaces the layout the mouse handlers use, until the next
// paint.
void TChart::Draw(QPainter& Painter, const QRect& Rect) {
    CalcLayout(Rect);
    for (const TChartSeries* series : FSeries)
        if (series->Active())
            series->ReportHiddenValues();
    Painter.save();
    Painter.setClipRect(Rect);
    drawBackground(Painter, Rect);
    drawTitle(Painter);
    drawLegend(Painter);
    if (OnBeforeDrawAxes)
        OnBeforeDrawAxes(this);
    if (!FPieOnly)
        drawWalls(Painter);
    if (FAxisVisible && !FPieOnly) {
        for (const TChartAxis* axis : {FLeftAxis, FRightAxis, FTopAxis, FBottomAxis})
            drawAxis(Painter, *axis, false);
    }
    if (OnBeforeDrawSeries)
        OnBeforeDrawSeries(this);
    // A second save level: the plot's clip ends with the restore after the series, while the clip
    // to Rect stays in force for labels and marks.
    Painter.save();
    // Series stay within the plot's box; marks may reach beyond unless clipped.
    Painter.setClipRect(FProjection.Bounds().adjusted(0, 0, 1, 1).toAlignedRect(), Qt::IntersectClip);
    // The bar series are drawn together where the first of them stands, so that a bar nearer the
    // viewer covers the ones behind it whichever series they belong to.
    std::vector<const TCustomBarSeries*> bars;
    for (const TChartSeries* series : FSeries)
        if (const auto* bar = qobject_cast<const TCustomBarSeries*>(series); bar && bar->Active())
            bars.push_back(bar);
    // With series in the order bar, line, bar, both bar series are drawn at the first place. The
    // line then covers both, although the second bar series comes after it in the list.
    bool barsDrawn = false;
    for (const TChartSeries* series : FSeries) {
        if (!series->Active())
            continue;
        if (qobject_cast<const TCustomBarSeries*>(series)) {
            if (!barsDrawn)
                TCustomBarSeries::DrawBars(Painter, FProjection, bars);
            barsDrawn = true;
            continue;
        }
        series->Draw(Painter, FProjection);
    }
    Painter.restore();
    if (FAxisVisible && !FPieOnly) {
        for (const TChartAxis* axis : {FLeftAxis, FRightAxis, FTopAxis, FBottomAxis})
            drawAxis(Painter, *axis, true);
    }
    for (const TChartSeries* series : FSeries) {
        if (series->Active())
            series->DrawMarks(Painter);
    }
    Painter.restore();
    if (OnAfterDraw)
        OnAfterDraw(this);
}

// Stretching ignores the picture's proportions. The centred and custom modes keep its size, so a
// larger picture reaches beyond Rect as far as the painter's clip allows.
void TChart::drawBackImage(QPainter& Painter, const QRect& Rect) const {
    switch (FBackImageMode) {
    case TTeeBackImageMode::pbmStretch:
        Painter.drawImage(Rect, FBackImage);
        return;
    case TTeeBackImageMode::pbmTile:
        Painter.drawTiledPixmap(Rect, QPixmap::fromImage(FBackImage));
        return;
    case TTeeBackImageMode::pbmCenter:
        Painter.drawImage(Rect.center() - QPoint(FBackImage.width() / 2, FBackImage.height() / 2),
                          FBackImage);
        return;
    case TTeeBackImageMode::pbmCustom:
        Painter.drawImage(Rect.topLeft(), FBackImage);
        return;
    }
}

// Later layers cover earlier ones: colour, gradient, picture. A picture meant for the plot is left
// to drawWalls.
void TChart::drawBackground(QPainter& Painter, const QRect& Rect) const {
    Painter.fillRect(Rect, ToQColor(Color()));
    if (FGradient->Visible())
        FGradient->Draw(Painter, Rect);
    if (!FBackImage.isNull() && !FBackImageInside)
        drawBackImage(Painter, Rect);
}

void TChart::drawTitle(QPainter& Painter) const {
    if (FTitleRect.isEmpty())
        return;
    Painter.setFont(ToQFont(*FTitle->Font()));
    const QFontMetrics metrics(Painter.font());
    int textWidth = 0;
    for (const QString& line : FTitle->Text())
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    QRect box = FTitleRect;
    // The box shrinks to the widest line plus kGap on both sides, 92 pixels of text giving 100,
    // and follows the alignment. The text itself is still placed in the full FTitleRect.
    if (FTitle->AdjustFrame()) {
        box.setWidth(textWidth + 2 * kGap);
        if (FTitle->Alignment() == vcl::TAlignment::taCenter)
            box.moveCenter(FTitleRect.center());
        else if (FTitle->Alignment() == vcl::TAlignment::taRightJustify)
            box.moveRight(FTitleRect.right());
    }
    if (FTitle->Color() != clNone)
        Painter.fillRect(box, ToQColor(FTitle->Color()));
    if (FTitle->Frame()->Visible()) {
        Painter.setPen(FTitle->Frame()->ToQPen());
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(box);
    }
    const Qt::Alignment horizontal = FTitle->Alignment() == vcl::TAlignment::taLeftJustify ? Qt::AlignLeft
                                     : FTitle->Alignment() == vcl::TAlignment::taRightJustify
                                         ? Qt::AlignRight
                                         : Qt::AlignHCenter;
    Painter.setPen(ToQColor(FTitle->Font()->Color()));
    Painter.drawText(FTitleRect, int(horizontal | Qt::AlignTop), FTitle->Text().join(QLatin1Char('\n')));
}

// Draws the rows CalcLayout stored; texts and colours have equal length, so one index serves both.
// The line height must be computed as in CalcLayout, or the rows would not fit the frame.
void TChart::drawLegend(QPainter& Painter) const {
    if (FLegendRect.isEmpty())
        return;
    const QStringList& items = FLegendTexts;
    const std::vector<QColor>& colors = FLegendColors;
    if (FLegend->ShadowSize() > 0)
        Painter.fillRect(FLegendRect.translated(FLegend->ShadowSize(), FLegend->ShadowSize()),
                         ToQColor(FLegend->ShadowColor()));
    Painter.fillRect(FLegendRect, ToQColor(FLegend->Color()));
    Painter.setPen(FLegend->Frame()->ToQPen());
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(FLegendRect);
    Painter.setFont(ToQFont(*FLegend->Font()));
    const QFontMetrics metrics(Painter.font());
    const int line = std::max(metrics.height(), kLegendBox) + 2;
    const bool row =
        FLegend->Alignment() == TLegendAlignment::laTop || FLegend->Alignment() == TLegendAlignment::laBottom;
    // A row 400 wide with five entries has cells of 80 pixels; in a column a cell takes the full
    // width.
    const int cell = row ? FLegendRect.width() / std::max<int>(1, int(items.size())) : FLegendRect.width();
    for (int i = 0; i < items.size(); ++i) {
        const QPoint origin = row ? QPoint(FLegendRect.left() + cell * i, FLegendRect.top() + kGap / 2)
                                  : QPoint(FLegendRect.left(), FLegendRect.top() + kGap / 2 + line * i);
        const QRect box(origin.x() + kGap, origin.y() + (line - kLegendBox) / 2, kLegendBox, kLegendBox);
        Painter.fillRect(box, colors[std::size_t(i)]);
        // Set anew for each entry, since a dividing line leaves its own pen in the painter.
        Painter.setPen(ToQColor(FLegend->Font()->Color()));
        Painter.drawText(QRect(box.right() + 1 + kGap, origin.y(), cell - kLegendBox - 2 * kGap, line),
                         int(Qt::AlignLeft | Qt::AlignVCenter), items[i]);
        // Lines stand between entries, upright in a row and level in a column, so the first entry
        // has none before it.
        if (i > 0 && FLegend->DividingLines()->Visible()) {
            Painter.setPen(FLegend->DividingLines()->ToQPen());
            Painter.drawLine(origin.x(), origin.y(), row ? origin.x() : FLegendRect.right(),
                             row ? origin.y() + line : origin.y());
        }
    }
}

// Places the walls by the projection and paints what lies furthest back first, so that grid, axes
// and series drawn later stand in front of them.
void TChart::drawWalls(QPainter& Painter) const {
    const QRectF plot = FChartRect;
    const TChartProjection& view = FProjection;
    const double depth = view.Depth();
    const QPolygonF back = view.Map(plot, depth);
    // clNone or a clear brush gives an empty brush: the wall's outline is still drawn, and what
    // lies beneath shows through.
    auto fill = [](const TChartWall& Wall) {
        return Wall.Color() == clNone || Wall.Brush()->Style() == vcl::TBrushStyle::bsClear
                   ? QBrush()
                   : QBrush(ToQColor(Wall.Color()));
    };
    // The plot's own colour, then the back wall over it.
    if (FBackColor != clNone)
        FillChartFace(Painter, back, ToQColor(FBackColor));
    if (!FBackImage.isNull() && FBackImageInside) {
        // Unturned, the back face is an upright rectangle and takes the picture directly. Turned,
        // the picture is drawn in the plot's own coordinates through the plane's transform, which
        // is combined with the painter's; without such a transform it is left out.
        if (!view.Turned()) {
            drawBackImage(Painter, back.boundingRect().toAlignedRect());
        } else if (QTransform plane; view.PlaneTransform(depth, plane)) {
            Painter.save();
            Painter.setTransform(plane, true);
            drawBackImage(Painter, plot.toAlignedRect());
            Painter.restore();
        }
    }
    // Switching the walls off drops the back wall, the side and the floor alike, in the flat view
    // too. The plot's colour and picture stay.
    if (!FView3DWalls)
        return;
    Painter.setPen(FBackWall->Pen()->ToQPen());
    Painter.setBrush(fill(*FBackWall));
    DrawChartFace(Painter, back);
    if (view.Flat()) {
        // Flat walls: strips of their size beside the plot.
        if (FLeftWall->Size() > 0) {
            Painter.setPen(FLeftWall->Pen()->ToQPen());
            Painter.setBrush(fill(*FLeftWall));
            // The left strip also fills the corner below the plot: a plot 200 high and a bottom
            // wall of 5 make it 205 high.
            Painter.drawRect(QRectF(plot.left() - FLeftWall->Size(), plot.top(), FLeftWall->Size(),
                                    plot.height() + FBottomWall->Size()));
        }
        if (FBottomWall->Size() > 0) {
            Painter.setPen(FBottomWall->Pen()->ToQPen());
            Painter.setBrush(fill(*FBottomWall));
            Painter.drawRect(QRectF(plot.left(), plot.bottom(), plot.width(), FBottomWall->Size()));
        }
        return;
    }
    // The depth band: floor and left side between the front face and the back wall.
    const auto at = [&](double X, double Y, double Z) { return view.Map(X, Y, Z); };
    const double l = plot.left(), r = plot.right(), t = plot.top(), b = plot.bottom();
    Painter.setPen(FLeftWall->Pen()->ToQPen());
    QBrush left = fill(*FLeftWall);
    // darker(110) divides the colour's brightness by 1.1, so 220 becomes 200, which sets the side
    // off from the back wall.
    if (FLeftWall->Dark3D() && left.style() != Qt::NoBrush)
        left.setColor(left.color().darker(110));
    Painter.setBrush(left);
    // The corners go round the side: front bottom, front top, back top, back bottom. In another
    // order the outline could cross itself.
    Painter.drawPolygon(QPolygonF{at(l, b, 0), at(l, t, 0), at(l, t, depth), at(l, b, depth)});
    Painter.setPen(FBottomWall->Pen()->ToQPen());
    QBrush bottom = fill(*FBottomWall);
    if (FBottomWall->Dark3D() && bottom.style() != Qt::NoBrush)
        bottom.setColor(bottom.color().darker(110));
    Painter.setBrush(bottom);
    Painter.drawPolygon(QPolygonF{at(l, b, 0), at(r, b, 0), at(r, b, depth), at(l, b, depth)});
}

// Runs twice per drawing for an axis: with Labels false for grid, line and ticks, then with Labels
// true for the texts alone. Both passes compute the positions in the same way, so ticks and texts
// line up. An axis that no active series uses is skipped, apart from the left and bottom ones of
// an empty chart.
void TChart::drawAxis(QPainter& Painter, const TChartAxis& Axis, bool Labels) const {
    bool used = false;
    const TChartSeries* labelled = nullptr;
    for (const TChartSeries* series : FSeries) {
        if (!series->Active() || !series->UsesAxes())
            continue;
        if ((Axis.Horizontal() ? series->GetHorizAxis() : series->GetVertAxis()) != &Axis)
            continue;
        used = true;
        if (!labelled && series->IsCategoryAxis(Axis.Horizontal()))
            labelled = series;
    }
    if (FSeries.empty())
        used = &Axis == FLeftAxis || &Axis == FBottomAxis;
    if (!used || !Axis.Visible())
        return;
    const QRectF plot = FChartRect;
    const TChartProjection& view = FProjection;
    const double depth = view.Depth();
    // Where the axis line runs: beside the plot, moved by PositionPercent.
    const double shift = Axis.PositionPercent() / 100.0 * (Axis.Horizontal() ? plot.height() : plot.width());
    const double line = Axis.Horizontal() ? (Axis.OtherSide() ? plot.top() - shift : plot.bottom() - shift)
                                          : (Axis.OtherSide() ? plot.right() + shift : plot.left() + shift);
    const int direction = Axis.OtherSide() ? -1 : 1; // labels below or left
    // A point of the axis' plane at the front: along the axis at Position, across it at Across.
    const auto front = [&](double Position, double Across) {
        return Axis.Horizontal() ? view.Map(Position, Across, 0) : view.Map(Across, Position, 0);
    };

    // The labels: the points' own texts along a bar series' base, else the values.
    using Label = TAxisLabel;
    std::vector<Label> labels;
    // A text style without a category series on this axis falls through to the tick values below.
    const bool byText = Axis.LabelStyle() == TAxisLabelStyle::talText ||
                        Axis.LabelStyle() == TAxisLabelStyle::talMark ||
                        (Axis.LabelStyle() == TAxisLabelStyle::talAuto && labelled);
    if (byText && labelled) {
        for (const TChartSeries* series : FSeries) {
            if (series != labelled && !series->SharesCategoryLabels(*labelled))
                continue;
            for (int i = 0; i < series->CategoryCount(); ++i) {
                QString text = series->CategoryLabel(i);
                // Asked in the label pass alone, so the handler is not called twice for one
                // drawing; the other pass needs the positions, not the texts.
                if (OnGetAxisLabel && Labels)
                    OnGetAxisLabel(const_cast<TChartAxis*>(&Axis), const_cast<TChartSeries*>(series), i, text);
                labels.push_back({Axis.CalcPosValue(series->CategoryPosition(i)), text});
            }
        }
    } else if (Axis.LabelStyle() != TAxisLabelStyle::talNone) {
        for (const double value : Axis.TickValues())
            labels.push_back({Axis.CalcPosValue(value), Axis.LabelText(value)});
    }

    // Grid on the back wall, ticks at the axis line; the labels in a pass of their own after the
    // series, so that a turned box's bars do not cover them.
    if (Labels)
        return drawAxisLabels(Painter, Axis, labels, line, direction);
    if (Axis.Grid()->Visible() && !byText) {
        Painter.setPen(Axis.Grid()->ToQPen());
        for (const Label& label : labels) {
            if (Axis.Horizontal())
                Painter.drawLine(view.Map(label.Position, plot.top(), depth),
                                 view.Map(label.Position, plot.bottom(), depth));
            else
                Painter.drawLine(view.Map(plot.left(), label.Position, depth),
                                 view.Map(plot.right(), label.Position, depth));
        }
    }
    if (Axis.Axis()->Visible()) {
        Painter.setPen(Axis.Axis()->ToQPen());
        if (Axis.Horizontal())
            Painter.drawLine(front(plot.left(), line), front(plot.right(), line));
        else
            Painter.drawLine(front(plot.top(), line), front(plot.bottom(), line));
    }
    // On a bottom axis at y = 220 a tick of 4 runs from 220 to 224, on a left axis at x = 50 from
    // 50 to 46. Hence the opposite signs of direction in the two cases.
    const int tick = Axis.Ticks()->Visible() ? Axis.TickLength() : 0;
    if (tick > 0) {
        Painter.setPen(Axis.Ticks()->ToQPen());
        for (const Label& label : labels) {
            if (Axis.Horizontal())
                Painter.drawLine(front(label.Position, line), front(label.Position, line + direction * tick));
            else
                Painter.drawLine(front(label.Position, line), front(label.Position, line - direction * tick));
        }
    }
}

// Places the texts beside the axis line where the projection puts the ticks. The texts stay
// upright even on a slanted axis, so crowding is judged by how much of each text's width and
// height lies along the axis.
void TChart::drawAxisLabels(QPainter& Painter, const TChartAxis& Axis, const std::vector<TAxisLabel>& labels,
                            double line, int direction) const {
    if (!Axis.Labels())
        return;
    const QRectF plot = FChartRect;
    const TChartProjection& view = FProjection;
    const auto front = [&](double Position, double Across) {
        return Axis.Horizontal() ? view.Map(Position, Across, 0) : view.Map(Across, Position, 0);
    };
    const int tick = Axis.Ticks()->Visible() ? Axis.TickLength() : 0;
    const QFont font = ToQFont(*Axis.LabelsFont());
    const QFontMetricsF metrics(font);
    Painter.setFont(font);
    Painter.setPen(ToQColor(Axis.LabelsFont()->Color()));
    // A label too close to the one drawn before is left out: measured along the axis as the screen
    // shows it, by the labels' extents that way.
    QPointF along = Axis.Horizontal() ? front(plot.right(), line) - front(plot.left(), line)
                                      : front(plot.bottom(), line) - front(plot.top(), line);
    // An axis seen end on has length 0; it gets its untilted direction instead, which avoids a
    // division by zero.
    const double length = std::hypot(along.x(), along.y());
    along = length > 0 ? along / length : (Axis.Horizontal() ? QPointF(1, 0) : QPointF(0, 1));
    const double separation = Axis.LabelsSeparation() / 100.0;
    bool anyDrawn = false;
    double lastAt = 0;
    double lastExtent = 0;
    for (const TAxisLabel& label : labels) {
        const double width = metrics.horizontalAdvance(label.Text);
        const double height = metrics.height();
        // Where the label hangs: below (above) a horizontal axis' ticks, left (right) of a vertical one's.
        const QPointF anchor =
            Axis.Horizontal() ? front(label.Position, line + direction * (tick + 1))
                              : front(label.Position, line - direction * (tick + kGap / 2.0));
        // The anchor's position along the axis, as a dot product. On an untilted horizontal axis
        // along is (1, 0) and the extent is the text's width, on a vertical one it is the height.
        const double at = anchor.x() * along.x() + anchor.y() * along.y();
        const double extent = std::abs(width * along.x()) + std::abs(height * along.y());
        // Extents of 30 and 40 with a separation of 10 percent need 35 + 3 = 38 pixels between the
        // anchors. A label left out takes no room, as lastAt stays at the one drawn. The distance
        // is absolute because labels may run against along.
        if (anyDrawn && std::abs(at - lastAt) < (lastExtent + extent) / 2 + lastExtent * separation)
            continue;
        anyDrawn = true;
        lastAt = at;
        lastExtent = extent;
        if (Axis.Horizontal()) {
            const double top = direction > 0 ? anchor.y() : anchor.y() - height;
            Painter.drawText(QRectF(anchor.x() - width / 2, top, width, height), Qt::AlignCenter, label.Text);
        } else {
            const double top = anchor.y() - height / 2;
            // The box ends at the anchor left of the axis and begins there right of it. It is as
            // wide as the text, so right alignment serves both sides.
            const QRectF box = direction > 0 ? QRectF(anchor.x() - width, top, width, height)
                                             : QRectF(anchor.x(), top, width, height);
            Painter.drawText(box, int(Qt::AlignRight | Qt::AlignVCenter), label.Text);
        }
    }
}

void TChart::Paint() {
    TPanel::Paint();
    QPainter& painter = *Canvas()->Painter();
    Draw(painter, InnerRect());
}

// Finds the axis by the strip between the plot and the chart's edge. The point must be in
// front-face coordinates, as FProjection.Unmap gives them. Visibility is not checked, and a point
// in none of the strips gives null.
TChartAxis* TChart::AxisAt(int X, int Y) const {
    const QRectF plot = FChartRect;
    const QPointF point(X, Y);
    if (QRectF(FRect.left(), plot.top(), plot.left() - FRect.left(), plot.height()).contains(point))
        return FLeftAxis;
    if (QRectF(plot.left(), plot.bottom(), plot.width(), FRect.bottom() - plot.bottom()).contains(point))
        return FBottomAxis;
    if (QRectF(plot.right() + FDepth.x(), plot.top(), FRect.right() - plot.right(), plot.height())
            .contains(point))
        return FRightAxis;
    // This strip reaches up to the chart's edge and so runs beneath the title, whose own area is
    // left out.
    if (QRectF(plot.left(), FRect.top(), plot.width(), plot.top() - FRect.top()).contains(point) &&
        !FTitleRect.contains(X, Y))
        return FTopAxis;
    return nullptr;
}

// Searches from the last series to the first, so that where two are hit the later one takes the
// click. ValueIndex gets the point's index, or -1 together with a null result.
TChartSeries* TChart::SeriesAt(int X, int Y, int& ValueIndex) const {
    for (auto it = FSeries.rbegin(); it != FSeries.rend(); ++it) {
        if (!(*it)->Active())
            continue;
        ValueIndex = (*it)->Clicked(X, Y);
        if (ValueIndex >= 0)
            return *it;
    }
    ValueIndex = -1;
    return nullptr;
}

// Makes the edges of Rect, in front-face pixels, the new limits of the four axes. The state saved
// is the one before the first zoom; further zooms leave it alone, so a single UndoZoom goes back
// the whole way.
void TChart::ZoomRect(const QRect& Rect) {
    if (FZoomSaved.empty()) {
        for (const TChartAxis* axis : {FLeftAxis, FRightAxis, FTopAxis, FBottomAxis})
            FZoomSaved.push_back({axis->Automatic(), axis->AutomaticMinimum(), axis->AutomaticMaximum(),
                                  axis->Minimum(), axis->Maximum()});
    }
    for (TChartAxis* axis : {FTopAxis, FBottomAxis}) {
        const double a = axis->CalcPosPoint(Rect.left());
        const double b = axis->CalcPosPoint(Rect.right());
        axis->SetMinMax(std::min(a, b), std::max(a, b));
    }
    for (TChartAxis* axis : {FLeftAxis, FRightAxis}) {
        // On a linear axis from 0 to 100 between y = 220 and y = 20, a Rect from 70 to 170 gives a
        // = 75 and b = 25. The upper pixel has the larger value, hence min and max.
        const double a = axis->CalcPosPoint(Rect.top());
        const double b = axis->CalcPosPoint(Rect.bottom());
        axis->SetMinMax(std::min(a, b), std::max(a, b));
    }
    Invalidate();
}

void TChart::UndoZoom() {
    if (FZoomSaved.empty())
        return;
    // The axes must stand in the order of the saving loop in ZoomRect, because the states are
    // matched by position.
    TChartAxis* axes[4] = {FLeftAxis, FRightAxis, FTopAxis, FBottomAxis};
    for (int i = 0; i < 4; ++i) {
        const ZoomState& saved = FZoomSaved[std::size_t(i)];
        // The limits go in first and the flags last, so the saved flags hold whatever SetMinMax
        // does to them.
        axes[i]->SetMinMax(saved.Minimum, saved.Maximum);
        axes[i]->SetAutomatic(saved.Automatic);
        axes[i]->SetAutomaticMinimum(saved.AutomaticMinimum);
        axes[i]->SetAutomaticMaximum(saved.AutomaticMaximum);
    }
    FZoomSaved.clear();
    Invalidate();
}

void TChart::pan(const QPoint& From, const QPoint& To) {
    const bool horizontal =
        FAllowPanning == TPanningMode::pmHorizontal || FAllowPanning == TPanningMode::pmBoth;
    const bool vertical = FAllowPanning == TPanningMode::pmVertical || FAllowPanning == TPanningMode::pmBoth;
    auto move = [this](TChartAxis* Axis, int A, int B) {
        // Dragging right leads to lower values: at 0.1 per pixel, from 100 to 120, delta is -2 and
        // a range of 0 to 40 becomes -2 to 38.
        const double delta = Axis->CalcPosPoint(A) - Axis->CalcPosPoint(B);
        double low = Axis->Minimum() + delta;
        double high = Axis->Maximum() + delta;
        bool allow = true;
        // The handler is asked per axis, so one axis may move while another is refused. Limits in
        // the wrong order are dropped as well.
        if (OnAllowScroll)
            OnAllowScroll(Axis, low, high, allow);
        if (allow && low <= high)
            Axis->SetMinMax(low, high);
    };
    if (horizontal) {
        for (TChartAxis* axis : {FTopAxis, FBottomAxis})
            move(axis, From.x(), To.x());
    }
    if (vertical) {
        for (TChartAxis* axis : {FLeftAxis, FRightAxis})
            move(axis, From.y(), To.y());
    }
    Invalidate();
}

// Starts a possible click or drag. A second button pressed meanwhile takes over with its own start
// point.
void TChart::mousePressEvent(QMouseEvent* Event) {
    TPanel::mousePressEvent(Event);
    // Clicks, zoom and panning work on the front face, where the axes place the values.
    FDragStart = FDragLast = FProjection.Unmap(Event->position()).toPoint();
    FDragButton = Event->button();
}

void TChart::mouseMoveEvent(QMouseEvent* Event) {
    TPanel::mouseMoveEvent(Event);
    const QPoint point = FProjection.Unmap(Event->position()).toPoint();
    if (FDragButton == Qt::RightButton && FAllowPanning != TPanningMode::pmNone) {
        // Moves by the step since the last event, not since the press, because the axes have
        // already followed the earlier steps.
        pan(FDragLast, point);
        FDragLast = point;
    }
}

// Decides what the gesture was. Less than kDragThreshold in both directions is a click; a longer
// movement with the left button may zoom. Panning has already happened in mouseMoveEvent.
void TChart::mouseReleaseEvent(QMouseEvent* Event) {
    TPanel::mouseReleaseEvent(Event);
    const QPoint point = FProjection.Unmap(Event->position()).toPoint();
    const Qt::MouseButton button = FDragButton;
    FDragButton = Qt::NoButton;
    // Another button was pressed since, or no press came before, so this release completes no
    // gesture.
    if (button != Event->button())
        return;
    const QPoint moved = point - FDragStart;
    if (std::abs(moved.x()) < kDragThreshold && std::abs(moved.y()) < kDragThreshold) {
        // The events tell where the mouse was on the control.
        const QPoint screen = Event->position().toPoint();
        int index = -1;
        // The part that is hit takes the click even without a handler: a series does not pass it
        // on to the legend or background. Series and axes are tested at the front-face point, the
        // legend at the control's, since the projection does not move it.
        if (TChartSeries* series = SeriesAt(point.x(), point.y(), index)) {
            if (OnClickSeries)
                OnClickSeries(this, series, index, button, screen.x(), screen.y());
        } else if (FLegendRect.contains(screen)) {
            if (OnClickLegend)
                OnClickLegend(this, button, screen.x(), screen.y());
        } else if (TChartAxis* axis = AxisAt(point.x(), point.y())) {
            if (OnClickAxis)
                OnClickAxis(this, axis, button, screen.x(), screen.y());
        } else if (OnClickBackground) {
            OnClickBackground(this, button, screen.x(), screen.y());
        }
        return;
    }
    if (button != Qt::LeftButton || !FAllowZoom)
        return;
    // From (50, 40), a release at (150, 90) zooms, one at (20, 10) undoes and one at (150, 10)
    // does neither. A QRect made from two points has the second as its right() and bottom(), so
    // ZoomRect reads the release point itself.
    if (moved.x() > 0 && moved.y() > 0)
        ZoomRect(QRect(FDragStart, point));
    else if (moved.x() < 0 && moved.y() < 0)
        UndoZoom();
}

// OnMouseWheel is asked first. If it leaves handled false, the panel decides what becomes of the
// event.
void TChart::wheelEvent(QWheelEvent* Event) {
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Event->angleDelta().y(), Event->position().toPoint(), handled);
    if (handled)
        Event->accept();
    else
        TPanel::wheelEvent(Event);
}

} // namespace korvanta::graphics

#pragma once

#include "holders/UserChartObj.h"
#include "model/UserBaseObjBinding.h"

#include <QString>

namespace korvanta {

class TChartEx;

// What the chart holder does with its on-screen chart (TChartEx): the copies, which end with the
// chart definition written into the chart (FillChart) or read back from it (FillSelf), and the
// series and value operations of scripts. Without a chart the operations return -1 or do nothing.
// A value operation on a chart without series first makes the default bar series; on a chart whose
// series have no valid active one it adds to the last series. Main thread only.
//
//   HolderBindings().Register(otChart, std::make_unique<TUserChartObjBinding>());
//   holder.CreateControl(form, panel);
//   TUserChartObjBinding::AddSeries(holder, "PieSeries");  // Pie1, the active series
class TUserChartObjBinding : public TUserBaseObjBinding {
public:
    // A TChartEx owned by Window on ParentControl: no auto-size, hints on, not the parent's colour.
    QObject* CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) override;
    // The base steps (not the font), the chart's own properties with drag mode always manual, the
    // definition last; its back picture is read only when the form's gate allows.
    void CopySelfToControl(TUserBaseObj& Holder, QObject& Control) override;
    // The mirror, without change notification; the chart into the definition last.
    void CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) override;
    // "NoValue".
    AnsiString GetValue(const TUserBaseObj& Holder, QObject& Control) override;

    // The holder's chart; null without one.
    static TChartEx* Chart(const TUserChartObj& Holder);
    // A series of the kind ("BarSeries" or empty, "LineSeries", "HorizBarSeries", "PieSeries", any
    // case) titled MakeNewSeriesTitle of its base, now the active one; its index. Another kind
    // raises Application 2873 and changes nothing.
    static int AddSeries(TUserChartObj& Holder, const QString& SeriesTyp);
    // Empties the chart's series and adds an active bar series.
    static void CreateDefaultSerie(TUserChartObj& Holder);
    // The new point's index in the active series.
    static int AddXValue(TUserChartObj& Holder, double X, const QString& aCaption, TColor aColor);
    static int AddYValue(TUserChartObj& Holder, double Y, const QString& aCaption, TColor aColor);
    static int AddXYValue(TUserChartObj& Holder, double X, double Y, const QString& aCaption, TColor aColor);
    // "BarSeries", "LineSeries", "HorizBarSeries", "ChartShape" or "unknown" (pies too); empty
    // without a chart.
    static QString GetSeriesTyp(const TUserChartObj& Holder, int Index);
    // The kind of definition series Index ("BarSeries" or empty, "LineSeries", "HorizBarSeries",
    // "ChartShape", any case), then the definition into the chart. Another kind raises Application
    // 2873.
    static void SetSeriesTyp(TUserChartObj& Holder, int Index, const QString& SeriesTyp);
    // aTitle followed by the first number from 1 that no series of the chart has as title (any case).
    static QString MakeNewSeriesTitle(const TUserChartObj& Holder, const QString& aTitle);
};

} // namespace korvanta

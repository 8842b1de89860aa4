/*
 * Connects the chart holder to its on-screen chart and carries out the series and value operations
 * on it. CreateControl makes the chart, CopySelfToControl fills it from the holder and
 * CopyControlToSelf reads it back, with the chart definition last in both directions. The static
 * operations find the chart through the holder each time. AddSeries and the value operations work
 * on the chart itself, while SetSeriesTyp changes the definition and then writes it into the
 * chart.
 */
#include "holders/UserChartObjBinding.h"

#include "WordLists.h"
#include "charts/ChartHelpUtils.h"
#include "controls/ChartEx.h"
#include "model/UserFormAccessGate.h"

namespace korvanta {

using graphics::TBarSeries;
using graphics::TBarStyle;
using graphics::TChartSeries;
using graphics::TChartShape;
using graphics::TCustomBarSeries;
using graphics::THorizBarSeries;
using graphics::TLineSeries;
using graphics::TPieSeries;
using graphics::TSerieTyp;


namespace {

// The shared properties copied in both directions. Drag mode is missing because CopySelfToControl
// sets a fixed one; CopyControlToSelf adds it to the mask.
constexpr unsigned UserChartObjBindingCommon =
    TUserBaseObjBinding::cpDescription | TUserBaseObjBinding::cpDragCursor | TUserBaseObjBinding::cpDragKind |
    TUserBaseObjBinding::cpColor | TUserBaseObjBinding::cpTabOrder;

bool UserChartObjBindingIs(const QString& Text, const char* Name) {
    return Text.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

// Marked noreturn because its callers go on to use a series pointer or a kind that their last
// branch leaves unset.
[[noreturn]] void UserChartObjBindingUnknownKind(const QString& SeriesTyp) {
    throw Exception(Gwa(ApplicationLanguages(), 2873, {SeriesTyp}));
}

// The series the value operations add to: the active one, else the last; a chart without series
// gets the default series first.
TChartSeries* UserChartObjBindingTarget(TUserChartObj& Holder, TChartEx& Chart) {
    if (Chart.SeriesCount() == 0)
        TUserChartObjBinding::CreateDefaultSerie(Holder);
    const int active = Chart.ActiveSerie();
    // With 3 series, an active index of -1 or 5 gives series 2, the last one; an active index of 1
    // gives series 1.
    return Chart.Series(active >= 0 && active < Chart.SeriesCount() ? active : Chart.SeriesCount() - 1);
}

} // namespace

// Only creates and links the chart; the holder's values arrive with CopySelfToControl.
QObject* TUserChartObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    auto* chart = new TChartEx(AsComponent(Window));
    chart->SetReferenz(&Holder);
    chart->SetParent(AsControl(ParentControl));
    chart->SetAutoSize(false);
    chart->SetShowHint(true);
    // The chart keeps a colour of its own, which the common copy supplies through cpColor.
    chart->SetParentColor(false);
    return chart;
}

void TUserChartObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* chart = qobject_cast<TChartEx*>(&Control);
    if (!chart)
        return;
    // Unchecked cast: the binding must be registered for otChart holders only. The control's type,
    // in contrast, is tested above, and another kind leaves both sides untouched.
    auto& holder = static_cast<TUserChartObj&>(Holder);
    BaseCopySelfToControl(Holder, chart);
    CopyCommonToControl(Holder, Control, UserChartObjBindingCommon);
    chart->SetDragMode(vcl::TDragMode::dmManual);
    chart->SetBevelInner(holder.BevelInner());
    chart->SetBevelOuter(holder.BevelOuter());
    chart->SetBevelWidth(holder.BevelWidth());
    chart->SetBorderWidth(holder.BorderWidth());
    chart->SetBorderStyle(holder.BorderStyle());
    chart->SetWantDragAndDrop(holder.WantDragAndDrop());
    holder.TmpChart()->FillChart(chart, [chart](const QString& FileName) {
        return UserFormAccessAllowed(TUserFormAccess::FileRead, chart, FileName);
    });
}

void TUserChartObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* chart = qobject_cast<TChartEx*>(&Control);
    if (!chart)
        return;
    auto& holder = static_cast<TUserChartObj&>(Holder);
    BaseCopyControlToSelf(Holder, chart);
    CopyCommonToSelf(Holder, Control, UserChartObjBindingCommon | cpDragMode);
    // The fields are written directly, past the setters, which is what keeps this copy free of
    // change notifications.
    holder.FBevelInner = chart->BevelInner();
    holder.FBevelOuter = chart->BevelOuter();
    holder.FBevelWidth = chart->BevelWidth();
    holder.FBorderWidth = chart->BorderWidth();
    holder.FBorderStyle = chart->BorderStyle();
    holder.FWantDragAndDrop = chart->WantDragAndDrop();
    holder.TmpChart()->FillSelf(chart);
}

AnsiString TUserChartObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    return AnsiString("NoValue");
}

TChartEx* TUserChartObjBinding::Chart(const TUserChartObj& Holder) {
    // The cast turns both a missing control and a control of another class into null, so callers
    // need just one test.
    return qobject_cast<TChartEx*>(Holder.GetControl());
}

int TUserChartObjBinding::AddSeries(TUserChartObj& Holder, const QString& SeriesTyp) {
    TChartEx* chart = Chart(Holder);
    if (!chart)
        return -1;
    // A chart without an owner owns its series itself, so the new series has an owner in either
    // case.
    ComponentCore* owner = chart->Owner() ? chart->Owner() : chart;
    TChartSeries* series = nullptr;
    QString base;
    if (SeriesTyp.isEmpty() || UserChartObjBindingIs(SeriesTyp, "BarSeries") ||
        UserChartObjBindingIs(SeriesTyp, "HorizBarSeries")) {
        // The cast gives both arms of the conditional one common type; the two bar classes are
        // otherwise unrelated pointers to it.
        TCustomBarSeries* bars = UserChartObjBindingIs(SeriesTyp, "HorizBarSeries")
                                     ? static_cast<TCustomBarSeries*>(new THorizBarSeries(owner))
                                     : new TBarSeries(owner);
        bars->SetBarStyle(TBarStyle::bsRectGradient);
        series = bars;
        // Both bar kinds share the base "Bar" and thus one numbering: a HorizBarSeries added after
        // Bar1 is titled Bar2.
        base = QStringLiteral("Bar");
    } else if (UserChartObjBindingIs(SeriesTyp, "LineSeries")) {
        series = new TLineSeries(owner);
        base = QStringLiteral("Line");
    } else if (UserChartObjBindingIs(SeriesTyp, "PieSeries")) {
        series = new TPieSeries(owner);
        base = QStringLiteral("Pie");
    } else {
        // Raised before a series is created or the chart touched, so a wrong kind leaves no trace.
        UserChartObjBindingUnknownKind(SeriesTyp);
    }
    // Marks are shown for pies only.
    series->Marks()->SetVisible(qobject_cast<TPieSeries*>(series) != nullptr);
    series->SetSeriesColor(ChartSeriesColor);
    series->SetTitle(MakeNewSeriesTitle(Holder, base));
    chart->AddSeries(series);
    // The new series is the last one, so its index is the count less one: the third series added
    // gets index 2.
    chart->SetActiveSerie(chart->SeriesCount() - 1);
    return chart->ActiveSerie();
}

void TUserChartObjBinding::CreateDefaultSerie(TUserChartObj& Holder) {
    TChartEx* chart = Chart(Holder);
    if (!chart)
        return;
    // Emptying first lets the numbering start again, so the default series is Bar1 at index 0.
    chart->FreeAllSeries();
    AddSeries(Holder, QStringLiteral("BarSeries"));
}

// The target is looked up only when there is a chart; the lookup may itself add the default
// series, and the point then gets into that one.
int TUserChartObjBinding::AddXValue(TUserChartObj& Holder, double X, const QString& aCaption, TColor aColor) {
    TChartEx* chart = Chart(Holder);
    return chart ? UserChartObjBindingTarget(Holder, *chart)->AddX(X, aCaption, aColor) : -1;
}

int TUserChartObjBinding::AddYValue(TUserChartObj& Holder, double Y, const QString& aCaption, TColor aColor) {
    TChartEx* chart = Chart(Holder);
    return chart ? UserChartObjBindingTarget(Holder, *chart)->AddY(Y, aCaption, aColor) : -1;
}

int TUserChartObjBinding::AddXYValue(TUserChartObj& Holder, double X, double Y, const QString& aCaption,
                                     TColor aColor) {
    TChartEx* chart = Chart(Holder);
    return chart ? UserChartObjBindingTarget(Holder, *chart)->AddXY(X, Y, aCaption, aColor) : -1;
}

QString TUserChartObjBinding::GetSeriesTyp(const TUserChartObj& Holder, int Index) {
    TChartEx* chart = Chart(Holder);
    if (!chart)
        return {};
    // Index must be that of an existing series; it is passed on as it is.
    const TChartSeries* series = chart->Series(Index);
    if (qobject_cast<const TBarSeries*>(series))
        return QStringLiteral("BarSeries");
    if (qobject_cast<const TLineSeries*>(series))
        return QStringLiteral("LineSeries");
    if (qobject_cast<const THorizBarSeries*>(series))
        return QStringLiteral("HorizBarSeries");
    if (qobject_cast<const TChartShape*>(series))
        return QStringLiteral("ChartShape");
    return QStringLiteral("unknown");
}

// The kinds differ from those of AddSeries: "ChartShape" is accepted here, while "PieSeries"
// raises.
void TUserChartObjBinding::SetSeriesTyp(TUserChartObj& Holder, int Index, const QString& SeriesTyp) {
    TChartEx* chart = Chart(Holder);
    if (!chart)
        return;
    TSerieTyp kind;
    if (SeriesTyp.isEmpty() || UserChartObjBindingIs(SeriesTyp, "BarSeries"))
        kind = TSerieTyp::stBarSeries;
    else if (UserChartObjBindingIs(SeriesTyp, "LineSeries"))
        kind = TSerieTyp::stLineSeries;
    else if (UserChartObjBindingIs(SeriesTyp, "HorizBarSeries"))
        kind = TSerieTyp::stHorizBarSeries;
    else if (UserChartObjBindingIs(SeriesTyp, "ChartShape"))
        kind = TSerieTyp::stChapeSeries;
    else
        UserChartObjBindingUnknownKind(SeriesTyp);
    // Index counts the series of the definition, not those of the chart; CopyControlToSelf is what
    // reads the chart's series into it.
    Holder.TmpChart()->TmpSeries()->Items(Index)->SetSerieTyp(kind);
    Holder.TmpChart()->FillChart(chart, [chart](const QString& FileName) {
        return UserFormAccessAllowed(TUserFormAccess::FileRead, chart, FileName);
    });
}

QString TUserChartObjBinding::MakeNewSeriesTitle(const TUserChartObj& Holder, const QString& aTitle) {
    const TChartEx* chart = Chart(Holder);
    // The search ends because each series can block at most one number. With titles "bar1" and
    // "Bar3", base "Bar" gives Bar2.
    for (int number = 1;; ++number) {
        const QString title = aTitle + QString::number(number);
        bool used = false;
        // Without a chart the loop does not run, and the first title, ending in 1, is returned.
        for (int i = 0; chart && i < chart->SeriesCount() && !used; ++i)
            used = chart->Series(i)->Title().compare(title, Qt::CaseInsensitive) == 0;
        if (!used)
            return title;
    }
}

} // namespace korvanta

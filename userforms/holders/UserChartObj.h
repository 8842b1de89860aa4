#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

#include <memory>

namespace korvanta {

namespace graphics {
class TTmpChart;
}

// The property holder of charts (otChart). Beside its stored record it keeps a chart definition, its
// working copy of the chart's series, values and look, which is not stored: a stored form brings
// each chart back with a new default definition. The chart operations live in its binding
// (holders/UserChartObjBinding.h).
class TUserChartObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(korvanta::vcl::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(korvanta::vcl::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(bool WantDragAndDrop READ WantDragAndDrop WRITE SetWantDragAndDrop)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    Q_PROPERTY(korvanta::TProgram* OnResize READ OnResize)
    Q_PROPERTY(korvanta::TProgram* OnAfterDraw READ OnAfterDraw)
    Q_PROPERTY(korvanta::TProgram* OnAllowScroll READ OnAllowScroll)
    Q_PROPERTY(korvanta::TProgram* OnBeforeDrawAxes READ OnBeforeDrawAxes)
    Q_PROPERTY(korvanta::TProgram* OnBeforeDrawSeries READ OnBeforeDrawSeries)
    Q_PROPERTY(korvanta::TProgram* OnClickAxis READ OnClickAxis)
    Q_PROPERTY(korvanta::TProgram* OnClickBackground READ OnClickBackground)
    Q_PROPERTY(korvanta::TProgram* OnClickLegend READ OnClickLegend)
    Q_PROPERTY(korvanta::TProgram* OnClickSeries READ OnClickSeries)
    Q_PROPERTY(korvanta::TProgram* OnGetAxisLabel READ OnGetAxisLabel)
    Q_PROPERTY(korvanta::TProgram* OnGetLegendText READ OnGetLegendText)
    Q_PROPERTY(korvanta::TProgram* OnGetNextAxisLabel READ OnGetNextAxisLabel)
    Q_PROPERTY(korvanta::TProgram* OnMouseWheel READ OnMouseWheel)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsNone)
    KORVANTA_STORED_FIELD(vcl::TBevelCut, BevelInner, vcl::TBevelCut::bvNone)
    KORVANTA_STORED_FIELD(vcl::TBevelCut, BevelOuter, vcl::TBevelCut::bvRaised)
    KORVANTA_STORED_FIELD(int, BevelWidth, 1)
    KORVANTA_STORED_FIELD(int, BorderWidth, 0)
    KORVANTA_STORED_FIELD(bool, WantDragAndDrop, true)
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)
    KORVANTA_HOLDER_PROGRAM(OnResize)
    KORVANTA_HOLDER_PROGRAM(OnAfterDraw)
    KORVANTA_HOLDER_PROGRAM(OnAllowScroll)
    KORVANTA_HOLDER_PROGRAM(OnBeforeDrawAxes)
    KORVANTA_HOLDER_PROGRAM(OnBeforeDrawSeries)
    KORVANTA_HOLDER_PROGRAM(OnClickAxis)
    KORVANTA_HOLDER_PROGRAM(OnClickBackground)
    KORVANTA_HOLDER_PROGRAM(OnClickLegend)
    KORVANTA_HOLDER_PROGRAM(OnClickSeries)
    KORVANTA_HOLDER_PROGRAM(OnGetAxisLabel)
    KORVANTA_HOLDER_PROGRAM(OnGetLegendText)
    KORVANTA_HOLDER_PROGRAM(OnGetNextAxisLabel)
    KORVANTA_HOLDER_PROGRAM(OnMouseWheel)

public:
    explicit TUserChartObj(TUserControl* Owner = nullptr);
    ~TUserChartObj() override;

    AnsiString DefaultProperty() const override { return AnsiString("Series(0)"); }

    // Owned, lives as long as the holder.
    graphics::TTmpChart* TmpChart() const { return FTmpChart.get(); }

    // "Series" (any case) as ExtendedClass gives the series members, another one those of the
    // control below it; without, or when that gives none, the chart's own lines and the control's.
    void GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                         const QString& CompleteText = {}) override;
    // The 71 members of a series.
    static void GetPropertyListSeries(QStringList& Strings);

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    friend class TUserChartObjBinding;
    std::unique_ptr<graphics::TTmpChart> FTmpChart;
};

} // namespace korvanta

#pragma once

#include <QObject>

// The enumerations of chart definitions and of the chart engine, by the original identifiers and
// ordinals: definitions store every one of them as its ordinal, so never reorder or renumber. Each
// is an enum class over int, so an ordinal this program does not know (a newer file's) is kept and
// written back unchanged. The pen, brush, alignment and font-style enumerations are the platform's
// (core/VclEnums.h).
namespace korvanta {
namespace graphics {
Q_NAMESPACE

// The kinds of series. Only line, bar, horizontal bar, pie and shape build a chart series; the
// others have names and nothing more.
enum class TSerieTyp : int {
    stNoneSerie,
    stLineSeries,
    stFastLineSeries,
    stBarSeries,
    stHorizBarSeries,
    stPieSeries,
    stAreaSeries,
    stPointSeries,
    stChapeSeries
};
Q_ENUM_NS(TSerieTyp)

// The first eight point styles of the chart engine, in its order.
enum class TSeriesPointerStyle : int {
    spsRand,
    spsKreis,
    spsDreieck,
    spsUmgekehrtesDreieck,
    spsKreuz,
    spsDiagonalesKreuz,
    spsSternchen,
    spsRombus
};
Q_ENUM_NS(TSeriesPointerStyle)

enum class TPanningMode : int { pmNone, pmHorizontal, pmVertical, pmBoth };
Q_ENUM_NS(TPanningMode)

enum class TTeeBackImageMode : int { pbmStretch, pbmTile, pbmCenter, pbmCustom };
Q_ENUM_NS(TTeeBackImageMode)

enum class TChartListOrder : int { loNone, loAscending, loDescending };
Q_ENUM_NS(TChartListOrder)

enum class TSeriesMarksStyle : int {
    smsValue,
    smsPercent,
    smsLabel,
    smsLabelPercent,
    smsLabelValue,
    smsLegend,
    smsPercentTotal,
    smsLabelPercentTotal,
    smsXValue,
    smsXY,
    smsSeriesTitle,
    smsPointIndex,
    smsPercentRelative,
    smsLabelPercentValue
};
Q_ENUM_NS(TSeriesMarksStyle)

enum class THorizAxis : int { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
Q_ENUM_NS(THorizAxis)

enum class TVertAxis : int { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };
Q_ENUM_NS(TVertAxis)

enum class TBarStyle : int {
    bsRectangle,
    bsPyramid,
    bsInvPyramid,
    bsCilinder,
    bsEllipse,
    bsArrow,
    bsRectGradient,
    bsCone,
    bsBevel,
    bsSlantCube,
    bsDiamond,
    bsInvArrow,
    bsInvCone,
    bsCustom,
    bsRoundRectangle
};
Q_ENUM_NS(TBarStyle)

enum class TMultiBar : int { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };
Q_ENUM_NS(TMultiBar)

enum class TChartShapeStyle : int {
    chasRectangle,
    chasCircle,
    chasVertLine,
    chasHorizLine,
    chasTriangle,
    chasInvertTriangle,
    chasLine,
    chasDiamond,
    chasCube,
    chasCross,
    chasDiagCross,
    chasStar,
    chasPyramid,
    chasInvertPyramid
};
Q_ENUM_NS(TChartShapeStyle)

enum class TChartShapeXYStyle : int { xysPixels, xysAxis, xysAxisOrigin };
Q_ENUM_NS(TChartShapeXYStyle)

enum class TAxisLabelStyle : int { talAuto, talNone, talValue, talMark, talText, talPointValue };
Q_ENUM_NS(TAxisLabelStyle)

enum class TLegendAlignment : int { laLeft, laRight, laTop, laBottom };
Q_ENUM_NS(TLegendAlignment)

enum class TLegendStyle : int { lsAuto, lsSeries, lsValues, lsLastValues, lsSeriesGroups };
Q_ENUM_NS(TLegendStyle)

enum class TLegendTextStyle : int {
    ltsPlain,
    ltsLeftValue,
    ltsRightValue,
    ltsLeftPercent,
    ltsRightPercent,
    ltsXValue,
    ltsValue,
    ltsPercent,
    ltsXAndValue,
    ltsXAndPercent,
    ltsXAndText
};
Q_ENUM_NS(TLegendTextStyle)

enum class TGradientDirection : int {
    gdTopBottom,
    gdBottomTop,
    gdLeftRight,
    gdRightLeft,
    gdFromCenter,
    gdFromTopLeft,
    gdFromBottomLeft,
    gdRadial,
    gdDiagonalUp,
    gdDiagonalDown
};
Q_ENUM_NS(TGradientDirection)

} // namespace graphics
} // namespace korvanta

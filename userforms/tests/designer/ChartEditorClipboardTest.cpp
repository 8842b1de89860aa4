// The chart editor's clipboard texts: the exact bytes of a copy, the value lines as a paste reads
// them, and the series paste with its header and type checks.
#include "designer/ChartEditorClipboard.h"

#include "charts/ChartHelpUtils.h"
#include "text/FormatSettings.h"

#include <gtest/gtest.h>

namespace korvanta::userforms {
namespace {

using graphics::TFloatPoint;
using graphics::TFloatPoints;
using graphics::TSerieTyp;
using graphics::TTmpSeries;

// Expected text shows the number format at work: 0.1234567890123 is cut to ten decimals,
// 0,1234567890, and the trailing zero then goes, leaving 0,123456789. The whole number 2 carries
// no decimals at all. A point without a label still ends with its semicolon, so each line has the
// same three fields.
TEST(ChartEditorClipboard, ValuesAreCopiedWithTenDecimalsStrippedAndTheDecimalComma) {
    TFloatPoints points;
    points.AddXY(1.5, 2, QStringLiteral("Jan"));
    points.AddXY(3, 0.1234567890123, QString());
    EXPECT_EQ(ChartPointsClipboardText({points.Items(0), points.Items(1)}),
              QStringLiteral("SeriesPoints\r\n1,5;2;Jan\r\n3;0,123456789;\r\n"));
    // No points still give the header line, so an empty copy remains a valid text for the paste.
    EXPECT_EQ(ChartPointsClipboardText({}), QStringLiteral("SeriesPoints\r\n"));

    // The decimal sign follows the current format settings, while the semicolons and line ends
    // stay the same. The scoped object puts the former settings back at the end of the test.
    ScopedFormatSettings english(TFormatSettings::English());
    EXPECT_EQ(ChartPointsClipboardText({points.Items(0)}), QStringLiteral("SeriesPoints\r\n1.5;2;Jan\r\n"));
}

struct ChartPointLineCase {
    const char* Line;
    double X;
    double Y;
    const char* Label;
};

class ChartPointLine : public ::testing::TestWithParam<ChartPointLineCase> {};

// After the label the turn starts again at X, so a line with more than three fields overwrites the
// point: "1;2;a;5;6;b" first stores 1, 2, a and ends as 5, 6, b. An unreadable number such as "x"
// counts as 0, and "1.25" is read as 1.25 although the copy writes a comma. Missing fields keep
// the values of a fresh point.
TEST_P(ChartPointLine, FieldsGoToXYAndLabelInTurn) {
    TFloatPoints points;
    TFloatPoint* point = points.Add();
    ReadChartPointLine(*point, QString::fromUtf8(GetParam().Line));
    EXPECT_DOUBLE_EQ(point->X(), GetParam().X);
    EXPECT_DOUBLE_EQ(point->Y(), GetParam().Y);
    EXPECT_EQ(point->XLabel(), QString::fromUtf8(GetParam().Label));
}

INSTANTIATE_TEST_SUITE_P(Lines, ChartPointLine,
                         ::testing::Values(ChartPointLineCase{"1,5;2;Jan", 1.5, 2, "Jan"},
                                           ChartPointLineCase{"3", 3, 0, ""},
                                           ChartPointLineCase{"1;2;a;5;6;b", 5, 6, "b"},
                                           ChartPointLineCase{"x;1.25;Feb;", 0, 1.25, "Feb"},
                                           ChartPointLineCase{"", 0, 0, ""}));

TEST(ChartEditorClipboard, PointsPasteNeedsItsHeaderInAnyCase) {
    TFloatPoints points;
    bool headerOk = false;
    // An empty result has two meanings, which headerOk tells apart: a foreign header gives false
    // here, a right header without value lines gives true below.
    EXPECT_TRUE(PasteChartPointsText(points, u"Series\r\n1;2;a\r\n", headerOk).isEmpty());
    EXPECT_FALSE(headerOk);
    EXPECT_EQ(points.Count(), 0);

    EXPECT_TRUE(PasteChartPointsText(points, u"seriespoints\r\n", headerOk).isEmpty());
    EXPECT_TRUE(headerOk);

    // Mixed line ends and a last line without one are accepted, so this text yields two points.
    const QList<TFloatPoint*> added = PasteChartPointsText(points, u"SERIESPOINTS\n1,5;2;Jan\r\n3", headerOk);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(points.Count(), 2);
    EXPECT_EQ(added[1]->X(), 3);
}

TEST(ChartEditorClipboard, CopiedSeriesPasteBackAsEqualSeriesAndUnknownLinesAreSkipped) {
    TTmpSeries series;
    auto* line = series.Add(TSerieTyp::stLineSeries);
    line->SetTitle(QStringLiteral("Umsatz"));
    line->FloatPoints()->AddXY(1, 2, QString());
    auto* shape = series.Add(TSerieTyp::stAreaSeries);
    shape->SetTitle(QStringLiteral("Bereich1"));
    const QString text = ChartSeriesClipboardText({line, shape});
    ASSERT_TRUE(text.startsWith(QStringLiteral("Series\r\nLinie;")));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));

    TTmpSeries target;
    bool headerOk = false;
    // The copy's own header is cut off behind its first line feed. A lower-case header, a line of
    // an unknown type and an empty line take its place, and just the two known series may arrive.
    const QList<graphics::TTmpSerie*> added = PasteChartSeriesText(
        target, QStringLiteral("series\r\nUnbekannt;x;\r\n\r\n") + text.mid(int(text.indexOf(u'\n')) + 1), headerOk);
    EXPECT_TRUE(headerOk);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(added[0]->SerieTyp(), TSerieTyp::stLineSeries);
    EXPECT_EQ(added[0]->Title(), "Umsatz");
    EXPECT_EQ(added[0]->FloatPoints()->Count(), 1);
    EXPECT_EQ(added[1]->SerieTyp(), TSerieTyp::stAreaSeries);
    EXPECT_EQ(added[0]->WritePropertiesToString(), line->WritePropertiesToString());

    // The header must match as a whole: "SeriesPoints" begins with "Series" but is refused, and
    // the target keeps its two series.
    EXPECT_TRUE(PasteChartSeriesText(target, QStringLiteral("SeriesPoints\r\n") + text, headerOk).isEmpty());
    EXPECT_FALSE(headerOk);
    EXPECT_EQ(target.Count(), 2);
}

} // namespace
} // namespace korvanta::userforms

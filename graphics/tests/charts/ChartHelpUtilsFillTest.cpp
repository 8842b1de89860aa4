/*
 * Moves chart definitions into live charts and back, and checks what arrives, what is dropped and
 * what reaches the message hook. A test usually sets up entries in the fixture's def, calls
 * FillChart and reads the chart; the way back goes through FillSelf, often into a new definition
 * so that old values cannot hide a gap. FillChart replaces the series its target held before, so
 * series pointers are fetched again after a fill. Order counts where a fill uses state of the
 * chart, such as its random seed.
 */
#include "charts/Chart.h"
#include "charts/ChartHelpUtils.h"
#include "os/ShellManager.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace korvanta::graphics {
namespace {

// A series class the definition cannot hold.
class TChartFillOtherSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    void Draw(QPainter&, const TChartProjection&) const override {}
};

// Owner comes before chart in the members, so the chart, which is given its address, is built
// after it and destroyed before it. The message hook captures this fixture; while it is in place,
// texts land in messages instead of going to the handler that was there before.
class ChartFillTest : public ::testing::Test {
protected:
    ChartFillTest() : chart(std::make_unique<TChart>(&owner)) {
        previous =
            std::exchange(ShellManager().OnShowMessage, [this](const QString& Text) { messages << Text; });
    }
    // The old handler goes back before the members die; a message shown after this test would
    // otherwise write into a destroyed list.
    ~ChartFillTest() override { ShellManager().OnShowMessage = previous; }

    TTmpSerie* addSerie(TSerieTyp Kind, const QString& Title) {
        TTmpSerie* serie = def.TmpSeries()->Add(Kind);
        serie->SetTitle(Title);
        return serie;
    }

    TComponent owner;
    std::unique_ptr<TChart> chart;
    TTmpChart def;
    QStringList messages;
    std::function<void(const QString&)> previous;
};

TEST_F(ChartFillTest, OnlyTheKindsTheChartDrawsBecomeSeries) {
    addSerie(TSerieTyp::stLineSeries, QStringLiteral("Linie1"))
        ->FloatPoints()
        ->AddXY(1, 2, QStringLiteral("a"));
    addSerie(TSerieTyp::stAreaSeries, QStringLiteral("Bereich1"));
    addSerie(TSerieTyp::stPieSeries, QStringLiteral("Kreis1"));
    chart->AddSeries(new TBarSeries(&owner)); // freed by the fill

    def.FillChart(chart.get());

    // Three entries give two series: the area entry is left out without a message, and the pie
    // moves up to index 1.
    ASSERT_EQ(chart->SeriesCount(), 2);
    auto* line = qobject_cast<TLineSeries*>(chart->Series(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Title(), QStringLiteral("Linie1"));
    EXPECT_EQ(line->Count(), 1);
    EXPECT_EQ(line->XLabel(0), QStringLiteral("a"));
    EXPECT_EQ(line->ValueColor(0), TColor(0xF7D2BF));
    auto* pie = qobject_cast<TPieSeries*>(chart->Series(1));
    ASSERT_NE(pie, nullptr);
    EXPECT_TRUE(pie->Circled());
    // The bar series also belonged to owner. A count of 3 shows that the fill deleted it; a series
    // merely detached from the chart would make 4.
    EXPECT_EQ(owner.ComponentCount(), 3); // the chart and its two series
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ChartFillTest, AShapeReadBackAndWrittenAgainKeepsTextCornersAndStyle) {
    auto* shape = new TChartShape(&owner);
    chart->AddSeries(shape);
    shape->SetTitle(QStringLiteral("Hinweis"));
    shape->SetText({QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")});
    shape->SetX0(2), shape->SetX1(8), shape->SetY0(3), shape->SetY1(9);
    shape->SetStyle(TChartShapeStyle::chasCircle);
    shape->SetXYStyle(TChartShapeXYStyle::xysAxis);
    shape->SetRoundRectangle(true);
    shape->Pen()->SetColor(0x0000FF);

    def.FillSelf(chart.get());
    ASSERT_EQ(def.TmpSeries()->Count(), 1);
    EXPECT_EQ(def.TmpSeries()->Items(0)->SerieTyp(), TSerieTyp::stChapeSeries);
    EXPECT_EQ(def.TmpSeries()->Items(0)->ShapeText(), QStringLiteral("Zeile 1\r\nZeile 2"));

    // The second fill goes into another chart because a fill frees the series its target holds,
    // and shape is still needed for the comparison below.
    TChart other(&owner);
    def.FillChart(&other);
    ASSERT_EQ(other.SeriesCount(), 1);
    auto* again = qobject_cast<TChartShape*>(other.Series(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Text(), shape->Text());
    // Comparing two rectangles checks all four corner values at once; a swapped X and Y would give
    // (3, 2) and (9, 8) and fail.
    EXPECT_EQ(QRectF(QPointF(again->X0(), again->Y0()), QPointF(again->X1(), again->Y1())),
              QRectF(QPointF(2, 3), QPointF(8, 9)));
    EXPECT_EQ(again->Style(), TChartShapeStyle::chasCircle);
    EXPECT_EQ(again->XYStyle(), TChartShapeXYStyle::xysAxis);
    EXPECT_TRUE(again->RoundRectangle());
    EXPECT_EQ(again->Pen()->Color(), TColor(0x0000FF));
}

TEST_F(ChartFillTest, AxisRangeTakesMaximumFirstAndSkipsARefusedMinimumSilently) {
    struct Case {
        const char* Name;
        double Minimum, Maximum;
        double ExpectedMinimum, ExpectedMaximum;
    };
    // The chart's axis starts at 0..0: a maximum set after the minimum would refuse 10..50.
    const Case cases[] = {
        {"range above the old one", 10, 50, 10, 50},
        {"minimum above maximum", 20, 5, 0, 5},
    };
    // First case: the maximum makes 0..50, then the minimum 10..50. Second case: 5 is accepted as
    // maximum over 0..0, then 20 lies above 5 and is refused, so 0..5 remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh chart in each pass brings back the 0..0 start; the range left by the first case
        // would change the steps of the second.
        TChart target(&owner);
        TChartAchse& axis = *def.LeftAxis();
        axis.SetAutomatic(false);
        axis.SetAutomaticMinimum(false);
        axis.SetAutomaticMaximum(false);
        axis.SetMinimum(c.Minimum);
        axis.SetMaximum(c.Maximum);
        axis.SetIncrement(2.5);
        axis.SetTickLength(11);
        def.View3DOptions()->SetElevation(321);
        messages.clear();

        def.FillChart(&target);

        EXPECT_EQ(target.LeftAxis()->Minimum(), c.ExpectedMinimum);
        EXPECT_EQ(target.LeftAxis()->Maximum(), c.ExpectedMaximum);
        // These must arrive in the second case too, where a refused minimum that broke off the
        // fill could leave them unset.
        EXPECT_EQ(target.LeftAxis()->Increment(), 2.5);
        EXPECT_EQ(target.LeftAxis()->TickLength(), 11);
        EXPECT_EQ(target.View3DOptions()->Elevation(), 321);
        EXPECT_TRUE(messages.isEmpty());
    }
}

// A definition keeps Automatic off and both ends automatic: the axis follows the values.
TEST_F(ChartFillTest, DefaultAxesFollowTheValues) {
    TTmpSerie* bars = addSerie(TSerieTyp::stBarSeries, QStringLiteral("Balken1"));
    // Count() is read before the point joins the list, so x runs 0, 1, 2.
    for (double y : {120.0, 138.0, 131.0})
        bars->FloatPoints()->AddXY(bars->FloatPoints()->Count(), y, QString());
    def.FillChart(chart.get());
    chart->CalcLayout(QRect(0, 0, 400, 300));
    EXPECT_LE(chart->LeftAxis()->Minimum(), 0);
    EXPECT_GE(chart->LeftAxis()->Maximum(), 138);
}

TEST_F(ChartFillTest, ALogarithmicAxisAndStackedBarsOfADefinitionAreDrawnSo) {
    def.LeftAxis()->SetLogarithmic(true);
    for (const char* title : {"Praxis A", "Praxis B"}) {
        TTmpSerie* bars = addSerie(TSerieTyp::stBarSeries, QString::fromLatin1(title));
        bars->SetMultiBar(TMultiBar::mbStacked);
        bars->FloatPoints()->AddXY(0, 40, QStringLiteral("Q1"));
        bars->FloatPoints()->AddXY(1, 900, QStringLiteral("Q2"));
    }
    def.FillChart(chart.get());
    chart->SetView3D(false);
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    chart->Draw(painter, image.rect());
    const TChartAxis& left = *chart->LeftAxis();
    // The limits are whole powers of ten around the values: 40 is the smallest, above 10, and the
    // taller stack ends at 1800, below 10000.
    EXPECT_EQ(left.Minimum(), 10);
    EXPECT_EQ(left.Maximum(), 10000);
    EXPECT_EQ(left.TickValues(), (QVector<double>{10, 100, 1000, 10000}));
    auto* lower = qobject_cast<TBarSeries*>(chart->Series(0));
    auto* upper = qobject_cast<TBarSeries*>(chart->Series(1));
    ASSERT_TRUE(lower && upper);
    // The second quarter's stack: 900 on 900, its top at 1800.
    EXPECT_NEAR(upper->BarRect(1).bottom(), lower->BarRect(1).top(), 1e-9);
    EXPECT_NEAR(upper->BarRect(1).top(), left.CalcPosValue(1800), 1e-9);
    // A logarithmic scale has no zero, so the lowest bar stands on the axis minimum.
    EXPECT_NEAR(lower->BarRect(1).bottom(), left.CalcPosValue(10), 1e-9);

    // Read back, the definition keeps both settings.
    TTmpChart back;
    back.FillSelf(chart.get());
    EXPECT_TRUE(back.LeftAxis()->Logarithmic());
    EXPECT_EQ(back.TmpSeries()->Items(1)->MultiBar(), TMultiBar::mbStacked);
}

TEST_F(ChartFillTest, BackImageIsEmptiedByAnEmptyNameAndKeptForAMissingFile) {
    QImage shown(4, 4, QImage::Format_RGB32);
    shown.fill(Qt::red);
    const struct {
        QString FileName;
        bool KeepsPicture;
    } cases[] = {{QString(), false}, {QStringLiteral("/nonexistent/korvanta/back.png"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FileName.toStdString());
        // The picture is set again in each pass because the first case empties it, and the second
        // needs one to keep.
        chart->SetBackImage(shown);
        def.SetBackImageFileName(c.FileName);
        def.FillChart(chart.get());
        EXPECT_EQ(!chart->BackImage().isNull(), c.KeepsPicture);
    }

    // A file the gate refuses is not read; a readable one replaces the picture.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("back.png"));
    // The sizes differ, 4 by 4 and 3 by 2, so the size alone tells which picture the chart holds.
    QImage blue(3, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(file));
    def.SetBackImageFileName(file);
    chart->SetBackImage(shown);
    def.FillChart(chart.get(), [](const QString&) { return false; });
    EXPECT_EQ(chart->BackImage().size(), QSize(4, 4));
    def.FillChart(chart.get());
    EXPECT_EQ(chart->BackImage().size(), QSize(3, 2));
}

TEST_F(ChartFillTest, ColorEachPointDrawsSeededColoursAndFillSelfKeepsPointsWithoutThem) {
    TTmpSerie* serie = addSerie(TSerieTyp::stBarSeries, QStringLiteral("Balken1"));
    serie->SetColorEachPoint(true);
    for (int i = 0; i < 3; ++i)
        serie->FloatPoints()->AddXY(i, 10 * i, QString());
    // The seed must be set before the fill, because the fill takes the point colours from this
    // generator.
    chart->Random().seed(4711);

    def.FillChart(chart.get());

    QRandomGenerator expected(4711);
    TChartSeries* bars = chart->Series(0);
    ASSERT_EQ(bars->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // Red, green and blue are drawn in this order, nine draws for three points. The
        // declarators run from left to right, which arguments of one call would not guarantee.
        // bounded(255u) yields 0 to 254, and red sits in the lowest byte.
        const quint32 r = expected.bounded(255u), g = expected.bounded(255u), b = expected.bounded(255u);
        EXPECT_EQ(bars->ValueColor(i), TColor(r | g << 8 | b << 16)) << i;
    }

    TTmpChart back;
    back.FillSelf(chart.get());
    ASSERT_EQ(back.TmpSeries()->Count(), 1);
    const TTmpSerie& read = *back.TmpSeries()->Items(0);
    EXPECT_TRUE(read.ColorEachPoint());
    ASSERT_EQ(read.FloatPoints()->Count(), 3);
    EXPECT_EQ(read.FloatPoints()->Items(2)->Y(), 20);
    EXPECT_EQ(read.SeriesColor(), TColor(0xF7D2BF));
}

TEST_F(ChartFillTest, ASeriesNameTheChartRefusesLeavesTheSeriesWithoutName) {
    // A series shares its owner with the chart, so the name Chart1 is already taken when the
    // second case asks for it. The last case fails because a component name cannot contain a
    // space.
    chart->SetName(QStringLiteral("Chart1"));
    const struct {
        const char* Name;
        const char* Expected;
    } cases[] = {{"Reihe1", "Reihe1"}, {"Chart1", ""}, {"", ""}, {"kein Name", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        def.TmpSeries()->Clear();
        addSerie(TSerieTyp::stLineSeries, QStringLiteral("Linie1"))->SetName(QString::fromLatin1(c.Name));
        def.FillChart(chart.get());
        ASSERT_EQ(chart->SeriesCount(), 1);
        EXPECT_EQ(chart->Series(0)->Name(), QString::fromLatin1(c.Expected));
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ChartFillTest, FillSelfLeavesOutForeignSeriesWithOneMessageEach) {
    chart->AddSeries(new TChartFillOtherSeries(&owner));
    auto* line = new TLineSeries(&owner);
    chart->AddSeries(line);
    line->SetTitle(QStringLiteral("Linie1"));
    line->AddXY(1, 5, QStringLiteral("Jan"));
    // The chart takes the pointer style as a number; 2 has to come back as spsDreieck.
    line->Pointer()->SetStyle(2);
    line->LinePen()->SetWidth(3);
    chart->AddSeries(new TChartFillOtherSeries(&owner));
    // This older entry has to vanish: FillSelf replaces the definition's list and does not add to
    // it.
    addSerie(TSerieTyp::stPieSeries, QStringLiteral("alt"));

    def.FillSelf(chart.get());

    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Serientyp wird nicht unterstützt!")));
    ASSERT_EQ(def.TmpSeries()->Count(), 1);
    const TTmpSerie& read = *def.TmpSeries()->Items(0);
    EXPECT_EQ(read.SerieTyp(), TSerieTyp::stLineSeries);
    EXPECT_EQ(read.SeriesPointer()->Style(), TSeriesPointerStyle::spsDreieck);
    EXPECT_EQ(read.LinePen()->Width(), 3);
    ASSERT_EQ(read.FloatPoints()->Count(), 1);
    EXPECT_EQ(read.FloatPoints()->Items(0)->XLabel(), QStringLiteral("Jan"));
}

TEST_F(ChartFillTest, FillSerieReloadsTheSeriesFoundWithoutRegardToCase) {
    addSerie(TSerieTyp::stBarSeries, QStringLiteral("Umsatz"))->FloatPoints()->AddXY(0, 1, QString());
    addSerie(TSerieTyp::stBarSeries, QStringLiteral("Kosten"))->FloatPoints()->AddXY(0, 2, QString());
    def.FillChart(chart.get());
    // Both entries get a second point, but the chart does not see it until a fill. Reloading
    // Umsatz alone gives counts 2 and 1.
    def.TmpSeries()->Items(0)->FloatPoints()->AddXY(1, 7, QString());
    def.TmpSeries()->Items(1)->FloatPoints()->AddXY(1, 8, QString());

    def.FillSerie(chart.get(), QStringLiteral("UMSATZ"));
    def.FillSerie(chart.get(), QStringLiteral("Gewinn"));

    EXPECT_EQ(chart->Series(0)->Count(), 2);
    EXPECT_EQ(chart->Series(0)->YValues()->Last(), 7);
    EXPECT_EQ(chart->Series(1)->Count(), 1);
}

TEST_F(ChartFillTest, PenGoesOutInFullAndComesBackSilentlyFontBackWithOneNotification) {
    TTmpChartPen pen;
    pen.SetVisible(false);
    pen.SetColor(0x123456);
    pen.SetMode(vcl::TPenMode::pmXor);
    pen.SetStyle(vcl::TPenStyle::psDot);
    pen.SetWidth(4);
    pen.SetSmallDots(true);
    TChartPen chartPen;
    pen.CopySelfToChartPen(&chartPen);
    TTmpChartPen back;
    int changes = 0;
    back.OnChange = [&](QObject*) { ++changes; };
    back.CopyChartPenToSelf(&chartPen);
    EXPECT_EQ(back.WritePropertiesToString(), pen.WritePropertiesToString());
    EXPECT_EQ(changes, 0);

    TLitleFont font;
    font.SetName(QStringLiteral("Verdana"));
    font.SetColor(0xFF);
    font.SetSize(14);
    font.SetStyle(vcl::TFontStyles(vcl::TFontStyle::fsBold));
    TFont platformFont;
    font.CopySelfToFont(&platformFont);
    TLitleFont fontBack;
    fontBack.OnChange = [&](QObject*) { ++changes; };
    fontBack.CopyFontToSelf(&platformFont);
    EXPECT_EQ(fontBack.WritePropertiesToString(), font.WritePropertiesToString());
    // The counter was still 0 after the pen, so this one call belongs to the font copy, however
    // many font properties it changes.
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace korvanta::graphics

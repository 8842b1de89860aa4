/*
 * Exercises the chart component from its published settings to its pixels. The fixture holds a
 * flat chart without a legend; a test adds series, then calls CalcLayout for positions alone or
 * render for an image, and either leaves axes, bar rectangles and plot area ready to be asked.
 * Many pixel checks take their places from these answers, so the layout comes first and is
 * repeated after a setting that moves things. The property tests go through PropManager by dotted
 * name instead, and the last test shows the chart as a widget to try paint events and the mouse.
 */
#include "charts/Chart.h"

#include "ReportRecorder.h"
#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"
#include "stream/PropManager.h"
#include "text/FormatSettings.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace korvanta::graphics {
namespace {

// The object a dotted path's last name belongs to: every name before it through GetClass.
QObject* Holder(QObject* Root, const QString& Path, QString& Leaf) {
    // For "Title.Font.Size" Leaf becomes "Size" and the walk goes from Root to Title to Font. A
    // name without a dot gives Root itself. Leaf is set even when a step fails and nullptr is
    // returned.
    QStringList names = Path.split(QLatin1Char('.'));
    Leaf = names.takeLast();
    QObject* object = Root;
    for (const QString& name : names) {
        object = PropManager().GetClass(object, name);
        if (!object)
            return nullptr;
    }
    return object;
}

// Written is both the text set and the text expected back, so it must have the exact form
// GetProperty gives: enumerations as their ordinal, colours as decimal numbers, floats with the
// decimal mark in force.
struct PropertyCase {
    const char* Path;
    TTypeKind Kind;
    const char* Written;
};

// Written by dotted name on the root, read back from the object that holds it.
void ExpectProperty(QObject* Root, const PropertyCase& Case) {
    SCOPED_TRACE(Case.Path);
    QString leaf;
    QObject* holder = Holder(Root, QString::fromLatin1(Case.Path), leaf);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(PropManager().PropertyExists(holder, leaf));
    EXPECT_EQ(PropManager().GetPropertyTypeKind(holder, leaf), Case.Kind);
    // SetProperty gets the whole path and has to find the object by itself. The value is then read
    // from the object Holder found, so a write that lands elsewhere is noticed.
    PropManager().SetProperty(Root, QString::fromLatin1(Case.Path),
                              AnsiString(QString::fromLatin1(Case.Written)));
    EXPECT_EQ(PropManager().GetProperty(holder, leaf).toQString(), QString::fromLatin1(Case.Written));
}

// Cuts the fraction off, so a position of 10.9 reads pixel 10. Probes therefore need some distance
// from an edge.
QColor Pixel(const QImage& Image, double X, double Y) {
    return Image.pixelColor(int(X), int(Y));
}

class ChartTest : public ::testing::Test {
protected:
    ChartTest() : chart(std::make_unique<TChart>(&owner)) {
        // In the flat view no depth shifts the plot, and a hidden legend takes no room from it.
        // Tests about either switch it on again.
        chart->SetView3D(false);
        chart->Legend()->SetVisible(false);
    }

    // Draw also does the layout for the given size, so BarRect, CalcPosValue and the like answer
    // for this image afterwards. The black fill gives unpainted pixels a known colour.
    QImage render(int Width = 400, int Height = 300) {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        chart->Draw(painter, image.rect());
        return image;
    }

    // T needs a constructor taking the owner. The series is known to owner, where FindComponent
    // finds it by name, as well as to the chart. Tests that call FreeAllSeries add new series
    // afterwards instead of using the old pointers.
    template <class T> T* add() {
        auto* series = new T(&owner);
        chart->AddSeries(series);
        return series;
    }

    // Must stand before chart, whose constructor gets its address. Members are destroyed in
    // reverse order, so chart goes first.
    TComponent owner;
    std::unique_ptr<TChart> chart;
};

TEST_F(ChartTest, EveryCopiedSettingIsPublishedByItsDottedName) {
    // Maximum before Minimum: the axis refuses a minimum above its maximum.
    const PropertyCase chartCases[] = {
        {"Title.Visible", tkEnumeration, "0"},
        {"Title.AdjustFrame", tkEnumeration, "0"},
        {"Title.Alignment", tkEnumeration, "1"},
        {"Title.Brush.Color", tkInteger, "255"},
        {"Title.Brush.Style", tkEnumeration, "1"},
        {"Title.Color", tkInteger, "65280"},
        {"Title.Font.Name", tkUString, "Verdana"},
        {"Title.Font.Size", tkInteger, "14"},
        {"Title.Font.Style", tkSet, "1"},
        {"Title.Frame.Visible", tkEnumeration, "1"},
        {"Title.Frame.SmallDots", tkEnumeration, "1"},
        {"Title.Frame.Mode", tkEnumeration, "14"},
        {"AllowPanning", tkEnumeration, "2"},
        {"AllowZoom", tkEnumeration, "0"},
        {"AnimatedZoom", tkEnumeration, "1"},
        {"AnimatedZoomSteps", tkInteger, "5"},
        {"BackColor", tkInteger, "12637406"},
        {"View3DWalls", tkEnumeration, "0"},
        {"MarginBottom", tkInteger, "7"},
        {"MarginLeft", tkInteger, "8"},
        {"MarginRight", tkInteger, "9"},
        {"MarginTop", tkInteger, "5"},
        {"Legend.Alignment", tkEnumeration, "2"},
        {"Legend.Color", tkInteger, "255"},
        {"Legend.ColorWidth", tkInteger, "40"},
        {"Legend.DividingLines.Visible", tkEnumeration, "1"},
        {"Legend.FirstValue", tkInteger, "2"},
        {"Legend.Font.Color", tkInteger, "128"},
        {"Legend.Frame.Width", tkInteger, "2"},
        {"Legend.HorizMargin", tkInteger, "6"},
        {"Legend.Inverted", tkEnumeration, "1"},
        {"Legend.LegendStyle", tkEnumeration, "2"},
        {"Legend.ResizeChart", tkEnumeration, "0"},
        {"Legend.ShadowColor", tkInteger, "8421504"},
        {"Legend.ShadowSize", tkInteger, "5"},
        {"Legend.TextStyle", tkEnumeration, "6"},
        {"Legend.TopPos", tkInteger, "30"},
        {"Legend.Visible", tkEnumeration, "1"},
        {"BackImageInside", tkEnumeration, "1"},
        {"BackImageMode", tkEnumeration, "2"},
        {"Gradient.Direction", tkEnumeration, "9"},
        {"Gradient.EndColor", tkInteger, "255"},
        {"Gradient.StartColor", tkInteger, "16711680"},
        {"Gradient.Visible", tkEnumeration, "1"},
        {"AxisVisible", tkEnumeration, "0"},
        {"View3D", tkEnumeration, "1"},
        {"Chart3DPercent", tkInteger, "25"},
        {"View3DOptions.Elevation", tkInteger, "324"},
        {"View3DOptions.HorizOffset", tkInteger, "3"},
        {"View3DOptions.Orthogonal", tkEnumeration, "0"},
        {"View3DOptions.Perspective", tkInteger, "18"},
        {"View3DOptions.Rotation", tkInteger, "335"},
        {"View3DOptions.Tilt", tkInteger, "4"},
        {"View3DOptions.VertOffset", tkInteger, "-2"},
        {"View3DOptions.Zoom", tkInteger, "96"},
        {"BevelOuter", tkEnumeration, "0"},
        {"BevelInner", tkEnumeration, "2"},
        {"BevelWidth", tkInteger, "3"},
    };
    for (const PropertyCase& c : chartCases)
        ExpectProperty(chart.get(), c);

    // Floats here are whole numbers, as this test sets no format settings and a decimal mark would
    // depend on them. The range of 10 to 80 is in place before Logarithmic is switched on, so that
    // scale starts with positive bounds.
    const PropertyCase axisCases[] = {
        {"Title.Caption", tkUString, "Umsatz"},
        {"Title.Angle", tkInteger, "90"},
        {"Title.Font.Size", tkInteger, "11"},
        {"Automatic", tkEnumeration, "0"},
        {"AutomaticMinimum", tkEnumeration, "0"},
        {"AutomaticMaximum", tkEnumeration, "0"},
        {"Maximum", tkFloat, "80"},
        {"Minimum", tkFloat, "10"},
        {"Increment", tkFloat, "5"},
        {"AxisValuesFormat", tkUString, "0.00"},
        {"DateTimeFormat", tkUString, "dd.mm."},
        {"ExactDateTime", tkEnumeration, "0"},
        {"Logarithmic", tkEnumeration, "1"},
        {"Inverted", tkEnumeration, "1"},
        {"TitleSize", tkInteger, "12"},
        {"Labels", tkEnumeration, "0"},
        {"LabelsMultiLine", tkEnumeration, "1"},
        {"LabelsOnAxis", tkEnumeration, "0"},
        {"RoundFirstLabel", tkEnumeration, "0"},
        {"LabelsAngle", tkInteger, "45"},
        {"LabelsSize", tkInteger, "30"},
        {"LabelsSeparation", tkInteger, "20"},
        {"LabelStyle", tkEnumeration, "2"},
        {"LabelsFont.Name", tkUString, "Verdana"},
        {"Grid.Style", tkEnumeration, "2"},
        {"Grid.Color", tkInteger, "255"},
        {"GridCentered", tkEnumeration, "1"},
        {"Ticks.Visible", tkEnumeration, "0"},
        {"TickLength", tkInteger, "6"},
        {"MinorGrid.Visible", tkEnumeration, "1"},
        {"TicksInner.Width", tkInteger, "2"},
        {"TickInnerLength", tkInteger, "3"},
        {"MinorTicks.SmallDots", tkEnumeration, "1"},
        {"MinorTickLength", tkInteger, "5"},
        {"MinorTickCount", tkInteger, "4"},
        {"Axis.Visible", tkEnumeration, "0"},
    };
    for (const char* axis : {"LeftAxis", "TopAxis", "RightAxis", "BottomAxis", "DepthAxis"}) {
        for (const PropertyCase& c : axisCases) {
            // PropertyCase keeps a bare pointer, so the joined path must live in a variable until
            // ExpectProperty returns.
            const QByteArray path = QByteArray(axis) + '.' + c.Path;
            ExpectProperty(chart.get(), {path.constData(), c.Kind, c.Written});
        }
    }
    const PropertyCase wallCases[] = {
        {"Brush.Color", tkInteger, "16777215"}, {"Brush.Style", tkEnumeration, "1"},
        {"Color", tkInteger, "15924661"},       {"Dark3D", tkEnumeration, "0"},
        {"Pen.Visible", tkEnumeration, "0"},    {"Size", tkInteger, "7"},
    };
    for (const char* wall : {"LeftWall", "BottomWall", "BackWall"}) {
        for (const PropertyCase& c : wallCases) {
            const QByteArray path = QByteArray(wall) + '.' + c.Path;
            ExpectProperty(chart.get(), {path.constData(), c.Kind, c.Written});
        }
    }
}

TEST_F(ChartTest, EverySeriesKindPublishesItsSettings) {
    const PropertyCase common[] = {
        {"SeriesColor", tkInteger, "16241343"},
        {"Active", tkEnumeration, "0"},
        {"Title", tkUString, "Umsatz"},
        {"ColorEachPoint", tkEnumeration, "1"},
        {"ShowInLegend", tkEnumeration, "0"},
        {"ValueFormat", tkUString, "0.0"},
        {"PercentFormat", tkUString, "0 %"},
        {"HorizAxis", tkEnumeration, "0"},
        {"VertAxis", tkEnumeration, "1"},
        {"XValues.Name", tkUString, "Monat"},
        {"XValues.DateTime", tkEnumeration, "1"},
        {"XValues.Order", tkEnumeration, "2"},
        {"YValues.Name", tkUString, "Balken"},
        {"YValues.Order", tkEnumeration, "1"},
        {"Marks.Visible", tkEnumeration, "1"},
        {"Marks.Arrow.Color", tkInteger, "255"},
        {"Marks.ArrowLength", tkInteger, "20"},
        {"Marks.BackColor", tkInteger, "13434879"},
        {"Marks.Clip", tkEnumeration, "1"},
        {"Marks.Font.Size", tkInteger, "9"},
        {"Marks.Frame.Visible", tkEnumeration, "0"},
        {"Marks.Style", tkEnumeration, "4"},
        {"Marks.Transparent", tkEnumeration, "1"},
    };
    const PropertyCase line[] = {
        {"LinePen.Width", tkInteger, "3"},
        {"LineBrush.Style", tkEnumeration, "1"},
        {"Dark3D", tkEnumeration, "0"},
        {"Stairs", tkEnumeration, "1"},
        {"InvertedStairs", tkEnumeration, "1"},
        {"Pointer.Brush.Color", tkInteger, "255"},
        {"Pointer.Brush.Style", tkEnumeration, "1"},
        {"Pointer.Dark3D", tkEnumeration, "0"},
        {"Pointer.Draw3D", tkEnumeration, "0"},
        {"Pointer.HorizSize", tkInteger, "6"},
        {"Pointer.InflateMargins", tkEnumeration, "0"},
        {"Pointer.Style", tkInteger, "7"},
        {"Pointer.Pen.Color", tkInteger, "128"},
        {"Pointer.VertSize", tkInteger, "5"},
        {"Pointer.Visible", tkEnumeration, "1"},
    };
    const PropertyCase bar[] = {
        {"BarPen.Visible", tkEnumeration, "0"}, {"BarBrush.Color", tkInteger, "255"},
        {"BarBrush.Style", tkEnumeration, "2"}, {"Dark3D", tkEnumeration, "0"},
        {"BarStyle", tkEnumeration, "6"},       {"MultiBar", tkEnumeration, "2"},
        {"UseYOrigin", tkEnumeration, "0"},     {"YOrigin", tkFloat, "2,5"},
        {"BarWidthPercent", tkInteger, "50"},   {"OffsetPercent", tkInteger, "10"},
        {"SideMargins", tkEnumeration, "0"},    {"AutoMarkPosition", tkEnumeration, "0"},
    };
    const PropertyCase pie[] = {
        {"PiePen.Color", tkInteger, "255"}, {"Dark3D", tkEnumeration, "0"}, {"Circled", tkEnumeration, "1"}};
    const PropertyCase shape[] = {
        {"Alignment", tkEnumeration, "0"},
        {"Brush.Color", tkInteger, "65535"},
        {"Brush.Style", tkEnumeration, "1"},
        {"Font.Name", tkUString, "Verdana"},
        {"Pen.Width", tkInteger, "2"},
        {"RoundRectangle", tkEnumeration, "1"},
        {"Style", tkEnumeration, "11"},
        {"Transparent", tkEnumeration, "1"},
        {"X0", tkFloat, "1,5"},
        {"X1", tkFloat, "4"},
        {"Y0", tkFloat, "10"},
        {"Y1", tkFloat, "30"},
        {"XYStyle", tkEnumeration, "0"},
    };
    // Set before the first case runs, because "2,5" and "1,5" are read and written back with the
    // decimal comma.
    ScopedFormatSettings german(TFormatSettings::German());
    struct Kind {
        TChartSeries* Series;
        std::vector<PropertyCase> Own;
    };
    const Kind kinds[] = {
        {add<TLineSeries>(), {std::begin(line), std::end(line)}},
        {add<TBarSeries>(), {std::begin(bar), std::end(bar)}},
        {add<THorizBarSeries>(), {std::begin(bar), std::end(bar)}},
        {add<TPieSeries>(), {std::begin(pie), std::end(pie)}},
        {add<TChartShape>(), {std::begin(shape), std::end(shape)}},
    };
    for (const Kind& kind : kinds) {
        // The same paths come up for several kinds, so the class name is needed to tell failures
        // apart.
        SCOPED_TRACE(kind.Series->metaObject()->className());
        for (const PropertyCase& c : common)
            ExpectProperty(kind.Series, c);
        for (const PropertyCase& c : kind.Own)
            ExpectProperty(kind.Series, c);
    }
}

TEST_F(ChartTest, SeriesNamesFollowTheComponentRules) {
    auto* first = add<TBarSeries>();
    auto* second = add<TLineSeries>();
    first->SetName(QStringLiteral("Series1"));
    // "series1" differs from "Series1" in case alone and counts as taken, since both series have
    // the same owner; "1st" is refused for its leading digit. A refused name changes nothing, so
    // second still has none.
    EXPECT_THROW(second->SetName(QStringLiteral("series1")), EComponentError);
    EXPECT_THROW(second->SetName(QStringLiteral("1st")), EComponentError);
    EXPECT_EQ(second->Name(), QString());
    EXPECT_EQ(owner.FindComponent(u"Series1"), first);
}

TEST_F(ChartTest, AxisRefusesRangesTheWrongWayRound) {
    TChartAxis& axis = *chart->LeftAxis();
    axis.SetMaximum(100);
    axis.SetMinimum(10);
    EXPECT_THROW(axis.SetMinimum(150), EChartError);
    EXPECT_EQ(axis.Minimum(), 10);
    // The range is now 10 to 20. Moving it to 50 to 60 has to begin with the maximum, since a
    // minimum of 50 lies above 20. A maximum of 5 fails likewise, being below 10.
    axis.SetMaximum(20);
    EXPECT_THROW(axis.SetMinimum(50), EChartError);
    EXPECT_EQ(axis.Minimum(), 10);
    EXPECT_THROW(axis.SetMaximum(5), EChartError);
    EXPECT_EQ(axis.Maximum(), 20);
    // Maximum first, then the minimum: both land.
    axis.SetMaximum(60);
    axis.SetMinimum(50);
    EXPECT_EQ(axis.Minimum(), 50);
    EXPECT_EQ(axis.Maximum(), 60);
    EXPECT_THROW(axis.SetMinMax(70, 60), EChartError);
    EXPECT_THROW(axis.SetIncrement(-1), EChartError);
    EXPECT_EQ(axis.Increment(), 0);
}

TEST_F(ChartTest, AutomaticRangeTakesWholeStepsAndLabelsUseTheProgramsFormat) {
    auto* line = add<TLineSeries>();
    line->AddXY(0, 3);
    line->AddXY(1, 97);
    // CalcLayout works out the automatic range without painting. Data from 3 to 97 widens to 0 to
    // 100, and steps of 10 give 11 ticks with both ends counted.
    chart->CalcLayout(QRect(0, 0, 400, 300));
    const TChartAxis& left = *chart->LeftAxis();
    EXPECT_EQ(left.Minimum(), 0);
    EXPECT_EQ(left.Maximum(), 100);
    const QVector<double> ticks = left.TickValues();
    ASSERT_EQ(ticks.size(), 11);
    for (int i = 0; i < ticks.size(); ++i)
        EXPECT_DOUBLE_EQ(ticks[i], 10 * i);

    // German settings start here, so the label of 1234.5 gets a point for the thousands and a
    // comma for the decimals.
    ScopedFormatSettings german(TFormatSettings::German());
    EXPECT_EQ(left.LabelText(1234.5), QStringLiteral("1.234,5"));
    // The handler receives the finished text by reference and may change it: "2" becomes "2 €".
    chart->OnGetAxisLabel = [](TChartAxis*, TChartSeries*, int, QString& Text) {
        Text += QStringLiteral(" €");
    };
    EXPECT_EQ(left.LabelText(2), QStringLiteral("2 €"));
}

TEST_F(ChartTest, LogarithmicAxisLabelsThePowersOfTenAndTheirSteps) {
    struct Case {
        const char* Name;
        QList<double> Values;
        double Minimum;
        double Maximum;
        QList<double> Ticks;
    };
    // The range grows to whole powers of ten, so 2 and 40 give 1 to 100. With one decade in view
    // the powers alone would leave two ticks, so 2 and 5 join them: the values 2 and 8 give 1, 2,
    // 5, 10.
    const Case cases[] = {
        {"six decades", {1, 50, 1e6}, 1, 1e6, {1, 10, 100, 1e3, 1e4, 1e5, 1e6}},
        {"two decades", {2, 40}, 1, 100, {1, 10, 100}},
        {"one decade", {2, 8}, 1, 10, {1, 2, 5, 10}},
        {"below one", {0.02, 0.5}, 0.01, 1, {0.01, 0.1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        chart->FreeAllSeries();
        auto* line = add<TLineSeries>();
        for (int i = 0; i < c.Values.size(); ++i)
            line->AddXY(i, c.Values[i]);
        chart->LeftAxis()->SetLogarithmic(true);
        chart->CalcLayout(QRect(0, 0, 400, 300));
        const TChartAxis& left = *chart->LeftAxis();
        EXPECT_DOUBLE_EQ(left.Minimum(), c.Minimum);
        EXPECT_DOUBLE_EQ(left.Maximum(), c.Maximum);
        const QVector<double> ticks = left.TickValues();
        ASSERT_EQ(ticks.size(), c.Ticks.size());
        for (int i = 0; i < ticks.size(); ++i)
            EXPECT_DOUBLE_EQ(ticks[i], c.Ticks[i]);
        // Every decade takes the same height; pixels map back to their value.
        const double decade = left.CalcPosValue(c.Minimum) - left.CalcPosValue(c.Minimum * 10);
        // Pixels count downwards, so the smaller value has the larger position and the difference
        // is positive.
        EXPECT_GT(decade, 0);
        EXPECT_NEAR(left.CalcPosValue(c.Maximum / 10) - left.CalcPosValue(c.Maximum), decade, 1e-6);
        // The tolerance scales with the value, 2e-11 for 0.02, since the cases differ by powers of
        // ten.
        EXPECT_NEAR(left.CalcPosPoint(left.CalcPosValue(c.Values[0])), c.Values[0], c.Values[0] * 1e-9);
    }
    // Linear again: the same values take linear steps.
    chart->LeftAxis()->SetLogarithmic(false);
    // The series of the last case, 0.02 and 0.5, is still there. Its linear range starts at 0, a
    // value the logarithmic scale cannot have.
    chart->CalcLayout(QRect(0, 0, 400, 300));
    EXPECT_EQ(chart->LeftAxis()->Minimum(), 0);
}

TEST_F(ChartTest, ValuesALogarithmicAxisCannotShowAreLeftOutWithOneWarning) {
    auto* line = add<TLineSeries>();
    line->SetTitle(QStringLiteral("Messwerte"));
    line->SetSeriesColor(clRed);
    line->Marks()->SetVisible(false);
    // 0 and -5 at indexes 1 and 3 have no logarithm. The others, 10, 100 and 1000, alone set the
    // axis range of 10 to 1000.
    for (const double value : {10.0, 0.0, 100.0, -5.0, 1000.0})
        line->Add(value);
    chart->LeftAxis()->SetLogarithmic(true);
    const test::TReportRecorder reports;
    // Two hidden values and two paints must still give a single report, so the warning may follow
    // neither the value nor the paint.
    render();
    const QImage image = render();
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptWarning);
    EXPECT_TRUE(reports.Reports()[0].Text.contains(QStringLiteral("\"Messwerte\"")));
    EXPECT_EQ(chart->LeftAxis()->Minimum(), 10);
    EXPECT_EQ(chart->LeftAxis()->Maximum(), 1000);
    const QList<bool> shown = {line->ValueShown(0), line->ValueShown(1), line->ValueShown(2),
                               line->ValueShown(3), line->ValueShown(4)};
    EXPECT_EQ(shown, (QList<bool>{true, false, true, false, true}));
    // The line breaks at the hidden points: nothing runs from the first point towards the second.
    const TChartAxis& bottom = *chart->BottomAxis();
    const TChartAxis& left = *chart->LeftAxis();
    // Values added without an X stand at 0, 1, 2 and so on, so 0.5 lies between the first point
    // and the hidden second.
    const double y = left.CalcPosValue(10);
    EXPECT_NE(Pixel(image, bottom.CalcPosValue(0.5), y), QColor(Qt::red));
    EXPECT_NE(Pixel(image, bottom.CalcPosValue(0.5), (y + left.CalcPosValue(100)) / 2), QColor(Qt::red));
    // Cleared and filled again, the series warns once more.
    line->Clear();
    // 0 is the one value left, so the series again has something to hide and the count of reports
    // goes from 1 to 2.
    line->Add(0);
    render();
    EXPECT_EQ(reports.Reports().size(), 2u);
}

TEST_F(ChartTest, BarModesShareStackOrOverlapTheSlot) {
    struct Case {
        TMultiBar Mode;
        // Bars A (10, 20) and B (30, 40) at index 0: left and right edge as shares of the slot,
        // bottom and top in values.
        double ALeft, ARight, ABottom, ATop;
        double BLeft, BRight, BBottom, BTop;
        double AxisMaximum;
    };
    // A bar takes 0.7 of its slot, 0.35 to either side of the centre; side by side, each of the
    // two gets half of that. Stacked, B runs from 10 to 10 + 30 = 40, and the axis reaches 20 + 40
    // = 60 for the second index. As shares, A is 10 / (10 + 30) = 25 percent and B fills 25 to
    // 100. With mbNone both bars cover the same place and the axis ends at 40.
    const Case cases[] = {
        {TMultiBar::mbNone, -0.35, 0.35, 0, 10, -0.35, 0.35, 0, 30, 40},
        {TMultiBar::mbSide, -0.35, 0, 0, 10, 0, 0.35, 0, 30, 40},
        {TMultiBar::mbStacked, -0.35, 0.35, 0, 10, -0.35, 0.35, 10, 40, 60},
        {TMultiBar::mbStacked100, -0.35, 0.35, 0, 25, -0.35, 0.35, 25, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        chart->FreeAllSeries();
        auto* a = add<TBarSeries>();
        auto* b = add<TBarSeries>();
        for (TBarSeries* bars : {a, b}) {
            bars->SetMultiBar(c.Mode);
            bars->Marks()->SetVisible(false);
        }
        a->Add(10, QStringLiteral("Jan"));
        a->Add(20, QStringLiteral("Feb"));
        b->Add(30, QStringLiteral("Jan"));
        b->Add(40, QStringLiteral("Feb"));
        render();
        const TChartAxis& bottom = *chart->BottomAxis();
        const TChartAxis& left = *chart->LeftAxis();
        EXPECT_DOUBLE_EQ(left.Maximum(), c.AxisMaximum);
        const double slot = bottom.CalcSizeValue(1);
        const double centre = bottom.CalcPosValue(0);
        // Turns the table's shares and values into pixels with the axes just laid out. One pixel
        // of tolerance covers rounding.
        const auto expect = [&](const QRectF& Bar, double L, double R, double Bottom, double Top) {
            EXPECT_NEAR(Bar.left(), centre + L * slot, 1);
            EXPECT_NEAR(Bar.right(), centre + R * slot, 1);
            EXPECT_NEAR(Bar.bottom(), left.CalcPosValue(Bottom), 1);
            EXPECT_NEAR(Bar.top(), left.CalcPosValue(Top), 1);
        };
        expect(a->BarRect(0), c.ALeft, c.ARight, c.ABottom, c.ATop);
        expect(b->BarRect(0), c.BLeft, c.BRight, c.BBottom, c.BTop);
    }
}

TEST_F(ChartTest, StackedBarsKeepEachSignOnItsOwnSideOfTheOrigin) {
    auto* a = add<TBarSeries>();
    auto* b = add<TBarSeries>();
    auto* c = add<TBarSeries>();
    for (TBarSeries* bars : {a, b, c})
        bars->SetMultiBar(TMultiBar::mbStacked);
    // Positive and negative values pile up separately from 0: c starts on a's 10 and ends at 15 as
    // if b were not there, and b hangs from 0 to -4.
    a->Add(10);
    b->Add(-4);
    c->Add(5);
    double from = 0, to = 0;
    c->BarSpan(0, from, to);
    EXPECT_EQ(from, 10);
    EXPECT_EQ(to, 15);
    b->BarSpan(0, from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, -4);
    chart->CalcLayout(QRect(0, 0, 400, 300));
    // The automatic range must take in the stacked sums and not just the single values, of which
    // the largest is 10.
    EXPECT_LE(chart->LeftAxis()->Minimum(), -4);
    EXPECT_GE(chart->LeftAxis()->Maximum(), 15);
}

TEST_F(ChartTest, TheOrthogonalViewIsObliqueAndKeepsToItsOffsets) {
    chart->SetView3D(true);
    add<TLineSeries>()->AddXY(1, 1);
    const QRect rect(0, 0, 400, 300);
    chart->CalcLayout(rect);
    const QPointF orthogonal = chart->Depth();
    const QRectF plot = chart->ChartRect();
    EXPECT_GT(orthogonal.x(), 0);
    // The depth runs right and up by the same amount; up is negative in pixels. A back corner is
    // its front corner moved by this vector, which the next check confirms through Projection.
    EXPECT_DOUBLE_EQ(orthogonal.y(), -orthogonal.x());
    EXPECT_EQ(chart->Projection().Map(plot.topLeft(), chart->Projection().Depth()), plot.topLeft() + orthogonal);

    TView3DOptions& view = *chart->View3DOptions();
    // The offsets shift the plot without resizing it, and the new place is read after another
    // CalcLayout.
    view.SetHorizOffset(20);
    view.SetVertOffset(-10);
    chart->CalcLayout(rect);
    EXPECT_EQ(chart->ChartRect(), plot.translated(20, -10));
    // The turns and the perspective belong to the turned view only.
    view.SetRotation(30);
    // None of the four turning settings may change anything while the view is orthogonal, so the
    // plot still shows the shift of 20 and -10 alone.
    view.SetElevation(20);
    view.SetPerspective(80);
    view.SetTilt(30);
    chart->CalcLayout(rect);
    EXPECT_EQ(chart->ChartRect(), plot.translated(20, -10));
    EXPECT_EQ(chart->Depth(), orthogonal);
    EXPECT_FALSE(chart->Projection().Turned());
}

TEST_F(ChartTest, TheLastBottomLabelFitsInsideTheChart) {
    auto* line = add<TLineSeries>();
    line->AddXY(1, 5);
    line->AddXY(10, 40);
    chart->CalcLayout(QRect(0, 0, 400, 300));
    const TChartAxis& bottom = *chart->BottomAxis();
    const QVector<double> ticks = bottom.TickValues();
    ASSERT_FALSE(ticks.isEmpty());
    // A label is centred on its tick, so half its width sticks out to the right. Dividing by 2.0
    // keeps the half pixel that an integer division would drop.
    const double halfLabel =
        QFontMetrics(ToQFont(*bottom.LabelsFont())).horizontalAdvance(bottom.LabelText(ticks.last())) / 2.0;
    EXPECT_LE(bottom.CalcPosValue(ticks.last()) + halfLabel, 400.0);
}

TEST_F(ChartTest, ValueListsKeepTheirOrderAndAnswerTotalsAndSearches) {
    auto* series = add<TLineSeries>();
    // Set before adding, so the points end up sorted without a call to Sort: 5, 1, 3, 9, 3 become
    // 1, 3, 3, 5, 9, and Y values and labels move along.
    series->XValues()->SetOrder(TChartListOrder::loAscending);
    const double xs[] = {5, 1, 3, 9, 3};
    for (const double x : xs)
        series->AddXY(x, x * 10, QStringLiteral("p%1").arg(x));
    EXPECT_EQ(series->XValues()->Values(), (QVector<double>{1, 3, 3, 5, 9}));
    EXPECT_EQ(series->YValues()->Values(), (QVector<double>{10, 30, 30, 50, 90}));
    EXPECT_EQ(series->XLabel(3), QStringLiteral("p5"));
    EXPECT_DOUBLE_EQ(series->YValues()->Total(), 210);
    EXPECT_DOUBLE_EQ(series->YValues()->MaxValue(), 90);
    EXPECT_DOUBLE_EQ(series->XValues()->MinValue(), 1);
    EXPECT_EQ(series->YValues()->Locate(50), 3);
    EXPECT_EQ(series->YValues()->Locate(7), -1);
    // Removes the first of the two points at 3, with its X, Y and label. Four points remain, so
    // index 4 is just past the end.
    series->Delete(1);
    EXPECT_EQ(series->XValues()->Values(), (QVector<double>{1, 3, 5, 9}));
    EXPECT_EQ(series->XLabel(1), QStringLiteral("p3"));
    EXPECT_THROW(series->Delete(4), EListError);
    // A descending list sorts what was added unordered.
    series->YValues()->SetOrder(TChartListOrder::loDescending);
    // Sort moves whole points and not just the Y values, so the label "p9" comes first together
    // with 90.
    series->YValues()->Sort();
    EXPECT_EQ(series->YValues()->Values(), (QVector<double>{90, 50, 30, 10}));
    EXPECT_EQ(series->XLabel(0), QStringLiteral("p9"));
}

TEST_F(ChartTest, SeriesColourRecoloursEveryPoint) {
    auto* bars = add<TBarSeries>();
    bars->Add(1, {}, clBlue);
    bars->Add(2);
    bars->SetSeriesColor(clRed);
    EXPECT_EQ(bars->ValueColor(0), clRed);
    EXPECT_EQ(bars->ValueColor(1), clRed);
}

TEST_F(ChartTest, SeriesOperationsMapBetweenValuesAndPixelsAndCountVisiblePoints) {
    auto* line = add<TLineSeries>();
    line->SetSeriesColor(clNavy);
    for (int i = 0; i <= 10; ++i)
        line->AddXY(i, i * i, QStringLiteral("L%1").arg(i));
    EXPECT_EQ(line->ValueColor(4), clNavy);
    chart->CalcLayout(QRect(0, 0, 400, 300));
    const double x = line->CalcXPosValue(2.5);
    EXPECT_NEAR(line->XScreenToValue(x), 2.5, 1e-9);
    EXPECT_NEAR(line->YScreenToValue(line->CalcYPosValue(40)), 40, 1e-9);
    // A line series measures its values on the vertical axis, so the general call and the Y call
    // must agree.
    EXPECT_DOUBLE_EQ(line->CalcPosValue(40), line->CalcYPosValue(40));
    // A size has no origin: two units equal twice the distance between the points at X 0 and 1.
    EXPECT_NEAR(line->CalcXSizeValue(2), 2 * (line->CalcXPos(1) - line->CalcXPos(0)), 1e-9);
    EXPECT_EQ(line->VisibleCount(), 11);
    line->SetXLabel(2, QStringLiteral("Q3"));
    EXPECT_EQ(line->XLabel(2), QStringLiteral("Q3"));
    EXPECT_EQ(line->LegendString(2), QStringLiteral("Q3"));
    // A narrower bottom axis leaves the outer points out.
    chart->BottomAxis()->SetMinMax(3, 7);
    // Both ends belong to the range, so 3 to 7 leaves 7 - 3 + 1 = 5 points. The indexes equal the
    // X values because the points were added at 0, 1, 2 and so on.
    EXPECT_EQ(line->FirstValueIndex(), 3);
    EXPECT_EQ(line->LastValueIndex(), 7);
    EXPECT_EQ(line->VisibleCount(), 5);
    EXPECT_THROW(line->IsNull(11), EListError);
}

TEST_F(ChartTest, TenBarsStandInTheSeriesColourAtTheirPlaces) {
    chart->Title()->SetVisible(false);
    auto* bars = add<TBarSeries>();
    bars->SetSeriesColor(clRed);
    bars->Marks()->SetVisible(false);
    for (int i = 0; i < 10; ++i)
        bars->Add(10 + 10 * i, QStringLiteral("B%1").arg(i));
    const QImage image = render();
    const QRectF plot = chart->ChartRect();
    // Ten bars share the width evenly, so bar i is centred at i + 0.5 slots and leaves 0.15 of a
    // slot free on either side.
    const double slot = plot.width() / 10;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const QRectF bar = bars->BarRect(i);
        EXPECT_NEAR(bar.center().x(), plot.left() + slot * (i + 0.5), 1);
        EXPECT_NEAR(bar.width(), slot * 0.7, 1);
        // Three pixels above the foot lies inside even the shortest bar, and one pixel into the
        // slot lies in the free strip before the bar.
        EXPECT_EQ(Pixel(image, bar.center().x(), bar.bottom() - 3), QColor(Qt::red));
        // Between the bars the plot shows through.
        EXPECT_NE(Pixel(image, plot.left() + slot * i + 1, plot.bottom() - 3), QColor(Qt::red));
    }
    // Taller values, taller bars; the bottom axis carries the labels.
    EXPECT_LT(bars->BarRect(9).top(), bars->BarRect(0).top());
}

TEST_F(ChartTest, LineWithSquarePointersAndPieSectorsAndShapeText) {
    auto* line = add<TLineSeries>();
    line->SetSeriesColor(clBlue);
    line->Pointer()->SetVisible(true);
    line->Pointer()->SetStyle(0);
    // clLime is full green, the same as Qt::green; clGreen is the darker 0, 128, 0.
    line->Pointer()->Brush()->SetColor(clLime);
    line->Pointer()->SetHorizSize(5);
    line->Pointer()->SetVertSize(5);
    line->LinePen()->SetWidth(3);
    for (const double y : {20.0, 60.0, 40.0})
        line->Add(y);
    QImage image = render();
    for (int i = 0; i < 3; ++i) {
        const QPointF p(line->CalcXPos(i), line->CalcYPos(i));
        // Filled square, corners included.
        EXPECT_EQ(Pixel(image, p.x() + 3, p.y() + 3), QColor(Qt::green)) << i;
        EXPECT_EQ(Pixel(image, p.x() - 3, p.y() - 3), QColor(Qt::green)) << i;
    }
    const QPointF mid((line->CalcXPos(0) + line->CalcXPos(1)) / 2,
                      (line->CalcYPos(0) + line->CalcYPos(1)) / 2);
    EXPECT_EQ(Pixel(image, mid.x(), mid.y()).blue(), 255);

    line->SetActive(false);
    auto* pie = add<TPieSeries>();
    pie->Marks()->SetVisible(false);
    pie->SetColorEachPoint(true);
    // Equal values make four quarters, so each diagonal direction from the centre falls in the
    // middle of one sector.
    for (const double y : {1.0, 1.0, 1.0, 1.0})
        pie->Add(y);
    image = render();
    const QRectF round = pie->PieRect();
    const QPointF c = round.center();
    // Half the radius. A probe r to the side and r up or down is about 0.71 of the radius away
    // from the centre, well inside its sector.
    const double r = round.width() / 4;
    // Quarters counter-clockwise from three o'clock in the palette's first colours.
    EXPECT_EQ(Pixel(image, c.x() + r, c.y() - r), pie->PointColor(0));
    EXPECT_EQ(Pixel(image, c.x() - r, c.y() - r), pie->PointColor(1));
    EXPECT_EQ(Pixel(image, c.x() - r, c.y() + r), pie->PointColor(2));
    EXPECT_EQ(Pixel(image, c.x() + r, c.y() + r), pie->PointColor(3));
    EXPECT_NE(pie->PointColor(0), pie->PointColor(1));
    EXPECT_EQ(pie->Clicked(int(c.x() - r), int(c.y() + r)), 2);

    pie->SetActive(false);
    auto* shape = add<TChartShape>();
    // With xysPixels the corners are image positions, so the box runs from 40, 40 to 240, 140
    // whatever the axes show.
    shape->SetXYStyle(TChartShapeXYStyle::xysPixels);
    shape->SetX0(40);
    shape->SetY0(40);
    shape->SetX1(240);
    shape->SetY1(140);
    shape->Brush()->SetColor(clYellow);
    shape->Font()->SetColor(clBlack);
    shape->Font()->SetSize(20);
    shape->SetText({QStringLiteral("MMMM")});
    image = render();
    const QRectF box = shape->ShapeRect();
    EXPECT_EQ(Pixel(image, box.left() + 4, box.top() + 4), QColor(Qt::yellow));
    // Counts dark pixels along the middle row, where the strokes of the text cross it. The corner
    // check before relies on the text keeping away from the edge.
    int dark = 0;
    for (int x = int(box.left()); x < int(box.right()); ++x) {
        if (Pixel(image, x, box.center().y()).lightness() < 60)
            ++dark;
    }
    EXPECT_GT(dark, 10);
}

TEST_F(ChartTest, LegendTitleWallsAndGradientTakeTheirPlaces) {
    chart->Legend()->SetVisible(true);
    chart->Legend()->SetShadowSize(0);
    chart->Title()->SetText({QStringLiteral("Umsätze 2024")});
    chart->Title()->Font()->SetColor(clRed);
    chart->Gradient()->SetVisible(true);
    chart->Gradient()->SetStartColor(clBlue);
    chart->Gradient()->SetEndColor(clYellow);
    chart->SetColor(clWhite);
    auto* first = add<TLineSeries>();
    first->SetTitle(QStringLiteral("Erste"));
    first->SetSeriesColor(clRed);
    first->Add(1);
    auto* second = add<TLineSeries>();
    second->SetTitle(QStringLiteral("Zweite"));
    second->SetSeriesColor(clGreen);
    second->Add(2);
    QImage image = render();

    EXPECT_EQ(chart->LegendItems(), (QStringList{QStringLiteral("Erste"), QStringLiteral("Zweite")}));
    const QRect legend = chart->LegendRect();
    EXPECT_GT(legend.left(), 250);
    EXPECT_GE(legend.left(), chart->ChartRect().right());
    // The colour boxes of the two entries, one under the other.
    bool red = false;
    bool green = false;
    // Runs down one column 8 pixels inside the legend, where the colour boxes are expected. Both
    // colours are looked for at any height, so the exact row of an entry does not matter.
    for (int y = legend.top(); y < legend.bottom(); ++y) {
        red = red || Pixel(image, legend.left() + 8, y) == QColor(Qt::red);
        green = green || Pixel(image, legend.left() + 8, y) == QColor(0, 128, 0);
    }
    EXPECT_TRUE(red && green);
    // Title text red in the top band, above the plot.
    int titlePixels = 0;
    // The gradient behind runs from blue to yellow, in which red and green grow together, so a
    // pixel with much red and little green does not come from it. The band ends 10 pixels above
    // the plot to keep clear of the red series.
    for (int y = 0; y < chart->ChartRect().top() - 10; ++y) {
        for (int x = 100; x < 300; ++x) {
            const QColor pixel = Pixel(image, x, y);
            if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                ++titlePixels;
        }
    }
    EXPECT_GT(titlePixels, 20);
    // The gradient: blue at the top edge, yellow at the bottom.
    EXPECT_EQ(Pixel(image, 2, 0).blue(), 255);
    EXPECT_LT(Pixel(image, 2, 0).red(), 10);
    EXPECT_GT(Pixel(image, 2, 299).red(), 245);
    EXPECT_LT(Pixel(image, 2, 299).blue(), 10);

    // In 3D the left wall's depth band lies between the front and the back face.
    chart->Gradient()->SetVisible(false);
    chart->SetView3D(true);
    chart->LeftWall()->SetColor(clFuchsia);
    chart->LeftWall()->SetDark3D(false);
    chart->BackWall()->SetColor(clWhite);
    image = render();
    const QPointF depth = chart->Depth();
    // The probe below sits half the depth from either face, so a depth above 10 keeps it more than
    // 5 pixels away from both.
    ASSERT_GT(depth.x(), 10);
    EXPECT_DOUBLE_EQ(depth.x(), -depth.y());
    const QRectF plot = chart->ChartRect();
    const QPointF inBand = QPointF(plot.left() + depth.x() / 2, plot.center().y());
    EXPECT_EQ(Pixel(image, inBand.x(), inBand.y()), QColor(Qt::magenta));
    EXPECT_NE(Pixel(image, plot.left() - 3, plot.center().y()), QColor(Qt::magenta));
}

TEST_F(ChartTest, PaintsRaiseTheDrawingEventsInOrderAndClicksFindTheBar) {
    QStringList calls;
    chart->OnBeforeDrawAxes = [&](TChart*) { calls << QStringLiteral("axes"); };
    chart->OnBeforeDrawSeries = [&](TChart*) { calls << QStringLiteral("series"); };
    chart->OnAfterDraw = [&](TChart*) { calls << QStringLiteral("after"); };
    auto* bars = add<TBarSeries>();
    for (const double y : {30.0, 80.0, 50.0})
        bars->Add(y);
    chart->SetBounds(0, 0, 400, 300);
    chart->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    // repaint paints at once. Showing the window may have painted before, so just the last three
    // calls are compared.
    chart->repaint();
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.mid(calls.size() - 3),
              (QStringList{QStringLiteral("axes"), QStringLiteral("series"), QStringLiteral("after")}));

    TChartSeries* clicked = nullptr;
    // -2 tells a handler that was not called from one called with -1, the value Clicked gives for
    // no hit.
    int index = -2;
    chart->OnClickSeries = [&](TChart*, TChartSeries* Series, int ValueIndex, Qt::MouseButton, int, int) {
        clicked = Series;
        index = ValueIndex;
    };
    const QPoint inBar = bars->BarRect(1).center().toPoint();
    EXPECT_EQ(bars->Clicked(inBar.x(), inBar.y()), 1);
    EXPECT_EQ(bars->Clicked(2, 2), -1);
    QTest::mouseClick(chart.get(), Qt::LeftButton, {}, inBar);
    EXPECT_EQ(clicked, bars);
    EXPECT_EQ(index, 1);

    // Down-right narrows the range, up-left gives it back.
    const TChartAxis& left = *chart->LeftAxis();
    const double before = left.Maximum() - left.Minimum();
    const QRectF plot = chart->ChartRect();
    // Two corners of a square of 80 pixels around the middle of the plot, used forwards to zoom in
    // and backwards to undo it.
    const QPoint from = plot.center().toPoint() - QPoint(40, 40);
    const QPoint to = plot.center().toPoint() + QPoint(40, 40);
    QTest::mousePress(chart.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(chart.get(), to);
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, to);
    EXPECT_LT(left.Maximum() - left.Minimum(), before);
    EXPECT_FALSE(left.Automatic());
    QTest::mousePress(chart.get(), Qt::LeftButton, {}, to);
    QTest::mouseMove(chart.get(), from);
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, from);
    // The drag to the upper left makes the axis automatic again at once. Its old bounds are
    // compared after a repaint, which works them out from the data.
    EXPECT_TRUE(left.Automatic());
    chart->repaint();
    EXPECT_DOUBLE_EQ(left.Maximum() - left.Minimum(), before);
}

} // namespace
} // namespace korvanta::graphics

/*
 * Checks the chart definition by itself: its defaults, the exact bytes it is stored as, its
 * lookups and names, and how far a change travels. StoredChart and the Store functions build the
 * expected bytes without help from the code under test; those bytes are compared with a save, then
 * loaded, saved again and copied with Assign. Lookups go by title without regard to case. The
 * routing table at the end applies one change at a time to a fresh definition and looks at Changed
 * and OnChange of the root.
 */
#include "charts/ChartHelpUtils.h"
#include "runtime/SpeicherManager.h"

#include <QtEndian>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::graphics;

namespace {

using vcl::TPenStyle;

// The stored form written field by field, as the format tables give it: blocks open with their
// absolute end position (patched when the block closes) and the base's Integer1 or IntegerA.
class StoredChart {
public:
    QByteArray Bytes;

    StoredChart& Int(qint32 Value) {
        char le[4];
        qToLittleEndian(Value, le);
        Bytes.append(le, 4);
        return *this;
    }
    // A truth value takes four bytes, as 1 or 0.
    StoredChart& Bool(bool Value) { return Int(Value ? 1 : 0); }
    StoredChart& Float(double Value) {
        char le[8];
        qToLittleEndian(Value, le);
        Bytes.append(le, 8);
        return *this;
    }
    // The length counts UTF-16 units and not bytes, then each unit follows low byte first: X
    // becomes 01 00 00 00 58 00.
    StoredChart& Text(const QString& Value) {
        Int(qint32(Value.size()));
        for (QChar c : Value)
            Bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return *this;
    }
    // A string list: its lines, each followed by CR LF, as one ANSI string.
    StoredChart& Lines(const QByteArray& Text) { return Int(qint32(Text.size())).Raw(Text); }
    StoredChart& Raw(const QByteArray& Data) {
        Bytes.append(Data);
        return *this;
    }
    // The first zero holds the place of the end position, and its offset goes on the stack; the
    // second is the base's integer, which stays 0.
    StoredChart& Begin() {
        m_open.push_back(Bytes.size());
        return Int(0).Int(0);
    }
    // Writes the offset just past the block into the place the innermost open Begin kept. A pen
    // alone is 8 bytes of header and six fields of 4, so its end is 32; starting at offset 8 it
    // would be 40. A call without an open Begin reads an empty stack, so the two must pair up.
    StoredChart& End() {
        qToLittleEndian(qint32(Bytes.size()), Bytes.data() + m_open.back());
        m_open.pop_back();
        return *this;
    }

    StoredChart& Pen(TColor Color, bool Visible = true, TPenStyle Style = TPenStyle::psSolid) {
        // Color, Mode pmCopy, Style, Visible, Width 1, SmallDots
        return Begin().Int(Color).Int(4).Int(int(Style)).Bool(Visible).Int(1).Bool(false).End();
    }
    StoredChart& Font(const QString& Name = QStringLiteral("Ms Sans Serif"), TColor Color = 0,
                      int Size = 10) {
        // Name, Color, Size, Weight, Escapement, Style
        return Begin().Text(Name).Int(Color).Int(Size).Int(0).Int(0).Int(0).End();
    }

private:
    // Offsets, not pointers, because Bytes may move when it grows. The stack lets blocks nest.
    std::vector<qsizetype> m_open;
};

// The call order is the format here, so a field moved in this list moves in the expected bytes.
// The five axes store the same values, but their end positions differ because those count from the
// start of the whole string.
void StoreAxis(StoredChart& s) {
    s.Begin();
    s.Begin().Lines({}).Font().Int(90).End();                       // Titel: Text, LitleFont, Angle
    s.Float(0).Float(0).Bool(false).Bool(true).Bool(true).Float(0); // Minimum .. Increment
    s.Text(QStringLiteral("#,##0.###")).Text({}).Bool(true);        // formats, ExactDateTime
    s.Pen(0, true, TPenStyle::psDashDot).Bool(false);               // Grid, GridCentered
    s.Pen(0).Int(18).Pen(0, false).Int(0);          // Ticks, TickLength, TicksInner, its length
    s.Pen(0, false).Pen(0, false).Int(2).Int(3);    // MinorGrid, MinorTicks, length, count
    s.Pen(0).Bool(false).Bool(false).Int(0);        // Axis, Logarithmic, Inverted, TitleSize
    s.Bool(true).Bool(false).Bool(true).Bool(true); // Labels .. RoundFirstLabel
    s.Int(0).Int(0).Int(10).Int(0).Font();          // LabelsAngle .. LabelStyle, LabelsFont
    s.End();
}

void StoreWall(StoredChart& s, TColor Color) {
    // BrushColor, BrushStyle bsClear, Color, Size, Pen, Dark3D
    s.Begin().Int(0xFFFFFF).Int(1).Int(Color).Int(0).Pen(0).Bool(true).End();
}

void StoreNewLineSeries(StoredChart& s) {
    s.Begin();                     // IntegerA
    s.Int(1).Bool(true).Int(0);    // SerieTyp stLineSeries, Active, FloatPoints (no points)
    s.Int(0xF7D2BF).Pen(0).Pen(0); // SeriesColor, LinePen, BarPen
    s.Bool(false).Bool(true).Bool(false).Bool(false); // ColorEachPoint, Dark3D, Stairs, InvertedStairs
    s.Begin().Bool(true).Int(0).Int(0).Bool(true).Bool(true).Int(4).Bool(true); // pointer .. InflateMargins
    s.Pen(0).Int(0).Int(4).Bool(false).End(); // its Pen, Style spsRand, VertSize, Visible
    s.Bool(true).Text(QStringLiteral("#,###0.###")).Text(QStringLiteral("##0.## %"));
    s.Int(1).Int(0).Text({}); // HorizAxis, VertAxis, Title
    s.Begin().Bool(false).Text(QStringLiteral("X")).Float(1).Int(1).End();
    s.Begin().Bool(false).Text(QStringLiteral("Linie")).Float(1).Int(0).End();
    s.Begin().Pen(0xFFFFFF).Int(20).Int(0x80FFFF).Bool(false); // Marks: Arrow, ArrowLength, BackColor, Clip
    s.Font(QStringLiteral("Arial"), 0, 8).Pen(0).Int(2).Bool(false).Bool(true).End();
    s.Int(0).Int(1).Bool(true).Float(0).Int(70).Int(0).Bool(true).Bool(true); // BarStyle .. AutoMarkPosition
    s.Int(0).Int(0).Int(0);                      // LineBrush, BarBrushColor, BarBrushStyle
    s.Int(2).Int(0xFFFFFF).Int(0).Font().Pen(0); // ShapeAlignment .. ShapePen
    s.Bool(false).Int(0).Text(QStringLiteral("Beschriftung")).Bool(false);
    s.Float(1).Float(10).Float(1).Float(10).Int(0).Text({}); // ShapeX0 .. ShapeXYStyle, Name
    s.End();
}

QByteArray StoredDefaultChartWithOneLineSeries() {
    StoredChart s;
    // The outermost block encloses everything, so its end position equals the length of the
    // result.
    s.Begin();
    // Title: Text, Visible, LitleFont, Frame, AdjustFrame, Alignment, Color, BrushColor, BrushStyle
    s.Begin().Lines("Diagramm\r\n").Bool(true).Font(QStringLiteral("Arial"), 0xFF0000, 8).Pen(0, false);
    // 0xFF000000 is too large for a positive qint32; the cast keeps the bits, which are stored as
    // 00 00 00 FF.
    s.Bool(true).Int(2).Int(qint32(0xFF000000)).Int(qint32(0xFF000000)).Int(0).End();
    s.Int(1);
    StoreNewLineSeries(s);
    s.Text({}).Bool(true).Int(3).Bool(true).Bool(false).Int(8); // FileName .. AnimatedZoomSteps
    for (int axis = 0; axis < 5; ++axis)
        StoreAxis(s);
    s.Bool(true).Int(0x20000000).Bool(true); // AxisVisible, BackColor, View3DWalls
    StoreWall(s, 0xFFFF);
    StoreWall(s, 0xFFFFFF);
    StoreWall(s, 0x20000000);
    s.Int(15);
    s.Begin().Int(345).Int(0).Bool(true).Int(15).Int(345).Int(0).Int(0).Int(100).Bool(true).End();
    s.Int(4).Int(3).Int(3).Int(4); // margins bottom, left, right, top
    // Legend
    s.Begin().Int(1).Int(0xFFFFFF).Int(12).Pen(0, false).Int(0).Font(QStringLiteral("Arial"), 0, 8).Pen(0);
    s.Int(0).Bool(false).Int(0).Bool(true).Int(0).Int(3).Int(1).Int(10).Bool(true).End();
    s.Begin().Int(0).Int(0xFFFF).Int(0xFFFFFF).Bool(false).End(); // Gradient
    s.Text({}).Bool(false).Int(0);                                // back image
    s.End();
    return s.Bytes;
}

} // namespace

TEST(TTmpChart, ANewDefinitionHasTheDefaultTitleAxesWallsAndMargins) {
    TTmpChart chart;
    EXPECT_EQ(chart.Title()->Text(), QStringList{QStringLiteral("Diagramm")});
    EXPECT_EQ(chart.TmpSeries()->Count(), 0);
    for (TChartAchse* axis :
         {chart.LeftAxis(), chart.TopAxis(), chart.RightAxis(), chart.BottomAxis(), chart.DepthAxis()}) {
        EXPECT_TRUE(axis->AutomaticMinimum());
        EXPECT_TRUE(axis->AutomaticMaximum());
        EXPECT_FALSE(axis->Automatic());
        EXPECT_EQ(axis->TickLength(), 18);
        EXPECT_EQ(axis->Grid()->Style(), TPenStyle::psDashDot);
    }
    EXPECT_EQ(chart.LeftWall()->Color(), 0xFFFF);
    EXPECT_EQ(chart.MarginBottom(), 4);
    EXPECT_EQ(chart.MarginLeft(), 3);
    EXPECT_EQ(chart.MarginRight(), 3);
    EXPECT_EQ(chart.MarginTop(), 4);
    // Setting up the defaults must not count as a change.
    EXPECT_FALSE(chart.Changed);
}

TEST(TTmpChart, FreeingADefinitionFreesEveryPart) {
    // Compared with the value at the start rather than with 0, because other objects may already
    // be counted.
    const int start = SpeicherManager().GlobalAllocCounter;
    {
        // The inner scope ends the definition before the last comparison. The check inside it
        // shows that the parts are counted at all; without it, a counter that never moved would
        // pass.
        TTmpChart chart;
        chart.TmpSeries()->Add(TSerieTyp::stBarSeries)->FloatPoints()->AddXY(1, 2, QStringLiteral("a"));
        chart.TmpSeries()->Add(TSerieTyp::stChapeSeries);
        EXPECT_GT(SpeicherManager().GlobalAllocCounter, start);
    }
    EXPECT_EQ(SpeicherManager().GlobalAllocCounter, start);
}

TEST(TTmpChart, TheStoredFormOfADefaultDefinitionWithOneSeries) {
    TTmpChart chart;
    chart.TmpSeries()->Add(TSerieTyp::stLineSeries);
    const QByteArray expected = StoredDefaultChartWithOneLineSeries();
    // Saving is checked against bytes built by hand, because a mistake shared by saving and
    // loading would cancel out in a round trip. Hex text makes the differing byte easy to find in
    // a failure.
    EXPECT_EQ(chart.SaveToString().bytes().toHex(' '), expected.toHex(' '));

    TTmpChart back;
    ASSERT_TRUE(back.LoadFromString(AnsiString::fromBytes(expected)));
    ASSERT_EQ(back.TmpSeries()->Count(), 1);
    EXPECT_EQ(back.TmpSeries()->Items(0)->SerieTyp(), TSerieTyp::stLineSeries);
    EXPECT_EQ(back.SaveToString().bytes(), expected);

    TTmpChart copy;
    copy.Assign(&back);
    EXPECT_EQ(copy.SaveToString().bytes(), expected);
}

TEST(TTmpChart, AnOrdinalThisProgramDoesNotKnowIsKeptThroughTheStoredForm) {
    TTmpChart chart;
    // 42 is none of the styles the program names. It has to survive as a plain number, so a load
    // must not reset or clamp ordinals it does not know.
    chart.Legend()->SetTextStyle(TLegendTextStyle(42));
    TTmpChart back;
    ASSERT_TRUE(back.LoadFromString(chart.SaveToString()));
    EXPECT_EQ(int(back.Legend()->TextStyle()), 42);
}

TEST(TTmpSeries, ASeriesAddedAsBarHasTheSeriesDefaults) {
    TTmpChart chart;
    TTmpSerie* serie = chart.TmpSeries()->Add(TSerieTyp::stBarSeries);
    EXPECT_EQ(serie->SerieTyp(), TSerieTyp::stBarSeries);
    EXPECT_EQ(serie->Title(), QString());
    EXPECT_EQ(serie->YValues()->Name(), QStringLiteral("Linie"));
    EXPECT_EQ(serie->BarWidthPercent(), 70);
    EXPECT_TRUE(serie->Marks()->Visible());
    // Inside a series the marks start with smsLabel, while a TTmpMarks created alone starts with
    // the item Wert, as the pick list test shows.
    EXPECT_EQ(serie->Marks()->Style(), TSeriesMarksStyle::smsLabel);
    EXPECT_EQ(serie->Marks()->StyleItem(), QStringLiteral("Beschriftung"));
}

TEST(TTmpSeries, IndexOfNameFindsByTitleWithoutRegardToCaseAndNeverByName) {
    TTmpSeries series;
    // The first entry carries the searched text as its name, the second as its title; the expected
    // index 1 shows that titles decide.
    series.Add(TSerieTyp::stLineSeries)->SetName(QStringLiteral("Linie1"));
    series.Items(0)->SetTitle(QStringLiteral("Umsatz"));
    series.Add(TSerieTyp::stLineSeries)->SetTitle(QStringLiteral("Linie1"));
    series.Add(TSerieTyp::stLineSeries)->SetTitle(QStringLiteral("Öl"));
    EXPECT_EQ(series.IndexOfName(QStringLiteral("LINIE1")), 1);
    EXPECT_EQ(series.IndexOfName(QStringLiteral("öL")), 2);
    EXPECT_EQ(series.IndexOfName(QStringLiteral("Linie")), -1);
}

TEST(TTmpSeries, CreateAutoNameTakesTheFirstFreeNumber) {
    TTmpSeries series;
    EXPECT_EQ(series.CreateAutoName(TSerieTyp::stBarSeries), QStringLiteral("Balken1"));
    series.Add(TSerieTyp::stBarSeries)->SetTitle(QStringLiteral("Balken1"));
    // The lower-case balken2 blocks number 2, because lookups by title ignore case and would not
    // tell it from Balken2.
    series.Add(TSerieTyp::stBarSeries)->SetTitle(QStringLiteral("balken2"));
    EXPECT_EQ(series.CreateAutoName(TSerieTyp::stBarSeries), QStringLiteral("Balken3"));
    EXPECT_EQ(series.CreateAutoName(TSerieTyp::stPieSeries), QStringLiteral("Kreis1"));
}

TEST(TTmpSeries, KindNamesAndKindsByName) {
    EXPECT_EQ(TTmpSeries::GetSeriesName(TSerieTyp::stNoneSerie), QString());
    EXPECT_EQ(TTmpSeries::GetSeriesName(TSerieTyp::stHorizBarSeries), QStringLiteral("Horizontalbalken"));
    EXPECT_EQ(TTmpSeries::GetSeriesName(TSerieTyp::stChapeSeries), QStringLiteral("Fehler in GetSeriesName"));
    EXPECT_EQ(TTmpSeries::GetSeriesName(TSerieTyp(99)), QStringLiteral("Fehler in GetSeriesName"));
    EXPECT_EQ(TTmpSeries::GetSeriesTypOverString(QStringLiteral("bereich")), TSerieTyp::stAreaSeries);
    EXPECT_EQ(TTmpSeries::GetSeriesTypOverString(QStringLiteral("RECHTECKLINIE")),
              TSerieTyp::stFastLineSeries);
    // The error text must not lead back to a kind, although GetSeriesName returns it for a shape.
    EXPECT_EQ(TTmpSeries::GetSeriesTypOverString(QStringLiteral("Fehler in GetSeriesName")),
              TSerieTyp::stNoneSerie);
    EXPECT_EQ(TTmpSeries::GetSeriesTypOverString(QString()), TSerieTyp::stNoneSerie);
}

TEST(TAchseTitel, TextOhneCrJoinsTheLinesWithoutABreakAtTheEnd) {
    TAchseTitel title;
    EXPECT_EQ(title.TextOhneCr(), QString());
    title.SetText({QStringLiteral("Umsatz"), QStringLiteral("2024")});
    EXPECT_EQ(title.TextOhneCr(), QStringLiteral("Umsatz\r\n2024"));
    // An empty last line still counts as a line, so the break before it stays. Cutting trailing
    // breaks off the joined text would lose it.
    title.SetText({QStringLiteral("Umsatz"), QString()});
    EXPECT_EQ(title.TextOhneCr(), QStringLiteral("Umsatz\r\n"));
}

TEST(ChartPickLists, NamesByOrdinal) {
    EXPECT_EQ(TTmpSeriesPointer::StyleText().split(QStringLiteral("\r\n")).size(), 8);
    EXPECT_EQ(TTmpMarks::StyleText().split(QStringLiteral("\r\n")).size(), 9);
    EXPECT_EQ(TTmpLegend::LegendStyleText(),
              QStringLiteral("Automatisch\r\nReihennamen\r\nReihenwerte\r\nLetzter Wert"));
    // value(5) gives an empty string for a short list instead of reading past its end, so a
    // missing entry fails the comparison and does not crash the test.
    EXPECT_EQ(TTmpLegend::TextStyleText().split(QStringLiteral("\r\n")).value(5), QStringLiteral("X-Wert"));
    EXPECT_EQ(TTmpSerie::GetShapeXYStyleText(), QStringLiteral("Pixel\r\nAchsen\r\nAchsen-Ursprung"));
    EXPECT_EQ(TTmpSerie::GetShapeXYStyleName(TChartShapeXYStyle::xysAxisOrigin),
              QStringLiteral("Achsen-Ursprung"));

    TTmpSeriesPointer pointer;
    pointer.SetStyle(TSeriesPointerStyle::spsRombus);
    EXPECT_EQ(pointer.StyleItem(), QStringLiteral("Rombus"));
    // The eight styles have ordinals 0 to 7, so 8 is the first without a name and gives an empty
    // string.
    pointer.SetStyle(TSeriesPointerStyle(8));
    EXPECT_EQ(pointer.StyleItem(), QString());
    TTmpMarks marks;
    EXPECT_EQ(marks.StyleItem(), QStringLiteral("Wert"));
    marks.SetStyle(TSeriesMarksStyle::smsXY);
    EXPECT_EQ(marks.StyleItem(), QStringLiteral("Fehler"));
}

TEST(TTmpChart, ClearSeriesEmptiesTheValuesOfTheSeriesWithThatTitle) {
    TTmpChart chart;
    TTmpSerie* serie = chart.TmpSeries()->Add(TSerieTyp::stLineSeries);
    serie->SetTitle(QStringLiteral("Umsatz"));
    serie->FloatPoints()->AddXY(1, 2, {});
    chart.ClearSeries(QStringLiteral("Kosten"));
    EXPECT_EQ(serie->FloatPoints()->Count(), 1);
    // The match ignores case. The points go but the series stays in the definition, so serie can
    // still be read.
    chart.ClearSeries(QStringLiteral("UMSATZ"));
    EXPECT_EQ(serie->FloatPoints()->Count(), 0);
}

struct RoutingCase {
    // Becomes the end of the test's name, so it has to be unique and may hold letters, digits and
    // underscores.
    const char* Name;
    std::function<void(TTmpChart&)> Change;
    bool ReachesTheRoot;
};

class ChangeRouting : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(ChangeRouting, ReachesTheRootOrStops) {
    TTmpChart chart;
    TTmpSerie* serie = chart.TmpSeries()->Add(TSerieTyp::stLineSeries);
    serie->FloatPoints()->AddXY(1, 2, {});
    // Adding the series reports changes itself, so the flag is cleared and OnChange attached after
    // the set-up; that way just the change under test counts.
    chart.Changed = false;
    int notified = 0;
    chart.OnChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &chart);
        ++notified;
    };
    GetParam().Change(chart);
    EXPECT_EQ(chart.Changed, GetParam().ReachesTheRoot);
    // A new series reports twice: joining the list and taking its kind.
    EXPECT_EQ(notified > 0, GetParam().ReachesTheRoot);
}

// Properties of pens, fonts, marks and series climb to the root. Points and the lines of the chart
// title do not, so Changed says nothing about them. A top margin of 4 is the default already, and
// setting an equal value reports nothing.
INSTANTIATE_TEST_SUITE_P(
    TTmpChart, ChangeRouting,
    ::testing::Values(
        RoutingCase{"AnAxisGridPen", [](TTmpChart& c) { c.LeftAxis()->Grid()->SetColor(clRed); }, true},
        RoutingCase{"AnAxisTitleFont", [](TTmpChart& c) { c.DepthAxis()->Titel()->LitleFont()->SetSize(12); },
                    true},
        RoutingCase{"TheLegendFrame", [](TTmpChart& c) { c.Legend()->Frame()->SetWidth(3); }, true},
        RoutingCase{"ASeriesMarksFrame",
                    [](TTmpChart& c) { c.TmpSeries()->Items(0)->Marks()->Frame()->SetVisible(false); }, true},
        RoutingCase{"ASeriesTitle",
                    [](TTmpChart& c) { c.TmpSeries()->Items(0)->SetTitle(QStringLiteral("A")); }, true},
        RoutingCase{"ANewSeries", [](TTmpChart& c) { c.TmpSeries()->Add(TSerieTyp::stPieSeries); }, true},
        RoutingCase{"AnEqualValue", [](TTmpChart& c) { c.SetMarginTop(4); }, false},
        RoutingCase{"APoint", [](TTmpChart& c) { c.TmpSeries()->Items(0)->FloatPoints()->Items(0)->SetY(5); },
                    false},
        RoutingCase{"ANewPoint",
                    [](TTmpChart& c) { c.TmpSeries()->Items(0)->FloatPoints()->AddXY(3, 4, {}); }, false},
        RoutingCase{"TheTitleLines", [](TTmpChart& c) { c.Title()->SetText({QStringLiteral("Umsatz")}); },
                    false}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.Name); });

/*
 * Checks the text form of a chart series: one line of fields, each closed by ";", written by
 * WritePropertiesToString and taken back by ReadPropertiesFromString. Many tests write a series,
 * read the line into a second one of the same kind and compare the two, by getters or by the bytes
 * SaveToString gives. Others feed hand-made lines to pin what short, empty or malformed input
 * leaves behind. The points group at the end of the line has tests of its own, up to a random
 * comparison with a plain loop of AddXY calls. Expected texts depend on the decimal separator in
 * force.
 */
#include "charts/ChartHelpUtils.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/Tokenizer.h"

#include <gtest/gtest.h>

#include <random>

using namespace korvanta;
using namespace korvanta::graphics;

namespace {

// What a new line series with an empty title writes, field by field (German settings).
const QString kNewLineSeriesLine = QStringLiteral(
    "Linie;;16241343;0;4;0;1;1;0;0;1;1;0;0;1;0;0;1;1;4;4;1;0;4;0;1;1;0;0;0;1;#,###0.###;##0.## %;1;0;"
    "0;X;1;1;0;Linie;1;0;16777215;4;0;1;1;0;20;8454143;0;Arial;0;8;0;0;0;0;4;0;1;1;0;2;0;1;"
    "0;1;1;0;70;0;1;1;0;4;0;1;1;0;0;0;0;0;2;16777215;0;Ms Sans Serif;0;10;0;0;0;0;4;0;1;1;0;"
    "0;0;Beschriftung;0;1;10;1;10;0;");

// The split yields one empty string too many: "a;b;" gives three parts but two fields. An index
// into the result is the field's place in the line, counted from 0, which the tests below use for
// fields 70 and 102.
QStringList Fields(const QString& Line) {
    QStringList fields = Line.split(u';');
    fields.removeLast(); // behind the last ";"
    return fields;
}

// Comparing saved bytes catches a difference in any saved property, also in one the test does not
// name.
QByteArray Stored(TTmpSerie& Serie) {
    return Serie.SaveToString().bytes();
}

class SeriesText : public ::testing::Test {
protected:
    // Declared before series, so the German settings are in force while it is built and until
    // after it is destroyed.
    ScopedFormatSettings german{TFormatSettings::German()};
    TTmpSeries series;
};

} // namespace

TEST_F(SeriesText, ANewLineSeriesWritesTheDefaultLineAndReadsItBackUnchanged) {
    TTmpSerie* serie = series.Add(TSerieTyp::stLineSeries);
    EXPECT_EQ(serie->WritePropertiesToString(), kNewLineSeriesLine);

    TTmpSerie* back = series.Add(TSerieTyp::stLineSeries);
    back->ReadPropertiesFromString(kNewLineSeriesLine);
    EXPECT_EQ(Stored(*back), Stored(*serie));
}

TEST_F(SeriesText, AnEmptyTitleLeavesAnEmptyFieldAfterTheKindName) {
    TTmpSerie* serie = series.Add(TSerieTyp::stBarSeries);
    serie->SetSeriesColor(0xFF);
    const QString line = serie->WritePropertiesToString();
    EXPECT_TRUE(line.startsWith(QStringLiteral("Balken;;255;"))) << line.toStdString();
    TTmpSerie* back = series.Add(TSerieTyp::stBarSeries);
    back->SetTitle(QStringLiteral("alt"));
    back->ReadPropertiesFromString(line);
    EXPECT_EQ(back->Title(), QString());
    EXPECT_EQ(back->SeriesColor(), 0xFF);
}

TEST_F(SeriesText, EveryFieldOfEveryGroupTravels) {
    TTmpSerie* serie = series.Add(TSerieTyp::stHorizBarSeries);
    serie->SetTitle(QStringLiteral("Umsätze"));
    serie->SetSeriesColor(TColor(0xFF000005)); // a system colour: negative in the text
    serie->LinePen()->SetStyle(vcl::TPenStyle::psDot);
    serie->BarPen()->SetSmallDots(true);
    serie->SeriesPointer()->SetStyle(TSeriesPointerStyle::spsKreuz);
    serie->SeriesPointer()->Pen()->SetWidth(3);
    serie->XValues()->SetDateTime(true);
    serie->YValues()->SetMultiplier(0.001);
    serie->Marks()->Font()->SetStyle(vcl::TFontStyle::fsBold | vcl::TFontStyle::fsStrikeOut);
    serie->Marks()->Frame()->SetColor(-1);
    serie->Marks()->SetClip(true);
    serie->SetMultiBar(TMultiBar::mbStacked100);
    serie->SetBarWidthPercent(-5);
    serie->SetShapeY1(-1234567.125);
    serie->SetShapeXYStyle(TChartShapeXYStyle::xysAxisOrigin);
    serie->FloatPoints()->AddXY(-0.5, 1e6, QStringLiteral("Jan"));
    const QString line = serie->WritePropertiesToString();
    // The 109 fields include the point count, which stands last of them at index 108. The point
    // adds its X and Y, and no field for the label "Jan".
    EXPECT_EQ(Fields(line).size(), 111); // 109 and one point

    TTmpSerie* back = series.Add(TSerieTyp::stHorizBarSeries);
    back->ReadPropertiesFromString(line);
    serie->FloatPoints()->Items(0)->SetXLabel({}); // labels do not travel
    EXPECT_EQ(Stored(*back), Stored(*serie));
    EXPECT_EQ(back->WritePropertiesToString(), line);
}

struct YOriginCase {
    const char* Name;
    TFormatSettings Settings;
    const char* Written;
};

class SeriesTextYOrigin : public ::testing::TestWithParam<YOriginCase> {};

TEST_P(SeriesTextYOrigin, IsWrittenWithTheProgramsSeparatorAndReadWithEither) {
    ScopedFormatSettings settings(GetParam().Settings);
    TTmpSeries series;
    TTmpSerie* serie = series.Add(TSerieTyp::stBarSeries);
    serie->SetYOrigin(2.5);
    const QString line = serie->WritePropertiesToString();
    // Field 70 holds YOrigin. value() returns an empty string when the line is too short, so the
    // check fails instead of running past the list.
    EXPECT_EQ(Fields(line).value(70), QString::fromLatin1(GetParam().Written));
    for (const TFormatSettings& reading : {TFormatSettings::German(), TFormatSettings::English()}) {
        // The inner settings replace the writing ones for one pass, so each line is read under
        // both: "2,5" also with English settings and "2.5" also with German ones. A new series per
        // pass keeps an earlier 2.5 from passing the check.
        ScopedFormatSettings readingSettings(reading);
        TTmpSerie* back = series.Add(TSerieTyp::stBarSeries);
        back->ReadPropertiesFromString(line);
        EXPECT_EQ(back->YOrigin(), 2.5);
    }
}

INSTANTIATE_TEST_SUITE_P(SeriesText, SeriesTextYOrigin,
                         ::testing::Values(YOriginCase{"German", TFormatSettings::German(), "2,5"},
                                           YOriginCase{"English", TFormatSettings::English(), "2.5"}),
                         [](const ::testing::TestParamInfo<YOriginCase>& info) {
                             // GoogleTest puts this at the end of the test name, so it has to be
                             // unique in the suite and free of spaces and punctuation.
                             return std::string(info.param.Name);
                         });

TEST_F(SeriesText, TheShapeTextKeepsItsLineBreaksAsControlCharacters) {
    TTmpSerie* serie = series.Add(TSerieTyp::stChapeSeries);
    serie->SetShapeText(QStringLiteral("Umsatz\r\n2024 €"));
    const QString line = serie->WritePropertiesToString();
    EXPECT_FALSE(line.contains(u'\n'));
    // Here \r has become \x02 and \n has become \x01, which keeps the series on one line. The
    // literal is cut after \x01 because a hex escape takes all hex digits behind it and would
    // swallow "2024".
    EXPECT_EQ(Fields(line).value(102), QStringLiteral("Umsatz\x02\x01"
                                                      "2024 €"));
    TTmpSerie* back = series.Add(TSerieTyp::stChapeSeries);
    back->ReadPropertiesFromString(line);
    EXPECT_EQ(back->ShapeText(), QStringLiteral("Umsatz\r\n2024 €"));

    // A letter the ANSI code page lacks becomes its transliteration, a sign none fits "?".
    serie->SetShapeText(QStringLiteral("Ω ☃"));
    back->ReadPropertiesFromString(serie->WritePropertiesToString());
    EXPECT_EQ(back->ShapeText(), QStringLiteral("O ?"));
}

TEST_F(SeriesText, AShapeSeriesNamesNoKindSoAReaderByKindSkipsIt) {
    const QString line = series.Add(TSerieTyp::stChapeSeries)->WritePropertiesToString();
    EXPECT_EQ(Fields(line).value(0), QStringLiteral("Fehler in GetSeriesName"));
    EXPECT_EQ(TTmpSeries::GetSeriesTypOverString(Fields(line).value(0)), TSerieTyp::stNoneSerie);
}

TEST_F(SeriesText, ReadingNeverChangesTheKind) {
    TTmpSerie* pie = series.Add(TSerieTyp::stPieSeries);
    // The line starts with the kind name of a bar series, yet pie keeps the kind it was added
    // with. A caller has to pick the kind before reading the rest.
    pie->ReadPropertiesFromString(series.Add(TSerieTyp::stBarSeries)->WritePropertiesToString());
    EXPECT_EQ(pie->SerieTyp(), TSerieTyp::stPieSeries);
}

TEST_F(SeriesText, ReadingRaisesNoChangeNotification) {
    TTmpChart chart;
    TTmpSerie* serie = chart.TmpSeries()->Add(TSerieTyp::stLineSeries);
    TTmpSerie source;
    source.SetTitle(QStringLiteral("Neu"));
    source.FloatPoints()->AddXY(1, 2, {});
    // Reset after the series is in place, and the handler is set later still, so what the checks
    // see can only come from the read.
    chart.Changed = false;
    int notified = 0;
    chart.OnChange = [&](QObject*) { ++notified; };
    serie->ReadPropertiesFromString(source.WritePropertiesToString());
    EXPECT_EQ(serie->Title(), QStringLiteral("Neu"));
    EXPECT_EQ(serie->FloatPoints()->Count(), 1);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(chart.Changed);
}

TEST_F(SeriesText, AnEmptyTextReadsNothing) {
    TTmpSerie* serie = series.Add(TSerieTyp::stLineSeries);
    serie->ReadPropertiesFromString({});
    EXPECT_EQ(serie->WritePropertiesToString(), kNewLineSeriesLine);
}

TEST_F(SeriesText, ALineCutShortReadsZerosAndEmptyTextsNotTheDefaults) {
    TTmpSerie* serie = series.Add(TSerieTyp::stLineSeries);
    // Nine fields: kind, title, colour and the six of the line pen. LinePen is therefore read as
    // visible, while BarPen finds no field left and ends up hidden with width 0.
    serie->ReadPropertiesFromString(QStringLiteral("Linie;Kurz;255;0;4;0;1;1;0;"));
    EXPECT_EQ(serie->Title(), QStringLiteral("Kurz"));
    EXPECT_EQ(serie->SeriesColor(), 255);
    EXPECT_TRUE(serie->LinePen()->Visible());
    EXPECT_FALSE(serie->BarPen()->Visible());
    EXPECT_EQ(serie->BarPen()->Width(), 0);
    EXPECT_FALSE(serie->Active());
    EXPECT_EQ(serie->ValueFormat(), QString());
    EXPECT_EQ(serie->XValues()->Name(), QString());
    EXPECT_EQ(serie->Marks()->Font()->Name(), QString());
    EXPECT_EQ(serie->ShapeX1(), 0);
    EXPECT_EQ(serie->ShapeText(), QString());
    EXPECT_EQ(serie->FloatPoints()->Count(), 0);
}

TEST_F(SeriesText, TheUnquotedFormShiftsTheFieldsBehindATextHoldingASeparator) {
    TTmpSerie* serie = series.Add(TSerieTyp::stLineSeries);
    // The line now starts "Linie;A;B;", so the title ends at "A" and the colour is read from "B".
    // The later fields are one place off as well.
    serie->SetTitle(QStringLiteral("A;B"));
    TTmpSerie* back = series.Add(TSerieTyp::stLineSeries);
    back->ReadPropertiesFromString(serie->WritePropertiesToString());
    EXPECT_EQ(back->Title(), QStringLiteral("A"));
    EXPECT_EQ(back->SeriesColor(), 0); // "B" is no number
}

// Group is a points group as it stands in a line: the count, then X and Y of each point. Added
// lists what must come out behind the point already there.
struct PointsCase {
    const char* Name;
    const char* Group;
    QList<std::pair<double, double>> Added;
};

class SeriesTextPoints : public ::testing::TestWithParam<PointsCase> {};

TEST_P(SeriesTextPoints, AreAppendedWithoutLabels) {
    TFloatPoints points;
    points.AddXY(7, 8, QStringLiteral("alt"));
    TTokenizer tokens(QString::fromUtf8(GetParam().Group), QStringLiteral(";"), 1);
    points.ReadPropertiesFromString(tokens);
    const auto& added = GetParam().Added;
    ASSERT_EQ(points.Count(), 1 + added.size());
    EXPECT_EQ(points.Items(0)->XLabel(), QStringLiteral("alt"));
    for (int i = 0; i < added.size(); ++i) {
        EXPECT_EQ(points.Items(i + 1)->X(), added[i].first);
        EXPECT_EQ(points.Items(i + 1)->Y(), added[i].second);
        EXPECT_EQ(points.Items(i + 1)->XLabel(), QString());
    }
}

// The count is one limit and the fields present are the other: 999999999 with two fields gives one
// point, while 0, -3 and "zwei" give none. Either decimal mark is read in the values, and "x"
// counts as 0, so "1;x;2;" gives (0, 2).
INSTANTIATE_TEST_SUITE_P(
    SeriesText, SeriesTextPoints,
    ::testing::Values(PointsCase{"TwoPoints", "2;1;2;3,5;4;", {{1, 2}, {3.5, 4}}},
                      PointsCase{"APointWithADecimalPoint", "1;3.5;-4;", {{3.5, -4}}},
                      PointsCase{"ACountBeyondTheFieldsReadsThoseThere", "999999999;1;2;", {{1, 2}}},
                      PointsCase{"ACountOfZero", "0;1;2;", {}}, PointsCase{"ANegativeCount", "-3;1;2;", {}},
                      PointsCase{"ACountThatIsNoNumber", "zwei;1;2;", {}},
                      PointsCase{"NoFieldsAtAll", "", {}},
                      PointsCase{"AValueThatIsNoNumber", "1;x;2;", {{0, 2}}}),
    [](const ::testing::TestParamInfo<PointsCase>& info) { return std::string(info.param.Name); });

TEST_F(SeriesText, PointsAreWrittenAsCountThenXAndY) {
    TFloatPoints points;
    points.AddXY(1, 2, QStringLiteral("Jan"));
    points.AddXY(3.5, 4, {});
    EXPECT_EQ(points.WritePropertiesToString(), QStringLiteral("2;1;2;3,5;4;"));
}

namespace {

// The points group as reading it added each point once: the count, then X and Y through the
// tolerant number reading, one AddXY per point.
void ReadPointsOneByOne(TFloatPoints& Points, const QString& Group) {
    TTokenizer tokens(Group, QStringLiteral(";"), 1);
    const int count = StrToLongDef(tokens.TokenNext(), 0);
    // The end is tested once per point and not before Y, so "2;1;" still adds a point for the lone
    // X.
    for (int i = 0; i < count && !tokens.TokenEnd(); ++i) {
        // X and Y are read in separate statements because C++ leaves the order of evaluating call
        // arguments open; inside one AddXY call they could change places.
        const double x = StrToFloatDefEx(tokens.TokenNextView(), 0);
        const double y = StrToFloatDefEx(tokens.TokenNextView(), 0);
        Points.AddXY(x, y, QString());
    }
}

void ExpectSamePoints(const TFloatPoints& Read, const TFloatPoints& Added, int Round) {
    SCOPED_TRACE(Round);
    ASSERT_EQ(Read.Count(), Added.Count());
    for (int i = 0; i < Added.Count(); ++i) {
        EXPECT_EQ(Read.Items(i)->X(), Added.Items(i)->X()) << i;
        EXPECT_EQ(Read.Items(i)->Y(), Added.Items(i)->Y()) << i;
        EXPECT_EQ(Read.Items(i)->XLabel(), Added.Items(i)->XLabel()) << i;
        EXPECT_EQ(Read.Items(i)->Changed(), Added.Items(i)->Changed()) << i;
        EXPECT_EQ(Read.Items(i)->Index(), i);
    }
    EXPECT_EQ(Read.Changed, Added.Changed);
}

} // namespace

// Points read from a line become objects only when someone asks for one. Through random mixes of
// reading and every list operation the list must look as if each point had been added on reading:
// the same points, labels, change marks, order and stored bytes.
TEST_F(SeriesText, ReadPointsActAsPointsAddedOneByOneThroughEveryListOperation) {
    // With so few texts, equal Y values turn up often, and Sort has to settle such ties the same
    // way in both lists.
    const QStringList fields = {QStringLiteral("0"),   QStringLiteral("1"),       QStringLiteral("-2"),
                                QStringLiteral("3,5"), QStringLiteral("0,25"),    QStringLiteral("x"),
                                QString(),             QStringLiteral("1.000,5"), QStringLiteral("7")};
    // A fixed seed and a plain remainder instead of a library distribution give the same sequence
    // on every run, so a failing round can be repeated.
    std::mt19937 random(204);
    // Gives 0 to n - 1 and must not get n = 0, which is why the cases below check Count first.
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 300; ++round) {
        TFloatPoints read;
        TFloatPoints added;
        for (int step = 0; step < 10; ++step) {
            switch (below(9)) {
            case 0:
            case 1:
            case 2: {
                // The count runs from -1 to 6 and the number of fields from 0 to 13, drawn apart,
                // so groups can come out too short, too long, odd or exact.
                QString group = QString::number(below(8) - 1) + u';';
                for (int i = below(14); i > 0; --i)
                    group += fields[below(int(fields.size()))] + u';';
                TTokenizer tokens(group, QStringLiteral(";"), 1);
                read.ReadPropertiesFromString(tokens);
                ReadPointsOneByOne(added, group);
                break;
            }
            case 3:
                read.AddXY(9, 9, QStringLiteral("neu"));
                added.AddXY(9, 9, QStringLiteral("neu"));
                break;
            case 4:
                if (added.Count() > 0) {
                    const int at = below(added.Count());
                    read.Delete(at);
                    added.Delete(at);
                }
                break;
            case 5:
                read.Sort(QStringLiteral("Y"));
                added.Sort(QStringLiteral("Y"));
                break;
            case 6:
                if (added.Count() > 1) {
                    const int from = below(added.Count());
                    const int to = below(added.Count());
                    read.Items(from)->SetIndex(to);
                    added.Items(from)->SetIndex(to);
                }
                break;
            case 7:
                if (below(2) == 0) {
                    read.Clear();
                    added.Clear();
                } else {
                    read.Changed = false;
                    added.Changed = false;
                }
                break;
            default:
                EXPECT_EQ(read.SaveToString().bytes(), added.SaveToString().bytes());
                break;
            }
            // Count alone is compared here: Items would turn read points into objects, and the
            // following operations would no longer meet them as they were read.
            ASSERT_EQ(read.Count(), added.Count());
        }
        // Saving in about half the rounds lets either the saving or the calls to Items in
        // ExpectSamePoints be the first to touch points that are not objects yet.
        if (below(2) == 0)
            EXPECT_EQ(read.SaveToString().bytes(), added.SaveToString().bytes());
        ExpectSamePoints(read, added, round);
    }
}

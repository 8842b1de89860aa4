// The chart's member words for scripts on a running window: points and series added at chart and
// series level, the series' words, its value lists and marks with their pen and font words, the
// word tables against the read and write handlers, the list's text for an index outside it; and the
// popup and image-list words of charts and grids.
#include "GridsAndChartFixture.h"

#include "controls/ChartEx.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/TvEx.h"
#include "holders/UserChartObj.h"
#include "interpreter/InterPr.h"
#include "model/UserControls.h"
#include "window/ControlParser.h"

#include "TVJobs.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "drawing/CustomImageList.h"
#include "forms/ControlCore.h"
#include "runtime/ObjectRegistry.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace korvanta::test {

namespace {

using graphics::TChartSeries;

// Runs short scripts against the chart and grids of a running window and compares the outcome
// twice: through the script globals N, S and B, and directly on the chart, menu and image list
// objects. Each Run is a script of its own, but the window lives for the whole test, so what one
// script leaves on the chart is what the next one finds. The accessors look their object up on
// each call, so a test may clear or rebuild the chart between two uses.
class ControlParserChartTest : public TGridsAndChartTest {
protected:
    // The call to the base has to stay, because the grids and the chart the tests work on are set
    // up there; Menu1 is added so that the popup words have a menu to name.
    void AddControls(TUserControls* Top) override {
        TGridsAndChartTest::AddControls(Top);
        AddHolder(Top, otPopupMenu, "Menu1", QRect(470, 220, 24, 24));
    }
    // The popup test installs a presenter that captures a local counter by reference. Left in
    // place it would outlive that counter, so it is removed before the window goes.
    void TearDown() override {
        SetPopupMenuPresenter({});
        TGridsAndChartTest::TearDown();
    }
    // The index goes to the chart unchecked, so tests assert the series count first. The pointer
    // should not be kept across a script that clears the chart.
    TChartSeries* series(int Index) const { return chart->Series(Index); }
    // The name leads to the placeholder component on the form; the menu that grids and charts are
    // linked to is the object behind it, and that one is compared.
    TPopupMenu* menu1() const {
        return qobject_cast<TNonVisiblePopupMenuComponentHelper*>(Control("Menu1"))->PopupMenu();
    }
    // Same detour as for the menu: the tests compare the list behind the placeholder, not the
    // placeholder itself.
    TCustomImageList* imageList1() const {
        return qobject_cast<TNonVisibleImageListComponentHelper*>(Control("ImageList1"))->ImageList();
    }
    // Runs Source and expects no error.
    void RunClean(const QString& Source) {
        // Compares the message and not the number, so a failure prints the script's own error
        // text. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(Run(Source).Message(), QStringLiteral("<no error>")) << Source.toStdString();
    }
};

// The steps build on each other and cannot be reordered. After the ADDVALUES step the y values of
// series 0 are 5, 2, 1, 2, 0; that is why LOCATE(7) first gives -1, and gives 1 once VALUE(1) = 7
// has replaced the second value. The refused statements near the end still need that filled
// series, so CLEAR comes last.
TEST_F(ControlParserChartTest, StatementsOnTheChartAndItsSeries) {
    // The first step expects ADDY to create the series itself, which shows only on an empty chart.
    ASSERT_EQ(chart->SeriesCount(), 0) << "the form's chart starts without series";
    // Error is the expected error number, 0 for none. -1 marks the steps that end with the list's
    // index error, which is judged by its text; their Check is empty and does not run.
    const struct {
        const char* Source;
        int Error;
        std::function<void()> Check;
    } steps[] = {
        {"N = Chart1.ADDY(5, 'Jan')", 0,
         [&] {
             // Used in an expression, ADDY adds the point and also yields a number, 0 for this
             // first one.
             EXPECT_EQ(GlobalText("N"), QStringLiteral("0"));
             ASSERT_EQ(chart->SeriesCount(), 1) << "a chart without series gets one";
             EXPECT_EQ(series(0)->YValues()->Value(0), 5);
             EXPECT_EQ(series(0)->XLabel(0), QStringLiteral("Jan"));
             // No colour was given, so the point holds the ChartSeriesColor value instead of a
             // colour of its own.
             EXPECT_EQ(series(0)->ValueColor(0), ChartSeriesColor);
         }},
        {"Chart1.SERIES(0).COLOR = 32768\r\nChart1.SERIES(0).ADDXY(1, 2)", 0,
         [&] {
             ASSERT_EQ(series(0)->Count(), 2);
             // The series was coloured before this point came. Added at series level without a
             // colour, the point reads as 32768, while the chart level ADDY and ADDVALUES leave
             // ChartSeriesColor on theirs.
             EXPECT_EQ(series(0)->ValueColor(1), 32768) << "in the series' colour";
             EXPECT_EQ(series(0)->YValues()->Value(1), 2);
         }},
        {"Chart1.ADDVALUES('1|a|2|b|x|c')", 0,
         [&] {
             // The text is read as pairs of value and label: 1/a, 2/b and x/c are three points,
             // which follow the two already there at indexes 2 to 4.
             ASSERT_EQ(series(0)->Count(), 5);
             EXPECT_EQ(series(0)->YValues()->Value(4), 0) << "a value that is no number";
             EXPECT_EQ(series(0)->XLabel(4), QStringLiteral("c"));
             EXPECT_EQ(series(0)->ValueColor(4), ChartSeriesColor);
         }},
        {"Chart1.SERIES(0).COLOR = 255", 0,
         [&] {
             EXPECT_EQ(series(0)->SeriesColor(), 255);
             // Colouring the series reaches the points it already has, whatever they held: point 1
             // had 32768 and point 4 had ChartSeriesColor, and both now read 255.
             for (int i = 0; i < series(0)->Count(); ++i)
                 EXPECT_EQ(series(0)->ValueColor(i), 255) << i;
         }},
        {"S = Chart1.SERIES(0).XLABEL(2)", 0, [&] { EXPECT_EQ(GlobalText("S"), QStringLiteral("a")); }},
        {"Chart1.SERIES(0).XLABEL = 'Q3' (2)\r\nS = Chart1.SERIES(0).XLABEL(2)", 0,
         [&] { EXPECT_EQ(GlobalText("S"), QStringLiteral("Q3")); }},
        {"Chart1.SERIES(0).VALUECOLOR = 65280 (3)\r\nN = Chart1.SERIES(0).VALUECOLOR(3)", 0,
         [&] { EXPECT_EQ(GlobalText("N"), QStringLiteral("65280")); }},
        {"Chart1.SERIES(0).MARKS.CLIP = true\r\nB = Chart1.SERIES(0).MARKS.CLIP", 0,
         [&] {
             // A script's true is read back as the text 1 from a Boolean global.
             EXPECT_EQ(GlobalText("B"), QStringLiteral("1"));
             EXPECT_TRUE(series(0)->Marks()->Clip());
         }},
        {"Chart1.SERIES(0).MARKS.FRAME.WIDTH = 3\r\nChart1.SERIES(0).MARKS.ARROW.VISIBLE = false", 0,
         [&] {
             EXPECT_EQ(series(0)->Marks()->Frame()->Width(), 3);
             EXPECT_EQ(series(0)->Marks()->Arrow()->Width(), 1) << "the other pen stays";
             EXPECT_FALSE(series(0)->Marks()->Arrow()->Visible());
         }},
        {"Chart1.SERIES(0).MARKS.FONT.NAME = 'Verdana'\r\nS = Chart1.SERIES(0).MARKS.FONT.NAME", 0,
         [&] {
             // Read back by script and on the object, to show that the font words work on the
             // marks' own font and not on a copy.
             EXPECT_EQ(GlobalText("S"), QStringLiteral("Verdana"));
             EXPECT_EQ(series(0)->Marks()->Font()->Name(), QStringLiteral("Verdana"));
         }},
        {"N = Chart1.SERIES(0).YVALUES.LOCATE(7)", 0, [&] { EXPECT_EQ(GlobalText("N"), QStringLiteral("-1")); }},
        {"Chart1.SERIES(0).YVALUES.VALUE(1) = 7\r\nN = Chart1.SERIES(0).YVALUES.LOCATE(7)", 0,
         [&] { EXPECT_EQ(GlobalText("N"), QStringLiteral("1")); }},
        {"Chart1.TITLETEXT = 'Umsatz'\r\nS = Chart1.TITLETEXT", 0,
         [&] { EXPECT_EQ(chart->Title()->Text(), QStringList{QStringLiteral("Umsatz")}); }},
        {"N = Chart1.ADDSERIES('LineSeries')\r\nN = N * 10 + Chart1.SERIESCOUNT", 0,
         [&] {
             // Two results in one number: ADDSERIES yields the new index 1, and SERIESCOUNT is
             // then 2, so 1 * 10 + 2 = 12.
             EXPECT_EQ(GlobalText("N"), QStringLiteral("12"));
             // The added series also becomes the active one.
             EXPECT_EQ(chart->ActiveSerie(), 1);
         }},
        {"N = Chart1.SERIES(5).COUNT", -1, [] {}},
        {"Chart1.SERIES(0).XLABEL = 'x' (9)", -1, [] {}},
        {"Chart1.SERIES(0).DRAWLEGEND(9, 0, 0, 20, 20)", -1, [] {}},
        {"Chart1.SERIES(0).REPAINT", 35, [] {}},
        {"Chart1.SERIES(0).YVALUES.MULTIPLIER = 2", 35, [] {}},
        {"Chart1.FONTSIZE = 12", 35, [] {}},
        {"Chart1.SERIES(0).MARKS.FRAME.DICKE = 2", 35, [] {}},
        {"Chart1.CLEAR", 0, [&] { EXPECT_EQ(chart->SeriesCount(), 0); }},
    };
    // A failed step does not stop the loop, so later steps may fail merely because an earlier one
    // left the chart in another state; read the first failure first.
    for (const auto& step : steps) {
        const EInterRun error = Run(QString::fromUtf8(step.Source));
        // Only the beginning of the text is compared, because the index asked for follows it and
        // differs between the steps.
        if (step.Error < 0) {
            // Outside the chart's lists: the list's own text ends the script.
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("List index out of bounds")))
                << step.Source << ": " << error.Message().toStdString();
            continue;
        }
        // An EXPECT, so Check still runs after a wrong number and reports the state of the chart
        // as well.
        EXPECT_EQ(error.Number(), step.Error) << step.Source << ": " << error.Message().toStdString();
        step.Check();
    }
}

// Every word of the chart's tables in the three operations: the existence test's type, and
// whether reading and writing handle it. "-" sides raise the unknown word.
TEST_F(ControlParserChartTest, TheWordTablesAgreeWithTheReadAndWriteHandlers) {
    // Path and ReadArgs together form the expression that is read. In WriteTail an empty text and
    // null differ: "" means the bare path is a valid statement, as with CLEAR, while null means
    // that writing must end with error 35. The type alone does not settle whether a word is
    // readable: ADDY is vtProc and yields a value, CLEAR is vtProc and does not.
    const struct {
        const char* Path;     // as the existence test reads it
        const char* ReadArgs; // what reading takes behind it
        // Expected in ref.PropTyp after the existence test. It also picks the global that takes
        // the value and the sample used for refused writes.
        TVariableTyp Typ;
        bool Readable;
        const char* WriteTail; // behind the path in a statement; null: not written
    } words[] = {
        {"TITLETEXT", "", vtText, true, " = 'Umsatz'"},
        {"SERIESCOUNT", "", vtZahl, true, nullptr},
        {"ADDSERIES", "('LineSeries')", vtZahl, true, ""},
        {"ADD", "(3)", vtProc, true, "(3, 'x', 255)"},
        {"ADDY", "(3)", vtProc, true, "(3)"},
        {"ADDX", "(3)", vtProc, true, "(3, 'x')"},
        {"ADDXY", "(3, 4)", vtProc, true, "(3, 4, 'x', 255)"},
        {"ADDVALUES", "('1|a')", vtProc, false, "('1|a|2|b')"},
        {"CLEAR", "", vtProc, false, ""},
        {"SERIES(0).ADD", "(3)", vtZahl, true, "(3, 'x')"},
        {"SERIES(0).ADDY", "(3)", vtZahl, true, "(3)"},
        {"SERIES(0).ADDX", "(3)", vtZahl, true, "(3)"},
        {"SERIES(0).ADDXY", "(3, 4)", vtZahl, true, "(3, 4, 'x', 255)"},
        {"SERIES(0).COUNT", "", vtZahl, true, nullptr},
        {"SERIES(0).TITLE", "", vtText, true, " = 'Umsatz'"},
        {"SERIES(0).VALUEFORMAT", "", vtText, true, " = '0.0'"},
        {"SERIES(0).PERCENTFORMAT", "", vtText, true, " = '0 %'"},
        {"SERIES(0).COLOR", "", vtZahl, true, " = 255"},
        {"SERIES(0).ACTIVE", "", vtBool, true, " = false"},
        {"SERIES(0).SHOWINLEGEND", "", vtBool, true, " = false"},
        {"SERIES(0).CALCVISIBLEPOINTS", "", vtBool, true, " = false"},
        {"SERIES(0).DRAWBETWEENPOINTS", "", vtBool, true, " = false"},
        {"SERIES(0).ALLOWSINGLEPOINT", "", vtBool, true, " = false"},
        {"SERIES(0).HASZVALUES", "", vtBool, true, " = true"},
        {"SERIES(0).HORIZAXIS", "", vtZahl, true, " = 0"},
        {"SERIES(0).VERTAXIS", "", vtZahl, true, " = 1"},
        {"SERIES(0).STARTZ", "", vtZahl, true, " = 2"},
        {"SERIES(0).MIDDLEZ", "", vtZahl, true, " = 3"},
        {"SERIES(0).ENDZ", "", vtZahl, true, " = 4"},
        {"SERIES(0).ZORDER", "", vtZahl, true, " = 1"},
        {"SERIES(0).MAXXVALUE", "", vtZahl, true, nullptr},
        {"SERIES(0).MAXYVALUE", "", vtZahl, true, nullptr},
        {"SERIES(0).MAXZVALUE", "", vtZahl, true, nullptr},
        {"SERIES(0).MINXVALUE", "", vtZahl, true, nullptr},
        {"SERIES(0).MINYVALUE", "", vtZahl, true, nullptr},
        {"SERIES(0).MINZVALUE", "", vtZahl, true, nullptr},
        {"SERIES(0).HASPARENT", "", vtBool, true, nullptr},
        {"SERIES(0).ISNULL", "(0)", vtBool, true, nullptr},
        {"SERIES(0).DRAWVALUESFORWARD", "", vtBool, true, nullptr},
        {"SERIES(0).DRAWSERIESFORWARD", "(0)", vtBool, true, nullptr},
        {"SERIES(0).COUNTLEGENDITEMS", "", vtZahl, true, nullptr},
        {"SERIES(0).VISIBLECOUNT", "", vtZahl, true, nullptr},
        {"SERIES(0).MAXMARKWIDTH", "", vtZahl, true, nullptr},
        {"SERIES(0).FIRSTVALUEINDEX", "", vtZahl, true, nullptr},
        {"SERIES(0).LASTVALUEINDEX", "", vtZahl, true, nullptr},
        {"SERIES(0).LEGENDTOVALUEINDEX", "(0)", vtZahl, true, "(0)"},
        {"SERIES(0).LEGENDITEMCOLOR", "(0)", vtZahl, true, "(0)"},
        {"SERIES(0).CALCXPOS", "(0)", vtZahl, true, "(0)"},
        {"SERIES(0).CALCYPOS", "(0)", vtZahl, true, "(0)"},
        {"SERIES(0).CALCXPOSVALUE", "(2)", vtZahl, true, "(2)"},
        {"SERIES(0).CALCYPOSVALUE", "(2)", vtZahl, true, "(2)"},
        {"SERIES(0).CALCPOSVALUE", "(2)", vtZahl, true, "(2)"},
        {"SERIES(0).CALCXSIZEVALUE", "(2)", vtZahl, true, "(2)"},
        {"SERIES(0).CALCYSIZEVALUE", "(2)", vtZahl, true, "(2)"},
        {"SERIES(0).XSCREENTOVALUE", "(50)", vtZahl, true, nullptr},
        {"SERIES(0).YSCREENTOVALUE", "(50)", vtZahl, true, nullptr},
        {"SERIES(0).VALUECOLOR", "(0)", vtZahl, true, " = 255 (0)"},
        {"SERIES(0).CLICKED", "(1, 1)", vtZahl, true, nullptr},
        {"SERIES(0).GETORIGINVALUE", "(0)", vtZahl, true, nullptr},
        {"SERIES(0).GETMARKVALUE", "(0)", vtZahl, true, nullptr},
        {"SERIES(0).LEGENDSTRING", "(0)", vtText, true, nullptr},
        {"SERIES(0).XVALUETOTEXT", "(2)", vtText, true, nullptr},
        {"SERIES(0).YVALUETOTEXT", "(2)", vtText, true, nullptr},
        {"SERIES(0).XLABEL", "(0)", vtText, true, " = 'Q1' (0)"},
        {"SERIES(0).VALUEMARKTEXT", "(0)", vtText, true, nullptr},
        {"SERIES(0).SERIESTYP", "", vtText, true, " = 'LineSeries'"},
        {"SERIES(0).CLEAR", "", vtProc, false, ""},
        {"SERIES(0).DELETE", "(0)", vtProc, false, "(0)"},
        {"SERIES(0).DRAWLEGEND", "(0, 0, 0, 60, 16)", vtProc, false, "(0, 0, 0, 60, 16)"},
        {"SERIES(0).DRAWLEGENDSHAPE", "(0, 0, 0, 16, 16)", vtProc, false, "(0, 0, 0, 16, 16)"},
        {"SERIES(0).ASSOCIATEDTOAXIS", "", vtProc, false, nullptr},
        {"SERIES(0).CALCRANDOMBOUNDS", "", vtProc, false, nullptr},
        {"SERIES(0).GALLERYCHANGED3D", "", vtProc, false, nullptr},
        {"SERIES(0).SWAPVALUEINDEX", "", vtProc, false, nullptr},
        {"SERIES(0).CALCZORDER", "", vtProc, false, nullptr},
        {"SERIES(0).REPAINT", "", vtProc, false, nullptr},
        {"SERIES(0).XVALUES.NAME", "", vtText, true, " = 'Monat'"},
        {"SERIES(0).YVALUES.VALUESOURCE", "", vtText, true, " = 'Quelle'"},
        {"SERIES(0).YVALUES.COUNT", "", vtZahl, true, nullptr},
        {"SERIES(0).YVALUES.FIRST", "", vtZahl, true, nullptr},
        {"SERIES(0).YVALUES.LAST", "", vtZahl, true, nullptr},
        {"SERIES(0).YVALUES.MAXVALUE", "", vtZahl, true, nullptr},
        {"SERIES(0).YVALUES.MINVALUE", "", vtZahl, true, nullptr},
        {"SERIES(0).YVALUES.TOTAL", "", vtZahl, true, nullptr},
        {"SERIES(0).YVALUES.TOTALABS", "", vtZahl, true, nullptr},
        {"SERIES(0).YVALUES.LOCATE", "(2)", vtZahl, true, nullptr},
        {"SERIES(0).YVALUES.TEMPVALUE", "", vtZahl, true, " = 1.5"},
        {"SERIES(0).YVALUES.VALUE", "(0)", vtZahl, true, "(0) = 9"},
        {"SERIES(0).YVALUES.MULTIPLIER", "", vtZahl, false, nullptr},
        {"SERIES(0).XVALUES.ORDER", "", vtZahl, true, " = 2"},
        {"SERIES(0).XVALUES.DATETIME", "", vtBool, true, " = true"},
        {"SERIES(0).YVALUES.DELETE", "(0)", vtProc, false, "(0)"},
        {"SERIES(0).YVALUES.SCROLL", "", vtProc, false, ""},
        {"SERIES(0).YVALUES.SORT", "", vtProc, false, ""},
        {"SERIES(0).MARKS.ARROWLENGTH", "", vtZahl, true, " = 12"},
        {"SERIES(0).MARKS.BACKCOLOR", "", vtZahl, true, " = 255"},
        {"SERIES(0).MARKS.STYLE", "", vtZahl, true, " = 1"},
        {"SERIES(0).MARKS.VISIBLE", "", vtBool, true, " = true"},
        {"SERIES(0).MARKS.TRANSPARENT", "", vtBool, true, " = true"},
        {"SERIES(0).MARKS.CLIP", "", vtBool, true, " = true"},
        {"SERIES(0).MARKS.FRAME.COLOR", "", vtZahl, true, " = 255"},
        {"SERIES(0).MARKS.FRAME.MODE", "", vtZahl, true, " = 14"},
        {"SERIES(0).MARKS.ARROW.STYLE", "", vtZahl, true, " = 2"},
        {"SERIES(0).MARKS.ARROW.WIDTH", "", vtZahl, true, " = 2"},
        {"SERIES(0).MARKS.FRAME.SMALLDOTS", "", vtBool, true, " = true"},
        {"SERIES(0).MARKS.ARROW.VISIBLE", "", vtBool, true, " = false"},
        {"SERIES(0).MARKS.FONT.SIZE", "", vtZahl, true, " = 12"},
        {"SERIES(0).MARKS.FONT.HANDLE", "", vtZahl, true, nullptr},
        {"SERIES(0).MARKS.FONT.NAME", "", vtText, true, " = 'Verdana'"},
        {"SERIES(0).MARKS.FONT.BOLD", "", vtBool, true, " = true"},
    };
    // Gives every word the same start: one bar series with the points (1, 2, 'a') and (2, 5, 'b').
    // The index 0 used throughout the table therefore exists, and the order of the table's rows
    // does not matter.
    const auto resetChart = [&] {
        RunClean(QStringLiteral("Chart1.CLEAR\r\nChart1.ADDSERIES('BarSeries')\r\n"
                                "Chart1.SERIES(0).ADDXY(1, 2, 'a')\r\nChart1.SERIES(0).ADDXY(2, 5, 'b')"));
    };
    // Each word goes through the existence test, a read and a write. The expectations do not stop
    // the loop, so one run reports all words on which the three disagree.
    for (const auto& w : words) {
        const QString path = QString::fromLatin1(w.Path);
        resetChart();

        // The existence test, as a statement asks it: the interpreter behind the first word.
        const qsizetype firstEnd = path.indexOf(QRegularExpression(QStringLiteral("[(.]")));
        TAppContr ref;
        ref.Name = QStringLiteral("CHART1");
        ref.Prop = firstEnd < 0 ? path : path.left(firstEnd);
        // The interpreter starts right behind the first word, where it would stand within a
        // statement: at (3) for ADDY, at (0).XLABEL(0) for the label of a series.
        std::unique_ptr<TInterPr> I =
            InterPrCreate(firstEnd < 0 ? QString::fromLatin1(w.ReadArgs) : path.mid(firstEnd) + QLatin1String(w.ReadArgs),
                          window.data());
        // Starts as false, so a true below can only come from the call.
        bool exists = false;
        const EInterRun existsError = ErrorOf([&] { userforms::TControlParser::PropertyExists(window, exists, ref, *I); });
        EXPECT_EQ(existsError.Number(), 0) << w.Path << ": " << existsError.Message().toStdString();
        EXPECT_TRUE(exists) << w.Path;
        // The existence test reports the type through the reference it was given.
        EXPECT_EQ(ref.PropTyp, w.Typ) << w.Path;

        // The global has to fit the word's type. vtProc words share N with the numbers, since
        // those that can be read, such as ADDY, yield a number.
        const char* global = w.Typ == vtText ? "S" : w.Typ == vtBool ? "B" : "N";
        const EInterRun read =
            Run(QStringLiteral("%1 = Chart1.%2%3").arg(QLatin1String(global), path, QLatin1String(w.ReadArgs)));
        if (w.Readable)
            EXPECT_EQ(read.Number(), 0) << w.Path << " read: " << read.Message().toStdString();
        else // a word that cannot be read is an unknown member when read
            EXPECT_EQ(read.Number(), 35) << w.Path << " is not read";

        // Reading may have changed the chart: ADDSERIES in an expression adds a series and ADDXY a
        // point. The write starts from the two known points again.
        resetChart();
        // For words that must refuse writing, a value of the word's own type is assigned, so that
        // error 35 comes from the word and not from an ill-fitting value. Procedures such as
        // REPAINT are called bare.
        const QString sample = w.Typ == vtText ? QStringLiteral(" = 'x'")
                               : w.Typ == vtBool ? QStringLiteral(" = true")
                               : w.Typ == vtProc ? QString()
                                                 : QStringLiteral(" = 1");
        // The tail carries the index where the word expects it: VALUECOLOR and XLABEL take it
        // behind the value, as in = 255 (0), but YVALUES.VALUE takes it before, as in (0) = 9.
        const QString tail = w.WriteTail ? QString::fromLatin1(w.WriteTail) : sample;
        const EInterRun written = Run(QStringLiteral("Chart1.%1%2").arg(path, tail));
        if (w.WriteTail)
            EXPECT_EQ(written.Number(), 0) << w.Path << " written: " << written.Message().toStdString();
        else
            EXPECT_EQ(written.Number(), 35) << w.Path << " is not written";
    }
}

// Checks that written values arrive in the objects, which the table test above does not look at.
// Enumerations are written as ordinals.
TEST_F(ControlParserChartTest, WrittenWordsReachTheSeriesItsListsAndMarks) {
    // ORDER is set before the first point, so the x list is already ascending when 4 and then 1
    // are added.
    RunClean(QStringLiteral("Chart1.ADDSERIES('LineSeries')\r\nChart1.SERIES(0).XVALUES.ORDER = 1\r\n"
                            "Chart1.SERIES(0).ADDX(4)\r\nChart1.SERIES(0).ADDXY(1, 3, 'eins')\r\n"
                            "Chart1.SERIES(0).HORIZAXIS = 2\r\nChart1.SERIES(0).VERTAXIS = 9\r\n"
                            "Chart1.SERIES(0).MARKS.STYLE = 11\r\n"
                            "Chart1.SERIES(0).MARKS.FRAME.STYLE = 2\r\nChart1.SERIES(0).MARKS.FRAME.MODE = 99\r\n"
                            "Chart1.SERIES(0).MARKS.FONT.BOLD = true\r\nChart1.SERIES(0).MARKS.FONT.SIZE = 14"));
    TChartSeries* s = series(0);
    // Ordinal 2 is the third value of the axis enumeration, and the following expectations read
    // their ordinals in the same way.
    EXPECT_EQ(s->HorizAxis(), graphics::THorizAxis::aBothHorizAxis);
    EXPECT_EQ(s->VertAxis(), graphics::TVertAxis::aLeftAxis) << "an ordinal outside the values changes nothing";
    EXPECT_EQ(s->XValues()->Order(), graphics::TChartListOrder::loAscending);
    EXPECT_EQ(s->Marks()->Style(), graphics::TSeriesMarksStyle::smsPointIndex);
    EXPECT_EQ(s->Marks()->Frame()->Style(), vcl::TPenStyle::psDot);
    // 99 lies outside the pen modes and is ignored just like the 9 for VERTAXIS; the style written
    // to the same pen just before is kept.
    EXPECT_EQ(s->Marks()->Frame()->Mode(), vcl::TPenMode::pmCopy);
    EXPECT_TRUE(s->Marks()->Font()->Style().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_EQ(s->Marks()->Font()->Size(), 14);
    // Stops here if a point is missing, because the next line reads by index.
    ASSERT_EQ(s->Count(), 2);
    EXPECT_EQ(s->XValues()->Value(0), 1) << "the ordered list sorted the new point first";

    // 43 is 3 + 4 * 10. The y values are 3 and 0, as ADDX(4) gave only an x, and the largest x is
    // 4.
    RunClean(QStringLiteral("N = Chart1.SERIES(0).YVALUES.TOTAL + Chart1.SERIES(0).XVALUES.MAXVALUE * 10"));
    EXPECT_EQ(GlobalText("N"), QStringLiteral("43"));
    // Deleting from the y list alone is enough to lower the series' point count from 2 to 1.
    RunClean(QStringLiteral("Chart1.SERIES(0).YVALUES.DELETE(0)\r\nN = Chart1.SERIES(0).COUNT"));
    EXPECT_EQ(GlobalText("N"), QStringLiteral("1"));
}

// Writing SERIESTYP turns the bar series into a line series in its place: the chart still has one
// series, and both points and their labels are there.
TEST_F(ControlParserChartTest, ANewSeriesTypeKeepsThePointsAScriptAdded) {
    RunClean(QStringLiteral("Chart1.ADDSERIES('BarSeries')\r\nChart1.SERIES(0).ADDXY(1, 2, 'a')\r\n"
                            "Chart1.SERIES(0).ADDXY(2, 5, 'b')\r\nChart1.SERIES(0).SERIESTYP = 'LineSeries'\r\n"
                            "S = Chart1.SERIES(0).SERIESTYP"));
    EXPECT_EQ(GlobalText("S"), QStringLiteral("LineSeries"));
    // Still one series; a second would mean the new type was added beside the old one.
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(series(0)->Count(), 2);
    EXPECT_EQ(series(0)->XLabel(1), QStringLiteral("b"));
}

TEST_F(ControlParserChartTest, ALegendItemIsDrawnOnTheChart) {
    // 255 is pure red as a script colour, since red is the lowest byte there.
    RunClean(QStringLiteral("Chart1.ADDSERIES('BarSeries')\r\nChart1.SERIES(0).ADDY(3, 'rot', 255)"));
    // Draws the shape of item 0 with the coordinates 4, 4, 20, 20. It is a script of its own, so
    // the shape has to last until the chart is rendered further down.
    RunClean(QStringLiteral("Chart1.SERIES(0).DRAWLEGENDSHAPE(0, 4, 4, 20, 20)"));
    QImage drawn(chart->width(), chart->height(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; with white beneath, red can only come from the chart.
    drawn.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&drawn);
        chart->render(&painter);
    }
    // Pixel (10, 10) lies well inside the shape, away from its outline. QColor built from a pixel
    // value ignores alpha, so it compares equal to an opaque red.
    EXPECT_EQ(QColor(drawn.pixel(10, 10)), QColor(Qt::red)) << "the shape in the point's colour";
}

// Links can be made in two ways: the words ending in NAME take a component's name, the others take
// the number under which the object is registered. Tv1 is linked by name, and its number then
// links Tv2.
TEST_F(ControlParserChartTest, PopupAndImageListWordsOfGridsAndCharts) {
    RunClean(QStringLiteral("Tv1.POPUPMENUNAME = 'Menu1'\r\nS = Tv1.POPUPMENUNAME"));
    EXPECT_EQ(GlobalText("S"), QStringLiteral("Menu1"));
    EXPECT_EQ(TvPopupMenu(tv1), menu1());
    RunClean(QStringLiteral("N = Tv1.POPUPMENU\r\nTv2.POPUPMENU = N"));
    // The number a script gets is the registry's id of the menu, so it can be handed on to another
    // control.
    EXPECT_EQ(GlobalText("N"), QString::number(ObjectRegistry().IdOf(menu1())));
    EXPECT_EQ(TvPopupMenu(tv2), menu1());
    // One menu a grid: the new one replaces the window's, it is not shown after it.
    int shown = 0;
    // Counts the calls in place of showing a menu. The lambda holds a reference to the local
    // counter, which is why TearDown has to remove it.
    SetPopupMenuPresenter([&](TPopupMenu& Menu, QPoint) {
        ++shown;
        EXPECT_EQ(&Menu, menu1());
    });
    // Emitted directly, without a mouse. The slots run within the emit, so the counter is final on
    // the next line.
    emit tv2->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(shown, 1);

    RunClean(QStringLiteral("Tv1.IMAGELISTNAME = 'ImageList1'\r\nS = Tv1.IMAGELISTNAME"));
    EXPECT_EQ(GlobalText("S"), QStringLiteral("ImageList1"));
    EXPECT_EQ(tv1->Images(), imageList1());
    // As with the menu, the number read from one grid links the same list to the other.
    RunClean(QStringLiteral("N = Tv1.IMAGELIST\r\nTv2.IMAGELIST = N"));
    EXPECT_EQ(tv2->Images(), imageList1());

    RunClean(QStringLiteral("Chart1.POPUPMENUNAME = 'Menu1'\r\nS = Chart1.POPUPMENUNAME\r\nN = Chart1.POPUPMENU"));
    EXPECT_EQ(GlobalText("S"), QStringLiteral("Menu1"));
    // A chart keeps its menu at the control layer, so it is read through AsControl and not through
    // TvPopupMenu as for the grids.
    EXPECT_EQ(AsControl(chart)->PopupMenu(), menu1());
    EXPECT_EQ(GlobalText("N"), QString::number(ObjectRegistry().IdOf(menu1())));
    EXPECT_EQ(Run(QStringLiteral("Chart1.IMAGELISTNAME = 'ImageList1'")).Number(), 35) << "a chart has no image list";
}

} // namespace
} // namespace korvanta::test

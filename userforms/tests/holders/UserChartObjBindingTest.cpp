// The chart holder with its on-screen chart (offscreen): the new chart's look, the copies with the
// chart definition, the series and value operations of scripts, the member lists and design mode.
#include "holders/UserChartObjBinding.h"

#include "ScriptTestSupport.h"
#include "charts/ChartHelpUtils.h"
#include "controls/ChartEx.h"
#include "forms/CustomForm.h"
#include "interpreter/EInterRun.h"
#include "model/UserFormAccessGate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using namespace korvanta;
using namespace korvanta::graphics;
using namespace korvanta::test;

namespace {

// Each test gets a fresh form and holder. The holder is declared after the form, so it is
// destroyed first and never outlives the window its chart sits on.
class UserChartObjBindingTest : public TScriptTest {
protected:
    // The binding is registered before any test body runs, because create() relies on it to turn
    // the holder into a chart on the form.
    UserChartObjBindingTest() {
        HolderBindings().Register(otChart, std::make_unique<TUserChartObjBinding>());
        form.SetBounds(0, 0, 500, 400);
    }
    // The chart is deleted while its binding is still registered and the form still exists. The
    // registry is emptied last, so no binding is carried over into the next test.
    ~UserChartObjBindingTest() override {
        holder.DeleteControl();
        HolderBindings().Clear();
    }

    // The cast gives null if the holder made a control of another class. The first test asserts
    // this; the others use the pointer unchecked.
    TChartEx* create() { return qobject_cast<TChartEx*>(holder.CreateControl(&form, &form)); }

    // Runs Operation and gives the text of the error it raised; empty when none.
    template <class F> static QString errorOf(F&& Operation) {
        try {
            Operation();
        } catch (const std::exception& e) {
            // Only exceptions derived from std::exception become text; anything else ends the
            // test. A refusal with an empty message would look like success, so the callers
            // compare the full wording.
            return ExceptionMessage(e);
        }
        return {};
    }

    TForm form;
    TUserChartObj holder;
};

TEST_F(UserChartObjBindingTest, ANewChartShowsItsDemonstrationSeriesWithNoneActive) {
    TChartEx* chart = create();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Referenz(), &holder);
    EXPECT_EQ(chart->ActiveSerie(), -1);
    EXPECT_EQ(chart->Title()->Text(), QStringList(QStringLiteral("Diagramm")));
    EXPECT_FALSE(chart->Legend()->Visible());
    EXPECT_FALSE(chart->AllowZoom());
    ASSERT_EQ(chart->SeriesCount(), 1);
    auto* bars = qobject_cast<TBarSeries*>(chart->Series(0));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->BarStyle(), TBarStyle::bsRectGradient);
    EXPECT_EQ(bars->YValues()->Name(), QStringLiteral("Balken"));
    ASSERT_EQ(bars->Count(), 10);
    // The demonstration values are random, so only their range and wholeness can be checked:
    // comparing with int(value) rejects a value such as 12.5.
    for (double value : bars->YValues()->Values())
        EXPECT_TRUE(value >= 0 && value <= 99 && value == int(value)) << value;
    // With a chart present but no value to give, the holder answers NoValue. A holder without a
    // chart answers Error instead, as the value test shows.
    EXPECT_EQ(holder.GetValue(), AnsiString("NoValue"));

    // A seeded chart draws the same demonstration values again.
    TChartEx first(nullptr, 99), second(nullptr, 99);
    EXPECT_EQ(first.Series(0)->YValues()->Values(), second.Series(0)->YValues()->Values());
}

TEST_F(UserChartObjBindingTest, AddSeriesTitlesByKindAndRefusesUnknownKinds) {
    TChartEx* chart = create();
    // The result is the index of the new series. The demonstration series holds index 0, so the
    // two pies get 1 and 2, and the case of the kind does not matter.
    EXPECT_EQ(TUserChartObjBinding::AddSeries(holder, QStringLiteral("pieseries")), 1);
    EXPECT_EQ(TUserChartObjBinding::AddSeries(holder, QStringLiteral("PieSeries")), 2);
    ASSERT_EQ(chart->SeriesCount(), 3);
    auto* pie = qobject_cast<TPieSeries*>(chart->Series(1));
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->Title(), QStringLiteral("Pie1"));
    EXPECT_TRUE(pie->Marks()->Visible());
    EXPECT_EQ(pie->SeriesColor(), ChartSeriesColor);
    EXPECT_EQ(chart->Series(2)->Title(), QStringLiteral("Pie2"));
    // Each added series becomes the active one, which decides where later values go.
    EXPECT_EQ(chart->ActiveSerie(), 2);

    // An unknown kind is refused before anything changes: the count stays 3, the last pie stays
    // active, and the message repeats the kind as it was written.
    EXPECT_EQ(errorOf([&] { TUserChartObjBinding::AddSeries(holder, QStringLiteral("AreaSeries")); }),
              QStringLiteral("Der Serientyp AreaSeries wird nicht unterstützt!"));
    EXPECT_EQ(chart->SeriesCount(), 3);
    EXPECT_EQ(chart->ActiveSerie(), 2);

    // The order of the rows matters. Titles are numbered by their stem, and horizontal bars share
    // the stem of upright ones, so the empty kind takes Bar1 and HorizBarSeries then gets Bar2.
    const struct {
        const char* Kind;
        const char* Title;
        const char* Typ;
    } kinds[] = {{"", "Bar1", "BarSeries"},
                 {"LINESERIES", "Line1", "LineSeries"},
                 {"HorizBarSeries", "Bar2", "HorizBarSeries"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Kind);
        const int index = TUserChartObjBinding::AddSeries(holder, QString::fromLatin1(k.Kind));
        EXPECT_EQ(chart->Series(index)->Title(), QString::fromLatin1(k.Title));
        EXPECT_FALSE(chart->Series(index)->Marks()->Visible());
        EXPECT_EQ(TUserChartObjBinding::GetSeriesTyp(holder, index), QString::fromLatin1(k.Typ));
    }
    // Index 1 is the first pie. AddSeries accepts that kind, but reading its type back gives
    // "unknown" instead of a name.
    EXPECT_EQ(TUserChartObjBinding::GetSeriesTyp(holder, 1), QStringLiteral("unknown"));
}

TEST_F(UserChartObjBindingTest, ValueOperationsFindTheirSeries) {
    TChartEx* chart = create();
    // Without series: the list is emptied, Bar1 made and the value is its point 0.
    chart->FreeAllSeries();
    // The result is the index of the point within its series, not of the series; 0 is the first
    // point of the new Bar1.
    EXPECT_EQ(TUserChartObjBinding::AddYValue(holder, 42, QStringLiteral("Jan"), clDefault), 0);
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->Series(0)->Title(), QStringLiteral("Bar1"));
    EXPECT_EQ(chart->Series(0)->YValues()->Value(0), 42);
    EXPECT_EQ(chart->Series(0)->XLabel(0), QStringLiteral("Jan"));

    // The active series takes the value; the demonstration series with none active, the last.
    TUserChartObjBinding::AddSeries(holder, QStringLiteral("LineSeries"));
    // The added line series had become active. Setting 0 sends the next value to Bar1, where it
    // follows the Jan point and gets index 1.
    chart->SetActiveSerie(0);
    EXPECT_EQ(TUserChartObjBinding::AddXYValue(holder, 5, 7, {}, 0xFF), 1);
    EXPECT_EQ(chart->Series(0)->ValueColor(1), TColor(0xFF));

    TUserChartObj other;
    // This second holder is needed for a chart that still has its demonstration series and none
    // active. The fixture deletes only its own holder's chart, so this one is deleted at the end
    // of the block.
    TChartEx* demo = qobject_cast<TChartEx*>(other.CreateControl(&form, &form));
    // The demonstration series keeps its X values ascending: X 3 goes after the point at 3.
    EXPECT_EQ(TUserChartObjBinding::AddXValue(other, 3, {}, clDefault), 4);
    // Ten demonstration points plus the new one make 11. The series count stays 1, so no Bar1 was
    // made although no series was active.
    EXPECT_EQ(demo->Series(0)->Count(), 11);
    EXPECT_EQ(demo->SeriesCount(), 1);
    other.DeleteControl();

    TUserChartObj none;
    // Without a chart both operations return -1 instead of raising, so a caller has to check the
    // result.
    EXPECT_EQ(TUserChartObjBinding::AddYValue(none, 1, {}, clDefault), -1);
    EXPECT_EQ(TUserChartObjBinding::AddSeries(none, {}), -1);
    EXPECT_EQ(none.GetValue(), AnsiString("Error"));
}

TEST_F(UserChartObjBindingTest, ActiveSerieOutOfRangeRaises93AndStays) {
    TChartEx* chart = create();
    TUserChartObjBinding::AddSeries(holder, QStringLiteral("LineSeries"));
    ASSERT_EQ(chart->SeriesCount(), 2);
    // Two series allow the indexes 0 and 1. The value 2 is one too high, and -1 is refused as
    // well, although ActiveSerie() itself reports -1 when none is active.
    for (int value : {2, -1}) {
        SCOPED_TRACE(value);
        try {
            chart->SetActiveSerie(value);
            ADD_FAILURE() << "no error";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), 93);
            // The error carries the refused value and the highest index allowed, here 1 for two
            // series.
            EXPECT_EQ(ArgsOf(e), (QStringList{QString::number(value), QStringLiteral("1")}));
        }
        // The line series became active when it was added; a refused assignment must leave it so.
        EXPECT_EQ(chart->ActiveSerie(), 1);
    }
}

TEST_F(UserChartObjBindingTest, SetSeriesTypChangesTheDefinitionAndRebuildsTheChart) {
    TChartEx* chart = create();
    // The series goes into the holder's chart definition, not onto the screen, where the
    // demonstration series still stands. Index 0 in the calls below means the definition's series.
    holder.TmpChart()->TmpSeries()->Add(TSerieTyp::stLineSeries)->SetTitle(QStringLiteral("Umsatz"));
    TUserChartObjBinding::SetSeriesTyp(holder, 0, QStringLiteral("horizbarseries"));
    // The rebuild draws the chart from the definition alone: the demonstration series is gone and
    // the single line series has become a horizontal bar series.
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_NE(qobject_cast<THorizBarSeries*>(chart->Series(0)), nullptr);

    // A refused kind must not touch the definition, which keeps the type set by the successful
    // call before.
    EXPECT_EQ(errorOf([&] { TUserChartObjBinding::SetSeriesTyp(holder, 0, QStringLiteral("linieseries")); }),
              QStringLiteral("Der Serientyp linieseries wird nicht unterstützt!"));
    EXPECT_EQ(holder.TmpChart()->TmpSeries()->Items(0)->SerieTyp(), TSerieTyp::stHorizBarSeries);
}

TEST_F(UserChartObjBindingTest, CopiesCarryTheOwnPropertiesAndTheDefinition) {
    TChartEx* chart = create();
    holder.SetBevelOuter(vcl::TBevelCut::bvLowered);
    holder.SetBorderWidth(3);
    holder.SetWantDragAndDrop(false);
    holder.SetDragMode(vcl::TDragMode::dmAutomatic);
    holder.SetColor(0x00FF00);
    holder.TmpChart()->TmpSeries()->Add(TSerieTyp::stPieSeries)->SetTitle(QStringLiteral("Anteile"));
    // The form's gate refuses the back picture: it is not read.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The picture has to exist and be readable, otherwise an empty back image would prove nothing
    // about the gate.
    const QString file =
        QDir(qEnvironmentVariable("TMPDIR", QDir::tempPath())).filePath(QStringLiteral("chartback.png"));
    ASSERT_TRUE(picture.save(file));
    holder.TmpChart()->SetBackImageFileName(file);
    QStringList asked;
    auto previous =
        std::exchange(UserFormAccessGate(), [&](TUserFormAccess, QObject*, const QString& Target) {
            asked << Target;
            return false;
        });

    holder.CopySelfToControl();
    UserFormAccessGate() = previous;
    QFile::remove(file);

    EXPECT_EQ(chart->BevelOuter(), vcl::TBevelCut::bvLowered);
    EXPECT_EQ(chart->BorderWidth(), 3);
    EXPECT_FALSE(chart->WantDragAndDrop());
    // The holder asks for automatic dragging but does not want drag and drop, and the chart stays
    // on dmManual. The copy back below does take the mode over.
    EXPECT_EQ(chart->DragMode(), vcl::TDragMode::dmManual);
    EXPECT_EQ(chart->Color(), TColor(0x00FF00));
    ASSERT_EQ(chart->SeriesCount(), 1); // the demonstration series gave way to the definition
    EXPECT_EQ(chart->Series(0)->Title(), QStringLiteral("Anteile"));
    // The gate was asked exactly once, with the full file name.
    EXPECT_EQ(asked, QStringList(file));
    EXPECT_TRUE(chart->BackImage().isNull());

    // Back: the chart's drag mode and bevels without change notification, its series last.
    chart->SetBevelInner(vcl::TBevelCut::bvRaised);
    chart->SetDragMode(vcl::TDragMode::dmAutomatic);
    // The holder is set to the opposite mode first, so dmAutomatic found afterwards can only have
    // come from the chart.
    holder.SetDragMode(vcl::TDragMode::dmManual);
    TUserChartObjBinding::AddSeries(holder, QStringLiteral("LineSeries"));
    // Cleared last, so that a flag set by the preparing steps is not blamed on the copy.
    holder.Changed = false;
    holder.CopyControlToSelf();
    EXPECT_FALSE(holder.Changed);
    EXPECT_EQ(holder.BevelInner(), vcl::TBevelCut::bvRaised);
    EXPECT_EQ(holder.DragMode(), vcl::TDragMode::dmAutomatic);
    // The definition now holds the pie it had before and the line series added only on the chart,
    // in the chart's order.
    ASSERT_EQ(holder.TmpChart()->TmpSeries()->Count(), 2);
    EXPECT_EQ(holder.TmpChart()->TmpSeries()->Items(1)->Title(), QStringLiteral("Line1"));
}

// Member lines: the chart's own twelve lines before the control's, the series' 71 for "series".
class UserChartMemberLines : public TScriptTest {};

// The list is checked by position, since its order is part of the result. No chart is created, so
// the lists must come from the holder alone.
TEST_F(UserChartMemberLines, SeriesMembersInOrderAndTheChartsOwnLines) {
    TUserChartObj holder;
    QStringList series;
    holder.GetPropertyList(series, QStringLiteral("sErIeS"));
    // The loops below index up to 70, so a wrong size has to stop the test here.
    ASSERT_EQ(series.size(), 71);
    const struct {
        int Count;
        const char* Suffix;
    } groups[] = {{8, "|String"},  {8, "|Integer"}, {6, "|Double"},   {16, "|Integer"}, {2, "|Double"},
                  {4, "|Integer"}, {3, "|Double"},  {20, "|Boolean"}, {3, "|Class"},    {1, "|String"}};
    // The running line number turns the group sizes into positions: 8 strings fill 0 to 7, 8
    // integers 8 to 15, 6 doubles 16 to 21, so the next integers begin at 22, where the anchor
    // startz sits. A member inserted anywhere shifts every later anchor.
    int line = 0;
    for (const auto& group : groups)
        for (int i = 0; i < group.Count; ++i, ++line)
            EXPECT_TRUE(series[line].endsWith(QLatin1String(group.Suffix))) << series[line].toStdString();
    const struct {
        int Line;
        const char* Keyword;
    } anchors[] = {{0, "title"}, {8, "count"}, {22, "startz"}, {47, "showinlegend"}, {70, "seriestyp"}};
    for (const auto& anchor : anchors)
        EXPECT_EQ(series[anchor.Line].section(u'|', 0, 0).toLower(), QString::fromLatin1(anchor.Keyword));

    QStringList own;
    holder.GetPropertyList(own, {});
    ASSERT_EQ(own.size(), 12); // no chart: its own lines only
    EXPECT_EQ(own[0].section(u'|', 0, 0).toLower(), QStringLiteral("add"));
    EXPECT_EQ(own[0].section(u'|', 1), own[2].section(u'|', 1)); // add and addy alike
    EXPECT_TRUE(own[10].endsWith(QLatin1String("|String| ()")));
}

// Design mode: a drag moves the chart on the 8-pixel grid; a release with Ctrl leaves it.
class UserChartDesign : public ::testing::Test {
protected:
    // The form is shown and active before the chart is added, and the test stops if the window
    // never becomes active. The second constructor argument is the seed, which keeps the
    // demonstration bars the same in every run.
    void SetUp() override {
        form.SetBounds(0, 0, 500, 400);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        chart = new TChartEx(&form, 1);
        chart->SetParent(&form);
        chart->SetBounds(40, 40, 200, 150);
        chart->SetEditMode(true);
    }
    void mouse(QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons, QPoint Pos,
               Qt::KeyboardModifiers Modifiers = {}) {
        // Positions are given within the chart. The screen position is worked out for each event
        // from where the chart stands at that moment.
        QMouseEvent event(Type, QPointF(Pos), QPointF(chart->mapToGlobal(Pos)), Button, Buttons, Modifiers);
        QApplication::sendEvent(chart, &event);
    }
    // The modifiers go only with the release, so a drag with Ctrl starts and moves like any other
    // and is told apart at its end. As in real Qt events, the buttons held include the left one on
    // the press but not on the release.
    void drag(QPoint From, QPoint To, Qt::KeyboardModifiers Modifiers = {}) {
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, From);
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (From + To) / 2);
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, To);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, To, Modifiers);
    }

    TForm form;
    TChartEx* chart = nullptr;
};

TEST_F(UserChartDesign, ADragMovesTheChartOnTheGridAndCtrlLeavesIt) {
    drag(QPoint(60, 50), QPoint(84, 66));
    EXPECT_TRUE(chart->EditorSelect());
    // The mouse travels 24 right and 16 down, so the chart goes from (40, 40) to (64, 56). Both
    // distances are multiples of 8, so the grid leaves them as they are.
    EXPECT_EQ(chart->BoundsRect().topLeft(), QPoint(64, 56));
    const QRect before = chart->BoundsRect();
    drag(QPoint(60, 50), QPoint(100, 90), Qt::ControlModifier);
    // The second drag covers 40 pixels each way, far more than one grid step, so an unchanged
    // rectangle cannot come from rounding.
    EXPECT_EQ(chart->BoundsRect(), before);
}

} // namespace

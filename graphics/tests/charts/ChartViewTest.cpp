// The chart's turned 3D view (rotation, elevation, tilt, perspective) and the bar modes that give
// bars places of their own (mbSideAll, mbSelfStack): the geometry, and pictures compared with
// golden images in tests/data (KORVANTA_WRITE_GOLDENS=folder writes new ones there).
#include "charts/Chart.h"

#include "PdfPages.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

namespace korvanta::graphics {
namespace {

class ChartView : public ::testing::Test {
protected:
    ChartView() : chart(std::make_unique<TChart>(&owner)) {
        chart->SetColor(clWhite);
        chart->SetBackColor(0xF8F0E8);
        chart->LeftWall()->SetColor(0xB5FDF2);
        chart->BottomWall()->SetColor(0xB5FDF2);
        chart->Legend()->SetVisible(false);
        chart->Title()->SetText({QStringLiteral("Quartale")});
    }

    // Two bar series of four quarters, the second in front of the first's colours.
    void quarters(TMultiBar Mode = TMultiBar::mbSide) {
        const double first[] = {12, 18, 9, 15};
        const double second[] = {7, 11, 14, 6};
        for (const auto& [values, colour, title] :
             {std::tuple{first, clBlue, "Praxis"}, std::tuple{second, clRed, "Netz"}}) {
            auto* bars = add<TBarSeries>();
            bars->SetTitle(QString::fromLatin1(title));
            bars->SetSeriesColor(colour);
            bars->SetMultiBar(Mode);
            bars->Marks()->SetVisible(false);
            for (int i = 0; i < 4; ++i)
                bars->Add(values[i], QStringLiteral("Q%1").arg(i + 1));
        }
    }
    void turn(int Rotation, int Elevation, int Tilt = 0, int Perspective = 0) {
        TView3DOptions& view = *chart->View3DOptions();
        chart->SetView3D(true);
        chart->SetChart3DPercent(30);
        view.SetOrthogonal(false);
        view.SetRotation(Rotation);
        view.SetElevation(Elevation);
        view.SetTilt(Tilt);
        view.SetPerspective(Perspective);
    }
    QImage render(int Width = 320, int Height = 240) {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        chart->Draw(painter, image.rect());
        return image;
    }
    // The picture against its golden image; with KORVANTA_WRITE_GOLDENS the picture is written there.
    void expectGolden(const QImage& Image, const QString& Name) {
        const QString golden = QStringLiteral(KORVANTA_TEST_DATA_DIR "/%1.png").arg(Name);
        const QString goldens = qEnvironmentVariable("KORVANTA_WRITE_GOLDENS");
        if (!goldens.isEmpty())
            Image.save(QDir(goldens).filePath(QFileInfo(golden).fileName()));
        EXPECT_LT(test::ImageDifference(Image, QImage(golden)), 0.01) << Name.toStdString();
    }
    template <class T> T* add() {
        auto* series = new T(&owner);
        chart->AddSeries(series);
        return series;
    }

    TComponent owner;
    std::unique_ptr<TChart> chart;
};

// Which way the box shows its depth, for views from every side: the back face's offset from the
// front at the plot's centre, and the sides the viewer sees.
TEST_F(ChartView, TheTurnedBoxShowsTheSidesItsAnglesTurnTowardsTheViewer) {
    quarters();
    struct Case {
        const char* Name;
        int Rotation, Elevation, Tilt;
        int Right; // sign of the depth's offset to the right: the right side is seen
        int Down;  // sign of the depth's offset downwards: the bottom is seen
    };
    const Case cases[] = {
        {"front", 0, 0, 0, 0, 0},
        {"right and top", 345, 345, 0, 1, -1},
        {"from the left", 20, 345, 0, -1, -1},
        {"from below", 345, 20, 0, 1, 1},
        {"left and below", 30, 30, 0, -1, 1},
        {"from behind", 180, 0, 0, 0, 0},
        {"a quarter turn", 270, 360, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        turn(c.Rotation, c.Elevation, c.Tilt);
        chart->CalcLayout(QRect(0, 0, 320, 240));
        const TChartProjection& view = chart->Projection();
        ASSERT_TRUE(view.Turned());
        const QPointF depth = chart->Depth();
        const auto sign = [](double V) { return std::abs(V) < 1e-6 ? 0 : V > 0 ? 1 : -1; };
        EXPECT_EQ(sign(depth.x()), c.Right);
        EXPECT_EQ(sign(depth.y()), c.Down);
        if (c.Right != 0)
            EXPECT_EQ(view.SideX(), c.Right);
        if (c.Down != 0)
            EXPECT_EQ(view.SideY(), c.Down);
        // The whole box fits the plot's room.
        const QRectF room = chart->ChartRect().adjusted(-1, -1, 1, 1);
        EXPECT_TRUE(room.contains(view.Bounds())) << view.Bounds().left() << " " << view.Bounds().top();
    }
    // Seen straight from the front, the front face is the plot itself; from behind, mirrored.
    turn(0, 0);
    chart->CalcLayout(QRect(0, 0, 320, 240));
    const QRectF plot = chart->ChartRect();
    const QPolygonF front = chart->Projection().Map(plot, 0);
    EXPECT_NEAR(front[0].x(), plot.left(), 1e-6);
    EXPECT_NEAR(front[2].y(), plot.bottom(), 1e-6);
    turn(180, 0);
    chart->CalcLayout(QRect(0, 0, 320, 240));
    EXPECT_GT(chart->Projection().Map(plot.left(), plot.top(), 0).x(),
              chart->Projection().Map(plot.right(), plot.top(), 0).x());
}

TEST_F(ChartView, TiltTurnsThePictureAndPerspectiveShrinksTheBackFace) {
    quarters();
    turn(0, 0, 90);
    chart->CalcLayout(QRect(0, 0, 320, 240));
    const QRectF plot = chart->ChartRect();
    // A quarter tilt clockwise: the front face's top edge runs down the screen.
    const QPointF edge = chart->Projection().Map(plot.right(), plot.top(), 0) -
                         chart->Projection().Map(plot.left(), plot.top(), 0);
    EXPECT_NEAR(edge.x(), 0, 1e-6);
    EXPECT_GT(edge.y(), 0);

    const auto faceWidths = [&](int Perspective) {
        turn(0, 0, 0, Perspective);
        chart->CalcLayout(QRect(0, 0, 320, 240));
        const TChartProjection& view = chart->Projection();
        return std::pair{view.Map(plot, 0).boundingRect().width(),
                         view.Map(plot, view.Depth()).boundingRect().width()};
    };
    const auto [flatFront, flatBack] = faceWidths(0);
    EXPECT_NEAR(flatFront, flatBack, 1e-6);
    const auto [mildFront, mildBack] = faceWidths(15);
    const auto [strongFront, strongBack] = faceWidths(100);
    EXPECT_LT(mildBack, mildFront);
    EXPECT_LT(strongBack / strongFront, mildBack / mildFront) << "more perspective, smaller back face";
    // The view straight on keeps the faces centred on each other.
    const TChartProjection& view = chart->Projection();
    EXPECT_NEAR(view.Map(plot, 0).boundingRect().center().x(),
                view.Map(plot, view.Depth()).boundingRect().center().x(), 1e-6);
}

// A click on a bar's face as the turned view shows it finds that bar.
TEST_F(ChartView, AClickOnATurnedBarFindsIt) {
    quarters();
    turn(330, 340, 10, 40);
    chart->SetBounds(0, 0, 320, 240);
    chart->CalcLayout(chart->rect());
    auto* second = qobject_cast<TBarSeries*>(chart->Series(1));
    const QPointF onScreen = chart->Projection().Map(second->BarRect(2).center(), 0);
    TChartSeries* clicked = nullptr;
    int index = -1;
    chart->OnClickSeries = [&](TChart*, TChartSeries* Series, int ValueIndex, Qt::MouseButton, int, int) {
        clicked = Series;
        index = ValueIndex;
    };
    QTest::mouseClick(chart.get(), Qt::LeftButton, {}, onScreen.toPoint());
    EXPECT_EQ(clicked, second);
    EXPECT_EQ(index, 2);
}

TEST_F(ChartView, TurnedTiltedAndPerspectiveChartsMatchTheirPictures) {
    struct Case {
        const char* Golden;
        int Rotation, Elevation, Tilt, Perspective;
    };
    const Case cases[] = {
        {"chart-turned-left-below", 25, 20, 0, 0},
        {"chart-tilted", 340, 340, 20, 0},
        {"chart-perspective", 330, 335, 0, 70},
    };
    quarters();
    auto* line = add<TLineSeries>();
    line->SetSeriesColor(clGreen);
    for (const double y : {5.0, 16.0, 10.0, 19.0})
        line->Add(y);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Golden);
        turn(c.Rotation, c.Elevation, c.Tilt, c.Perspective);
        expectGolden(render(), QString::fromLatin1(c.Golden));
    }
}

// mbSideAll: each bar in a slot of its own, the second series after the first's points, each
// point's label under its bar. mbSelfStack: a series' points in one bar, its title under it.
TEST_F(ChartView, SideAllGivesEveryBarItsSlotAndSelfStackPilesASeriesIntoOneBar) {
    chart->SetView3D(false);
    QStringList labels;
    chart->BottomAxis()->LabelsFont()->SetSize(7);
    // The point labels along the base (the value labels come without a series).
    chart->OnGetAxisLabel = [&labels](TChartAxis*, TChartSeries* Series, int ValueIndex, QString& Text) {
        if (Series)
            labels << QStringLiteral("%1/%2 %3").arg(Series->Title()).arg(ValueIndex).arg(Text);
    };

    quarters(TMultiBar::mbSideAll);
    QImage image = render(420, 240);
    auto* praxis = qobject_cast<TBarSeries*>(chart->Series(0));
    auto* netz = qobject_cast<TBarSeries*>(chart->Series(1));
    const TChartAxis& bottom = *chart->BottomAxis();
    const double slot = bottom.CalcSizeValue(1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(praxis->BarRect(i).center().x(), bottom.CalcPosValue(i), 1);
        EXPECT_NEAR(netz->BarRect(i).center().x(), bottom.CalcPosValue(4 + i), 1);
        EXPECT_NEAR(netz->BarRect(i).width(), slot * 0.7, 1) << "a whole slot's bar";
    }
    EXPECT_NEAR(bottom.Minimum(), -0.5, 1e-9);
    EXPECT_NEAR(bottom.Maximum(), 7.5, 1e-9);
    EXPECT_EQ(labels, (QStringList{"Praxis/0 Q1", "Praxis/1 Q2", "Praxis/2 Q3", "Praxis/3 Q4", "Netz/0 Q1",
                                   "Netz/1 Q2", "Netz/2 Q3", "Netz/3 Q4"}));
    expectGolden(image, QStringLiteral("chart-bars-sideall"));

    chart->FreeAllSeries();
    labels.clear();
    quarters(TMultiBar::mbSelfStack);
    praxis = qobject_cast<TBarSeries*>(chart->Series(0));
    netz = qobject_cast<TBarSeries*>(chart->Series(1));
    netz->Add(-5, QStringLiteral("Storno"));
    praxis->SetColorEachPoint(true);
    image = render(420, 240);
    // Praxis: 12, 18, 9, 15 piled from 0 to 54; Netz 7, 11, 14, 6 to 38, its -5 below the origin.
    double from = 0, to = 0;
    praxis->BarSpan(3, from, to);
    EXPECT_EQ(from, 39);
    EXPECT_EQ(to, 54);
    netz->BarSpan(4, from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, -5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(praxis->BarRect(i).center().x(), bottom.CalcPosValue(0), 1) << i;
        EXPECT_NEAR(netz->BarRect(i).center().x(), bottom.CalcPosValue(1), 1) << i;
    }
    EXPECT_NEAR(praxis->BarRect(1).bottom(), praxis->BarRect(0).top(), 1) << "stacked on the point before";
    EXPECT_GE(chart->LeftAxis()->Maximum(), 54);
    EXPECT_LE(chart->LeftAxis()->Minimum(), -5);
    EXPECT_NEAR(bottom.Minimum(), -0.5, 1e-9);
    EXPECT_NEAR(bottom.Maximum(), 1.5, 1e-9);
    EXPECT_EQ(labels, (QStringList{"Praxis/0 Praxis", "Netz/0 Netz"}));
    expectGolden(image, QStringLiteral("chart-bars-selfstack"));
}

} // namespace
} // namespace korvanta::graphics

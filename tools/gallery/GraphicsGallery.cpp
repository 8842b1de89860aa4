/*
 * Builds the gallery's graphics scenes as ready windows from fixed sample data: bitmap drawing,
 * charts, older and newer graphic objects, print templates and a side bar. A builder creates a
 * form, puts its controls on it, paints or fills them and hands the form to the caller as a
 * unique_ptr. Where a scene needs a hand-drawn picture, a separate function draws into the bitmap
 * of an image view. The two print template scenes share one preview function that prints a report
 * into an image. The table at the end pairs the scene names with their builders, so a scene is
 * built when its function is called.
 */
#include "Gallery.h"

#include "ThreePageLayout.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/ImgView32.h"
#include "bitmap/Polygon32.h"
#include "bitmap/Transformation.h"
#include "charts/Chart.h"
#include "controls/UserControlsHandlerUtilsGui.h"
#include "core/Font.h"
#include "drawing/Canvas.h"
#include "forms/CustomForm.h"
#include "objects/GraficObjDraw.h"
#include "objects/GraficObjs.h"
#include "older/Baloon.h"
#include "older/CustomBox.h"
#include "older/Dart.h"
#include "older/ExtendedBar.h"
#include "older/GR32Help.h"
#include "older/GraficObj.h"
#include "older/Line.h"
#include "print/PrintReport.h"
#include "print/Reports.h"
#include "runtime/ObjectRegistry.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <tuple>

namespace korvanta::gallery {

namespace {

// A pentagram around (Cx, Cy) of radius R, in one stroke.
TPolygon32 GalleryPentagram(double Cx, double Cy, double R) {
    // Each step turns by 4/5 of pi, 144 degrees, so the stroke goes to every second corner and
    // crosses itself. From -90 degrees the corners come at 54, 198, 342 and 486 (126) degrees.
    // With centre (35, 37) and radius 30 the first one is the top, (35, 7). A step of 72 degrees
    // would give a plain pentagon.
    TPolygon32 polygon;
    polygon.SetAntialiased(true);
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        polygon.Add(FixedPoint(Cx + R * std::cos(angle), Cy + R * std::sin(angle)));
    }
    return polygon;
}

// The picture of the view: a gradient, translucent rectangles over each other, the pentagram by
// the alternate rule (its middle empty) with its grown outline, a stippled frame, a bevel, text,
// and a copy of the pentagram tile turned by 30 degrees and laid over half transparent.
void GalleryImageViewPicture(TBitmap32& Bitmap) {
    // The picture sets its own size, whatever size the caller gave the bitmap before. The
    // coordinates below are fixed numbers that rest on 180 by 120.
    Bitmap.SetSize(180, 120);
    // One vertical line per column makes the gradient. Red falls from 230 to 171 (179 / 3 = 59)
    // and green from 235 to 206 (179 / 6 = 29), while blue stays at 250, so the casts to eight
    // bits lose nothing.
    for (int x = 0; x < 180; ++x)
        Bitmap.LineTS(x, 0, x, 120, Color32(std::uint8_t(230 - x / 3), std::uint8_t(235 - x / 6), 250));
    // The two rectangles share the area from (30, 28) to (60, 50). With alpha 140 and 110 out of
    // 255 the gradient shows through both, and the red through the blue that is drawn later.
    Bitmap.FillRectTS(8, 8, 60, 50, SetAlpha(Color32(clRed), 140));
    Bitmap.FillRectTS(30, 28, 84, 70, SetAlpha(Color32(clBlue), 110));

    // The star gets a bitmap of its own because it is laid down twice below, once upright and once
    // turned.
    TBitmap32 tile;
    tile.SetSize(70, 70);
    // White with alpha 0: pixels the star doesn't cover leave the target as it is when the tile is
    // blended.
    tile.Clear(0x00FFFFFF);
    const TPolygon32 star = GalleryPentagram(35, 37, 30);
    star.DrawFill(tile, Color32(clYellow));
    // The outline is a new polygon made from the constant star, widened by one pixel and filled.
    // It comes after the yellow fill so that it covers the fill's edge.
    star.Outline().Grow(Fixed(1.0)).DrawFill(tile, Color32(clNavy));

    // The pattern has two entries and moves on by half an entry per pixel, so it repeats after
    // four pixels. Colours and step are state of the bitmap and must be set before the frame is
    // drawn.
    Bitmap.SetStipple({clWhite32, clBlack32});
    Bitmap.SetStippleStep(0.5);
    Bitmap.FrameRectTSP(100, 6, 174, 80);
    // Without blend mode the tile's transparent pixels would replace the gradient. The 70 by 70
    // tile at (102, 8) ends at (172, 78), two pixels inside the stippled frame.
    tile.SetDrawMode(TDrawMode::dmBlend);
    Bitmap.Draw(102, 8, tile);

    TAffineTransformation turn;
    // The order of these calls matters. The shift by (14, 44) brings the tile's middle from (35,
    // 35) to (49, 79), and the turn then goes around that very point, so the star turns in place.
    // Turning first would swing the unshifted tile around a point outside its middle.
    turn.SetSrcRect(tile.BoundsRect());
    turn.Translate(14, 44);
    turn.Rotate(49, 79, 30);
    // Set only after the upright copy was drawn, so that one keeps its full strength and the
    // turned one is weakened to 170 / 255, about two thirds. The linear filter smooths the turned
    // pixels.
    tile.SetMasterAlpha(170);
    tile.SetStretchFilter(TStretchFilter::sfLinear);
    Transform(Bitmap, tile, turn);

    // The bevel changes the brightness of the edges of what is already there, so the opaque silver
    // has to be laid first and the text goes on last.
    Bitmap.FillRectS(100, 88, 174, 114, Color32(clSilver));
    Bitmap.RaiseRectTS(100, 88, 174, 114, 35);
    Bitmap.Font()->SetName(QStringLiteral("Verdana"));
    Bitmap.Font()->SetSize(8);
    Bitmap.RenderText(108, 94, QStringLiteral("Befund"), 0, Color32(clMaroon));
}

// At scale 2 the 180 by 120 picture takes 360 by 240 pixels, which leaves room in the 400 by 260
// view for the frame drawn around it by the paint stage.
std::unique_ptr<QWidget> GalleryImageView() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("imageview"));
    form->SetClientWidth(420);
    form->SetClientHeight(300);
    auto* view = GalleryPlace<TImgView32>(*form, *form, {10, 30, 400, 260});
    view->SetScale(2);
    view->SetColor(clAppWorkSpace);
    GalleryImageViewPicture(*view->Bitmap());
    // The paint stage marks the bitmap's bounds in the view's own pixels.
    view->OnPaintStage = [view](QObject*, TBitmap32& Buffer) {
        // Both corners are worked out anew at each call, so the frame follows the view's current
        // scale and position. The lower right corner comes from width and height, one past the
        // last pixel. The lambda holds a plain pointer to the view that stores it, so it can't be
        // called after the view is gone.
        const QPoint topLeft = view->BitmapToControl(QPoint(0, 0));
        const QPoint bottomRight =
            view->BitmapToControl(QPoint(view->Bitmap()->Width(), view->Bitmap()->Height()));
        // One pixel further out on each side, so the frame runs around the picture and covers none
        // of its pixels.
        Buffer.FrameRectTS(topLeft.x() - 1, topLeft.y() - 1, bottomRight.x() + 1, bottomRight.y() + 1,
                           clBlack32);
    };
    GalleryPlace<TLabel>(*form, *form, {10, 8, 400, 16},
                         QStringLiteral("Bildansicht, Maßstab 2: Verläufe, Pentagramm, gedrehte Kopie"));
    return form;
}

// One chart of the scene: the kind in 2D or 3D, with a title naming both.
void GalleryChart(TForm& Form, const QRect& Bounds, int Kind, bool View3D) {
    using namespace graphics;
    // Kind must lie between 0 and 3. The switch would take any other number as the shape scene,
    // but the title is looked up in a table of four names before that.
    auto* chart = GalleryPlace<TChart>(Form, Form, Bounds);
    chart->SetColor(clWhite);
    chart->SetView3D(View3D);
    chart->SetBackColor(0xF8F0E8);
    chart->LeftWall()->SetColor(0xF2FDB5);
    chart->BottomWall()->SetColor(0xF2FDB5);
    chart->LeftWall()->SetSize(6);
    chart->BottomWall()->SetSize(6);
    const QString names[] = {QStringLiteral("Balken"), QStringLiteral("Linie"), QStringLiteral("Torte"),
                             QStringLiteral("Form")};
    chart->Title()->SetText({names[Kind] + (View3D ? QStringLiteral(" 3D") : QStringLiteral(" 2D"))});
    // Shared by the kinds: the bars use all six values, the lines all six in both directions, the
    // pie only the first four. The shapes have coordinates of their own.
    const double values[] = {12, 30, 22, 41, 35, 18};
    const QString months[] = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"),
                              QStringLiteral("Apr"), QStringLiteral("Mai"), QStringLiteral("Jun")};
    switch (Kind) {
    case 0: {
        // A single series whose bars carry month names and values needs no legend.
        chart->Legend()->SetVisible(false);
        auto* bars = new TBarSeries(&Form);
        bars->SetSeriesColor(0xF7D2BF);
        bars->SetBarStyle(TBarStyle::bsRectGradient);
        bars->Marks()->SetStyle(TSeriesMarksStyle::smsValue);
        for (int i = 0; i < 6; ++i)
            bars->Add(values[i], months[i]);
        chart->AddSeries(bars);
        break;
    }
    case 1: {
        auto* line = new TLineSeries(&Form);
        line->SetTitle(QStringLiteral("Puls"));
        line->SetSeriesColor(clNavy);
        line->LinePen()->SetWidth(2);
        line->Pointer()->SetVisible(true);
        line->Pointer()->Brush()->SetColor(clYellow);
        // The second line takes the values backwards and raised by 5, so the two cross: it starts
        // at 18 + 5 = 23 over the first line's 12 and ends at 12 + 5 = 17 under its 18. A
        // different pointer style tells them apart besides the colour.
        auto* second = new TLineSeries(&Form);
        second->SetTitle(QStringLiteral("Druck"));
        second->SetSeriesColor(clRed);
        second->Pointer()->SetVisible(true);
        second->Pointer()->SetStyle(1);
        for (int i = 0; i < 6; ++i) {
            // AddXY with x from 1 to 6 and no month names: this chart shows a numeric bottom axis,
            // unlike the bars.
            line->AddXY(i + 1, values[i]);
            second->AddXY(i + 1, values[5 - i] + 5);
        }
        chart->AddSeries(line);
        chart->AddSeries(second);
        break;
    }
    case 2: {
        auto* pie = new TPieSeries(&Form);
        // The marks show shares of the total. The four values add up to 105, so January's 12 is
        // about 11 percent and April's 41 about 39 percent.
        pie->Marks()->SetStyle(TSeriesMarksStyle::smsPercent);
        for (int i = 0; i < 4; ++i)
            pie->Add(values[i], months[i]);
        chart->AddSeries(pie);
        break;
    }
    default: {
        chart->Legend()->SetVisible(false);
        // Two shape series side by side: the frame spans x from 1 to 6, the star from 7 to 10, so
        // they don't overlap. The star's y range from 5 to 40 takes in the frame's 10 to 30, so it
        // stands out above and below it.
        auto* frame = new TChartShape(&Form);
        frame->SetStyle(TChartShapeStyle::chasRectangle);
        frame->SetRoundRectangle(true);
        frame->Brush()->SetColor(0xCCFFFF);
        frame->SetX0(1);
        frame->SetY0(10);
        frame->SetX1(6);
        frame->SetY1(30);
        frame->SetText({QStringLiteral("Quartal 1"), QStringLiteral("Ziel erreicht")});
        auto* star = new TChartShape(&Form);
        star->SetStyle(TChartShapeStyle::chasStar);
        star->Brush()->SetColor(clYellow);
        star->SetX0(7);
        star->SetY0(5);
        star->SetX1(10);
        star->SetY1(40);
        chart->AddSeries(frame);
        chart->AddSeries(star);
        break;
    }
    }
}

// A grid with one column per kind, the upper row in 2D and the lower in 3D. Charts are 280 by 220
// on a pitch of 290 by 230, which leaves gaps of 10. The last column starts at 880 and ends at
// 1160, 10 short of the form's 1170.
std::unique_ptr<QWidget> GalleryChartScene() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("chart"));
    form->SetClientWidth(4 * 290 + 10);
    form->SetClientHeight(2 * 230 + 10);
    for (int row = 0; row < 2; ++row) {
        for (int kind = 0; kind < 4; ++kind)
            GalleryChart(*form, QRect(10 + kind * 290, 10 + row * 230, 280, 220), kind, row == 1);
    }
    return form;
}

// Germ counts of four samples over six decades on a logarithmic axis, one series with a value of 0
// (left out: the line breaks there).
std::unique_ptr<QWidget> GalleryChartLogarithmic() {
    using namespace graphics;
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("chart-logarithmic"));
    form->SetClientWidth(600);
    form->SetClientHeight(380);
    auto* chart = GalleryPlace<TChart>(*form, *form, {10, 10, 580, 360});
    chart->SetColor(clWhite);
    chart->SetView3D(false);
    chart->Title()->SetText({QStringLiteral("Keimzahl (KBE/ml), logarithmisch")});
    // On this axis equal factors take equal distances: Probe A runs from 1 to 1000000, which is
    // from 0 to 6 in powers of ten. A value of 0 has no logarithm, which is why Probe B holds one
    // in fourth place.
    chart->LeftAxis()->SetLogarithmic(true);
    const struct {
        const char* Title;
        TColor Color;
        double Values[7];
    } samples[] = {
        {"Probe A", clNavy, {1, 12, 150, 2100, 30000, 420000, 1000000}},
        {"Probe B", clRed, {3, 8, 40, 0, 900, 5000, 26000}},
    };
    for (const auto& sample : samples) {
        auto* line = new TLineSeries(form.get());
        // Latin-1 is enough here because the titles are plain ASCII. A title with an umlaut would
        // need fromUtf8, as in the bar charts below.
        line->SetTitle(QString::fromLatin1(sample.Title));
        line->SetSeriesColor(sample.Color);
        line->LinePen()->SetWidth(2);
        line->Pointer()->SetVisible(true);
        // The loop counter is an index; the samples lie four hours apart, so x runs from 0 to 24.
        // Probe B's gap falls at x = 12.
        for (int hour = 0; hour < 7; ++hour)
            line->AddXY(hour * 4, sample.Values[hour]);
        chart->AddSeries(line);
    }
    return form;
}

// The four bar modes the chart editor offers, each with the same three practices over four quarters.
std::unique_ptr<QWidget> GalleryChartStackedBars() {
    using namespace graphics;
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("chart-stackedbars"));
    form->SetClientWidth(2 * 390 + 10);
    form->SetClientHeight(2 * 280 + 10);
    // The mode is the only thing that differs between the four charts, so they can be compared
    // directly. In Q1 the values are 120, 80 and 40: stacked they reach 240, and stacked to 100
    // percent they take 50, about 33 and about 17 percent.
    const struct {
        TMultiBar Mode;
        const char* Title;
    } modes[] = {{TMultiBar::mbNone, "Ohne"},
                 {TMultiBar::mbSide, "Seiten"},
                 {TMultiBar::mbStacked, "Gestaffelt"},
                 {TMultiBar::mbStacked100, "Gestaffelt 100%"}};
    const struct {
        const char* Title;
        TColor Color;
        double Values[4];
    } practices[] = {{"Praxis Nord", 0xC08040, {120, 135, 128, 150}},
                     {"Praxis Süd", 0x4080E0, {80, 95, 110, 90}},
                     {"Praxis West", 0x50B050, {40, 60, 55, 70}}};
    const QString quarters[] = {QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"),
                                QStringLiteral("Q4")};
    for (int i = 0; i < 4; ++i) {
        // The index gives the column by its remainder and the row by its quotient: i = 3 lands at
        // (400, 290). More modes would need a taller form, since its height is fixed for two rows.
        auto* chart = GalleryPlace<TChart>(*form, *form, {10 + (i % 2) * 390, 10 + (i / 2) * 280, 380, 270});
        chart->SetColor(clWhite);
        chart->SetView3D(false);
        chart->Title()->SetText({QStringLiteral("Mehrfach-Balken: ") + QString::fromUtf8(modes[i].Title)});
        chart->Legend()->SetAlignment(TLegendAlignment::laBottom);
        for (const auto& practice : practices) {
            auto* bars = new TBarSeries(form.get());
            bars->SetTitle(QString::fromUtf8(practice.Title));
            bars->SetSeriesColor(practice.Color);
            // The mode is a property of the series, not of the chart, so all three series of one
            // chart get the same one.
            bars->SetMultiBar(modes[i].Mode);
            bars->Marks()->SetVisible(false);
            for (int q = 0; q < 4; ++q)
                bars->Add(practice.Values[q], quarters[q]);
            chart->AddSeries(bars);
        }
    }
    return form;
}

// The same bars and line in the turned 3D view from four sides: turned to show the right side
// and the top, from the left and below, tilted, and in strong perspective.
std::unique_ptr<QWidget> GalleryChart3DViews() {
    using namespace graphics;
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("chart-3dviews"));
    form->SetClientWidth(2 * 390 + 10);
    form->SetClientHeight(2 * 290 + 10);
    // Angles are whole degrees in a full circle, so 330 and 340 are turns of 30 and 20 degrees the
    // other way. One more entry here also needs a larger loop limit and a further row on the form.
    const struct {
        const char* Title;
        int Rotation, Elevation, Tilt, Perspective;
    } views[] = {{"Gedreht: Drehung 330°, Erhöhung 340°", 330, 340, 0, 0},
                 {"Von links unten: Drehung 25°, Erhöhung 20°", 25, 20, 0, 0},
                 {"Geneigt: Neigung 20°", 340, 340, 20, 0},
                 {"Perspektive 80", 330, 335, 0, 80}};
    const double practice[] = {120, 135, 128, 150};
    const double network[] = {80, 95, 110, 90};
    const double target[] = {100, 110, 120, 130};
    for (int i = 0; i < 4; ++i) {
        auto* chart = GalleryPlace<TChart>(*form, *form, {10 + (i % 2) * 390, 10 + (i / 2) * 290, 380, 280});
        // Unlike the other chart scenes, this one doesn't call SetView3D, so it relies on a new
        // chart starting in 3D.
        chart->SetColor(clWhite);
        chart->SetBackColor(0xF8F0E8);
        chart->LeftWall()->SetColor(0xF2FDB5);
        chart->BottomWall()->SetColor(0xF2FDB5);
        chart->SetChart3DPercent(35);
        chart->Title()->SetText({QString::fromUtf8(views[i].Title)});
        chart->Legend()->SetAlignment(TLegendAlignment::laBottom);
        TView3DOptions& view = *chart->View3DOptions();
        // Turned off first, because the orthogonal view has a fixed slant and the free angles set
        // next need the real 3D projection.
        view.SetOrthogonal(false);
        view.SetRotation(views[i].Rotation);
        view.SetElevation(views[i].Elevation);
        view.SetTilt(views[i].Tilt);
        view.SetPerspective(views[i].Perspective);
        // Building the tuples turns the arrays into plain pointers, so both have one type and can
        // stand in one list, even with titles of different length. Nothing is copied: the values
        // still lie in the arrays above and the length is lost, so the loop over four quarters has
        // to match them.
        for (const auto& [values, colour, title] : {std::tuple{practice, TColor(0xC08040), "Praxis"},
                                                    std::tuple{network, TColor(0x4080E0), "Netz"}}) {
            auto* bars = new TBarSeries(form.get());
            bars->SetTitle(QString::fromUtf8(title));
            bars->SetSeriesColor(colour);
            bars->Marks()->SetVisible(false);
            for (int q = 0; q < 4; ++q)
                bars->Add(values[q], QStringLiteral("Q%1").arg(q + 1));
            chart->AddSeries(bars);
        }
        // The target line uses Add with the same labels as the bars, not AddXY, so its four points
        // fall on the same four quarters. It is added last, after both bar series.
        auto* line = new TLineSeries(form.get());
        line->SetTitle(QStringLiteral("Ziel"));
        line->SetSeriesColor(0x50B050);
        for (int q = 0; q < 4; ++q)
            line->Add(target[q], QStringLiteral("Q%1").arg(q + 1));
        chart->AddSeries(line);
    }
    return form;
}

// The two bar modes that give bars places of their own: every bar in its slot, one series after
// the other (mbSideAll), and each series' points piled into one bar named by its title
// (mbSelfStack), each in 2D and in the orthogonal 3D view.
std::unique_ptr<QWidget> GalleryChartOwnPlaces() {
    using namespace graphics;
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("chart-ownplaces"));
    form->SetClientWidth(2 * 390 + 10);
    form->SetClientHeight(2 * 280 + 10);
    const struct {
        const char* Title;
        TColor Color;
        double Values[4];
    } practices[] = {{"Praxis Nord", 0xC08040, {120, 135, 128, 150}}, {"Praxis Süd", 0x4080E0, {80, 95, 110, 90}}};
    for (int i = 0; i < 4; ++i) {
        // The column decides the mode and the row decides 2D or 3D: i = 1 is self-stacked in 2D, i
        // = 2 is side by side in 3D.
        const bool selfStack = i % 2 == 1;
        auto* chart = GalleryPlace<TChart>(*form, *form, {10 + (i % 2) * 390, 10 + (i / 2) * 280, 380, 270});
        chart->SetColor(clWhite);
        chart->SetView3D(i >= 2);
        chart->Title()->SetText({selfStack ? QStringLiteral("Jede Reihe ein Stapel")
                                           : QStringLiteral("Alle nebeneinander")});
        chart->Legend()->SetVisible(false);
        for (const auto& practice : practices) {
            auto* bars = new TBarSeries(form.get());
            bars->SetTitle(QString::fromUtf8(practice.Title));
            bars->SetSeriesColor(practice.Color);
            // All pieces of a self-stacked bar come from one series and would share its colour, so
            // each point gets its own. Side by side, one colour per series is what tells the
            // practices apart.
            bars->SetColorEachPoint(selfStack);
            // With two practices of four quarters, side by side gives eight bars. Self-stacked
            // gives two, of height 533 (120 + 135 + 128 + 150) and 375 (80 + 95 + 110 + 90).
            bars->SetMultiBar(selfStack ? TMultiBar::mbSelfStack : TMultiBar::mbSideAll);
            bars->Marks()->SetVisible(selfStack);
            for (int q = 0; q < 4; ++q)
                bars->Add(practice.Values[q], QStringLiteral("Q%1").arg(q + 1));
            chart->AddSeries(bars);
        }
    }
    return form;
}

// The older graphic objects' parts on a checkerboard: a rounded gradient panel with a thick
// border, a selected box with its handles and two balloon tails, an arrow and a band line, each
// selected with its end handles.
void GalleryGraphicBoxesPicture(TBitmap32& Bitmap) {
    using namespace graphics::older;
    // The print layout's model has classes of these names too.
    using graphics::older::TBaloon, graphics::older::TBaloons, graphics::older::TCustomBox,
        graphics::older::TDart, graphics::older::TLine;
    // Everything is drawn straight onto this bitmap, later parts over earlier ones. The
    // checkerboard goes first so that the half transparent fills further down can be seen as such.
    Bitmap.SetSize(400, 260);
    DrawCheckerboard(&Bitmap, 3);

    // The panel: its own bitmap with gradient, fill and border, blended onto the picture.
    TBitmap32 panel;
    panel.SetSize(150, 100);
    // Starts fully transparent, so the corners cut off by the rounding let the checkerboard
    // through once the panel is blended.
    panel.Clear(0);
    // One rounding object serves both the gradient and the border, so the two follow the same
    // corners.
    TAbrunden rounding;
    rounding.SetActive(true);
    DrawGradient(&panel, {0, 0, 150, 100}, 0xF0C080, 0x4080F0, 0, 40, TGradientDirection::gdTopToBottom,
                 &rounding);
    TFlaeche fill;
    TBorder border;
    border.SetWantDraw(true);
    border.SetStaerke(3);
    border.SetColor(0x804000);
    DrawBorderInBitmap(&panel, &fill, &border, &rounding, false, true);
    // The panel is finished on its own bitmap and only then laid onto the picture. The blend mode
    // must be set before Draw for the transparent corners to work.
    panel.SetDrawMode(TDrawMode::dmBlend);
    Bitmap.Draw(20, 20, panel);

    // A selected text box with two tails, drawn under the box's fill as the text objects do.
    TCustomBox box;
    box.SetRect({220, 30, 360, 100});
    // Each tail is given by its tip, outside the box: one at y = 150 under the lower edge at 100,
    // the other at x = 390 beyond the right edge at 360. Only the right one is selected.
    TBaloons baloons;
    TBaloon* below = baloons.Add();
    below->SetX(250);
    below->SetY(150);
    TBaloon* right = baloons.Add();
    right->SetX(390);
    right->SetY(50);
    right->SetSelected(true);
    // The order joins tails and box into one shape. The tails come first, then the fill in the
    // same colour covers whatever of them reaches inside, then the red frame is drawn. The fill
    // stays one pixel inside the box on each side.
    baloons.Draw(&Bitmap, box.GetRect(), true, true, 0xA5F6FF, 0, 0x0000FF, 0);
    Bitmap.FillRectS(221, 31, 359, 99, Color32(0xA5F6FF));
    Bitmap.FrameRectTS(220, 30, 360, 100, Color32(clRed));
    Bitmap.Font()->SetName(QStringLiteral("Calibri"));
    Bitmap.Font()->SetSize(10);
    Bitmap.RenderText(232, 55, QStringLiteral("Befund prüfen"), 0, Color32(clBlack));
    // The selection frame is drawn after the box's text, with the pattern set just before it. A
    // step of 0.1 moves on by one pattern entry every ten pixels.
    Bitmap.SetStipple(MarkBoxStipple);
    Bitmap.SetStippleStep(0.1);
    box.DrawSelectedFrame(&Bitmap);
    box.DrawMouseRects(&Bitmap);
    right->DrawMouseRects(&Bitmap);

    // An arrow filled and edged in red, and a band line, both selected.
    TDart dart;
    // Both ends are set before the outline is taken, since the outline is computed from them. It
    // is a local copy, so switching on antialiasing changes nothing in the arrow itself.
    dart.CalcEnde(180, 230);
    dart.CalcSpitze(40, 160);
    TPolygon32 outline = dart.Outline();
    outline.SetAntialiased(true);
    // The edge is opaque, while the fill has alpha 200 and lets the checkerboard shine through.
    outline.Draw(Bitmap, Color32(clMaroon), SetAlpha(Color32(clRed), 200));
    dart.DrawMouseRects(&Bitmap);
    TLine line;
    // Width and both ends go in before BandPolygon, which turns the line into a closed shape with
    // an edge and a fill of its own. The fill's alpha of 120 is less than half, so the squares
    // show clearly under it.
    line.SetStaerke(4);
    line.CalcP1(220, 220);
    line.CalcP2(380, 180);
    TPolygon32 band = line.BandPolygon();
    band.SetAntialiased(true);
    band.Draw(Bitmap, Color32(clNavy), SetAlpha(Color32(clBlue), 120));
    line.DrawSelectedFrame(&Bitmap, true);
    line.DrawMouseRects(&Bitmap);
}

// View and bitmap are both 400 by 260. No scale is set here, so the picture is meant to be seen
// pixel for pixel.
std::unique_ptr<QWidget> GalleryGraphicBoxes() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("graphicboxes"));
    form->SetClientWidth(420);
    form->SetClientHeight(300);
    auto* view = GalleryPlace<TImgView32>(*form, *form, {10, 30, 400, 260});
    view->SetColor(clAppWorkSpace);
    GalleryGraphicBoxesPicture(*view->Bitmap());
    GalleryPlace<TLabel>(*form, *form, {10, 8, 400, 16},
                         QStringLiteral("Ältere Grafikobjekte: Rahmen, Sprechblasen, Pfeil, Linie"));
    return form;
}

// One older graphic object of every drawable kind on a photo-like picture, drawn by the list in
// order: a picture with a magnifier and a blur area over it, a text with a balloon (selected), a
// rectangle, a circle, an arrow, a line, a pen path and a brush stroke.
void GalleryGraphicObjectsPicture(TBitmap32& Bitmap, graphics::older::TGraficObjs& Objs) {
    using namespace graphics::older;
    using graphics::older::TBaloon, graphics::older::TGraficObj, graphics::older::TGraficObjTyp;
    // The list belongs to the caller, and the objects are added to it here. The order of adding is
    // the order of drawing, so the picture comes before the magnifier and the blur area that lie
    // over it.
    Bitmap.SetSize(520, 320);
    Bitmap.Clear(Color32(0xE8E8E8));
    // Adds an object, gives it its place and returns it for further settings. Arrow and line don't
    // go through here, because their two end points set their place.
    const auto Boxed = [&Objs](TGraficObjTyp Typ, const TRect& R) {
        TGraficObj* Obj = Objs.AddObject(Typ, false);
        Obj->Container()->SetRect(R);
        return Obj;
    };
    TGraficObj* Picture = Boxed(TGraficObjTyp::goBitmap, {10, 10, 250, 170});
    Picture->Bitmap()->SetSize(240, 160);
    GalleryImageViewPicture(*Picture->Bitmap());
    Boxed(TGraficObjTyp::goMagnifier, {30, 30, 110, 100})->SetMagnification(2);
    Boxed(TGraficObjTyp::goBlur, {150, 90, 240, 160});
    TGraficObj* Text = Boxed(TGraficObjTyp::goText, {280, 20, 500, 80});
    Text->Flaeche()->SetWantFill(true);
    Text->Border()->SetWantDraw(true);
    Text->Border()->SetColor(0x0000FF);
    Text->Text()->SetLines({QStringLiteral("Befund vom 12.03."), QStringLiteral("bitte prüfen")});
    // The tip at (330, 130) lies 50 pixels under the text box, which ends at 80. The flags after
    // it put text and tail into the selected and focused state before anything is drawn.
    TBaloon* Tail = Text->Baloons()->Add();
    Tail->SetX(330);
    Tail->SetY(130);
    Text->SetSelected(true);
    Text->SetFocused(true);
    TGraficObj* Rect = Boxed(TGraficObjTyp::goRectangle, {280, 160, 380, 230});
    Rect->Border()->SetStaerke(3);
    TGraficObj* Circle = Boxed(TGraficObjTyp::goCircle, {400, 150, 500, 230});
    Circle->Flaeche()->SetWantFill(true);
    Circle->Border()->SetStaerke(2);
    TGraficObj* Arrow = Objs.AddObject(TGraficObjTyp::goPfeil, false);
    Arrow->Dart()->CalcEnde(20, 300);
    Arrow->Dart()->CalcSpitze(150, 220);
    TGraficObj* Line = Objs.AddObject(TGraficObjTyp::goLinie, false);
    Line->Border()->SetStaerke(2);
    Line->Line()->CalcP1(180, 300);
    Line->Line()->CalcP2(260, 200);
    TGraficObj* Pen = Boxed(TGraficObjTyp::goStift, {280, 240, 500, 310});
    Pen->Stift()->SetPunkteVerbinden(true);
    // 41 points along a sine wave: x runs from 5 to 205 and y stays between 10 and 60 (35 plus or
    // minus 25), which fits the 220 by 70 box of this object. The angle goes up to 10 radians,
    // about one and a half waves.
    for (int I = 0; I <= 40; ++I)
        Pen->Stift()->NewPoint(5 + I * 5, 35 + int(25 * std::sin(I / 4.0)), 0x0000FF, 0);
    Pen->Bitmap()->SetSize(220, 70);
    // A brush stroke: green dabs along a curve, blended over each other.
    TGraficObj* Brush = Boxed(TGraficObjTyp::goBrush, {20, 180, 140, 225});
    Brush->Bitmap()->SetSize(120, 45);
    // Alpha 0 everywhere, so only the dabs will cover the picture below.
    Brush->Bitmap()->Clear(0x00FFFFFF);
    for (int I = 0; I < 12; ++I) {
        TPolygon32 Dab;
        Dab.SetClosed(true);
        // 0.3927 is a sixteenth of a full turn in radians, so a dab is a 16-sided near circle of
        // radius 9. Centres lie 8.5 apart, so neighbours overlap. The last one is centred at x =
        // 105.5 and ends at 114.5, inside the bitmap's 120, and y stays between 3 and 41 of 45.
        for (int K = 0; K < 16; ++K)
            Dab.Add(FixedPoint(12 + I * 8.5 + 9 * std::cos(K * 0.3927),
                               22 + 10 * std::sin(I / 2.0) + 9 * std::sin(K * 0.3927)));
        // The colour has alpha 0x70, 112 out of 255, so places covered by two or more dabs come
        // out denser.
        Dab.DrawFill(*Brush->Bitmap(), 0x7000A040);
    }
    // Runs once all settings are made. An object is prepared and drawn before its successor is
    // touched, so magnifier and blur area meet a bitmap that already holds the picture under them.
    for (int I = 0; I < Objs.Count(); ++I) {
        Objs.Items(I)->Prepare(true);
        Objs.Items(I)->Draw(&Bitmap, true, true, false, false);
    }
}

std::unique_ptr<QWidget> GalleryGraphicObjects() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("graphicobjects"));
    form->SetClientWidth(540);
    form->SetClientHeight(360);
    auto* view = GalleryPlace<TImgView32>(*form, *form, {10, 30, 520, 320});
    view->SetColor(clAppWorkSpace);
    // The list is needed only while the picture is drawn. It goes when this function returns, and
    // the view keeps nothing but the pixels.
    graphics::older::TGraficObjs Objs;
    GalleryGraphicObjectsPicture(*view->Bitmap(), Objs);
    GalleryPlace<TLabel>(*form, *form, {10, 8, 520, 16},
                         QStringLiteral("Ältere Grafikobjekte: jede Art, mit Lupe und Verfremdung"));
    return form;
}

// Every kind of the print layout's graphic objects on a page as the layout's design view draws
// it: a picture with a magnifier and a blur area over it, a text with a balloon in edit mode
// (focused), a rectangle selected with its handles, a circle, an arrow, a thick line, a pen
// stroke, a brush stroke and the four layout markers.
void GalleryLayoutObjectsPicture(TBitmap32& Bitmap, korvanta::TGraficObjs& Objs) {
    using korvanta::TGraficObj;
    using korvanta::TGraficObjTyp;
    // This scene and the two template scenes each make this call themselves, so none of the three
    // depends on another having run first.
    InstallGraficObjDraw();
    Bitmap.SetSize(520, 340);
    Bitmap.Clear(0xFFFFFFFF);
    const auto boxed = [&Objs](TGraficObjTyp Typ, const TRect& R) {
        TGraficObj* obj = Objs.AddObject(Typ, false);
        obj->Container()->SetRect(R);
        return obj;
    };
    TGraficObj* picture = boxed(TGraficObjTyp::goBitmap, {10, 10, 250, 170});
    // A reference to the object's own pixels, so what is drawn here is in the object at once. The
    // result of GraficObjPixels is used without a null check, so the object must have a bitmap by
    // now.
    TBitmap32& photo = *GraficObjPixels(picture->Bitmap());
    photo.SetSize(240, 160);
    GalleryImageViewPicture(photo);
    boxed(TGraficObjTyp::goMagnifier, {30, 30, 110, 100})->SetMagnification(2);
    TGraficObj* blur = boxed(TGraficObjTyp::goBlur, {150, 90, 240, 160});
    blur->SetBlurRadius(4);
    TGraficObj* text = boxed(TGraficObjTyp::goText, {280, 20, 500, 80});
    text->Flaeche()->SetWantFill(true);
    text->Flaeche()->SetColor(0xE0FFFF);
    text->Border()->SetWantDraw(true);
    text->Border()->SetColor(0x0000C0);
    text->Text()->FontClass()->SetSize(14);
    text->Text()->SetLines({QStringLiteral("Befund vom 12.03."), QStringLiteral("bitte prüfen")});
    korvanta::TBaloon* tail = text->Baloons()->Add();
    tail->SetX(330);
    tail->SetY(125);
    // Tail and text are marked separately: the tail has a selected state of its own, and the text
    // is also focused and in edit mode.
    tail->SetSelected(true);
    text->SetSelected(true);
    text->SetFocused(true);
    text->SetEditMode(true);
    TGraficObj* rectangle = boxed(TGraficObjTyp::goRectangle, {280, 150, 380, 220});
    rectangle->Border()->SetWantDraw(true);
    rectangle->Border()->SetStaerke(3);
    rectangle->Flaeche()->SetWantFill(true);
    rectangle->Flaeche()->SetColor(0xF0D8B0);
    rectangle->SetSelected(true);
    TGraficObj* circle = boxed(TGraficObjTyp::goCircle, {400, 140, 500, 220});
    circle->Flaeche()->SetWantFill(true);
    circle->Flaeche()->SetColor(0x80E080);
    circle->Border()->SetWantDraw(true);
    circle->Border()->SetStaerke(3);
    TGraficObj* arrow = Objs.AddObject(TGraficObjTyp::goPfeil, false);
    arrow->Dart()->CalcEnde(20, 300);
    arrow->Dart()->CalcSpitze(150, 230);
    TGraficObj* line = Objs.AddObject(TGraficObjTyp::goLinie, false);
    line->Border()->SetWantDraw(true);
    line->Border()->SetStaerke(2);
    // Mode and width come before the two ends, so CalcP1 and CalcP2 already work with them in
    // place.
    line->Line()->SetLineHoldMode(korvanta::TLineHoldMode::LineHoldModeNone);
    line->Line()->SetStaerke(3);
    line->Line()->CalcP1(180, 310);
    line->Line()->CalcP2(260, 200);
    TGraficObj* pen = boxed(TGraficObjTyp::goStift, {280, 235, 500, 305});
    pen->Stift()->SetPunkteVerbinden(true);
    for (int i = 0; i <= 40; ++i)
        pen->Stift()->NewPoint(5 + i * 5, 35 + int(25 * std::sin(i / 4.0)), 0x0000FF, 0);
    // The size is set through the object itself, not through its bitmap, and equals the 220 by 70
    // of its box. The points above stay inside it.
    pen->SetBitmapSize(220, 70);
    TGraficObj* brush = boxed(TGraficObjTyp::goBrush, {20, 180, 140, 225});
    // As with the picture, the dabs go straight into the object's pixels. Their shape and spacing
    // are those of the older objects' brush stroke, so the two scenes can be compared.
    TBitmap32& dabs = *GraficObjPixels(brush->Bitmap());
    dabs.SetSize(120, 45);
    dabs.Clear(0x00FFFFFF);
    for (int i = 0; i < 12; ++i) {
        TPolygon32 dab;
        dab.SetClosed(true);
        for (int k = 0; k < 16; ++k)
            dab.Add(FixedPoint(12 + i * 8.5 + 9 * std::cos(k * 0.3927),
                               22 + 10 * std::sin(i / 2.0) + 9 * std::sin(k * 0.3927)));
        dab.DrawFill(dabs, 0x7000A040);
    }
    // The four markers share a strip from y = 315 to 330, under the other objects, of which the
    // line reaches lowest with its end at 310. This strip is why the bitmap is 340 high.
    boxed(TGraficObjTyp::goSpaceChar, {20, 315, 60, 330});
    boxed(TGraficObjTyp::goSpaceLine, {70, 315, 150, 330});
    boxed(TGraficObjTyp::goNextPage, {280, 315, 380, 330});
    boxed(TGraficObjTyp::goRepeater, {400, 315, 500, 330});
    for (int i = 0; i < Objs.Count(); ++i) {
        TGraficObj* obj = Objs.Items(i);
        // Picture and brush hold their pixels as they are.
        if (obj->GraficObjTyp() != TGraficObjTyp::goBrush && obj->GraficObjTyp() != TGraficObjTyp::goBitmap)
            obj->Prepare(true);
        // Drawn in list order, straight after its own preparation, so an object lying over others
        // finds them already on the bitmap.
        TGraficObjDraw::Draw(*obj, &Bitmap, true, true, true, false, false, false);
    }
}

std::unique_ptr<QWidget> GalleryLayoutObjects() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("layoutobjects"));
    form->SetClientWidth(540);
    form->SetClientHeight(380);
    auto* view = GalleryPlace<TImgView32>(*form, *form, {10, 30, 520, 340});
    view->SetColor(clAppWorkSpace);
    // Lives only until the function returns: the window shows the finished pixels, not live
    // objects.
    korvanta::TGraficObjs objs;
    GalleryLayoutObjectsPicture(*view->Bitmap(), objs);
    GalleryPlace<TLabel>(
        *form, *form, {10, 8, 520, 16},
        QStringLiteral("Druckvorlage: jede Objektart, eine markiert, ein Text in Bearbeitung"));
    return form;
}

// The first page of the PDF tests' three-page layout in its page view, as the layout's window shows
// it: the printable area's silver frame, title, picture, shapes and the first findings of the repeater.
std::unique_ptr<QWidget> GalleryPrintLayoutPage() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("printlayoutpage"));
    form->SetClientWidth(740);
    form->SetClientHeight(1050);
    auto* view = GalleryPlace<TImgView32>(*form, *form, {10, 30, 720, 1010});
    view->SetColor(clAppWorkSpace);
    // Created on the heap with the form as its argument, unlike the lists of the scenes above,
    // because one of its pages stays linked to the view after this function returns.
    auto* report = new korvanta::TPrintReport(form.get());
    korvanta::test::BuildThreePageLayout(*report);
    // A third: the view samples the nearest pixel, and at this scale it meets the 1-pixel frame.
    report->SetScaleAll(1.0 / 3);
    // Only the first page gets a view. It must be linked before Draw, which paints into it, and
    // the scale has to be set by then too.
    report->PrintPages()->Items(0)->ImgView = view;
    report->FirstDraw = true;
    report->Draw(false, nullptr);
    GalleryPlace<TLabel>(*form, *form, {10, 8, 720, 16},
                         QStringLiteral("Druckvorlage: Seite 1 von %1 mit Rahmen des Druckbereichs")
                             .arg(report->PrintPages()->Count()));
    return form;
}

// The preview of a template's first page: A4 at 0.3 pixels per 0.1 mm; the design frames land on
// the same page.
QImage GalleryTemplatePreview(graphics::TReport& Report) {
    // A4 is 2100 by 2970 tenths of a millimetre, times 0.3 gives 630 by 891 pixels. The resolution
    // must say the same: 3000 pixels per metre are 3 per millimetre, so 630 pixels are 0.21 m.
    // Change one and the other has to follow.
    QImage image(630, 891, QImage::Format_RGB32);
    image.setDotsPerMeterX(3000);
    image.setDotsPerMeterY(3000);
    // A new QImage holds undefined pixels, so the paper has to be painted first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The report takes its drawing target as a number, as if it were a device context. The canvas
    // wraps the painter, and its id in the registry is that number. The id means something only as
    // long as this canvas exists.
    TCanvas canvas;
    canvas.SetPainter(&painter);
    const std::uint32_t dc = ObjectRegistry().IdOf(&canvas);
    graphics::TReports* reports = Report.Reports();
    // The hook is borrowed for this one print and put back afterwards, because the id it hands out
    // belongs to a canvas that ends with this function.
    const auto savedPageDC = reports->OnGetPageDC;
    // Gives out the same target whatever page is asked for, so parts that fetch their own target
    // also land in this image.
    reports->OnGetPageDC = [dc](graphics::TReport*, quintptr&, std::uint32_t& Dc, int) { Dc = dc; };
    Report.PrintReport(0, dc);
    reports->OnGetPageDC = savedPageDC;
    // The canvas lets go of the painter before it ends, and the painter ends before the image is
    // returned, so nothing still points at an unfinished or finished drawing.
    canvas.SetPainter(nullptr);
    painter.end();
    return image;
}

// A print template's preview page with every object kind: head row with the practice's name, a
// framed and filled title, a variable, a picture, a line, a rounded rectangle, a circle, a
// repeater of three findings, a framed empty line, a page feed (its red dotted frame) and the page
// number in the feed row; the circle is selected and shows its design frame, the others their
// silver outlines.
std::unique_ptr<QWidget> GalleryPrintTemplate() {
    namespace g = graphics;
    // Both calls come before the first object is made. The second one is needed in this scene
    // only, for the design frame of the selected circle.
    InstallGraficObjDraw();
    InstallReportSelectionFrame();
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("printtemplate"));
    form->SetClientWidth(660);
    form->SetClientHeight(930);
    auto* view = GalleryPlace<TImgView32>(*form, *form, {10, 30, 640, 891});
    view->SetColor(clAppWorkSpace);
    // Reports and objects are local: the window keeps only the preview image, so everything that
    // shapes it must happen before the preview is taken.
    g::TReports reports;
    g::TReport* report = reports.Add();
    // In tenths of a millimetre: 10 mm of margin on an A4 page, which leaves 1900 by 2770 for the
    // objects. The widths and the page number's place below are reckoned from that.
    report->PrinterBorder()->SetRect({100, 100, 2000, 2870});
    report->Border()->SetActive(true);
    report->HeadRow->SetShow(true);
    report->HeadRow->SetHeight(120);
    report->HeadRow->SetIndent(40);
    report->HeadRow->SetFillColor(0x00F5E8D8);
    report->FeedRow->SetShow(true);
    // Adds an object of the given kind and returns its base class. Objects with PageFix true get a
    // real place; the rest are passed 0, 0 and follow each other in the order they are added, so
    // moving an add call moves the object on the page.
    const auto add = [report](g::TReportObjType Kind, int Left, int Top, int Width, int Height, bool PageFix) {
        g::TReportObjItem* item = report->ReportObjItems()->Add();
        item->SetReportObjType(Kind);
        g::TCustomReportObj* obj = item->CustomReportObj();
        obj->SetLeft(Left);
        obj->SetTop(Top);
        obj->SetWidth(Width);
        obj->SetHeight(Height);
        obj->SetPageFix(PageFix);
        return obj;
    };
    using K = g::TReportObjType;
    // The static_cast trusts the kind given to add: kind and class must fit, for nothing checks
    // them at run time. The same holds for the casts below.
    auto* practice = static_cast<g::TLabelObj*>(add(K::ReportObjTypeLabel, 20, 20, 1200, 80, true));
    practice->SetCaption("Praxis Dr. Muster · Gemeinschaftspraxis für Innere Medizin");
    practice->Font()->SetSize(45);
    auto* title = static_cast<g::TLabelObj*>(add(K::ReportObjTypeLabel, 0, 0, 1200, 110, false));
    title->SetCaption("Befundbericht");
    title->Font()->SetSize(70);
    title->Font()->SetWeight(700);
    title->SetFillColor(0x00D8F0FF);
    title->SetXOffset(20);
    title->SetYOffset(15);
    title->Border()->SetActive(true);
    title->Border()->Line()->SetWidth(6);
    // 690 wide beside the title's 1200 makes 1890, so both fit into one row of 1900.
    auto* patient = static_cast<g::TReportVariableObj*>(add(K::ReportObjTypeVariable, 0, 0, 690, 110, false));
    patient->SetBeforeCaption("Patientin: ");
    patient->Font()->SetSize(40);
    // One fixed answer for whatever variable is asked for; the arguments are ignored. It must be
    // set before the preview is taken, as the text is fetched while printing.
    reports.OnGetVariableText = [](QObject*, const AnsiString&, const AnsiString&, const AnsiString&) {
        return AnsiString("Hanna Müller, geb. 04.11.1958");
    };
    auto* picture = static_cast<g::TPictureObj*>(add(K::ReportObjTypePicture, 0, 0, 500, 330, false));
    // The image has the size of the object in its units, 500 by 330. The inner block ends the
    // painter before the image is read.
    QImage photo(500, 330, QImage::Format_ARGB32);
    {
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 500, 330);
        gradient.setColorAt(0, QColor(30, 80, 160));
        gradient.setColorAt(1, QColor(230, 240, 255));
        painter.fillRect(photo.rect(), gradient);
        painter.setBrush(QColor(250, 200, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(360, 100), 60, 60);
    }
    // The picture object takes its content as the bytes of a saved bitmap, not as an image. So the
    // photo goes into a bitmap, from there into a memory buffer opened for writing, and then into
    // the string.
    TBitmap32 bitmap;
    bitmap.SetImage(photo);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    bitmap.SaveToStream(stream);
    picture->SetBitmapString(AnsiString::fromBytes(stream.data()));
    picture->Border()->SetActive(true);
    // Starts the rest of the picture's row: 500 for the picture, 500 for the line, 450 for the
    // rectangle and 330 for the circle make 1780, within the 1900 available.
    add(K::ReportObjTypeLine, 0, 0, 500, 330, false);
    auto* rectangle = static_cast<g::TRectangleObj*>(add(K::ReportObjTypeRectangle, 0, 0, 450, 330, false));
    rectangle->SetBackColor(0x00B0D8F0);
    rectangle->SetRoundCorner(80);
    rectangle->Line()->SetWidth(8);
    auto* circle = static_cast<g::TCircleObj*>(add(K::ReportObjTypeCircle, 0, 0, 330, 330, false));
    circle->SetBackColor(0x0080E080);
    circle->Line()->SetWidth(8);
    circle->Selected = true;
    add(K::ReportObjTypeSpaceLine, 0, 0, 0, 60, false);
    auto* repeater = static_cast<g::TRepeaterObj*>(add(K::ReportObjTypeRepeater, 0, 0, 1900, 70, false));
    repeater->SetTestBlocks(2);
    repeater->Border()->SetActive(true);
    repeater->Border()->Line()->SetColor(0x00808080);
    // The cells are tied to the repeater by its ID, so the repeater has to exist first. Their
    // widths of 600 and 1300 fill its 1900 exactly. The names end in the column number, which the
    // hook below reads.
    for (int column = 0; column < 2; ++column) {
        auto* cell = static_cast<g::TLabelObj*>(add(K::ReportObjTypeLabel, 0, 0, column ? 1300 : 600, 70, false));
        cell->SetRepeaterID(repeater->ID());
        cell->SetName(AnsiString::fromQString(QStringLiteral("Spalte%1").arg(column)));
        cell->Font()->SetSize(40);
    }
    reports.OnGetRepeaterChildValue = [](g::TReport*, g::TRepeaterObj*, g::TCustomReportObj*,
                                         const AnsiString& ChildName, int RecNo, int, AnsiString& Value) {
        // Row and column of the table come from the record number and the cell's name. For record
        // 4 and Spalte1, 4 % 3 is row 1 and the name ending in 1 picks column 1, so the text is
        // the second value of the Leukozyten row. The remainder keeps higher record numbers inside
        // the table's three rows.
        static const char* const values[][2] = {{"Hämoglobin", "13,8 g/dl (12 - 16)"},
                                                {"Leukozyten", "6,4 /nl (4 - 10)"},
                                                {"Thrombozyten", "255 /nl (150 - 400)"}};
        Value = AnsiString::fromQString(
            QString::fromUtf8(values[RecNo % 3][ChildName.toQString().endsWith(QLatin1Char('1'))]));
    };
    add(K::ReportObjTypeSpaceLine, 0, 0, 0, 80, false);
    auto* closing = static_cast<g::TLabelObj*>(add(K::ReportObjTypeLabel, 0, 0, 1900, 200, false));
    closing->SetCaption(AnsiString::fromQString(QStringLiteral("Mit freundlichen Grüßen, Dr. med. Erika Muster")));
    closing->Font()->SetSize(40);
    add(K::ReportObjTypeNextPage, 0, 0, 0, 0, false);
    // Fixed in the lower right corner of the printable area: 1700 + 200 reaches its width of 1900,
    // and 2710 + 60 its height of 2770. It is added after the page feed, but its fixed place
    // doesn't depend on that order.
    auto* page = static_cast<g::TLabelObj*>(add(K::ReportObjTypeLabel, 1700, 2710, 200, 60, true));
    page->SetFunc(g::TLabelFunc::lfPageNumber);
    page->SetBeforeCaption("Seite ");
    page->Font()->SetSize(35);

    // Taken last, with all objects and hooks in place. The label reads MaxShowPage afterwards, so
    // it gives the page number as it stands after printing.
    view->Bitmap()->SetImage(GalleryTemplatePreview(*report));
    GalleryPlace<TLabel>(*form, *form, {10, 8, 640, 16},
                         QStringLiteral("Druckvorlage: Vorschau von Seite 1 von %1, der Kreis markiert")
                             .arg(report->MaxShowPage));
    return form;
}

// A small form with an edit, a check box, a grid and a chart, and beside it the preview of a print
// template whose form-control objects were made from those controls (font and place taken from
// each) and print what they show now.
std::unique_ptr<QWidget> GalleryFormControlPrint() {
    namespace g = graphics;
    InstallGraficObjDraw();
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("formcontrolprint"));
    form->SetClientWidth(1130);
    form->SetClientHeight(930);
    GalleryPlace<TLabel>(*form, *form, {10, 8, 460, 16}, QStringLiteral("Formular"));
    GalleryPlace<TLabel>(*form, *form, {20, 42, 80, 16}, QStringLiteral("Patientin:"));
    // The names given to edit and check box are the ones the report later looks up on the form, so
    // they must equal the names passed to CreateControlObj. Grid and chart get no name here and
    // are found through the hook.
    auto* edit = GalleryPlace<TEdit>(*form, *form, {100, 38, 250, 24}, QStringLiteral("Hanna Müller"));
    edit->SetName(QStringLiteral("Patientin"));
    auto* check = GalleryPlace<TCheckBox>(*form, *form, {100, 72, 250, 22}, QStringLiteral("Allergien bekannt"));
    check->SetName(QStringLiteral("Allergien"));
    check->SetChecked(true);
    auto* tree = new TVirtualStringTree(&form->ClientWidget());
    tree->setGeometry(20, 110, 440, 170);
    // Static, because the grid asks for its texts whenever it paints, long after this function has
    // returned.
    static const char* const labValues[][3] = {{"Hämoglobin", "13,8", "g/dl"},  {"Leukozyten", "6,4", "/nl"},
                                               {"Thrombozyten", "255", "/nl"},  {"Kalium", "4,1", "mmol/l"},
                                               {"Natrium", "139", "mmol/l"},    {"Kreatinin", "0,9", "mg/dl"}};
    const char* const captions[] = {"Wert", "Ergebnis", "Einheit"};
    const int widths[] = {200, 120, 110};
    for (int column = 0; column < 3; ++column) {
        TVirtualTreeColumn* c = tree->Header()->Columns()->Add();
        c->SetText(QString::fromLatin1(captions[column]));
        c->SetWidth(widths[column]);
        // The results are numbers and read better lined up on the right; the other columns keep
        // their default.
        if (column == 1)
            c->SetAlignment(vcl::TAlignment::taRightJustify);
    }
    tree->Header()->SetOptions(tree->Header()->Options() | vt::TVTHeaderOption::hoVisible);
    // The nodes carry no data of their own: a node's index is its row in the table. The count must
    // match the table's six rows, as the text hook doesn't check the index.
    for (int row = 0; row < 6; ++row)
        tree->AddChild(nullptr);
    tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                         QString& Text) {
        Text = QString::fromUtf8(labValues[Sender->AbsoluteIndex(Node)][Column]);
    };
    GalleryChart(*form, {20, 300, 440, 220}, 0, false);
    // GalleryChart returns nothing, so the chart is looked up among the form's components. The
    // loop stops at the first hit, and this form holds just one chart.
    graphics::TChart* chart = nullptr;
    for (int i = 0; i < form->ComponentCount() && !chart; ++i)
        chart = qobject_cast<graphics::TChart*>(&form->Components(i)->Self());

    g::TReports reports;
    g::TReport* report = reports.Add();
    report->PrinterBorder()->SetRect({100, 100, 2000, 2870});
    report->Border()->SetActive(true);
    // A plain pointer to the form. The form was created earlier and is handed to the caller, so it
    // outlasts the reports, which end here.
    reports.ReferenceForm = form.get();
    // The grid and the chart are found through the hook, the edit and check box on the form.
    reports.OnCallControlPointer = [&](QObject*, QObject*, const AnsiString& Name, QObject*& Control) {
        // The lambda refers to local variables of this function. That holds because it is stored
        // in reports, which is local too and ends with them.
        if (Name == AnsiString("Laborwerte"))
            Control = tree;
        else if (Name == AnsiString("Verlauf"))
            Control = chart;
        else
            Control = report->GetFormControlOverReferenceForm(Name);
    };
    g::TLabelObj* title = report->CreateLabelObj();
    title->SetCaption("Laborbefund");
    title->Font()->SetSize(70);
    title->Font()->SetWeight(700);
    title->SetLeft(0);
    title->SetTop(0);
    title->SetWidth(1200);
    title->SetHeight(100);
    // The hook and the reference form are in place before the first object is made, so the names
    // can already be resolved. No places are given, since they come from the controls, while the
    // title above is placed by hand.
    report->CreateControlObj(form.get(), edit, true, "Patientin")->SetBeforeCaption("Patientin: ");
    report->CreateControlObj(form.get(), check, true, "Allergien");
    g::TReportControlObj* grid = report->CreateControlObj(form.get(), tree, true, "Laborwerte");
    grid->SetShowHeader(true);
    report->CreateControlObj(form.get(), chart, true, "Verlauf");
    // A selected object would show its design frame in the preview, so the selection is cleared
    // first.
    report->SetSelectObject(nullptr);

    auto* view = GalleryPlace<TImgView32>(*form, *form, {480, 30, 640, 891});
    view->SetColor(clAppWorkSpace);
    // The objects print what the controls hold at this moment. Later changes to the form don't
    // reach the picture.
    view->Bitmap()->SetImage(GalleryTemplatePreview(*report));
    GalleryPlace<TLabel>(*form, *form, {480, 8, 640, 16},
                         QStringLiteral("Druckvorlage: Formularobjekte zu Feld, Kontrollkästchen, Tabelle und Grafik"));
    return form;
}

// A picture of the side bar written as PNG: a rounded gradient from Top to Bottom colour.
QString GallerySidebarPicture(const TGalleryDir& Dir, const QString& Name, QSize Size, QColor Top,
                              QColor Bottom) {
    // Writes the file and returns its path, because the side bar's loaders take file names. The
    // same name in the same directory replaces the earlier picture.
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, Size.height());
    gradient.setColorAt(0, Top);
    gradient.setColorAt(1, Bottom);
    painter.setPen(Bottom.darker(115));
    painter.setBrush(gradient);
    // Moved in by half a pixel so that the one-pixel border lies on whole pixels. For a width of
    // 226 its edges run at 0.5 and 225.5, inside the image.
    painter.drawRoundedRect(QRectF(0.5, 0.5, Size.width() - 1, Size.height() - 1), 6, 6);
    painter.end();
    const QString file = Dir.filePath(Name);
    image.save(file);
    return file;
}

// The client's side bar: header with the program and the practice, one unfolded button with a
// hovered and a checked entry (and a disabled one), two folded buttons.
std::unique_ptr<QWidget> GallerySidebar() {
    using namespace graphics::older;
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("sidebar"));
    form->SetClientWidth(250);
    form->SetClientHeight(420);
    // Holds the picture files and lives until this function returns, so the files are at hand for
    // all the load calls and the final Draw.
    TGalleryDir dir;
    auto* bar = new TExtendedBar(form.get(), form.get(), 0, 0, 250, 420, {}, 0xBE6F02);
    const QColor navy(0x0B, 0x3D, 0x7A);
    bar->LoadCaptionBitmap(
        QStringLiteral("Korvanta Client"),
        GallerySidebarPicture(dir, QStringLiteral("HeaderButton.png"), {226, 44}, navy.lighter(150), navy));
    bar->LoadChildBitmap(QStringLiteral("Praxis Dr. Muster"),
                         GallerySidebarPicture(dir, QStringLiteral("HeaderExtended.png"), {238, 56},
                                               QColor(0x2A, 0x6F, 0xBE), QColor(0x1B, 0x55, 0x9A)));
    // The header as the client sets it up: smaller captions, nearer the pictures' edges.
    bar->MainCaptionContainerLeft = 6;
    // The rectangle runs from 10 to the button's width less 10, so both sides keep the same
    // margin: with a button 226 wide, from 10 to 216. The width is read from the button, so its
    // picture has to be loaded before this line.
    bar->MainCaption()->Container()->SetRect({10, 2, 10 + bar->MainButton()->Container()->Width() - 20, 40});
    bar->MainCaption()->Text()->SetYOffset(6);
    bar->MainCaption()->Text()->Font()->SetSize(14);
    // The caption is kept as a rendered bitmap. It has to be prepared again after place, offset
    // and font were changed, or the old rendering would stay. The same goes for the practice's
    // caption below.
    bar->MainCaption()->PrepareTextBitmap(true);
    bar->MainBarCaptionContainerTop = 20;
    bar->MainBarCaption()->Container()->SetRect({20, 2, 200, 30});
    bar->MainBarCaption()->Text()->Font()->SetSize(12);
    bar->MainBarCaption()->PrepareTextBitmap(true);
    // A tick on a transparent ground, drawn here and saved as a file because it too is loaded by
    // path.
    QImage tick(12, 12, QImage::Format_ARGB32);
    tick.fill(Qt::transparent);
    QPainter painter(&tick);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 2.2));
    painter.drawPolyline(QList<QPointF>{{1.5, 6.5}, {4.5, 9.5}, {10.5, 2.5}});
    painter.end();
    tick.save(dir.filePath(QStringLiteral("Checked.png")));
    bar->LoadCheckedBitmap(dir.filePath(QStringLiteral("Checked.png")));
    // The four pictures are written once and used by all three buttons. The button and its hover
    // picture have the same size, 226 by 36, so the change doesn't shift anything.
    const QString button = GallerySidebarPicture(dir, QStringLiteral("Button.png"), {226, 36},
                                                 QColor(0xEE, 0xF4, 0xFB), QColor(0xBF, 0xD5, 0xEE));
    const QString hover = GallerySidebarPicture(dir, QStringLiteral("ButtonOver.png"), {226, 36},
                                                QColor(0xFF, 0xF6, 0xDC), QColor(0xF5, 0xD7, 0x8A));
    const QString menu = GallerySidebarPicture(dir, QStringLiteral("Expanded.png"), {238, 120}, Qt::white,
                                               QColor(0xE4, 0xEC, 0xF6));
    const QString folded = GallerySidebarPicture(dir, QStringLiteral("Collapsed.png"), {238, 24}, Qt::white,
                                                 QColor(0xE4, 0xEC, 0xF6));
    // Makes a button with its normal, hover and menu pictures but no entries. The caption goes to
    // both button pictures, as each carries the text.
    const auto addButton = [&](const QString& Caption) {
        TExtendedButton* b = bar->ExtendedButtons()->Add();
        b->LoadButtonBitmap(Caption, button, vcl::TFontStyle::fsBold);
        b->LoadMouseOverButtonBitmap(Caption, hover);
        b->LoadMenuBarBitmap(menu, folded);
        return b;
    };
    TExtendedButton* view = addButton(QStringLiteral("Ansicht"));
    // The only entry that passes true as its last argument: it is the checked one. The other
    // entries differ in caption and number text.
    view->AddExtendedAction(QStringLiteral("Patientenliste"), nullptr, QStringLiteral("10"), true);
    view->AddExtendedAction(QStringLiteral("Importierte Dokumente"), nullptr, QStringLiteral("20"), false);
    view->AddExtendedAction(QStringLiteral("Offene Dokumente"), nullptr, QStringLiteral("30"), false);
    view->AddExtendedAction(QStringLiteral("Gesichtete Dokumente"), nullptr, QStringLiteral("40"), false)
        ->SetEnabled(false);
    view->AddExtendedAction(QStringLiteral("Versendete Dokumente"), nullptr, QStringLiteral("50"), false);
    addButton(QStringLiteral("Versenden"))
        ->AddExtendedAction(QStringLiteral("Datei versenden"), nullptr, QStringLiteral("60"), false);
    addButton(QStringLiteral("Extras"))
        ->AddExtendedAction(QStringLiteral("Optionen"), nullptr, QStringLiteral("100"), false);
    // The buttons are arranged once all entries exist, and only then is the first one unfolded.
    bar->ArangeButtons();
    view->Expand(false);
    // The mouse over the second entry.
    const graphics::older::TCustomBox* hovered = view->ExtendedActions()->Items(1)->Caption()->Container();
    // Feeds the bar's own handler with a point 40 to the right and 8 below the entry's corner, as
    // if the mouse were there. The corner is read after arranging and unfolding, since those steps
    // set the places. Draw comes last so that the hover state is in the picture.
    bar->ImgViewMouseMove(nullptr, {}, hovered->X1() + 40, hovered->Y1() + 8, nullptr);
    bar->Draw();
    return form;
}

} // namespace

// The table holds the functions themselves, so nothing is built here. Each name equals the window
// title its builder sets; keep the two alike when adding or renaming a scene. A builder that isn't
// listed here can't be reached from outside, as it sits in the unnamed namespace.
std::vector<TGalleryEntry> GraphicsGalleryEntries() {
    return {{QStringLiteral("imageview"), GalleryImageView},
            {QStringLiteral("chart"), GalleryChartScene},
            {QStringLiteral("chart-logarithmic"), GalleryChartLogarithmic},
            {QStringLiteral("chart-stackedbars"), GalleryChartStackedBars},
            {QStringLiteral("chart-3dviews"), GalleryChart3DViews},
            {QStringLiteral("chart-ownplaces"), GalleryChartOwnPlaces},
            {QStringLiteral("graphicboxes"), GalleryGraphicBoxes},
            {QStringLiteral("graphicobjects"), GalleryGraphicObjects},
            {QStringLiteral("layoutobjects"), GalleryLayoutObjects},
            {QStringLiteral("printlayoutpage"), GalleryPrintLayoutPage},
            {QStringLiteral("printtemplate"), GalleryPrintTemplate},
            {QStringLiteral("formcontrolprint"), GalleryFormControlPrint},
            {QStringLiteral("sidebar"), GallerySidebar}};
}

} // namespace korvanta::gallery

// The 32-bit bitmap layer beside a bare QPainter on a premultiplied QImage doing the same work:
// 10 000 antialiased polygons (six corners at random, odd-even rule) on a 1024 x 1024 bitmap, and
// a 2-megapixel picture drawn with linear filtering onto a turned and onto a projected quadrilateral.
// Each pass of ours ends by reading a pixel, so the working copy has gone back into the pixels. Qt
// spreads large drawings over threads of its own, so the times compared are wall times: run it
// pinned to one core (taskset -c N) to count all of its work. The ratios (ours / QPainter) are
// printed at the end; the goal is within 1.5x. FastBlur of a 4000 x 3000 picture runs beside a
// plain separable running-sum box blur on float channels written here, at the same radii and passes.
// A print layout page of 500 mixed graphic objects is prepared and drawn, and its prepared pictures
// are composited alone beside QPainter::drawImage of the same images into the same boxes.
// The side bar's Draw of 20 unfolded buttons of 100 entries each runs beside one QPainter::drawImage
// of the finished bar picture: what a host would pay to show a cached picture instead.
#include "bitmap/Bitmap32.h"
#include "bitmap/ImageEffects.h"
#include "bitmap/Polygon32.h"
#include "bitmap/Transformation.h"
#include "objects/GraficObjDraw.h"
#include "objects/GraficObjs.h"
#include "older/ExtendedBar.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace korvanta;

namespace {

// Bitmap, QImage and the range of the polygon centres all take this side, so the centres always
// fall on the drawing area while corners near an edge may stick out and have to be clipped.
constexpr int GraphicsBenchSide = 1024;
constexpr int GraphicsBenchPolygons = 10000;

// Three parallel lists: index i gives the same polygon for us, for Qt, and its colour. The drawing
// loops index them up to GraphicsBenchPolygons without a check, so the constructor must push
// exactly one entry to each list per round.
struct GraphicsBenchShapes {
    std::vector<TPolygon32> Ours;
    std::vector<QPolygonF> Qt;
    std::vector<TColor32> Colors;
    GraphicsBenchShapes() {
        // The fixed seed gives the same shapes on every run, which keeps timings comparable. The
        // draws are taken in sequence, so one more or one less changes every shape after it.
        QRandomGenerator random(71);
        for (int i = 0; i < GraphicsBenchPolygons; ++i) {
            const double cx = random.bounded(double(GraphicsBenchSide));
            const double cy = random.bounded(double(GraphicsBenchSide));
            // The radius is 8 to just under 48, and each corner lies at 0.3 to 1.0 times that from
            // the centre, so between 2.4 and 48 pixels away.
            const double radius = 8 + random.bounded(40.0);
            TPolygon32 polygon;
            polygon.SetAntialiased(true);
            QPolygonF qt;
            for (int k = 0; k < 6; ++k) {
                // The angles are not sorted, so an outline can cross itself. That is where the
                // fill rule matters, and why the Qt side names the odd-even rule.
                const double angle = random.bounded(2 * M_PI);
                const double r = radius * (0.3 + random.bounded(0.7));
                // The corner is turned into fixed point once, and Qt's corner is computed back
                // from that value. Both sides therefore fill the same shape, including whatever
                // precision the conversion drops.
                const TFixedPoint p = FixedPoint(cx + r * std::cos(angle), cy + r * std::sin(angle));
                polygon.Add(p);
                // The pixel centres of ours are Qt's centres shifted by half a pixel.
                qt << QPointF(FixedToFloat(p.X) + 0.5, FixedToFloat(p.Y) + 0.5);
            }
            Ours.push_back(polygon);
            Qt.push_back(qt);
            // An alpha of 160 out of 255 makes each polygon blend with what lies below it instead
            // of just overwriting it.
            Colors.push_back(SetAlpha(random.generate(), 160));
        }
    }
};

// Built at the first call and kept for the process. The benchmarks call it before their timed
// loop, so making the shapes is not measured.
const GraphicsBenchShapes& graphicsBenchShapes() {
    static const GraphicsBenchShapes shapes;
    return shapes;
}

void BM_PolygonsBitmap32(benchmark::State& State) {
    const GraphicsBenchShapes& shapes = graphicsBenchShapes();
    TBitmap32 bitmap;
    bitmap.SetSize(GraphicsBenchSide, GraphicsBenchSide);
    for (auto _ : State) {
        // Clearing is inside the loop on both sides: every iteration blends onto the same white
        // ground, and the fill counts in both times.
        bitmap.Clear(clWhite32);
        for (int i = 0; i < GraphicsBenchPolygons; ++i)
            shapes.Ours[std::size_t(i)].DrawFill(bitmap, shapes.Colors[std::size_t(i)]);
        benchmark::DoNotOptimize(bitmap.PixelS(0, 0));
    }
}
// UseRealTime also adds "/real_time" to the reported name; the reporter cuts it off again so that
// the names listed in main match.
BENCHMARK(BM_PolygonsBitmap32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PolygonsQPainter(benchmark::State& State) {
    const GraphicsBenchShapes& shapes = graphicsBenchShapes();
    QImage image(GraphicsBenchSide, GraphicsBenchSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this, QPainter's default pen would also stroke each outline, work that DrawFill
        // is not asked to do.
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < GraphicsBenchPolygons; ++i) {
            // fromRgba keeps the alpha of the 32-bit value. The QColor constructor taking a QRgb
            // would ignore it and paint opaque polygons.
            painter.setBrush(QColor::fromRgba(shapes.Colors[std::size_t(i)]));
            painter.drawPolygon(shapes.Qt[std::size_t(i)], Qt::OddEvenFill);
        }
        painter.end();
        benchmark::DoNotOptimize(image.pixel(0, 0));
    }
}
BENCHMARK(BM_PolygonsQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1632 x 1224 (2.0 megapixels): a gradient with a pattern, opaque.
const QImage& graphicsBenchPicture() {
    static const QImage picture = [] {
        QImage image(1632, 1224, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Red grows with x, green with y, and blue is the low byte of x xor y. At (816, 612)
            // that gives 127, 127 and 84, since 816 xor 612 is 340. Blue changes from pixel to
            // pixel, so the filter has differing neighbours to mix. qRgb sets the alpha to 255.
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x * 255 / image.width(), y * 255 / image.height(), (x ^ y) & 0xFF);
        }
        return image;
    }();
    return picture;
}

// Turned by 30 degrees about the middle, and onto a quadrilateral narrowing to the right.
QTransform graphicsBenchMatrix(bool Projected, TAffineTransformation& Turn,
                               TProjectiveTransformation& Projection) {
    // Both transformations are filled whatever Projected says; the flag only selects the matrix
    // returned. Our benchmark ignores the matrix and uses the objects, while the Qt one uses only
    // the matrix, so both draw the same geometry.
    const QRect source = graphicsBenchPicture().rect();
    Turn.SetSrcRect(source);
    // The turn is about (816, 612). The target is only as large as the source, so the turned
    // corners fall outside it and are clipped.
    Turn.Rotate(source.width() / 2.0, source.height() / 2.0, 30);
    Projection.SetSrcRect(source);
    // The corners go round from the top left. The left edge is 1100 pixels high (50 to 1150) and
    // the right one 600 (300 to 900), and all four lie inside the 1632 x 1224 target, so nothing
    // is cut off here.
    Projection.X0 = 100, Projection.Y0 = 50;
    Projection.X1 = 1500, Projection.Y1 = 300;
    Projection.X2 = 1450, Projection.Y2 = 900;
    Projection.X3 = 50, Projection.Y3 = 1150;
    return Projected ? *Projection.Matrix() : *Turn.Matrix();
}

void BM_TransformBitmap32(benchmark::State& State) {
    TAffineTransformation turn;
    TProjectiveTransformation projection;
    graphicsBenchMatrix(State.range(0) != 0, turn, projection);
    TBitmap32 source;
    source.SetImage(graphicsBenchPicture());
    // The counterpart of SmoothPixmapTransform on the QPainter side; the two have to be changed
    // together to stay comparable.
    source.SetStretchFilter(TStretchFilter::sfLinear);
    TBitmap32 target;
    target.SetSize(1632, 1224);
    // Cleared once, before the timing. Later iterations draw the same picture over the previous
    // result.
    target.Clear(clWhite32);
    for (auto _ : State) {
        if (State.range(0) != 0)
            Transform(target, source, projection);
        else
            Transform(target, source, turn);
        benchmark::DoNotOptimize(target.PixelS(0, 0));
    }
}
// ArgName puts "projected:0" or "projected:1" into the benchmark's name, and main looks the
// results up by exactly that spelling.
BENCHMARK(BM_TransformBitmap32)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("projected")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TransformQPainter(benchmark::State& State) {
    TAffineTransformation turn;
    TProjectiveTransformation projection;
    const QTransform matrix = graphicsBenchMatrix(State.range(0) != 0, turn, projection);
    // Converted before the loop, so the change of format is not charged to QPainter.
    const QImage source = graphicsBenchPicture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage target(1632, 1224, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    for (auto _ : State) {
        QPainter painter(&target);
        painter.setTransform(matrix);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Source mode replaces target pixels instead of blending with them. The picture is opaque,
        // so inside it the colours come out the same.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), source);
        painter.end();
        benchmark::DoNotOptimize(target.pixel(0, 0));
    }
}
BENCHMARK(BM_TransformQPainter)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("projected")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 12 million pixels in the same 4:3 shape as the picture it is scaled from.
constexpr int GraphicsBenchBlurWidth = 4000;
constexpr int GraphicsBenchBlurHeight = 3000;

// Applied to both blur benchmarks, so they run the same six combinations under matching names. A
// radius or pass count changed here also needs its pair in main, or its ratio is silently left
// out.
void graphicsBenchBlurArgs(benchmark::internal::Benchmark* B) {
    for (const int radius : {1, 5, 20})
        for (const int passes : {1, 3})
            B->Args({radius, passes});
    B->ArgNames({"radius", "passes"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_FastBlur(benchmark::State& State) {
    TBitmap32 bitmap;
    bitmap.SetImage(graphicsBenchPicture().scaled(GraphicsBenchBlurWidth, GraphicsBenchBlurHeight));
    // The bitmap is blurred in place and not reloaded, so each iteration blurs the result of the
    // one before. The float peer treats its channels the same way.
    for (auto _ : State) {
        FastBlur(&bitmap, int(State.range(0)), int(State.range(1)));
        benchmark::DoNotOptimize(bitmap.PixelS(0, 0));
    }
}
BENCHMARK(BM_FastBlur)->Apply(graphicsBenchBlurArgs);

// The peer: each channel as floats, a running window along rows then columns, clamped edges.
void graphicsBenchFloatBlurLine(float* Line, int N, std::ptrdiff_t Stride, int Radius,
                                std::vector<float>& Copy) {
    // The line is overwritten as the window moves, yet the window still needs old values to its
    // left, so it reads from a copy. Copy must hold at least N floats.
    for (int i = 0; i < N; ++i)
        Copy[std::size_t(i)] = Line[i * Stride];
    // Positions outside the line read the nearest end value, so the window stays full at the edges
    // even when the radius exceeds the line's length.
    const auto at = [&](int i) { return Copy[std::size_t(std::clamp(i, 0, N - 1))]; };
    const float weight = 1.0f / float(2 * Radius + 1);
    // The sum starts as the window around pixel 0. With radius 1 and the values 10, 20, 60 that is
    // 10 + 10 + 20 = 40, written as 13.3.
    float sum = 0;
    for (int i = -Radius; i <= Radius; ++i)
        sum += at(i);
    // Each step writes the mean, then adds the value entering on the right and drops the one
    // leaving on the left. In the same example 40 becomes 40 + 60 - 10 = 90, written as 30. The
    // cost per pixel does not depend on the radius.
    for (int i = 0; i < N; ++i) {
        Line[i * Stride] = sum * weight;
        sum += at(i + Radius + 1) - at(i - Radius);
    }
}

void BM_FloatBoxBlur(benchmark::State& State) {
    const int w = GraphicsBenchBlurWidth;
    const int h = GraphicsBenchBlurHeight;
    const QImage picture = graphicsBenchPicture().scaled(w, h).convertToFormat(QImage::Format_ARGB32);
    // One plane of floats per channel, 48 MB each at this size.
    std::vector<std::vector<float>> channels(4, std::vector<float>(std::size_t(w) * h));
    // Channel c is the byte at bit 8 * c: blue, green, red, alpha in ARGB32. This split is done
    // before the loop and the floats are not packed back into pixels, so the peer's time holds the
    // blur alone.
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                channels[std::size_t(c)][std::size_t(y) * w + x] = float((line[x] >> (8 * c)) & 0xFF);
    }
    const int radius = int(State.range(0));
    const int passes = int(State.range(1));
    // Sized for the longer side because rows of w and columns of h share it.
    std::vector<float> copy(std::size_t(std::max(w, h)));
    for (auto _ : State) {
        // All passes over a row come first, then all passes over a column. The two directions are
        // independent, so interleaving them would change the result only by rounding.
        for (auto& channel : channels) {
            for (int y = 0; y < h; ++y)
                for (int p = 0; p < passes; ++p)
                    graphicsBenchFloatBlurLine(channel.data() + std::size_t(y) * w, w, 1, radius, copy);
            // A column starts at offset x and steps by w, one whole row, from value to value.
            for (int x = 0; x < w; ++x)
                for (int p = 0; p < passes; ++p)
                    graphicsBenchFloatBlurLine(channel.data() + x, h, w, radius, copy);
        }
        benchmark::DoNotOptimize(channels[0][0]);
    }
}
BENCHMARK(BM_FloatBoxBlur)->Apply(graphicsBenchBlurArgs);

// A4 is 210 x 297 mm; at 96 dpi that is 793.7 x 1122.5 pixels, rounded up to 794 x 1123.
constexpr int GraphicsBenchPageWidth = 794;
constexpr int GraphicsBenchPageHeight = 1123;

// 500 objects on an A4 page at 96 dpi, kinds in turn: text, rectangle (rounded every other time),
// circle, picture (60 x 40 pixels, without fill or border), arrow, line; boxes 40 to 160 pixels,
// half of them half transparent.
struct GraphicsBenchLayout {
    TGraficObjs Objs;
    GraphicsBenchLayout() {
        InstallGraficObjDraw();
        // A fixed seed again, so the page is the same on every run. Pictures take one draw more
        // than the other kinds, so changing the order of kinds moves the objects that follow.
        QRandomGenerator random(17);
        const TGraficObjTyp kinds[] = {TGraficObjTyp::goText,   TGraficObjTyp::goRectangle,
                                       TGraficObjTyp::goCircle, TGraficObjTyp::goBitmap,
                                       TGraficObjTyp::goPfeil,  TGraficObjTyp::goLinie};
        for (int i = 0; i < 500; ++i) {
            const TGraficObjTyp typ = kinds[i % 6];
            TGraficObj* obj = Objs.AddObject(typ, false);
            // bounded excludes its limit, so the sides are 40 to 159 pixels. Position is then
            // drawn from what the page leaves over, which keeps each box wholly on the page.
            const int w = 40 + int(random.bounded(120));
            const int h = 40 + int(random.bounded(120));
            const int x = int(random.bounded(GraphicsBenchPageWidth - w));
            const int y = int(random.bounded(GraphicsBenchPageHeight - h));
            obj->Container()->SetRect({x, y, x + w, y + h});
            obj->Flaeche()->SetWantFill(true);
            obj->Flaeche()->SetColor(TColor(random.bounded(0x1000000u)));
            obj->Border()->SetWantDraw(true);
            // The value is a transparency: 0 is opaque, 50 half transparent. Kinds repeat every
            // six objects, so even and odd never mix within a kind: texts, circles and arrows are
            // opaque, while rectangles, pictures and lines are half transparent.
            obj->SetMasterAlpha(i % 2 == 0 ? 0 : 50);
            if (typ == TGraficObjTyp::goText)
                obj->Text()->SetLines({QStringLiteral("Befund %1").arg(i), QStringLiteral("Seite 1")});
            // Rectangles sit at 1, 7, 13, 19 and so on; the remainder by 12 is 1 for 1 and 13 but
            // 7 for 7 and 19, so every second one is rounded.
            if (typ == TGraficObjTyp::goRectangle)
                obj->Abrunden()->SetActive(i % 12 == 1);
            if (typ == TGraficObjTyp::goBitmap) {
                // A decorated picture is decorated afresh at every drawing; a plain one is composited.
                obj->Flaeche()->SetWantFill(false);
                obj->Border()->SetWantDraw(false);
                TBitmap32& pixels = *GraficObjPixels(obj->Bitmap());
                // The boxes are mostly of another size than 60 x 40, so drawing a picture
                // generally includes stretching it.
                pixels.SetSize(60, 40);
                pixels.Clear(SetAlpha(random.generate(), 255));
            }
            if (typ == TGraficObjTyp::goPfeil)
                obj->Dart()->CalcEnde(x + w, y + h);
            if (typ == TGraficObjTyp::goLinie) {
                obj->Line()->SetStaerke(3);
                obj->Line()->SetLineHoldMode(TLineHoldMode::LineHoldModeNone);
                obj->Line()->CalcP1(x, y);
                obj->Line()->CalcP2(x + w, y + h);
            }
        }
        // The two compositing benchmarks do not prepare anything themselves; they rely on the
        // pictures made here.
        Objs.PrepareObjects();
    }
    // Kinds drawn from a prepared picture.
    static bool Composited(const TGraficObj& Obj) {
        // Leaves out arrows and lines, 83 of each, so 334 of the 500 objects are composited. Both
        // compositing benchmarks filter with this, which keeps their sets equal.
        return Obj.GraficObjTyp() != TGraficObjTyp::goPfeil && Obj.GraficObjTyp() != TGraficObjTyp::goLinie;
    }
};

// One layout shared by all three layout benchmarks and handed out as changeable, so a change made
// to an object in one of them would be seen by the next.
GraphicsBenchLayout& graphicsBenchLayout() {
    static GraphicsBenchLayout layout;
    return layout;
}

void BM_LayoutPrepareAndDraw(benchmark::State& State) {
    GraphicsBenchLayout& layout = graphicsBenchLayout();
    TBitmap32 page;
    page.SetSize(GraphicsBenchPageWidth, GraphicsBenchPageHeight);
    for (auto _ : State) {
        // Preparing is part of what is timed here, unlike in the compositing benchmark below.
        layout.Objs.PrepareObjects();
        page.Clear(clWhite32);
        for (int i = 0; i < layout.Objs.Count(); ++i)
            TGraficObjDraw::Draw(*layout.Objs.Items(i), &page, false, false, false, false, false, true);
        benchmark::DoNotOptimize(page.PixelS(0, 0));
    }
}
BENCHMARK(BM_LayoutPrepareAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LayoutCompositeBitmap32(benchmark::State& State) {
    GraphicsBenchLayout& layout = graphicsBenchLayout();
    TBitmap32 page;
    page.SetSize(GraphicsBenchPageWidth, GraphicsBenchPageHeight);
    for (auto _ : State) {
        page.Clear(clWhite32);
        for (int i = 0; i < layout.Objs.Count(); ++i)
            if (GraphicsBenchLayout::Composited(*layout.Objs.Items(i)))
                TGraficObjDraw::Draw(*layout.Objs.Items(i), &page, false, false, false, false, false, true);
        benchmark::DoNotOptimize(page.PixelS(0, 0));
    }
}
BENCHMARK(BM_LayoutCompositeBitmap32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LayoutCompositeQPainter(benchmark::State& State) {
    GraphicsBenchLayout& layout = graphicsBenchLayout();
    // What one drawImage call needs, gathered before the timing so that the loop only paints.
    struct Piece {
        QImage Image;
        QRect Box;
        double Opacity;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < layout.Objs.Count(); ++i) {
        TGraficObj* obj = layout.Objs.Items(i);
        if (!GraphicsBenchLayout::Composited(*obj))
            continue;
        // Right and Bottom lie just past the box, while QRect takes a width and height: a box from
        // 10 to 60 is 50 wide.
        const TRect r = obj->Container()->GetRect();
        pieces.push_back(
            {GraficObjPixels(obj->Bitmap())->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
             TransparencyToAlpha(obj->MasterAlpha()) / 255.0});
    }
    QImage page(GraphicsBenchPageWidth, GraphicsBenchPageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        page.fill(Qt::white);
        QPainter painter(&page);
        for (const Piece& piece : pieces) {
            // Opacity stays set on the painter until changed, so it is set anew for each piece.
            painter.setOpacity(piece.Opacity);
            painter.drawImage(piece.Box, piece.Image);
        }
        painter.end();
        benchmark::DoNotOptimize(page.pixel(0, 0));
    }
}
BENCHMARK(BM_LayoutCompositeQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();
// The side bar: 20 buttons of 100 entries, all unfolded, on pictures made for it (buttons 226 x 36,
// menu bars as high as their 100 lines).
std::unique_ptr<graphics::older::TExtendedBar> graphicsBenchSideBar() {
    using namespace graphics::older;
    // The directory and its pictures are deleted when this function returns, so the bar must not
    // need the files after that.
    QTemporaryDir dir;
    const auto picture = [&dir](const char* Name, int Width, int Height, QRgb Color) {
        QImage image(Width, Height, QImage::Format_ARGB32);
        image.fill(Color);
        const QString file = dir.filePath(QString::fromLatin1(Name));
        image.save(file);
        return file;
    };
    // 22 + 1600 + 8 = 1630 pixels for a menu of 100 entries at 16 each. The bar then needs 200 +
    // 20 * 1654 = 33280 pixels to show all 20 unfolded. A change in the number of buttons or
    // entries must be made here as well as in the loops.
    const int menuHeight = 22 + 100 * 16 + 8;
    const int height = 200 + 20 * (20 + menuHeight + 4);
    auto bar = std::make_unique<TExtendedBar>(nullptr, nullptr, 0, 0, 250, height);
    bar->LoadCaptionBitmap(QStringLiteral("Korvanta Client"), picture("header.png", 226, 44, 0xFF0B3D7A));
    bar->LoadChildBitmap(QStringLiteral("Praxis"), picture("child.png", 238, 56, 0xFF2A6FBE));
    bar->LoadCheckedBitmap(picture("tick.png", 12, 12, 0xFF1E8C2E));
    const QString button = picture("button.png", 226, 36, 0xFFBFD5EE);
    const QString menu = picture("menu.png", 238, menuHeight, 0xFFF4F8FC);
    const QString folded = picture("folded.png", 238, 24, 0xFFE4ECF6);
    for (int b = 0; b < 20; ++b) {
        TExtendedButton* item = bar->ExtendedButtons()->Add();
        item->LoadButtonBitmap(QStringLiteral("Knopf %1").arg(b), button);
        item->LoadMenuBarBitmap(menu, folded);
        for (int e = 0; e < 100; ++e)
            item->AddExtendedAction(QStringLiteral("Eintrag %1").arg(e), nullptr, QString(), e % 10 == 0);
    }
    // Arranged once all buttons and their entries exist, and only then unfolded one by one.
    bar->ArangeButtons();
    for (int b = 0; b < 20; ++b)
        bar->ExtendedButtons()->Items(b)->Expand(false);
    return bar;
}

void BM_SideBarDraw(benchmark::State& State) {
    // Made anew whenever the library calls this function, which it may do several times while
    // looking for an iteration count. That happens outside the timed loop.
    const auto bar = graphicsBenchSideBar();
    for (auto _ : State) {
        bar->Draw();
        benchmark::DoNotOptimize(bar->ImgView()->Bitmap()->PixelS(100, 300));
    }
}
BENCHMARK(BM_SideBarDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SideBarDrawImage(benchmark::State& State) {
    const auto bar = graphicsBenchSideBar();
    // The picture is taken from the bar's bitmap, so the bar has to be drawn once first.
    bar->Draw();
    const QImage picture =
        bar->ImgView()->Bitmap()->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage target(picture.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        QPainter painter(&target);
        painter.drawImage(0, 0, picture);
        painter.end();
        benchmark::DoNotOptimize(target.pixel(100, 300));
    }
}
BENCHMARK(BM_SideBarDrawImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's wall time per iteration, for the ratios.
class GraphicsBenchReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the benchmark's name without the "/real_time" ending; main reads it after the run.
    std::map<std::string, double> WallTimes;
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs) {
            std::string name = run.benchmark_name();
            // "BM_TransformBitmap32/projected:0/real_time" becomes
            // "BM_TransformBitmap32/projected:0". A name without the ending stays whole, as find
            // then returns npos. A later run with the same shortened name replaces the earlier
            // value.
            name = name.substr(0, name.find("/real_time"));
            // The time is in the benchmark's own unit. All benchmarks here use milliseconds, so
            // dividing two of them gives a plain ratio.
            WallTimes[name] = run.GetAdjustedRealTime();
        }
        // The base class prints the usual table; without this call the runs would be recorded but
        // not shown.
        ConsoleReporter::ReportRuns(Runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    // Text objects need fonts and the side bar's view is a widget; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is told of the program name only, which leaves the benchmark flags in argc and argv to
    // the library. QApplication keeps a reference to this count, so it must live as long as the
    // application.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    GraphicsBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ours first, its peer second. The names must equal the reporter's keys to the letter,
    // arguments included.
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_PolygonsBitmap32", "BM_PolygonsQPainter"},
        {"BM_LayoutCompositeBitmap32", "BM_LayoutCompositeQPainter"},
        {"BM_TransformBitmap32/projected:0", "BM_TransformQPainter/projected:0"},
        {"BM_TransformBitmap32/projected:1", "BM_TransformQPainter/projected:1"},
        {"BM_FastBlur/radius:1/passes:1", "BM_FloatBoxBlur/radius:1/passes:1"},
        {"BM_FastBlur/radius:1/passes:3", "BM_FloatBoxBlur/radius:1/passes:3"},
        {"BM_FastBlur/radius:5/passes:1", "BM_FloatBoxBlur/radius:5/passes:1"},
        {"BM_FastBlur/radius:5/passes:3", "BM_FloatBoxBlur/radius:5/passes:3"},
        {"BM_FastBlur/radius:20/passes:1", "BM_FloatBoxBlur/radius:20/passes:1"},
        {"BM_FastBlur/radius:20/passes:3", "BM_FloatBoxBlur/radius:20/passes:3"},
        {"BM_SideBarDraw", "BM_SideBarDrawImage"}};
    for (const auto& [ours, peer] : pairs) {
        const auto o = reporter.WallTimes.find(ours);
        const auto p = reporter.WallTimes.find(peer);
        // The side bar is drawn whole against one blit: no goal, the figure only.
        const char* goal = std::string(ours) == "BM_SideBarDraw" ? "" : " (goal: within 1.5x)";
        // A pair is skipped without a message when either side did not run, for example under a
        // benchmark filter. Otherwise 30 ms against 20 ms prints as 1.50x.
        if (o != reporter.WallTimes.end() && p != reporter.WallTimes.end() && p->second > 0)
            std::printf("%s / %s: %.2fx%s\n", ours, peer, o->second / p->second, goal);
    }
    benchmark::Shutdown();
    return 0;
}

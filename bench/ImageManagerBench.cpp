// The image manager's two busy paths beside the bare Qt calls under them: 500 icon files (32 x 32
// PNG with alpha) loaded from a folder into a PNG image list, beside a QImageReader loop over the
// same files; 1 000 cell thumbnails (a 640 x 480 photo into 46 x 46) beside QImage::scaled with
// smooth transformation.
#include "ImageManagerUtils.h"
#include "drawing/Bitmap.h"
#include "drawing/ImageList.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace korvanta;

namespace {

struct IconFolder {
    QTemporaryDir dir;
    QStringList files;
    IconFolder() {
        for (int i = 0; i < 500; ++i) {
            QImage icon(32, 32, QImage::Format_ARGB32);
            icon.fill(Qt::transparent);
            QPainter painter(&icon);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor::fromHsv(i % 360, 200, 220));
            painter.drawEllipse(2, 2, 28, 28);
            painter.end();
            files << dir.filePath(QStringLiteral("icon%1.png").arg(i, 3, 10, QChar('0')));
            icon.save(files.last(), "PNG");
        }
    }
};

const IconFolder& iconFolder() {
    static const IconFolder folder;
    return folder;
}

const TBitmap& photo() {
    static const TBitmap* bitmap = [] {
        auto* b = new TBitmap;
        QImage image(640, 480, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 640, 480);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(image.rect(), gradient);
        painter.end();
        b->SetImage(image);
        return b;
    }();
    return *bitmap;
}

void BM_IconsIntoPngImageList(benchmark::State& state) {
    const IconFolder& folder = iconFolder();
    for (auto _ : state) {
        TPngImageList list;
        list.SetSize(32, 32);
        ImageManager().LoadAllBitmapsFromFolderInImageList(folder.dir.path(), &list);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_IconsIntoPngImageList)->Unit(benchmark::kMillisecond);

void BM_IconsQImageReader(benchmark::State& state) {
    const IconFolder& folder = iconFolder();
    for (auto _ : state) {
        std::vector<QImage> images;
        for (const QString& file : QDir(folder.dir.path()).entryList(QDir::Files)) {
            QImageReader reader(folder.dir.filePath(file));
            images.push_back(reader.read());
        }
        benchmark::DoNotOptimize(images.size());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_IconsQImageReader)->Unit(benchmark::kMillisecond);

void BM_Thumbnails(benchmark::State& state) {
    const TBitmap& source = photo();
    TBitmap target;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            target.SetSize(46, 46);
            ImageManager().CalcThumbNailBitmap(source, target, clWhite, TStretchFilter::sfSpline);
        }
        benchmark::DoNotOptimize(target.Width());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Thumbnails)->Unit(benchmark::kMillisecond);

void BM_ThumbnailsQImageScaled(benchmark::State& state) {
    const QImage source = photo().Image();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const QImage scaled = source.scaled(40, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            benchmark::DoNotOptimize(scaled.constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThumbnailsQImageScaled)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The symbol picker and the image-list editor, one run each, offscreen, beside a plain Qt peer:
// - read: a category of 1 000 generated 16 x 16 PNG files opened in the picker (ReadSymbols),
//   beside decoding the same files with a bare QImageReader;
// - change: one completed change of a 500-picture image list (the holder takes the list as text),
//   beside Base64 of the same PNG bytes.
// Counters: ours_ms, peer_ms and ratio (ours / peer) per step.
#include "controls/NonVisibleImageListComponentHelper.h"
#include "designer/EditImageListFrm.h"
#include "designer/SymboleFrm.h"
#include "holders/HolderClasses.h"
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserImageListObj.h"

#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace korvanta::bench {
namespace {

// Times two designer steps, opening a large symbol category and passing on an image-list change,
// each followed by plain Qt work on the same PNG data. Both benchmarks generate their pictures
// with symbolBenchPng before the loop, time our step first and the peer second with one restarted
// timer, and check that the step really had its effect. The results are in the counters, because
// the benchmark's own time also covers the untimed setup inside the loop. The ratio here is ours
// divided by the peer, so below 1 ours is faster.
constexpr int SymbolBenchFiles = 1000;
constexpr int SymbolBenchPictures = 500;

double symbolBenchMs(const QElapsedTimer& Timer) {
    return double(Timer.nsecsElapsed()) / 1e6;
}

// Makes a small opaque picture whose colours depend on Seed. For Seed 10 the pixel at x = 15, y =
// 15 gets red (70 + 195) & 255 = 9, green (30 + 255) & 255 = 29 and blue 10. Seeds that are 256
// apart give the same picture, so a run of 1000 holds 256 different ones.
QByteArray symbolBenchPng(int Seed) {
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y,
                           qRgba((Seed * 7 + x * 13) & 0xFF, (Seed * 3 + y * 17) & 0xFF, Seed & 0xFF, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void BM_SymbolCategoryRead(benchmark::State& State) {
    QTemporaryDir dir;
    const QString category = dir.filePath(QStringLiteral("Symbols/Viele"));
    QDir().mkpath(category);
    QStringList files;
    for (int i = 0; i < SymbolBenchFiles; ++i) {
        // Padding to four digits, as in 0007.png, makes name order equal to number order.
        const QString name = category + QStringLiteral("/%1.png").arg(i, 4, 10, QLatin1Char('0'));
        // The file object ends with each pass of the loop, which flushes and closes the file
        // before the picker reads it.
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(symbolBenchPng(i));
        files << name;
    }
    for (auto _ : State) {
        userforms::TfrmSymbole picker;
        picker.Path = dir.filePath(QStringLiteral("Symbols"));
        // Filling the tree stays outside the timer. Symbols holds a single folder, so the first
        // node is the category to open.
        picker.FillTv();
        PVirtualNode node = picker.TV->GetFirst();
        QElapsedTimer timer;
        timer.start();
        // Expanding the node is the measured step; the child count checked below shows that it
        // listed all the files.
        picker.TV->SetExpanded(node, true);
        const double oursMs = symbolBenchMs(timer);
        if (int(node->ChildCount()) != SymbolBenchFiles)
            State.SkipWithError("the category did not list every file");

        timer.restart();
        int decoded = 0;
        // The peer only decodes and discards each image; a null image is not counted, so a file
        // that cannot be read shows up in the check.
        for (const QString& name : files)
            decoded += QImageReader(name).read().isNull() ? 0 : 1;
        const double peerMs = symbolBenchMs(timer);
        if (decoded != SymbolBenchFiles)
            State.SkipWithError("the peer did not decode every file");
        State.counters["ours_ms"] = oursMs;
        State.counters["peer_ms"] = peerMs;
        // The counters are assigned, not summed, which fits the single iteration registered below.
        State.counters["ratio"] = peerMs > 0 ? oursMs / peerMs : 0;
    }
}
BENCHMARK(BM_SymbolCategoryRead)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImageListChange(benchmark::State& State) {
    RegisterNonVisualHolderBindings();
    TForm form;
    // The holder takes ownership of what the factory for otImageList returns; the static_cast
    // relies on that factory making a TUserImageListObj.
    std::unique_ptr<TUserImageListObj> holder(
        static_cast<TUserImageListObj*>(HolderClassFactories()[otImageList](nullptr)));
    auto* helper = qobject_cast<TNonVisibleImageListComponentHelper*>(holder->CreateControl(&form, &form));
    QByteArray pngs;
    for (int i = 0; i < SymbolBenchPictures; ++i) {
        const QByteArray png = symbolBenchPng(i);
        helper->ImageList()->AddPng(png);
        // The peer encodes the pictures as one joined block, while the image list received them
        // one by one.
        pngs += png;
    }
    for (auto _ : State) {
        userforms::TfrmEditImageList editor(&form);
        editor.ImageList = helper->ImageList();
        editor.UserImageListObj = holder.get();
        int changes = 0;
        editor.OnChange = [&changes](QObject*) { ++changes; };
        QElapsedTimer timer;
        timer.start();
        editor.Change();
        const double oursMs = symbolBenchMs(timer);
        // Exactly one notification and a non-empty text in the holder are required, so a change
        // that stopped halfway is not reported as a fast one.
        if (changes != 1 || holder->IconsString().isEmpty())
            State.SkipWithError("the change did not reach the holder");

        timer.restart();
        const QByteArray base64 = pngs.toBase64();
        const double peerMs = symbolBenchMs(timer);
        benchmark::DoNotOptimize(base64.size());
        State.counters["ours_ms"] = oursMs;
        State.counters["peer_ms"] = peerMs;
        State.counters["ratio"] = peerMs > 0 ? oursMs / peerMs : 0;
    }
    // Runs while both the holder and the form still exist; the editors of the loop are gone by
    // then.
    holder->DeleteControl();
}
BENCHMARK(BM_ImageListChange)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace korvanta::bench

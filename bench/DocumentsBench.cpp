// 10 000 files dropped onto a form's 10 000 documents (half of them listed already, under another
// letter case; the others new and missing, so each costs one failed stat), through
// TDocumentItems::AddDroppedFiles, beside a QSet of case-folded paths with the same stat and a
// plain struct appended per new file. Both run in the same iterations; the counters give both
// times and their ratio (goal: within 2x).
#include "model/DocumentItems.h"

#include <QFileInfo>
#include <QSet>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace korvanta;

namespace {

constexpr int DocumentCount = 10000;

QString documentPath(int I) {
    return QStringLiteral("/praxis/dokumente/befund-%1.pdf").arg(I, 5, 10, QLatin1Char('0'));
}

struct TPlainDocument {
    QString FileName;
    double DateTime = 0;
    qint64 Size = 0;
};

void BM_DropOntoDocuments(benchmark::State& State) {
    QStringList listed;
    for (int i = 0; i < DocumentCount; ++i)
        listed << documentPath(i);
    QStringList dropped;
    for (int i = 0; i < DocumentCount; i += 2)
        dropped << documentPath(i).toUpper() << documentPath(DocumentCount + i);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{};
    Clock::duration peer{};
    int added = 0;
    for (auto _ : State) {
        State.PauseTiming();
        TDocumentItems items;
        for (const QString& path : listed)
            items.Add()->SetFileName(path);
        std::vector<TPlainDocument> plain(listed.size());
        for (qsizetype i = 0; i < listed.size(); ++i)
            plain[size_t(i)].FileName = listed.at(i);
        State.ResumeTiming();

        const Clock::time_point start = Clock::now();
        QStringList known;
        items.AddDroppedFiles(dropped, known);
        const Clock::time_point middle = Clock::now();
        QSet<QString> keys;
        keys.reserve(qsizetype(plain.size()) + dropped.size());
        for (const TPlainDocument& document : plain)
            keys.insert(document.FileName.toCaseFolded());
        QStringList known2;
        for (const QString& file : dropped) {
            const QString key = file.toCaseFolded();
            if (keys.contains(key)) {
                known2 << file;
                continue;
            }
            keys.insert(key);
            const QFileInfo info(file);
            plain.push_back({file, info.isFile() ? 1.0 : 0.0, info.isFile() ? info.size() : 0});
        }
        const Clock::time_point end = Clock::now();
        ours += middle - start;
        peer += end - middle;
        added = items.Count() - DocumentCount;
        if (known.size() != known2.size() || qsizetype(plain.size()) != items.Count())
            State.SkipWithError("the two ways disagree");
    }
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](Clock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    State.counters["added"] = added;
    State.counters["ours_ms"] = milliseconds(ours);
    State.counters["qset_ms"] = milliseconds(peer);
    State.counters["ratio"] = milliseconds(ours) / milliseconds(peer);
}
BENCHMARK(BM_DropOntoDocuments)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
